// The roster: published weeks, public holidays, open shifts, swaps, coverage needs, suggestions and
// fairness.
#pragma once

#include "api/client/model.h"
#include "api/client/staff_shifts.h"

namespace velto::api {

// A person, a date and a day-off flag, without any shift id. Matching shifts have to be looked up
// in RosterView::shifts by employeeId and date.
struct DateSet
{
    QString date;
    bool dayOff = false;
    QString employeeId;
    VELTO_API_MODEL(DateSet)
};

// Carries its own branch id and name because the enclosing RosterView names a single branch that
// need not be this one. It has no startAt or endAt, so its position in time rests on date, the two
// time strings and crossesMidnight.
struct ElsewhereShift
{
    QString branchId;
    QString branchName;
    // Needed because the times alone are ambiguous. From 22:00 to 06:00, end minus start gives -16
    // hours; adding the 24 hours of the following day gives the real 8.
    bool crossesMidnight = false;
    QString date;
    QString employeeId;
    QString endTime;
    QString shiftName;
    QString startTime;
    QString workShiftId;
    VELTO_API_MODEL(ElsewhereShift)
};

struct HolidayView
{
    // This, decidedBy and decision are optional, so a holiday nobody has decided on can still be
    // listed with its names and date.
    std::optional<ApiDateTime> decidedAt;
    std::optional<QString> decidedBy;
    std::optional<QString> decision;
    QString nameAr;
    QString nameEn;
    QString onDate;
    VELTO_API_MODEL(HolidayView)
};

// The claim members are optional, so an unclaimed shift has no claimer instead of an empty name.
// status is separate text, and nothing here keeps it in step with them.
struct OpenShift
{
    QString branchId;
    std::optional<ApiDateTime> claimedAt;
    std::optional<QString> claimedBy;
    std::optional<QString> claimedByName;
    // Optional here, as is startAt, whereas RosterShift always has both. Code handling the two
    // types alike must cover an open shift without exact times.
    std::optional<ApiDateTime> endAt;
    QString id;
    QString onDate;
    QString shiftName;
    std::optional<ApiDateTime> startAt;
    QString status;
    QString workShiftId;
    VELTO_API_MODEL(OpenShift)
};

struct RosterPerson
{
    // Weekdays as numbers in the same integer type as WorkShiftBrief::validDays and DayTime-based
    // entries elsewhere; an empty list names no blocked day.
    QList<qint64> cantWorkDays;
    std::optional<QString> departmentId;
    QString employeeId;
    std::optional<QString> gender;
    QString name;
    std::optional<QString> prefTime;
    QString prefsSetBy;
    VELTO_API_MODEL(RosterPerson)
};

// One person's shift on one date. startAt and endAt are full date-times and suit durations and
// overlap checks; startTime and endTime are text for the same shift and need crossesMidnight to be
// read correctly.
struct RosterShift
{
    QString branchId;
    bool changed = false;
    bool crossesMidnight = false;
    QString date;
    QString employeeId;
    QString employeeName;
    ApiDateTime endAt;
    QString endTime;
    // Separate from changed and timesEdited: three independent flags, so one being true says
    // nothing about the others.
    bool fromOverride = false;
    bool onLeave = false;
    QString shiftName;
    ApiDateTime startAt;
    QString startTime;
    bool timesEdited = false;
    QString workShiftId;
    VELTO_API_MODEL(RosterShift)
};

// The shift definition as the roster needs it, without a date or an employee. RosterShift and
// OpenShift refer to it through workShiftId.
struct WorkShiftBrief
{
    // Optional, unlike in RosterShift: a definition can come without a branch, so do not filter on
    // it without handling the empty case.
    std::optional<QString> branchId;
    qint64 checkinWindowMinutes = 0;
    bool crossesMidnight = false;
    // Times per weekday, held beside the general startTime and endTime. DayTime comes from
    // staff_shifts.h, as does LabourWarning.
    QList<DayTime> dayTimes;
    QString endTime;
    qint64 graceMinutes = 0;
    QString id;
    QString name;
    QString startTime;
    QList<qint64> validDays;
    VELTO_API_MODEL(WorkShiftBrief)
};

// Everything needed to draw one branch from one date to another in a single object. The lists are
// flat and joined by id: shifts to staff through employeeId, and shifts to workShifts through
// workShiftId. A lookup may find nothing, because no code here guarantees that the lists match.
struct RosterView
{
    QString branchId;
    // Optional, as is elsewhere, while the other lists are plain. Missing data is thus distinct
    // from an empty list, and both need a check before iteration.
    std::optional<QList<DateSet>> dateSets;
    std::optional<QList<ElsewhereShift>> elsewhere;
    QString from;
    QList<HolidayView> holidays;
    bool limitsUnconfirmed = false;
    QList<OpenShift> openShifts;
    // Week markers as text, so testing whether a week is published is an exact string match and
    // both sides must use the same date format.
    QList<QString> publishedWeeks;
    QList<RosterShift> shifts;
    QList<RosterPerson> staff;
    QString to;
    QList<LabourWarning> warnings;
    QList<WorkShiftBrief> workShifts;
    VELTO_API_MODEL(RosterView)
};

struct PublishWeek
{
    QString branchId;
    QString weekStart;
    VELTO_API_MODEL(PublishWeek)
};

// Names the shift definition and the date but no times; those belong to the definition behind
// workShiftId.
struct PostOpenShift
{
    QString branchId;
    QString onDate;
    QString workShiftId;
    VELTO_API_MODEL(PostOpenShift)
};

// The outcome comes with warnings beside the status, so a caller that reads status alone would
// drop them.
struct ClaimDecision
{
    QString status;
    QList<LabourWarning> warnings;
    VELTO_API_MODEL(ClaimDecision)
};

// Two mirrored halves, requester and peer, each with a person, a date and a shift. The dates are
// separate, so a swap can span two different days. No member is optional: an absent value would
// show as an empty string.
struct Swap
{
    ApiDateTime createdAt;
    QString id;
    QString peerDate;
    QString peerId;
    QString peerName;
    QString peerShiftId;
    QString peerShiftName;
    QString requesterDate;
    QString requesterId;
    QString requesterName;
    QString requesterShiftId;
    QString requesterShiftName;
    QString status;
    VELTO_API_MODEL(Swap)
};

// How many staff one time band on one weekday needs. departmentId may be empty, in which case the
// need is not tied to a department.
struct CoverageNeed
{
    QString bandEnd;
    QString bandStart;
    qint64 dayOfWeek = 0;
    std::optional<QString> departmentId;
    qint64 staff = 0;
    // Present because this row is also sent, inside PutCoverage, where an empty departmentId could
    // mean either left out or null.
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(CoverageNeed)
};

// derived and needs share a row type but are kept apart, and PutCoverage has just needs. Copying
// derived rows into a save therefore turns them into stated needs.
struct CoverageView
{
    QList<CoverageNeed> derived;
    QList<CoverageNeed> needs;
    qint64 ordersPerStaff = 0;
    QString source;
    VELTO_API_MODEL(CoverageView)
};

struct PutCoverage
{
    QString branchId;
    QList<CoverageNeed> needs;
    VELTO_API_MODEL(PutCoverage)
};

// A proposed shift for employeeId. fromEmployeeId and fromEmployeeName are optional, so a
// suggestion need not take the shift from someone else; check them before wording it as a
// transfer.
struct Suggestion
{
    bool byDefault = false;
    qint64 confidence = 0;
    QString date;
    QString employeeId;
    QString employeeName;
    std::optional<QString> endTime;
    std::optional<QString> fromEmployeeId;
    std::optional<QString> fromEmployeeName;
    QString id;
    // Untyped because the arguments belong to reasonKey and can differ in shape from one key to
    // the next. Read them after looking at the key, and allow for absent entries.
    JsonValue reasonArgs;
    QString reasonKey;
    QString shiftName;
    std::optional<QString> startTime;
    QString workShiftId;
    VELTO_API_MODEL(Suggestion)
};

struct DecideSuggestion
{
    // The default is a refusal, so acceptance has to be set on purpose; a body with a forgotten
    // flag does not accept.
    bool accept = false;
    QString branchId;
    QString id;
    VELTO_API_MODEL(DecideSuggestion)
};

// Counts for one group of people. The same row type serves a single branch in BranchFairness and
// the whole FairnessView, so the row itself does not tell its scope.
struct FairnessRow
{
    // Optional, as is suggested, unlike the other counts. Treating empty as 0 would show a group
    // with no figures as one whose suggestions were all turned down.
    std::optional<qint64> accepted;
    std::optional<QString> gender;
    qint64 nightShifts = 0;
    qint64 people = 0;
    qint64 shifts = 0;
    std::optional<qint64> suggested;
    qint64 willing = 0;
    VELTO_API_MODEL(FairnessRow)
};

// The figures of one branch. accepted and decided are integers: for 3 of 4, accepted / decided
// gives 0, so convert before taking a ratio, and rule out decided of 0 first.
struct BranchFairness
{
    qint64 accepted = 0;
    QString branchId;
    QString branchName;
    qint64 byDefaultDecided = 0;
    qint64 decided = 0;
    bool flagged = false;
    qint64 gapPoints = 0;
    bool learningFrozen = false;
    QList<FairnessRow> rows;
    VELTO_API_MODEL(BranchFairness)
};

// Branch reports next to overall rows for one month. learningFrozen exists both here and in each
// BranchFairness, and the two can differ.
struct FairnessView
{
    qint64 accepted4w = 0;
    QList<BranchFairness> branches;
    qint64 decided4w = 0;
    bool learningFrozen = false;
    QString month;
    QList<FairnessRow> rows;
    VELTO_API_MODEL(FairnessView)
};

// A stored result for a branch and month. branchId and flagged also occur inside report, and
// nothing here forces the copies to agree.
struct FairnessAudit
{
    QString branchId;
    ApiDateTime computedAt;
    bool flagged = false;
    QString month;
    // Held by value, so BranchFairness has to be fully declared above this struct; a forward
    // declaration would not compile.
    BranchFairness report;
    VELTO_API_MODEL(FairnessAudit)
};

struct HolidayDecision
{
    QString decision;
    VELTO_API_MODEL(HolidayDecision)
};

// As with DecideSuggestion, the default is the negative answer, and approval needs an explicit
// true.
struct DecideRoster
{
    bool approve = false;
    VELTO_API_MODEL(DecideRoster)
};

} // namespace velto::api
