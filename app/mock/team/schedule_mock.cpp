/*
 * Answers the schedule operations of the mock server: reading and publishing the board, editing
 * people's days, open shifts, public holidays, staff preferences and coverage.
 * registerScheduleMocks seeds the data and binds the handlers to operation names; those that work
 * out who is on which day share one TeamRoster. A handler checks the requester's rights and the
 * input first, then reads or writes the mock tables, with day edits going through the roster's
 * setDay. Refusals go through request.fail, badRequest and the like, which the code relies on not
 * to return, so a line after a check may use what the check proved.
 */
#include "mock/team/schedule_mock.h"

#include "mock/clock.h"
#include "mock/db.h"
#include "mock/persona.h"
#include "mock/request.h"
#include "mock/seed.h"
#include "mock/seed_tables.h"
#include "mock/server.h"
#include "mock/team/reads.h"
#include "mock/team/roster.h"
#include "mock/team/schedule_requests.h"
#include "mock/team/seed.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>

namespace velto::mock::team {

namespace json = boost::json;

// The schedule requests' readers, shared with the fairness and suggestion answers.
QString scheduleDate(const MockRequest &request, const std::optional<QString> &value)
{
    // Zero-padded, year-first text is what lets the handlers below compare dates as plain strings:
    // "2024-09-30" sorts before "2024-10-01".
    static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    // A missing date and a misshapen one get the same refusal. The return below dereferences the
    // optional, so it depends on badRequest not coming back.
    if (!value || !iso.match(*value).hasMatch())
        request.badRequest(QStringLiteral("Query deserialize error: a date is yyyy-mm-dd"));
    return *value;
}

// Reads a body field as optional text. An absent field, a null and a value of another type all
// come back as nullopt, so callers handle them in one way as "not given".
std::optional<QString> scheduleBodyText(const json::object &body, std::string_view key)
{
    const json::value *value = body.if_contains(key);
    if (!value || !value->is_string())
        return std::nullopt;
    return teamText(body, key);
}

// Turns the request's branch id into one the handler may use, in a fixed order: the id must be
// there, the requester must hold the capability at that branch, and the branch must belong to the
// requester's organisation. A branch of another organisation is answered as not found.
QString scheduleBranch(const MockRequest &request, std::string_view capability,
                       const std::optional<QString> &branchId)
{
    if (!branchId || branchId->isEmpty())
        request.badRequest(QStringLiteral("Query deserialize error: missing field `branch_id`"));
    request.requireCap(capability, *branchId);
    if (teamOrgOfBranch(request.db(), *branchId) != request.orgId())
        request.notFound(QStringLiteral("Branch not found"));
    return *branchId;
}

// Lists the active employees whose branch_ids contain the branch; somebody without such an array
// is at no branch. The pointers are borrowed from the employees table, so they must not be used
// after those rows are gone.
std::vector<const json::object *> staffAt(MockDb &db, const QString &branchId)
{
    std::vector<const json::object *> staff;
    for (const MockRow &row : db.table(QStringLiteral("employees")).rows()) {
        if (teamText(*row, "employment_status") != u"active")
            continue;
        const json::value *ids = row->if_contains("branch_ids");
        if (!ids || !ids->is_array())
            continue;
        const bool here
            = std::any_of(ids->get_array().begin(), ids->get_array().end(),
                          [&](const json::value &id) { return id == jsonString(branchId); });
        if (here)
            staff.push_back(row.get());
    }
    // Names are compared in lower case, so "Sara" and "sara" tie and the id decides. That keeps
    // the order the same from one request to the next.
    std::stable_sort(staff.begin(), staff.end(), [](const json::object *a, const json::object *b) {
        const QString nameA = teamText(*a, "name").toLower();
        const QString nameB = teamText(*b, "name").toLower();
        return nameA != nameB ? nameA < nameB : teamText(*a, "id") < teamText(*b, "id");
    });
    return staff;
}

// A stored null counts as missing and gives the fallback, while a stored 0, false or empty string
// is kept. Most response fields are read this way so that a sparse row still yields a full object.
json::value fieldOr(const json::object &row, std::string_view key, json::value fallback)
{
    const json::value *value = row.if_contains(key);
    return value && !value->is_null() ? *value : fallback;
}

namespace {

// Narrows a person's day to one branch and keeps the order of the blocks. The week view applies it
// to both the actual day and the pattern before comparing them.
json::array blocksAtBranch(const json::array &blocks, const QString &branchId)
{
    json::array out;
    for (const json::value &block : blocks) {
        if (teamText(block.as_object(), "branch_id") == branchId)
            out.push_back(block);
    }
    return out;
}

// The week view's dates: forwards, and at most 62 days apart.
std::pair<QString, QString> rosterRange(const MockRequest &request)
{
    const QString from = scheduleDate(request, request.q(QStringLiteral("from")));
    const QString to = scheduleDate(request, request.q(QStringLiteral("to")));
    // Text comparison is enough because scheduleDate has fixed the format. Equal dates pass and
    // make a range of one day.
    if (to < from)
        request.fail(MockResponse::error(400, QStringLiteral("`to` is before `from`"),
                                         QStringLiteral("RANGE_BACKWARDS")));
    // Counted, not walked: a range of centuries is refused before any day of it is listed.
    if (teamDaysBetween(from, to) > 62)
        request.fail(
            MockResponse::error(400, QStringLiteral("Range too wide — at most 62 days per request"),
                                QStringLiteral("RANGE_TOO_WIDE"), std::nullopt, std::nullopt,
                                json::object{{"max_days", 62}}));
    // A gap of exactly 62 days still gets here: 2024-01-01 to 2024-03-03 passes, and one day later
    // is refused.
    return {from, to};
}

// Builds the whole board in one answer. It walks the branch's staff day by day through the roster,
// then adds the publications, open shifts, work shifts, staff, holidays and warnings for the same
// range.
MockResponse scheduleWeek(const MockRequest &request, const TeamRoster &roster)
{
    MockDb &db = request.db();
    const QString branchId
        = scheduleBranch(request, "hr.schedule.read", request.q(QStringLiteral("branch_id")));
    const std::pair<QString, QString> range = rosterRange(request);
    const QString &from = range.first;
    const QString &to = range.second;
    const QString orgId = request.orgId();
    // This one list drives the day loop, the staff section and the warnings, so the three cover
    // the same people in the same order.
    const auto staff = staffAt(db, branchId);
    json::array shifts;
    json::array elsewhere;
    json::array dateSets;
    for (const json::object *person : staff) {
        const QString personId = teamText(*person, "id");
        for (const QString &date : TeamRoster::dates(from, to)) {
            for (const json::value &value : roster.shiftsOn(*person, date)) {
                const json::object &row = value.as_object();
                const QString rowBranch = teamText(row, "branch_id");
                // A person may work at several branches. Rows of the requested branch go out
                // whole, and the rest go to the separate "elsewhere" list.
                if (rowBranch == branchId) {
                    shifts.push_back(row);
                    continue;
                }
                const MockRow branch = db.table(QStringLiteral("branches")).find(rowBranch);
                // A shift at another branch is cut down to the fields named here plus that
                // branch's name. at() throws when a row lacks a key, so rows from shiftsOn must
                // carry every field read this way.
                elsewhere.push_back(json::object{
                    {"employee_id", row.at("employee_id")},
                    {"date", row.at("date")},
                    {"branch_id", row.at("branch_id")},
                    {"branch_name", jsonString(branch ? teamText(*branch, "name") : QString())},
                    {"work_shift_id", row.at("work_shift_id")},
                    {"shift_name", row.at("shift_name")},
                    {"start_time", row.at("start_time")},
                    {"end_time", row.at("end_time")},
                    {"crosses_midnight", row.at("crosses_midnight")}});
            }
            // Rows in roster_day_sets are keyed by employee id and date joined with a bar, such as
            // "e7|2024-05-06". Without such a row the day was not set by hand, and there is
            // nothing to compare.
            if (!db.table(QStringLiteral("roster_day_sets"))
                     .find(personId + QLatin1Char('|') + date))
                continue;
            // Both sides are cut to this branch first, so a change elsewhere is not reported here.
            // Say the pattern has a morning at A and an evening at B, and the set day keeps just
            // the morning: A's board gets no entry, while B's gets one with day_off true.
            const json::array mine = blocksAtBranch(roster.dayOf(personId, date), branchId);
            if (!TeamRoster::sameBlocks(mine,
                                        blocksAtBranch(roster.patternOf(personId, date), branchId)))
                dateSets.push_back(json::object{{"employee_id", jsonString(personId)},
                                                {"date", jsonString(date)},
                                                {"day_off", mine.empty()}});
        }
    }
    json::array published;
    // A range may begin in the middle of a week. Comparing publications with the start of that
    // week, not with `from`, keeps the week that is already running in the list.
    const QString firstWeek = rosterWeekStart(from);
    for (const MockRow &row : db.table(QStringLiteral("week_publications")).rows()) {
        const QString week = teamText(*row, "week_start");
        if (teamText(*row, "branch_id") == branchId && week >= firstWeek && week <= to)
            published.push_back(jsonString(week));
    }
    MockRowQuery openQuery;
    // Filled and cancelled shifts are left out, and both ends of the range count. The lambda holds
    // references to locals and runs when the answer is built at the end, so those locals must
    // still be in place then.
    openQuery.where = [&](const json::object &row) {
        const QString status = teamText(row, "status");
        const QString date = teamText(row, "on_date");
        return teamText(row, "branch_id") == branchId && (status == u"open" || status == u"claimed")
               && date >= from && date <= to;
    };
    openQuery.sort = QStringLiteral("on_date");
    // Picks the work shifts that can be used at this branch: its own and those with no branch,
    // which the whole organisation shares. A missing is_active counts as active; an explicit false
    // is what hides a shift.
    MockRows workShifts
        = db.table(QStringLiteral("work_shifts")).where([&](const json::object &row) {
              const json::value *active = row.if_contains("is_active");
              const json::value *branch = row.if_contains("branch_id");
              return teamText(row, "org_id") == orgId
                     && !(active && active->is_bool() && !active->get_bool())
                     && (!branch || branch->is_null() || teamText(row, "branch_id") == branchId);
          });
    // Both times go through rosterSec first, so they are compared in the same form as the one sent
    // out below. The sort is stable, so shifts with equal starts keep their table order.
    const auto byStart = [](const MockRow &a, const MockRow &b) {
        return rosterSec(teamText(*a, "start_time")) < rosterSec(teamText(*b, "start_time"));
    };
    sortRowsStably(workShifts, byStart);
    json::array shiftsOut;
    for (const MockRow &row : workShifts) {
        const QString start = rosterSec(teamText(*row, "start_time"));
        const QString end = rosterSec(teamText(*row, "end_time"));
        json::array dayTimes;
        // Times that differ by weekday are optional. A shift without the array gets an empty list,
        // and entries that are not objects are skipped.
        if (const json::value *own = row->if_contains("day_times"); own && own->is_array()) {
            for (const json::value &entry : own->get_array()) {
                if (!entry.is_object())
                    continue;
                dayTimes.push_back(json::object{
                    {"day_of_week", fieldOr(entry.get_object(), "day_of_week", nullptr)},
                    {"start_time",
                     jsonString(rosterSec(teamText(entry.get_object(), "start_time")))},
                    {"end_time", jsonString(rosterSec(teamText(entry.get_object(), "end_time")))}});
            }
        }
        // crosses_midnight is worked out from the times and not read from the row: 22:00 to 06:00
        // gives true, 09:00 to 17:00 gives false, and equal times also give true. Without stored
        // values a shift has no grace, a check-in window of 60 minutes, and is valid on all seven
        // weekdays.
        shiftsOut.push_back(json::object{
            {"id", row->at("id")},
            {"name", fieldOr(*row, "name", "")},
            {"branch_id", fieldOr(*row, "branch_id", nullptr)},
            {"start_time", jsonString(start)},
            {"end_time", jsonString(end)},
            {"crosses_midnight", rosterMin(start) >= rosterMin(end)},
            {"grace_minutes", fieldOr(*row, "grace_minutes", 0)},
            {"checkin_window_minutes", fieldOr(*row, "checkin_window_minutes", 60)},
            {"valid_days", fieldOr(*row, "valid_days", json::array{0, 1, 2, 3, 4, 5, 6})},
            {"day_times", std::move(dayTimes)}});
    }
    // prefs_set_by falls back to "employee"; putPreferences writes "manager" there when somebody
    // edits the preferences for the person.
    json::array staffOut;
    for (const json::object *person : staff)
        staffOut.push_back(
            json::object{{"employee_id", person->at("id")},
                         {"name", fieldOr(*person, "name", "")},
                         {"gender", fieldOr(*person, "gender", nullptr)},
                         {"pref_time", fieldOr(*person, "pref_time", nullptr)},
                         {"cant_work_days", fieldOr(*person, "cant_work_days", json::array())},
                         {"department_id", fieldOr(*person, "department_id", nullptr)},
                         {"prefs_set_by", fieldOr(*person, "prefs_set_by", "employee")}});
    MockRowQuery holidayQuery;
    // Holidays belong to the organisation, so the branch plays no part in this filter.
    holidayQuery.where = [&](const json::object &row) {
        const QString date = teamText(row, "on_date");
        return teamText(row, "org_id") == orgId && date >= from && date <= to;
    };
    holidayQuery.sort = QStringLiteral("on_date");
    json::array holidays;
    for (const MockRow &row : db.table(QStringLiteral("public_holidays")).query(holidayQuery)) {
        json::object holiday;
        // Copying by a fixed key list keeps other columns out of the answer, and a field with no
        // value yet goes out as null. decideHoliday answers with the same keys, so the two lists
        // should change together.
        for (const char *key :
             {"on_date", "name_en", "name_ar", "decision", "decided_by", "decided_at"})
            holiday[key] = fieldOr(*row, key, nullptr);
        holidays.push_back(std::move(holiday));
    }
    // There may be no settings for the organisation, hence the null check before the flag is read.
    // The limits count as confirmed just when the stored value is a real true; a missing flag, a
    // null or another type leaves limits_unconfirmed true.
    const json::object *rules = roster.settings(orgId);
    const json::value *confirmed = rules ? rules->if_contains("limits_confirmed") : nullptr;
    return MockResponse::ok(json::object{
        {"branch_id", jsonString(branchId)},
        {"from", jsonString(from)},
        {"to", jsonString(to)},
        {"published_weeks", std::move(published)},
        {"shifts", std::move(shifts)},
        {"open_shifts", jsonArrayOf(db.table(QStringLiteral("open_shifts")).query(openQuery))},
        {"work_shifts", std::move(shiftsOut)},
        {"staff", std::move(staffOut)},
        {"holidays", std::move(holidays)},
        {"warnings", roster.warnings(orgId, staff, from, to)},
        {"limits_unconfirmed", !(confirmed && confirmed->is_bool() && confirmed->get_bool())},
        {"date_sets", std::move(dateSets)},
        {"elsewhere", std::move(elsewhere)},
    });
}

// Marks one branch's week as published by storing a row in week_publications, which scheduleWeek
// reads back as published_weeks.
MockResponse publishSchedule(const MockRequest &request)
{
    const json::object body = request.json();
    const QString branchId
        = scheduleBranch(request, "hr.schedule.publish", scheduleBodyText(body, "branch_id"));
    // The given date need not be the first day of the week, since rosterWeekStart moves it there.
    // Two dates of the same week therefore produce the same row id, branch and week start joined
    // with a bar.
    const QString week
        = rosterWeekStart(scheduleDate(request, scheduleBodyText(body, "week_start")));
    request.db()
        .table(QStringLiteral("week_publications"))
        .put(json::object{{"id", jsonString(branchId + QLatin1Char('|') + week)},
                          {"branch_id", jsonString(branchId)},
                          {"week_start", jsonString(week)}});
    return MockResponse::empty();
}

// Whether a work shift can be rostered on a date, at the branch when the request names one.
void checkBlock(const MockRequest &request, const json::object &shift, const QString &date,
                const std::optional<QString> &branchId)
{
    // The name is read up front because the refusals below put it at the start of their message.
    const QString name = teamText(shift, "name");
    const json::value *active = shift.if_contains("is_active");
    // Only an explicit false switches a shift off; a row without the flag can be rostered.
    if (active && active->is_bool() && !active->get_bool())
        request.fail(MockResponse::error(400, name + QStringLiteral(" is switched off."),
                                         QStringLiteral("SHIFT_INACTIVE")));
    const json::value *branch = shift.if_contains("branch_id");
    // A shift with no branch of its own fits every branch. When the request names no branch, this
    // check is skipped altogether.
    if (branchId && branch && branch->is_string() && teamText(shift, "branch_id") != *branchId)
        request.fail(MockResponse::error(400, name + QStringLiteral(" is another branch's shift."),
                                         QStringLiteral("SHIFT_OTHER_BRANCH")));
    // Without a valid_days array the shift is allowed on any weekday. An empty array allows none,
    // because none_of is true for an empty range.
    const json::value *days = shift.if_contains("valid_days");
    const int weekday = teamDow(date);
    if (days && days->is_array()
        && std::none_of(days->get_array().begin(), days->get_array().end(),
                        [&](const json::value &day) {
                            // The stored number is read as a double and cut to an int, so 3 and
                            // 3.0 both match weekday 3.
                            return day.is_number() && int(day.to_number<double>()) == weekday;
                        }))
        request.fail(MockResponse::error(400, name + QStringLiteral(" isn't a shift on that day."),
                                         QStringLiteral("SHIFT_NOT_ON_DAY")));
}

// Offers a work shift at a branch to whoever wants it. The shift must pass the same checkBlock
// rules as a rostered one and must not have begun; the new row starts with status "open".
MockResponse postOpenShift(const MockRequest &request, const TeamRoster &roster)
{
    const json::object body = request.json();
    const QString branchId
        = scheduleBranch(request, "hr.schedule.edit", scheduleBodyText(body, "branch_id"));
    const QString date = scheduleDate(request, scheduleBodyText(body, "on_date"));
    const auto shiftId = scheduleBodyText(body, "work_shift_id");
    // A missing id, an unknown id and a shift of another organisation all end in the same 404, so
    // the answer does not tell them apart.
    const MockRow shift
        = shiftId ? request.db().table(QStringLiteral("work_shifts")).find(*shiftId) : nullptr;
    if (!shift || teamText(*shift, "org_id") != request.orgId())
        request.fail(MockResponse::error(404, QStringLiteral("Work shift not found"),
                                         QStringLiteral("SHIFT_NOT_FOUND")));
    checkBlock(request, *shift, date, branchId);
    // The empty object stands for a block without times of its own, which leaves the work shift
    // and the date to settle the times.
    const auto [start, end] = roster.blockTimes(json::object{}, *shift, date);
    // left(5) keeps the hours and minutes: "09:30:00" becomes "09:30".
    const qint64 startAt = teamAt(date, start.left(5));
    // The comparison is strict, so a shift that starts at this very millisecond can still be
    // offered.
    if (startAt < request.nowMs())
        request.fail(MockResponse::error(409, QStringLiteral("That shift has already started."),
                                         QStringLiteral("SHIFT_STARTED")));
    // A night shift ends on the next date. Posted for 2024-05-06 from 22:00 to 06:00, it ends on
    // 2024-05-07 at 06:00; without the added day the end would lie before the start.
    const qint64 endAt
        = teamAt(rosterCrosses(start, end) ? teamAddDays(date, 1) : date, end.left(5));
    // The name and both instants are stored as copies, so editing the work shift later does not
    // change an offer already posted.
    const json::object &stored
        = request.db()
              .table(QStringLiteral("open_shifts"))
              .insert(json::object{{"branch_id", jsonString(branchId)},
                                   {"work_shift_id", shift->at("id")},
                                   {"shift_name", fieldOr(*shift, "name", "")},
                                   {"on_date", jsonString(date)},
                                   {"start_at", jsonString(isoMillis(startAt))},
                                   {"end_at", jsonString(isoMillis(endAt))},
                                   {"status", "open"}},
                      false);
    return MockResponse::created(stored);
}

// Withdraws an open shift by changing its status; the row itself stays in the table. The branch is
// known only from that row, so the capability is checked first without a branch and requireBranch
// follows once the row is found.
MockResponse cancelOpenShift(const MockRequest &request)
{
    request.requireCap("hr.schedule.edit");
    const MockRow row = request.db()
                            .table(QStringLiteral("open_shifts"))
                            .find(request.param(QStringLiteral("id")));
    // An open shift of another organisation is answered exactly like one that does not exist.
    if (!row || teamOrgOfBranch(request.db(), teamText(*row, "branch_id")) != request.orgId())
        request.fail(MockResponse::error(404, QStringLiteral("No open shift here."),
                                         QStringLiteral("OPEN_SHIFT_NOT_FOUND")));
    request.requireBranch(teamText(*row, "branch_id"));
    const QString status = teamText(*row, "status");
    // A claimed shift can still be cancelled. In any other state the answer is a 409 that carries
    // the current status, so a repeated cancel is refused and does not succeed a second time.
    if (status != u"open" && status != u"claimed")
        request.fail(
            MockResponse::error(409, QStringLiteral("That shift was already filled or cancelled."),
                                QStringLiteral("OPEN_SHIFT_CLOSED"), std::nullopt, std::nullopt,
                                json::object{{"status", jsonString(status)}}));
    (*row)["status"] = "cancelled";
    // The status was written straight into the row, past the table's own methods, so the table has
    // to be told that its contents changed.
    request.db().table(QStringLiteral("open_shifts")).changed();
    return MockResponse::empty();
}

// Short form of request.fail for the refusals that need just a status, a code and a message. It is
// marked noreturn, so callers go on to dereference a pointer right after it; that holds as long as
// request.fail does not return.
[[noreturn]] void refuseScheduleWrite(const MockRequest &request, int status, const char *code,
                                      const QString &message,
                                      const std::optional<json::object> &vars = {})
{
    request.fail(MockResponse::error(status, message, QString::fromLatin1(code), std::nullopt,
                                     std::nullopt, vars));
}

// Finds the employee a request is about and checks that the requester may see them. Unknown people
// and those of another organisation get a 404, people outside the requester's reach a forbidden
// answer. The result refers to the table's own row: putPreferences writes through it, the other
// handlers take it as const.
json::object &scheduleSubject(const MockRequest &request, const std::optional<QString> &employeeId)
{
    json::object *employee = teamEmployeeRow(request.db(), employeeId);
    if (!employee || teamText(*employee, "org_id") != request.orgId())
        refuseScheduleWrite(request, 404, "EMPLOYEE_NOT_FOUND",
                            QStringLiteral("Employee not found"));
    if (!teamSeesEmployee(request, request.db(), *employeeId))
        request.fail(MockResponse::forbidden(QStringLiteral("Not assigned to this branch")));
    return *employee;
}

// Checks two separate things: that the employee works at the branch, and that the requester may
// act there. Both are needed before one branch's part of a day is changed.
void requireOnBoard(const MockRequest &request, const json::object &employee,
                    const QString &branchId)
{
    const json::value *ids = employee.if_contains("branch_ids");
    const bool works
        = ids && ids->is_array()
          && std::any_of(ids->get_array().begin(), ids->get_array().end(),
                         [&](const json::value &id) { return id == jsonString(branchId); });
    if (!works)
        refuseScheduleWrite(request, 400, "EMPLOYEE_NOT_AT_BRANCH",
                            teamText(employee, "name")
                                + QStringLiteral(" doesn't work at that branch."));
    request.requireBranch(branchId);
}

// Looks up a work shift from a raw body value; a missing, non-text, unknown or foreign id gives
// the same 404. The reference outlives the local handle, so it relies on the table keeping the
// row. Whether the shift suits the date is left to checkBlock.
json::object &scheduleBlock(const MockRequest &request, const json::value *shiftId)
{
    const MockRow shift = shiftId && shiftId->is_string()
                              ? request.db()
                                    .table(QStringLiteral("work_shifts"))
                                    .find(QString::fromUtf8(shiftId->get_string().c_str()))
                              : nullptr;
    if (!shift || teamText(*shift, "org_id") != request.orgId())
        refuseScheduleWrite(request, 404, "SHIFT_NOT_FOUND",
                            QStringLiteral("Work shift not found"));
    return *shift;
}

// Both times or neither; neither keeps the work shift's own.
std::pair<json::value, json::value> requestedTimes(const MockRequest &request,
                                                   const json::value *start, const json::value *end)
{
    // An absent field and an explicit null mean the same here, so a client can clear custom times
    // by sending nulls.
    const bool noStart = !start || start->is_null();
    const bool noEnd = !end || end->is_null();
    if (noStart && noEnd)
        return {nullptr, nullptr};
    if (noStart || noEnd || !start->is_string() || !end->is_string())
        request.badRequest(QStringLiteral("Give both times, or neither."));
    // Accepts 00:00 to 23:59 with optional seconds; "24:00" and "9:00" do not match.
    static const QRegularExpression wire(QStringLiteral("^([01]\\d|2[0-3]):[0-5]\\d(:[0-5]\\d)?$"));
    const QString startText = QString::fromUtf8(start->get_string().c_str());
    const QString endText = QString::fromUtf8(end->get_string().c_str());
    if (!wire.match(startText).hasMatch() || !wire.match(endText).hasMatch())
        request.badRequest(QStringLiteral("A time is HH:MM."));
    // Only equal times are refused. An end earlier than the start is let through, since 22:00 to
    // 06:00 is a night shift.
    if (rosterSec(startText) == rosterSec(endText))
        request.badRequest(QStringLiteral("A shift cannot start and end at the same time."));
    return {jsonString(rosterSec(startText)), jsonString(rosterSec(endText))};
}

// Returns a new list without the blocks for which the callback says true. The source stays as it
// was, so callers can still compare against it.
json::array blocksWithout(const json::array &blocks,
                          const std::function<bool(const json::object &)> &drop)
{
    json::array out;
    for (const json::value &block : blocks) {
        if (!drop(block.as_object()))
            out.push_back(block);
    }
    return out;
}

// Replaces what a person works on one date. With a branch id, just that branch's part is replaced
// and blocks at other branches are carried over; without one, the sent list becomes the whole day.
// An empty list therefore clears the branch's part or the whole day.
MockResponse putDay(const MockRequest &request, const TeamRoster &roster)
{
    request.requireCap("hr.schedule.edit");
    const json::object body = request.json();
    const json::object &employee = scheduleSubject(request, scheduleBodyText(body, "employee_id"));
    const QString date = scheduleDate(request, scheduleBodyText(body, "on_date"));
    const auto branchId = scheduleBodyText(body, "branch_id");
    if (branchId)
        requireOnBoard(request, employee, *branchId);
    // The first branch in the employee's list, or null when there is none. It is the last choice
    // for a block whose branch comes from neither the request nor the work shift.
    json::value home = nullptr;
    if (const json::value *ids = employee.if_contains("branch_ids");
        ids && ids->is_array() && !ids->get_array().empty())
        home = ids->get_array().front();
    json::array blocks;
    QStringList newShifts;
    if (const json::value *entries = body.if_contains("shifts"); entries && entries->is_array()) {
        for (const json::value &entry : entries->get_array()) {
            if (!entry.is_object())
                request.badRequest(QStringLiteral("Json deserialize error: a shift is an object"));
            const json::object &item = entry.get_object();
            const json::object &shift = scheduleBlock(request, item.if_contains("work_shift_id"));
            // Run for each entry before anything is stored, so one unsuitable shift refuses the
            // whole request and the day stays unchanged.
            checkBlock(request, shift, date, branchId);
            const auto [start, end] = requestedTimes(request, item.if_contains("start_time"),
                                                     item.if_contains("end_time"));
            const json::value *shiftBranch = shift.if_contains("branch_id");
            // The branch is chosen in order: the one in the request, then the work shift's own,
            // then the employee's first. With no branch in the request, a shift tied to B lands at
            // B, and a shared shift lands at the employee's first branch.
            blocks.push_back(
                json::object{{"work_shift_id", shift.at("id")},
                             {"start_time", start},
                             {"end_time", end},
                             {"branch_id", branchId ? json::value(jsonString(*branchId))
                                           : shiftBranch && shiftBranch->is_string() ? *shiftBranch
                                                                                     : home}});
            newShifts.append(teamText(shift, "id"));
        }
    }
    // Carries over the blocks at other branches, except those whose work shift was just sent, so
    // one shift is not on the day twice. If the day holds s1 and s2 at B and the request puts s1
    // at A, the result is s1 at A and s2 at B.
    if (branchId) {
        for (const json::value &block : roster.dayOf(teamText(employee, "id"), date)) {
            const json::object &old = block.as_object();
            if (teamText(old, "branch_id") != *branchId
                && !newShifts.contains(teamText(old, "work_shift_id")))
                blocks.push_back(block);
        }
    }
    // The answer is read from the roster after the write, so the client sees the day as it was
    // stored.
    roster.setDay(request, employee, date, blocks);
    return MockResponse::ok(roster.dayView(employee, date));
}

// Puts a date back to what the person's regular pattern says, for the whole day or for one branch.
MockResponse resetDay(const MockRequest &request, const TeamRoster &roster)
{
    request.requireCap("hr.schedule.edit");
    const json::object &employee
        = scheduleSubject(request, request.q(QStringLiteral("employee_id")));
    const QString date = scheduleDate(request, request.q(QStringLiteral("on_date")));
    const auto branchId = request.q(QStringLiteral("branch_id"));
    if (branchId)
        requireOnBoard(request, employee, *branchId);
    const QString employeeId = teamText(employee, "id");
    const json::array current = roster.dayOf(employeeId, date);
    const json::array pattern = roster.patternOf(employeeId, date);
    json::array next = pattern;
    // For one branch, its current blocks are taken out and its pattern blocks put in. If today
    // holds a late shift at A and an evening at B, and the pattern has mornings at both, resetting
    // A gives the evening at B and the morning at A.
    if (branchId) {
        next = blocksWithout(
            current, [&](const json::object &b) { return teamText(b, "branch_id") == *branchId; });
        for (const json::value &block : pattern) {
            if (teamText(block.as_object(), "branch_id") == *branchId)
                next.push_back(block);
        }
    }
    // A day that already matches is not written again, so a reset that changes nothing makes no
    // setDay call. The view is returned either way.
    if (!TeamRoster::sameBlocks(next, current))
        roster.setDay(request, employee, date, next);
    return MockResponse::ok(roster.dayView(employee, date));
}

// Changes the hours of a shift the person already has on that date. It does not add the shift: if
// no block matches, the request is refused.
MockResponse putTimes(const MockRequest &request, const TeamRoster &roster)
{
    request.requireCap("hr.schedule.edit");
    const json::object body = request.json();
    const json::object &employee = scheduleSubject(request, scheduleBodyText(body, "employee_id"));
    const QString date = scheduleDate(request, scheduleBodyText(body, "on_date"));
    const json::object &shift = scheduleBlock(request, body.if_contains("work_shift_id"));
    // When the body gives neither time, both values are null. Writing them removes the block's own
    // hours, so it falls back to those of the work shift.
    const auto [start, end]
        = requestedTimes(request, body.if_contains("start_time"), body.if_contains("end_time"));
    // This is a working copy of the day. The edits below reach the roster through setDay, not
    // through this array.
    json::array blocks = roster.dayOf(teamText(employee, "id"), date);
    bool found = false;
    // The loop runs to the end without stopping at a match, so every block of that work shift on
    // the date gets the new times.
    for (json::value &block : blocks) {
        if (block.as_object().at("work_shift_id") != shift.at("id"))
            continue;
        found = true;
        block.as_object()["start_time"] = start;
        block.as_object()["end_time"] = end;
    }
    if (!found)
        refuseScheduleWrite(request, 409, "NOT_ROSTERED",
                            teamText(employee, "name") + QStringLiteral(" isn't on ")
                                + teamText(shift, "name") + QStringLiteral(" that day."));
    roster.setDay(request, employee, date, blocks);
    return MockResponse::ok(roster.dayView(employee, date));
}

// Hands one shift on a date from one employee to another. All checks come before the first setDay
// call, because two days are changed and a refusal between the writes would leave the shift with
// neither person.
MockResponse moveBlock(const MockRequest &request, const TeamRoster &roster)
{
    request.requireCap("hr.schedule.edit");
    const json::object body = request.json();
    const auto fromId = scheduleBodyText(body, "employee_id");
    const auto toId = scheduleBodyText(body, "to_employee_id");
    // Two empty optionals compare equal, so a body with neither id is refused here as well.
    if (fromId == toId)
        refuseScheduleWrite(request, 400, "PICK_SOMEONE_ELSE",
                            QStringLiteral("Pick someone else."));
    const json::object &from = scheduleSubject(request, fromId);
    const json::object &to = scheduleSubject(request, toId);
    // The person receiving the shift must be active. The one giving it up is not checked for this,
    // so a shift can still be moved away from somebody who has left.
    if (teamText(to, "employment_status") != u"active")
        refuseScheduleWrite(request, 404, "EMPLOYEE_NOT_FOUND",
                            QStringLiteral("Employee not found"));
    const QString date = scheduleDate(request, scheduleBodyText(body, "on_date"));
    const json::object &shift = scheduleBlock(request, body.if_contains("work_shift_id"));
    const auto sameShift
        = [&](const json::object &block) { return block.at("work_shift_id") == shift.at("id"); };
    const json::array fromDay = roster.dayOf(*fromId, date);
    // The iterator points into fromDay, which is const and untouched until the block is copied
    // below, so it stays valid.
    const auto moved = std::find_if(fromDay.begin(), fromDay.end(),
                                    [&](const json::value &b) { return sameShift(b.as_object()); });
    if (moved == fromDay.end())
        refuseScheduleWrite(request, 409, "NOT_ROSTERED",
                            teamText(from, "name")
                                + QStringLiteral(" isn't on that shift that day."));
    json::array toDay = roster.dayOf(*toId, date);
    if (std::any_of(toDay.begin(), toDay.end(),
                    [&](const json::value &b) { return sameShift(b.as_object()); }))
        refuseScheduleWrite(request, 409, "ALREADY_ROSTERED",
                            teamText(to, "name") + QStringLiteral(" is already on ")
                                + teamText(shift, "name") + QStringLiteral(" that day."),
                            json::object{{"name", jsonString(teamText(to, "name"))},
                                         {"shift", jsonString(teamText(shift, "name"))},
                                         {"date", jsonString(date)}});
    // The block is copied as it is, so its own times and its branch move with it.
    toDay.push_back(*moved);
    // Must stay ahead of both writes: if the shift clashes with the receiver's day, neither
    // person's day has been changed yet.
    roster.checkOverlaps(request, *toId, date, toDay);
    // blocksWithout reads the day fetched earlier, and the write takes the shift off the giver
    // before the receiver gets it.
    roster.setDay(request, from, date, blocksWithout(fromDay, sameShift));
    roster.setDay(request, to, date, toDay);
    return MockResponse::ok(
        json::object{{"from", roster.dayView(from, date)}, {"to", roster.dayView(to, date)}});
}

// Records whether a public holiday is observed or dismissed for the whole organisation, together
// with who decided and when. A later call overwrites an earlier decision.
MockResponse decideHoliday(const MockRequest &request)
{
    // Being allowed to edit rules is not enough. A persona limited to a list of branches is
    // refused too, because the decision affects every branch.
    if (!personaCan(request.persona(), "hr.rules.edit") || personaBranchIds(request.persona()))
        refuseScheduleWrite(request, 403, "OWNER_ONLY",
                            QStringLiteral("Only the owner decides public holidays."));
    const auto decision = scheduleBodyText(request.json(), "decision");
    // An empty optional differs from both words, so a missing decision is refused here and the
    // dereference below has a value.
    if (decision != u"holiday" && decision != u"dismissed")
        request.badRequest(QStringLiteral("decision is holiday or dismissed"));
    // Holiday rows are keyed by organisation id and date joined with a bar, so a date finds just
    // the requester's own organisation's row.
    const MockRow row
        = request.db()
              .table(QStringLiteral("public_holidays"))
              .find(request.orgId() + QLatin1Char('|') + request.param(QStringLiteral("date")));
    if (!row)
        request.notFound(QStringLiteral("No public holiday on that date."));
    (*row)["decision"] = jsonString(*decision);
    (*row)["decided_by"] = jsonString(personaUserId(request.persona()));
    (*row)["decided_at"] = jsonString(isoMillis(request.nowMs()));
    request.db().table(QStringLiteral("public_holidays")).changed();
    json::object holiday;
    for (const char *key :
         {"on_date", "name_en", "name_ar", "decision", "decided_by", "decided_at"})
        holiday[key] = fieldOr(*row, key, nullptr);
    return MockResponse::ok(holiday);
}

// Saves an employee's shift preferences as set by a manager and adds a row to the preference log.
// All input is checked before the first write, so a refused request changes neither table.
MockResponse putPreferences(const MockRequest &request)
{
    request.requireCap("hr.staff.edit");
    json::object &employee = scheduleSubject(request, request.param(QStringLiteral("id")));
    const json::object body = request.json();
    const json::value *time = body.if_contains("pref_time");
    // An absent pref_time is accepted like a null, and both are stored as null. Leaving the field
    // out therefore clears the preference and does not keep the old one.
    const bool timeOk
        = !time || time->is_null()
          || (time->is_string()
              && (time->get_string() == "morning" || time->get_string() == "evening"));
    if (!timeOk)
        request.badRequest(QStringLiteral("pref_time is morning, evening or null"));
    // The set removes repeats and sorts: [5, 1, 5] is stored as [1, 5].
    std::set<int> days;
    // Here too an absent field or a null means no restricted days, and it empties the stored list.
    if (const json::value *list = body.if_contains("cant_work_days"); list && !list->is_null()) {
        if (!list->is_array())
            request.badRequest(QStringLiteral("cant_work_days are weekdays 0–6"));
        for (const json::value &day : list->get_array()) {
            // Anything that is not a number becomes -1, so the range check below refuses it with
            // the same message.
            const double number = day.is_number() ? day.to_number<double>() : -1;
            if (number < 0 || number > 6)
                request.badRequest(QStringLiteral("cant_work_days are weekdays 0–6"));
            days.insert(static_cast<int>(number));
        }
    }
    // The text is trimmed before it is measured, so surrounding spaces do not count towards the
    // 300. A note of nothing but spaces ends up empty and is logged as null.
    const QString note = scheduleBodyText(body, "note").value_or(QString()).trimmed();
    if (note.size() > 300)
        request.badRequest(QStringLiteral("The note is at most 300 characters."));
    json::array stored;
    for (const int day : days)
        stored.push_back(day);
    // The clock is read once, so updated_at on the employee and created_at in the log carry the
    // same instant.
    const QString now = isoMillis(request.nowMs());
    const json::value prefTime = time && time->is_string() ? *time : json::value(nullptr);
    employee["pref_time"] = prefTime;
    employee["cant_work_days"] = stored;
    employee["prefs_set_by"] = "manager";
    employee["updated_at"] = jsonString(now);
    request.db().table(QStringLiteral("employees")).changed();
    // The log keeps its own copy of the values, so earlier entries still show what was set then.
    // The note is stored here and not on the employee.
    request.db()
        .table(QStringLiteral("preference_log"))
        .insert(json::object{{"employee_id", employee.at("id")},
                             {"source", "manager"},
                             {"pref_time", prefTime},
                             {"cant_work_days", stored},
                             {"changed_by_name", jsonString(personaFullName(request.persona()))},
                             {"note", note.isEmpty() ? json::value(nullptr)
                                                     : json::value(jsonString(note))},
                             {"created_at", jsonString(now)}},
                false);
    return MockResponse::empty();
}

// Returns the entries putPreferences has logged for one person. Going through scheduleSubject
// first applies the same organisation and visibility checks as an edit.
MockResponse preferenceLog(const MockRequest &request)
{
    request.requireCap("hr.schedule.read");
    const json::object &employee = scheduleSubject(request, request.param(QStringLiteral("id")));
    MockRowQuery query;
    query.filters = json::object{{"employee_id", employee.at("id")}};
    query.sort = QStringLiteral("-created_at");
    return MockResponse::ok(
        jsonArrayOf(request.db().table(QStringLiteral("preference_log")).query(query)));
}

MockResponse fairnessAudits(const MockRequest &request)
{
    request.requireCap("hr.roster.settings");
    // The audits below are selected by organisation and not by branch, so a persona limited to
    // some branches is denied even with the capability.
    if (personaBranchIds(request.persona()))
        request.fail(MockResponse::denied(QStringLiteral("hr.roster.settings")));
    MockRowQuery query;
    query.filters = json::object{{"org_id", jsonString(request.orgId())}};
    query.sort = QStringLiteral("-month");
    return MockResponse::ok(
        jsonArrayOf(request.db().table(QStringLiteral("fairness_audits")).query(query)));
}

// Head counts by hour of a till's busy day, from 08:00 to 23:00.
constexpr std::pair<int, int> kTillHeadsByHour[]
    = {{8, 1},  {9, 2},  {10, 2}, {11, 1}, {12, 1}, {13, 2}, {14, 2}, {15, 1},
       {16, 1}, {17, 2}, {18, 2}, {19, 3}, {20, 3}, {21, 2}, {22, 1}};

// Pads the hour to two digits, so 8 gives "08:00:00". Bands written this way sort correctly as
// text.
QString hourText(int hour)
{
    return QStringLiteral("%1:00:00").arg(hour, 2, 10, QLatin1Char('0'));
}

// Answers how many people a branch needs per weekday and time band. It sends both the grid entered
// by hand and one derived from till traffic, and "source" names the one to go by.
MockResponse coverageAnswer(const MockRequest &request, const TeamRoster &roster)
{
    MockDb &db = request.db();
    const QString branchId
        = scheduleBranch(request, "hr.schedule.read", request.q(QStringLiteral("branch_id")));
    json::array needs;
    for (const MockRow &row : db.table(QStringLiteral("coverage_needs")).rows()) {
        if (teamText(*row, "branch_id") != branchId)
            continue;
        json::object need;
        for (const char *key : {"day_of_week", "band_start", "band_end", "staff", "department_id"})
            need[key] = fieldOr(*row, key, nullptr);
        needs.push_back(std::move(need));
    }
    const json::object *rules = roster.settings(request.orgId());
    const json::value *perStaff = rules ? rules->if_contains("orders_per_staff") : nullptr;
    // Falls back to 25 orders per person when the organisation has no settings or the stored value
    // is not a number. A fraction is cut off.
    const std::int64_t ordersPerStaff
        = perStaff && perStaff->is_number()
              ? static_cast<std::int64_t>(perStaff->to_number<double>())
              : 25;
    const MockRow org = db.table(QStringLiteral("orgs")).find(request.orgId());
    const json::value *modules = org ? org->if_contains("modules") : nullptr;
    // The derived grid exists just for organisations whose modules include "pos". A missing
    // organisation or module list counts as not having it.
    const bool pos = modules && modules->is_array()
                     && std::any_of(modules->get_array().begin(), modules->get_array().end(),
                                    [](const json::value &m) { return m == "pos"; });
    json::array derived;
    if (pos) {
        for (int day = 0; day <= 6; ++day) {
            // Gives 15 one-hour bands a day, 105 for the week. Weekdays 4 to 6 get one more person
            // from 19:00 on: the 19:00 band needs 3 on day 3 and 4 on day 4.
            for (const auto &[hour, staff] : kTillHeadsByHour)
                derived.push_back(json::object{{"day_of_week", day},
                                               {"band_start", jsonString(hourText(hour))},
                                               {"band_end", jsonString(hourText(hour + 1))},
                                               {"staff", staff + (day >= 4 && hour >= 19 ? 1 : 0)},
                                               {"department_id", nullptr}});
        }
    }
    // A grid entered by hand wins over the derived one, and "pattern" is left when both are empty.
    // This has to be settled before the return statement moves the two arrays away.
    const char *source = !needs.empty() ? "grid" : !derived.empty() ? "pos" : "pattern";
    return MockResponse::ok(json::object{{"source", source},
                                         {"needs", std::move(needs)},
                                         {"derived", std::move(derived)},
                                         {"orders_per_staff", ordersPerStaff}});
}

// Replaces a branch's whole coverage grid with the entries sent. A band that is not in the request
// is gone afterwards, and an empty or missing list clears the grid.
MockResponse putCoverage(const MockRequest &request)
{
    const json::object body = request.json();
    const QString branchId
        = scheduleBranch(request, "hr.schedule.edit", scheduleBodyText(body, "branch_id"));
    json::array entries;
    if (const json::value *needs = body.if_contains("needs"); needs && needs->is_array())
        entries = needs->get_array();
    // This loop only checks. Deleting starts after the last entry has passed, so one bad entry
    // leaves the old grid in place.
    for (const json::value &entry : entries) {
        // An entry that is not an object is treated as an empty one, which then fails the weekday
        // check. That is why the second loop can call get_object on each entry without testing it.
        const json::object need = entry.is_object() ? entry.get_object() : json::object();
        // A missing or non-numeric value gives -1, which the checks below refuse as negative. A
        // head count of 0 is allowed.
        const auto whole = [&](const char *key) {
            const json::value *value = need.if_contains(key);
            return value && value->is_number() ? std::trunc(value->to_number<double>()) : -1.0;
        };
        const auto text = [&](const char *key) {
            const json::value *value = need.if_contains(key);
            return value && !value->is_null() ? mockValueText(*value) : QStringLiteral("null");
        };
        const double day = whole("day_of_week");
        // The band is compared as text, so times must be zero-padded. "09:00:00" to "13:00:00"
        // passes, while a band that ends at "00:00:00" is refused because it sorts before its
        // start.
        if (whole("staff") < 0 || day < 0 || day > 6 || !(text("band_start") < text("band_end")))
            request.badRequest(QStringLiteral("Each need is a weekday, a band and a head count."));
    }
    MockTable &table = request.db().table(QStringLiteral("coverage_needs"));
    // The old rows go first; after the inserts they could not be told from the new ones, as both
    // carry the same branch id.
    table.removeWhere(
        [&](const json::object &row) { return teamText(row, "branch_id") == branchId; });
    for (const json::value &entry : entries) {
        const json::object &need = entry.get_object();
        json::object row{{"org_id", jsonString(request.orgId())},
                         {"branch_id", jsonString(branchId)}};
        for (const char *key : {"day_of_week", "band_start", "band_end", "staff", "department_id"})
            row[key] = fieldOr(need, key, nullptr);
        table.insert(row, false);
    }
    return MockResponse::empty();
}

} // namespace

// Connects the handlers to the server. It seeds the roster data before the TeamRoster is built on
// the same database, and the names given to onOperation are what a request is matched by.
void registerScheduleMocks(MockServer &server, MockDb &db)
{
    TeamRoster::seed(db);
    (void)db.table(QStringLiteral("coverage_needs"));
    // Each lambda copies the shared pointer, so the roster lives as long as a handler that uses it
    // and needs no owner here.
    const auto roster = std::make_shared<TeamRoster>(db);
    server.onOperation(
        "roster", [roster](const MockRequest &request) { return scheduleWeek(request, *roster); });
    // Handlers that do not need the roster are passed as plain functions.
    server.onOperation("publish", publishSchedule);
    server.onOperation("post_open_shift", [roster](const MockRequest &request) {
        return postOpenShift(request, *roster);
    });
    server.onOperation("cancel_open_shift", cancelOpenShift);
    server.onOperation("fairness_audits", fairnessAudits);
    server.onOperation("decide_holiday", decideHoliday);
    server.onOperation("put_day",
                       [roster](const MockRequest &request) { return putDay(request, *roster); });
    server.onOperation("reset_day",
                       [roster](const MockRequest &request) { return resetDay(request, *roster); });
    server.onOperation("put_times",
                       [roster](const MockRequest &request) { return putTimes(request, *roster); });
    server.onOperation(
        "move_shift", [roster](const MockRequest &request) { return moveBlock(request, *roster); });
    server.onOperation("put_employee_preferences", putPreferences);
    server.onOperation("preference_log", preferenceLog);
    server.onOperation("get_coverage", [roster](const MockRequest &request) {
        return coverageAnswer(request, *roster);
    });
    server.onOperation("put_coverage", putCoverage);
    // The fairness handlers get the same roster object, so they work on the same state as the day
    // edits above.
    registerScheduleFairnessMocks(server, roster);
}

} // namespace velto::mock::team
