/*
 * Fills an empty layout with one of three contents: a gate, a request to pick an organisation, or
 * a ReportPage whose tabs are closures over this page. apply watches the language, permissions and
 * scope, remakes the content only when a short shape string changes, and otherwise just refreshes
 * the export button. The chosen scope, m_of, is shared: views, reads, row counts and exports look
 * it up when they are called, so it must change before the report is rebuilt. Making a tab's view
 * queues another apply, which then watches the answer of the tab on screen.
 */
#include "reports/inventory_page.h"

#include "reports/data/inventory.h"
#include "reports/fin_export.h"
#include "reports/inventory_views.h"
#include "reports/lis_gate.h"

#include "pages/page_route.h"
#include "pages/report_page.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/page.h"

#include "platform/future.h"
#include "state/authz/state.h"
#include "state/data/query_cache.h"
#include "state/i18n/providers.h"
#include "state/memory/remembered_state.h"
#include "state/scope/state.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velto::reports {

namespace {

using InvTabs = state::tabs::ReportsInventory;

// The tab's period figures; none for low stock.
std::optional<InvPeriodTab> periodTabOf(const state::DashTabId &tab)
{
    if (tab == InvTabs::consumption)
        return InvPeriodTab::Consumption;
    if (tab == InvTabs::shrinkage)
        return InvPeriodTab::Shrinkage;
    if (tab == InvTabs::waste)
        return InvPeriodTab::Waste;
    if (tab == InvTabs::poLeadTime)
        return InvPeriodTab::LeadTime;
    return std::nullopt;
}

bool canReadInventory(const state::Authz &authz)
{
    return authz.can(QStringLiteral("inventory.read"));
}

// Lead time needs a second permission besides the page's own. Without it reads lists nothing and
// rowCount gives 0, so neither asks for the answer.
bool leadTimeOpen(const state::Authz &authz)
{
    return authz.can(QStringLiteral("purchasing.orders.read"));
}

InventoryScope storedInventoryScope(const QVariant &value)
{
    return value.toString() == inventoryScopeName(InventoryScope::Org) ? InventoryScope::Org
                                                                       : InventoryScope::Branch;
}

template<typename T> int loadedRowCount(const platform::AsyncValue<QList<T>> &value)
{
    return value.value() ? int(value.value()->size()) : 0;
}

} // namespace

void prefetchInventoryReports(state::DashPrefetcher &prefetcher, const state::Scope &scope)
{
    // Only consumption, the first tab: the branch's, else the organisation's.
    auto key = invKey(scope, InventoryScope::Branch);
    if (!key)
        key = invKey(scope, InventoryScope::Org);
    if (key)
        prefetcher.warm(invConsumptionProvider(*key));
}

shell::DashRoute inventoryReportsRoute()
{
    return pages::pageRoute<InventoryReportsPage>(QStringLiteral("/reports/inventory"),
                                                  prefetchInventoryReports);
}

InventoryReportsPage::InventoryReportsPage(platform::ProviderContainer &container,
                                           std::shared_ptr<platform::widgets::PageNavigator>,
                                           QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("inventory-reports-page"));
    // apply adds its content through layout(), so the layout has to exist before the first call.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    apply();
}

InventoryReportsPage::~InventoryReportsPage() = default;

kit::DashSegmentedControl *InventoryReportsPage::scopeToggle() const
{
    return m_toggle;
}

// Runs from the constructor, from the watcher and, queued, from viewChanged. An answer arriving
// for the shown tab triggers it too; the shape check keeps such a run from throwing the report
// away.
void InventoryReportsPage::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::Authz authz = m_watcher.watch(state::authzProvider);
    const state::Scope scope = m_watcher.watch(state::currentScopeProvider);
    const bool open = authz.loaded() && canReadInventory(authz);
    const bool hasOrg = scope.orgId && !scope.orgId->isEmpty();
    // Joins what decides which content is built. A language of "en" with permissions loaded, not
    // failed, open and an organisation present gives "en|1011"; losing the organisation gives
    // "en|1010". The branch is left to shapeMore, which covers it inside the report.
    const QString shape = t.language() + u'|' + QString::number(authz.loaded())
                          + QString::number(authz.failed()) + QString::number(open)
                          + QString::number(hasOrg);
    if (shape != m_shape) {
        m_shape = shape;
        // m_report is either null or the same widget as m_content, so this one delete removes the
        // report too, and both pointers must be cleared before the code below tests them.
        delete m_content;
        m_content = nullptr;
        m_report = nullptr;
        const QString title = t(QStringLiteral("reports.inventory.title"));
        // The gate comes first: while it returns a widget, that widget is the whole content and
        // neither the organisation nor the report is considered.
        m_content
            = lisGate(m_container, authz, canReadInventory, title, t, QStringLiteral("inv"), this);
        if (!m_content && !hasOrg) {
            auto *empty = new kit::DashEmptyState(
                t(QStringLiteral("reports.inventory.report.pickOrg")), {}, QStringLiteral("boxes"));
            empty->setObjectName(QStringLiteral("inv-pick-org"));
            kit::DashPageHeaderSpec header;
            header.title = title;
            m_content = new kit::DashPageScaffold(std::move(header), empty,
                                                  kit::DashPageWidth::Full, false, this);
        }
        if (!m_content) {
            // The factories read m_of when they run, not now, so a rebuild after a change of scope
            // makes views for the new scope. Lead time has its own view because its answer is a
            // report with an average, not a plain list.
            pages::ReportSpec spec = pages::reportSpec<InvTabs>({
                .consumption = periodTab(InvPeriodTab::Consumption,
                                         [this] {
                                             return new InvPeriodTable(
                                                 m_container, InvPeriodTab::Consumption, m_of);
                                         }),
                .shrinkage = periodTab(InvPeriodTab::Shrinkage,
                                       [this] {
                                           return new InvPeriodTable(m_container,
                                                                     InvPeriodTab::Shrinkage, m_of);
                                       }),
                .waste = periodTab(
                    InvPeriodTab::Waste,
                    [this] { return new InvPeriodTable(m_container, InvPeriodTab::Waste, m_of); }),
                .poLeadTime = periodTab(InvPeriodTab::LeadTime,
                                        [this] { return new InvLeadTimeView(m_container, m_of); }),
                .lowStock = lowStockTab(),
            });
            spec.titleKey = QStringLiteral("reports.inventory.title");
            spec.noAccessKey = QStringLiteral("reports.noAccess");
            spec.name = QStringLiteral("inv");
            spec.memoryKey = QStringLiteral("reports.inventory");
            spec.rememberMore = [this] {
                return QVariantMap{{QStringLiteral("scope"), inventoryScopeName(m_of)}};
            };
            // A memo without a scope gives an empty text; finInventoryScope then settles the value
            // with the current scope at hand, replacing the default of m_of.
            spec.restoreMore = [this](const state::DashMemo &memo) {
                const QString stored
                    = memo.get<QString>(QStringLiteral("scope")).value_or(QString());
                m_of = finInventoryScope(stored, m_container.read(state::currentScopeProvider));
            };
            // The branch counts even while the organisation is chosen, so picking another one
            // changes this string in both scopes. A missing branch leaves the part after the bar
            // empty.
            spec.shapeMore = [this] {
                const state::Scope now = m_container.read(state::currentScopeProvider);
                return inventoryScopeName(m_of) + u'|' + now.branchId.value_or(QString());
            };
            m_report = new pages::ReportPage(m_container, std::move(spec), this);
            m_content = m_report;
        }
        layout()->addWidget(m_content);
    }
    // The report makes its tab again when the branch chosen changes (its shapeMore).
    if (m_report)
        applyExport();
}

// Keeps the report's export button in step with the shown answer. Because rowCount watches here, a
// new answer runs apply, the shape stays the same, and the button is enabled without remaking the
// tab.
void InventoryReportsPage::applyExport()
{
    kit::DashExportButton *button = m_report ? m_report->exportButton() : nullptr;
    const std::optional<InvPeriodTab> shown
        = button ? periodTabOf(m_report->shownTab()) : std::nullopt;
    if (!shown)
        return;
    const state::Scope scope = m_watcher.watch(state::currentScopeProvider);
    const bool keyed = invKey(scope, m_of).has_value();
    button->setExportEnabled(keyed && rowCount(*shown, true) > 0);
}

// applyExport passes true to be told of later answers; exportNow passes false and takes what is
// there now. Scope and permissions are merely read, since apply already watches both.
int InventoryReportsPage::rowCount(InvPeriodTab tab, bool watch)
{
    const auto key = invKey(m_container.read(state::currentScopeProvider), m_of);
    if (!key)
        return 0;
    // Only the tab shown is watched; the views read the same answers.
    const auto get = [&](const auto &provider) {
        return watch ? m_watcher.watch(provider) : m_container.read(provider);
    };
    switch (tab) {
    case InvPeriodTab::Consumption:
        return loadedRowCount(get(invConsumptionProvider(*key)));
    case InvPeriodTab::Shrinkage:
        return loadedRowCount(get(invShrinkageProvider(*key)));
    case InvPeriodTab::Waste:
        return loadedRowCount(get(invWasteProvider(*key)));
    case InvPeriodTab::LeadTime: {
        if (!leadTimeOpen(m_container.read(state::authzProvider)))
            return 0;
        const auto value = get(invLeadTimeProvider(*key));
        // Counts the supplier rows, so an answer holding only an overall average leaves the export
        // disabled.
        return value.value() ? int(value.value()->bySupplier.size()) : 0;
    }
    }
    return 0;
}

// Called from inside a view factory, while the report is still putting its tab together. apply may
// delete that report, so the call is queued to run after the factory has returned; with the page
// as context it is dropped if the page is gone by then.
void InventoryReportsPage::viewChanged()
{
    // A new tab reads another answer: the page watches it again for its export.
    QMetaObject::invokeMethod(
        this, [this] { apply(); }, Qt::QueuedConnection);
}

pages::ReportTab InventoryReportsPage::periodTab(InvPeriodTab kind, std::function<QWidget *()> view)
{
    pages::ReportTab entry{.view = [this, view = std::move(view)]() -> QWidget * {
        viewChanged();
        const state::Scope scope = m_container.read(state::currentScopeProvider);
        if (invKey(scope, m_of))
            return view();
        const state::Translator t = m_container.read(state::tProvider);
        auto *empty = new kit::DashEmptyState(
            t(QStringLiteral("reports.inventory.report.pickBranch")), {}, QStringLiteral("store"));
        auto *host = new QWidget;
        auto *column = new QVBoxLayout(host);
        column->setContentsMargins(0, 0, 0, 0);
        empty->setObjectName(QStringLiteral("inv-pick-branch"));
        column->addWidget(empty);
        column->addStretch(1);
        return host;
    }};
    entry.reads = [this, kind] { return reads(kind, m_of); };
    // Gives an export even while there is no key or no row, only with the button disabled, so
    // applyExport has a button to enable once the answer arrives.
    entry.exportNow = [this, kind]() -> std::optional<pages::ReportExport> {
        const state::Scope now = m_container.read(state::currentScopeProvider);
        const bool keyed = invKey(now, m_of).has_value();
        return pages::ReportExport{QStringLiteral("inv-export"), keyed && rowCount(kind, false) > 0,
                                   QStringLiteral("inv")};
    };
    entry.run = [this, kind](bool excel, std::function<void()> done) {
        runExport(kind, excel, std::move(done));
    };
    entry.filters = [this, kind] { return scopeFilter(kind); };
    return entry;
}

// Sets no export, run or filters: InvLowStockTab carries its own button, and its key comes from
// lowStockKey, not from the toggle's m_of.
pages::ReportTab InventoryReportsPage::lowStockTab()
{
    return pages::ReportTab{
        .view =
            [this] {
                viewChanged();
                return new InvLowStockTab(m_container);
            },
        .reads = [this]() -> std::vector<pages::ShownRead> {
            if (const auto key = lowStockKey(m_container.read(state::currentScopeProvider)))
                return {invLowStockProvider(*key)};
            return {};
        },
    };
}

QWidget *InventoryReportsPage::scopeFilter(InvPeriodTab tab)
{
    const state::Translator t = m_container.read(state::tProvider);
    auto *toggle = new kit::DashSegmentedControl(
        {kit::dashOption(inventoryScopeName(InventoryScope::Branch),
                         t(QStringLiteral("reports.inventory.branch"))),
         kit::dashOption(inventoryScopeName(InventoryScope::Org),
                         t(QStringLiteral("reports.inventory.org")))});
    toggle->setObjectName(QStringLiteral("inv-scope"));
    // Set before the handler is attached, so showing the current scope cannot count as a choice.
    toggle->setValue(inventoryScopeName(m_of));
    toggle->setOnChanged(
        [this](const QVariant &value) { selectInventoryScope(storedInventoryScope(value)); });
    // Warms the answer of the scope pointed at without touching m_of, which is why reads takes the
    // scope as an argument.
    toggle->setOnIntent([this, tab](const QVariant &value) {
        for (const pages::ShownRead &read : reads(tab, storedInventoryScope(value)))
            read.warm(m_container);
    });
    m_toggle = toggle;
    auto *filters = new QWidget;
    auto *line = new QHBoxLayout(filters);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(toggle);
    line->addStretch(1);
    return filters;
}

void InventoryReportsPage::selectInventoryScope(InventoryScope of)
{
    if (of == m_of || !m_report)
        return;
    // m_of changes inside remember, as rememberMore takes the memo's scope from it. Only then is
    // the tab remade, since its view, reads and filter row look at m_of as they are built.
    m_report->remember([&] { m_of = of; });
    m_report->rebuild();
    applyExport();
}

// Serves both the report and the warming on intent. An empty list means nothing to ask, for want
// of a key or, in lead time, of the purchasing permission.
std::vector<pages::ShownRead> InventoryReportsPage::reads(InvPeriodTab tab, InventoryScope of)
{
    const auto key = invKey(m_container.read(state::currentScopeProvider), of);
    if (!key)
        return {};
    switch (tab) {
    case InvPeriodTab::Consumption:
        return {invConsumptionProvider(*key)};
    case InvPeriodTab::Shrinkage:
        return {invShrinkageProvider(*key)};
    case InvPeriodTab::Waste:
        return {invWasteProvider(*key)};
    case InvPeriodTab::LeadTime:
        if (leadTimeOpen(m_container.read(state::authzProvider)))
            return {invLeadTimeProvider(*key)};
        return {};
    }
    return {};
}

// Exports the answer held at this moment and does not wait for a running request. done is
// accounted for on each path: called at once without a key, called straight after a CSV is
// started, and handed to finExcel for a workbook.
void InventoryReportsPage::runExport(InvPeriodTab tab, bool excel, std::function<void()> done)
{
    const state::Translator t = m_container.read(state::tProvider);
    const auto key = invKey(m_container.read(state::currentScopeProvider), m_of);
    if (!key) {
        if (done)
            done();
        return;
    }
    InvSheetAnswers answers;
    const auto rowsOf = [](const auto &value) {
        using Rows = std::decay_t<decltype(*value.value())>;
        return value.value() ? *value.value() : Rows();
    };
    switch (tab) {
    case InvPeriodTab::Consumption:
        answers.consumption = rowsOf(m_container.read(invConsumptionProvider(*key)));
        break;
    case InvPeriodTab::Shrinkage:
        answers.shrinkage = rowsOf(m_container.read(invShrinkageProvider(*key)));
        break;
    case InvPeriodTab::Waste:
        answers.waste = rowsOf(m_container.read(invWasteProvider(*key)));
        break;
    case InvPeriodTab::LeadTime:
        if (const auto value = m_container.read(invLeadTimeProvider(*key)); value.value())
            answers.leadTime = *value.value();
        break;
    }
    state::ExcelConfig config;
    const state::ExcelSheet sheet = inventoryExportSheet(t, tab, m_of, answers);
    // Named as the report's, not as Inventory › Waste's log of the same name and days.
    config.filePrefix = QStringLiteral("Velto-InventoryReport-") + sheet.title();
    config.sheets = {sheet};
    // The detached task may outlast both this call and the page, so the closure owns a copy of the
    // config and the page is passed as a QPointer, which turns null when the page is destroyed.
    FinSheets sheets = [config] { return invExportConfig(config); };
    QPointer<QWidget> page(this);
    if (!excel) {
        platform::runDetached(finCsv(page, &m_container, std::move(sheets)), "inventory csv");
        if (done)
            done();
        return;
    }
    platform::runDetached(finExcel(page, &m_container, std::move(sheets), std::move(done)),
                          "inventory excel");
}

} // namespace velto::reports
