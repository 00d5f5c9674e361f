/*
 * Wires the operations report's tabs to their views, their cached reads and their exports, and
 * leaves the tab strip, the switching and the export button to a ReportPage. Views and cached
 * reads follow the scope current when they are asked for; an export takes one copy of the scope
 * and the translator at its start and asks the service again. That export runs from the tab's run
 * callback through opsRunExport and opsExportConfig to the function that builds the tab's sheets.
 * The page's public methods forward to the ReportPage made in the constructor.
 */
#include "reports/operations_page.h"

#include "reports/data/operations.h"
#include "reports/fin_export.h"
#include "reports/ops_tables_view.h"
#include "reports/ops_views.h"

#include "pages/page_route.h"
#include "pages/report_page.h"

#include "platform/future.h"
#include "state/data/core_providers.h"
#include "state/data/excluded_items.h"
#include "state/data/query_cache.h"
#include "state/exports/gather.h"
#include "state/i18n/providers.h"
#include "state/scope/period_picker.h"
#include "state/scope/state.h"

#include "api/client/reports.h"

#include <QVBoxLayout>

namespace velto::reports {

namespace {

// What a tab's export reads with: the service, the period and the scope, in the page's language.
struct OpsExportRead
{
    std::shared_ptr<api::DashboardApi> api;
    // The branch reads take key.id as the branch id and turn key.from and key.to into instants;
    // the comparison of branches uses the dates but takes its organisation from the scope.
    FinRangeKey key;
    state::Scope scope;
    state::Translator t;
};

using OpsSheetsRead = QCoro::Task<QList<state::ExcelSheet>> (*)(OpsExportRead read);

// Each exporting tab's sheets, read again for the export with a limit of 1000 rows.
QCoro::Task<QList<state::ExcelSheet>> opsItemsExport(OpsExportRead read)
{
    // Converted once, so the items and the add-ons cover exactly the same span.
    const auto from = state::periodInstant(read.key.from);
    const auto to = state::periodInstant(read.key.to);
    // Both requests are made before either is awaited. QCoro tasks start when called, so the
    // add-ons do not wait for the items; awaiting each call on its own line would run them one
    // after the other.
    auto itemsTask = read.api->reports().branchCombinedItemSales(read.key.id, from, to, 1000);
    auto addonsTask = read.api->reports().branchAddonSales(read.key.id, from, to, 1000);
    QList<api::CombinedItemSalesRow> items = co_await std::move(itemsTask);
    QList<api::AddonSalesRow> addons = co_await std::move(addonsTask);
    co_return opsItemsSheets(read.t, std::move(items), std::move(addons));
}

QCoro::Task<QList<state::ExcelSheet>> opsTellersExport(OpsExportRead read)
{
    QList<api::TellerStats> rows = co_await read.api->reports().branchTellerStats(
        read.key.id, state::periodInstant(read.key.from), state::periodInstant(read.key.to), 1000);
    co_return QList<state::ExcelSheet>{opsTellersSheet(read.t, std::move(rows))};
}

QCoro::Task<QList<state::ExcelSheet>> opsWaitersExport(OpsExportRead read)
{
    const api::WaiterStatsReport report = co_await read.api->reports().branchWaiterStats(
        read.key.id, state::periodInstant(read.key.from), state::periodInstant(read.key.to), 1000);
    co_return QList<state::ExcelSheet>{opsWaitersSheet(read.t, report)};
}

// The one export read by organisation instead of branch. The tab's export offer asks for an
// organisation in scope, and value_or keeps the read well formed without one.
QCoro::Task<QList<state::ExcelSheet>> opsBranchesExport(OpsExportRead read)
{
    const api::OrgComparisonReport report = co_await read.api->reports().orgBranchComparison(
        read.scope.orgId.value_or(QString()), state::periodInstant(read.key.from),
        state::periodInstant(read.key.to), 1000);
    co_return QList<state::ExcelSheet>{opsBranchesSheet(read.t, report.branches)};
}

// The tab's workbook: its sheets, with the marker of the tab and the period.
QCoro::Task<state::ExcelConfig> opsExportConfig(platform::ProviderContainer *container, QString tab,
                                                state::Scope scope, state::Translator t,
                                                OpsSheetsRead sheets)
{
    // The read gets copies of the scope and the translator, so both parameters stay usable below
    // after the read itself is moved away. Everything taken from the container is taken before the
    // first co_await; past it only this coroutine's own locals are touched.
    OpsExportRead read{state::apiWithHeaders(container->read(state::transportProvider)),
                       finSalesRange(scope), scope, t};
    state::ExcelConfig config;
    config.filePrefix = QStringLiteral("Velto-Analytics-") + tab;
    config.meta = state::presetLabel(t, scope.preset);
    // The comparison is of every branch the user reaches, whichever branch the scope picked.
    if (sheets == opsBranchesExport)
        config.cover = state::reachCover(*container, finPeriodDays(*container));
    // The sheets' function is a plain function pointer, which is what lets the line above tell the
    // branches tab by comparison. A lambda with captures could not be passed here.
    auto reading = sheets(std::move(read));
    config.sheets = co_await std::move(reading);
    co_return config;
}

// A tab's export as a spreadsheet (`excel`, `done` once it ended) or a CSV.
void opsRunExport(QWidget *page, platform::ProviderContainer &containerRef, const QString &tab,
                  OpsSheetsRead sheets, bool excel, std::function<void()> done)
{
    // Scope and translator are read now and copied into the export, so changing the period or the
    // language while it runs does not mix two states in one workbook.
    const state::Scope scope = containerRef.read(state::currentScopeProvider);
    const state::Translator t = containerRef.read(state::tProvider);
    platform::ProviderContainer *container = &containerRef;
    // The lambda only starts the coroutine and is not one itself. Its captures are copied into the
    // coroutine's parameters, so the running task does not depend on the lambda staying alive.
    FinSheets workbook = [container, tab, scope, t, sheets]() {
        return opsExportConfig(container, tab, scope, t, sheets);
    };
    // The export is detached and may outlast the page; the QPointer turns null if the page is
    // destroyed meanwhile.
    QPointer<QWidget> shown(page);
    // The CSV run takes no callback, so done is called on the Excel path alone.
    if (!excel) {
        platform::runDetached(finCsv(shown, container, std::move(workbook)), "operations csv");
        return;
    }
    platform::runDetached(finExcel(shown, container, std::move(workbook), std::move(done)),
                          "operations excel");
}

} // namespace

// The warmed key names no excluded items, while the overview tab builds its key from those held in
// state. The warm-up is of use to the tab only where the two keys are equal.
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

// The spec has to be complete before it is moved into the ReportPage. Its callbacks capture this,
// which holds because the ReportPage is this widget's child and goes with it.
OperationsPage::OperationsPage(platform::ProviderContainer &container,
                               std::shared_ptr<platform::widgets::PageNavigator> navigator,
                               QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_navigator(std::move(navigator))
{
    setObjectName(QStringLiteral("ops-page"));
    using Tabs = state::tabs::ReportsOperations;
    using Reads = std::vector<pages::ShownRead>;
    // Shared shape of the four tabs that list rows and can be exported. The inner lambdas copy the
    // tab, kind and function pointers, since listTab is gone once the constructor returns. The
    // reads parameter is a function pointer too, so the lambdas given for it must capture nothing.
    const auto listTab = [this](const state::DashTabId &tab, OpsListKind kind, OpsSheetsRead sheets,
                                Reads (*reads)(const state::Scope &)) {
        return pages::ReportTab{
            .view = [this, kind] { return new OpsListView(m_container, kind); },
            .reads = [this, reads] { return reads(m_container.read(state::currentScopeProvider)); },
            .exportNow = [this, tab]() -> std::optional<pages::ReportExport> {
                // Asked anew at each call, so the offer follows the scope. The flag holds for
                // items, tellers and waiters whatever the scope, and for branches only with an
                // organisation. The first string differs by tab, while the last is the same for
                // all four.
                const state::Scope scope = m_container.read(state::currentScopeProvider);
                // One workbook at a time, whichever tab asked.
                return pages::ReportExport{QStringLiteral("ops-export-") + tab.name(),
                                           tab != Tabs::branches || scope.orgId.has_value(),
                                           QStringLiteral("ops")};
            },
            .run =
                [this, tab, sheets](bool excel, std::function<void()> done) {
                    opsRunExport(this, m_container, tab.name(), sheets, excel, std::move(done));
                },
        };
    };
    // Tables and overview set neither exportNow nor run, so those two stay at their defaults and
    // the tabs offer no export of their own.
    pages::ReportSpec spec = pages::reportSpec<Tabs>({
        .tables = {.view = [this] { return new OpsTablesView(m_container); },
                   .reads = [this]() -> Reads {
                       // The language is part of the key, so switching it leads to another cached
                       // read instead of tables in the former language.
                       const state::Scope scope = m_container.read(state::currentScopeProvider);
                       const state::Translator t = m_container.read(state::tProvider);
                       return {opsTablesProvider(opsTablesKey(scope, t.language()))};
                   }},
        .overview
        = {.view = [this] { return new OpsOverviewView(m_container); },
           .reads = [this]() -> Reads {
               // Excluded items are kept by organisation, and the parameter made from them is part
               // of the key, so a changed exclusion reads other sales.
               const state::Scope scope = m_container.read(state::currentScopeProvider);
               const state::ItemIds excluded
                   = m_container.read(state::excludedItemsProvider(scope.orgId));
               return {opsSalesProvider(opsSalesKey(scope, state::excludeItemsParam(excluded)))};
           }},
        .items = listTab(Tabs::items, OpsListKind::Items, opsItemsExport,
                         [](const state::Scope &scope) -> Reads {
                             // This tab stands on two reads, so both are listed, over the same
                             // range as the two requests of its export.
                             return {opsItemsProvider(finSalesRange(scope)),
                                     opsAddonsProvider(finSalesRange(scope))};
                         }),
        .tellers = listTab(Tabs::tellers, OpsListKind::Tellers, opsTellersExport,
                           [](const state::Scope &scope) -> Reads {
                               return {opsTellersProvider(finSalesRange(scope))};
                           }),
        .waiters = listTab(Tabs::waiters, OpsListKind::Waiters, opsWaitersExport,
                           [](const state::Scope &scope) -> Reads {
                               return {opsWaitersProvider(finSalesRange(scope))};
                           }),
        .branches = listTab(Tabs::branches, OpsListKind::Branches, opsBranchesExport,
                            [](const state::Scope &scope) -> Reads {
                                // Without an organisation range there is nothing to compare, and
                                // the tab reports no reads at all.
                                if (const auto org = opsOrgRange(scope))
                                    return {opsBranchesProvider(*org)};
                                return {};
                            }),
    });
    spec.titleKey = QStringLiteral("reports.operations.title");
    spec.noAccessKey = QStringLiteral("reports.noAccess");
    spec.name = QStringLiteral("ops");
    spec.memoryKey = QStringLiteral("reports.operations");
    spec.needs = QStringLiteral("orders.read");
    m_report = new pages::ReportPage(container, std::move(spec), this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_report);
}

OperationsPage::~OperationsPage() = default;

// m_report is set in the constructor and not replaced afterwards, so this and the other forwarding
// methods use it without a null check.
state::DashTabId OperationsPage::shownTab() const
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

void OperationsPage::selectTab(const state::DashTabId &tab)
{
    m_report->selectTab(tab);
}

void OperationsPage::runExport(bool excel)
{
    m_report->runExport(excel);
}

void OperationsPage::warmTab(const state::DashTabId &tab)
{
    m_report->warmTab(tab);
}

} // namespace velto::reports
