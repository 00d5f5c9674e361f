/*
 * Folds order rows into integer sums and serves them per branch and calendar day, so that a
 * summary over a window need not visit each order. The cache hands out a rollup built from the
 * orders table's held rows. That rollup reads the rows through the callbacks readingOf assembles,
 * and sumsIn asks it for one merged set of sums, which json() turns into the answer. The itemsSold
 * list has to stay sorted by item id throughout, as lookups, inserts and merges all binary search
 * it.
 */
#include "mock/selling/orders_summary.h"

#include "mock/selling/support.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <string_view>

namespace velto::mock::selling {

namespace json = boost::json;

namespace {

using ItemsSold = std::vector<std::pair<QString, qint64>>;

// Returns the first entry whose id is not less than the one asked for. That may be the end or a
// different item, so callers test both before using it.
ItemsSold::const_iterator soldAt(const ItemsSold &items, const QString &item)
{
    return std::lower_bound(items.begin(), items.end(), item,
                            [](const auto &entry, const QString &id) { return entry.first < id; });
}

// Finds or creates the counter of an item. A missing id is inserted at its search position, which
// keeps the order: asking for b in {a, c} gives {a, b, c} with b at 0. The reference is good until
// the next insert, which may move the entries.
qint64 &soldOf(ItemsSold &items, const QString &item)
{
    const auto at = soldAt(items, item);
    // The search yields a const iterator, so its offset is used to reach the writable entry.
    if (at != items.end() && at->first == item)
        return items[std::size_t(at - items.begin())].second;
    return items.insert(at, {item, 0})->second;
}

} // namespace

// Voided orders leave a count and nothing else, refunded ones leave no trace, and any other status
// is taken as completed.
void OrderSummarySums::add(const json::object &order, const CountedLinesOf &lines)
{
    // Read as stored: a QString per field and order was most of a rollup's cost.
    const std::string_view status = mockTextView(order, "status");
    if (status == "voided") {
        ++voided;
        return;
    }
    if (status == "refunded")
        return;
    const qint64 total = intAt(order, "total_amount");
    const qint64 fee = intAt(order, "delivery_fee");
    ++completed;
    revenue += total;
    discounts += intAt(order, "discount_amount");
    tips += intAt(order, "tip_amount");
    deliveryFees += fee;
    // Order type and channel are tested separately, so the groups overlap. An in-mall delivery
    // order of 5000 adds 5000 to revenue, to deliveryRevenue and to mallRevenue; these figures
    // must not be added together.
    if (mockTextView(order, "order_type") == "delivery") {
        ++deliveryOrders;
        deliveryRevenue += total;
    }
    const std::string_view channel = mockTextView(order, "delivery_channel");
    if (channel == "in_mall") {
        ++mallOrders;
        mallRevenue += total;
        mallFees += fee;
    } else if (channel == "outside") {
        ++outsideOrders;
        outsideRevenue += total;
        outsideFees += fee;
    }
    // Asked for after the early returns, so voided and refunded orders cost no line lookup and
    // sell no items.
    for (const auto &[item, quantity] : lines(textAt(order, "id"))) {
        lineItems += quantity;
        soldOf(itemsSold, item) += quantity;
    }
}

// Merges another set of sums field by field. A counter added to the struct needs a line here too,
// or it is lost as soon as two sets are merged.
void OrderSummarySums::add(const OrderSummarySums &other)
{
    completed += other.completed;
    revenue += other.revenue;
    discounts += other.discounts;
    tips += other.tips;
    voided += other.voided;
    deliveryOrders += other.deliveryOrders;
    deliveryRevenue += other.deliveryRevenue;
    deliveryFees += other.deliveryFees;
    mallOrders += other.mallOrders;
    mallRevenue += other.mallRevenue;
    mallFees += other.mallFees;
    outsideOrders += other.outsideOrders;
    outsideRevenue += other.outsideRevenue;
    outsideFees += other.outsideFees;
    lineItems += other.lineItems;
    for (const auto &[item, quantity] : other.itemsSold)
        soldOf(itemsSold, item) += quantity;
}

// The exclusion is applied while writing, so one stored set of sums serves any list of excluded
// items. With lineItems at 10 and an excluded item sold 3 times, line_items is 7; revenue and
// order counts stay as they are. An excluded id that was not sold changes nothing.
json::object OrderSummarySums::json(const QSet<QString> &exclude) const
{
    qint64 items = lineItems;
    for (const QString &item : exclude)
        if (const auto found = soldAt(itemsSold, item);
            found != itemsSold.end() && found->first == item)
            items -= found->second;
    json::object s;
    s["completed"] = completed;
    s["revenue"] = revenue;
    s["discounts"] = discounts;
    s["tips"] = tips;
    s["voided"] = voided;
    s["delivery_orders"] = deliveryOrders;
    s["delivery_revenue"] = deliveryRevenue;
    s["delivery_fees"] = deliveryFees;
    s["in_mall_orders"] = mallOrders;
    s["in_mall_revenue"] = mallRevenue;
    s["in_mall_fees"] = mallFees;
    s["outside_orders"] = outsideOrders;
    s["outside_revenue"] = outsideRevenue;
    s["outside_fees"] = outsideFees;
    s["line_items"] = items;
    return s;
}

namespace {

MockDayRollup<OrderSummarySums>::Reading readingOf(MockDb &db, CountedLinesOf lines)
{
    MockDayRollup<OrderSummarySums>::Reading reading;
    reading.branchOf = [](const json::object &row) { return textAt(row, "branch_id"); };
    reading.instantOf = [](const json::object &row) { return instantAt(row, "created_at"); };
    // Days of the branch's zone, the days the period presets cover whole.
    std::map<QString, QString> zones;
    // The zones are copied into a map once, so zoneOf can answer for each order without going back
    // to the branches table.
    for (const MockRow &branch : db.table(QStringLiteral("branches")).rows()) {
        const QString zone = textAt(*branch, "timezone");
        zones[textAt(*branch, "id")] = zone.isEmpty() ? QStringLiteral("Africa/Cairo") : zone;
    }
    reading.zoneOf = [zones = std::move(zones)](const QString &branchId) {
        const auto found = zones.find(branchId);
        return found == zones.end() ? QStringLiteral("Africa/Cairo") : found->second;
    };
    // The cache sits behind a shared pointer so that copies of the callback share it and the
    // lambda can fill it without being mutable. It avoids building a time zone for each order.
    reading.dayOf =
        [cache = std::make_shared<std::map<QString, QTimeZone>>()](qint64 at, const QString &zone) {
            auto timeZone = cache->find(zone);
            if (timeZone == cache->end()) {
                QTimeZone made(zone.toUtf8());
                // A zone name Qt does not know falls back to UTC and is stored under the requested
                // name, so it is tried once.
                timeZone = cache->emplace(zone, made.isValid() ? made : QTimeZone::utc()).first;
            }
            // The span's own key is replaced by the local date in ISO form. An order at 22:30 UTC
            // on 7 October belongs to 2026-10-08 in Cairo.
            MockDaySpan span = mockDaySpanOf(at, timeZone->second);
            span.key
                = QDateTime::fromMSecsSinceEpoch(at, timeZone->second).date().toString(Qt::ISODate);
            return span;
        };
    reading.add = [lines = std::move(lines)](OrderSummarySums &sums, const json::object &row,
                                             std::size_t) { sums.add(row, lines); };
    // The day's keys and what OrderSummarySums::add reads.
    reading.keys
        = {"branch_id",    "created_at",      "id",         "status",     "total_amount",
           "delivery_fee", "discount_amount", "tip_amount", "order_type", "delivery_channel"};
    return reading;
}

} // namespace

OrderSummaryRollup::OrderSummaryRollup(const std::vector<MockHeldRow> &orders, MockDb &db,
                                       CountedLinesOf lines)
    : m_days(orders, readingOf(db, std::move(lines)))
{}

OrderSummarySums OrderSummaryRollup::sumsIn(const std::vector<QString> &branchIds,
                                            std::optional<qint64> from,
                                            std::optional<qint64> to) const
{
    return m_days.sumsIn(branchIds, from, to);
}

// Returns the kept rollup while both revisions are unchanged and builds a new one otherwise.
// Callers share ownership, so a rollup they already hold stays usable after the cache has replaced
// it.
std::shared_ptr<const OrderSummaryRollup> OrderSummaryRollupCache::of(MockDb &db,
                                                                      const CountedLinesOf &lines)
{
    MockTable &orders = db.table(QStringLiteral("orders"));
    // Loaded before its revision is read.
    (void)orders.length();
    // An order's lines may come from its details.
    const std::pair revision{orders.revision(),
                             db.table(QStringLiteral("order_details")).revision()};
    if (m_rollup && m_revision == revision)
        return m_rollup;
    m_revision = revision;
    m_rollup = std::make_shared<const OrderSummaryRollup>(orders.heldRows(), db, lines);
    return m_rollup;
}

} // namespace velto::mock::selling
