/*
 * Works out who works when, day by day, and keeps changes to single days apart from the repeating
 * pattern. A day's blocks come from its row in roster_day_sets if there is one and otherwise from
 * the schedule assignments; shiftsOn turns them into dated shifts, on which the day view and the
 * warnings are built. setDay is the path for changes: it tests for overlaps, then stores or drops
 * the day's override and marks the change if the week is published. Clock times are handled as
 * minutes from the day's midnight, with 1440 added to an end that falls on the next day. Dates are
 * year-first text and are compared as such. The seeding fills the same tables once with a demo
 * week and its history.
 */
#include "mock/team/roster.h"

#include "mock/clock.h"
#include "mock/db.h"
#include "mock/persona.h"
#include "mock/request.h"
#include "mock/response.h"
#include "mock/seed_ids.h"
#include "mock/team/reads.h"
#include "mock/team/seed.h"

#include <QMap>

#include <algorithm>
#include <cmath>

namespace velto::mock::team {

namespace json = boost::json;

namespace {

// Minus one stands for a missing or non-numeric weekday. patternOf relies on this to find
// every-day assignments, so the value must stay outside the range of real weekdays.
int weekdayOf(const json::value *value)
{
    return value && value->is_number() ? static_cast<int>(value->to_number<double>()) : -1;
}

// A shift without a list of valid days runs every day, but one with an empty list runs on none.
bool shiftValidOn(const json::object &shift, int weekday)
{
    const json::value *days = shift.if_contains("valid_days");
    if (!days || !days->is_array())
        return true;
    return std::any_of(days->get_array().begin(), days->get_array().end(),
                       [&](const json::value &day) { return weekdayOf(&day) == weekday; });
}

// Only an explicit false switches a shift off; a missing or non-boolean flag leaves it active.
bool isActiveShift(const json::object &shift)
{
    const json::value *active = shift.if_contains("is_active");
    return !(active && active->is_bool() && !active->get_bool());
}

// Null times mean that the block follows the shift's own hours, and a null branch means the
// employee's first branch. Both are filled in when the day is read, so later edits to the shift
// still reach such blocks.
json::object rosterBlock(const json::value &shiftId, const json::value &start,
                         const json::value &end, const json::value &branch)
{
    return json::object{{"work_shift_id", shiftId},
                        {"start_time", start},
                        {"end_time", end},
                        {"branch_id", branch}};
}

// Builds the row id for tables that are looked up by two values, such as employee and date or
// branch and week start. Writers and readers must pass the two in the same order, or the lookup
// finds nothing.
QString pairKey(const QString &first, const QString &second)
{
    return first + QLatin1Char('|') + second;
}

// The seeded week is published at every branch.
void publishSeedWeek(MockDb &db, const QString &week)
{
    // Publication matters beyond display: setDay marks a day as changed only when a branch of the
    // employee has a row here for that week.
    for (const QString &branch :
         {SeedIds::zamalek(), SeedIds::heliopolis(), SeedIds::maadi(), SeedIds::dokki()})
        db.table(QStringLiteral("week_publications"))
            .put(json::object{{"id", jsonString(pairKey(branch, week))},
                              {"branch_id", jsonString(branch)},
                              {"week_start", jsonString(week)}});
}

} // namespace

// Brings "15:00" to "15:00:00" and leaves any other length as it is, so stored and edited times
// share one form.
QString rosterSec(const QString &time)
{
    return time.size() == 5 ? time + QStringLiteral(":00") : time;
}

// Reads hours and minutes by position, so the text needs two-digit hours: "16:30:00" gives 990.
// Seconds are ignored, and text that is not a number counts as 0.
int rosterMin(const QString &time)
{
    return time.mid(0, 2).toInt() * 60 + time.mid(3, 2).toInt();
}

// Equal times count as crossing, so 08:00 to 08:00 is a full day and not an empty shift. An end at
// midnight crosses too: 16:00 to 00:00 compares 960 with 0.
bool rosterCrosses(const QString &start, const QString &end)
{
    return rosterMin(start) >= rosterMin(end);
}

// The day that teamDow numbers 6 starts the week and maps to itself; day 0 goes back one day and
// day 5 goes back six. So 2026-10-09, a Friday, belongs to the week of Saturday 2026-10-03.
// Publications are keyed by this date, so a different first day would no longer match their ids.
QString rosterWeekStart(const QString &date)
{
    return teamAddDays(date, -((teamDow(date) + 1) % 7));
}

// Both ends are included, and a start after the end gives an empty list.
QStringList TeamRoster::dates(const QString &from, const QString &to)
{
    QStringList out;
    for (QString day = from; day <= to;) {
        out.append(day);
        // Past the year 9999 the text order no longer follows the calendar: stop there.
        const QString next = teamAddDays(day, 1);
        if (next <= day)
            break;
        day = next;
    }
    return out;
}

// The pointer leads to the row the table holds, not to a copy, so writing through it changes the
// shift, and it must not outlive the row. Null means that the id is not text or that no such shift
// exists.
json::object *TeamRoster::workShift(const json::value &id) const
{
    if (!id.is_string())
        return nullptr;
    return m_db->table(QStringLiteral("work_shifts")).find(mockTextOf(&id)).get();
}

// Gives the repeating schedule for a date without looking at overrides; setDay needs exactly that
// to tell whether an edit differs from it. The blocks have null times, so the hours come from the
// shift.
json::array TeamRoster::patternOf(const QString &employeeId, const QString &date) const
{
    const int weekday = teamDow(date);
    // A weekday's own assignment takes the place of the every-day one (no weekday) on that day.
    const auto assignedOn = [&](int day) {
        return m_db->table(QStringLiteral("schedule_assignments"))
            .where([&](const json::object &row) {
                // An assignment without an end date stays open, and one with an end date still
                // applies on that day.
                const json::value *to = row.if_contains("effective_to");
                return teamText(row, "employee_id") == employeeId
                       && weekdayOf(row.if_contains("day_of_week")) == day
                       && teamText(row, "effective_from") <= date
                       && (!to || to->is_null() || teamText(row, "effective_to") >= date);
            });
    };
    MockRows rows = assignedOn(weekday);
    // The fallback depends on the assignments found, before inactive shifts are dropped. A weekday
    // assignment whose shift is switched off therefore leaves the day empty and does not bring the
    // every-day one back.
    if (rows.empty())
        rows = assignedOn(-1);
    const auto newest = [](const MockRow &a, const MockRow &b) {
        return teamText(*a, "effective_from") > teamText(*b, "effective_from");
    };
    // Newest first matters for the duplicate test below: when two assignments name the same shift,
    // the later one is kept and its branch is used.
    sortRowsStably(rows, newest);
    json::array blocks;
    QStringList seen;
    for (const MockRow &row : rows) {
        const json::object *shift = workShift(row->at("work_shift_id"));
        // A row that points to a missing shift, an inactive one or one not valid on this weekday
        // is skipped without an error.
        if (!shift || !isActiveShift(*shift) || !shiftValidOn(*shift, weekday))
            continue;
        const QString shiftId = teamText(*row, "work_shift_id");
        if (seen.contains(shiftId))
            continue;
        seen.append(shiftId);
        const json::value *branch = row->if_contains("branch_id");
        blocks.push_back(rosterBlock(row->at("work_shift_id"), nullptr, nullptr,
                                     branch ? *branch : json::value(nullptr)));
    }
    return blocks;
}

// An override replaces the pattern as a whole and is never merged with it. One with an empty list
// is a planned day off, which differs from having no override at all.
json::array TeamRoster::dayOf(const QString &employeeId, const QString &date) const
{
    const MockRow set
        = m_db->table(QStringLiteral("roster_day_sets")).find(pairKey(employeeId, date));
    if (!set)
        return patternOf(employeeId, date);
    const json::value *blocks = set->if_contains("blocks");
    return blocks && blocks->is_array() ? blocks->get_array() : json::array();
}

// Looks for hours in three places: the block's own times, the shift's entry for that weekday, then
// the shift's general hours. The block's times count only when both are set. The date must be the
// one the shift starts on, because it picks the weekday.
std::pair<QString, QString> TeamRoster::blockTimes(const json::object &block,
                                                   const json::object &shift,
                                                   const QString &date) const
{
    const json::value *start = block.if_contains("start_time");
    const json::value *end = block.if_contains("end_time");
    if (start && start->is_string() && end && end->is_string())
        return {rosterSec(mockTextOf(start)), rosterSec(mockTextOf(end))};
    const int weekday = teamDow(date);
    const json::object *times = &shift;
    if (const json::value *own = shift.if_contains("day_times"); own && own->is_array()) {
        for (const json::value &entry : own->get_array()) {
            if (entry.is_object()
                && weekdayOf(entry.get_object().if_contains("day_of_week")) == weekday) {
                // The first entry for the weekday wins, and it replaces the general hours for both
                // start and end.
                times = &entry.get_object();
                break;
            }
        }
    }
    return {rosterSec(mockTextOf(times->if_contains("start_time"))),
            rosterSec(mockTextOf(times->if_contains("end_time")))};
}

// An approved mission counts like leave. Pending requests do not, and a request without an end
// date covers its first day only.
bool TeamRoster::onLeave(const QString &employeeId, const QString &date) const
{
    return static_cast<bool>(
        m_db->table(QStringLiteral("staff_requests")).firstWhere([&](const json::object &row) {
            const QString kind = teamText(row, "kind");
            const QString end = row.contains("end_date") && row.at("end_date").is_string()
                                    ? teamText(row, "end_date")
                                    : teamText(row, "on_date");
            return teamText(row, "employee_id") == employeeId
                   && teamText(row, "status") == u"approved"
                   && (kind == u"leave" || kind == u"mission") && teamText(row, "on_date") <= date
                   && end >= date;
        }));
}

// Turns each block of the day into a row with resolved branch, hours and timestamps. Shifts of
// someone on leave are still listed and carry the on_leave flag, so callers that want only people
// at work must test it. Overrides, change marks and leave are looked up once, since they hold for
// the whole day.
json::array TeamRoster::shiftsOn(const json::object &employee, const QString &date) const
{
    const QString employeeId = teamText(employee, "id");
    const bool fromOverride = static_cast<bool>(
        m_db->table(QStringLiteral("roster_day_sets")).find(pairKey(employeeId, date)));
    const bool changed = static_cast<bool>(
        m_db->table(QStringLiteral("roster_changed")).find(pairKey(employeeId, date)));
    const bool leave = onLeave(employeeId, date);
    // The first listed branch stands in for blocks without one; an employee with no branches
    // leaves it null.
    json::value home = nullptr;
    if (const json::value *ids = employee.if_contains("branch_ids");
        ids && ids->is_array() && !ids->get_array().empty())
        home = ids->get_array().front();
    json::array rows;
    for (const json::value &value : dayOf(employeeId, date)) {
        const json::object &block = value.as_object();
        const json::object *shift = workShift(block.at("work_shift_id"));
        // A block can outlive its shift; it is then dropped from the day and does not fail the
        // whole roster.
        if (!shift)
            continue;
        const auto [start, end] = blockTimes(block, *shift, date);
        const bool crosses = rosterCrosses(start, end);
        const json::value *branch = block.if_contains("branch_id");
        const json::value *ownStart = block.if_contains("start_time");
        const qint64 startAt = teamAt(date, start.left(5));
        // A crossing shift ends on the next calendar day: 16:00 to 00:00 on 2026-10-07 gets an end
        // timestamp at 00:00 on 2026-10-08, though the row keeps the start's date.
        const qint64 endAt = teamAt(crosses ? teamAddDays(date, 1) : date, end.left(5));
        rows.push_back(json::object{
            {"employee_id", jsonString(employeeId)},
            {"employee_name", employee.contains("name") ? employee.at("name") : json::value()},
            {"date", jsonString(date)},
            {"branch_id", branch && !branch->is_null() ? *branch : home},
            {"work_shift_id", shift->at("id")},
            {"shift_name", shift->contains("name") ? shift->at("name") : json::value()},
            {"start_time", jsonString(start)},
            {"end_time", jsonString(end)},
            {"start_at", jsonString(isoMillis(startAt))},
            {"end_at", jsonString(isoMillis(endAt))},
            {"crosses_midnight", crosses},
            {"times_edited", ownStart && ownStart->is_string()},
            {"from_override", fromOverride},
            {"changed", changed},
            {"on_leave", leave},
        });
    }
    return rows;
}

// Compares two days as unordered sets of blocks, with a missing field equal to null. Explicit
// times still differ from null ones even if they match the shift's hours, so a block with typed-in
// hours counts as an edit.
bool TeamRoster::sameBlocks(const json::array &a, const json::array &b)
{
    const auto keys = [](const json::array &blocks) {
        QStringList out;
        for (const json::value &value : blocks) {
            const json::object &block = value.as_object();
            QStringList parts;
            for (const char *key : {"work_shift_id", "start_time", "end_time", "branch_id"}) {
                const json::value *field = block.if_contains(key);
                parts.append(field && !field->is_null() ? mockValueText(*field)
                                                        : QStringLiteral("null"));
            }
            out.append(parts.join(QLatin1Char('|')));
        }
        // Sorting makes morning then evening equal to evening then morning.
        out.sort();
        return out.join(QLatin1Char(','));
    };
    return keys(a) == keys(b);
}

// Tests the proposed blocks together with the stored days on either side, all on one scale whose
// zero is midnight at the start of the date. A shift of the day before from 22:00 to 06:00 becomes
// -120 to 360, so it clashes with a proposed block that starts at 05:00, which is 300. The first
// clash ends the request with a 409.
void TeamRoster::checkOverlaps(const MockRequest &request, const QString &employeeId,
                               const QString &date, const json::array &blocks) const
{
    struct Span
    {
        int from;
        int to;
        QString name;
    };
    std::vector<Span> spans;
    const auto add = [&](const json::array &dayBlocks, const QString &day, int offset) {
        for (const json::value &value : dayBlocks) {
            const json::object *shift = workShift(value.as_object().at("work_shift_id"));
            if (!shift)
                continue;
            const auto [start, end] = blockTimes(value.as_object(), *shift, day);
            const int from = rosterMin(start) + offset;
            // The end gets the same day offset as the start, plus a day when the shift crosses
            // midnight, so that the end always lies after the start.
            const int to = rosterMin(end) + offset + (rosterCrosses(start, end) ? 1440 : 0);
            spans.push_back({from, to, teamText(*shift, "name")});
        }
    };
    add(dayOf(employeeId, teamAddDays(date, -1)), teamAddDays(date, -1), -1440);
    // Only this day uses the proposed blocks. Its stored version is left out, or an edit would
    // clash with what it replaces.
    add(blocks, date, 0);
    add(dayOf(employeeId, teamAddDays(date, 1)), teamAddDays(date, 1), 1440);
    const auto touches = [](const Span &span) { return span.from < 1440 && span.to > 0; };
    for (std::size_t i = 0; i < spans.size(); ++i) {
        for (std::size_t j = i + 1; j < spans.size(); ++j) {
            const Span &a = spans[i];
            const Span &b = spans[j];
            // A pair is skipped when neither span reaches into the date, so an overlap that lies
            // wholly within a neighbouring day does not block this edit.
            if (!touches(a) && !touches(b))
                continue;
            // Strict comparisons let shifts follow each other directly: 07:00 to 15:00 and 15:00
            // to 23:00 pass, since 900 is not below 900.
            if (a.from < b.to && b.from < a.to)
                request.fail(MockResponse::error(
                    409,
                    a.name + QStringLiteral(" on ") + date + QStringLiteral(" and ") + b.name
                        + QStringLiteral(" on ") + date + QStringLiteral(" overlap."),
                    QStringLiteral("SHIFTS_OVERLAP"), std::nullopt, std::nullopt,
                    json::object{{"a", jsonString(a.name)},
                                 {"b", jsonString(b.name)},
                                 {"date", jsonString(date)}}));
        }
    }
}

// Replaces one day of one employee. The overlap test has to stay first, because its refusal must
// leave the override and the change mark untouched.
void TeamRoster::setDay(const MockRequest &request, const json::object &employee,
                        const QString &date, const json::array &blocks) const
{
    const QString employeeId = teamText(employee, "id");
    checkOverlaps(request, employeeId, date, blocks);
    MockTable &sets = m_db->table(QStringLiteral("roster_day_sets"));
    const QString id = pairKey(employeeId, date);
    // Blocks equal to the pattern remove the override, so the day follows later changes of the
    // schedule again. Storing them would freeze the day at its present plan.
    if (sameBlocks(blocks, patternOf(employeeId, date)))
        sets.remove(id);
    else
        sets.put(json::object{{"id", jsonString(id)},
                              {"employee_id", jsonString(employeeId)},
                              {"on_date", jsonString(date)},
                              {"blocks", blocks}});
    const QString weekStart = rosterWeekStart(date);
    MockTable &published = m_db->table(QStringLiteral("week_publications"));
    bool marked = false;
    // The employee's own branches are tested, not those of the blocks, and one published branch is
    // enough.
    if (const json::value *ids = employee.if_contains("branch_ids"); ids && ids->is_array()) {
        for (const json::value &branch : ids->get_array())
            marked = marked
                     || (branch.is_string()
                         && published.find(pairKey(mockTextOf(&branch), weekStart)));
    }
    // The mark is also set when the override was just removed, because going back to the pattern
    // is a change to a published week as well.
    if (marked)
        m_db->table(QStringLiteral("roster_changed")).put(json::object{{"id", jsonString(id)}});
}

// Combines the day's shifts with the rules of each shift and the warnings for that date. It writes
// nothing.
json::object TeamRoster::dayView(const json::object &employee, const QString &date) const
{
    const QString employeeId = teamText(employee, "id");
    json::array shifts;
    for (const json::value &value : shiftsOn(employee, date)) {
        const json::object &row = value.as_object();
        const json::object *shift = workShift(row.at("work_shift_id"));
        // A rule that is missing or null on the shift takes the fallback given at the call, while
        // a stored 0 or false is kept as a real value.
        const auto rule = [&](const char *key, json::value fallback) {
            const json::value *field = shift ? shift->if_contains(key) : nullptr;
            return field && !field->is_null() ? *field : fallback;
        };
        shifts.push_back(json::object{
            {"employee_id", row.at("employee_id")},
            {"on_date", row.at("date")},
            {"branch_id", row.at("branch_id")},
            {"work_shift_id", row.at("work_shift_id")},
            {"name", row.at("shift_name")},
            {"start_time", row.at("start_time")},
            {"end_time", row.at("end_time")},
            {"scheduled_start_at", row.at("start_at")},
            {"scheduled_end_at", row.at("end_at")},
            {"crosses_midnight", row.at("crosses_midnight")},
            {"times_edited", row.at("times_edited")},
            {"from_override", row.at("from_override")},
            {"break_minutes", rule("break_minutes", 0)},
            {"paid_break", rule("paid_break", true)},
            {"grace_minutes", rule("grace_minutes", 0)},
            {"checkin_window_minutes", rule("checkin_window_minutes", 60)},
            {"overtime_threshold_minutes", rule("overtime_threshold_minutes", 0)},
            {"overtime_multiplier", rule("overtime_multiplier", 1.5)},
        });
    }
    json::array dayWarnings;
    for (const json::value &warning :
         warnings(teamText(employee, "org_id"), {&employee}, date, date)) {
        if (teamText(warning.as_object(), "date") == date)
            dayWarnings.push_back(warning);
    }
    // Only the existence of an override row counts, so a day off set by an empty override does not
    // follow the pattern.
    const bool followsPattern
        = !m_db->table(QStringLiteral("roster_day_sets")).find(pairKey(employeeId, date));
    return json::object{{"employee_id", jsonString(employeeId)},
                        {"on_date", jsonString(date)},
                        {"follows_pattern", followsPattern},
                        {"shifts", std::move(shifts)},
                        {"warnings", std::move(dayWarnings)}};
}

// The result can be null for an organisation without rules; warnings then uses its default limits.
json::object *TeamRoster::settings(const QString &orgId) const
{
    return teamBusinessRules(*m_db, orgId);
}

// Compares planned hours with the organisation's limits and reports, without refusing anything.
// Daily findings are dated to their own day. A weekly one is dated to a single day of its week and
// appears only if that day lies in the range, so a narrow range can leave it out.
json::array TeamRoster::warnings(const QString &orgId,
                                 const std::vector<const json::object *> &employees,
                                 const QString &from, const QString &to) const
{
    const json::object *rules = settings(orgId);
    // Limits are set in hours and compared in whole minutes: 12 becomes 720 and 7.5 becomes 450.
    // The number at the call is used when the field is missing or not a number.
    const auto limit = [&](const char *field, double hours) {
        const json::value *value = rules ? rules->if_contains(field) : nullptr;
        if (value && value->is_number())
            hours = value->to_number<double>();
        return static_cast<int>(std::round(hours * 60));
    };
    const int dayLimit = limit("limit_day_hours", 12);
    const int presenceLimit = limit("limit_presence_hours", 14);
    const int restLimit = limit("limit_rest_hours", 11);
    const int weekLimit = limit("limit_week_hours", 60);
    // The scan is widened to whole weeks because weekly sums need all seven days. A range of just
    // 2026-10-07 scans 2026-10-03 to 2026-10-09.
    const QString scanFrom = rosterWeekStart(from);
    const QString scanTo = teamAddDays(rosterWeekStart(to), 6);
    json::array out;
    for (const json::object *employee : employees) {
        const QString employeeId = teamText(*employee, "id");
        const auto warning
            = [&](const QString &date, const char *kind, int minutes, int limitMinutes) {
                  out.push_back(json::object{{"employee_id", jsonString(employeeId)},
                                             {"date", jsonString(date)},
                                             {"kind", kind},
                                             {"minutes", minutes},
                                             {"limit_minutes", limitMinutes}});
              };
        const auto spansOf = [&](const QString &date) {
            std::vector<std::pair<int, int>> spans;
            for (const json::value &row : shiftsOn(*employee, date)) {
                const int start = rosterMin(teamText(row.as_object(), "start_time"));
                int end = rosterMin(teamText(row.as_object(), "end_time"));
                // Adding a day keeps the length positive: 16:00 to 00:00 becomes 960 to 1440,
                // which is 480 minutes.
                if (row.at("crosses_midnight") == true)
                    end += 1440;
                spans.emplace_back(start, end);
            }
            return spans;
        };
        QMap<QString, int> worked;
        for (const QString &day : dates(scanFrom, scanTo)) {
            const auto spans = spansOf(day);
            int total = 0;
            for (const auto &[start, end] : spans)
                total += end - start;
            // The total is recorded before days outside the range are skipped; otherwise the
            // weekly sums would miss them.
            worked.insert(day, total);
            if (day < from || day > to || spans.empty())
                continue;
            if (total > dayLimit)
                warning(day, "day_hours", total, dayLimit);
            // The spans need not be in time order, so the earliest start and latest end are
            // searched for.
            int first = spans.front().first;
            int last = spans.front().second;
            for (const auto &[start, end] : spans) {
                first = std::min(first, start);
                last = std::max(last, end);
            }
            // Presence includes the gaps between shifts. 08:00 to 12:00 and 18:00 to 23:00 make
            // 540 worked minutes, within the default day limit, but 900 minutes of presence
            // against 840. With a single shift both figures are the same, so only the day limit
            // applies.
            if (spans.size() >= 2 && last - first > presenceLimit)
                warning(day, "presence", last - first, presenceLimit);
            const auto before = spansOf(teamAddDays(day, -1));
            if (!before.empty()) {
                int previousEnd = before.front().second;
                for (const auto &span : before)
                    previousEnd = std::max(previousEnd, span.second);
                // Measures from the latest end of the day before to the first start: an end at
                // 23:00 and a start at 08:00 give 480 + 1440 - 1380 = 540, below the default 660.
                // An end past midnight is already above 1440 and shortens the rest accordingly.
                const int rest = first + 1440 - previousEnd;
                // A negative value means that the shifts overlap, which is not reported as short
                // rest.
                if (rest >= 0 && rest < restLimit)
                    warning(day, "rest", rest, restLimit);
            }
        }
        for (QString week = scanFrom; week <= scanTo; week = teamAddDays(week, 7)) {
            int sum = 0;
            QString lastWorked;
            bool everyDay = true;
            for (int i = 0; i < 7; ++i) {
                const QString day = teamAddDays(week, i);
                const int minutes = worked.value(day);
                sum += minutes;
                if (minutes > 0)
                    lastWorked = day;
                everyDay = everyDay && minutes > 0;
            }
            // The sum is dated to the last day with work in the week. Six days of 11 hours give
            // 3960 minutes, above the default 3600, although no single day breaks the daily limit.
            if (sum > weekLimit && !lastWorked.isEmpty() && lastWorked >= from && lastWorked <= to)
                warning(lastWorked, "week_hours", sum, weekLimit);
            const QString seventh = teamAddDays(week, 6);
            // Work on all seven days is reported on the last of them. The fixed figures are seven
            // and six days of 1440 minutes.
            if (everyDay && seventh >= from && seventh <= to)
                warning(seventh, "weekly_rest", 10080, 8640);
        }
    }
    return out;
}

// Fills the schedule tables around the week that starts on 2026-10-03. The rows refer to each
// other by employee, date and shift, so those values have to be changed together.
void TeamRoster::seed(MockDb &db)
{
    // An otherwise unused table serves as the mark that seeding has run. It is created before the
    // other rows, so a second call returns here and adds no duplicates.
    if (db.hasTable(QStringLiteral("_schedule_seed")))
        return;
    (void)db.table(QStringLiteral("_schedule_seed"));
    const QString morning = TeamSeedIds::workShift(u"oakrun", u"morning");
    const QString evening = TeamSeedIds::workShift(u"oakrun", u"evening");
    const QString zamalek = SeedIds::zamalek();
    const QString week = QStringLiteral("2026-10-03");
    publishSeedWeek(db, week);
    const auto employeeId = [](const char16_t *label) {
        return SeedIds::employee(teamPersonKey(QStringView(label)));
    };
    const auto block = [&](const QString &shift, const json::value &start, const json::value &end) {
        return rosterBlock(jsonString(shift), start, end, jsonString(zamalek));
    };
    // Three kinds of override: two shifts in one day with the shifts' own hours, an evening shift
    // with edited hours that ends at midnight, and an empty day off.
    const std::tuple<const char16_t *, const char *, json::array> daySets[] = {
        {u"O7", "2026-10-05",
         json::array{block(morning, nullptr, nullptr), block(evening, nullptr, nullptr)}},
        {u"O13", "2026-10-07", json::array{block(evening, "16:00:00", "00:00:00")}},
        {u"O6", "2026-10-09", json::array()},
    };
    for (const auto &[label, date, blocks] : daySets) {
        const QString id = pairKey(employeeId(label), QString::fromLatin1(date));
        db.table(QStringLiteral("roster_day_sets"))
            .put(json::object{{"id", jsonString(id)},
                              {"employee_id", jsonString(employeeId(label))},
                              {"on_date", date},
                              {"blocks", blocks}});
        // These rows are written directly and not through setDay, so no overlap test runs and the
        // change marks have to be set here.
        db.table(QStringLiteral("roster_changed")).put(json::object{{"id", jsonString(id)}});
    }
    const QString friday = QStringLiteral("2026-10-09");
    // The timestamps are fixed at 15:00 to 23:00 and not derived from the evening shift, so they
    // do not follow a change to its hours.
    db.table(QStringLiteral("open_shifts"))
        .insert(
            json::object{
                {"id", jsonString(TeamSeedIds::openShift(u"zamalek-friday-evening"))},
                {"branch_id", jsonString(zamalek)},
                {"work_shift_id", jsonString(evening)},
                {"shift_name", "Evening"},
                {"on_date", jsonString(friday)},
                {"start_at", jsonString(isoMillis(teamAt(friday, QStringLiteral("15:00"))))},
                {"end_at", jsonString(isoMillis(teamAt(friday, QStringLiteral("23:00"))))},
                {"status", "open"}},
            false);
    // Each organisation gets its own row, because the organisation is part of the id. The decision
    // fields start as null.
    for (const QString &org : {SeedIds::oakrunOrg(), SeedIds::quarrowOrg()})
        db.table(QStringLiteral("public_holidays"))
            .put(json::object{{"id", jsonString(pairKey(org, QStringLiteral("2026-10-06")))},
                              {"org_id", jsonString(org)},
                              {"on_date", "2026-10-06"},
                              {"name_en", "Armed Forces Day"},
                              {"name_ar", "عيد القوات المسلحة"},
                              {"decision", nullptr},
                              {"decided_by", nullptr},
                              {"decided_at", nullptr}});
    // The employee may not be seeded, so the name has a fallback and the suggestion is stored
    // either way.
    const json::object *salma = teamEmployeeRow(db, employeeId(u"O6"));
    const json::value salmaName = salma ? salma->at("name") : json::value("");
    // Matches the rows above: the employee and date are those of the empty day, and the shift and
    // hours are those of the open shift.
    db.table(QStringLiteral("roster_suggestions"))
        .put(json::object{
            {"id", jsonString(QStringLiteral("pattern|2026-10-09|off|") + employeeId(u"O6"))},
            {"branch_id", jsonString(zamalek)},
            {"week_start", jsonString(week)},
            {"date", jsonString(friday)},
            {"employee_id", jsonString(employeeId(u"O6"))},
            {"employee_name", salmaName},
            {"shift_name", "Evening"},
            {"work_shift_id", jsonString(evening)},
            {"start_time", "15:00:00"},
            {"end_time", "23:00:00"},
            {"reason_key", "staff.sg_pattern_off"},
            {"reason_args", json::object{{"name", salmaName}, {"weeks", 4}}},
            {"confidence", 81},
            {"by_default", false},
            {"from_employee_id", nullptr},
            {"from_employee_name", nullptr}});
    MockTable &decisions = db.table(QStringLiteral("suggestion_decisions"));
    // Gives a mixed record: the first three of ten are accepted, every second one is marked
    // by_default, and the dates go back 2, 4 and so on to 20 days. They count from the clock's
    // fixed default time, so they do not depend on the real date.
    for (int i = 0; i < 10; ++i)
        decisions.put(json::object{
            {"id", jsonString(zamalek + QStringLiteral("|past-") + QString::number(i))},
            {"branch_id", jsonString(zamalek)},
            {"suggestion_id", jsonString(QStringLiteral("past-") + QString::number(i))},
            {"accept", i < 3},
            {"by_default", i % 2 == 0},
            {"decided_at",
             jsonString(isoMillis(MockClock::kDefaultNowMs - 2 * (i + 1) * kMillisPerDay))}});
    // The second branch has a shorter record with every decision accepted, dated 3, 8, 13 and 18
    // days back.
    for (int i = 0; i < 4; ++i)
        decisions.put(json::object{
            {"id", jsonString(SeedIds::maadi() + QStringLiteral("|past-") + QString::number(i))},
            {"branch_id", jsonString(SeedIds::maadi())},
            {"suggestion_id", jsonString(QStringLiteral("past-") + QString::number(i))},
            {"accept", true},
            {"by_default", false},
            {"decided_at",
             jsonString(isoMillis(MockClock::kDefaultNowMs - (5 * i + 3) * kMillisPerDay))}});
    const std::tuple<const QString &, const char *, int> audits[] = {
        {SeedIds::heliopolis(), "Heliopolis", 9},
        {SeedIds::maadi(), "Maadi", 14},
        {SeedIds::newCairo(), "New Cairo", 22},
        {zamalek, "Zamalek", 26},
    };
    for (const auto &[branch, name, gap] : audits) {
        // Gaps of 22 and 26 are flagged, 9 and 14 are not. The row and its nested report take the
        // flag from this one value, so they cannot disagree.
        const bool flagged = gap > 20;
        db.table(QStringLiteral("fairness_audits"))
            .put(json::object{{"id", jsonString(db.newId(QStringLiteral("fairness_audits")))},
                              {"org_id", jsonString(SeedIds::oakrunOrg())},
                              {"branch_id", jsonString(branch)},
                              {"month", "2026-09-01"},
                              {"flagged", flagged},
                              {"computed_at", jsonString(isoMillis(utcMillis(2026, 10, 1)))},
                              {"report", json::object{{"branch_id", jsonString(branch)},
                                                      {"branch_name", name},
                                                      {"rows", json::array()},
                                                      {"gap_points", gap},
                                                      {"flagged", flagged},
                                                      {"by_default_decided", 1},
                                                      {"decided", 6},
                                                      {"accepted", 4},
                                                      {"learning_frozen", false}}}});
    }
    const QString sherif = employeeId(u"O14");
    json::object *kitchen = teamEmployeeRow(db, sherif);
    // The pointer reaches the stored employee row, so this assignment changes the table directly.
    // Without that row the step is skipped.
    if (kitchen)
        (*kitchen)["prefs_set_by"] = "manager";
    const json::object *manager = teamEmployeeRow(db, employeeId(u"O2"));
    MockTable &log = db.table(QStringLiteral("preference_log"));
    // The log tells a short story in time order: the employee chose mornings on 2026-09-02, and a
    // manager changed it to evenings on 2026-09-20.
    log.insert(json::object{{"id", jsonString(db.newId(QStringLiteral("preference_log")))},
                            {"employee_id", jsonString(sherif)},
                            {"source", "employee"},
                            {"pref_time", "morning"},
                            {"cant_work_days", json::array()},
                            {"changed_by_name", nullptr},
                            {"note", nullptr},
                            {"created_at", jsonString(isoMillis(utcMillis(2026, 9, 2, 8)))}},
               false);
    log.insert(
        json::object{{"id", jsonString(db.newId(QStringLiteral("preference_log")))},
                     {"employee_id", jsonString(sherif)},
                     {"source", "manager"},
                     {"pref_time", "evening"},
                     {"cant_work_days", json::array()},
                     {"changed_by_name", manager ? manager->at("name") : json::value(nullptr)},
                     {"note", "Closes the kitchen this month"},
                     {"created_at", jsonString(isoMillis(utcMillis(2026, 9, 20, 9)))}},
        false);
    // Keeps the employee row in step with the newest log entry; the two are separate copies that
    // nothing here links.
    if (kitchen)
        (*kitchen)["pref_time"] = "evening";
}

} // namespace velto::mock::team
