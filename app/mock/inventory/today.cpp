/*
 * Registers four read handlers on the mock server and computes their answers from the mock tables
 * on each call. A handler checks the capability, turns the path into a list of branch ids, and
 * passes that list to lowStock or valuation. Both scan branch_stock for those branches and join
 * each row with org_ingredients by id, so the scope is decided before any figure is computed. The
 * row fields go through todayNumber, which leaves each caller to choose what a missing number
 * means.
 */
#include "mock/inventory/today.h"

#include "mock/inventory/shared_reads.h"

#include "mock/db.h"
#include "mock/persona.h"
#include "mock/request.h"
#include "mock/response.h"
#include "mock/selling/support.h"
#include "mock/server.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace velto::mock::inventory {

namespace json = boost::json;
using selling::has;
using selling::textAt;

namespace {

// A missing key and a value that is not a number, such as null or a string, both give nullopt.
// Integers are accepted and converted.
std::optional<double> todayNumber(const json::object &row, std::string_view key)
{
    const json::value *value = row.if_contains(key);
    return value && value->is_number() ? std::optional<double>(value->to_number<double>())
                                       : std::nullopt;
}

// The branch of the path, or every branch of the organisation the persona sees; the
// all-branches id needs an organisation here.
QStringList todayBranchIds(const MockRequest &request, MockDb &db)
{
    const QString branch = request.param(QStringLiteral("branch_id"));
    if (branch == QLatin1String(kAllBranchesId) && request.orgId().isEmpty())
        request.fail(MockResponse::forbidden(QStringLiteral("No organization in scope")));
    return invBranchIds(request, db, branch);
}

// Every branch of the organisation, whichever the persona sees.
QStringList orgBranchIds(const MockRequest &request, MockDb &db)
{
    const QString org = request.param(QStringLiteral("org_id"));
    // A persona without an organisation of its own skips this check, whichever org_id the path
    // names.
    const std::optional<QString> own = personaOrgId(request.persona());
    if (own && *own != org)
        request.fail(MockResponse::forbidden(QStringLiteral("Not your org")));
    QStringList out;
    for (const MockRow &row : db.table(QStringLiteral("branches")).rows()) {
        if (textAt(*row, "org_id") == org)
            out.append(textAt(*row, "id"));
    }
    return out;
}

// Keeps the stock rows at or below their minimum and sorts them by branch name, then ingredient
// name. A row without a positive par_min is never low.
json::array lowStock(MockDb &db, const QStringList &branchIds)
{
    MockTable &catalog = db.table(QStringLiteral("org_ingredients"));
    MockTable &branches = db.table(QStringLiteral("branches"));
    MockTable &suppliers = db.table(QStringLiteral("suppliers"));
    std::vector<json::object> rows;
    for (const MockRow &stock : db.table(QStringLiteral("branch_stock")).rows()) {
        const std::optional<double> parMin = todayNumber(*stock, "par_min");
        // A missing on_hand counts as zero, so a row with par_min 5 and no on_hand is listed.
        const double onHand = todayNumber(*stock, "on_hand").value_or(0);
        // Equality counts as low: with par_min 5, an on_hand of 5 stays and 5.5 is dropped.
        if (!branchIds.contains(textAt(*stock, "branch_id")) || !parMin || *parMin <= 0
            || onHand > *parMin)
            continue;
        // The name and unit come from the catalogue, so stock of an ingredient it lacks is
        // skipped. A missing branch or supplier only makes that name null.
        const MockRow ingredient = catalog.find(textAt(*stock, "org_ingredient_id"));
        if (!ingredient)
            continue;
        const std::optional<double> parMax = todayNumber(*stock, "par_max");
        const MockRow branch = branches.find(textAt(*stock, "branch_id"));
        const MockRow supplier = has(*ingredient, "supplier_id")
                                     ? suppliers.find(textAt(*ingredient, "supplier_id"))
                                     : MockRow();
        json::object row;
        row["branch_id"] = stock->at("branch_id");
        row["branch_name"] = branch ? branch->at("name") : json::value(nullptr);
        row["org_ingredient_id"] = ingredient->at("id");
        row["ingredient_name"] = ingredient->at("name");
        row["unit"] = ingredient->at("unit");
        row["on_hand"] = onHand;
        row["par_min"] = *parMin;
        row["par_max"] = parMax ? json::value(*parMax) : json::value(nullptr);
        // Fills up to par_max, or to par_min without one: on_hand 4 gives 16 for a par_max of 20,
        // and 1 for a par_min of 5 alone. The floor of zero matters when par_max lies below
        // on_hand.
        row["suggested_qty"] = std::max(0.0, parMax.value_or(*parMin) - onHand);
        row["supplier_id"] = has(*ingredient, "supplier_id") ? ingredient->at("supplier_id")
                                                             : json::value(nullptr);
        row["supplier_name"] = supplier ? supplier->at("name") : json::value(nullptr);
        rows.push_back(std::move(row));
    }
    std::stable_sort(rows.begin(), rows.end(), [](const json::object &a, const json::object &b) {
        const int branch = compareJson(a.if_contains("branch_name"), b.if_contains("branch_name"));
        if (branch != 0)
            return branch < 0;
        return compareJson(a.if_contains("ingredient_name"), b.if_contains("ingredient_name")) < 0;
    });
    json::array out;
    for (json::object &row : rows)
        out.push_back(std::move(row));
    return out;
}

// Whole piastres, halves up.
std::int64_t roundUpHalf(double value)
{
    // 2.5 gives 3 and -2.5 gives -2, where std::round would give -3.
    return std::int64_t(std::floor(value + 0.5));
}

// Groups the stock rows by ingredient, so an item sums its quantity and value over the chosen
// branches.
json::object valuation(MockDb &db, const QStringList &branchIds)
{
    MockTable &catalog = db.table(QStringLiteral("org_ingredients"));
    // The map iterates by id; this list keeps the order of first appearance, which the stable sort
    // below preserves for items with equal names.
    std::vector<QString> order;
    std::map<QString, std::vector<MockRow>> groups;
    for (const MockRow &stock : db.table(QStringLiteral("branch_stock")).rows()) {
        if (!branchIds.contains(textAt(*stock, "branch_id")))
            continue;
        const QString id = textAt(*stock, "org_ingredient_id");
        if (!groups.count(id))
            order.push_back(id);
        groups[id].push_back(stock);
    }
    std::vector<json::object> items;
    std::int64_t total = 0;
    std::int64_t unknown = 0;
    for (const QString &id : order) {
        const MockRow ingredient = catalog.find(id);
        if (!ingredient)
            continue;
        const std::optional<double> base = todayNumber(*ingredient, "cost_per_unit");
        double quantity = 0;
        double sum = 0;
        bool complete = true;
        for (const MockRow &stock : groups[id]) {
            const double onHand = todayNumber(*stock, "on_hand").value_or(0);
            quantity += onHand;
            const std::optional<double> cost = todayNumber(*stock, "cost_per_unit");
            // The stock row's own cost wins over the catalogue's.
            const std::optional<double> unitCost = cost ? cost : base;
            // One row without any cost makes the whole ingredient incomplete, even when that row
            // holds nothing.
            if (!unitCost)
                complete = false;
            else
                sum += onHand * *unitCost;
        }
        json::object item;
        item["org_ingredient_id"] = ingredient->at("id");
        item["ingredient_name"] = ingredient->at("name");
        item["unit"] = ingredient->at("unit");
        item["on_hand"] = quantity;
        // The unit cost is the average weighted by quantity: 10 at 200 and 30 at 240 sum to 9200,
        // and 9200 / 40 gives 230. A zero quantity would divide by zero, so it falls back to the
        // catalogue cost.
        if (complete && quantity != 0)
            item["cost_per_unit"] = roundUpHalf(sum / quantity);
        else
            item["cost_per_unit"] = base ? json::value(roundUpHalf(*base)) : json::value(nullptr);
        if (complete) {
            item["value"] = roundUpHalf(sum);
            // Adds the rounded value, so the total matches the listed items: two items of 10.5
            // give 11 + 11 = 22, not 21.
            total += roundUpHalf(sum);
        } else {
            item["value"] = nullptr;
            // An ingredient of unknown cost adds nothing to the total and is counted here instead.
            ++unknown;
        }
        items.push_back(std::move(item));
    }
    std::stable_sort(items.begin(), items.end(), [](const json::object &a, const json::object &b) {
        return compareJson(a.if_contains("ingredient_name"), b.if_contains("ingredient_name")) < 0;
    });
    json::array list;
    for (json::object &item : items)
        list.push_back(std::move(item));
    json::object out;
    out["total_value"] = total;
    out["unknown_cost_count"] = unknown;
    out["items"] = std::move(list);
    return out;
}

} // namespace

void registerTodayMocks(MockServer &server, MockDb &db)
{
    // The handlers keep this raw pointer, so the database must outlive them.
    MockDb *database = &db;
    server.onOperation("branch_inventory_valuation", [database](const MockRequest &request) {
        request.requireCap("inventory.read");
        return MockResponse::ok(valuation(*database, todayBranchIds(request, *database)));
    });
    server.onOperation("org_inventory_valuation", [database](const MockRequest &request) {
        request.requireCap("inventory.read");
        return MockResponse::ok(valuation(*database, orgBranchIds(request, *database)));
    });
    server.onOperation("branch_low_stock", [database](const MockRequest &request) {
        request.requireCap("inventory.read");
        return MockResponse::ok(lowStock(*database, todayBranchIds(request, *database)));
    });
    server.onOperation("org_low_stock", [database](const MockRequest &request) {
        request.requireCap("inventory.read");
        return MockResponse::ok(lowStock(*database, orgBranchIds(request, *database)));
    });
}

} // namespace velto::mock::inventory
