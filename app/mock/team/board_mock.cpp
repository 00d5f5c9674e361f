/*
 * Answers the team board's operations on the demo database: who is present now, which attendance
 * flags are open, how a flag is settled, and punching in or out for somebody else. Reads turn the
 * request into a branch scope first and filter rows by it, while writes run their refusals before
 * they touch a row. The presence list and the punch both take the day's scheduled start and end
 * from teamShiftOn, so they agree on when a shift opens and ends. Settling a flag can also mark a
 * cover on the attendance record or add a deduction to the adjustments table, and a rejected cover
 * no longer blocks a later punch for the covered person.
 */
#include "mock/team/board_mock.h"

#include "mock/clock.h"
#include "mock/db.h"
#include "mock/persona.h"
#include "mock/request.h"
#include "mock/server.h"
#include "mock/team/payroll.h"
#include "mock/team/reads.h"
#include "mock/team/seed.h"

#include <QDateTime>

#include <algorithm>

namespace velto::mock::team {

namespace json = boost::json;

namespace {

const QString kRecordsTable = QStringLiteral("attendance_records");
const QString kFlagsTable = QStringLiteral("attendance_flags");

// Business days are counted on the Cairo calendar and from the request's own clock, so a punch and
// the board agree on which day it is.
QString boardToday(const MockRequest &request)
{
    return MockClock::cairoDate(request.nowMs());
}

// Empty both for an unset field and for text that isn't a readable ISO time, so callers handle one
// case instead of two.
std::optional<qint64> instantOf(const json::object &row, std::string_view key)
{
    if (mockUnset(row, key))
        return std::nullopt;
    const QDateTime at = QDateTime::fromString(teamText(row, key), Qt::ISODateWithMs);
    return at.isValid() ? std::optional(at.toMSecsSinceEpoch()) : std::nullopt;
}

// Keeps the stored order, which matters: the board names the first branch in scope, and a punch
// with no branch on its shift falls back to the first one. A missing or non-array list gives no
// branches, and entries that aren't strings are skipped.
QStringList boardBranches(const json::object &employee)
{
    QStringList ids;
    if (const json::value *list = employee.if_contains("branch_ids"); list && list->is_array()) {
        for (const json::value &id : list->get_array()) {
            if (id.is_string())
                ids.append(QString::fromUtf8(id.get_string().c_str()));
        }
    }
    return ids;
}

using BoardScope = std::optional<std::vector<QString>>;

// No scope at all means no branch limit, while a scope holding an empty list matches no branch.
// The two must not be swapped for each other.
bool inBoardScope(const BoardScope &scope, const QString &branchId)
{
    return !scope || std::find(scope->begin(), scope->end(), branchId) != scope->end();
}

// A branch named in the query narrows the scope to that one, and the capability is checked against
// it. Without one, the scope is whatever branches the persona has.
BoardScope boardScopeAt(const MockRequest &request)
{
    const auto branchId = request.q(QStringLiteral("branch_id"));
    request.requireCap("hr.attendance.read", branchId);
    if (branchId)
        return std::vector<QString>{*branchId};
    return personaBranchIds(request.persona());
}

// The organization is looked up through the employee the row names, not read from the row itself.
bool employeeInCallersOrg(const MockRequest &request, const json::object &row)
{
    return teamOrgOfEmployee(request.db(), teamText(row, "employee_id")) == request.orgId();
}

// Cuts toward zero rather than rounding: 90 seconds is 1 minute, and 30 seconds is 0 in either
// direction. The result is negative when toMs comes first.
qint64 wholeMinutes(qint64 fromMs, qint64 toMs)
{
    return (toMs - fromMs) / 60'000;
}

// Builds one row for each active employee of the organization that the scope lets through, then
// sorts the rows and sums them. The totals therefore cover just the people listed, not the whole
// organization.
json::object presenceAnswer(MockDb &db, qint64 now, const QString &orgId, const BoardScope &scope)
{
    const QString today = MockClock::cairoDate(now);
    const QString yesterday = MockClock::cairoDate(now - kMillisPerDay);
    std::vector<json::object> rows;
    for (const MockRow &person : db.table(QStringLiteral("employees")).rows()) {
        if (teamText(*person, "org_id") != orgId
            || teamText(*person, "employment_status") != u"active")
            continue;
        const QString id = teamText(*person, "id");
        const QStringList branches = boardBranches(*person);
        // Stays null when none of the person's own branches is in scope, which happens for
        // somebody listed only because today's record is at a branch in scope.
        json::value branchName = nullptr;
        for (const QString &branch : branches) {
            if (!inBoardScope(scope, branch))
                continue;
            if (const MockRow row = db.table(QStringLiteral("branches")).find(branch))
                branchName = row->contains("name") ? row->at("name") : json::value(nullptr);
            // Stops at the first branch in scope even if its row wasn't found, so a later branch
            // never supplies the name.
            break;
        }
        const auto shift = teamShiftOn(db, id, today);
        // Zero stands for nothing scheduled. The state choice below tests it before reading the
        // shift's start, and that test is what keeps an absent shift from being dereferenced.
        const qint64 scheduled = shift ? wholeMinutes(shift->startMs, shift->endMs) : 0;
        const std::int64_t window = shift ? payInt(*shift->shift, "checkin_window_minutes") : 0;

        MockRows records = db.table(kRecordsTable).where([&](const json::object &row) {
            if (teamText(row, "employee_id") != id || teamText(row, "org_id") != orgId)
                return false;
            const QString date = teamText(row, "business_date");
            // Yesterday's record counts only while it is still open, so someone who came in at
            // 22:00 still shows as in after midnight. Once checked out, it drops off the new day's
            // board.
            return date == today
                   || (date == yesterday && !mockUnset(row, "check_in_at")
                       && mockUnset(row, "check_out_at"));
        });
        // The arguments are swapped on purpose: a goes first when b's check-in is the smaller,
        // which puts the latest check-in at the front.
        const auto latestIn = [](const MockRow &a, const MockRow &b) {
            return compareJson(b->if_contains("check_in_at"), a->if_contains("check_in_at")) < 0;
        };
        sortRowsStably(records, latestIn);
        const json::object *record = records.empty() ? nullptr : records.front().get();

        // A person is shown if either the record's branch or one of their own branches is in
        // scope, so someone working away from home appears on both boards.
        if (scope) {
            const bool recordHere = record && inBoardScope(scope, teamText(*record, "branch_id"));
            const bool personHere
                = std::any_of(branches.begin(), branches.end(),
                              [&](const QString &b) { return inBoardScope(scope, b); });
            if (!recordHere && !personHere)
                continue;
        }
        // Dates are compared as text, which works because year-month-day text sorts in calendar
        // order. Both ends count, and a request without an end date covers its first day only: one
        // from the 3rd to the 5th matches on the 5th but not on the 6th.
        const bool onLeave
            = db.table(QStringLiteral("staff_requests")).firstWhere([&](const json::object &row) {
                  const QString kind = teamText(row, "kind");
                  const QString end = mockUnset(row, "end_date") ? teamText(row, "on_date")
                                                                 : teamText(row, "end_date");
                  return teamText(row, "employee_id") == id
                         && teamText(row, "status") == u"approved"
                         && (kind == u"leave" || kind == u"mission")
                         && teamText(row, "on_date") <= today && end >= today;
              })
              != nullptr;

        const bool in = record && !mockUnset(*record, "check_in_at");
        const bool out = record && !mockUnset(*record, "check_out_at");
        // The order decides. A record marked on leave wins over its punches, and a check-out gives
        // "done" even if the person came late. Approved leave counts only on a scheduled day
        // without a punch; otherwise the day is "off". Before the shift starts a missing person is
        // "off" too, and from its start onward "absent", including after it has ended.
        QString state;
        if (record && teamText(*record, "status") == u"on_leave")
            state = QStringLiteral("on_leave");
        else if (in && !out && payInt(*record, "late_minutes") >= 1)
            state = QStringLiteral("late");
        else if (in && !out)
            state = QStringLiteral("in");
        else if (out)
            state = QStringLiteral("done");
        else if (onLeave && scheduled > 0)
            state = QStringLiteral("on_leave");
        else if (scheduled == 0 || now < shift->startMs)
            state = QStringLiteral("off");
        else
            state = QStringLiteral("absent");

        // Gives null both when there is no record and when the record lacks the key, so the answer
        // carries the same keys for everyone.
        const auto copy = [&](std::string_view key) {
            return record && record->contains(key) ? record->at(key) : json::value(nullptr);
        };
        rows.push_back(json::object{
            {"employee_id", jsonString(id)},
            {"employee_name", person->contains("name") ? person->at("name") : json::value(nullptr)},
            {"job_title",
             person->contains("job_title") ? person->at("job_title") : json::value(nullptr)},
            {"branch_name", branchName},
            {"check_in_at", copy("check_in_at")},
            {"check_out_at", copy("check_out_at")},
            {"late_minutes", record ? payInt(*record, "late_minutes") : 0},
            {"worked_minutes", record ? payInt(*record, "worked_minutes") : 0},
            {"scheduled_minutes", scheduled},
            {"punch_opens_at",
             shift ? json::value(jsonString(isoMillis(shift->startMs - window * 60'000)))
                   : json::value(nullptr)},
            {"state", jsonString(state)},
        });
    }
    // Names are compared without regard to case, and people with equal names keep their table
    // order.
    std::stable_sort(rows.begin(), rows.end(), [](const json::object &a, const json::object &b) {
        return teamText(a, "employee_name").toLower() < teamText(b, "employee_name").toLower();
    });
    std::int64_t present = 0, late = 0, absent = 0, leave = 0, worked = 0, planned = 0;
    json::array list;
    for (json::object &row : rows) {
        const std::string_view state = row.at("state").as_string();
        // Late people are counted apart from present ones, so the number on site or finished is
        // the sum of both. Someone "off" is in none of the four counts, yet their scheduled
        // minutes still go into the planned total.
        present += state == "in" || state == "done";
        late += state == "late";
        absent += state == "absent";
        leave += state == "on_leave";
        worked += row.at("worked_minutes").as_int64();
        planned += row.at("scheduled_minutes").as_int64();
        // The row is moved away here, so its state and minutes have to be read before this line.
        list.push_back(std::move(row));
    }
    return json::object{{"business_date", jsonString(today)},
                        {"present", present},
                        {"late", late},
                        {"absent", absent},
                        {"on_leave", leave},
                        {"worked_minutes", worked},
                        {"planned_minutes", planned},
                        {"rows", std::move(list)},
                        {"timezone", "Africa/Cairo"}};
}

// Lists unresolved flags unless the query asks for all of them. The organization check applies
// either way.
MockResponse listBoardFlags(const MockRequest &request)
{
    const BoardScope scope = boardScopeAt(request);
    const bool all = request.qBool(QStringLiteral("all")).value_or(false);
    MockRows rows = request.db().table(kFlagsTable).where([&](const json::object &row) {
        return employeeInCallersOrg(request, row) && (all || mockUnset(row, "resolution"))
               && (!scope || inBoardScope(scope, teamText(row, "branch_id")));
    });
    const auto newest = [](const MockRow &a, const MockRow &b) {
        return compareJson(b->if_contains("detected_at"), a->if_contains("detected_at")) < 0;
    };
    sortRowsStably(rows, newest);
    // Cut only after sorting, so what falls off is the oldest flags and not arbitrary ones.
    if (rows.size() > 200)
        rows.resize(200);
    return MockResponse::ok(jsonArrayOf(rows));
}

// The capability, and the flag's branch or else its person.
void requireFlagAccess(const MockRequest &request, const json::object &flag,
                       std::string_view capability)
{
    // The capability is asked for without a branch first; the flag's own branch, or sight of its
    // employee when it has none, is then checked separately.
    request.requireCap(capability);
    if (!mockUnset(flag, "branch_id"))
        request.requireBranch(teamText(flag, "branch_id"));
    else if (!teamSeesEmployee(request, request.db(), teamText(flag, "employee_id")))
        request.fail(MockResponse::denied(QString::fromLatin1(capability)));
}

// Settles a flag once. The deduction and cover steps come before the flag is written, so a refusal
// such as a closed month leaves the flag open to be tried again.
MockResponse resolveBoardFlag(const MockRequest &request)
{
    request.requireCap("hr.attendance.edit");
    MockDb &db = request.db();
    const MockRow flag = db.table(kFlagsTable).find(request.param(QStringLiteral("id")));
    // An unknown flag, one from another organization and one already resolved get the same answer.
    // The code below dereferences flag, so it relies on teamRefuse not returning.
    if (!flag || !employeeInCallersOrg(request, *flag) || !mockUnset(*flag, "resolution"))
        teamRefuse(request, 404, "FLAG_HANDLED", QStringLiteral("That flag is already handled."));
    const json::object body = request.json();
    const json::value *actionValue = body.if_contains("action");
    const QString action = actionValue ? mockValueText(*actionValue) : QString();
    // May be null when the employee row is gone, so later uses test it first.
    const json::object *person = teamEmployeeRow(db, teamText(*flag, "employee_id"));
    requireFlagAccess(request, *flag, "hr.attendance.edit");
    // Nobody settles a flag about themselves, with one exception: they may revoke, which further
    // down is accepted only for a new phone.
    if (person && teamIsCaller(request, *person) && action != u"revoke")
        teamRefuse(request, 403, "OWN_DECISION",
                   QStringLiteral("Someone else has to decide this one."));
    const QString kind = teamText(*flag, "kind");
    const bool cover = kind == u"cover";
    // These capabilities come on top of the edit capability already checked, not in place of it.
    if (cover)
        requireFlagAccess(request, *flag, "hr.shift_cover.confirm");
    if (action == u"revoke")
        requireFlagAccess(request, *flag, "hr.staff.edit");
    if (cover && action != u"confirm" && action != u"reject")
        teamRefuse(request, 400, "FLAG_COVER_CONFIRM_OR_REJECT",
                   QStringLiteral("A cover is confirmed or rejected."));
    // Null when the flag names no record, and possibly when the named record isn't found. Settling
    // goes on without it, and a deduction is then dated today.
    const MockRow record
        = mockUnset(*flag, "attendance_record_id")
              ? nullptr
              : db.table(kRecordsTable).find(teamText(*flag, "attendance_record_id"));
    const json::value *reasonValue = body.if_contains("reason");
    const QString reason = reasonValue && !reasonValue->is_null()
                               ? mockValueText(*reasonValue).trimmed()
                               : QString();

    QString resolution;
    std::int64_t amount = 0;
    QString deductionReason;
    QString source;
    // Picks the resolution and, for two of the actions, an amount. Covers can't reach either of
    // those two, so amount stays 0 for them and the cover step below never hides a deduction.
    if (action == u"ignore" && !cover) {
        resolution = QStringLiteral("ignored");
    } else if (action == u"confirm") {
        resolution = QStringLiteral("confirmed");
    } else if (action == u"reject" && cover) {
        resolution = QStringLiteral("rejected");
    } else if (action == u"excuse_paid" && !cover) {
        resolution = QStringLiteral("excused_paid");
    } else if (action == u"excuse_unpaid" && !cover) {
        resolution = QStringLiteral("excused_unpaid");
        // A suggestion below 1 leaves the flag excused as unpaid with no deduction line.
        amount = payInt(*flag, "suggested_deduction_piastres");
        deductionReason = QStringLiteral("Unpaid excuse");
        source = QStringLiteral("excused_unpaid");
    } else if (action == u"deduct" && !cover) {
        const json::value *typed = body.if_contains("amount_piastres");
        // A fraction is cut off, as the service reads a whole number.
        const double number = typed && typed->is_number() ? typed->to_number<double>() : 0;
        // A missing amount or one that isn't a number became 0 and is refused here, as is 0.9. The
        // upper bound keeps the cast below within 64 bits; 250.75 passes and becomes 250.
        if (!(number >= 1) || number >= 9.2e18)
            teamRefuse(request, 400, "AMOUNT_REQUIRED",
                       QStringLiteral("Type the amount to deduct."));
        amount = std::int64_t(number);
        resolution = QStringLiteral("deducted");
        deductionReason = reason.isEmpty() ? QStringLiteral("Left mid-shift") : reason;
        source = QStringLiteral("left_mid_shift");
    } else if (action == u"revoke" && kind == u"new_phone") {
        resolution = QStringLiteral("revoked");
    } else {
        teamRefuse(request, 400, "FLAG_ACTION_UNKNOWN", QStringLiteral("Unknown action"));
    }

    json::value deductionId = nullptr, deductionStatus = nullptr;
    if (cover && record) {
        (*record)["cover_status"] = action == u"confirm" ? "confirmed" : "rejected";
        db.table(kRecordsTable).changed();
    } else if (amount >= 1) {
        // The deduction belongs to the day that was worked, not the day of the decision, and it is
        // that day's month that must still be open.
        const QString date = record ? teamText(*record, "business_date") : boardToday(request);
        payAssertOpen(request, request.orgId(), date, QStringLiteral("this deduction"));
        request.requireCap("hr.deductions.create");
        // The limit is inclusive: 100,000 piastres is approved at once, while 100,001 waits as
        // pending unless the caller has pay rights everywhere.
        const char *status = payEverywhere(request) || amount <= 100'000 ? "approved" : "pending";
        const json::object &line
            = db.table(QStringLiteral("adjustments"))
                  .insert(json::object{
                      {"kind", "deduction"},
                      {"source", jsonString(source)},
                      {"status", status},
                      {"employee_id", flag->at("employee_id")},
                      {"employee_name", person && person->contains("name") ? person->at("name")
                                                                           : json::value(nullptr)},
                      {"effective_date", jsonString(date)},
                      {"value_piastres", amount},
                      {"amount_piastres", amount},
                      {"percent_of_base", nullptr},
                      {"reason", jsonString(deductionReason)},
                      {"recurring", false},
                      {"created_by", jsonString(personaUserId(request.persona()))},
                  });
        // The object passed in has no id, so the id must be read from the inserted row.
        deductionId = line.at("id");
        deductionStatus = status;
    }
    (*flag)["resolution"] = jsonString(resolution);
    (*flag)["resolved_at"] = jsonString(db.nowIso());
    (*flag)["deduction_id"] = deductionId;
    (*flag)["deduction_status"] = deductionStatus;
    db.table(kFlagsTable).changed();
    return MockResponse::ok(*flag);
}

// One operation serves both directions: an open record is checked out, and otherwise a new one is
// checked in. The reason, employment and access checks apply to both, the shift checks to checking
// in only.
MockResponse punchOnBoard(const MockRequest &request)
{
    request.requireCap("hr.attendance.punch_others");
    MockDb &db = request.db();
    const json::object body = request.json();
    const json::value *reasonValue = body.if_contains("reason");
    const QString reason = reasonValue && !reasonValue->is_null()
                               ? mockValueText(*reasonValue).trimmed()
                               : QString();
    // The reason was trimmed above, so one made of spaces is refused as well.
    if (reason.isEmpty())
        teamRefuse(request, 400, "REASON_REQUIRED", QStringLiteral("A reason is required."));
    const QString employeeId = teamText(body, "employee_id");
    const json::object *person = teamEmployeeRow(db, employeeId);
    // Someone from another organization is reported as not found, the same as an unknown id.
    if (!person || teamText(*person, "org_id") != request.orgId())
        request.notFound(QStringLiteral("Employee"));
    const QString employment = teamText(*person, "employment_status");
    if (employment != u"active")
        teamRefuse(request, 403, "EMPLOYMENT_NOT_ACTIVE",
                   QStringLiteral("That person isn't an active employee."),
                   json::object{{"status", person->contains("employment_status")
                                               ? person->at("employment_status")
                                               : json::value(nullptr)}});
    if (teamIsCaller(request, *person))
        teamRefuse(request, 403, "OWN_PUNCH",
                   QStringLiteral("Punch yourself in from your own phone."));
    const json::object rules = paySettingsOf(db, request.orgId());
    if (rules.empty() || mockUnset(rules, "rules_saved_at"))
        teamRefuse(
            request, 409, "RULES_NOT_SET",
            QStringLiteral("Your business hasn't set its attendance rules yet — ask the owner to "
                           "finish set-up."));
    const QStringList branches = boardBranches(*person);
    // Past this point the list has at least one entry, which the fallback to its first branch
    // relies on.
    if (branches.isEmpty())
        teamRefuse(request, 400, "EMPLOYEE_NO_BRANCH",
                   QStringLiteral("That person has no branch."));
    if (!teamSeesEmployee(request, db, employeeId))
        request.fail(MockResponse::denied(QStringLiteral("hr.attendance.punch_others")));

    const qint64 now = request.nowMs();
    MockTable &records = db.table(kRecordsTable);
    // No date is tested, so an overnight record begun yesterday is closed instead of a second one
    // being opened today.
    MockRows open = records.where([&](const json::object &row) {
        return teamText(row, "employee_id") == employeeId && !mockUnset(row, "check_in_at")
               && mockUnset(row, "check_out_at");
    });
    if (!open.empty()) {
        const auto latestIn = [](const MockRow &a, const MockRow &b) {
            return compareJson(b->if_contains("check_in_at"), a->if_contains("check_in_at")) < 0;
        };
        sortRowsStably(open, latestIn);
        // With several open records only the one with the latest check-in is closed.
        json::object &row = *open.front();
        const auto in = instantOf(row, "check_in_at");
        row["check_out_at"] = jsonString(isoMillis(now));
        row["check_out_method"] = "manager";
        row["check_out_reason"] = jsonString(reason);
        // From 09:00 to 17:30:40 gives 510 minutes. A check-in that can't be read gives 0 rather
        // than refusing the check-out.
        row["worked_minutes"] = in ? wholeMinutes(*in, now) : 0;
        row["edited_by"] = jsonString(personaUserId(request.persona()));
        records.changed();
        return MockResponse::ok(row);
    }

    const QString today = boardToday(request);
    const auto shift = teamShiftOn(db, employeeId, today);
    QString shiftName;
    if (shift) {
        shiftName = teamText(*shift->shift, "name");
        const std::int64_t window = payInt(*shift->shift, "checkin_window_minutes");
        const qint64 opens = shift->startMs - window * 60'000;
        // The opening instant itself is allowed, while the shift's end instant is already too
        // late. With no shift today neither limit applies and the punch goes through.
        if (now < opens)
            teamRefuse(request, 400, "CHECKIN_TOO_EARLY",
                       QStringLiteral("Too early — check-in for ") + shiftName
                           + QStringLiteral(" opens ") + QString::number(window)
                           + QStringLiteral(" minutes before it starts"),
                       json::object{{"shift", jsonString(shiftName)},
                                    {"minutes", window},
                                    {"opens_at", jsonString(isoMillis(opens))}});
        if (now >= shift->endMs)
            teamRefuse(request, 400, "SHIFT_ENDED",
                       shiftName + QStringLiteral(" has already ended"),
                       json::object{{"shift", jsonString(shiftName)}});
    }
    const QString shiftId = shift ? teamText(*shift->shift, "id") : QString();
    // Looks for somebody else's record that covers this person on the same day and shift. A
    // pending cover blocks as firmly as a confirmed one; rejecting it through its flag lifts the
    // block.
    const MockRow covering = records.firstWhere([&](const json::object &row) {
        const QString status = teamText(row, "cover_status");
        return teamText(row, "covered_employee_id") == employeeId
               && teamText(row, "employee_id") != employeeId
               && teamText(row, "business_date") == today
               && teamText(row, "work_shift_id") == shiftId
               && (status == u"pending" || status == u"confirmed");
    });
    if (covering) {
        const QString name = teamText(*covering, "employee_name");
        teamRefuse(request, 409, "SHIFT_COVERED",
                   name
                       + QStringLiteral(
                           " is covering this shift. A manager ends or rejects the cover first."),
                   json::object{{"coverer_name", jsonString(name)}});
    }
    // Open records were dealt with above, so a match here is not a running one. Records in which
    // this person covered a colleague don't count as their own shift.
    if (records.firstWhere([&](const json::object &row) {
            return teamText(row, "employee_id") == employeeId
                   && teamText(row, "business_date") == today
                   && teamText(row, "work_shift_id") == shiftId
                   && mockUnset(row, "covered_employee_id");
        }))
        teamRefuse(request, 409, "SHIFT_ALREADY_WORKED",
                   QStringLiteral("They already worked that shift today."));
    std::int64_t late = 0;
    if (shift) {
        // Lateness within the grace is dropped, but beyond it the full time since the start
        // counts. With 10 minutes of grace, 10:59 after the start is 10 and becomes 0, while 11:00
        // is recorded as 11, not 1. An early check-in is negative and also becomes 0.
        late = wholeMinutes(shift->startMs, now);
        if (late <= payInt(*shift->shift, "grace_minutes"))
            late = 0;
    }
    // The shift's own branch comes first, since a person may be scheduled away from their first
    // branch.
    const QString branch = shift && !mockUnset(*shift->shift, "branch_id")
                               ? teamText(*shift->shift, "branch_id")
                               : branches.front();
    const QString nowText = isoMillis(now);
    json::object row{
        {"branch_id", jsonString(branch)},
        {"business_date", jsonString(today)},
        {"check_in_at", jsonString(nowText)},
        {"check_in_method", "manager"},
        {"created_at", jsonString(nowText)},
        {"early_leave_minutes", 0},
        {"employee_id", jsonString(employeeId)},
        {"employee_name", jsonString(teamText(*person, "name"))},
        {"id", jsonString(db.newId(kRecordsTable))},
        {"is_manual", true},
        {"late_minutes", late},
        {"month_closed", false},
        {"org_id", jsonString(request.orgId())},
        {"overtime_minutes", 0},
        {"punch_reason", jsonString(reason)},
    };
    // The object keeps the order in which keys are added, so filling it in these steps leaves the
    // keys alphabetical. Without a shift the scheduled times and shift keys are left out
    // altogether, not set to null.
    if (shift) {
        row["scheduled_end_at"] = jsonString(isoMillis(shift->endMs));
        row["scheduled_start_at"] = jsonString(isoMillis(shift->startMs));
    }
    row["status"] = late == 0 ? "present" : "late";
    row["tracking_off"] = false;
    row["updated_at"] = jsonString(nowText);
    if (shift) {
        row["work_shift_id"] = jsonString(shiftId);
        row["work_shift_name"] = jsonString(shiftName);
    }
    // Stays 0 while the record is open; the check-out path above fills it in.
    row["worked_minutes"] = 0;
    return MockResponse::ok(records.insert(row, false));
}

} // namespace

// Finds the first assignment for that weekday whose effective dates include the date, both ends
// counted, with an unset end meaning open-ended. Gives nothing when there is no assignment or its
// shift no longer exists. The result holds a plain pointer to the shift row and doesn't keep it
// alive.
std::optional<TeamShiftOn> teamShiftOn(MockDb &db, const QString &employeeId, const QString &date)
{
    const int dow = teamDow(date);
    const MockRow assignment
        = db.table(QStringLiteral("schedule_assignments")).firstWhere([&](const json::object &row) {
              const json::value *day = row.if_contains("day_of_week");
              return teamText(row, "employee_id") == employeeId && day && day->is_number()
                     && payInt(day) == dow && teamText(row, "effective_from") <= date
                     && (mockUnset(row, "effective_to") || teamText(row, "effective_to") >= date);
          });
    if (!assignment)
        return std::nullopt;
    const MockRow shift
        = db.table(QStringLiteral("work_shifts")).find(teamText(*assignment, "work_shift_id"));
    if (!shift)
        return std::nullopt;
    // The end day follows this flag and not a comparison of the two times; a missing or
    // non-boolean value counts as false. With it set, 22:00 to 06:00 ends on the next calendar
    // day, 480 minutes later if the clocks don't change.
    const json::value *crosses = shift->if_contains("crosses_midnight");
    const bool nextDay = crosses && crosses->is_bool() && crosses->get_bool();
    return TeamShiftOn{shift.get(), teamAt(date, teamText(*shift, "start_time")),
                       teamAt(nextDay ? teamAddDays(date, 1) : date, teamText(*shift, "end_time"))};
}

void registerTeamBoardMocks(MockServer &server, MockDb &db)
{
    (void)db;
    // The database and the time are taken from each request, so the handlers hold no state of
    // their own between calls.
    server.onOperation("team_presence", [](const MockRequest &request) {
        const BoardScope scope = boardScopeAt(request);
        return MockResponse::ok(
            presenceAnswer(request.db(), request.nowMs(), request.orgId(), scope));
    });
    server.onOperation("list_attendance_flags", listBoardFlags);
    server.onOperation("resolve_flag", resolveBoardFlag);
    server.onOperation("punch_for", punchOnBoard);
}

} // namespace velto::mock::team
