// The demo kitchen answers over the seed: Heliopolis's stations in their order, one default per
// branch, printers cleared by explicit nulls, one route per key, the mode in force, and the
// refusals of a wrong branch, station or mode.
#include "test_support.h"

#include "api/client/kitchen.h"
#include "mock/admin/kitchen_mock.h"
#include "mock/branch_plan.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"

#include <gtest/gtest.h>

namespace velto::mock::admin {
namespace {

using namespace velto::mock::admin::testing;

// Takes the station's short key, such as u"kitchen", and builds its seeded id with the branch key
// fixed, so the tests hold no copied ids.
QString heliopolisStation(const char16_t *key)
{
    return BranchPlanSeed::stationId(u"heliopolis", QStringView(key));
}

TEST(KitchenMockTest, HeliopolisListsItsBarFirstAsTheDefault)
{
    AdminService s;
    const QList<api::KitchenStation> stations
        = answerOf(s.api.kitchen().listStations(SeedIds::heliopolis()));
    // The assertion stops the test on a shorter list, because stations[0] and stations[1] are read
    // right after it.
    ASSERT_EQ(stations.size(), 2);
    EXPECT_EQ(stations[0].name, QStringLiteral("Bar"));
    EXPECT_TRUE(stations[0].isDefault);
    EXPECT_EQ(stations[0].printerIp, QStringLiteral("192.168.1.60"));
    EXPECT_EQ(stations[1].name, QStringLiteral("Kitchen"));
    EXPECT_EQ(stations[1].printerIp, QStringLiteral("192.168.1.61"));
    const api::RoutingModeResponse mode
        = answerOf(s.api.kitchen().getRoutingMode(SeedIds::heliopolis()));
    // The stored mode and the effective one are separate values. They agree here because
    // Heliopolis has a mode of its own; once that is cleared, only effective stays filled.
    EXPECT_EQ(mode.mode, QStringLiteral("both"));
    EXPECT_EQ(mode.effective, QStringLiteral("both"));
}

TEST(KitchenMockTest, ANewDefaultClearsTheOldOneAndExplicitNullsClearThePrinter)
{
    AdminService s;
    api::CreateStationRequest create;
    create.branchId = SeedIds::heliopolis();
    // The padding is deliberate: the answer must carry "Pastry", so the name is trimmed before it
    // is stored. The request sets no active flag, and the answer still reports the station as
    // active.
    create.name = QStringLiteral("  Pastry ");
    create.isDefault = true;
    const api::KitchenStation made = answerOf(s.api.kitchen().createStation(create));
    EXPECT_EQ(made.name, QStringLiteral("Pastry"));
    EXPECT_TRUE(made.isActive);

    api::UpdateStationRequest clear;
    // These are the wire names of the fields, not the C++ ones. Listing a key here asks for the
    // printer field to be cleared, which an empty optional alone would not express.
    clear.explicitNulls = {QStringLiteral("printer_brand"), QStringLiteral("printer_ip"),
                           QStringLiteral("printer_port")};
    const api::KitchenStation kitchen
        = answerOf(s.api.kitchen().updateStation(heliopolisStation(u"kitchen"), clear));
    EXPECT_FALSE(kitchen.printerBrand);
    EXPECT_FALSE(kitchen.printerIp);
    EXPECT_EQ(kitchen.name, QStringLiteral("Kitchen")); // keys not sent stay

    // Bar was the default until Pastry was made with isDefault set. Counting over the whole list
    // catches both failures: 2 if Bar kept its flag, 0 if neither station has it.
    int defaults = 0;
    for (const api::KitchenStation &station :
         answerOf(s.api.kitchen().listStations(SeedIds::heliopolis())))
        defaults += station.isDefault ? 1 : 0;
    EXPECT_EQ(defaults, 1);

    // A deleted station leaves the list, and routes can no longer name it.
    (void)answerOf([&]() -> QCoro::Task<int> {
        // The call gives no value, so the coroutine returns 0 for answerOf to hand back. The
        // lambda captures by reference and is a temporary, so the task has to finish within this
        // statement.
        co_await s.api.kitchen().deleteStation(made.id);
        co_return 0;
    }());
    // Back to the two seeded stations: Pastry made it three, and the delete took it away again.
    EXPECT_EQ(answerOf(s.api.kitchen().listStations(SeedIds::heliopolis())).size(), 2);
    // The fields are filled in order: branch, category, station. Branch and category are valid,
    // which leaves the deleted station id as the only ground for the refusal.
    api::CategoryRouteInput route{SeedIds::heliopolis(), MockSeed::categoryId(u"hot"), made.id};
    EXPECT_EQ(failureOf([&]() -> QCoro::Task<int> {
                  co_await s.api.kitchen().putCategoryRoute(route);
                  co_return 0;
              }())
                  .message(),
              QStringLiteral("Bad request: Station does not belong to this branch"));
}

TEST(KitchenMockTest, ARouteReplacesTheBranchsRouteForItsKey)
{
    AdminService s;
    const QString hot = MockSeed::categoryId(u"hot");
    api::CategoryRouteInput route{SeedIds::heliopolis(), hot, heliopolisStation(u"kitchen")};
    (void)answerOf([&]() -> QCoro::Task<int> {
        co_await s.api.kitchen().putCategoryRoute(route);
        co_return 0;
    }());
    const api::StationRoutes routes = answerOf(s.api.kitchen().listRoutes(SeedIds::heliopolis()));
    // Counting every match, not stopping at the first, is what proves the replacement: a route
    // added beside an older one for "hot" would give 2. The station check inside the loop also
    // fails on a stale row.
    int hotRoutes = 0;
    for (const api::CategoryRoute &r : routes.categories)
        if (r.categoryId == hot) {
            ++hotRoutes;
            EXPECT_EQ(r.stationId, heliopolisStation(u"kitchen"));
        }
    EXPECT_EQ(hotRoutes, 1);
    // A delete of a key without a route is still answered as done.
    api::ApiRequest none = request("DELETE", QStringLiteral("/kitchen/routes/item"));
    // This route takes its key from the query, as branch and item together. The branch is a real
    // one, so the item id is the only part that matches nothing.
    none.query.set(QStringLiteral("branch_id"), {SeedIds::heliopolis()});
    none.query.set(QStringLiteral("menu_item_id"), {QStringLiteral("nothing")});
    EXPECT_EQ(s.respond(std::move(none)).status, 204);
}

TEST(KitchenMockTest, ClearingTheModeDerivesItFromTheStations)
{
    AdminService s;
    api::SetRoutingModeRequest clear;
    clear.branchId = SeedIds::heliopolis();
    // Naming "mode" as an explicit null asks for the stored value to be removed; it is not the
    // same as leaving the field out.
    clear.explicitNulls = {QStringLiteral("mode")};
    const api::RoutingModeResponse cleared = answerOf(s.api.kitchen().setRoutingMode(clear));
    EXPECT_FALSE(cleared.mode);
    // Heliopolis still has its stations, so with no stored mode the derived one is "kds", no
    // longer the seeded "both".
    EXPECT_EQ(cleared.effective, QStringLiteral("kds"));
    // New Cairo has no station: "till" once its stored "off" is gone.
    EXPECT_EQ(kitchenEffectiveMode(s.db(), SeedIds::newCairo()), QStringLiteral("off"));
    // The request is reused with only the branch changed, so it still carries the explicit null
    // for "mode".
    clear.branchId = SeedIds::newCairo();
    EXPECT_EQ(answerOf(s.api.kitchen().setRoutingMode(clear)).effective, QStringLiteral("till"));
}

TEST(KitchenMockTest, Refusals)
{
    // One refused request and the answer expected for it. The error text is compared whole, prefix
    // included, so a reworded message fails its row.
    struct Case
    {
        const char *name;
        const char *method;
        QString path;
        QString branch; // the query's branch_id, when not empty
        boost::json::object body;
        int status;
        const char *error;
    };
    const QString helio = SeedIds::heliopolis();
    const std::vector<Case> cases = {
        {"missing branch",
         "GET",
         QStringLiteral("/kitchen/stations"),
         {},
         {},
         400,
         "Bad request: Query deserialize error: missing field `branch_id`"},
        {"unknown branch",
         "GET",
         QStringLiteral("/kitchen/stations"),
         QStringLiteral("nope"),
         {},
         404,
         "Not found: Branch not found"},
        {"bad mode",
         "PUT",
         QStringLiteral("/kitchen/routing-mode"),
         {},
         {{"branch_id", jsonString(helio)}, {"mode", "kitchen"}},
         400,
         "Bad request: mode must be kds, till, both, or off"},
        {"empty name",
         "POST",
         QStringLiteral("/kitchen/stations"),
         {},
         {{"branch_id", jsonString(helio)}, {"name", "   "}},
         400,
         "Bad request: Station name is required"},
        {"route without station",
         "PUT",
         QStringLiteral("/kitchen/routes/item"),
         {},
         {{"branch_id", jsonString(helio)}, {"menu_item_id", "x"}},
         400,
         "Bad request: Json deserialize error: missing field `station_id`"},
        {"unknown station",
         "PATCH",
         QStringLiteral("/kitchen/stations/nope"),
         {},
         {{"name", "X"}},
         404,
         "Not found: Station not found"},
    };
    // Each row expects a refusal, and none builds on the outcome of another, so one service can
    // answer them all.
    AdminService s;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        api::ApiRequest sent = request(c.method, c.path, c.body);
        // An empty branch leaves branch_id out of the query altogether. The "missing branch" row
        // depends on that; sending an empty value would be a different request.
        if (!c.branch.isEmpty())
            sent.query.set(QStringLiteral("branch_id"), {c.branch});
        const MockResponse answer = s.respond(std::move(sent));
        EXPECT_EQ(answer.status, c.status);
        // Indexing the returned object adds a null for an absent key, so a body without "error"
        // fails this comparison and does not throw.
        EXPECT_EQ(bodyOf(answer)["error"], c.error);
    }
}

} // namespace
} // namespace velto::mock::admin
