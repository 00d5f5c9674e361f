/*
 * Defines the queries behind the orders pages as families of future providers, keyed by an id or
 * by a key struct. A loader sets up the web cache, watches the realtime epoch of its path, reads
 * the API client and hands back the client's task. The epoch paths are the link to writes:
 * SellInvalidate names the same paths after a void, so the strings on both sides have to stay
 * equal. The std::hash definitions at the end let the two struct keys be looked up in a family.
 */
#include "orders/providers.h"

#include "state/data/core_providers.h"
#include "state/format/time_zones.h"
#include "state/query/lifetime.h"

#include <QHashFunctions>

namespace velto::orders {

namespace {

// Folds one optional field into the seed. A missing field adds 0 and a present one its hash plus
// 1, so a present text that hashes to 0 still differs from a missing one. Multiplying by 31 first
// makes position count: from seed 1, the additions 5 then 7 give 1123, while 7 then 5 give 1183.
std::size_t mix(std::size_t seed, const std::optional<QString> &value)
{
    return seed * 31 + (value ? qHash(*value) + 1 : 0);
}

QCoro::Task<api::PaginatedOrders> loadList(platform::Ref ref, OrdersListKey key)
{
    state::webCache(ref);
    (void)ref.watch(state::realtimeEpochProvider(QStringLiteral("/orders")));
    const auto api = ref.read(state::apiProvider);
    return api->orders().listOrders(key.page, listFilters(key));
}

QCoro::Task<api::OrderFull> loadDetail(platform::Ref ref, QString orderId)
{
    state::webCache(ref);
    (void)ref.watch(state::realtimeEpochProvider(QStringLiteral("/orders/") + orderId));
    const auto api = ref.read(state::apiProvider);
    return api->orders().getOrder(orderId);
}

QCoro::Task<QList<api::OrgIngredient>> loadCatalog(platform::Ref ref, QString orgId)
{
    // The catalog passes its own span of 300 seconds, where the other loaders take webCache's
    // default.
    state::webCache(ref, std::chrono::seconds(300));
    (void)ref.watch(state::realtimeEpochProvider(QStringLiteral("/inventory/orgs/") + orgId
                                                 + QStringLiteral("/catalog")));
    const auto api = ref.read(state::apiProvider);
    return api->inventory().listCatalog(orgId);
}

QCoro::Task<api::DeliveryOrder> loadDelivery(platform::Ref ref, QString id)
{
    state::webCache(ref);
    (void)ref.watch(state::realtimeEpochProvider(QStringLiteral("/delivery-orders/") + id));
    const auto api = ref.read(state::apiProvider);
    return api->delivery().getDeliveryOrder(id);
}

QCoro::Task<api::DeliverySalesReport> loadDeliverySales(platform::Ref ref, DeliverySalesKey key)
{
    state::webCache(ref);
    (void)ref.watch(state::realtimeEpochProvider(QStringLiteral("/reports/branches/") + key.id
                                                 + QStringLiteral("/delivery-sales")));
    const auto api = ref.read(state::apiProvider);
    // The key holds the period as text and both ends become instants just before the call, so keys
    // with equal text share one report.
    return api->reports().branchDeliverySales(key.id, state::periodInstant(key.from),
                                              state::periodInstant(key.to));
}

QCoro::Task<api::CustomerDetail> loadOwner(platform::Ref ref, QString customerId)
{
    state::webCache(ref);
    (void)ref.watch(state::realtimeEpochProvider(QStringLiteral("/customers/") + customerId));
    const auto api = ref.read(state::apiProvider);
    return api->customers().getCustomer(customerId);
}

QCoro::Task<api::Branch> loadBranch(platform::Ref ref, QString branchId)
{
    state::webCache(ref);
    (void)ref.watch(state::realtimeEpochProvider(QStringLiteral("/branches/") + branchId));
    const auto api = ref.read(state::apiProvider);
    return api->branches().getBranch(branchId);
}

QCoro::Task<QList<api::MenuItem>> loadMenuItems(platform::Ref ref, QString orgId)
{
    // The epoch path below carries no org id, so it is the same one whichever org the family key
    // names.
    state::webCache(ref);
    (void)ref.watch(state::realtimeEpochProvider(QStringLiteral("/menu-items")));
    const auto api = ref.read(state::apiProvider);
    return api->menu().listMenuItems(orgId);
}

} // namespace

bool OrdersKeys::ordersEnabled(const state::Scope &scope)
{
    return scope.branchId.has_value() || scope.orgId.has_value();
}

// Sets the scope's branch and period and page 1, and leaves the other filters missing. A warmed
// answer is found again only under an equal key, so a filter set here would have to match what the
// reader asks with.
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
    // A missing end of the period reaches periodInstant as an empty string. The page is not among
    // the filters; loadList passes it beside them.
    filters.from = state::periodInstant(key.from.value_or(QString()));
    filters.to = state::periodInstant(key.to.value_or(QString()));
    filters.orderType = key.type;
    filters.channel = key.channel;
    filters.excludeItems = key.exclude;
    return filters;
}

// Names the epoch paths that loadList and loadDetail watch: for order "42" these are "/orders" and
// "/orders/42".
std::vector<QString> SellInvalidate::orderVoided(const QString &orderId)
{
    return {QStringLiteral("/orders"), QStringLiteral("/orders/") + orderId};
}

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

std::size_t std::hash<velto::orders::OrdersListKey>::operator()(
    const velto::orders::OrdersListKey &key) const noexcept
{
    std::size_t seed = std::size_t(key.page);
    for (const auto *field : {&key.branchId, &key.channel, &key.exclude, &key.from, &key.payment,
                              &key.status, &key.teller, &key.till, &key.to, &key.type, &key.waiter})
        seed = velto::orders::mix(seed, *field);
    return seed;
}

std::size_t std::hash<velto::orders::DeliverySalesKey>::operator()(
    const velto::orders::DeliverySalesKey &key) const noexcept
{
    // The multipliers keep equal texts from cancelling out: with a plain XOR, a period whose from
    // and to are the same would vanish from the hash and leave the id alone.
    return qHash(key.from) ^ (qHash(key.id) * 31) ^ (qHash(key.to) * 131);
}
