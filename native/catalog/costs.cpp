/*
 * Turns costs, quantities and units into money amounts for purchase lines, deliveries and recipes.
 * Floats become decimals through decimal_of or, for ordered and received quantities,
 * rounded_quantity; the arithmetic runs in Decimal and round0 makes the integer amounts. Only
 * extras_per_unit stays in checked 64-bit integers. Refused input comes back as an error text, an
 * empty optional or 0, depending on the function, while line_costs and delivery_cost keep a failed
 * Result for decimal arithmetic that fails.
 */
#include "catalog/costs.h"

#include "base/checked.h"
#include "catalog/units.h"

#include <cmath>

namespace velto::catalog {
namespace {

using base::Decimal;
using base::Rounding;

LineCosts refused_line(std::string_view text)
{
    LineCosts costs;
    costs.error = std::string(text);
    return costs;
}

} // namespace

std::optional<Decimal> decimal_of(double value)
{
    return Decimal::from_double_exact(value);
}

// Works in thousandths, so 1.2345 becomes 1.235 and 0.0004 becomes 0. A caller that divides by the
// result must test it for zero after this call, not the float before it.
Decimal rounded_quantity(double value)
{
    const auto exact = decimal_of(value);
    return exact ? exact->round(3, Rounding::HalfAwayFromZero) : Decimal::from_int(0);
}

int64_t round0(const Decimal &value)
{
    const auto whole = value.round(0, Rounding::HalfAwayFromZero).to_int64();
    return whole ? *whole : 0;
}

// A line cost wins; unit_cost is read only when line_cost is empty. Refused input is a successful
// Result with error set, so callers must check both levels, as unit_cost_from_total does.
base::Result<LineCosts> line_costs(double quantity, std::optional<int64_t> line_cost,
                                   std::optional<int64_t> unit_cost)
{
    const Decimal q = rounded_quantity(quantity);
    const Decimal zero = Decimal::from_int(0);
    if (line_cost) {
        if (*line_cost < 0) {
            return refused_line(kNegativeLineCost);
        }
        if (!(q > zero)) {
            return refused_line(kQuantityNotPositive);
        }
        auto exact = Decimal::from_int(*line_cost).div(q);
        if (!exact) {
            return base::fail(exact.error());
        }
        // Both unit costs come from this 8-place value: 1000 over 3 gives 333.33333333 as
        // unit_cost_exact and 333 as unit_cost. The line cost is returned unchanged, so it need
        // not equal unit_cost times the quantity.
        const Decimal unit = exact->round(8, Rounding::HalfEven);
        return LineCosts{*line_cost, round0(unit), unit.to_double(), std::nullopt};
    }
    if (unit_cost) {
        if (*unit_cost < 0) {
            return refused_line(kNegativeUnitCost);
        }
        auto total = Decimal::from_int(*unit_cost).mul(q);
        if (!total) {
            return base::fail(total.error());
        }
        return LineCosts{round0(*total), *unit_cost, static_cast<double>(*unit_cost), std::nullopt};
    }
    return refused_line(kNoCostGiven);
}

std::optional<double> unit_cost_from_total(int64_t total, double quantity)
{
    const auto costs = line_costs(quantity, total, std::nullopt);
    if (!costs || costs->error) {
        return std::nullopt;
    }
    return costs->unit_cost_exact;
}

// The first cost present decides: the line cost, then the unit cost times the received quantity,
// then a share of the ordered line cost. An empty optional inside a successful Result means a
// negative cost was given.
base::Result<std::optional<int64_t>>
delivery_cost(double quantity_received, std::optional<int64_t> line_cost,
              std::optional<int64_t> unit_cost, int64_t ordered_line_cost, double quantity_ordered)
{
    const Decimal received = rounded_quantity(quantity_received);
    const Decimal ordered = rounded_quantity(quantity_ordered);
    const Decimal zero = Decimal::from_int(0);
    Decimal amount;
    if (line_cost) {
        if (*line_cost < 0) {
            return std::optional<int64_t>{};
        }
        amount = Decimal::from_int(*line_cost);
    } else if (unit_cost) {
        if (*unit_cost < 0) {
            return std::optional<int64_t>{};
        }
        auto product = Decimal::from_int(*unit_cost).mul(received);
        if (!product) {
            return base::fail(product.error());
        }
        amount = *product;
    } else if (ordered > zero) {
        // Dividing last leaves a single inexact step: 1000 ordered for 3 units with 2 received is
        // 2000 / 3, rounded to 667. The branch condition keeps the divisor above zero.
        auto share
            = Decimal::from_int(ordered_line_cost).mul(received).and_then([&](const Decimal &x) {
                  return x.div(ordered);
              });
        if (!share) {
            return base::fail(share.error());
        }
        amount = *share;
    }
    return std::optional<int64_t>(round0(amount));
}

std::optional<int64_t> estimate_line_total(std::optional<double> cost_per_unit, double quantity,
                                           std::string_view purchase_unit, std::string_view unit)
{
    if (!std::isfinite(quantity) || !(quantity > 0.0)) {
        return std::nullopt;
    }
    const auto purchase = catalog_parse_unit(purchase_unit);
    if (!purchase) {
        return std::nullopt;
    }
    const auto own = catalog_parse_unit(unit);
    // Factors convert only within one family, so units of two families have no estimate.
    if (!own || own->family != purchase->family) {
        return std::nullopt;
    }
    if (!cost_per_unit || !std::isfinite(*cost_per_unit)) {
        return std::nullopt;
    }
    const auto c = decimal_of(*cost_per_unit);
    const auto n = decimal_of(quantity);
    if (!c || !n) {
        return std::nullopt;
    }
    const Decimal fp = Decimal::from_int(static_cast<int64_t>(purchase->factor));
    const Decimal fu = Decimal::from_int(static_cast<int64_t>(own->factor));
    // Multiplying by fp and dividing by fu restates the quantity in the unit the cost is given
    // for. With factors 1000 and 1, a cost of 0.02 and a quantity of 2 give 0.02 * 2 * 1000 / 1 =
    // 40.
    auto amount = c->checked_mul(*n);
    if (amount) {
        amount = amount->checked_mul(fp);
    }
    if (amount) {
        amount = amount->checked_div(fu);
    }
    if (!amount) {
        return std::nullopt;
    }
    return round0(*amount);
}

int64_t line_cost(double quantity, double cost_per_unit)
{
    const auto q = decimal_of(quantity);
    const auto c = decimal_of(cost_per_unit);
    if (!q || !c) {
        return 0;
    }
    const auto amount = q->checked_mul(*c);
    return amount ? round0(*amount) : 0;
}

RecipeCost recipe_cost(const std::vector<CostLine> &lines)
{
    RecipeCost cost;
    Decimal sum = Decimal::from_int(0);
    bool overflowed = false;
    for (const auto &line : lines) {
        if (!line.cost_per_unit) {
            cost.complete = false;
            continue;
        }
        // After an overflow the loop goes on only so that a later line without a cost still clears
        // complete.
        if (overflowed) {
            continue;
        }
        const auto q = decimal_of(line.qty);
        const auto c = decimal_of(*line.cost_per_unit);
        if (!q || !c) {
            continue;
        }
        const auto amount = q->checked_mul(*c);
        if (!amount) {
            continue;
        }
        const auto next = sum.checked_add(*amount);
        if (!next) {
            overflowed = true;
            continue;
        }
        sum = *next;
    }
    // Rounding waits for the sum: two lines of 0.4 make 0.8 and so 1, where rounding each line
    // first would give 0.
    cost.total = overflowed ? 0 : round0(sum);
    return cost;
}

std::optional<int64_t> extras_per_unit(const std::vector<LineAddon> &addons,
                                       const std::vector<int64_t> &option_prices)
{
    // Add-ons count price times qty, option prices count once: an add-on of 50 with qty 2 and an
    // option of 30 give 130.
    int64_t sum = 0;
    for (const auto &addon : addons) {
        const auto product = base::checked_mul(addon.price, addon.qty);
        const auto next = product ? base::checked_add(sum, *product) : std::nullopt;
        if (!next) {
            return std::nullopt;
        }
        sum = *next;
    }
    for (int64_t price : option_prices) {
        const auto next = base::checked_add(sum, price);
        if (!next) {
            return std::nullopt;
        }
        sum = *next;
    }
    return sum;
}

} // namespace velto::catalog
