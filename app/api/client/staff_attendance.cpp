/*
 * Ties the attendance structs to their wire format by pairing C++ members with snake_case keys.
 * Each table belongs to a struct in the header that carries a matching VELTO_API_MODEL line, and M
 * stands for that struct inside the table. A new member needs an entry here as well as its
 * declaration, since a member that isn't listed has no key. The member side is checked by the
 * compiler, so a renamed member breaks the build, but the key is just a string, and a typo in it
 * goes unnoticed until real data passes through.
 */
#include "api/client/staff_attendance.h"

namespace velto::api {

// Entries follow the order of the members in the header, so the two can be compared side by side
// to find a missing one. The key isn't always a guide to the neighbouring entry: check_out_reason,
// edit_reason and punch_reason are three separate texts, and created_by and edited_by are two
// separate people fields. As a worked pair, checkInDistanceMeters goes with
// "check_in_distance_meters". The request tables further down leave out explicitNulls on purpose
// of form: it is a member of those structs but has no key, so it never shows up as a field of its
// own.
VELTO_API_FIELDS(
    AttendanceRecord, field<&M::branchId>("branch_id"), field<&M::businessDate>("business_date"),
    field<&M::checkInAt>("check_in_at"),
    field<&M::checkInDistanceMeters>("check_in_distance_meters"),
    field<&M::checkInLatitude>("check_in_latitude"),
    field<&M::checkInLongitude>("check_in_longitude"), field<&M::checkInMethod>("check_in_method"),
    field<&M::checkOutAt>("check_out_at"),
    field<&M::checkOutDistanceMeters>("check_out_distance_meters"),
    field<&M::checkOutLatitude>("check_out_latitude"),
    field<&M::checkOutLongitude>("check_out_longitude"),
    field<&M::checkOutMethod>("check_out_method"), field<&M::checkOutReason>("check_out_reason"),
    field<&M::coverStatus>("cover_status"), field<&M::coveredEmployeeId>("covered_employee_id"),
    field<&M::createdAt>("created_at"), field<&M::createdBy>("created_by"),
    field<&M::earlyLeaveMinutes>("early_leave_minutes"), field<&M::editReason>("edit_reason"),
    field<&M::editedBy>("edited_by"), field<&M::employeeId>("employee_id"),
    field<&M::employeeName>("employee_name"), field<&M::id>("id"), field<&M::isManual>("is_manual"),
    field<&M::lateMinutes>("late_minutes"), field<&M::monthClosed>("month_closed"),
    field<&M::notes>("notes"), field<&M::orgId>("org_id"),
    field<&M::overtimeMinutes>("overtime_minutes"), field<&M::overtimeStatus>("overtime_status"),
    field<&M::punchReason>("punch_reason"), field<&M::scheduledEndAt>("scheduled_end_at"),
    field<&M::scheduledStartAt>("scheduled_start_at"), field<&M::status>("status"),
    field<&M::statusOverridden>("status_overridden"), field<&M::trackingOff>("tracking_off"),
    field<&M::updatedAt>("updated_at"), field<&M::workShiftId>("work_shift_id"),
    field<&M::workShiftName>("work_shift_name"), field<&M::workedMinutes>("worked_minutes"))

VELTO_API_FIELDS(AttendanceSummary, field<&M::absentDays>("absent_days"),
                 field<&M::employeeId>("employee_id"), field<&M::employeeName>("employee_name"),
                 field<&M::halfDays>("half_days"), field<&M::lateDays>("late_days"),
                 field<&M::leaveDays>("leave_days"), field<&M::presentDays>("present_days"),
                 field<&M::totalLateMinutes>("total_late_minutes"),
                 field<&M::totalOvertimeMinutes>("total_overtime_minutes"),
                 field<&M::totalWorkedMinutes>("total_worked_minutes"))

VELTO_API_FIELDS(AttendanceFlag, field<&M::attendanceRecordId>("attendance_record_id"),
                 field<&M::branchId>("branch_id"), field<&M::deductionId>("deduction_id"),
                 field<&M::deductionStatus>("deduction_status"),
                 field<&M::detectedAt>("detected_at"), field<&M::employeeId>("employee_id"),
                 field<&M::employeeName>("employee_name"), field<&M::id>("id"),
                 field<&M::kind>("kind"), field<&M::minutesAway>("minutes_away"),
                 field<&M::resolution>("resolution"), field<&M::resolvedAt>("resolved_at"),
                 field<&M::suggestedDeductionPiastres>("suggested_deduction_piastres"))

VELTO_API_FIELDS(PresenceRow, field<&M::branchName>("branch_name"),
                 field<&M::checkInAt>("check_in_at"), field<&M::checkOutAt>("check_out_at"),
                 field<&M::employeeId>("employee_id"), field<&M::employeeName>("employee_name"),
                 field<&M::jobTitle>("job_title"), field<&M::lateMinutes>("late_minutes"),
                 field<&M::punchOpensAt>("punch_opens_at"),
                 field<&M::scheduledMinutes>("scheduled_minutes"), field<&M::state>("state"),
                 field<&M::workedMinutes>("worked_minutes"))

VELTO_API_FIELDS(TeamPresence, field<&M::absent>("absent"),
                 field<&M::businessDate>("business_date"), field<&M::late>("late"),
                 field<&M::onLeave>("on_leave"), field<&M::plannedMinutes>("planned_minutes"),
                 field<&M::present>("present"), field<&M::rows>("rows"),
                 field<&M::timezone>("timezone"), field<&M::workedMinutes>("worked_minutes"))

VELTO_API_FIELDS(ManualRecordRequest, field<&M::branchId>("branch_id"),
                 field<&M::businessDate>("business_date"), field<&M::checkInAt>("check_in_at"),
                 field<&M::checkOutAt>("check_out_at"), field<&M::employeeId>("employee_id"),
                 field<&M::notes>("notes"), field<&M::reason>("reason"),
                 field<&M::status>("status"), field<&M::workShiftId>("work_shift_id"))

VELTO_API_FIELDS(CorrectRecordRequest, field<&M::checkInAt>("check_in_at"),
                 field<&M::checkOutAt>("check_out_at"), field<&M::notes>("notes"),
                 field<&M::reason>("reason"), field<&M::status>("status"))

VELTO_API_FIELDS(PunchFor, field<&M::employeeId>("employee_id"), field<&M::offline>("offline"),
                 field<&M::reason>("reason"))

VELTO_API_FIELDS(ResolveFlag, field<&M::action>("action"),
                 field<&M::amountPiastres>("amount_piastres"), field<&M::reason>("reason"))

VELTO_API_FIELDS(Decide, field<&M::approve>("approve"))

} // namespace velto::api
