/*
 * Builds the three purchasing tabs, the header buttons and the export, then keeps them in step
 * with the current scope. The state is one view name plus the organisation and branch ids that
 * apply() copies from the scope provider. view() resolves the stored name against the branch, and
 * the strip, the stack, the buttons and the export go by that resolved name. apply() closes the
 * constructor, follows setView() and answers changes in what the page watches.
 */
#include "inventory/purchasing_page.h"

#include "inventory/data/purchasing_export.h"
#include "inventory/no_org_page.h"
#include "inventory/po_dialog.h"
#include "inventory/purchasing_tabs.h"
#include "inventory/supplier_dialog.h"

#include "pages/list_export.h"

#include "kit/buttons.h"
#include "kit/page.h"
#include "kit/tabs.h"
#include "platform/future.h"
#include "state/catalog/ingredients.h"
#include "state/data/query_cache.h"
#include "state/i18n/providers.h"
#include "state/i18n/strings.h"
#include "state/memory/remembered_state.h"
#include "state/scope/state.h"

#include <QCoroTask>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace velto::inventory {

namespace {

// The order must match the order in which the constructor adds the tabs to the stack: apply() uses
// a name's position here as the stack index, so "suppliers" shows index 1.
const QStringList kPurchasingViews{QStringLiteral("orders"), QStringLiteral("suppliers"),
                                   QStringLiteral("reorder")};

} // namespace

PurchasingPage::PurchasingPage(platform::ProviderContainer &container,
                               std::shared_ptr<platform::widgets::PageNavigator> navigator,
                               QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_watcher(this, container, [this] { apply(); })
{
    // The closing apply() uses the scaffold, strip, stack and buttons without null checks, so all
    // of them are built before it. m_memory is also made first, as setView() goes through it.
    setObjectName(QStringLiteral("purchasing-page"));
    const state::Translator t = container.read(state::tProvider);
    m_tabs = new kit::DashTabStrip;
    m_tabs->setObjectName(QStringLiteral("purchasing-tabs"));
    m_tabs->setOnSelect([this](const QVariant &value) { setView(value.toString()); });
    m_tabs->setOnIntent([this](const QVariant &value) {
        // Reorder suggestions are keyed by branch, so without one there is nothing to warm.
        if (value.toString() == u"reorder" && m_branchId)
            state::DashPrefetcher(m_container).warm(reorderSuggestionsProvider(*m_branchId));
    });
    m_stack = new QStackedWidget;
    m_orders = new PurchaseOrdersTab(container, navigator);
    m_suppliers = new SuppliersTab(container, navigator);
    m_reorder = new ReorderTab(container);
    m_stack->addWidget(m_orders);
    m_stack->addWidget(m_suppliers);
    m_stack->addWidget(m_reorder);

    // The whole loaded list of the tab shown: the orders, else the suppliers.
    pages::ListExportSpec exporting;
    exporting.name = QStringLiteral("purchasing-export");
    // The view, the lists and the branch are read when the workbook is asked for, not when this
    // closure is made, so the file follows the tab shown at that moment.
    exporting.excel = pages::workbookExport(this, &m_container, [this] {
        const state::Translator tr = m_container.read(state::tProvider);
        return view() == u"orders" ? ordersWorkbook(tr, m_orders->orders(), !m_branchId)
                                   : suppliersWorkbook(tr, m_suppliers->suppliers());
    });
    m_export = new pages::ListExport(this, std::move(exporting));
    // Either tab may call this while hidden: showExport() looks at the current view, not at the
    // caller.
    m_orders->setOnShown([this] { showExport(); });
    m_suppliers->setOnShown([this] { showExport(); });
    m_newOrder = new kit::DashButton(t(QStringLiteral("inventory.purchasing.newOrder")));
    m_newOrder->setObjectName(QStringLiteral("purchasing-new-order"));
    m_newOrder->setIcon(QStringLiteral("plus-circle"));
    m_newOrder->setVariant(kit::DashButtonVariant::Primary);
    // Reads the branch at the click, so the order goes to the one apply() stored last.
    m_newOrder->setAction([this] {
        if (m_branchId)
            (void)showPurchaseOrderDialog(this, m_container, *m_branchId);
    });
    m_newSupplier = new kit::DashButton(t(QStringLiteral("inventory.purchasing.newSupplier")));
    m_newSupplier->setObjectName(QStringLiteral("purchasing-new-supplier"));
    m_newSupplier->setIcon(QStringLiteral("plus-circle"));
    m_newSupplier->setVariant(kit::DashButtonVariant::Primary);
    m_newSupplier->setAction([this] {
        if (m_orgId)
            (void)showSupplierDialog(this, m_container, *m_orgId);
    });

    kit::DashPageHeaderSpec header;
    header.title = t(QStringLiteral("inventory.purchasing.title"));
    header.actions = {m_export->button(), m_newOrder, m_newSupplier};
    header.tabs = m_tabs;
    m_scaffold = new kit::DashPageScaffold(std::move(header), m_stack, kit::DashPageWidth::Full);
    m_noOrg = inventoryNoOrgPage(t(QStringLiteral("inventory.purchasing.title")),
                                 QStringLiteral("boxes"), kit::DashPageWidth::Full,
                                 t(QStringLiteral("inventory.pickOrg")));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Both stand in the layout; apply() shows one and hides the other by whether an organisation
    // is chosen.
    outer->addWidget(m_scaffold);
    outer->addWidget(m_noOrg);

    state::DashRememberedState::Page memory;
    memory.memoryKey = QStringLiteral("inventory.purchasing.view");
    // Stores the raw m_view, not view(), so a reorder tab is still remembered after a spell
    // without a branch.
    memory.rememberedValues = [this] { return QVariantMap{{QStringLiteral("view"), m_view}}; };
    memory.restoreRemembered = [this](const state::DashMemo &memo) {
        const QString view = memo.get<QString>(QStringLiteral("view")).value_or(QString());
        // A missing or unknown name becomes the orders. With the same check in setView(), m_view
        // is always in kPurchasingViews and its index is never -1.
        m_view = kPurchasingViews.contains(view) ? view : QStringLiteral("orders");
    };
    m_memory = std::make_unique<state::DashRememberedState>(container, std::move(memory));
    apply();
}

PurchasingPage::~PurchasingPage() = default;

QString PurchasingPage::view() const
{
    // Leaves m_view as it is: a stored "reorder" reads as "orders" without a branch and as
    // "reorder" again once one is chosen.
    return m_view == u"reorder" && !m_branchId ? QStringLiteral("orders") : m_view;
}

void PurchasingPage::setView(const QString &view)
{
    if (!kPurchasingViews.contains(view))
        return;
    m_memory->setState([this, view] { m_view = view; });
    apply();
}

// Stores the ids before anything calls view(), whose answer depends on the branch.
void PurchasingPage::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::Scope scope = m_watcher.watch(state::currentScopeProvider);
    m_orgId = scope.orgId;
    m_branchId = scope.branchId;
    m_scaffold->setVisible(m_orgId.has_value());
    m_noOrg->setVisible(!m_orgId);
    // The providers below need an organisation id; without one the tabs and buttons keep their
    // last state behind the hidden scaffold.
    if (!m_orgId)
        return;
    // Kept loaded for the order dialog while the page stands.
    (void)m_watcher.watch(inventorySuppliersProvider(*m_orgId));
    (void)m_watcher.watch(state::inventoryCatalogProvider(*m_orgId));
    const QString shown = view();
    // Suggestions are a branch's: without one their tab stands disabled.
    std::vector<kit::DashTab> tabs{
        {QStringLiteral("orders"), t(QStringLiteral("inventory.purchasing.orders")), std::nullopt,
         QStringLiteral("truck")},
        {QStringLiteral("suppliers"), t(QStringLiteral("inventory.purchasing.suppliers")),
         std::nullopt, QStringLiteral("users")},
        {QStringLiteral("reorder"), t(QStringLiteral("inventory.purchasing.reorder")), std::nullopt,
         QStringLiteral("trending-down"), m_branchId.has_value()}};
    m_tabs->setTabs(std::move(tabs), shown);
    m_stack->setCurrentIndex(int(kPurchasingViews.indexOf(shown)));
    m_newOrder->setVisible(shown == u"orders");
    // The order button stays visible but disabled without a branch, while a supplier needs only
    // the organisation, which is certain by this point.
    m_newOrder->setEnabled(m_branchId.has_value());
    m_newSupplier->setVisible(shown == u"suppliers");
    showExport();
}

void PurchasingPage::showExport()
{
    // Null until the constructor has built the export, so an earlier call has nothing to update.
    if (!m_export)
        return;
    // For the suppliers this counts the whole loaded answer, so a search that matches none of them
    // leaves the export available.
    m_export->setAvailable(view() == u"orders" ? !m_orders->orders().isEmpty()
                                               : !m_suppliers->suppliers().isEmpty());
}

} // namespace velto::inventory
