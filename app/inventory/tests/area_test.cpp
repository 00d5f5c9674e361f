// The inventory area's routes and what each built page warms before it opens, by the scope.
#include "inventory/area.h"
#include "inventory/data/prefetch.h"

#include "pages/testing/area_fixture.h"
#include "shell/area.h"

#include <gtest/gtest.h>

#include <set>

namespace velto::inventory {
namespace area_tests {

using pages::testing::settle;

TEST(InventoryArea, EveryRouteOfTheGroupOpensAPageAndTheBuiltOnesWarmTheirReads)
{
    const shell::DashArea area = inventoryArea();
    EXPECT_EQ(area.id, QStringLiteral("inventory"));
    std::set<QString> paths;
    std::set<QString> warmed;
    for (const shell::DashRoute &route : area.routes) {
        paths.insert(route.path);
        // A route without a prefetch still counts as a path but stays out of the warmed set.
        if (route.prefetch)
            warmed.insert(route.path);
    }
    // Compared as sets, so the order in which the area lists its routes does not matter, but a
    // path added or dropped fails the test.
    EXPECT_EQ(paths, (std::set<QString>{"/inventory/today", "/inventory/counts",
                                        "/inventory/counts/:stocktakeId", "/inventory/ingredients",
                                        "/inventory/purchasing", "/inventory/waste",
                                        "/inventory/transfers", "/inventory/settings"}));
    // The same eight paths as above: each route has a prefetch. A new route that warms nothing
    // belongs in the first list only.
    EXPECT_EQ(warmed, (std::set<QString>{"/inventory/counts", "/inventory/counts/:stocktakeId",
                                         "/inventory/ingredients", "/inventory/purchasing",
                                         "/inventory/settings", "/inventory/today",
                                         "/inventory/waste", "/inventory/transfers"}));
}

// Runs each prefetch against a scope with or without its ids and compares the paths requested with
// those the row lists.
TEST(InventoryArea, APrefetchWarmsOnlyWhatItsScopeAllows)
{
    using Prefetch = void (*)(state::DashPrefetcher &, const state::Scope &);
    // One case: the prefetch to run, whether the scope keeps its organisation and its branch, and
    // the exact paths that must go out. An empty list means that nothing may be sent.
    struct Row
    {
        const char *name;
        Prefetch prefetch;
        bool org;
        bool branch;
        std::vector<const char *> sent;
    };
    // Losing the branch has different effects. Waste, transfers and counts then send nothing,
    // ingredients drops its stock read, and purchasing still asks for orders under the no-branch
    // id. Today goes from seven paths to four, with its two reports read under /reports/orgs/o1
    // instead of /reports/branches/b1. Without an organisation no row expects a request.
    for (const Row &row : {
             Row{"counts with a branch", prefetchCounts, true, true, {"/stocktakes/branches/b1"}},
             Row{"counts without one", prefetchCounts, true, false, {}},
             Row{"a count's editor with a branch",
                 prefetchCountEditor,
                 true,
                 true,
                 {"/inventory/orgs/o1/catalog", "/stocktakes/branches/b1"}},
             Row{"a count's editor without an organisation", prefetchCountEditor, false, false, {}},
             Row{"ingredients with a branch",
                 prefetchIngredients,
                 true,
                 true,
                 {"/inventory/orgs/o1/catalog", "/inventory/branches/b1/stock"}},
             Row{"ingredients without one",
                 prefetchIngredients,
                 true,
                 false,
                 {"/inventory/orgs/o1/catalog"}},
             Row{"ingredients without an organisation", prefetchIngredients, false, false, {}},
             Row{"settings",
                 prefetchSettings,
                 true,
                 false,
                 {"/inventory/orgs/o1/settings", "/inventory/orgs/o1/categories"}},
             Row{"settings without an organisation", prefetchSettings, false, false, {}},
             Row{"purchasing with a branch",
                 prefetchPurchasing,
                 true,
                 true,
                 {"/purchasing/branches/b1/orders", "/purchasing/orgs/o1/suppliers",
                  "/inventory/orgs/o1/catalog"}},
             // Every branch's orders under the no-branch id.
             Row{"purchasing without one",
                 prefetchPurchasing,
                 true,
                 false,
                 {"/purchasing/branches/00000000-0000-0000-0000-000000000000/orders",
                  "/purchasing/orgs/o1/suppliers", "/inventory/orgs/o1/catalog"}},
             Row{"purchasing without an organisation", prefetchPurchasing, false, false, {}},
             Row{"waste with a branch",
                 prefetchWaste,
                 true,
                 true,
                 {"/inventory/branches/b1/waste", "/reports/branches/b1/waste-report"}},
             Row{"waste without one", prefetchWaste, true, false, {}},
             Row{"transfers with a branch",
                 prefetchTransfers,
                 true,
                 true,
                 {"/inventory/branches/b1/transfers"}},
             Row{"transfers without one", prefetchTransfers, true, false, {}},
             Row{"today with a branch",
                 prefetchToday,
                 true,
                 true,
                 {"/reports/branches/b1/inventory-valuation", "/reports/branches/b1/low-stock",
                  "/inventory/branches/b1/stock", "/stocktakes/branches/b1",
                  "/inventory/branches/b1/waste", "/purchasing/orgs/o1/suppliers",
                  "/inventory/orgs/o1/catalog"}},
             // The organisation's figures, its suppliers and catalogue; no branch's stock.
             Row{"today without one",
                 prefetchToday,
                 true,
                 false,
                 {"/reports/orgs/o1/inventory-valuation", "/reports/orgs/o1/low-stock",
                  "/purchasing/orgs/o1/suppliers", "/inventory/orgs/o1/catalog"}},
             Row{"today without an organisation", prefetchToday, false, false, {}},
         }) {
        // Adds the row's name to a failure message, as all rows share the same assertions.
        SCOPED_TRACE(row.name);
        // A new fixture for each row, so neither the recorded requests nor data already read carry
        // over from the row before.
        pages::testing::AreaFixture fixture(
            pages::testing::areaStrings(QStringLiteral("inventory")));
        // Empty lists are enough, since the test looks at what was requested and not at what came
        // back. For the same reason the inventory-valuation paths are expected in the today rows
        // although no answer is set for them here.
        for (const char *path :
             {"/inventory/orgs/o1/catalog", "/inventory/branches/b1/stock",
              "/stocktakes/branches/b1", "/inventory/orgs/o1/categories",
              "/purchasing/branches/b1/orders", "/purchasing/orgs/o1/suppliers",
              "/purchasing/branches/00000000-0000-0000-0000-000000000000/orders",
              "/inventory/branches/b1/waste", "/reports/branches/b1/waste-report",
              "/reports/branches/b1/low-stock", "/reports/orgs/o1/low-stock"})
            fixture.answer(QStringLiteral("GET ") + QString::fromLatin1(path), "[]");
        // Answered apart from the loop because settings are a single object, not a list.
        fixture.answer(QStringLiteral("GET /inventory/orgs/o1/settings"),
                       R"({"stocktake_variance_threshold_pct":5})");
        fixture.start();
        // A copy, so clearing an id changes only what the prefetch is given and leaves the
        // fixture's own scope whole.
        state::Scope scope = fixture.scope;
        if (!row.org)
            scope.orgId = std::nullopt;
        if (!row.branch)
            scope.branchId = std::nullopt;
        state::DashPrefetcher prefetcher(*fixture.container);
        row.prefetch(prefetcher, scope);
        // The reads are asynchronous: the requests have to go out before the transport's record is
        // read, or the set could come up short.
        settle();
        // A set, so a path requested twice counts once and the order of sending is ignored.
        std::set<QString> sent;
        for (const api::ApiRequest &request : fixture.transport->requests) {
            // Only these four groups of paths are compared; a request outside them, such as one
            // the fixture might make on starting, does not count against the row.
            if (request.path.startsWith(QStringLiteral("/inventory"))
                || request.path.startsWith(QStringLiteral("/stocktakes"))
                || request.path.startsWith(QStringLiteral("/purchasing"))
                || request.path.startsWith(QStringLiteral("/reports")))
                sent.insert(request.path);
        }
        std::set<QString> expected;
        for (const char *path : row.sent)
            expected.insert(QString::fromLatin1(path));
        // Equality works both ways: a missing read fails, and so does an extra one. For "waste
        // without one" the expected set is empty, so a single /inventory or /reports request would
        // fail it.
        EXPECT_EQ(sent, expected);
    }
}

} // namespace area_tests
} // namespace velto::inventory
