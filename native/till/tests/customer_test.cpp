/*
 * Pins down three till calculations with tables of inputs and expected results: the canonical form
 * of a phone number, the figures on a loyalty card and the rounding of an average ticket. The
 * tables lean on the edges, such as zero or negative divisors and the limits of the integer types.
 */
#include "till/customer.h"

#include <gtest/gtest.h>

#include <limits>

namespace velto::till {
namespace {

TEST(TillPhone, Canonical)
{
    struct Row
    {
        const char *input;
        std::optional<const char *> expected;
    };
    // A leading 0 gives way to the prefix 20, so 02 2287 3641 becomes 20222873641, and a bare
    // 1009876543 gets the prefix in front. Both Arabic-script digit ranges count as digits, and
    // separators and letters are dropped.
    const Row rows[] = {
        {"01009876543", "201009876543"},
        {"+20 100 987 6543", "201009876543"},
        {"0020 100 987 6543", "201009876543"},
        {"1009876543", "201009876543"},
        {"\u0660\u0661\u0660\u0660\u0669\u0668\u0667\u0666\u0665\u0664\u0663", "201009876543"},
        {"\u06F0\u06F1\u06F0\u06F0\u06F9\u06F8\u06F7\u06F6\u06F5\u06F4\u06F3", "201009876543"},
        {"0100987654", std::nullopt}, // a mobile number one digit short
        {"02 2287 3641", "20222873641"},
        {"+44 20 7946 0958", "442079460958"},
        {"0", std::nullopt},
        {"12345", std::nullopt},
        {"phone", std::nullopt},
        {"", std::nullopt},
        {"0100 987 6543 ---------------------", std::nullopt}, // 35 characters
        {"0100-987-6543  (mobile)  ext", "201009876543"},
        {"1234567890123456", std::nullopt}, // 16 digits
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.input);
        const auto got = phone_canonical(row.input);
        // Ends the test on a mismatch, so the dereferences below cannot reach an empty optional.
        ASSERT_EQ(got.has_value(), row.expected.has_value());
        if (got) {
            EXPECT_EQ(*got, *row.expected);
        }
    }
    // 32 characters pass, 33 do not, whatever the digits.
    std::string thirty_two = "01009876543";
    // Padding with spaces keeps the same eleven digits, so length alone separates the two checks.
    while (thirty_two.size() < 32) {
        thirty_two += " ";
    }
    EXPECT_TRUE(phone_canonical(thirty_two));
    EXPECT_FALSE(phone_canonical(thirty_two + " "));
}

TEST(TillLoyalty, Cards)
{
    struct Row
    {
        int32_t balance;
        int32_t cost;
        LoyaltyCard expected;
    };
    // A balance of 25 at cost 10 gives 25 / 10 = 2, a remainder of 5 and 10 - 5 = 5 still to go.
    // At a balance of 10 the remainder is 0 and the full 10 is to go again. Negative balances
    // count as 0.
    const Row rows[] = {
        {25, 10, {2, 5, 5, true}},
        {10, 10, {1, 0, 10, true}},
        {7, 10, {0, 7, 3, false}},
        {-3, 10, {0, 0, 10, false}},
        {7, 0, {0, 7, 0, false}},
        {7, -5, {0, 7, 0, false}},
        {std::numeric_limits<int32_t>::min(),
         std::numeric_limits<int32_t>::max(),
         {0, 0, std::numeric_limits<int32_t>::max(), false}},
        // A negative cost minus a large balance once overflowed 32 bits.
        {std::numeric_limits<int32_t>::max(),
         std::numeric_limits<int32_t>::min(),
         {0, std::numeric_limits<int32_t>::max(), 0, false}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::Message() << row.balance << "/" << row.cost);
        EXPECT_EQ(loyalty_card(row.balance, row.cost), row.expected);
    }
}

TEST(TillAverageTicket, Cases)
{
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    struct Row
    {
        int64_t total;
        int64_t count;
        int64_t expected;
    };
    // Halves round towards positive infinity: 5 / 2 = 2.5 gives 3, but -5 / 2 = -2.5 gives -2. A
    // count of 0 or less gives 0. The rows at the 64-bit limits catch a rounding step that
    // overflows.
    const Row rows[] = {
        {1000, 3, 333},
        {1000, 6, 167},
        {5, 2, 3},
        {-5, 2, -2},
        {-7, 2, -3},
        {123, 0, 0},
        {123, -1, 0},
        {0, 5, 0},
        {kMax, 1, kMax},
        {kMin, 1, kMin},
        {kMax, 2, kMax / 2 + 1},
        {kMin, kMax, -1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::Message() << row.total << "/" << row.count);
        EXPECT_EQ(average_ticket(row.total, row.count), row.expected);
    }
}

} // namespace
} // namespace velto::till
