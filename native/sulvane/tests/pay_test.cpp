/*
 * Pins the results of the pay rules as GoogleTest cases, mostly tables of literal inputs and
 * expected values. Calls that can fail carry two layers: the outer result is an error only when
 * the decimal overflows, while an argument that cannot be read gives a good result holding none.
 * The loops therefore assert the outer layer first and then compare the optional inside.
 * SCOPED_TRACE names the row when a check in a loop fails. The cases share no mutable state, so
 * they can run in any order.
 */
#include "sulvane/pay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velto::sulvane {
namespace {

const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// The first three rows enter the same salary by a different kind and must agree: 520000 / 26 days
// is 20000 a day, and 480 minutes are 8 hours, so 2500 an hour. Zero days or zero minutes make the
// rates that depend on them 0 instead of dividing by zero.
TEST(SulvaneRates, Cases)
{
    struct Row
    {
        const char *name;
        const char *kind;
        int64_t amount;
        double days;
        int64_t minutes;
        std::optional<SalaryRates> expected;
    };
    // In the 13 row, 13 / 26 is exactly 0.5 and becomes 1, while the hourly 0.0625 becomes 0. In
    // the 21.67 row, 2167 / 21.67 is exactly 100 only when the days are read as decimal text.
    const Row rows[] = {
        {"monthly", "monthly", 520000, 26, 480, SalaryRates{520000, 20000, 2500}},
        {"daily", "daily", 20000, 26, 480, SalaryRates{520000, 20000, 2500}},
        {"hourly", "hourly", 2500, 26, 480, SalaryRates{520000, 20000, 2500}},
        {"half rounds away from zero", "monthly", 13, 26, 480, SalaryRates{13, 1, 0}},
        {"fractional days enter by their text", "monthly", 2167, 21.67, 60,
         SalaryRates{2167, 100, 100}},
        {"negative amount", "monthly", -5, 26, 480, SalaryRates{0, 0, 0}},
        {"no days", "monthly", 520000, 0, 480, SalaryRates{520000, 0, 0}},
        {"no minutes", "monthly", 520000, 26, 0, SalaryRates{520000, 20000, 0}},
        {"daily without minutes", "daily", 20000, 26, 0, SalaryRates{520000, 20000, 0}},
        {"capitalised kind", "Monthly", 1, 26, 480, std::nullopt},
        {"unknown kind", "weekly", 1, 26, 480, std::nullopt},
        {"days not a number", "monthly", 1, kNan, 480, std::nullopt},
        {"days infinite", "monthly", 1, kInf, 480, std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const auto rates = salary_rates(row.kind, row.amount, row.days, row.minutes);
        // This holds for the none rows too, since an unknown kind or a NaN is not an error of the
        // call.
        ASSERT_TRUE(rates) << rates.error().text();
        EXPECT_EQ(*rates, row.expected);
    }
    // Beyond the decimal's range the call fails instead of answering.
    const auto overflow = salary_rates("hourly", std::numeric_limits<int64_t>::max(), 1e15,
                                       std::numeric_limits<int64_t>::max());
    EXPECT_FALSE(overflow);
}

TEST(SulvanePeriods, PayPeriodAndFirstPay)
{
    struct Row
    {
        const char *date;
        int64_t pay_day;
        std::optional<PayPeriod> expected;
    };
    // A period starts on the latest pay day not after the date and ends the day before the next
    // one. Pay day 31 behaves as 28, which is why that period ends on 27 March and not on 30
    // March; pay day 0 behaves as 1. 30 February is refused, not rolled into March.
    const Row rows[] = {
        {"2025-03-10", 25, PayPeriod{"2025-02-25", "2025-03-24"}},
        {"2025-03-25", 25, PayPeriod{"2025-03-25", "2025-04-24"}},
        {"2025-03-10", 31, PayPeriod{"2025-02-28", "2025-03-27"}},
        {"2025-03-10", 0, PayPeriod{"2025-03-01", "2025-03-31"}},
        {"2025-01-05", 10, PayPeriod{"2024-12-10", "2025-01-09"}},
        {"2024-02-29", 1, PayPeriod{"2024-02-01", "2024-02-29"}},
        {"2025-02-30", 1, std::nullopt},
        {"March", 1, std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.date);
        EXPECT_EQ(pay_period(row.date, row.pay_day), row.expected);
    }

    const auto first = first_pay(520000, "2025-03-10", 25);
    ASSERT_TRUE(first);
    // The period is 25 February to 24 March, 28 days, of which 10 to 24 March are 15 worked days
    // counting both ends. 520000 * 15 / 28 is 278571.43, rounded to 278571.
    EXPECT_EQ(*first, (FirstPay{"2025-03-10", "2025-03-24", 15, 28, 278571}));
    const auto unreadable = first_pay(520000, "2025-3-x", 25);
    ASSERT_TRUE(unreadable);
    EXPECT_FALSE(*unreadable);
}

TEST(SulvanePeriods, ProratedBase)
{
    using History = std::vector<std::pair<std::string, int64_t>>;
    // The later date stands first, so a right answer depends on the dates and not on the list
    // order.
    const History history = {{"2025-03-16", 600000}, {"2025-03-01", 300000}};
    struct Row
    {
        const char *name;
        History history;
        const char *active_from;
        const char *active_to;
        std::optional<int64_t> expected;
    };
    // In the first row, 10 to 15 March is 6 days at 300000 and 16 to 31 March is 16 days at
    // 600000; 11400000 / 31 days is 367741.9, hence 367742. Reversed or disjoint ranges are
    // readable and pay 0, whereas one unreadable date makes the answer none.
    const Row rows[] = {
        {"unsorted history", history, "2025-03-10", "2025-03-31", 367742},
        {"no history uses the fallback", {}, "2025-03-01", "2025-03-31", 100000},
        {"active range reversed", history, "2025-03-31", "2025-03-10", 0},
        {"active range outside the period", history, "2025-04-01", "2025-04-30", 0},
        // Of two entries of one date the later in the list counts.
        {"equal dates",
         {{"2025-03-01", 1}, {"2025-03-01", 310000}},
         "2025-03-01",
         "2025-03-31",
         310000},
        {"unreadable history date", {{"2025-13-01", 1}}, "2025-03-01", "2025-03-31", std::nullopt},
        {"unreadable active date", history, "x", "2025-03-31", std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const auto got = prorated_base(row.history, 100000, "2025-03-01", "2025-03-31",
                                       row.active_from, row.active_to);
        ASSERT_TRUE(got);
        EXPECT_EQ(*got, row.expected);
    }
    const auto reversed_period
        = prorated_base({}, 100000, "2025-03-31", "2025-03-01", "2025-03-01", "2025-03-31");
    ASSERT_TRUE(reversed_period);
    EXPECT_EQ(*reversed_period, 0);
}

TEST(SulvaneTiers, SelectLateTier)
{
    // Both bounds of a rung are inclusive, and a rung with no upper bound is open-ended.
    const std::vector<LadderRung> ladder = {{0, 15}, {16, 30}, {31, std::nullopt}};
    EXPECT_EQ(select_late_tier(ladder, 15), 0U);
    EXPECT_EQ(select_late_tier(ladder, 16), 1U);
    EXPECT_EQ(select_late_tier(ladder, 500), 2U);
    // Zero minutes is not late, so no rung is chosen even though the first one starts at 0.
    EXPECT_EQ(select_late_tier(ladder, 0), std::nullopt);
    EXPECT_EQ(select_late_tier(ladder, -5), std::nullopt);
    const std::vector<LadderRung> gap = {{0, 10}, {20, std::nullopt}};
    EXPECT_EQ(select_late_tier(gap, 15), std::nullopt);
    // A negative lower bound counts as 0; overlapping tiers go to the earlier.
    EXPECT_EQ(select_late_tier({{-10, 5}, {1, 5}}, 3), 0U);
}

TEST(SulvaneDeductions, LateAbsenceAndPercent)
{
    struct Row
    {
        const char *name;
        const char *kind;
        double value;
        int64_t minutes;
        std::optional<int64_t> expected;
    };
    // A day is worth 520000 / 26 = 20000, so 30 of 480 minutes cost 1250 and half a day costs
    // 10000. A piastres value is taken as the amount itself, and a negative one deducts nothing.
    const Row rows[] = {
        {"minutes", "minutes", 30, 480, 1250},
        {"day fraction", "day_fraction", 0.5, 480, 10000},
        {"piastres rounds half away", "piastres", 2500.5, 480, 2501},
        {"piastres negative", "piastres", -3, 480, 0},
        {"minutes without a shift", "minutes", 30, 0, 0},
        {"unknown kind", "hours", 1, 480, std::nullopt},
        {"value not a number", "minutes", kNan, 480, std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const auto got = late_deduction_piastres(row.kind, row.value, 520000, 26, row.minutes);
        ASSERT_TRUE(got);
        EXPECT_EQ(*got, row.expected);
    }
    EXPECT_EQ(*late_deduction_piastres("minutes", 30, 520000, 0, 480), 0);

    // One absence at 1.5 days each costs 1.5 * 20000. Zero days per month, a negative count and a
    // negative salary all give 0, while an infinite count is unreadable and gives none.
    EXPECT_EQ(*absence_deduction_piastres(520000, 26, 1, 1.5), 30000);
    EXPECT_EQ(*absence_deduction_piastres(520000, 0, 1, 1.5), 0);
    EXPECT_EQ(*absence_deduction_piastres(520000, 26, -1, 1.5), 0);
    EXPECT_EQ(*absence_deduction_piastres(-520000, 26, 1, 1), 0);
    EXPECT_EQ(*absence_deduction_piastres(520000, 26, kInf, 1), std::nullopt);

    // 50 percent of 3 is 1.5, which rounds away from zero to 2.
    EXPECT_EQ(*percent_of_salary(3, 50), 2);
    EXPECT_EQ(*percent_of_salary(3, kNan), std::nullopt);
    EXPECT_EQ(*percent_of_salary(-3, 50), 0);
    EXPECT_EQ(*percent_of_salary(1000, -5), 0);
    // 0.1 enters as exactly 0.1, not as its binary neighbour.
    EXPECT_EQ(*percent_of_salary(5000, 0.1), 5);
    // The product fits the decimal but not 64 bits, so the answer is 0 and not an error.
    EXPECT_EQ(*percent_of_salary(std::numeric_limits<int64_t>::max(), 1e6), 0);
}

TEST(SulvaneAnchor, Parse)
{
    const std::string digest(64, 'a');
    const auto token = sulvane_parse_anchor("  v1.-42." + digest + "\n");
    ASSERT_TRUE(token);
    EXPECT_EQ(token->value, -42);
    EXPECT_EQ(token->digest[0], 0xAA);
    const auto mixed_case
        = sulvane_parse_anchor("v1.+7." + std::string(32, 'F') + std::string(32, '0'));
    ASSERT_TRUE(mixed_case);
    EXPECT_EQ(mixed_case->value, 7);
    EXPECT_EQ(mixed_case->digest[0], 0xFF);
    EXPECT_EQ(mixed_case->digest[31], 0x00);
    // The fourth field boundary cases hold the digest to exactly 64 digits; the last row has 64
    // characters after the second dot, but one of them is another dot. 9223372036854775808 is one
    // above the 64-bit maximum.
    const std::string refused[] = {
        "v1.42",
        "v2.42." + digest,
        "v1.42." + std::string(63, 'a'),
        "v1.42." + std::string(65, 'a'),
        "v1.." + digest,
        "v1.-." + digest,
        "v1.4 2." + digest,
        "v1.9223372036854775808." + digest,
        "v1.1." + std::string(63, 'a') + "g",
        "v1.1." + std::string(62, 'a') + ".a",
    };
    for (const auto &text : refused) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(sulvane_parse_anchor(text));
    }
    // The smallest 64-bit value has no positive counterpart, so a parser that reads the magnitude
    // first and negates it afterwards would refuse it.
    EXPECT_EQ(sulvane_parse_anchor("v1.-9223372036854775808." + digest)->value,
              std::numeric_limits<int64_t>::min());
}

} // namespace
} // namespace velto::sulvane
