/*
 * Pins the range and rounding rules of a money amount held as a signed 64-bit count. The operators
 * throw PiastresOverflow when a result leaves the range, while the checked forms, the sum, the
 * division and the reading of a double answer nullopt. The static_asserts are settled at compile
 * time, so opening a conversion breaks the build rather than a test run.
 */
#include "api/piastres.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <type_traits>
#include <vector>

namespace velto::api {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// Neither way between a double and the type is open without saying so.
static_assert(!std::is_convertible_v<double, Piastres>);
// Constructible also covers explicit conversion, so a double can't become an amount even by a
// cast. The 64-bit integer below is barred only from converting silently.
static_assert(!std::is_constructible_v<Piastres, double>);
static_assert(!std::is_convertible_v<std::int64_t, Piastres>);
static_assert(!std::is_convertible_v<Piastres, double>);
static_assert(!std::is_convertible_v<Piastres, std::int64_t>);

TEST(PiastresTest, ArithmeticPastSixtyFourBitsThrowsAndTheCheckedFormsAnswerNone)
{
    EXPECT_EQ(Piastres(150) + Piastres(-200), Piastres(-50));
    EXPECT_EQ(Piastres(1250) * 3, Piastres(3750));
    EXPECT_EQ(-Piastres(kMax), Piastres(kMin + 1));
    EXPECT_THROW((void)(Piastres::max() + Piastres(1)), PiastresOverflow);
    EXPECT_THROW((void)(Piastres::min() - Piastres(1)), PiastresOverflow);
    // The range reaches one further below zero than above, so the negated minimum would be 2^63,
    // one past the maximum.
    EXPECT_THROW((void)-Piastres::min(), PiastresOverflow);
    EXPECT_THROW((void)(Piastres(kMax / 2 + 1) * 2), PiastresOverflow);
    Piastres sum(kMax);
    EXPECT_THROW(sum += Piastres(1), PiastresOverflow);
    // A failed sum leaves the amount as it was.
    EXPECT_EQ(sum, Piastres::max());
    EXPECT_EQ(Piastres::checkedAdd(Piastres::max(), Piastres(1)), std::nullopt);
    EXPECT_EQ(Piastres::checkedSub(Piastres::min(), Piastres(1)), std::nullopt);
    EXPECT_EQ(Piastres::checkedTimes(Piastres(kMin), -1), std::nullopt);
    EXPECT_EQ(Piastres::checkedAdd(Piastres::max(), Piastres(-1)), Piastres(kMax - 1));
}

TEST(PiastresTest, SumOfAnAnswerSaysWhenItPassesTheRange)
{
    EXPECT_EQ(checkedSum(std::vector<Piastres>{}), Piastres(0));
    EXPECT_EQ(checkedSum(std::vector{Piastres(100), Piastres(-30), Piastres(5)}), Piastres(75));
    // The second step passes the maximum, so the -5 that would bring the total back to kMax - 4
    // doesn't rescue it.
    EXPECT_EQ(checkedSum(std::vector{Piastres::max(), Piastres(1), Piastres(-5)}), std::nullopt);
    // Back inside the range by the end counts only if no step passed it.
    EXPECT_EQ(checkedSum(std::vector{Piastres::max(), Piastres(-1), Piastres(1)}), Piastres::max());
}

TEST(PiastresTest, DividedByRoundsHalvesAwayFromZero)
{
    // An empty share expects nullopt: a division by zero, or the minimum by -1, whose 2^63 doesn't
    // fit. The maximum is odd, so its half ends in .5 and rounds up to kMax / 2 + 1.
    const struct
    {
        const char *name;
        std::int64_t amount;
        std::int64_t parts;
        std::optional<std::int64_t> share;
    } cases[] = {
        {"exact", 900, 3, 300},
        {"below half", 1001, 3, 334}, // 333.67
        {"half up", 5, 2, 3},
        {"half of a negative", -5, 2, -3},
        {"negative parts", 5, -2, -3},
        {"just under half", 14, 10, 1},
        {"none for no parts", 100, 0, std::nullopt},
        {"the maximum by two", kMax, 2, kMax / 2 + 1},
        {"the minimum by two", kMin, 2, kMin / 2},
        {"the minimum by three", kMin, 3, -3074457345618258603},
        {"the minimum by minus one", kMin, -1, std::nullopt},
        {"the maximum by minus one", kMax, -1, -kMax},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto share = Piastres(c.amount).dividedBy(c.parts);
        if (c.share)
            EXPECT_EQ(share, Piastres(*c.share));
        else
            EXPECT_EQ(share, std::nullopt);
    }
}

TEST(PiastresTest, NearestOfAMeasuredValue)
{
    EXPECT_EQ(Piastres::nearest(1234.5), Piastres(1235));
    EXPECT_EQ(Piastres::nearest(-1234.5), Piastres(-1235));
    EXPECT_EQ(Piastres::nearest(-0.4), Piastres(0));
    EXPECT_EQ(Piastres::nearest(std::nan("")), std::nullopt);
    EXPECT_EQ(Piastres::nearest(INFINITY), std::nullopt);
    // 2^63 is exact as a double but one past the maximum. kMax turned into a double rounds up to
    // this same value, so a check for "at most kMax" made in doubles would let it through.
    EXPECT_EQ(Piastres::nearest(9223372036854775808.0), std::nullopt);
    EXPECT_EQ(Piastres::nearest(-9223372036854775808.0), Piastres::min());
}

} // namespace
} // namespace velto::api
