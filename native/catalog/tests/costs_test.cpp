/*
 * Runs the costing and stock rules through tables of cases, from line and delivery costs to recipe
 * sums, transfer steps and count variance. Each table row holds the inputs beside the expected
 * result, and SCOPED_TRACE puts the row into the failure message. Two kinds of refusal are kept
 * apart: line_costs can succeed and still carry an error text, while other inputs give an empty or
 * failed result. Money goes in or comes out as 64-bit integers and quantities as doubles, so many
 * rows sit exactly on a rounding edge or just past a numeric range.
 */
#include "catalog/costs.h"
#include "catalog/stock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velto::catalog {
namespace {

// NaN compares unequal to itself, so it serves as an input here and never as an expected value.
const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
// Doubling this or adding 1 leaves the int64 range, which the overflow checks on extras rely on.
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

TEST(CatalogCosts, LineCosts)
{
    struct Row
    {
        const char *name;
        double quantity;
        std::optional<int64_t> line_cost;
        std::optional<int64_t> unit_cost;
        // In order: the line's cost, the unit cost as an integer, the unit cost to eight decimals,
        // and the refusal text, which is empty when the line is accepted.
        LineCosts expected;
    };
    const std::string negative_line(kNegativeLineCost);
    const std::string not_positive(kQuantityNotPositive);
    const std::string negative_unit(kNegativeUnitCost);
    const std::string no_cost(kNoCostGiven);
    // The half-to-even rows are true ties: 3 / 4.096 = 0.732421875 goes up to the even 8, while 1
    // / 4.096 = 0.244140625 stays at the even 2. Quantities are first rounded to thousandths, so
    // 0.0004 becomes 0 and is refused, but 0.0005 becomes 0.001 and gives 100 / 0.001 = 100000.
    // The check for a positive quantity belongs to the line-cost path; with a unit cost, -2 times
    // 40 simply gives -80 and NaN counts as 0.
    const Row rows[] = {
        {"invoice total over three", 3, 1000, std::nullopt, {1000, 333, 333.33333333, {}}},
        {"half to even at the eighth digit", 4.096, 3, std::nullopt, {3, 1, 0.73242188, {}}},
        {"half to even down", 4.096, 1, std::nullopt, {1, 0, 0.24414062, {}}},
        {"unit cost path", 2, std::nullopt, 250, {500, 250, 250.0, {}}},
        {"quantity rounds to thousandths", 1.2345, std::nullopt, 1000, {1235, 1000, 1000.0, {}}},
        {"quantity rounds to zero", 0.0004, 100, std::nullopt, {0, 0, 0.0, not_positive}},
        {"smallest quantity", 0.0005, 100, std::nullopt, {100, 100000, 100000.0, {}}},
        {"negative line cost checked first", 0, -1, std::nullopt, {0, 0, 0.0, negative_line}},
        {"line cost wins over a bad unit cost", 1, 100, -5, {100, 100, 100.0, {}}},
        {"no cost", 1, std::nullopt, std::nullopt, {0, 0, 0.0, no_cost}},
        {"negative unit cost", 1, std::nullopt, -1, {0, 0, 0.0, negative_unit}},
        {"quantity not a number", kNan, std::nullopt, 40, {0, 40, 40.0, {}}},
        {"negative quantity on the unit path", -2, std::nullopt, 40, {-80, 40, 40.0, {}}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const auto got = line_costs(row.quantity, row.line_cost, row.unit_cost);
        // A refused line still arrives as a value with its error text set. This stops the test
        // only when the call itself failed, since the next line dereferences the result.
        ASSERT_TRUE(got) << got.error().text();
        EXPECT_EQ(*got, row.expected);
    }
    // The refusal texts are shown to users as they stand.
    EXPECT_EQ(line_costs(0, -1, std::nullopt)->error, "line_cost cannot be negative");
    EXPECT_EQ(line_costs(0, 1, std::nullopt)->error, "quantity_ordered must be greater than 0");
    EXPECT_EQ(line_costs(1, std::nullopt, -1)->error, "unit_cost cannot be negative");
    EXPECT_EQ(line_costs(1, std::nullopt, std::nullopt)->error,
              "each line needs its cost: line_cost (the invoice total for the line)");
    // The unit-cost path's product beyond the decimal fails the call.
    EXPECT_FALSE(line_costs(1e25, std::nullopt, kMax));
}

TEST(CatalogCosts, UnitCostFromTotal)
{
    EXPECT_EQ(unit_cost_from_total(1000, 3), 333.33333333);
    // Unlike line_costs, unusable input gives no value and no text: here a zero quantity, below a
    // negative total.
    EXPECT_EQ(unit_cost_from_total(1000, 0), std::nullopt);
    EXPECT_EQ(unit_cost_from_total(-1, 2), std::nullopt);
}

TEST(CatalogCosts, DeliveryCost)
{
    struct Row
    {
        const char *name;
        double received;
        std::optional<int64_t> line_cost;
        std::optional<int64_t> unit_cost;
        int64_t ordered_line_cost;
        double ordered;
        // Empty means that a stated line or unit cost was negative. The order's own cost is not
        // checked that way, so -1000 over 2 ordered gives -500 for one received.
        std::optional<int64_t> expected;
    };
    // A stated line cost wins outright, a stated unit cost is multiplied (2.5 x 150 = 375), and
    // with neither the delivery takes its share of the order: 10000 x 1 / 4 = 2500. Nothing
    // ordered gives 0 instead of a division by zero.
    const Row rows[] = {
        {"share of the order", 1, std::nullopt, std::nullopt, 10000, 4, 2500},
        {"a third", 1, std::nullopt, std::nullopt, 1000, 3, 333},
        {"nothing ordered", 1, std::nullopt, std::nullopt, 1000, 0, 0},
        {"stated line cost", 9, 700, std::nullopt, 1, 1, 700},
        {"stated unit cost", 2.5, std::nullopt, 150, 0, 0, 375},
        {"negative unit cost", 1, std::nullopt, -1, 0, 0, std::nullopt},
        {"negative line cost", 1, -1, std::nullopt, 0, 0, std::nullopt},
        {"negative ordered cost taken as it is", 1, std::nullopt, std::nullopt, -1000, 2, -500},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const auto got = delivery_cost(row.received, row.line_cost, row.unit_cost,
                                       row.ordered_line_cost, row.ordered);
        // The result has two layers: the outer one says the call succeeded, the inner optional may
        // still be empty for a refused cost.
        ASSERT_TRUE(got);
        EXPECT_EQ(*got, row.expected);
    }
}

TEST(CatalogCosts, EstimateLineTotal)
{
    struct Row
    {
        const char *name;
        // The cost is per unit while the quantity counts purchase_unit, so the two must be brought
        // to one unit: 300 g at 12.5 per kg is 0.3 x 12.5 = 3.75, which rounds to 4.
        std::optional<double> cost;
        double quantity;
        const char *purchase_unit;
        const char *unit;
        std::optional<int64_t> expected;
    };
    // The two oversized rows end differently. 1e18 per gram times 1e6 g is 1e24, which the decimal
    // holds but int64 does not, so the answer is 0; 1e20 times 1e18 g outgrows the decimal too and
    // gives no value.
    const Row rows[] = {
        {"per gram bought in kilos", 0.05, 2, "kg", "g", 100},
        {"per kilo bought in grams", 12.5, 300, "g", "kg", 4},
        {"half away from zero", 0.5, 5, "pcs", "pcs", 3},
        {"units trimmed and lowered", 0.05, 2, " KG ", "g", 100},
        {"families differ", 1, 1, "kg", "ml", std::nullopt},
        {"zero quantity", 1, 0, "kg", "g", std::nullopt},
        {"negative quantity", 1, -1, "kg", "g", std::nullopt},
        {"quantity not a number", 1, kNan, "kg", "g", std::nullopt},
        {"absent cost", std::nullopt, 1, "kg", "g", std::nullopt},
        {"infinite cost", kInf, 1, "kg", "g", std::nullopt},
        {"unknown unit", 1, 1, "box", "g", std::nullopt},
        {"beyond 64 bits gives 0", 1e18, 1e3, "kg", "g", 0},
        {"beyond the decimal", 1e20, 1e15, "kg", "g", std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(estimate_line_total(row.cost, row.quantity, row.purchase_unit, row.unit),
                  row.expected);
    }
}

TEST(CatalogCosts, RecipeLines)
{
    EXPECT_EQ(line_cost(250, 0.02), 5);
    EXPECT_EQ(line_cost(0.02, 250), 5);
    EXPECT_EQ(line_cost(0.4, 1), 0);
    // Ties go away from zero on both sides, unlike the half-to-even unit cost of line_costs.
    EXPECT_EQ(line_cost(1.5, 1), 2);
    EXPECT_EQ(line_cost(-1.5, 1), -2);
    // line_cost has no way to report failure: an infinite factor and a product past the decimal
    // both come back as 0.
    EXPECT_EQ(line_cost(3, kInf), 0);
    EXPECT_EQ(line_cost(1e20, 1e20), 0);

    struct Row
    {
        const char *name;
        std::vector<CostLine> lines;
        RecipeCost expected;
    };
    // The flag turns false when a cost is absent, not when it is unusable: NaN adds 0 and leaves
    // it true. Rounding happens once on the sum, so 0.4 + 0.4 = 0.8 gives 1, where rounding each
    // line would give 0. In the last row the sum of 1.4e29 drops to 0, yet the flag still reports
    // the absent cost.
    const Row rows[] = {
        {"one line", {{250, 0.02}}, {5, true}},
        {"two lines", {{0.5, 3}, {1.25, 2}}, {4, true}},
        {"rounded once for the whole recipe", {{1, 0.4}, {1, 0.4}}, {1, true}},
        {"half up at the end", {{1, 2.5}, {1, 0}}, {3, true}},
        {"a line without cost", {{250, 0.02}, {2, std::nullopt}}, {5, false}},
        {"a cost that is not a number", {{1, kNan}}, {0, true}},
        {"all costs absent", {{1, std::nullopt}, {2, std::nullopt}}, {0, false}},
        {"empty", {}, {0, true}},
        {"sum beyond the decimal", {{7e28, 1}, {7e28, 1}, {1, std::nullopt}}, {0, false}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(recipe_cost(row.lines), row.expected);
    }
}

TEST(CatalogCosts, ExtrasPerUnit)
{
    // Plain amounts are added as they are, negative ones included; the pairs in the first argument
    // are multiplied first, so 300 x 2 + 50 x 0 = 600.
    EXPECT_EQ(extras_per_unit({}, {500, 250, -100}), 650);
    EXPECT_EQ(extras_per_unit({{300, 2}, {50, 0}}, {}), 600);
    EXPECT_EQ(extras_per_unit({}, {}), 0);
    // Overflow gives no value instead of a wrapped number, both in a product and in the running
    // sum.
    EXPECT_EQ(extras_per_unit({{kMax, 2}}, {}), std::nullopt);
    EXPECT_EQ(extras_per_unit({}, {kMax, 1}), std::nullopt);
}

TEST(CatalogStock, TransferSteps)
{
    struct Row
    {
        const char *status;
        const char *action;
        // A step names the side it belongs to, a permission string and the status that follows;
        // empty means the action is not allowed from that status.
        std::optional<TransferStep> expected;
    };
    // Status text is matched exactly, so a capital letter or a trailing space finds no step.
    // Cancelling needs the delete permission once dispatched, but the create permission while
    // requested or draft. An edit leaves the status unchanged.
    const Row rows[] = {
        {"dispatched", "receive",
         TransferStep{"destination", "inventory.transfers.edit", "received"}},
        {"dispatched", "cancel", TransferStep{"source", "inventory.transfers.delete", "cancelled"}},
        {"requested", "edit",
         TransferStep{"destination", "inventory.transfers.create", "requested"}},
        {"requested", "accept", TransferStep{"source", "inventory.transfers.create", "draft"}},
        {"requested", "decline", TransferStep{"source", "inventory.transfers.create", "cancelled"}},
        {"requested", "cancel",
         TransferStep{"destination", "inventory.transfers.create", "cancelled"}},
        {"draft", "edit", TransferStep{"source", "inventory.transfers.create", "draft"}},
        {"draft", "dispatch", TransferStep{"source", "inventory.transfers.create", "dispatched"}},
        {"draft", "cancel", TransferStep{"source", "inventory.transfers.create", "cancelled"}},
        {"requested", "dispatch", std::nullopt},
        {"draft", "accept", std::nullopt},
        {"received", "cancel", std::nullopt},
        {"cancelled", "edit", std::nullopt},
        {"Dispatched", "receive", std::nullopt},
        {"dispatched ", "receive", std::nullopt},
        {"dispatched", "approve", std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::Message() << row.status << "/" << row.action);
        EXPECT_EQ(transfer_step(row.status, row.action), row.expected);
    }
}

TEST(CatalogStock, ThousandthsAndVariance)
{
    EXPECT_EQ(to_milli(1.2345), 1235);
    EXPECT_EQ(to_milli(-1.2345), -1235);
    EXPECT_EQ(to_milli(2.5), 2500);
    EXPECT_EQ(to_milli(kNan), 0);
    // 1e16 times 1000 is 1e19, above the int64 maximum of about 9.2e18, so it falls back to 0 as
    // NaN does.
    EXPECT_EQ(to_milli(1e16), 0);
    EXPECT_EQ(to_milli(0.0005), 1);

    struct Row
    {
        double expected;
        double counted;
        double threshold;
        bool flagged;
    };
    // The threshold is a percentage of the expected amount and is inclusive: 95 against 100 is
    // exactly 5 and is flagged, 95.5 is not. For -10 and -9 the gap of 1 is 10 per cent. With
    // nothing expected there is no percentage, so a difference that survives rounding to
    // thousandths is flagged: 0.0005 does, 0.0004 does not. A zero or negative threshold flags
    // even equal counts.
    const Row rows[] = {
        {100, 95, 5, true},           {100, 95.5, 5, false}, {100, 105, 5, true},
        {-10, -9, 5, true},           {0, 0, 5, false},      {0, 0.0004, 5, false},
        {0, 0.0005, 5, true},         {100, 100, 0, true},   {100, 100, -5, true},
        {9.2e12, -9.2e12, 100, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::Message()
                     << row.expected << " " << row.counted << " " << row.threshold);
        EXPECT_EQ(is_variance_flagged(row.expected, row.counted, row.threshold), row.flagged);
    }
}

} // namespace
} // namespace velto::catalog
