/*
 * Lists, sums up, creates and corrects attendance records in one table. Creating and correcting
 * both reduce a record to instants in milliseconds and pass them to deriveMinutes, which works out
 * the minutes and a status; a status sent by hand can replace the derived one and is marked as
 * overridden. A new record takes its scheduled times from its shift by way of the zone rules, and
 * a correction reuses those stored. Both run their checks before the write, including the open pay
 * month. Listing and summary share selectRecords, which keeps them within the caller's
 * organisation and branches.
 */
#include "mock/team/attendance_mock.h"

#include "mock/db.h"
#include "mock/persona.h"
#include "mock/request.h"
#include "mock/server.h"
#include "mock/team/payroll.h"
#include "mock/team/reads.h"
#include "mock/team/seed.h"
#include "state/ports/time.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace velto::mock::team {

namespace json = boost::json;

namespace {

const QString kRecords = QStringLiteral("attendance_records");
// Stands in when a branch has no timezone, and when the zone rules give no instant for the
// branch's own zone.
const QString kCairo = QStringLiteral("Africa/Cairo");

// What deriveMinutes works out. The minutes start at 0 and are not allowed below it, so a missing
// time leaves its figures at 0.
struct DerivedMinutes
{
    std::int64_t late = 0;
    std::int64_t worked = 0;
    std::int64_t earlyLeave = 0;
    std::int64_t overtime = 0;
    QString status;
};

// A missing key, a null and a value that is not text read as no instant, which deriveMinutes takes
// as a time not known.
std::optional<qint64> rowInstant(const json::object &row, std::string_view key)
{
    const json::value *value = row.if_contains(key);
    if (!value || !value->is_string())
        return std::nullopt;
    return parseIsoMillis(teamText(row, key));
}

// Whole minutes from a to b, the fraction dropped toward zero.
std::int64_t minutesBetween(qint64 a, qint64 b)
{
    // For instance, 90 seconds give 1 and minus 90 seconds give -1, so being less than a minute
    // late counts as 0.
    return (b - a) / kMillisPerMinute;
}

// Gives 0 for a missing shift, key or number, so callers can subtract the result without a check.
// Fractions are rounded to the nearest whole, 7.5 to 8. The summary uses it on attendance rows as
// well.
std::int64_t shiftWholeNumber(const json::object *shift, std::string_view key)
{
    if (!shift)
        return 0;
    const json::value *value = shift->if_contains(key);
    if (!value || !value->is_number())
        return 0;
    return static_cast<std::int64_t>(std::round(value->to_number<double>()));
}

// Works from whichever times are known. Take a shift from 09:00 to 17:00 with 10 minutes of grace,
// an unpaid break of 30 and an overtime threshold of 15, and a stay from 09:15 to 17:40. Late is
// 15 - 10 = 5, worked is 505 - 30 = 475, early leave is 0 and overtime is 40 - 15 = 25. Half the
// schedule is 240, which 475 passes, so the status is "late".
DerivedMinutes deriveMinutes(std::optional<qint64> in, std::optional<qint64> out,
                             std::optional<qint64> start, std::optional<qint64> end,
                             const json::object *shift)
{
    DerivedMinutes d;
    // The grace is taken off the delay, not just used as a limit: 15 minutes late with 10 of grace
    // counts as 5.
    if (start && in)
        d.late = std::max<std::int64_t>(0, minutesBetween(*start, *in)
                                               - shiftWholeNumber(shift, "grace_minutes"));
    if (in && out) {
        d.worked = std::max<std::int64_t>(0, minutesBetween(*in, *out));
        // The break is deducted only when paid_break is an explicit false. Without the field, or
        // without a shift, the whole stay counts as worked.
        const json::value *paid = shift ? shift->if_contains("paid_break") : nullptr;
        if (paid && paid->is_bool() && !paid->get_bool())
            d.worked
                = std::max<std::int64_t>(0, d.worked - shiftWholeNumber(shift, "break_minutes"));
    }
    // Needs no check-in. Leaving is either before or after the scheduled end, so at most one of
    // the two figures is above 0.
    if (end && out) {
        d.earlyLeave = std::max<std::int64_t>(0, minutesBetween(*out, *end));
        // Like the grace, the threshold comes off the total: staying 15 minutes past the end with
        // a threshold of 15 gives 0, and 40 minutes give 25.
        d.overtime = std::max<std::int64_t>(
            0, minutesBetween(*end, *out) - shiftWholeNumber(shift, "overtime_threshold_minutes"));
    }
    // Without a check-out the day cannot be judged by its length, so "half_day" is not possible
    // here; a check-in alone gives "present" or "late".
    if (!out) {
        d.status = !in ? QStringLiteral("absent")
                       : (d.late >= 1 ? QStringLiteral("late") : QStringLiteral("present"));
    } else if (!in) {
        // A check-out with no check-in does not prove attendance, and worked is still 0.
        d.status = QStringLiteral("absent");
    } else {
        // The shift's own threshold is preferred, then half of the scheduled time, and with
        // neither it stays at 0.
        std::int64_t threshold = 0;
        const json::value *own = shift ? shift->if_contains("half_day_threshold_minutes") : nullptr;
        if (own && own->is_number())
            threshold = static_cast<std::int64_t>(std::round(own->to_number<double>()));
        else if (start && end)
            threshold = minutesBetween(*start, *end) / 2;
        // Keeps the threshold at 1 or more, so a check-in and check-out within the same minute,
        // with 0 worked, gives "half_day" even without a schedule.
        threshold = std::max<std::int64_t>(threshold, 1);
        if (d.worked < threshold)
            d.status = QStringLiteral("half_day");
        else
            d.status = d.late >= 1 ? QStringLiteral("late") : QStringLiteral("present");
    }
    return d;
}

// Stops a check-in for a shift that a colleague is already covering, which would count two people
// for one shift. Without a shift id there is no shift to compare, so it passes.
void refuseIfCovered(const MockRequest &request, const QString &employeeId, const QString &date,
                     const std::optional<QString> &shiftId)
{
    if (!shiftId)
        return;
    // A cover is stored on the colleague's own record, which names the absent person in
    // covered_employee_id. Pending and confirmed covers block; a rejected one does not.
    const MockRow cover = request.db().table(kRecords).firstWhere([&](const json::object &row) {
        const QString status = teamText(row, "cover_status");
        return teamText(row, "covered_employee_id") == employeeId
               && teamText(row, "business_date") == date
               && teamText(row, "work_shift_id") == *shiftId
               && teamText(row, "employee_id") != employeeId
               && (status == u"pending" || status == u"confirmed");
    });
    if (!cover)
        return;
    const QString name = teamText(*cover, "employee_name");
    // The name goes into the message and also into the details, so a client need not pick it out
    // of the text.
    request.fail(MockResponse::error(
        409,
        name
            + QStringLiteral(" is covering this shift. A manager ends or rejects the cover first."),
        QStringLiteral("SHIFT_COVERED"), std::nullopt, std::nullopt,
        json::object{{"coverer_name", jsonString(name)}}));
}

// Refuses a range that runs backwards, cannot be read or is too wide. Order is tested first, so
// two unreadable values may be reported as backwards.
void refuseBadRange(const MockRequest &request, const QString &from, const QString &to)
{
    // Compares text, which matches calendar order for dates written as year, month, day with
    // leading zeros. Equal dates pass as a range of one day.
    if (to < from)
        request.fail(MockResponse::error(400, QStringLiteral("`to` is before `from`"),
                                         QStringLiteral("RANGE_BACKWARDS")));
    // Turns a date into a day number, so the width below is a plain subtraction.
    const auto days = [&](const QString &date) -> std::optional<qint64> {
        const auto ms = parseIsoMillis(date);
        if (!ms)
            return std::nullopt;
        return *ms / kMillisPerDay;
    };
    const auto a = days(from);
    const auto b = days(to);
    // A date that does not read cannot bound a range.
    if (!a || !b)
        request.badRequest(QStringLiteral("Query deserialize error: from and to are dates"));
    // The width is the difference of the two day numbers: 400 passes and 401 is refused.
    if (*b - *a > 400)
        request.fail(MockResponse::error(
            400, QStringLiteral("Range too wide — at most 400 days per request"),
            QStringLiteral("RANGE_TOO_WIDE"), std::nullopt, std::nullopt,
            json::object{{"max_days", 400}}));
}

// Accepts the same five statuses that the summary counts. The word "derived", which a correction
// may send, is not among them, so its caller has to set it aside first.
void refuseUnknownStatus(const MockRequest &request, const QString &status)
{
    static const QStringList known{QStringLiteral("present"), QStringLiteral("late"),
                                   QStringLiteral("absent"), QStringLiteral("half_day"),
                                   QStringLiteral("on_leave")};
    if (!known.contains(status))
        request.badRequest(QStringLiteral("Unknown attendance status '") + status
                           + QStringLiteral("' — expected one of present, late, absent, "
                                            "half_day, on_leave"));
}

// Adds month_closed to a copy. The flag depends on the pay period and is worked out at each read
// instead of being stored, where it would go stale once a month closes.
json::object recordAsRead(MockDb &db, const json::object &row)
{
    json::object read = row;
    read["month_closed"]
        = payClosedAt(db, teamText(row, "org_id"), teamText(row, "business_date")).has_value();
    return read;
}

// An unknown branch and one with an empty timezone both get the fallback, so the result is not
// empty.
QString branchZone(MockDb &db, const QString &branchId)
{
    const MockRow branch = db.table(QStringLiteral("branches")).find(branchId);
    const QString zone = branch ? teamText(*branch, "timezone") : QString();
    return zone.isEmpty() ? kCairo : zone;
}

// Gathers the records for a list or summary. Either end of the range may be left out, and a date
// equal to an end is included.
MockRows selectRecords(const MockRequest &request, const boost::json::object &filters,
                       const std::optional<QString> &from, const std::optional<QString> &to)
{
    MockRowQuery query;
    query.filters = filters;
    // Set after the caller's filters are copied, so the organisation of the request wins whatever
    // they contain.
    query.filters["org_id"] = jsonString(request.orgId());
    // No value here means that the persona is not limited to certain branches; an empty list would
    // let no record through.
    const auto seen = personaBranchIds(request.persona());
    query.where = [&](const json::object &row) {
        const QString date = teamText(row, "business_date");
        // Dates are compared as text, as in refuseBadRange.
        if ((from && date < *from) || (to && date > *to))
            return false;
        return !seen
               || std::find(seen->begin(), seen->end(), teamText(row, "branch_id")) != seen->end();
    };
    return request.db().table(kRecords).query(query);
}

// Keeps a parameter that was not sent as null, so the filter keys can be filled in without a
// branch for each.
json::value queryValueJson(const std::optional<QString> &value)
{
    return value ? json::value(jsonString(*value)) : json::value(nullptr);
}

// Lists records by date range, or without one as a queue of pending covers or overtime.
MockResponse listRecords(const MockRequest &request)
{
    const auto branchId = request.q(QStringLiteral("branch_id"));
    request.requireCap("hr.attendance.read", branchId);
    const auto status = request.q(QStringLiteral("status"));
    if (status)
        refuseUnknownStatus(request, *status);
    // The two query parameters that have a fixed set of values, with the values each accepts.
    const std::pair<const char *, QStringList> checks[] = {
        {"cover_status",
         {QStringLiteral("pending"), QStringLiteral("confirmed"), QStringLiteral("rejected")}},
        {"overtime_status",
         {QStringLiteral("pending"), QStringLiteral("approved"), QStringLiteral("rejected")}},
    };
    // Becomes true when either parameter asks for "pending"; the other values do not lift the need
    // for a date range.
    bool queue = false;
    for (const auto &[key, allowed] : checks) {
        const auto value = request.q(QString::fromLatin1(key));
        if (value && !allowed.contains(*value))
            request.badRequest(QString::fromLatin1(key) + QStringLiteral(" is one of ")
                               + allowed.join(QStringLiteral(", ")));
        queue = queue || value == u"pending";
    }
    const auto from = request.q(QStringLiteral("from"));
    const auto to = request.q(QStringLiteral("to"));
    // Both dates are checked as a range. One date alone is refused, even for a queue, and no dates
    // at all are accepted only for a queue: cover_status=pending passes by itself,
    // cover_status=confirmed does not.
    if (from && to)
        refuseBadRange(request, *from, *to);
    else if (from || to || !queue)
        request.fail(MockResponse::error(400, QStringLiteral("Pick a date range (from and to)."),
                                         QStringLiteral("RANGE_REQUIRED")));
    json::object filters;
    for (const char *key :
         {"branch_id", "employee_id", "status", "cover_status", "overtime_status"})
        filters[key] = queryValueJson(request.q(QString::fromLatin1(key)));
    MockRows rows = selectRecords(request, filters, from, to);
    // Newest date first, and within a date by name without regard to case.
    const auto before = [](const MockRow &a, const MockRow &b) {
        const int dates
            = compareJson(a->if_contains("business_date"), b->if_contains("business_date"));
        if (dates != 0)
            return dates > 0;
        return teamText(*a, "employee_name").toLower() < teamText(*b, "employee_name").toLower();
    };
    // A stable sort keeps records with the same date and name in the order in which the query gave
    // them.
    sortRowsStably(rows, before);
    json::array out;
    for (const MockRow &row : rows)
        out.push_back(recordAsRead(request.db(), *row));
    return MockResponse::ok(out);
}

// Adds up the records of a range into one line for each employee. Unlike the list, it needs both
// dates and has no queue form.
MockResponse summarizeRecords(const MockRequest &request)
{
    const auto branchId = request.q(QStringLiteral("branch_id"));
    request.requireCap("hr.attendance.read", branchId);
    const auto from = request.q(QStringLiteral("from"));
    const auto to = request.q(QStringLiteral("to"));
    if (!from)
        request.badRequest(QStringLiteral("Query deserialize error: missing field `from`"));
    if (!to)
        request.badRequest(QStringLiteral("Query deserialize error: missing field `to`"));
    refuseBadRange(request, *from, *to);
    json::object filters{{"branch_id", queryValueJson(branchId)},
                         {"employee_id", queryValueJson(request.q(QStringLiteral("employee_id")))}};
    // Employees without a record in the range do not appear, and an empty range gives an empty
    // array.
    std::vector<json::object> groups;
    for (const MockRow &row : selectRecords(request, filters, from, to)) {
        const QString employeeId = teamText(*row, "employee_id");
        auto group = std::find_if(groups.begin(), groups.end(), [&](const json::object &g) {
            return teamText(g, "employee_id") == employeeId;
        });
        if (group == groups.end()) {
            // The employee's current name is preferred over the one copied onto the record, so a
            // renamed person shows up under the new name. The copy serves when the employee row is
            // gone or has no name.
            const json::object *employee = teamEmployeeRow(request.db(), employeeId);
            const QString name = employee && employee->contains("name")
                                     ? teamText(*employee, "name")
                                     : teamText(*row, "employee_name");
            // The counters start as integers, since the additions below read them with as_int64,
            // which throws for any other kind of number.
            groups.push_back(json::object{{"employee_id", jsonString(employeeId)},
                                          {"employee_name", jsonString(name)},
                                          {"present_days", 0},
                                          {"late_days", 0},
                                          {"absent_days", 0},
                                          {"half_days", 0},
                                          {"leave_days", 0},
                                          {"total_late_minutes", 0},
                                          {"total_overtime_minutes", 0},
                                          {"total_worked_minutes", 0}});
            // push_back may move the vector's elements and invalidates the old end iterator, so
            // the new group has to be looked up again.
            group = groups.end() - 1;
        }
        const QString status = teamText(*row, "status");
        // A status outside the five gives no counter: the record adds no day, but its minutes
        // still go into the totals.
        const char *counter = status == u"present"    ? "present_days"
                              : status == u"late"     ? "late_days"
                              : status == u"absent"   ? "absent_days"
                              : status == u"half_day" ? "half_days"
                              : status == u"on_leave" ? "leave_days"
                                                      : nullptr;
        if (counter)
            (*group)[counter] = (*group)[counter].as_int64() + 1;
        const std::pair<const char *, const char *> sums[]
            = {{"total_late_minutes", "late_minutes"},
               {"total_overtime_minutes", "overtime_minutes"},
               {"total_worked_minutes", "worked_minutes"}};
        // A minutes field that is missing or no number adds 0.
        for (const auto &[total, field] : sums)
            (*group)[total] = (*group)[total].as_int64() + shiftWholeNumber(row.get(), field);
    }
    // Orders by name without regard to case; people with the same name stay in the order in which
    // their records turned up.
    std::stable_sort(
        groups.begin(), groups.end(), [](const json::object &a, const json::object &b) {
            return teamText(a, "employee_name").toLower() < teamText(b, "employee_name").toLower();
        });
    json::array out(groups.begin(), groups.end());
    return MockResponse::ok(out);
}

// A key holding a number, null or any other value that is not text is treated as if it had not
// been sent.
std::optional<QString> bodyText(const json::object &body, std::string_view key)
{
    const json::value *value = body.if_contains(key);
    if (!value || !value->is_string())
        return std::nullopt;
    return teamText(body, key);
}

// A sent instant that does not read is refused rather than stored beside derived minutes.
std::optional<qint64> sentInstant(const MockRequest &request, const json::object &body,
                                  std::string_view key)
{
    // Keeps two cases apart: a time that was not sent is no error and gives no value, while one
    // that was sent but cannot be read ends the request.
    const auto text = bodyText(body, key);
    if (!text)
        return std::nullopt;
    const auto ms = parseIsoMillis(*text);
    if (!ms)
        request.badRequest(QStringLiteral("Json deserialize error: ") + QString::fromLatin1(key)
                           + QStringLiteral(" is not a date-time"));
    return ms;
}

json::value isoOrNull(std::optional<qint64> ms)
{
    return ms ? json::value(jsonString(isoMillis(*ms))) : json::value(nullptr);
}

} // namespace

// Turns a date and a clock time in a zone into an instant. Anything after the minutes is ignored,
// so "09:30:00" gives 9 and 30, and a missing or unreadable part counts as 0, so "9" means 09:00.
std::optional<qint64> teamWallClock(state::TimePort &zones, const QString &zone,
                                    const QString &date, const QString &time)
{
    const QStringList parts = time.split(QLatin1Char(':'));
    const int hour = parts.value(0).toInt();
    const int minute = parts.value(1).toInt();
    // The zone rules may give no instant for this zone; the same clock time is then tried in the
    // fallback zone, and that result may be empty too.
    if (auto at = zones.localInstant(date.toStdString(), hour, minute, zone.toStdString()))
        return *at;
    return zones.localInstant(date.toStdString(), hour, minute, kCairo.toStdString());
}

// Finds the end of a shift that may run past midnight. From 09:00 to 17:00 the end is on the same
// date; from 22:00 to 06:00 the end on that date lies before the start, so 06:00 of the next day
// is taken.
std::optional<qint64> teamShiftEnd(state::TimePort &zones, const QString &zone, const QString &date,
                                   const QString &start, const QString &end)
{
    const auto from = teamWallClock(zones, zone, date, start);
    const auto sameDay = teamWallClock(zones, zone, date, end);
    if (!from || !sameDay)
        return std::nullopt;
    // Strictly later: a shift whose start and end are equal ends on the next day.
    if (*sameDay > *from)
        return sameDay;
    // The clock time is resolved again for the next date instead of adding 24 hours, so a clock
    // change during the night is accounted for.
    return teamWallClock(zones, zone, teamAddDays(date, 1), end);
}

namespace {

// A manual record: checked against the employee, the branch, the open pay period, its times and
// any record of the same day and shift; scheduled times from its shift.
MockResponse createManualRecord(const MockRequest &request, state::TimePort &zones)
{
    // First checked without a branch, before the body is read, and again below once the body has
    // named the branch.
    request.requireCap("hr.attendance.create");
    const json::object body = request.json();
    const auto branchId = bodyText(body, "branch_id");
    const auto employeeId = bodyText(body, "employee_id");
    const auto date = bodyText(body, "business_date");
    if (!branchId || !employeeId || !date)
        request.fail(
            MockResponse::error(422, QStringLiteral("Json deserialize error: missing field")));
    request.requireCap("hr.attendance.create", *branchId);
    // An employee of another organisation is answered like an unknown one.
    const json::object *employee = teamEmployeeRow(request.db(), employeeId);
    if (!employee || teamText(*employee, "org_id") != request.orgId())
        request.notFound(QStringLiteral("Employee not found"));
    // A record counts towards pay, so a closed month refuses it before the remaining fields are
    // looked at.
    payAssertOpen(request, request.orgId(), *date, QStringLiteral("an attendance record"));
    // Trimmed before the test, so a reason made of spaces counts as missing.
    const QString reason = bodyText(body, "reason").value_or(QString()).trimmed();
    if (reason.isEmpty())
        request.badRequest(QStringLiteral("A manual attendance record needs a reason"));
    const auto in = sentInstant(request, body, "check_in_at");
    const auto out = sentInstant(request, body, "check_out_at");
    // Equal times pass and give 0 worked minutes.
    if (in && out && *out < *in)
        request.badRequest(QStringLiteral("Check-out is before check-in"));
    // A check-out alone would derive "absent" beside a leaving time. A record with neither time is
    // allowed, for instance to note an absence.
    if (out && !in)
        request.badRequest(QStringLiteral("A check-out needs a check-in"));
    const MockRow branch = request.db().table(QStringLiteral("branches")).find(*branchId);
    if (!branch)
        request.notFound(QStringLiteral("Branch not found"));
    if (teamText(*branch, "org_id") != request.orgId())
        request.fail(MockResponse::forbidden(
            QStringLiteral("That branch belongs to a different organization")));
    const auto shiftId = bodyText(body, "work_shift_id");
    // A cover matters only when the employee is said to have come in; an absence can be recorded
    // while a colleague covers the shift.
    if (in)
        refuseIfCovered(request, *employeeId, *date, shiftId);
    const auto status = bodyText(body, "status");
    if (status)
        refuseUnknownStatus(request, *status);
    // One record is allowed per employee, date and shift. Two records without a shift match each
    // other too, since empty optionals compare equal. Records in which the employee covered for
    // someone else are left out, so covering does not block a record of their own.
    const bool exists
        = static_cast<bool>(request.db().table(kRecords).firstWhere([&](const json::object &row) {
              const json::value *shift = row.if_contains("work_shift_id");
              const std::optional<QString> rowShift
                  = shift && shift->is_string() ? std::optional(teamText(row, "work_shift_id"))
                                                : std::nullopt;
              return teamText(row, "employee_id") == *employeeId
                     && teamText(row, "business_date") == *date && rowShift == shiftId
                     && mockUnset(row, "covered_employee_id");
          }));
    if (exists)
        request.fail(
            MockResponse::error(409,
                                QStringLiteral("This employee already has a record for that "
                                               "day and shift — correct it instead"),
                                QStringLiteral("RECORD_EXISTS")));
    // Without a shift, or with an id that finds no row, the scheduled times stay empty, and late,
    // early leave and overtime come out as 0.
    const MockRow shift
        = shiftId ? request.db().table(QStringLiteral("work_shifts")).find(*shiftId) : nullptr;
    std::optional<qint64> start;
    std::optional<qint64> end;
    // The shift's clock times are read in the zone of the branch, on the business date.
    if (shift) {
        const QString zone = branchZone(request.db(), *branchId);
        start = teamWallClock(zones, zone, *date, teamText(*shift, "start_time"));
        end = teamShiftEnd(zones, zone, *date, teamText(*shift, "start_time"),
                           teamText(*shift, "end_time"));
    }
    // Derived even when a status was sent: that status replaces the derived one, while the minutes
    // still follow from the times.
    const DerivedMinutes derived = deriveMinutes(in, out, start, end, shift.get());
    // Notes that are blank or not text are stored as null; others are kept as sent, outer spaces
    // included.
    const json::value *notes = body.if_contains("notes");
    const bool hasNotes
        = notes && notes->is_string() && !teamText(body, "notes").trimmed().isEmpty();
    const QString userId = personaUserId(request.persona());
    // Keeps the scheduled times and the names of employee and shift on the record, so later reads
    // need no lookup for them. status_overridden records whether the status was chosen by hand,
    // which a later correction respects.
    const json::object row{
        {"org_id", jsonString(request.orgId())},
        {"employee_id", jsonString(*employeeId)},
        {"employee_name", employee->contains("name") ? employee->at("name") : json::value()},
        {"branch_id", jsonString(*branchId)},
        {"work_shift_id", queryValueJson(shiftId)},
        {"work_shift_name", shift ? shift->at("name") : json::value(nullptr)},
        {"business_date", jsonString(*date)},
        {"status", jsonString(status.value_or(derived.status))},
        {"scheduled_start_at", isoOrNull(start)},
        {"scheduled_end_at", isoOrNull(end)},
        {"check_in_at", isoOrNull(in)},
        {"check_out_at", isoOrNull(out)},
        {"check_in_method", in ? json::value("manual") : json::value(nullptr)},
        {"check_out_method", out ? json::value("manual") : json::value(nullptr)},
        {"late_minutes", derived.late},
        {"early_leave_minutes", derived.earlyLeave},
        {"overtime_minutes", derived.overtime},
        {"worked_minutes", derived.worked},
        {"is_manual", true},
        {"tracking_off", false},
        {"notes", hasNotes ? *notes : json::value(nullptr)},
        {"edit_reason", jsonString(reason)},
        {"created_by", jsonString(userId)},
        {"edited_by", jsonString(userId)},
        {"status_overridden", status.has_value()},
    };
    const json::object &stored = request.db().table(kRecords).insert(row);
    return MockResponse::created(recordAsRead(request.db(), stored));
}

// A correction: new times (the method says where each came from) and the status derived again
// unless it is sent or was set by hand.
MockResponse correctRecord(const MockRequest &request)
{
    // Checked without a branch first; the branch comes from the record found below, not from the
    // body.
    request.requireCap("hr.attendance.edit");
    const QString id = request.param(QStringLiteral("id"));
    const MockRow record = request.db().table(kRecords).find(id);
    if (!record || teamText(*record, "org_id") != request.orgId())
        request.notFound(QStringLiteral("Attendance record not found"));
    request.requireCap("hr.attendance.edit", teamText(*record, "branch_id"));
    const json::object body = request.json();
    const QString reason = bodyText(body, "reason").value_or(QString()).trimmed();
    if (reason.isEmpty())
        request.badRequest(QStringLiteral("A correction needs a reason"));
    const QString date = teamText(*record, "business_date");
    payAssertOpen(request, request.orgId(), date, QStringLiteral("a correction"));
    // A time that is left out, or sent as null, keeps the stored one, so a correction can change
    // or add a time but not remove it.
    const auto newIn = sentInstant(request, body, "check_in_at");
    const auto newOut = sentInstant(request, body, "check_out_at");
    const auto oldIn = rowInstant(*record, "check_in_at");
    const auto oldOut = rowInstant(*record, "check_out_at");
    // The cover check applies only when the correction adds a first check-in. Moving an existing
    // one does not claim the shift anew, and a record that is itself a cover is exempt.
    if (newIn && !oldIn && mockUnset(*record, "covered_employee_id")) {
        const json::value *shift = record->if_contains("work_shift_id");
        refuseIfCovered(request, teamText(*record, "employee_id"), date,
                        shift && shift->is_string()
                            ? std::optional(teamText(*record, "work_shift_id"))
                            : std::nullopt);
    }
    const auto in = newIn ? newIn : oldIn;
    const auto out = newOut ? newOut : oldOut;
    // Tested on the merged times, so a new check-in is also held against the stored check-out.
    if (in && out && *out < *in)
        request.badRequest(QStringLiteral("Check-out is before check-in"));
    const MockRow shift = request.db()
                              .table(QStringLiteral("work_shifts"))
                              .find(teamText(*record, "work_shift_id"));
    // The scheduled times are those stored on the record, whereas grace, break and thresholds come
    // from the shift as it is now. A shift that has since been given other hours therefore does
    // not move this record's schedule.
    const DerivedMinutes derived
        = deriveMinutes(in, out, rowInstant(*record, "scheduled_start_at"),
                        rowInstant(*record, "scheduled_end_at"), shift.get());
    // Three cases follow. One of the known statuses is taken and marked as overridden; "derived"
    // returns to the worked-out status and clears the mark; and with nothing sent, a status set by
    // hand earlier stays, while any other is derived again.
    const auto sent = bodyText(body, "status");
    if (sent && *sent != u"derived")
        refuseUnknownStatus(request, *sent);
    QString status = derived.status;
    bool overridden = false;
    if (sent && *sent != u"derived") {
        status = *sent;
        overridden = true;
    } else if (!sent) {
        const json::value *flag = record->if_contains("status_overridden");
        if (flag && flag->is_bool() && flag->get_bool()) {
            status = teamText(*record, "status");
            overridden = true;
        }
    }
    // Says where a time came from. Moving a check-in from 09:15 to 09:00 gives "correction", while
    // sending 09:15 again keeps the stored method.
    const auto method = [&](std::optional<qint64> now, std::optional<qint64> before,
                            std::string_view key) -> json::value {
        // Reached when there is no time or it did not change. A time without a stored method is
        // labelled "manual"; otherwise the stored value stays, or null.
        if (!now || now == before) {
            if (now && mockUnset(*record, key))
                return "manual";
            const json::value *stored = record->if_contains(key);
            return stored ? *stored : json::value(nullptr);
        }
        return "correction";
    };
    // Minutes and status are written together with the times they were derived from, so the record
    // does not mix old and new figures.
    const json::object patch{
        {"check_in_method", method(in, oldIn, "check_in_method")},
        {"check_out_method", method(out, oldOut, "check_out_method")},
        {"check_in_at", isoOrNull(in)},
        {"check_out_at", isoOrNull(out)},
        {"status", jsonString(status)},
        {"late_minutes", derived.late},
        {"early_leave_minutes", derived.earlyLeave},
        {"overtime_minutes", derived.overtime},
        {"worked_minutes", derived.worked},
        {"status_overridden", overridden},
        {"edit_reason", jsonString(reason)},
        {"edited_by", jsonString(personaUserId(request.persona()))},
    };
    const json::object &updated = request.db().table(kRecords).update(id, patch);
    return MockResponse::ok(recordAsRead(request.db(), updated));
}

} // namespace

// Connects the four operations to their handlers. Missing zone rules are refused here, at
// registration, rather than at the first manual record.
void registerAttendanceMocks(MockServer &server, MockDb &db, std::shared_ptr<state::TimePort> zones)
{
    if (!zones)
        throw std::invalid_argument("The attendance answers need the zone rules");
    (void)db.table(kRecords);
    server.onOperation("list_attendance", listRecords);
    server.onOperation("attendance_summary", summarizeRecords);
    // The handler keeps its own share of the zone rules, so they live as long as it does.
    // Corrections do without them, because they reuse the instants stored on the record.
    server.onOperation("create_manual_record", [zones](const MockRequest &request) {
        return createManualRecord(request, *zones);
    });
    server.onOperation("correct_record", correctRecord);
}

} // namespace velto::mock::team
