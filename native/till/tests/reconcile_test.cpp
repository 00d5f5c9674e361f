/*
 * Exercises the close-time reconciliation from both ends: a table of totals and inputs with the
 * refusal each must give, and direct checks of the lines built when nothing is refused. Between
 * them they fix which input decides a method, the order in which methods are examined, and how the
 * cash line is treated apart from the others.
 */
#include "till/reconcile.h"

#include <gtest/gtest.h>

namespace velto::till {
namespace {

// Leaves the label absent and the count 0, since the refusal rows depend on the method and the
// cash flag.
ReconcileTotal total(std::string method, bool is_cash = false, int64_t expected = 0)
{
    return ReconcileTotal{std::move(method), std::nullopt, is_cash, expected, 0};
}

// Amount and note default to absent, which is what makes a bare "disagreed" input fail on its
// amount first.
ReconcileInput input(std::string method, std::string status,
                     std::optional<int32_t> amount = std::nullopt,
                     std::optional<std::string> note = std::nullopt)
{
    return ReconcileInput{std::move(method), std::move(status), amount, std::move(note)};
}

TEST(TillReconcile, Refusals)
{
    struct Row
    {
        const char *name;
        std::vector<ReconcileTotal> totals;
        std::vector<ReconcileInput> inputs;
        std::optional<ReconcileRefusal> expected;
    };
    // The codes are spelt out here instead of taken from the header's constants, so a change to
    // either constant fails the test.
    const std::string amount("RECONCILIATION_AMOUNT_REQUIRED");
    const std::string note("RECONCILIATION_NOTE_REQUIRED");
    // Matching is lopsided: in the padded row the total " card " does not match the input "card",
    // so that input is handled as a method without a total and the refusal names "card". In the
    // last row there are no totals, yet the cash line still exists under the name "cash" and
    // claims the trimmed input, whose bad status is then never read.
    const Row rows[] = {
        {"nothing at all", {}, {}, std::nullopt},
        {"amount checked before note",
         {total("card")},
         {input("card", "disagreed")},
         ReconcileRefusal{amount, "card"}},
        {"note of spaces",
         {total("card")},
         {input("card", "disagreed", 0, "   ")},
         ReconcileRefusal{note, "card"}},
        {"disagreed with amount and note",
         {total("card")},
         {input("card", "disagreed", 0, " short ")},
         std::nullopt},
        {"status trimmed", {total("card")}, {input("card", "  checked ")}, std::nullopt},
        {"status case counts",
         {total("card")},
         {input("card", "Checked")},
         ReconcileRefusal{std::nullopt, "card"}},
        {"empty status",
         {total("card")},
         {input("card", "")},
         ReconcileRefusal{std::nullopt, "card"}},
        {"unreviewed is not a status to give",
         {total("card")},
         {input("card", "unreviewed")},
         ReconcileRefusal{std::nullopt, "card"}},
        {"first input for a method decides",
         {total("card")},
         {input("card", "checked"), input("card", "disagreed")},
         std::nullopt},
        // The cash line reads no input.
        {"cash input never read", {total("cash", true)}, {input("cash", "bogus")}, std::nullopt},
        {"cash input read by a non-cash total",
         {total("cash", true), total("cash")},
         {input("cash", "bogus")},
         ReconcileRefusal{std::nullopt, "cash"}},
        {"totals before input-only methods",
         {total("card"), total("wallet")},
         {input("instapay", "nope"), input("wallet", "nope")},
         ReconcileRefusal{std::nullopt, "wallet"}},
        {"input-only method gets a line",
         {total("card")},
         {input("instapay", "nope")},
         ReconcileRefusal{std::nullopt, "instapay"}},
        {"padded total never matches input",
         {total(" card ")},
         {input("card", "nope")},
         ReconcileRefusal{std::nullopt, "card"}},
        {"blank input method ignored", {}, {input("  ", "nope")}, std::nullopt},
        {"default cash method absorbs a cash input", {}, {input(" cash ", "nope")}, std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Declared and expected cash are both 0, so the cash line agrees in each row and the
        // outcome rests on the totals and inputs.
        EXPECT_EQ(reconcile_refusal(row.totals, 0, 0, std::nullopt, row.inputs), row.expected);
    }
}

TEST(TillReconcile, Lines)
{
    // The card figures lie outside 32 bits on both sides to show saturation. Two totals are marked
    // as cash to show that the first one names the cash line.
    std::vector<ReconcileTotal> totals = {
        {"card", std::string("Card"), false, 3000000000, -5000000000},
        {"drawer", std::string("Cash"), true, 10, 7},
        {"other_cash", std::nullopt, true, 1, 1},
    };
    std::vector<ReconcileInput> inputs
        = {input("card", "checked", 55, " ok "), input("wallet", "disagreed", 20, "late")};
    const auto lines = reconcile_lines(totals, 100, 90, std::string("  "), inputs);
    ASSERT_TRUE(lines);
    // Three totals and one input-only method give three lines, because "other_cash" gets none of
    // its own.
    ASSERT_EQ(lines->size(), 3U);

    const ReconcileLine &cash = (*lines)[0];
    EXPECT_EQ(cash.method, "drawer");
    EXPECT_EQ(cash.label, "Cash");
    EXPECT_EQ(cash.count, 7);
    EXPECT_EQ(cash.declared, 100);
    // The expected cash comes from the argument 90, not from the 10 in the drawer's total.
    EXPECT_EQ(cash.expected, 90);
    // 100 declared against 90 expected is a disagreement, and the blank note does not turn it into
    // a refusal.
    EXPECT_EQ(cash.status, ReconcileStatus::Disagreed);
    EXPECT_EQ(cash.note, std::nullopt);
    EXPECT_TRUE(cash.is_cash);

    const ReconcileLine &card = (*lines)[1];
    EXPECT_EQ(card.expected, 2147483647);
    // Written as a subtraction because 2147483648 does not fit a 32-bit int before the minus sign
    // applies.
    EXPECT_EQ(card.count, -2147483647 - 1);
    EXPECT_EQ(card.status, ReconcileStatus::Checked);
    EXPECT_EQ(card.declared, std::nullopt); // a checked line drops the amount
    EXPECT_EQ(card.note, "ok");

    const ReconcileLine &wallet = (*lines)[2];
    EXPECT_EQ(wallet.method, "wallet");
    EXPECT_EQ(wallet.status, ReconcileStatus::Disagreed);
    EXPECT_EQ(wallet.declared, 20);
    // No total names the wallet, so there is no system figure and its expected amount is 0.
    EXPECT_EQ(wallet.expected, 0);
    EXPECT_FALSE(wallet.is_cash);
}

TEST(TillReconcile, UnreviewedAndDefaults)
{
    // Without a cash total the cash line still comes first, under the default name, and 5 against
    // 5 makes it checked. The card has no input and is reported as unreviewed, not refused.
    const auto lines = reconcile_lines({total("card")}, 5, 5, std::nullopt, {});
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 2U);
    EXPECT_EQ((*lines)[0].method, "cash");
    EXPECT_EQ((*lines)[0].status, ReconcileStatus::Checked);
    EXPECT_EQ((*lines)[1].status, ReconcileStatus::Unreviewed);
    EXPECT_EQ(clamp_i32(-3000000000), -2147483647 - 1);
    EXPECT_EQ(clamp_i32(42), 42);
}

} // namespace
} // namespace velto::till
