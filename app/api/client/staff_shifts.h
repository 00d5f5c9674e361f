// Work shifts, weekly schedule assignments and single days with their labour warnings.
#pragma once

#include "api/client/model.h"

namespace velto::api {

// Day number and the two times are plain members, so a default-built DayTime holds day 0 and empty
// strings. Nothing in the type tells that apart from a real day 0, so fill all three.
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
    // Optional here but a plain list in UpsertWorkShiftRequest. A shift that came without the list
    // and one with an empty list differ in this type, and that difference is lost once the shift
    // is copied into a request, so such a copy must handle nullopt before reading the list.
    std::optional<QList<DayTime>> dayTimes;
    QString endTime;
    qint64 graceMinutes = 0;
    // Empty means no threshold was given, which is not the same as a threshold of 0 minutes. The
    // plain minute counts around it cannot express that difference.
    std::optional<qint64> halfDayThresholdMinutes;
    QString id;
    bool isActive = false;
    QString name;
    QString orgId;
    std::optional<double> otDayMultiplier;
    std::optional<double> otNightMultiplier;
    std::optional<bool> overPresenceCap;
    // Plain here, optional in the upsert request. A default-built shift holds 0, not a neutral 1,
    // so don't multiply by it before the record has been read.
    double overtimeMultiplier = 0;
    qint64 overtimeThresholdMinutes = 0;
    bool paidBreak = false;
    QString startTime;
    ApiDateTime updatedAt;
    QList<qint64> validDays;
    VELTO_API_MODEL(WorkShift)
};

struct ScheduleAssignment
{
    std::optional<QString> branchId;
    ApiDateTime createdAt;
    std::optional<qint64> dayOfWeek;
    QString effectiveFrom;
    // The end may be missing while the start is a plain member. In CreateAssignmentRequest both
    // are optional, so a request can be built without a start date.
    std::optional<QString> effectiveTo;
    QString employeeId;
    QString id;
    QString orgId;
    QString workShiftId;
    std::optional<QString> workShiftName;
    VELTO_API_MODEL(ScheduleAssignment)
};

struct LabourWarning
{
    QString date;
    QString employeeId;
    QString kind;
    qint64 limitMinutes = 0;
    qint64 minutes = 0;
    VELTO_API_MODEL(LabourWarning)
};

// A shift's settings laid flat beside one employee and one date, so a day can be shown without
// looking up the WorkShift. The clock times stay as text next to scheduledStartAt and
// scheduledEndAt, which are full instants and so also settle the date when crossesMidnight is set.
struct ResolvedShift
{
    std::optional<QString> branchId;
    qint64 breakMinutes = 0;
    qint64 checkinWindowMinutes = 0;
    bool crossesMidnight = false;
    QString employeeId;
    QString endTime;
    bool fromOverride = false;
    qint64 graceMinutes = 0;
    std::optional<qint64> halfDayThresholdMinutes;
    QString name;
    QString onDate;
    double overtimeMultiplier = 0;
    qint64 overtimeThresholdMinutes = 0;
    bool paidBreak = false;
    ApiDateTime scheduledEndAt;
    ApiDateTime scheduledStartAt;
    QString startTime;
    bool timesEdited = false;
    QString workShiftId;
    VELTO_API_MODEL(ResolvedShift)
};

struct DayView
{
    QString employeeId;
    bool followsPattern = false;
    QString onDate;
    QList<ResolvedShift> shifts;
    QList<LabourWarning> warnings;
    VELTO_API_MODEL(DayView)
};

// Both days are complete views, so a caller can replace its two cells from one answer.
struct MoveView
{
    DayView from;
    DayView to;
    VELTO_API_MODEL(MoveView)
};

// Carries no shift id, so an update has to name its shift outside this body. overPresenceCap,
// which WorkShift has, has no counterpart here.
struct UpsertWorkShiftRequest
{
    std::optional<QString> branchId;
    qint64 breakMinutes = 0;
    qint64 checkinWindowMinutes = 0;
    QList<DayTime> dayTimes;
    QString endTime;
    qint64 graceMinutes = 0;
    std::optional<qint64> halfDayThresholdMinutes;
    bool isActive = false;
    QString name;
    std::optional<double> otDayMultiplier;
    std::optional<double> otNightMultiplier;
    std::optional<double> overtimeMultiplier;
    qint64 overtimeThresholdMinutes = 0;
    bool paidBreak = false;
    QString startTime;
    QList<qint64> validDays;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(UpsertWorkShiftRequest)
};

struct CreateAssignmentRequest
{
    std::optional<QString> branchId;
    std::optional<qint64> dayOfWeek;
    std::optional<QString> effectiveFrom;
    std::optional<QString> effectiveTo;
    QString employeeId;
    QString workShiftId;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(CreateAssignmentRequest)
};

struct DayBlock
{
    std::optional<QString> endTime;
    std::optional<QString> startTime;
    QString workShiftId;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(DayBlock)
};

struct PutDayRequest
{
    std::optional<QString> branchId;
    QString employeeId;
    QString onDate;
    std::optional<QString> reason;
    QList<DayBlock> shifts;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(PutDayRequest)
};

// One date serves both employees: this request can express a change of person, not a change of
// day.
struct MoveShiftRequest
{
    QString employeeId;
    QString onDate;
    QString toEmployeeId;
    QString workShiftId;
    VELTO_API_MODEL(MoveShiftRequest)
};

struct PutTimesRequest
{
    QString employeeId;
    std::optional<QString> endTime;
    QString onDate;
    std::optional<QString> startTime;
    QString workShiftId;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(PutTimesRequest)
};

} // namespace velto::api
