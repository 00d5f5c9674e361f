/*
 * Files, decides and lists rows of the staff_requests table on behalf of the calling persona.
 * Filing checks the caller and employee, then the fields the kind needs, then the payroll month,
 * then clashes with earlier requests, and only then inserts; a caller who may approve their own
 * requests gets the row approved in the same call. Deciding loads the row, settles who may act on
 * it, and tests the target status before it writes a patch. All three operations answer through
 * requestForCaller, which adds the flags that depend on who asks. A refusal ends the handler at
 * once, so code after a check relies on that check having held. Dates and times are compared as
 * text, which needs year-first dates and zero-padded hours.
 */
#include "mock/team/requests_mock.h"

#include "mock/db.h"
#include "mock/persona.h"
#include "mock/request.h"
#include "mock/server.h"
#include "mock/team/payroll.h"
#include "mock/team/reads.h"

namespace velto::mock::team {

namespace json = boost::json;

namespace {

const QStringList &requestKinds()
{
    // The order here is also the order in which the unknown-kind refusal lists the accepted kinds.
    static const QStringList kinds{
        QStringLiteral("leave"),  QStringLiteral("late_arrival"), QStringLiteral("early_departure"),
        QStringLiteral("excuse"), QStringLiteral("mission"),      QStringLiteral("correction")};
    return kinds;
}

// Tells whether a request by this employee has to go to someone more senior. An employee with no
// linked user is never a decider. For a user that matches a persona, the persona's own capability
// settles it and the stored role is not read; the role counts only for other users.
bool isDecider(const json::object *employee)
{
    if (!employee || mockUnset(*employee, "user_id"))
        return false;
    if (const auto persona = personaByUserId(teamText(*employee, "user_id")))
        return personaCan(*persona, "hr.leave.edit");
    const QString role = teamText(*employee, "role");
    return role == u"org_admin" || role == u"branch_manager";
}

// Only the three listed personas can outrank, and even they do not outrank an org_admin. With no
// employee row the persona alone decides.
bool outranks(const MockRequest &request, const json::object *employee)
{
    const Persona caller = request.persona();
    const bool senior
        = caller == Persona::Owner || caller == Persona::SulvaneOnly || caller == Persona::Platform;
    return senior && (!employee || teamText(*employee, "role") != u"org_admin");
}

// Gives three answers: nothing when no generated, paid or closed period of the organisation
// touches the range, false when those that do are all merely generated, and true when at least one
// is paid or closed. For example, a request from 2026-09-30 to 2026-10-01 that touches a paid
// September and a generated October gives true, whichever row comes first.
std::optional<bool> monthClosed(MockDb &db, const QString &orgId, const QString &from,
                                const QString &to)
{
    std::optional<bool> closed;
    for (const MockRow &row : db.table(QStringLiteral("payroll_periods")).rows()) {
        const QString status = teamText(*row, "status");
        if (teamText(*row, "org_id") != orgId
            || (status != u"generated" && status != u"paid" && status != u"closed"))
            continue;
        // Both ends count, so a period that ends on the request's first day still touches it.
        if (teamText(*row, "start_date") <= to && teamText(*row, "end_date") >= from)
            closed = closed.value_or(false) || status != u"generated";
    }
    return closed;
}

// Gives a request without an end date a last day equal to its first, so range tests can treat
// every row alike.
QString requestEndDate(const json::object &row)
{
    return mockUnset(row, "end_date") ? teamText(row, "on_date") : teamText(row, "end_date");
}

// Works on a copy, so the caller's flags never reach the table. A value already stored for is_own,
// can_decide or to_owner is kept, while month_closed is worked out anew on each call.
json::object requestForCaller(const MockRequest &request, const json::object &row)
{
    MockDb &db = request.db();
    const QString employeeId = teamText(row, "employee_id");
    const json::object *employee = teamEmployeeRow(db, employeeId);
    json::object answer = row;
    const bool own = (employee && teamIsCaller(request, *employee));
    const bool pending = teamText(row, "status") == u"pending";
    if (mockUnset(row, "is_own"))
        answer["is_own"] = own;
    // All five conditions must hold: the request is someone else's, the persona may edit leave,
    // the employee is in the caller's view, a decider is outranked, and the request is still
    // pending. The first four mirror the checks in decideRequest for a decision on another's
    // request, so a change to one belongs in the other.
    if (mockUnset(row, "can_decide"))
        answer["can_decide"] = !own && personaCan(request.persona(), "hr.leave.edit")
                               && teamSeesEmployee(request, db, employeeId)
                               && (!isDecider(employee) || outranks(request, employee)) && pending;
    // Only the presence of an answer counts here: a period that is merely generated already
    // reports the month as closed.
    answer["month_closed"]
        = monthClosed(db, teamText(row, "org_id"), teamText(row, "on_date"), requestEndDate(row))
              .has_value();
    if (mockUnset(row, "to_owner"))
        answer["to_owner"] = pending && isDecider(employee);
    return answer;
}

// A text trimmed, or none unless it holds a letter or a digit.
std::optional<QString> cleanText(const json::value *value)
{
    if (!value || !value->is_string())
        return std::nullopt;
    const QString text = QString::fromUtf8(value->get_string().c_str()).trimmed();
    for (auto it = text.begin(); it != text.end(); ++it) {
        // A character outside the basic plane takes two QChars, so the pair is joined before the
        // letter test and its second half is skipped afterwards. Thus " -- " gives none, while "
        // A1 " gives "A1".
        const char32_t code = it->isHighSurrogate() && it + 1 != text.end()
                                  ? QChar::surrogateToUcs4(*it, *(it + 1))
                                  : it->unicode();
        if (QChar::isLetterOrNumber(code))
            return text;
        if (it->isHighSurrogate())
            ++it;
    }
    return std::nullopt;
}

// Stores null when the text is missing or holds only punctuation or blanks, so readers need to
// handle one empty form.
json::value cleanTextValue(const json::object &body, std::string_view key)
{
    const auto text = cleanText(body.if_contains(key));
    return text ? json::value(jsonString(*text)) : json::value(nullptr);
}

// Looks for the user among the employees first and falls back to the persona's name, since a
// persona need not have an employee row. The mockUnset test keeps employees without a user out of
// the match. Null means that neither source knows the user.
json::value requesterName(MockDb &db, const QString &userId)
{
    const MockRow employee
        = db.table(QStringLiteral("employees")).firstWhere([&](const json::object &row) {
              return !mockUnset(row, "user_id") && teamText(row, "user_id") == userId;
          });
    if (employee && employee->contains("name"))
        return employee->at("name");
    if (const auto persona = personaByUserId(userId))
        return jsonString(personaFullName(*persona));
    return nullptr;
}

// Acts only when monthClosed has an answer, and passes on whether the period is beyond the
// generated stage. No matching period lets the change through.
void requireOpenRequest(const MockRequest &request, const QString &from, const QString &to)
{
    if (const auto closed = monthClosed(request.db(), request.orgId(), from, to))
        payRefuseClosed(request, from, *closed, QStringLiteral("this change"));
}

// Cuts "09:30:00" to "09:30", so times sent with and without seconds compare alike.
QString hhmm(const QString &time)
{
    return time.left(5);
}

// Missing and null both count as not given, but an empty string counts as given. A value of
// another type is turned into text and not dropped.
std::optional<QString> bodyTextOf(const json::object &body, std::string_view key)
{
    const json::value *value = body.if_contains(key);
    if (!value || value->is_null())
        return std::nullopt;
    return value->is_string() ? QString::fromUtf8(value->get_string().c_str())
                              : mockValueText(*value);
}

json::value optionalTextValue(const std::optional<QString> &text)
{
    return text ? json::value(jsonString(*text)) : json::value(nullptr);
}

// Holds the fields that are derived from the body and not copied. One left unset is stored as
// null.
struct RequestShape
{
    std::optional<QString> endDate;
    std::optional<QString> leaveHalf;
    std::optional<QString> title;
};

// Applies the rules of one kind and stops at the first that fails. Only leave, missions and
// excuses that pass midnight set an end date; for the other kinds an end_date in the body is
// ignored. The kind must be a known one, because an unknown kind matches no branch here and would
// pass almost unchecked.
RequestShape requestShape(const MockRequest &request, const QString &kind, const json::object &body)
{
    const QString onDate = teamText(body, "on_date");
    const auto endDate = bodyTextOf(body, "end_date");
    const auto from = bodyTextOf(body, "from_time");
    const auto to = bodyTextOf(body, "to_time");
    const bool halfDay = mockTrue(body, "is_half_day");
    const auto refuse = [&](const char *code, const char *message) {
        teamRefuse(request, 400, code, QString::fromUtf8(message));
    };
    // Leave and missions may not name a shift. This runs before the kind's own rules, so its
    // refusal comes first when several rules are broken.
    if (!mockUnset(body, "work_shift_id") && kind != u"late_arrival" && kind != u"early_departure"
        && kind != u"excuse" && kind != u"correction")
        refuse("SHIFT_NOT_FOR_KIND",
               "Only a late arrival, early departure, excuse or correction names a shift");
    RequestShape shape;
    if (kind == u"leave") {
        const QString end = endDate.value_or(onDate);
        if (end < onDate)
            refuse("END_BEFORE_START", "End date is before start date");
        if (halfDay && end != onDate)
            refuse("HALF_DAY_ONE_DATE", "A half day must start and end on the same date");
        const auto half = bodyTextOf(body, "leave_half");
        // Naming a half without asking for a half day is refused and not ignored. A half day that
        // names none becomes "first" below.
        if (half && !halfDay)
            refuse("HALF_ONLY_FOR_HALF_DAY", "Only a half day says which half");
        if (halfDay && half && *half != u"first" && *half != u"second")
            refuse("HALF_DAY_WHICH_HALF", "A half day is the first or the second half");
        shape.endDate = end;
        if (halfDay)
            shape.leaveHalf = half.value_or(QStringLiteral("first"));
    } else if (kind == u"late_arrival") {
        if (!to)
            refuse("LATE_ARRIVAL_TIME_REQUIRED",
                   "A late arrival needs the time you expect to arrive");
    } else if (kind == u"early_departure") {
        if (!from)
            refuse("EARLY_DEPARTURE_TIME_REQUIRED",
                   "An early departure needs the time you expect to leave");
    } else if (kind == u"excuse") {
        if (!from || !to)
            refuse("EXCUSE_TIMES_REQUIRED", "A permission needs a start and an end time");
        // Seconds are cut before comparing, so 22:00:00 to 22:00:30 is an empty window. 22:00 to
        // 01:00 passes this test, and the next one gives it the following day as its end date.
        if (hhmm(*from) == hhmm(*to))
            refuse("WINDOW_EMPTY", "The window must end after it starts");
        // A window that ends earlier than it starts runs past midnight.
        if (hhmm(*to) < hhmm(*from))
            shape.endDate = payDate(payDay(onDate) + 1);
    } else if (kind == u"mission") {
        shape.title = cleanText(body.if_contains("title"));
        // The reason can stand in for a missing title; it is still stored in its own field as
        // well.
        if (!shape.title)
            shape.title = cleanText(body.if_contains("reason"));
        if (!shape.title)
            refuse("MISSION_TITLE_REQUIRED",
                   "A mission needs a title or a note saying where you'll be");
        const QString end = endDate.value_or(onDate);
        if (end < onDate)
            refuse("END_BEFORE_START", "End date is before start date");
        shape.endDate = end;
    } else if (kind == u"correction") {
        // Either target is enough, and so is either time: a correction may fix just the arrival or
        // just the departure.
        if (mockUnset(body, "attendance_record_id") && mockUnset(body, "work_shift_id"))
            refuse("CORRECTION_TARGET_REQUIRED",
                   "A correction needs the attendance record or the shift it fixes");
        if (!from && !to)
            refuse("CORRECTION_TIME_REQUIRED", "A correction needs a proposed time");
    }
    return shape;
}

// Builds "date time" texts that sort in time order. A missing start counts as 00:00 and a missing
// end as 24:00, so a late arrival covers the day up to its time and an early departure the rest of
// the day. "2026-10-05 24:00" sorts before "2026-10-06 00:00", so whole-day requests on
// neighbouring dates do not meet.
std::pair<QString, QString> requestWindow(const json::object &row)
{
    const auto from = bodyTextOf(row, "from_time");
    const auto to = bodyTextOf(row, "to_time");
    return {teamText(row, "on_date") + QLatin1Char(' ')
                + (from ? hhmm(*from) : QStringLiteral("00:00")),
            requestEndDate(row) + QLatin1Char(' ') + (to ? hhmm(*to) : QStringLiteral("24:00"))};
}

// The noreturn mark holds because teamRefuse does not come back; callers go on as if the kind were
// known.
[[noreturn]] void refuseUnknownKind(const MockRequest &request, const QString &kind)
{
    teamRefuse(request, 400, "REQUEST_KIND_UNKNOWN",
               QStringLiteral("Unknown request kind '") + kind
                   + QStringLiteral("' — expected one of ")
                   + requestKinds().join(QStringLiteral(", ")),
               json::object{{"kind", jsonString(kind)}});
}

// The order of the checks decides which refusal a caller sees. The closed-month and clash tests
// need the end date worked out by requestShape, so they have to follow it, and nothing is written
// before every check has passed.
MockResponse createRequest(const MockRequest &request)
{
    request.requireCap("hr.leave.create");
    MockDb &db = request.db();
    const json::object body = request.json();
    if (mockUnset(body, "employee_id"))
        teamRefuse(request, 400, "EMPLOYEE_REQUIRED", QStringLiteral("employee_id is required"));
    const QString employeeId = teamText(body, "employee_id");
    const json::object *employee = teamEmployeeRow(db, employeeId);
    // An employee of another organisation gets the same answer as an unknown id.
    if (!employee || teamText(*employee, "org_id") != request.orgId())
        teamRefuse(request, 404, "EMPLOYEE_NOT_FOUND", QStringLiteral("Employee not found"));
    if (!teamSeesEmployee(request, db, employeeId))
        request.fail(MockResponse::denied(QStringLiteral("hr.leave.create")));
    const QString kind = teamText(body, "kind");
    if (mockUnset(body, "on_date"))
        request.badRequest(QStringLiteral("Json deserialize error: missing field `on_date`"));
    const bool selfApproves = (employee && teamIsCaller(request, *employee))
                              && personaCan(request.persona(), "hr.requests.self_approve");
    // A self-approved leave has no later decision at which pay could be settled, so the choice
    // must come with the filing.
    if (selfApproves && kind == u"leave" && mockUnset(body, "is_paid"))
        teamRefuse(request, 400, "LEAVE_PAY_REQUIRED",
                   QStringLiteral(
                       "Say whether this leave is paid or unpaid: it is approved as it is filed."),
                   json::object());
    if (!requestKinds().contains(kind))
        refuseUnknownKind(request, kind);
    const RequestShape shape = requestShape(request, kind, body);
    const QString onDate = teamText(body, "on_date");
    // The derived end date matters here: an excuse on 2026-09-30 from 22:00 to 01:00 is tested
    // against the periods of both 2026-09-30 and 2026-10-01.
    requireOpenRequest(request, onDate, shape.endDate.value_or(onDate));

    const auto copy = [&](std::string_view key) {
        const json::value *value = body.if_contains(key);
        return value ? *value : json::value(nullptr);
    };
    // Absent optional fields are written as null, so each stored row has the same keys. The row
    // has no id of its own; the approval below reads it from the stored row.
    json::object row{
        {"org_id", employee->at("org_id")},
        {"employee_id", jsonString(employeeId)},
        {"employee_name", employee->contains("name") ? employee->at("name") : json::value(nullptr)},
        {"kind", jsonString(kind)},
        {"status", "pending"},
        {"on_date", jsonString(onDate)},
        {"end_date", optionalTextValue(shape.endDate)},
        {"from_time", copy("from_time")},
        {"to_time", copy("to_time")},
        {"is_half_day", mockTrue(body, "is_half_day")},
        {"leave_half", optionalTextValue(shape.leaveHalf)},
        {"work_shift_id", copy("work_shift_id")},
        {"title", optionalTextValue(shape.title)},
        {"location", cleanTextValue(body, "location")},
        {"attendance_record_id", copy("attendance_record_id")},
        {"reason", cleanTextValue(body, "reason")},
    };
    MockTable &requests = db.table(QStringLiteral("staff_requests"));
    // Corrections skip the clash test, so several can be filed for one day. For other kinds only
    // pending or approved requests of the same employee and kind count; a rejected or cancelled
    // one does not stand in the way.
    if (kind != u"correction") {
        const auto [start, end] = requestWindow(row);
        const MockRow clash = requests.firstWhere([&](const json::object &other) {
            const QString status = teamText(other, "status");
            if (teamText(other, "employee_id") != employeeId || teamText(other, "kind") != kind
                || (status != u"pending" && status != u"approved"))
                return false;
            const auto [otherStart, otherEnd] = requestWindow(other);
            // The comparison is strict, so windows that only touch do not clash: 09:00 to 11:00
            // and 11:00 to 12:00 can both be filed.
            return otherStart < end && start < otherEnd;
        });
        if (clash)
            teamRefuse(request, 409, "OVERLAPPING_REQUEST",
                       QStringLiteral("You already have a request like this for that time."));
    }
    const json::object *stored = &requests.insert(row);
    if (selfApproves) {
        const QString user = personaUserId(request.persona());
        // Kinds without a pay question keep null. Leave takes the body's answer, which was
        // required above, while an excuse or early departure counts as paid unless the body says
        // otherwise.
        json::value paid = nullptr;
        if (kind == u"leave")
            paid = copy("is_paid");
        else if (kind == u"excuse" || kind == u"early_departure")
            paid = mockUnset(body, "is_paid") ? json::value(true) : body.at("is_paid");
        // The pointer moves to the updated row, so the answer shows the approved state and not the
        // pending one that was inserted.
        stored = &requests.update(teamText(*stored, "id"),
                                  json::object{{"status", "approved"},
                                               {"decided_by", jsonString(user)},
                                               {"decided_at", jsonString(db.nowIso())},
                                               {"decided_by_name", requesterName(db, user)},
                                               {"is_paid", paid}});
    }
    return MockResponse::created(requestForCaller(request, *stored));
}

// A pending request may move to any target, and a status outside the known four is let through
// too. From approved the only way on is cancelled; rejected and cancelled are final.
void checkTransition(const MockRequest &request, const QString &current, const QString &target)
{
    const QStringList known{QStringLiteral("pending"), QStringLiteral("approved"),
                            QStringLiteral("rejected"), QStringLiteral("cancelled")};
    if (current == u"pending" || !known.contains(current))
        return;
    QString message;
    // This comes first so that repeating a decision gets the "already" message and not the one
    // about rejecting an approved request.
    if (current == target)
        message = QStringLiteral("This request is already ") + current;
    else if (current == u"approved" && target == u"rejected")
        message = QStringLiteral("An approved request cannot be rejected — cancel it instead");
    else if (current == u"approved")
        return;
    else
        message = QStringLiteral("This request was already ") + current
                  + QStringLiteral(" and cannot be changed");
    teamRefuse(request, 409, "REQUEST_ALREADY_DECIDED", message,
               json::object{{"status", jsonString(current)}});
}

MockResponse decideRequest(const MockRequest &request)
{
    MockDb &db = request.db();
    const json::object body = request.json();
    const QString target = teamText(body, "status");
    // The capability check waits when the target is cancelled, because it is not yet known whether
    // the request is the caller's own, which needs no such right.
    if (target != u"cancelled")
        request.requireCap("hr.leave.edit");
    if (target != u"approved" && target != u"rejected" && target != u"cancelled")
        teamRefuse(request, 400, "STATUS_UNKNOWN",
                   QStringLiteral("Unknown decision '") + target
                       + QStringLiteral("' — expected approved, rejected, or cancelled"),
                   json::object{{"status", jsonString(target)}});
    MockTable &requests = db.table(QStringLiteral("staff_requests"));
    const MockRow row = requests.find(request.param(QStringLiteral("id")));
    if (!row || teamText(*row, "org_id") != request.orgId())
        teamRefuse(request, 404, "REQUEST_NOT_FOUND", QStringLiteral("Request not found"));
    const QString employeeId = teamText(*row, "employee_id");
    const json::object *employee = teamEmployeeRow(db, employeeId);
    const bool own = (employee && teamIsCaller(request, *employee));
    const bool cancelsOwn = target == u"cancelled" && own;
    // Cancelling one's own request skips this whole block. Any other decision needs the
    // capability, sight of the employee and enough seniority; approving or rejecting one's own
    // request ends at the OWN_REQUEST refusal.
    if (!cancelsOwn) {
        request.requireCap("hr.leave.edit");
        if (!teamSeesEmployee(request, db, employeeId))
            request.fail(MockResponse::denied(QStringLiteral("hr.leave.edit")));
        if (own)
            teamRefuse(request, 403, "OWN_REQUEST",
                       QStringLiteral("Your own requests are decided by someone above you."));
        if (isDecider(employee) && !outranks(request, employee))
            teamRefuse(request, 403, "MANAGER_REQUEST_ABOVE",
                       QStringLiteral("A manager's own request is decided by someone above them, "
                                      "usually the owner."));
    }
    const auto note = cleanText(body.if_contains("note"));
    const QString current = teamText(*row, "status");
    const QString kind = teamText(*row, "kind");
    if (target == u"cancelled") {
        // A note is needed to cancel another person's request or any approved one. Only
        // withdrawing one's own undecided request needs no reason.
        if ((!own || current == u"approved") && !note)
            teamRefuse(request, 400, "CANCEL_REASON_REQUIRED",
                       current == u"approved"
                           ? QStringLiteral("Say why this approved request is cancelled")
                           : QStringLiteral("Say why you are cancelling someone else's request"),
                       json::object{{"status", jsonString(current)}});
        if (current == u"approved" && kind == u"correction")
            teamRefuse(request, 409, "CORRECTION_APPLIED",
                       QStringLiteral("An approved correction has already rewritten the punch — "
                                      "correct the attendance record instead"));
    }
    if (target == u"approved" && kind == u"leave" && mockUnset(body, "is_paid"))
        teamRefuse(request, 400, "LEAVE_PAY_REQUIRED",
                   QStringLiteral("Say whether this leave is paid or unpaid"));
    // Rejecting skips the payroll check, so a request can still be turned down after its month is
    // generated.
    if (target != u"rejected")
        requireOpenRequest(request, teamText(*row, "on_date"), requestEndDate(*row));
    // The transition is tested after the other rules, so approving an already approved leave
    // without is_paid is answered with LEAVE_PAY_REQUIRED first.
    checkTransition(request, current, target);

    const QString user = personaUserId(request.persona());
    const bool cancelling = target == u"cancelled";
    json::object patch{{"status", jsonString(target)}};
    // Cancelling writes its own set of keys, so the patch leaves the name, time and note of an
    // earlier approval alone.
    patch[cancelling ? "cancelled_by" : "decided_by"] = jsonString(user);
    patch[cancelling ? "cancelled_at" : "decided_at"] = jsonString(db.nowIso());
    patch[cancelling ? "cancel_note" : "decision_note"] = optionalTextValue(note);
    patch[cancelling ? "cancelled_by_name" : "decided_by_name"] = requesterName(db, user);
    if (target == u"approved") {
        if (kind == u"leave") {
            patch["is_paid"] = body.at("is_paid");
        } else if (kind == u"excuse" || kind == u"early_departure") {
            // Pay is taken from the body, then from the row's paid_default, then as true. Leave
            // has no such fallback because its is_paid was demanded above.
            patch["is_paid"] = !mockUnset(body, "is_paid")        ? body.at("is_paid")
                               : !mockUnset(*row, "paid_default") ? row->at("paid_default")
                                                                  : json::value(true);
        }
    }
    return MockResponse::ok(
        requestForCaller(request, requests.update(teamText(*row, "id"), patch)));
}

MockResponse listRequests(const MockRequest &request)
{
    request.requireCap("hr.leave.read");
    const auto status = request.q(QStringLiteral("status"));
    if (status && *status != u"pending" && *status != u"approved" && *status != u"rejected"
        && *status != u"cancelled")
        request.fail(MockResponse::error(
            400,
            QStringLiteral("Unknown status '") + *status
                + QStringLiteral("' — expected pending, approved, rejected, or cancelled"),
            QStringLiteral("STATUS_UNKNOWN"), std::nullopt, std::nullopt,
            json::object{{"status", jsonString(*status)}}));
    const auto kind = request.q(QStringLiteral("kind"));
    if (kind && !requestKinds().contains(*kind))
        refuseUnknownKind(request, *kind);
    const auto from = request.q(QStringLiteral("from"));
    const auto to = request.q(QStringLiteral("to"));
    // An absent parameter becomes a null filter, and the listing depends on the query reading that
    // as no restriction.
    const auto value = [](const std::optional<QString> &text) {
        return text ? json::value(jsonString(*text)) : json::value(nullptr);
    };
    MockRowQuery query;
    query.filters = json::object{{"org_id", jsonString(request.orgId())},
                                 {"employee_id", value(request.q(QStringLiteral("employee_id")))},
                                 {"kind", value(kind)},
                                 {"status", value(status)}};
    query.where = [&](const json::object &row) {
        // Keeps requests whose span touches the range, not just those that start in it: leave from
        // 2026-09-28 to 2026-10-02 is listed for a range that begins on 2026-10-01. Rows of
        // employees outside the caller's view are left out silently.
        return (!from || requestEndDate(row) >= *from) && (!to || teamText(row, "on_date") <= *to)
               && teamSeesEmployee(request, request.db(), teamText(row, "employee_id"));
    };
    MockRows rows = request.db().table(QStringLiteral("staff_requests")).query(query);
    // Pending requests come first, then later dates before earlier ones, then the newest filing
    // first within a date.
    const auto before = [](const MockRow &a, const MockRow &b) {
        const bool pendingA = teamText(*a, "status") == u"pending";
        const bool pendingB = teamText(*b, "status") == u"pending";
        if (pendingA != pendingB)
            return pendingA;
        const int dates = compareJson(a->if_contains("on_date"), b->if_contains("on_date"));
        if (dates != 0)
            return dates > 0;
        return compareJson(a->if_contains("created_at"), b->if_contains("created_at")) > 0;
    };
    sortRowsStably(rows, before);
    json::array out;
    for (const MockRow &row : rows)
        out.push_back(requestForCaller(request, *row));
    return MockResponse::ok(out);
}

} // namespace

// The discarded table call makes staff_requests exist before the first request arrives.
void registerRequestsMocks(MockServer &server, MockDb &db)
{
    (void)db.table(QStringLiteral("staff_requests"));
    server.onOperation("list_requests", listRequests);
    server.onOperation("create_request_admin", createRequest);
    server.onOperation("decide_request", decideRequest);
}

} // namespace velto::mock::team
