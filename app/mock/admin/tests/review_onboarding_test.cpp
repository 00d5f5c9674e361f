/*
 * Drives the mock admin backend the way a client would: a test builds a request, hands it to an
 * AdminService acting as a chosen persona, and checks the status, the JSON body and often the
 * database rows behind them. One test skips the service and calls the onboarding functions on a
 * hand-filled MockDb, so that every count can be worked out from its rows. The small helpers at
 * the top and before the onboarding tests turn replies and rows into comparable values. Within a
 * test the order of calls matters, because reviews and inserts change the database that later
 * checks read.
 */
#include "test_support.h"

#include "mock/admin/onboarding_mock.h"
#include "mock/admin/seed.h"
#include "mock/seed_ids.h"

#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

namespace velto::mock::admin {
namespace {

using namespace velto::mock::admin::testing;
namespace json = boost::json;

// Gives an empty string when the key is absent, null or not a string, so a comparison with
// non-empty text fails cleanly instead of throwing. The three cases look alike here, which is why
// tests that care whether a key exists ask contains() themselves.
QString flagText(const json::object &row, std::string_view key)
{
    const json::value *value = row.if_contains(key);
    return value && value->is_string() ? QString::fromUtf8(value->get_string().c_str()) : QString();
}

json::array flagArray(const MockResponse &response)
{
    // The view carries an explicit length, so the body needs no terminator. A body that is not
    // valid JSON makes parse throw and fails the test.
    const json::value value = json::parse(
        std::string_view(response.body.constData(), std::size_t(response.body.size())));
    // An error reply holding a JSON object becomes an empty array, so "no rows" alone does not
    // prove that the request succeeded.
    return value.is_array() ? value.get_array() : json::array();
}

// Keeps the order of the reply, which lets the listing test check sorting as well as membership.
QList<qint64> flagIds(const MockResponse &response)
{
    QList<qint64> ids;
    for (const json::value &row : flagArray(response))
        ids << row.get_object().at("id").as_int64();
    return ids;
}

// Returns a reference into the table, not a copy. A caller that wants to compare a row before and
// after a request has to copy it first, as the bulk review test does.
const json::object &flagRow(MockDb &db, qint64 id)
{
    for (const MockRow &row : db.table(QStringLiteral("replay_flags")).rows()) {
        if (row->at("id").as_int64() == id)
            return *row;
    }
    // Static, so the reference returned for an unknown id stays valid after the function ends. The
    // failure is recorded without stopping the test.
    static const json::object none;
    ADD_FAILURE() << "no flag " << id;
    return none;
}

TEST(AdminReviewTest, ListingShowsOpenFlagsNewestFirst)
{
    const AdminService service(Persona::Owner);
    api::ApiRequest open = request("GET", QStringLiteral("/authz/flags"));
    // Without include_reviewed, flags 7 and 8 are left out; with it they follow the open ones, 8
    // ahead of 7.
    EXPECT_EQ(flagIds(service.respond(open)), (QList<qint64>{1, 2, 3, 4, 5, 6}));
    for (const char *all : {"true", "1"}) {
        api::ApiRequest everything = request("GET", QStringLiteral("/authz/flags"));
        everything.query.set(QStringLiteral("include_reviewed"), {QString::fromLatin1(all)});
        EXPECT_EQ(flagIds(service.respond(everything)), (QList<qint64>{1, 2, 3, 4, 5, 6, 8, 7}))
            << all;
    }
    // Other tenants and tellers see none of them.
    service.actAs(Persona::SulvaneOnly);
    const MockResponse other = service.respond(request("GET", QStringLiteral("/authz/flags")));
    // Either outcome is accepted: a refusal, or a reply with no flags in it. The status is tested
    // first, so a 403 body is never parsed.
    EXPECT_TRUE(other.status == 403 || flagIds(other).isEmpty()) << other.text().toStdString();
    service.actAs(Persona::Limited);
    EXPECT_EQ(service.respond(request("GET", QStringLiteral("/authz/flags"))).status, 403);
}

TEST(AdminReviewTest, ASingleReviewMarksAnOpenFlagOnce)
{
    const AdminService service(Persona::Owner);
    const QString path = QStringLiteral("/authz/flags/3/review");
    const MockResponse first = service.respond(request("POST", path));
    ASSERT_EQ(first.status, 200);
    EXPECT_EQ(first.text(), QStringLiteral("{\"reviewed\":true}"));
    const json::object &row = flagRow(service.db(), 3);
    // The stamp is compared with the clock read after the request, so this holds only while
    // nowIso() gives the same value for both readings.
    EXPECT_EQ(flagText(row, "reviewed_at"), service.db().nowIso());
    EXPECT_EQ(flagText(row, "reviewed_by"), personaUserId(Persona::Owner));
    // A single review leaves the key out altogether, whereas a bulk review sent without a note
    // stores it as null.
    EXPECT_FALSE(row.contains("review_note"));
    // Four ways to miss an open flag: 3 was reviewed just above, 7 is already reviewed in the
    // seed, 99 matches no open flag and x is not a number. They share one 404 text, so a caller
    // cannot tell them apart.
    for (const char *again : {"/authz/flags/3/review", "/authz/flags/7/review",
                              "/authz/flags/99/review", "/authz/flags/x/review"}) {
        const MockResponse refused = service.respond(request("POST", QString::fromLatin1(again)));
        EXPECT_EQ(refused.status, 404) << again;
        EXPECT_EQ(flagText(bodyOf(refused), "error").toStdString(),
                  std::string("Not found: No such open flag"))
            << again;
    }
}

TEST(AdminReviewTest, BulkReviewResolvesPendsAndKeepsEarlierReviews)
{
    const AdminService service(Persona::Owner);
    // A copy on purpose: a reference would follow any change to the row and the later comparison
    // would pass regardless.
    const json::object before = flagRow(service.db(), 7);
    const MockResponse answer
        = service.respond(request("POST", QStringLiteral("/authz/flags/bulk-review"),
                                  {{"flag_ids", json::array{1, 7, 42, 1}}}));
    ASSERT_EQ(answer.status, 200) << answer.text().toStdString();
    // Ids are answered in request order and duplicates are kept: 1, 7, 42, 1 gives resolved 1, 7,
    // 1 and pending 42. Flag 7 counts as resolved although it was reviewed before. The comparison
    // is on raw text, so key order and spacing matter too.
    EXPECT_EQ(
        answer.text(),
        QStringLiteral("{\"pending\":[{\"id\":42,\"reason\":\"no such open flag in this org\"}],"
                       "\"resolved\":[1,7,1]}"));
    EXPECT_EQ(flagRow(service.db(), 7), before) << "a reviewed flag keeps its earlier review";
    const json::object &reviewed = flagRow(service.db(), 1);
    ASSERT_TRUE(reviewed.contains("review_note"));
    EXPECT_TRUE(reviewed.at("review_note").is_null());

    // The note is optional but flag_ids is not: a body with just a note is refused with 400.
    const MockResponse missing = service.respond(
        request("POST", QStringLiteral("/authz/flags/bulk-review"), {{"note", "x"}}));
    EXPECT_EQ(missing.status, 400);
    EXPECT_EQ(flagText(bodyOf(missing), "error").toStdString(),
              std::string("Bad request: Json deserialize error: missing field `flag_ids`"));
    const MockResponse badId = service.respond(request(
        "POST", QStringLiteral("/authz/flags/bulk-review"), {{"flag_ids", json::array{"two"}}}));
    EXPECT_EQ(badId.status, 400);
    // Just the prefix is checked, leaving the wording for a wrongly typed id free to change.
    EXPECT_TRUE(flagText(bodyOf(badId), "error")
                    .startsWith(QStringLiteral("Bad request: Json deserialize error: ")));
}

// Returns a copy, so it can be called on a temporary status. An unknown key gives an empty object,
// and the at("count") that follows then throws and fails the test.
json::object onboardingStep(const json::object &status, const char *key)
{
    for (const json::value &step : status.at("steps").as_array()) {
        if (flagText(step.get_object(), "key") == QLatin1String(key))
            return step.get_object();
    }
    return {};
}

TEST(AdminOnboardingTest, TheSeededTenantReadsCompletedAndStaysSo)
{
    const AdminService service(Persona::Owner);
    const QString path
        = QStringLiteral("/orgs/") + SeedIds::oakrunOrg() + QStringLiteral("/onboarding");
    const MockResponse status = service.respond(request("GET", path));
    ASSERT_EQ(status.status, 200);
    const json::object body = bodyOf(status);
    EXPECT_TRUE(body.at("completed").as_bool());
    EXPECT_EQ(flagText(body, "completed_at"), QStringLiteral("2026-01-12T10:00:00.000Z"));
    QStringList keys;
    for (const auto &item : body)
        keys << QString::fromUtf8(item.key().data(), qsizetype(item.key().size()));
    // Compares the keys as a sequence, so reordering the fields of the reply breaks this test even
    // if their values stay right.
    EXPECT_EQ(keys, (QStringList{"org_id", "completed", "completed_at", "can_complete",
                                 "recipe_coverage", "steps"}));
    EXPECT_EQ(body.at("steps").as_array().size(), 10u);
    EXPECT_EQ(onboardingStep(body, "branch").at("count").as_int64(), 6);

    // Completing an already completed organisation succeeds and repeats the first completion time
    // instead of stamping a new one.
    const MockResponse complete
        = service.respond(request("POST", path + QStringLiteral("/complete")));
    EXPECT_EQ(complete.status, 200);
    EXPECT_EQ(flagText(bodyOf(complete), "completed_at"),
              QStringLiteral("2026-01-12T10:00:00.000Z"));
    // The tenant reads as completed without a row in this table, and the POST must not add one.
    EXPECT_FALSE(service.db().table(QStringLiteral("org_onboarding")).find(SeedIds::oakrunOrg()))
        << "nothing is written";

    service.actAs(Persona::SulvaneOnly);
    EXPECT_EQ(service.respond(request("GET", path)).status, 403);
}

TEST(AdminOnboardingTest, StepsCountTheLiveTables)
{
    MockContext context;
    MockDb &db = context.db();
    const QString org = QStringLiteral("org-1");
    db.table(QStringLiteral("orgs"))
        .put(json::object{{"id", jsonString(org)}, {"logo_url", "https://logo"}});
    json::object status = onboardingStatus(db, org);
    EXPECT_EQ(onboardingStep(status, "org_profile").at("count").as_int64(), 1);
    EXPECT_FALSE(status.at("can_complete").as_bool());
    // With no menu items yet the ratio has nothing to divide by, and must come out as 0.0.
    EXPECT_EQ(status.at("recipe_coverage").as_double(), 0.0);

    db.table(QStringLiteral("branches"))
        .put(json::object{{"id", "b1"}, {"org_id", jsonString(org)}});
    db.table(QStringLiteral("branches")).put(json::object{{"id", "b2"}, {"org_id", "other"}});
    db.table(QStringLiteral("payment_methods"))
        .insertAll({json::object{{"org_id", jsonString(org)}, {"is_active", true}},
                    json::object{{"org_id", jsonString(org)}, {"is_active", false}}});
    // The only category carries deleted_at and is still expected to count as 1, unlike the menu
    // items below.
    db.table(QStringLiteral("categories"))
        .insertAll({json::object{{"org_id", jsonString(org)}, {"deleted_at", "2026-01-01"}}});
    MockTable &items = db.table(QStringLiteral("menu_items"));
    // Four of the six count: i1, i2, i5 and i6. i3 is inactive and i4 is deleted.
    items.insertAll({json::object{{"id", "i1"}, {"org_id", jsonString(org)}, {"is_active", true}},
                     json::object{{"id", "i2"}, {"org_id", jsonString(org)}, {"is_active", true}},
                     json::object{{"id", "i3"}, {"org_id", jsonString(org)}, {"is_active", false}},
                     json::object{{"id", "i4"},
                                  {"org_id", jsonString(org)},
                                  {"is_active", true},
                                  {"deleted_at", "2026-01-01"}},
                     json::object{{"id", "i5"}, {"org_id", jsonString(org)}, {"is_active", true}},
                     json::object{{"id", "i6"}, {"org_id", jsonString(org)}, {"is_active", true}}});
    // Lines are counted per distinct item that itself counts: i1 appears twice but adds one, i2
    // adds one, and i3 and i4 add nothing. That makes 2 recipes over 4 items, hence the coverage
    // of 0.5.
    db.table(QStringLiteral("size_recipe_lines"))
        .insertAll({json::object{{"menu_item_id", "i1"}}, json::object{{"menu_item_id", "i1"}},
                    json::object{{"menu_item_id", "i2"}}, json::object{{"menu_item_id", "i3"}},
                    json::object{{"menu_item_id", "i4"}}});
    db.table(QStringLiteral("users"))
        .insertAll({json::object{{"org_id", jsonString(org)}, {"role", "org_admin"}},
                    json::object{{"org_id", jsonString(org)}, {"role", "waiter"}}});
    // Orders carry no org_id, so they reach the organisation through their branch: b1 belongs to
    // it, b2 to another.
    db.table(QStringLiteral("orders"))
        .insertAll({json::object{{"branch_id", "b1"}}, json::object{{"branch_id", "b2"}}});
    // Of these four options just o1 counts for the organisation: o2 is inactive, o3 sits in a
    // group without legacy_addon_type, and o4 belongs elsewhere.
    db.table(QStringLiteral("modifier_groups"))
        .insertAll(
            {json::object{
                 {"org_id", jsonString(org)},
                 {"legacy_addon_type", "milk"},
                 {"options",
                  json::array{json::object{{"id", "o1"}, {"is_active", true}, {"price", 500}},
                              json::object{{"id", "o2"}, {"is_active", false}, {"price", 0}}}}},
             json::object{
                 {"org_id", jsonString(org)},
                 {"options", json::array{json::object{{"id", "o3"}, {"is_active", true}}}}},
             // Another organisation's add-ons count for it alone.
             json::object{
                 {"org_id", "other"},
                 {"legacy_addon_type", "syrup"},
                 {"options", json::array{json::object{{"id", "o4"}, {"is_active", true}}}}}});

    status = onboardingStatus(db, org);
    const std::pair<const char *, qint64> expected[]
        = {{"branch", 1},     {"payment_methods", 1}, {"categories", 1},
           {"menu_items", 4}, {"recipes", 2},         {"addons", 1},
           {"team", 1},       {"first_order", 1},     {"ingredients", 0}};
    for (const auto &[key, count] : expected)
        EXPECT_EQ(onboardingStep(status, key).at("count").as_int64(), count) << key;
    EXPECT_EQ(status.at("recipe_coverage").as_double(), 0.5);
    // Completion is allowed although ingredients stands at 0, so that step does not block it.
    EXPECT_TRUE(status.at("can_complete").as_bool());
    // Orders counted per branch once answer the same, and count again when the table changes.
    OrderCountsByBranch counts;
    EXPECT_EQ(json::serialize(onboardingStatus(db, org, &counts)), json::serialize(status));
    // The same counts object is passed again after this insert, so a tally kept from the earlier
    // call would still say 1.
    db.table(QStringLiteral("orders")).insert(json::object{{"branch_id", "b1"}});
    EXPECT_EQ(
        onboardingStep(onboardingStatus(db, org, &counts), "first_order").at("count").as_int64(),
        2);
    // Takes no organisation, so the rows span all of them: o1, o2 and o4.
    const auto addons = addonItemRows(db);
    ASSERT_EQ(addons.size(), 3u) << "an inactive option is listed, a group without a type is not";
    EXPECT_EQ(flagText(addons[1], "id"), QStringLiteral("o2"));
    // Neither the option nor its group was given a created_at, so the value is filled in when the
    // row is built.
    EXPECT_EQ(flagText(addons[1], "created_at"), QStringLiteral("2026-01-10T09:00:00.000Z"));
}

TEST(AdminOnboardingTest, CompletionNamesTheMissingRequiredSteps)
{
    const AdminService service(Persona::Platform);
    const QString path = QStringLiteral("/orgs/") + AdminSeed::ferrantOrg()
                         + QStringLiteral("/onboarding/complete");
    const MockResponse refused = service.respond(request("POST", path));
    EXPECT_EQ(refused.status, 409);
    // The missing steps are named in a fixed order within the message, and the refusal must leave
    // no completion row behind.
    EXPECT_EQ(flagText(bodyOf(refused), "error"),
              QStringLiteral("Conflict: Onboarding cannot be completed: required steps missing "
                             "(payment_methods, categories, menu_items)"));
    EXPECT_FALSE(
        service.db().table(QStringLiteral("org_onboarding")).find(AdminSeed::ferrantOrg()));
    EXPECT_EQ(
        service.respond(request("GET", QStringLiteral("/orgs/no-such-org/onboarding"))).status,
        404);
}

TEST(AdminOrgsTest, PublicBrandAnswersWithDefaultColours)
{
    const AdminService service(Persona::Owner);
    api::ApiRequest brand = request("GET", QStringLiteral("/public/orgs/brand"));
    brand.query.set(QStringLiteral("org_id"), {AdminSeed::teyvoOrg()});
    const MockResponse answer = service.respond(brand);
    ASSERT_EQ(answer.status, 200);
    const json::object body = bodyOf(answer);
    EXPECT_EQ(flagText(body, "accent_color"), QStringLiteral("#0F766E"));
    EXPECT_EQ(flagText(body, "background_color"), QStringLiteral("#FFFFFF"));
    EXPECT_EQ(flagText(body, "foreground_color"), QStringLiteral("#0F172A"));
    EXPECT_EQ(flagText(body, "name"), QStringLiteral("Teyvo Bistro"));
    // The key is left out entirely rather than sent as null.
    EXPECT_FALSE(body.contains("logo_url"));
    // Reuses the request with another org_id; an unknown organisation gets 404, not a fallback
    // palette.
    brand.query.set(QStringLiteral("org_id"), {QStringLiteral("no-such-org")});
    EXPECT_EQ(service.respond(brand).status, 404);
}

} // namespace
} // namespace velto::mock::admin
