// The purchasing page at "/inventory/purchasing": the branch's purchase orders (every branch's
// without one), the organisation's suppliers and, with a branch, its reorder suggestions, in
// three remembered tabs; a new order or supplier from the header, and the shown list exported.
#pragma once

#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"

#include <QWidget>

#include <memory>
#include <optional>

class QStackedWidget;

namespace velto::kit {
class DashButton;
class DashTabStrip;
} // namespace velto::kit

namespace velto::state {
class DashRememberedState;
} // namespace velto::state

namespace velto::pages {
class ListExport;
} // namespace velto::pages

namespace velto::inventory {

class PurchaseOrdersTab;
class ReorderTab;
class SuppliersTab;

class PurchasingPage : public QWidget
{
public:
    PurchasingPage(platform::ProviderContainer &container,
                   std::shared_ptr<platform::widgets::PageNavigator> navigator,
                   QWidget *parent = nullptr);
    ~PurchasingPage() override;

    // "orders", "suppliers" or "reorder": the tab shown (a remembered reorder tab shows the
    // orders while no branch is chosen).
    [[nodiscard]] QString view() const;
    void setView(const QString &view);
    [[nodiscard]] kit::DashTabStrip *tabs() const { return m_tabs; }
    [[nodiscard]] PurchaseOrdersTab *ordersTab() const { return m_orders; }
    [[nodiscard]] SuppliersTab *suppliersTab() const { return m_suppliers; }
    [[nodiscard]] ReorderTab *reorderTab() const { return m_reorder; }
    [[nodiscard]] kit::DashButton *newOrderButton() const { return m_newOrder; }
    [[nodiscard]] kit::DashButton *newSupplierButton() const { return m_newSupplier; }
    [[nodiscard]] pages::ListExport *exporter() const { return m_export; }

private:
    void apply();
    // The export follows the rows of the list it writes, whenever that list shows anew.
    void showExport();

    platform::ProviderContainer &m_container;
    platform::widgets::ProviderWatcher m_watcher;
    std::unique_ptr<state::DashRememberedState> m_memory;
    QString m_view = QStringLiteral("orders");
    std::optional<QString> m_orgId;
    std::optional<QString> m_branchId;
    QWidget *m_scaffold = nullptr;
    QWidget *m_noOrg = nullptr;
    kit::DashTabStrip *m_tabs = nullptr;
    QStackedWidget *m_stack = nullptr;
    PurchaseOrdersTab *m_orders = nullptr;
    SuppliersTab *m_suppliers = nullptr;
    ReorderTab *m_reorder = nullptr;
    kit::DashButton *m_newOrder = nullptr;
    kit::DashButton *m_newSupplier = nullptr;
    pages::ListExport *m_export = nullptr;
};

} // namespace velto::inventory
