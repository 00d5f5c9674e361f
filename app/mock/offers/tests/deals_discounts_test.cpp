// Deals and discounts: their lists, the body checks with the service's texts and codes, what a
// save stores, the per-branch switch and the legacy discount value.
#include "api/client/facade.h"
#include "api/client/menu.h"
#include "mock/offers/seed.h"
#include "mock/offers/tests/test_support.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "mock/selling/support.h"

#include <gtest/gtest.h>

namespace velto::mock::offers {
namespace {

namespace json = boost::json;
using selling::textAt;
using testing::idText;
using testing::OffersService;

// One pool entry that names a category by its seed key. The helper returns the bare object, so
// callers wrap it in an array, and a second key can be added to it, as the "both pool ids" row
// does.
json::object pool(const char *categoryKey)
{
    return json::object{
        {"category_id", idText(MockSeed::categoryId(QString::fromLatin1(categoryKey)))}};
}

// Builds a body that is accepted for either known kind when qty suits it, so a row that changes
// one thing has one fault. qty is a json::value because the rows send 2, 2.0, 2.5 and the text "2"
// through the same parameter.
json::object dealBody(const char *kind, json::value qty)
{
    json::object body{
        {"name", "Deal"}, {"kind", kind}, {"qty", qty}, {"pool", json::array{pool("hot")}}};
    // Both sides are wrapped because == on two char pointers would compare addresses. An unknown
    // kind such as "bogo" takes the else branch and so carries the buy_get fields.
    if (QLatin1String(kind) == QLatin1String("n_for_price"))
        body["price"] = 10000;
    else {
        body["get_qty"] = 1;
        body["get_percent"] = 50;
    }
    return body;
}

// Takes the body by value and returns the changed copy, so it can wrap a fresh dealBody in one
// expression. A key already present is overwritten ("name" set to null) and an absent one is added
// ("price" on a buy_get).
json::object with(json::object body, std::string_view key, json::value value)
{
    body[key] = std::move(value);
    return body;
}

TEST(DealsMockTest, ListsTheOrganisationsLiveDealsInSortOrder)
{
    OffersService s;
    json::array names;
    // The answer is held in a named value because the loop refers into its array; looping over
    // as_array() of the temporary would leave the references dangling.
    const json::value deals = s.answer("GET", QStringLiteral("/deals"));
    for (const json::value &deal : deals.as_array()) {
        names.push_back(deal.as_object().at("name"));
        EXPECT_FALSE(deal.as_object().contains("org_id"));
    }
    EXPECT_EQ(names.size(), 5u);
    EXPECT_EQ(names.front(), "Any 2 pastries for 150");
    // The empty third argument is the body; it has to be there so that the query can follow as the
    // fourth. The filter value travels as the text "false".
    const json::array inactive
        = s.answer("GET", QStringLiteral("/deals"), {}, {{"is_active", {"false"}}}).as_array();
    // ASSERT rather than EXPECT, because the next line indexes element 0.
    ASSERT_EQ(inactive.size(), 1u);
    EXPECT_EQ(inactive[0].as_object().at("name").as_string(), "Juice trio for 270");

    // The persona changes for the requests that follow on the same service, so this part has to
    // stay last. A deal outside the caller's organisation is answered as not found, not as
    // forbidden.
    s.actAs(Persona::SulvaneOnly);
    EXPECT_TRUE(s.answer("GET", QStringLiteral("/deals")).as_array().empty());
    EXPECT_EQ(
        s.respond("DELETE", QStringLiteral("/deals/") + OffersSeed::dealId(u"pastry-pair")).status,
        404);
}

// Each row is posted to one shared service. A refused row is posted twice, first for the status
// and the untouched table, then for the error text; accepted rows stay in the table for the rows
// after them.
TEST(DealsMockTest, RefusesTheFirstFaultWithTheServicesTexts)
{
    OffersService s;
    // An entry may name a category or an item, not both: either id alone would do, and the pair is
    // refused under "pool".
    json::object bothIds = pool("hot");
    bothIds["menu_item_id"] = idText(MockSeed::menuItemId(u"latte"));
    // A combo is addressed through menu_item_id like an item, so the entry has the right form and
    // is refused for what it points at.
    const json::object comboPool{{"menu_item_id", idText(OffersSeed::comboId(u"coffee-cookie"))}};
    // Puts one window on a buy_get deal that is accepted without it, so the outcome of these rows
    // depends on the window alone. The texts count windows from 1, hence "window 1" for the first
    // element.
    const auto windowed = [](json::object window) {
        return with(dealBody("buy_get", 1), "windows", json::array{std::move(window)});
    };
    // Some neighbouring rows mark a limit. 2.0 passes as a whole number and 2.5 does not. 10:00 to
    // 10:00:30 is refused because both ends are 10:00 once seconds are dropped, while 22:00 to
    // 03:00 passes as a window over midnight. Dates are checked for form, so 2026-13-45 passes and
    // 2026-1-5 does not.
    const struct
    {
        // The loop reads the first character of error and field, so "nothing expected" has to be
        // an empty string; a null pointer there would be dereferenced.
        const char *name;
        json::object body;
        const char *error; // empty: accepted
        const char *field; // empty: no code
    } rows[] = {
        {"n for price with one", dealBody("n_for_price", 1), "Check the deal's \"qty\".", "qty"},
        {"buy one get one", dealBody("buy_get", 1), "", ""},
        {"whole fraction", dealBody("n_for_price", 2.0), "", ""},
        {"fraction", dealBody("n_for_price", 2.5),
         "Bad request: Json deserialize error: invalid type: floating point `2.5`, expected i16",
         ""},
        {"text quantity", dealBody("n_for_price", "2"),
         "Bad request: Json deserialize error: invalid type: floating point `2`, expected i16", ""},
        {"no name", with(dealBody("buy_get", 1), "name", nullptr),
         "Bad request: Json deserialize error: missing field `name`", ""},
        {"price on buy get", with(dealBody("buy_get", 1), "price", 0),
         "Check the deal's \"price\".", "price"},
        {"free bundle", with(dealBody("n_for_price", 2), "price", 0), "", ""},
        {"both pool ids", with(dealBody("buy_get", 1), "pool", json::array{bothIds}),
         "Check the deal's \"pool\".", "pool"},
        {"pooled combo", with(dealBody("buy_get", 1), "pool", json::array{comboPool}),
         "Check the deal's \"pool\".", "pool"},
        {"unknown kind", dealBody("bogo", 1), "Check the deal's \"kind\".", "kind"},
        {"seconds kept off", windowed({{"starts_at", "12:00:30"}, {"ends_at", "14:00"}}), "", ""},
        {"equal to the minute", windowed({{"starts_at", "10:00"}, {"ends_at", "10:00:30"}}),
         "Check window 1 (ends_at).", "ends_at"},
        {"weekdays 0", windowed({{"weekdays", 0}}), "Check window 1 (weekdays).", "weekdays"},
        {"loose date", windowed({{"valid_from", "2026-1-5"}}),
         "Bad request: Json deserialize error: input contains invalid characters", ""},
        {"impossible date of the right form", windowed({{"valid_from", "2026-13-45"}}), "", ""},
        {"past midnight", windowed({{"starts_at", "22:00"}, {"ends_at", "03:00"}}), "", ""},
    };
    for (const auto &row : rows) {
        // Counted anew for each row, since every accepted row before it has made the table longer.
        const std::size_t before = s.db().table(QStringLiteral("deals")).length();
        const MockResponse response = s.respond("POST", QStringLiteral("/deals"), row.body);
        if (*row.error == 0) {
            EXPECT_EQ(response.status, 201) << row.name << ": " << response.text().toStdString();
            // An accepted row ends here; the checks below expect a 400 and an unchanged table.
            continue;
        }
        EXPECT_EQ(response.status, 400) << row.name;
        EXPECT_EQ(s.db().table(QStringLiteral("deals")).length(), before) << row.name;
        // Repeating the request is harmless because the first one stored nothing, as the count
        // above has just shown.
        const json::object answer
            = s.answer("POST", QStringLiteral("/deals"), row.body).as_object();
        EXPECT_EQ(textAt(answer, "error"), QString::fromUtf8(row.error)) << row.name;
        // Faults found while reading the JSON carry a text alone. Faults in the deal's own rules
        // also carry DEAL_INVALID and the name of the field, which is "ends_at" or "weekdays" for
        // a window, not "windows".
        if (*row.field != 0) {
            EXPECT_EQ(textAt(answer, "code"), QStringLiteral("DEAL_INVALID")) << row.name;
            EXPECT_EQ(textAt(answer.at("vars").as_object(), "field"), QLatin1String(row.field));
        }
    }
}

TEST(DealsMockTest, StoresWhatWasSentAndReplacesWindowsWithNewIds)
{
    OffersService s;
    // The same body goes to the POST and later to the PUT, so differences between the two answers
    // come from the service.
    const json::object body
        = with(dealBody("n_for_price", 2.0), "windows",
               json::array{json::object{{"starts_at", "12:00:30"}, {"ends_at", "14:00"}}});
    const json::object created = s.answer("POST", QStringLiteral("/deals"), body).as_object();
    // is_double tells 2.0 from an integer 2, which a comparison through to_number would treat
    // alike.
    EXPECT_TRUE(created.at("qty").is_double()); // stored as sent
    // A reference into created, which therefore has to outlive the comparisons below.
    const json::object &window = created.at("windows").as_array()[0].as_object();
    EXPECT_EQ(window.at("starts_at").as_string(), "12:00");
    // No weekdays were sent. The default is 127 = 1+2+4+8+16+32+64, all seven day bits set.
    EXPECT_EQ(window.at("weekdays").to_number<qint64>(), 127);
    const QString path = QStringLiteral("/deals/") + textAt(created, "id");
    const json::object replaced = s.answer("PUT", path, body).as_object();
    // The window sent is the same, yet its id changes: a PUT discards the stored windows and makes
    // new ones, so a window id does not survive a save. The deal keeps its created_at.
    EXPECT_NE(replaced.at("windows").as_array()[0].as_object().at("id"), window.at("id"));
    EXPECT_EQ(replaced.at("created_at"), created.at("created_at"));

    EXPECT_EQ(s.respond("DELETE", path).status, 204);
    // The order counts: the PUT has to come after the DELETE to show that a deleted deal can't be
    // edited, although its row is still found in the table below.
    EXPECT_EQ(s.respond("PUT", path, body).status, 404);
    EXPECT_TRUE(s.db().table(QStringLiteral("deals")).find(textAt(created, "id")));
}

TEST(DealsMockTest, BranchSwitchesStaySortedAndReplaceEachOther)
{
    OffersService s;
    const QString deal = OffersSeed::dealId(u"juice-trio");
    const QString base = QStringLiteral("/deals/") + deal + QStringLiteral("/branches/");
    EXPECT_EQ(s.respond("PUT", base + SeedIds::zamalek(), {{"is_active", true}}).status, 204);
    EXPECT_EQ(s.respond("PUT", base + SeedIds::maadi(), {{"is_active", false}}).status, 204);
    // A copy of the array, so the later switches do not alter what the order check reads.
    const json::array overrides
        = s.db().table(QStringLiteral("deals")).find(deal)->at("branch_overrides").as_array();
    // Two switches were sent and three entries are stored, so at least one was in the seed and was
    // kept. The exact count also guards the loop below, which would pass on an empty array.
    ASSERT_EQ(overrides.size(), 3u);
    // Starts at 1 because each step looks back one entry. The strict comparison rules out two
    // entries for one branch as well as a wrong order.
    for (std::size_t i = 1; i < overrides.size(); ++i)
        EXPECT_LT(textAt(overrides[i - 1].as_object(), "branch_id"),
                  textAt(overrides[i].as_object(), "branch_id"));
    // The flag stored is the one sent, "Off" included (it was once read from a freed copy).
    const auto storedFlag = [&](const QString &branch) {
        // Looks the deal up at each call, so the flag is the one left by the latest PUT.
        for (const json::value &entry :
             s.db().table(QStringLiteral("deals")).find(deal)->at("branch_overrides").as_array())
            if (textAt(entry.as_object(), "branch_id") == branch)
                return entry.as_object().at("is_active");
        // Null equals neither true nor false, so a lost entry fails the comparison. It is spelled
        // as a json::value because both returns of the lambda must deduce the same type.
        return json::value(nullptr);
    };
    EXPECT_EQ(storedFlag(SeedIds::zamalek()), json::value(true));
    EXPECT_EQ(storedFlag(SeedIds::maadi()), json::value(false));
    EXPECT_EQ(s.respond("PUT", base + SeedIds::zamalek(), {{"is_active", false}}).status, 204);
    // The second PUT for the branch turns its true into false instead of leaving the old flag in
    // force.
    EXPECT_EQ(storedFlag(SeedIds::zamalek()), json::value(false));
    // A flag that is text and not a boolean is answered with the same words as an absent one.
    const MockResponse noFlag = s.respond("PUT", base + SeedIds::maadi(), {{"is_active", "yes"}});
    EXPECT_TRUE(
        noFlag.text().contains(QStringLiteral("missing field `is_active` at line 1 column 2")));
    // Switching an unknown branch is a 404, but removing its switch is a 204, since there is
    // nothing left to remove. The deal itself must exist in both cases.
    EXPECT_EQ(s.respond("PUT", base + QStringLiteral("nowhere"), {{"is_active", true}}).status,
              404);
    EXPECT_EQ(s.respond("DELETE", base + QStringLiteral("nowhere")).status, 204);
    EXPECT_EQ(
        s.respond("DELETE", QStringLiteral("/deals/nope/branches/") + SeedIds::maadi()).status,
        404);
}

TEST(DealsMockTest, TheTypedClientReplacesADealAsTheDialogSendsIt)
{
    OffersService s;
    api::DashboardApi client(s.server);
    const QList<api::DealRule> listed = platform::testing::runTask(client.menu().listDeals());
    // Guards listed[0], which the rest of the test copies from.
    ASSERT_FALSE(listed.isEmpty());
    api::DealWrite write;
    write.name = listed[0].name;
    write.kind = listed[0].kind;
    write.qty = listed[0].qty;
    write.price = listed[0].price;
    write.isActive = true;
    write.pool = listed[0].pool;
    // Of these four names, price is copied from the listed deal above; the other three are not set
    // on the write.
    write.explicitNulls = {QStringLiteral("price"), QStringLiteral("get_qty"),
                           QStringLiteral("get_percent"), QStringLiteral("max_per_order")};
    const api::DealRule saved
        = platform::testing::runTask(client.menu().updateDeal(write, listed[0].id));
    // The same id shows that the deal was replaced and not created a second time.
    EXPECT_EQ(saved.id, listed[0].id);
}

TEST(DiscountsMockTest, ListsByNameAndAnswersTheLegacyValue)
{
    OffersService s;
    // org_id is a required part of the query: the request without it further down is a 400.
    const json::array list
        = s.answer("GET", QStringLiteral("/discounts"), {}, {{"org_id", {SeedIds::oakrunOrg()}}})
              .as_array();
    json::array names;
    for (const json::value &row : list)
        names.push_back(row.as_object().at("name"));
    // Comparing the whole array checks order, count and spelling at once. The extra parentheses
    // keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ(names,
              (json::array{"Corporate: Deltaworks", "Late Order Apology", "Loyalty Welcome",
                           "Manager Comp", "Opening Week", "Staff Meal", "Student Discount"}));
    EXPECT_EQ(list[0].as_object().at("value").to_number<qint64>(), 13);

    // Naming another organisation is refused openly with a 403, unlike deals, where a foreign one
    // is not found. The platform persona gets a 200 for the same query, so the persona may change
    // only after this check.
    const MockResponse foreign
        = s.respond("GET", QStringLiteral("/discounts"), {}, {{"org_id", {SeedIds::quarrowOrg()}}});
    EXPECT_EQ(foreign.status, 403);
    EXPECT_TRUE(foreign.text().contains(QStringLiteral("Not your org")));
    EXPECT_EQ(s.respond("GET", QStringLiteral("/discounts")).status, 400);
    s.actAs(Persona::Platform);
    EXPECT_EQ(
        s.respond("GET", QStringLiteral("/discounts"), {}, {{"org_id", {SeedIds::quarrowOrg()}}})
            .status,
        200);
}

TEST(DiscountsMockTest, CreatesAndEditsWithTheServicesChecks)
{
    OffersService s;
    const json::string org = idText(SeedIds::oakrunOrg());
    // Fills in what the rows leave out. The name is added only when the key is absent, so the
    // "empty name" row really sends an empty one. The body is a copy, which leaves the row
    // unchanged.
    const auto post = [&](json::object body) {
        body["org_id"] = org;
        if (!body.contains("name"))
            body["name"] = "New";
        return s.respond("POST", QStringLiteral("/discounts"), body);
    };
    // A percentage is sent as a fraction and answered in percent: "0.15" gives 15 and 1 gives 100.
    // A fixed amount comes back as sent, 2500 for 2500. A number given as text is read, a boolean
    // is not.
    const struct
    {
        const char *name;
        json::object body;
        int status;
        const char *text; // the error, or the answered value
    } rows[] = {
        {"percentage as text", {{"dtype", "percentage"}, {"value", "0.15"}}, 201, "15"},
        {"whole percentage", {{"dtype", "percentage"}, {"value", 1}}, 201, "100"},
        {"fixed piastres", {{"dtype", "fixed"}, {"value", 2500}}, 201, "2500"},
        {"percentage above one",
         {{"dtype", "percentage"}, {"value", 1.01}},
         400,
         "a percentage discount is a fraction between 0 and 1 (0.14 = 14%)"},
        {"negative", {{"dtype", "fixed"}, {"value", -1}}, 400, "value must be >= 0"},
        {"no value", {{"dtype", "fixed"}}, 400, "Json deserialize error: invalid value"},
        {"boolean value",
         {{"dtype", "fixed"}, {"value", true}},
         400,
         "Json deserialize error: invalid value"},
        {"no type", {{"value", 1}}, 400, "type must be 'percentage' or 'fixed'"},
        {"empty name", {{"dtype", "fixed"}, {"value", 1}, {"name", ""}}, 201, "100"},
    };
    // Status and text are read from one response, so each row makes a single request.
    for (const auto &row : rows) {
        const MockResponse response = post(row.body);
        EXPECT_EQ(response.status, row.status) << row.name;
        EXPECT_TRUE(response.text().contains(QString::fromUtf8(row.text)))
            << row.name << ": " << response.text().toStdString();
    }

    const json::object made
        = s.answer("POST", QStringLiteral("/discounts"),
                   {{"org_id", org},
                    {"name", "Made"},
                    {"dtype", "percentage"},
                    {"value", 0.1},
                    {"name_translations", json::object{{"ar", "مصنوع"}, {"x", 5}}}})
              .as_object();
    // Two things happen to the translations: "x" is dropped because 5 is no text, and "en" is
    // filled from the name.
    EXPECT_EQ(made.at("name_translations"), (json::object{{"ar", "مصنوع"}, {"en", "Made"}}));
    const QString path = QStringLiteral("/discounts/") + textAt(made, "id");

    // A value without its type is stored without a range check; with the type it is checked.
    EXPECT_EQ(s.answer("PATCH", path, {{"value", 2}}).as_object().at("value").to_number<qint64>(),
              2);
    // With the type present the same 2 is above the limit of 1 for a percentage and is refused.
    EXPECT_EQ(s.respond("PATCH", path, {{"value", 2}, {"dtype", "percentage"}}).status, 400);
    const json::object renamed
        = s.answer("PATCH", path,
                   {{"name", "Renamed"}, {"name_translations", json::object{{"ar", "جديد"}}}})
              .as_object();
    // The new name moves into "en", but the Arabic text sent with it is not taken over: the one
    // given at creation stays.
    EXPECT_EQ(renamed.at("name_translations"), (json::object{{"ar", "مصنوع"}, {"en", "Renamed"}}));

    EXPECT_EQ(s.respond("DELETE", path).status, 204);
    // The second DELETE no longer finds the discount, so deleting is not repeatable here.
    EXPECT_EQ(s.respond("DELETE", path).status, 404);
}

} // namespace
} // namespace velto::mock::offers
