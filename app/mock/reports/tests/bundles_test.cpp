// The bundles report of the demo service: the seeded sales' selling rules, the report's sums,
// order and margins, a combo's mix, and the scope and refusals.

#include "mock/reports/bundles.h"

#include "mock/home/sales.h"
#include "mock/offers/seed.h"
#include "mock/packed_row.h"
#include "mock/persona.h"
#include "mock/reports/tests/test_support.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "mock/tests/test_support.h"

#include <boost/json/parse.hpp>

#include <QDate>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace velto::mock::reports {
namespace {

namespace json = boost::json;
using testing::jsonOf;

// A missing key throws and so fails the test, instead of passing as empty text. The bytes are read
// as UTF-8 with their explicit length.
QString textIn(const json::object &row, const char *key)
{
    const json::string &text = row.at(key).as_string();
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Qt numbers the days from Monday as 1 to Sunday as 7, so the 5 and 6 in the rules below are
// Friday and Saturday.
int weekdayOf(const json::object &sale)
{
    return QDate::fromString(textIn(sale, "business_date"), Qt::ISODate).dayOfWeek();
}

TEST(BundleSales, FollowTheSellingRules)
{
    const auto &sales = bundleSales();
    // Stops here when there are no sales, since the loop below would otherwise check nothing and
    // pass.
    ASSERT_FALSE(sales.empty());
    std::set<QString> keys;
    std::map<QString, std::set<QString>> ordersByDay;
    for (const json::object &sale : sales) {
        const QString key = textIn(sale, "bundle_key");
        const QString branch = textIn(sale, "branch_id");
        const int weekday = weekdayOf(sale);
        keys.insert(key);
        // Adds the bundle and the day to any failure inside the loop, which would otherwise not
        // tell which sale broke a rule.
        SCOPED_TRACE(key.toStdString() + " " + textIn(sale, "business_date").toStdString());
        if (key == u"kids-cocoa" || key == u"weekend-breakfast" || key == u"brunch-for-two") {
            EXPECT_TRUE(weekday == 5 || weekday == 6);
        }
        if (key == u"brunch-for-two") {
            EXPECT_EQ(branch, SeedIds::zamalek());
            // Two slots with two picks each, the same shape the mix test counts per slot.
            EXPECT_EQ(sale.at("picks").as_array().size(), 4u);
        }
        if (key == u"coffee-cookie-free") {
            EXPECT_NE(branch, SeedIds::zamalek());
        }
        if (key == u"iced-latte-half") {
            // Sells from Monday to Friday, so it overlaps the weekend bundles on Friday.
            EXPECT_LE(weekday, 5);
        }
        // On the last day of the history only the morning combo sells.
        if (textIn(sale, "business_date") == u"2026-10-08") {
            EXPECT_EQ(key, QStringLiteral("morning-croissant"));
        }
        // A deal is only taken when it saves something.
        if (textIn(sale, "kind") == u"deal") {
            // Strictly less: a deal whose revenue equals its list value would fail.
            EXPECT_LT(sale.at("revenue").as_int64(), sale.at("list_value").as_int64());
        }
        // Sales sharing an order insert the same branch and day text, so the set stays at one
        // entry. A second entry means the order spans two places or two days.
        ordersByDay[textIn(sale, "order_id")].insert(branch + textIn(sale, "business_date"));
    }
    // These two bundles must not appear in the sales at all, while the six listed next must each
    // have sold at least once.
    EXPECT_FALSE(keys.contains(QStringLiteral("suhoor-box")));
    EXPECT_FALSE(keys.contains(QStringLiteral("juice-trio")));
    for (const char *key : {"morning-croissant", "coffee-cookie", "iced-afternoon",
                            "brunch-for-two", "pastry-pair", "coffee-cookie-free"})
        EXPECT_TRUE(keys.contains(QString::fromLatin1(key))) << key;
    // An order never spans two branches or days; orders are shared now and then.
    for (const auto &[order, days] : ordersByDay)
        EXPECT_EQ(days.size(), 1u) << order.toStdString();
    // Fewer orders than sales means that at least one order carries two or more bundles.
    EXPECT_LT(ordersByDay.size(), sales.size());
}

// A branch sells in proportion to its trade: the morning combo's 4 to 9 a day scaled by its
// orders a day against the four branches' mean, a third of that (rounded up) on the last day.
TEST(BundleSales, EachBranchSellsByItsScale)
{
    // For Heliopolis the scale is 52 / 69.25, about 0.75, which takes 4 to 9 a day down to 3 and
    // 7. A third of 7 is 2.33, rounded up to 3 for the last day. The other highs follow the same
    // way: 11 gives 4 and 10 gives 4.
    const struct
    {
        QString branch;
        int low, high, lastHigh;
    } cases[] = {
        {SeedIds::heliopolis(), 3, 7, 3}, // 52 of a mean 69.25
        {MockSeed::branchIdOf(u"new-cairo"), 5, 11, 4},
        {SeedIds::zamalek(), 4, 10, 4},
    };
    // Counts the morning combo's sales by branch and business date, one for each sale row whatever
    // order it belongs to.
    std::map<std::pair<QString, QString>, int> perDay;
    for (const json::object &sale : bundleSales())
        if (textIn(sale, "bundle_key") == u"morning-croissant")
            ++perDay[{textIn(sale, "branch_id"), textIn(sale, "business_date")}];
    for (const auto &row : cases) {
        SCOPED_TRACE(row.branch.toStdString());
        // Starting from zero makes a branch without any sales fail the closing check, as the loop
        // below would have nothing to compare for it.
        int most = 0;
        for (const auto &[at, count] : perDay) {
            if (at.first != row.branch)
                continue;
            // The last day is held to its own smaller range and skipped after that, so it neither
            // breaks the lower bound nor counts towards the busiest day.
            if (at.second == u"2026-10-08") {
                EXPECT_GE(count, 1);
                EXPECT_LE(count, row.lastHigh);
                continue;
            }
            EXPECT_GE(count, row.low) << at.second.toStdString();
            EXPECT_LE(count, row.high) << at.second.toStdString();
            most = std::max(most, count);
        }
        // Over 37 days the top of the range is reached or nearly.
        EXPECT_GE(most, row.high - 1);
    }
}

// The combo's price is 16500, so a sale with surcharges of 1500 must bring in 18000.
TEST(BundleSales, UpsizedCoffeeCountsItsSurchargeOnBothSides)
{
    // Revenue is the combo's price plus surcharges; the list value carries the same surcharges.
    bool seen = false;
    for (const json::object &sale : bundleSales()) {
        if (textIn(sale, "bundle_key") != u"morning-croissant")
            continue;
        qint64 surcharges = 0;
        for (const json::value &pick : sale.at("picks").as_array())
            surcharges += pick.at("surcharge").as_int64();
        EXPECT_EQ(sale.at("revenue").as_int64(), 16500 + surcharges);
        // Remembers whether an upsized sale came up. If all surcharges were zero, the equality
        // above would hold without testing them.
        seen = seen || surcharges >= 1500;
    }
    EXPECT_TRUE(seen);
}

// Parses each text into a row of its own. Text that is not valid JSON throws, which fails the test
// that passed it.
MockRows rowsOf(std::initializer_list<const char *> texts)
{
    MockRows rows;
    for (const char *text : texts)
        rows.push_back(std::make_shared<json::object>(json::parse(text).as_object()));
    return rows;
}

// The rows as a table holds them, every other one packed: the report reads both kinds alike.
std::vector<MockHeldRow> heldOf(const MockRows &rows)
{
    std::vector<MockHeldRow> held;
    // A held row has either a live object or a packed one, and the other pointer is null. Of six
    // rows, 0, 2 and 4 stay live and 1, 3 and 5 are packed, so a sum over neighbouring rows mixes
    // both kinds.
    for (std::size_t i = 0; i < rows.size(); ++i)
        held.push_back(i % 2 == 0 ? MockHeldRow{rows[i], nullptr}
                                  : MockHeldRow{nullptr, MockPackedRow::pack(*rows[i])});
    return held;
}

// Six sales go in and four are in scope. The two morning sales merge into one row, which leaves
// two combos and one deal.
TEST(BundlesReportAnswer, SumsSortsAndWritesMargins)
{
    const QString morning = offers::OffersSeed::comboId(u"morning-croissant");
    const QString cookie = offers::OffersSeed::comboId(u"coffee-cookie");
    const QString pastry = offers::OffersSeed::dealId(u"pastry-pair");
    const auto sale
        = [](const QString &kind, const QString &id, const char *branch, const char *date,
             const char *order, int revenue, int list, int cost, bool missing) {
              json::object row;
              row["kind"] = jsonString(kind);
              row["bundle_id"] = jsonString(id);
              // The same key on every sale shows that the names expected below come from the
              // bundle's id, not from its key.
              row["bundle_key"] = "key";
              row["branch_id"] = branch;
              row["business_date"] = date;
              row["order_id"] = order;
              row["revenue"] = revenue;
              row["list_value"] = list;
              row["cost"] = cost;
              row["cost_missing"] = missing;
              return std::make_shared<json::object>(std::move(row));
          };
    const QString combo = QStringLiteral("combo"), deal = QStringLiteral("deal");
    const std::vector<MockHeldRow> sales = heldOf({
        sale(deal, pastry, "b1", "2026-09-02", "o1", 90000, 100000, 1000, false),
        sale(combo, cookie, "b1", "2026-09-02", "o1", 12000, 11000, 4000, true),
        sale(combo, morning, "b1", "2026-09-02", "o2", 10000, 12000, 3750, false),
        sale(combo, morning, "b1", "2026-09-03", "o2", 6000, 7000, 2500, false),
        // Out of scope: another branch, a day after the range.
        sale(combo, morning, "b2", "2026-09-02", "o3", 99999, 99999, 0, false),
        sale(combo, morning, "b1", "2026-09-04", "o4", 99999, 99999, 0, false),
    });
    const json::object all = bundlesReport({QStringLiteral("b1")}, QStringLiteral("2026-09-02"),
                                           QStringLiteral("2026-09-03"), {}, sales);
    const json::array &rows = all.at("rows").as_array();
    // Fatal on purpose: the checks below index the rows and must not run on a shorter array.
    ASSERT_EQ(rows.size(), 3u);
    // Combos before deals whatever their revenue; combos by revenue.
    const json::object &first = rows[0].as_object();
    EXPECT_EQ(textIn(first, "name"), QStringLiteral("Morning Croissant Combo"));
    EXPECT_EQ(first.at("sold").as_int64(), 2);
    // Both morning sales carry order o2, so two sold make one distinct order.
    EXPECT_EQ(first.at("orders").as_int64(), 1);
    EXPECT_EQ(first.at("revenue").as_int64(), 16000);
    // List value less revenue over both sales: (12000 + 7000) − (10000 + 6000) = 3000.
    EXPECT_EQ(first.at("saving").as_int64(), 3000);
    // (16000 − 6250) / 16000 = 0.609375.
    EXPECT_EQ(textIn(first, "margin"), QStringLiteral("0.6094"));
    const json::object &second = rows[1].as_object();
    EXPECT_EQ(textIn(second, "name"), QStringLiteral("Coffee & Cookie"));
    // Sold for 12000 against a list value of 11000. The saving goes below zero rather than
    // stopping at it.
    EXPECT_EQ(second.at("saving").as_int64(), -1000);
    // One sale with an unknown cost marks its row, so a reader can tell that the margin rests on
    // incomplete costs.
    EXPECT_TRUE(second.at("cost_missing").as_bool());
    EXPECT_EQ(textIn(rows[2].as_object(), "kind"), QStringLiteral("deal"));
    const json::object &totals = all.at("totals").as_object();
    EXPECT_EQ(totals.at("sold").as_int64(), 4);
    // 90000 + 12000 + 16000 = 118000. The savings add up with their signs: 10000 − 1000 + 3000 =
    // 12000.
    EXPECT_EQ(totals.at("revenue").as_int64(), 118000);
    EXPECT_EQ(totals.at("saving").as_int64(), 12000);

    const json::object combos
        = bundlesReport({QStringLiteral("b1")}, QStringLiteral("2026-09-02"),
                        QStringLiteral("2026-09-03"), QStringLiteral("combo"), sales);
    EXPECT_EQ(combos.at("rows").as_array().size(), 2u);
    // The kind filter reaches the totals too: 16000 + 12000, without the deal's 90000.
    EXPECT_EQ(combos.at("totals").as_object().at("revenue").as_int64(), 28000);

    // A range without sales still answers with the full shape, no rows and totals of zero, so a
    // client needs no special case.
    const json::object empty = bundlesReport({QStringLiteral("b1")}, QStringLiteral("2026-01-01"),
                                             QStringLiteral("2026-01-02"), {}, sales);
    EXPECT_TRUE(empty.at("rows").as_array().empty());
    EXPECT_EQ(empty.at("totals").as_object().at("sold").as_int64(), 0);
}

// Sales x and y share the key "a" but have different ids, and they must stay separate rows:
// bundles are grouped by id.
TEST(BundlesReportAnswer, EqualRevenueOrdersByNameThenAMarginKeepsItsSign)
{
    const std::vector<MockHeldRow> sales = heldOf(rowsOf({
        R"({"kind":"combo","bundle_id":"z","bundle_key":"b","branch_id":"b1",
            "business_date":"2026-09-02","order_id":"o1","revenue":100,"list_value":100,
            "cost":300,"cost_missing":false})",
        R"({"kind":"combo","bundle_id":"y","bundle_key":"a","branch_id":"b1",
            "business_date":"2026-09-02","order_id":"o2","revenue":100,"list_value":100,
            "cost":0,"cost_missing":false})",
        R"({"kind":"combo","bundle_id":"x","bundle_key":"a","branch_id":"b1",
            "business_date":"2026-09-02","order_id":"o3","revenue":0,"list_value":100,
            "cost":0,"cost_missing":false})",
    }));
    const json::object answer = bundlesReport({QStringLiteral("b1")}, QStringLiteral("2026-09-02"),
                                              QStringLiteral("2026-09-02"), {}, sales);
    const json::array &rows = answer.at("rows").as_array();
    ASSERT_EQ(rows.size(), 3u);
    // Unknown ids go by their key: "a" (y) before "b" (z), the zero-revenue one last.
    EXPECT_EQ(textIn(rows[0].as_object(), "id"), QStringLiteral("y"));
    EXPECT_EQ(textIn(rows[1].as_object(), "id"), QStringLiteral("z"));
    // (100 − 300) / 100 = −2, written with four decimals. A cost above the revenue is not cut to
    // zero.
    EXPECT_EQ(textIn(rows[1].as_object(), "margin"), QStringLiteral("-2.0000"));
    // Without revenue there is nothing to divide by, so the margin is null rather than zero.
    EXPECT_TRUE(rows[2].as_object().at("margin").is_null());
}

// Runs the bundles endpoints on the mock server set up by the shared reports fixture, so requests
// go through personas and query parsing as well as the sums.
struct BundlesMock : ReportsService
{
    void SetUp() override
    {
        // Must come first: the registration below uses the server and the context of the base
        // fixture.
        ReportsService::SetUp();
        registerBundlesMocks(server, context->db());
    }

    // An empty date leaves its parameter out of the request altogether, which is how the missing
    // field case is made. An absent branch or kind is left out too.
    static api::ApiQuery query(const QString &from, const QString &to,
                               std::optional<QString> branch = std::nullopt,
                               std::optional<QString> kind = std::nullopt)
    {
        api::ApiQuery query;
        if (!from.isEmpty())
            query.set(QStringLiteral("from"), {from});
        if (!to.isEmpty())
            query.set(QStringLiteral("to"), {to});
        if (branch)
            query.set(QStringLiteral("branch_id"), {*branch});
        if (kind)
            query.set(QStringLiteral("kind"), {*kind});
        return query;
    }
    static QString mixPath(const QString &id)
    {
        return QStringLiteral("/reports/bundles/combos/") + id + QStringLiteral("/mix");
    }
};

TEST_F(BundlesMock, ScopeAndRefusals)
{
    const QString from = QStringLiteral("2026-09-01"), to = QStringLiteral("2026-10-08");
    const QString bundles = QStringLiteral("/reports/bundles");
    const QString mix = mixPath(offers::OffersSeed::comboId(u"morning-croissant"));
    // One row for each request. A null error means that only the status is compared, and the name
    // labels a failure.
    const struct
    {
        const char *name;
        Persona persona;
        QString path;
        api::ApiQuery query;
        int status;
        const char *error;
    } rows[] = {
        {"all branches", Persona::Owner, bundles, query(from, to), 200, nullptr},
        {"the nil id", Persona::Manager, bundles, query(from, to, home::kAllBranches), 200,
         nullptr},
        {"a branch not run", Persona::Manager, bundles, query(from, to, SeedIds::maadi()), 403,
         nullptr},
        {"not a uuid", Persona::Owner, bundles, query(from, to, QStringLiteral("x")), 400,
         "Bad request: Query deserialize error: UUID parsing failed"},
        {"no from", Persona::Owner, bundles, query({}, to), 400,
         "Bad request: Query deserialize error: missing field `from`"},
        {"a day the month lacks", Persona::Owner, bundles, query(QStringLiteral("2026-02-30"), to),
         400, "Bad request: Query deserialize error: input contains invalid characters"},
        {"a one-digit month", Persona::Owner, bundles, query(from, QStringLiteral("2026-1-08")),
         400, "Bad request: Query deserialize error: input contains invalid characters"},
        {"another organisation's branch", Persona::Owner, bundles,
         query(from, to, SeedIds::quarrowBranches().front()), 403, nullptr},
        {"its own organisation's branch", Persona::SulvaneOnly, bundles,
         query(from, to, SeedIds::quarrowBranches().front()), 200, nullptr},
        {"an unknown branch", Persona::Owner, bundles,
         query(from, to, QStringLiteral("11111111-2222-3333-4444-555555555555")), 404,
         "Not found: Branch not found"},
        {"to before from", Persona::Owner, bundles, query(to, from), 400,
         "Bad request: `to` is before `from`"},
        {"odd kind", Persona::Owner, bundles, query(from, to, std::nullopt, QStringLiteral("x")),
         400, "Bad request: `kind` is `combo` or `deal`"},
        {"mix", Persona::Owner, mix, query(from, to), 200, nullptr},
        {"mix of an unknown combo", Persona::Owner, mixPath(offers::OffersSeed::comboId(u"other")),
         query(from, to), 404, nullptr},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const MockResponse response = ask(row.persona, row.path, row.query);
        // Not fatal, so one wrong status does not hide the results of the remaining rows.
        EXPECT_EQ(response.status, row.status);
        if (row.error) {
            EXPECT_EQ(jsonOf(response.body).at("error").as_string(), row.error);
        }
    }
    // A manager's all-branches answer is their branches' share of the owner's.
    const auto revenue = [&](Persona persona) {
        const json::value answer = jsonOf(ask(persona, bundles, query(from, to)).body);
        return answer.at("totals").at("revenue").as_int64();
    };
    // Strictly greater, so the owner's answer must include sales from a branch this manager does
    // not run. The next check rules out a manager who sees nothing, which would satisfy this one.
    EXPECT_GT(revenue(Persona::Owner), revenue(Persona::Manager));
    EXPECT_GT(revenue(Persona::Manager), 0);
    // Another organisation's owner sees none of these sales.
    EXPECT_EQ(revenue(Persona::SulvaneOnly), 0);
}

TEST_F(BundlesMock, ReportNamesTheSeededCombos)
{
    const json::value answer
        = jsonOf(ask(Persona::Owner, QStringLiteral("/reports/bundles"),
                     query(QStringLiteral("2026-09-01"), QStringLiteral("2026-10-08"), std::nullopt,
                           QStringLiteral("combo")))
                     .body);
    // Collects the names to test for presence only, so further combos in the answer do no harm.
    // The kind is checked on every row as it passes.
    std::set<std::string> names;
    for (const json::value &row : answer.at("rows").as_array()) {
        names.emplace(row.at("name").as_string());
        EXPECT_EQ(row.at("kind").as_string(), "combo");
    }
    // These names must come from the seeded offers, as the sales rows carry only ids and keys.
    for (const char *name : {"Morning Croissant Combo", "Coffee & Cookie", "Iced Afternoon"})
        EXPECT_TRUE(names.contains(name)) << name;
}

// Compares two endpoints over the same range: the report says how many combos sold, and the mix
// must account for the picks in them.
TEST_F(BundlesMock, MixCountsEveryPickOfItsSlot)
{
    const QString from = QStringLiteral("2026-09-01"), to = QStringLiteral("2026-10-08");
    const json::value brunch
        = jsonOf(ask(Persona::Owner, mixPath(offers::OffersSeed::comboId(u"brunch-for-two")),
                     query(from, to))
                     .body);
    const json::value report = jsonOf(ask(Persona::Owner, QStringLiteral("/reports/bundles"),
                                          query(from, to, std::nullopt, QStringLiteral("combo")))
                                          .body);
    std::int64_t sold = 0;
    for (const json::value &row : report.at("rows").as_array())
        if (row.at("name").as_string() == "Brunch for Two")
            sold = row.at("sold").as_int64();
    // With nothing sold, the comparison below would come down to 0 = 0 and prove nothing.
    ASSERT_GT(sold, 0);
    const json::array &slotList = brunch.at("slots").as_array();
    ASSERT_EQ(slotList.size(), 2u);
    for (const json::value &slot : slotList) {
        std::int64_t picks = 0;
        for (const json::value &pick : slot.at("picks").as_array())
            picks += pick.at("count").as_int64();
        // Two people pick from each slot, so 5 combos sold must show 10 picks in either slot, 20
        // in all.
        EXPECT_EQ(picks, 2 * sold);
    }
    // Kids' cocoa sells only at weekends: a Monday-to-Thursday range has no slotList.
    const json::value kids
        = jsonOf(ask(Persona::Owner, mixPath(offers::OffersSeed::comboId(u"kids-cocoa")),
                     query(QStringLiteral("2026-09-07"), QStringLiteral("2026-09-10")))
                     .body);
    // The combo exists but sold nothing in the range, so the answer is an empty list and not the
    // 404 an unknown combo gets.
    EXPECT_TRUE(kids.at("slots").as_array().empty());
    // Answering read the sales without making any of them live for good.
    MockTable &sales = context->db().table(QStringLiteral("reports_bundle_sales"));
    // Makes sure the table holds sales, since an empty one would pass the next comparison.
    EXPECT_GT(sales.length(), 0u);
    // The number of packed rows must still equal the table's length after the requests above. It
    // has to be checked last, because a request that unpacked rows for good would show only
    // afterwards.
    EXPECT_EQ(sales.packedRows().first, sales.length());
}

} // namespace
} // namespace velto::mock::reports
