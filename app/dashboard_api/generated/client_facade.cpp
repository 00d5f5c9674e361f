/*
 * Gives access to the API clients of each area through one object that holds a single transport.
 * An accessor passes its slot to lazy(), which builds the client on first use and returns the same
 * one from then on. Clients that are never asked for are never built.
 */
#include "dashboard_api/generated/client_facade.h"

#include "dashboard_api/generated/client_ai.h"
#include "dashboard_api/generated/client_auth.h"
#include "dashboard_api/generated/client_authz.h"
#include "dashboard_api/generated/client_bookings.h"
#include "dashboard_api/generated/client_branch_plan.h"
#include "dashboard_api/generated/client_branches.h"
#include "dashboard_api/generated/client_costing.h"
#include "dashboard_api/generated/client_customers.h"
#include "dashboard_api/generated/client_delivery.h"
#include "dashboard_api/generated/client_devices.h"
#include "dashboard_api/generated/client_discounts.h"
#include "dashboard_api/generated/client_floor.h"
#include "dashboard_api/generated/client_floor_transfers.h"
#include "dashboard_api/generated/client_insights.h"
#include "dashboard_api/generated/client_integrations.h"
#include "dashboard_api/generated/client_inventory.h"
#include "dashboard_api/generated/client_kitchen.h"
#include "dashboard_api/generated/client_loyalty.h"
#include "dashboard_api/generated/client_menu.h"
#include "dashboard_api/generated/client_metrics.h"
#include "dashboard_api/generated/client_open_tickets.h"
#include "dashboard_api/generated/client_orders.h"
#include "dashboard_api/generated/client_orgs.h"
#include "dashboard_api/generated/client_payment_methods.h"
#include "dashboard_api/generated/client_purchasing.h"
#include "dashboard_api/generated/client_qr.h"
#include "dashboard_api/generated/client_recipes.h"
#include "dashboard_api/generated/client_reports.h"
#include "dashboard_api/generated/client_reservations.h"
#include "dashboard_api/generated/client_staff.h"
#include "dashboard_api/generated/client_staff_pool.h"
#include "dashboard_api/generated/client_stocktakes.h"
#include "dashboard_api/generated/client_tills.h"
#include "dashboard_api/generated/client_uploads.h"
#include "dashboard_api/generated/client_users.h"
#include "dashboard_api/generated/client_whatsapp.h"

namespace velto::api {

// Builds no client yet; the transport is only stored for lazy() to use later.
DashboardApi::DashboardApi(ApiTransportPtr transport) : m_transport(std::move(transport)) {}

// Defined here because deleting through the unique_ptr slots needs the complete client types,
// which the includes above supply.
DashboardApi::~DashboardApi() = default;

// Works on the slot by reference, so it can fill a member even though the accessors are const; the
// slots have to be mutable for that. As the template's body is in this source file, the accessors
// that use it belong here too.
template <class Api>
const Api &DashboardApi::lazy(std::unique_ptr<Api> &slot) const
{
    // Nothing here locks, so first calls for the same client must not overlap on two threads. The
    // transport is passed without a move, which keeps it available for the next client.
    if (!slot)
        slot = std::make_unique<Api>(m_transport);
    // The reference stays valid as long as the facade lives, because no slot is reset or replaced
    // once filled.
    return *slot;
}

// The slot's type tells lazy() which client to build, so a new area needs its include, its slot
// and an accessor of this form.
const AiApi &DashboardApi::ai() const { return lazy(m_ai); }
const AuthApi &DashboardApi::auth() const { return lazy(m_auth); }
const AuthzApi &DashboardApi::authz() const { return lazy(m_authz); }
const BookingsApi &DashboardApi::bookings() const { return lazy(m_bookings); }
const BranchPlanApi &DashboardApi::branchPlan() const { return lazy(m_branchPlan); }
const BranchesApi &DashboardApi::branches() const { return lazy(m_branches); }
const CostingApi &DashboardApi::costing() const { return lazy(m_costing); }
const CustomersApi &DashboardApi::customers() const { return lazy(m_customers); }
const DeliveryApi &DashboardApi::delivery() const { return lazy(m_delivery); }
const DevicesApi &DashboardApi::devices() const { return lazy(m_devices); }
const DiscountsApi &DashboardApi::discounts() const { return lazy(m_discounts); }
const FloorApi &DashboardApi::floor() const { return lazy(m_floor); }
const FloorTransfersApi &DashboardApi::floorTransfers() const { return lazy(m_floorTransfers); }
const InsightsApi &DashboardApi::insights() const { return lazy(m_insights); }
const IntegrationsApi &DashboardApi::integrations() const { return lazy(m_integrations); }
const InventoryApi &DashboardApi::inventory() const { return lazy(m_inventory); }
const KitchenApi &DashboardApi::kitchen() const { return lazy(m_kitchen); }
// The wallet dialog's refresh calls this from a coroutine that holds the facade by shared_ptr, so
// the returned client outlasts the wait for the answer.
const LoyaltyApi &DashboardApi::loyalty() const { return lazy(m_loyalty); }
const MenuApi &DashboardApi::menu() const { return lazy(m_menu); }
const MetricsApi &DashboardApi::metrics() const { return lazy(m_metrics); }
const OpenTicketsApi &DashboardApi::openTickets() const { return lazy(m_openTickets); }
const OrdersApi &DashboardApi::orders() const { return lazy(m_orders); }
const OrgsApi &DashboardApi::orgs() const { return lazy(m_orgs); }
const PaymentMethodsApi &DashboardApi::paymentMethods() const { return lazy(m_paymentMethods); }
const PurchasingApi &DashboardApi::purchasing() const { return lazy(m_purchasing); }
const QrApi &DashboardApi::qr() const { return lazy(m_qr); }
const RecipesApi &DashboardApi::recipes() const { return lazy(m_recipes); }
const ReportsApi &DashboardApi::reports() const { return lazy(m_reports); }
const ReservationsApi &DashboardApi::reservations() const { return lazy(m_reservations); }
const StaffApi &DashboardApi::staff() const { return lazy(m_staff); }
// Has its own slot beside staff(), as floorTransfers() has beside floor(): using one doesn't build
// the other.
const StaffPoolApi &DashboardApi::staffPool() const { return lazy(m_staffPool); }
const StocktakesApi &DashboardApi::stocktakes() const { return lazy(m_stocktakes); }
const TillsApi &DashboardApi::tills() const { return lazy(m_tills); }
const UploadsApi &DashboardApi::uploads() const { return lazy(m_uploads); }
const UsersApi &DashboardApi::users() const { return lazy(m_users); }
const WhatsappApi &DashboardApi::whatsapp() const { return lazy(m_whatsapp); }

} // namespace velto::api
