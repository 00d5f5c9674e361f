// The orders area's data: the key of one list query, the two scope rules that gate the orders
// queries, and the query providers of the list, one order, the ingredient catalogue, a delivery,
// the delivery sales report, an order's account holder and a branch record. Each reloads when the
// realtime bus announces a prefix of its path.
#pragma once

#include "api/client/branches.h"
#include "api/client/customers.h"
#include "api/client/delivery.h"
#include "api/client/inventory.h"
#include "api/client/menu.h"
#include "api/client/orders.h"
#include "api/client/reports.h"
#include "state/data/stale_paths.h"
#include "state/scope/state.h"

#include "platform/provider_async.h"

#include <QString>

#include <functional>
#include <optional>

namespace velto::orders {

struct OrdersListKey
{
    std::optional<QString> branchId;
    std::optional<QString> channel;
    std::optional<QString> exclude;
    std::optional<QString> from;
    qint64 page = 1;
    std::optional<QString> payment;
    std::optional<QString> status;
    std::optional<QString> teller;
    std::optional<QString> till;
    std::optional<QString> to;
    std::optional<QString> type;
    std::optional<QString> waiter;
    bool operator==(const OrdersListKey &) const = default;
};

struct DeliverySalesKey
{
    QString from;
    QString id;
    QString to;
    bool operator==(const DeliverySalesKey &) const = default;
};

// Scope rules of the orders queries.
struct OrdersKeys
{
    [[nodiscard]] static bool ordersEnabled(const state::Scope &scope);
    [[nodiscard]] static OrdersListKey ordersFirstPage(const state::Scope &scope);
};

// The request filters of a list key.
[[nodiscard]] api::OrderListFilters listFilters(const OrdersListKey &key);

// What the area's writes make stale.
namespace stale {
[[nodiscard]] state::StalePaths orderVoided(const QString &orderId);
} // namespace stale

} // namespace velto::orders

template<> struct std::hash<velto::orders::OrdersListKey>
{
    std::size_t operator()(const velto::orders::OrdersListKey &key) const noexcept;
};
template<> struct std::hash<velto::orders::DeliverySalesKey>
{
    std::size_t operator()(const velto::orders::DeliverySalesKey &key) const noexcept;
};

namespace velto::orders {

extern const platform::Family<platform::FutureProvider<api::PaginatedOrders>, OrdersListKey>
    ordersListProvider;
extern const platform::Family<platform::FutureProvider<api::OrderFull>, QString>
    orderDetailProvider;
extern const platform::Family<platform::FutureProvider<QList<api::OrgIngredient>>, QString>
    orderCatalogProvider;
extern const platform::Family<platform::FutureProvider<api::DeliveryOrder>, QString>
    orderDeliveryProvider;
extern const platform::Family<platform::FutureProvider<api::DeliverySalesReport>, DeliverySalesKey>
    ordersDeliveryProvider;
extern const platform::Family<platform::FutureProvider<api::CustomerDetail>, QString>
    orderOwnerProvider;
extern const platform::Family<platform::FutureProvider<api::Branch>, QString>
    ordersExportBranchProvider;
extern const platform::Family<platform::FutureProvider<QList<api::MenuItem>>, QString>
    ordersMenuItemsProvider;

} // namespace velto::orders
