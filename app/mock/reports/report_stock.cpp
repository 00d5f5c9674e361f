/*
 * Reads the inventory tables into plain records for the stock reports: deliveries, received
 * orders, stock used and runs of supplier prices. Each reader walks its table, keeps the rows of
 * the listed branches within the period and copies out what it needs, so the results do not point
 * into the tables. The price runs are built on the deliveries and depend on their time order; the
 * rise helpers then read a run's costs from the end. Nothing is cached, so a later call sees rows
 * added since.
 */
#include "mock/reports/report_stock.h"

#include "mock/clock.h"
#include "mock/db.h"
#include "mock/selling/support.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace velto::mock::reports {

namespace json = boost::json;
using selling::textAt;

namespace {

// A missing key, a null and a text all give none, which leaves the choice to the caller: a
// quantity falls back to 0, while a cost stays unknown.
std::optional<double> stockNumber(const json::object &row, std::string_view key)
{
    const json::value *value = row.if_contains(key);
    return value && value->is_number() ? std::optional<double>(value->to_number<double>())
                                       : std::nullopt;
}

// A row without a readable instant is outside even a period open at both ends.
bool stockWithin(const std::optional<qint64> &at, StockBound from, StockBound to)
{
    return at && reportWithin(*at, from, to);
}

} // namespace

// Works in two passes: the order lines' costs are gathered by line id first, so each receipt line
// can then find its price without a search through the orders.
std::vector<ReportDelivery> reportDeliveries(MockDb &db, const std::vector<QString> &branches,
                                             StockBound from, StockBound to)
{
    std::map<QString, qint64> orderedCost;
    db.table(QStringLiteral("purchase_order_lines")).each([&](const json::object &line) {
        // Costs are rounded to whole piastres, halves away from zero: 12.5 is kept as 13. A line
        // without a cost gets no entry, so the receipt's own can stand in below.
        if (const std::optional<double> cost = stockNumber(line, "unit_cost"))
            orderedCost[textAt(line, "id")] = qint64(std::llround(*cost));
    });
    std::vector<ReportDelivery> out;
    db.table(QStringLiteral("goods_receipts")).each([&](const json::object &receipt) {
        const std::optional<qint64> at = parseIsoMillis(textAt(receipt, "received_at"));
        if (!reportListed(branches, textAt(receipt, "branch_id")) || !stockWithin(at, from, to))
            return;
        const json::value *lines = receipt.if_contains("lines");
        if (!lines || !lines->is_array())
            return;
        for (const json::value &value : lines->get_array()) {
            if (!value.is_object())
                continue;
            const json::object &line = value.get_object();
            ReportDelivery delivery;
            // The period test above has already turned away a receipt without an instant, so `at`
            // holds a value here.
            delivery.receivedAt = *at;
            delivery.orderId = textAt(receipt, "purchase_order_id");
            delivery.branchId = textAt(receipt, "branch_id");
            delivery.supplierId = textAt(receipt, "supplier_id");
            delivery.supplierName = textAt(receipt, "supplier_name");
            delivery.ingredientId = textAt(line, "org_ingredient_id");
            delivery.ingredientName = textAt(line, "ingredient_name");
            delivery.quantity = stockNumber(line, "quantity").value_or(0);
            delivery.lineCost = qint64(std::llround(stockNumber(line, "line_cost").value_or(0)));
            const auto ordered = orderedCost.find(textAt(line, "purchase_order_line_id"));
            // The order's price wins over the receipt's: ordered at 1200 and received at 1250
            // gives 1200. With neither, unitCost stays unset and the price runs pass the delivery
            // by.
            if (ordered != orderedCost.end())
                delivery.unitCost = ordered->second;
            else if (const std::optional<double> own = stockNumber(line, "unit_cost"))
                delivery.unitCost = qint64(std::llround(*own));
            out.push_back(std::move(delivery));
        }
    });
    // The price runs need this order. Being stable, the sort keeps lines of one instant as the
    // receipts list them.
    std::stable_sort(out.begin(), out.end(), [](const ReportDelivery &a, const ReportDelivery &b) {
        return a.receivedAt < b.receivedAt;
    });
    return out;
}

std::vector<ReportReceivedOrder> reportReceivedOrders(MockDb &db,
                                                      const std::vector<QString> &branches,
                                                      StockBound from, StockBound to)
{
    std::vector<ReportReceivedOrder> out;
    db.table(QStringLiteral("purchase_orders")).each([&](const json::object &order) {
        const std::optional<qint64> created = parseIsoMillis(textAt(order, "created_at"));
        const std::optional<qint64> received = parseIsoMillis(textAt(order, "received_at"));
        // The period is tested on the receiving instant, so an order created in March and received
        // in April belongs to April. Both instants must be readable, because both are dereferenced
        // below.
        if (textAt(order, "status") != u"received" || !created
            || !reportListed(branches, textAt(order, "branch_id"))
            || !stockWithin(received, from, to))
            return;
        out.push_back({textAt(order, "id"), textAt(order, "branch_id"),
                       selling::optTextAt(order, "supplier_id").value_or(QString()),
                       textAt(order, "supplier_name"), *created, *received});
    });
    return out;
}

std::vector<ReportUse> reportStockUse(MockDb &db, const std::vector<QString> &branches,
                                      StockBound from, StockBound to)
{
    // Each branch's exact cost per unit: a movement keeps it in whole piastres, a gram's cost
    // being a fraction of one.
    std::map<QString, double> costs;
    db.table(QStringLiteral("branch_stock")).each([&](const json::object &row) {
        if (const std::optional<double> cost = stockNumber(row, "cost_per_unit"))
            costs[textAt(row, "id")] = *cost;
    });
    std::vector<ReportUse> uses;
    std::map<QString, std::size_t> byId;
    db.table(QStringLiteral("stock_movements")).each([&](const json::object &row) {
        const QString type = textAt(row, "movement_type");
        // Other movement types, and rows outside the branches or the period, add neither quantity
        // nor value.
        if ((type != u"sale" && type != u"waste")
            || !reportListed(branches, textAt(row, "branch_id"))
            || !stockWithin(parseIsoMillis(textAt(row, "created_at")), from, to))
            return;
        const QString id = textAt(row, "org_ingredient_id");
        // The map holds a position and not a pointer, since `uses` may move its elements as it
        // grows.
        auto [found, added] = byId.try_emplace(id, uses.size());
        if (added)
            uses.push_back({id, textAt(row, "ingredient_name"), textAt(row, "unit")});
        ReportUse &use = uses[found->second];
        // Stock going out is stored as a negative quantity, so the sign is turned: -250 counts as
        // 250 used, and a positive sale or waste row takes some back.
        const double used = -stockNumber(row, "quantity").value_or(0);
        use.quantity += used;
        std::optional<double> cost;
        // The branch's own cost is tried first, then the movement's exact one, and last its plain
        // unit_cost.
        if (const auto branchCost = costs.find(textAt(row, "branch_stock_id"));
            branchCost != costs.end())
            cost = branchCost->second;
        else if (const auto exact = stockNumber(row, "unit_cost_exact"))
            cost = exact;
        else
            cost = stockNumber(row, "unit_cost");
        // One movement without a cost makes the ingredient's value unknown for good, since a reset
        // value is never set again, while its quantity goes on counting. For example, 250 at 0.4
        // adds 100, and a next movement of unknown cost clears it.
        if (use.value && cost)
            *use.value += used * *cost;
        else
            use.value.reset();
    });
    return uses;
}

std::vector<ReportPriceRun> reportPriceRuns(MockDb &db, const std::vector<QString> &branches,
                                            StockBound from, StockBound to)
{
    std::vector<ReportPriceRun> runs;
    // Runs beside `runs` at the same positions. The 0 pushed for a new ingredient is never
    // compared, because its costs are still empty.
    std::vector<qint64> lastAt;
    std::map<QString, std::size_t> byIngredient;
    constexpr qint64 kCycleHours = 48;
    for (const ReportDelivery &delivery : reportDeliveries(db, branches, from, to)) {
        // Written as a negation so that NaN is dropped along with zero and returned quantities.
        if (!(delivery.quantity > 0) || !delivery.unitCost || delivery.ingredientId.isEmpty())
            continue;
        auto [found, added] = byIngredient.try_emplace(delivery.ingredientId, runs.size());
        if (added) {
            runs.push_back({delivery.ingredientId, delivery.ingredientName, {}, {}, {}});
            lastAt.push_back(0);
        }
        // The cycle is measured from the last cost taken, not from the last delivery: with
        // deliveries at 0, 40 and 80 hours, the second is skipped and the third counts, being 80
        // hours after the first.
        ReportPriceRun &run = runs[found->second];
        // Whole hours since the last cost taken: 48 h 59 min is still the same cycle.
        if (!run.costs.empty()
            && (delivery.receivedAt - lastAt[found->second]) / kStockHourMs <= kCycleHours)
            continue;
        run.costs.push_back(*delivery.unitCost);
        lastAt[found->second] = delivery.receivedAt;
        // Follows the costs, so the run names the supplier of its latest cost taken; a skipped
        // delivery does not change it.
        run.supplierId = delivery.supplierId;
        run.supplierName = reportSupplierName(db, delivery.supplierId, delivery.supplierName);
    }
    return runs;
}

int reportRises(const std::vector<qint64> &costs)
{
    int rises = 0;
    // Walks back from the newest cost while each is above the one before: 100, 120, 110, 115, 130
    // gives 2, and an equal pair ends the run. Stopping at 2 keeps the unsigned index from passing
    // below zero.
    for (std::size_t i = costs.size(); i >= 2 && costs[i - 1] > costs[i - 2]; --i)
        ++rises;
    return rises;
}

double reportRisePct(const std::vector<qint64> &costs)
{
    const int rises = reportRises(costs);
    if (rises == 0)
        return 0.0;
    // The cost just before the rises began: with 100, 120, 110, 115, 130 and 2 rises it is 110, so
    // the result is 20 / 110, about 18.2 percent. A starting cost of 0 gives 0 in place of a
    // division by zero.
    const double before = double(costs[costs.size() - 1 - std::size_t(rises)]);
    return before > 0 ? (double(costs.back()) - before) / before * 100.0 : 0.0;
}

QString reportSupplierName(MockDb &db, const QString &id, const QString &fallback)
{
    // An empty id is not looked up, and a row found without a name still gives way to the
    // fallback.
    const MockRow row = id.isEmpty() ? MockRow() : db.table(QStringLiteral("suppliers")).find(id);
    const QString name = row ? textAt(*row, "name") : QString();
    return name.isEmpty() ? fallback : name;
}

bool reportListed(const std::vector<QString> &branches, const QString &branchId)
{
    // An empty list matches nothing; it does not mean all branches.
    return std::find(branches.begin(), branches.end(), branchId) != branches.end();
}

bool reportWithin(qint64 at, StockBound from, StockBound to)
{
    return (!from || at >= *from) && (!to || at <= *to);
}

double reportRound(double value, int digits)
{
    // With one digit, 18.18 becomes 181.8, rounds to 182 and returns as 18.2; -2.25 gives -2.3.
    const double scale = std::pow(10.0, digits);
    return std::round(value * scale) / scale;
}

} // namespace velto::mock::reports
