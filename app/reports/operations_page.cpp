#include "reports/operations_page.h"

#include "reports/data/operations.h"
#include "reports/fin_export.h"
#include "reports/ops_tables_view.h"
#include "reports/ops_views.h"

#include "pages/page_route.h"
#include "pages/report_page.h"

#include "state/data/core_providers.h"
#include "state/data/excluded_items.h"
#include "state/data/query_cache.h"
#include "state/exports/gather.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include "api/client/reports.h"

#include <QVBoxLayout>

namespace velto::reports {

namespace {

QString opsPeriodLabel(const state::Translator &t, const state::Scope &scope)
{
    state::TranslateOptions options;
    options.defaultValue = state::presetDefaultLabel(scope.preset);
    return t(state::presetLabelKey(scope.preset), options);
}

// The sheets of a tab, read again for the export with its marker and a limit of 1000 rows.
QCoro::Task<state::ExcelConfig> opsExportConfig(platform::ProviderContainer *container, QString tab,
                                                state::Scope scope, state::Translator t)
{
    const auto api = state::apiWithHeaders(container->read(state::transportProvider));
    const FinRangeKey key = finSalesRange(scope);
    const auto from = state::periodInstant(key.from);
    const auto to = state::periodInstant(key.to);
    state::ExcelConfig config;
    config.filePrefix = QStringLiteral("Velto-Analytics-") + tab;
    config.meta = opsPeriodLabel(t, scope);
    if (tab == u"items") {
        auto itemsTask = api->reports().branchCombinedItemSales(key.id, from, to, 1000);
        auto addonsTask = api->reports().branchAddonSales(key.id, from, to, 1000);
        QList<api::CombinedItemSalesRow> items = co_await std::move(itemsTask);
        QList<api::AddonSalesRow> addons = co_await std::move(addonsTask);
        config.sheets = opsItemsSheets(t, std::move(items), std::move(addons));
    } else if (tab == u"tellers") {
        QList<api::TellerStats> rows
            = co_await api->reports().branchTellerStats(key.id, from, to, 1000);
        config.sheets = {opsTellersSheet(t, std::move(rows))};
    } else if (tab == u"waiters") {
        const api::WaiterStatsReport report
            = co_await api->reports().branchWaiterStats(key.id, from, to, 1000);
        config.sheets = {opsWaitersSheet(t, report)};
    } else {
        const api::OrgComparisonReport report = co_await api->reports().orgBranchComparison(
            scope.orgId.value_or(QString()), from, to, 1000);
        config.sheets = {opsBranchesSheet(t, report.branches)};
    }
    co_return config;
}

} // namespace

void prefetchOperations(state::DashPrefetcher &prefetcher, const state::Scope &scope)
{
    if (scope.branchId)
        prefetcher.warm(opsSalesProvider(opsSalesKey(scope, std::nullopt)));
}

shell::DashRoute operationsRoute()
{
    return pages::pageRoute<OperationsPage>(QStringLiteral("/reports/operations"),
                                            prefetchOperations);
}

OperationsPage::OperationsPage(platform::ProviderContainer &container,
                               std::shared_ptr<platform::widgets::PageNavigator> navigator,
                               QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_navigator(std::move(navigator))
{
    setObjectName(QStringLiteral("ops-page"));
    pages::ReportSpec spec;
    spec.path = QStringLiteral("/reports/operations");
    spec.titleKey = QStringLiteral("reports.operations.title");
    spec.noAccessKey = QStringLiteral("reports.noAccess");
    spec.name = QStringLiteral("ops");
    spec.memoryKey = QStringLiteral("reports.operations");
    spec.needs = QStringLiteral("orders.read");
    spec.makeView = [this](const QString &tab) -> QWidget * {
        if (tab == u"overview")
            return new OpsOverviewView(m_container);
        if (opsExports(tab))
            return new OpsListView(m_container, tab);
        return new OpsTablesView(m_container);
    };
    spec.warm = [this](const QString &tab) { warmTab(tab); };
    spec.exportOf = [this](const QString &tab) -> std::optional<pages::ReportExport> {
        if (!opsExports(tab))
            return std::nullopt;
        const state::Scope scope = m_container.read(state::currentScopeProvider);
        // One workbook at a time, whichever tab asked.
        return pages::ReportExport{QStringLiteral("ops-export-") + tab,
                                   tab != u"branches" || scope.orgId.has_value(),
                                   QStringLiteral("ops")};
    };
    spec.exportTab = [this](const QString &tab, bool excel, std::function<void()> done) {
        runExport(tab, excel, std::move(done));
    };
    m_report = new pages::ReportPage(container, std::move(spec), this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_report);
}

OperationsPage::~OperationsPage() = default;

const QString &OperationsPage::shownTab() const
{
    return m_report->shownTab();
}

kit::DashTabStrip *OperationsPage::tabs() const
{
    return m_report->tabs();
}

kit::DashExportButton *OperationsPage::exportButton() const
{
    return m_report->exportButton();
}

QWidget *OperationsPage::tabView() const
{
    return m_report->tabView();
}

void OperationsPage::selectTab(const QString &tab)
{
    m_report->selectTab(tab);
}

void OperationsPage::exportTab(bool excel)
{
    m_report->exportTab(excel);
}

void OperationsPage::warmTab(const QString &tab)
{
    const state::Scope scope = m_container.read(state::currentScopeProvider);
    state::DashPrefetcher prefetcher(m_container);
    const FinRangeKey range = finSalesRange(scope);
    if (tab == u"overview") {
        const state::ItemIds excluded = m_container.read(state::excludedItemsProvider(scope.orgId));
        prefetcher.warm(opsSalesProvider(opsSalesKey(scope, state::excludeItemsParam(excluded))));
    } else if (tab == u"items") {
        prefetcher.warm(opsItemsProvider(range));
        prefetcher.warm(opsAddonsProvider(range));
    } else if (tab == u"tellers") {
        prefetcher.warm(opsTellersProvider(range));
    } else if (tab == u"waiters") {
        prefetcher.warm(opsWaitersProvider(range));
    } else if (tab == u"branches") {
        if (const auto org = opsOrgRange(scope))
            prefetcher.warm(opsBranchesProvider(*org));
    } else {
        const state::Translator t = m_container.read(state::tProvider);
        prefetcher.warm(opsTablesProvider(opsTablesKey(scope, t.language())));
    }
}

void OperationsPage::runExport(const QString &tab, bool excel, std::function<void()> done)
{
    const state::Scope scope = m_container.read(state::currentScopeProvider);
    const state::Translator t = m_container.read(state::tProvider);
    platform::ProviderContainer *container = &m_container;
    FinSheets sheets
        = [container, tab, scope, t]() { return opsExportConfig(container, tab, scope, t); };
    QPointer<QWidget> page(this);
    if (!excel) {
        platform::runDetached(finCsv(page, container, std::move(sheets)), "operations csv");
        return;
    }
    platform::runDetached(finExcel(page, container, std::move(sheets), std::move(done)),
                          "operations excel");
}

} // namespace velto::reports
