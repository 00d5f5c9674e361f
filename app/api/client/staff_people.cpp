/*
 * Ties the members of the employee, department and schedule preference models to their JSON key
 * names. Each VELTO_API_FIELDS list takes one model declared in the header and pairs pointers to
 * its members with keys, so the lists are the place where the C++ spelling and the wire spelling
 * meet. A key is the member name in snake case, as in cantWorkDays and "cant_work_days". There is
 * no other logic here, no shared state and no order of calls to respect. The explicitNulls member
 * of the request models has no entry, so it has no key of its own.
 */
#include "api/client/staff_people.h"

namespace velto::api {

// The two halves of an entry are checked differently. The member is a template argument, so
// renaming it in the header without changing the list fails to compile. The key is a plain string,
// so a slip such as "cant_work_day" still builds. A list does not show whether a member is
// optional: "phone" maps an optional in Employee but a plain QString in PutEmployeeRequest. Some
// keys recur, so change them together: "cant_work_days" and "pref_time" stand in Employee,
// PreferenceChange and Preferences.
VELTO_API_FIELDS(
    Employee, field<&M::advanceCapPiastres>("advance_cap_piastres"),
    field<&M::advanceWithinCap>("advance_within_cap"), field<&M::appAccess>("app_access"),
    field<&M::baseSalaryPiastres>("base_salary_piastres"), field<&M::branchIds>("branch_ids"),
    field<&M::cantWorkDays>("cant_work_days"), field<&M::createdAt>("created_at"),
    field<&M::departmentId>("department_id"), field<&M::departmentName>("department_name"),
    field<&M::deviceLastSeen>("device_last_seen"), field<&M::deviceModel>("device_model"),
    field<&M::deviceSince>("device_since"), field<&M::email>("email"),
    field<&M::emergencyContactName>("emergency_contact_name"),
    field<&M::emergencyContactPhone>("emergency_contact_phone"),
    field<&M::employeeCode>("employee_code"), field<&M::employmentStatus>("employment_status"),
    field<&M::gender>("gender"), field<&M::hireDate>("hire_date"), field<&M::id>("id"),
    field<&M::jobTitle>("job_title"), field<&M::kind>("kind"), field<&M::name>("name"),
    field<&M::nationalId>("national_id"), field<&M::notes>("notes"),
    field<&M::onPayroll>("on_payroll"), field<&M::orgId>("org_id"),
    field<&M::payAccount>("pay_account"), field<&M::payMethod>("pay_method"),
    field<&M::phone>("phone"), field<&M::photoUrl>("photo_url"), field<&M::prefTime>("pref_time"),
    field<&M::role>("role"), field<&M::salarySet>("salary_set"),
    field<&M::terminationDate>("termination_date"), field<&M::updatedAt>("updated_at"),
    field<&M::userId>("user_id"))

VELTO_API_FIELDS(LinkableUser, field<&M::email>("email"), field<&M::name>("name"),
                 field<&M::phone>("phone"), field<&M::role>("role"), field<&M::userId>("user_id"))

VELTO_API_FIELDS(Department, field<&M::createdAt>("created_at"),
                 field<&M::employeeCount>("employee_count"), field<&M::id>("id"),
                 field<&M::managerName>("manager_name"),
                 field<&M::managerUserId>("manager_user_id"), field<&M::name>("name"),
                 field<&M::orgId>("org_id"), field<&M::updatedAt>("updated_at"))

VELTO_API_FIELDS(PreferenceChange, field<&M::cantWorkDays>("cant_work_days"),
                 field<&M::changedByName>("changed_by_name"), field<&M::createdAt>("created_at"),
                 field<&M::note>("note"), field<&M::prefTime>("pref_time"),
                 field<&M::source>("source"))

VELTO_API_FIELDS(CreateEmployeeRequest, field<&M::appAccess>("app_access"),
                 field<&M::baseSalaryPiastres>("base_salary_piastres"),
                 field<&M::branchId>("branch_id"), field<&M::branchIds>("branch_ids"),
                 field<&M::departmentId>("department_id"), field<&M::employeeCode>("employee_code"),
                 field<&M::gender>("gender"), field<&M::hireDate>("hire_date"),
                 field<&M::jobTitle>("job_title"), field<&M::name>("name"),
                 field<&M::phone>("phone"), field<&M::userId>("user_id"))

VELTO_API_FIELDS(PutEmployeeRequest, field<&M::appAccess>("app_access"),
                 field<&M::baseSalaryPiastres>("base_salary_piastres"),
                 field<&M::branchIds>("branch_ids"), field<&M::departmentId>("department_id"),
                 field<&M::emergencyContactName>("emergency_contact_name"),
                 field<&M::emergencyContactPhone>("emergency_contact_phone"),
                 field<&M::employeeCode>("employee_code"),
                 field<&M::employmentStatus>("employment_status"), field<&M::gender>("gender"),
                 field<&M::hireDate>("hire_date"), field<&M::jobTitle>("job_title"),
                 field<&M::name>("name"), field<&M::nationalId>("national_id"),
                 field<&M::notes>("notes"), field<&M::onPayroll>("on_payroll"),
                 field<&M::payAccount>("pay_account"), field<&M::payMethod>("pay_method"),
                 field<&M::phone>("phone"), field<&M::photoUrl>("photo_url"),
                 field<&M::terminationDate>("termination_date"))

VELTO_API_FIELDS(Preferences, field<&M::cantWorkDays>("cant_work_days"), field<&M::note>("note"),
                 field<&M::prefTime>("pref_time"))

VELTO_API_FIELDS(UpsertDepartmentRequest, field<&M::managerUserId>("manager_user_id"),
                 field<&M::name>("name"))

} // namespace velto::api
