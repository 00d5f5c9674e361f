// Decoders of the synchronous rule calls: pure functions that refuse through their result.
#pragma once

#include "bridge/wire/dispatch.h"

namespace velto::bridge {

// Each decoder takes its call's arguments from the shared reader and hands back a Prepared, the
// same shape the store call decoders return: there, a closure that owns the decoded arguments and
// writes the answer envelope when it is run with a WireWriter. The reader comes by non-const
// reference, so decoding moves the caller's position and each request needs its own reader. All
// declarations share one signature and stand in alphabetical order.
Prepared decode_absence_deduction_piastres(WireReader &r);
Prepared decode_average_ticket(WireReader &r);
Prepared decode_business_date(WireReader &r);
Prepared decode_charged_subtotal(WireReader &r);
Prepared decode_check_receive_line(WireReader &r);
Prepared decode_combo_quote(WireReader &r);
Prepared decode_combo_slots_for(WireReader &r);
Prepared decode_core_version(WireReader &r);
Prepared decode_day_bounds(WireReader &r);
Prepared decode_delivery_cost(WireReader &r);
Prepared decode_estimate_line_total(WireReader &r);
Prepared decode_extras_per_unit(WireReader &r);
Prepared decode_ffi_surface_version(WireReader &r);
Prepared decode_first_pay(WireReader &r);
Prepared decode_food_cost_band(WireReader &r);
Prepared decode_is_variance_flagged(WireReader &r);
Prepared decode_late_deduction_piastres(WireReader &r);
Prepared decode_line_cost(WireReader &r);
// Differs from decode_line_cost by one letter and has the same type, so the compiler accepts
// either where the other is meant.
Prepared decode_line_costs(WireReader &r);
Prepared decode_local_instant(WireReader &r);
Prepared decode_local_parts(WireReader &r);
Prepared decode_loyalty_card(WireReader &r);
Prepared decode_margin(WireReader &r);
Prepared decode_milli(WireReader &r);
Prepared decode_pay_period(WireReader &r);
Prepared decode_percent_of_salary(WireReader &r);
Prepared decode_phone_canonical(WireReader &r);
Prepared decode_price_options(WireReader &r);
Prepared decode_prorated_base(WireReader &r);
Prepared decode_qty_milli(WireReader &r);
Prepared decode_recipe_base_qty(WireReader &r);
Prepared decode_recipe_cost(WireReader &r);
Prepared decode_reconcile_refusal(WireReader &r);
Prepared decode_replenish_suggest(WireReader &r);
Prepared decode_salary_rates(WireReader &r);
Prepared decode_scale_qty(WireReader &r);
Prepared decode_select_late_tier(WireReader &r);
Prepared decode_transfer_step(WireReader &r);
Prepared decode_unit_convert(WireReader &r);
Prepared decode_unit_cost_from_total(WireReader &r);
Prepared decode_unit_price(WireReader &r);
// Also one type with decode_unit_price and decode_units_of; only the name tells them apart.
Prepared decode_unit_spec(WireReader &r);
Prepared decode_units_of(WireReader &r);
Prepared decode_usable_qty(WireReader &r);
Prepared decode_week_start(WireReader &r);

} // namespace velto::bridge
