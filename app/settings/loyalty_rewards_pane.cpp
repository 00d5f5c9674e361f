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

const QString kRewardName = QStringLiteral("item-name");
const QString kRewardUnit = QStringLiteral("cost-unit");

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
    if (!value.ok() || !std::isfinite(*value.value) || std::abs(*value.value) > 1e15)
        return 0;
    return qint64(std::floor(*value.value));
}

QString serverText(const std::exception_ptr &failure, const state::Translator &t)
{
    // The service refuses items taken off the menu in words of its own.
    if (selling::loyaltyRefusalOf(failure) == selling::LoyaltyRefusal::InactiveReward)
        return t(QStringLiteral("settings.loyalty.rewards.errors.serverInactive"));
    return state::requestErrorText(failure, t);
}

pages::FormHostSpec rewardHost(platform::ProviderContainer &container, const char *name,
                               const char *prefix, state::StalePaths stale, const char *savedKey,
                               bool earning)
{
    const state::Translator t = container.read(state::tProvider);
    pages::FormHostSpec host;
    host.name = QString::fromLatin1(name);
    host.fieldPrefix = QString::fromLatin1(prefix);
    host.stale = std::move(stale);
    host.successText = t(QString::fromLatin1(savedKey));
    host.errorText = [t](const std::exception_ptr &failure) { return serverText(failure, t); };
    // The answer is not read: the list comes back through the stale read.
    if (earning)
        host.save = [](std::shared_ptr<api::DashboardApi> api,
                       boost::json::object body) -> QCoro::Task<pages::FormSaved> {
            api::PutEarningItems request = state::requestOf<api::PutEarningItems>(body);
            (void)co_await api->loyalty().putLoyaltyEarningItems(std::move(request));
            co_return pages::FormSaved{};
        };
    else
        host.save = [](std::shared_ptr<api::DashboardApi> api,
                       boost::json::object body) -> QCoro::Task<pages::FormSaved> {
            api::PutRewardItems request = state::requestOf<api::PutRewardItems>(body);
            (void)co_await api->loyalty().putLoyaltyRewardItems(std::move(request));
            co_return pages::FormSaved{};
        };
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
    name.text = [](const pages::FormLine &line) { return line.value(rewardLineKeys::name); };
    return name;
}

// A picked line takes the item's name from the menu.
void nameFromMenu(pages::FormLine &line, const QList<api::MenuOptionItem> &menu)
{
    for (const api::MenuOptionItem &item : menu)
        if (item.id == line.value(rewardLineKeys::item))
            line.set(rewardLineKeys::name, item.name);
}

} // namespace

// ---- rewards ----

LoyaltyRewardsForm::LoyaltyRewardsForm(platform::ProviderContainer &container,
                                       LoyaltyListContext context, QWidget *parent)
    : FormPage(container, rewardCatalogueForm(context.scope),
               rewardHost(container, "rewards-form", "reward", stale::loyaltyRewards(),
                          "settings.loyalty.rewards.saved", false),
               {}, parent)
    , m_context(std::move(context))
{
    setObjectName(QStringLiteral("rewards-form"));
    const state::Translator t = container.read(state::tProvider);
    m_lines = new pages::FormLines(*form(), rewardKeys::items, t, linesSpec(t));
    m_lines->setEditable(m_context.canEdit);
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
        m_saveOwn->setAction([this] { save(); });
        inner->addWidget(m_saveOwn, 0, Qt::AlignLeading);
    }
    auto *card = new kit::DashCard(content, this, 16);
    card->setObjectName(QStringLiteral("loyalty-rewards-card"));
    column()->insertWidget(0, card);
    form()->setOnSubmit([this] { save(); });
    if (!m_context.canEdit)
        saveBar()->hide();
    LoyaltyRewardsForm::follow();
}

pages::FormLinesSpec LoyaltyRewardsForm::linesSpec(const state::Translator &t)
{
    pages::FormLinesSpec spec;
    spec.pick = rewardLineKeys::item.name();
    spec.pickLabel = t(QStringLiteral("settings.loyalty.rewards.addReward"));
    spec.emptyText = t(QStringLiteral("settings.loyalty.rewards.noRewards")) + QLatin1Char('\n')
                     + t(QStringLiteral("settings.loyalty.rewards.noRewardsHint"));
    // The catalogue's order is the members' order.
    spec.reorderable = true;
    spec.checksAsTyped = true;
    spec.rows = {{kRewardName, rewardLineKeys::cost.name(), kRewardUnit}};
    spec.figures.push_back(nameFigure());
    pages::FormLineFigure unit;
    unit.key = kRewardUnit;
    unit.labelKey = QStringLiteral("settings.loyalty.rewards.unit");
    // A word ("visits", "points") at a set width beside the cost: the page's text face.
    unit.plain = true;
    unit.width = 56;
    unit.text = [this, t](const pages::FormLine &line) {
        return selling::loyaltyUnitLabel(t, m_context.scope->mode,
                                         rewardCount(line.value(rewardLineKeys::cost)));
    };
    spec.figures.push_back(std::move(unit));
    // A new reward starts at the programme's cost of a new reward.
    spec.newLine = [this](const QVariantList &) {
        return QVariantMap{{rewardLineKeys::cost.name(), QString::number(m_defaultCost)},
                           {rewardLineKeys::name.name(), QString()}};
    };
    spec.derive = [this](pages::FormLine &line, const QString &changed) {
        if (changed == rewardLineKeys::item)
            nameFromMenu(line, m_menu.value_or(QList<api::MenuOptionItem>{}));
    };
    spec.mark = [this](const pages::FormLine &line) { return mark(line); };
    return spec;
}

// What is wrong with a line's item, under the line: its cost says so under its own field.
std::optional<pages::FormLineMark> LoyaltyRewardsForm::mark(const pages::FormLine &line) const
{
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
    case RewardProblem::Cost:
        mark.text = t(QStringLiteral("settings.loyalty.rewards.inactive"));
        break;
    }
    mark.tone = rewardBlocking(problem) ? design::DashTone::Danger : design::DashTone::Warning;
    return mark;
}

QList<RewardRow> LoyaltyRewardsForm::rows() const
{
    return rewardRowsOf(draft().value(rewardKeys::items));
}

void LoyaltyRewardsForm::follow()
{
    const auto catalogue = m_watcher.watch(rewardItemsProvider(m_context.scope->branchId));
    if (!m_context.orgId.isEmpty()) {
        const auto items = m_watcher.watch(state::menuOptionItemsProvider);
        if (const auto *menu = items.value(); menu && menu != m_seenMenu) {
            m_seenMenu = menu;
            m_menu = *menu;
            m_lines->setOptions(rewardLineKeys::item, pickOptions(m_container, *menu));
        }
    }
    if (const api::RewardCatalogue *value = catalogue.value()) {
        m_inherited = m_context.scope->branchId && value->inherited;
        m_snapshot = value->items;
        // An unsaved edit stays through a refetch; after an own save the answer replaces it.
        load(value->toJson());
    }
    stateChanged();
}

void LoyaltyRewardsForm::programmeChanged(qint64 defaultCost)
{
    m_defaultCost = defaultCost;
    // The unit beside each cost follows the programme's mode.
    m_lines->refresh();
}

void LoyaltyRewardsForm::setCost(int row, const QString &text)
{
    QVariantList lines = draft().value(rewardKeys::items);
    if (row < 0 || row >= lines.size())
        return;
    QVariantMap line = lines[row].toMap();
    line.insert(rewardLineKeys::cost.name(), text);
    lines[row] = line;
    (void)draft().setValue(rewardKeys::items, lines);
    (void)draft().tryFields({rewardKeys::items.name()});
}

bool LoyaltyRewardsForm::prepare()
{
    const QList<RewardRow> current = rows();
    const auto problems = rewardProblems(current, m_menu);
    bool blocking = false;
    bool itemBlocking = false;
    for (qsizetype i = 0; i < current.size(); ++i) {
        const bool badCost = !rewardCostOf(current[i].cost);
        blocking = blocking || badCost || rewardBlocking(problems[i]);
        itemBlocking = itemBlocking || (!badCost && rewardBlocking(problems[i]));
    }
    if (blocking)
        kit::DashToast::error(this, m_container.read(state::tProvider)(
                                        QStringLiteral("settings.loyalty.rewards.errors.fixRows")));
    // A refused cost is the host's to show and focus; an item's problem stops here.
    return m_context.canEdit && !itemBlocking;
}

std::optional<RewardProblem> LoyaltyRewardsForm::problem(int row) const
{
    const auto problems = rewardProblems(rows(), m_menu);
    if (row < 0 || row >= problems.size())
        return std::nullopt;
    return problems[row];
}

kit::DashTextInput *LoyaltyRewardsForm::costField(int row) const
{
    auto *field = dynamic_cast<kit::DashTextField *>(m_lines->field(row, rewardLineKeys::cost));
    return field ? field->input() : nullptr;
}

bool LoyaltyRewardsForm::edited() const
{
    return draft().dirty() && rewardsChanged(rows(), m_snapshot);
}

void LoyaltyRewardsForm::stateChanged()
{
    FormPage::stateChanged();
    if (!saveBar())
        return;
    // A cost typed back to what is stored ("10.0" for 10) leaves nothing to save.
    if (draft().dirty() && !edited()) {
        saveBar()->setState(false, false, busy());
        leaveGuard()->setDirty(false);
    }
    bool blocking = false;
    for (const auto &problem : rewardProblems(rows(), m_menu))
        blocking = blocking || rewardBlocking(problem);
    if (saveBar()->saveButton())
        saveBar()->saveButton()->setPressEnabled(!blocking && !busy());
    if (m_saveOwn) {
        m_saveOwn->setVisible(m_inherited && !edited());
        m_saveOwn->setPressEnabled(!blocking && !busy());
        m_saveOwn->setLoading(busy());
    }
}

// ---- earning items ----

LoyaltyEarningForm::LoyaltyEarningForm(platform::ProviderContainer &container,
                                       LoyaltyListContext context, bool active, QWidget *parent)
    : FormPage(container, earningItemsForm(context.scope),
               rewardHost(container, "earning-form", "earning", stale::loyaltyEarning(),
                          "settings.loyalty.rewards.earningSaved", true),
               {}, parent)
    , m_context(std::move(context))
{
    setObjectName(QStringLiteral("earning-form"));
    const state::Translator t = container.read(state::tProvider);
    const design::VeltoColors &c = design::VeltoTheme::of(parent).colors();
    pages::FormLinesSpec spec;
    spec.heading = false; // the card's title names the list
    spec.pick = rewardLineKeys::item.name();
    spec.pickLabel = t(QStringLiteral("settings.loyalty.rewards.addEarningItem"));
    spec.rows = {{kRewardName}};
    spec.figures.push_back(nameFigure());
    spec.derive = [this](pages::FormLine &line, const QString &changed) {
        if (changed == rewardLineKeys::item)
            nameFromMenu(line, m_menu);
    };
    m_lines = new pages::FormLines(*form(), rewardKeys::items, t, std::move(spec));
    m_lines->setEditable(m_context.canEdit);
    QWidget *lines = form()->takeField(rewardKeys::items);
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
    m_inheritedNote
        = new SetupNote(t(QStringLiteral("settings.loyalty.rewards.earningInherited")), content);
    m_inheritedNote->setObjectName(QStringLiteral("loyalty-earning-inherited"));
    inner->addWidget(m_inheritedNote);
    m_loading = kit::dashSkeleton(std::nullopt, 44, 8, content);
    m_loading->setObjectName(QStringLiteral("loyalty-earning-loading"));
    inner->addWidget(m_loading);
    inner->addWidget(lines);
    if (m_context.canEdit) {
        m_saveOwn = makeSaveOwnButton(t, QStringLiteral("earning-save-own"), content);
        m_saveOwn->setAction([this] { save(); });
        inner->addWidget(m_saveOwn, 0, Qt::AlignLeading);
    }
    auto *card = new kit::DashCard(content, this, 16);
    card->setObjectName(QStringLiteral("loyalty-earning"));
    column()->insertWidget(0, card);
    if (!m_context.canEdit)
        saveBar()->hide();
    setActive(active);
    LoyaltyEarningForm::follow();
}

QList<EarningRow> LoyaltyEarningForm::rows() const
{
    return earningRowsOf(draft().value(rewardKeys::items));
}

void LoyaltyEarningForm::setActive(bool active)
{
    m_inert->setVisible(!active);
}

void LoyaltyEarningForm::follow()
{
    const auto list = m_watcher.watch(earningItemsProvider(m_context.scope->branchId));
    if (!m_context.orgId.isEmpty()) {
        const auto items = m_watcher.watch(state::menuOptionItemsProvider);
        if (const auto *menu = items.value(); menu && menu != m_seenMenu) {
            m_seenMenu = menu;
            m_menu = *menu;
            m_lines->setOptions(rewardLineKeys::item, pickOptions(m_container, *menu));
        }
    }
    if (const api::EarningItemList *value = list.value()) {
        m_inherited = m_context.scope->branchId && value->inherited;
        m_loaded = true;
        load(value->toJson());
    }
    // Until the first answer: a placeholder; a failed read shows the lines added here alone.
    m_loading->setVisible(!m_loaded && list.isLoading());
    changed(QString());
    stateChanged();
}

void LoyaltyEarningForm::changed(const QString &key)
{
    (void)key;
    const state::Translator t = m_container.read(state::tProvider);
    m_summary->setText(t(rows().isEmpty()
                             ? QStringLiteral("settings.loyalty.rewards.earningAll")
                             : QStringLiteral("settings.loyalty.rewards.earningSome")));
}

bool LoyaltyEarningForm::prepare()
{
    // Without the stored list a save would replace it with what little was added here.
    return m_context.canEdit && m_loaded;
}

void LoyaltyEarningForm::stateChanged()
{
    FormPage::stateChanged();
    if (m_inheritedNote)
        m_inheritedNote->setVisible(m_inherited);
    if (m_saveOwn) {
        m_saveOwn->setVisible(m_inherited && !draft().dirty());
        m_saveOwn->setPressEnabled(!busy());
        m_saveOwn->setLoading(busy());
    }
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
    m_context.scope = std::make_shared<RewardFormScope>();
    m_context.scope->branchId = std::move(branchId);
    m_context.canEdit = canEdit;
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(12);
    update();
}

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
            if (m_shape == shape && m_state)
                return;
            m_shape = shape;
            delete m_state.data();
            QWidget *state = nullptr;
            if (failed) {
                const std::exception_ptr error
                    = rewards.hasError() ? rewards.error() : settings.error();
                state = new kit::DashErrorState(
                    state::requestErrorText(error, t),
                    [&container, branch] {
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
    const QString shape
        = QStringList{mode, QString::number(programme.defaultRewardCost),
                      QString::number(inherited), QString::number(anyItem), QString::number(active)}
              .join(QLatin1Char('|'));
    if (m_shape == shape)
        return;
    m_shape = shape;
    m_context.scope->mode = mode;
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    delete m_inheritedNote.data();
    delete m_anyItem.data();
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
    if (!m_rewards) {
        m_rewards = new LoyaltyRewardsForm(container, m_context, this);
        m_column->addWidget(m_rewards);
    }
    m_rewards->programmeChanged(programme.defaultRewardCost);
    // Stamps alone have earning items.
    if (mode == QLatin1String("visits") && !m_earning) {
        m_earning = new LoyaltyEarningForm(container, m_context, active, this);
        m_column->addWidget(m_earning);
    }
    if (m_earning) {
        m_earning->setVisible(mode == QLatin1String("visits"));
        m_earning->setActive(active);
    }
}

void LoyaltyRewardsPane::takeEdits(const LoyaltyRewardsPane &from)
{
    if (m_rewards && from.m_rewards && from.m_rewards->draft().dirty())
        (void)m_rewards->draft().setValue(rewardKeys::items,
                                          from.m_rewards->draft().value(rewardKeys::items));
    if (m_earning && from.m_earning && from.m_earning->draft().dirty())
        (void)m_earning->draft().setValue(rewardKeys::items,
                                          from.m_earning->draft().value(rewardKeys::items));
}

} // namespace velto::settings
