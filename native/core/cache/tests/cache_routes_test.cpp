// Derivable routes, date ranges, coverage, row selection, query keys and the derivations.
#include "core/cache/derive.h"
#include "core/cache/offline_cache.h"
#include "core/cache/routes.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>

using namespace velto::core;

namespace {

std::vector<uint8_t> routes_bytes(const std::string &s)
{
    return {s.begin(), s.end()};
}
std::string routes_text(const std::vector<uint8_t> &b)
{
    return {b.begin(), b.end()};
}

// A path must match a route in full: the branch segment may be any name but not empty, and neither
// a further segment nor a trailing slash is accepted.
TEST(CacheRoutes, PathsFindTheirRowOrNone)
{
    const struct
    {
        const char *path;
        std::optional<DeriveKind> kind;
    } rows[] = {
        {"/reports/branches/b7/sales/timeseries", DeriveKind::series},
        {"/reports/branches/b7/tills", DeriveKind::rows},
        {"/staff-pool/drinks", DeriveKind::rows},
        {"/staff-pool/drinks/summary", DeriveKind::drinks_summary},
        {"/staff/attendance", DeriveKind::rows},
        {"/reports/branches//tills", std::nullopt},
        {"/reports/branches/b7/tills/x", std::nullopt},
        {"/staff/attendance/", std::nullopt},
        {"/reports/branches/b7", std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.path);
        const auto route = route_for(row.path);
        // Has to stop the test on a mismatch, because the check below reads the expected kind,
        // which is empty for paths without a route.
        ASSERT_EQ(route.has_value(), row.kind.has_value());
        if (route) {
            EXPECT_EQ(route->kind, *row.kind);
        }
    }
    // The summary is not computed from stored summaries but from the stored list of drinks, so its
    // source path differs from the path requested.
    EXPECT_EQ(route_for("/staff-pool/drinks/summary")->source_path, "/staff-pool/drinks");
    EXPECT_EQ(route_for("/reports/branches/b/tills")->date_key, "opened_at");
    // Tills are dated by the instant they were opened, so their ranges are read as points in time
    // and not as whole days.
    EXPECT_FALSE(route_for("/reports/branches/b/tills")->day_range);
}

// parse_range() reads the same two parameters either as days or as instants, and its first
// argument decides which. A form that belongs to the other kind is refused, not converted.
TEST(CacheRoutes, RangesNeedOneFromAndOneToInOrder)
{
    using P = std::vector<TextPair>;
    // Both ends may be equal: 2024-05-01T00:00:00+03:00 and 2024-04-30T21:00:00Z are one instant
    // and form a valid range. Instants are compared down to the nanosecond, so a "to" of
    // .000000001 after a "from" of .000000002 is out of order.
    const struct
    {
        const char *name;
        bool days;
        P pairs;
        bool valid;
    } rows[] = {
        {"days", true, {{"from", "2024-05-01"}, {"to", "2024-05-31"}}, true},
        {"dates that do not exist still form days",
         true,
         {{"from", "2024-02-30"}, {"to", "2024-02-31"}},
         true},
        {"from twice",
         true,
         {{"from", "2024-05-01"}, {"from", "2024-05-02"}, {"to", "2024-05-31"}},
         false},
        {"to missing", true, {{"from", "2024-05-01"}}, false},
        {"one-digit month", true, {{"from", "2024-5-1"}, {"to", "2024-05-31"}}, false},
        {"to before from", true, {{"from", "2024-05-02"}, {"to", "2024-05-01"}}, false},
        {"names are exact", true, {{"From", "2024-05-01"}, {"to", "2024-05-31"}}, false},
        // The same point in time written in two offsets.
        {"equal instants",
         false,
         {{"from", "2024-05-01T00:00:00+03:00"}, {"to", "2024-04-30T21:00:00Z"}},
         true},
        {"space separator and fraction",
         false,
         {{"from", "2024-05-01 00:00:00.123456789Z"}, {"to", "2024-05-02T00:00:00Z"}},
         true},
        {"instant before",
         false,
         {{"from", "2024-05-01T00:00:00.000000002Z"}, {"to", "2024-05-01T00:00:00.000000001Z"}},
         false},
        {"a day as an instant", false, {{"from", "2024-05-01"}, {"to", "2024-05-02"}}, false},
        {"thirteenth month",
         false,
         {{"from", "2024-13-01T00:00:00Z"}, {"to", "2024-13-02T00:00:00Z"}},
         false},
        {"a leap second",
         false,
         {{"from", "2016-12-31T23:59:60Z"}, {"to", "2017-01-01T00:00:00Z"}},
         false},
        // Seconds since 1970 hold any four-digit year.
        {"far years",
         false,
         {{"from", "0001-01-01T00:00:00Z"}, {"to", "9999-12-31T23:59:59Z"}},
         true},
        {"far years in order",
         false,
         {{"from", "9999-12-31T23:59:59Z"}, {"to", "0001-01-01T00:00:00Z"}},
         false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(parse_range(row.days, row.pairs).has_value(), row.valid);
    }
}

// A stored answer covers a request when its range contains the requested one and all other
// parameters agree. Their position among the pairs does not matter: the first case puts the branch
// before the dates.
TEST(CacheRoutes, CoverageComparesTheOtherParametersAndContainsTheRange)
{
    // The stored query is the whole of May for one branch. The "outside" case starts on 30 April,
    // a single day too early, and that is enough to lose coverage although most of its days are in
    // May.
    const std::vector<TextPair> stored{
        {"from", "2024-05-01"}, {"to", "2024-05-31"}, {"branch", "b7"}};
    const struct
    {
        const char *name;
        std::vector<TextPair> request;
        bool covered;
    } rows[] = {
        {"inside", {{"branch", "b7"}, {"from", "2024-05-10"}, {"to", "2024-05-10"}}, true},
        {"equal range", {{"from", "2024-05-01"}, {"to", "2024-05-31"}, {"branch", "b7"}}, true},
        {"other branch", {{"from", "2024-05-10"}, {"to", "2024-05-10"}, {"branch", "b8"}}, false},
        {"extra parameter",
         {{"from", "2024-05-10"}, {"to", "2024-05-10"}, {"branch", "b7"}, {"x", "1"}},
         false},
        {"outside", {{"from", "2024-04-30"}, {"to", "2024-05-10"}, {"branch", "b7"}}, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Parameters other than "from" and "to" do not disturb the parsing, so the request's full
        // query can be passed. The range must exist before covers() is asked.
        const auto range = parse_range(true, row.request);
        ASSERT_TRUE(range);
        EXPECT_EQ(covers(true, stored, *range, row.request), row.covered);
    }
    // A repeated parameter's values must come in the same order.
    const std::vector<TextPair> two{
        {"from", "2024-05-01"}, {"to", "2024-05-31"}, {"t", "a"}, {"t", "b"}};
    // The requested days lie inside the stored month, so the order of the two "t" values is what
    // decides here.
    const std::vector<TextPair> swapped{
        {"from", "2024-05-02"}, {"to", "2024-05-03"}, {"t", "b"}, {"t", "a"}};
    EXPECT_FALSE(covers(true, two, *parse_range(true, swapped), swapped));
    // A range of the other kind never covers.
    const std::vector<TextPair> instants{{"from", "2024-05-02T00:00:00Z"},
                                         {"to", "2024-05-03T00:00:00Z"}};
    EXPECT_FALSE(covers(true, two, *parse_range(false, instants), instants));
}

// The result is a list of positions in the source, in source order. One row without a readable
// date makes the whole selection fail, since leaving that row out could give an answer that looks
// complete but is not.
TEST(CacheRoutes, RowsInRangeNeedEveryRowDated)
{
    auto rows = [](const char *text) {
        return boost::json::value_to<std::vector<boost::json::value>>(boost::json::parse(text));
    };
    const auto days = *parse_range(true, {{"from", "2024-05-01"}, {"to", "2024-05-02"}});
    // No rows at all is a success with an empty list, which callers must tell apart from a
    // refusal.
    EXPECT_EQ(rows_in_range({}, days, "d", true), std::vector<std::size_t>{});
    // Both ends of the range belong to it: 1 and 2 May are taken at positions 1 and 2, and 3 May
    // at position 0 is left out.
    EXPECT_EQ(rows_in_range(rows(R"([{"d":"2024-05-03"},{"d":"2024-05-01"},{"d":"2024-05-02"}])"),
                            days, "d", true),
              (std::vector<std::size_t>{1, 2}));
    // The first row is in range, but the second has no "d", so nothing is selected.
    EXPECT_FALSE(
        rows_in_range(rows(R"([{"d":"2024-05-01"},{"e":"2024-05-01"}])"), days, "d", true));
    // A row read by day must hold exactly a day. A time after it makes the row undated, even
    // though its first ten characters would fall in range.
    EXPECT_FALSE(rows_in_range(rows(R"([{"d":"2024-05-01T08:00"}])"), days, "d", true));
    // A day range never selects by instants.
    EXPECT_FALSE(rows_in_range(rows(R"([{"d":"2024-05-01"}])"), days, "d", false));
    const auto instants
        = *parse_range(false, {{"from", "2024-05-01T00:00:00Z"}, {"to", "2024-05-01T12:00:00Z"}});
    // 14:59:59+03:00 is 11:59:59 UTC and lies inside. The second row is one nanosecond past the
    // inclusive end at 12:00 and is left out.
    EXPECT_EQ(
        rows_in_range(
            rows(R"([{"d":"2024-05-01T14:59:59+03:00"},{"d":"2024-05-01T12:00:00.000000001Z"}])"),
            instants, "d", false),
        std::vector<std::size_t>{0});
    // A row dated with the word "UTC" for its offset is dated; bounds written so are read too.
    const auto utc_words = *parse_range(
        false, {{"from", "2024-05-01 00:00:00 UTC"}, {"to", "2024-05-01 12:00:00 utc"}});
    EXPECT_EQ(utc_words, instants);
    // 13:00 UTC is past the end and 11:00 is inside, so only position 1 is selected. The word is
    // read with or without a space before it.
    EXPECT_EQ(
        rows_in_range(rows(R"([{"d":"2024-05-01 13:00:00 UTC"},{"d":"2024-05-01T11:00:00UTC"}])"),
                      instants, "d", false),
        std::vector<std::size_t>{1});
    // A numeric offset followed by the word as well is not a date, so the selection fails instead
    // of picking one of the two.
    EXPECT_FALSE(
        rows_in_range(rows(R"([{"d":"2024-05-01T11:00:00+00:00 UTC"}])"), instants, "d", false));
}

// The key is compared as text, so the same query must give the same bytes each time. It is a JSON
// array of name and value pairs, sorted by name.
TEST(CacheKeys, QueryKeysAreByteExact)
{
    EXPECT_EQ(cache_query_key({{"to", "2024-05-31"}, {"from", "2024-05-01"}, {"branch", "b7"}}),
              R"([["branch","b7"],["from","2024-05-01"],["to","2024-05-31"]])");
    EXPECT_EQ(cache_query_key({}), "[]");
    // Only names are sorted. Values of a repeated name keep the order they came in, because a
    // different order is a different request.
    EXPECT_NE(cache_query_key({{"id", "2"}, {"id", "1"}}),
              cache_query_key({{"id", "1"}, {"id", "2"}}));
    // Escapes of the key: short forms, \u00xx in lower case (NUL too), solidus and UTF-8 as
    // they are.
    EXPECT_EQ(cache_query_key({{"q", std::string("a\tb\"\\/\x01\x1f\b\f\n\r \xc3\xa9\0", 16)}}),
              "[[\"q\",\"a\\tb\\\"\\\\/\\u0001\\u001f\\b\\f\\n\\r \xc3\xa9\\u0000\"]]");
    // A key can be turned back into its pairs, with the escapes undone. The pairs come back in the
    // key's order, so "a" is now before "b".
    EXPECT_EQ(cache_query_pairs(cache_query_key({{"b", "1"}, {"a", "x\ty"}})),
              (std::vector<TextPair>{{"a", "x\ty"}, {"b", "1"}}));
    // A missing scope field leaves its place empty between the bars, giving u1||b7 here. Without
    // that, a value in the second field and the same value in the third would produce one key.
    EXPECT_EQ(
        cache_answer_key({"u1", std::nullopt, std::string("b7")}, "/staff/attendance", {}).prefix,
        "u1||b7|GET /staff/attendance");
}

// The method is compared without regard to case, and GET is the only one of the two tried here
// that may be cached. An empty segment does not count as an id, so the bundle path with a double
// slash is not caught by the exclusion.
TEST(CacheKeys, WhatMayBeCached)
{
    const struct
    {
        const char *method;
        const char *path;
        bool cacheable;
    } rows[] = {
        {"GET", "/orgs/o1/offline-auth-bundle", false},
        {"GET", "/orgs//offline-auth-bundle", true},
        {"GET", "/orgs/x", true},
        {"GET", "/users/pin-suggestion", false},
        {"GET", "/auth/login", false},
        {"get", "/orders", true},
        {"HEAD", "/orders", false},
    };
    for (const auto &row : rows)
        EXPECT_EQ(cache_request_cacheable({row.method, row.path, {}, {}}), row.cacheable)
            << row.path;
}

class Derivations : public ::testing::Test
{
protected:
    // Runs the steps a derivation needs, in order: find the route, parse the range the way that
    // route wants it, then cut or sum the source. The path must be a derivable one, as the route
    // is used without a check.
    static std::optional<std::string> derive(const char *path, const std::string &source,
                                             std::vector<TextPair> query,
                                             std::optional<std::string> zone = std::nullopt)
    {
        const auto route = route_for(path);
        const auto range = parse_range(route->day_range, query);
        // A range that does not parse gives the same nullopt as a refused derivation, so a test
        // expecting no answer does not tell the two apart.
        if (!range)
            return std::nullopt;
        // The range was taken out of the query above, so the query can be moved into the request
        // now.
        auto out = derive_answer(*route, routes_bytes(source),
                                 DeriveRequest{*range, std::move(query), std::move(zone)});
        return out ? std::optional(routes_text(*out)) : std::nullopt;
    }
    static constexpr const char *kSeries = "/reports/branches/b1/sales/timeseries";
    // The source has a day before and a day after the range under test, a period with a time, and
    // the number 3.50, whose last zero would be lost if values were parsed and written again.
    const std::string march
        = R"([{"period":"2026-02-28","r":0}, {"period":"2026-03-01","r":1},{"period":"2026-03-02T10:00","r":2},)"
          R"({"period":"2026-03-03","r":3.50},{"period":"2026-03-04","r":4}])";
};

TEST_F(Derivations, SeriesKeepsWholeLocalDays)
{
    // Cairo is UTC+2 in March 2026: 1 March starts at 28 February 22:00 UTC.
    const std::vector<TextPair> days{{"from", "2026-02-28T22:00:00Z"},
                                     {"to", "2026-03-03T21:59:59.999Z"}};
    // The end, 3 March 21:59:59.999 UTC, is the last millisecond of that day in Cairo. The range
    // is therefore local 1 to 3 March, and the rows of 28 February and 4 March are dropped.
    EXPECT_EQ(
        derive(kSeries, march, days, "Africa/Cairo"),
        R"([{"period":"2026-03-01","r":1},{"period":"2026-03-02T10:00","r":2},{"period":"2026-03-03","r":3.50}])");
    // Each case breaks one condition and must give no answer: an end on the next midnight instead
    // of just before it, a weekly granularity, a missing or unknown zone, or a start one
    // millisecond after midnight.
    const struct
    {
        const char *name;
        std::vector<TextPair> query;
        std::optional<std::string> zone;
    } refused[] = {
        {"to at the next midnight",
         {{"from", "2026-02-28T22:00:00Z"}, {"to", "2026-03-03T22:00:00Z"}},
         "Africa/Cairo"},
        {"weekly",
         {{"from", "2026-02-28T22:00:00Z"},
          {"to", "2026-03-03T21:59:59.999Z"},
          {"granularity", "weekly"}},
         "Africa/Cairo"},
        {"no zone", days, std::nullopt},
        {"unknown zone", days, "Mars/Olympus"},
        {"from off midnight",
         {{"from", "2026-02-28T22:00:00.001Z"}, {"to", "2026-03-03T21:59:59.999Z"}},
         "Africa/Cairo"},
    };
    for (const auto &row : refused) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(derive(kSeries, march, row.query, row.zone));
    }
    // The first "granularity" counts.
    auto hourly = days;
    hourly.emplace_back("granularity", "hourly");
    hourly.emplace_back("granularity", "weekly");
    // "weekly" alone is refused above, so this succeeds only because the "hourly" ahead of it is
    // the one read.
    EXPECT_TRUE(derive(kSeries, march, hourly, "Africa/Cairo"));
    // One malformed period fails the whole answer.
    EXPECT_FALSE(derive(kSeries, R"([{"period":"2026-3-01"},{"period":"2026-03-02"}])", days,
                        "Africa/Cairo"));
    // Only the day at the start of a period has to be well formed, and other text may follow it.
    EXPECT_TRUE(derive(kSeries, R"([{"period":"2026-03-02\u00e9"}])", days, "Africa/Cairo"));
    // A single object is not taken for a list of one, and an element without a period, as in the
    // next check, is refused as well.
    EXPECT_FALSE(derive(kSeries, R"({"period":"2026-03-02"})", days, "Africa/Cairo"));
    EXPECT_FALSE(derive(kSeries, R"([{}])", days, "Africa/Cairo"));
}

TEST_F(Derivations, RowsAndTheDrinksSummary)
{
    // The first drink reports 450 against 500, the second has a null amount, and the third reports
    // the same amount in another number form.
    const std::string drinks
        = R"([{"business_date":"2024-05-02","quantity":2,"overspent":true,"comp_minor":500,"comp_minor_reported":450},)"
          R"({"business_date":"2024-05-03","quantity":1,"comp_minor":null},)"
          R"({"business_date":"2024-05-09","quantity":7,"comp_minor":500,"comp_minor_reported":500.0}])";
    const std::vector<TextPair> range{{"from", "2024-05-01"}, {"to", "2024-05-05"}};
    // The range takes the first two drinks: quantity 2 + 1 = 3, and comp_minor 500 with the null
    // adding nothing. 500 against 450 is the one mismatch, and the null amount is the one counted
    // as unpriced. Fields absent from the rows, such as cost_minor, sum to 0.
    EXPECT_EQ(
        derive("/staff-pool/drinks/summary", drinks, range),
        R"({"comp_minor":500,"comp_mismatches":1,"cost_minor":0,"drinks":2,"extras_minor":0,"overspent":1,"quantity":3,"unpriced":1})");
    // 500 and 500.0 are no mismatch.
    EXPECT_EQ(
        derive("/staff-pool/drinks/summary", drinks,
               {{"from", "2024-05-09"}, {"to", "2024-05-09"}}),
        R"({"comp_minor":500,"comp_mismatches":0,"cost_minor":0,"drinks":1,"extras_minor":0,"overspent":0,"quantity":7,"unpriced":0})");
    // Rows are passed on as they were written, so null and 500.0 come back unchanged and nothing
    // is normalised.
    EXPECT_EQ(
        derive("/staff-pool/drinks", drinks, {{"from", "2024-05-03"}, {"to", "2024-05-09"}}),
        R"([{"business_date":"2024-05-03","quantity":1,"comp_minor":null},)"
        R"({"business_date":"2024-05-09","quantity":7,"comp_minor":500,"comp_minor_reported":500.0}])");
    // An empty source is a valid answer with no rows and is not refused.
    EXPECT_EQ(derive("/staff/attendance", "[]", range), "[]");
    // The source must be one JSON array and nothing else: an object, text after the array and
    // bytes that are not UTF-8 are each refused.
    EXPECT_FALSE(derive("/staff/attendance", R"({"rows":[]})", range));
    EXPECT_FALSE(derive("/staff/attendance", "[] x", range));
    EXPECT_FALSE(derive("/staff/attendance", std::string("[\"\xff\"]"), range));
}

} // namespace
