/*
 * Maps the staff models to their JSON keys and makes the calls that read work shifts, employees,
 * attendance settings and linkable users. Each method names its operation, adds query values where
 * it has filters, and returns the task that the inherited call gives for the result type. The
 * methods hold no state of their own and contain no co_await, so the arguments are put together at
 * once, when the method is called.
 */
#include "dashboard_api/generated/client_staff.h"

namespace velto::api {

// A member and its key are paired by hand: the compiler checks that the member exists, but not
// that the text beside it is the right key. Close pairs such as "device_last_seen" and
// "device_since" need care when edited. Hire and termination dates are plain text in the model,
// unlike "created_at", so they must be parsed before any date arithmetic.
VELTO_API_FIELDS(Employee,
                 field<&M::advanceCapPiastres>("advance_cap_piastres"),
                 field<&M::advanceWithinCap>("advance_within_cap"),
                 field<&M::appAccess>("app_access"),
                 field<&M::baseSalaryPiastres>("base_salary_piastres"),
                 field<&M::branchIds>("branch_ids"),
                 field<&M::cantWorkDays>("cant_work_days"),
                 field<&M::createdAt>("created_at"),
                 field<&M::departmentId>("department_id"),
                 field<&M::departmentName>("department_name"),
                 field<&M::deviceLastSeen>("device_last_seen"),
                 field<&M::deviceModel>("device_model"),
                 field<&M::deviceSince>("device_since"),
                 field<&M::email>("email"),
                 field<&M::emergencyContactName>("emergency_contact_name"),
                 field<&M::emergencyContactPhone>("emergency_contact_phone"),
                 field<&M::employeeCode>("employee_code"),
                 field<&M::employmentStatus>("employment_status"),
                 field<&M::gender>("gender"),
                 field<&M::hireDate>("hire_date"),
                 field<&M::id>("id"),
                 field<&M::jobTitle>("job_title"),
                 field<&M::kind>("kind"),
                 field<&M::name>("name"),
                 field<&M::nationalId>("national_id"),
                 field<&M::notes>("notes"),
                 field<&M::onPayroll>("on_payroll"),
                 field<&M::orgId>("org_id"),
                 field<&M::payAccount>("pay_account"),
                 field<&M::payMethod>("pay_method"),
                 field<&M::phone>("phone"),
                 field<&M::photoUrl>("photo_url"),
                 field<&M::prefTime>("pref_time"),
                 field<&M::role>("role"),
                 field<&M::salarySet>("salary_set"),
                 field<&M::terminationDate>("termination_date"),
                 field<&M::updatedAt>("updated_at"),
                 field<&M::userId>("user_id"))

VELTO_API_FIELDS(LinkableUser,
                 field<&M::email>("email"),
                 field<&M::name>("name"),
                 field<&M::phone>("phone"),
                 field<&M::role>("role"),
                 field<&M::userId>("user_id"))

VELTO_API_FIELDS(DayTime,
                 field<&M::dayOfWeek>("day_of_week"),
                 field<&M::endTime>("end_time"),
                 field<&M::startTime>("start_time"))

VELTO_API_FIELDS(WorkShift,
                 field<&M::branchId>("branch_id"),
                 field<&M::breakMinutes>("break_minutes"),
                 field<&M::checkinWindowMinutes>("checkin_window_minutes"),
                 field<&M::createdAt>("created_at"),
                 field<&M::crossesMidnight>("crosses_midnight"),
                 field<&M::dayTimes>("day_times"),
                 field<&M::endTime>("end_time"),
                 field<&M::graceMinutes>("grace_minutes"),
                 field<&M::halfDayThresholdMinutes>("half_day_threshold_minutes"),
                 field<&M::id>("id"),
                 field<&M::isActive>("is_active"),
                 field<&M::name>("name"),
                 field<&M::orgId>("org_id"),
                 field<&M::otDayMultiplier>("ot_day_multiplier"),
                 field<&M::otNightMultiplier>("ot_night_multiplier"),
                 field<&M::overPresenceCap>("over_presence_cap"),
                 field<&M::overtimeMultiplier>("overtime_multiplier"),
                 field<&M::overtimeThresholdMinutes>("overtime_threshold_minutes"),
                 field<&M::paidBreak>("paid_break"),
                 field<&M::startTime>("start_time"),
                 field<&M::updatedAt>("updated_at"),
                 field<&M::validDays>("valid_days"))

VELTO_API_FIELDS(AttendanceSettings,
                 field<&M::branchId>("branch_id"),
                 field<&M::rulesSavedAt>("rules_saved_at"))

QCoro::Task<QList<WorkShift>> StaffApi::listWorkShifts() const
{
    // The type argument is a list because the reply holds many shifts. No filter is sent, so a
    // caller that wants only active shifts, or those of one branch, must check isActive and
    // branchId itself.
    return call<QList<WorkShift>>(operation("list_work_shifts"));
}

// The status has no default argument, so a caller must choose: "active" for one status, or
// std::nullopt to name none. The department may be left out.
QCoro::Task<QList<Employee>> StaffApi::listEmployees(std::optional<QString> employmentStatus,
                                                     std::optional<QString> departmentId) const
{
    // The empty braces stand where a branch report passes its path segments; this operation takes
    // none, and they are needed to reach the query argument. For listEmployees("active") the query
    // is given "active" and an empty department.
    return call<QList<Employee>>(operation("list_employees"), {},
                                 Query()
                                     .add("employment_status", employmentStatus)
                                     .add("department_id", departmentId));
}

// Called without an argument, it asks for the settings with no branch named.
QCoro::Task<AttendanceSettings> StaffApi::getAttendanceSettings(std::optional<QString> branchId) const
{
    // The result carries just the two keys in its table, so another rule needs a new member and a
    // new line there first.
    return call<AttendanceSettings>(operation("get_attendance_settings"), {},
                                    Query().add("branch_id", branchId));
}

// The accounts come back as their own small model, not as Employee; userId identifies the account
// to link.
QCoro::Task<QList<LinkableUser>> StaffApi::linkableUsers() const
{
    // Neither path segments nor a query are needed, so the operation name is the sole argument.
    return call<QList<LinkableUser>>(operation("linkable_users"));
}

} // namespace velto::api
