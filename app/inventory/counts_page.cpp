#include "inventory/counts_page.h"

#include "inventory/data/count_rules.h"
#include "inventory/data/counts_data.h"

#include "pages/list_page.h"

#include "kit/display.h"
#include "kit/foundation/l10n.h"
#include "kit/page.h"
#include "kit/table.h"
#include "kit/table_cells.h"
#include "state/i18n/providers.h"
#include "state/i18n/strings.h"
#include "state/scope/state.h"

#include "design/clipped_text.h"
#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velto::inventory {

namespace {

design::DashTone stocktakeTone(const QString &status)
{
    if (status == u"in_progress")
        return design::DashTone::Accent;
    if (status == u"finalized")
        return design::DashTone::Success;
    if (status == u"cancelled")
        return design::DashTone::Danger;
    return design::DashTone::Neutral;
}

QString stampText(const state::DashFormat &format, const std::optional<api::ApiDateTime> &at)
{
    return at ? format.fmtDateTime(state::Instant(*at)) : state::kMissingText;
}

QWidget *countCell(QWidget *parent)
{
    auto *cell = new QWidget(parent);
    auto *layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    return cell;
}

// The counted and total lines after the scope, "12/26", kept left to right.
QString progressText(const api::Stocktake &stocktake)
{
    if (!stocktake.totalItems)
        return QString();
    return state::ltr(QString::number(stocktake.countedItems.value_or(0)) + QLatin1Char('/')
                      + QString::number(*stocktake.totalItems));
}

std::vector<pages::ListColumn<api::Stocktake>> countsColumns(platform::ProviderContainer &container,
                                                             std::function<bool()> showBranch)
{
    const state::Translator t = container.read(state::tProvider);
    const auto tr = [&container] { return container.read(state::tProvider); };
    const auto format = [&container] { return container.read(state::formatProvider); };
    std::vector<pages::ListColumn<api::Stocktake>> columns;

    pages::ListColumn<api::Stocktake> started;
    started.key = QStringLiteral("started_at");
    started.label = t(QStringLiteral("inventory.stocktakes.started"));
    started.text
        = [format](const api::Stocktake &row) { return stampText(format(), row.startedAt); };
    started.minWidth = 160;
    started.phoneRole = kit::DashPhoneRole::Title;
    columns.push_back(started);

    pages::ListColumn<api::Stocktake> branch;
    branch.key = QStringLiteral("branch_name");
    branch.label = t(QStringLiteral("inventory.stocktakes.branch"));
    branch.text = [](const api::Stocktake &row) {
        return row.branchName.value_or(QString()).isEmpty() ? state::kMissingText : *row.branchName;
    };
    branch.minWidth = 128;
    branch.shownWhen = std::move(showBranch);
    columns.push_back(branch);

    pages::ListColumn<api::Stocktake> scope;
    scope.key = QStringLiteral("scope");
    scope.label = t(QStringLiteral("inventory.stocktakes.scope"));
    scope.text = [tr](const api::Stocktake &row) {
        const QString progress = progressText(row);
        const QString label = stocktakeScopeLabel(tr(), row);
        return progress.isEmpty() ? label : label + QStringLiteral(" · ") + progress;
    };
    scope.flex = 2;
    scope.minWidth = 192;
    scope.createCell = countCell;
    scope.bindCell = [tr](QWidget *cell, const api::Stocktake &row,
                          const kit::DashCellContext &context) {
        kit::dashClearCell(cell);
        auto *label = new design::VeltoClippedText(stocktakeScopeLabel(tr(), row), cell);
        label->setTextStyle(design::DashType::body());
        cell->layout()->addWidget(label);
        const QString progress = progressText(row);
        if (!progress.isEmpty()) {
            auto *figures = new design::VeltoClippedText(progress, cell);
            figures->setTextStyle(design::DashType::mono());
            figures->setTextDirection(Qt::LeftToRight);
            figures->setColor(context.colors ? context.colors->textMuted
                                             : design::VeltoTheme::of(cell).colors().textMuted);
            cell->layout()->addWidget(figures);
        }
        static_cast<QBoxLayout *>(cell->layout())->addStretch(1);
    };
    columns.push_back(scope);

    pages::ListColumn<api::Stocktake> by;
    by.key = QStringLiteral("started_by_name");
    by.label = t(QStringLiteral("inventory.stocktakes.by"));
    by.text = [](const api::Stocktake &row) {
        return row.startedByName.value_or(QString()).isEmpty() ? state::kMissingText
                                                               : *row.startedByName;
    };
    by.minWidth = 128;
    columns.push_back(by);

    pages::ListColumn<api::Stocktake> status;
    status.key = QStringLiteral("status");
    status.label = t(QStringLiteral("inventory.stocktakes.status"));
    status.text
        = [tr](const api::Stocktake &row) { return stocktakeStatusLabel(tr(), row.status); };
    status.minWidth = 144;
    status.flex = 0;
    status.searchable = false;
    status.createCell = countCell;
    status.bindCell = [tr](QWidget *cell, const api::Stocktake &row, const kit::DashCellContext &) {
        kit::dashClearCell(cell);
        auto *pill = new kit::DashStatusPill(stocktakeStatusLabel(tr(), row.status),
                                             stocktakeTone(row.status), cell);
        pill->setObjectName(QStringLiteral("count-status-") + row.id);
        cell->layout()->addWidget(pill);
        static_cast<QBoxLayout *>(cell->layout())->addStretch(1);
    };
    columns.push_back(status);

    pages::ListColumn<api::Stocktake> finalized;
    finalized.key = QStringLiteral("finalized_at");
    finalized.label = t(QStringLiteral("inventory.stocktakes.finalized"));
    finalized.text
        = [format](const api::Stocktake &row) { return stampText(format(), row.finalizedAt); };
    finalized.minWidth = 160;
    finalized.searchable = false;
    columns.push_back(finalized);
    return columns;
}

} // namespace

CountsPage::CountsPage(platform::ProviderContainer &container,
                       std::shared_ptr<platform::widgets::PageNavigator> navigator, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("counts-page"));
    const state::Translator t = container.read(state::tProvider);
    List::Spec spec;
    spec.name = QStringLiteral("counts");
    spec.memoryKey = QStringLiteral("inventory.counts");
    spec.columns = countsColumns(container, [this] { return !m_branchId.has_value(); });
    spec.provider = &stocktakesProvider;
    spec.key = [this](const pages::ListFilters &, int) -> std::optional<QString> {
        return m_branchId.value_or(QString::fromLatin1(kNoBranchId));
    };
    spec.rows = [](const QList<api::Stocktake> &answer) {
        return std::vector<api::Stocktake>(answer.begin(), answer.end());
    };
    spec.rowKey = [](const api::Stocktake &row) { return QVariant(row.id); };
    spec.rowLabel = [this](const api::Stocktake &row) {
        return stocktakeScopeLabel(m_container.read(state::tProvider), row);
    };
    spec.emptyTitle = t(QStringLiteral("inventory.stocktakes.noStocktakes"));
    spec.emptyBody = t(QStringLiteral("inventory.stocktakes.startHint"));
    spec.emptyIcon = QStringLiteral("clipboard-list");
    spec.emptyName = QStringLiteral("counts-empty");
    spec.pageSize = 10;
    m_list = std::make_unique<List>(container, m_watcher, std::move(navigator), std::move(spec),
                                    [this] { apply(); });

    m_pickBranch = new QLabel(t(QStringLiteral("inventory.stocktakes.pickBranchToCount")));
    m_pickBranch->setObjectName(QStringLiteral("counts-pick-branch"));
    m_pickBranch->setWordWrap(true);
    m_firstRun = new kit::DashEmptyState(t(QStringLiteral("inventory.stocktakes.firstRunTitle")),
                                         t(QStringLiteral("inventory.stocktakes.firstRunHint")),
                                         QStringLiteral("clipboard-list"), nullptr, true);
    m_firstRun->setObjectName(QStringLiteral("counts-first-run-card"));

    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(m_pickBranch);
    layout->addWidget(m_firstRun);
    layout->addWidget(m_list->table(), 1);
    kit::DashPageHeaderSpec header;
    header.title = t(QStringLiteral("inventory.stocktakes.title"));
    header.subtitle = t(QStringLiteral("inventory.stocktakes.subtitle"));
    auto *scaffold = new kit::DashPageScaffold(std::move(header), body, kit::DashPageWidth::Full);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scaffold);
    m_branchId = container.read(state::currentScopeProvider).branchId;
    m_list->start();
    apply();
}

CountsPage::~CountsPage() = default;

kit::DashDataTable *CountsPage::table() const
{
    return m_list->table();
}

void CountsPage::apply()
{
    (void)m_watcher.watch(state::tProvider);
    (void)m_watcher.watch(state::formatProvider);
    m_branchId = m_watcher.watch(state::currentScopeProvider).branchId;
    const auto counts = m_watcher.watch(
        stocktakesProvider(m_branchId.value_or(QString::fromLatin1(kNoBranchId))));
    m_pickBranch->setVisible(!m_branchId);
    // An unloaded list never shows the card.
    std::optional<QStringList> statuses;
    if (const auto *list = counts.value()) {
        statuses = QStringList();
        for (const api::Stocktake &stocktake : *list)
            statuses->append(stocktake.status);
    }
    m_firstRun->setVisible(m_branchId && !openStocktake(counts.value())
                           && needsFirstCount(statuses));
    m_list->apply();
}

} // namespace velto::inventory
