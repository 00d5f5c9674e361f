// Staff: employees, attendance, payroll, roster, schedules and requests. So far the calls the
// staff set-up progress makes: work shifts, employees, linkable users and attendance settings.
#pragma once

#include "dashboard_api/generated/client_call.h"

namespace velto::api {

struct Employee
{
    std::optional<qint64> advanceCapPiastres;
    bool advanceWithinCap = false;
    bool appAccess = false;
    std::optional<qint64> baseSalaryPiastres; // absent when unset or withheld from the reader
    QList<QString> branchIds;
    QList<qint64> cantWorkDays; // 0 (Sunday) to 6
    ApiDateTime createdAt;
    std::optional<QString> departmentId;
    std::optional<QString> departmentName;
    std::optional<ApiDateTime> deviceLastSeen;
    std::optional<QString> deviceModel;
    std::optional<ApiDateTime> deviceSince;
    std::optional<QString> email;
    std::optional<QString> emergencyContactName;
    std::optional<QString> emergencyContactPhone;
    std::optional<QString> employeeCode;
    QString employmentStatus; // "active", "suspended" or "terminated"
    std::optional<QString> gender;
    std::optional<QString> hireDate; // "YYYY-MM-DD"
    QString id;
    std::optional<QString> jobTitle;
    QString kind; // "linked", "app" or "manual"
    QString name;
    std::optional<QString> nationalId;
    std::optional<QString> notes;
    bool onPayroll = false;
    QString orgId;
    std::optional<QString> payAccount;
    QString payMethod; // "cash", "bank" or "wallet"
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

// A user account that can be linked to a new employee.
struct LinkableUser
{
    std::optional<QString> email;
    QString name;
    std::optional<QString> phone;
    QString role;
    QString userId;
    VELTO_API_MODEL(LinkableUser)
};

// The times of a shift on one weekday.
struct DayTime
{
    qint64 dayOfWeek = 0;
    QString endTime;
    QString startTime;
    VELTO_API_MODEL(DayTime)
};

struct WorkShift
{
    std::optional<QString> branchId;
    qint64 breakMinutes = 0;
    qint64 checkinWindowMinutes = 0;
    ApiDateTime createdAt;
    bool crossesMidnight = false;
    std::optional<QList<DayTime>> dayTimes;
    QString endTime;
    qint64 graceMinutes = 0;
    std::optional<qint64> halfDayThresholdMinutes;
    QString id;
    bool isActive = false;
    QString name;
    QString orgId;
    std::optional<double> otDayMultiplier;
    std::optional<double> otNightMultiplier;
    std::optional<bool> overPresenceCap;
    double overtimeMultiplier = 0;
    qint64 overtimeThresholdMinutes = 0;
    bool paidBreak = false;
    QString startTime;
    ApiDateTime updatedAt;
    QList<qint64> validDays;
    VELTO_API_MODEL(WorkShift)
};

// The effective attendance rules; so far the keys the set-up progress reads (the others are
// ignored when read).
struct AttendanceSettings
{
    std::optional<QString> branchId;
    std::optional<ApiDateTime> rulesSavedAt; // when the rules were last saved
    VELTO_API_MODEL(AttendanceSettings)
};

class StaffApi : public ClientApi
{
public:
    using ClientApi::ClientApi;

    [[nodiscard]] QCoro::Task<QList<WorkShift>> listWorkShifts() const;
    [[nodiscard]] QCoro::Task<QList<Employee>> listEmployees(std::optional<QString> employmentStatus,
                                                             std::optional<QString> departmentId = std::nullopt) const;
    [[nodiscard]] QCoro::Task<AttendanceSettings> getAttendanceSettings(
        std::optional<QString> branchId = std::nullopt) const;
    [[nodiscard]] QCoro::Task<QList<LinkableUser>> linkableUsers() const;
};

} // namespace velto::api
