/*
 * Records wasted stock at a branch and sums it up for a report. recordWaste() runs its checks,
 * lowers the on-hand and adds a "waste" row with a negative quantity to stock_movements.
 * wasteReport() reads those rows back, turns the sign round and groups them by reason and
 * ingredient. The two meet in that table alone, so the sign and the cost fields written by one
 * must match what the other reads.
 */
#include "mock/inventory/waste.h"

#include "mock/inventory/shared_reads.h"

#include "mock/clock.h"
#include "mock/db.h"
#include "mock/persona.h"
#include "mock/request.h"
#include "mock/response.h"
#include "mock/selling/support.h"
#include "mock/server.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string_view>

namespace velto::mock::inventory {

namespace json = boost::json;
using selling::textAt;

namespace {

// The reasons recordWaste() accepts, matched exactly; the refusal lists them in this order.
constexpr std::array<std::string_view, 7> kWasteReasons{
    "expired", "spoiled", "damaged", "overproduction", "order_cancelled", "theft", "other"};

// Reads a number stored as an integer or as a fraction. Missing, null and text values give
// nothing, so "5" in quotes is not a quantity.
std::optional<double> wasteNumber(const json::object &row, std::string_view key)
{
    const json::value *value = row.if_contains(key);
    return value && value->is_number() ? std::optional<double>(value->to_number<double>())
                                       : std::nullopt;
}

QString fixed3(double value)
{
    return QString::number(value, 'f', 3);
}

// Checks run from permission and branch through the body to the stock, and nothing is written
// before they are done. The code after a refusal counts on it not returning: the branch, quantity
// and stock are dereferenced without another test.
MockResponse recordWaste(MockDb &db, const MockRequest &request)
{
    request.requireCap("inventory.waste.record");
    const QString branchId = request.param(QStringLiteral("branch_id"));
    const MockRow branch = db.table(QStringLiteral("branches")).find(branchId);
    if (!branch)
        request.notFound(QStringLiteral("Branch not found"));
    const QString org = textAt(*branch, "org_id");
    request.requireSameOrg(org);
    request.requireBranch(branchId);
    const json::object &body = request.json();
    const json::value *reason = body.if_contains("reason");
    const bool knownReason = reason && reason->is_string()
                             && std::find(kWasteReasons.begin(), kWasteReasons.end(),
                                          std::string_view(reason->as_string()))
                                    != kWasteReasons.end();
    if (!knownReason) {
        QStringList reasons;
        for (const std::string_view name : kWasteReasons)
            reasons.append(QString::fromLatin1(name.data(), qsizetype(name.size())));
        request.badRequest(QStringLiteral("reason must be one of: ") + reasons.join(u", "));
    }
    const std::optional<double> quantity = wasteNumber(body, "quantity");
    // Written as a negated comparison so that NaN, for which it is false, is refused too; infinity
    // needs the separate test.
    if (!quantity || !(*quantity > 0) || !std::isfinite(*quantity))
        request.badRequest(QStringLiteral("quantity must be greater than 0"));
    const json::value *ingredientId = body.if_contains("org_ingredient_id");
    const MockRow ingredient
        = ingredientId && ingredientId->is_string()
              ? db.table(QStringLiteral("org_ingredients"))
                    .find(QString::fromStdString(std::string(ingredientId->as_string())))
              : MockRow();
    // An ingredient of another organisation gets the same answer as one that does not exist.
    if (!ingredient || textAt(*ingredient, "org_id") != org)
        request.badRequest(QStringLiteral("Ingredient not found in this organization's catalog"));
    const QString ingredientKey = textAt(*ingredient, "id");
    const MockRow stock
        = db.table(QStringLiteral("branch_stock")).firstWhere([&](const json::object &row) {
              return textAt(row, "branch_id") == branchId
                     && textAt(row, "org_ingredient_id") == ingredientKey;
          });
    // The branch's own cost is preferred to the catalog's. Having neither is allowed: the waste is
    // then recorded without a cost.
    std::optional<double> cost = stock ? wasteNumber(*stock, "cost_per_unit") : std::nullopt;
    if (!cost)
        cost = wasteNumber(*ingredient, "cost_per_unit");
    // 2^63: past the largest whole number of piastres the service keeps.
    if (cost && (*cost < 0 || !(std::round(*cost * *quantity) <= 9223372036854775807.0)))
        request.badRequest(QStringLiteral("This waste does not come to a real amount. Check the "
                                          "quantity and the ingredient's cost."));
    const double onHand = stock ? wasteNumber(*stock, "on_hand").value_or(0) : 0.0;
    // A missing stock row reads as 0 on hand and is refused here, which makes the writes below
    // sound. The whole balance may go: 2.5 wasted out of 2.5 leaves 0.
    if (!stock || *quantity > onHand)
        request.badRequest(QStringLiteral("Only %1 on hand \u2014 cannot waste %2.")
                               .arg(fixed3(onHand), fixed3(*quantity)));
    // Every check is behind: the first write.
    const json::string now = jsonString(db.nowIso());
    // The cost per unit stays as it is, since waste removes stock without changing what the rest
    // cost.
    const double left = onHand - *quantity;
    (*stock)["on_hand"] = left;
    (*stock)["last_movement_at"] = now;
    db.table(QStringLiteral("branch_stock")).changed();
    const json::value *note = body.if_contains("note");
    const bool hasNote
        = note && note->is_string()
          && !QString::fromStdString(std::string(note->as_string())).trimmed().isEmpty();
    json::object row;
    row["id"] = jsonString(db.newId(QStringLiteral("stock_movements")));
    row["branch_id"] = jsonString(branchId);
    row["branch_name"] = (*branch)["name"];
    row["branch_stock_id"] = (*stock)["id"];
    row["org_ingredient_id"] = jsonString(ingredientKey);
    row["ingredient_name"] = (*ingredient)["name"];
    row["unit"] = (*ingredient)["unit"];
    row["movement_type"] = "waste";
    // Stored negative, like other stock going out; wasteReport() negates it again.
    row["quantity"] = -*quantity;
    row["balance_after"] = left;
    row["below_zero"] = left < 0;
    // Two forms of one cost: rounded to a whole number, halves up, and exact. A cost of 12.4 is
    // kept as 12 and 12.4, and the report prefers the second.
    row["unit_cost"]
        = cost ? json::value(std::int64_t(std::floor(*cost + 0.5))) : json::value(nullptr);
    row["unit_cost_exact"] = cost ? json::value(*cost) : json::value(nullptr);
    row["reason"] = *reason;
    // Blank text becomes null, but a note with words in it is kept as sent, outer spaces included.
    row["note"] = hasNote ? *note : json::value(nullptr);
    row["source_type"] = "waste";
    row["source_id"] = nullptr;
    row["created_at"] = now;
    row["created_by"] = jsonString(personaUserId(request.persona()));
    row["created_by_name"] = jsonString(personaFullName(request.persona()));
    row["waste_source"] = "dashboard";
    row["occurred_at"] = now;
    row["received_at"] = now;
    return MockResponse::created(
        db.table(QStringLiteral("stock_movements")).insert(std::move(row), false));
}

} // namespace

// Rounds to the nearest whole number with halves going up, so 2.5 gives 3 and -2.5 gives -2.
qint64 wasteValueMinor(double value)
{
    return qint64(std::floor(value + 0.5));
}

// Adds up the waste of the given branches together, so an ingredient wasted at two of them for one
// reason makes a single row. Both ends of the time range are included, and an absent end leaves
// that side open.
json::array wasteReport(MockDb &db, const QStringList &branchIds,
                        const std::optional<QDateTime> &from, const std::optional<QDateTime> &to)
{
    struct Group
    {
        json::object row;
        // Starts at 0 and becomes empty for good once a movement without a cost joins the group,
        // since a partial sum would pass for the full value.
        std::optional<double> value = 0.0;
    };
    std::vector<Group> groups;
    // Holds places in the vector, not pointers, because push_back() may move the groups in memory.
    std::map<QString, std::size_t> byKey;
    const std::optional<qint64> fromMs
        = from ? std::optional<qint64>(from->toMSecsSinceEpoch()) : std::nullopt;
    const std::optional<qint64> toMs
        = to ? std::optional<qint64>(to->toMSecsSinceEpoch()) : std::nullopt;
    db.table(QStringLiteral("stock_movements")).each([&](const json::object &row) {
        if (textAt(row, "movement_type") != u"waste"
            || !branchIds.contains(textAt(row, "branch_id")))
            return;
        const std::optional<qint64> at = parseIsoMillis(textAt(row, "created_at"));
        // A movement whose time cannot be read is left out, even when no range is given.
        if (!at || (fromMs && *at < *fromMs) || (toMs && *at > *toMs))
            return;
        QString reason = textAt(row, "reason");
        // Movements without a reason are counted with those marked "other".
        if (reason.isEmpty())
            reason = QStringLiteral("other");
        const QString key = reason + u'|' + textAt(row, "org_ingredient_id");
        auto found = byKey.find(key);
        if (found == byKey.end()) {
            Group group;
            group.row["reason"] = jsonString(reason);
            // Taken from the first movement of the group; a later one with a different name or
            // unit does not change them.
            for (const std::string_view field : {"org_ingredient_id", "ingredient_name", "unit"}) {
                const json::value *value = row.if_contains(field);
                group.row[field] = value ? *value : json::value(nullptr);
            }
            // Must be a fractional 0.0: as_double() below throws on a value held as an integer.
            group.row["waste_qty"] = 0.0;
            found = byKey.emplace(key, groups.size()).first;
            groups.push_back(std::move(group));
        }
        Group &group = groups[found->second];
        const double wasted = -wasteNumber(row, "quantity").value_or(0);
        group.row["waste_qty"] = group.row["waste_qty"].as_double() + wasted;
        // The exact cost avoids carrying a rounding into the product: 3 at 12.4 come to 37.2 and
        // are reported as 37, where the rounded 12 would give 36. The rounded cost is the fallback
        // for rows without the exact one.
        std::optional<double> cost = wasteNumber(row, "unit_cost_exact");
        if (!cost)
            cost = wasteNumber(row, "unit_cost");
        if (group.value && cost)
            *group.value += wasted * *cost;
        else
            group.value.reset();
    });
    // Largest quantity first, compared as bare numbers whatever the unit; equal ones stay in the
    // order they were first met.
    std::stable_sort(groups.begin(), groups.end(), [](const Group &a, const Group &b) {
        return a.row.at("waste_qty").as_double() > b.row.at("waste_qty").as_double();
    });
    json::array out;
    for (Group &group : groups) {
        // Rounded once, on the finished sum: two movements worth 0.4 each give 1, not 0.
        group.row["waste_value"]
            = group.value ? json::value(wasteValueMinor(*group.value)) : json::value(nullptr);
        out.push_back(std::move(group.row));
    }
    return out;
}

void registerWasteMocks(MockServer &server, MockDb &db)
{
    // The handlers keep this pointer, so the database must outlive the server's use of them.
    MockDb *database = &db;
    server.onOperation("create_waste", [database](const MockRequest &request) {
        return recordWaste(*database, request);
    });
    server.onOperation("branch_waste_report", [database](const MockRequest &request) {
        request.requireCap("inventory.read");
        const QString branch = request.param(QStringLiteral("branch_id"));
        // "All branches" has a meaning only within an organisation, so a request without one is
        // turned away before the ids are worked out.
        if (branch == QLatin1String(kAllBranchesId) && request.orgId().isEmpty())
            request.fail(MockResponse::forbidden(QStringLiteral("No organization in scope")));
        const QStringList ids = invBranchIds(request, *database, branch);
        const std::optional<QDateTime> from = request.qDateTime(QStringLiteral("from"));
        const std::optional<QDateTime> to = request.qDateTime(QStringLiteral("to"));
        return MockResponse::ok(wasteReport(*database, ids, from, to));
    });
}

} // namespace velto::mock::inventory
