#include "settings/loyalty_rewards_pane.h"

#include "settings/data/loyalty_reads.h"
#include "settings/setup_note.h"

#include "pages/form_view.h"
#include "selling/data/labels.h"
#include "selling/data/loyalty.h"

#include "design/theme.h"
#include "design/tokens/typography.h"
#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/styled_label.h"
#include "kit/icon.h"
#include "kit/save_bar.h"
#include "kit/toast.h"
#include "shell/services.h"
#include "state/catalog/menu_items.h"
#include "state/errors/request_error.h"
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

// Below this window width the cost fields narrow.
constexpr int kLrNarrow = 640;

QLabel *rewardLabel(const QString &text, const design::VeltoTextStyle &style, const QColor &color,
                    QWidget *parent)
{
    QLabel *label = kit::styledLabel(text, style, color, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// A name on one line, cut at the end.
QLabel *rewardNameLabel(const QString &name, QWidget *parent)
{
    QLabel *label = kit::styledLabel(name, design::DashType::bodyStrong(),
                                     design::VeltoTheme::of(parent).colors().text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setMinimumWidth(40);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    label->setToolTip(name);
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
                               state::StalePaths stale, const char *savedKey, bool earning)
{
    const state::Translator t = container.read(state::tProvider);
    pages::FormHostSpec host;
    host.name = QString::fromLatin1(name);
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

// A list's frame: its rows' box, the picker under it and the branch's own save.
QWidget *rewardCard(QWidget *content, QWidget *parent, const QString &name)
{
    auto *card = new kit::DashCard(content, parent, 16);
    card->setObjectName(name);
    return card;
}

kit::DashButton *makeSaveOwnButton(const state::Translator &t, const QString &name, QWidget *parent)
{
    auto *button
        = new kit::DashButton(t(QStringLiteral("settings.loyalty.rewards.saveOwn")), parent);
    button->setObjectName(name);
    return button;
}

kit::DashButton *removeRewardButton(const state::Translator &t, const QString &name,
                                    QWidget *parent)
{
    auto *remove = new kit::DashIconButton(QStringLiteral("trash-2"),
                                           t(QStringLiteral("common.remove")), parent);
    remove->setObjectName(name);
    remove->setVariant(kit::DashButtonVariant::Ghost);
    remove->setShowTooltip(true);
    return remove;
}

} // namespace

// ---- rewards ----

LoyaltyRewardsForm::LoyaltyRewardsForm(platform::ProviderContainer &container,
                                       LoyaltyListContext context, QWidget *parent)
    : FormPage(container, rewardCatalogueForm(context.scope),
               rewardHost(container, "rewards-form", stale::loyaltyRewards(),
                          "settings.loyalty.rewards.saved", false),
               {}, parent)
    , m_context(std::move(context))
{
    setObjectName(QStringLiteral("rewards-form"));
    const state::Translator t = container.read(state::tProvider);
    auto *content = new QWidget;
    auto *inner = new QVBoxLayout(content);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(12);
    m_rowsBox = new QWidget(content);
    m_rowsColumn = new QVBoxLayout(m_rowsBox);
    m_rowsColumn->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(m_rowsBox);
    if (m_context.canEdit) {
        m_picker = new LoyaltyItemPicker(container,
                                         t(QStringLiteral("settings.loyalty.rewards.addReward")),
                                         t(QStringLiteral("settings.loyalty.rewards.pickItemHint")),
                                         QStringLiteral("rewards-picker"), content);
        m_picker->setOnAdd([this](const QString &id) { addItem(id); });
        inner->addWidget(m_picker);
        m_saveOwn = makeSaveOwnButton(t, QStringLiteral("rewards-save-own"), content);
        m_saveOwn->setAction([this] { save(); });
        inner->addWidget(m_saveOwn, 0, Qt::AlignLeading);
    }
    QWidget *card = rewardCard(content, this, QStringLiteral("loyalty-rewards-card"));
    form()->setEditor(kRewardItems, {card, [this](const QVariant &value) { showRows(value); }, {}});
    form()->setOnSubmit([this] { save(); });
    if (!m_context.canEdit)
        saveBar()->hide();
    LoyaltyRewardsForm::follow();
}

QList<RewardRow> LoyaltyRewardsForm::rows() const
{
    return rewardRowsOf(draft().value(kRewardItems));
}

std::optional<QList<api::MenuOptionItem>> LoyaltyRewardsForm::menu() const
{
    return m_menu;
}

void LoyaltyRewardsForm::follow()
{
    const auto catalogue = m_watcher.watch(rewardItemsProvider(m_context.scope->branchId));
    if (!m_context.orgId.isEmpty()) {
        const auto items = m_watcher.watch(state::menuOptionItemsProvider);
        if (const auto *menu = items.value())
            m_menu = *menu;
    }
    if (const api::RewardCatalogue *value = catalogue.value()) {
        m_inherited = m_context.scope->branchId && value->inherited;
        m_snapshot = value->items;
        // An unsaved edit stays through a refetch; after an own save the answer replaces it.
        load(value->toJson());
    }
    showPicker();
    showProblems();
}

void LoyaltyRewardsForm::showPicker()
{
    if (!m_picker)
        return;
    QStringList taken;
    for (const RewardRow &row : rows())
        taken << row.menuItemId;
    m_picker->setItems(pickableItems(m_menu.value_or(QList<api::MenuOptionItem>{}), taken));
}

void LoyaltyRewardsForm::changed(const QString &key)
{
    (void)key;
    showProblems();
}

void LoyaltyRewardsForm::programmeChanged(qint64 defaultCost)
{
    m_defaultCost = defaultCost;
    buildRows();
}

void LoyaltyRewardsForm::setRows(const QList<RewardRow> &next)
{
    m_keysKept = true;
    draft().setValue(kRewardItems, rewardRowsValue(next));
    m_keysKept = false;
    stateChanged();
}

void LoyaltyRewardsForm::setCost(int row, const QString &text)
{
    QList<RewardRow> next = rows();
    if (row < 0 || row >= next.size())
        return;
    next[row].cost = text;
    setRows(next);
}

void LoyaltyRewardsForm::removeRow(int row)
{
    QList<RewardRow> next = rows();
    if (!m_context.canEdit || row < 0 || row >= next.size())
        return;
    next.removeAt(row);
    m_keys.removeAt(row);
    setRows(next);
    showPicker();
}

void LoyaltyRewardsForm::addItem(const QString &itemId)
{
    QList<RewardRow> next = rows();
    QStringList taken;
    for (const RewardRow &row : next)
        taken << row.menuItemId;
    const auto item = addableItem(m_menu.value_or(QList<api::MenuOptionItem>{}), taken, itemId);
    if (!m_context.canEdit || !item)
        return;
    next.push_back(RewardRow{QString::number(m_defaultCost), item->id, item->name});
    m_keys.push_back(m_nextKey++);
    setRows(next);
    if (m_picker)
        m_picker->pick({});
    showPicker();
}

void LoyaltyRewardsForm::showRows(const QVariant &value)
{
    const QList<RewardRow> next = rewardRowsOf(value);
    bool sameItems = next.size() == m_shown.size();
    for (qsizetype i = 0; sameItems && i < next.size(); ++i)
        sameItems = next[i].menuItemId == m_shown[i].menuItemId;
    if (!m_keysKept && !sameItems) {
        // A new answer or a discard: fresh keys for the rows it brings.
        m_keys.clear();
        for (qsizetype i = 0; i < next.size(); ++i)
            m_keys.push_back(m_nextKey++);
    }
    const bool rebuild = !sameItems || !m_rowsContent;
    m_shown = next;
    if (rebuild) {
        buildRows();
        return;
    }
    // Only a cost moved: the fields stay, so the one being typed in keeps the focus.
    for (qsizetype i = 0; i < next.size() && std::size_t(i) < m_lines.size(); ++i)
        if (m_lines[i].cost && m_lines[i].cost->text() != next[i].cost)
            m_lines[i].cost->setValue(next[i].cost);
    showProblems();
}

void LoyaltyRewardsForm::buildRows()
{
    delete m_rowsContent.data();
    m_lines.clear();
    const state::Translator t = m_container.read(state::tProvider);
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    auto *content = new QWidget(m_rowsBox);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(rewardLabel(t(QStringLiteral("settings.loyalty.rewards.title")),
                                  design::DashType::bodyStrong(), c.text, content));
    if (m_shown.isEmpty()) {
        auto *empty
            = new kit::DashEmptyState(t(QStringLiteral("settings.loyalty.rewards.noRewards")),
                                      t(QStringLiteral("settings.loyalty.rewards.noRewardsHint")),
                                      QStringLiteral("gift"), nullptr, false, content);
        empty->setObjectName(QStringLiteral("loyalty-rewards-empty"));
        column->addWidget(empty);
    }
    const bool narrow = window()->width() < kLrNarrow;
    for (qsizetype i = 0; i < m_shown.size(); ++i) {
        const RewardRow &row = m_shown[i];
        auto *line = new QWidget(content);
        line->setObjectName(QStringLiteral("reward-row-")
                            + QString::number(i < m_keys.size() ? m_keys[i] : int(i)));
        auto *lineColumn = new QVBoxLayout(line);
        lineColumn->setContentsMargins(0, 0, 0, 0);
        lineColumn->setSpacing(4);
        auto *top = new QHBoxLayout;
        top->setSpacing(12);
        top->addWidget(rewardNameLabel(row.name, line), 1);
        auto *costColumn = new QVBoxLayout;
        costColumn->setSpacing(2);
        Line shown;
        shown.unit = rewardLabel({}, design::DashType::small(), c.textMuted, line);
        shown.unit->setWordWrap(false);
        costColumn->addWidget(shown.unit);
        auto *cost = new kit::DashTextInput(row.cost, line);
        cost->setObjectName(QStringLiteral("reward-cost-") + row.menuItemId);
        cost->setTextDirection(Qt::LeftToRight);
        cost->setMono(true);
        cost->setInputEnabled(m_context.canEdit);
        cost->setFixedWidth(narrow ? 96 : 128);
        cost->setOnChanged([this, i](const QString &text) { setCost(int(i), text); });
        if (m_context.canEdit)
            cost->setOnSubmitted([this](const QString &) { save(); });
        shown.cost = cost;
        costColumn->addWidget(cost);
        top->addLayout(costColumn);
        if (m_context.canEdit) {
            kit::DashButton *remove
                = removeRewardButton(t, QStringLiteral("reward-remove-") + row.menuItemId, line);
            remove->setAction([this, i] { removeRow(int(i)); });
            top->addWidget(remove, 0, Qt::AlignBottom);
        }
        lineColumn->addLayout(top);
        shown.problemLine = new QWidget(line);
        shown.problemLine->setObjectName(QStringLiteral("reward-problem-") + row.menuItemId);
        auto *problemRow = new QHBoxLayout(shown.problemLine);
        problemRow->setContentsMargins(0, 0, 0, 0);
        problemRow->setSpacing(6);
        problemRow->addWidget(
            new kit::DashIcon(QStringLiteral("alert-triangle"), 14, shown.problemLine));
        shown.problemText = rewardLabel({}, design::DashType::small(), c.danger, shown.problemLine);
        problemRow->addWidget(shown.problemText, 1);
        lineColumn->addWidget(shown.problemLine);
        m_lines.push_back(shown);
        column->addWidget(line);
    }
    m_rowsColumn->addWidget(content);
    m_rowsContent = content;
    showProblems();
}

void LoyaltyRewardsForm::showProblems()
{
    const state::Translator t = m_container.read(state::tProvider);
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    const QList<RewardRow> current = rows();
    const auto problems = rewardProblems(current, m_menu);
    for (qsizetype i = 0; i < current.size() && std::size_t(i) < m_lines.size(); ++i) {
        const Line &line = m_lines[std::size_t(i)];
        const QString unit
            = selling::loyaltyUnitLabel(t, m_context.scope->mode, rewardCount(current[i].cost));
        if (line.unit)
            line.unit->setText(unit);
        if (line.cost) {
            line.cost->setInvalid(problems[i] == RewardProblem::Cost);
            line.cost->setLabel(current[i].name + QStringLiteral(" · ") + unit);
        }
        if (!line.problemLine)
            continue;
        line.problemLine->setVisible(problems[i].has_value());
        if (!problems[i])
            continue;
        const char *key = "settings.loyalty.rewards.errors.cost";
        switch (*problems[i]) {
        case RewardProblem::Cost:
            key = "settings.loyalty.rewards.errors.cost";
            break;
        case RewardProblem::Duplicate:
            key = "settings.loyalty.rewards.errors.duplicate";
            break;
        case RewardProblem::Unavailable:
            key = "settings.loyalty.rewards.errors.unavailable";
            break;
        case RewardProblem::Inactive:
            key = "settings.loyalty.rewards.inactive";
            break;
        }
        line.problemText->setText(t(QString::fromLatin1(key)));
        line.problemText->setAccessibleDescription(line.problemText->text());
        const QColor tone = *problems[i] == RewardProblem::Inactive ? c.warning : c.danger;
        line.problemText->setStyleSheet(QStringLiteral("color: %1;").arg(tone.name()));
    }
    stateChanged();
}

bool LoyaltyRewardsForm::prepare()
{
    const QList<RewardRow> current = rows();
    const auto problems = rewardProblems(current, m_menu);
    for (qsizetype i = 0; i < current.size(); ++i)
        if (rewardBlocking(problems[i]) || !rewardCostOf(current[i].cost)) {
            kit::DashToast::error(this, m_container.read(state::tProvider)(QStringLiteral(
                                            "settings.loyalty.rewards.errors.fixRows")));
            return false;
        }
    return m_context.canEdit;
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
    if (row < 0 || std::size_t(row) >= m_lines.size())
        return nullptr;
    return m_lines[std::size_t(row)].cost;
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
               rewardHost(container, "earning-form", stale::loyaltyEarning(),
                          "settings.loyalty.rewards.earningSaved", true),
               {}, parent)
    , m_context(std::move(context))
{
    setObjectName(QStringLiteral("earning-form"));
    const state::Translator t = container.read(state::tProvider);
    const design::VeltoColors &c = design::VeltoTheme::of(parent).colors();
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
    m_rowsBox = new QWidget(content);
    m_rowsColumn = new QVBoxLayout(m_rowsBox);
    m_rowsColumn->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(m_rowsBox);
    if (m_context.canEdit) {
        m_picker = new LoyaltyItemPicker(
            container, t(QStringLiteral("settings.loyalty.rewards.addEarningItem")), {},
            QStringLiteral("earning-picker"), content);
        m_picker->setOnAdd([this](const QString &id) { addItem(id); });
        inner->addWidget(m_picker);
        m_saveOwn = makeSaveOwnButton(t, QStringLiteral("earning-save-own"), content);
        m_saveOwn->setAction([this] { save(); });
        inner->addWidget(m_saveOwn, 0, Qt::AlignLeading);
    }
    QWidget *card = rewardCard(content, this, QStringLiteral("loyalty-earning"));
    form()->setEditor(kRewardItems, {card, [this](const QVariant &value) { showRows(value); }, {}});
    if (!m_context.canEdit)
        saveBar()->hide();
    setActive(active);
    LoyaltyEarningForm::follow();
}

QList<EarningRow> LoyaltyEarningForm::rows() const
{
    return earningRowsOf(draft().value(kRewardItems));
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
        if (const auto *menu = items.value())
            m_menu = *menu;
    }
    if (const api::EarningItemList *value = list.value()) {
        m_inherited = m_context.scope->branchId && value->inherited;
        m_loaded = true;
        load(value->toJson());
    }
    // Until the first answer: a placeholder; a failed read shows the rows added here alone.
    m_loading->setVisible(!m_loaded && list.isLoading());
    showPicker();
    stateChanged();
}

void LoyaltyEarningForm::showPicker()
{
    if (!m_picker)
        return;
    QStringList taken;
    for (const EarningRow &row : rows())
        taken << row.menuItemId;
    m_picker->setItems(pickableItems(m_menu, taken));
}

bool LoyaltyEarningForm::prepare()
{
    // Without the stored list a save would replace it with what little was added here.
    return m_context.canEdit && m_loaded;
}

void LoyaltyEarningForm::removeRow(int row)
{
    QList<EarningRow> next = rows();
    if (!m_context.canEdit || row < 0 || row >= next.size())
        return;
    next.removeAt(row);
    draft().setValue(kRewardItems, earningRowsValue(next));
    showPicker();
}

void LoyaltyEarningForm::addItem(const QString &itemId)
{
    QList<EarningRow> next = rows();
    QStringList taken;
    for (const EarningRow &row : next)
        taken << row.menuItemId;
    const auto item = addableItem(m_menu, taken, itemId);
    if (!m_context.canEdit || !item)
        return;
    next.push_back(EarningRow{item->id, item->name});
    draft().setValue(kRewardItems, earningRowsValue(next));
    if (m_picker)
        m_picker->pick({});
    showPicker();
}

void LoyaltyEarningForm::showRows(const QVariant &value)
{
    delete m_rowsContent.data();
    const state::Translator t = m_container.read(state::tProvider);
    const QList<EarningRow> shown = earningRowsOf(value);
    m_summary->setText(t(shown.isEmpty() ? QStringLiteral("settings.loyalty.rewards.earningAll")
                                         : QStringLiteral("settings.loyalty.rewards.earningSome")));
    auto *content = new QWidget(m_rowsBox);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        auto *line = new QWidget(content);
        line->setObjectName(QStringLiteral("earning-row-") + shown[i].menuItemId);
        line->setMinimumHeight(44);
        auto *row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(rewardNameLabel(shown[i].name, line), 1);
        if (m_context.canEdit) {
            kit::DashButton *remove = removeRewardButton(
                t, QStringLiteral("earning-remove-") + shown[i].menuItemId, line);
            remove->setAction([this, i] { removeRow(int(i)); });
            row->addWidget(remove);
        }
        column->addWidget(line);
    }
    m_rowsColumn->addWidget(content);
    m_rowsContent = content;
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
        m_rewards->draft().setValue(kRewardItems, from.m_rewards->draft().value(kRewardItems));
    if (m_earning && from.m_earning && from.m_earning->draft().dirty())
        m_earning->draft().setValue(kRewardItems, from.m_earning->draft().value(kRewardItems));
}

} // namespace velto::settings
