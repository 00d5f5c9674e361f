// The demo's metrics query over the tables dataset: the request's refusals, a widget's own errors,
// the measures of a group, the order, limit, grain and columns of a widget's rows, and the scope
// a branch header narrows.
#include "mock/reports/metrics.h"

#include "mock/reports/tests/test_support.h"
#include "mock/seed_ids.h"

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

namespace velto::mock::reports {
namespace {

namespace json = boost::json;
using testing::jsonOf;

using MetricsMock = ReportsService;

// Sends one POST as the owner and hands back the answer. The persona is set on each call, so a
// test need not set it first. Without a branchHeader no X-Branch-Id header is sent at all, which
// is not the same as sending an empty one.
MockResponse query(ReportsService &service, json::value body,
                   std::optional<QString> branchHeader = std::nullopt)
{
    service.server.setPersona(Persona::Owner);
    api::ApiRequest request;
    request.method = QStringLiteral("POST");
    request.path = QStringLiteral("/metrics/query");
    request.body = std::move(body);
    if (branchHeader)
        request.headers.insert(QStringLiteral("X-Branch-Id"), *branchHeader);
    return testing::respondNow(service.server, std::move(request));
}

// A null spec leaves the "spec" key out instead of storing a null, so widget("spec", nullptr)
// stands for a widget that came without one.
json::object widget(const char *key, json::value spec)
{
    json::object out{{"key", key}};
    if (!spec.is_null())
        out["spec"] = std::move(spec);
    return out;
}

// Two tables, three sittings: table A twice on one day, table B once on another.
std::vector<MockTableFact> threeSittings()
{
    // The table's text serves as both its id and its name, and the branch and section are fixed,
    // so the sittings differ only by table, day, hour and figures.
    const auto fact = [](const char *table, const char *day, const char *hour, qint64 covers,
                         qint64 revenue, qint64 dwell) {
        MockTableFact out;
        out.branchId = QStringLiteral("b");
        out.branchName = QStringLiteral("Zamalek");
        out.tableId = QString::fromLatin1(table);
        out.table = QString::fromLatin1(table);
        out.section = QStringLiteral("No section");
        out.day = QString::fromLatin1(day);
        out.hour = QString::fromLatin1(hour);
        out.weekday = QStringLiteral("Monday");
        out.covers = covers;
        out.revenue = revenue;
        out.dwellMinutes = dwell;
        return out;
    };
    // T2 comes before T1 on purpose for the sort tests: an answer with T1 first cannot just be the
    // input order. The totals are 3 turns, 9 covers, revenue 1000 + 2001 + 500 = 3501 and 30 + 45
    // + 40 = 115 minutes. The odd revenue gives a half when split over two tables.
    return {fact("T2", "2026-10-05", "13:00", 2, 1000, 30),
            fact("T2", "2026-10-05", "19:00", 4, 2001, 45),
            fact("T1", "2026-10-06", "13:00", 3, 500, 40)};
}

// The order matters: columns follow it, and a test below reads avg_dwell_minutes at index 6, the
// seventh name here.
const json::array kAllMeasures{"turns",
                               "turns_per_day",
                               "covers",
                               "table_revenue",
                               "revenue_per_table",
                               "revenue_per_cover",
                               "avg_dwell_minutes",
                               "active_tables"};

TEST_F(MetricsMock, TheRequestIsRefusedWithoutWidgetsOrWithTooMany)
{
    json::array many;
    // One more than the limit of 24; the copy below takes the first 24, so both sides of the limit
    // are tried. All of them share the key "w", which does no harm as the accepted case checks
    // only the status.
    for (int i = 0; i < 25; ++i)
        many.push_back(widget("w", json::object{{"dataset", "tables"}}));
    const json::array enough(many.begin(), many.begin() + 24);
    struct Case
    {
        const char *what;
        json::value body;
        int status;
        const char *error;
    };
    // A null error means that only the status is compared. A body without "widgets" and one with
    // an empty list must get the same message.
    const Case cases[] = {
        {"no widgets", json::object{}, 400, "Bad request: no widgets requested"},
        {"an empty list", json::object{{"widgets", json::array{}}}, 400,
         "Bad request: no widgets requested"},
        {"25 widgets", json::object{{"widgets", many}}, 400,
         "Bad request: too many widgets in one request (max 24)"},
        {"24 widgets", json::object{{"widgets", enough}}, 200, nullptr},
    };
    for (const Case &c : cases) {
        const MockResponse response = query(*this, c.body);
        EXPECT_EQ(response.status, c.status) << c.what;
        if (c.error) {
            EXPECT_EQ(jsonOf(response.body).at("error"), json::value(c.error)) << c.what;
        }
    }
}

TEST_F(MetricsMock, AWidgetThatCannotBeAnsweredGetsItsOwnErrorBesideTheOthers)
{
    // The keys name what is wrong with each widget, and the answer is looked up by them. In
    // "measure" the known "turns" stands beside the unknown "tips": one bad name fails the whole
    // widget, not just its column. "fine" comes last, so it also shows that the errors before it
    // do not stop the work.
    const json::array widgets{
        widget("dataset", json::object{{"dataset", "orders"}}),
        widget("dims", json::object{{"dataset", "tables"},
                                    {"dimensions", json::array{"table", "hour", "day"}}}),
        widget("dim", json::object{{"dataset", "tables"}, {"dimensions", json::array{"floor"}}}),
        widget("measure", json::object{{"dataset", "tables"},
                                       {"dimensions", json::array{"hour"}},
                                       {"measures", json::array{"turns", "tips"}}}),
        widget("spec", nullptr),
        widget("fine", json::object{{"dataset", "tables"}}),
    };
    const json::value answer = jsonOf(query(*this, json::object{{"widgets", widgets}}).body);
    // A reference into answer, so answer has to stay a named value for as long as results is read.
    const json::object &results = answer.at("results").as_object();
    const std::pair<const char *, const char *> errors[] = {
        {"dataset", "Unknown dataset 'orders'"},
        {"dims", "At most 2 dimensions per query"},
        {"dim", "Unknown dimension 'floor' for tables"},
        {"measure", "Unknown measure 'tips' for tables"},
        {"spec", "widget has no spec"},
    };
    for (const auto &[key, error] : errors) {
        EXPECT_EQ(results.at(key).at("status"), "error") << key;
        EXPECT_EQ(results.at(key).at("error"), json::value(error)) << key;
    }
    const json::object &fine = results.at("fine").as_object();
    EXPECT_EQ(fine.at("status"), "ok");
    // Without measures the widget counts turns, covers and revenue.
    const json::object &row = fine.at("rows").at(0).as_object();
    // Exactly three keys, together with the three names checked next, rules out any further
    // measure.
    EXPECT_EQ(row.size(), 3U);
    EXPECT_TRUE(row.contains("turns") && row.contains("covers") && row.contains("table_revenue"));
    EXPECT_EQ(answer.at("timezone"), "Africa/Cairo");
}

TEST(MetricsWidget, AGroupsMeasuresCountTablesDaysCoversAndRoundHalfAway)
{
    // tablesWidget takes the spec, the facts and the period directly, so this needs no server and
    // no seed, and the figures can be worked out by hand.
    const json::object outcome
        = tablesWidget(json::object{{"dataset", "tables"}, {"measures", kAllMeasures}},
                       threeSittings(), json::object{{"from", "2026-10-01T00:00:00Z"}});
    // No dimensions were asked for, so all three sittings fall into one group and one row.
    EXPECT_EQ(outcome.at("grain"), "scalar");
    EXPECT_EQ(outcome.at("viz"), "kpi");
    // The period comes back just as it was passed in; the facts are not filtered by it here.
    EXPECT_EQ(outcome.at("period"), (json::object{{"from", "2026-10-01T00:00:00Z"}}));
    const json::object &row = outcome.at("rows").at(0).as_object();
    EXPECT_EQ(row.at("turns"), 3);
    // Three turns over two (table, day) pairs.
    EXPECT_EQ(row.at("turns_per_day"), 1.5);
    EXPECT_EQ(row.at("covers"), 9);
    EXPECT_EQ(row.at("table_revenue"), 3501);
    // 3501 over two tables is 1750.5, and the half goes up to 1751. Cutting the fraction off would
    // give 1750.
    EXPECT_EQ(row.at("revenue_per_table"), 1751); // 1750.5
    EXPECT_EQ(row.at("revenue_per_cover"), 389);  // 389.0
    // 115 / 3 is 38.33, kept to one decimal.
    EXPECT_EQ(row.at("avg_dwell_minutes"), 38.3); // 115 / 3
    EXPECT_EQ(row.at("active_tables"), 2);
    const json::object &column = outcome.at("columns").at(6).as_object();
    // Whole objects are compared, so an extra or missing key in the column fails too.
    EXPECT_EQ(column, (json::object{{"key", "avg_dwell_minutes"},
                                    {"kind", "minutes"},
                                    {"label", "Avg minutes seated"}}));

    // No facts: one row still, with no turns a day and no dwell.
    const json::object empty
        = tablesWidget(json::object{{"dataset", "tables"}, {"measures", kAllMeasures}}, {}, {});
    // An assertion that stops the test, because the lines below read row 0.
    ASSERT_EQ(empty.at("rows").as_array().size(), 1U);
    EXPECT_EQ(empty.at("rows").at(0).at("turns"), 0);
    // With no (table, day) pair there is nothing to divide by, and the answer is null, not zero.
    // The average dwell is a plain 0.0 in the same case, so a reader of these rows must expect
    // both forms.
    EXPECT_TRUE(empty.at("rows").at(0).at("turns_per_day").is_null());
    EXPECT_EQ(empty.at("rows").at(0).at("avg_dwell_minutes"), 0.0);
}

TEST(MetricsWidget, RowsFollowTheSortThenTheirKeysAndStopAtTheLimit)
{
    const std::vector<MockTableFact> facts = threeSittings();
    // Reduces an outcome to its table names in row order, which is all the sort checks compare.
    const auto tablesOf = [](const json::object &outcome) {
        std::vector<std::string> out;
        for (const json::value &row : outcome.at("rows").as_array())
            out.emplace_back(row.at("table").as_string());
        return out;
    };
    // A null sort or limit leaves its key out of the spec, so the defaults are what gets tested.
    const auto spec = [](json::value sort, json::value limit = nullptr) {
        json::object out{{"dataset", "tables"}, {"dimensions", json::array{"table"}}};
        if (!sort.is_null())
            out["sort"] = std::move(sort);
        if (!limit.is_null())
            out["limit"] = std::move(limit);
        return out;
    };
    // Without a sort, by the first dimension's text.
    const json::object plain = tablesWidget(spec(nullptr), facts, {});
    EXPECT_EQ(tablesOf(plain), (std::vector<std::string>{"T1", "T2"}));
    EXPECT_EQ(plain.at("grain"), "categorical");
    EXPECT_EQ(plain.at("viz"), "bar");
    // T2 took 3001 and T1 500. Without a "dir" the largest value comes first.
    EXPECT_EQ(tablesOf(tablesWidget(spec(json::object{{"measure", "table_revenue"}}), facts, {})),
              (std::vector<std::string>{"T2", "T1"}));
    EXPECT_EQ(tablesOf(tablesWidget(
                  spec(json::object{{"measure", "table_revenue"}, {"dir", "asc"}}), facts, {})),
              (std::vector<std::string>{"T1", "T2"}));
    // Equal values (an unknown measure counts 0) keep the keys' order whatever the direction.
    EXPECT_EQ(tablesOf(tablesWidget(spec(json::object{{"measure", "nothing"}}), facts, {})),
              (std::vector<std::string>{"T1", "T2"}));
    // T2 has two turns and T1 one. The limit is applied after the sort: cutting first would keep
    // T1, the first by key.
    const json::object one = tablesWidget(spec(json::object{{"measure", "turns"}}, 1), facts, {});
    EXPECT_EQ(tablesOf(one), (std::vector<std::string>{"T2"}));
    EXPECT_EQ(one.at("truncated"), true);
    // row_count counts the rows handed back, 1, not the 2 groups there were before the limit.
    EXPECT_EQ(one.at("row_count"), 1);

    const json::object hours = tablesWidget(
        json::object{{"dataset", "tables"}, {"dimensions", json::array{"table", "hour"}}}, facts,
        {});
    // The table alone was "categorical" above; adding the hour makes the rows a series.
    EXPECT_EQ(hours.at("grain"), "series");
    // The pairs are T2 at 13:00, T2 at 19:00 and T1 at 13:00. The two 13:00 sittings stay apart
    // because the table is part of the key.
    EXPECT_EQ(hours.at("rows").as_array().size(), 3U);
}

TEST_F(MetricsMock, ABranchHeaderNarrowsTheScopeOnlyToABranchInIt)
{
    // Const and passed by value, so the three requests send the same body and differ only in the
    // header.
    const json::value body = json::object{
        {"widgets", json::array{widget("all", json::object{{"dataset", "tables"}})}}};
    const json::value everywhere = jsonOf(query(*this, body).body);
    const json::object &scope = everywhere.at("scope").as_object();
    const std::size_t count = scope.at("branches").as_array().size();
    // With a single branch, narrowing to it would change nothing and the comparisons below would
    // prove nothing.
    ASSERT_GT(count, 1U);
    EXPECT_EQ(scope.at("all_branches"), true);
    EXPECT_EQ(scope.at("label"),
              json::value(QStringLiteral("All branches (%1)").arg(count).toStdString()));
    // Another organisation's branch is not in scope: ignored.
    EXPECT_EQ(jsonOf(query(*this, body, SeedIds::dokki()).body).at("scope"), scope);

    const json::value zamalek = jsonOf(query(*this, body, SeedIds::zamalek()).body);
    EXPECT_EQ(zamalek.at("scope").at("all_branches"), false);
    EXPECT_EQ(zamalek.at("scope").at("label"), "Zamalek");
    // Strictly fewer turns: the other branches must have some of their own in the default window,
    // and the header must reach the figures as well as the scope's label.
    EXPECT_LT(zamalek.at("results").at("all").at("rows").at(0).at("turns").as_int64(),
              everywhere.at("results").at("all").at("rows").at(0).at("turns").as_int64());
}

} // namespace
} // namespace velto::mock::reports
