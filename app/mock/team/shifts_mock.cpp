/*
 * Answers the mock server's operations for listing, creating, changing and deleting work shifts,
 * and for listing, creating and deleting the assignments that put employees on them.
 * registerShiftsMocks binds one handler to each operation, and the handlers share their state
 * through the work_shifts and schedule_assignments tables. A handler first checks capability and
 * organisation, then validates the body, then looks for conflicts, and writes last, so a refused
 * request changes nothing. A failed check ends the handler at once with an error answer. Shifts go
 * out through shiftAsRead, which fills defaults and adds derived fields. Assignments keep a copy
 * of the shift's name, which updateShift renews.
 */
#include "mock/team/shifts_mock.h"

#include "mock/db.h"
#include "mock/persona.h"
#include "mock/request.h"
#include "mock/server.h"
#include "mock/team/reads.h"
#include "mock/team/seed.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <vector>

namespace velto::mock::team {

namespace json = boost::json;

namespace {

const QString kWorkShifts = QStringLiteral("work_shifts");
const QString kAssignments = QStringLiteral("schedule_assignments");

// A missing or null value becomes the text "null", which matches no time. The callers build on
// that: minutesOf reads it as 0, and a lookup by that text is meant to find nothing.
QString textForm(const json::value *value)
{
    if (!value || value->is_null())
        return QStringLiteral("null");
    return mockValueText(*value);
}

// Brings "07:00" to "07:00:00" and leaves other lengths as they are. With one common form, times
// can be compared and sorted as text.
QString withSeconds(const json::value *value)
{
    const QString text = textForm(value);
    return text.size() == 5 ? text + QStringLiteral(":00") : text;
}

// "07:30:00" gives 7 * 60 + 30 = 450, and the seconds are ignored. Parts that are missing or no
// number count as 0, because value() and toInt() fall back to empty text and 0.
int minutesOf(const json::value *value)
{
    const QStringList parts = textForm(value).split(QLatin1Char(':'));
    return parts.value(0).toInt() * 60 + parts.value(1).toInt();
}

// An end at or before the start belongs to the next day. 22:00 to 06:00 is 360 - 1320 = -960, plus
// 1440 gives 480 minutes. Equal times come out as a full day, never as 0.
int spanMinutes(const json::value *start, const json::value *end)
{
    const int d = minutesOf(end) - minutesOf(start);
    return d > 0 ? d : d + 1440;
}

// A missing or unreadable valid_days means every day, while an empty array stays empty. Fractions
// are cut off, so 2.9 counts as 2, and entries that aren't numbers are skipped.
std::vector<int> shiftDays(const json::object &shift)
{
    const json::value *days = shift.if_contains("valid_days");
    if (!days || !days->is_array())
        return {0, 1, 2, 3, 4, 5, 6};
    std::vector<int> out;
    for (const json::value &day : days->get_array()) {
        if (day.is_number())
            out.push_back(static_cast<int>(std::trunc(day.to_number<double>())));
    }
    return out;
}

json::array shiftDayTimes(const json::object &shift)
{
    const json::value *times = shift.if_contains("day_times");
    return times && times->is_array() ? times->get_array() : json::array();
}

bool hasDay(const std::vector<int> &days, int day)
{
    return std::find(days.begin(), days.end(), day) != days.end();
}

// Gives the longest allowed presence in minutes. Without a business row or a numeric limit it is
// 10 hours, so 600. A limit of 8.5 hours gives 510.
int presenceCap(MockDb &db, const QString &orgId)
{
    double hours = 10;
    // The organisation's business row, not a branch's row that may come first in the table.
    const json::object *settings = teamBusinessRules(db, orgId);
    if (settings) {
        const json::value *limit = settings->if_contains("limit_presence_hours");
        if (limit && limit->is_number())
            hours = limit->to_number<double>();
    }
    return static_cast<int>(std::round(hours * 60));
}

// The code is there for programs and the message for people, while vars repeats the values used in
// the message. Because this never returns, callers may go on to use the row or pointer they have
// just checked.
[[noreturn]] void failWithCode(const MockRequest &request, int status, const char *code,
                               const QString &message, const std::optional<json::object> &vars = {})
{
    request.fail(MockResponse::error(status, message, QString::fromLatin1(code), std::nullopt,
                                     std::nullopt, vars));
}

// A shift of another organisation gets the same 404 as one that doesn't exist, so the answer
// doesn't reveal it. The result is a reference to the found row, not a copy, so callers copy out
// what they still need after changing the table.
json::object &shiftBlock(const MockRequest &request, const QString &shiftId)
{
    const MockRow shift = request.db().table(kWorkShifts).find(shiftId);
    if (!shift || teamText(*shift, "org_id") != request.orgId())
        failWithCode(request, 404, "SHIFT_NOT_FOUND", QStringLiteral("Work shift not found"));
    return *shift;
}

// The order decides the answer: an unknown branch is a 404, a branch of another organisation is
// forbidden, and only then does the capability at that branch count.
void requireShiftCapAt(const MockRequest &request, std::string_view capability,
                       const QString &branchId)
{
    const MockRow branch = request.db().table(QStringLiteral("branches")).find(branchId);
    if (!branch)
        failWithCode(request, 404, "BRANCH_NOT_FOUND", QStringLiteral("Branch not found"));
    if (teamText(*branch, "org_id") != request.orgId())
        request.fail(MockResponse::forbidden(QStringLiteral("Branch belongs to a different org")));
    request.requireCap(capability, branchId);
}

// A shift with a branch needs the capability there. A shift without one touches every branch, so
// the capability alone isn't enough: a persona limited to certain branches is refused as well.
void requireShiftScope(const MockRequest &request, std::string_view capability,
                       const std::optional<QString> &branchId)
{
    if (branchId) {
        requireShiftCapAt(request, capability, *branchId);
        return;
    }
    request.requireCap(capability);
    if (personaBranchIds(request.persona())) {
        const MockCapability *known = mockCapability(capability);
        const QString key = QString::fromLatin1(capability);
        // An unknown capability has no label, so its key takes that place in the message.
        const QString label = known ? QString::fromStdString(known->labelEn) : key;
        request.fail(MockResponse::forbidden(QStringLiteral("This needs ") + label
                                             + QStringLiteral(" for every branch (") + key
                                             + QStringLiteral(").")));
    }
}

// No value means organisation-wide. Null, a missing key and a value that isn't text all count as
// that, both for stored rows and for request bodies.
std::optional<QString> shiftBranchOf(const json::object &row)
{
    const json::value *branch = row.if_contains("branch_id");
    if (!branch || !branch->is_string())
        return std::nullopt;
    return QString::fromUtf8(branch->get_string().c_str());
}

// A time the service can read, "HH:MM" or "HH:MM:SS"; the shift forms never send anything else,
// and a stored shift without readable times would break every later answer that reads it.
bool isTimeText(const json::value *value)
{
    // Hours need two digits: "07:05" and "23:59:30" pass, "7:05" and "24:00" don't. withSeconds
    // depends on this, since it knows the short form by its five characters.
    static const QRegularExpression time(
        QStringLiteral("^([01][0-9]|2[0-3]):[0-5][0-9](:[0-5][0-9])?$"));
    return value && value->is_string()
           && time.match(QString::fromUtf8(value->get_string().c_str())).hasMatch();
}

// Both times are required, since a missing one fails the same test as a malformed one. The first
// bad field is the one reported.
void requireTimes(const MockRequest &request, const json::object &entry)
{
    for (const char *field : {"start_time", "end_time"}) {
        if (!isTimeText(entry.if_contains(field)))
            failWithCode(request, 400, "SHIFT_TIME_INVALID",
                         QStringLiteral("Json deserialize error: ") + QString::fromLatin1(field)
                             + QStringLiteral(" must be a time of day (HH:MM)"),
                         json::object{{"field", field}});
    }
}

// Lets a missing or null setting pass the test for negative values, because 0 is allowed there.
double numberOrZero(const json::object &body, const char *field)
{
    const json::value *value = body.if_contains(field);
    return value && value->is_number() ? value->to_number<double>() : 0;
}

// Checks the body of a create or an update and returns the trimmed name to store. The first broken
// rule ends the request, so the order of the checks decides which error a body with several
// mistakes gets.
QString validateShift(const MockRequest &request, const json::object &body)
{
    // Only a missing or null name is none: a name typed as the word "null" is a name.
    const json::value *nameValue = body.if_contains("name");
    const QString name
        = !nameValue || nameValue->is_null() ? QString() : mockValueText(*nameValue).trimmed();
    if (name.isEmpty())
        failWithCode(request, 400, "SHIFT_NAME_REQUIRED", QStringLiteral("Shift name is required"));
    // Two missing values count as the same. A body with neither time is therefore answered with
    // SHIFT_EMPTY, because this test runs before requireTimes.
    const auto same = [](const json::value *a, const json::value *b) {
        return (!a && !b) || (a && b && *a == *b);
    };
    if (same(body.if_contains("start_time"), body.if_contains("end_time")))
        failWithCode(request, 400, "SHIFT_EMPTY",
                     QStringLiteral("A shift cannot start and end at the same time"));
    requireTimes(request, body);
    // The message starts with a space because it is joined directly to the field name.
    const auto invalid = [&](const char *field, const char *message) {
        failWithCode(request, 400, "SHIFT_SETTING_INVALID",
                     QString::fromLatin1(field) + QString::fromLatin1(message),
                     json::object{{"field", field}});
    };
    // Zero is a valid value for these three. The type test has to stand apart, as numberOrZero
    // would read text as 0 and let it through.
    for (const char *field : {"grace_minutes", "break_minutes", "overtime_threshold_minutes"}) {
        const json::value *value = body.if_contains(field);
        if (value && !value->is_null() && !value->is_number())
            invalid(field, " must be a number");
        if (numberOrZero(body, field) < 0)
            invalid(field, " cannot be negative");
    }
    // Here zero is refused too. Null and missing pass, and the handlers then decide what gets
    // stored.
    for (const char *field :
         {"checkin_window_minutes", "half_day_threshold_minutes", "overtime_multiplier"}) {
        const json::value *value = body.if_contains(field);
        if (value && !value->is_null() && (!value->is_number() || value->to_number<double>() <= 0))
            invalid(field, " must be positive");
    }
    // Both bounds are excluded, so 0 and 100 are refused and 99.5 passes.
    for (const char *field : {"ot_day_multiplier", "ot_night_multiplier"}) {
        const json::value *value = body.if_contains(field);
        if (value && !value->is_null()
            && (!value->is_number() || value->to_number<double>() <= 0
                || value->to_number<double>() >= 100))
            invalid(field, " must be above 0 and below 100");
    }
    if (const json::value *days = body.if_contains("valid_days"); days && days->is_array()) {
        const json::array &list = days->get_array();
        // The empty list needs its own test, since any_of is false when there is nothing to look
        // at. An entry of 6.5 is refused as above 6, while 2.5 passes here and shiftDays cuts it
        // to 2.
        const bool bad = list.empty() || std::any_of(list.begin(), list.end(), [](const auto &d) {
                             return !d.is_number() || d.template to_number<double>() < 0
                                    || d.template to_number<double>() > 6;
                         });
        if (bad)
            failWithCode(request, 400, "SHIFT_DAYS_REQUIRED",
                         QStringLiteral(
                             "valid_days needs at least one day, 0 (Sunday) through 6 (Saturday)"));
    }
    if (const json::value *times = body.if_contains("day_times"); times && times->is_array()) {
        // Remembers the days already used, so that a second entry for the same day is refused.
        // Later code takes the first entry that matches a day and relies on there being one at
        // most.
        std::vector<double> seen;
        for (const json::value &entry : times->get_array()) {
            const json::value *day
                = entry.is_object() ? entry.get_object().if_contains("day_of_week") : nullptr;
            if (!day || !day->is_number() || day->to_number<double>() < 0
                || day->to_number<double>() > 6
                || std::find(seen.begin(), seen.end(), day->to_number<double>()) != seen.end())
                failWithCode(request, 400, "SHIFT_DAY_TIMES_INVALID",
                             QStringLiteral(
                                 "day_times: one entry per day, 0 (Sunday) through 6 (Saturday)"));
            seen.push_back(day->to_number<double>());
            // This needs no type test: an entry that isn't an object has no day and was refused
            // just above.
            const json::object &object = entry.get_object();
            if (same(object.if_contains("start_time"), object.if_contains("end_time")))
                failWithCode(request, 400, "SHIFT_EMPTY",
                             QStringLiteral("A shift cannot start and end at the same time"));
            requireTimes(request, object);
        }
    }
    return name;
}

// Refuses own times for a day on which the shift doesn't run. Call it after validateShift, because
// at() throws when an entry of the body has no day_of_week.
void timesOnDays(const MockRequest &request, const std::vector<int> &days,
                 const json::array &dayTimes)
{
    for (const json::value &entry : dayTimes) {
        const json::value &day = entry.at("day_of_week");
        // With days 0 to 4, an entry for day 5 fails. A fractional day such as 2.5 fails through
        // the second test, although its whole part 2 is among the days.
        if (!hasDay(days, static_cast<int>(day.to_number<double>()))
            || day.to_number<double>() != std::trunc(day.to_number<double>()))
            failWithCode(
                request, 400, "SHIFT_DAY_TIMES_OFF_DAY",
                QStringLiteral("day ") + mockValueText(day)
                    + QStringLiteral(" has its own times but isn't one of the block's days"),
                json::object{{"day_of_week", day}});
    }
}

// Null counts as not given, so the fallback applies to both cases.
json::value valueOr(const json::object &body, const char *field, const json::value &fallback)
{
    const json::value *value = body.if_contains(field);
    return value && !value->is_null() ? *value : fallback;
}

json::array daysArray(const std::vector<int> &days)
{
    json::array out;
    for (const int day : days)
        out.push_back(day);
    return out;
}

// The body's weekdays, or every day.
std::vector<int> bodyDays(const json::object &body)
{
    // For a new shift, leaving the weekdays out means all seven. updateShift doesn't use this,
    // because there the stored days must stay.
    const json::value *days = body.if_contains("valid_days");
    if (!days || days->is_null())
        return {0, 1, 2, 3, 4, 5, 6};
    return shiftDays(body);
}

MockResponse listShifts(const MockRequest &request)
{
    request.requireCap("hr.schedule.read");
    // Organisation-wide shifts are listed for everyone who may read the schedule, and shifts of
    // one branch only for personas who see that branch.
    MockRows rows = request.db().table(kWorkShifts).where([&](const json::object &row) {
        const auto branch = shiftBranchOf(row);
        return teamText(row, "org_id") == request.orgId()
               && (!branch || personaSeesBranch(request.persona(), *branch));
    });
    // Sorts by start time, then by name without regard to case. withSeconds makes "07:00" and
    // "07:00:00" tie, so that the name decides between them.
    const auto before = [](const MockRow &a, const MockRow &b) {
        const QString startA = withSeconds(a->if_contains("start_time"));
        const QString startB = withSeconds(b->if_contains("start_time"));
        if (startA != startB)
            return startA < startB;
        return teamText(*a, "name").toLower() < teamText(*b, "name").toLower();
    };
    sortRowsStably(rows, before);
    json::array out;
    for (const MockRow &row : rows)
        out.push_back(shiftAsRead(request.db(), *row));
    return MockResponse::ok(out);
}

MockResponse createShift(const MockRequest &request)
{
    // The plain capability is tested before the body is read. The scope test has to wait until the
    // branch is known from the body.
    request.requireCap("hr.schedule.create");
    const json::object body = request.json();
    const auto branch = shiftBranchOf(body);
    requireShiftScope(request, "hr.schedule.create", branch);
    const QString name = validateShift(request, body);
    const std::vector<int> days = bodyDays(body);
    const json::array dayTimes = shiftDayTimes(body);
    timesOnDays(request, days, dayTimes);
    // The main times are stored with seconds, but day_times are kept as they were sent and get
    // theirs in shiftAsRead. A setting left out or null takes its default here.
    const json::object row{
        {"org_id", jsonString(request.orgId())},
        {"branch_id", branch ? json::value(jsonString(*branch)) : json::value(nullptr)},
        {"name", jsonString(name)},
        {"start_time", jsonString(withSeconds(body.if_contains("start_time")))},
        {"end_time", jsonString(withSeconds(body.if_contains("end_time")))},
        {"grace_minutes", valueOr(body, "grace_minutes", 15)},
        {"break_minutes", valueOr(body, "break_minutes", 0)},
        {"paid_break", valueOr(body, "paid_break", true)},
        {"half_day_threshold_minutes", valueOr(body, "half_day_threshold_minutes", nullptr)},
        {"overtime_threshold_minutes", valueOr(body, "overtime_threshold_minutes", 15)},
        {"overtime_multiplier", valueOr(body, "overtime_multiplier", 1.5)},
        {"checkin_window_minutes", valueOr(body, "checkin_window_minutes", 120)},
        {"is_active", valueOr(body, "is_active", true)},
        {"valid_days", daysArray(days)},
        {"ot_day_multiplier", valueOr(body, "ot_day_multiplier", nullptr)},
        {"ot_night_multiplier", valueOr(body, "ot_night_multiplier", nullptr)},
        {"day_times", dayTimes},
    };
    const json::object &stored = request.db().table(kWorkShifts).insert(row);
    return MockResponse::created(shiftAsRead(request.db(), stored));
}

// Replaces some settings and keeps others, depending on the field, as the patch below shows. Name
// and both times must be in every request, because validateShift demands them.
MockResponse updateShift(const MockRequest &request)
{
    request.requireCap("hr.schedule.edit");
    json::object &shift = shiftBlock(request, request.param(QStringLiteral("id")));
    const json::object body = request.json();
    const auto oldBranch = shiftBranchOf(shift);
    requireShiftScope(request, "hr.schedule.edit", oldBranch);
    // A body without branch_id leaves the shift where it is, while an explicit null makes it
    // organisation-wide. A move needs the rights on both sides, the old branch and the new one.
    const auto newBranch = body.contains("branch_id") ? shiftBranchOf(body) : oldBranch;
    if (newBranch != oldBranch)
        requireShiftScope(request, "hr.schedule.edit", newBranch);
    const QString name = validateShift(request, body);
    const json::value *bodyDays = body.if_contains("valid_days");
    // Weekdays left out or null stay as stored, unlike on creation, where they become every day.
    const std::vector<int> days
        = bodyDays && !bodyDays->is_null() ? shiftDays(body) : shiftDays(shift);
    const json::value *bodyTimes = body.if_contains("day_times");
    // An empty array clears the own times, and anything that isn't an array keeps the stored ones.
    const json::array dayTimes
        = bodyTimes && bodyTimes->is_array() ? bodyTimes->get_array() : shiftDayTimes(shift);
    // Kept times are tested against the new days as well. If the stored shift has own times for
    // day 5 and the body drops day 5 without sending day_times, the request is refused.
    timesOnDays(request, days, dayTimes);

    // Collects the days that are stored but no longer wanted: going from 0 to 6 down to 0 to 4
    // leaves 5 and 6.
    std::vector<int> removed;
    for (const int day : shiftDays(shift)) {
        if (!hasDay(days, day))
            removed.push_back(day);
    }
    const QString id = teamText(shift, "id");
    // A day can't be taken away while assignments still use it. Assignments that ended before
    // today don't count, and neither do those without a weekday. One that ends today still does.
    if (!removed.empty()) {
        const QString today = request.context().clock().today();
        const std::int64_t n = static_cast<std::int64_t>(
            request.db()
                .table(kAssignments)
                .where([&](const json::object &row) {
                    const json::value *day = row.if_contains("day_of_week");
                    const json::value *to = row.if_contains("effective_to");
                    return teamText(row, "work_shift_id") == id && day && day->is_number()
                           && hasDay(removed, static_cast<int>(day->to_number<double>()))
                           && (!to || to->is_null() || teamText(row, "effective_to") >= today);
                })
                .size());
        if (n > 0) {
            // A copy of the name the shift has now, since the body may already carry a new one
            // that the user wouldn't recognise in the message.
            const QString storedName = teamText(shift, "name");
            failWithCode(
                request, 409, "SHIFT_DAYS_IN_USE",
                QString::number(n)
                    + (n == 1 ? QStringLiteral(" roster entry still put ")
                              : QStringLiteral(" roster entries still put "))
                    + storedName + QStringLiteral(" on the days you took away — move them first."),
                json::object{
                    {"n", n}, {"name", jsonString(storedName)}, {"days", daysArray(removed)}});
        }
    }
    // These fields are written every time. A half_day_threshold_minutes that is left out is
    // therefore reset to null and not kept.
    json::object patch{
        {"branch_id", newBranch ? json::value(jsonString(*newBranch)) : json::value(nullptr)},
        {"name", jsonString(name)},
        {"start_time", jsonString(withSeconds(body.if_contains("start_time")))},
        {"end_time", jsonString(withSeconds(body.if_contains("end_time")))},
        {"half_day_threshold_minutes", valueOr(body, "half_day_threshold_minutes", nullptr)},
        {"valid_days", daysArray(days)},
        {"day_times", dayTimes},
    };
    // For these, missing and null both keep the stored value, so a setting can't be cleared by
    // sending null.
    for (const char *field :
         {"grace_minutes", "break_minutes", "paid_break", "overtime_threshold_minutes",
          "overtime_multiplier", "checkin_window_minutes", "is_active"}) {
        const json::value *value = body.if_contains(field);
        if (value && !value->is_null())
            patch[field] = *value;
    }
    // Null has a meaning here: it clears the multiplier. Only a missing key keeps the stored one.
    for (const char *field : {"ot_day_multiplier", "ot_night_multiplier"}) {
        if (const json::value *value = body.if_contains(field))
            patch[field] = *value;
    }
    const json::object &updated = request.db().table(kWorkShifts).update(id, patch);
    // Renews the copied name on each assignment of this shift, past ones included, so that stored
    // rows don't keep showing the old name.
    for (const MockRow &row : request.db().table(kAssignments).rows()) {
        if (teamText(*row, "work_shift_id") == id)
            (*row)["work_shift_name"] = jsonString(name);
    }
    return MockResponse::ok(shiftAsRead(request.db(), updated));
}

// Any assignment blocks the removal, even one that has ended, which is stricter than the test in
// updateShift. Removing the shift anyway would leave rows pointing at nothing.
MockResponse deleteShift(const MockRequest &request)
{
    request.requireCap("hr.schedule.delete");
    const json::object &shift = shiftBlock(request, request.param(QStringLiteral("id")));
    requireShiftScope(request, "hr.schedule.delete", shiftBranchOf(shift));
    const QString id = teamText(shift, "id");
    const std::int64_t n = static_cast<std::int64_t>(
        request.db()
            .table(kAssignments)
            .where([&](const json::object &row) { return teamText(row, "work_shift_id") == id; })
            .size());
    if (n > 0) {
        const QString name = teamText(shift, "name");
        failWithCode(request, 409, "SHIFT_IN_USE",
                     QString::number(n) + QStringLiteral(" roster assignment(s) still use ") + name
                         + QStringLiteral(" — remove them first, or switch the shift off instead"),
                     json::object{{"n", n}, {"name", jsonString(name)}});
    }
    request.db().table(kWorkShifts).remove(id);
    return MockResponse::empty();
}

// Finds the employee an assignment is about and checks that the persona may change their schedule.
// Someone outside the organisation gets a 404, and someone the persona doesn't see gets a denial
// even though the persona holds the capability.
json::object &shiftSubject(const MockRequest &request, const std::optional<QString> &employeeId)
{
    json::object *employee = teamEmployeeRow(request.db(), employeeId);
    if (!employee || teamText(*employee, "org_id") != request.orgId())
        failWithCode(request, 404, "EMPLOYEE_NOT_FOUND", QStringLiteral("Employee not found"));
    request.requireCap("hr.schedule.edit");
    if (!teamSeesEmployee(request, request.db(), *employeeId))
        request.fail(MockResponse::denied(QStringLiteral("hr.schedule.edit")));
    return *employee;
}

// Gives 7 when a row has no weekday. That sorts after Saturday, which is 6, and refuseOverlap
// takes it as a row for any day.
int dayKey(const json::object &row)
{
    const json::value *day = row.if_contains("day_of_week");
    return day && day->is_number() ? static_cast<int>(day->to_number<double>()) : 7;
}

// Lays out the employee's shifts from today on and refuses if one runs into the next day's. The
// candidates must already hold the new row, as nothing has been stored yet.
void refuseOverlap(const MockRequest &request, const QString &employeeId,
                   const std::vector<json::object> &candidates)
{
    std::vector<const json::object *> mine;
    for (const json::object &row : candidates) {
        if (teamText(row, "employee_id") == employeeId)
            mine.push_back(&row);
    }
    // Puts the newest effective_from first, so the first match below is the one that counts. On
    // equal dates the stable sort keeps the candidates' order, and createAssignment puts the new
    // row in front so that it wins.
    std::stable_sort(mine.begin(), mine.end(), [](const json::object *a, const json::object *b) {
        return teamText(*a, "effective_from") > teamText(*b, "effective_from");
    });
    struct Record
    {
        QString date;
        QString name;
        int from = 0;
        int to = 0;
    };
    const QString today = request.context().clock().today();
    std::vector<std::optional<Record>> records;
    // Sixteen days make fifteen pairs of neighbours, which covers each weekday with the one after
    // it, Saturday to Sunday included.
    for (int j = 0; j < 16; ++j) {
        const QString date = teamAddDays(today, j);
        const int dow = teamDow(date);
        const json::object *pick = nullptr;
        for (const json::object *row : mine) {
            if (dayKey(*row) == dow) {
                pick = row;
                break;
            }
        }
        // A row without a weekday is the fallback, used when no row names this day.
        if (!pick) {
            for (const json::object *row : mine) {
                if (dayKey(*row) == 7) {
                    pick = row;
                    break;
                }
            }
        }
        const MockRow shift
            = pick ? request.db().table(kWorkShifts).find(teamText(*pick, "work_shift_id"))
                   : nullptr;
        const json::value *active = shift ? shift->if_contains("is_active") : nullptr;
        if (!shift || (active && active->is_bool() && !active->get_bool())
            || !hasDay(shiftDays(*shift), dow)) {
            // A day without work still adds an empty record. Skipping it would shift the
            // positions, and days that aren't neighbours would be compared.
            records.emplace_back();
            continue;
        }
        const json::value *start = shift->if_contains("start_time");
        const json::value *end = shift->if_contains("end_time");
        const json::array dayTimes = shiftDayTimes(*shift);
        // Own times for the weekday replace the general ones, each field by itself, so an entry
        // with just one of them keeps the other from the shift.
        for (const json::value &entry : dayTimes) {
            if (entry.is_object() && dayKey(entry.get_object()) == dow) {
                if (const json::value *own = entry.get_object().if_contains("start_time"))
                    start = own;
                if (const json::value *own = entry.get_object().if_contains("end_time"))
                    end = own;
                break;
            }
        }
        Record record;
        record.date = date;
        record.name = teamText(*shift, "name");
        // Counts in minutes from today's midnight. An evening on day 0 runs from 900 to 1380, and
        // a 07:00 start on day 1 is 420 + 1440 = 1860.
        record.from = minutesOf(start) + j * 1440;
        record.to = record.from + spanMinutes(start, end);
        records.emplace_back(std::move(record));
    }
    for (int j = 0; j < 15; ++j) {
        const auto &a = records[std::size_t(j)];
        const auto &b = records[std::size_t(j + 1)];
        // A shift from 22:00 to 08:00 on day 0 ends at 1920, past a start at 1860, and is refused.
        // Ending exactly when the next one starts is allowed.
        if (a && b && a->to > b->from)
            failWithCode(request, 409, "SHIFTS_OVERLAP",
                         a->name + QStringLiteral(" on ") + a->date + QStringLiteral(" and ")
                             + b->name + QStringLiteral(" on ") + b->date
                             + QStringLiteral(" overlap."),
                         json::object{{"a", jsonString(a->name)},
                                      {"b", jsonString(b->name)},
                                      {"date", jsonString(a->date)},
                                      {"a_date", jsonString(a->date)},
                                      {"b_date", jsonString(b->date)}});
    }
}

MockResponse listAssignments(const MockRequest &request)
{
    request.requireCap("hr.schedule.read");
    const auto filter = request.q(QStringLiteral("employee_id"));
    MockDb &db = request.db();
    // Without the employee_id filter all employees are taken, but only from the caller's
    // organisation and only those the persona may see.
    MockRows rows = db.table(kAssignments).where([&](const json::object &row) {
        const QString employeeId = teamText(row, "employee_id");
        return (!filter || employeeId == *filter) && teamText(row, "org_id") == request.orgId()
               && teamSeesEmployee(request, db, employeeId);
    });
    const auto startOf = [&](const json::object &row) {
        const MockRow shift = db.table(kWorkShifts).find(teamText(row, "work_shift_id"));
        // When the shift can't be found, the text "null" is used. It sorts after any time, because
        // letters come after digits.
        return shift ? withSeconds(shift->if_contains("start_time")) : QStringLiteral("null");
    };
    // Groups by employee, then puts the newest start date first, then goes by weekday with the
    // rows for any day last, then by the shift's start time.
    const auto before = [&](const MockRow &a, const MockRow &b) {
        const QString employeeA = teamText(*a, "employee_id");
        const QString employeeB = teamText(*b, "employee_id");
        if (employeeA != employeeB)
            return employeeA < employeeB;
        const QString fromA = teamText(*a, "effective_from");
        const QString fromB = teamText(*b, "effective_from");
        if (fromA != fromB)
            return fromA > fromB;
        if (dayKey(*a) != dayKey(*b))
            return dayKey(*a) < dayKey(*b);
        return startOf(*a) < startOf(*b);
    };
    sortRowsStably(rows, before);
    json::array out;
    for (const MockRow &row : rows) {
        // Works on a copy, so that setting the name for the answer leaves the stored row alone.
        // The name is read from the shift each time, and is null when the shift can't be found.
        json::object copy = *row;
        const MockRow shift = db.table(kWorkShifts).find(teamText(*row, "work_shift_id"));
        copy["work_shift_name"] = shift ? shift->at("name") : json::value(nullptr);
        out.push_back(std::move(copy));
    }
    return MockResponse::ok(out);
}

// Puts an employee on a shift, for one weekday or, without day_of_week, for any day. The employee
// is checked first, then the day, then the shift and its branch, and the overlap test comes last
// because it needs the finished row.
MockResponse createAssignment(const MockRequest &request)
{
    request.requireCap("hr.schedule.edit");
    const json::object body = request.json();
    const json::value *employeeValue = body.if_contains("employee_id");
    // Null gets through here and is handled like a missing id, which shiftSubject then has to
    // judge.
    if (employeeValue && !employeeValue->is_string() && !employeeValue->is_null())
        request.badRequest(QStringLiteral("Json deserialize error: employee_id must be text"));
    std::optional<QString> employeeId;
    if (employeeValue && employeeValue->is_string())
        employeeId = QString::fromUtf8(employeeValue->get_string().c_str());
    const json::object &employee = shiftSubject(request, employeeId);
    const json::value *dayValue = body.if_contains("day_of_week");
    std::optional<int> day;
    if (dayValue && !dayValue->is_null()) {
        if (!dayValue->is_number())
            request.badRequest(
                QStringLiteral("Json deserialize error: day_of_week must be a number"));
        // Cut to a whole number before the range test, so 6.5 counts as 6 and is accepted, while 7
        // is refused.
        const double number = std::trunc(dayValue->to_number<double>());
        if (number < 0 || number > 6)
            failWithCode(request, 400, "DAY_OF_WEEK_INVALID",
                         QStringLiteral("day_of_week must be 0 (Sunday) through 6 (Saturday)"));
        day = static_cast<int>(number);
    }
    // A body without work_shift_id is looked up under the text "null", so it ends in the usual 404
    // for an unknown shift.
    const json::object &shift = shiftBlock(request, textForm(body.if_contains("work_shift_id")));
    const auto shiftBranch = shiftBranchOf(shift);
    if (shiftBranch)
        requireShiftCapAt(request, "hr.schedule.edit", *shiftBranch);
    const QString shiftName = teamText(shift, "name");
    // Without a weekday there is nothing to test here. refuseOverlap treats the days on which the
    // shift doesn't run as free.
    if (day && !hasDay(shiftDays(shift), *day))
        failWithCode(request, 400, "SHIFT_NOT_ON_DAY",
                     shiftName + QStringLiteral(" isn't a shift on that weekday."));
    std::vector<QString> employeeBranches;
    if (const json::value *ids = employee.if_contains("branch_ids"); ids && ids->is_array()) {
        for (const json::value &id : ids->get_array()) {
            if (id.is_string())
                employeeBranches.push_back(QString::fromUtf8(id.get_string().c_str()));
        }
    }
    const auto worksAt = [&](const QString &branch) {
        return std::find(employeeBranches.begin(), employeeBranches.end(), branch)
               != employeeBranches.end();
    };
    // A shift tied to a branch can only go to someone who belongs to that branch.
    // Organisation-wide shifts skip this test.
    if (shiftBranch && !worksAt(*shiftBranch))
        failWithCode(request, 400, "SHIFT_OTHER_BRANCH",
                     shiftName + QStringLiteral(" doesn't work at ") + teamText(employee, "name")
                         + QStringLiteral("'s branch."));
    // The body's branch is kept only when the shift is organisation-wide and the employee belongs
    // to that branch. In the other cases the row gets null, without an error.
    const auto bodyBranch = shiftBranchOf(body);
    json::object row{
        {"id", jsonString(request.db().newId(kAssignments))},
        {"org_id", jsonString(request.orgId())},
        {"employee_id", employee.at("id")},
        {"work_shift_id", shift.at("id")},
        {"work_shift_name", jsonString(shiftName)},
        {"day_of_week", day ? json::value(*day) : json::value(nullptr)},
        {"effective_from",
         valueOr(body, "effective_from", jsonString(request.context().clock().today()))},
        {"effective_to", valueOr(body, "effective_to", nullptr)},
        {"created_at", jsonString(request.db().nowIso())},
        {"branch_id", !shiftBranch && bodyBranch && worksAt(*bodyBranch)
                          ? json::value(jsonString(*bodyBranch))
                          : json::value(nullptr)},
    };
    // The new row goes in first, which settles ties on effective_from in refuseOverlap. The stored
    // rows of all employees follow, and refuseOverlap picks out the right ones.
    std::vector<json::object> candidates{row};
    for (const MockRow &stored : request.db().table(kAssignments).rows())
        candidates.push_back(*stored);
    // Must stay before the insert, so that a refused assignment never reaches the table.
    refuseOverlap(request, teamText(employee, "id"), candidates);
    return MockResponse::created(request.db().table(kAssignments).insert(row, false));
}

MockResponse deleteAssignment(const MockRequest &request)
{
    request.requireCap("hr.schedule.edit");
    const QString id = request.param(QStringLiteral("id"));
    const MockRow row = request.db().table(kAssignments).find(id);
    // The row is tested before its employee is read from it. shiftSubject is then called for its
    // checks alone, which means that an assignment whose employee can't be found is refused as
    // well.
    if (!row || teamText(*row, "org_id") != request.orgId())
        failWithCode(request, 404, "ASSIGNMENT_NOT_FOUND", QStringLiteral("Assignment not found"));
    (void)shiftSubject(request, teamText(*row, "employee_id"));
    request.db().table(kAssignments).remove(id);
    return MockResponse::empty();
}

} // namespace

// Turns a stored shift into the form the API returns. The row itself is not changed, so the
// derived fields are worked out afresh for each answer.
json::object shiftAsRead(MockDb &db, const json::object &row)
{
    const int cap = presenceCap(db, teamText(row, "org_id"));
    json::array perDay;
    bool overCap = false;
    for (const json::value &entry : shiftDayTimes(row)) {
        // Skipping these entries also matters for the sort below, which reads each element as an
        // object.
        if (!entry.is_object())
            continue;
        const json::object &object = entry.get_object();
        const json::value *day = object.if_contains("day_of_week");
        perDay.push_back(
            json::object{{"day_of_week", day ? *day : json::value(nullptr)},
                         {"start_time", jsonString(withSeconds(object.if_contains("start_time")))},
                         {"end_time", jsonString(withSeconds(object.if_contains("end_time")))}});
        // Once one day is over the cap the flag stays set, whatever the later days look like.
        overCap = overCap
                  || spanMinutes(object.if_contains("start_time"), object.if_contains("end_time"))
                         > cap;
    }
    // Entries come out from Sunday to Saturday, and one without a readable day goes last.
    std::stable_sort(perDay.begin(), perDay.end(), [](const json::value &a, const json::value &b) {
        return dayKey(a.get_object()) < dayKey(b.get_object());
    });
    // Defaults come first and the stored fields are copied over them, so a default shows only
    // where the row lacks the key. A stored null replaces it too.
    json::object answer{{"grace_minutes", 15},        {"break_minutes", 0},
                        {"paid_break", true},         {"overtime_threshold_minutes", 15},
                        {"overtime_multiplier", 1.5}, {"checkin_window_minutes", 120},
                        {"is_active", true}};
    for (const auto &entry : row)
        answer[entry.key()] = entry.value();
    const json::value *start = row.if_contains("start_time");
    const json::value *end = row.if_contains("end_time");
    // From here on derived values overwrite what the loop copied. Set any earlier, they would be
    // lost to the raw fields.
    answer["start_time"] = jsonString(withSeconds(start));
    answer["end_time"] = jsonString(withSeconds(end));
    answer["valid_days"] = daysArray(shiftDays(row));
    // True as well for an end at 00:00, which counts as 0 minutes. 15:00 to 23:00 gives false and
    // 22:00 to 06:00 gives true.
    answer["crosses_midnight"] = minutesOf(end) <= minutesOf(start);
    answer["day_times"] = std::move(perDay);
    // With the default cap of 600 minutes, 07:00 to 15:00 is 480 and within it, while 07:00 to
    // 18:00 is 660 and over it. One long day in day_times is enough to set the flag.
    answer["over_presence_cap"] = overCap || spanMinutes(start, end) > cap;
    return answer;
}

// The handlers keep no state of their own and reach the database through each request, so binding
// them to the operation names is all they need.
void registerShiftsMocks(MockServer &server, MockDb &db)
{
    (void)db.table(kWorkShifts);
    (void)db.table(kAssignments);
    server.onOperation("list_work_shifts", listShifts);
    server.onOperation("create_work_shift", createShift);
    server.onOperation("update_work_shift", updateShift);
    server.onOperation("delete_work_shift", deleteShift);
    server.onOperation("list_assignments", listAssignments);
    server.onOperation("create_assignment", createAssignment);
    server.onOperation("delete_assignment", deleteAssignment);
}

} // namespace velto::mock::team
