// Attendance and pay rules of the organisation and its branches.
#pragma once

#include "api/client/enum.h"
#include "api/client/model.h"

namespace velto::api {

// Passes itself to its base so that OpenEnum can work with this type's own kValues. The using line
// inherits the base constructors; without it the struct could not be built from the arguments they
// accept.
struct LateDeductionKind : OpenEnum<LateDeductionKind>
{
    using OpenEnum::OpenEnum;
    // The exact texts used for the kind, so editing one changes the data format and not just a
    // label. A static constexpr member is implicitly inline, hence no definition in a source file
    // is needed.
    static constexpr std::string_view kValues[] = {"minutes", "piastres", "day_fraction"};
};

// One step of the lateness deductions: a range of minutes, a kind and an amount. Nothing here
// checks that tiers are sorted, free of gaps or free of overlaps.
struct LateTier
{
    qint64 fromMinutes = 0;
    LateDeductionKind kind;
    // Optional so that the last step can be open-ended: fromMinutes 30 with this empty states no
    // upper edge. Reading empty as 0 would turn that into a range ending before it starts.
    std::optional<qint64> toMinutes;
    // Has no meaning without kind: 15 can be minutes or piastres, and 0.25 fits day_fraction. It
    // is a double because a fraction of a day would be lost in an integer.
    double value = 0;
    // Sent as part of PutAttendanceSettingsRequest, where an empty toMinutes could be either left
    // out or null.
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(LateTier)
};

// The rules as read. The zeros are mere starting values for an object not yet filled, not usable
// rules: a multiplier of 0 would wipe out overtime pay, and workingDaysPerMonth of 0 cannot be
// divided by.
struct AttendanceSettings
{
    double absenceDeductionDays = 0;
    double advanceCapPercent = 0;
    qint64 autoCheckoutBufferMinutes = 0;
    // Empty when the settings name no branch, so check it before treating them as one branch's
    // rules.
    std::optional<QString> branchId;
    QString coverPayMode;
    ApiDateTime createdAt;
    double defaultOvertimeMultiplier = 0;
    bool excusedTimePaidDefault = false;
    QString genderMode;
    QString halfDayLeaveCounts;
    double holidayMultiplier = 0;
    QString id;
    // Raw JSON here, although suggestedTiers and the put request use typed LateTier lists. Stored
    // tiers therefore have to be converted before they can be edited and sent back.
    JsonValue lateDeductionTiers;
    double limitDayHours = 0;
    double limitOvertimeDayHours = 0;
    double limitPresenceHours = 0;
    double limitRestHours = 0;
    double limitWeekHours = 0;
    QString nightEnd;
    QString nightStart;
    qint64 ordersPerStaff = 0;
    QString orgId;
    // Optional here but a plain list in BranchRules, so the two cannot be handed over without
    // dealing with the missing case.
    std::optional<QList<QString>> overridden;
    double overtimeDayMultiplier = 0;
    QString overtimeMode;
    double overtimeNightMultiplier = 0;
    qint64 periodStartDay = 0;
    bool requireGeofence = false;
    std::optional<ApiDateTime> rulesSavedAt;
    std::optional<QList<LateTier>> suggestedTiers;
    ApiDateTime updatedAt;
    double workingDaysPerMonth = 0;
    VELTO_API_MODEL(AttendanceSettings)
};

// Every rule is optional, which makes false and 0 sendable values distinct from no value. Fill in
// just what is meant to be stated: copying a default-constructed AttendanceSettings into it would
// state a zero for each number.
struct PutAttendanceSettingsRequest
{
    std::optional<double> absenceDeductionDays;
    std::optional<double> advanceCapPercent;
    std::optional<qint64> autoCheckoutBufferMinutes;
    std::optional<QString> branchId;
    std::optional<QString> coverPayMode;
    std::optional<double> defaultOvertimeMultiplier;
    std::optional<bool> excusedTimePaidDefault;
    std::optional<QString> genderMode;
    std::optional<QString> halfDayLeaveCounts;
    std::optional<double> holidayMultiplier;
    // A list of names, with no counterpart in AttendanceSettings, where overridden is the list to
    // read.
    std::optional<QList<QString>> inherit;
    // One list for all tiers, with no way to address a single one, so an edit to one tier means
    // sending the list with its neighbours included.
    std::optional<QList<LateTier>> lateDeductionTiers;
    std::optional<double> limitDayHours;
    std::optional<double> limitOvertimeDayHours;
    std::optional<double> limitPresenceHours;
    std::optional<double> limitRestHours;
    std::optional<double> limitWeekHours;
    std::optional<QString> nightEnd;
    std::optional<QString> nightStart;
    std::optional<qint64> ordersPerStaff;
    std::optional<double> overtimeDayMultiplier;
    std::optional<QString> overtimeMode;
    std::optional<double> overtimeNightMultiplier;
    std::optional<qint64> periodStartDay;
    std::optional<bool> requireGeofence;
    std::optional<double> workingDaysPerMonth;
    // Matters most here, as nearly the whole body is optional: it separates a rule that is not
    // mentioned from one given as null.
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(PutAttendanceSettingsRequest)
};

// Tells which rules a branch overrides but not their values; those are in AttendanceSettings.
struct BranchRules
{
    QString branchId;
    QString branchName;
    QList<QString> overridden;
    // Optional, so a branch can be listed without a time of change.
    std::optional<ApiDateTime> updatedAt;
    VELTO_API_MODEL(BranchRules)
};

} // namespace velto::api
