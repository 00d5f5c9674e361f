/*
 * Answers the home dashboard's requests from the demo tables and from precomputed sales sums.
 * Registration comes first: it queues the making of those sums and binds each operation to a
 * lambda. A request then passes its capability check, has the tables declared, has its bounds and
 * branch turned into milliseconds and branch ids, and goes on to the functions that sum and lay
 * out the report. The sales routes share one rollup holder, so they read the same figures.
 * Onboarding counts rows in the tables instead, apart from recipes, which come from the seed's
 * item list.
 */
#include "mock/home/handlers.h"

#include "mock/home/margin.h"
#include "mock/home/rollup.h"
#include "mock/home/sales.h"

#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "mock/server.h"
#include "mock/set_up_count.h"

#include <algorithm>
#include <string>
#include <vector>

namespace velto::mock::home {

namespace json = boost::json;

// An absent bound stays empty instead of becoming 0, which would be a real instant, the start of
// 1970. The number counts from the UTC epoch, so two texts that give the same moment with
// different offsets yield the same bound.
Bound reportBound(const MockRequest &request, const QString &key)
{
    const auto value = request.qDateTime(key);
    if (!value)
        return std::nullopt;
    return value->toMSecsSinceEpoch();
}

// The row makers hold the seed by reference and may run long after this returns, so the seed has
// to live as long as the tables do. Each request calls this again; tables that are already
// declared keep their rows.
void seedHomeTables(MockDb &db)
{
    MockSeed &seed = db.seed();
    db.lazyTableIfAbsent(QStringLiteral("orgs"),
                         [&seed] { return std::vector<json::object>{seed.org()}; });
    db.lazyTableIfAbsent(QStringLiteral("branches"),
                         [&seed] { return mockObjectsOf(seed.allBranches()); });
    db.lazyTableIfAbsent(QStringLiteral("orders"), [&seed] { return seed.orderRows(); });
    db.lazyTableIfAbsent(QStringLiteral("tills"),
                         [&seed] { return MockLoadedRows(seed.tillRows()); });
}

// Checks run from existence to organisation to the persona's own branches, so a deleted branch is
// answered as not found before its organisation is looked at. The platform persona skips the
// organisation comparison for a single branch, but with kAllBranches it still needs an
// organisation in scope.
std::vector<QString> reportBranches(const MockRequest &request, MockDb &db, const QString &branchId)
{
    if (branchId != kAllBranches) {
        const json::object &row = db.table(QStringLiteral("branches"))
                                      .get(branchId, QStringLiteral("Branch not found"));
        if (!mockUnset(row, "deleted_at"))
            request.notFound(QStringLiteral("Branch not found"));
        // An owner sees every branch of their own organisation only.
        if (request.persona() != Persona::Platform && rowText(row, "org_id") != request.orgId())
            request.fail(
                MockResponse::forbidden(QStringLiteral("Branch belongs to a different org")));
        request.requireBranch(branchId);
        return {branchId};
    }
    const QString orgId = request.orgId();
    if (orgId.isEmpty())
        request.fail(MockResponse::forbidden(QStringLiteral("No organization in scope")));
    // An empty optional means the persona has no branch limit. With a list, the result is what
    // both sides share: live branches A, B and C with a list of B alone give B. The result can be
    // empty, and the callers then sum over no branches.
    const auto seen = personaBranchIds(request.persona());
    std::vector<QString> out;
    for (const MockRow &row : db.table(QStringLiteral("branches")).rows()) {
        if (rowText(*row, "org_id") != orgId || !mockUnset(*row, "deleted_at"))
            continue;
        const QString id = rowText(*row, "id");
        if (seen && std::find(seen->begin(), seen->end(), id) == seen->end())
            continue;
        out.push_back(id);
    }
    return out;
}

// Each step is reduced to a count, and a step is done once its count is above 0. The organisation
// is looked up first, so an unknown id ends at that lookup with its own message, before anything
// is counted.
json::object homeOnboarding(MockDb &db, const QString &orgId)
{
    const json::object &org
        = db.table(QStringLiteral("orgs")).get(orgId, QStringLiteral("Organization not found"));
    // Ids are gathered once each, since their number becomes the branch step's count. Deleted
    // branches stay in, unlike in reportBranches, so orders taken there still count towards
    // first_order.
    std::vector<QString> branchIds;
    for (const MockRow &row : db.table(QStringLiteral("branches")).rows()) {
        if (rowText(*row, "org_id") != orgId)
            continue;
        const QString id = rowText(*row, "id");
        if (std::find(branchIds.begin(), branchIds.end(), id) == branchIds.end())
            branchIds.push_back(id);
    }
    const auto ofOrg
        = [&orgId](const json::object &row) { return rowText(row, "org_id") == orgId; };
    const qint64 menuItems
        = setUpCount(db, QStringLiteral("menu_items"), [&](const json::object &row) {
              return ofOrg(row) && setUpActive(row) && mockUnset(row, "deleted_at");
          });
    // Recipes belong to the seed's items and not to a table, so an organisation other than the
    // seed's own gets 0 here.
    const qint64 recipes = orgId == SeedIds::oakrunOrg() ? homeItemsWithRecipes() : 0;
    // Compared as stored: the first home page asks this over every order.
    std::vector<std::string> branchTexts;
    for (const QString &id : branchIds)
        branchTexts.push_back(id.toStdString());
    qint64 firstOrders = 0;
    for (const MockHeldRow &row : db.table(QStringLiteral("orders")).heldRows())
        if (std::find(branchTexts.begin(), branchTexts.end(), row.text("branch_id"))
            != branchTexts.end())
            ++firstOrders;

    struct Step
    {
        const char *key;
        bool required;
        qint64 count;
    };
    // The array's order is the order of the steps in the answer. org_profile has no rows to count,
    // so a logo stands for 1 and its absence for 0.
    const Step steps[] = {
        {"org_profile", false, mockUnset(org, "logo_url") ? 0 : 1},
        {"branch", true, qint64(branchIds.size())},
        {"payment_methods", true,
         setUpCount(db, QStringLiteral("payment_methods"),
                    [&](const json::object &row) { return ofOrg(row) && setUpActive(row); })},
        {"categories", true, setUpCount(db, QStringLiteral("categories"), ofOrg)},
        {"menu_items", true, menuItems},
        {"ingredients", false, setUpCount(db, QStringLiteral("ingredients"), ofOrg)},
        {"recipes", false, recipes},
        {"addons", false,
         setUpCount(db, QStringLiteral("addon_items"),
                    [&](const json::object &row) { return ofOrg(row) && setUpActive(row); })},
        {"team", false,
         setUpCount(db, QStringLiteral("users"),
                    [&](const json::object &row) {
                        // The owner's own account does not count, so an organisation with just its
                        // org_admin has a team step of 0, not done.
                        return ofOrg(row) && rowText(row, "role") != QLatin1String("org_admin");
                    })},
        {"first_order", false, firstOrders},
    };
    json::array list;
    bool canComplete = true;
    for (const Step &step : steps) {
        json::object entry;
        entry["count"] = step.count;
        entry["done"] = step.count > 0;
        entry["key"] = step.key;
        entry["required"] = step.required;
        list.push_back(std::move(entry));
        // Only required steps hold completion back: with 0 payment methods can_complete turns
        // false, while a missing logo or an empty team leaves it true.
        if (step.required && step.count <= 0)
            canComplete = false;
    }
    // Completion is a stored moment, not worked out from the steps, so completed can be true while
    // can_complete is false.
    const json::value completedAt = onboardingCompletedAt(db, orgId);
    json::object status;
    status["can_complete"] = canComplete;
    status["completed"] = !completedAt.is_null();
    status["completed_at"] = completedAt;
    status["org_id"] = jsonString(orgId);
    // 30 recipes over 40 menu items give 0.75. Without menu items the share is 0.0, which avoids a
    // division by zero.
    status["recipe_coverage"] = menuItems > 0 ? double(recipes) / double(menuItems) : 0.0;
    status["steps"] = std::move(list);
    return status;
}

// Nothing is answered here. The callbacks run later, and those that capture db by reference need
// it to outlive the server's use of them.
void registerHomeMocks(MockServer &server, MockDb &db)
{
    // The seed's history, ready before the first report asks.
    server.warmUp([seed = db.sharedSeed()] { (void)seed->orderCount(); });
    // The route lambdas copy this helper, as they are called after this function has returned. It
    // captures nothing and takes the database from the request.
    const auto tables = [](const MockRequest &request) -> MockDb & {
        // Seeded on first use, so an area that declares these tables first keeps its own rows.
        seedHomeTables(request.db());
        return request.db();
    };
    // The daily sums, shared with the reports; the first ones are made beside the demo tables.
    const auto rollups = salesRollupsOf(db);
    server.whenLoaded([rollups, &db] {
        seedHomeTables(db);
        (void)rollups->of(db);
    });
    // The same sums, begun as soon as the orders are registered, beside the areas after them: the
    // first answers then wait for what is left of them, not for all of them after every area.
    // Made again by the work above should a later area change the orders or their lines.
    server.whenRegistered({QStringLiteral("orders"), QStringLiteral("order_details")},
                          [rollups, &db] { (void)rollups->of(db); });

    server.onOperation("branch_delivery_sales", [tables, rollups](const MockRequest &request) {
        request.requireCap("orders.read");
        MockDb &db = tables(request);
        const QString branchId = request.param(QStringLiteral("branch_id"));
        const Bound from = reportBound(request, QStringLiteral("from"));
        const Bound to = reportBound(request, QStringLiteral("to"));
        const auto branches = reportBranches(request, db, branchId);
        // The table's own sums come first. The rollup is asked only when deliveryTableSums gives
        // no result, so channels holds a value by the time the report reads it.
        auto channels = deliveryTableSums(db, branches, from, to);
        if (!channels)
            channels = rollups->of(db)->sumsIn(branches, from, to).channels;
        return MockResponse::ok(deliverySalesReport(*channels, from, to));
    });
    server.onOperation("margin_watch", [tables, rollups](const MockRequest &request) {
        request.requireCap("orders.read");
        MockDb &db = tables(request);
        const QString branchId = request.param(QStringLiteral("branch_id"));
        const Bound from = reportBound(request, QStringLiteral("from"));
        const Bound to = reportBound(request, QStringLiteral("to"));
        const auto branches = reportBranches(request, db, branchId);
        const auto window = previousWindow(from, to, request.nowMs());
        // Taken once, so the current and the previous window are summed from the same rollup.
        const auto rollup = rollups->of(db);
        const SalesSums current = rollup->sumsIn(branches, from, to);
        // Without a window to compare with, the previous sums stay empty, so the watch shows zero
        // previous revenue instead of failing.
        const SalesSums previous
            = window ? rollup->sumsIn(branches, window->first, window->second) : SalesSums{};
        return MockResponse::ok(marginWatch(branchId, from, current, previous, to));
    });
    // The tills area owns the list; this stands in without it.
    server.onOperation(
        "list_open_tills",
        [tables](const MockRequest &request) {
            const QString branchId = request.param(QStringLiteral("branch_id"));
            // The branch goes into the capability check itself, so a persona is tested against
            // this very branch before any till is read.
            request.requireCap("till.read", branchId);
            MockDb &db = tables(request);
            MockRowQuery query;
            query.filters["branch_id"] = jsonString(branchId);
            query.filters["status"] = "open";
            query.sort = QStringLiteral("-opened_at");
            return MockResponse::ok(jsonArrayOf(db.table(QStringLiteral("tills")).query(query)));
        },
        MockRole::Fallback);
    // The administration mock answers onboarding in full; this summary stands in without it.
    server.onOperation(
        "get_onboarding",
        [tables](const MockRequest &request) {
            request.requireCap("org.settings.read");
            MockDb &db = tables(request);
            const QString orgId = request.param(QStringLiteral("id"));
            // Runs before homeOnboarding looks the organisation up, so the id in the path is
            // compared with the caller's organisation first.
            request.requireSameOrg(orgId);
            return MockResponse::ok(homeOnboarding(db, orgId));
        },
        MockRole::Fallback);
}

// Hands over the function itself; no route exists until the registrar's answers is called with a
// server and a database.
MockRegistrar homeDemo()
{
    MockRegistrar registrar;
    registrar.areaId = QStringLiteral("home");
    registrar.answers = registerHomeMocks;
    return registrar;
}

} // namespace velto::mock::home
