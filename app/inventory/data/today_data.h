// The inventory day view's reads and rules: the day in the scope's zone, the stock value and the
// low stock of a branch or of the whole organisation, the organisation's orders due by the end
// of today, and what the page counts of them.
#pragma once

#include "inventory/data/inventory_queries.h"

#include "api/client/reports_inventory.h"
#include "state/format/dash_format.h"

#include <QList>
#include <QString>

#include <optional>

namespace velto::inventory {

// Today in the scope's zone as UTC instants: local midnight and the millisecond before the next.
struct TodayBounds
{
    QString startIso;
    QString endIso;
    bool operator==(const TodayBounds &) const = default;
};

[[nodiscard]] TodayBounds todayBounds(const state::DashFormat &format);

// A branch's figures, or the organisation's when no branch is chosen.
struct TodayScopeKey
{
    QString orgId;
    std::optional<QString> branchId;
    bool operator==(const TodayScopeKey &) const = default;
};

struct TodayOrdersKey
{
    QString expectedBefore; // ISO, UTC
    QString orgId;
    bool operator==(const TodayOrdersKey &) const = default;
};

} // namespace velto::inventory

template<> struct std::hash<velto::inventory::TodayScopeKey>
{
    std::size_t operator()(const velto::inventory::TodayScopeKey &key) const noexcept;
};
template<> struct std::hash<velto::inventory::TodayOrdersKey>
{
    std::size_t operator()(const velto::inventory::TodayOrdersKey &key) const noexcept;
};

namespace velto::inventory {

extern const InventoryQuery<api::InventoryValuationReport, TodayScopeKey> todayValuationProvider;
extern const InventoryQuery<QList<api::LowStockRow>, TodayScopeKey> todayLowStockProvider;
extern const InventoryQuery<QList<api::PurchaseOrder>, TodayOrdersKey> todayOrdersProvider;

// The orders still to arrive ("ordered", "partially_received"), in order.
[[nodiscard]] QList<api::PurchaseOrder> arrivingOrders(const QList<api::PurchaseOrder> &orders);
// The movements made at or after the instant, in order.
[[nodiscard]] QList<api::StockMovement> wasteSince(const QList<api::StockMovement> &movements,
                                                   api::ApiDateTime since);
[[nodiscard]] QString lowStockRowKey(const api::LowStockRow &row);
// What a low-stock row orders: the suggestion rounded up, at least 1.
[[nodiscard]] double reorderQuantity(double suggested);
// The rows out of stock (at or below zero).
[[nodiscard]] int criticalCount(const QList<api::LowStockRow> &rows);
// The stock rows never counted or last counted more than 14 days before now.
[[nodiscard]] int countsDue(const QList<api::BranchStockRow> &rows, api::ApiDateTime now);
// An arriving order's title reference: its own, else "#" and half its id (8 from 18 on).
[[nodiscard]] QString arrivingReference(const api::PurchaseOrder &order);

} // namespace velto::inventory
