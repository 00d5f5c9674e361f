// Staff requests: leaves, late arrivals, early departures, excuses, missions and corrections.
#pragma once

#include "api/client/model.h"

namespace velto::api {

// One struct serves all kinds of request, with kind as plain text telling them apart. Members that
// fit just some kinds, such as leaveTypeId or location, are therefore optional, and code must
// check them even when the kind suggests they are set.
struct StaffRequest
{
    std::optional<QString> attendanceRecordId;
    // An optional bool has three states. Writing if (request.canDecide) tests for presence and is
    // also true for a contained false, so compare with true or use value_or(false). The same holds
    // for isOwn, isPaid, monthClosed, paidDefault and toOwner.
    std::optional<bool> canDecide;
    std::optional<QString> cancelNote;
    std::optional<ApiDateTime> cancelledAt;
    std::optional<QString> cancelledBy;
    std::optional<QString> cancelledByName;
    ApiDateTime createdAt;
    std::optional<ApiDateTime> decidedAt;
    std::optional<QString> decidedBy;
    std::optional<QString> decidedByName;
    std::optional<QString> decisionNote;
    QString employeeId;
    std::optional<QString> employeeName;
    // Optional while onDate is not, so a request can be stated by onDate alone. Code that walks a
    // date range needs a fallback for the empty case.
    std::optional<QString> endDate;
    std::optional<QString> fromTime;
    QString id;
    bool isHalfDay = false;
    std::optional<bool> isOwn;
    // Empty does not mean unpaid. paidDefault is a separate member, so a default can be told from
    // a value set on the request itself.
    std::optional<bool> isPaid;
    QString kind;
    std::optional<QString> leaveHalf;
    std::optional<QString> leaveTypeId;
    std::optional<QString> leaveTypeName;
    std::optional<QString> location;
    std::optional<bool> monthClosed;
    QString onDate;
    QString orgId;
    std::optional<bool> paidDefault;
    std::optional<QString> reason;
    // A full date and time, unlike fromTime and toTime, which are text. The two sorts cannot be
    // compared without a conversion.
    std::optional<ApiDateTime> recordCheckInAt;
    std::optional<ApiDateTime> recordCheckOutAt;
    QString status;
    std::optional<QString> title;
    std::optional<bool> toOwner;
    std::optional<QString> toTime;
    ApiDateTime updatedAt;
    std::optional<QString> workShiftId;
    // A missing list and an empty list are different states here; check the optional before
    // looping.
    std::optional<QList<QString>> workedDates;
    VELTO_API_MODEL(StaffRequest)
};

// The body for opening a request. It has no id, status or decision members, so those cannot be
// chosen by the sender. Required members are plain strings, which means a forgotten kind or onDate
// is an empty string and not a compile error.
struct CreateStaffRequest
{
    std::optional<QString> attendanceRecordId;
    std::optional<QString> employeeId;
    std::optional<QString> endDate;
    std::optional<QString> fromTime;
    // Optional here but a plain bool in StaffRequest: the sender can leave the matter unsaid,
    // while a request read back has a definite answer.
    std::optional<bool> isHalfDay;
    std::optional<bool> isPaid;
    QString kind;
    std::optional<QString> leaveHalf;
    std::optional<QString> leaveTypeId;
    std::optional<QString> location;
    QString onDate;
    std::optional<QString> reason;
    std::optional<QString> title;
    std::optional<QString> toTime;
    std::optional<QString> workShiftId;
    // An empty optional alone cannot tell a key that is left out from one sent as null. This
    // member sits beside the optionals for that difference and has no key of its own.
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(CreateStaffRequest)
};

// The answer to a request. status has no default value beyond an empty string, so the caller must
// set it; isPaid and note may stay empty.
struct RequestDecision
{
    std::optional<bool> isPaid;
    std::optional<QString> note;
    QString status;
    ExplicitNulls explicitNulls;
    VELTO_API_MODEL(RequestDecision)
};

} // namespace velto::api
