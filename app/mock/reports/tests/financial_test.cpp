// The financial demo answers: the margin ledger against the target in force, the targets a
// persona may set (never another organisation's branch), and the sales split by order type.

#include "mock/home/sales.h"
#include "mock/reports/financial.h"
#include "mock/reports/insights.h"
#include "mock/reports/staff_sales.h"

#include "mock/clock.h"
#include "mock/reports/tests/test_support.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "mock/tests/test_support.h"

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace velto::mock::reports {
namespace {

namespace json = boost::json;
using home::kAllBranches;
using testing::jsonOf;

using FinancialMock = ReportsService;

// Builds a query from key and value pairs, in the order given. Keys are read as Latin-1, and an
// empty list gives a query without parameters.
api::ApiQuery query(std::initializer_list<std::pair<const char *, QString>> pairs)
{
    api::ApiQuery out;
    for (const auto &[key, value] : pairs)
        out.add(QString::fromLatin1(key), value);
    return out;
}

// Every order of the seed.
const api::ApiQuery kAllTime;

// Sends a new margin target for the seeded organisation. The persona stays set on the server
// afterwards, and the body has to be well-formed JSON, because json::parse throws before anything
// is sent; refusals are therefore tried with valid JSON that holds wrong values.
MockResponse putTarget(ReportsService &service, Persona persona, const char *body)
{
    service.server.setPersona(persona);
    api::ApiRequest request;
    request.method = QStringLiteral("PUT");
    request.path = QStringLiteral("/insights/margin-target");
    request.query = query({{"org_id", SeedIds::oakrunOrg()}});
    request.body = json::parse(body);
    return testing::respondNow(service.server, std::move(request));
}

// Reads the margin ledger of one branch, or of all with kAllBranches, as the owner and without a
// period. It uses EXPECT since ASSERT cannot leave a function that returns a value; after an error
// status the caller works on the error body.
json::value ledger(ReportsService &service, const QString &branchId)
{
    const MockResponse response
        = service.ask(Persona::Owner, "/insights/branches/" + branchId + "/menu-margin", kAllTime);
    EXPECT_EQ(response.status, 200) << response.text().toStdString();
    return jsonOf(response.body);
}

// Reads the ledger at shop level, then at a branch with its own target, then after that target
// changed. The order matters: the seeded 72 has to be read before the PUT replaces it.
TEST_F(FinancialMock, TheLedgerMarksRowsAgainstTheTargetInForce)
{
    const json::value seeded = ledger(*this, kAllBranches);
    EXPECT_DOUBLE_EQ(seeded.at("target_pct").as_double(), 68.0);
    EXPECT_EQ(seeded.at("target_source").as_string(), "org");
    // Rows may come without a class, so the test asks for at least one that has it, not for all.
    int classed = 0;
    for (const json::value &row : seeded.at("rows").as_array()) {
        const json::object &r = row.as_object();
        if (r.if_contains("class"))
            ++classed;
        for (const json::value &flag : r.at("flags").as_array()) {
            if (flag.at("kind").as_string() != "below_target")
                continue;
            // A flagged row must lie under the target, and the flag must carry the same target it
            // was judged by. Rows without the flag are not examined.
            EXPECT_LT(r.at("margin_pct").as_double(), 68.0);
            EXPECT_DOUBLE_EQ(flag.at("params").at("target_pct").as_double(), 68.0);
        }
    }
    EXPECT_GT(classed, 0);

    // A branch's own target replaces the shop's for that branch only: Zamalek's seeded 72.
    const QString zamalek = SeedIds::zamalek();
    // Zamalek answers with its own figure and names "branch" as the source, while Maadi, which has
    // none, falls back to the organisation's.
    const json::value seededBranch = ledger(*this, zamalek);
    EXPECT_DOUBLE_EQ(seededBranch.at("target_pct").as_double(), 72.0);
    EXPECT_EQ(seededBranch.at("target_source").as_string(), "branch");
    EXPECT_EQ(ledger(*this, SeedIds::maadi()).at("target_source").as_string(), "org");
    const std::string body
        = R"({"branch_id":")" + zamalek.toStdString() + R"(","target_pct":72.5})";
    // A half per cent shows that the fraction is kept. The test stops if the target was not
    // stored, as the reads below depend on it.
    ASSERT_EQ(putTarget(*this, Persona::Owner, body.c_str()).status, 200);
    const json::value branch = ledger(*this, zamalek);
    EXPECT_DOUBLE_EQ(branch.at("target_pct").as_double(), 72.5);
    EXPECT_EQ(branch.at("target_source").as_string(), "branch");
    // The view over all branches keeps the organisation's target even after one branch has changed
    // its own.
    EXPECT_EQ(ledger(*this, kAllBranches).at("target_source").as_string(), "org");
}

// Only the seeded tenant sells: another organisation's ledger has no rows, not the catalogue at
// zero, but its own target.
TEST_F(FinancialMock, AnotherOrganisationsLedgerHasNoRows)
{
    // Sent through ask directly, because ledger() always reads as the owner.
    const MockResponse response = ask(
        Persona::SulvaneOnly, "/insights/branches/" + kAllBranches + "/menu-margin", kAllTime);
    ASSERT_EQ(response.status, 200) << response.text().toStdString();
    const json::value other = jsonOf(response.body);
    EXPECT_TRUE(other.at("rows").as_array().empty());
    EXPECT_EQ(other.at("rows_cost_unknown").as_int64(), 0);
    EXPECT_EQ(other.at("totals").at("revenue").as_int64(), 0);
    EXPECT_EQ(other.at("totals").at("margin_known").as_int64(), 0);
    // Without revenue there is nothing to divide by, so the percentage is null while the sums are
    // plain zeros.
    EXPECT_TRUE(other.at("totals").at("margin_pct").is_null());
    // With neither a branch nor an organisation target stored, the answer falls back to 60 and
    // says "default".
    EXPECT_DOUBLE_EQ(other.at("target_pct").as_double(), 60.0);
    EXPECT_EQ(other.at("target_source").as_string(), "default");
    // The seeded tenant keeps every catalogue size, sold or not.
    EXPECT_GE(ledger(*this, kAllBranches).at("rows").as_array().size(), 40U);
}

// Tries targets that must be refused, then one that must be stored, and reads the list back to see
// that just the good one left a trace.
TEST_F(FinancialMock, TargetsAreRefusedOutsideTheOrganisationAndTheRange)
{
    // The figure of 70 would be accepted on its own, so the refusal can only come from the branch.
    const std::string foreign = R"({"branch_id":")"
                                + SeedIds::quarrowBranches().front().toStdString()
                                + R"(","target_pct":70})";
    // Both ends of the range, 0 and 100, are refused themselves. The accepted 65 stands last, so
    // the read after the loop shows its effect on top of the refused attempts.
    const struct
    {
        const char *name;
        std::string body;
        int status;
    } cases[] = {
        // It was stored, under the other organisation's branch id.
        {"another organisation's branch", foreign, 404},   {"zero", R"({"target_pct":0})", 400},
        {"a hundred", R"({"target_pct":100})", 400},       {"text", R"({"target_pct":"70"})", 400},
        {"the shop default", R"({"target_pct":65})", 200},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(putTarget(*this, Persona::Owner, row.body.c_str()).status, row.status);
    }
    const MockResponse targets = ask(Persona::Owner, QStringLiteral("/insights/margin-target"),
                                     query({{"org_id", SeedIds::oakrunOrg()}}));
    const json::value answer = jsonOf(targets.body);
    EXPECT_DOUBLE_EQ(answer.at("org_default_pct").as_double(), 65.0);
    // Zamalek's seeded target is the whole list, so the foreign branch was not stored under this
    // organisation. The 72.0 has to keep its decimal: Boost.JSON parses 72 as an integer, which
    // does not equal a double.
    EXPECT_EQ(answer.at("branches"),
              json::parse(R"([{"branch_id":")" + SeedIds::zamalek().toStdString()
                          + R"(","target_pct":72.0}])"));
    EXPECT_EQ(ask(Persona::Owner, QStringLiteral("/insights/margin-target"),
                  query({{"org_id", SeedIds::quarrowOrg()}}))
                  .status,
              403);
}

// The channels split the same orders as the sales report, so their orders and revenue must add up
// to its totals, with the largest revenue first.
TEST_F(FinancialMock, ChannelsAddUpToTheSalesReport)
{
    const QString base = "/reports/branches/" + kAllBranches;
    const json::value channels
        = jsonOf(ask(Persona::Owner, base + "/channel-breakdown", kAllTime).body);
    const json::value sales = jsonOf(ask(Persona::Owner, base + "/sales", kAllTime).body);
    // The highest possible value lets the first row pass the order check; from then on each row is
    // compared with the one before.
    qint64 orders = 0, revenue = 0, last = std::numeric_limits<qint64>::max();
    for (const json::value &row : channels.as_array()) {
        orders += row.at("orders").as_int64();
        revenue += row.at("revenue").as_int64();
        EXPECT_LE(row.at("revenue").as_int64(), last);
        last = row.at("revenue").as_int64();
        // The average is a whole number with the fraction dropped: 1000 over 3 orders gives 333.
        EXPECT_EQ(row.at("avg_order_value").as_int64(),
                  row.at("revenue").as_int64() / row.at("orders").as_int64());
    }
    // Without this, two empty reports would agree and the sums below would prove nothing.
    ASSERT_GT(orders, 0);
    EXPECT_EQ(orders, sales.at("total_orders").as_int64());
    EXPECT_EQ(revenue, sales.at("total_revenue").as_int64());
}

// Calls the classifier on hand-made rows without a server, one row for each of the four classes
// and two that must stay unclassed.
TEST(FinancialDemo, ClassesSplitByPopularityAndUnitMargin)
{
    // A missing margin is written as null, the way a row looks when its cost is not known.
    const auto row = [](qint64 q, std::optional<qint64> margin) {
        json::object r;
        r["quantity_sold"] = q;
        r["margin"] = margin ? json::value(*margin) : json::value(nullptr);
        return r;
    };
    // Units 100 over four rows (even share 25, popular at 17.5); mean unit margin 10.
    std::vector<json::object> rows
        = {row(50, 750), row(30, 150), row(10, 150), row(10, -50), row(0, 0), row(5, std::nullopt)};
    // Works in place, adding the class to the rows it can judge. The unit margins are 15, 5, 15
    // and -5 against the mean of 10, and 50 and 30 units lie above the 17.5 cut while 10 and 10
    // lie below it, which gives the four classes in order.
    classifyLedgerRows(rows);
    const char *expected[] = {"star", "workhorse", "challenge", "dog"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(rows[std::size_t(i)].at("class").as_string(), expected[i]) << i;
    // A row that sold nothing has no unit margin and one without a margin cannot be placed, so
    // neither gets a class nor weighs in the averages.
    EXPECT_FALSE(rows[4].contains("class"));
    EXPECT_FALSE(rows[5].contains("class"));
}

} // namespace
} // namespace velto::mock::reports

namespace velto::mock::reports {
namespace {

// Runs the same sums over the hours and the weekdays. Both lists split all orders, so both must
// reach the totals of the sales report.
TEST_F(FinancialMock, PeaksSplitTheSalesReportsOrdersByHourAndWeekday)
{
    const QString base = "/reports/branches/" + home::kAllBranches;
    const json::value sales = jsonOf(ask(Persona::Owner, base + "/sales", kAllTime).body);
    const struct
    {
        const char *path;
        // The number of points is fixed, 24 hours or 7 days, whether or not orders fell on them.
        std::size_t points;
    } cases[] = {{"/sales/peak-hours", 24}, {"/sales/peak-days", 7}};
    // Without a period the peaks read the last 30 days, so every order is asked for outright.
    const api::ApiQuery everything = query({{"from", QStringLiteral("2000-01-01T00:00:00Z")},
                                            {"to", QStringLiteral("2030-01-01T00:00:00Z")}});
    for (const auto &row : cases) {
        SCOPED_TRACE(row.path);
        const MockResponse response = ask(Persona::Owner, base + row.path, everything);
        ASSERT_EQ(response.status, 200);
        // Held by value, because the parsed answer it is taken from is gone after this statement.
        const json::array points = jsonOf(response.body).as_array();
        ASSERT_EQ(points.size(), row.points);
        qint64 orders = 0, revenue = 0;
        double share = 0;
        for (const json::value &point : points) {
            orders += point.at("orders").as_int64();
            revenue += point.at("revenue").as_int64();
            // to_number accepts an integer as well as a double, so a share written as a bare whole
            // number does not throw as as_double would.
            const double pct = point.at("revenue_pct").to_number<double>();
            share += pct;
            // Shares are given to one decimal.
            EXPECT_NEAR(pct * 10, std::round(pct * 10), 1e-6);
        }
        EXPECT_EQ(orders, sales.at("total_orders").as_int64());
        EXPECT_EQ(revenue, sales.at("total_revenue").as_int64());
        // Rounding to one decimal moves a share by at most 0.05, so the sum may miss 100 by 1.2
        // over 24 hours and by 0.35 over 7 days.
        EXPECT_NEAR(share, 100.0, 0.05 * double(row.points));
    }
}

// Checks what the averages divide by: the number of dates in the period for hours, and how often
// the weekday occurs in it for days.
TEST_F(FinancialMock, PeaksAverageOverTheBusinessDatesThePeriodSpans)
{
    const QString base = "/reports/branches/" + home::kAllBranches;
    // Fetches one peak list as the owner and hands back a copy of its points, so callers can loop
    // over the result directly.
    const auto points = [&](const char *path, const api::ApiQuery &q) {
        const MockResponse response = ask(Persona::Owner, base + path, q);
        EXPECT_EQ(response.status, 200) << response.text().toStdString();
        return jsonOf(response.body).as_array();
    };
    // Both ends are full UTC instants; the dates the service counts are local ones.
    const auto period = [](const char *from, const char *to) {
        return query({{"from", QString::fromLatin1(from)}, {"to", QString::fromLatin1(to)}});
    };
    // Now is 2026-10-08 07:00 UTC: the default period is the 30 days before it.
    EXPECT_EQ(points("/sales/peak-hours", kAllTime),
              points("/sales/peak-hours", period("2026-09-08T07:00:00Z", "2026-10-08T07:00:00Z")));

    // Each hour divides by the business dates the period spans (Cairo is three hours ahead).
    const struct
    {
        const char *name;
        const char *from;
        const char *to;
        double days;
    } spans[] = {
        {"one date", "2026-10-05T06:00:00Z", "2026-10-05T18:00:00Z", 1},
        {"23:30 to 00:30", "2026-10-05T20:30:00Z", "2026-10-05T21:30:00Z", 2},
        {"a week", "2026-09-28T06:00:00Z", "2026-10-04T18:00:00Z", 7},
    };
    for (const auto &span : spans) {
        SCOPED_TRACE(span.name);
        qint64 seen = 0;
        // All hours of the list divide by the same number of days, including hours in which
        // nothing was sold.
        for (const json::value &point : points("/sales/peak-hours", period(span.from, span.to))) {
            const qint64 revenue = point.at("revenue").as_int64();
            seen += point.at("orders").as_int64();
            // Rounded to the nearest whole amount with halves away from zero: a revenue of 101
            // over 2 days gives 51.
            EXPECT_EQ(point.at("avg_revenue_per_day").as_int64(),
                      std::llround(double(revenue) / span.days));
        }
        // The hour around midnight need not hold an order, so the other two spans are the ones
        // that must show some; otherwise their averages would be compared as zero with zero.
        if (span.days != 2) {
            EXPECT_GT(seen, 0);
        }
    }

    // Ten business dates from a Sunday: Sunday to Tuesday occur twice, the other days once.
    const json::array days
        = points("/sales/peak-days", period("2026-09-20T06:00:00Z", "2026-09-29T18:00:00Z"));
    // Seven days must be there before the loop uses the day number as an index.
    ASSERT_EQ(days.size(), 7u);
    // Indexed by day_of_week with Sunday as 0. The period runs from Sunday the 20th to Tuesday the
    // 29th, so the 20th and 27th, 21st and 28th, 22nd and 29th make the pairs.
    const double occurs[] = {2, 2, 2, 1, 1, 1, 1};
    qint64 orders = 0;
    for (const json::value &point : days) {
        const std::size_t day = std::size_t(point.at("day_of_week").as_int64());
        orders += point.at("orders").as_int64();
        EXPECT_EQ(point.at("avg_revenue_per_day").as_int64(),
                  std::llround(double(point.at("revenue").as_int64()) / occurs[day]))
            << day;
        // Orders per day keep two decimals, unlike the revenue: 5 orders over two Sundays give
        // 2.5.
        EXPECT_NEAR(point.at("avg_orders_per_day").to_number<double>(),
                    std::round(double(point.at("orders").as_int64()) / occurs[day] * 100) / 100,
                    1e-9)
            << day;
    }
    EXPECT_GT(orders, 0);

    // A period without orders: every point present, with nothing in it.
    for (const json::value &point :
         points("/sales/peak-hours", period("2020-03-01T00:00:00Z", "2020-03-03T00:00:00Z"))) {
        // With no orders the shares and averages are 0, so a client finds a number at every point
        // and never a null from dividing by zero.
        EXPECT_EQ(point.at("orders").as_int64(), 0);
        EXPECT_EQ(point.at("revenue_pct").to_number<double>(), 0.0);
        EXPECT_EQ(point.at("avg_orders_per_day").to_number<double>(), 0.0);
    }
}

// Spends the owner's allowance of ten exports in a minute, then shows what is refused and what
// still passes. The calls build on one another, so their order and number must stay as they are.
TEST_F(FinancialMock, TheChannelBreakdownSpendsItsOwnExportBudget)
{
    const QString path = "/reports/branches/" + home::kAllBranches + "/channel-breakdown";
    // Sends one request as the given persona. The header alone makes it an export; path and query
    // are the same as for a plain read.
    const auto send = [&](Persona persona, bool exported, api::ApiQuery q = {}) {
        server.setPersona(persona);
        api::ApiRequest request = mock::testing::get(path, std::move(q));
        if (exported)
            request.headers.insert(QStringLiteral("X-Velto-Export"), QStringLiteral("1"));
        return mock::testing::respondNow(server, std::move(request));
    };
    // Nine exports pass here and the bad period after them takes the tenth place, so the next one
    // is the first to be refused.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(send(Persona::Owner, true).status, 200) << i;
    // The budget is spent before the period is read: a bad period still counts.
    EXPECT_EQ(send(Persona::Owner, true, query({{"from", QStringLiteral("soon")}})).status, 400);
    const MockResponse refused = send(Persona::Owner, true);
    // The fields below exist in the refusal alone, so the test stops if the export went through.
    ASSERT_EQ(refused.status, 429);
    const json::value body = jsonOf(refused.body);
    EXPECT_EQ(body.at("error").as_string(), "Too many exports just now. Try again in a minute.");
    EXPECT_EQ(body.at("code").as_string(), "EXPORT_RATE_LIMITED");
    EXPECT_EQ(body.at("retry_after_seconds").to_number<qint64>(), 60);
    // A refused export counts as well; a plain read and another persona's export still pass.
    EXPECT_EQ(send(Persona::Owner, true).status, 429);
    // The owner's exports are refused at this point, yet the same owner reads the report without
    // the header.
    EXPECT_EQ(send(Persona::Owner, false).status, 200);
    EXPECT_EQ(send(Persona::Manager, true).status, 200);
}

// Sends one faulty request after another and compares status and wording, then reads the target
// back to see that the refused writes left it alone.
TEST_F(FinancialMock, InsightsRefuseInTheServicesWordsBeforeAnyWrite)
{
    const QString org = SeedIds::oakrunOrg();
    const std::string latte = MockSeed::menuItemId(u"latte").toStdString();
    // A complete and valid decision, so the cases that use it can fail through the missing
    // organisation or the persona and not through the body.
    const std::string decision = R"({"action":"acted","menu_item_id":")" + latte
                                 + R"(","signal_kind":"below_target","size_label":"Regular"})";
    // One row describes a whole request and the refusal it must get. An orgId of nullopt leaves
    // org_id out of the query, and an empty body sends none.
    const struct
    {
        const char *name;
        Persona persona;
        const char *method;
        // May hold {all}, replaced by the id for all branches when the request is built.
        const char *path;
        std::optional<QString> orgId;
        std::string body;
        std::vector<std::pair<const char *, QString>> extra;
        int status;
        // The start of the message, not all of it. Some end after "deserialize error: " or
        // "Forbidden: ", where the rest of the answer's wording is left open.
        const char *error;
    } cases[] = {
        {"ledger cost basis",
         Persona::Owner,
         "GET",
         "/insights/branches/{all}/menu-margin",
         std::nullopt,
         "",
         {{"cost_basis", QStringLiteral("live")}},
         400,
         "Bad request: cost_basis must be 'snapshot' or 'current', got 'live'"},
        {"target of 100",
         Persona::Owner,
         "PUT",
         "/insights/margin-target",
         org,
         R"({"target_pct":100})",
         {},
         400,
         "Bad request: target_pct must be between 0 and 100 (exclusive)"},
        {"target as text",
         Persona::Owner,
         "PUT",
         "/insights/margin-target",
         org,
         R"({"target_pct":"70"})",
         {},
         400,
         "Bad request: Json deserialize error: "},
        {"targets without an organisation",
         Persona::Owner,
         "GET",
         "/insights/margin-target",
         std::nullopt,
         "",
         {},
         400,
         "Bad request: Query deserialize error: missing field `org_id`"},
        {"decisions without an organisation",
         Persona::Owner,
         "GET",
         "/insights/decisions",
         std::nullopt,
         "",
         {},
         400,
         "Bad request: Query deserialize error: missing field `org_id`"},
        {"a decision without an organisation",
         Persona::Owner,
         "POST",
         "/insights/decisions",
         std::nullopt,
         decision,
         {},
         400,
         "Bad request: Query deserialize error: missing field `org_id`"},
        {"a decision by a reader",
         Persona::Limited,
         "POST",
         "/insights/decisions",
         org,
         decision,
         {},
         403,
         "Forbidden: "},
        {"a decision without its kind",
         Persona::Owner,
         "POST",
         "/insights/decisions",
         org,
         R"({"action":"acted","menu_item_id":")" + latte + R"("})",
         {},
         400,
         "Bad request: Json deserialize error: "},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // Set again for each row, because the persona of the row before would otherwise still be
        // in force.
        server.setPersona(row.persona);
        api::ApiRequest request;
        request.method = QString::fromLatin1(row.method);
        request.path = QString::fromLatin1(row.path).replace(QStringLiteral("{all}"), kAllBranches);
        if (row.orgId)
            request.query.add(QStringLiteral("org_id"), *row.orgId);
        for (const auto &[key, value] : row.extra)
            request.query.add(QString::fromLatin1(key), value);
        // An empty string is not JSON and json::parse would throw on it, so requests without a
        // body skip this.
        if (!row.body.empty())
            request.body = json::parse(row.body);
        const MockResponse response = testing::respondNow(server, std::move(request));
        EXPECT_EQ(response.status, row.status) << response.text().toStdString();
        EXPECT_TRUE(
            QString::fromStdString(std::string(jsonOf(response.body).at("error").as_string()))
                .startsWith(QString::fromLatin1(row.error)))
            << response.text().toStdString();
    }
    // Nothing was stored: the organisation's target is still the seeded one.
    const MockResponse targets
        = ask(Persona::Owner, QStringLiteral("/insights/margin-target"), query({{"org_id", org}}));
    // One of the refused rows tried to set 100; the target still reads 68.
    EXPECT_DOUBLE_EQ(jsonOf(targets.body).at("org_default_pct").as_double(), 68.0);
}

// Takes one decision through its life: made, made again, listed, and measured two and thirty days
// later by moving the mock clock. The counts rely on exactly two decisions being stored before the
// list is read.
TEST_F(FinancialMock, ADecisionIsRecordedListedAndMeasuredAsDaysPass)
{
    server.setPersona(Persona::Owner);
    const QString latte = MockSeed::menuItemId(u"latte");
    api::ApiRequest request;
    request.method = QStringLiteral("POST");
    request.path = QStringLiteral("/insights/decisions");
    request.query = query({{"org_id", SeedIds::oakrunOrg()}});
    request.body = json::parse(R"({"action":"snoozed","branch_id":null,"detail":{},
        "menu_item_id":")" + latte.toStdString()
                               + R"(","signal_kind":"below_target","size_label":"Regular"})");
    // The request is passed as a copy, since it is sent again below and changed for the refused
    // cases.
    const MockResponse first = testing::respondNow(server, request);
    ASSERT_EQ(first.status, 201) << first.text().toStdString();
    const json::value answer = jsonOf(first.body);
    EXPECT_EQ(answer.at("action").as_string(), "snoozed");
    EXPECT_TRUE(answer.at("branch_id").is_null());
    // Nothing can be measured at the moment of deciding, so impact is null while the baseline it
    // will be compared with is already there.
    EXPECT_TRUE(answer.at("impact").is_null());
    EXPECT_GT(answer.at("baseline").at("quantity").as_int64(), 0);
    // Sending the same decision twice makes a second one with its own id; it does not replace or
    // return the first.
    EXPECT_NE(jsonOf(testing::respondNow(server, request).body).at("id"), answer.at("id"));

    // The first body is well formed and fails with 404 on an unknown item. The other two name the
    // same unknown item but get 400, so action and signal kind are checked before the item is
    // looked up.
    struct Refused
    {
        const char *body;
        int status;
    } refused[] = {
        {R"({"action":"snoozed","menu_item_id":"m1","signal_kind":"below_target"})", 404},
        {R"({"action":"maybe","menu_item_id":"m1","signal_kind":"below_target"})", 400},
        {R"({"action":"snoozed","menu_item_id":"m1","signal_kind":"odd"})", 400},
    };
    for (const Refused &r : refused) {
        api::ApiRequest bad = request;
        bad.body = json::parse(r.body);
        EXPECT_EQ(testing::respondNow(server, bad).status, r.status) << r.body;
    }
    // The body is still the good one; the organisation in the query is what makes it a 403.
    request.query = query({{"org_id", SeedIds::quarrowOrg()}});
    EXPECT_EQ(testing::respondNow(server, request).status, 403);

    // Lists decisions as the owner and returns the rows by value, so a caller may index into the
    // result at once.
    const auto list = [&](std::initializer_list<std::pair<const char *, QString>> q) {
        const MockResponse response
            = ask(Persona::Owner, QStringLiteral("/insights/decisions"), query(q));
        EXPECT_EQ(response.status, 200) << response.text().toStdString();
        return jsonOf(response.body).as_array();
    };
    const QString org = SeedIds::oakrunOrg();
    // The two just made come first, then the five of the weeks before.
    const json::array all = list({{"org_id", org}});
    // Two stored here and five seeded: none of the refused requests added a row.
    ASSERT_EQ(all.size(), 7u);
    EXPECT_EQ(all[0].at("menu_item_id").as_string(), latte.toStdString());
    // A limit of 0 is raised to 1 instead of giving an empty list or meaning no limit.
    EXPECT_EQ(list({{"org_id", org}, {"limit", QStringLiteral("0")}}).size(), 1u);
    // Decisions made for all branches have a null branch_id and must be left out here; as_string
    // would throw on one.
    for (const json::value &row : list({{"org_id", org}, {"branch_id", SeedIds::zamalek()}}))
        EXPECT_EQ(row.at("branch_id").as_string(), SeedIds::zamalek().toStdString());
    // A limit that is not a number is refused, whereas the 0 above was adjusted.
    EXPECT_EQ(ask(Persona::Owner, QStringLiteral("/insights/decisions"),
                  query({{"org_id", org}, {"limit", QStringLiteral("x")}}))
                  .status,
              400);

    // Taken once, so both jumps are measured from the moment of the decision and do not add up.
    const qint64 made = context->clock().nowMs();
    context->clock().setNowMs(made + 2 * 86'400'000);
    json::value two = list({{"org_id", org}})[0];
    ASSERT_TRUE(two.at("impact").is_object());
    // After two days the window is as long as the time passed and still open, so the impact exists
    // but is not complete.
    EXPECT_EQ(two.at("impact").at("window_days").as_double(), 2.0);
    EXPECT_FALSE(two.at("impact_complete").as_bool());
    // The LL matters: 30 times 86,400,000 is 2,592,000,000, more than a 32-bit int can hold. The
    // two days above still fit.
    context->clock().setNowMs(made + 30LL * 86'400'000);
    json::value thirty = list({{"org_id", org}})[0];
    // The window stops growing at 28 days, so thirty days after the decision it reads 28 and is
    // complete.
    EXPECT_EQ(thirty.at("impact").at("window_days").as_double(), 28.0);
    EXPECT_TRUE(thirty.at("impact_complete").as_bool());
}

// Checks the suggestions by their effect: the price reaches the target, and the next lower whole
// pound would not.
TEST_F(FinancialMock, RepricingSuggestsThePriceThatMeetsTheTargetAtTodaysCost)
{
    const MockResponse all
        = ask(Persona::Owner, QStringLiteral("/insights/branches/") + home::kAllBranches
                                  + QStringLiteral("/repricing"));
    ASSERT_EQ(all.status, 200) << all.text().toStdString();
    // Kept as a copy of its own, because the rows below are a reference into it.
    const json::object report = jsonOf(all.body).as_object();
    EXPECT_EQ(report.at("branch_id").as_string(), home::kAllBranches.toStdString());
    EXPECT_EQ(report.at("target_source").as_string(), "org");
    const double target = report.at("target_pct").as_double();
    // Sizes without a known cost are counted apart, since no price can be worked out for them.
    EXPECT_GT(report.at("skus_cost_unknown").as_int64(), 0);
    const json::array &rows = report.at("suggestions").as_array();
    ASSERT_FALSE(rows.empty());
    // Starts at the highest value so that the first row passes; after it the uplifts may not rise.
    qint64 lastUplift = std::numeric_limits<qint64>::max();
    for (const json::value &value : rows) {
        const json::object &row = value.as_object();
        const qint64 cost = row.at("cost").as_int64();
        const qint64 suggested = row.at("suggested_price").as_int64();
        // Whole pounds, at the target, and a pound less would miss it.
        EXPECT_EQ(suggested % 100, 0);
        // For example, a cost of 2625 at a target of 68 per cent needs 8203.1, so 8300: that gives
        // 68.4 per cent, and 8200 would give 67.99. The small allowance keeps a price that meets
        // the target exactly from failing on floating-point error.
        EXPECT_GE(double(suggested - cost) * 100.0 / double(suggested), target - 1e-9);
        EXPECT_LT(double(suggested - 100 - cost) * 100.0 / double(suggested - 100), target);
        EXPECT_EQ(row.at("uplift").as_int64(), suggested - row.at("current_price").as_int64());
        EXPECT_LE(row.at("uplift").as_int64(), lastUplift);
        lastUplift = row.at("uplift").as_int64();
    }
    // Today's cost of a latte is the recipe's 2466 six per cent dearer, to 25 piastres.
    EXPECT_EQ(currentUnitCost(MockSeed::menuItemId(u"latte"), QStringLiteral("Regular")), 2625);
    // An organisation's id in the place of a branch id is not found, so the answer is 404 and not
    // 403.
    EXPECT_EQ(ask(Persona::Owner, QStringLiteral("/insights/branches/") + SeedIds::quarrowOrg()
                                      + QStringLiteral("/repricing"))
                  .status,
              404);
}

} // namespace
} // namespace velto::mock::reports

namespace velto::mock::reports {
namespace {

// Posts a metrics query with two widgets as the owner: the table figures, and one with a dataset
// that does not exist. The answer must be 200 although the second cannot be served.
json::value tablesQuery(ReportsService &service, const std::optional<QString> &branch)
{
    service.server.setPersona(Persona::Owner);
    api::ApiRequest request;
    request.method = QStringLiteral("POST");
    request.path = QStringLiteral("/metrics/query");
    // Over all branches a table is told apart by its branch, within one branch by its section, so
    // the columns of the rows differ between the two calls.
    const std::string place = branch ? R"("section","table")" : R"("branch","table")";
    // Begins with its own comma, because it is placed directly after the sort object inside the
    // spec. Without a branch it is empty and the JSON stays valid.
    const std::string only = branch ? R"(,"branch":")" + branch->toStdString() + "\"" : "";
    request.body = json::parse(R"({"locale":"en","period":{},"widgets":[
        {"key":"byTable","spec":{"dataset":"tables","dimensions":[)"
                               + place + R"(],
         "measures":["turns","covers","table_revenue"],"limit":500,
         "sort":{"dir":"desc","measure":"turns"})"
                               + only + R"(}},
        {"key":"odd","spec":{"dataset":"nothing"}}]})");
    const MockResponse response = testing::respondNow(service.server, std::move(request));
    EXPECT_EQ(response.status, 200) << response.text().toStdString();
    return jsonOf(response.body);
}

// Compares the query over all branches with the one for a single branch: fewer turns, no branch
// column, and the busiest table first.
TEST_F(FinancialMock, TheTablesQueryListsOnlyTheChosenBranchsTables)
{
    const json::value all = tablesQuery(*this, std::nullopt);
    const json::array &everywhere = all.at("results").at("byTable").at("rows").as_array();
    QSet<QString> branches;
    qint64 turns = 0;
    for (const json::value &row : everywhere) {
        branches.insert(QString::fromUtf8(row.at("branch").as_string().c_str()));
        turns += row.at("turns").as_int64();
    }
    // More than one branch must appear, or the comparison with a single branch below would mean
    // little.
    EXPECT_GT(branches.size(), 1);
    // The unknown dataset fails inside its own result and leaves the widget beside it untouched.
    EXPECT_EQ(all.at("results").at("odd").at("status").as_string(), "error");

    const json::value one = tablesQuery(*this, SeedIds::zamalek());
    const json::array &zamalek = one.at("results").at("byTable").at("rows").as_array();
    ASSERT_FALSE(zamalek.empty());
    qint64 branchTurns = 0, last = std::numeric_limits<qint64>::max();
    for (const json::value &row : zamalek) {
        EXPECT_FALSE(row.as_object().contains("branch"));
        branchTurns += row.at("turns").as_int64();
        EXPECT_LE(row.at("turns").as_int64(), last);
        last = row.at("turns").as_int64();
    }
    // Strictly less, so a query that ignored the branch and returned everything would fail here.
    EXPECT_LT(branchTurns, turns);
    // A branch the manager does not run is refused.
    server.setPersona(Persona::Manager);
    // A branch out of reach refuses the whole request with 403, unlike an unknown dataset, which
    // spoils just its own widget.
    api::ApiRequest request;
    request.method = QStringLiteral("POST");
    request.path = QStringLiteral("/metrics/query");
    request.body = json::parse(R"({"widgets":[{"key":"k","spec":{"dataset":"tables","branch":")"
                               + SeedIds::maadi().toStdString() + R"("}}]})");
    EXPECT_EQ(testing::respondNow(server, std::move(request)).status, 403);
}

// The tables' turns are the counted dine-in orders with a seated table, read without unpacking
// the orders for good.
TEST_F(FinancialMock, TheTablesTurnsCountTheSeatedOrdersLeavingThemPacked)
{
    // The query has to run first, because the check on packed rows below is about the state it
    // leaves behind.
    const json::value all = tablesQuery(*this, std::nullopt);
    qint64 turns = 0;
    for (const json::value &row : all.at("results").at("byTable").at("rows").as_array())
        turns += row.at("turns").as_int64();
    MockDb &db = context->db();
    MockTable &orders = db.table(QStringLiteral("orders"));
    ASSERT_GT(orders.length(), 0u);
    // Read before this test walks the orders itself: all of them must still be packed after the
    // query.
    EXPECT_EQ(orders.packedRows().first, orders.length());
    qint64 seated = 0;
    orders.each([&](const json::object &order) {
        const QString status = home::rowText(order, "status");
        // Null for an order without a sitting, so the pointer is tested before its table is read.
        const SeedSitting *sitting = db.seed().sittingOf(home::rowText(order, "id"));
        // Adds 1 for a dine-in order that was neither voided nor refunded and has a table,
        // otherwise 0; this recounts the turns independently of the query.
        seated += home::rowText(order, "order_type") == u"dine_in" && status != u"voided"
                  && status != u"refunded" && sitting && sitting->table;
    });
    EXPECT_GT(seated, 0);
    EXPECT_EQ(turns, seated);
}

// Reads the add-on list with a limit and compares the waiters' totals with the sales report over
// the same orders.
TEST_F(FinancialMock, AddOnsAndWaitersCountTheWindowsOrders)
{
    const QString base = "/reports/branches/" + home::kAllBranches;
    api::ApiQuery limit;
    limit.add(QStringLiteral("limit"), QStringLiteral("3"));
    const MockResponse addons = ask(Persona::Owner, base + "/addons", limit);
    ASSERT_EQ(addons.status, 200);
    const json::array rows = jsonOf(addons.body).as_array();
    // The limit is met exactly, which also makes the two rows read below certain to exist.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_GE(rows[0].at("quantity_sold").as_int64(), rows[1].at("quantity_sold").as_int64());
    const json::value waiters = jsonOf(ask(Persona::Owner, base + "/waiters", kAllTime).body);
    const json::value sales = jsonOf(ask(Persona::Owner, base + "/sales", kAllTime).body);
    EXPECT_EQ(waiters.at("total_orders").as_int64(), sales.at("total_orders").as_int64());
    // Orders without a waiter stay in the total, so the attributed ones may be fewer but never
    // more.
    EXPECT_LE(waiters.at("attributed_orders").as_int64(), waiters.at("total_orders").as_int64());
}

// The seed credits a share of each branch's dine-in orders: at Zamalek to its two floor staff,
// elsewhere to the branch manager; the same order always to the same waiter.
TEST_F(FinancialMock, TheSeedCreditsDineInOrdersToTheBranchsWaiters)
{
    // Each branch is listed with the complete set of waiters expected there, so a missing waiter
    // fails the comparison just as an unexpected one does.
    const struct
    {
        QString branch;
        std::set<QString> waiters;
    } cases[] = {
        {SeedIds::zamalek(), {SeedIds::user(u"yasmin"), SeedIds::user(u"amr")}},
        {SeedIds::heliopolis(), {SeedIds::user(u"rana")}},
        {SeedIds::maadi(), {SeedIds::user(u"omar")}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.branch.toStdString());
        const json::value answer = jsonOf(
            ask(Persona::Owner, "/reports/branches/" + row.branch + "/waiters", kAllTime).body);
        std::set<QString> seen;
        for (const json::value &waiter : answer.at("waiters").as_array())
            seen.insert(QString::fromStdString(std::string(waiter.at("waiter_id").as_string())));
        EXPECT_EQ(seen, row.waiters);
        EXPECT_GT(answer.at("attributed_orders").as_int64(), 0);
        // Strictly between none and all: some orders must remain without a waiter.
        EXPECT_LT(answer.at("attributed_orders").as_int64(), answer.at("total_orders").as_int64());
    }

    MockDb &db = context->db();
    int credited = 0;
    // Walks the seeded sittings until twenty credited orders have been checked; sittings whose
    // order has no waiter are passed over and do not count.
    for (const auto &[orderId, seat] : db.seed().sittings()) {
        std::optional<json::object> order = db.seed().orderById(orderId);
        ASSERT_TRUE(order);
        // Asked twice for the same order, to show that the choice follows from the order and not
        // from chance or from an earlier call.
        const auto first = opsWaiterOf(db, *order);
        const auto again = opsWaiterOf(db, *order);
        // Must hold before the second result is read: both have a waiter or neither has.
        ASSERT_EQ(first.has_value(), again.has_value());
        if (!first)
            continue;
        EXPECT_EQ(first->id, again->id);
        EXPECT_FALSE(first->name.isEmpty());
        // Only dine-in orders of the seed's history are credited.
        json::object takeaway = *order;
        // Only the order type is changed in this copy, so losing the waiter can have no other
        // cause.
        takeaway["order_type"] = "takeaway";
        EXPECT_FALSE(opsWaiterOf(db, takeaway));
        json::object live = *order;
        // Again a copy with one change: the id is no longer one of the seed's, so no waiter is
        // made up for it.
        live["id"] = "not-a-seed-order";
        EXPECT_FALSE(opsWaiterOf(db, live));
        if (++credited == 20)
            break;
    }
    // Makes sure the loop did not run out of sittings early, which would have left few or no
    // orders checked.
    EXPECT_EQ(credited, 20);
}

} // namespace
} // namespace velto::mock::reports

namespace velto::mock::reports {
namespace {

// The signals of one menu size in a ledger, by kind.
std::map<std::string, json::object> signalsOf(const json::value &ledger, std::u16string_view item,
                                              const char *size)
{
    // Keyed by kind, so a second flag of the same kind would replace the first. A size missing
    // from the ledger also gives an empty map, just like one without signals.
    std::map<std::string, json::object> out;
    for (const json::value &row : ledger.at("rows").as_array()) {
        if (row.at("menu_item_id").as_string() != MockSeed::menuItemId(item).toStdString()
            || row.at("size_label").as_string() != size)
            continue;
        // A size that did not sell cannot have a cost spike, so a missing signal says something
        // only if the size was sold.
        EXPECT_GT(row.at("quantity_sold").as_int64(), 0);
        for (const json::value &flag : row.at("flags").as_array())
            out[std::string(flag.at("kind").as_string())] = flag.as_object();
    }
    return out;
}

// Full cream milk received at Zamalek at rising costs, a purchase cycle apart: 4200, 4350 and
// 4500 piastres a litre, two rises of 7.1 % in all.
void receiveRisingMilk(MockDb &db)
{
    // The receipts fall on 10, 15 and 20 September, five days apart, which puts them before the
    // mock clock's October date.
    const qint64 start = utcMillis(2026, 9, 10);
    const qint64 costs[] = {4200, 4350, 4500};
    for (int i = 0; i < 3; ++i) {
        const std::string id = "milk-" + std::to_string(i);
        // The order line goes in under the id that the receipt's line refers to, so the received
        // price can be traced back to the price ordered.
        db.table(QStringLiteral("purchase_order_lines"))
            .insert(json::object{{"id", id + "-line"}, {"unit_cost", costs[i]}});
        json::object receipt{{"id", id},
                             {"branch_id", jsonString(SeedIds::zamalek())},
                             {"purchase_order_id", id},
                             {"supplier_id", "meadow"},
                             {"supplier_name", "Meadow Dairy"},
                             {"received_at", jsonString(isoMillis(start + i * 5 * 86'400'000LL))}};
        // The line cost is the price of a litre times 24, for a quantity of 24000: the first
        // receipt costs 4200 * 24 = 100,800.
        receipt["lines"] = json::array{
            json::object{{"purchase_order_line_id", id + "-line"},
                         {"org_ingredient_id", jsonString(MenuSeedIds::ingredient(u"full_milk"))},
                         {"ingredient_name", "Full cream milk"},
                         {"quantity", 24000},
                         {"line_cost", costs[i] * 24}}};
        db.table(QStringLiteral("goods_receipts")).insert(std::move(receipt));
    }
}

// The ledger flagged the avocado toast's cost following "Avocados", an ingredient the catalogue
// does not have, from a price list of its own. A size's cost spike follows its ingredient's costs
// in the purchase orders received, named as the catalogue names it: none while they stay flat.
// The organisation acted on the regular latte's spike weeks ago, so that stays hidden; a decision
// on one branch hides the cappuccino's in that branch alone.
TEST_F(FinancialMock, CostSpikesFollowTheReceivedPricesAndDecisionsHideTheirSignal)
{
    // Taken before any receipt exists, so the spikes seen afterwards are the work of the rising
    // prices.
    EXPECT_FALSE(
        signalsOf(ledger(*this, kAllBranches), u"latte", "Regular").contains("cost_spike"));
    receiveRisingMilk(context->db());
    const json::value all = ledger(*this, kAllBranches);
    const auto cappuccino = signalsOf(all, u"cappuccino", "Regular");
    ASSERT_TRUE(cappuccino.contains("cost_spike"));
    EXPECT_EQ(cappuccino.at("cost_spike").at("link").as_string(), "studio_recipe");
    // From 4200 to 4500 is 7.14 per cent, given as 7.1. The whole object is compared, so an
    // additional parameter would fail as well.
    EXPECT_EQ(cappuccino.at("cost_spike").at("params"),
              (json::object{{"ingredient", "Full cream milk"}, {"pct", 7.1}}));
    // The latte's milk rises too; the seeded spike decision is the avocado's.
    EXPECT_TRUE(signalsOf(all, u"latte", "Regular").contains("cost_spike"));

    server.setPersona(Persona::Owner);
    // Dismisses the cappuccino's spike for Maadi alone; the three reads that follow show how far
    // that decision reaches.
    api::ApiRequest decide;
    decide.method = QStringLiteral("POST");
    decide.path = QStringLiteral("/insights/decisions");
    decide.query = query({{"org_id", SeedIds::oakrunOrg()}});
    decide.body
        = json::parse(R"({"action":"dismissed","branch_id":")" + SeedIds::maadi().toStdString()
                      + R"(","menu_item_id":")" + MockSeed::menuItemId(u"cappuccino").toStdString()
                      + R"(","signal_kind":"cost_spike","size_label":"Regular"})");
    ASSERT_EQ(testing::respondNow(server, decide).status, 201);
    EXPECT_FALSE(signalsOf(ledger(*this, SeedIds::maadi()), u"cappuccino", "Regular")
                     .contains("cost_spike"));
    // Zamalek and the view over all branches keep the signal, since a decision tied to one branch
    // does not speak for the others.
    EXPECT_TRUE(signalsOf(ledger(*this, SeedIds::zamalek()), u"cappuccino", "Regular")
                    .contains("cost_spike"));
    EXPECT_TRUE(
        signalsOf(ledger(*this, kAllBranches), u"cappuccino", "Regular").contains("cost_spike"));
}

// A size that did not sell has no spike, whatever its ingredient's price did.
TEST(FinancialDemo, AnUnsoldSizeHasNoCostSpike)
{
    // The same three rising prices as in the test above, handed straight to the report without a
    // server or tables.
    const std::vector<ReportPriceRun> rising{{MenuSeedIds::ingredient(u"full_milk"),
                                              QStringLiteral("Full cream milk"),
                                              {},
                                              {},
                                              {4200, 4350, 4500}}};
    // The sales are passed empty, so the rows come from the catalogue and none of them sold
    // anything.
    const json::object report = marginLedgerReport(kAllBranches, false, std::nullopt, std::nullopt,
                                                   {}, {}, {}, {}, rising);
    // Without rows the loop below would pass without checking anything.
    ASSERT_FALSE(report.at("rows").as_array().empty());
    for (const json::value &row : report.at("rows").as_array()) {
        for (const json::value &flag : row.at("flags").as_array())
            EXPECT_NE(flag.at("kind").as_string(), "cost_spike");
    }
}

// Price candidates sit five points under the target in force and are priced at today's cost to
// meet it; a size acted on more than a day before is priced by what that change taught.
TEST_F(FinancialMock, PriceCandidatesFollowTheTargetAndAWorkedChange)
{
    // The shop's target raised to 85 per cent: its best sellers, at 70 to 82, fall under it.
    ASSERT_EQ(putTarget(*this, Persona::Owner, R"({"target_pct":85})").status, 200);
    const json::value seeded = ledger(*this, kAllBranches);
    const double target = seeded.at("target_pct").as_double();
    ASSERT_DOUBLE_EQ(target, 85.0);
    // Quantities of the sizes that sold; those at zero would drag the popularity cut down.
    std::vector<qint64> sold;
    for (const json::value &row : seeded.at("rows").as_array())
        if (const qint64 q = row.at("quantity_sold").as_int64(); q > 0)
            sold.push_back(q);
    ASSERT_FALSE(sold.empty());
    std::sort(sold.begin(), sold.end());
    // The upper quartile by position, in whole-number division: with 10 sizes the index is 27 / 4
    // = 6, the seventh smallest quantity.
    const qint64 popular = sold[3 * (sold.size() - 1) / 4];
    // Points into the ledger read above, which stays alive and unchanged to the end of the test.
    // After the loop it holds the last candidate found.
    const json::object *candidate = nullptr;
    int underTheOldCut = 0; // above 55 per cent: a fixed 60 per cent target missed them
    for (const json::value &value : seeded.at("rows").as_array()) {
        const json::object &row = value.as_object();
        for (const json::value &flag : row.at("flags").as_array()) {
            if (flag.at("kind").as_string() != "price_candidate")
                continue;
            const qint64 q = row.at("quantity_sold").as_int64();
            const double pct = row.at("margin_pct").as_double();
            // At a target of 85 a candidate has to lie below 80; a size just under the target is
            // not one yet.
            EXPECT_LT(pct, target - 5.0);
            // The floor of 5 applies when even the popular sizes sold less than that.
            EXPECT_GE(q, std::max<qint64>(popular, 5));
            // The row holds the cost of all units sold, so it is divided back to one unit before
            // the price is worked out.
            const double unit = double(row.at("cost").as_int64()) / double(q);
            // The price at which the cost is the part the target leaves, raised to a whole pound:
            // a unit cost of 1250 at 85 per cent gives 8333.3, so 8400.
            EXPECT_EQ(flag.at("params").at("suggested_price").as_int64(),
                      qint64(std::ceil(unit / (1.0 - target / 100.0) / 100.0)) * 100);
            EXPECT_TRUE(flag.at("params").at("last_worked").is_null());
            underTheOldCut += pct >= 55.0 ? 1 : 0;
            candidate = &row;
        }
    }
    // The pointer is read from here on, so the test ends if no candidate was found.
    ASSERT_TRUE(candidate);
    EXPECT_GT(underTheOldCut, 0);

    // The candidate's size was repriced two days ago: with a window, the search by elasticity.
    server.setPersona(Persona::Owner);
    api::ApiRequest decide;
    decide.method = QStringLiteral("POST");
    decide.path = QStringLiteral("/insights/decisions");
    decide.query = query({{"org_id", SeedIds::oakrunOrg()}});
    // The decision is recorded against below_target, not price_candidate, and still counts for the
    // size's price: what matters is that the size was acted on.
    decide.body = json::parse(R"({"action":"acted","branch_id":null,"detail":{},"menu_item_id":")"
                              + std::string(candidate->at("menu_item_id").as_string())
                              + R"(","signal_kind":"below_target","size_label":")"
                              + std::string(candidate->at("size_label").as_string()) + "\"}");
    ASSERT_EQ(testing::respondNow(server, decide).status, 201);
    const std::string item(candidate->at("menu_item_id").as_string());
    const std::string size(candidate->at("size_label").as_string());
    // Reads the ledger for the given window and returns the parameters of this size's price
    // candidate. With no such flag the object is empty, and at() on it throws.
    const auto candidateIn = [&](const api::ApiQuery &window) -> json::object {
        const MockResponse response
            = ask(Persona::Owner, "/insights/branches/" + kAllBranches + "/menu-margin", window);
        EXPECT_EQ(response.status, 200) << response.text().toStdString();
        const json::value answer = jsonOf(response.body);
        for (const json::value &row : answer.at("rows").as_array()) {
            if (row.at("menu_item_id").as_string() != item
                || row.at("size_label").as_string() != size)
                continue;
            for (const json::value &flag : row.at("flags").as_array())
                if (flag.at("kind").as_string() == "price_candidate")
                    return flag.at("params").as_object();
        }
        return {};
    };
    // A day has not passed yet.
    const api::ApiQuery window = query({{"from", QStringLiteral("2026-01-01T00:00:00Z")}});
    // The decision has just been made, and a change less than a day old has taught nothing yet.
    EXPECT_TRUE(candidateIn(window).at("last_worked").is_null());
    // Two days on, the change is old enough to be judged. The same window is asked for again, so
    // the clock is the one thing that differs.
    context->clock().setNowMs(context->clock().nowMs() + 2 * 86'400'000);
    const json::object learnt = candidateIn(window);
    ASSERT_FALSE(learnt.empty());
    EXPECT_EQ(learnt.at("last_worked"), json::value(true));
    // Negative, because sales fall when the price rises.
    EXPECT_EQ(learnt.at("elasticity"), json::value(-1.2));
    EXPECT_EQ(learnt.at("suggested_price").as_int64() % 100, 0);
    // The search may settle for no gain but must not suggest a price that is expected to earn less
    // per day.
    EXPECT_GE(learnt.at("expected_margin_per_day_delta").as_int64(), 0);
    // Without a window start there are no days to weigh: the target's price again.
    EXPECT_TRUE(candidateIn(kAllTime).at("last_worked").is_null());
}

// The five decisions of the weeks before: who made them, where and on what figures.
TEST_F(FinancialMock, TheSeededDecisionsNameTheirMakerBranchAndFigures)
{
    // Reads the list on a fresh seed with no decisions added, so its length and order are those of
    // the seeded ones.
    const MockResponse response = ask(Persona::Owner, QStringLiteral("/insights/decisions"),
                                      query({{"org_id", SeedIds::oakrunOrg()}}));
    ASSERT_EQ(response.status, 200) << response.text().toStdString();
    const json::value listed = jsonOf(response.body);
    // One expected decision per entry, in the order of the list. The detail is kept as JSON text
    // and parsed for the comparison, so the order of its keys does not matter.
    const struct
    {
        const char *item;
        const char *kind;
        const char *action;
        QString by;
        // Says whether the decision names a branch at all; the check compares this with branch_id
        // being null and not with Zamalek's id.
        bool zamalek;
        const char *detail;
    } rows[] = {
        // Newest first.
        {"lemon_tart", "below_target", "snoozed", SeedIds::owner(), false,
         R"({"margin_pct":66.7,"target_pct":68.0})"},
        {"banana_bread", "below_target", "snoozed", SeedIds::user(u"dina"), false,
         R"({"margin_pct":66.9,"target_pct":68.0})"},
        {"hibiscus", "removal_candidate", "dismissed", SeedIds::manager(), true, "{}"},
        {"croissant", "below_target", "acted", SeedIds::owner(), false,
         R"({"margin_pct":58.3,"target_pct":68.0})"},
        {"avocado", "cost_spike", "acted", SeedIds::owner(), false,
         R"({"ingredient":"Avocados","pct":9.4})"},
    };
    // Equal length is required first, because the loop reads both lists by the same index.
    ASSERT_EQ(listed.as_array().size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].item);
        const json::value &row = listed.at(i);
        EXPECT_EQ(row.at("menu_item_id").as_string(),
                  MockSeed::menuItemId(QString::fromLatin1(rows[i].item)).toStdString());
        EXPECT_EQ(row.at("signal_kind").as_string(), rows[i].kind);
        EXPECT_EQ(row.at("action").as_string(), rows[i].action);
        EXPECT_EQ(row.at("created_by").as_string(), rows[i].by.toStdString());
        EXPECT_EQ(row.at("branch_id").is_null(), !rows[i].zamalek);
        EXPECT_EQ(row.at("detail"), json::parse(rows[i].detail));
    }
}

} // namespace
} // namespace velto::mock::reports
