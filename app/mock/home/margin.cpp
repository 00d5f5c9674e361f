/*
 * Works out what each item and size earned after its recipe cost, and flags the rows that need
 * attention. Sums for two periods are first merged by item and size; marginLedger then walks the
 * keys once to build rows, flags and running totals, adds each row's share of the margin and
 * sorts. marginWatch cuts that ledger down to its best and worst rows. An unknown cost stays null
 * throughout and is never treated as zero, so the revenue it touches is totalled apart.
 */
#include "mock/home/margin.h"

#include "mock/recipe_seed.h"
#include "mock/response.h"
#include "mock/seed.h"
#include "mock/seed_tables.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>

namespace velto::mock::home {

namespace json = boost::json;

namespace {

// The target marginWatch reports. The ledger takes its own target as a parameter, which
// marginWatch leaves at the default, so the two have to agree for the flags to match the reported
// figure.
constexpr double kTargetPct = 60.0;

// 57.349 becomes 57.3. Used for the percentages inside flags; a row's own margin_pct stays
// unrounded.
double roundOne(double value)
{
    return std::round(value * 10.0) / 10.0;
}

struct Key
{
    QString item;
    QString size;
    bool operator==(const Key &) const = default;
};

// QHash finds this by argument type. The factor 31 keeps the two halves apart: a plain xor would
// give 0 whenever item and size were the same text.
size_t qHash(const Key &key, size_t seed = 0) noexcept
{
    return ::qHash(key.item, seed) ^ (::qHash(key.size, seed) * 31);
}

struct Agg
{
    qint64 quantity = 0;
    qint64 revenue = 0;
    QString name;
};

// QHash has no fixed order, so order remembers when each key was first seen. A key enters both
// members together, and so appears in order exactly once.
struct AggMap
{
    std::vector<Key> order;
    QHash<Key, Agg> values;
};

// Entries with the same item and size are added up, 3 and 4 sold giving 7, and the last entry's
// name is kept.
AggMap salesAgg(const SalesSums &sums)
{
    AggMap out;
    for (const ItemSum &item : sums.items) {
        const Key key{item.menuItemId, item.sizeKey};
        auto found = out.values.find(key);
        if (found == out.values.end()) {
            out.order.push_back(key);
            found = out.values.insert(key, Agg{});
        }
        found->quantity += item.quantity;
        found->revenue += item.revenue;
        found->name = item.itemName;
    }
    return out;
}

// Ids and size keys are made with the same functions as the seed's lines, so the keys of sold
// items match these exactly.
const std::vector<Key> &catalog()
{
    static const std::vector<Key> keys = [] {
        std::vector<Key> out;
        const auto items = seed::items();
        for (std::size_t i = 0; i < items.size(); ++i)
            for (std::size_t s = 0; s < items[i].sizes.size(); ++s)
                out.push_back({MockSeed::menuItemId(seedText(items[i].key)), sizeKeyOf(i, s)});
        return out;
    }();
    return keys;
}

json::value optionalInt(std::optional<qint64> value)
{
    return value ? json::value(*value) : json::value(nullptr);
}

json::object signal(const char *kind, const char *link, json::object params = {})
{
    json::object out;
    out["kind"] = kind;
    out["link"] = link;
    out["params"] = std::move(params);
    return out;
}

// Rows with a known margin first, the largest first, then the others by revenue.
void sortLedgerRows(std::vector<json::object> &rows)
{
    std::stable_sort(rows.begin(), rows.end(), [](const json::object &a, const json::object &b) {
        const json::value &ma = a.at("margin");
        const json::value &mb = b.at("margin");
        // Nulls are settled before any number is read, since as_int64 throws on a null. Margins of
        // 500, null and -200 sort as 500, -200, null. Equal rows keep the order they were built
        // in.
        if (ma.is_null() != mb.is_null())
            return !ma.is_null();
        if (!ma.is_null())
            return ma.as_int64() > mb.as_int64();
        return a.at("revenue").as_int64() > b.at("revenue").as_int64();
    });
}

// The price at which a unit cost meets the target, to the pound above.
qint64 suggestedAtTarget(qint64 unitCost, double targetPct)
{
    // At a target of 60 a unit cost of 3050 needs 3050 / 0.4 = 7625, which is 76.25 pounds and
    // rounds up to 7700. The target must stay below 100, or the divisor is zero or negative.
    return qint64(std::ceil(double(unitCost) / (1.0 - targetPct / 100.0) / 100.0)) * 100;
}

} // namespace

// Empty for an item that is not in the seed and for a size the item does not have. Callers must
// keep that apart from a cost of 0.
std::optional<qint64> homeUnitCost(const QString &menuItemId, const QString &sizeKey)
{
    const auto index = seedItemIndex(menuItemId);
    if (!index)
        return std::nullopt;
    const auto &item = seed::items()[*index];
    for (std::size_t s = 0; s < item.sizes.size(); ++s)
        if (sizeKeyOf(*index, s) == sizeKey)
            return seed::menuUnitCost(item, s);
    return std::nullopt;
}

// The first size decides for the whole item, so an item counts once however many sizes it has.
qint64 homeItemsWithRecipes()
{
    qint64 count = 0;
    for (const auto &item : seed::items())
        count += seed::sizeRecipe(item, 0).empty() ? 0 : 1;
    return count;
}

// Rows cover the current period's keys, plus the whole menu when withCatalogue is set. The
// previous period only adds figures to those rows and makes none of its own.
MarginLedger marginLedger(const SalesSums &current, const SalesSums &previous, bool hasStart,
                          double targetPct, bool withCatalogue)
{
    const AggMap cur = salesAgg(current);
    const AggMap prev = salesAgg(previous);
    const std::vector<Key> &onMenu = catalog();

    std::vector<Key> keys = withCatalogue ? onMenu : std::vector<Key>{};
    QHash<Key, bool> inCatalog;
    for (const Key &key : onMenu)
        inCatalog.insert(key, true);
    // With the catalogue, menu keys are in the list already, so only sold items that are off the
    // menu are added. Without it, each sold key goes in.
    for (const Key &key : cur.order)
        if (!withCatalogue || !inCatalog.contains(key))
            keys.push_back(key);

    std::vector<qint64> sold;
    for (const Key &key : cur.order)
        if (const qint64 q = cur.values.value(key).quantity; q > 0)
            sold.push_back(q);
    std::sort(sold.begin(), sold.end());
    // The quantity at the upper quarter of the sold rows: for 2, 5, 8, 20 and 40 the index is 3 *
    // 4 / 4 = 3, so 20. With nothing sold the bar is set too high for a real quantity to reach.
    const qint64 popular
        = sold.empty() ? (qint64(1) << 62) : sold[std::size_t(3 * (sold.size() - 1) / 4)];

    MarginLedger ledger;
    qint64 revenueAll = 0, costKnown = 0, marginKnown = 0, revenueWithCost = 0, prevMarginKnown = 0;
    qint64 revenueCostUnknown = 0, belowTargetGap = 0;
    for (const Key &key : keys) {
        const auto curAgg = cur.values.constFind(key);
        const qint64 q = curAgg == cur.values.constEnd() ? 0 : curAgg->quantity;
        const qint64 r = curAgg == cur.values.constEnd() ? 0 : curAgg->revenue;
        const auto unit = homeUnitCost(key.item, key.size);
        std::optional<qint64> cost, margin;
        std::optional<double> marginPct;
        // An unsold row keeps a null cost and margin, so it sorts below the sold rows with a
        // margin and stays out of marginWatch's lists.
        if (unit && q != 0)
            cost = q * *unit;
        if (cost)
            margin = r - *cost;
        // Ten sold for 80000 at a unit cost of 3000 leave 50000, or 62.5 percent. Zero revenue has
        // no percentage, though the margin itself may still be negative.
        if (cost && r > 0)
            marginPct = double(r - *cost) / double(r) * 100.0;
        const auto prevAgg = prev.values.constFind(key);
        const qint64 prevQuantity = prevAgg == prev.values.constEnd() ? 0 : prevAgg->quantity;
        std::optional<qint64> prevMargin;
        // Both periods use the same unit cost, so a change in margin comes from quantity and
        // revenue alone.
        if (unit && prevAgg != prev.values.constEnd())
            prevMargin = prevAgg->revenue - prevAgg->quantity * *unit;
        const bool menu = inCatalog.contains(key);

        json::array flags;
        // A row gets at most one of these two flags. A loss is flagged from the first sale, while
        // a margin under the target needs at least 5 sold.
        if (margin && q > 0 && *margin < 0) {
            json::object params;
            params["margin"] = *margin;
            params["revenue"] = r;
            params["cost"] = *cost;
            flags.push_back(signal("below_cost", "pricing", std::move(params)));
        } else if (marginPct && *marginPct < targetPct && q >= 5) {
            json::object params;
            params["margin_pct"] = roundOne(*marginPct);
            params["target_pct"] = targetPct;
            flags.push_back(signal("below_target", "pricing", std::move(params)));
        }
        // Comes on top of the flag above, for popular rows more than 5 points short: with a target
        // of 60 that means below 55. A cost is only set when unit is, so unit can be read here.
        if (marginPct && q >= popular && *marginPct < targetPct - 5.0 && cost && q >= 5) {
            json::object params;
            params["margin_pct"] = roundOne(*marginPct);
            params["target_pct"] = targetPct;
            params["suggested_price"] = suggestedAtTarget(*unit, targetPct);
            params["last_worked"] = nullptr;
            flags.push_back(signal("price_candidate", "pricing", std::move(params)));
        }
        // No sales say something only about a period with a start, so an open-ended report does
        // not suggest removals.
        if (menu && q == 0 && hasStart)
            flags.push_back(signal("removal_candidate", "studio"));
        if (menu && !unit)
            flags.push_back(signal("recipe_incomplete", "studio_recipe"));
        // Counts flags, not rows, and has to run before flags is moved into the row.
        ledger.signalCount += qint64(flags.size());

        QString name;
        const auto seedIndex = seedItemIndex(key.item);
        if (curAgg != cur.values.constEnd())
            name = curAgg->name;
        else if (seedIndex)
            name = seedText(seed::items()[*seedIndex].name);
        json::value categoryId = nullptr, categoryName = nullptr;
        if (seedIndex) {
            const auto categoryKey = seed::items()[*seedIndex].category;
            categoryId = jsonString(MockSeed::categoryId(seedText(categoryKey)));
            for (const auto &category : seed::categories())
                if (category.key == categoryKey)
                    categoryName = jsonString(seedText(category.name));
        }

        json::object row;
        row["menu_item_id"] = jsonString(key.item);
        row["size_label"] = jsonString(key.size);
        row["item_name"] = jsonString(name);
        row["category_id"] = categoryId;
        row["category_name"] = categoryName;
        row["on_menu"] = menu;
        row["quantity_sold"] = q;
        row["revenue"] = r;
        row["cost"] = optionalInt(cost);
        row["margin"] = optionalInt(margin);
        row["margin_pct"] = marginPct ? json::value(*marginPct) : json::value(nullptr);
        row["prev_quantity"] = prevQuantity;
        row["prev_margin"] = optionalInt(prevMargin);
        row["flags"] = std::move(flags);
        ledger.rows.push_back(std::move(row));

        revenueAll += r;
        // Revenue is gathered beside its cost so that the overall percentage compares like with
        // like. With 100000 in all, 80000 of it with a known cost and a margin of 48000, the total
        // is 60 percent, not 48.
        if (cost) {
            costKnown += *cost;
            revenueWithCost += r;
        }
        if (margin) {
            marginKnown += *margin;
            // The gap is what the row lacks to reach the target: revenue of 10000 with a margin of
            // 5000 at 60 percent is 1000 short. Rows above the target do not offset it.
            if (marginPct && *marginPct < targetPct)
                belowTargetGap
                    += qint64(std::trunc(double(r) * (targetPct / 100.0) - double(*margin)));
        }
        if (prevMargin)
            prevMarginKnown += *prevMargin;
        if (q > 0 && !cost) {
            revenueCostUnknown += r;
            ++ledger.rowsCostUnknown;
        }
    }
    // Summed from the previous period's own keys, as an item sold only then may have no row in
    // this ledger.
    qint64 prevRevenue = 0;
    for (const Key &key : prev.order)
        prevRevenue += prev.values.value(key).revenue;

    // Needs a second pass, because a share depends on the finished total: 250 of 2000 is 12.5. The
    // field is left out when the row's margin is null or the total is not positive.
    for (json::object &row : ledger.rows) {
        const json::value &margin = row.at("margin");
        if (marginKnown > 0 && !margin.is_null())
            row["margin_share_pct"]
                = std::round(double(margin.as_int64()) / double(marginKnown) * 1000.0) / 10.0;
    }
    sortLedgerRows(ledger.rows);

    json::object totals;
    totals["below_target_gap"] = belowTargetGap;
    totals["cost_known"] = costKnown;
    totals["margin_known"] = marginKnown;
    totals["margin_pct"] = revenueWithCost >= 1
                               ? json::value(double(marginKnown) / double(revenueWithCost) * 100.0)
                               : json::value(nullptr);
    totals["prev_margin_known"] = prevMarginKnown;
    totals["prev_revenue"] = prevRevenue;
    totals["revenue"] = revenueAll;
    totals["revenue_cost_unknown"] = revenueCostUnknown;
    ledger.totals = std::move(totals);
    return ledger;
}

json::object marginWatch(const QString &branchId, Bound from, const SalesSums &current,
                         const SalesSums &previous, Bound to)
{
    MarginLedger ledger = marginLedger(current, previous, from.has_value());
    // Pointers into ledger.rows, so the rows must stay as they are until top and bottom have
    // copied theirs.
    std::vector<const json::object *> withMargin;
    for (const json::object &row : ledger.rows)
        if (!row.at("margin").is_null())
            withMargin.push_back(&row);
    json::array top, bottom;
    for (std::size_t i = 0; i < withMargin.size() && i < 3; ++i)
        top.push_back(*withMargin[i]);
    // Reads from the end, so the smallest margin comes first. Short lists overlap: rows A, B, C, D
    // give A, B, C at the top and D, C, B at the bottom.
    for (std::size_t i = 0; i < withMargin.size() && i < 3; ++i)
        bottom.push_back(*withMargin[withMargin.size() - 1 - i]);
    json::object watch;
    watch["bottom"] = std::move(bottom);
    watch["branch_id"] = jsonString(branchId);
    watch["from"] = instantJson(from);
    watch["open_signals"] = ledger.signalCount;
    watch["rows_cost_unknown"] = ledger.rowsCostUnknown;
    watch["target_pct"] = kTargetPct;
    watch["to"] = instantJson(to);
    watch["top"] = std::move(top);
    watch["totals"] = std::move(ledger.totals);
    return watch;
}

} // namespace velto::mock::home
