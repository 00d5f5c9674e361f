// DashboardApi: the single entry to the generated client. One facade over one transport hands
// out the API classes; each is created on first use and kept for the facade's lifetime.
#pragma once

#include "api/transport.h"

#include <memory>

namespace velto::api {

// Declarations are enough for the references and unique_ptr members below, which keeps the API
// headers out of whatever includes this one. A caller that uses an API object must include that
// class's own header.
class AiApi;
class AuthApi;
class AuthzApi;
class BookingsApi;
class BranchPlanApi;
class BranchesApi;
class CostingApi;
class CustomersApi;
class DeliveryApi;
class DevicesApi;
class DiscountsApi;
class FloorApi;
class FloorTransfersApi;
class InsightsApi;
class IntegrationsApi;
class InventoryApi;
class KitchenApi;
class LoyaltyApi;
class MenuApi;
class MetricsApi;
class OpenTicketsApi;
class OrdersApi;
class OrgsApi;
class PaymentMethodsApi;
class PurchasingApi;
class QrApi;
class RecipesApi;
class ReportsApi;
class ReservationsApi;
class StaffApi;
class StaffPoolApi;
class StocktakesApi;
class TillsApi;
class UploadsApi;
class UsersApi;
class WhatsappApi;

// A new API class needs five matching edits: a forward declaration, an accessor and a mutable slot
// here, and its include and accessor definition in facade.cpp. References handed out by the
// accessors point into objects the facade owns, so they must not be kept beyond its lifetime.
class DashboardApi
{
public:
    // Nothing is sent on creation.
    explicit DashboardApi(ApiTransportPtr transport);
    // Must stay defined out of line: a default body here would be compiled wherever the facade is
    // destroyed, and the API classes are incomplete there unless their headers happen to be
    // included.
    ~DashboardApi();
    // With the copies deleted and a destructor declared, no move operations are generated either.
    // A facade therefore stays where it was built; share it by reference or through a pointer.
    DashboardApi(const DashboardApi &) = delete;
    DashboardApi &operator=(const DashboardApi &) = delete;

    // Returns a reference to the member, so copy the pointer if it is needed after the facade is
    // gone.
    [[nodiscard]] const ApiTransportPtr &transport() const { return m_transport; }

    // In the declared (alphabetical) order of the fields.
    [[nodiscard]] const AiApi &ai() const;
    [[nodiscard]] const AuthApi &auth() const;
    [[nodiscard]] const AuthzApi &authz() const;
    [[nodiscard]] const BookingsApi &bookings() const;
    [[nodiscard]] const BranchPlanApi &branchPlan() const;
    [[nodiscard]] const BranchesApi &branches() const;
    [[nodiscard]] const CostingApi &costing() const;
    [[nodiscard]] const CustomersApi &customers() const;
    [[nodiscard]] const DeliveryApi &delivery() const;
    [[nodiscard]] const DevicesApi &devices() const;
    [[nodiscard]] const DiscountsApi &discounts() const;
    [[nodiscard]] const FloorApi &floor() const;
    [[nodiscard]] const FloorTransfersApi &floorTransfers() const;
    [[nodiscard]] const InsightsApi &insights() const;
    [[nodiscard]] const IntegrationsApi &integrations() const;
    [[nodiscard]] const InventoryApi &inventory() const;
    [[nodiscard]] const KitchenApi &kitchen() const;
    [[nodiscard]] const LoyaltyApi &loyalty() const;
    [[nodiscard]] const MenuApi &menu() const;
    [[nodiscard]] const MetricsApi &metrics() const;
    [[nodiscard]] const OpenTicketsApi &openTickets() const;
    [[nodiscard]] const OrdersApi &orders() const;
    [[nodiscard]] const OrgsApi &orgs() const;
    [[nodiscard]] const PaymentMethodsApi &paymentMethods() const;
    [[nodiscard]] const PurchasingApi &purchasing() const;
    [[nodiscard]] const QrApi &qr() const;
    [[nodiscard]] const RecipesApi &recipes() const;
    [[nodiscard]] const ReportsApi &reports() const;
    [[nodiscard]] const ReservationsApi &reservations() const;
    [[nodiscard]] const StaffApi &staff() const;
    [[nodiscard]] const StaffPoolApi &staffPool() const;
    [[nodiscard]] const StocktakesApi &stocktakes() const;
    [[nodiscard]] const TillsApi &tills() const;
    [[nodiscard]] const UploadsApi &uploads() const;
    [[nodiscard]] const UsersApi &users() const;
    [[nodiscard]] const WhatsappApi &whatsapp() const;

private:
    // The body lives in facade.cpp, so accessors that use it belong there too; an inline accessor
    // in this header would have no definition to instantiate.
    template<class Api> const Api &lazy(std::unique_ptr<Api> &slot) const;

    // Declared before the slots on purpose of order: members are destroyed in reverse, so the API
    // objects go first and the transport they were built on is released by the facade last.
    ApiTransportPtr m_transport;
    // Null until the accessor of the same name is first called. The slots are mutable because the
    // accessors are const, so even a const facade changes on first use.
    mutable std::unique_ptr<AiApi> m_ai;
    mutable std::unique_ptr<AuthApi> m_auth;
    mutable std::unique_ptr<AuthzApi> m_authz;
    mutable std::unique_ptr<BookingsApi> m_bookings;
    mutable std::unique_ptr<BranchPlanApi> m_branchPlan;
    mutable std::unique_ptr<BranchesApi> m_branches;
    mutable std::unique_ptr<CostingApi> m_costing;
    mutable std::unique_ptr<CustomersApi> m_customers;
    mutable std::unique_ptr<DeliveryApi> m_delivery;
    mutable std::unique_ptr<DevicesApi> m_devices;
    mutable std::unique_ptr<DiscountsApi> m_discounts;
    mutable std::unique_ptr<FloorApi> m_floor;
    mutable std::unique_ptr<FloorTransfersApi> m_floorTransfers;
    mutable std::unique_ptr<InsightsApi> m_insights;
    mutable std::unique_ptr<IntegrationsApi> m_integrations;
    mutable std::unique_ptr<InventoryApi> m_inventory;
    mutable std::unique_ptr<KitchenApi> m_kitchen;
    mutable std::unique_ptr<LoyaltyApi> m_loyalty;
    mutable std::unique_ptr<MenuApi> m_menu;
    mutable std::unique_ptr<MetricsApi> m_metrics;
    mutable std::unique_ptr<OpenTicketsApi> m_openTickets;
    mutable std::unique_ptr<OrdersApi> m_orders;
    mutable std::unique_ptr<OrgsApi> m_orgs;
    mutable std::unique_ptr<PaymentMethodsApi> m_paymentMethods;
    mutable std::unique_ptr<PurchasingApi> m_purchasing;
    mutable std::unique_ptr<QrApi> m_qr;
    mutable std::unique_ptr<RecipesApi> m_recipes;
    mutable std::unique_ptr<ReportsApi> m_reports;
    mutable std::unique_ptr<ReservationsApi> m_reservations;
    mutable std::unique_ptr<StaffApi> m_staff;
    mutable std::unique_ptr<StaffPoolApi> m_staffPool;
    mutable std::unique_ptr<StocktakesApi> m_stocktakes;
    mutable std::unique_ptr<TillsApi> m_tills;
    mutable std::unique_ptr<UploadsApi> m_uploads;
    mutable std::unique_ptr<UsersApi> m_users;
    mutable std::unique_ptr<WhatsappApi> m_whatsapp;
};

} // namespace velto::api
