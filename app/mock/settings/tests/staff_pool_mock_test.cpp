// The staff drinks settings against the demo service: the seeded organisation row and branch
// overrides, a branch inheriting the organisation's, body values of the wrong type refused
// before anything is written, and an override written and removed.
#include "mock/settings/register.h"
#include "mock/settings/staff_pool_mock.h"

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

// Serves the tests with a mock server that they drive through whole requests rather than by
// calling handlers. Every test builds its own instance, so the server and its context start anew,
// while the seed object is shared between them.
struct PoolService
{
    PoolService()
        : server(std::make_shared<MockServer>(
            std::make_shared<MockContext>(MockClock(), std::nullopt, seed())))
    {
        // The demo's areas are registered before the first request, so the operations are in place
        // when send() calls the server.
        registerMockAreas(*server, {admin::adminDemo(), settingsDemo()});
        // Requests carry no identity of their own here; the server answers them as the persona set
        // at this point.
        server->setPersona(Persona::Owner);
        // The drinks the settings may name: two of the seed's, one of another organisation.
        MockTable &items = server->context().db().table(QStringLiteral("menu_items"));
        // Eight keys go in under the Oakrun organisation, the same number as the eligible drinks
        // counted in the seeded row.
        for (const char16_t *key : {u"americano", u"green_tea", u"v60", u"latte", u"cappuccino",
                                    u"iced_latte", u"iced_americano", u"mint_lemonade"})
            items.insert({{"id", jsonString(MockSeed::menuItemId(key))},
                          {"org_id", jsonString(SeedIds::oakrunOrg())}},
                         false);
        // The id is well formed but its org_id differs, so a body naming it gets past the UUID
        // check and is refused for the menu instead.
        items.insert({{"id", "00000000-0000-0000-0000-00000000abcd"}, {"org_id", "elsewhere"}},
                     false);
    }
    // Built on the first call and kept for the life of the process, so later fixtures reuse the
    // same seed object.
    static std::shared_ptr<MockSeed> seed()
    {
        static const auto shared = std::make_shared<MockSeed>();
        return shared;
    }
    // Runs one request to its end and hands back the raw answer, whatever its status, so refusals
    // can be checked as well as successes.
    [[nodiscard]] MockResponse send(const char *method, std::optional<json::value> body = {},
                                    std::optional<QString> branch = {}) const
    {
        api::ApiRequest request;
        request.method = QString::fromLatin1(method);
        request.path = QStringLiteral("/staff-pool/settings");
        request.body = std::move(body);
        // With no branch the query stays empty, which addresses the organisation's own row; a PUT
        // names its branch in the body instead.
        if (branch)
            request.query = {{QStringLiteral("branch_id"), QStringList{*branch}}};
        return platform::testing::runTask(server->respond(std::move(request)));
    }
    // A value-returning function cannot use ASSERT, so an unexpected status is recorded as a
    // failure and parsing still goes on.
    [[nodiscard]] json::value read(std::optional<QString> branch = {}) const
    {
        const MockResponse answer = send("GET", std::nullopt, std::move(branch));
        EXPECT_EQ(answer.status, 200);
        return parsed(answer);
    }
    // The view is built from pointer and length, so the body's bytes are not copied first. A body
    // that is not JSON makes the parser throw, which fails the test.
    static json::value parsed(const MockResponse &response)
    {
        return json::parse(
            std::string_view(response.body.constData(), std::size_t(response.body.size())));
    }
    std::shared_ptr<MockServer> server;
};

// Compares three cases: the organisation's row, a branch with its own row, and a branch without
// one.
TEST(StaffPoolMockTest, SeededRowsAndInheritance)
{
    PoolService service;
    const json::value org = service.read();
    EXPECT_EQ(org.at("daily_allowance"), 3);
    EXPECT_EQ(org.at("enabled"), true);
    EXPECT_EQ(org.at("inherited"), false);
    // A null branch_id marks the row as the organisation's own.
    EXPECT_EQ(org.at("branch_id"), nullptr);
    // The size is asserted, not just expected, because the next check reads element 0 and would
    // throw on an empty array.
    ASSERT_EQ(org.at("eligible_item_ids").as_array().size(), 8u);
    EXPECT_EQ(org.at("eligible_item_ids").at(0).as_string(),
              MockSeed::menuItemId(u"americano").toStdString());

    // The seed gives this branch 4 where the organisation has 3, so the number alone shows which
    // row answered.
    EXPECT_EQ(service.read(SeedIds::heliopolis()).at("daily_allowance"), 4);
    // Maadi has no override: the organisation's values, on its behalf.
    const json::value maadi = service.read(SeedIds::maadi());
    // The answer names the branch that was asked for, and inherited is what tells that the 3 comes
    // from the organisation.
    EXPECT_EQ(maadi.at("inherited"), true);
    EXPECT_EQ(maadi.at("branch_id").as_string(), SeedIds::maadi().toStdString());
    EXPECT_EQ(maadi.at("daily_allowance"), 3);
    // A branch id that is no UUID is refused with 400 rather than answered with the organisation's
    // values.
    EXPECT_EQ(service.send("GET", std::nullopt, QStringLiteral("not-a-uuid")).status, 400);
}

// Sends a table of bad bodies one after the other to the same service, then compares the
// organisation's settings with a copy read beforehand.
TEST(StaffPoolMockTest, RefusedBodiesWriteNothing)
{
    PoolService service;
    const std::string org = SeedIds::oakrunOrg().toStdString();
    const std::string drink = MockSeed::menuItemId(u"americano").toStdString();
    const json::value before = service.read();
    // The first body lacks org_id and the rest carry it, so each later one reaches the check it is
    // meant for. Among the allowances, 2.0 is whole but a JSON double, "3" is text, and 4294967296
    // is 2^32, beyond the i32 maximum of 2147483647; all three fail on type. By contrast -1 is a
    // valid i32 and fails on its value. An eligible list must be an array, and the number 7 inside
    // one is refused like a malformed UUID.
    const struct
    {
        json::value body;
        // The complete message, compared exactly; it doubles as the label of the row in a failure
        // report.
        const char *error;
    } rows[] = {
        {json::value{{"daily_allowance", 2}},
         "Bad request: Json deserialize error: missing field `org_id`"},
        {json::value{{"org_id", org}, {"branch_id", "nope"}},
         "Bad request: Json deserialize error: UUID parsing failed"},
        {json::value{{"org_id", org}, {"daily_allowance", 2.0}},
         "Bad request: Json deserialize error: invalid type: expected i32 at `daily_allowance`"},
        {json::value{{"org_id", org}, {"daily_allowance", "3"}},
         "Bad request: Json deserialize error: invalid type: expected i32 at `daily_allowance`"},
        {json::value{{"org_id", org}, {"daily_allowance", 4294967296LL}},
         "Bad request: Json deserialize error: invalid type: expected i32 at `daily_allowance`"},
        {json::value{{"org_id", org}, {"eligible_item_ids", drink}},
         "Bad request: Json deserialize error: UUID parsing failed"},
        {json::value{{"org_id", org}, {"eligible_item_ids", json::array{drink, 7}}},
         "Bad request: Json deserialize error: UUID parsing failed"},
        {json::value{{"org_id", org}, {"enabled", "yes"}},
         "Bad request: Json deserialize error: invalid type: expected a boolean"},
        {json::value{{"org_id", org}, {"daily_allowance", -1}},
         "Bad request: A daily allowance cannot be less than zero"},
        {json::value{
             {"org_id", org},
             {"eligible_item_ids", json::array{drink, "00000000-0000-0000-0000-00000000abcd"}}},
         "Bad request: Some of those drinks are not on this organisation's menu any more"},
    };
    for (const auto &row : rows) {
        // The rows share the same assertions, so the trace is what tells which of them failed.
        SCOPED_TRACE(row.error);
        const MockResponse answer = service.send("PUT", row.body);
        EXPECT_EQ(answer.status, 400);
        EXPECT_EQ(PoolService::parsed(answer).at("error"), row.error);
    }
    // Compares the whole JSON value, so a change to any field of the organisation's answer would
    // show, not just to the allowance.
    EXPECT_EQ(service.read(), before);
}

// Follows one branch from inheriting to its own row and back, then tries the same removal on the
// organisation.
TEST(StaffPoolMockTest, ABranchOverrideWrittenAndRemoved)
{
    PoolService service;
    const std::string drink = MockSeed::menuItemId(u"green_tea").toStdString();
    // The org_id is not even a UUID, yet the request succeeds, because a body with a branch takes
    // its organisation from that branch. The same drink is listed twice on purpose.
    const MockResponse written
        = service.send("PUT", json::value{{"org_id", "ignored"},
                                          {"branch_id", SeedIds::maadi().toStdString()},
                                          {"enabled", true},
                                          {"daily_allowance", 2},
                                          {"eligible_item_ids", json::array{drink, drink}}});
    // Later lines read fields of the stored row, so the test stops here if the write was refused.
    ASSERT_EQ(written.status, 200);
    const json::value row = PoolService::parsed(written);
    // The organisation is the branch's; duplicates are kept as sent.
    EXPECT_EQ(row.at("org_id").as_string(), SeedIds::oakrunOrg().toStdString());
    EXPECT_EQ(row.at("eligible_item_ids").as_array().size(), 2u);
    // Once the branch has a row of its own, a read stops falling back to the organisation's.
    EXPECT_EQ(service.read(SeedIds::maadi()).at("inherited"), false);

    // The branch to remove is named in the query, and 204 means success without a body, so nothing
    // is parsed.
    EXPECT_EQ(service.send("DELETE", std::nullopt, SeedIds::maadi()).status, 204);
    EXPECT_EQ(service.read(SeedIds::maadi()).at("inherited"), true);
    // The organisation's own row cannot be removed.
    EXPECT_EQ(service.send("DELETE").status, 400);
    // Still 3 after the refused removal, and untouched by the allowance of 2 written for the
    // branch.
    EXPECT_EQ(service.read().at("daily_allowance"), 3);
}

} // namespace
} // namespace velto::mock::settings
