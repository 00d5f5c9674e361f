// The inventory reports at "/reports/inventory", behind the report gate: consumption, shrinkage,
// waste and purchase-order lead time for the scope's branch or the whole organisation (a toggle
// the page remembers with its tab), and low stock for the branch chosen or else the organisation;
// each period tab exports the answer on screen, low stock from its own table.
#pragma once

#include "reports/data/inventory.h"

#include "reports/data/foundations.h"

#include "pages/report_page.h"
#include "shell/area.h"

#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"

#include <QPointer>
#include <QWidget>

#include <map>

#include <functional>
#include <memory>
#include <vector>

namespace velto::state {
class DashPrefetcher;
struct Scope;
} // namespace velto::state

namespace velto::kit {
class DashExportButton;
class DashSegmentedControl;
class DashTabStrip;
} // namespace velto::kit

namespace velto::pages {
class ReportPage;
} // namespace velto::pages

namespace velto::reports {

// Reads the consumption the page opens on ahead of it.
void prefetchInventoryReports(state::DashPrefetcher &prefetcher, const state::Scope &scope);
[[nodiscard]] shell::DashRoute inventoryReportsRoute();

class InventoryReportsPage : public QWidget
{
public:
    InventoryReportsPage(platform::ProviderContainer &container,
                         std::shared_ptr<platform::widgets::PageNavigator> navigator,
                         QWidget *parent = nullptr);
    ~InventoryReportsPage() override;

    // Null behind the gate or without an organisation.
    [[nodiscard]] pages::ReportPage *report() const { return m_report; }
    [[nodiscard]] QWidget *content() const { return m_content; }
    // Out of line: the pointer's conversion needs the control's whole type.
    [[nodiscard]] kit::DashSegmentedControl *scopeToggle() const;
    [[nodiscard]] InventoryScope inventoryScope() const { return m_of; }
    void selectInventoryScope(InventoryScope of);

private:
    void apply();
    void applyExport();
    // A tab of the period's figures of the chosen scope, read once a branch or the organisation
    // is chosen; and the branch's low stock.
    pages::ReportTab periodTab(InvPeriodTab kind, std::function<QWidget *()> view);
    pages::ReportTab lowStockTab();
    void viewChanged();
    QWidget *scopeFilter(InvPeriodTab tab);
    // What a period tab shows for the scope.
    [[nodiscard]] std::vector<pages::ShownRead> reads(InvPeriodTab tab, InventoryScope of);
    // watch: from the page's own making, so a new answer makes it again.
    int rowCount(InvPeriodTab tab, bool watch);
    void runExport(InvPeriodTab tab, bool excel, std::function<void()> done);

    platform::ProviderContainer &m_container;
    platform::widgets::ProviderWatcher m_watcher;
    InventoryScope m_of = InventoryScope::Branch;
    bool m_restored = false;
    QString m_shape;
    QWidget *m_content = nullptr;
    pages::ReportPage *m_report = nullptr;
    QPointer<kit::DashSegmentedControl> m_toggle;
};

} // namespace velto::reports
