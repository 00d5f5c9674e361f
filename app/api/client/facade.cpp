/*
 * Builds the API classes on demand behind one facade. Each accessor passes its own slot to lazy,
 * which fills an empty slot with an object built on the shared transport and returns a reference
 * to the object in it. Slots are never reset, so a returned reference stays valid until the facade
 * is destroyed. The includes matter beyond the accessors: creating and destroying the objects
 * needs their full definitions, which facade.h only declares.
 */
#include "api/client/facade.h"

#include "api/client/ai.h"
#include "api/client/auth.h"
#include "api/client/authz.h"
#include "api/client/bookings.h"
#include "api/client/branch_plan.h"
#include "api/client/branches.h"
#include "api/client/costing.h"
#include "api/client/customers.h"
#include "api/client/delivery.h"
#include "api/client/devices.h"
#include "api/client/discounts.h"
#include "api/client/floor.h"
#include "api/client/floor_transfers.h"
#include "api/client/insights.h"
#include "api/client/integrations.h"
#include "api/client/inventory.h"
#include "api/client/kitchen.h"
#include "api/client/loyalty.h"
#include "api/client/menu.h"
#include "api/client/metrics.h"
#include "api/client/open_tickets.h"
#include "api/client/orders.h"
#include "api/client/orgs.h"
#include "api/client/payment_methods.h"
#include "api/client/purchasing.h"
#include "api/client/qr.h"
#include "api/client/recipes.h"
#include "api/client/reports.h"
#include "api/client/reservations.h"
#include "api/client/staff.h"
#include "api/client/staff_pool.h"
#include "api/client/stocktakes.h"
#include "api/client/tills.h"
#include "api/client/uploads.h"
#include "api/client/users.h"
#include "api/client/whatsapp.h"

namespace velto::api {

DashboardApi::DashboardApi(ApiTransportPtr transport)
    : m_transport(std::move(transport))
{}

// Defaulted here and not in the header because the unique_ptr members delete their objects at this
// point, and that needs complete types.
DashboardApi::~DashboardApi() = default;

// Const, yet able to fill the slot, because the slots are mutable members. The check and the
// assignment take no lock, so first calls from several threads need synchronisation by the caller.
template<class Api> const Api &DashboardApi::lazy(std::unique_ptr<Api> &slot) const
{
    // The transport is passed on without std::move; moving it would take it away from the classes
    // created later. If construction throws, the slot stays empty and the next call tries again.
    if (!slot)
        slot = std::make_unique<Api>(m_transport);
    return *slot;
}

const AiApi &DashboardApi::ai() const
{
    // The first call finds m_ai empty and builds the object; a second call skips that and returns
    // the same one.
    return lazy(m_ai);
}
const AuthApi &DashboardApi::auth() const
{
    return lazy(m_auth);
}
const AuthzApi &DashboardApi::authz() const
{
    return lazy(m_authz);
}
const BookingsApi &DashboardApi::bookings() const
{
    return lazy(m_bookings);
}
const BranchPlanApi &DashboardApi::branchPlan() const
{
    return lazy(m_branchPlan);
}
const BranchesApi &DashboardApi::branches() const
{
    return lazy(m_branches);
}
const CostingApi &DashboardApi::costing() const
{
    return lazy(m_costing);
}
const CustomersApi &DashboardApi::customers() const
{
    return lazy(m_customers);
}
const DeliveryApi &DashboardApi::delivery() const
{
    return lazy(m_delivery);
}
const DevicesApi &DashboardApi::devices() const
{
    // So devices().listDevices(branchId) builds a DevicesApi at most once, then makes the request
    // through it.
    return lazy(m_devices);
}
const DiscountsApi &DashboardApi::discounts() const
{
    return lazy(m_discounts);
}
const FloorApi &DashboardApi::floor() const
{
    return lazy(m_floor);
}
const FloorTransfersApi &DashboardApi::floorTransfers() const
{
    return lazy(m_floorTransfers);
}
const InsightsApi &DashboardApi::insights() const
{
    return lazy(m_insights);
}
const IntegrationsApi &DashboardApi::integrations() const
{
    return lazy(m_integrations);
}
const InventoryApi &DashboardApi::inventory() const
{
    return lazy(m_inventory);
}
const KitchenApi &DashboardApi::kitchen() const
{
    return lazy(m_kitchen);
}
const LoyaltyApi &DashboardApi::loyalty() const
{
    return lazy(m_loyalty);
}
const MenuApi &DashboardApi::menu() const
{
    return lazy(m_menu);
}
const MetricsApi &DashboardApi::metrics() const
{
    return lazy(m_metrics);
}
const OpenTicketsApi &DashboardApi::openTickets() const
{
    return lazy(m_openTickets);
}
const OrdersApi &DashboardApi::orders() const
{
    return lazy(m_orders);
}
const OrgsApi &DashboardApi::orgs() const
{
    return lazy(m_orgs);
}
const PaymentMethodsApi &DashboardApi::paymentMethods() const
{
    return lazy(m_paymentMethods);
}
const PurchasingApi &DashboardApi::purchasing() const
{
    return lazy(m_purchasing);
}
const QrApi &DashboardApi::qr() const
{
    return lazy(m_qr);
}
const RecipesApi &DashboardApi::recipes() const
{
    return lazy(m_recipes);
}
const ReportsApi &DashboardApi::reports() const
{
    return lazy(m_reports);
}
const ReservationsApi &DashboardApi::reservations() const
{
    return lazy(m_reservations);
}
const StaffApi &DashboardApi::staff() const
{
    return lazy(m_staff);
}
const StaffPoolApi &DashboardApi::staffPool() const
{
    // The slot decides the class: lazy deduces Api from its argument, so m_staff here would yield
    // a StaffApi. Keep slot and return type paired, above all where names are close.
    return lazy(m_staffPool);
}
const StocktakesApi &DashboardApi::stocktakes() const
{
    return lazy(m_stocktakes);
}
const TillsApi &DashboardApi::tills() const
{
    return lazy(m_tills);
}
const UploadsApi &DashboardApi::uploads() const
{
    return lazy(m_uploads);
}
const UsersApi &DashboardApi::users() const
{
    return lazy(m_users);
}
const WhatsappApi &DashboardApi::whatsapp() const
{
    return lazy(m_whatsapp);
}

} // namespace velto::api
