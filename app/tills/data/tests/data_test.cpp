/*
 * Checks the helpers that need no service: patching the page's query, finding the start of today,
 * and refusing reconciliation lines. The last two run against test ports for time and till rules,
 * and the till port counts its calls so a test can prove that the rule was not asked.
 */
#include "tills/data/tills_queries.h"

#include "state/testing/till_port.h"
#include "state/testing/time_port.h"

#include <gtest/gtest.h>

#include <chrono>

namespace velto::tills {
namespace {

TEST(TillsQueryPatch, SetsInPlaceAppendsNewKeysAndRemovesEmptyOrAbsentValues)
{
    struct Row
    {
        const char *name;
        TillsQuery current;
        TillsQueryPatch patch;
        TillsQuery expected;
    };
    // Rows read as current query, patch, expected result. Order matters in the comparison, so a
    // kept key that moved would fail as well.
    const std::vector<Row> rows = {
        // The empty value removes status; the new key goes after the kept one.
        {"empty removes, new appends",
         {{"status", "closed"}, {"teller", "t1"}},
         {{"status", QString()}, {"device", QStringLiteral("d2")}},
         {{"teller", "t1"}, {"device", "d2"}}},
        {"existing key keeps its place",
         {{"status", "closed"}, {"teller", "t1"}},
         {{"status", QStringLiteral("open")}},
         {{"status", "open"}, {"teller", "t1"}}},
        {"none removes",
         {{"report", "x"}, {"flagged", "true"}},
         {{"report", std::nullopt}},
         {{"flagged", "true"}}},
        {"removing a missing key changes nothing",
         {{"today", "1"}},
         {{"device", std::nullopt}},
         {{"today", "1"}}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Compared again after the call, to hold patchQuery to returning a new query and leaving
        // its input alone.
        const TillsQuery before = row.current;
        EXPECT_EQ(patchQuery(row.current, row.patch), row.expected);
        EXPECT_EQ(row.current, before);
    }
}

TEST(TillsToday, IsTheStartOfTheScopeDayEvenInAMidnightGap)
{
    // Expected values are UTC instants. Midnight of 12 May in Cairo, at UTC+3, is 21:00 UTC on 11
    // May, while taking the UTC date would give the start of the 11th.
    velto::state::testing::TzTime rules;
    using namespace std::chrono;
    const auto at = [](sys_seconds seconds) {
        return api::ApiDateTime(duration_cast<microseconds>(seconds.time_since_epoch()));
    };
    // 01:30 in Cairo on 2026-05-12 (UTC+3) is still the 12th there, though 22:30 of the 11th in
    // UTC.
    EXPECT_EQ(startOfToday(rules, at(sys_days{2026y / May / 11} + 22h + 30min),
                           QStringLiteral("Africa/Cairo")),
              at(sys_days{2026y / May / 11} + 21h));
    // Cairo's clocks jumped from 00:00 to 01:00 on 2023-04-28: the day begins at 01:00 (22:00 UTC).
    EXPECT_EQ(
        startOfToday(rules, at(sys_days{2023y / April / 28} + 10h), QStringLiteral("Africa/Cairo")),
        at(sys_days{2023y / April / 27} + 22h));
    // An unknown zone name gives no answer; it does not fall back to another zone, which could
    // yield the wrong day.
    EXPECT_EQ(
        startOfToday(rules, at(sys_days{2023y / April / 28}), QStringLiteral("Nowhere/Atlantis")),
        std::nullopt);
}

TEST(TillsReconcileRefusal, PassesLinesToTheRuleAndRefusesAmountsPastTheBridge)
{
    // The steps build on one line: disagreed without an amount is refused, 5000 is accepted, and
    // an oversized amount is refused before the rule is reached.
    state::testing::LocalTillPort rules;
    ReconcileTotal total;
    total.method = QStringLiteral("card");
    api::ReconciliationInput line;
    line.method = QStringLiteral("card");
    line.status = QStringLiteral("disagreed");
    line.note = QStringLiteral("short");
    EXPECT_EQ(reconcileRefusal(rules, {total}, {line})->code,
              std::optional<QString>(QStringLiteral("RECONCILIATION_AMOUNT_REQUIRED")));
    line.declaredAmount = api::Piastres(5000);
    EXPECT_EQ(reconcileRefusal(rules, {total}, {line}), std::nullopt);
    // Taken after the accepted call, so the last check sees whether the oversized amount caused
    // one more.
    const int calls = rules.calls;
    // 1 << 32 is 4294967296, whose low 32 bits are all zero: narrowed, it would pass for a
    // declared amount of 0. The cast keeps the shift in 64 bits.
    line.declaredAmount = api::Piastres(qint64(1) << 32);
    const auto refusal = reconcileRefusal(rules, {total}, {line});
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->code, std::optional<QString>(kAmountTooLargeCode));
    EXPECT_EQ(rules.calls, calls); // never narrowed and sent
}

} // namespace
} // namespace velto::tills
