#include "reports/operations_page.h"

#include "reports/access_gate.h"
#include "reports/data/operations.h"
#include "reports/fin_export.h"
#include "reports/ops_tables_view.h"
#include "reports/ops_views.h"

#include "pages/page_route.h"

#include "kit/buttons.h"
#include "kit/page.h"
#include "kit/tabs.h"
#include "state/authz/state.h"
#include "state/data/core_providers.h"
#include "state/data/excluded_items.h"
#include "state/data/query_cache.h"
#include "state/exports/gather.h"
#include "state/i18n/providers.h"
#include "state/memory/remembered_state.h"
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
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("ops-page"));
    m_outer = new QVBoxLayout(this);
    m_outer->setContentsMargins(0, 0, 0, 0);
    m_memory = std::make_unique<state::DashRememberedState>(
        container,
        state::DashRememberedState::Page{
            QStringLiteral("reports.operations"),
            [this] {
                return QVariantMap{{QStringLiteral("tab"), m_tab}};
            },
            [this](const state::DashMemo &memo) {
                m_tab = opsTab(memo.get<QString>(QStringLiteral("tab")).value_or(QString()));
                if (m_outer)
                    apply();
            }});
    apply();
}

OperationsPage::~OperationsPage() = default;

void OperationsPage::selectTab(const QString &tab)
{
    const QString next = opsTab(tab);
    if (next == m_tab)
        return;
    m_memory->setState([&] { m_tab = next; });
    apply();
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

void OperationsPage::exportTab(bool excel)
{
    if (!opsExports(m_shownTab))
        return;
    const state::Scope scope = m_container.read(state::currentScopeProvider);
    if (m_shownTab == u"branches" && !scope.orgId)
        return;
    const state::Translator t = m_container.read(state::tProvider);
    platform::ProviderContainer *container = &m_container;
    const QString tab = m_shownTab;
    FinSheets sheets
        = [container, tab, scope, t]() { return opsExportConfig(container, tab, scope, t); };
    QPointer<QWidget> page(this);
    if (!excel) {
        platform::runDetached(finCsv(page, container, std::move(sheets)), "operations csv");
        return;
    }
    if (m_exporting)
        return;
    m_exporting = true;
    if (m_export)
        m_export->setLoading(true);
    QPointer<OperationsPage> self(this);
    platform::runDetached(finExcel(page, container, std::move(sheets),
                                   [self] {
                                       if (!self)
                                           return;
                                       self->m_exporting = false;
                                       if (self->m_export)
                                           self->m_export->setLoading(false);
                                   }),
                          "operations excel");
}

void OperationsPage::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::Authz authz = m_watcher.watch(state::authzProvider);
    const state::Scope scope = m_watcher.watch(state::currentScopeProvider);
    const bool allowed = authz.loaded() && authz.can(QStringLiteral("orders.read"));
    const QString tab = opsTab(m_tab);
    const QString signature = t.language() + u'|' + QString::number(authz.loaded())
                              + QString::number(authz.failed()) + QString::number(allowed) + u'|'
                              + tab + u'|' + state::presetLabelKey(scope.preset) + u'|'
                              + scope.orgId.value_or(QString());
    if (signature == m_signature)
        return;
    m_signature = signature;
    delete m_content;
    m_content = nullptr;
    m_view = nullptr;
    m_tabs = nullptr;
    m_export = nullptr;
    m_shownTab.clear();
    m_content = reportAccessPanel(m_container, authz, allowed, t,
                                  QStringLiteral("reports.operations.title"), QStringLiteral("ops"),
                                  this);
    if (m_content) {
        m_outer->addWidget(m_content);
        return;
    }
    m_shownTab = tab;
    m_tabs = new kit::DashTabStrip;
    m_tabs->setObjectName(QStringLiteral("ops-tabs"));
    std::vector<kit::DashTab> tabs;
    for (const QString &id : opsTabs())
        tabs.push_back({id, t(QStringLiteral("reports.operations.tabs.") + id)});
    m_tabs->setTabs(std::move(tabs), tab);
    m_tabs->setOnSelect([this](const QVariant &value) { selectTab(value.toString()); });
    m_tabs->setOnIntent([this](const QVariant &value) { warmTab(value.toString()); });

    kit::DashPageHeaderSpec header;
    header.title = t(QStringLiteral("reports.operations.title"));
    header.subtitle = opsPeriodLabel(t, scope);
    header.tabs = m_tabs;
    if (opsExports(tab)) {
        m_export
            = new kit::DashExportButton([this] { exportTab(true); }, [this] { exportTab(false); });
        m_export->setObjectName(QStringLiteral("ops-export-") + tab);
        m_export->setLoading(m_exporting);
        m_export->setExportEnabled(tab != u"branches" || scope.orgId.has_value());
        header.actions = {m_export};
    }
    if (tab == u"overview")
        m_view = new OpsOverviewView(m_container);
    else if (opsExports(tab))
        m_view = new OpsListView(m_container, tab);
    else
        m_view = new OpsTablesView(m_container);
    m_view->setObjectName(QStringLiteral("ops-tab-") + tab);
    m_content = new kit::DashPageScaffold(std::move(header), m_view, kit::DashPageWidth::Full,
                                          false, this);
    m_outer->addWidget(m_content);
}

} // namespace velto::reports
