/*
 * Works out the current day in the scope's zone, loads stock value, low stock and purchase orders
 * from the service, and sifts the rows for a daily page. Each provider runs one loader for its
 * key; the loader announces the path it will read through serviceRead and then makes the matching
 * call. The other functions depend only on their arguments and can be called in any order. The
 * hashes at the end let the two key types serve as lookup keys.
 */
#include "inventory/data/today_data.h"

#include "state/query/key_hash.h"
#include "state/query/service_read.h"

#include "api/client/facade.h"
#include "api/client/reports.h"
#include "api/codec.h"

#include <QCoroTask>

#include <cmath>

namespace velto::inventory {

// Takes the calendar date from the zone's clock and asks the format for both ends of that date,
// the final true choosing the end. At 14:30 on 5 March 2026 the fields are 2026, 2 and 5.
TodayBounds todayBounds(const state::DashFormat &format)
{
    // The zone's wall clock, read as UTC fields.
    const auto local = std::chrono::floor<std::chrono::days>(format.zoneNow());
    const std::chrono::year_month_day day{local};
    const int year = int(day.year());
    // chrono counts months from 1 and the boundary call from 0, so March goes from 3 to 2.
    const int month0 = int(unsigned(day.month())) - 1;
    const int date = int(unsigned(day.day()));
    return {format.dayBoundaryISOMonth0(year, month0, date),
            format.dayBoundaryISOMonth0(year, month0, date, true)};
}

namespace {

// The branch decides when it is set, although the key holds an organisation as well. The loader
// makes the same choice again for its call, so the two tests must stay alike or the path named
// would differ from the one read.
QString valuationPath(const TodayScopeKey &key)
{
    return key.branchId ? QStringLiteral("/reports/branches/") + *key.branchId
                              + QStringLiteral("/inventory-valuation")
                        : QStringLiteral("/reports/orgs/") + key.orgId
                              + QStringLiteral("/inventory-valuation");
}

QString lowStockPath(const TodayScopeKey &key)
{
    return key.branchId
               ? QStringLiteral("/reports/branches/") + *key.branchId + QStringLiteral("/low-stock")
               : QStringLiteral("/reports/orgs/") + key.orgId + QStringLiteral("/low-stock");
}

// Not a coroutine itself: it runs to its end when called and hands back the client's task, so the
// ref is used only before the request is awaited.
QCoro::Task<api::InventoryValuationReport> loadValuation(platform::Ref ref, TodayScopeKey key)
{
    const auto api = state::serviceRead(ref, valuationPath(key));
    readsOrderDeductions(ref);
    if (key.branchId)
        return api->reports().branchInventoryValuation(*key.branchId);
    return api->reports().orgInventoryValuation(key.orgId);
}

QCoro::Task<QList<api::LowStockRow>> loadLowStock(platform::Ref ref, TodayScopeKey key)
{
    const auto api = state::serviceRead(ref, lowStockPath(key));
    readsOrderDeductions(ref);
    if (key.branchId)
        return api->reports().branchLowStock(*key.branchId);
    return api->reports().orgLowStock(key.orgId);
}

// Reads the orders of the whole organisation, as the key has no branch. The time limit is part of
// the key, so when the day changes the orders are loaded under a new one.
QCoro::Task<QList<api::PurchaseOrder>> loadTodayOrders(platform::Ref ref, TodayOrdersKey key)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/purchasing/orgs/") + key.orgId
                                                 + QStringLiteral("/orders"));
    const auto before = api::parseApiDateTime(key.expectedBefore.toStdString());
    return api->purchasing().listOrgPurchaseOrders(before.value_or(api::ApiDateTime{}), key.orgId);
}

} // namespace

const InventoryQuery<api::InventoryValuationReport, TodayScopeKey> todayValuationProvider{
    "todayValuationProvider", loadValuation, platform::kAutoDispose};
const InventoryQuery<QList<api::LowStockRow>, TodayScopeKey> todayLowStockProvider{
    "todayLowStockProvider", loadLowStock, platform::kAutoDispose};
const InventoryQuery<QList<api::PurchaseOrder>, TodayOrdersKey> todayOrdersProvider{
    "todayOrdersProvider", loadTodayOrders, platform::kAutoDispose};

QList<api::PurchaseOrder> arrivingOrders(const QList<api::PurchaseOrder> &orders)
{
    QList<api::PurchaseOrder> out;
    for (const api::PurchaseOrder &order : orders) {
        if (order.status == u"ordered" || order.status == u"partially_received")
            out.append(order);
    }
    return out;
}

QList<api::StockMovement> wasteSince(const QList<api::StockMovement> &movements,
                                     api::ApiDateTime since)
{
    QList<api::StockMovement> out;
    for (const api::StockMovement &movement : movements) {
        // A movement made exactly at the given instant is kept, so one made at midnight belongs to
        // the day that starts there.
        if (movement.createdAt >= since)
            out.append(movement);
    }
    return out;
}

// The organisation's list can hold one ingredient for several branches, so the ingredient id alone
// would not tell its rows apart.
QString lowStockRowKey(const api::LowStockRow &row)
{
    return row.branchId + QLatin1Char('-') + row.orgIngredientId;
}

double reorderQuantity(double suggested)
{
    // Comes before the rounding because an infinite suggestion would pass through ceil and max
    // unchanged. Otherwise 2.1 gives 3, and 0 or -4 gives 1.
    if (!std::isfinite(suggested))
        return 1;
    return std::max(1.0, std::ceil(suggested));
}

int criticalCount(const QList<api::LowStockRow> &rows)
{
    int count = 0;
    for (const api::LowStockRow &row : rows) {
        if (row.onHand <= 0)
            ++count;
    }
    return count;
}

int countsDue(const QList<api::BranchStockRow> &rows, api::ApiDateTime now)
{
    const auto limit = now - std::chrono::days(14);
    int count = 0;
    for (const api::BranchStockRow &row : rows) {
        // A row never counted is settled first, which also guards the dereference. The comparison
        // is strict: with now at 09:00 on 15 March, a count made at 09:00 on 1 March is not yet
        // due.
        if (!row.lastCountedAt || *row.lastCountedAt < limit)
            ++count;
    }
    return count;
}

QString arrivingReference(const api::PurchaseOrder &order)
{
    if (order.reference && !order.reference->isEmpty())
        return *order.reference;
    // An id of 10 characters shows 5 and a 36-character UUID shows 8. Lengths 17 and 18 both give
    // 8, so there is no jump where the rule changes.
    const qsizetype n = order.id.size() < 18 ? order.id.size() / 2 : 8;
    return state::ltr(QLatin1Char('#') + order.id.left(n));
}

} // namespace velto::inventory

std::size_t std::hash<velto::inventory::TodayScopeKey>::operator()(
    const velto::inventory::TodayScopeKey &key) const noexcept
{
    // A key without a branch hashes like one with a blank branch. That costs at most a collision,
    // since equality still tells them apart.
    return velto::state::hashKey(key.orgId, key.branchId.value_or(QString()));
}

std::size_t std::hash<velto::inventory::TodayOrdersKey>::operator()(
    const velto::inventory::TodayOrdersKey &key) const noexcept
{
    return velto::state::hashKey(key.expectedBefore, key.orgId);
}
