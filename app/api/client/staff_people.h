// Employees, their staff-app phones and schedule preferences, linkable users and departments.
#pragma once

#include "api/client/model.h"

namespace velto::api {

// Read model of an employee. PutEmployeeRequest is no copy of it: cantWorkDays and prefTime are
// absent there and are found in Preferences instead.
struct Employee
{
    std::optional<Piastres> advanceCapPiastres;
    bool advanceWithinCap = false;
    bool appAccess = false;
    // May be empty whatever salarySet says, because the type does not link the two. Check the
    // optional itself before using the amount.
    std::optional<Piastres> baseSalaryPiastres;
    QList<QString> branchIds;
    QList<qint64> cantWorkDays;
    ApiDateTime createdAt;
    std::optional<QString> departmentId;
    std::optional<QString> departmentName;
    // The three device members are separate optionals, so one being set does not promise the
    // others.
    std::optional<ApiDateTime> deviceLastSeen;
    std::optional<QString> deviceModel;
    std::optional<ApiDateTime> deviceSince;
    std::optional<QString> email;
    std::optional<QString> emergencyContactName;
    std::optional<QString> emergencyContactPhone;
    std::optional<QString> employeeCode;
    QString employmentStatus;
    std::optional<QString> gender;
    std::optional<QString> hireDate;
    QString id;
    std::optional<QString> jobTitle;
    QString kind;
    QString name;
    std::optional<QString> nationalId;
    std::optional<QString> notes;
    bool onPayroll = false;
    QString orgId;
    std::optional<QString> payAccount;
    QString payMethod;
    std::optional<QString> phone;
    std::optional<QString> photoUrl;
    std::optional<QString> prefTime;
    std::optional<QString> role;
    bool salarySet = false;
    std::optional<QString> terminationDate;
    ApiDateTime updatedAt;
    std::optional<QString> userId;
    VELTO_API_MODEL(Employee)
};

struct LinkableUser
{
    std::optional<QString> email;
    QString name;
    std::optional<QString> phone;
    QString role;
    // Plain here but optional in Employee and CreateEmployeeRequest, where it needs a check before
    // use.
    QString userId;
    VELTO_API_MODEL(LinkableUser)
};

struct Department
{
    ApiDateTime createdAt;
    qint64 employeeCount = 0;
    QString id;
    std::optional<QString> managerName;
    std::optional<QString> managerUserId;
    QString name;
    QString orgId;
    ApiDateTime updatedAt;
    VELTO_API_MODEL(Department)
};

// One entry of preference history: the values of Preferences plus who, when and source. It does
// not name the employee, so the caller must remember whose history was asked for.
struct PreferenceChange
{
    QList<qint64> cantWorkDays;
    std::optional<QString> changedByName;
    ApiDateTime createdAt;
    std::optional<QString> note;
    std::optional<QString> prefTime;
    QString source;
    VELTO_API_MODEL(PreferenceChange)
};

struct CreateEmployeeRequest
{
    bool appAccess = false;
    std::optional<Piastres> baseSalaryPiastres;
    // Stands beside the branchIds list, and the type does not make the two agree.
    std::optional<QString> branchId;
    QList<QString> branchIds;
    std::optional<QString> departmentId;
    std::optional<QString> employeeCode;
    std::optional<QString> gender;
    std::optional<QString> hireDate;
    std::optional<QString> jobTitle;
    std::optional<QString> name;
    std::optional<QString> phone;
    std::optional<QString> userId;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(CreateEmployeeRequest)
};

struct PutEmployeeRequest
{
    bool appAccess = false;
    std::optional<Piastres> baseSalaryPiastres;
    QList<QString> branchIds;
    std::optional<QString> departmentId;
    std::optional<QString> emergencyContactName;
    std::optional<QString> emergencyContactPhone;
    std::optional<QString> employeeCode;
    QString employmentStatus;
    std::optional<QString> gender;
    std::optional<QString> hireDate;
    std::optional<QString> jobTitle;
    QString name;
    std::optional<QString> nationalId;
    std::optional<QString> notes;
    // Optional here, though a plain bool in Employee. Assigning that bool makes it hold a value
    // even when false, which differs from leaving it empty.
    std::optional<bool> onPayroll;
    std::optional<QString> payAccount;
    QString payMethod;
    // Not optional, unlike Employee::phone. When filling this from an Employee, use value_or or a
    // check, since dereferencing an empty optional is undefined.
    QString phone;
    std::optional<QString> photoUrl;
    std::optional<QString> terminationDate;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(PutEmployeeRequest)
};

struct Preferences
{
    // A plain list has no unset state: an empty one reads the same whether it was cleared or never
    // filled.
    QList<qint64> cantWorkDays;
    std::optional<QString> note;
    std::optional<QString> prefTime;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(Preferences)
};

// Carries the manager's user id but no managerName, and does not say which department it is for.
struct UpsertDepartmentRequest
{
    std::optional<QString> managerUserId;
    QString name;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(UpsertDepartmentRequest)
};

} // namespace velto::api
