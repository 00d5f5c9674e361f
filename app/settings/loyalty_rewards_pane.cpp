/*
 * Builds the loyalty page's rewards tab, from the reads of the two lists and the programme
 * settings to the requests that store them. The pane waits until rewards and settings have both
 * answered once, then creates the form a single time and afterwards only hands it changes of
 * programme. The form copies each answer into a shared draft, from which the line widgets, the
 * problem marks, the save buttons and the outgoing body are all worked out. Pane and form point at
 * one scope object: the pane writes the mode there, and the form briefly raises flags in it to
 * send an unedited list. Because the form's constructor ends by running the first read, its
 * widgets must all exist before that call.
 */
#include "settings/loyalty_rewards_pane.h"

#include "settings/data/loyalty_reads.h"
#include "settings/setup_note.h"

#include "pages/form_lines.h"
#include "pages/form_view.h"
#include "selling/data/labels.h"
#include "selling/data/loyalty.h"

#include "design/theme.h"
#include "design/tokens/typography.h"
#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/styled_label.h"
#include "kit/icon.h"
#include "kit/save_bar.h"
#include "kit/toast.h"
#include "shell/services.h"
#include "state/catalog/menu_items.h"
#include "state/errors/request_error.h"
#include "state/format/dash_format.h"
#include "state/format/number_kinds.h"
#include "state/forms/form_body.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"

#include "api/client/facade.h"

#include <QBoxLayout>
#include <QLabel>

#include <QCoroTask>

#include <cmath>

namespace velto::settings {

namespace {

// These two name computed cells, not stored values. The same key has to stand in a figure's key
// and in the spec's row layout, which is how a cell finds its place.
const QString kRewardName = QStringLiteral("item-name");
const QString kRewardUnit = QStringLiteral("cost-unit");

// Plain text is forced because a QLabel otherwise guesses the format, and wording that looks like
// markup would be rendered instead of shown.
QLabel *rewardLabel(const QString &text, const design::VeltoTextStyle &style, const QColor &color,
                    QWidget *parent)
{
    QLabel *label = kit::styledLabel(text, style, color, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// The count a typed cost stands for beside its unit; none reads as nothing.
qint64 rewardCount(const QString &typed)
{
    const state::TypedValue<double> value
        = state::readNumber(typed.trimmed(), state::signedRules());
    // Unreadable, infinite or huge input counts as 0, since this number only chooses the unit's
    // wording. The bound of 1e15 also keeps the cast below within the range of qint64, where an
    // oversized double would be undefined behaviour.
    if (!value.ok() || !std::isfinite(*value.value) || std::abs(*value.value) > 1e15)
        return 0;
    // Rounds down, so a typed 2.9 is worded as 2.
    return qint64(std::floor(*value.value));
}

// Turns a failed write into the text shown under its list. One refusal is recognised and worded
// here; all other failures fall through to the general request text.
QString serverText(const std::exception_ptr &failure, const state::Translator &t)
{
    // The service refuses items taken off the menu in words of its own.
    if (selling::loyaltyRefusalOf(failure) == selling::LoyaltyRefusal::InactiveReward)
        return t(QStringLiteral("settings.loyalty.rewards.errors.serverInactive"));
    return state::requestErrorText(failure, t);
}

// The parameters are taken by value because a coroutine keeps its own copies across the
// suspension, while references could dangle by the time the answer arrives.
QCoro::Task<pages::FormSaved> sendRewards(std::shared_ptr<api::DashboardApi> api,
                                          boost::json::object body, QString toast)
{
    // The body may carry both lists, and this request is for the rewards alone. The erase works on
    // this call's own copy, so the other write still finds its member.
    body.erase("menu_item_ids");
    (void)co_await api->loyalty().putLoyaltyRewardItems(
        state::requestOf<api::PutRewardItems>(body));
    pages::FormSaved saved;
    saved.toast = std::move(toast);
    co_return saved;
}

QCoro::Task<pages::FormSaved> sendEarning(std::shared_ptr<api::DashboardApi> api,
                                          boost::json::object body, QString toast)
{
    // The mirror of sendRewards: the reward lines are dropped and the earning ids stay.
    body.erase("items");
    (void)co_await api->loyalty().putLoyaltyEarningItems(
        state::requestOf<api::PutEarningItems>(body));
    pages::FormSaved saved;
    saved.toast = std::move(toast);
    co_return saved;
}

// Each list is a record of its own, sent when it is in the body under a key of its own: a refused
// one has its reason under it and does not stop the other, and a retry sends only what did not
// go through. The answers are not read: the lists come back through the stale reads.
pages::FormHostSpec rewardsHost(platform::ProviderContainer &container)
{
    // Describes saving to the form host: which reads go stale, how a failure is worded, and one
    // write for each list. The member names given here must match those the two send functions
    // erase, or a request would carry the wrong list.
    const state::Translator t = container.read(state::tProvider);
    pages::FormHostSpec host;
    host.name = QStringLiteral("rewards-form");
    host.fieldPrefix = QStringLiteral("reward");
    host.stale = stale::loyaltyRewards();
    for (const QString &path : stale::loyaltyEarning())
        host.stale.push_back(path);
    host.errorText = [t](const std::exception_ptr &failure) { return serverText(failure, t); };
    pages::FormWrite rewards;
    rewards.members = {QStringLiteral("items")};
    // Ties a refusal of this write to the rewards field, so that its reason stands under that
    // list.
    rewards.field = rewardKeys::items.name();
    rewards.apart = true;
    rewards.send = [toast = t(QStringLiteral("settings.loyalty.rewards.saved"))](
                       std::shared_ptr<api::DashboardApi> api, boost::json::object body) {
        // The lambda is an ordinary function that copies its toast into the coroutine, so the
        // coroutine does not depend on the lambda's captures staying alive.
        return sendRewards(std::move(api), std::move(body), toast);
    };
    pages::FormWrite earning;
    earning.members = {QStringLiteral("menu_item_ids")};
    earning.field = rewardKeys::earning.name();
    earning.apart = true;
    earning.send = [toast = t(QStringLiteral("settings.loyalty.rewards.earningSaved"))](
                       std::shared_ptr<api::DashboardApi> api, boost::json::object body) {
        return sendEarning(std::move(api), std::move(body), toast);
    };
    host.save = pages::severalWrites({std::move(rewards), std::move(earning)});
    return host;
}

kit::DashButton *makeSaveOwnButton(const state::Translator &t, const QString &name, QWidget *parent)
{
    auto *button
        = new kit::DashButton(t(QStringLiteral("settings.loyalty.rewards.saveOwn")), parent);
    button->setObjectName(name);
    return button;
}

// The items a line may be picked from: on the menu and switched on, each with its menu price.
std::vector<kit::DashOption> pickOptions(platform::ProviderContainer &container,
                                         const QList<api::MenuOptionItem> &menu)
{
    const state::DashFormat format = container.read(state::formatProvider);
    std::vector<kit::DashOption> options;
    // The label joins name and formatted price with a dot; the option's value is the item's id,
    // which is what a line stores.
    for (const api::MenuOptionItem &item : pickableItems(menu, {}))
        options.push_back(kit::dashOption(
            item.id, item.name + QStringLiteral(" · ")
                         + kit::dashFigure(format.fmtMoney(state::Piastres(item.basePrice)))));
    return options;
}

// The item's name, shown as words at the start of its line.
pages::FormLineFigure nameFigure()
{
    pages::FormLineFigure name;
    name.key = kRewardName;
    name.labelKey = QStringLiteral("settings.loyalty.rewards.item");
    name.plain = true;
    // Reads the name kept in the line itself, not the menu, so a line still shows its name when
    // its item is no longer offered or the menu has not been read.
    name.text = [](const pages::FormLine &line) { return line.value(rewardLineKeys::name); };
    return name;
}

// A picked line takes the item's name from the menu.
void nameFromMenu(pages::FormLine &line, const QList<api::MenuOptionItem> &menu)
{
    // Without a match, as with an empty menu, the line keeps the name it had.
    for (const api::MenuOptionItem &item : menu)
        if (item.id == line.value(rewardLineKeys::item))
            line.set(rewardLineKeys::name, item.name);
}

} // namespace

// ---- rewards ----

LoyaltyRewardsForm::LoyaltyRewardsForm(platform::ProviderContainer &container,
                                       LoyaltyListContext context, QWidget *parent)
    : FormPage(container, rewardsTabForm(context.scope), rewardsHost(container), {}, parent)
    , m_context(std::move(context))
{
    // The base class is initialised first and reads context.scope there; only afterwards is the
    // context moved into the member. The form description and this class therefore hold the same
    // scope object.
    setObjectName(QStringLiteral("rewards-form"));
    const state::Translator t = container.read(state::tProvider);
    m_lines = new pages::FormLines(*form(), rewardKeys::items, t, linesSpec(t));
    m_lines->setEditable(m_context.canEdit);
    // The lines' widget is taken out of the form's own layout so that it can be placed inside the
    // card built here.
    QWidget *lines = form()->takeField(rewardKeys::items);
    auto *content = new QWidget;
    auto *inner = new QVBoxLayout(content);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(12);
    inner->addWidget(lines);
    if (m_context.canEdit) {
        const design::VeltoColors &c = design::VeltoTheme::of(parent).colors();
        inner->addWidget(rewardLabel(t(QStringLiteral("settings.loyalty.rewards.pickItemHint")),
                                     design::DashType::small(), c.textMuted, content));
        m_saveOwn = makeSaveOwnButton(t, QStringLiteral("rewards-save-own"), content);
        m_saveOwn->setAction([this] { saveOwn(true); });
        inner->addWidget(m_saveOwn, 0, Qt::AlignLeading);
    }
    auto *card = new kit::DashCard(content, this, 16);
    card->setObjectName(QStringLiteral("loyalty-rewards-card"));
    // Position 0 puts the rewards on top. The earning card is then inserted at position 1, which
    // counts on this card being in the column already.
    column()->insertWidget(0, card);
    buildEarningCard(t);
    form()->setOnSubmit([this] { save(); });
    // Hiding the bar only removes the control; prepare() is what refuses a save without the right
    // to edit.
    if (!m_context.canEdit)
        saveBar()->hide();
    // Has to come last: it fills the options of both line widgets and updates the summary, which
    // buildEarningCard() creates. The qualified name makes plain that this class's version runs,
    // since virtual dispatch in a constructor goes no further down.
    LoyaltyRewardsForm::follow();
}

// Describes how a reward line looks and behaves. The callbacks capture this and read members when
// they are called, so later changes of mode, menu or default cost reach them without a new spec.
pages::FormLinesSpec LoyaltyRewardsForm::linesSpec(const state::Translator &t)
{
    pages::FormLinesSpec spec;
    spec.pick = rewardLineKeys::item.name();
    spec.pickLabel = t(QStringLiteral("settings.loyalty.rewards.addReward"));
    spec.emptyText = t(QStringLiteral("settings.loyalty.rewards.noRewards")) + QLatin1Char('\n')
                     + t(QStringLiteral("settings.loyalty.rewards.noRewardsHint"));
    spec.removeIcon = QStringLiteral("trash-2");
    spec.removeLabel = t(QStringLiteral("common.remove"));
    spec.checksAsTyped = true;
    // The unit stands beside the cost, where it was asked above it: the lines' cells sit in rows.
    spec.rows = {{kRewardName, rewardLineKeys::cost.name(), kRewardUnit}};
    spec.figures.push_back(nameFigure());
    pages::FormLineFigure unit;
    unit.key = kRewardUnit;
    unit.labelKey = QStringLiteral("settings.loyalty.rewards.unit");
    // A word ("visits", "points") at a set width beside the cost: the page's text face.
    unit.plain = true;
    unit.width = 56;
    // The mode comes from the shared scope and the count from the cost as typed, so the word can
    // follow both: the unit for a cost of 1 may differ from that for 2.
    unit.text = [this, t](const pages::FormLine &line) {
        return selling::loyaltyUnitLabel(t, m_context.scope->mode,
                                         rewardCount(line.value(rewardLineKeys::cost)));
    };
    spec.figures.push_back(std::move(unit));
    // The cost is a short figure: 96 wide on a window narrower than 640, else 128.
    spec.widths.insert(rewardLineKeys::cost.name(),
                       pages::FormLineWidth{.wide = 128, .narrow = 96, .windowBelow = 640});
    // A new reward starts at the programme's cost of a new reward.
    spec.newLine = [this](const QVariantList &) {
        // The cost is stored as text, like a typed one: a default of 5 becomes "5". The name is
        // empty here, and derive below is what writes it from the menu.
        return QVariantMap{{rewardLineKeys::cost.name(), QString::number(m_defaultCost)},
                           {rewardLineKeys::name.name(), QString()}};
    };
    spec.derive = [this](pages::FormLine &line, const QString &changed) {
        // Only a change of item touches the name. Before the menu has been read an empty list
        // stands in for it, which leaves the name as it is.
        if (changed == rewardLineKeys::item)
            nameFromMenu(line, m_menu.value_or(QList<api::MenuOptionItem>{}));
    };
    spec.mark = [this](const pages::FormLine &line) { return mark(line); };
    return spec;
}

// What is wrong with a line's item, under the line: its cost says so under its own field.
std::optional<pages::FormLineMark> LoyaltyRewardsForm::mark(const pages::FormLine &line) const
{
    // The problems are worked out over all rows, not just this one, because a duplicate can only
    // be seen by comparing lines. The result is then looked up by the line's index.
    const auto problems = rewardProblems(rows(), m_menu);
    const std::optional<RewardProblem> problem = problems.value(line.index());
    if (!problem || *problem == RewardProblem::Cost)
        return std::nullopt;
    const state::Translator t = m_container.read(state::tProvider);
    pages::FormLineMark mark;
    switch (*problem) {
    case RewardProblem::Duplicate:
        mark.text = t(QStringLiteral("settings.loyalty.rewards.errors.duplicate"));
        break;
    case RewardProblem::Unavailable:
        mark.text = t(QStringLiteral("settings.loyalty.rewards.errors.unavailable"));
        break;
    case RewardProblem::Inactive:
    // Cost has already returned above; it is listed so that the switch names each problem the
    // function knows.
    case RewardProblem::Cost:
        mark.text = t(QStringLiteral("settings.loyalty.rewards.inactive"));
        break;
    }
    // The colour tells whether the problem holds up a save: danger if rewardBlocking() says so,
    // otherwise a warning that can be saved over.
    mark.tone = rewardBlocking(problem) ? design::DashTone::Danger : design::DashTone::Warning;
    return mark;
}

// Read from the draft, so unsaved edits are included. Checks, marks and comparisons all start from
// these rows.
QList<RewardRow> LoyaltyRewardsForm::rows() const
{
    return rewardRowsOf(draft().value(rewardKeys::items));
}

// Brings the latest answers into the form. It can run many times, so each step must bear
// repeating: options are rebuilt only for a new menu, and the draft is loaded only if some list
// has an answer.
void LoyaltyRewardsForm::follow()
{
    const auto catalogue = m_watcher.watch(rewardItemsProvider(m_context.scope->branchId));
    // Without an organisation id the menu is not read: m_menu stays unset, which the problem check
    // receives as such, and the pickers get no options.
    if (!m_context.orgId.isEmpty()) {
        const auto items = m_watcher.watch(state::menuOptionItemsProvider);
        // A new menu is told by its address, which is compared and never dereferenced. This spares
        // rebuilding both pickers each time some other read answers.
        if (const auto *menu = items.value(); menu && menu != m_seenMenu) {
            m_seenMenu = menu;
            m_menu = *menu;
            const std::vector<kit::DashOption> options = pickOptions(m_container, *menu);
            m_lines->setOptions(rewardLineKeys::item, options);
            m_earningLines->setOptions(rewardLineKeys::item, options);
        }
    }
    // Either answer sets this, yet the load below passes both lists at once. A list that has not
    // answered yet goes in as its last known record, at first an empty array.
    bool fresh = false;
    if (const api::RewardCatalogue *value = catalogue.value()) {
        // The organisation's own list cannot be inherited, so the flag counts only when a branch
        // is set.
        m_inherited = m_context.scope->branchId && value->inherited;
        // The answer is kept in two forms: typed items to compare edits against, and the JSON
        // array to load into the draft. Both must come from the same answer, or a reloaded list
        // could look edited.
        m_snapshot = value->items;
        const boost::json::object record = value->toJson();
        if (const boost::json::value *items = record.if_contains("items");
            items && items->is_array())
            m_rewardsRecord = items->get_array();
        fresh = true;
    }
    // The earning items are read only for a stamps programme; until the first answer a
    // placeholder, and a failed read shows the lines added here alone.
    if (m_earningShown) {
        const auto list = m_watcher.watch(earningItemsProvider(m_context.scope->branchId));
        if (const api::EarningItemList *value = list.value()) {
            m_earningInherited = m_context.scope->branchId && value->inherited;
            // Stays true from the first answer on, even if the card is hidden and shown again.
            // prepare() relies on it before letting edited earning items go out.
            m_earningLoaded = true;
            m_earningSnapshot = value->items;
            const boost::json::object record = value->toJson();
            if (const boost::json::value *items = record.if_contains("items");
                items && items->is_array())
                m_earningRecord = items->get_array();
            fresh = true;
        }
        // The placeholder shows only while a first answer is under way; a failed first read hides
        // it too.
        m_earningLoading->setVisible(!m_earningLoaded && list.isLoading());
    }
    // An unsaved edit of one list stays through a refetch of either; after an own save the
    // answers replace the lines.
    if (fresh)
        (void)draft().loadKeepingEdits(
            boost::json::object{{"items", m_rewardsRecord}, {"earning_items", m_earningRecord}});
    // Called even when no list was fresh, because the inherited flags, the menu and the loaded
    // rows all feed the summary and the buttons.
    changed(QString());
    stateChanged();
}

void LoyaltyRewardsForm::programmeChanged(qint64 defaultCost)
{
    // Used for lines added from now on; costs already in the list are not rewritten. The caller
    // must have put the new mode into the scope first, since the refresh below reads it from
    // there.
    m_defaultCost = defaultCost;
    // The unit beside each cost follows the programme's mode.
    m_lines->refresh();
}

void LoyaltyRewardsForm::setCost(int row, const QString &text)
{
    // The draft holds the list as one value, so the line is changed in a copy and the whole list
    // is set again. A row outside the list changes nothing.
    QVariantList lines = draft().value(rewardKeys::items);
    if (row < 0 || row >= lines.size())
        return;
    QVariantMap line = lines[row].toMap();
    line.insert(rewardLineKeys::cost.name(), text);
    lines[row] = line;
    (void)draft().setValue(rewardKeys::items, lines);
    (void)draft().tryFields({rewardKeys::items.name()});
}

// The last check before a save; false stops it. It separates costs, which the host refuses by
// itself, from item problems, which only this class knows about.
bool LoyaltyRewardsForm::prepare()
{
    if (!m_context.canEdit)
        return false;
    // Without the stored earning list a save would replace it with what little was added here.
    if (draft().dirty(rewardKeys::earning) && !m_earningLoaded)
        return false;
    // The rewards are neither edited nor asked for as the branch's own, so they are not going out
    // and their rows need no check.
    if (!draft().dirty(rewardKeys::items) && !m_context.scope->ownRewards)
        return true;
    const QList<RewardRow> current = rows();
    const auto problems = rewardProblems(current, m_menu);
    bool blocking = false;
    bool itemBlocking = false;
    for (qsizetype i = 0; i < current.size(); ++i) {
        // A row with both faults counts as a cost fault. If its cost is refused and its item
        // blocks too, the toast appears but true is returned, so the host can point at the cost.
        // With a valid cost the same item problem returns false. One such row among several is
        // enough to stop the save.
        const bool badCost = !rewardCostOf(current[i].cost);
        blocking = blocking || badCost || rewardBlocking(problems[i]);
        itemBlocking = itemBlocking || (!badCost && rewardBlocking(problems[i]));
    }
    if (blocking)
        kit::DashToast::error(this, m_container.read(state::tProvider)(
                                        QStringLiteral("settings.loyalty.rewards.errors.fixRows")));
    // A refused cost is the host's to show and focus; an item's problem stops here.
    return !itemBlocking;
}

std::optional<pages::FormSave> LoyaltyRewardsForm::saving()
{
    // Neither list to send: nothing goes and nothing is said.
    const bool rewards = draft().dirty(rewardKeys::items) || m_context.scope->ownRewards;
    // The own flag makes an unedited list count as one to send, which is the whole point of saving
    // an inherited list as the branch's own.
    const bool earning = draft().dirty(rewardKeys::earning) || m_context.scope->ownEarning;
    if (!rewards && !earning)
        return std::nullopt;
    return FormPage::saving();
}

// Sends one list even though it is unedited, by raising its flag in the shared scope just for this
// save. The flag must be up before save() and down afterwards, or a later ordinary save would send
// the list again. The other list still goes along if it was edited.
void LoyaltyRewardsForm::saveOwn(bool rewards)
{
    (rewards ? m_context.scope->ownRewards : m_context.scope->ownEarning) = true;
    save();
    // The body was made as the press was: the next save sends only what changed.
    m_context.scope->ownRewards = false;
    m_context.scope->ownEarning = false;
}

std::optional<RewardProblem> LoyaltyRewardsForm::problem(int row) const
{
    const auto problems = rewardProblems(rows(), m_menu);
    // An index outside the rows has no problem to report, so callers need not check it first.
    if (row < 0 || row >= problems.size())
        return std::nullopt;
    return problems[row];
}

kit::DashTextInput *LoyaltyRewardsForm::costField(int row) const
{
    // The cast gives null when the row has no such field or it is of another kind, and null is
    // passed on to the caller.
    auto *field = dynamic_cast<kit::DashTextField *>(m_lines->field(row, rewardLineKeys::cost));
    return field ? field->input() : nullptr;
}

bool LoyaltyRewardsForm::rewardsEdited() const
{
    // A dirty draft is not enough: the rows must also differ from the last answer once parsed. The
    // draft compares what was typed, rewardsChanged() what it means.
    return draft().dirty(rewardKeys::items) && rewardsChanged(rows(), m_snapshot);
}

bool LoyaltyRewardsForm::earningEdited() const
{
    return draft().dirty(rewardKeys::earning) && earningChanged(earningRows(), m_earningSnapshot);
}

bool LoyaltyRewardsForm::edited() const
{
    return rewardsEdited() || earningEdited();
}

// Corrects what the base class has just set, so the base call must come first or it would
// overwrite these settings. Runs after each load as well as when the host reports a change.
void LoyaltyRewardsForm::stateChanged()
{
    FormPage::stateChanged();
    if (!saveBar())
        return;
    // A cost typed back to what is stored ("10.0" for 10), or the earning items only reordered,
    // leaves nothing to save.
    if (draft().dirty() && !edited()) {
        // Both the bar and the leave guard are cleared, so that nobody is asked about losing an
        // edit that changes nothing.
        saveBar()->setState(false, false, busy());
        leaveGuard()->setDirty(false);
    }
    bool blocking = false;
    for (const auto &problem : rewardProblems(rows(), m_menu))
        blocking = blocking || rewardBlocking(problem);
    // Adds the item problems to the conditions of the save button: one blocking row is enough to
    // disable it.
    if (saveBar()->saveButton())
        saveBar()->saveButton()->setPressEnabled(!blocking && !busy());
    if (m_saveOwn) {
        // The button is for taking over the inherited list as it stands. Once a line is edited the
        // save bar does the sending, and two ways to save would compete.
        m_saveOwn->setVisible(m_inherited && !rewardsEdited());
        m_saveOwn->setPressEnabled(!blocking && !busy());
        m_saveOwn->setLoading(busy());
    }
    if (m_earningInheritedNote)
        m_earningInheritedNote->setVisible(m_earningInherited);
    if (m_earningSaveOwn) {
        m_earningSaveOwn->setVisible(m_earningInherited && !earningEdited());
        // Only a running save disables this one, since the blocking check above covers the reward
        // rows and not the earning items.
        m_earningSaveOwn->setPressEnabled(!busy());
        m_earningSaveOwn->setLoading(busy());
    }
}

// ---- earning items ----

void LoyaltyRewardsForm::buildEarningCard(const state::Translator &t)
{
    // Runs once, from the constructor, whatever the programme's mode. The summary, notes,
    // placeholder and lines made here are used elsewhere without a null check, so they are built
    // even when the card will never be shown.
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    pages::FormLinesSpec spec;
    spec.heading = false; // the card's title names the list
    spec.pick = rewardLineKeys::item.name();
    spec.pickLabel = t(QStringLiteral("settings.loyalty.rewards.addEarningItem"));
    spec.removeIcon = QStringLiteral("trash-2");
    spec.removeLabel = t(QStringLiteral("common.remove"));
    // An earning item has no cost or unit, so its line holds the name alone.
    spec.rows = {{kRewardName}};
    spec.figures.push_back(nameFigure());
    spec.derive = [this](pages::FormLine &line, const QString &changed) {
        if (changed == rewardLineKeys::item)
            nameFromMenu(line, m_menu.value_or(QList<api::MenuOptionItem>{}));
    };
    m_earningLines = new pages::FormLines(*form(), rewardKeys::earning, t, std::move(spec));
    m_earningLines->setEditable(m_context.canEdit);
    QWidget *lines = form()->takeField(rewardKeys::earning);
    auto *content = new QWidget;
    auto *inner = new QVBoxLayout(content);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(12);
    inner->addWidget(rewardLabel(t(QStringLiteral("settings.loyalty.rewards.earningTitle")),
                                 design::DashType::bodyStrong(), c.text, content));
    m_summary = rewardLabel({}, design::DashType::small(), c.textMuted, content);
    inner->addWidget(m_summary);
    m_inert = new SetupNote(t(QStringLiteral("settings.loyalty.rewards.earningInert")), content);
    m_inert->setObjectName(QStringLiteral("loyalty-earning-inert"));
    inner->addWidget(m_inert);
    m_earningInheritedNote
        = new SetupNote(t(QStringLiteral("settings.loyalty.rewards.earningInherited")), content);
    m_earningInheritedNote->setObjectName(QStringLiteral("loyalty-earning-inherited"));
    inner->addWidget(m_earningInheritedNote);
    m_earningLoading = kit::dashSkeleton(std::nullopt, 44, 8, content);
    m_earningLoading->setObjectName(QStringLiteral("loyalty-earning-loading"));
    m_earningLoading->hide();
    inner->addWidget(m_earningLoading);
    inner->addWidget(lines);
    // Without the right to edit the button is never made, which is why stateChanged() tests the
    // pointer.
    if (m_context.canEdit) {
        m_earningSaveOwn = makeSaveOwnButton(t, QStringLiteral("earning-save-own"), content);
        m_earningSaveOwn->setAction([this] { saveOwn(false); });
        inner->addWidget(m_earningSaveOwn, 0, Qt::AlignLeading);
    }
    m_earningCard = new kit::DashCard(content, this, 16);
    m_earningCard->setObjectName(QStringLiteral("loyalty-earning"));
    // Hidden until showEarning() learns from the settings that the programme has earning items.
    m_earningCard->hide();
    column()->insertWidget(1, m_earningCard);
}

QList<EarningRow> LoyaltyRewardsForm::earningRows() const
{
    return earningRowsOf(draft().value(rewardKeys::earning));
}

void LoyaltyRewardsForm::showEarning(bool shown, bool active)
{
    // Set before the early return below, because whether stamps count per item can change while
    // the card stays shown.
    m_inert->setVisible(!active);
    m_earningCard->setVisible(shown);
    if (shown == m_earningShown)
        return;
    // Must be set before follow() runs, which tests it to decide whether to read the earning list.
    // Hiding the card starts no read and leaves the rows already loaded in the draft.
    m_earningShown = shown;
    // The list is read from now on.
    if (shown)
        follow();
}

void LoyaltyRewardsForm::changed(const QString &)
{
    const state::Translator t = m_container.read(state::tProvider);
    // An empty list does not mean that nothing earns: it gets the wording for all items, and one
    // row or more gets the wording for some.
    m_summary->setText(t(earningRows().isEmpty()
                             ? QStringLiteral("settings.loyalty.rewards.earningAll")
                             : QStringLiteral("settings.loyalty.rewards.earningSome")));
}

// ---- the tab ----

LoyaltyRewardsPane::LoyaltyRewardsPane(platform::ProviderContainer &container, QString orgId,
                                       std::optional<QString> branchId, bool canEdit,
                                       QWidget *parent)
    : QWidget(parent)
    , m_watcher(this, container, [this] { update(); })
{
    setObjectName(QStringLiteral("loyalty-rewards"));
    m_context.orgId = std::move(orgId);
    // Created before the first update(), which reads the branch through it. The form later
    // receives a copy of the context, but the pointer in that copy leads to this same object.
    m_context.scope = std::make_shared<RewardFormScope>();
    m_context.scope->branchId = std::move(branchId);
    m_context.canEdit = canEdit;
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(12);
    // The first pass starts the reads and puts up the skeleton, or the form at once if both
    // answers are already there. Later passes come from the watcher's callback.
    update();
}

// Moves the tab through its states: skeleton or error until both reads have a value, then the
// form. The shape string records what is on screen, so that a pass that would change nothing stops
// early.
void LoyaltyRewardsPane::update()
{
    auto &container = m_watcher.container();
    const state::Translator t = container.read(state::tProvider);
    const std::optional<QString> &branch = m_context.scope->branchId;
    const auto rewards = m_watcher.watch(rewardItemsProvider(branch));
    const auto settings = m_watcher.watch(selling::loyaltySettingsProvider(branch));
    if (!m_rewards) {
        // Until both lists are in: the skeleton, or the failure with its retry.
        const bool failed = (!rewards.value() && rewards.hasError())
                            || (!settings.value() && settings.hasError());
        const QString shape = failed ? QStringLiteral("failed") : QStringLiteral("loading");
        if (!rewards.value() || !settings.value()) {
            // The same state is already showing, so its widget is kept and not built anew on each
            // notification.
            if (m_shape == shape && m_state)
                return;
            m_shape = shape;
            delete m_state.data();
            QWidget *state = nullptr;
            if (failed) {
                // With two failures the rewards' error is the one shown.
                const std::exception_ptr error
                    = rewards.hasError() ? rewards.error() : settings.error();
                state = new kit::DashErrorState(
                    state::requestErrorText(error, t),
                    [&container, branch] {
                        // Both reads are started again, even if only one failed. The lambda holds
                        // its own copy of the branch but only a reference to the container, which
                        // must outlive this widget.
                        container.invalidate(rewardItemsProvider(branch));
                        container.invalidate(selling::loyaltySettingsProvider(branch));
                    },
                    rewards.isLoading() || settings.isLoading(), true, this,
                    t(QStringLiteral("settings.loyalty.rewardsLoadFailed")),
                    t(QStringLiteral("common.retry")));
                state->setObjectName(QStringLiteral("loyalty-rewards-failed"));
            } else {
                state = kit::dashSkeleton(std::nullopt, 160, 12, this);
                state->setObjectName(QStringLiteral("loyalty-rewards-loading"));
            }
            m_column->addWidget(state);
            m_state = state;
            return;
        }
        // Deleting through the QPointer also clears it, so no stale pointer is left; deleting null
        // does nothing.
        delete m_state.data();
    }
    // Once shown, the rows stay while a read runs again or fails.
    if (!rewards.value() || !settings.value())
        return;
    const api::LoyaltySettings &programme = *settings.value();
    const QString mode = selling::loyaltyModeOf(programme);
    const bool inherited = branch && rewards.value()->inherited;
    const bool anyItem = programme.rewardAnyItem.value_or(false);
    const bool active = programme.stampPerLineItem.value_or(false);
    // Holds everything below that depends on the answers. A "visits" programme with a default cost
    // of 10, own rewards, no any-item reward and stamps per item gives "visits|10|0|0|1". The bars
    // keep it from ever equalling "loading" or "failed", so the first full answer always passes on
    // to build the form.
    const QString shape
        = QStringList{mode, QString::number(programme.defaultRewardCost),
                      QString::number(inherited), QString::number(anyItem), QString::number(active)}
              .join(QLatin1Char('|'));
    if (m_shape == shape)
        return;
    m_shape = shape;
    // Written before the form is created or told of the change, since the unit labels read the
    // mode from the scope.
    m_context.scope->mode = mode;
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    delete m_inheritedNote.data();
    delete m_anyItem.data();
    // Counts the notes placed above the form: with both, the inherited note is at 0 and the
    // any-item note at 1; the latter moves up to 0 when it stands alone.
    int at = 0;
    if (inherited) {
        m_inheritedNote
            = new SetupNote(t(QStringLiteral("settings.loyalty.rewardsInherited")), this);
        m_inheritedNote->setObjectName(QStringLiteral("loyalty-rewards-inherited"));
        m_column->insertWidget(at++, m_inheritedNote);
    }
    if (anyItem) {
        m_anyItem = rewardLabel(
            selling::translateWith(
                t, QStringLiteral("settings.loyalty.rewards.anyItemOn"),
                {{"cost", kit::dashFigure(QString::number(programme.defaultRewardCost))
                              + QLatin1Char(' ')
                              + selling::loyaltyUnitLabel(t, mode, programme.defaultRewardCost)}}),
            design::DashType::small(), c.warning, this);
        m_anyItem->setObjectName(QStringLiteral("loyalty-rewards-any-item"));
        m_column->insertWidget(at++, m_anyItem);
    }
    // The form is made once and kept through later changes of programme, because a new one would
    // lose the unsaved edits in its draft.
    if (!m_rewards) {
        m_rewards = new LoyaltyRewardsForm(container, m_context, this);
        m_column->addWidget(m_rewards);
    }
    m_rewards->programmeChanged(programme.defaultRewardCost);
    // Stamps alone have earning items.
    m_rewards->showEarning(mode == QLatin1String("visits"), active);
}

void LoyaltyRewardsPane::takeEdits(const LoyaltyRewardsPane &from)
{
    // Both panes need a form by now. If either is still loading, nothing is carried over.
    if (!m_rewards || !from.m_rewards)
        return;
    // Only edited lists are copied; an untouched one keeps what this pane has read itself. Setting
    // the value in the new draft lets the edit be compared with this pane's own answers.
    for (const auto &key : {rewardKeys::items, rewardKeys::earning})
        if (from.m_rewards->draft().dirty(key))
            (void)m_rewards->draft().setValue(key, from.m_rewards->draft().value(key));
}

} // namespace velto::settings
