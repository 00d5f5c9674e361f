/*
 * Binds the roster structs to their snake_case keys, so that a week can be read, changed and
 * judged through typed members. RosterView is the hub: its table follows those of the row types it
 * gathers, such as DateSet, OpenShift and RosterShift. Around it stand small bodies that act on a
 * roster, among them PublishWeek, PostOpenShift, DecideSuggestion and DecideRoster. Coverage and
 * fairness form two further groups, in which shared row types appear in more than one parent. The
 * tables hold no state and calculate nothing.
 */
#include "api/client/staff_roster.h"

namespace velto::api {

// In each table the entries follow the alphabetical member order of the struct, which makes a
// forgotten member easy to spot when the two are compared. A new member needs an entry here as
// well as a declaration, since declaring it does not name a key. Keys are written out by hand and
// cannot be derived blindly from the member: accepted4w is "accepted_4w", and checkinWindowMinutes
// is "checkin_window_minutes" with checkin as one word, although StaffRequest spells
// "record_check_in_at". Text such as "from" and "to" is likewise matched per struct, so reusing a
// key in another table is no conflict.
VELTO_API_FIELDS(DateSet, field<&M::date>("date"), field<&M::dayOff>("day_off"),
                 field<&M::employeeId>("employee_id"))

VELTO_API_FIELDS(ElsewhereShift, field<&M::branchId>("branch_id"),
                 field<&M::branchName>("branch_name"),
                 field<&M::crossesMidnight>("crosses_midnight"), field<&M::date>("date"),
                 field<&M::employeeId>("employee_id"), field<&M::endTime>("end_time"),
                 field<&M::shiftName>("shift_name"), field<&M::startTime>("start_time"),
                 field<&M::workShiftId>("work_shift_id"))

VELTO_API_FIELDS(HolidayView, field<&M::decidedAt>("decided_at"),
                 field<&M::decidedBy>("decided_by"), field<&M::decision>("decision"),
                 field<&M::nameAr>("name_ar"), field<&M::nameEn>("name_en"),
                 field<&M::onDate>("on_date"))

VELTO_API_FIELDS(OpenShift, field<&M::branchId>("branch_id"), field<&M::claimedAt>("claimed_at"),
                 field<&M::claimedBy>("claimed_by"), field<&M::claimedByName>("claimed_by_name"),
                 field<&M::endAt>("end_at"), field<&M::id>("id"), field<&M::onDate>("on_date"),
                 field<&M::shiftName>("shift_name"), field<&M::startAt>("start_at"),
                 field<&M::status>("status"), field<&M::workShiftId>("work_shift_id"))

VELTO_API_FIELDS(RosterPerson, field<&M::cantWorkDays>("cant_work_days"),
                 field<&M::departmentId>("department_id"), field<&M::employeeId>("employee_id"),
                 field<&M::gender>("gender"), field<&M::name>("name"),
                 field<&M::prefTime>("pref_time"), field<&M::prefsSetBy>("prefs_set_by"))

VELTO_API_FIELDS(RosterShift, field<&M::branchId>("branch_id"), field<&M::changed>("changed"),
                 field<&M::crossesMidnight>("crosses_midnight"), field<&M::date>("date"),
                 field<&M::employeeId>("employee_id"), field<&M::employeeName>("employee_name"),
                 field<&M::endAt>("end_at"), field<&M::endTime>("end_time"),
                 field<&M::fromOverride>("from_override"), field<&M::onLeave>("on_leave"),
                 field<&M::shiftName>("shift_name"), field<&M::startAt>("start_at"),
                 field<&M::startTime>("start_time"), field<&M::timesEdited>("times_edited"),
                 field<&M::workShiftId>("work_shift_id"))

VELTO_API_FIELDS(WorkShiftBrief, field<&M::branchId>("branch_id"),
                 field<&M::checkinWindowMinutes>("checkin_window_minutes"),
                 field<&M::crossesMidnight>("crosses_midnight"), field<&M::dayTimes>("day_times"),
                 field<&M::endTime>("end_time"), field<&M::graceMinutes>("grace_minutes"),
                 field<&M::id>("id"), field<&M::name>("name"), field<&M::startTime>("start_time"),
                 field<&M::validDays>("valid_days"))

VELTO_API_FIELDS(RosterView, field<&M::branchId>("branch_id"), field<&M::dateSets>("date_sets"),
                 field<&M::elsewhere>("elsewhere"), field<&M::from>("from"),
                 field<&M::holidays>("holidays"),
                 field<&M::limitsUnconfirmed>("limits_unconfirmed"),
                 field<&M::openShifts>("open_shifts"), field<&M::publishedWeeks>("published_weeks"),
                 field<&M::shifts>("shifts"), field<&M::staff>("staff"), field<&M::to>("to"),
                 field<&M::warnings>("warnings"), field<&M::workShifts>("work_shifts"))

VELTO_API_FIELDS(PublishWeek, field<&M::branchId>("branch_id"), field<&M::weekStart>("week_start"))

VELTO_API_FIELDS(PostOpenShift, field<&M::branchId>("branch_id"), field<&M::onDate>("on_date"),
                 field<&M::workShiftId>("work_shift_id"))

VELTO_API_FIELDS(ClaimDecision, field<&M::status>("status"), field<&M::warnings>("warnings"))

VELTO_API_FIELDS(Swap, field<&M::createdAt>("created_at"), field<&M::id>("id"),
                 field<&M::peerDate>("peer_date"), field<&M::peerId>("peer_id"),
                 field<&M::peerName>("peer_name"), field<&M::peerShiftId>("peer_shift_id"),
                 field<&M::peerShiftName>("peer_shift_name"),
                 field<&M::requesterDate>("requester_date"), field<&M::requesterId>("requester_id"),
                 field<&M::requesterName>("requester_name"),
                 field<&M::requesterShiftId>("requester_shift_id"),
                 field<&M::requesterShiftName>("requester_shift_name"), field<&M::status>("status"))

VELTO_API_FIELDS(CoverageNeed, field<&M::bandEnd>("band_end"), field<&M::bandStart>("band_start"),
                 field<&M::dayOfWeek>("day_of_week"), field<&M::departmentId>("department_id"),
                 field<&M::staff>("staff"))

VELTO_API_FIELDS(CoverageView, field<&M::derived>("derived"), field<&M::needs>("needs"),
                 field<&M::ordersPerStaff>("orders_per_staff"), field<&M::source>("source"))

VELTO_API_FIELDS(PutCoverage, field<&M::branchId>("branch_id"), field<&M::needs>("needs"))

VELTO_API_FIELDS(Suggestion, field<&M::byDefault>("by_default"),
                 field<&M::confidence>("confidence"), field<&M::date>("date"),
                 field<&M::employeeId>("employee_id"), field<&M::employeeName>("employee_name"),
                 field<&M::endTime>("end_time"), field<&M::fromEmployeeId>("from_employee_id"),
                 field<&M::fromEmployeeName>("from_employee_name"), field<&M::id>("id"),
                 field<&M::reasonArgs>("reason_args"), field<&M::reasonKey>("reason_key"),
                 field<&M::shiftName>("shift_name"), field<&M::startTime>("start_time"),
                 field<&M::workShiftId>("work_shift_id"))

VELTO_API_FIELDS(DecideSuggestion, field<&M::accept>("accept"), field<&M::branchId>("branch_id"),
                 field<&M::id>("id"))

VELTO_API_FIELDS(FairnessRow, field<&M::accepted>("accepted"), field<&M::gender>("gender"),
                 field<&M::nightShifts>("night_shifts"), field<&M::people>("people"),
                 field<&M::shifts>("shifts"), field<&M::suggested>("suggested"),
                 field<&M::willing>("willing"))

VELTO_API_FIELDS(BranchFairness, field<&M::accepted>("accepted"), field<&M::branchId>("branch_id"),
                 field<&M::branchName>("branch_name"),
                 field<&M::byDefaultDecided>("by_default_decided"), field<&M::decided>("decided"),
                 field<&M::flagged>("flagged"), field<&M::gapPoints>("gap_points"),
                 field<&M::learningFrozen>("learning_frozen"), field<&M::rows>("rows"))

VELTO_API_FIELDS(FairnessView, field<&M::accepted4w>("accepted_4w"),
                 field<&M::branches>("branches"), field<&M::decided4w>("decided_4w"),
                 field<&M::learningFrozen>("learning_frozen"), field<&M::month>("month"),
                 field<&M::rows>("rows"))

VELTO_API_FIELDS(FairnessAudit, field<&M::branchId>("branch_id"),
                 field<&M::computedAt>("computed_at"), field<&M::flagged>("flagged"),
                 field<&M::month>("month"), field<&M::report>("report"))

VELTO_API_FIELDS(HolidayDecision, field<&M::decision>("decision"))

VELTO_API_FIELDS(DecideRoster, field<&M::approve>("approve"))

} // namespace velto::api
