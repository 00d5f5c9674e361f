// The programme answers: a stored programme keeps a switched-off gift, values of the wrong JSON
// type are refused before anything is stored, the reward list follows the programme's mode, the
// member list pages, and the birthday preview speaks of the edited gift.
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "mock/selling/support.h"
#include "mock/selling/tests/test_support.h"
#include "mock/tests/test_support.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

namespace velto::mock::selling::programme_tests {
namespace {

namespace json = boost::json;
using namespace velto::mock::selling::testing;
using velto::mock::testing::jsonOf;
using velto::mock::testing::respondNow;

// Sends one request straight to the mock server and hands back its answer. Without a body argument
// the request carries no body at all, which differs from a JSON null. A test that needs a query
// but no body has to pass std::nullopt in the body's place.
MockResponse call(SellingService &service, const char *method, const char *path,
                  std::optional<json::value> body = std::nullopt, api::ApiQuery query = {})
{
    api::ApiRequest request;
    request.method = QString::fromLatin1(method);
    request.path = QString::fromLatin1(path);
    request.query = std::move(query);
    request.body = std::move(body);
    return respondNow(*service.server, std::move(request));
}

// Holds a single key and value. A test that needs a second parameter adds it to the result, as the
// analytics period does with `to`.
api::ApiQuery queryOf(const char *key, const QString &value)
{
    api::ApiQuery query;
    query.add(QString::fromLatin1(key), value);
    return query;
}

// Reads the programme through the GET route and not from the table, so the result also holds
// values worked out at read time, such as effective_balance_cap. The status is checked with EXPECT
// because ASSERT needs a function that returns void; after a bad status the body is still parsed.
json::object storedProgramme(SellingService &service)
{
    const MockResponse got = call(service, "GET", "/loyalty/settings");
    EXPECT_EQ(got.status, 200);
    return jsonOf(got.body).as_object();
}

// The programme is read once before the rows and once after them, so a change made by any refused
// settings request would still show at the end.
TEST(SellingProgrammeMockTest, WrongJsonTypesAreRefusedAndNothingIsStored)
{
    SellingService service;
    const json::object before = storedProgramme(service);
    // Pins the seeded programme, so that the closing comparison is not made between two sets of
    // defaults, which carry the name "Rewards".
    ASSERT_EQ(before.at("program_name"), "Oakrun Stamps");
    const struct
    {
        const char *path;
        const char *method;
        const char *body;
        const char *message;
    } rows[] = {
        {"/loyalty/settings", "PUT", R"({"enabled":"true"})", "enabled must be true or false"},
        {"/loyalty/settings", "PUT", R"({"default_reward_cost":"6"})",
         "default_reward_cost must be a number"},
        {"/loyalty/settings", "PUT", R"({"balance_cap":[1]})", "balance_cap must be a number"},
        {"/loyalty/settings", "PUT", R"({"program_name":7})", "program_name must be a text"},
        {"/loyalty/settings", "PUT", R"({"branch_id":12})", "branch_id must be a text"},
        {"/loyalty/settings", "PUT", R"({"birthday_message":{"en":"x"}})",
         "birthday_message must be a text"},
        {"/loyalty/reward-items", "PUT", R"({"items":{"menu_item_id":"x"}})",
         "items must be a list"},
        {"/loyalty/reward-items", "PUT", R"({"items":["x"]})",
         "each reward item needs a menu_item_id"},
        {"/loyalty/reward-items", "PUT", R"({"items":[{"menu_item_id":"x","cost_amount":"6"}]})",
         "cost_amount must be a number"},
        // A number is read as its text, which names no menu item.
        {"/loyalty/earning-items", "PUT", R"({"menu_item_ids":[1]})",
         "earning items must be active menu items of this org"},
        {"/loyalty/birthday-preview", "POST", R"({"birthday_reward_amount":"2"})",
         "birthday_reward_amount must be a number"},
    };
    for (const auto &row : rows) {
        const MockResponse got = call(service, row.method, row.path, json::parse(row.body));
        EXPECT_EQ(got.status, 400) << row.body;
        // The expected message is searched for inside the answer's text, so the row need not spell
        // out whatever surrounds it.
        EXPECT_EQ(got.text().contains(QString::fromUtf8(row.message)), true)
            << row.body << " " << got.text().toStdString();
    }
    // Comparing the serialized text makes key order count as well, and a failure prints both
    // programmes in full.
    EXPECT_EQ(json::serialize(storedProgramme(service)), json::serialize(before));
}

TEST(SellingProgrammeMockTest, AStoredProgrammeKeepsTheGiftsItIsSent)
{
    SellingService service;
    // Starting from the programme as read means the PUT sends a complete body; fields this test
    // does not touch go back with the values they had.
    json::object body = storedProgramme(service);
    // The gift is switched off in the same request that sets its amount and texts, so the checks
    // below show that the switch does not clear them.
    body["birthday_enabled"] = false;
    body["birthday_message"] = "Happy birthday {name}";
    body["birthday_message_ar"] = "كل سنة وأنت طيب {name}";
    body["birthday_reward_amount"] = 2;
    body["earn_piastres_per_point"] = 2.9; // read as a whole number of piastres
    // A null leaves this field alone and does not reset it: the answer below is false, while the
    // default for a programme that was never stored is true.
    body["stamp_per_line_item"] = nullptr;
    const MockResponse put = call(service, "PUT", "/loyalty/settings", json::value(body));
    ASSERT_EQ(put.status, 200) << put.text().toStdString();
    const json::object stored = storedProgramme(service);
    EXPECT_EQ(stored.at("birthday_enabled"), false);
    EXPECT_EQ(stored.at("birthday_message"), "Happy birthday {name}");
    EXPECT_EQ(stored.at("birthday_message_ar"), "كل سنة وأنت طيب {name}");
    EXPECT_EQ(stored.at("birthday_reward_amount"), 2);
    EXPECT_EQ(stored.at("earn_piastres_per_point"), 2);
    EXPECT_EQ(stored.at("stamp_per_line_item"), false); // the stored value stays

    for (const char *zero : {"balance_cap", "max_rewards_per_order", "winback_reward_amount",
                             "birthday_reward_amount", "default_reward_cost"}) {
        // A fresh copy for each field keeps one zero in the body at a time. The unchanged body was
        // accepted above, so the zero alone explains the 400. The birthday amount is refused at
        // zero even though the birthday gift is switched off in this body.
        json::object refused = body;
        refused[zero] = 0;
        EXPECT_EQ(call(service, "PUT", "/loyalty/settings", json::value(refused)).status, 400)
            << zero;
    }
}

TEST(SellingProgrammeMockTest, RewardsFollowTheModeAndABranchInheritsUntilItHasItsOwn)
{
    SellingService service;
    const QString heliopolis = SeedIds::heliopolis();
    const api::ApiQuery branch = queryOf("branch_id", heliopolis);
    // Asking for a branch that has no list of its own answers the organisation's list with
    // `inherited` set to true.
    MockResponse got = call(service, "GET", "/loyalty/reward-items", std::nullopt, branch);
    ASSERT_EQ(got.status, 200);
    json::object catalogue = jsonOf(got.body).as_object();
    EXPECT_EQ(catalogue.at("inherited"), true);
    // The size is asserted before the loop, because a loop over an empty list would check nothing
    // and pass.
    ASSERT_EQ(catalogue.at("items").as_array().size(), 5u);
    for (const json::value &item : catalogue.at("items").as_array())
        EXPECT_EQ(item.at("cost_currency"), "visits");

    // The branch's own list: a repeated item is stored once, the cost defaults to the programme's.
    const QString espresso = MockSeed::menuItemId(u"espresso");
    const QString latte = MockSeed::menuItemId(u"latte");
    // Espresso comes first with a cost and then again without one, which shows which of the two
    // wins. The first does: its 2.9 is cut to 2, whereas the second would have brought in the
    // programme's default of 6.
    json::array items{json::object{{"menu_item_id", jsonString(espresso)}, {"cost_amount", 2.9}},
                      json::object{{"menu_item_id", jsonString(espresso)}},
                      json::object{{"menu_item_id", jsonString(latte)}}};
    got = call(service, "PUT", "/loyalty/reward-items",
               json::value(json::object{{"branch_id", jsonString(heliopolis)}, {"items", items}}));
    ASSERT_EQ(got.status, 200) << got.text().toStdString();
    catalogue = jsonOf(got.body).as_object();
    EXPECT_EQ(catalogue.at("inherited"), false);
    // This reference points into `catalogue`, so `catalogue` must not be assigned again while
    // `stored` is in use. Reusing `got` further down does no harm, since `catalogue` holds its own
    // copy of the parsed answer.
    const json::array &stored = catalogue.at("items").as_array();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].at("cost_amount"), 2);
    // Latte is at index 1 of the stored list, yet its sort_order is 2, so the two numbers cannot
    // be used for each other.
    EXPECT_EQ(stored[1].at("sort_order"), 2);
    EXPECT_EQ(stored[1].at("cost_amount"), 6);
    // This request names no branch, and its only item is not a menu item, so it is refused whole.
    got = call(service, "PUT", "/loyalty/reward-items",
               json::value(json::object{
                   {"items", json::array{json::object{{"menu_item_id", "not-on-the-menu"}}}}}));
    EXPECT_EQ(got.status, 400);
    // Beyond the dearest reward the service keeps: refused, the branch's list stays.
    for (const std::int64_t cost : {std::int64_t(1000001), std::int64_t(0)}) {
        got = call(service, "PUT", "/loyalty/reward-items",
                   json::value(json::object{
                       {"branch_id", jsonString(heliopolis)},
                       {"items", json::array{json::object{{"menu_item_id", jsonString(latte)},
                                                          {"cost_amount", cost}}}}}));
        EXPECT_EQ(got.status, 400) << cost;
    }
    // Each refused request carried a single latte, so a list that still has two items shows that
    // neither of them replaced it.
    got = call(service, "GET", "/loyalty/reward-items", std::nullopt, branch);
    EXPECT_EQ(jsonOf(got.body).at("items").as_array().size(), 2u);
    // The same request with exactly 1000000 passes, which puts the upper limit between this cost
    // and the 1000001 refused above.
    got = call(service, "PUT", "/loyalty/reward-items",
               json::value(json::object{
                   {"branch_id", jsonString(heliopolis)},
                   {"items", json::array{json::object{{"menu_item_id", jsonString(latte)},
                                                      {"cost_amount", 1000000}}}}}));
    EXPECT_EQ(got.status, 200) << got.text().toStdString();
}

// The list is asked for twice with different limits: `total` has to stay the same while the number
// of members returned follows the limit.
TEST(SellingProgrammeMockTest, TheMemberListPagesAndCountsEveryMatch)
{
    SellingService service;
    MockResponse got = call(service, "GET", "/loyalty/members", std::nullopt,
                            queryOf("limit", QStringLiteral("2")));
    ASSERT_EQ(got.status, 200) << got.text().toStdString();
    const json::object page = jsonOf(got.body).as_object();
    EXPECT_EQ(page.at("members").as_array().size(), 2u);
    const std::int64_t total = page.at("total").as_int64();
    // A total above the page size shows that it counts the matches and not the members on the
    // page.
    EXPECT_GT(total, 2);
    got = call(service, "GET", "/loyalty/members", std::nullopt,
               queryOf("limit", QStringLiteral("1000")));
    const json::object all = jsonOf(got.body).as_object();
    // A limit of 1000 is cut to 200 and not refused. Taking the smaller of total and 200 keeps the
    // check valid whether the seed holds fewer members than that or more.
    EXPECT_EQ(qint64(all.at("members").as_array().size()), std::min<std::int64_t>(total, 200));
    EXPECT_EQ(all.at("total").as_int64(), total);
    for (const json::value &member : all.at("members").as_array())
        EXPECT_EQ(member.at("mode"), "visits");
}

// Each row posts only the fields it is about. A programme name left out is not filled in from the
// stored programme: the second row sends none, and its Arabic text ends without one.
TEST(SellingProgrammeMockTest, TheBirthdayPreviewSpeaksOfTheEditedGift)
{
    SellingService service;
    // An Arabic message that is absent and one that is blank are different cases: the first row
    // sends none and gets the English text in both languages, the second sends two spaces and gets
    // the built-in Arabic wording. Every {name} is replaced, not just the first. An amount of 2.8
    // is cut to 2 before its unit is chosen, and `mode` decides between stamps and points.
    const struct
    {
        const char *body;
        const char *en;
        const char *ar;
    } rows[] = {
        {R"({"birthday_message":"Hi {name}, {name}!"})", "Hi Nour, Nour!", "Hi Nour, Nour!"},
        {R"({"birthday_message":"Hi {name}","birthday_message_ar":"  "})", "Hi Nour",
         "كل سنة وأنت طيب يا Nour! 🎉 نتمنى لك يوماً سعيداً من ."},
        {R"({"birthday_reward_amount":2.8,"mode":"visits","program_name":"Oakrun"})",
         "Happy birthday, Nour! 🎉 We've put 2 stamps on your Oakrun card — come and enjoy "
         "something on us.",
         "كل سنة وأنت طيب يا Nour! 🎉 أضفنا 2 ختمان إلى بطاقتك في Oakrun — تعال واستمتع بشيء على "
         "حسابنا."},
        // The unit takes the count's plural form in each language.
        {R"({"birthday_reward_amount":1,"mode":"points","program_name":"Oakrun"})",
         "Happy birthday, Nour! 🎉 We've put 1 point on your Oakrun card — come and enjoy "
         "something on us.",
         "كل سنة وأنت طيب يا Nour! 🎉 أضفنا 1 نقطة إلى بطاقتك في Oakrun — تعال واستمتع بشيء على "
         "حسابنا."},
        {R"({"birthday_reward_amount":1,"mode":"visits","program_name":"Oakrun"})",
         "Happy birthday, Nour! 🎉 We've put 1 stamp on your Oakrun card — come and enjoy "
         "something on us.",
         "كل سنة وأنت طيب يا Nour! 🎉 أضفنا 1 ختم إلى بطاقتك في Oakrun — تعال واستمتع بشيء على "
         "حسابنا."},
        {R"({"birthday_reward_amount":5,"mode":"points","program_name":"Oakrun"})",
         "Happy birthday, Nour! 🎉 We've put 5 points on your Oakrun card — come and enjoy "
         "something on us.",
         "كل سنة وأنت طيب يا Nour! 🎉 أضفنا 5 نقاط إلى بطاقتك في Oakrun — تعال واستمتع بشيء على "
         "حسابنا."},
        {R"({"birthday_reward_amount":20,"mode":"points","program_name":"Oakrun"})",
         "Happy birthday, Nour! 🎉 We've put 20 points on your Oakrun card — come and enjoy "
         "something on us.",
         "كل سنة وأنت طيب يا Nour! 🎉 أضفنا 20 نقطة إلى بطاقتك في Oakrun — تعال واستمتع بشيء على "
         "حسابنا."},
    };
    for (const auto &row : rows) {
        const MockResponse got
            = call(service, "POST", "/loyalty/birthday-preview", json::parse(row.body));
        // ASSERT stops the whole test at the first refused row, because the fields read below
        // exist only in a successful answer.
        ASSERT_EQ(got.status, 200) << row.body;
        const json::object preview = jsonOf(got.body).as_object();
        EXPECT_EQ(preview.at("en"), row.en) << row.body;
        EXPECT_EQ(preview.at("ar"), row.ar) << row.body;
    }
}

// Two ranges are at work here: redemption counts and values keep to the requested period, while
// the worth of a unit is taken from all valued redemptions in the ledger, also those outside it.
TEST(SellingProgrammeMockTest, FiguresCountThePeriodAndValueTheBalancesByWhatRewardsWereWorth)
{
    SellingService service;
    MockDb &db = service.db();
    const MockRow member
        = db.table(QStringLiteral("customers")).firstWhere([](const json::object &row) {
              return boolAt(row, "is_member");
          });
    ASSERT_TRUE(member);
    const QString id = textAt(*member, "id");
    // The ledger is emptied first, so that the three rows added below are the only redemptions
    // behind the expected figures.
    db.table(QStringLiteral("loyalty_ledger")).removeWhere([](const json::object &) {
        return true;
    });
    // Writes a redemption straight into the ledger. The points are negative because a redemption
    // takes from the balance; each one uses 6 visits, so three of them make the 18 units that the
    // value is divided by.
    const auto redeem = [&](const char *at, qint64 value, const char *name) {
        db.table(QStringLiteral("loyalty_ledger"))
            .insert(json::object{{"id", jsonString(db.newId(QStringLiteral("loyalty_ledger")))},
                                 {"customer_id", jsonString(id)},
                                 {"kind", "redeem"},
                                 {"currency", "visits"},
                                 {"points", -6},
                                 {"created_at", at},
                                 {"reward_name", name},
                                 {"reward_value_minor", value}},
                    false);
    };
    redeem("2026-05-01T00:00:00Z", 7000, "Espresso"); // at `from`: counts
    redeem("2026-05-02T00:00:00Z", 8500, "Americano");
    redeem("2026-05-31T00:00:00Z", 7000, "Espresso"); // at `to`: left out, still values a unit
    api::ApiQuery period = queryOf("from", QStringLiteral("2026-05-01T00:00:00Z"));
    period.add(QStringLiteral("to"), QStringLiteral("2026-05-31T00:00:00Z"));
    const MockResponse got = call(service, "GET", "/loyalty/analytics", std::nullopt, period);
    ASSERT_EQ(got.status, 200) << got.text().toStdString();
    const json::object figures = jsonOf(got.body).as_object();
    EXPECT_EQ(figures.at("redemptions"), 2);
    // 7000 + 8500 = 15500; the third redemption, dated exactly at `to`, would have raised it to
    // 22500.
    EXPECT_EQ(figures.at("redeemed_value_minor"), 15500);
    const json::array &top = figures.at("top_rewards").as_array();
    ASSERT_EQ(top.size(), 2u);
    // If the redemption at `to` counted, Espresso would have two and come first, so this order
    // also confirms the period's open end.
    EXPECT_EQ(top[0].at("name"), "Americano"); // one each: by name
    const json::object &liability = figures.at("liability").as_object();
    EXPECT_EQ(liability.at("currency"), "visits");
    // 22500 over 18 units gives 1250 for each. Using only the two redemptions inside the period
    // would give 15500 / 12, about 1291.67, and fail.
    const double perUnit = (7000.0 + 8500.0 + 7000.0) / 18.0;
    EXPECT_DOUBLE_EQ(liability.at("value_per_unit_minor").as_double(), perUnit);
    EXPECT_EQ(liability.at("valued_minor").as_int64(),
              std::llround(perUnit * double(liability.at("outstanding_visits").as_int64())));

    // With the start included and the end left out, a period whose two ends are equal can hold
    // nothing, and it is refused instead of answering zeros.
    api::ApiQuery same = queryOf("from", QStringLiteral("2026-05-01T00:00:00Z"));
    same.add(QStringLiteral("to"), QStringLiteral("2026-05-01T00:00:00Z"));
    EXPECT_EQ(call(service, "GET", "/loyalty/analytics", std::nullopt, same).status, 400);
    // Without any valued redemption there is nothing to value the balances by.
    db.table(QStringLiteral("loyalty_ledger")).removeWhere([](const json::object &) {
        return true;
    });
    const json::object bare = jsonOf(call(service, "GET", "/loyalty/analytics").body).as_object();
    // The key is left out altogether, so a reader has to test for it and cannot count on a zero or
    // a null.
    EXPECT_FALSE(bare.at("liability").as_object().contains("valued_minor"));
}

// An organisation without a programme answers the defaults; the geofenced count is live.
TEST(SellingProgrammeMockTest, WithoutAProgrammeTheDefaultsAnswer)
{
    SellingService service;
    // Only the settings row goes; the rest of the seeded organisation stays, so the route still
    // has an organisation to answer for.
    service.db().table(QStringLiteral("loyalty_settings")).removeWhere([](const json::object &) {
        return true;
    });
    const json::object defaults = storedProgramme(service);
    EXPECT_EQ(defaults.at("program_name"), "Rewards");
    EXPECT_EQ(defaults.at("enabled"), false);
    EXPECT_EQ(defaults.at("earn_include_tax"), false);
    EXPECT_EQ(defaults.at("stamp_per_line_item"), true);
    EXPECT_EQ(defaults.at("default_reward_cost"), 100);
    // Only the type is checked, because the count is taken from the branches at the time of
    // reading and is not a fixed default.
    EXPECT_TRUE(defaults.at("geofenced_branches").is_int64());
}

// The cap that applies is worked out whenever the programme is read or saved: the stored cap,
// else the dearest reward that applies; a branch asked about names its own organisation.
TEST(SellingProgrammeMockTest, TheEffectiveCapAndTheGeofencedCountAreLive)
{
    SellingService service;
    // The dearest reward is worked out from the organisation's list as the route answers it, so
    // the expected cap follows the seed and is not written in here.
    qint64 dearest = 0;
    const MockResponse rewards = call(service, "GET", "/loyalty/reward-items");
    ASSERT_EQ(rewards.status, 200);
    const json::value catalogue = jsonOf(rewards.body);
    for (const json::value &item : catalogue.at("items").as_array())
        dearest = std::max(dearest, item.at("cost_amount").to_number<qint64>());
    ASSERT_GT(dearest, 0);

    json::object body = storedProgramme(service);
    body["balance_cap_enabled"] = true;
    // The cap is switched on but has no value of its own, which is the case where the dearest
    // reward takes its place. The PUT's answer and a later GET must agree on it.
    body["balance_cap"] = nullptr;
    MockResponse put = call(service, "PUT", "/loyalty/settings", json::value(body));
    ASSERT_EQ(put.status, 200) << put.text().toStdString();
    EXPECT_EQ(jsonOf(put.body).at("effective_balance_cap"), dearest);
    EXPECT_EQ(storedProgramme(service).at("effective_balance_cap"), dearest);
    body["balance_cap"] = 7;
    put = call(service, "PUT", "/loyalty/settings", json::value(body));
    EXPECT_EQ(jsonOf(put.body).at("effective_balance_cap"), 7);
    // The 7 stays in the body while the switch goes off: the switch decides, so the effective cap
    // is null and neither 7 nor the dearest reward.
    body["balance_cap_enabled"] = false;
    put = call(service, "PUT", "/loyalty/settings", json::value(body));
    EXPECT_TRUE(jsonOf(put.body).at("effective_balance_cap").is_null());
    EXPECT_TRUE(storedProgramme(service).at("effective_balance_cap").is_null());

    // A branch that has a latitude but no longitude cannot be fenced.
    const qint64 fenced = storedProgramme(service).at("geofenced_branches").to_number<qint64>();
    ASSERT_GT(fenced, 0);
    // The row must be one that the count includes now, hence the test for organisation, activity
    // and both coordinates. Taking the longitude from any other branch would leave the count as it
    // was. The change below is made through the returned row and so reaches the table.
    const MockRow branch
        = service.db().table(QStringLiteral("branches")).firstWhere([](const json::object &row) {
              return textAt(row, "org_id") == SeedIds::oakrunOrg() && boolAt(row, "is_active")
                     && has(row, "latitude") && has(row, "longitude");
          });
    ASSERT_TRUE(branch);
    (*branch)["longitude"] = nullptr;
    EXPECT_EQ(storedProgramme(service).at("geofenced_branches"), fenced - 1);

    // A branch no organisation has is not found, whoever asks.
    const MockResponse unknown = call(service, "GET", "/loyalty/settings", std::nullopt,
                                      queryOf("branch_id", mockUuid(u"branch:nowhere")));
    EXPECT_EQ(unknown.status, 404) << unknown.text().toStdString();
}

} // namespace
} // namespace velto::mock::selling::programme_tests
