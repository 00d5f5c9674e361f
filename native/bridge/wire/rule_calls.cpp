// Synchronous rule calls over the shared business rules.
#include "bridge/wire/rule_calls.h"

#include "base/decimal.h"
#include "base/text_utf8.h"
#include "catalog/combo.h"
#include "catalog/costs.h"
#include "catalog/pricing.h"
#include "catalog/stock.h"
#include "catalog/units.h"
#include "catalog/view.h"
#include "sulvane/pay.h"
#include "till/customer.h"
#include "till/reconcile.h"
#include "time/local.h"

#include <cmath>
#include <limits>

namespace velto::bridge {

namespace {

// A presence marker, then the number if there is one, so a present 0 stays distinct from none.
void write_optional_i64(WireWriter &w, const std::optional<int64_t> &v)
{
    if (!v)
        return w.none();
    w.some();
    w.i64(*v);
}

} // namespace

// Takes no arguments, so the reader is left untouched.
Prepared decode_core_version(WireReader &)
{
    return [](WireWriter &w) {
        begin_success(w);
        w.text("0.1.0");
    };
}

Prepared decode_ffi_surface_version(WireReader &)
{
    return [](WireWriter &w) {
        begin_success(w);
        w.i32(6);
    };
}

// Arguments are read here, in wire order, and captured by value. The returned body then needs
// nothing from the reader, which it may outlast.
Prepared decode_business_date(WireReader &r)
{
    std::string tz = r.text();
    const int64_t at = r.i64();
    return [tz, at](WireWriter &w) {
        begin_success(w);
        w.optional_text(velto::time::business_date(tz, at));
    };
}

Prepared decode_day_bounds(WireReader &r)
{
    std::string tz = r.text();
    std::string date = r.text();
    return [tz, date](WireWriter &w) {
        const auto b = velto::time::day_bounds(tz, date);
        begin_success(w);
        // No bounds is still a success: the envelope carries the success tag followed by none, not
        // an error.
        if (!b)
            return w.none();
        w.some();
        w.i64(b->start_ms);
        w.i64(b->end_ms);
    };
}

Prepared decode_local_instant(WireReader &r)
{
    std::string tz = r.text();
    std::string date = r.text();
    const uint32_t hour = r.u32();
    const uint32_t minute = r.u32();
    // Hour and minute go to the rule as they came; no range check is made here.
    return [tz, date, hour, minute](WireWriter &w) {
        begin_success(w);
        write_optional_i64(w, velto::time::local_instant(tz, date, hour, minute));
    };
}

Prepared decode_local_parts(WireReader &r)
{
    std::string tz = r.text();
    const int64_t at = r.i64();
    return [tz, at](WireWriter &w) {
        const auto p = velto::time::local_parts(tz, at);
        // The optional record is one marker followed by all three fields, so a reader must take
        // either none of them or all of them.
        begin_success(w);
        if (!p)
            return w.none();
        w.some();
        w.text(p->date);
        w.u32(p->hour);
        w.u32(p->minute);
    };
}

Prepared decode_week_start(WireReader &r)
{
    std::string date = r.text();
    return [date](WireWriter &w) {
        begin_success(w);
        w.optional_text(velto::time::week_start(date));
    };
}

Prepared decode_average_ticket(WireReader &r)
{
    const int64_t total = r.i64();
    const int64_t orders = r.i64();
    return [total, orders](WireWriter &w) {
        begin_success(w);
        w.i64(velto::till::average_ticket(total, orders));
    };
}

Prepared decode_loyalty_card(WireReader &r)
{
    // The unsigned wire value is taken over bit for bit as a signed one: 4294967295 becomes -1.
    const auto balance = static_cast<int32_t>(r.u32());
    const auto cost = static_cast<int32_t>(r.u32());
    return [balance, cost](WireWriter &w) {
        const auto card = velto::till::loyalty_card(balance, cost);
        begin_success(w);
        w.i32(card.rewards_ready);
        w.i32(card.progress_to_next);
        w.i32(card.points_to_next_reward);
        w.boolean(card.can_redeem);
    };
}

Prepared decode_phone_canonical(WireReader &r)
{
    std::string raw = r.text();
    return [raw](WireWriter &w) {
        begin_success(w);
        w.optional_text(velto::till::phone_canonical(raw));
    };
}

// Reads the two lists and the scalars between them in wire order. Each list element is read
// completely by its lambda before the next one starts, so a field added to an element must be
// added at the same place on the sending side.
Prepared decode_reconcile_refusal(WireReader &r)
{
    auto totals = r.list([](WireReader &rr) {
        velto::till::ReconcileTotal t;
        t.method = rr.text();
        t.label = rr.optional_text();
        t.is_cash = rr.boolean();
        t.expected = rr.i64();
        t.count = rr.i64();
        return t;
    });
    const auto declared = static_cast<int32_t>(r.u32());
    const auto system = static_cast<int32_t>(r.u32());
    auto note = r.optional_text();
    auto inputs = r.list([](WireReader &rr) {
        velto::till::ReconcileInput in;
        in.method = rr.text();
        in.status = rr.text();
        // When the marker says absent, declared_amount keeps its default, and no number is read
        // from the wire.
        if (rr.present())
            in.declared_amount = rr.i32();
        in.note = rr.optional_text();
        return in;
    });
    return [totals, declared, system, note, inputs](WireWriter &w) {
        const auto refusal = velto::till::reconcile_refusal(totals, declared, system, note, inputs);
        begin_success(w);
        if (!refusal)
            return w.none();
        w.some();
        // Two levels of absence: the outer marker says whether there is a refusal at all, and a
        // refusal may itself come without a code. The method is sent in either case.
        w.optional_text(refusal->code);
        w.text(refusal->method);
    };
}

// Costing, units and stock.

namespace {

void write_optional_f64(WireWriter &w, const std::optional<double> &v)
{
    if (!v)
        return w.none();
    w.some();
    w.f64(*v);
}

// A float brought to a whole number with halves away from zero.
double round_half_away(double v)
{
    return std::round(v);
}

// Holds products and sums of 64-bit values that would overflow in int64_t. The __extension__
// prefix keeps pedantic builds from warning about the non-standard type.
__extension__ typedef __int128 wide_int;

// Converts a quantity to whole thousandths, clamping at the 64-bit ends: 0.0625 gives 62.5 and so
// 63, and -0.0625 gives -63.
int64_t saturating_milli(double value)
{
    const double m = round_half_away(value * 1000.0);
    // Must come before the range tests: NaN compares false with everything and would fall through
    // to the cast, which is undefined for it.
    if (std::isnan(m))
        return 0;
    // The literal is 2 to the power 63, one above the largest int64_t, which a double cannot
    // represent exactly. Hence the test includes equality.
    if (m >= 9223372036854775808.0)
        return std::numeric_limits<int64_t>::max();
    // The lower end is itself a valid int64_t and exact as a double, so only values below it are
    // clamped.
    if (m < -9223372036854775808.0)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(m);
}

} // namespace

Prepared decode_milli(WireReader &r)
{
    const double value = r.f64();
    return [value](WireWriter &w) {
        begin_success(w);
        w.i64(saturating_milli(value));
    };
}

// Answers the margin as a fraction of the price: price 200 and cost 150 give 50 / 200 = 0.25. A
// cost above the price gives a negative fraction.
Prepared decode_margin(WireReader &r)
{
    const int64_t price = r.i64();
    const int64_t cost = r.i64();
    return [price, cost](WireWriter &w) {
        begin_success(w);
        // Rules out division by zero as well as negative prices; such a price has no margin.
        if (price < 1)
            return w.none();
        int64_t diff;
        // With the price at least 1, the difference can overflow only for a hugely negative cost,
        // and it is then clamped to the largest value.
        if (__builtin_sub_overflow(price, cost, &diff))
            diff = cost < 0 ? std::numeric_limits<int64_t>::max()
                            : std::numeric_limits<int64_t>::min();
        w.some();
        w.f64(static_cast<double>(diff) / static_cast<double>(price));
    };
}

Prepared decode_food_cost_band(WireReader &r)
{
    const int64_t cost = r.i64();
    const int64_t price = r.i64();
    return [cost, price](WireWriter &w) {
        begin_success(w);
        if (price < 1)
            return w.none();
        // Compares cost * 100 with price * 30 and price * 40, so no division or rounding can shift
        // a boundary. For a price of 1000, a cost of 299 is good, 300 to 400 is fair and 401 is
        // poor. The 128-bit type keeps the products from overflowing.
        const wide_int c = static_cast<wide_int>(cost) * 100;
        const char *band = c < static_cast<wide_int>(price) * 30   ? "good"
                           : c > static_cast<wide_int>(price) * 40 ? "poor"
                                                                   : "fair";
        w.optional_text(std::string(band));
    };
}

Prepared decode_scale_qty(WireReader &r)
{
    const double qty = r.f64();
    const double factor = r.f64();
    return [qty, factor](WireWriter &w) {
        begin_success(w);
        // Rounds the product to thousandths: 0.5 * 0.125 is 0.0625, which scales to 62.5, rounds
        // to 63 and is answered as 0.063.
        w.f64(round_half_away(qty * factor * 1000.0) / 1000.0);
    };
}

Prepared decode_line_cost(WireReader &r)
{
    const double qty = r.f64();
    const double cost = r.f64();
    return [qty, cost](WireWriter &w) {
        begin_success(w);
        w.i64(velto::catalog::line_cost(qty, cost));
    };
}

Prepared decode_recipe_cost(WireReader &r)
{
    auto lines = r.list([](WireReader &rr) {
        velto::catalog::CostLine line;
        line.qty = rr.f64();
        // A line without a unit cost stays in the list with an empty value, so the rule can tell
        // it from a cost of 0.
        line.cost_per_unit = rr.optional_f64();
        return line;
    });
    return [lines](WireWriter &w) {
        const auto cost = velto::catalog::recipe_cost(lines);
        begin_success(w);
        w.i64(cost.total);
        w.boolean(cost.complete);
    };
}

// Both inputs are lists, add-ons with price and quantity first and plain amounts second; the rule
// folds them into one sum.
Prepared decode_extras_per_unit(WireReader &r)
{
    auto addons = r.list([](WireReader &rr) {
        velto::catalog::LineAddon a;
        a.price = rr.i64();
        a.qty = rr.i64();
        return a;
    });
    auto amounts = r.i64_list();
    return [addons, amounts](WireWriter &w) {
        const auto total = velto::catalog::extras_per_unit(addons, amounts);
        // The result has no none: a sum beyond 64 bits is a failure of the call.
        if (!total)
            throw std::overflow_error("extras_per_unit: the sum leaves the 64-bit range");
        begin_success(w);
        w.i64(*total);
    };
}

Prepared decode_line_costs(WireReader &r)
{
    const double quantity = r.f64();
    const auto line_cost = r.optional_i64();
    const auto unit_cost = r.optional_i64();
    return [quantity, line_cost, unit_cost](WireWriter &w) {
        auto costs = velto::catalog::line_costs(quantity, line_cost, unit_cost);
        // Thrown before begin_success, so no success tag precedes the failure.
        if (!costs)
            throw std::overflow_error("line_costs: " + costs.error().text());
        begin_success(w);
        w.i64(costs->line_cost);
        w.i64(costs->unit_cost);
        w.f64(costs->unit_cost_exact);
        // This text is part of a successful answer and travels with the costs. It is separate from
        // costs.error() above, which ends the call.
        w.optional_text(costs->error);
    };
}

Prepared decode_unit_convert(WireReader &r)
{
    const double qty = r.f64();
    std::string from = r.text();
    std::string to = r.text();
    return [qty, from, to](WireWriter &w) {
        begin_success(w);
        write_optional_f64(w, velto::catalog::convert_qty(qty, from, to));
    };
}

Prepared decode_unit_spec(WireReader &r)
{
    std::string unit = r.text();
    return [unit](WireWriter &w) {
        const auto spec = velto::catalog::catalog_parse_unit(unit);
        begin_success(w);
        if (!spec)
            return w.none();
        w.some();
        w.text(spec->family);
        w.f64(spec->factor);
    };
}

Prepared decode_units_of(WireReader &r)
{
    std::string unit = r.text();
    return [unit](WireWriter &w) {
        begin_success(w);
        w.list(velto::catalog::catalog_units_of(unit),
               [](WireWriter &ww, const std::string &u) { ww.text(u); });
    };
}

Prepared decode_recipe_base_qty(WireReader &r)
{
    const double qty = r.f64();
    std::string unit = r.text();
    std::string base = r.text();
    // Density and yield stay optional up to the rule; no default is put in for a missing one here.
    const auto density = r.optional_f64();
    const auto yield = r.optional_f64();
    return [qty, unit, base, density, yield](WireWriter &w) {
        begin_success(w);
        write_optional_f64(w, velto::catalog::recipe_base_qty(qty, unit, base, density, yield));
    };
}

Prepared decode_usable_qty(WireReader &r)
{
    const double qty = r.f64();
    const auto yield = r.optional_f64();
    return [qty, yield](WireWriter &w) {
        begin_success(w);
        w.f64(velto::catalog::catalog_usable_qty(qty, yield));
    };
}

Prepared decode_unit_cost_from_total(WireReader &r)
{
    const int64_t total = r.i64();
    const double qty = r.f64();
    return [total, qty](WireWriter &w) {
        begin_success(w);
        write_optional_f64(w, velto::catalog::unit_cost_from_total(total, qty));
    };
}

Prepared decode_delivery_cost(WireReader &r)
{
    const double received = r.f64();
    const auto delivered_total = r.optional_i64();
    const auto unit_cost = r.optional_i64();
    const int64_t line_cost = r.i64();
    const double ordered = r.f64();
    return [received, delivered_total, unit_cost, line_cost, ordered](WireWriter &w) {
        auto cost = velto::catalog::delivery_cost(received, delivered_total, unit_cost, line_cost,
                                                  ordered);
        // Two outcomes without a number are kept apart: a failed calculation throws, while a
        // successful one that yields no cost goes out as none below.
        if (!cost)
            throw std::overflow_error("delivery_cost: " + cost.error().text());
        begin_success(w);
        write_optional_i64(w, *cost);
    };
}

Prepared decode_estimate_line_total(WireReader &r)
{
    const auto cost_per_unit = r.optional_f64();
    const double qty = r.f64();
    std::string qty_unit = r.text();
    std::string cost_unit = r.text();
    return [cost_per_unit, qty, qty_unit, cost_unit](WireWriter &w) {
        begin_success(w);
        write_optional_i64(
            w, velto::catalog::estimate_line_total(cost_per_unit, qty, qty_unit, cost_unit));
    };
}

Prepared decode_is_variance_flagged(WireReader &r)
{
    const double expected = r.f64();
    const double counted = r.f64();
    const double threshold = r.f64();
    return [expected, counted, threshold](WireWriter &w) {
        begin_success(w);
        w.boolean(velto::catalog::is_variance_flagged(expected, counted, threshold));
    };
}

Prepared decode_transfer_step(WireReader &r)
{
    std::string status = r.text();
    std::string action = r.text();
    return [status, action](WireWriter &w) {
        const auto step = velto::catalog::transfer_step(status, action);
        begin_success(w);
        // A status and action for which the rule has no step give none; otherwise side, capability
        // and next status follow together.
        if (!step)
            return w.none();
        w.some();
        w.text(step->side);
        w.text(step->capability);
        w.text(step->next_status);
    };
}

Prepared decode_charged_subtotal(WireReader &r)
{
    const int64_t unit = r.i64();
    const int64_t quantity = r.i64();
    return [unit, quantity](WireWriter &w) {
        int64_t total;
        // The result has no none: a product beyond 64 bits is a failure of the call.
        if (__builtin_mul_overflow(unit, quantity, &total))
            throw std::overflow_error("charged_subtotal: the product leaves the 64-bit range");
        begin_success(w);
        w.i64(total);
    };
}

// Compares the received quantity with the expected one and answers status, delta and error.
// Exactly one of status and error is set; delta stays 0 for an exact match and for both errors.
Prepared decode_check_receive_line(WireReader &r)
{
    const double expected = r.f64();
    const double received = r.f64();
    auto note = r.optional_text();
    return [expected, received, note](WireWriter &w) {
        // Comparing whole thousandths keeps float noise out of the result: 1.0004 received against
        // 1 expected is 1000 on both sides, so it is exact.
        const int64_t rec = saturating_milli(received);
        const int64_t exp = saturating_milli(expected);
        std::optional<std::string> status;
        std::optional<std::string> error;
        double delta = 0;
        // Decided first, so a negative count is an error even when it equals or falls below the
        // expected one. A value such as -0.0004 rounds to 0 and is not negative.
        if (rec < 0) {
            error = "negative";
        } else if (rec == exp) {
            status = "exact";
        } else if (rec < exp) {
            status = "short";
            // Received minus expected, so a shortage is negative: 9.5 of 10 gives (9500 - 10000) /
            // 1000 = -0.5.
            delta = static_cast<double>(static_cast<wide_int>(rec) - exp) / 1000.0;
        } else if (note && !velto::base::trim_white_space(*note).empty()) {
            status = "over";
            // The subtraction is done in 128 bits because a large received count minus a very
            // negative expected one can leave the 64-bit range.
            delta = static_cast<double>(static_cast<wide_int>(rec) - exp) / 1000.0;
        } else {
            // More arrived than expected, and the note is missing or only white space.
            error = "over_needs_note";
        }
        begin_success(w);
        w.optional_text(status);
        w.f64(delta);
        w.optional_text(error);
    };
}

// Answers what a place needs, what the source can spare, and the smaller of the two. With 3 on
// hand, par 5 to 10, 2 in transit and 1 inbound, the need is 10 - 6 = 4. A source with 6 on hand
// and 3 drafted has 3 available, so 3 is suggested.
Prepared decode_replenish_suggest(WireReader &r)
{
    const double on_hand = r.f64();
    const double par_min = r.f64();
    const auto par_max = r.optional_f64();
    const double in_transit = r.f64();
    const double open_inbound = r.f64();
    const double source_on_hand = r.f64();
    const double source_drafted = r.f64();
    return [=](WireWriter &w) {
        // Thousandth counts, summed in 128 bits so no input overflows.
        const wide_int hand = saturating_milli(on_hand);
        const wide_int min = saturating_milli(par_min);
        wide_int need = 0;
        // Only stock on hand triggers a need, and reaching the minimum exactly is enough. Goods on
        // their way do not prevent the trigger; they reduce the amount below. A minimum of 0 or
        // less never triggers.
        if (min > 0 && min >= hand) {
            wide_int target = min;
            if (par_max) {
                const wide_int max = saturating_milli(*par_max);
                // A maximum below the minimum is ignored, so the target is never under the
                // minimum.
                if (max > target)
                    target = max;
            }
            need = target - (hand + saturating_milli(in_transit) + saturating_milli(open_inbound));
            // Goods on their way may already cover the target; the need is then 0, not negative.
            if (need < 0)
                need = 0;
        }
        // The cast on the first operand makes the whole subtraction 128 bits wide; without it, two
        // clamped values could overflow int64_t.
        wide_int available = static_cast<wide_int>(saturating_milli(source_on_hand))
                             - saturating_milli(source_drafted);
        // Drafts beyond the source's stock leave nothing to give, so suggested cannot become
        // negative either.
        if (available < 0)
            available = 0;
        const wide_int suggested = need < available ? need : available;
        begin_success(w);
        w.f64(static_cast<double>(need) / 1000.0);
        w.f64(static_cast<double>(available) / 1000.0);
        w.f64(static_cast<double>(suggested) / 1000.0);
    };
}

// Also yields thousandths, but unlike saturating_milli it rounds in decimal before scaling and
// answers 0, not the nearest limit, when the result does not fit.
Prepared decode_qty_milli(WireReader &r)
{
    const double qty = r.f64();
    return [qty](WireWriter &w) {
        using velto::base::Decimal;
        int64_t milli = 0;
        const auto d = Decimal::from_double_exact(qty); // NaN and infinities have none: 0
        if (d) {
            const auto scaled = d->round(3, velto::base::Rounding::HalfAwayFromZero)
                                    .checked_mul(Decimal::from_int(1000));
            // A failed multiplication leaves milli at 0, and so does a product that has no 64-bit
            // value.
            if (scaled)
                milli = scaled->to_int64().value_or(0);
        }
        begin_success(w);
        w.i64(milli);
    };
}

// Item prices and combo offers.

Prepared decode_unit_price(WireReader &r)
{
    std::string item = r.text();
    auto size = r.optional_text();
    return [item, size](WireWriter &w) {
        begin_success(w);
        write_optional_i64(w, velto::catalog::unit_price(item, size));
    };
}

Prepared decode_combo_slots_for(WireReader &r)
{
    std::string combo = r.text();
    std::string item = r.text();
    auto category = r.optional_text();
    return [combo, item, category](WireWriter &w) {
        begin_success(w);
        // No matching slot is a success with an empty list.
        w.list(velto::catalog::combo_slots_for(combo, item, category),
               [](WireWriter &ww, const std::string &id) { ww.text(id); });
    };
}

Prepared decode_combo_quote(WireReader &r)
{
    std::string combo = r.text();
    std::string picks = r.text();
    const int64_t count = r.i64();
    return [combo, picks, count](WireWriter &w) {
        begin_success(w);
        // The rule's text goes out unchanged; price_options below inspects its answer first.
        w.text(velto::catalog::combo_quote(combo, picks, count));
    };
}

// Time and pay.

namespace {

// A pay rule whose decimal arithmetic overflowed has no answer its result type can carry.
template<class T> T pay_value(velto::sulvane::PayResult<T> result, const char *name)
{
    // The prefix names the rule in the message, since many calls share this helper. Callers run it
    // before begin_success, so a throw leaves no success tag behind.
    if (!result)
        throw std::overflow_error(std::string(name) + ": " + result.error().text());
    // Moves the value out; result is this function's own copy, so nothing else sees it emptied.
    return std::move(*result);
}

} // namespace

Prepared decode_absence_deduction_piastres(WireReader &r)
{
    const int64_t salary = r.i64();
    const double days_per_month = r.f64();
    const double days = r.f64();
    const double multiplier = r.f64();
    return [=](WireWriter &w) {
        auto amount = pay_value(
            velto::sulvane::absence_deduction_piastres(salary, days_per_month, days, multiplier),
            "absence_deduction_piastres");
        begin_success(w);
        write_optional_i64(w, amount);
    };
}

Prepared decode_first_pay(WireReader &r)
{
    const int64_t salary = r.i64();
    std::string hire = r.text();
    const int64_t start_day = r.i64();
    return [salary, hire, start_day](WireWriter &w) {
        auto pay = pay_value(velto::sulvane::first_pay(salary, hire, start_day), "first_pay");
        begin_success(w);
        // An overflow has already thrown in pay_value, so an empty value here means the rule gave
        // no first pay, which is a valid answer.
        if (!pay)
            return w.none();
        w.some();
        w.text(pay->from);
        w.text(pay->to);
        w.i64(pay->worked_days);
        w.i64(pay->period_days);
        w.i64(pay->amount);
    };
}

Prepared decode_late_deduction_piastres(WireReader &r)
{
    std::string kind = r.text();
    const double value = r.f64();
    const int64_t salary = r.i64();
    const double days_per_month = r.f64();
    const int64_t shift = r.i64();
    return [=](WireWriter &w) {
        auto amount = pay_value(
            velto::sulvane::late_deduction_piastres(kind, value, salary, days_per_month, shift),
            "late_deduction_piastres");
        begin_success(w);
        write_optional_i64(w, amount);
    };
}

Prepared decode_pay_period(WireReader &r)
{
    std::string date = r.text();
    const int64_t start_day = r.i64();
    return [date, start_day](WireWriter &w) {
        // This rule returns its optional directly, so there is no arithmetic failure to unwrap and
        // pay_value is not needed.
        const auto period = velto::sulvane::pay_period(date, start_day);
        begin_success(w);
        if (!period)
            return w.none();
        w.some();
        w.text(period->start);
        w.text(period->end);
    };
}

Prepared decode_percent_of_salary(WireReader &r)
{
    const int64_t salary = r.i64();
    const double percent = r.f64();
    return [salary, percent](WireWriter &w) {
        auto amount
            = pay_value(velto::sulvane::percent_of_salary(salary, percent), "percent_of_salary");
        begin_success(w);
        write_optional_i64(w, amount);
    };
}

Prepared decode_prorated_base(WireReader &r)
{
    auto history = r.list([](WireReader &rr) {
        // The two reads are separate statements because the order in which call arguments are
        // evaluated is unspecified; inside the pair's constructor call, the salary could be read
        // before the date.
        std::string from = rr.text();
        const int64_t salary = rr.i64();
        return std::pair<std::string, int64_t>(std::move(from), salary);
    });
    const int64_t base = r.i64();
    std::string period_start = r.text();
    std::string period_end = r.text();
    std::string employed_from = r.text();
    std::string employed_to = r.text();
    return [=](WireWriter &w) {
        auto amount
            = pay_value(velto::sulvane::prorated_base(history, base, period_start, period_end,
                                                      employed_from, employed_to),
                        "prorated_base");
        begin_success(w);
        write_optional_i64(w, amount);
    };
}

Prepared decode_salary_rates(WireReader &r)
{
    std::string kind = r.text();
    const int64_t amount = r.i64();
    const double days_per_month = r.f64();
    const int64_t shift = r.i64();
    return [=](WireWriter &w) {
        auto rates = pay_value(velto::sulvane::salary_rates(kind, amount, days_per_month, shift),
                               "salary_rates");
        begin_success(w);
        // None covers all three rates at once; there is no answer with only some of them.
        if (!rates)
            return w.none();
        w.some();
        w.i64(rates->monthly);
        w.i64(rates->daily);
        w.i64(rates->hourly);
    };
}

Prepared decode_select_late_tier(WireReader &r)
{
    auto rungs = r.list([](WireReader &rr) {
        velto::sulvane::LadderRung rung;
        // The wire's unsigned count is the rule's signed one, bit for bit.
        rung.from_minutes = static_cast<int32_t>(rr.u32());
        // An absent upper limit leaves to_minutes at its default and consumes nothing more from
        // the wire.
        if (rr.present())
            rung.to_minutes = rr.i32();
        return rung;
    });
    const int64_t minutes = r.i64();
    return [rungs, minutes](WireWriter &w) {
        const auto index = velto::sulvane::select_late_tier(rungs, minutes);
        begin_success(w);
        // The marker separates no matching rung from a match at index 0.
        if (!index)
            return w.none();
        w.some();
        w.u32(*index);
    };
}

// Passes both texts to price_line and returns its answer, with one case rewritten: an Err object
// whose error is bad_input and whose detail is a string is replaced by that detail alone.
Prepared decode_price_options(WireReader &r)
{
    std::string catalog = r.text();
    std::string selection = r.text();
    return [catalog, selection](WireWriter &w) {
        std::string answer = velto::catalog::price_line(catalog, selection);
        // Unreadable input is answered with the reader's message as plain text.
        boost::json::error_code ec;
        // Parsing with an error code does not throw on malformed text; an answer that is not JSON
        // just goes out as it is.
        const auto v = boost::json::parse(answer, ec);
        if (!ec && v.is_object()) {
            // Each level is checked for presence and type before use, so any other shape,
            // including other kinds of Err, leaves the answer unchanged.
            if (const auto *err = v.get_object().if_contains("Err"); err && err->is_object()) {
                const auto &e = err->get_object();
                const auto *kind = e.if_contains("error");
                const auto *detail = e.if_contains("detail");
                if (kind && kind->is_string() && kind->get_string() == "bad_input" && detail
                    && detail->is_string())
                    answer = std::string(detail->get_string());
            }
        }
        // Both outcomes use the success tag; the caller tells them apart by the text.
        begin_success(w);
        w.text(answer);
    };
}

} // namespace velto::bridge
