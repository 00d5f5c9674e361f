/*
 * Assembles the financial report by describing its tabs to a shared ReportPage, which then shows,
 * remembers and exports them. The granularity and the stock scope are the page's own state: the
 * callbacks in the spec read them when called, not when built, and each change is made through
 * remember(). Stock exports take what the providers hold at that moment, while the channel export
 * fetches its rows anew; both then run detached from the page.
 */
#include "reports/financial_page.h"

#include "reports/data/fin_inventory.h"
#include "reports/data/fin_sheets.h"
#include "reports/data/financial.h"
#include "reports/fin_export.h"
#include "reports/fin_inventory_tabs.h"
#include "reports/fin_tabs.h"
#include "reports/profitability_view.h"

#include "pages/page_route.h"
#include "pages/report_page.h"

#include "kit/controls.h"
#include "kit/select.h"
#include "platform/future.h"
#include "state/catalog/ingredients.h"
#include "state/data/query_cache.h"
#include "state/exports/gather.h"
#include "state/i18n/providers.h"
#include "state/memory/remembered_state.h"
#include "state/scope/period_picker.h"
#include "state/scope/state.h"

#include "api/client/reports.h"
#include "state/data/core_providers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velto::reports {

namespace {

const QString kFinancialPath = QStringLiteral("/reports/financial");

using FinTabs = state::tabs::ReportsFinancial;

} // namespace

// Warms the ledger, which is what the profitability tab reads. A scope that yields no ledger key
// warms nothing.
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
{
    setObjectName(QStringLiteral("fin-page"));
    using Reads = std::vector<pages::ShownRead>;
    // Wraps a function of the scope into one without arguments that looks the scope up at each
    // call, so a tab's reads follow a change of scope without a new spec.
    const auto tab = [this](std::function<QWidget *()> view,
                            std::function<Reads(const state::Scope &)> reads) {
        return pages::ReportTab{.view = std::move(view), .reads = [this, reads = std::move(reads)] {
                                    return reads(m_container.read(state::currentScopeProvider));
                                }};
    };
    // The stock tabs read the chosen scope's figures and export what they hold.
    const auto stockTab = [this, tab](FinStock kind, std::function<QWidget *()> view) {
        // Takes m_inv through this when called, so the reads match the scope chosen by then and
        // not the one at construction.
        pages::ReportTab entry = tab(std::move(view), [this, kind](const state::Scope &scope) {
            return finInventoryReads(scope, kind, m_inv);
        });
        entry.exportNow = [] {
            return std::optional(
                pages::ReportExport{QStringLiteral("fin-inventory-export"), true, {}});
        };
        entry.run = [this, kind](bool excel, std::function<void()> done) {
            exportInventory(kind, excel, std::move(done));
        };
        entry.filters = [this, kind] { return scopeFilter(kind); };
        return entry;
    };
    pages::ReportTab channel = tab([this] { return new FinChannelTab(m_container); },
                                   [](const state::Scope &scope) -> Reads {
                                       return {finChannelsProvider(finSalesRange(scope))};
                                   });
    channel.exportNow = [] {
        return std::optional(pages::ReportExport{QStringLiteral("fin-channel-export"), true, {}});
    };
    channel.run = [this](bool excel, std::function<void()> done) {
        exportChannels(excel, std::move(done));
    };
    // Designated initialisers have to keep the order in which the fields are declared, so a tab
    // cannot be moved freely in this list.
    pages::ReportSpec spec = pages::reportSpec<FinTabs>({
        .profitability = tab([this] { return new ProfitabilityView(m_container, m_navigator); },
                             [](const state::Scope &scope) -> Reads {
                                 // Without a key the tab reports no reads, just as the prefetch
                                 // above warms none.
                                 if (const auto key = finLedgerKey(scope))
                                     return {finLedgerProvider(*key)};
                                 return {};
                             }),
        .revenue = tab(
            [this] {
                // The tab has its own copy of the granularity and redraws itself after telling the
                // page, so the change is only remembered here and nothing is rebuilt.
                return new FinRevenueTab(m_container, m_gran, [this](const QString &gran) {
                    m_report->remember([&] { m_gran = gran; });
                });
            },
            [this](const state::Scope &scope) { return finRevenueReads(scope, m_gran); }),
        .channel = std::move(channel),
        .valuation
        = stockTab(FinStock::Valuation, [this] { return new FinValuationTab(m_container, m_inv); }),
        .supplierSpend = stockTab(FinStock::SupplierSpend,
                                  [this] { return new FinStockTable(m_container, m_inv, true); }),
        .materialCostTrend
        = stockTab(FinStock::MaterialCostTrend,
                   [this] { return new FinStockTable(m_container, m_inv, false); }),
    });
    spec.titleKey = QStringLiteral("reports.financial.title");
    spec.noAccessKey = QStringLiteral("reports.noAccess");
    spec.name = QStringLiteral("fin");
    spec.memoryKey = QStringLiteral("reports.financial");
    // These two names have to match the ones restoreMore looks up, or a saved choice would not
    // come back.
    spec.rememberMore = [this] {
        return QVariantMap{{QStringLiteral("gran"), m_gran},
                           {QStringLiteral("inv"), inventoryScopeName(m_inv)}};
    };
    spec.restoreMore = [this](const state::DashMemo &memo) {
        // A missing entry is passed on as an empty string, which leaves the choice of a starting
        // value to finGranularity, and below to finInventoryScope.
        m_gran = finGranularity(memo.get<QString>(QStringLiteral("gran")).value_or(QString()));
        m_inv = finInventoryScope(memo.get<QString>(QStringLiteral("inv")).value_or(QString()),
                                  m_container.read(state::currentScopeProvider));
    };
    spec.shapeMore = [this] { return inventoryScopeName(m_inv); };
    // The spec is moved in, so it has to be complete by here. m_report is not yet set while the
    // ReportPage is being built; the callbacks that use it answer a user's choice, which comes
    // later.
    m_report = new pages::ReportPage(container, std::move(spec), this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_report);
}

FinancialPage::~FinancialPage() = default;

state::DashTabId FinancialPage::shownTab() const
{
    return m_report->shownTab();
}

state::DashTabId FinancialPage::rememberedTab() const
{
    return m_report->rememberedTab();
}

kit::DashTabStrip *FinancialPage::tabs() const
{
    return m_report->tabs();
}

kit::DashExportButton *FinancialPage::channelExport() const
{
    // The report has one export button for the tab on show, so it counts as the channel's only
    // while that tab is shown.
    return m_report->shownTab() == FinTabs::channel ? m_report->exportButton() : nullptr;
}

kit::DashExportButton *FinancialPage::inventoryExport() const
{
    const state::DashTabId shown = m_report->shownTab();
    const bool stock = shown == FinTabs::valuation || shown == FinTabs::supplierSpend
                       || shown == FinTabs::materialCostTrend;
    return stock ? m_report->exportButton() : nullptr;
}

kit::DashSegmentedControl *FinancialPage::scopeToggle() const
{
    return m_scopeToggle;
}

QWidget *FinancialPage::tabView() const
{
    return m_report->tabView();
}

void FinancialPage::selectTab(const state::DashTabId &tab)
{
    m_report->selectTab(tab);
}

void FinancialPage::runExport(bool excel)
{
    m_report->runExport(excel);
}

void FinancialPage::selectInventoryScope(InventoryScope scope)
{
    // Picking the present scope again neither saves nor rebuilds.
    if (scope == m_inv)
        return;
    m_report->remember([&] { m_inv = scope; });
    // Follows the assignment: the stock views take the scope in their constructors and have no way
    // to change it afterwards, so they have to be made again with the new m_inv.
    m_report->rebuild();
}

void FinancialPage::warmTab(const state::DashTabId &tab)
{
    m_report->warmTab(tab);
}

// Fills only the rows that belong to the given tab, builds the sheet from them at once, and hands
// it to a detached CSV or Excel export.
void FinancialPage::exportInventory(FinStock tab, bool excel, std::function<void()> done)
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::Scope scope = m_container.read(state::currentScopeProvider);
    const bool isBranch = m_inv == InventoryScope::Branch;
    // What the tab holds now; nothing is read again.
    FinInventoryRows rows;
    // Only spend and trend depend on the period. Without a range their rows stay empty, and the
    // sheet is still made.
    const auto range = finInventoryRange(scope, m_inv);
    switch (tab) {
    case FinStock::Valuation: {
        const api::InventoryValuationReport *report = nullptr;
        // Declared outside the if because report points to the value it holds and is read after
        // that block.
        platform::AsyncValue<api::InventoryValuationReport> valuation;
        if (const auto id = finInventoryId(scope, m_inv)) {
            valuation = m_container.read(isBranch ? finBranchValuationProvider(*id)
                                                  : finOrgValuationProvider(*id));
            report = valuation.value();
        }
        platform::AsyncValue<QList<api::OrgIngredient>> catalog;
        if (scope.orgId)
            catalog = m_container.read(state::inventoryCatalogProvider(*scope.orgId));
        // Both pointers can be null, for lack of an id or an organisation or because the read has
        // no value yet; they are passed on as they are.
        rows.byCategory = finByCategory(report, catalog.value(),
                                        t(QStringLiteral("reports.inventory.uncategorized")));
        break;
    }
    case FinStock::SupplierSpend:
        if (range) {
            const auto value = m_container.read(isBranch ? finBranchSpendProvider(*range)
                                                         : finOrgSpendProvider(*range));
            // A read that is still loading or has failed without a value leaves the list empty.
            if (value.value())
                rows.spend = *value.value();
        }
        break;
    case FinStock::MaterialCostTrend:
        if (range) {
            const auto value = m_container.read(isBranch ? finBranchTrendProvider(*range)
                                                         : finOrgTrendProvider(*range));
            if (value.value())
                rows.trend = *value.value();
        }
        break;
    }
    // Built before the export starts, so a later change of scope or data does not alter the file.
    // It is shared so that copies of the task's function need not copy the rows.
    auto sheet
        = std::make_shared<state::ExcelSheet>(finInventorySheet(t, isBranch, tab, std::move(rows)));
    // The whole organisation's stock is the organisation's, not the branch the scope picked.
    std::optional<state::ExportCover> cover;
    // A branch export leaves the cover unset.
    if (!isBranch)
        cover = state::organisationCover(m_container, finPeriodDays(m_container));
    FinSheets sheets = [sheet, cover]() -> QCoro::Task<state::ExcelConfig> {
        state::ExcelConfig config;
        config.filePrefix = QStringLiteral("Velto-") + sheet->title();
        config.sheets = {*sheet};
        config.cover = cover;
        co_return config;
    };
    // Becomes null if the page is destroyed while the detached export is still running, where a
    // plain pointer would dangle.
    QPointer<QWidget> page(this);
    platform::ProviderContainer *container = &m_container;
    if (!excel) {
        platform::runDetached(finCsv(page, container, std::move(sheets)), "stock csv");
        return;
    }
    platform::runDetached(finExcel(page, container, std::move(sheets), std::move(done)),
                          "stock excel");
}

void FinancialPage::exportChannels(bool excel, std::function<void()> done)
{
    const state::Translator t = m_container.read(state::tProvider);
    // The range and the period's label are fixed now, so the file covers the scope that was on
    // show when the export was asked for, even if it changes during the request.
    const FinRangeKey key = finSalesRange(m_container.read(state::currentScopeProvider));
    const state::Scope scope = m_container.read(state::currentScopeProvider);
    const QString meta = state::presetLabel(t, scope.preset);
    platform::ProviderContainer *container = &m_container;
    // The rows are read again for the export, marked as an export read.
    FinSheets sheets = [container, key, t, meta]() -> QCoro::Task<state::ExcelConfig> {
        const auto api = state::apiWithHeaders(container->read(state::transportProvider));
        // After this wait the body still uses t and meta, which live in the lambda object and not
        // in the coroutine's frame. That object is moved into finCsv or finExcel and has to last
        // until the task ends.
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
    platform::runDetached(finExcel(page, container, std::move(sheets), std::move(done)),
                          "channel excel");
}

// Makes a new toggle at each call and returns its bar without a parent, for the report page to
// place.
QWidget *FinancialPage::scopeFilter(FinStock tab)
{
    const state::Translator t = m_container.read(state::tProvider);
    auto *toggle = new kit::DashSegmentedControl(
        {kit::dashOption(inventoryScopeName(InventoryScope::Branch),
                         t(QStringLiteral("reports.inventory.branch"))),
         kit::dashOption(inventoryScopeName(InventoryScope::Org),
                         t(QStringLiteral("reports.inventory.org")))});
    toggle->setObjectName(QStringLiteral("fin-inv-scope"));
    toggle->setValue(inventoryScopeName(m_inv));
    // The reverse of inventoryScopeName for the two options above; anything that is not the
    // branch's name counts as the organisation.
    const auto scopeOf = [](const QVariant &value) {
        return value.toString() == inventoryScopeName(InventoryScope::Branch)
                   ? InventoryScope::Branch
                   : InventoryScope::Org;
    };
    toggle->setOnChanged(
        [this, scopeOf](const QVariant &value) { selectInventoryScope(scopeOf(value)); });
    // Warms this tab's reads for the option pointed at rather than for m_inv, so the data may be
    // there by the time the scope is switched.
    toggle->setOnIntent([this, scopeOf, tab](const QVariant &value) {
        for (const pages::ShownRead &read :
             finInventoryReads(m_container.read(state::currentScopeProvider), tab, scopeOf(value)))
            read.warm(m_container);
    });
    // scopeToggle() answers with the toggle made last.
    m_scopeToggle = toggle;
    auto *filters = new QWidget;
    auto *line = new QHBoxLayout(filters);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(toggle);
    line->addStretch(1);
    return filters;
}

} // namespace velto::reports
