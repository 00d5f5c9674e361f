// The delivery settings and zones against the demo service: the seeded branches, defaults read
// without writing, bodies refused before anything is written, a PUT rewriting the row whole
// while the override stays, and the zones' distance bands with their conflicts.
#include "mock/settings/delivery_mock.h"
#include "mock/settings/register.h"

#include "mock/admin/register.h"
#include "mock/persona.h"
#include "mock/request.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "mock/server.h"
#include "platform/testing/run_task.h"

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

namespace velto::mock::settings {
namespace {

namespace json = boost::json;

// Sends delivery settings and zone requests to an in-process demo server as the owner and checks
// the answers, with some looks straight into the settings table. Each test starts with a new
// service, whose constructor registers the demo areas and then adds three discounts for the
// settings checks. The helpers send a request with an optional body and branch_id query and return
// parsed JSON. Tests reach past the requests into the table where they need a state that they do
// not set up through a request, such as a removed row or a pickup override.
struct DeliveryService
{
    DeliveryService()
        : server(std::make_shared<MockServer>(
            std::make_shared<MockContext>(MockClock(), std::nullopt, seed())))
    {
        registerMockAreas(*server, {admin::adminDemo(), settingsDemo()});
        server->setPersona(Persona::Owner);
        // Each of the two unusable discounts breaks one condition only: d-off is the
        // organisation's but inactive, and d-other is active but belongs elsewhere. A refusal of
        // either therefore points at a single check.
        MockTable &discounts = server->context().db().table(QStringLiteral("discounts"));
        discounts.insert(
            {{"id", "d-active"}, {"org_id", jsonString(SeedIds::oakrunOrg())}, {"is_active", true}},
            false);
        discounts.insert(
            {{"id", "d-off"}, {"org_id", jsonString(SeedIds::oakrunOrg())}, {"is_active", false}},
            false);
        discounts.insert({{"id", "d-other"}, {"org_id", "elsewhere"}, {"is_active", true}}, false);
    }
    static std::shared_ptr<MockSeed> seed()
    {
        static const auto shared = std::make_shared<MockSeed>();
        return shared;
    }
    // Leaving out the branch sends no branch_id at all, which the tests use to get a 400. Leaving
    // out the body sends none.
    [[nodiscard]] MockResponse send(const char *method, const QString &path,
                                    std::optional<json::value> body = {},
                                    std::optional<QString> branch = {}) const
    {
        api::ApiRequest request;
        request.method = QString::fromLatin1(method);
        request.path = path;
        request.body = std::move(body);
        if (branch)
            request.query = {{QStringLiteral("branch_id"), QStringList{*branch}}};
        return platform::testing::runTask(server->respond(std::move(request)));
    }
    // Uses EXPECT because ASSERT returns without a value and cannot stand in a function that
    // returns one. After a wrong status the body is still parsed.
    [[nodiscard]] json::value settings(const QString &branch) const
    {
        const MockResponse answer
            = send("GET", QStringLiteral("/delivery/settings"), std::nullopt, branch);
        EXPECT_EQ(answer.status, 200);
        return parsed(answer);
    }
    [[nodiscard]] json::array zones(const QString &branch) const
    {
        const MockResponse answer
            = send("GET", QStringLiteral("/delivery/zones"), std::nullopt, branch);
        EXPECT_EQ(answer.status, 200);
        return parsed(answer).as_array();
    }
    static json::value parsed(const MockResponse &response)
    {
        return json::parse(
            std::string_view(response.body.constData(), std::size_t(response.body.size())));
    }
    // Counts the table itself, so a row written by a read is noticed even when the answers look
    // the same.
    [[nodiscard]] std::size_t settingsRows() const
    {
        return server->context().db().table(QString::fromLatin1(kDeliverySettingsTable)).length();
    }
    std::shared_ptr<MockServer> server;
};

// The base body that tests vary by dropping, replacing or adding members. The fees and times it
// leaves out are what the rewrite test relies on to see defaults and removed members.
json::object minimalSettings(const QString &branch)
{
    return {{"branch_id", jsonString(branch)},
            {"in_mall_enabled", false},
            {"in_mall_fee", 0},
            {"outside_enabled", true},
            {"prep_time_minutes", 10}};
}

TEST(DeliveryMockTest, SeededSettingsAndDefaults)
{
    DeliveryService service;
    const json::value heliopolis = service.settings(SeedIds::heliopolis());
    EXPECT_EQ(heliopolis.at("outside_enabled"), true);
    EXPECT_EQ(heliopolis.at("pickup_open_time"), "07:30:00");
    EXPECT_EQ(heliopolis.at("max_road_distance_meters"), 6000);
    EXPECT_EQ(heliopolis.at("prep_time_minutes"), 15);
    // The row's id is not part of the answer, and a time that is not set is absent rather than
    // null.
    EXPECT_FALSE(heliopolis.as_object().contains("id"));
    EXPECT_FALSE(heliopolis.as_object().contains("in_mall_open_time"));
    EXPECT_EQ(service.settings(SeedIds::newCairo()).at("in_mall_fee"), 1500);
    EXPECT_FALSE(
        service.settings(SeedIds::zamalek()).as_object().contains("max_road_distance_meters"));

    // A branch without a row reads the defaults, and the read stores nothing.
    const json::value row = service.settings(SeedIds::zamalek());
    // Takes the seeded row away to reach the state of a branch without settings. The answer read
    // just before is kept for the comparison at the end.
    service.server->context()
        .db()
        .table(QString::fromLatin1(kDeliverySettingsTable))
        .removeWhere([](const json::object &r) {
            return r.at("branch_id").as_string() == SeedIds::zamalek().toStdString();
        });
    // Counted after the removal and before the next reads, so a row stored by one of them would
    // raise the later count.
    const std::size_t rows = service.settingsRows();
    EXPECT_EQ(service.settings(SeedIds::zamalek()),
              json::value(deliveryDefaults(SeedIds::zamalek())));
    EXPECT_EQ(service.settings(SeedIds::zamalek()).at("otp_required"), true);
    EXPECT_EQ(service.settingsRows(), rows);
    // Shows that the removal changed the answer. If the seeded row equalled the defaults, the
    // checks above would pass without proving anything.
    EXPECT_NE(row, service.settings(SeedIds::zamalek()));
}

TEST(DeliveryMockTest, RefusedSettingsWriteNothing)
{
    DeliveryService service;
    const QString branch = SeedIds::heliopolis();
    const json::value before = service.settings(branch);
    // Starts from a fresh base body on each call, so a row carries one changed member and nothing
    // from the rows before it.
    const auto with = [&](const char *key, json::value value) {
        json::object body = minimalSettings(branch);
        body[key] = std::move(value);
        return body;
    };
    json::object missing = minimalSettings(branch);
    missing.erase("prep_time_minutes");
    // The values sit at the edge of their rules. A fee may be 0, so -1 is refused, while a
    // distance must be above 0, so 0 itself is refused. Among the times, 24:00 has an hour past
    // 23, 7:30 lacks the leading digit and 07:30:60 has a second past 59.
    const struct
    {
        json::object body;
        const char *error; // the start of the answer's error
    } rows[] = {
        {missing, "Bad request: Json deserialize error: "},
        {with("in_mall_fee", "12"), "Bad request: Json deserialize error: "},
        {with("outside_enabled", 1), "Bad request: Json deserialize error: "},
        {with("pickup_open_time", "24:00"),
         "Bad request: Json deserialize error: input contains invalid characters"},
        {with("pickup_open_time", "7:30"),
         "Bad request: Json deserialize error: input contains invalid characters"},
        {with("umbrella_close_time", "07:30:60"),
         "Bad request: Json deserialize error: input contains invalid characters"},
        {with("pickup_fee", -1), "Bad request: channel fees must be >= 0"},
        {with("prep_time_minutes", -1), "Bad request: prep_time_minutes must be >= 0"},
        {with("max_road_distance_meters", 0), "Bad request: max_road_distance_meters must be > 0"},
        {with("auto_reject_minutes", 0),
         "Bad request: auto_reject_minutes must be > 0, or null to never auto-reject"},
        {with("outside_discount_id", "d-off"), "Bad request: Discount not found or inactive"},
        {with("outside_discount_id", "d-other"), "Bad request: Discount not found or inactive"},
        {with("branch_id", "nowhere"), "Not found: Branch not found"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.error);
        const MockResponse answer
            = service.send("PUT", QStringLiteral("/delivery/settings"), json::value(row.body));
        // A lower bound, since the rows mix bad requests with one branch that is not found.
        EXPECT_GE(answer.status, 400);
        const std::string error(DeliveryService::parsed(answer).at("error").as_string());
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. It lets some rows give just the beginning of a longer message.
        EXPECT_EQ(error.rfind(row.error, 0), 0u) << error;
    }
    // All the refused bodies went to this one service, so a single comparison covers the branch
    // after the whole list.
    EXPECT_EQ(service.settings(branch), before);
    EXPECT_EQ(service.send("GET", QStringLiteral("/delivery/settings")).status, 400);
}

TEST(DeliveryMockTest, PutRewritesTheRowWholeAndKeepsTheOverride)
{
    DeliveryService service;
    const QString branch = SeedIds::heliopolis();
    // A reference into the stored row, so the assignments below change the table without a
    // request. The seeded row must exist, as the result is dereferenced, and the reference is not
    // used once the PUT has rewritten the settings.
    json::object &stored = *service.server->context()
                                .db()
                                .table(QString::fromLatin1(kDeliverySettingsTable))
                                .firstWhere([&](const json::object &r) {
                                    return r.at("branch_id").as_string() == branch.toStdString();
                                });
    // Neither of these two members is in the body sent below. The override has to survive the PUT,
    // while the 9 minutes have to disappear.
    stored["pickup_override"] = "closed";
    stored["auto_reject_minutes"] = 9;
    json::object body = minimalSettings(branch);
    body["outside_discount_id"] = "d-active";
    // Times are accepted with and without seconds; 23:59:59 is the last second of the day.
    body["pickup_open_time"] = "07:30";
    body["umbrella_close_time"] = "23:59:59";
    const MockResponse answer
        = service.send("PUT", QStringLiteral("/delivery/settings"), json::value(body));
    ASSERT_EQ(answer.status, 200);
    const json::value read = service.settings(branch);
    // The PUT answers with what it stored, so a later read must give the same object.
    EXPECT_EQ(read, DeliveryService::parsed(answer));
    EXPECT_EQ(read.at("pickup_override"), "closed");
    EXPECT_EQ(read.at("outside_discount_id"), "d-active");
    // Left out of the body: stored as the service's defaults, or gone.
    EXPECT_EQ(read.at("pickup_enabled"), false);
    EXPECT_EQ(read.at("umbrella_fee"), 0);
    EXPECT_EQ(read.at("otp_required"), true);
    EXPECT_EQ(read.at("in_mall_require_location"), true);
    // These have no default to fall back on. The 9 minutes set above and the seeded 6000 metres
    // are gone, not carried over from the old row.
    for (const char *gone :
         {"auto_reject_minutes", "max_road_distance_meters", "pickup_close_time"})
        EXPECT_FALSE(read.as_object().contains(gone)) << gone;
    // Still the four seeded rows, so the PUT replaced the branch's row and did not add a second
    // one.
    EXPECT_EQ(service.settingsRows(), 4u);
}

TEST(DeliveryMockTest, ZonesNearestFirstWithTheirConflicts)
{
    DeliveryService service;
    const QString branch = SeedIds::heliopolis();
    json::array zones = service.zones(branch);
    // Stops on a wrong count, because reading a missing index below would throw.
    ASSERT_EQ(zones.size(), 3u);
    EXPECT_EQ(zones.at(0).at("name"), "Zone 1");
    EXPECT_EQ(zones.at(1).at("max_road_distance_meters"), 4000);
    EXPECT_EQ(zones.at(2).at("name"), "Korba & Merghany");
    EXPECT_EQ(zones.at(0).as_object().size(), 7u);

    // Name and fee are fixed and only distance and branch vary. The same body serves both POST and
    // PATCH.
    const auto zone = [&](qint64 meters, const QString &forBranch) {
        return json::value{{"branch_id", jsonString(forBranch)},
                           {"name", "Far"},
                           {"fee", 4000},
                           {"max_road_distance_meters", meters}};
    };
    const QString path = QStringLiteral("/delivery/zones");
    // The second seeded zone already ends at 4000 metres in this branch.
    EXPECT_EQ(service.send("POST", path, zone(4000, branch)).status, 409);
    // Another branch may use the same distance.
    EXPECT_EQ(service.send("POST", path, zone(2000, SeedIds::newCairo())).status, 201);
    EXPECT_EQ(service.send("POST", path, zone(0, branch)).status, 400);
    // The distance is above zero, so the refusal has to come from the fee.
    json::value negative = zone(9000, branch);
    negative.as_object()["fee"] = -1;
    EXPECT_EQ(DeliveryService::parsed(service.send("POST", path, negative)).at("error"),
              "Bad request: fee must be >= 0");

    // 1000 metres is nearer than the seeded bands, so the new zone comes first in the list and the
    // count goes from 3 to 4. The body has no is_active, and the zone starts active.
    const MockResponse made = service.send("POST", path, zone(1000, branch));
    ASSERT_EQ(made.status, 201);
    const QString id
        = QString::fromStdString(std::string(DeliveryService::parsed(made).at("id").as_string()));
    EXPECT_EQ(DeliveryService::parsed(made).at("is_active"), true);
    zones = service.zones(branch);
    ASSERT_EQ(zones.size(), 4u);
    EXPECT_EQ(zones.at(0).at("name"), "Far");

    // Keeping its own distance is no conflict; another zone's distance is.
    const QString one = path + QLatin1Char('/') + id;
    // Sends the zone's own 1000 metres back with is_active off. The list read afterwards still
    // holds the zone in first place, so inactive zones are not filtered out of it.
    json::value off = zone(1000, branch);
    off.as_object()["is_active"] = false;
    ASSERT_EQ(service.send("PATCH", one, off).status, 200);
    EXPECT_EQ(service.zones(branch).at(0).at("is_active"), false);
    EXPECT_EQ(service.send("PATCH", one, zone(2000, branch)).status, 409);
    // The zone is not another branch's.
    EXPECT_EQ(service.send("PATCH", one, zone(1000, SeedIds::newCairo())).status, 404);
    // DELETE takes the branch from the query, where PATCH takes it from the body. The refused
    // calls, with the wrong branch and with none, come before the accepted one because they need
    // the zone to exist still.
    EXPECT_EQ(service.send("DELETE", one, std::nullopt, SeedIds::newCairo()).status, 404);
    EXPECT_EQ(service.send("DELETE", one).status, 400);
    EXPECT_EQ(service.send("DELETE", one, std::nullopt, branch).status, 204);
    EXPECT_EQ(service.zones(branch).size(), 3u);
}

} // namespace
} // namespace velto::mock::settings
