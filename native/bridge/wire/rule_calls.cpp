// Synchronous rule calls over the shared business rules.
#include "bridge/wire/rule_calls.h"

#include "velto-till/till_customer.h"
#include "velto-till/till_reconcile.h"
#include "velto-time/time_local.h"

namespace velto::bridge {

namespace {

Prepared rule_not_in_build(const char *name)
{
    throw std::runtime_error(std::string("rule ") + name + " is not available in this build");
}

void write_optional_i64(WireWriter &w, const std::optional<int64_t> &v)
{
    if (!v)
        return w.none();
    w.some();
    w.i64(*v);
}

}  // namespace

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
        w.optional_text(refusal->code);
        w.text(refusal->method);
    };
}

// Rules whose shared body is not linked into this build answer with a panic envelope, so a
// caller never mistakes them for a refusal.
Prepared decode_absence_deduction_piastres(WireReader &) { return rule_not_in_build("absence_deduction_piastres"); }
Prepared decode_charged_subtotal(WireReader &) { return rule_not_in_build("charged_subtotal"); }
Prepared decode_check_receive_line(WireReader &) { return rule_not_in_build("check_receive_line"); }
Prepared decode_combo_quote(WireReader &) { return rule_not_in_build("combo_quote"); }
Prepared decode_combo_slots_for(WireReader &) { return rule_not_in_build("combo_slots_for"); }
Prepared decode_delivery_cost(WireReader &) { return rule_not_in_build("delivery_cost"); }
Prepared decode_estimate_line_total(WireReader &) { return rule_not_in_build("estimate_line_total"); }
Prepared decode_extras_per_unit(WireReader &) { return rule_not_in_build("extras_per_unit"); }
Prepared decode_first_pay(WireReader &) { return rule_not_in_build("first_pay"); }
Prepared decode_food_cost_band(WireReader &) { return rule_not_in_build("food_cost_band"); }
Prepared decode_is_variance_flagged(WireReader &) { return rule_not_in_build("is_variance_flagged"); }
Prepared decode_late_deduction_piastres(WireReader &) { return rule_not_in_build("late_deduction_piastres"); }
Prepared decode_line_cost(WireReader &) { return rule_not_in_build("line_cost"); }
Prepared decode_line_costs(WireReader &) { return rule_not_in_build("line_costs"); }
Prepared decode_margin(WireReader &) { return rule_not_in_build("margin"); }
Prepared decode_milli(WireReader &) { return rule_not_in_build("milli"); }
Prepared decode_pay_period(WireReader &) { return rule_not_in_build("pay_period"); }
Prepared decode_percent_of_salary(WireReader &) { return rule_not_in_build("percent_of_salary"); }
Prepared decode_price_options(WireReader &) { return rule_not_in_build("price_options"); }
Prepared decode_prorated_base(WireReader &) { return rule_not_in_build("prorated_base"); }
Prepared decode_qty_milli(WireReader &) { return rule_not_in_build("qty_milli"); }
Prepared decode_recipe_base_qty(WireReader &) { return rule_not_in_build("recipe_base_qty"); }
Prepared decode_recipe_cost(WireReader &) { return rule_not_in_build("recipe_cost"); }
Prepared decode_replenish_suggest(WireReader &) { return rule_not_in_build("replenish_suggest"); }
Prepared decode_salary_rates(WireReader &) { return rule_not_in_build("salary_rates"); }
Prepared decode_scale_qty(WireReader &) { return rule_not_in_build("scale_qty"); }
Prepared decode_select_late_tier(WireReader &) { return rule_not_in_build("select_late_tier"); }
Prepared decode_transfer_step(WireReader &) { return rule_not_in_build("transfer_step"); }
Prepared decode_unit_convert(WireReader &) { return rule_not_in_build("unit_convert"); }
Prepared decode_unit_cost_from_total(WireReader &) { return rule_not_in_build("unit_cost_from_total"); }
Prepared decode_unit_price(WireReader &) { return rule_not_in_build("unit_price"); }
Prepared decode_unit_spec(WireReader &) { return rule_not_in_build("unit_spec"); }
Prepared decode_units_of(WireReader &) { return rule_not_in_build("units_of"); }
Prepared decode_usable_qty(WireReader &) { return rule_not_in_build("usable_qty"); }

}  // namespace velto::bridge
