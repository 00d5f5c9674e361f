/*
 * Checks that setUpActive accepts a row only when its mark is the JSON value true, and that
 * setUpCount counts the rows a given predicate accepts without creating the table it looks in.
 */
#include "mock/set_up_count.h"

#include "mock/request.h"

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

namespace velto::mock {
namespace {

namespace json = boost::json;

// The onboarding answers and the home page's stand-in once disagreed on a row without the mark:
// only a row marked active counts.
TEST(SetUpCountTest, OnlyARowMarkedActiveCounts)
{
    struct Row
    {
        const char *row;
        bool active;
    };
    // The last four rows are near misses: no mark, null, the text "true" and the number 1 are not
    // converted to true.
    const Row rows[] = {
        {R"({"is_active":true})", true},
        {R"({"is_active":false})", false},
        {R"({})", false},
        {R"({"is_active":null})", false},
        {R"({"is_active":"true"})", false},
        {R"({"is_active":1})", false},
    };
    for (const Row &row : rows)
        EXPECT_EQ(setUpActive(json::parse(row.row).as_object()), row.active) << row.row;
}

TEST(SetUpCountTest, AMissingTableCountsNothingAndIsNotMade)
{
    MockContext context;
    MockDb &db = context.db();
    const auto any = [](const json::object &) { return true; };
    EXPECT_EQ(setUpCount(db, QStringLiteral("payment_methods"), any), 0);
    // Has to come before the inserts, since table() below brings the table into being.
    EXPECT_FALSE(db.hasTable(QStringLiteral("payment_methods")));
    db.table(QStringLiteral("payment_methods"))
        .insert(json::parse(R"({"is_active":true})").as_object());
    db.table(QStringLiteral("payment_methods")).insert(json::parse(R"({})").as_object());
    // Two rows are stored, one marked and one empty: the predicate that takes everything counts 2,
    // setUpActive just the marked one.
    EXPECT_EQ(setUpCount(db, QStringLiteral("payment_methods"), any), 2);
    EXPECT_EQ(setUpCount(db, QStringLiteral("payment_methods"), setUpActive), 1);
}

} // namespace
} // namespace velto::mock
