/*
 * Binds the structs for shift definitions, weekly assignments and single days to their snake_case
 * keys. The data goes from general to specific: WorkShift defines a shift, ScheduleAssignment ties
 * it to an employee and weekday over a span of dates, and ResolvedShift describes it for one
 * employee on one date, with scheduled start and end. DayView groups shifts and warnings for such
 * a day. The request tables act at these same levels, from UpsertWorkShiftRequest down to
 * PutTimesRequest. What links them is work_shift_id and employee_id, not any state kept here.
 */
#include "api/client/staff_shifts.h"

namespace velto::api {

// DayTime and DayBlock look alike but are not interchangeable: the first is keyed by day_of_week,
// the second by work_shift_id. Request tables are narrower than what is read back.
// UpsertWorkShiftRequest has no id, org_id, timestamps, crosses_midnight or over_presence_cap, and
// CreateAssignmentRequest has no id, org_id, created_at or work_shift_name, so a read object
// cannot be echoed as it is. PutDayRequest has a reason and a list of shifts for a date, while
// PutTimesRequest addresses one shift by employee, date and work_shift_id. The shift's name is
// "name" in ResolvedShift but "work_shift_name" in ScheduleAssignment.
VELTO_API_FIELDS(DayTime, field<&M::dayOfWeek>("day_of_week"), field<&M::endTime>("end_time"),
                 field<&M::startTime>("start_time"))

VELTO_API_FIELDS(WorkShift, field<&M::branchId>("branch_id"),
                 field<&M::breakMinutes>("break_minutes"),
                 field<&M::checkinWindowMinutes>("checkin_window_minutes"),
                 field<&M::createdAt>("created_at"), field<&M::crossesMidnight>("crosses_midnight"),
                 field<&M::dayTimes>("day_times"), field<&M::endTime>("end_time"),
                 field<&M::graceMinutes>("grace_minutes"),
                 field<&M::halfDayThresholdMinutes>("half_day_threshold_minutes"),
                 field<&M::id>("id"), field<&M::isActive>("is_active"), field<&M::name>("name"),
                 field<&M::orgId>("org_id"), field<&M::otDayMultiplier>("ot_day_multiplier"),
                 field<&M::otNightMultiplier>("ot_night_multiplier"),
                 field<&M::overPresenceCap>("over_presence_cap"),
                 field<&M::overtimeMultiplier>("overtime_multiplier"),
                 field<&M::overtimeThresholdMinutes>("overtime_threshold_minutes"),
                 field<&M::paidBreak>("paid_break"), field<&M::startTime>("start_time"),
                 field<&M::updatedAt>("updated_at"), field<&M::validDays>("valid_days"))

VELTO_API_FIELDS(ScheduleAssignment, field<&M::branchId>("branch_id"),
                 field<&M::createdAt>("created_at"), field<&M::dayOfWeek>("day_of_week"),
                 field<&M::effectiveFrom>("effective_from"), field<&M::effectiveTo>("effective_to"),
                 field<&M::employeeId>("employee_id"), field<&M::id>("id"),
                 field<&M::orgId>("org_id"), field<&M::workShiftId>("work_shift_id"),
                 field<&M::workShiftName>("work_shift_name"))

VELTO_API_FIELDS(LabourWarning, field<&M::date>("date"), field<&M::employeeId>("employee_id"),
                 field<&M::kind>("kind"), field<&M::limitMinutes>("limit_minutes"),
                 field<&M::minutes>("minutes"))

VELTO_API_FIELDS(ResolvedShift, field<&M::branchId>("branch_id"),
                 field<&M::breakMinutes>("break_minutes"),
                 field<&M::checkinWindowMinutes>("checkin_window_minutes"),
                 field<&M::crossesMidnight>("crosses_midnight"),
                 field<&M::employeeId>("employee_id"), field<&M::endTime>("end_time"),
                 field<&M::fromOverride>("from_override"), field<&M::graceMinutes>("grace_minutes"),
                 field<&M::halfDayThresholdMinutes>("half_day_threshold_minutes"),
                 field<&M::name>("name"), field<&M::onDate>("on_date"),
                 field<&M::overtimeMultiplier>("overtime_multiplier"),
                 field<&M::overtimeThresholdMinutes>("overtime_threshold_minutes"),
                 field<&M::paidBreak>("paid_break"), field<&M::scheduledEndAt>("scheduled_end_at"),
                 field<&M::scheduledStartAt>("scheduled_start_at"),
                 field<&M::startTime>("start_time"), field<&M::timesEdited>("times_edited"),
                 field<&M::workShiftId>("work_shift_id"))

VELTO_API_FIELDS(DayView, field<&M::employeeId>("employee_id"),
                 field<&M::followsPattern>("follows_pattern"), field<&M::onDate>("on_date"),
                 field<&M::shifts>("shifts"), field<&M::warnings>("warnings"))

VELTO_API_FIELDS(MoveView, field<&M::from>("from"), field<&M::to>("to"))

VELTO_API_FIELDS(UpsertWorkShiftRequest, field<&M::branchId>("branch_id"),
                 field<&M::breakMinutes>("break_minutes"),
                 field<&M::checkinWindowMinutes>("checkin_window_minutes"),
                 field<&M::dayTimes>("day_times"), field<&M::endTime>("end_time"),
                 field<&M::graceMinutes>("grace_minutes"),
                 field<&M::halfDayThresholdMinutes>("half_day_threshold_minutes"),
                 field<&M::isActive>("is_active"), field<&M::name>("name"),
                 field<&M::otDayMultiplier>("ot_day_multiplier"),
                 field<&M::otNightMultiplier>("ot_night_multiplier"),
                 field<&M::overtimeMultiplier>("overtime_multiplier"),
                 field<&M::overtimeThresholdMinutes>("overtime_threshold_minutes"),
                 field<&M::paidBreak>("paid_break"), field<&M::startTime>("start_time"),
                 field<&M::validDays>("valid_days"))

VELTO_API_FIELDS(CreateAssignmentRequest, field<&M::branchId>("branch_id"),
                 field<&M::dayOfWeek>("day_of_week"), field<&M::effectiveFrom>("effective_from"),
                 field<&M::effectiveTo>("effective_to"), field<&M::employeeId>("employee_id"),
                 field<&M::workShiftId>("work_shift_id"))

VELTO_API_FIELDS(DayBlock, field<&M::endTime>("end_time"), field<&M::startTime>("start_time"),
                 field<&M::workShiftId>("work_shift_id"))

VELTO_API_FIELDS(PutDayRequest, field<&M::branchId>("branch_id"),
                 field<&M::employeeId>("employee_id"), field<&M::onDate>("on_date"),
                 field<&M::reason>("reason"), field<&M::shifts>("shifts"))

VELTO_API_FIELDS(MoveShiftRequest, field<&M::employeeId>("employee_id"),
                 field<&M::onDate>("on_date"), field<&M::toEmployeeId>("to_employee_id"),
                 field<&M::workShiftId>("work_shift_id"))

VELTO_API_FIELDS(PutTimesRequest, field<&M::employeeId>("employee_id"),
                 field<&M::endTime>("end_time"), field<&M::onDate>("on_date"),
                 field<&M::startTime>("start_time"), field<&M::workShiftId>("work_shift_id"))

} // namespace velto::api
