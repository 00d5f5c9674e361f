// Generated fixtures: every model of these domains reads an object holding each of its keys and
// writes it back key for key; every operation sends its method, encoded path, query in order and
// body.
#include "domain_cases.h"

#include "api/client/staff.h"
#include "api/client/staff_attendance.h"
#include "api/client/staff_payroll.h"
#include "api/client/staff_people.h"
#include "api/client/staff_pool.h"
#include "api/client/staff_reports.h"
#include "api/client/staff_requests.h"
#include "api/client/staff_roster.h"
#include "api/client/staff_rules.h"
#include "api/client/staff_shifts.h"

namespace velto::api::testing {

// Pairs each staff model with the address of domainRoundTrip for that type and one JSON object to
// feed it. Taking the address instantiates the template, so a model that lacks what the round trip
// uses stops the build. The sample values follow a scheme: strings are mostly v_ plus their own
// key, whole numbers are 7, fractions 1.5, flags true and instants one fixed UTC time. A string
// field filled from the wrong key comes back naming that key, and a field that is written but not
// read comes back as 0 or false instead of 7 or true.
std::vector<DomainModelCase> staffModelCases()
{
    // Nested models have a row of their own and are also spelled out inside their parents, so one
    // new key means several edits. A key added to LabourWarning belongs in its own row and in
    // DayView, MoveView (twice, under from and to), RosterView and ClaimDecision. Some values
    // leave the naming scheme: a late tier's kind is the word minutes, fields such as breakdown,
    // offline and reason_args hold the mixed array [1,"a"], which needs a field able to carry
    // arbitrary JSON, and reason_vars holds the small object {"ar":"x"}.
    return {
        {"Employee", &domainRoundTrip<Employee>,
         R"json({"advance_cap_piastres":7,"advance_within_cap":true,"app_access":true,"base_salary_piastres":7,"branch_ids":["v_branch_ids"],"cant_work_days":[7],"created_at":"2024-05-01T09:30:00.000Z","department_id":"v_department_id","department_name":"v_department_name","device_last_seen":"2024-05-01T09:30:00.000Z","device_model":"v_device_model","device_since":"2024-05-01T09:30:00.000Z","email":"v_email","emergency_contact_name":"v_emergency_contact_name","emergency_contact_phone":"v_emergency_contact_phone","employee_code":"v_employee_code","employment_status":"v_employment_status","gender":"v_gender","hire_date":"v_hire_date","id":"v_id","job_title":"v_job_title","kind":"v_kind","name":"v_name","national_id":"v_national_id","notes":"v_notes","on_payroll":true,"org_id":"v_org_id","pay_account":"v_pay_account","pay_method":"v_pay_method","phone":"v_phone","photo_url":"v_photo_url","pref_time":"v_pref_time","role":"v_role","salary_set":true,"termination_date":"v_termination_date","updated_at":"2024-05-01T09:30:00.000Z","user_id":"v_user_id"})json"},
        {"LinkableUser", &domainRoundTrip<LinkableUser>,
         R"json({"email":"v_email","name":"v_name","phone":"v_phone","role":"v_role","user_id":"v_user_id"})json"},
        {"Department", &domainRoundTrip<Department>,
         R"json({"created_at":"2024-05-01T09:30:00.000Z","employee_count":7,"id":"v_id","manager_name":"v_manager_name","manager_user_id":"v_manager_user_id","name":"v_name","org_id":"v_org_id","updated_at":"2024-05-01T09:30:00.000Z"})json"},
        {"PreferenceChange", &domainRoundTrip<PreferenceChange>,
         R"json({"cant_work_days":[7],"changed_by_name":"v_changed_by_name","created_at":"2024-05-01T09:30:00.000Z","note":"v_note","pref_time":"v_pref_time","source":"v_source"})json"},
        {"CreateEmployeeRequest",
         &domainRoundTrip<CreateEmployeeRequest>, R"json({"app_access":true,"base_salary_piastres":7,"branch_id":"v_branch_id","branch_ids":["v_branch_ids"],"department_id":"v_department_id","employee_code":"v_employee_code","gender":"v_gender","hire_date":"v_hire_date","job_title":"v_job_title","name":"v_name","phone":"v_phone","user_id":"v_user_id"})json"},
        {"PutEmployeeRequest", &domainRoundTrip<PutEmployeeRequest>,
         R"json({"app_access":true,"base_salary_piastres":7,"branch_ids":["v_branch_ids"],"department_id":"v_department_id","emergency_contact_name":"v_emergency_contact_name","emergency_contact_phone":"v_emergency_contact_phone","employee_code":"v_employee_code","employment_status":"v_employment_status","gender":"v_gender","hire_date":"v_hire_date","job_title":"v_job_title","name":"v_name","national_id":"v_national_id","notes":"v_notes","on_payroll":true,"pay_account":"v_pay_account","pay_method":"v_pay_method","phone":"v_phone","photo_url":"v_photo_url","termination_date":"v_termination_date"})json"},
        {"Preferences", &domainRoundTrip<Preferences>,
         R"json({"cant_work_days":[7],"note":"v_note","pref_time":"v_pref_time"})json"},
        {"UpsertDepartmentRequest", &domainRoundTrip<UpsertDepartmentRequest>,
         R"json({"manager_user_id":"v_manager_user_id","name":"v_name"})json"},
        {"WorkShift", &domainRoundTrip<WorkShift>,
         R"json({"branch_id":"v_branch_id","break_minutes":7,"checkin_window_minutes":7,"created_at":"2024-05-01T09:30:00.000Z","crosses_midnight":true,"day_times":[{"day_of_week":7,"end_time":"v_end_time","start_time":"v_start_time"}],"end_time":"v_end_time","grace_minutes":7,"half_day_threshold_minutes":7,"id":"v_id","is_active":true,"name":"v_name","org_id":"v_org_id","ot_day_multiplier":1.5,"ot_night_multiplier":1.5,"over_presence_cap":true,"overtime_multiplier":1.5,"overtime_threshold_minutes":7,"paid_break":true,"start_time":"v_start_time","updated_at":"2024-05-01T09:30:00.000Z","valid_days":[7]})json"},
        {"DayTime", &domainRoundTrip<DayTime>,
         R"json({"day_of_week":7,"end_time":"v_end_time","start_time":"v_start_time"})json"},
        {"ScheduleAssignment", &domainRoundTrip<ScheduleAssignment>,
         R"json({"branch_id":"v_branch_id","created_at":"2024-05-01T09:30:00.000Z","day_of_week":7,"effective_from":"v_effective_from","effective_to":"v_effective_to","employee_id":"v_employee_id","id":"v_id","org_id":"v_org_id","work_shift_id":"v_work_shift_id","work_shift_name":"v_work_shift_name"})json"},
        {"DayView", &domainRoundTrip<DayView>,
         R"json({"employee_id":"v_employee_id","follows_pattern":true,"on_date":"v_on_date","shifts":[{"branch_id":"v_branch_id","break_minutes":7,"checkin_window_minutes":7,"crosses_midnight":true,"employee_id":"v_employee_id","end_time":"v_end_time","from_override":true,"grace_minutes":7,"half_day_threshold_minutes":7,"name":"v_name","on_date":"v_on_date","overtime_multiplier":1.5,"overtime_threshold_minutes":7,"paid_break":true,"scheduled_end_at":"2024-05-01T09:30:00.000Z","scheduled_start_at":"2024-05-01T09:30:00.000Z","start_time":"v_start_time","times_edited":true,"work_shift_id":"v_work_shift_id"}],"warnings":[{"date":"v_date","employee_id":"v_employee_id","kind":"v_kind","limit_minutes":7,"minutes":7}]})json"},
        {"ResolvedShift", &domainRoundTrip<ResolvedShift>,
         R"json({"branch_id":"v_branch_id","break_minutes":7,"checkin_window_minutes":7,"crosses_midnight":true,"employee_id":"v_employee_id","end_time":"v_end_time","from_override":true,"grace_minutes":7,"half_day_threshold_minutes":7,"name":"v_name","on_date":"v_on_date","overtime_multiplier":1.5,"overtime_threshold_minutes":7,"paid_break":true,"scheduled_end_at":"2024-05-01T09:30:00.000Z","scheduled_start_at":"2024-05-01T09:30:00.000Z","start_time":"v_start_time","times_edited":true,"work_shift_id":"v_work_shift_id"})json"},
        {"LabourWarning", &domainRoundTrip<LabourWarning>,
         R"json({"date":"v_date","employee_id":"v_employee_id","kind":"v_kind","limit_minutes":7,"minutes":7})json"},
        {"MoveView", &domainRoundTrip<MoveView>,
         R"json({"from":{"employee_id":"v_employee_id","follows_pattern":true,"on_date":"v_on_date","shifts":[{"branch_id":"v_branch_id","break_minutes":7,"checkin_window_minutes":7,"crosses_midnight":true,"employee_id":"v_employee_id","end_time":"v_end_time","from_override":true,"grace_minutes":7,"half_day_threshold_minutes":7,"name":"v_name","on_date":"v_on_date","overtime_multiplier":1.5,"overtime_threshold_minutes":7,"paid_break":true,"scheduled_end_at":"2024-05-01T09:30:00.000Z","scheduled_start_at":"2024-05-01T09:30:00.000Z","start_time":"v_start_time","times_edited":true,"work_shift_id":"v_work_shift_id"}],"warnings":[{"date":"v_date","employee_id":"v_employee_id","kind":"v_kind","limit_minutes":7,"minutes":7}]},"to":{"employee_id":"v_employee_id","follows_pattern":true,"on_date":"v_on_date","shifts":[{"branch_id":"v_branch_id","break_minutes":7,"checkin_window_minutes":7,"crosses_midnight":true,"employee_id":"v_employee_id","end_time":"v_end_time","from_override":true,"grace_minutes":7,"half_day_threshold_minutes":7,"name":"v_name","on_date":"v_on_date","overtime_multiplier":1.5,"overtime_threshold_minutes":7,"paid_break":true,"scheduled_end_at":"2024-05-01T09:30:00.000Z","scheduled_start_at":"2024-05-01T09:30:00.000Z","start_time":"v_start_time","times_edited":true,"work_shift_id":"v_work_shift_id"}],"warnings":[{"date":"v_date","employee_id":"v_employee_id","kind":"v_kind","limit_minutes":7,"minutes":7}]}})json"},
        {"UpsertWorkShiftRequest", &domainRoundTrip<UpsertWorkShiftRequest>,
         R"json({"branch_id":"v_branch_id","break_minutes":7,"checkin_window_minutes":7,"day_times":[{"day_of_week":7,"end_time":"v_end_time","start_time":"v_start_time"}],"end_time":"v_end_time","grace_minutes":7,"half_day_threshold_minutes":7,"is_active":true,"name":"v_name","ot_day_multiplier":1.5,"ot_night_multiplier":1.5,"overtime_multiplier":1.5,"overtime_threshold_minutes":7,"paid_break":true,"start_time":"v_start_time","valid_days":[7]})json"},
        {"CreateAssignmentRequest", &domainRoundTrip<CreateAssignmentRequest>,
         R"json({"branch_id":"v_branch_id","day_of_week":7,"effective_from":"v_effective_from","effective_to":"v_effective_to","employee_id":"v_employee_id","work_shift_id":"v_work_shift_id"})json"},
        {"PutDayRequest",
         &domainRoundTrip<PutDayRequest>, R"json({"branch_id":"v_branch_id","employee_id":"v_employee_id","on_date":"v_on_date","reason":"v_reason","shifts":[{"end_time":"v_end_time","start_time":"v_start_time","work_shift_id":"v_work_shift_id"}]})json"},
        {"DayBlock", &domainRoundTrip<DayBlock>,
         R"json({"end_time":"v_end_time","start_time":"v_start_time","work_shift_id":"v_work_shift_id"})json"},
        {"MoveShiftRequest", &domainRoundTrip<MoveShiftRequest>,
         R"json({"employee_id":"v_employee_id","on_date":"v_on_date","to_employee_id":"v_to_employee_id","work_shift_id":"v_work_shift_id"})json"},
        {"PutTimesRequest", &domainRoundTrip<PutTimesRequest>,
         R"json({"employee_id":"v_employee_id","end_time":"v_end_time","on_date":"v_on_date","start_time":"v_start_time","work_shift_id":"v_work_shift_id"})json"},
        {"RosterView", &domainRoundTrip<RosterView>,
         R"json({"branch_id":"v_branch_id","date_sets":[{"date":"v_date","day_off":true,"employee_id":"v_employee_id"}],"elsewhere":[{"branch_id":"v_branch_id","branch_name":"v_branch_name","crosses_midnight":true,"date":"v_date","employee_id":"v_employee_id","end_time":"v_end_time","shift_name":"v_shift_name","start_time":"v_start_time","work_shift_id":"v_work_shift_id"}],"from":"v_from","holidays":[{"decided_at":"2024-05-01T09:30:00.000Z","decided_by":"v_decided_by","decision":"v_decision","name_ar":"v_name_ar","name_en":"v_name_en","on_date":"v_on_date"}],"limits_unconfirmed":true,"open_shifts":[{"branch_id":"v_branch_id","claimed_at":"2024-05-01T09:30:00.000Z","claimed_by":"v_claimed_by","claimed_by_name":"v_claimed_by_name","end_at":"2024-05-01T09:30:00.000Z","id":"v_id","on_date":"v_on_date","shift_name":"v_shift_name","start_at":"2024-05-01T09:30:00.000Z","status":"v_status","work_shift_id":"v_work_shift_id"}],"published_weeks":["v_published_weeks"],"shifts":[{"branch_id":"v_branch_id","changed":true,"crosses_midnight":true,"date":"v_date","employee_id":"v_employee_id","employee_name":"v_employee_name","end_at":"2024-05-01T09:30:00.000Z","end_time":"v_end_time","from_override":true,"on_leave":true,"shift_name":"v_shift_name","start_at":"2024-05-01T09:30:00.000Z","start_time":"v_start_time","times_edited":true,"work_shift_id":"v_work_shift_id"}],"staff":[{"cant_work_days":[7],"department_id":"v_department_id","employee_id":"v_employee_id","gender":"v_gender","name":"v_name","pref_time":"v_pref_time","prefs_set_by":"v_prefs_set_by"}],"to":"v_to","warnings":[{"date":"v_date","employee_id":"v_employee_id","kind":"v_kind","limit_minutes":7,"minutes":7}],"work_shifts":[{"branch_id":"v_branch_id","checkin_window_minutes":7,"crosses_midnight":true,"day_times":[{"day_of_week":7,"end_time":"v_end_time","start_time":"v_start_time"}],"end_time":"v_end_time","grace_minutes":7,"id":"v_id","name":"v_name","start_time":"v_start_time","valid_days":[7]}]})json"},
        {"RosterShift", &domainRoundTrip<RosterShift>,
         R"json({"branch_id":"v_branch_id","changed":true,"crosses_midnight":true,"date":"v_date","employee_id":"v_employee_id","employee_name":"v_employee_name","end_at":"2024-05-01T09:30:00.000Z","end_time":"v_end_time","from_override":true,"on_leave":true,"shift_name":"v_shift_name","start_at":"2024-05-01T09:30:00.000Z","start_time":"v_start_time","times_edited":true,"work_shift_id":"v_work_shift_id"})json"},
        {"RosterPerson", &domainRoundTrip<RosterPerson>,
         R"json({"cant_work_days":[7],"department_id":"v_department_id","employee_id":"v_employee_id","gender":"v_gender","name":"v_name","pref_time":"v_pref_time","prefs_set_by":"v_prefs_set_by"})json"},
        {"WorkShiftBrief", &domainRoundTrip<WorkShiftBrief>,
         R"json({"branch_id":"v_branch_id","checkin_window_minutes":7,"crosses_midnight":true,"day_times":[{"day_of_week":7,"end_time":"v_end_time","start_time":"v_start_time"}],"end_time":"v_end_time","grace_minutes":7,"id":"v_id","name":"v_name","start_time":"v_start_time","valid_days":[7]})json"},
        {"ElsewhereShift", &domainRoundTrip<ElsewhereShift>,
         R"json({"branch_id":"v_branch_id","branch_name":"v_branch_name","crosses_midnight":true,"date":"v_date","employee_id":"v_employee_id","end_time":"v_end_time","shift_name":"v_shift_name","start_time":"v_start_time","work_shift_id":"v_work_shift_id"})json"},
        {"DateSet", &domainRoundTrip<DateSet>,
         R"json({"date":"v_date","day_off":true,"employee_id":"v_employee_id"})json"},
        {"HolidayView", &domainRoundTrip<HolidayView>, R"json({"decided_at":"2024-05-01T09:30:00.000Z","decided_by":"v_decided_by","decision":"v_decision","name_ar":"v_name_ar","name_en":"v_name_en","on_date":"v_on_date"})json"},
        {"PublishWeek", &domainRoundTrip<PublishWeek>,
         R"json({"branch_id":"v_branch_id","week_start":"v_week_start"})json"},
        {"OpenShift", &domainRoundTrip<OpenShift>,
         R"json({"branch_id":"v_branch_id","claimed_at":"2024-05-01T09:30:00.000Z","claimed_by":"v_claimed_by","claimed_by_name":"v_claimed_by_name","end_at":"2024-05-01T09:30:00.000Z","id":"v_id","on_date":"v_on_date","shift_name":"v_shift_name","start_at":"2024-05-01T09:30:00.000Z","status":"v_status","work_shift_id":"v_work_shift_id"})json"},
        {"PostOpenShift", &domainRoundTrip<PostOpenShift>,
         R"json({"branch_id":"v_branch_id","on_date":"v_on_date","work_shift_id":"v_work_shift_id"})json"},
        {"ClaimDecision", &domainRoundTrip<ClaimDecision>,
         R"json({"status":"v_status","warnings":[{"date":"v_date","employee_id":"v_employee_id","kind":"v_kind","limit_minutes":7,"minutes":7}]})json"},
        {"Swap", &domainRoundTrip<Swap>,
         R"json({"created_at":"2024-05-01T09:30:00.000Z","id":"v_id","peer_date":"v_peer_date","peer_id":"v_peer_id","peer_name":"v_peer_name","peer_shift_id":"v_peer_shift_id","peer_shift_name":"v_peer_shift_name","requester_date":"v_requester_date","requester_id":"v_requester_id","requester_name":"v_requester_name","requester_shift_id":"v_requester_shift_id","requester_shift_name":"v_requester_shift_name","status":"v_status"})json"},
        {"AttendanceRecord", &domainRoundTrip<AttendanceRecord>,
         R"json({"branch_id":"v_branch_id","business_date":"v_business_date","check_in_at":"2024-05-01T09:30:00.000Z","check_in_distance_meters":1.5,"check_in_latitude":1.5,"check_in_longitude":1.5,"check_in_method":"v_check_in_method","check_out_at":"2024-05-01T09:30:00.000Z","check_out_distance_meters":1.5,"check_out_latitude":1.5,"check_out_longitude":1.5,"check_out_method":"v_check_out_method","check_out_reason":"v_check_out_reason","cover_status":"v_cover_status","covered_employee_id":"v_covered_employee_id","created_at":"2024-05-01T09:30:00.000Z","created_by":"v_created_by","early_leave_minutes":7,"edit_reason":"v_edit_reason","edited_by":"v_edited_by","employee_id":"v_employee_id","employee_name":"v_employee_name","id":"v_id","is_manual":true,"late_minutes":7,"month_closed":true,"notes":"v_notes","org_id":"v_org_id","overtime_minutes":7,"overtime_status":"v_overtime_status","punch_reason":"v_punch_reason","scheduled_end_at":"2024-05-01T09:30:00.000Z","scheduled_start_at":"2024-05-01T09:30:00.000Z","status":"v_status","status_overridden":true,"tracking_off":true,"updated_at":"2024-05-01T09:30:00.000Z","work_shift_id":"v_work_shift_id","work_shift_name":"v_work_shift_name","worked_minutes":7})json"},
        {"AttendanceSummary", &domainRoundTrip<AttendanceSummary>,
         R"json({"absent_days":7,"employee_id":"v_employee_id","employee_name":"v_employee_name","half_days":7,"late_days":7,"leave_days":7,"present_days":7,"total_late_minutes":7,"total_overtime_minutes":7,"total_worked_minutes":7})json"},
        {"AttendanceFlag", &domainRoundTrip<AttendanceFlag>,
         R"json({"attendance_record_id":"v_attendance_record_id","branch_id":"v_branch_id","deduction_id":"v_deduction_id","deduction_status":"v_deduction_status","detected_at":"2024-05-01T09:30:00.000Z","employee_id":"v_employee_id","employee_name":"v_employee_name","id":"v_id","kind":"v_kind","minutes_away":7,"resolution":"v_resolution","resolved_at":"2024-05-01T09:30:00.000Z","suggested_deduction_piastres":7})json"},
        {"TeamPresence", &domainRoundTrip<TeamPresence>,
         R"json({"absent":7,"business_date":"v_business_date","late":7,"on_leave":7,"planned_minutes":7,"present":7,"rows":[{"branch_name":"v_branch_name","check_in_at":"2024-05-01T09:30:00.000Z","check_out_at":"2024-05-01T09:30:00.000Z","employee_id":"v_employee_id","employee_name":"v_employee_name","job_title":"v_job_title","late_minutes":7,"punch_opens_at":"2024-05-01T09:30:00.000Z","scheduled_minutes":7,"state":"v_state","worked_minutes":7}],"timezone":"v_timezone","worked_minutes":7})json"},
        {"PresenceRow", &domainRoundTrip<PresenceRow>, R"json({"branch_name":"v_branch_name","check_in_at":"2024-05-01T09:30:00.000Z","check_out_at":"2024-05-01T09:30:00.000Z","employee_id":"v_employee_id","employee_name":"v_employee_name","job_title":"v_job_title","late_minutes":7,"punch_opens_at":"2024-05-01T09:30:00.000Z","scheduled_minutes":7,"state":"v_state","worked_minutes":7})json"},
        {"ManualRecordRequest", &domainRoundTrip<ManualRecordRequest>,
         R"json({"branch_id":"v_branch_id","business_date":"v_business_date","check_in_at":"2024-05-01T09:30:00.000Z","check_out_at":"2024-05-01T09:30:00.000Z","employee_id":"v_employee_id","notes":"v_notes","reason":"v_reason","status":"v_status","work_shift_id":"v_work_shift_id"})json"},
        {"CorrectRecordRequest", &domainRoundTrip<CorrectRecordRequest>,
         R"json({"check_in_at":"2024-05-01T09:30:00.000Z","check_out_at":"2024-05-01T09:30:00.000Z","notes":"v_notes","reason":"v_reason","status":"v_status"})json"},
        {"PunchFor", &domainRoundTrip<PunchFor>,
         R"json({"employee_id":"v_employee_id","offline":[1,"a"],"reason":"v_reason"})json"},
        {"ResolveFlag", &domainRoundTrip<ResolveFlag>,
         R"json({"action":"v_action","amount_piastres":7,"reason":"v_reason"})json"},
        {"AttendanceSettings", &domainRoundTrip<AttendanceSettings>,
         R"json({"absence_deduction_days":1.5,"advance_cap_percent":1.5,"auto_checkout_buffer_minutes":7,"branch_id":"v_branch_id","cover_pay_mode":"v_cover_pay_mode","created_at":"2024-05-01T09:30:00.000Z","default_overtime_multiplier":1.5,"excused_time_paid_default":true,"gender_mode":"v_gender_mode","half_day_leave_counts":"v_half_day_leave_counts","holiday_multiplier":1.5,"id":"v_id","late_deduction_tiers":[1,"a"],"limit_day_hours":1.5,"limit_overtime_day_hours":1.5,"limit_presence_hours":1.5,"limit_rest_hours":1.5,"limit_week_hours":1.5,"night_end":"v_night_end","night_start":"v_night_start","orders_per_staff":7,"org_id":"v_org_id","overridden":["v_overridden"],"overtime_day_multiplier":1.5,"overtime_mode":"v_overtime_mode","overtime_night_multiplier":1.5,"period_start_day":7,"require_geofence":true,"rules_saved_at":"2024-05-01T09:30:00.000Z","suggested_tiers":[{"from_minutes":7,"kind":"minutes","to_minutes":7,"value":1.5}],"updated_at":"2024-05-01T09:30:00.000Z","working_days_per_month":1.5})json"},
        {"LateTier", &domainRoundTrip<LateTier>,
         R"json({"from_minutes":7,"kind":"minutes","to_minutes":7,"value":1.5})json"},
        {"PutAttendanceSettingsRequest", &domainRoundTrip<PutAttendanceSettingsRequest>,
         R"json({"absence_deduction_days":1.5,"advance_cap_percent":1.5,"auto_checkout_buffer_minutes":7,"branch_id":"v_branch_id","cover_pay_mode":"v_cover_pay_mode","default_overtime_multiplier":1.5,"excused_time_paid_default":true,"gender_mode":"v_gender_mode","half_day_leave_counts":"v_half_day_leave_counts","holiday_multiplier":1.5,"inherit":["v_inherit"],"late_deduction_tiers":[{"from_minutes":7,"kind":"minutes","to_minutes":7,"value":1.5}],"limit_day_hours":1.5,"limit_overtime_day_hours":1.5,"limit_presence_hours":1.5,"limit_rest_hours":1.5,"limit_week_hours":1.5,"night_end":"v_night_end","night_start":"v_night_start","orders_per_staff":7,"overtime_day_multiplier":1.5,"overtime_mode":"v_overtime_mode","overtime_night_multiplier":1.5,"period_start_day":7,"require_geofence":true,"working_days_per_month":1.5})json"},
        {"BranchRules", &domainRoundTrip<BranchRules>,
         R"json({"branch_id":"v_branch_id","branch_name":"v_branch_name","overridden":["v_overridden"],"updated_at":"2024-05-01T09:30:00.000Z"})json"},
        {"StaffRequest", &domainRoundTrip<StaffRequest>,
         R"json({"attendance_record_id":"v_attendance_record_id","can_decide":true,"cancel_note":"v_cancel_note","cancelled_at":"2024-05-01T09:30:00.000Z","cancelled_by":"v_cancelled_by","cancelled_by_name":"v_cancelled_by_name","created_at":"2024-05-01T09:30:00.000Z","decided_at":"2024-05-01T09:30:00.000Z","decided_by":"v_decided_by","decided_by_name":"v_decided_by_name","decision_note":"v_decision_note","employee_id":"v_employee_id","employee_name":"v_employee_name","end_date":"v_end_date","from_time":"v_from_time","id":"v_id","is_half_day":true,"is_own":true,"is_paid":true,"kind":"v_kind","leave_half":"v_leave_half","leave_type_id":"v_leave_type_id","leave_type_name":"v_leave_type_name","location":"v_location","month_closed":true,"on_date":"v_on_date","org_id":"v_org_id","paid_default":true,"reason":"v_reason","record_check_in_at":"2024-05-01T09:30:00.000Z","record_check_out_at":"2024-05-01T09:30:00.000Z","status":"v_status","title":"v_title","to_owner":true,"to_time":"v_to_time","updated_at":"2024-05-01T09:30:00.000Z","work_shift_id":"v_work_shift_id","worked_dates":["v_worked_dates"]})json"},
        {"CreateStaffRequest", &domainRoundTrip<CreateStaffRequest>,
         R"json({"attendance_record_id":"v_attendance_record_id","employee_id":"v_employee_id","end_date":"v_end_date","from_time":"v_from_time","is_half_day":true,"is_paid":true,"kind":"v_kind","leave_half":"v_leave_half","leave_type_id":"v_leave_type_id","location":"v_location","on_date":"v_on_date","reason":"v_reason","title":"v_title","to_time":"v_to_time","work_shift_id":"v_work_shift_id"})json"},
        {"RequestDecision", &domainRoundTrip<RequestDecision>,
         R"json({"is_paid":true,"note":"v_note","status":"v_status"})json"},
        {"CurrentPayroll", &domainRoundTrip<CurrentPayroll>,
         R"json({"history":[{"closed_at":"2024-05-01T09:30:00.000Z","created_at":"2024-05-01T09:30:00.000Z","employee_count":7,"end_date":"v_end_date","generated_at":"2024-05-01T09:30:00.000Z","generated_by":"v_generated_by","id":"v_id","name":"v_name","org_id":"v_org_id","paid_at":"2024-05-01T09:30:00.000Z","start_date":"v_start_date","status":"v_status","total_net_piastres":7,"updated_at":"2024-05-01T09:30:00.000Z"}],"missing_salary_count":7,"paid_count":7,"payslips":[{"absent_days":1.5,"advance_installment_piastres":7,"base_salary_piastres":7,"bonuses_piastres":7,"breakdown":[1,"a"],"carry_out_piastres":7,"deductions_piastres":7,"employee_id":"v_employee_id","employee_name":"v_employee_name","generated_at":"2024-05-01T09:30:00.000Z","id":"v_id","late_minutes":7,"leave_days":1.5,"net_piastres":7,"org_id":"v_org_id","overtime_minutes":7,"overtime_piastres":7,"paid_at":"2024-05-01T09:30:00.000Z","paid_by":"v_paid_by","paid_method":"v_paid_method","pay_account":"v_pay_account","pay_method":"v_pay_method","payroll_period_id":"v_payroll_period_id","period_end":"v_period_end","period_name":"v_period_name","period_start":"v_period_start","worked_days":1.5}],"period":{"closed_at":"2024-05-01T09:30:00.000Z","created_at":"2024-05-01T09:30:00.000Z","employee_count":7,"end_date":"v_end_date","generated_at":"2024-05-01T09:30:00.000Z","generated_by":"v_generated_by","id":"v_id","name":"v_name","org_id":"v_org_id","paid_at":"2024-05-01T09:30:00.000Z","start_date":"v_start_date","status":"v_status","total_net_piastres":7,"updated_at":"2024-05-01T09:30:00.000Z"},"preview":[{"absent_days":1.5,"advance_installment_piastres":7,"base_piastres":7,"base_salary_piastres":7,"bonuses_piastres":7,"breakdown":[1,"a"],"carry_out_piastres":7,"deductions_piastres":7,"employee_id":"v_employee_id","late_minutes":7,"leave_days":1.5,"name":"v_name","net_piastres":7,"overtime_minutes":7,"overtime_piastres":7,"salary_missing":true,"worked_days":1.5}],"totals":{"advances_piastres":7,"base_piastres":7,"bonuses_piastres":7,"carry_out_piastres":7,"deductions_piastres":7,"missing_salary_count":7,"net_piastres":7,"overtime_piastres":7,"people":7},"unsettled":[{"ends_on":"v_ends_on","net_total_piastres":7,"paid_count":7,"people":7,"period_id":"v_period_id","starts_on":"v_starts_on","status":"v_status"}]})json"},
        {"PayrollTotals", &domainRoundTrip<PayrollTotals>, R"json({"advances_piastres":7,"base_piastres":7,"bonuses_piastres":7,"carry_out_piastres":7,"deductions_piastres":7,"missing_salary_count":7,"net_piastres":7,"overtime_piastres":7,"people":7})json"},
        {"UnsettledPeriod", &domainRoundTrip<UnsettledPeriod>,
         R"json({"ends_on":"v_ends_on","net_total_piastres":7,"paid_count":7,"people":7,"period_id":"v_period_id","starts_on":"v_starts_on","status":"v_status"})json"},
        {"PayrollPeriod", &domainRoundTrip<PayrollPeriod>,
         R"json({"closed_at":"2024-05-01T09:30:00.000Z","created_at":"2024-05-01T09:30:00.000Z","employee_count":7,"end_date":"v_end_date","generated_at":"2024-05-01T09:30:00.000Z","generated_by":"v_generated_by","id":"v_id","name":"v_name","org_id":"v_org_id","paid_at":"2024-05-01T09:30:00.000Z","start_date":"v_start_date","status":"v_status","total_net_piastres":7,"updated_at":"2024-05-01T09:30:00.000Z"})json"},
        {"ComputedPayslip", &domainRoundTrip<ComputedPayslip>,
         R"json({"absent_days":1.5,"advance_installment_piastres":7,"base_piastres":7,"base_salary_piastres":7,"bonuses_piastres":7,"breakdown":[1,"a"],"carry_out_piastres":7,"deductions_piastres":7,"employee_id":"v_employee_id","late_minutes":7,"leave_days":1.5,"name":"v_name","net_piastres":7,"overtime_minutes":7,"overtime_piastres":7,"salary_missing":true,"worked_days":1.5})json"},
        {"Payslip", &domainRoundTrip<Payslip>,
         R"json({"absent_days":1.5,"advance_installment_piastres":7,"base_salary_piastres":7,"bonuses_piastres":7,"breakdown":[1,"a"],"carry_out_piastres":7,"deductions_piastres":7,"employee_id":"v_employee_id","employee_name":"v_employee_name","generated_at":"2024-05-01T09:30:00.000Z","id":"v_id","late_minutes":7,"leave_days":1.5,"net_piastres":7,"org_id":"v_org_id","overtime_minutes":7,"overtime_piastres":7,"paid_at":"2024-05-01T09:30:00.000Z","paid_by":"v_paid_by","paid_method":"v_paid_method","pay_account":"v_pay_account","pay_method":"v_pay_method","payroll_period_id":"v_payroll_period_id","period_end":"v_period_end","period_name":"v_period_name","period_start":"v_period_start","worked_days":1.5})json"},
        {"PayrollAdjustment", &domainRoundTrip<PayrollAdjustment>,
         R"json({"amount_piastres":7,"created_at":"2024-05-01T09:30:00.000Z","created_by":"v_created_by","effective_date":"v_effective_date","employee_id":"v_employee_id","employee_name":"v_employee_name","id":"v_id","org_id":"v_org_id","original_amount_piastres":7,"overridden_at":"2024-05-01T09:30:00.000Z","override_reason":"v_override_reason","percent_of_base":1.5,"reason":"v_reason","source":"v_source","status":"v_status","updated_at":"2024-05-01T09:30:00.000Z","waive_reason":"v_waive_reason","waived_at":"2024-05-01T09:30:00.000Z"})json"},
        {"PeriodStatusRequest", &domainRoundTrip<PeriodStatusRequest>,
         R"json({"reason":"v_reason","status":"v_status"})json"},
        {"OverrideDeductionRequest", &domainRoundTrip<OverrideDeductionRequest>,
         R"json({"amount_piastres":7,"reason":"v_reason"})json"},
        {"Adjustment", &domainRoundTrip<Adjustment>,
         R"json({"amount_piastres":7,"created_at":"2024-05-01T09:30:00.000Z","created_by":"v_created_by","decided_at":"2024-05-01T09:30:00.000Z","decided_by":"v_decided_by","decision_note":"v_decision_note","effective_date":"v_effective_date","employee_id":"v_employee_id","employee_name":"v_employee_name","ends_on":"v_ends_on","id":"v_id","kind":"v_kind","original_amount_piastres":7,"overridden_at":"2024-05-01T09:30:00.000Z","percent_of_base":1.5,"reason":"v_reason","reason_code":"v_reason_code","reason_vars":{"ar":"x"},"recurring":true,"source":"v_source","status":"v_status","stop_reason":"v_stop_reason","stopped_at":"2024-05-01T09:30:00.000Z","value_piastres":7,"waived_at":"2024-05-01T09:30:00.000Z"})json"},
        {"NewAdjustment", &domainRoundTrip<NewAdjustment>,
         R"json({"amount_piastres":7,"effective_date":"v_effective_date","employee_id":"v_employee_id","kind":"v_kind","percent_of_base":1.5,"reason":"v_reason","recurring":true})json"},
        {"DecidePay", &domainRoundTrip<DecidePay>,
         R"json({"approve":true,"reason":"v_reason"})json"},
        {"SalaryAdvance",
         &domainRoundTrip<SalaryAdvance>, R"json({"amount_piastres":7,"cap_piastres":7,"created_at":"2024-05-01T09:30:00.000Z","decided_at":"2024-05-01T09:30:00.000Z","decided_by":"v_decided_by","decision_note":"v_decision_note","employee_id":"v_employee_id","employee_name":"v_employee_name","id":"v_id","installments":7,"monthly_installment_piastres":7,"org_id":"v_org_id","outstanding_piastres":7,"reason":"v_reason","remaining_piastres":7,"status":"v_status","updated_at":"2024-05-01T09:30:00.000Z","within_cap":true})json"},
        {"RecordAdvance", &domainRoundTrip<RecordAdvance>,
         R"json({"amount_piastres":7,"employee_id":"v_employee_id","installments":7,"reason":"v_reason"})json"},
        {"ReviewAdvance", &domainRoundTrip<ReviewAdvance>,
         R"json({"amount_piastres":7,"approve":true,"installments":7,"note":"v_note","reason":"v_reason"})json"},
        {"ExpenseAdvance", &domainRoundTrip<ExpenseAdvance>,
         R"json({"amount_piastres":7,"branch_id":"v_branch_id","created_at":"2024-05-01T09:30:00.000Z","employee_id":"v_employee_id","employee_name":"v_employee_name","given_on":"v_given_on","handed_by":"v_handed_by","handed_by_name":"v_handed_by_name","id":"v_id","purpose":"v_purpose","via":"v_via"})json"},
        {"NewExpenseAdvance", &domainRoundTrip<NewExpenseAdvance>,
         R"json({"amount_piastres":7,"branch_id":"v_branch_id","employee_id":"v_employee_id","given_on":"v_given_on","purpose":"v_purpose","via":"v_via"})json"},
        {"ReassignExpenseAdvance", &domainRoundTrip<ReassignExpenseAdvance>,
         R"json({"employee_id":"v_employee_id","reason":"v_reason"})json"},
        {"AdvancesReport", &domainRoundTrip<AdvancesReport>,
         R"json({"expense":[{"amount_piastres":7,"employee_id":"v_employee_id","employee_name":"v_employee_name","given_on":"v_given_on","id":"v_id","purpose":"v_purpose","via":"v_via"}],"expense_given_piastres":7,"salary":[{"amount_piastres":7,"employee_id":"v_employee_id","employee_name":"v_employee_name","given_on":"v_given_on","id":"v_id","installments":7,"remaining_piastres":7,"status":"v_status"}],"salary_given_piastres":7,"salary_outstanding_piastres":7})json"},
        {"SalaryAdvanceRow", &domainRoundTrip<SalaryAdvanceRow>,
         R"json({"amount_piastres":7,"employee_id":"v_employee_id","employee_name":"v_employee_name","given_on":"v_given_on","id":"v_id","installments":7,"remaining_piastres":7,"status":"v_status"})json"},
        {"ExpenseAdvanceRow", &domainRoundTrip<ExpenseAdvanceRow>,
         R"json({"amount_piastres":7,"employee_id":"v_employee_id","employee_name":"v_employee_name","given_on":"v_given_on","id":"v_id","purpose":"v_purpose","via":"v_via"})json"},
        {"LabourDay", &domainRoundTrip<LabourDay>,
         R"json({"branch_id":"v_branch_id","date":"v_date","labour_piastres":7,"labour_share_bp":7,"sales_piastres":7})json"},
        {"PayrollHistoryRow", &domainRoundTrip<PayrollHistoryRow>,
         R"json({"advances_piastres":7,"base_piastres":7,"bonuses_piastres":7,"deductions_piastres":7,"end_date":"v_end_date","name":"v_name","net_piastres":7,"overtime_minutes":7,"overtime_piastres":7,"people":7,"period_id":"v_period_id","start_date":"v_start_date","status":"v_status"})json"},
        {"DisciplineReport", &domainRoundTrip<DisciplineReport>,
         R"json({"from":"v_from","rows":[{"absent_days":7,"covered_by_others":7,"covers_given":7,"covers_pending":7,"department_id":"v_department_id","department_name":"v_department_name","employee_id":"v_employee_id","employee_name":"v_employee_name","late_days":7,"present_days":7,"rank_in_department":7,"total_late_minutes":7}],"to":"v_to"})json"},
        {"DisciplineRow", &domainRoundTrip<DisciplineRow>,
         R"json({"absent_days":7,"covered_by_others":7,"covers_given":7,"covers_pending":7,"department_id":"v_department_id","department_name":"v_department_name","employee_id":"v_employee_id","employee_name":"v_employee_name","late_days":7,"present_days":7,"rank_in_department":7,"total_late_minutes":7})json"},
        {"StaffPoolSettings", &domainRoundTrip<StaffPoolSettings>,
         R"json({"branch_id":"v_branch_id","daily_allowance":7,"eligible_item_ids":["v_eligible_item_ids"],"enabled":true,"inherited":true,"org_id":"v_org_id"})json"},
        {"StaffPoolToday", &domainRoundTrip<StaffPoolToday>,
         R"json({"allowance":7,"branch_id":"v_branch_id","business_date":"v_business_date","eligible_item_ids":["v_eligible_item_ids"],"enabled":true,"over":7,"remaining":7,"used":7})json"},
        {"StaffDrink", &domainRoundTrip<StaffDrink>,
         R"json({"allowance_at_record":7,"branch_id":"v_branch_id","business_date":"v_business_date","comp_minor":7,"comp_minor_reported":7,"cost_minor":7,"extras_minor":7,"id":"v_id","item_name":"v_item_name","menu_item_id":"v_menu_item_id","note":"v_note","order_id":"v_order_id","overspent":true,"overspent_on_replay":true,"quantity":7,"recorded_at":"2024-05-01T09:30:00.000Z","recorded_by":"v_recorded_by","size_label":"v_size_label","used_before":7})json"},
        {"StaffDrinksSummary", &domainRoundTrip<StaffDrinksSummary>,
         R"json({"comp_minor":7,"comp_mismatches":7,"cost_minor":7,"drinks":7,"extras_minor":7,"overspent":7,"quantity":7,"unpriced":7})json"},
        {"CoverageView", &domainRoundTrip<CoverageView>,
         R"json({"derived":[{"band_end":"v_band_end","band_start":"v_band_start","day_of_week":7,"department_id":"v_department_id","staff":7}],"needs":[{"band_end":"v_band_end","band_start":"v_band_start","day_of_week":7,"department_id":"v_department_id","staff":7}],"orders_per_staff":7,"source":"v_source"})json"},
        {"CoverageNeed", &domainRoundTrip<CoverageNeed>,
         R"json({"band_end":"v_band_end","band_start":"v_band_start","day_of_week":7,"department_id":"v_department_id","staff":7})json"},
        {"PutCoverage", &domainRoundTrip<PutCoverage>,
         R"json({"branch_id":"v_branch_id","needs":[{"band_end":"v_band_end","band_start":"v_band_start","day_of_week":7,"department_id":"v_department_id","staff":7}]})json"},
        {"Suggestion", &domainRoundTrip<Suggestion>,
         R"json({"by_default":true,"confidence":7,"date":"v_date","employee_id":"v_employee_id","employee_name":"v_employee_name","end_time":"v_end_time","from_employee_id":"v_from_employee_id","from_employee_name":"v_from_employee_name","id":"v_id","reason_args":[1,"a"],"reason_key":"v_reason_key","shift_name":"v_shift_name","start_time":"v_start_time","work_shift_id":"v_work_shift_id"})json"},
        {"DecideSuggestion", &domainRoundTrip<DecideSuggestion>,
         R"json({"accept":true,"branch_id":"v_branch_id","id":"v_id"})json"},
        {"FairnessView", &domainRoundTrip<FairnessView>, R"json({"accepted_4w":7,"branches":[{"accepted":7,"branch_id":"v_branch_id","branch_name":"v_branch_name","by_default_decided":7,"decided":7,"flagged":true,"gap_points":7,"learning_frozen":true,"rows":[{"accepted":7,"gender":"v_gender","night_shifts":7,"people":7,"shifts":7,"suggested":7,"willing":7}]}],"decided_4w":7,"learning_frozen":true,"month":"v_month","rows":[{"accepted":7,"gender":"v_gender","night_shifts":7,"people":7,"shifts":7,"suggested":7,"willing":7}]})json"},
        {"BranchFairness", &domainRoundTrip<BranchFairness>,
         R"json({"accepted":7,"branch_id":"v_branch_id","branch_name":"v_branch_name","by_default_decided":7,"decided":7,"flagged":true,"gap_points":7,"learning_frozen":true,"rows":[{"accepted":7,"gender":"v_gender","night_shifts":7,"people":7,"shifts":7,"suggested":7,"willing":7}]})json"},
        {"FairnessRow", &domainRoundTrip<FairnessRow>,
         R"json({"accepted":7,"gender":"v_gender","night_shifts":7,"people":7,"shifts":7,"suggested":7,"willing":7})json"},
        {"FairnessAudit", &domainRoundTrip<FairnessAudit>,
         R"json({"branch_id":"v_branch_id","computed_at":"2024-05-01T09:30:00.000Z","flagged":true,"month":"v_month","report":{"accepted":7,"branch_id":"v_branch_id","branch_name":"v_branch_name","by_default_decided":7,"decided":7,"flagged":true,"gap_points":7,"learning_frozen":true,"rows":[{"accepted":7,"gender":"v_gender","night_shifts":7,"people":7,"shifts":7,"suggested":7,"willing":7}]}})json"},
        {"HolidayDecision", &domainRoundTrip<HolidayDecision>,
         R"json({"decision":"v_decision"})json"},
        {"DecideRoster", &domainRoundTrip<DecideRoster>, R"json({"approve":true})json"},
        {"Decide", &domainRoundTrip<Decide>, R"json({"approve":true})json"},
        {"MarkPaid", &domainRoundTrip<MarkPaid>, R"json({"method":"v_method"})json"},
        {"WaiveDeductionRequest", &domainRoundTrip<WaiveDeductionRequest>,
         R"json({"reason":"v_reason"})json"},
        {"StopAdjustment", &domainRoundTrip<StopAdjustment>, R"json({"reason":"v_reason"})json"},
    };
}

// Builds one row per operation: a name, a lambda that makes the call, the expected method, path,
// query pairs and body, and last the reply text. The alias A only shortens the lambda signatures.
// The lambdas capture nothing, so each row holds all the inputs its call needs. Arguments can be
// told apart by their text: path ids such as "id/ 1" contain a slash and a space and must arrive
// as id%2F%201, while query values such as "v branch_id" have a space where the JSON strings have
// an underscore.
std::vector<DomainRequestCase> staffRequestCases()
{
    using A = const DashboardApi &;
    // Slot order needs care because body and reply are both either text or nullptr, so swapping
    // them still compiles. Rows that pass no request model have nullptr as the body, and that
    // includes the POST rows cancel_open_shift and generate_period. A nullptr in the last slot
    // marks a call with no reply payload; the DELETE rows have it except reset_day, which gets a
    // day view back. An empty {} in the query slot means no pairs, and rows that send a request
    // model all use it.
    return {
        {"list_employees",
         [](A api) {
             // The method takes the status first and the department second, but the query is
             // expected the other way round: department_id, then employment_status. Both arguments
             // are plain strings, so crossing them would compile; since each value names its own
             // parameter, a mix-up would show as department_id carrying "v employment_status". The
             // reply is an array with one Employee, the same object as in the Employee model row,
             // so a key added to that model has to be added here too.
             return failureOf(api.staff().listEmployees(QStringLiteral("v employment_status"),
                                                        QStringLiteral("v department_id")));
         },
         "GET",
         "/staff/employees",
         {{"department_id", "v department_id"}, {"employment_status", "v employment_status"}},
         nullptr,
         R"json([{"advance_cap_piastres":7,"advance_within_cap":true,"app_access":true,"base_salary_piastres":7,"branch_ids":["v_branch_ids"],"cant_work_days":[7],"created_at":"2024-05-01T09:30:00.000Z","department_id":"v_department_id","department_name":"v_department_name","device_last_seen":"2024-05-01T09:30:00.000Z","device_model":"v_device_model","device_since":"2024-05-01T09:30:00.000Z","email":"v_email","emergency_contact_name":"v_emergency_contact_name","emergency_contact_phone":"v_emergency_contact_phone","employee_code":"v_employee_code","employment_status":"v_employment_status","gender":"v_gender","hire_date":"v_hire_date","id":"v_id","job_title":"v_job_title","kind":"v_kind","name":"v_name","national_id":"v_national_id","notes":"v_notes","on_payroll":true,"org_id":"v_org_id","pay_account":"v_pay_account","pay_method":"v_pay_method","phone":"v_phone","photo_url":"v_photo_url","pref_time":"v_pref_time","role":"v_role","salary_set":true,"termination_date":"v_termination_date","updated_at":"2024-05-01T09:30:00.000Z","user_id":"v_user_id"}])json"},
        {"create_employee",
         [](A api) {
             // The same JSON text is used twice: requestOf turns it into the request model, and
             // the body slot expects the call to send it again with the same keys. Both copies
             // must change together, along with the model row. This request carries a single
             // branch_id as well as the branch_ids list, while the Employee that comes back has
             // only branch_ids. The path is the one list_employees uses, so the method alone
             // separates creating from listing.
             return failureOf(api.staff().createEmployee(requestOf<CreateEmployeeRequest>(
                 R"json({"app_access":true,"base_salary_piastres":7,"branch_id":"v_branch_id","branch_ids":["v_branch_ids"],"department_id":"v_department_id","employee_code":"v_employee_code","gender":"v_gender","hire_date":"v_hire_date","job_title":"v_job_title","name":"v_name","phone":"v_phone","user_id":"v_user_id"})json")));
         },
         "POST",
         "/staff/employees",
         {},
         R"json({"app_access":true,"base_salary_piastres":7,"branch_id":"v_branch_id","branch_ids":["v_branch_ids"],"department_id":"v_department_id","employee_code":"v_employee_code","gender":"v_gender","hire_date":"v_hire_date","job_title":"v_job_title","name":"v_name","phone":"v_phone","user_id":"v_user_id"})json",
         R"json({"advance_cap_piastres":7,"advance_within_cap":true,"app_access":true,"base_salary_piastres":7,"branch_ids":["v_branch_ids"],"cant_work_days":[7],"created_at":"2024-05-01T09:30:00.000Z","department_id":"v_department_id","department_name":"v_department_name","device_last_seen":"2024-05-01T09:30:00.000Z","device_model":"v_device_model","device_since":"2024-05-01T09:30:00.000Z","email":"v_email","emergency_contact_name":"v_emergency_contact_name","emergency_contact_phone":"v_emergency_contact_phone","employee_code":"v_employee_code","employment_status":"v_employment_status","gender":"v_gender","hire_date":"v_hire_date","id":"v_id","job_title":"v_job_title","kind":"v_kind","name":"v_name","national_id":"v_national_id","notes":"v_notes","on_payroll":true,"org_id":"v_org_id","pay_account":"v_pay_account","pay_method":"v_pay_method","phone":"v_phone","photo_url":"v_photo_url","pref_time":"v_pref_time","role":"v_role","salary_set":true,"termination_date":"v_termination_date","updated_at":"2024-05-01T09:30:00.000Z","user_id":"v_user_id"})json"},
        {"put_employee",
         [](A api) {
             // The body comes first in the argument list and the path id second, a pattern the
             // other rows with both also follow. Tracing the id: in "employee_id/ 1" the slash
             // becomes %2F, the space becomes %20 and the final 1 stays as it is, which gives
             // employee_id%2F%201. Compared with the create request, this one drops branch_id and
             // user_id and adds fields such as employment_status, termination_date, on_payroll and
             // the pay and emergency contact details.
             return failureOf(api.staff().putEmployee(
                 requestOf<PutEmployeeRequest>(
                     R"json({"app_access":true,"base_salary_piastres":7,"branch_ids":["v_branch_ids"],"department_id":"v_department_id","emergency_contact_name":"v_emergency_contact_name","emergency_contact_phone":"v_emergency_contact_phone","employee_code":"v_employee_code","employment_status":"v_employment_status","gender":"v_gender","hire_date":"v_hire_date","job_title":"v_job_title","name":"v_name","national_id":"v_national_id","notes":"v_notes","on_payroll":true,"pay_account":"v_pay_account","pay_method":"v_pay_method","phone":"v_phone","photo_url":"v_photo_url","termination_date":"v_termination_date"})json"),
                 QStringLiteral("employee_id/ 1")));
         },
         "PUT",
         "/staff/employees/employee_id%2F%201",
         {},
         R"json({"app_access":true,"base_salary_piastres":7,"branch_ids":["v_branch_ids"],"department_id":"v_department_id","emergency_contact_name":"v_emergency_contact_name","emergency_contact_phone":"v_emergency_contact_phone","employee_code":"v_employee_code","employment_status":"v_employment_status","gender":"v_gender","hire_date":"v_hire_date","job_title":"v_job_title","name":"v_name","national_id":"v_national_id","notes":"v_notes","on_payroll":true,"pay_account":"v_pay_account","pay_method":"v_pay_method","phone":"v_phone","photo_url":"v_photo_url","termination_date":"v_termination_date"})json",
         R"json({"advance_cap_piastres":7,"advance_within_cap":true,"app_access":true,"base_salary_piastres":7,"branch_ids":["v_branch_ids"],"cant_work_days":[7],"created_at":"2024-05-01T09:30:00.000Z","department_id":"v_department_id","department_name":"v_department_name","device_last_seen":"2024-05-01T09:30:00.000Z","device_model":"v_device_model","device_since":"2024-05-01T09:30:00.000Z","email":"v_email","emergency_contact_name":"v_emergency_contact_name","emergency_contact_phone":"v_emergency_contact_phone","employee_code":"v_employee_code","employment_status":"v_employment_status","gender":"v_gender","hire_date":"v_hire_date","id":"v_id","job_title":"v_job_title","kind":"v_kind","name":"v_name","national_id":"v_national_id","notes":"v_notes","on_payroll":true,"org_id":"v_org_id","pay_account":"v_pay_account","pay_method":"v_pay_method","phone":"v_phone","photo_url":"v_photo_url","pref_time":"v_pref_time","role":"v_role","salary_set":true,"termination_date":"v_termination_date","updated_at":"2024-05-01T09:30:00.000Z","user_id":"v_user_id"})json"},
        {"delete_employee",
         [](A api) {
             // Encoding the id matters most on a path like this one. If the slash inside the id
             // went out raw, the path would gain a segment and take the shape
             // /staff/employees/<id>/<something>, which is the shape revoke_device uses with the
             // same DELETE method. The id is the only input, so the query is empty and both the
             // body and the reply are nullptr.
             return failureOf(api.staff().deleteEmployee(QStringLiteral("employee_id/ 1")));
         },
         "DELETE",
         "/staff/employees/employee_id%2F%201",
         {},
         nullptr,
         nullptr},
        {"revoke_device",
         [](A api) {
             // The fixed segment device follows the encoded id, and it is all that separates this
             // call from delete_employee: the method, the id and the empty body are the same.
             // Losing the suffix would turn revoking a device into deleting the employee. The
             // encoding therefore has to cover the id alone and leave the slash before device as a
             // real separator. The linkable_users row that follows puts a fixed word, linkable, in
             // the place where these rows put an id.
             return failureOf(api.staff().revokeDevice(QStringLiteral("employee_id/ 1")));
         },
         "DELETE",
         "/staff/employees/employee_id%2F%201/device",
         {},
         nullptr,
         nullptr},
        {"linkable_users", [](A api) { return failureOf(api.staff().linkableUsers()); }, "GET", "/staff/employees/linkable", {}, nullptr, R"json([{"email":"v_email","name":"v_name","phone":"v_phone","role":"v_role","user_id":"v_user_id"}])json"},
        {"put_employee_preferences",
         [](A api) {
             // The path argument is called id here, although it sits under the same
             // /staff/employees prefix where the earlier rows call it employee_id; only the sample
             // text differs, the encoding is the same. The call has no reply payload, so a caller
             // that wants to see the stored result needs another request. The preference_log row
             // below reads from this path plus /log, and its entries hold the three keys sent here
             // together with changed_by_name, created_at and source.
             return failureOf(api.staff().putEmployeePreferences(
                 requestOf<Preferences>(
                     R"json({"cant_work_days":[7],"note":"v_note","pref_time":"v_pref_time"})json"),
                 QStringLiteral("id/ 1")));
         },
         "PUT",
         "/staff/employees/id%2F%201/preferences",
         {},
         R"json({"cant_work_days":[7],"note":"v_note","pref_time":"v_pref_time"})json",
         nullptr},
        {"preference_log",
         [](A api) { return failureOf(api.staff().preferenceLog(QStringLiteral("id/ 1"))); },
         "GET",
         "/staff/employees/id%2F%201/preferences/log",
         {},
         nullptr,
         R"json([{"cant_work_days":[7],"changed_by_name":"v_changed_by_name","created_at":"2024-05-01T09:30:00.000Z","note":"v_note","pref_time":"v_pref_time","source":"v_source"}])json"},
        {"list_departments",
         [](A api) { return failureOf(api.staff().listDepartments()); },
         "GET",
         "/staff/departments",
         {},
         nullptr,
         R"json([{"created_at":"2024-05-01T09:30:00.000Z","employee_count":7,"id":"v_id","manager_name":"v_manager_name","manager_user_id":"v_manager_user_id","name":"v_name","org_id":"v_org_id","updated_at":"2024-05-01T09:30:00.000Z"}])json"},
        {"create_department",
         [](A api) {
             // Two keys go out and eight come back. The manager is sent as manager_user_id only;
             // manager_name and employee_count appear just in the reply, next to id, org_id and
             // the two timestamps. The reply is a single Department object, whereas
             // list_departments gets the same object wrapped in an array on the same path. The
             // delete_department row below addresses one department by its encoded id and expects
             // nothing back.
             return failureOf(api.staff().createDepartment(requestOf<UpsertDepartmentRequest>(
                 R"json({"manager_user_id":"v_manager_user_id","name":"v_name"})json")));
         },
         "POST",
         "/staff/departments",
         {},
         R"json({"manager_user_id":"v_manager_user_id","name":"v_name"})json",
         R"json({"created_at":"2024-05-01T09:30:00.000Z","employee_count":7,"id":"v_id","manager_name":"v_manager_name","manager_user_id":"v_manager_user_id","name":"v_name","org_id":"v_org_id","updated_at":"2024-05-01T09:30:00.000Z"})json"},
        {"delete_department",
         [](A api) { return failureOf(api.staff().deleteDepartment(QStringLiteral("id/ 1"))); },
         "DELETE",
         "/staff/departments/id%2F%201",
         {},
         nullptr,
         nullptr},
        {"list_work_shifts",
         [](A api) { return failureOf(api.staff().listWorkShifts()); },
         "GET",
         "/staff/work-shifts",
         {},
         nullptr,
         R"json([{"branch_id":"v_branch_id","break_minutes":7,"checkin_window_minutes":7,"created_at":"2024-05-01T09:30:00.000Z","crosses_midnight":true,"day_times":[{"day_of_week":7,"end_time":"v_end_time","start_time":"v_start_time"}],"end_time":"v_end_time","grace_minutes":7,"half_day_threshold_minutes":7,"id":"v_id","is_active":true,"name":"v_name","org_id":"v_org_id","ot_day_multiplier":1.5,"ot_night_multiplier":1.5,"over_presence_cap":true,"overtime_multiplier":1.5,"overtime_threshold_minutes":7,"paid_break":true,"start_time":"v_start_time","updated_at":"2024-05-01T09:30:00.000Z","valid_days":[7]}])json"},
        {"create_work_shift",
         [](A api) {
             // The request holds sixteen of the twenty-two WorkShift keys. The other six,
             // created_at, crosses_midnight, id, org_id, over_presence_cap and updated_at, appear
             // only in the reply, so a caller cannot set them through this call. The day_times
             // entries are nested objects, each with its own day_of_week, start_time and end_time,
             // and valid_days is a list of whole numbers; both must survive the trip from JSON to
             // model and back with their array shape intact.
             return failureOf(api.staff().createWorkShift(requestOf<UpsertWorkShiftRequest>(
                 R"json({"branch_id":"v_branch_id","break_minutes":7,"checkin_window_minutes":7,"day_times":[{"day_of_week":7,"end_time":"v_end_time","start_time":"v_start_time"}],"end_time":"v_end_time","grace_minutes":7,"half_day_threshold_minutes":7,"is_active":true,"name":"v_name","ot_day_multiplier":1.5,"ot_night_multiplier":1.5,"overtime_multiplier":1.5,"overtime_threshold_minutes":7,"paid_break":true,"start_time":"v_start_time","valid_days":[7]})json")));
         },
         "POST",
         "/staff/work-shifts",
         {},
         R"json({"branch_id":"v_branch_id","break_minutes":7,"checkin_window_minutes":7,"day_times":[{"day_of_week":7,"end_time":"v_end_time","start_time":"v_start_time"}],"end_time":"v_end_time","grace_minutes":7,"half_day_threshold_minutes":7,"is_active":true,"name":"v_name","ot_day_multiplier":1.5,"ot_night_multiplier":1.5,"overtime_multiplier":1.5,"overtime_threshold_minutes":7,"paid_break":true,"start_time":"v_start_time","valid_days":[7]})json",
         R"json({"branch_id":"v_branch_id","break_minutes":7,"checkin_window_minutes":7,"created_at":"2024-05-01T09:30:00.000Z","crosses_midnight":true,"day_times":[{"day_of_week":7,"end_time":"v_end_time","start_time":"v_start_time"}],"end_time":"v_end_time","grace_minutes":7,"half_day_threshold_minutes":7,"id":"v_id","is_active":true,"name":"v_name","org_id":"v_org_id","ot_day_multiplier":1.5,"ot_night_multiplier":1.5,"over_presence_cap":true,"overtime_multiplier":1.5,"overtime_threshold_minutes":7,"paid_break":true,"start_time":"v_start_time","updated_at":"2024-05-01T09:30:00.000Z","valid_days":[7]})json"},
        {"update_work_shift",
         [](A api) {
             // Updating reuses UpsertWorkShiftRequest, the type that creation sends, and the
             // fixture fills all of its keys even though the method is PATCH. The request text
             // therefore stands in five places: the model row, twice in create_work_shift and
             // twice here. A key added to the type has to reach all of them. Apart from the body,
             // the encoded id in the path is what tells the call which shift is meant, since the
             // request model has no id key.
             return failureOf(api.staff().updateWorkShift(
                 requestOf<UpsertWorkShiftRequest>(
                     R"json({"branch_id":"v_branch_id","break_minutes":7,"checkin_window_minutes":7,"day_times":[{"day_of_week":7,"end_time":"v_end_time","start_time":"v_start_time"}],"end_time":"v_end_time","grace_minutes":7,"half_day_threshold_minutes":7,"is_active":true,"name":"v_name","ot_day_multiplier":1.5,"ot_night_multiplier":1.5,"overtime_multiplier":1.5,"overtime_threshold_minutes":7,"paid_break":true,"start_time":"v_start_time","valid_days":[7]})json"),
                 QStringLiteral("id/ 1")));
         },
         "PATCH",
         "/staff/work-shifts/id%2F%201",
         {},
         R"json({"branch_id":"v_branch_id","break_minutes":7,"checkin_window_minutes":7,"day_times":[{"day_of_week":7,"end_time":"v_end_time","start_time":"v_start_time"}],"end_time":"v_end_time","grace_minutes":7,"half_day_threshold_minutes":7,"is_active":true,"name":"v_name","ot_day_multiplier":1.5,"ot_night_multiplier":1.5,"overtime_multiplier":1.5,"overtime_threshold_minutes":7,"paid_break":true,"start_time":"v_start_time","valid_days":[7]})json",
         R"json({"branch_id":"v_branch_id","break_minutes":7,"checkin_window_minutes":7,"created_at":"2024-05-01T09:30:00.000Z","crosses_midnight":true,"day_times":[{"day_of_week":7,"end_time":"v_end_time","start_time":"v_start_time"}],"end_time":"v_end_time","grace_minutes":7,"half_day_threshold_minutes":7,"id":"v_id","is_active":true,"name":"v_name","org_id":"v_org_id","ot_day_multiplier":1.5,"ot_night_multiplier":1.5,"over_presence_cap":true,"overtime_multiplier":1.5,"overtime_threshold_minutes":7,"paid_break":true,"start_time":"v_start_time","updated_at":"2024-05-01T09:30:00.000Z","valid_days":[7]})json"},
        {"delete_work_shift",
         [](A api) { return failureOf(api.staff().deleteWorkShift(QStringLiteral("id/ 1"))); },
         "DELETE",
         "/staff/work-shifts/id%2F%201",
         {},
         nullptr,
         nullptr},
        {"list_assignments",
         [](A api) { return failureOf(api.staff().listAssignments()); },
         "GET",
         "/staff/schedules",
         {},
         nullptr,
         R"json([{"branch_id":"v_branch_id","created_at":"2024-05-01T09:30:00.000Z","day_of_week":7,"effective_from":"v_effective_from","effective_to":"v_effective_to","employee_id":"v_employee_id","id":"v_id","org_id":"v_org_id","work_shift_id":"v_work_shift_id","work_shift_name":"v_work_shift_name"}])json"},
        {"create_assignment",
         [](A api) {
             // Assignments live under /staff/schedules, so neither the method name nor the model
             // name gives away the path. The effective_from and effective_to values are
             // placeholder words and not dates, which works only while the model keeps them as
             // text; switching those fields to a date type would make this fixture unreadable. The
             // reply repeats the six keys sent and adds created_at, id, org_id and
             // work_shift_name. Removing an assignment, in the next row, needs only its encoded
             // id.
             return failureOf(api.staff().createAssignment(requestOf<CreateAssignmentRequest>(
                 R"json({"branch_id":"v_branch_id","day_of_week":7,"effective_from":"v_effective_from","effective_to":"v_effective_to","employee_id":"v_employee_id","work_shift_id":"v_work_shift_id"})json")));
         },
         "POST",
         "/staff/schedules",
         {},
         R"json({"branch_id":"v_branch_id","day_of_week":7,"effective_from":"v_effective_from","effective_to":"v_effective_to","employee_id":"v_employee_id","work_shift_id":"v_work_shift_id"})json",
         R"json({"branch_id":"v_branch_id","created_at":"2024-05-01T09:30:00.000Z","day_of_week":7,"effective_from":"v_effective_from","effective_to":"v_effective_to","employee_id":"v_employee_id","id":"v_id","org_id":"v_org_id","work_shift_id":"v_work_shift_id","work_shift_name":"v_work_shift_name"})json"},
        {"delete_assignment",
         [](A api) { return failureOf(api.staff().deleteAssignment(QStringLiteral("id/ 1"))); },
         "DELETE",
         "/staff/schedules/id%2F%201",
         {},
         nullptr,
         nullptr},
        {"put_day",
         [](A api) {
             // The person and the date travel in the body, so the path is fixed and ends in the
             // word days, where delete_assignment has an id. The shifts key is an array of
             // DayBlock objects, so one call can carry several blocks for the same date. What
             // comes back is a DayView, whose own shifts array holds the much larger ResolvedShift
             // objects and whose warnings array holds LabourWarning objects; the two shifts keys
             // share a name but not a shape.
             return failureOf(api.staff().putDay(requestOf<PutDayRequest>(
                 R"json({"branch_id":"v_branch_id","employee_id":"v_employee_id","on_date":"v_on_date","reason":"v_reason","shifts":[{"end_time":"v_end_time","start_time":"v_start_time","work_shift_id":"v_work_shift_id"}]})json")));
         },
         "PUT",
         "/staff/schedules/days",
         {},
         R"json({"branch_id":"v_branch_id","employee_id":"v_employee_id","on_date":"v_on_date","reason":"v_reason","shifts":[{"end_time":"v_end_time","start_time":"v_start_time","work_shift_id":"v_work_shift_id"}]})json",
         R"json({"employee_id":"v_employee_id","follows_pattern":true,"on_date":"v_on_date","shifts":[{"branch_id":"v_branch_id","break_minutes":7,"checkin_window_minutes":7,"crosses_midnight":true,"employee_id":"v_employee_id","end_time":"v_end_time","from_override":true,"grace_minutes":7,"half_day_threshold_minutes":7,"name":"v_name","on_date":"v_on_date","overtime_multiplier":1.5,"overtime_threshold_minutes":7,"paid_break":true,"scheduled_end_at":"2024-05-01T09:30:00.000Z","scheduled_start_at":"2024-05-01T09:30:00.000Z","start_time":"v_start_time","times_edited":true,"work_shift_id":"v_work_shift_id"}],"warnings":[{"date":"v_date","employee_id":"v_employee_id","kind":"v_kind","limit_minutes":7,"minutes":7}]})json"},
        {"reset_day",
         [](A api) {
             // Arguments and query disagree on order. The method takes branch, employee, date,
             // while the query is expected as employee_id, on_date, branch_id, so the first
             // argument goes out last. This row shares its path with put_day and passes its values
             // in the query because it sends no body. It is also the one DELETE in the table with
             // a reply: a full DayView, so the result must be read like that of put_day and not
             // discarded as for the other deletes.
             return failureOf(api.staff().resetDay(QStringLiteral("v branch_id"),
                                                   QStringLiteral("v employee_id"),
                                                   QStringLiteral("v on_date")));
         },
         "DELETE",
         "/staff/schedules/days",
         {{"employee_id", "v employee_id"}, {"on_date", "v on_date"}, {"branch_id", "v branch_id"}},
         nullptr,
         R"json({"employee_id":"v_employee_id","follows_pattern":true,"on_date":"v_on_date","shifts":[{"branch_id":"v_branch_id","break_minutes":7,"checkin_window_minutes":7,"crosses_midnight":true,"employee_id":"v_employee_id","end_time":"v_end_time","from_override":true,"grace_minutes":7,"half_day_threshold_minutes":7,"name":"v_name","on_date":"v_on_date","overtime_multiplier":1.5,"overtime_threshold_minutes":7,"paid_break":true,"scheduled_end_at":"2024-05-01T09:30:00.000Z","scheduled_start_at":"2024-05-01T09:30:00.000Z","start_time":"v_start_time","times_edited":true,"work_shift_id":"v_work_shift_id"}],"warnings":[{"date":"v_date","employee_id":"v_employee_id","kind":"v_kind","limit_minutes":7,"minutes":7}]})json"},
        {"move_shift",
         [](A api) {
             // One on_date and one work_shift_id serve both sides of the move; only the people
             // differ, employee_id for the current holder and to_employee_id for the new one. No
             // branch is sent. The reply has two complete DayView objects, under from and to, each
             // with its own shifts and warnings. A key added to DayView, ResolvedShift or
             // LabourWarning must therefore be written twice in this reply, and twice again in the
             // MoveView model row.
             return failureOf(api.staff().moveShift(requestOf<MoveShiftRequest>(
                 R"json({"employee_id":"v_employee_id","on_date":"v_on_date","to_employee_id":"v_to_employee_id","work_shift_id":"v_work_shift_id"})json")));
         },
         "POST",
         "/staff/schedules/days/move",
         {},
         R"json({"employee_id":"v_employee_id","on_date":"v_on_date","to_employee_id":"v_to_employee_id","work_shift_id":"v_work_shift_id"})json",
         R"json({"from":{"employee_id":"v_employee_id","follows_pattern":true,"on_date":"v_on_date","shifts":[{"branch_id":"v_branch_id","break_minutes":7,"checkin_window_minutes":7,"crosses_midnight":true,"employee_id":"v_employee_id","end_time":"v_end_time","from_override":true,"grace_minutes":7,"half_day_threshold_minutes":7,"name":"v_name","on_date":"v_on_date","overtime_multiplier":1.5,"overtime_threshold_minutes":7,"paid_break":true,"scheduled_end_at":"2024-05-01T09:30:00.000Z","scheduled_start_at":"2024-05-01T09:30:00.000Z","start_time":"v_start_time","times_edited":true,"work_shift_id":"v_work_shift_id"}],"warnings":[{"date":"v_date","employee_id":"v_employee_id","kind":"v_kind","limit_minutes":7,"minutes":7}]},"to":{"employee_id":"v_employee_id","follows_pattern":true,"on_date":"v_on_date","shifts":[{"branch_id":"v_branch_id","break_minutes":7,"checkin_window_minutes":7,"crosses_midnight":true,"employee_id":"v_employee_id","end_time":"v_end_time","from_override":true,"grace_minutes":7,"half_day_threshold_minutes":7,"name":"v_name","on_date":"v_on_date","overtime_multiplier":1.5,"overtime_threshold_minutes":7,"paid_break":true,"scheduled_end_at":"2024-05-01T09:30:00.000Z","scheduled_start_at":"2024-05-01T09:30:00.000Z","start_time":"v_start_time","times_edited":true,"work_shift_id":"v_work_shift_id"}],"warnings":[{"date":"v_date","employee_id":"v_employee_id","kind":"v_kind","limit_minutes":7,"minutes":7}]}})json"},
        {"put_times",
         [](A api) {
             // Unlike put_day, which sends a list of blocks under shifts, this request is flat:
             // one work_shift_id with its start_time and end_time, plus the employee and the date.
             // It also leaves out branch_id and reason. The path adds the fixed segment times to
             // the days path, so with the PUT method shared, that segment keeps the two calls
             // apart. The reply is again a whole DayView and not just the shift whose times were
             // sent.
             return failureOf(api.staff().putTimes(requestOf<PutTimesRequest>(
                 R"json({"employee_id":"v_employee_id","end_time":"v_end_time","on_date":"v_on_date","start_time":"v_start_time","work_shift_id":"v_work_shift_id"})json")));
         },
         "PUT",
         "/staff/schedules/days/times",
         {},
         R"json({"employee_id":"v_employee_id","end_time":"v_end_time","on_date":"v_on_date","start_time":"v_start_time","work_shift_id":"v_work_shift_id"})json",
         R"json({"employee_id":"v_employee_id","follows_pattern":true,"on_date":"v_on_date","shifts":[{"branch_id":"v_branch_id","break_minutes":7,"checkin_window_minutes":7,"crosses_midnight":true,"employee_id":"v_employee_id","end_time":"v_end_time","from_override":true,"grace_minutes":7,"half_day_threshold_minutes":7,"name":"v_name","on_date":"v_on_date","overtime_multiplier":1.5,"overtime_threshold_minutes":7,"paid_break":true,"scheduled_end_at":"2024-05-01T09:30:00.000Z","scheduled_start_at":"2024-05-01T09:30:00.000Z","start_time":"v_start_time","times_edited":true,"work_shift_id":"v_work_shift_id"}],"warnings":[{"date":"v_date","employee_id":"v_employee_id","kind":"v_kind","limit_minutes":7,"minutes":7}]})json"},
        {"roster",
         [](A api) {
             // Arguments and query pairs run in the same order here: branch_id, from, to. The
             // report rows further down take the same three arguments but send the branch last, so
             // their pairs cannot be copied from this row. The reply nests eight element models:
             // DateSet, ElsewhereShift, HolidayView, OpenShift, RosterShift, RosterPerson,
             // LabourWarning and WorkShiftBrief, the last with DayTime objects inside it. A new
             // key in one of those means editing this text as well as the RosterView model row.
             return failureOf(api.staff().roster(QStringLiteral("v branch_id"),
                                                 QStringLiteral("v from"), QStringLiteral("v to")));
         },
         "GET",
         "/staff/roster",
         {{"branch_id", "v branch_id"}, {"from", "v from"}, {"to", "v to"}},
         nullptr,
         R"json({"branch_id":"v_branch_id","date_sets":[{"date":"v_date","day_off":true,"employee_id":"v_employee_id"}],"elsewhere":[{"branch_id":"v_branch_id","branch_name":"v_branch_name","crosses_midnight":true,"date":"v_date","employee_id":"v_employee_id","end_time":"v_end_time","shift_name":"v_shift_name","start_time":"v_start_time","work_shift_id":"v_work_shift_id"}],"from":"v_from","holidays":[{"decided_at":"2024-05-01T09:30:00.000Z","decided_by":"v_decided_by","decision":"v_decision","name_ar":"v_name_ar","name_en":"v_name_en","on_date":"v_on_date"}],"limits_unconfirmed":true,"open_shifts":[{"branch_id":"v_branch_id","claimed_at":"2024-05-01T09:30:00.000Z","claimed_by":"v_claimed_by","claimed_by_name":"v_claimed_by_name","end_at":"2024-05-01T09:30:00.000Z","id":"v_id","on_date":"v_on_date","shift_name":"v_shift_name","start_at":"2024-05-01T09:30:00.000Z","status":"v_status","work_shift_id":"v_work_shift_id"}],"published_weeks":["v_published_weeks"],"shifts":[{"branch_id":"v_branch_id","changed":true,"crosses_midnight":true,"date":"v_date","employee_id":"v_employee_id","employee_name":"v_employee_name","end_at":"2024-05-01T09:30:00.000Z","end_time":"v_end_time","from_override":true,"on_leave":true,"shift_name":"v_shift_name","start_at":"2024-05-01T09:30:00.000Z","start_time":"v_start_time","times_edited":true,"work_shift_id":"v_work_shift_id"}],"staff":[{"cant_work_days":[7],"department_id":"v_department_id","employee_id":"v_employee_id","gender":"v_gender","name":"v_name","pref_time":"v_pref_time","prefs_set_by":"v_prefs_set_by"}],"to":"v_to","warnings":[{"date":"v_date","employee_id":"v_employee_id","kind":"v_kind","limit_minutes":7,"minutes":7}],"work_shifts":[{"branch_id":"v_branch_id","checkin_window_minutes":7,"crosses_midnight":true,"day_times":[{"day_of_week":7,"end_time":"v_end_time","start_time":"v_start_time"}],"end_time":"v_end_time","grace_minutes":7,"id":"v_id","name":"v_name","start_time":"v_start_time","valid_days":[7]}]})json"},
        {"publish",
         [](A api) {
             // The branch and the week go in the body and nothing comes back, so the caller learns
             // no more than whether the call worked. The roster reply above has a published_weeks
             // list of strings, which is where week information can be read. The suggestions row
             // sends the same two names, branch_id and week_start, but as query pairs, because
             // that call is a GET.
             return failureOf(api.staff().publish(requestOf<PublishWeek>(
                 R"json({"branch_id":"v_branch_id","week_start":"v_week_start"})json")));
         },
         "POST",
         "/staff/roster/publish",
         {},
         R"json({"branch_id":"v_branch_id","week_start":"v_week_start"})json",
         nullptr},
        {"decide_holiday",
         [](A api) {
             // The path argument is a date and not an id, and the sample "date/ 1" gets the same
             // encoding: date%2F%201. The choice travels as a string under decision, unlike the
             // claim and swap rows below, which send a true or false approve flag with PATCH. The
             // reply is one HolidayView, which brings the date back as on_date together with both
             // names and who decided it and when.
             return failureOf(api.staff().decideHoliday(
                 requestOf<HolidayDecision>(R"json({"decision":"v_decision"})json"),
                 QStringLiteral("date/ 1")));
         },
         "PUT",
         "/staff/holidays/date%2F%201",
         {},
         R"json({"decision":"v_decision"})json",
         R"json({"decided_at":"2024-05-01T09:30:00.000Z","decided_by":"v_decided_by","decision":"v_decision","name_ar":"v_name_ar","name_en":"v_name_en","on_date":"v_on_date"})json"},
        {"list_open_shifts",
         [](A api) {
             // This list is narrowed by dates alone, with no branch among the arguments, although
             // each OpenShift in the reply carries a branch_id. A caller that wants one branch has
             // to filter the result itself. The pairs go out as from, then to, in the order the
             // arguments are given. The post_open_shift row uses the same path, so GET and POST
             // are what separate listing from posting.
             return failureOf(
                 api.staff().listOpenShifts(QStringLiteral("v from"), QStringLiteral("v to")));
         },
         "GET",
         "/staff/open-shifts",
         {{"from", "v from"}, {"to", "v to"}},
         nullptr,
         R"json([{"branch_id":"v_branch_id","claimed_at":"2024-05-01T09:30:00.000Z","claimed_by":"v_claimed_by","claimed_by_name":"v_claimed_by_name","end_at":"2024-05-01T09:30:00.000Z","id":"v_id","on_date":"v_on_date","shift_name":"v_shift_name","start_at":"2024-05-01T09:30:00.000Z","status":"v_status","work_shift_id":"v_work_shift_id"}])json"},
        {"post_open_shift",
         [](A api) {
             // Three keys go out and eleven come back. The claim fields (claimed_at, claimed_by
             // and claimed_by_name), the name, the status and the start and end instants are known
             // only from the reply. Note the two kinds of time in that object: on_date is kept as
             // text and filled with a placeholder, while start_at and end_at hold real timestamps.
             // The cancel_open_shift row that follows is a POST with neither body nor reply, where
             // the path alone carries the meaning.
             return failureOf(api.staff().postOpenShift(requestOf<PostOpenShift>(
                 R"json({"branch_id":"v_branch_id","on_date":"v_on_date","work_shift_id":"v_work_shift_id"})json")));
         },
         "POST",
         "/staff/open-shifts",
         {},
         R"json({"branch_id":"v_branch_id","on_date":"v_on_date","work_shift_id":"v_work_shift_id"})json",
         R"json({"branch_id":"v_branch_id","claimed_at":"2024-05-01T09:30:00.000Z","claimed_by":"v_claimed_by","claimed_by_name":"v_claimed_by_name","end_at":"2024-05-01T09:30:00.000Z","id":"v_id","on_date":"v_on_date","shift_name":"v_shift_name","start_at":"2024-05-01T09:30:00.000Z","status":"v_status","work_shift_id":"v_work_shift_id"})json"},
        {"cancel_open_shift",
         [](A api) { return failureOf(api.staff().cancelOpenShift(QStringLiteral("id/ 1"))); },
         "POST",
         "/staff/open-shifts/id%2F%201/cancel",
         {},
         nullptr,
         nullptr},
        {"decide_claim",
         [](A api) {
             // DecideRoster and Decide both read and write the single key approve, but they are
             // used in different places: DecideRoster here and in decide_swap, Decide for cover
             // and overtime on attendance records. The right one has to be picked from the method
             // and not from the JSON. The reply is a ClaimDecision, which holds a status and a
             // list of LabourWarning objects, so deciding a claim can bring back warnings about
             // working time that a caller may want to show.
             return failureOf(api.staff().decideClaim(
                 requestOf<DecideRoster>(R"json({"approve":true})json"), QStringLiteral("id/ 1")));
         },
         "PATCH",
         "/staff/open-shifts/id%2F%201/decision",
         {},
         R"json({"approve":true})json",
         R"json({"status":"v_status","warnings":[{"date":"v_date","employee_id":"v_employee_id","kind":"v_kind","limit_minutes":7,"minutes":7}]})json"},
        {"list_swaps",
         [](A api) { return failureOf(api.staff().listSwaps()); },
         "GET",
         "/staff/swaps",
         {{"status", "pending"}},
         nullptr,
         R"json([{"created_at":"2024-05-01T09:30:00.000Z","id":"v_id","peer_date":"v_peer_date","peer_id":"v_peer_id","peer_name":"v_peer_name","peer_shift_id":"v_peer_shift_id","peer_shift_name":"v_peer_shift_name","requester_date":"v_requester_date","requester_id":"v_requester_id","requester_name":"v_requester_name","requester_shift_id":"v_requester_shift_id","requester_shift_name":"v_requester_shift_name","status":"v_status"}])json"},
        {"decide_swap",
         [](A api) {
             // The same request type as decide_claim, but with no reply payload, so the two
             // decisions cannot share code that expects a result. The list_swaps row just above
             // has a quirk worth knowing: it calls listSwaps with no argument and still expects
             // the pair status=pending. The client fills in that value itself, so a caller who
             // leaves the argument out gets pending swaps and not all of them. Changing that
             // default means changing the expected query there.
             return failureOf(api.staff().decideSwap(
                 requestOf<DecideRoster>(R"json({"approve":true})json"), QStringLiteral("id/ 1")));
         },
         "PATCH",
         "/staff/swaps/id%2F%201/decision",
         {},
         R"json({"approve":true})json",
         nullptr},
        {"list_attendance",
         [](A api) {
             // Seven strings in a row are easy to misplace, and the compiler cannot notice because
             // they all have the same type. The sample values guard against it: each one names its
             // parameter, so cover_status and overtime_status swapped would appear as a pair whose
             // value names the other. The dates come first here, then branch_id and employee_id,
             // and the pairs must go out in the order of the arguments. The reply is an array of
             // AttendanceRecord objects.
             return failureOf(api.staff().listAttendance(
                 QStringLiteral("v from"), QStringLiteral("v to"), QStringLiteral("v branch_id"),
                 QStringLiteral("v employee_id"), QStringLiteral("v status"),
                 QStringLiteral("v cover_status"), QStringLiteral("v overtime_status")));
         },
         "GET",
         "/staff/attendance",
         {{"from", "v from"},
          {"to", "v to"},
          {"branch_id", "v branch_id"},
          {"employee_id", "v employee_id"},
          {"status", "v status"},
          {"cover_status", "v cover_status"},
          {"overtime_status", "v overtime_status"}},
         nullptr,
         R"json([{"branch_id":"v_branch_id","business_date":"v_business_date","check_in_at":"2024-05-01T09:30:00.000Z","check_in_distance_meters":1.5,"check_in_latitude":1.5,"check_in_longitude":1.5,"check_in_method":"v_check_in_method","check_out_at":"2024-05-01T09:30:00.000Z","check_out_distance_meters":1.5,"check_out_latitude":1.5,"check_out_longitude":1.5,"check_out_method":"v_check_out_method","check_out_reason":"v_check_out_reason","cover_status":"v_cover_status","covered_employee_id":"v_covered_employee_id","created_at":"2024-05-01T09:30:00.000Z","created_by":"v_created_by","early_leave_minutes":7,"edit_reason":"v_edit_reason","edited_by":"v_edited_by","employee_id":"v_employee_id","employee_name":"v_employee_name","id":"v_id","is_manual":true,"late_minutes":7,"month_closed":true,"notes":"v_notes","org_id":"v_org_id","overtime_minutes":7,"overtime_status":"v_overtime_status","punch_reason":"v_punch_reason","scheduled_end_at":"2024-05-01T09:30:00.000Z","scheduled_start_at":"2024-05-01T09:30:00.000Z","status":"v_status","status_overridden":true,"tracking_off":true,"updated_at":"2024-05-01T09:30:00.000Z","work_shift_id":"v_work_shift_id","work_shift_name":"v_work_shift_name","worked_minutes":7}])json"},
        {"create_manual_record",
         [](A api) {
             // Two kinds of time stand side by side in this request. The business_date value is a
             // placeholder word, so the model must keep it as text, while check_in_at and
             // check_out_at are real instants. Those have to be written again in exactly the form
             // given, with three digits of milliseconds and a Z: 2024-05-01T09:30:00Z names the
             // same moment but is a different string. The reply is the full AttendanceRecord, far
             // larger than the nine keys sent.
             return failureOf(api.staff().createManualRecord(requestOf<ManualRecordRequest>(
                 R"json({"branch_id":"v_branch_id","business_date":"v_business_date","check_in_at":"2024-05-01T09:30:00.000Z","check_out_at":"2024-05-01T09:30:00.000Z","employee_id":"v_employee_id","notes":"v_notes","reason":"v_reason","status":"v_status","work_shift_id":"v_work_shift_id"})json")));
         },
         "POST",
         "/staff/attendance",
         {},
         R"json({"branch_id":"v_branch_id","business_date":"v_business_date","check_in_at":"2024-05-01T09:30:00.000Z","check_out_at":"2024-05-01T09:30:00.000Z","employee_id":"v_employee_id","notes":"v_notes","reason":"v_reason","status":"v_status","work_shift_id":"v_work_shift_id"})json",
         R"json({"branch_id":"v_branch_id","business_date":"v_business_date","check_in_at":"2024-05-01T09:30:00.000Z","check_in_distance_meters":1.5,"check_in_latitude":1.5,"check_in_longitude":1.5,"check_in_method":"v_check_in_method","check_out_at":"2024-05-01T09:30:00.000Z","check_out_distance_meters":1.5,"check_out_latitude":1.5,"check_out_longitude":1.5,"check_out_method":"v_check_out_method","check_out_reason":"v_check_out_reason","cover_status":"v_cover_status","covered_employee_id":"v_covered_employee_id","created_at":"2024-05-01T09:30:00.000Z","created_by":"v_created_by","early_leave_minutes":7,"edit_reason":"v_edit_reason","edited_by":"v_edited_by","employee_id":"v_employee_id","employee_name":"v_employee_name","id":"v_id","is_manual":true,"late_minutes":7,"month_closed":true,"notes":"v_notes","org_id":"v_org_id","overtime_minutes":7,"overtime_status":"v_overtime_status","punch_reason":"v_punch_reason","scheduled_end_at":"2024-05-01T09:30:00.000Z","scheduled_start_at":"2024-05-01T09:30:00.000Z","status":"v_status","status_overridden":true,"tracking_off":true,"updated_at":"2024-05-01T09:30:00.000Z","work_shift_id":"v_work_shift_id","work_shift_name":"v_work_shift_name","worked_minutes":7})json"},
        {"punch_for",
         [](A api) {
             // The offline value is an array that mixes a number and a string, which a list of one
             // element type could not hold. It has to pass through the model as raw JSON and leave
             // in the same order, 1 before "a". The path ends in the fixed word punch, in the
             // position where correct_record has a record id. Neither a time nor a branch is part
             // of this request; the record that comes back has both.
             return failureOf(api.staff().punchFor(requestOf<PunchFor>(
                 R"json({"employee_id":"v_employee_id","offline":[1,"a"],"reason":"v_reason"})json")));
         },
         "POST",
         "/staff/attendance/punch",
         {},
         R"json({"employee_id":"v_employee_id","offline":[1,"a"],"reason":"v_reason"})json",
         R"json({"branch_id":"v_branch_id","business_date":"v_business_date","check_in_at":"2024-05-01T09:30:00.000Z","check_in_distance_meters":1.5,"check_in_latitude":1.5,"check_in_longitude":1.5,"check_in_method":"v_check_in_method","check_out_at":"2024-05-01T09:30:00.000Z","check_out_distance_meters":1.5,"check_out_latitude":1.5,"check_out_longitude":1.5,"check_out_method":"v_check_out_method","check_out_reason":"v_check_out_reason","cover_status":"v_cover_status","covered_employee_id":"v_covered_employee_id","created_at":"2024-05-01T09:30:00.000Z","created_by":"v_created_by","early_leave_minutes":7,"edit_reason":"v_edit_reason","edited_by":"v_edited_by","employee_id":"v_employee_id","employee_name":"v_employee_name","id":"v_id","is_manual":true,"late_minutes":7,"month_closed":true,"notes":"v_notes","org_id":"v_org_id","overtime_minutes":7,"overtime_status":"v_overtime_status","punch_reason":"v_punch_reason","scheduled_end_at":"2024-05-01T09:30:00.000Z","scheduled_start_at":"2024-05-01T09:30:00.000Z","status":"v_status","status_overridden":true,"tracking_off":true,"updated_at":"2024-05-01T09:30:00.000Z","work_shift_id":"v_work_shift_id","work_shift_name":"v_work_shift_name","worked_minutes":7})json"},
        {"correct_record",
         [](A api) {
             // Only the two times, the notes, the reason and the status can be sent. The employee,
             // the branch, the date and the shift of a record are not part of this request, so
             // they cannot be changed through it. The encoded id selects the record, and the whole
             // AttendanceRecord comes back. That record is written out in six replies, from
             // list_attendance to decide_overtime, and in its model row, so a key added to it has
             // seven places to go.
             return failureOf(api.staff().correctRecord(
                 requestOf<CorrectRecordRequest>(
                     R"json({"check_in_at":"2024-05-01T09:30:00.000Z","check_out_at":"2024-05-01T09:30:00.000Z","notes":"v_notes","reason":"v_reason","status":"v_status"})json"),
                 QStringLiteral("id/ 1")));
         },
         "PATCH",
         "/staff/attendance/id%2F%201",
         {},
         R"json({"check_in_at":"2024-05-01T09:30:00.000Z","check_out_at":"2024-05-01T09:30:00.000Z","notes":"v_notes","reason":"v_reason","status":"v_status"})json",
         R"json({"branch_id":"v_branch_id","business_date":"v_business_date","check_in_at":"2024-05-01T09:30:00.000Z","check_in_distance_meters":1.5,"check_in_latitude":1.5,"check_in_longitude":1.5,"check_in_method":"v_check_in_method","check_out_at":"2024-05-01T09:30:00.000Z","check_out_distance_meters":1.5,"check_out_latitude":1.5,"check_out_longitude":1.5,"check_out_method":"v_check_out_method","check_out_reason":"v_check_out_reason","cover_status":"v_cover_status","covered_employee_id":"v_covered_employee_id","created_at":"2024-05-01T09:30:00.000Z","created_by":"v_created_by","early_leave_minutes":7,"edit_reason":"v_edit_reason","edited_by":"v_edited_by","employee_id":"v_employee_id","employee_name":"v_employee_name","id":"v_id","is_manual":true,"late_minutes":7,"month_closed":true,"notes":"v_notes","org_id":"v_org_id","overtime_minutes":7,"overtime_status":"v_overtime_status","punch_reason":"v_punch_reason","scheduled_end_at":"2024-05-01T09:30:00.000Z","scheduled_start_at":"2024-05-01T09:30:00.000Z","status":"v_status","status_overridden":true,"tracking_off":true,"updated_at":"2024-05-01T09:30:00.000Z","work_shift_id":"v_work_shift_id","work_shift_name":"v_work_shift_name","worked_minutes":7})json"},
        {"decide_cover",
         [](A api) {
             // The record id is followed by the fixed segment cover, which narrows the decision to
             // one aspect of the attendance record. The body says only whether to approve; the
             // outcome is read from the record that comes back, which has a cover_status and a
             // covered_employee_id. Nothing in this request carries a reason or a note, in
             // contrast to the pay decisions further down, which send a reason with the flag.
             return failureOf(api.staff().decideCover(
                 requestOf<Decide>(R"json({"approve":true})json"), QStringLiteral("id/ 1")));
         },
         "PATCH",
         "/staff/attendance/id%2F%201/cover",
         {},
         R"json({"approve":true})json",
         R"json({"branch_id":"v_branch_id","business_date":"v_business_date","check_in_at":"2024-05-01T09:30:00.000Z","check_in_distance_meters":1.5,"check_in_latitude":1.5,"check_in_longitude":1.5,"check_in_method":"v_check_in_method","check_out_at":"2024-05-01T09:30:00.000Z","check_out_distance_meters":1.5,"check_out_latitude":1.5,"check_out_longitude":1.5,"check_out_method":"v_check_out_method","check_out_reason":"v_check_out_reason","cover_status":"v_cover_status","covered_employee_id":"v_covered_employee_id","created_at":"2024-05-01T09:30:00.000Z","created_by":"v_created_by","early_leave_minutes":7,"edit_reason":"v_edit_reason","edited_by":"v_edited_by","employee_id":"v_employee_id","employee_name":"v_employee_name","id":"v_id","is_manual":true,"late_minutes":7,"month_closed":true,"notes":"v_notes","org_id":"v_org_id","overtime_minutes":7,"overtime_status":"v_overtime_status","punch_reason":"v_punch_reason","scheduled_end_at":"2024-05-01T09:30:00.000Z","scheduled_start_at":"2024-05-01T09:30:00.000Z","status":"v_status","status_overridden":true,"tracking_off":true,"updated_at":"2024-05-01T09:30:00.000Z","work_shift_id":"v_work_shift_id","work_shift_name":"v_work_shift_name","worked_minutes":7})json"},
        {"decide_overtime",
         [](A api) {
             // The last path segment is the only difference from decide_cover: method, request
             // type, body, id and reply are the same. If the two paths were mixed up, nothing but
             // that segment would reveal it, so the rows are best kept and edited as a pair. The
             // record in the reply is fixed sample data; its overtime_status is a placeholder and
             // does not follow from the true that was sent.
             return failureOf(api.staff().decideOvertime(
                 requestOf<Decide>(R"json({"approve":true})json"), QStringLiteral("id/ 1")));
         },
         "PATCH",
         "/staff/attendance/id%2F%201/overtime",
         {},
         R"json({"approve":true})json",
         R"json({"branch_id":"v_branch_id","business_date":"v_business_date","check_in_at":"2024-05-01T09:30:00.000Z","check_in_distance_meters":1.5,"check_in_latitude":1.5,"check_in_longitude":1.5,"check_in_method":"v_check_in_method","check_out_at":"2024-05-01T09:30:00.000Z","check_out_distance_meters":1.5,"check_out_latitude":1.5,"check_out_longitude":1.5,"check_out_method":"v_check_out_method","check_out_reason":"v_check_out_reason","cover_status":"v_cover_status","covered_employee_id":"v_covered_employee_id","created_at":"2024-05-01T09:30:00.000Z","created_by":"v_created_by","early_leave_minutes":7,"edit_reason":"v_edit_reason","edited_by":"v_edited_by","employee_id":"v_employee_id","employee_name":"v_employee_name","id":"v_id","is_manual":true,"late_minutes":7,"month_closed":true,"notes":"v_notes","org_id":"v_org_id","overtime_minutes":7,"overtime_status":"v_overtime_status","punch_reason":"v_punch_reason","scheduled_end_at":"2024-05-01T09:30:00.000Z","scheduled_start_at":"2024-05-01T09:30:00.000Z","status":"v_status","status_overridden":true,"tracking_off":true,"updated_at":"2024-05-01T09:30:00.000Z","work_shift_id":"v_work_shift_id","work_shift_name":"v_work_shift_name","worked_minutes":7})json"},
        {"attendance_summary",
         [](A api) {
             // The filters are the first five of list_attendance, in the same order, without
             // cover_status and overtime_status. Adding a filter to the list therefore does not
             // mean it exists here. The reply is an array with one totals object per entry,
             // holding counts of days and sums of minutes beside the employee's id and name, and
             // no single records. The word summary takes the place in the path where
             // correct_record has an id.
             return failureOf(api.staff().attendanceSummary(
                 QStringLiteral("v from"), QStringLiteral("v to"), QStringLiteral("v branch_id"),
                 QStringLiteral("v employee_id"), QStringLiteral("v status")));
         },
         "GET",
         "/staff/attendance/summary",
         {{"from", "v from"},
          {"to", "v to"},
          {"branch_id", "v branch_id"},
          {"employee_id", "v employee_id"},
          {"status", "v status"}},
         nullptr,
         R"json([{"absent_days":7,"employee_id":"v_employee_id","employee_name":"v_employee_name","half_days":7,"late_days":7,"leave_days":7,"present_days":7,"total_late_minutes":7,"total_overtime_minutes":7,"total_worked_minutes":7}])json"},
        {"list_attendance_flags",
         [](A api) {
             // Flags have a path of their own, /staff/flags, and not one below /staff/attendance,
             // even though each flag points back to a record through attendance_record_id. The
             // branch is the only filter and goes in the query. Each entry holds both sides of a
             // flag's life: what was found (kind, minutes_away, detected_at, the suggested
             // deduction) and how it was settled (resolution, resolved_at, deduction_id,
             // deduction_status).
             return failureOf(api.staff().listAttendanceFlags(QStringLiteral("v branch_id")));
         },
         "GET",
         "/staff/flags",
         {{"branch_id", "v branch_id"}},
         nullptr,
         R"json([{"attendance_record_id":"v_attendance_record_id","branch_id":"v_branch_id","deduction_id":"v_deduction_id","deduction_status":"v_deduction_status","detected_at":"2024-05-01T09:30:00.000Z","employee_id":"v_employee_id","employee_name":"v_employee_name","id":"v_id","kind":"v_kind","minutes_away":7,"resolution":"v_resolution","resolved_at":"2024-05-01T09:30:00.000Z","suggested_deduction_piastres":7}])json"},
        {"resolve_flag",
         [](A api) {
             // The path is that of the list plus the encoded id, with no extra word such as
             // decision or resolve after it; the choice is made by the action string in the body.
             // The amount is sent as a whole number of piastres, so no fraction can be lost on the
             // way. The key sent is amount_piastres, while the flag that comes back has
             // suggested_deduction_piastres, so the two must not be taken for the same field.
             return failureOf(api.staff().resolveFlag(
                 requestOf<ResolveFlag>(
                     R"json({"action":"v_action","amount_piastres":7,"reason":"v_reason"})json"),
                 QStringLiteral("id/ 1")));
         },
         "PATCH",
         "/staff/flags/id%2F%201",
         {},
         R"json({"action":"v_action","amount_piastres":7,"reason":"v_reason"})json",
         R"json({"attendance_record_id":"v_attendance_record_id","branch_id":"v_branch_id","deduction_id":"v_deduction_id","deduction_status":"v_deduction_status","detected_at":"2024-05-01T09:30:00.000Z","employee_id":"v_employee_id","employee_name":"v_employee_name","id":"v_id","kind":"v_kind","minutes_away":7,"resolution":"v_resolution","resolved_at":"2024-05-01T09:30:00.000Z","suggested_deduction_piastres":7})json"},
        {"team_presence",
         [](A api) { return failureOf(api.staff().teamPresence(QStringLiteral("v branch_id"))); },
         "GET",
         "/staff/team/presence",
         {{"branch_id", "v branch_id"}},
         nullptr,
         R"json({"absent":7,"business_date":"v_business_date","late":7,"on_leave":7,"planned_minutes":7,"present":7,"rows":[{"branch_name":"v_branch_name","check_in_at":"2024-05-01T09:30:00.000Z","check_out_at":"2024-05-01T09:30:00.000Z","employee_id":"v_employee_id","employee_name":"v_employee_name","job_title":"v_job_title","late_minutes":7,"punch_opens_at":"2024-05-01T09:30:00.000Z","scheduled_minutes":7,"state":"v_state","worked_minutes":7}],"timezone":"v_timezone","worked_minutes":7})json"},
        {"get_attendance_settings",
         [](A api) {
             // In this reply late_deduction_tiers is the mixed array [1,"a"], so the model must
             // hold it as raw JSON, while suggested_tiers beside it is a list of typed LateTier
             // objects. Code that reads the saved tiers cannot rely on their shape the way it can
             // for the suggested ones. The overridden key is a list of strings, and the same key
             // appears in each entry of list_branch_rules, where it stands next to the branch's
             // name.
             return failureOf(api.staff().getAttendanceSettings(QStringLiteral("v branch_id")));
         },
         "GET",
         "/staff/attendance/settings",
         {{"branch_id", "v branch_id"}},
         nullptr,
         R"json({"absence_deduction_days":1.5,"advance_cap_percent":1.5,"auto_checkout_buffer_minutes":7,"branch_id":"v_branch_id","cover_pay_mode":"v_cover_pay_mode","created_at":"2024-05-01T09:30:00.000Z","default_overtime_multiplier":1.5,"excused_time_paid_default":true,"gender_mode":"v_gender_mode","half_day_leave_counts":"v_half_day_leave_counts","holiday_multiplier":1.5,"id":"v_id","late_deduction_tiers":[1,"a"],"limit_day_hours":1.5,"limit_overtime_day_hours":1.5,"limit_presence_hours":1.5,"limit_rest_hours":1.5,"limit_week_hours":1.5,"night_end":"v_night_end","night_start":"v_night_start","orders_per_staff":7,"org_id":"v_org_id","overridden":["v_overridden"],"overtime_day_multiplier":1.5,"overtime_mode":"v_overtime_mode","overtime_night_multiplier":1.5,"period_start_day":7,"require_geofence":true,"rules_saved_at":"2024-05-01T09:30:00.000Z","suggested_tiers":[{"from_minutes":7,"kind":"minutes","to_minutes":7,"value":1.5}],"updated_at":"2024-05-01T09:30:00.000Z","working_days_per_month":1.5})json"},
        {"put_attendance_settings",
         [](A api) {
             // The branch goes in the body here, not in the query as for the read. Settings that
             // were read cannot simply be sent back: inherit exists only in the request, while
             // overridden, suggested_tiers, rules_saved_at, id, org_id and the two timestamps
             // exist only in the reply. The late tiers differ as well. This request takes typed
             // LateTier objects with from_minutes, to_minutes, kind and value, whereas the reply
             // carries the same key as raw JSON.
             return failureOf(api.staff().putAttendanceSettings(requestOf<
                                                                PutAttendanceSettingsRequest>(
                 R"json({"absence_deduction_days":1.5,"advance_cap_percent":1.5,"auto_checkout_buffer_minutes":7,"branch_id":"v_branch_id","cover_pay_mode":"v_cover_pay_mode","default_overtime_multiplier":1.5,"excused_time_paid_default":true,"gender_mode":"v_gender_mode","half_day_leave_counts":"v_half_day_leave_counts","holiday_multiplier":1.5,"inherit":["v_inherit"],"late_deduction_tiers":[{"from_minutes":7,"kind":"minutes","to_minutes":7,"value":1.5}],"limit_day_hours":1.5,"limit_overtime_day_hours":1.5,"limit_presence_hours":1.5,"limit_rest_hours":1.5,"limit_week_hours":1.5,"night_end":"v_night_end","night_start":"v_night_start","orders_per_staff":7,"overtime_day_multiplier":1.5,"overtime_mode":"v_overtime_mode","overtime_night_multiplier":1.5,"period_start_day":7,"require_geofence":true,"working_days_per_month":1.5})json")));
         },
         "PUT",
         "/staff/attendance/settings",
         {},
         R"json({"absence_deduction_days":1.5,"advance_cap_percent":1.5,"auto_checkout_buffer_minutes":7,"branch_id":"v_branch_id","cover_pay_mode":"v_cover_pay_mode","default_overtime_multiplier":1.5,"excused_time_paid_default":true,"gender_mode":"v_gender_mode","half_day_leave_counts":"v_half_day_leave_counts","holiday_multiplier":1.5,"inherit":["v_inherit"],"late_deduction_tiers":[{"from_minutes":7,"kind":"minutes","to_minutes":7,"value":1.5}],"limit_day_hours":1.5,"limit_overtime_day_hours":1.5,"limit_presence_hours":1.5,"limit_rest_hours":1.5,"limit_week_hours":1.5,"night_end":"v_night_end","night_start":"v_night_start","orders_per_staff":7,"overtime_day_multiplier":1.5,"overtime_mode":"v_overtime_mode","overtime_night_multiplier":1.5,"period_start_day":7,"require_geofence":true,"working_days_per_month":1.5})json",
         R"json({"absence_deduction_days":1.5,"advance_cap_percent":1.5,"auto_checkout_buffer_minutes":7,"branch_id":"v_branch_id","cover_pay_mode":"v_cover_pay_mode","created_at":"2024-05-01T09:30:00.000Z","default_overtime_multiplier":1.5,"excused_time_paid_default":true,"gender_mode":"v_gender_mode","half_day_leave_counts":"v_half_day_leave_counts","holiday_multiplier":1.5,"id":"v_id","late_deduction_tiers":[1,"a"],"limit_day_hours":1.5,"limit_overtime_day_hours":1.5,"limit_presence_hours":1.5,"limit_rest_hours":1.5,"limit_week_hours":1.5,"night_end":"v_night_end","night_start":"v_night_start","orders_per_staff":7,"org_id":"v_org_id","overridden":["v_overridden"],"overtime_day_multiplier":1.5,"overtime_mode":"v_overtime_mode","overtime_night_multiplier":1.5,"period_start_day":7,"require_geofence":true,"rules_saved_at":"2024-05-01T09:30:00.000Z","suggested_tiers":[{"from_minutes":7,"kind":"minutes","to_minutes":7,"value":1.5}],"updated_at":"2024-05-01T09:30:00.000Z","working_days_per_month":1.5})json"},
        {"list_branch_rules",
         [](A api) { return failureOf(api.staff().listBranchRules()); },
         "GET",
         "/staff/attendance/settings/branches",
         {},
         nullptr,
         R"json([{"branch_id":"v_branch_id","branch_name":"v_branch_name","overridden":["v_overridden"],"updated_at":"2024-05-01T09:30:00.000Z"}])json"},
        {"delete_branch_rules",
         [](A api) {
             // The branch now sits in the path, where it needs encoding: "branch_id/ 1" becomes
             // branch_id%2F%201. The three ways of naming a branch on these settings are easy to
             // confuse: the query for reading, the body for saving and the path for removing its
             // rules. The path is the one list_branch_rules reads, with the branch added, and the
             // call returns nothing.
             return failureOf(api.staff().deleteBranchRules(QStringLiteral("branch_id/ 1")));
         },
         "DELETE",
         "/staff/attendance/settings/branches/branch_id%2F%201",
         {},
         nullptr,
         nullptr},
        {"list_requests",
         [](A api) {
             // Both filters are plain strings and go out in argument order, kind before status.
             // The reply is an array of StaffRequest objects, the widest model in this group. It
             // holds the request itself, the decision and any cancellation, each with the name of
             // the person involved, and flags about the viewer such as can_decide and is_own. The
             // worked_dates key is a list of strings, so those dates are text like on_date and
             // end_date.
             return failureOf(
                 api.staff().listRequests(QStringLiteral("v kind"), QStringLiteral("v status")));
         },
         "GET",
         "/staff/requests",
         {{"kind", "v kind"}, {"status", "v status"}},
         nullptr,
         R"json([{"attendance_record_id":"v_attendance_record_id","can_decide":true,"cancel_note":"v_cancel_note","cancelled_at":"2024-05-01T09:30:00.000Z","cancelled_by":"v_cancelled_by","cancelled_by_name":"v_cancelled_by_name","created_at":"2024-05-01T09:30:00.000Z","decided_at":"2024-05-01T09:30:00.000Z","decided_by":"v_decided_by","decided_by_name":"v_decided_by_name","decision_note":"v_decision_note","employee_id":"v_employee_id","employee_name":"v_employee_name","end_date":"v_end_date","from_time":"v_from_time","id":"v_id","is_half_day":true,"is_own":true,"is_paid":true,"kind":"v_kind","leave_half":"v_leave_half","leave_type_id":"v_leave_type_id","leave_type_name":"v_leave_type_name","location":"v_location","month_closed":true,"on_date":"v_on_date","org_id":"v_org_id","paid_default":true,"reason":"v_reason","record_check_in_at":"2024-05-01T09:30:00.000Z","record_check_out_at":"2024-05-01T09:30:00.000Z","status":"v_status","title":"v_title","to_owner":true,"to_time":"v_to_time","updated_at":"2024-05-01T09:30:00.000Z","work_shift_id":"v_work_shift_id","worked_dates":["v_worked_dates"]}])json"},
        {"create_request_admin",
         [](A api) {
             // The method name ends in Admin, but the path is plain /staff/requests, the same as
             // for the list. One flat model with fifteen keys serves the different kinds of
             // request, so leave fields, clock times, a location and a record id stand side by
             // side. The fixture fills all of them at once to exercise the whole mapping; it is
             // not an example of a sensible request. The employee is named in the body by
             // employee_id.
             return failureOf(api.staff().createRequestAdmin(requestOf<CreateStaffRequest>(
                 R"json({"attendance_record_id":"v_attendance_record_id","employee_id":"v_employee_id","end_date":"v_end_date","from_time":"v_from_time","is_half_day":true,"is_paid":true,"kind":"v_kind","leave_half":"v_leave_half","leave_type_id":"v_leave_type_id","location":"v_location","on_date":"v_on_date","reason":"v_reason","title":"v_title","to_time":"v_to_time","work_shift_id":"v_work_shift_id"})json")));
         },
         "POST",
         "/staff/requests",
         {},
         R"json({"attendance_record_id":"v_attendance_record_id","employee_id":"v_employee_id","end_date":"v_end_date","from_time":"v_from_time","is_half_day":true,"is_paid":true,"kind":"v_kind","leave_half":"v_leave_half","leave_type_id":"v_leave_type_id","location":"v_location","on_date":"v_on_date","reason":"v_reason","title":"v_title","to_time":"v_to_time","work_shift_id":"v_work_shift_id"})json",
         R"json({"attendance_record_id":"v_attendance_record_id","can_decide":true,"cancel_note":"v_cancel_note","cancelled_at":"2024-05-01T09:30:00.000Z","cancelled_by":"v_cancelled_by","cancelled_by_name":"v_cancelled_by_name","created_at":"2024-05-01T09:30:00.000Z","decided_at":"2024-05-01T09:30:00.000Z","decided_by":"v_decided_by","decided_by_name":"v_decided_by_name","decision_note":"v_decision_note","employee_id":"v_employee_id","employee_name":"v_employee_name","end_date":"v_end_date","from_time":"v_from_time","id":"v_id","is_half_day":true,"is_own":true,"is_paid":true,"kind":"v_kind","leave_half":"v_leave_half","leave_type_id":"v_leave_type_id","leave_type_name":"v_leave_type_name","location":"v_location","month_closed":true,"on_date":"v_on_date","org_id":"v_org_id","paid_default":true,"reason":"v_reason","record_check_in_at":"2024-05-01T09:30:00.000Z","record_check_out_at":"2024-05-01T09:30:00.000Z","status":"v_status","title":"v_title","to_owner":true,"to_time":"v_to_time","updated_at":"2024-05-01T09:30:00.000Z","work_shift_id":"v_work_shift_id","worked_dates":["v_worked_dates"]})json"},
        {"decide_request",
         [](A api) {
             // The outcome is sent as a status string and not as an approve flag, so code written
             // for the claim, swap or attendance decisions does not carry over. The text is sent
             // as note but comes back in the StaffRequest as decision_note, beside decided_at,
             // decided_by and decided_by_name. The is_paid flag goes out with the decision and has
             // the same name in the reply, where paid_default is a separate key.
             return failureOf(api.staff().decideRequest(
                 requestOf<RequestDecision>(
                     R"json({"is_paid":true,"note":"v_note","status":"v_status"})json"),
                 QStringLiteral("id/ 1")));
         },
         "PATCH",
         "/staff/requests/id%2F%201/decision",
         {},
         R"json({"is_paid":true,"note":"v_note","status":"v_status"})json",
         R"json({"attendance_record_id":"v_attendance_record_id","can_decide":true,"cancel_note":"v_cancel_note","cancelled_at":"2024-05-01T09:30:00.000Z","cancelled_by":"v_cancelled_by","cancelled_by_name":"v_cancelled_by_name","created_at":"2024-05-01T09:30:00.000Z","decided_at":"2024-05-01T09:30:00.000Z","decided_by":"v_decided_by","decided_by_name":"v_decided_by_name","decision_note":"v_decision_note","employee_id":"v_employee_id","employee_name":"v_employee_name","end_date":"v_end_date","from_time":"v_from_time","id":"v_id","is_half_day":true,"is_own":true,"is_paid":true,"kind":"v_kind","leave_half":"v_leave_half","leave_type_id":"v_leave_type_id","leave_type_name":"v_leave_type_name","location":"v_location","month_closed":true,"on_date":"v_on_date","org_id":"v_org_id","paid_default":true,"reason":"v_reason","record_check_in_at":"2024-05-01T09:30:00.000Z","record_check_out_at":"2024-05-01T09:30:00.000Z","status":"v_status","title":"v_title","to_owner":true,"to_time":"v_to_time","updated_at":"2024-05-01T09:30:00.000Z","work_shift_id":"v_work_shift_id","worked_dates":["v_worked_dates"]})json"},
        {"current",
         [](A api) { return failureOf(api.staff().current()); },
         "GET",
         "/staff/payroll/current",
         {},
         nullptr,
         R"json({"history":[{"closed_at":"2024-05-01T09:30:00.000Z","created_at":"2024-05-01T09:30:00.000Z","employee_count":7,"end_date":"v_end_date","generated_at":"2024-05-01T09:30:00.000Z","generated_by":"v_generated_by","id":"v_id","name":"v_name","org_id":"v_org_id","paid_at":"2024-05-01T09:30:00.000Z","start_date":"v_start_date","status":"v_status","total_net_piastres":7,"updated_at":"2024-05-01T09:30:00.000Z"}],"missing_salary_count":7,"paid_count":7,"payslips":[{"absent_days":1.5,"advance_installment_piastres":7,"base_salary_piastres":7,"bonuses_piastres":7,"breakdown":[1,"a"],"carry_out_piastres":7,"deductions_piastres":7,"employee_id":"v_employee_id","employee_name":"v_employee_name","generated_at":"2024-05-01T09:30:00.000Z","id":"v_id","late_minutes":7,"leave_days":1.5,"net_piastres":7,"org_id":"v_org_id","overtime_minutes":7,"overtime_piastres":7,"paid_at":"2024-05-01T09:30:00.000Z","paid_by":"v_paid_by","paid_method":"v_paid_method","pay_account":"v_pay_account","pay_method":"v_pay_method","payroll_period_id":"v_payroll_period_id","period_end":"v_period_end","period_name":"v_period_name","period_start":"v_period_start","worked_days":1.5}],"period":{"closed_at":"2024-05-01T09:30:00.000Z","created_at":"2024-05-01T09:30:00.000Z","employee_count":7,"end_date":"v_end_date","generated_at":"2024-05-01T09:30:00.000Z","generated_by":"v_generated_by","id":"v_id","name":"v_name","org_id":"v_org_id","paid_at":"2024-05-01T09:30:00.000Z","start_date":"v_start_date","status":"v_status","total_net_piastres":7,"updated_at":"2024-05-01T09:30:00.000Z"},"preview":[{"absent_days":1.5,"advance_installment_piastres":7,"base_piastres":7,"base_salary_piastres":7,"bonuses_piastres":7,"breakdown":[1,"a"],"carry_out_piastres":7,"deductions_piastres":7,"employee_id":"v_employee_id","late_minutes":7,"leave_days":1.5,"name":"v_name","net_piastres":7,"overtime_minutes":7,"overtime_piastres":7,"salary_missing":true,"worked_days":1.5}],"totals":{"advances_piastres":7,"base_piastres":7,"bonuses_piastres":7,"carry_out_piastres":7,"deductions_piastres":7,"missing_salary_count":7,"net_piastres":7,"overtime_piastres":7,"people":7},"unsettled":[{"ends_on":"v_ends_on","net_total_piastres":7,"paid_count":7,"people":7,"period_id":"v_period_id","starts_on":"v_starts_on","status":"v_status"}]})json"},
        {"preview_period",
         [](A api) { return failureOf(api.staff().previewPeriod(QStringLiteral("id/ 1"))); },
         "GET",
         "/staff/payroll/periods/id%2F%201/preview",
         {},
         nullptr,
         R"json([{"absent_days":1.5,"advance_installment_piastres":7,"base_piastres":7,"base_salary_piastres":7,"bonuses_piastres":7,"breakdown":[1,"a"],"carry_out_piastres":7,"deductions_piastres":7,"employee_id":"v_employee_id","late_minutes":7,"leave_days":1.5,"name":"v_name","net_piastres":7,"overtime_minutes":7,"overtime_piastres":7,"salary_missing":true,"worked_days":1.5}])json"},
        {"list_payslips",
         [](A api) { return failureOf(api.staff().listPayslips(QStringLiteral("id/ 1"))); },
         "GET",
         "/staff/payroll/periods/id%2F%201/payslips",
         {},
         nullptr,
         R"json([{"absent_days":1.5,"advance_installment_piastres":7,"base_salary_piastres":7,"bonuses_piastres":7,"breakdown":[1,"a"],"carry_out_piastres":7,"deductions_piastres":7,"employee_id":"v_employee_id","employee_name":"v_employee_name","generated_at":"2024-05-01T09:30:00.000Z","id":"v_id","late_minutes":7,"leave_days":1.5,"net_piastres":7,"org_id":"v_org_id","overtime_minutes":7,"overtime_piastres":7,"paid_at":"2024-05-01T09:30:00.000Z","paid_by":"v_paid_by","paid_method":"v_paid_method","pay_account":"v_pay_account","pay_method":"v_pay_method","payroll_period_id":"v_payroll_period_id","period_end":"v_period_end","period_name":"v_period_name","period_start":"v_period_start","worked_days":1.5}])json"},
        {"generate_period",
         [](A api) { return failureOf(api.staff().generatePeriod(QStringLiteral("id/ 1"))); },
         "POST",
         "/staff/payroll/periods/id%2F%201/generate",
         {},
         nullptr,
         R"json([{"absent_days":1.5,"advance_installment_piastres":7,"base_salary_piastres":7,"bonuses_piastres":7,"breakdown":[1,"a"],"carry_out_piastres":7,"deductions_piastres":7,"employee_id":"v_employee_id","employee_name":"v_employee_name","generated_at":"2024-05-01T09:30:00.000Z","id":"v_id","late_minutes":7,"leave_days":1.5,"net_piastres":7,"org_id":"v_org_id","overtime_minutes":7,"overtime_piastres":7,"paid_at":"2024-05-01T09:30:00.000Z","paid_by":"v_paid_by","paid_method":"v_paid_method","pay_account":"v_pay_account","pay_method":"v_pay_method","payroll_period_id":"v_payroll_period_id","period_end":"v_period_end","period_name":"v_period_name","period_start":"v_period_start","worked_days":1.5}])json"},
        {"set_period_status",
         [](A api) {
             // The new status and a reason go out, and the PayrollPeriod comes back. The three
             // rows above share this path up to the period id but return different models. The
             // preview returns ComputedPayslip objects, which have name, base_piastres and
             // salary_missing but no id or payment fields. Listing and generating return Payslip
             // objects, which have an id, employee_name and the paid_at, paid_by and paid_method
             // fields. Generating is a POST with no body at all.
             return failureOf(api.staff().setPeriodStatus(
                 requestOf<PeriodStatusRequest>(
                     R"json({"reason":"v_reason","status":"v_status"})json"),
                 QStringLiteral("id/ 1")));
         },
         "PATCH",
         "/staff/payroll/periods/id%2F%201/status",
         {},
         R"json({"reason":"v_reason","status":"v_status"})json",
         R"json({"closed_at":"2024-05-01T09:30:00.000Z","created_at":"2024-05-01T09:30:00.000Z","employee_count":7,"end_date":"v_end_date","generated_at":"2024-05-01T09:30:00.000Z","generated_by":"v_generated_by","id":"v_id","name":"v_name","org_id":"v_org_id","paid_at":"2024-05-01T09:30:00.000Z","start_date":"v_start_date","status":"v_status","total_net_piastres":7,"updated_at":"2024-05-01T09:30:00.000Z"})json"},
        {"mark_paid",
         [](A api) {
             // Two path arguments are passed in the opposite order to the one in which they
             // appear. The call takes the body, then the employee, then the period, but the path
             // puts the period first: periods/id%2F%201/payslips/employee_id%2F%201/paid. Both are
             // strings, so swapping them compiles, and the differing sample texts are what would
             // reveal it. Each id is encoded on its own, so the slashes around payslips stay
             // separators. The reply is the one payslip concerned.
             return failureOf(
                 api.staff().markPaid(requestOf<MarkPaid>(R"json({"method":"v_method"})json"),
                                      QStringLiteral("employee_id/ 1"), QStringLiteral("id/ 1")));
         },
         "PATCH",
         "/staff/payroll/periods/id%2F%201/payslips/employee_id%2F%201/paid",
         {},
         R"json({"method":"v_method"})json",
         R"json({"absent_days":1.5,"advance_installment_piastres":7,"base_salary_piastres":7,"bonuses_piastres":7,"breakdown":[1,"a"],"carry_out_piastres":7,"deductions_piastres":7,"employee_id":"v_employee_id","employee_name":"v_employee_name","generated_at":"2024-05-01T09:30:00.000Z","id":"v_id","late_minutes":7,"leave_days":1.5,"net_piastres":7,"org_id":"v_org_id","overtime_minutes":7,"overtime_piastres":7,"paid_at":"2024-05-01T09:30:00.000Z","paid_by":"v_paid_by","paid_method":"v_paid_method","pay_account":"v_pay_account","pay_method":"v_pay_method","payroll_period_id":"v_payroll_period_id","period_end":"v_period_end","period_name":"v_period_name","period_start":"v_period_start","worked_days":1.5})json"},
        {"export_period_csv",
         [](A api) { return failureOf(api.staff().exportPeriodCsv(QStringLiteral("id/ 1"))); },
         "GET",
         "/staff/payroll/periods/id%2F%201/export.csv",
         {},
         nullptr,
         R"json(a,b)json"},
        {"override_deduction",
         [](A api) {
             // The row above, export_period_csv, replies with a,b, which is CSV and not JSON; the
             // word json around it is only the raw string's delimiter, so that reply must be
             // handled as plain text. Here the new amount and its reason are sent, and the
             // PayrollAdjustment that comes back keeps the two amounts apart: amount_piastres and
             // original_amount_piastres, with overridden_at and override_reason alongside. The
             // reason sent is named reason, while the reply has both reason and override_reason.
             return failureOf(api.staff().overrideDeduction(
                 requestOf<OverrideDeductionRequest>(
                     R"json({"amount_piastres":7,"reason":"v_reason"})json"),
                 QStringLiteral("id/ 1")));
         },
         "PATCH",
         "/staff/payroll/deductions/id%2F%201/override",
         {},
         R"json({"amount_piastres":7,"reason":"v_reason"})json",
         R"json({"amount_piastres":7,"created_at":"2024-05-01T09:30:00.000Z","created_by":"v_created_by","effective_date":"v_effective_date","employee_id":"v_employee_id","employee_name":"v_employee_name","id":"v_id","org_id":"v_org_id","original_amount_piastres":7,"overridden_at":"2024-05-01T09:30:00.000Z","override_reason":"v_override_reason","percent_of_base":1.5,"reason":"v_reason","source":"v_source","status":"v_status","updated_at":"2024-05-01T09:30:00.000Z","waive_reason":"v_waive_reason","waived_at":"2024-05-01T09:30:00.000Z"})json"},
        {"waive_deduction",
         [](A api) {
             // Waiving sends no amount, only a reason, and addresses the deduction by its encoded
             // id. The record stays reachable afterwards, as the reply shows it in full with
             // waive_reason and waived_at, in contrast to delete_deduction below, which returns
             // nothing. This same PayrollAdjustment text is the reply of the override, waive and
             // unwaive rows and the sample in its model row, so a new key has four places to go.
             return failureOf(api.staff().waiveDeduction(
                 requestOf<WaiveDeductionRequest>(R"json({"reason":"v_reason"})json"),
                 QStringLiteral("id/ 1")));
         },
         "PATCH",
         "/staff/payroll/deductions/id%2F%201/waive",
         {},
         R"json({"reason":"v_reason"})json",
         R"json({"amount_piastres":7,"created_at":"2024-05-01T09:30:00.000Z","created_by":"v_created_by","effective_date":"v_effective_date","employee_id":"v_employee_id","employee_name":"v_employee_name","id":"v_id","org_id":"v_org_id","original_amount_piastres":7,"overridden_at":"2024-05-01T09:30:00.000Z","override_reason":"v_override_reason","percent_of_base":1.5,"reason":"v_reason","source":"v_source","status":"v_status","updated_at":"2024-05-01T09:30:00.000Z","waive_reason":"v_waive_reason","waived_at":"2024-05-01T09:30:00.000Z"})json"},
        {"unwaive_deduction",
         [](A api) {
             // Undoing a waiver reuses WaiveDeductionRequest, so a reason goes out in both
             // directions, and only the last path segment tells the two calls apart. The reply is
             // the same fixed sample as for waiving and still has waive_reason and waived_at
             // filled; it says nothing about what those fields hold after a real undo. The two
             // delete rows that follow use the same id text, so the words deductions and bonuses
             // in the path are what separate them.
             return failureOf(api.staff().unwaiveDeduction(
                 requestOf<WaiveDeductionRequest>(R"json({"reason":"v_reason"})json"),
                 QStringLiteral("id/ 1")));
         },
         "PATCH",
         "/staff/payroll/deductions/id%2F%201/unwaive",
         {},
         R"json({"reason":"v_reason"})json",
         R"json({"amount_piastres":7,"created_at":"2024-05-01T09:30:00.000Z","created_by":"v_created_by","effective_date":"v_effective_date","employee_id":"v_employee_id","employee_name":"v_employee_name","id":"v_id","org_id":"v_org_id","original_amount_piastres":7,"overridden_at":"2024-05-01T09:30:00.000Z","override_reason":"v_override_reason","percent_of_base":1.5,"reason":"v_reason","source":"v_source","status":"v_status","updated_at":"2024-05-01T09:30:00.000Z","waive_reason":"v_waive_reason","waived_at":"2024-05-01T09:30:00.000Z"})json"},
        {"delete_deduction",
         [](A api) { return failureOf(api.staff().deleteDeduction(QStringLiteral("id/ 1"))); },
         "DELETE",
         "/staff/payroll/deductions/id%2F%201",
         {},
         nullptr,
         nullptr},
        {"delete_bonus",
         [](A api) { return failureOf(api.staff().deleteBonus(QStringLiteral("id/ 1"))); },
         "DELETE",
         "/staff/payroll/bonuses/id%2F%201",
         {},
         nullptr,
         nullptr},
        {"list_adjustments",
         [](A api) { return failureOf(api.staff().listAdjustments(QStringLiteral("v status"))); },
         "GET",
         "/staff/adjustments",
         {{"status", "v status"}},
         nullptr,
         R"json([{"amount_piastres":7,"created_at":"2024-05-01T09:30:00.000Z","created_by":"v_created_by","decided_at":"2024-05-01T09:30:00.000Z","decided_by":"v_decided_by","decision_note":"v_decision_note","effective_date":"v_effective_date","employee_id":"v_employee_id","employee_name":"v_employee_name","ends_on":"v_ends_on","id":"v_id","kind":"v_kind","original_amount_piastres":7,"overridden_at":"2024-05-01T09:30:00.000Z","percent_of_base":1.5,"reason":"v_reason","reason_code":"v_reason_code","reason_vars":{"ar":"x"},"recurring":true,"source":"v_source","status":"v_status","stop_reason":"v_stop_reason","stopped_at":"2024-05-01T09:30:00.000Z","value_piastres":7,"waived_at":"2024-05-01T09:30:00.000Z"}])json"},
        {"create_adjustment",
         [](A api) {
             // The kind key says what sort of adjustment is meant, so one path serves them all,
             // unlike the separate deductions and bonuses paths above. The fixture sets
             // amount_piastres, a whole number, and percent_of_base, a fraction, together, which
             // exercises both fields and is not a hint that they belong together. The Adjustment
             // that comes back adds value_piastres, the decision and stop fields, and reason_vars,
             // an object whose own keys must be kept as they are.
             return failureOf(api.staff().createAdjustment(requestOf<NewAdjustment>(
                 R"json({"amount_piastres":7,"effective_date":"v_effective_date","employee_id":"v_employee_id","kind":"v_kind","percent_of_base":1.5,"reason":"v_reason","recurring":true})json")));
         },
         "POST",
         "/staff/adjustments",
         {},
         R"json({"amount_piastres":7,"effective_date":"v_effective_date","employee_id":"v_employee_id","kind":"v_kind","percent_of_base":1.5,"reason":"v_reason","recurring":true})json",
         R"json({"amount_piastres":7,"created_at":"2024-05-01T09:30:00.000Z","created_by":"v_created_by","decided_at":"2024-05-01T09:30:00.000Z","decided_by":"v_decided_by","decision_note":"v_decision_note","effective_date":"v_effective_date","employee_id":"v_employee_id","employee_name":"v_employee_name","ends_on":"v_ends_on","id":"v_id","kind":"v_kind","original_amount_piastres":7,"overridden_at":"2024-05-01T09:30:00.000Z","percent_of_base":1.5,"reason":"v_reason","reason_code":"v_reason_code","reason_vars":{"ar":"x"},"recurring":true,"source":"v_source","status":"v_status","stop_reason":"v_stop_reason","stopped_at":"2024-05-01T09:30:00.000Z","value_piastres":7,"waived_at":"2024-05-01T09:30:00.000Z"})json"},
        {"decide_adjustment",
         [](A api) {
             // The arguments are the body, then the id, then the kind, but the path wants the kind
             // first: adjustments/kind%2F%201/id%2F%201/decision. With the two strings swapped the
             // path would read adjustments/id%2F%201/kind%2F%201/decision, which the sample texts
             // make visible. The kind is needed in the path next to the id because the body has
             // only approve and reason and so cannot say which sort of adjustment is meant.
             return failureOf(api.staff().decideAdjustment(
                 requestOf<DecidePay>(R"json({"approve":true,"reason":"v_reason"})json"),
                 QStringLiteral("id/ 1"), QStringLiteral("kind/ 1")));
         },
         "PATCH",
         "/staff/adjustments/kind%2F%201/id%2F%201/decision",
         {},
         R"json({"approve":true,"reason":"v_reason"})json",
         R"json({"amount_piastres":7,"created_at":"2024-05-01T09:30:00.000Z","created_by":"v_created_by","decided_at":"2024-05-01T09:30:00.000Z","decided_by":"v_decided_by","decision_note":"v_decision_note","effective_date":"v_effective_date","employee_id":"v_employee_id","employee_name":"v_employee_name","ends_on":"v_ends_on","id":"v_id","kind":"v_kind","original_amount_piastres":7,"overridden_at":"2024-05-01T09:30:00.000Z","percent_of_base":1.5,"reason":"v_reason","reason_code":"v_reason_code","reason_vars":{"ar":"x"},"recurring":true,"source":"v_source","status":"v_status","stop_reason":"v_stop_reason","stopped_at":"2024-05-01T09:30:00.000Z","value_piastres":7,"waived_at":"2024-05-01T09:30:00.000Z"})json"},
        {"stop_adjustment",
         [](A api) {
             // The path arguments again come as id, then kind, and are swapped when the path is
             // built, as in decide_adjustment. The method differs, though: stopping is a POST,
             // deciding a PATCH. The request has the same single key as the waive request but a
             // type of its own. The reason goes out as reason and has its counterpart in the reply
             // as stop_reason, beside stopped_at, while the reply's own reason key is a separate
             // field.
             return failureOf(api.staff().stopAdjustment(
                 requestOf<StopAdjustment>(R"json({"reason":"v_reason"})json"),
                 QStringLiteral("id/ 1"), QStringLiteral("kind/ 1")));
         },
         "POST",
         "/staff/adjustments/kind%2F%201/id%2F%201/stop",
         {},
         R"json({"reason":"v_reason"})json",
         R"json({"amount_piastres":7,"created_at":"2024-05-01T09:30:00.000Z","created_by":"v_created_by","decided_at":"2024-05-01T09:30:00.000Z","decided_by":"v_decided_by","decision_note":"v_decision_note","effective_date":"v_effective_date","employee_id":"v_employee_id","employee_name":"v_employee_name","ends_on":"v_ends_on","id":"v_id","kind":"v_kind","original_amount_piastres":7,"overridden_at":"2024-05-01T09:30:00.000Z","percent_of_base":1.5,"reason":"v_reason","reason_code":"v_reason_code","reason_vars":{"ar":"x"},"recurring":true,"source":"v_source","status":"v_status","stop_reason":"v_stop_reason","stopped_at":"2024-05-01T09:30:00.000Z","value_piastres":7,"waived_at":"2024-05-01T09:30:00.000Z"})json"},
        {"list_advances", [](A api) { return failureOf(api.staff().listAdvances()); }, "GET", "/staff/payroll/advances", {}, nullptr, R"json([{"amount_piastres":7,"cap_piastres":7,"created_at":"2024-05-01T09:30:00.000Z","decided_at":"2024-05-01T09:30:00.000Z","decided_by":"v_decided_by","decision_note":"v_decision_note","employee_id":"v_employee_id","employee_name":"v_employee_name","id":"v_id","installments":7,"monthly_installment_piastres":7,"org_id":"v_org_id","outstanding_piastres":7,"reason":"v_reason","remaining_piastres":7,"status":"v_status","updated_at":"2024-05-01T09:30:00.000Z","within_cap":true}])json"},
        {"record_advance",
         [](A api) {
             // Salary advances are spread over two prefixes: list_advances above reads
             // /staff/payroll/advances, while recording and reviewing use /staff/advances. A
             // shared path constant would break one side. Four keys are sent, with the amount and
             // the number of installments as whole numbers. The figures that describe the advance
             // over time, such as monthly_installment_piastres, outstanding_piastres,
             // remaining_piastres, cap_piastres and within_cap, come only with the reply and are
             // not set by the caller.
             return failureOf(api.staff().recordAdvance(requestOf<RecordAdvance>(
                 R"json({"amount_piastres":7,"employee_id":"v_employee_id","installments":7,"reason":"v_reason"})json")));
         },
         "POST",
         "/staff/advances/record",
         {},
         R"json({"amount_piastres":7,"employee_id":"v_employee_id","installments":7,"reason":"v_reason"})json",
         R"json({"amount_piastres":7,"cap_piastres":7,"created_at":"2024-05-01T09:30:00.000Z","decided_at":"2024-05-01T09:30:00.000Z","decided_by":"v_decided_by","decision_note":"v_decision_note","employee_id":"v_employee_id","employee_name":"v_employee_name","id":"v_id","installments":7,"monthly_installment_piastres":7,"org_id":"v_org_id","outstanding_piastres":7,"reason":"v_reason","remaining_piastres":7,"status":"v_status","updated_at":"2024-05-01T09:30:00.000Z","within_cap":true})json"},
        {"review_advance",
         [](A api) {
             // A review can carry more than a yes or no: the amount and the number of installments
             // go out again beside the approve flag, under the same names as in the record
             // request. It also has two text fields, note and reason, which are separate keys and
             // must not be merged. The reply is the same SalaryAdvance as for recording and has a
             // reason and a decision_note.
             return failureOf(api.staff().reviewAdvance(
                 requestOf<ReviewAdvance>(
                     R"json({"amount_piastres":7,"approve":true,"installments":7,"note":"v_note","reason":"v_reason"})json"),
                 QStringLiteral("id/ 1")));
         },
         "PATCH",
         "/staff/advances/id%2F%201/review",
         {},
         R"json({"amount_piastres":7,"approve":true,"installments":7,"note":"v_note","reason":"v_reason"})json",
         R"json({"amount_piastres":7,"cap_piastres":7,"created_at":"2024-05-01T09:30:00.000Z","decided_at":"2024-05-01T09:30:00.000Z","decided_by":"v_decided_by","decision_note":"v_decision_note","employee_id":"v_employee_id","employee_name":"v_employee_name","id":"v_id","installments":7,"monthly_installment_piastres":7,"org_id":"v_org_id","outstanding_piastres":7,"reason":"v_reason","remaining_piastres":7,"status":"v_status","updated_at":"2024-05-01T09:30:00.000Z","within_cap":true})json"},
        {"list_expense_advances",
         [](A api) {
             // Expense advances are a model apart from salary advances, with their own path. An
             // entry says what the money was for, how and on what day it was given and who handed
             // it over, but it has no installments, no status and no remaining amount, so code
             // that shows repayment cannot be shared between the two. The branch filter goes in
             // the query, and each entry carries its branch_id as well.
             return failureOf(api.staff().listExpenseAdvances(QStringLiteral("v branch_id")));
         },
         "GET",
         "/staff/expense-advances",
         {{"branch_id", "v branch_id"}},
         nullptr,
         R"json([{"amount_piastres":7,"branch_id":"v_branch_id","created_at":"2024-05-01T09:30:00.000Z","employee_id":"v_employee_id","employee_name":"v_employee_name","given_on":"v_given_on","handed_by":"v_handed_by","handed_by_name":"v_handed_by_name","id":"v_id","purpose":"v_purpose","via":"v_via"}])json"},
        {"log_expense_advance",
         [](A api) {
             // Six keys go out and come back, and the reply adds created_at, employee_name,
             // handed_by, handed_by_name and id. The person who handed over the money is therefore
             // not something the caller can state in this request. The given_on value is a
             // placeholder word, so the field must stay text, while created_at is a real instant.
             // The path is the same as for the list, with POST in place of GET.
             return failureOf(api.staff().logExpenseAdvance(requestOf<NewExpenseAdvance>(
                 R"json({"amount_piastres":7,"branch_id":"v_branch_id","employee_id":"v_employee_id","given_on":"v_given_on","purpose":"v_purpose","via":"v_via"})json")));
         },
         "POST",
         "/staff/expense-advances",
         {},
         R"json({"amount_piastres":7,"branch_id":"v_branch_id","employee_id":"v_employee_id","given_on":"v_given_on","purpose":"v_purpose","via":"v_via"})json",
         R"json({"amount_piastres":7,"branch_id":"v_branch_id","created_at":"2024-05-01T09:30:00.000Z","employee_id":"v_employee_id","employee_name":"v_employee_name","given_on":"v_given_on","handed_by":"v_handed_by","handed_by_name":"v_handed_by_name","id":"v_id","purpose":"v_purpose","via":"v_via"})json"},
        {"reassign_expense_advance",
         [](A api) {
             // Only the employee can be changed here, with a reason; the amount, the purpose and
             // the date are not part of the request. The reason goes one way: the ExpenseAdvance
             // that comes back has no key for it, so a caller that wants to show it must keep its
             // own copy. The PATCH goes straight to the advance's path with no extra word after
             // the id, and clear_expense_advance uses that same path with DELETE.
             return failureOf(api.staff().reassignExpenseAdvance(
                 requestOf<ReassignExpenseAdvance>(
                     R"json({"employee_id":"v_employee_id","reason":"v_reason"})json"),
                 QStringLiteral("id/ 1")));
         },
         "PATCH",
         "/staff/expense-advances/id%2F%201",
         {},
         R"json({"employee_id":"v_employee_id","reason":"v_reason"})json",
         R"json({"amount_piastres":7,"branch_id":"v_branch_id","created_at":"2024-05-01T09:30:00.000Z","employee_id":"v_employee_id","employee_name":"v_employee_name","given_on":"v_given_on","handed_by":"v_handed_by","handed_by_name":"v_handed_by_name","id":"v_id","purpose":"v_purpose","via":"v_via"})json"},
        {"clear_expense_advance",
         [](A api) {
             // This is the one row with both a path argument and a query pair, and it shows that
             // the two are written down differently. The id appears encoded in the expected path,
             // id%2F%201, while the expected pair keeps its plain space, "v reason". The reason
             // goes in the query because this call has no body, whereas reassigning sends its
             // reason in the JSON. Leaving out either argument's sample would lose one of those
             // checks.
             return failureOf(api.staff().clearExpenseAdvance(QStringLiteral("id/ 1"),
                                                              QStringLiteral("v reason")));
         },
         "DELETE",
         "/staff/expense-advances/id%2F%201",
         {{"reason", "v reason"}},
         nullptr,
         nullptr},
        {"advances",
         [](A api) {
             // The arguments are branch, from, to, but the pairs go out as from, to, branch_id.
             // The three rows after this one follow the same rule, so a change to one signature
             // should be compared with all four. The reply keeps two lists with different element
             // types: expense entries have purpose and via, salary entries have installments,
             // remaining_piastres and status. Each list has its own total, and only the salary
             // side has an outstanding figure.
             return failureOf(api.staff().advances(
                 QStringLiteral("v branch_id"), QStringLiteral("v from"), QStringLiteral("v to")));
         },
         "GET",
         "/staff/reports/advances",
         {{"from", "v from"}, {"to", "v to"}, {"branch_id", "v branch_id"}},
         nullptr,
         R"json({"expense":[{"amount_piastres":7,"employee_id":"v_employee_id","employee_name":"v_employee_name","given_on":"v_given_on","id":"v_id","purpose":"v_purpose","via":"v_via"}],"expense_given_piastres":7,"salary":[{"amount_piastres":7,"employee_id":"v_employee_id","employee_name":"v_employee_name","given_on":"v_given_on","id":"v_id","installments":7,"remaining_piastres":7,"status":"v_status"}],"salary_given_piastres":7,"salary_outstanding_piastres":7})json"},
        {"labour_vs_sales",
         [](A api) {
             // The branch is the first argument and the last pair, as in the advances report. The
             // reply is a bare array with no wrapper object, one entry per LabourDay, and each
             // entry names its own branch and date, so a caller can group the entries without
             // remembering what it asked for. All three figures, labour_piastres, sales_piastres
             // and labour_share_bp, are whole numbers in the fixture.
             return failureOf(api.staff().labourVsSales(
                 QStringLiteral("v branch_id"), QStringLiteral("v from"), QStringLiteral("v to")));
         },
         "GET",
         "/staff/reports/labour-vs-sales",
         {{"from", "v from"}, {"to", "v to"}, {"branch_id", "v branch_id"}},
         nullptr,
         R"json([{"branch_id":"v_branch_id","date":"v_date","labour_piastres":7,"labour_share_bp":7,"sales_piastres":7}])json"},
        {"payroll_history",
         [](A api) {
             // The same three filters as the reports around it, sent with the branch last. Each
             // entry stands for a payroll period and is identified by period_id, with its name,
             // dates and status. It has no branch_id, so the branch asked for is known only to the
             // caller. Its sums resemble PayrollTotals but are not the same set: overtime_minutes
             // is extra here, while carry_out_piastres and missing_salary_count are absent, so the
             // two models are not interchangeable.
             return failureOf(api.staff().payrollHistory(
                 QStringLiteral("v branch_id"), QStringLiteral("v from"), QStringLiteral("v to")));
         },
         "GET",
         "/staff/reports/payroll-history",
         {{"from", "v from"}, {"to", "v to"}, {"branch_id", "v branch_id"}},
         nullptr,
         R"json([{"advances_piastres":7,"base_piastres":7,"bonuses_piastres":7,"deductions_piastres":7,"end_date":"v_end_date","name":"v_name","net_piastres":7,"overtime_minutes":7,"overtime_piastres":7,"people":7,"period_id":"v_period_id","start_date":"v_start_date","status":"v_status"}])json"},
        {"discipline_report",
         [](A api) {
             // This report sits at /staff/discipline-report and not below /staff/reports like the
             // three before it, so its path cannot be built from their prefix. It still sends
             // from, to, branch_id in that order from branch, from, to. The reply is an object and
             // not an array: it repeats the from and to dates and puts the people under rows, each
             // with counts of days and covers and a rank within the department.
             return failureOf(api.staff().disciplineReport(
                 QStringLiteral("v branch_id"), QStringLiteral("v from"), QStringLiteral("v to")));
         },
         "GET",
         "/staff/discipline-report",
         {{"from", "v from"}, {"to", "v to"}, {"branch_id", "v branch_id"}},
         nullptr,
         R"json({"from":"v_from","rows":[{"absent_days":7,"covered_by_others":7,"covers_given":7,"covers_pending":7,"department_id":"v_department_id","department_name":"v_department_name","employee_id":"v_employee_id","employee_name":"v_employee_name","late_days":7,"present_days":7,"rank_in_department":7,"total_late_minutes":7}],"to":"v_to"})json"},
        {"get_staff_pool_settings",
         [](A api) {
             // From this row the calls go through api.staffPool() and paths that begin with
             // /staff-pool, which is a separate prefix and not a part of /staff/. The reply has an
             // inherited flag next to branch_id, so the settings returned for a branch are marked
             // when they are inherited, and a caller should check that flag before showing them as
             // the branch's own.
             return failureOf(api.staffPool().getStaffPoolSettings(QStringLiteral("v branch_id")));
         },
         "GET",
         "/staff-pool/settings",
         {{"branch_id", "v branch_id"}},
         nullptr,
         R"json({"branch_id":"v_branch_id","daily_allowance":7,"eligible_item_ids":["v_eligible_item_ids"],"enabled":true,"inherited":true,"org_id":"v_org_id"})json"},
        {"put_staff_pool_settings",
         [](A api) {
             // Reading and saving share one model, StaffPoolSettings, so the same text stands
             // three times in this row: as the input, as the expected body and as the reply. It
             // appears again in the read row and in the model row, which makes five copies to keep
             // alike. Because the type is shared, inherited and org_id are sent to the server
             // along with the editable values. The branch travels in the body, so the query is
             // empty.
             return failureOf(api.staffPool().putStaffPoolSettings(requestOf<StaffPoolSettings>(
                 R"json({"branch_id":"v_branch_id","daily_allowance":7,"eligible_item_ids":["v_eligible_item_ids"],"enabled":true,"inherited":true,"org_id":"v_org_id"})json")));
         },
         "PUT",
         "/staff-pool/settings",
         {},
         R"json({"branch_id":"v_branch_id","daily_allowance":7,"eligible_item_ids":["v_eligible_item_ids"],"enabled":true,"inherited":true,"org_id":"v_org_id"})json",
         R"json({"branch_id":"v_branch_id","daily_allowance":7,"eligible_item_ids":["v_eligible_item_ids"],"enabled":true,"inherited":true,"org_id":"v_org_id"})json"},
        {"delete_staff_pool_settings",
         [](A api) {
             // The branch goes in the query here, so its value is expected with a plain space and
             // not with %20. That differs from delete_branch_rules, which puts the branch in the
             // path; the two deletes look alike in purpose but cannot share the way they build
             // their address. With reading and saving, this makes three methods on the single path
             // /staff-pool/settings, told apart by the verb alone.
             return failureOf(
                 api.staffPool().deleteStaffPoolSettings(QStringLiteral("v branch_id")));
         },
         "DELETE",
         "/staff-pool/settings",
         {{"branch_id", "v branch_id"}},
         nullptr,
         nullptr},
        {"get_staff_pool_today",
         [](A api) {
             // The branch and the business date go out in argument order. In the reply, allowance,
             // used, remaining and over are all 7, which cannot be true of a real day: an
             // allowance of 7 with 7 used would leave 0. The numbers only show that each key is
             // read, so nothing about how these figures relate should be taken from this row. The
             // date is a placeholder word and must stay text.
             return failureOf(api.staffPool().getStaffPoolToday(QStringLiteral("v branch_id"),
                                                                QStringLiteral("v business_date")));
         },
         "GET",
         "/staff-pool/today",
         {{"branch_id", "v branch_id"}, {"business_date", "v business_date"}},
         nullptr,
         R"json({"allowance":7,"branch_id":"v_branch_id","business_date":"v_business_date","eligible_item_ids":["v_eligible_item_ids"],"enabled":true,"over":7,"remaining":7,"used":7})json"},
        {"list_staff_drinks",
         [](A api) {
             // The arguments match those of the staff reports, branch, from, to, but here the
             // query keeps that order and sends branch_id first. Copying the pairs from a report
             // row would put the branch last and no longer match. Each drink in the reply keeps
             // the figures as they stood when it was recorded, such as allowance_at_record and
             // used_before, and has two separate flags, overspent and overspent_on_replay.
             return failureOf(api.staffPool().listStaffDrinks(
                 QStringLiteral("v branch_id"), QStringLiteral("v from"), QStringLiteral("v to")));
         },
         "GET",
         "/staff-pool/drinks",
         {{"branch_id", "v branch_id"}, {"from", "v from"}, {"to", "v to"}},
         nullptr,
         R"json([{"allowance_at_record":7,"branch_id":"v_branch_id","business_date":"v_business_date","comp_minor":7,"comp_minor_reported":7,"cost_minor":7,"extras_minor":7,"id":"v_id","item_name":"v_item_name","menu_item_id":"v_menu_item_id","note":"v_note","order_id":"v_order_id","overspent":true,"overspent_on_replay":true,"quantity":7,"recorded_at":"2024-05-01T09:30:00.000Z","recorded_by":"v_recorded_by","size_label":"v_size_label","used_before":7}])json"},
        {"summarize_staff_drinks",
         [](A api) {
             // The same filters in the same order as the list of drinks, with summary added to the
             // path, and one object back in place of an array. Mind the key overspent: in a single
             // StaffDrink it is a flag, true in the fixture, while in this summary it is a whole
             // number, 7. The same goes for reading code, which must not share a field or a parser
             // for that key between the two models.
             return failureOf(api.staffPool().summarizeStaffDrinks(
                 QStringLiteral("v branch_id"), QStringLiteral("v from"), QStringLiteral("v to")));
         },
         "GET",
         "/staff-pool/drinks/summary",
         {{"branch_id", "v branch_id"}, {"from", "v from"}, {"to", "v to"}},
         nullptr,
         R"json({"comp_minor":7,"comp_mismatches":7,"cost_minor":7,"drinks":7,"extras_minor":7,"overspent":7,"quantity":7,"unpriced":7})json"},
        {"get_coverage",
         [](A api) { return failureOf(api.staff().getCoverage(QStringLiteral("v branch_id"))); },
         "GET",
         "/staff/roster/coverage",
         {{"branch_id", "v branch_id"}},
         nullptr,
         R"json({"derived":[{"band_end":"v_band_end","band_start":"v_band_start","day_of_week":7,"department_id":"v_department_id","staff":7}],"needs":[{"band_end":"v_band_end","band_start":"v_band_start","day_of_week":7,"department_id":"v_department_id","staff":7}],"orders_per_staff":7,"source":"v_source"})json"},
        {"put_coverage",
         [](A api) {
             // Only the branch and the needs list are sent. The get_coverage row above returns
             // more: a derived list, orders_per_staff and a source, none of which can be saved
             // through this call. Both lists there hold CoverageNeed objects, the type used in
             // needs here, so a key added to that type touches this row twice. Reading takes the
             // branch from the query, saving takes it from the body, and saving returns nothing,
             // so the result has to be fetched again.
             return failureOf(api.staff().putCoverage(requestOf<PutCoverage>(
                 R"json({"branch_id":"v_branch_id","needs":[{"band_end":"v_band_end","band_start":"v_band_start","day_of_week":7,"department_id":"v_department_id","staff":7}]})json")));
         },
         "PUT",
         "/staff/roster/coverage",
         {},
         R"json({"branch_id":"v_branch_id","needs":[{"band_end":"v_band_end","band_start":"v_band_start","day_of_week":7,"department_id":"v_department_id","staff":7}]})json",
         nullptr},
        {"suggestions",
         [](A api) {
             // Query pairs follow the arguments, the branch and then the start of the week. Each
             // suggestion explains itself through reason_key and reason_args, and the arguments
             // are the mixed array [1,"a"], so they must stay raw JSON in their given order. Two
             // people may be involved: employee_id with its name, and from_employee_id with its
             // name. The id in each entry is what decide_suggestion sends back, together with the
             // same branch.
             return failureOf(api.staff().suggestions(QStringLiteral("v branch_id"),
                                                      QStringLiteral("v week_start")));
         },
         "GET",
         "/staff/roster/suggestions",
         {{"branch_id", "v branch_id"}, {"week_start", "v week_start"}},
         nullptr,
         R"json([{"by_default":true,"confidence":7,"date":"v_date","employee_id":"v_employee_id","employee_name":"v_employee_name","end_time":"v_end_time","from_employee_id":"v_from_employee_id","from_employee_name":"v_from_employee_name","id":"v_id","reason_args":[1,"a"],"reason_key":"v_reason_key","shift_name":"v_shift_name","start_time":"v_start_time","work_shift_id":"v_work_shift_id"}])json"},
        {"decide_suggestion",
         [](A api) {
             // The suggestion's id travels in the body and not in the path, so the path is fixed
             // and the sample id needs no encoding. The flag is called accept here, not approve as
             // in the other decisions, so the request types cannot stand in for each other.
             // Nothing comes back. The two fairness rows after this one are plain reads, the first
             // filtered by month and the second without filters; each audit entry nests a whole
             // BranchFairness object under report.
             return failureOf(api.staff().decideSuggestion(requestOf<DecideSuggestion>(
                 R"json({"accept":true,"branch_id":"v_branch_id","id":"v_id"})json")));
         },
         "POST",
         "/staff/roster/suggestions/decide",
         {},
         R"json({"accept":true,"branch_id":"v_branch_id","id":"v_id"})json",
         nullptr},
        {"fairness",
         [](A api) { return failureOf(api.staff().fairness(QStringLiteral("v month"))); },
         "GET",
         "/staff/roster/fairness",
         {{"month", "v month"}},
         nullptr,
         R"json({"accepted_4w":7,"branches":[{"accepted":7,"branch_id":"v_branch_id","branch_name":"v_branch_name","by_default_decided":7,"decided":7,"flagged":true,"gap_points":7,"learning_frozen":true,"rows":[{"accepted":7,"gender":"v_gender","night_shifts":7,"people":7,"shifts":7,"suggested":7,"willing":7}]}],"decided_4w":7,"learning_frozen":true,"month":"v_month","rows":[{"accepted":7,"gender":"v_gender","night_shifts":7,"people":7,"shifts":7,"suggested":7,"willing":7}]})json"},
        {"fairness_audits",
         [](A api) { return failureOf(api.staff().fairnessAudits()); },
         "GET",
         "/staff/roster/fairness/audits",
         {},
         nullptr,
         R"json([{"branch_id":"v_branch_id","computed_at":"2024-05-01T09:30:00.000Z","flagged":true,"month":"v_month","report":{"accepted":7,"branch_id":"v_branch_id","branch_name":"v_branch_name","by_default_decided":7,"decided":7,"flagged":true,"gap_points":7,"learning_frozen":true,"rows":[{"accepted":7,"gender":"v_gender","night_shifts":7,"people":7,"shifts":7,"suggested":7,"willing":7}]}}])json"},
    };
}

} // namespace velto::api::testing
