/*
 * Builds the waste, shrinkage and consumption reports. Waste is handed over to the inventory
 * demo's own report, while the other two make their rows here, round the quantities and share one
 * sort, largest first. In those two a money value is left out when a cost is unknown, so that it
 * cannot be mistaken for a loss of 0.
 */
#include "mock/reports/inventory.h"

#include "mock/inventory/waste.h"

#include "mock/clock.h"
#include "mock/db.h"
#include "mock/response.h"
#include "mock/selling/support.h"

#include <QSet>
#include <QStringList>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <map>

namespace velto::mock::reports {

namespace json = boost::json;
using selling::textAt;

namespace {

// A missing, null or text value gives nothing, while an integer such as -3 is read as -3.0, so
// callers can tell an unknown cost from a cost of 0.
std::optional<double> lossNumber(const json::object &row, std::string_view key)
{
    const json::value *value = row.if_contains(key);
    return value && value->is_number() ? std::optional<double>(value->to_number<double>())
                                       : std::nullopt;
}

// The quantity must be stored as a double: as_double throws on a JSON integer, so a whole number
// put in as an int would fail here.
json::array sortedByQuantity(std::vector<json::object> rows, const char *quantity)
{
    std::stable_sort(rows.begin(), rows.end(), [quantity](const auto &a, const auto &b) {
        return a.at(quantity).as_double() > b.at(quantity).as_double();
    });
    return json::array(rows.begin(), rows.end());
}

std::optional<QDateTime> lossInstant(InvBound bound)
{
    return bound
               ? std::optional<QDateTime>(QDateTime::fromMSecsSinceEpoch(*bound, QTimeZone::utc()))
               : std::nullopt;
}

} // namespace

json::array inventoryWasteReport(MockDb &db, const std::vector<QString> &branches, InvBound from,
                                 InvBound to)
{
    return inventory::wasteReport(db, QStringList(branches.begin(), branches.end()),
                                  lossInstant(from), lossInstant(to));
}

// Works in two passes: first the ids of the finalised counts, placed in the period by their
// finalising time, then the items belonging to them. Only negative variances count, so a surplus
// does not offset a shortfall: -3 in one count and +2 in another give 3 lost, not 1.
json::array inventoryShrinkageReport(MockDb &db, const std::vector<QString> &branches,
                                     InvBound from, InvBound to)
{
    QSet<QString> counts;
    db.table(QStringLiteral("stocktakes")).each([&](const json::object &count) {
        const std::optional<qint64> at = parseIsoMillis(textAt(count, "finalized_at"));
        if (textAt(count, "status") != u"finalized"
            || !reportListed(branches, textAt(count, "branch_id")) || !at
            || !reportWithin(*at, from, to))
            return;
        counts.insert(textAt(count, "id"));
    });
    struct Group
    {
        json::object row;
        double quantity = 0;
        // Starts at 0 and is cleared for good by the first line without a unit cost: 2 lost at 150
        // and 1 at an unknown cost give a quantity of 3 and no value, rather than 300.
        std::optional<double> value = 0.0;
    };
    std::vector<Group> groups;
    std::map<QString, std::size_t> byKey;
    db.table(QStringLiteral("stocktake_items")).each([&](const json::object &item) {
        const std::optional<double> variance = lossNumber(item, "variance");
        if (!variance || *variance >= 0 || !counts.contains(textAt(item, "stocktake_id")))
            return;
        QString reason = textAt(item, "variance_reason");
        if (reason.isEmpty())
            reason = QStringLiteral("unexplained");
        const QString ingredient = textAt(item, "org_ingredient_id");
        // An empty reason has become `unexplained` by now, so its lines share a group with those
        // that say so outright. The name and unit shown are those of the group's first line.
        auto [found, added] = byKey.try_emplace(reason + u'|' + ingredient, groups.size());
        if (added) {
            Group group;
            group.row["ingredient_name"] = jsonString(textAt(item, "ingredient_name"));
            group.row["org_ingredient_id"] = jsonString(ingredient);
            group.row["reason"] = jsonString(reason);
            group.row["unit"] = jsonString(textAt(item, "unit"));
            groups.push_back(std::move(group));
        }
        Group &group = groups[found->second];
        const double lost = -*variance;
        group.quantity += lost;
        const std::optional<double> cost = lossNumber(item, "unit_cost");
        if (group.value && cost)
            *group.value += lost * *cost;
        else
            group.value.reset();
    });
    std::vector<json::object> rows;
    for (Group &group : groups) {
        // Rounded after the whole sum, so that small shortfalls are not lost one by one.
        group.row["shrinkage_qty"] = reportRound(group.quantity, 2);
        if (group.value)
            group.row["shrinkage_value"] = std::int64_t(std::llround(*group.value));
        rows.push_back(std::move(group.row));
    }
    return sortedByQuantity(std::move(rows), "shrinkage_qty");
}

json::array inventoryConsumption(MockDb &db, const std::vector<QString> &branches, InvBound from,
                                 InvBound to)
{
    std::vector<json::object> rows;
    for (const ReportUse &use : reportStockUse(db, branches, from, to)) {
        // Rounded before the test, so a use too small to show is dropped instead of being listed
        // as 0.
        const double quantity = reportRound(use.quantity, 2);
        if (quantity <= 0)
            continue;
        json::object row;
        row["consumed_qty"] = quantity;
        if (use.value)
            row["consumed_value"] = std::int64_t(std::llround(*use.value));
        row["ingredient_name"] = jsonString(use.name);
        row["org_ingredient_id"] = jsonString(use.ingredientId);
        row["unit"] = jsonString(use.unit);
        rows.push_back(std::move(row));
    }
    return sortedByQuantity(std::move(rows), "consumed_qty");
}

} // namespace velto::mock::reports
