// The table of every bridge function: id, name, mode and argument decoder.
#include "bridge/wire/calls.h"
#include "bridge/wire/rule_calls.h"

#include <array>

namespace velto::bridge {

namespace {

constexpr FunctionSpec kFunctions[] = {
    {1, "active_scope", Mode::sync, decode_active_scope},
    {2, "api_request", Mode::task, decode_api_request},
    {3, "api_stream", Mode::task, decode_api_stream},
    {4, "api_stream_cancel", Mode::sync, decode_api_stream_cancel},
    {5, "current_session", Mode::sync, decode_current_session},
    {6, "dashboard_sign_in", Mode::task, decode_dashboard_sign_in},
    {7, "sales_report", Mode::task, decode_sales_report},
    {8, "sales_series", Mode::task, decode_sales_series},
    {10, "has_permission", Mode::sync, decode_has_permission},
    {11, "is_authenticated", Mode::sync, decode_is_authenticated},
    {12, "is_rtl", Mode::sync, decode_is_rtl},
    {13, "list_branches", Mode::task, decode_list_branches},
    {14, "locale", Mode::sync, decode_locale},
    {15, "logout", Mode::job, decode_logout},
    {16, "new", Mode::job, decode_new},
    {17, "offline_cache", Mode::sync, decode_offline_cache},
    {19, "pull_now", Mode::task, decode_pull_now},
    {21, "restore_session_cached", Mode::sync, decode_restore_session_cached},
    {22, "set_active_scope", Mode::sync, decode_set_active_scope},
    {23, "set_locale", Mode::sync, decode_set_locale},
    {24, "tr", Mode::sync, decode_tr},
    {25, "claim", Mode::sync, decode_claim},
    {26, "forget_recent", Mode::sync, decode_forget_recent},
    {27, "in_memory", Mode::sync, decode_in_memory},
    {28, "recent", Mode::sync, decode_recent},
    {29, "save", Mode::sync, decode_save},
    {30, "saved", Mode::sync, decode_saved},
    {31, "wipe", Mode::sync, decode_wipe},
    {32, "zone_of", Mode::sync, decode_zone_of},
    {33, "absence_deduction_piastres", Mode::sync, decode_absence_deduction_piastres},
    {34, "average_ticket", Mode::sync, decode_average_ticket},
    {35, "business_date", Mode::sync, decode_business_date},
    {36, "charged_subtotal", Mode::sync, decode_charged_subtotal},
    {37, "check_receive_line", Mode::sync, decode_check_receive_line},
    {38, "combo_quote", Mode::sync, decode_combo_quote},
    {39, "combo_slots_for", Mode::sync, decode_combo_slots_for},
    {40, "core_version", Mode::sync, decode_core_version},
    {41, "day_bounds", Mode::sync, decode_day_bounds},
    {42, "delivery_cost", Mode::sync, decode_delivery_cost},
    {43, "estimate_line_total", Mode::sync, decode_estimate_line_total},
    {44, "extras_per_unit", Mode::sync, decode_extras_per_unit},
    {45, "ffi_surface_version", Mode::sync, decode_ffi_surface_version},
    {46, "first_pay", Mode::sync, decode_first_pay},
    {47, "food_cost_band", Mode::sync, decode_food_cost_band},
    {48, "is_variance_flagged", Mode::sync, decode_is_variance_flagged},
    {49, "late_deduction_piastres", Mode::sync, decode_late_deduction_piastres},
    {50, "line_cost", Mode::sync, decode_line_cost},
    {51, "line_costs", Mode::sync, decode_line_costs},
    {52, "local_instant", Mode::sync, decode_local_instant},
    {53, "local_parts", Mode::sync, decode_local_parts},
    {54, "loyalty_card", Mode::sync, decode_loyalty_card},
    {55, "margin", Mode::sync, decode_margin},
    {56, "milli", Mode::sync, decode_milli},
    {57, "pay_period", Mode::sync, decode_pay_period},
    {58, "percent_of_salary", Mode::sync, decode_percent_of_salary},
    {59, "phone_canonical", Mode::sync, decode_phone_canonical},
    {60, "price_options", Mode::sync, decode_price_options},
    {61, "prorated_base", Mode::sync, decode_prorated_base},
    {62, "qty_milli", Mode::sync, decode_qty_milli},
    {63, "recipe_base_qty", Mode::sync, decode_recipe_base_qty},
    {64, "recipe_cost", Mode::sync, decode_recipe_cost},
    {65, "reconcile_refusal", Mode::sync, decode_reconcile_refusal},
    {66, "replenish_suggest", Mode::sync, decode_replenish_suggest},
    {67, "salary_rates", Mode::sync, decode_salary_rates},
    {68, "scale_qty", Mode::sync, decode_scale_qty},
    {69, "select_late_tier", Mode::sync, decode_select_late_tier},
    {70, "transfer_step", Mode::sync, decode_transfer_step},
    {71, "unit_convert", Mode::sync, decode_unit_convert},
    {72, "unit_cost_from_total", Mode::sync, decode_unit_cost_from_total},
    {73, "unit_price", Mode::sync, decode_unit_price},
    {74, "unit_spec", Mode::sync, decode_unit_spec},
    {75, "units_of", Mode::sync, decode_units_of},
    {76, "usable_qty", Mode::sync, decode_usable_qty},
    {77, "week_start", Mode::sync, decode_week_start},
    {78, "xlsx_read", Mode::job, decode_xlsx_read},
    {79, "xlsx_write", Mode::job, decode_xlsx_write},
};

// Direct index by id, so a call finds its entry in constant time.
constexpr int32_t kMaxId = 79;

constexpr std::array<const FunctionSpec *, kMaxId + 1> build_index()
{
    std::array<const FunctionSpec *, kMaxId + 1> index{};
    for (const FunctionSpec &f : kFunctions)
        index[static_cast<std::size_t>(f.id)] = &f;
    return index;
}

constexpr auto kIndex = build_index();

}  // namespace

std::span<const FunctionSpec> function_table() { return kFunctions; }

const FunctionSpec *find_function(int32_t id)
{
    if (id < 0 || id > kMaxId)
        return nullptr;
    return kIndex[static_cast<std::size_t>(id)];
}

}  // namespace velto::bridge
