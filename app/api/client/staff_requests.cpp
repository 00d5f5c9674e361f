/*
 * Binds the members of the staff request structs to the snake_case keys they travel under. A
 * request is opened with CreateStaffRequest, answered with RequestDecision and read back as
 * StaffRequest, which repeats every key of the create body and adds identity, decision,
 * cancellation and display data. There is no logic or shared state here, just the three tables.
 */
#include "api/client/staff_requests.h"

namespace velto::api {

// The member pointer is a template argument, so a misspelt member fails to compile, while a
// misspelt key string compiles and simply stops matching. When renaming, treat the string as the
// fixed part. Keys differ between the structs where the members do: the remark is "note" in
// RequestDecision, but StaffRequest has "decision_note" and "cancel_note". The explicitNulls
// members of the two request bodies are absent from the tables because they are not keys
// themselves.
VELTO_API_FIELDS(StaffRequest, field<&M::attendanceRecordId>("attendance_record_id"),
                 field<&M::canDecide>("can_decide"), field<&M::cancelNote>("cancel_note"),
                 field<&M::cancelledAt>("cancelled_at"), field<&M::cancelledBy>("cancelled_by"),
                 field<&M::cancelledByName>("cancelled_by_name"),
                 field<&M::createdAt>("created_at"), field<&M::decidedAt>("decided_at"),
                 field<&M::decidedBy>("decided_by"), field<&M::decidedByName>("decided_by_name"),
                 field<&M::decisionNote>("decision_note"), field<&M::employeeId>("employee_id"),
                 field<&M::employeeName>("employee_name"), field<&M::endDate>("end_date"),
                 field<&M::fromTime>("from_time"), field<&M::id>("id"),
                 field<&M::isHalfDay>("is_half_day"), field<&M::isOwn>("is_own"),
                 field<&M::isPaid>("is_paid"), field<&M::kind>("kind"),
                 field<&M::leaveHalf>("leave_half"), field<&M::leaveTypeId>("leave_type_id"),
                 field<&M::leaveTypeName>("leave_type_name"), field<&M::location>("location"),
                 field<&M::monthClosed>("month_closed"), field<&M::onDate>("on_date"),
                 field<&M::orgId>("org_id"), field<&M::paidDefault>("paid_default"),
                 field<&M::reason>("reason"), field<&M::recordCheckInAt>("record_check_in_at"),
                 field<&M::recordCheckOutAt>("record_check_out_at"), field<&M::status>("status"),
                 field<&M::title>("title"), field<&M::toOwner>("to_owner"),
                 field<&M::toTime>("to_time"), field<&M::updatedAt>("updated_at"),
                 field<&M::workShiftId>("work_shift_id"), field<&M::workedDates>("worked_dates"))

VELTO_API_FIELDS(CreateStaffRequest, field<&M::attendanceRecordId>("attendance_record_id"),
                 field<&M::employeeId>("employee_id"), field<&M::endDate>("end_date"),
                 field<&M::fromTime>("from_time"), field<&M::isHalfDay>("is_half_day"),
                 field<&M::isPaid>("is_paid"), field<&M::kind>("kind"),
                 field<&M::leaveHalf>("leave_half"), field<&M::leaveTypeId>("leave_type_id"),
                 field<&M::location>("location"), field<&M::onDate>("on_date"),
                 field<&M::reason>("reason"), field<&M::title>("title"),
                 field<&M::toTime>("to_time"), field<&M::workShiftId>("work_shift_id"))

VELTO_API_FIELDS(RequestDecision, field<&M::isPaid>("is_paid"), field<&M::note>("note"),
                 field<&M::status>("status"))

} // namespace velto::api
