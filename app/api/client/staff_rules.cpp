/*
 * Binds the attendance and pay rule structs to their snake_case keys. AttendanceSettings is what
 * is read, PutAttendanceSettingsRequest what is sent back, and the two are separate tables because
 * they do not hold the same members. LateTier is the row used inside the settings for lateness
 * deductions, and BranchRules is a short summary of which rules a branch overrides. A rule that
 * can be both read and changed must be entered in both settings tables.
 */
#include "api/client/staff_rules.h"

namespace velto::api {

// The read table has created_at, id, org_id, overridden, rules_saved_at, suggested_tiers and
// updated_at, which the put table lacks; the put table in turn has inherit. Entering a new rule in
// one table compiles without complaint, but the rule could then be read and not saved, or the
// reverse. These keys spell overtime out, as in "overtime_day_multiplier", while the shift tables
// use "ot_day_multiplier", so names cannot be copied between them.
VELTO_API_FIELDS(LateTier, field<&M::fromMinutes>("from_minutes"), field<&M::kind>("kind"),
                 field<&M::toMinutes>("to_minutes"), field<&M::value>("value"))

VELTO_API_FIELDS(
    AttendanceSettings, field<&M::absenceDeductionDays>("absence_deduction_days"),
    field<&M::advanceCapPercent>("advance_cap_percent"),
    field<&M::autoCheckoutBufferMinutes>("auto_checkout_buffer_minutes"),
    field<&M::branchId>("branch_id"), field<&M::coverPayMode>("cover_pay_mode"),
    field<&M::createdAt>("created_at"),
    field<&M::defaultOvertimeMultiplier>("default_overtime_multiplier"),
    field<&M::excusedTimePaidDefault>("excused_time_paid_default"),
    field<&M::genderMode>("gender_mode"), field<&M::halfDayLeaveCounts>("half_day_leave_counts"),
    field<&M::holidayMultiplier>("holiday_multiplier"), field<&M::id>("id"),
    field<&M::lateDeductionTiers>("late_deduction_tiers"),
    field<&M::limitDayHours>("limit_day_hours"),
    field<&M::limitOvertimeDayHours>("limit_overtime_day_hours"),
    field<&M::limitPresenceHours>("limit_presence_hours"),
    field<&M::limitRestHours>("limit_rest_hours"), field<&M::limitWeekHours>("limit_week_hours"),
    field<&M::nightEnd>("night_end"), field<&M::nightStart>("night_start"),
    field<&M::ordersPerStaff>("orders_per_staff"), field<&M::orgId>("org_id"),
    field<&M::overridden>("overridden"),
    field<&M::overtimeDayMultiplier>("overtime_day_multiplier"),
    field<&M::overtimeMode>("overtime_mode"),
    field<&M::overtimeNightMultiplier>("overtime_night_multiplier"),
    field<&M::periodStartDay>("period_start_day"), field<&M::requireGeofence>("require_geofence"),
    field<&M::rulesSavedAt>("rules_saved_at"), field<&M::suggestedTiers>("suggested_tiers"),
    field<&M::updatedAt>("updated_at"), field<&M::workingDaysPerMonth>("working_days_per_month"))

VELTO_API_FIELDS(
    PutAttendanceSettingsRequest, field<&M::absenceDeductionDays>("absence_deduction_days"),
    field<&M::advanceCapPercent>("advance_cap_percent"),
    field<&M::autoCheckoutBufferMinutes>("auto_checkout_buffer_minutes"),
    field<&M::branchId>("branch_id"), field<&M::coverPayMode>("cover_pay_mode"),
    field<&M::defaultOvertimeMultiplier>("default_overtime_multiplier"),
    field<&M::excusedTimePaidDefault>("excused_time_paid_default"),
    field<&M::genderMode>("gender_mode"), field<&M::halfDayLeaveCounts>("half_day_leave_counts"),
    field<&M::holidayMultiplier>("holiday_multiplier"), field<&M::inherit>("inherit"),
    field<&M::lateDeductionTiers>("late_deduction_tiers"),
    field<&M::limitDayHours>("limit_day_hours"),
    field<&M::limitOvertimeDayHours>("limit_overtime_day_hours"),
    field<&M::limitPresenceHours>("limit_presence_hours"),
    field<&M::limitRestHours>("limit_rest_hours"), field<&M::limitWeekHours>("limit_week_hours"),
    field<&M::nightEnd>("night_end"), field<&M::nightStart>("night_start"),
    field<&M::ordersPerStaff>("orders_per_staff"),
    field<&M::overtimeDayMultiplier>("overtime_day_multiplier"),
    field<&M::overtimeMode>("overtime_mode"),
    field<&M::overtimeNightMultiplier>("overtime_night_multiplier"),
    field<&M::periodStartDay>("period_start_day"), field<&M::requireGeofence>("require_geofence"),
    field<&M::workingDaysPerMonth>("working_days_per_month"))

VELTO_API_FIELDS(BranchRules, field<&M::branchId>("branch_id"),
                 field<&M::branchName>("branch_name"), field<&M::overridden>("overridden"),
                 field<&M::updatedAt>("updated_at"))

} // namespace velto::api
