/*
 * Gives each read of the orders area the same shape: a loader opens a client with serviceRead
 * under the path it depends on, then returns the client's own task for the request. The provider
 * definitions further down tie one loader to one key type, so a provider asked with a key runs its
 * loader with that key. List reads go through listFilters, which turns the key into request
 * filters. Key equality and the hashes at the end must agree, because they settle which reads
 * count as the same one.
 */
#include "orders/data/orders_queries.h"

#include "state/data/core_providers.h"
#include "state/format/time_zones.h"
#include "state/query/key_hash.h"
#include "state/query/service_read.h"

namespace velto::orders {

namespace {

// The page travels beside the filters, since listFilters leaves it out.
QCoro::Task<api::PaginatedOrders> loadList(platform::Ref ref, OrdersListKey key)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/orders"));
    return api->orders().listOrders(key.page, listFilters(key));
}

QCoro::Task<api::OrderFull> loadDetail(platform::Ref ref, QString orderId)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/orders/") + orderId);
    return api->orders().getOrder(orderId);
}

QCoro::Task<QList<api::OrgIngredient>> loadCatalog(platform::Ref ref, QString orgId)
{
    // The path names the organisation, and 300 seconds (five minutes) goes along as a third
    // argument that the other loaders leave at its default.
    const auto api = state::serviceRead(
        ref, QStringLiteral("/inventory/orgs/") + orgId + QStringLiteral("/catalog"),
        std::chrono::seconds(300));
    return api->inventory().listCatalog(orgId);
}

QCoro::Task<api::DeliveryOrder> loadDelivery(platform::Ref ref, QString id)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/delivery-orders/") + id);
    return api->delivery().getDeliveryOrder(id);
}

QCoro::Task<api::DeliverySalesReport> loadDeliverySales(platform::Ref ref, DeliverySalesKey key)
{
    // The branch id fills both the path and the request; the period goes into the request alone.
    const auto api = state::serviceRead(ref, QStringLiteral("/reports/branches/") + key.id
                                                 + QStringLiteral("/delivery-sales"));
    // Counted from the orders: a void takes its sale out.
    state::readsPaths(ref, {QStringLiteral("/orders")});
    return api->reports().branchDeliverySales(key.id, state::periodInstant(key.from),
                                              state::periodInstant(key.to));
}

QCoro::Task<api::CustomerDetail> loadOwner(platform::Ref ref, QString customerId)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/customers/") + customerId);
    return api->customers().getCustomer(customerId);
}

QCoro::Task<api::Branch> loadBranch(platform::Ref ref, QString branchId)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/branches/") + branchId);
    return api->branches().getBranch(branchId);
}

QCoro::Task<QList<api::MenuItem>> loadMenuItems(platform::Ref ref, QString orgId)
{
    // The path is the same for each organisation; orgId only shapes the request.
    const auto api = state::serviceRead(ref, QStringLiteral("/menu-items"));
    return api->menu().listMenuItems(orgId);
}

} // namespace

bool OrdersKeys::ordersEnabled(const state::Scope &scope)
{
    return scope.branchId.has_value() || scope.orgId.has_value();
}

// Takes only the branch and the period from the scope. With an organisation but no branch,
// ordersEnabled is true and branchId stays empty, so the request carries no branch filter.
OrdersListKey OrdersKeys::ordersFirstPage(const state::Scope &scope)
{
    OrdersListKey key;
    key.branchId = scope.branchId;
    key.from = scope.range.from();
    key.to = scope.range.to();
    key.page = 1;
    return key;
}

api::OrderListFilters listFilters(const OrdersListKey &key)
{
    api::OrderListFilters filters;
    filters.branchId = key.branchId;
    filters.tillId = key.till;
    filters.tellerName = key.teller;
    filters.waiterName = key.waiter;
    filters.paymentMethod = key.payment;
    filters.status = key.status;
    // An unset bound reaches periodInstant as an empty text, so that function settles what an open
    // end becomes.
    filters.from = state::periodInstant(key.from.value_or(QString()));
    filters.to = state::periodInstant(key.to.value_or(QString()));
    filters.orderType = key.type;
    filters.channel = key.channel;
    filters.excludeItems = key.exclude;
    return filters;
}

// Order 42 gives /orders, which the list and the delivery sales report read, and /orders/42, which
// the order's detail read uses.
state::StalePaths stale::orderVoided(const QString &orderId)
{
    return {QStringLiteral("/orders"), QStringLiteral("/orders/") + orderId};
}

// A const at namespace scope is private to its source file unless declared extern first, so these
// definitions need the header's declarations to be visible elsewhere.
const platform::Family<platform::FutureProvider<api::PaginatedOrders>, OrdersListKey>
    ordersListProvider{"ordersListProvider", loadList, platform::kAutoDispose};
const platform::Family<platform::FutureProvider<api::OrderFull>, QString> orderDetailProvider{
    "orderDetailProvider", loadDetail, platform::kAutoDispose};
const platform::Family<platform::FutureProvider<QList<api::OrgIngredient>>, QString>
    orderCatalogProvider{"orderCatalogProvider", loadCatalog, platform::kAutoDispose};
const platform::Family<platform::FutureProvider<api::DeliveryOrder>, QString> orderDeliveryProvider{
    "orderDeliveryProvider", loadDelivery, platform::kAutoDispose};
const platform::Family<platform::FutureProvider<api::DeliverySalesReport>, DeliverySalesKey>
    ordersDeliveryProvider{"ordersDeliveryProvider", loadDeliverySales, platform::kAutoDispose};
// A failed customer lookup reaches the sheet at once.
const platform::Family<platform::FutureProvider<api::CustomerDetail>, QString> orderOwnerProvider{
    "orderOwnerProvider", loadOwner, platform::kAutoDispose.withRetry(platform::neverRetry())};
const platform::Family<platform::FutureProvider<api::Branch>, QString> ordersExportBranchProvider{
    "ordersExportBranchProvider", loadBranch, platform::kAutoDispose};
const platform::Family<platform::FutureProvider<QList<api::MenuItem>>, QString>
    ordersMenuItemsProvider{"ordersMenuItemsProvider", loadMenuItems, platform::kAutoDispose};

} // namespace velto::orders

// Equal keys must hash alike, so this may use only fields that operator== compares. It takes all
// twelve; a new filter belongs here too, or keys that differ only in it will collide.
std::size_t std::hash<velto::orders::OrdersListKey>::operator()(
    const velto::orders::OrdersListKey &key) const noexcept
{
    return velto::state::hashKey(key.branchId, key.channel, key.exclude, key.from, key.page,
                                 key.payment, key.status, key.teller, key.till, key.to, key.type,
                                 key.waiter);
}

std::size_t std::hash<velto::orders::DeliverySalesKey>::operator()(
    const velto::orders::DeliverySalesKey &key) const noexcept
{
    return velto::state::hashKey(key.from, key.id, key.to);
}
