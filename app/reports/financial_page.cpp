#include "reports/financial_page.h"

#include "reports/access_gate.h"
#include "reports/data/fin_inventory.h"
#include "reports/data/fin_sheets.h"
#include "reports/data/financial.h"
#include "reports/fin_export.h"
#include "reports/fin_inventory_tabs.h"
#include "reports/fin_tabs.h"
#include "reports/profitability_view.h"

#include "pages/page_route.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/page.h"
#include "kit/select.h"
#include "kit/tabs.h"
#include "state/authz/state.h"
#include "state/catalog/ingredients.h"
#include "state/data/query_cache.h"
#include "state/exports/gather.h"
#include "state/i18n/providers.h"
#include "state/memory/remembered_state.h"
#include "state/scope/state.h"

#include "api/client/reports.h"
#include "state/data/core_providers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velto::reports {

namespace {

const QString kFinancialPath = QStringLiteral("/reports/financial");

// The period chosen, as the scope names its preset.
QString periodLabel(const state::Translator &t, const state::Scope &scope)
{
    state::TranslateOptions options;
    options.defaultValue = state::presetDefaultLabel(scope.preset);
    return t(state::presetLabelKey(scope.preset), options);
}

} // namespace

void prefetchFinancial(state::DashPrefetcher &prefetcher, const state::Scope &scope)
{
    if (const auto key = finLedgerKey(scope))
        prefetcher.warm(finLedgerProvider(*key));
}

shell::DashRoute financialRoute()
{
    return pages::pageRoute<FinancialPage>(kFinancialPath, prefetchFinancial);
}

FinancialPage::FinancialPage(platform::ProviderContainer &container,
                             std::shared_ptr<platform::widgets::PageNavigator> navigator,
                             QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_navigator(std::move(navigator))
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("fin-page"));
    m_outer = new QVBoxLayout(this);
    m_outer->setContentsMargins(0, 0, 0, 0);
    m_memory = std::make_unique<state::DashRememberedState>(
        container, state::DashRememberedState::Page{
                       QStringLiteral("reports.financial"),
                       [this] {
                           return QVariantMap{{QStringLiteral("tab"), m_tab},
                                              {QStringLiteral("gran"), m_gran},
                                              {QStringLiteral("inv"), inventoryScopeName(m_inv)}};
                       },
                       [this](const state::DashMemo &memo) {
                           restore(memo.get<QString>(QStringLiteral("tab")).value_or(QString()),
                                   memo.get<QString>(QStringLiteral("gran")).value_or(QString()),
                                   memo.get<QString>(QStringLiteral("inv")).value_or(QString()));
                       }});
    apply();
}

FinancialPage::~FinancialPage() = default;

void FinancialPage::restore(const QString &tab, const QString &gran, const QString &inv)
{
    m_tab = tab.isEmpty() ? QStringLiteral("profitability") : tab;
    m_gran = finGranularity(gran);
    m_inv = finInventoryScope(inv, m_container.read(state::currentScopeProvider));
    m_signature.clear();
    // The first restore runs inside the constructor, before there is anything to show.
    if (m_outer)
        apply();
}

void FinancialPage::selectTab(const QString &tab)
{
    if (tab == m_tab)
        return;
    m_memory->setState([&] { m_tab = tab; });
    apply();
}

void FinancialPage::selectInventoryScope(InventoryScope scope)
{
    if (scope == m_inv)
        return;
    m_memory->setState([&] { m_inv = scope; });
    m_signature.clear();
    apply();
}

void FinancialPage::warmTab(const QString &tab)
{
    const state::Scope scope = m_container.read(state::currentScopeProvider);
    state::DashPrefetcher prefetcher(m_container);
    if (tab == u"profitability") {
        prefetchFinancial(prefetcher, scope);
    } else if (tab == u"revenue") {
        finWarmRevenue(prefetcher, scope, m_gran);
    } else if (tab == u"channel") {
        prefetcher.warm(finChannelsProvider(finSalesRange(scope)));
    } else if (finIsInventoryTab(tab)) {
        finWarmInventory(prefetcher, scope, tab, m_inv);
    }
}

void FinancialPage::exportInventory(bool excel)
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::Scope scope = m_container.read(state::currentScopeProvider);
    const QString tab = m_shownTab;
    const bool isBranch = m_inv == InventoryScope::Branch;
    // What the tab holds now; nothing is read again.
    FinInventoryRows rows;
    if (tab == u"valuation") {
        const api::InventoryValuationReport *report = nullptr;
        platform::AsyncValue<api::InventoryValuationReport> valuation;
        if (const auto id = finInventoryId(scope, m_inv)) {
            valuation = m_container.read(isBranch ? finBranchValuationProvider(*id)
                                                  : finOrgValuationProvider(*id));
            report = valuation.value();
        }
        platform::AsyncValue<QList<api::OrgIngredient>> catalog;
        if (scope.orgId)
            catalog = m_container.read(state::inventoryCatalogProvider(*scope.orgId));
        rows.byCategory = finByCategory(report, catalog.value(),
                                        t(QStringLiteral("reports.inventory.uncategorized")));
    } else if (const auto range = finInventoryRange(scope, m_inv)) {
        if (tab == u"supplierSpend") {
            const auto value = m_container.read(isBranch ? finBranchSpendProvider(*range)
                                                         : finOrgSpendProvider(*range));
            if (value.value())
                rows.spend = *value.value();
        } else {
            const auto value = m_container.read(isBranch ? finBranchTrendProvider(*range)
                                                         : finOrgTrendProvider(*range));
            if (value.value())
                rows.trend = *value.value();
        }
    }
    auto sheet
        = std::make_shared<state::ExcelSheet>(finInventorySheet(t, isBranch, tab, std::move(rows)));
    FinSheets sheets = [sheet]() -> QCoro::Task<state::ExcelConfig> {
        state::ExcelConfig config;
        config.filePrefix = QStringLiteral("Velto-") + sheet->title();
        config.sheets = {*sheet};
        co_return config;
    };
    QPointer<QWidget> page(this);
    platform::ProviderContainer *container = &m_container;
    if (!excel) {
        platform::runDetached(finCsv(page, container, std::move(sheets)), "stock csv");
        return;
    }
    if (m_inventoryBusy)
        return;
    m_inventoryBusy = true;
    if (m_inventoryExport)
        m_inventoryExport->setLoading(true);
    platform::runDetached(finExcel(page, container, std::move(sheets),
                                   [this] {
                                       m_inventoryBusy = false;
                                       if (m_inventoryExport)
                                           m_inventoryExport->setLoading(false);
                                   }),
                          "stock excel");
}

void FinancialPage::exportChannels(bool excel)
{
    const state::Translator t = m_container.read(state::tProvider);
    const FinRangeKey key = finSalesRange(m_container.read(state::currentScopeProvider));
    const state::Scope scope = m_container.read(state::currentScopeProvider);
    const QString meta = periodLabel(t, scope);
    platform::ProviderContainer *container = &m_container;
    // The rows are read again for the export, marked as an export read.
    FinSheets sheets = [container, key, t, meta]() -> QCoro::Task<state::ExcelConfig> {
        const auto api = state::apiWithHeaders(container->read(state::transportProvider));
        QList<api::ChannelBreakdownRow> rows = co_await api->reports().branchChannelBreakdown(
            key.id, state::periodInstant(key.from), state::periodInstant(key.to));
        state::ExcelConfig config;
        config.filePrefix = QStringLiteral("Velto-Analytics-channel");
        config.meta = meta;
        config.sheets = {finChannelSheet(t, std::move(rows))};
        co_return config;
    };
    QPointer<QWidget> page(this);
    if (!excel) {
        platform::runDetached(finCsv(page, container, std::move(sheets)), "channel csv");
        return;
    }
    if (m_channelBusy)
        return;
    m_channelBusy = true;
    if (m_channelExport)
        m_channelExport->setLoading(true);
    platform::runDetached(finExcel(page, container, std::move(sheets),
                                   [this] {
                                       m_channelBusy = false;
                                       if (m_channelExport)
                                           m_channelExport->setLoading(false);
                                   }),
                          "channel excel");
}

QWidget *FinancialPage::buildView(const QString &tab)
{
    QWidget *view = nullptr;
    if (tab == u"revenue") {
        view = new FinRevenueTab(m_container, m_gran, [this](const QString &gran) {
            m_memory->setState([&] { m_gran = gran; });
        });
    } else if (tab == u"channel") {
        view = new FinChannelTab(m_container);
    } else if (tab == u"valuation") {
        view = new FinValuationTab(m_container, m_inv);
    } else if (tab == u"supplierSpend") {
        view = new FinStockTable(m_container, m_inv, true);
    } else if (tab == u"materialCostTrend") {
        view = new FinStockTable(m_container, m_inv, false);
    } else {
        view = new ProfitabilityView(m_container, m_navigator);
    }
    view->setObjectName(QStringLiteral("fin-tab-") + tab);
    return view;
}

void FinancialPage::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::Authz authz = m_watcher.watch(state::authzProvider);
    const state::Scope scope = m_watcher.watch(state::currentScopeProvider);
    const std::vector<FinTab> visible = finVisibleTabs(authz);
    const std::optional<QString> active
        = authz.loaded() ? finActiveTab(visible, m_tab) : std::nullopt;
    QStringList ids;
    for (const FinTab &tab : visible)
        ids << tab.id;
    const QString signature = t.language() + u'|' + QString::number(authz.loaded())
                              + QString::number(authz.failed()) + u'|' + ids.join(u',') + u'|'
                              + active.value_or(QString()) + u'|'
                              + state::presetLabelKey(scope.preset) + u'|'
                              + scope.orgId.value_or(QString()) + u'|' + inventoryScopeName(m_inv);
    if (signature == m_signature)
        return;
    m_signature = signature;
    delete m_content;
    m_content = nullptr;
    m_view = nullptr;
    m_tabs = nullptr;
    m_channelExport = nullptr;
    m_inventoryExport = nullptr;
    m_scopeToggle = nullptr;
    m_shownTab.clear();

    m_content
        = reportAccessPanel(m_container, authz, active.has_value(), t,
                            QStringLiteral("reports.financial.title"), QStringLiteral("fin"), this);
    if (m_content) {
        m_outer->addWidget(m_content);
        return;
    }
    m_shownTab = *active;

    m_tabs = new kit::DashTabStrip;
    m_tabs->setObjectName(QStringLiteral("fin-tabs"));
    std::vector<kit::DashTab> tabs;
    for (const FinTab &tab : visible)
        tabs.push_back({tab.id, t(tab.labelKey)});
    m_tabs->setTabs(std::move(tabs), *active);
    m_tabs->setOnSelect([this](const QVariant &value) { selectTab(value.toString()); });
    m_tabs->setOnIntent([this](const QVariant &value) { warmTab(value.toString()); });

    kit::DashPageHeaderSpec header;
    header.title = t(QStringLiteral("reports.financial.title"));
    header.subtitle = periodLabel(t, scope);
    header.tabs = m_tabs;
    if (*active == u"channel") {
        m_channelExport = new kit::DashExportButton([this] { exportChannels(true); },
                                                    [this] { exportChannels(false); });
        m_channelExport->setObjectName(QStringLiteral("fin-channel-export"));
        m_channelExport->setLoading(m_channelBusy);
        header.actions = {m_channelExport};
    } else if (finIsInventoryTab(*active)) {
        m_inventoryExport = new kit::DashExportButton([this] { exportInventory(true); },
                                                      [this] { exportInventory(false); });
        m_inventoryExport->setObjectName(QStringLiteral("fin-inventory-export"));
        m_inventoryExport->setLoading(m_inventoryBusy);
        header.actions = {m_inventoryExport};
        m_scopeToggle = new kit::DashSegmentedControl(
            {kit::dashOption(inventoryScopeName(InventoryScope::Branch),
                             t(QStringLiteral("reports.inventory.branch"))),
             kit::dashOption(inventoryScopeName(InventoryScope::Org),
                             t(QStringLiteral("reports.inventory.org")))});
        m_scopeToggle->setObjectName(QStringLiteral("fin-inv-scope"));
        m_scopeToggle->setValue(inventoryScopeName(m_inv));
        const auto scopeOf = [](const QVariant &value) {
            return value.toString() == inventoryScopeName(InventoryScope::Branch)
                       ? InventoryScope::Branch
                       : InventoryScope::Org;
        };
        m_scopeToggle->setOnChanged(
            [this, scopeOf](const QVariant &value) { selectInventoryScope(scopeOf(value)); });
        const QString tab = *active;
        m_scopeToggle->setOnIntent([this, scopeOf, tab](const QVariant &value) {
            state::DashPrefetcher prefetcher(m_container);
            finWarmInventory(prefetcher, m_container.read(state::currentScopeProvider), tab,
                             scopeOf(value));
        });
        auto *filters = new QWidget;
        auto *line = new QHBoxLayout(filters);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(m_scopeToggle);
        line->addStretch(1);
        header.filters = filters;
    }
    m_view = buildView(*active);
    m_content = new kit::DashPageScaffold(std::move(header), m_view, kit::DashPageWidth::Full,
                                          false, this);
    m_outer->addWidget(m_content);
}

} // namespace velto::reports
