// The money side of purchasing and recipes: purchase order line costs, unit costs, delivery
// costs, line estimates, recipe line and recipe costs and the extras of an order line. Decimal
// arithmetic; floats enter by the decimal's exact conversion (1.2345 stays 1.2345); money is
// rounded once, at the end, half away from zero. Pure functions; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/decimal.h"
#include "base/error.h"

namespace velto::catalog {

inline constexpr std::string_view kNegativeLineCost = "line_cost cannot be negative";
inline constexpr std::string_view kQuantityNotPositive = "quantity_ordered must be greater than 0";
inline constexpr std::string_view kNegativeUnitCost = "unit_cost cannot be negative";
inline constexpr std::string_view kNoCostGiven
    = "each line needs its cost: line_cost (the invoice total for the line)";

struct LineCosts
{
    int64_t line_cost = 0;
    int64_t unit_cost = 0;
    double unit_cost_exact = 0.0;
    std::optional<std::string> error; // when present the numbers are 0
    friend bool operator==(const LineCosts &, const LineCosts &) = default;
};

// A recipe line as the bridge sends it: the stock quantity and the cost per unit, if known.
struct CostLine
{
    double qty = 0.0;
    std::optional<double> cost_per_unit;
};

struct RecipeCost
{
    int64_t total = 0;
    bool complete = true;
    friend bool operator==(const RecipeCost &, const RecipeCost &) = default;
};

// An add-on of an order line: its price and how many come with one unit of the line.
struct LineAddon
{
    int64_t price = 0;
    int64_t qty = 0;
};

// The decimal of a float by the exact conversion; none when not finite or beyond the decimal.
[[nodiscard]] std::optional<base::Decimal> decimal_of(double value);
// The float as a decimal rounded to thousandths, halves away from zero; 0 when not finite.
[[nodiscard]] base::Decimal rounded_quantity(double value);
// Rounded to an integer, halves away from zero; 0 outside the signed 64-bit range.
[[nodiscard]] int64_t round0(const base::Decimal &value);

// The unit-cost path multiplies with the decimal's plain operation: an error on overflow.
[[nodiscard]] base::Result<LineCosts> line_costs(double quantity, std::optional<int64_t> line_cost,
                                                 std::optional<int64_t> unit_cost);
[[nodiscard]] std::optional<double> unit_cost_from_total(int64_t total, double quantity);
[[nodiscard]] base::Result<std::optional<int64_t>>
delivery_cost(double quantity_received, std::optional<int64_t> line_cost,
              std::optional<int64_t> unit_cost, int64_t ordered_line_cost, double quantity_ordered);
[[nodiscard]] std::optional<int64_t> estimate_line_total(std::optional<double> cost_per_unit,
                                                         double quantity,
                                                         std::string_view purchase_unit,
                                                         std::string_view unit);

[[nodiscard]] int64_t line_cost(double quantity, double cost_per_unit);
[[nodiscard]] RecipeCost recipe_cost(const std::vector<CostLine> &lines);
// None when a product or the sum leaves the signed 64-bit range.
[[nodiscard]] std::optional<int64_t> extras_per_unit(const std::vector<LineAddon> &addons,
                                                     const std::vector<int64_t> &option_prices);

} // namespace velto::catalog
