// Attendance records, flags and the live presence board.
#pragma once

#include "api/client/model.h"

namespace velto::api {

// Holds the data that the attendance calls pass in and out: records, per-employee totals, flags
// and the presence board come back, while the smaller structs further down are sent. They are
// plain values without behaviour, and their keys are set in the matching source file. Optional
// members are those that may have no value, and they must be tested before use, because
// dereferencing an empty std::optional is undefined. Minute and day counts start at 0, since a
// qint64 without an initializer would hold an indeterminate value. A record or flag is acted on by
// handing its id back in a later call.
struct AttendanceRecord
{
    QString branchId;
    // A day kept as text, apart from the punch times, and nothing here derives one from the other.
    // For a shift from 22:00 to 06:00 the check-out falls on the next calendar day, so don't work
    // this value out from checkOutAt.
    QString businessDate;
    std::optional<ApiDateTime> checkInAt;
    // Distance, latitude and longitude are separate optionals, and the type doesn't tie them
    // together, so test each one before use instead of taking one as proof of the others.
    std::optional<double> checkInDistanceMeters;
    std::optional<double> checkInLatitude;
    std::optional<double> checkInLongitude;
    std::optional<QString> checkInMethod;
    std::optional<ApiDateTime> checkOutAt;
    std::optional<double> checkOutDistanceMeters;
    std::optional<double> checkOutLatitude;
    std::optional<double> checkOutLongitude;
    std::optional<QString> checkOutMethod;
    std::optional<QString> checkOutReason;
    std::optional<QString> coverStatus;
    std::optional<QString> coveredEmployeeId;
    ApiDateTime createdAt;
    std::optional<QString> createdBy;
    qint64 earlyLeaveMinutes = 0;
    std::optional<QString> editReason;
    std::optional<QString> editedBy;
    QString employeeId;
    std::optional<QString> employeeName;
    // The value that correctRecord, decideCover and decideOvertime take to find this record.
    QString id;
    bool isManual = false;
    qint64 lateMinutes = 0;
    // Has three states: no value, false and true. Writing if (record.monthClosed) tests only
    // whether a value is held, so it passes for a held false; use value_or(false) or compare with
    // true. The same goes for statusOverridden.
    std::optional<bool> monthClosed;
    std::optional<QString> notes;
    QString orgId;
    qint64 overtimeMinutes = 0;
    std::optional<QString> overtimeStatus;
    std::optional<QString> punchReason;
    std::optional<ApiDateTime> scheduledEndAt;
    std::optional<ApiDateTime> scheduledStartAt;
    QString status;
    std::optional<bool> statusOverridden;
    bool trackingOff = false;
    ApiDateTime updatedAt;
    std::optional<QString> workShiftId;
    std::optional<QString> workShiftName;
    qint64 workedMinutes = 0;
    VELTO_API_MODEL(AttendanceRecord)
};

// Totals for one employee over the range asked for. It holds no record ids, so getting to the days
// behind a number takes a listAttendance call with the same range and employee.
struct AttendanceSummary
{
    qint64 absentDays = 0;
    QString employeeId;
    QString employeeName;
    qint64 halfDays = 0;
    qint64 lateDays = 0;
    qint64 leaveDays = 0;
    qint64 presentDays = 0;
    qint64 totalLateMinutes = 0;
    qint64 totalOvertimeMinutes = 0;
    qint64 totalWorkedMinutes = 0;
    VELTO_API_MODEL(AttendanceSummary)
};

struct AttendanceFlag
{
    // Optional, so a flag may come without a record to open; check it before linking to one.
    std::optional<QString> attendanceRecordId;
    std::optional<QString> branchId;
    std::optional<QString> deductionId;
    std::optional<QString> deductionStatus;
    ApiDateTime detectedAt;
    QString employeeId;
    QString employeeName;
    QString id;
    QString kind;
    qint64 minutesAway = 0;
    std::optional<QString> resolution;
    std::optional<ApiDateTime> resolvedAt;
    // Only a suggestion carried with the flag. The amount sent when resolving is the separate
    // amountPiastres of ResolveFlag, so showing this value doesn't by itself submit it.
    Piastres suggestedDeductionPiastres;
    VELTO_API_MODEL(AttendanceFlag)
};

// One person's line on the board. It has the employee id but no attendance record id, so it can
// feed punchFor but not correctRecord, which needs the record's id.
struct PresenceRow
{
    std::optional<QString> branchName;
    std::optional<ApiDateTime> checkInAt;
    std::optional<ApiDateTime> checkOutAt;
    QString employeeId;
    QString employeeName;
    std::optional<QString> jobTitle;
    qint64 lateMinutes = 0;
    std::optional<ApiDateTime> punchOpensAt;
    qint64 scheduledMinutes = 0;
    QString state;
    qint64 workedMinutes = 0;
    VELTO_API_MODEL(PresenceRow)
};

// The counts and minute totals come as fields next to the rows and aren't computed from them here,
// so code that edits or filters rows locally leaves the totals as they were.
struct TeamPresence
{
    qint64 absent = 0;
    QString businessDate;
    qint64 late = 0;
    qint64 onLeave = 0;
    qint64 plannedMinutes = 0;
    qint64 present = 0;
    QList<PresenceRow> rows;
    std::optional<QString> timezone;
    qint64 workedMinutes = 0;
    VELTO_API_MODEL(TeamPresence)
};

// Employee, branch, day and reason are plain strings, so the type can't mark them as missing; left
// unset they are empty strings. The times, notes, status and shift can be left without a value.
struct ManualRecordRequest
{
    QString branchId;
    QString businessDate;
    std::optional<ApiDateTime> checkInAt;
    std::optional<ApiDateTime> checkOutAt;
    QString employeeId;
    std::optional<QString> notes;
    QString reason;
    std::optional<QString> status;
    std::optional<QString> workShiftId;
    // An empty optional can't by itself tell a key that is left out from one that is null. This
    // member sits beside the optionals and has no key in the field table.
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(ManualRecordRequest)
};

// Times, notes and status are optional, while the reason isn't, so fill the reason even when a
// single value is being corrected.
struct CorrectRecordRequest
{
    std::optional<ApiDateTime> checkInAt;
    std::optional<ApiDateTime> checkOutAt;
    std::optional<QString> notes;
    QString reason;
    std::optional<QString> status;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(CorrectRecordRequest)
};

struct PunchFor
{
    QString employeeId;
    // Raw JSON with no struct behind it, so its shape isn't checked by the compiler and whoever
    // fills it must build it correctly.
    std::optional<JsonValue> offline;
    QString reason;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(PunchFor)
};

struct ResolveFlag
{
    QString action;
    // Stays empty when no amount is given, which differs from an amount of zero.
    std::optional<Piastres> amountPiastres;
    std::optional<QString> reason;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(ResolveFlag)
};

struct Decide
{
    // Starts as false, so a Decide that is built and sent without setting it is a refusal; an
    // approval has to be set explicitly.
    bool approve = false;
    VELTO_API_MODEL(Decide)
};

} // namespace velto::api
