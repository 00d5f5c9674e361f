/*
 * Fills the team's mock attendance from its roster, then adds manager edits and warning flags on
 * top. buildAttendance walks each roster slot over the fifteen days ending today, asks personDay
 * for a row per scheduled day, and appends one cover shift by hand. buildCorrections and
 * buildFlags read the finished m_attendance, so they find nothing to work on unless
 * buildAttendance has run. The first edits rows in place, the second writes to m_flags. Dates are
 * compared as ISO text, which sorts in calendar order.
 */
#include "mock/team/seed.h"

#include "mock/team/reads.h"

#include "mock/clock.h"
#include "mock/db.h"
#include "mock/random.h"
#include "mock/response.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "mock/seed_tables.h"

#include <QDate>
#include <QDateTime>

#include <array>
#include <stdexcept>
#include <string_view>

namespace velto::mock::team {

namespace json = boost::json;

// Builds one scheduled day for a slot, or nothing when a person due today has not clocked in. The
// row starts as a present day with zero minutes, and the branches below overwrite what differs for
// leave, today, absence or a finished past day. Off days are left out by the caller.
std::optional<json::object> TeamSeed::personDay(const TeamRosterSlot &slot, const QString &date,
                                                bool onLeave) const
{
    const bool morning = slot.shift == u"morning";
    // Any shift other than morning is timed as 15:00 to 23:00. Both shifts last 480 minutes and
    // end on the date they began, so business_date holds for check-in and check-out alike.
    const qint64 start = teamAt(date, morning ? QStringLiteral("07:00") : QStringLiteral("15:00"));
    const qint64 end = teamAt(date, morning ? QStringLiteral("15:00") : QStringLiteral("23:00"));
    const QString employeeId = slot.employeeId();
    json::object row{
        {"id", jsonString(TeamSeedIds::attendance(employeeId, date))},
        {"org_id", slot.employee->at("org_id")},
        {"branch_id", jsonString(slot.branchId())},
        {"employee_id", jsonString(employeeId)},
        {"employee_name", slot.employee->at("name")},
        {"business_date", jsonString(date)},
        {"work_shift_id", jsonString(slot.workShiftId())},
        {"work_shift_name", jsonString(slot.workShiftName())},
        {"scheduled_start_at", jsonString(isoMillis(start))},
        {"scheduled_end_at", jsonString(isoMillis(end))},
        {"status", "present"},
        {"late_minutes", 0},
        {"early_leave_minutes", 0},
        {"overtime_minutes", 0},
        {"worked_minutes", 0},
        {"is_manual", false},
        {"tracking_off", false},
        {"month_closed", date < u"2026-10-01"},
        {"created_at", jsonString(isoMillis(start))},
        {"updated_at", jsonString(isoMillis(start))},
    };
    // Seeding by employee and date ties the draws to this one row: adding a person or another day
    // leaves the existing rows as they were.
    MockRandom random(QStringLiteral("team:attendance:") + employeeId + QLatin1Char(':') + date);
    // This draw picks the kind of day. The order of draws is part of the result, so a new draw
    // placed before an existing one changes every value after it in the row.
    const double b = random.nextDouble();
    const json::object &branch = m_seed->branchById(slot.branchId());
    // Shifts a branch coordinate by at most 0.0004 degrees either way, about 44 metres of
    // latitude. A branch without a numeric coordinate gives nothing and uses up no draw, and the
    // field is then left out of the row.
    const auto jitter = [&](const char *key) -> std::optional<double> {
        const json::value *coordinate = branch.if_contains(key);
        if (!coordinate || !coordinate->is_number())
            return std::nullopt;
        return coordinate->to_number<double>() + (random.nextDouble() - 0.5) * 0.0008;
    };
    const auto putCoordinates = [&](json::object &out) {
        if (const auto latitude = jitter("latitude"))
            out["check_in_latitude"] = *latitude;
        if (const auto longitude = jitter("longitude"))
            out["check_in_longitude"] = *longitude;
    };
    // A leave row keeps its schedule but has no check-in, check-out or method, so later passes
    // that look for a punch skip it.
    if (onLeave) {
        row["status"] = "on_leave";
        return row;
    }
    // Today's rows stay open: a check-in but no check-out, and worked_minutes still 0. Below 0.12
    // the person has not arrived, from 0.12 up to 0.30 they are late, and the rest are present.
    if (date == today()) {
        if (b < 0.12)
            return std::nullopt;
        const bool late = b < 0.30;
        // A late delay starts at 16 minutes, while the other arrivals fall around the start and
        // may be negative, meaning early. Only the late ones reach late_minutes.
        const std::int64_t delay = late ? 16 + random.nextInt(27) : random.range(-12, 6);
        const qint64 in = start + delay * kMillisPerMinute;
        const double distance = static_cast<double>(4 + random.nextInt(57));
        row["status"] = late ? "late" : "present";
        row["updated_at"] = jsonString(isoMillis(in));
        row["late_minutes"] = late ? delay : 0;
        row["check_in_at"] = jsonString(isoMillis(in));
        row["check_in_method"] = "mobile_gps";
        row["check_in_distance_meters"] = distance;
        putCoordinates(row);
        return row;
    }
    // Past days use other bands of the same draw: below 0.05 absent, from 0.05 up to 0.17 late,
    // above 0.96 punched by the manager, and the rest plain. A draw of 0.10 is therefore a late
    // day here but a missing row today.
    if (b < 0.05) {
        row["status"] = "absent";
        row["updated_at"] = jsonString(isoMillis(end));
        return row;
    }
    const bool late = b < 0.17;
    const bool manual = !late && b > 0.96;
    const std::int64_t delay = late ? 16 + random.nextInt(33) : random.range(-12, 6);
    const qint64 in = start + delay * kMillisPerMinute;
    // A second draw settles the end of the day apart from its start, so a late person can also
    // work overtime or leave early.
    const double g = random.nextDouble();
    const bool overtime = g < 0.12;
    const bool earlyLeave = !overtime && g > 0.95;
    // Signed minutes around the scheduled end: from 35 up for overtime, -20 or lower for an early
    // leave, otherwise a few minutes that count as neither.
    const std::int64_t extra = overtime     ? 35 + random.nextInt(41)
                               : earlyLeave ? -(20 + random.nextInt(31))
                                            : random.range(-3, 12);
    const qint64 out = end + extra * kMillisPerMinute;
    const char *method = manual ? "manual" : "mobile_gps";
    row["status"] = late ? "late" : "present";
    row["updated_at"] = jsonString(isoMillis(out));
    row["check_in_at"] = jsonString(isoMillis(in));
    row["check_out_at"] = jsonString(isoMillis(out));
    row["check_in_method"] = method;
    row["check_out_method"] = method;
    // A manual punch has no phone position, so distances and coordinates are left out rather than
    // set to zero.
    if (!manual) {
        row["check_in_distance_meters"] = static_cast<double>(4 + random.nextInt(82));
        row["check_out_distance_meters"] = static_cast<double>(4 + random.nextInt(82));
        putCoordinates(row);
    }
    row["late_minutes"] = late ? delay : 0;
    // extra is negative on an early leave, and the stored minutes are positive, hence the sign
    // change.
    row["early_leave_minutes"] = earlyLeave ? -extra : 0;
    row["overtime_minutes"] = overtime ? extra : 0;
    // Overtime older than three days is already approved and newer overtime waits. With today on
    // the 8th, the 4th is approved and the 5th is pending. Rows without overtime have no
    // overtime_status.
    if (overtime)
        row["overtime_status"] = date < teamAddDays(today(), -3) ? "approved" : "pending";
    // Counts from the actual punches, not the schedule: arriving 5 minutes early and leaving 10
    // minutes late gives 480 + 5 + 10 = 495.
    row["worked_minutes"] = (out - in) / kMillisPerMinute;
    row["is_manual"] = manual;
    if (manual) {
        row["notes"] = "Phone battery died; the manager punched them in.";
        row["created_by"] = jsonString(SeedIds::owner());
    }
    return row;
}

// Appends rows slot by slot, oldest day first, and the cover shift last. buildCorrections and
// buildFlags take the first rows that fit, so this order decides whom they pick.
void TeamSeed::buildAttendance()
{
    const QString day = today();
    const QString yesterday = teamAddDays(day, -1);
    const QString leaveDay = seededLeaveDay();
    const QString coveredId = teamText(employee(u"O6"), "id");
    const QString onLeaveId = teamText(employee(u"O10"), "id");
    for (const TeamRosterSlot &slot : m_roster) {
        const QString employeeId = slot.employeeId();
        for (int n = 14; n >= 0; --n) {
            const QString date = teamAddDays(day, -n);
            if (teamDow(date) == slot.offDay)
                continue;
            // Only the morning shift has rows for today; the later shift is treated as not begun.
            if (n == 0 && slot.shift != u"morning")
                continue;
            // The covered person gets no row at all for yesterday, because the cover row below
            // stands for that shift.
            if (employeeId == coveredId && date == yesterday)
                continue;
            if (auto row = personDay(slot, date, employeeId == onLeaveId && date == leaveDay))
                m_attendance.push_back(std::move(*row));
        }
    }
    const json::object &coverer = employee(u"O7");
    const qint64 start = teamAt(yesterday, QStringLiteral("07:00"));
    const qint64 end = teamAt(yesterday, QStringLiteral("15:00"));
    const qint64 out = teamAt(yesterday, QStringLiteral("15:02"));
    const QString covererId = teamText(coverer, "id");
    // The covering person may also have a row of their own for yesterday, so the ":cover" suffix
    // keeps the two ids apart. Check-in at 06:56 and check-out at 15:02 give the 486 worked
    // minutes; change the times and that number together.
    m_attendance.push_back(json::object{
        {"id",
         jsonString(TeamSeedIds::attendance(covererId, yesterday + QStringLiteral(":cover")))},
        {"org_id", jsonString(SeedIds::oakrunOrg())},
        {"branch_id", jsonString(slotOf(covererId).branchId())},
        {"employee_id", jsonString(covererId)},
        {"employee_name", coverer.at("name")},
        {"covered_employee_id", jsonString(coveredId)},
        {"cover_status", "pending"},
        {"business_date", jsonString(yesterday)},
        {"work_shift_id", jsonString(TeamSeedIds::workShift(u"oakrun", u"morning"))},
        {"work_shift_name", "Morning"},
        {"scheduled_start_at", jsonString(isoMillis(start))},
        {"scheduled_end_at", jsonString(isoMillis(end))},
        {"check_in_at", jsonString(isoMillis(start - 4 * kMillisPerMinute))},
        {"check_out_at", jsonString(isoMillis(out))},
        {"check_in_method", "mobile_gps"},
        {"check_out_method", "mobile_gps"},
        {"check_in_distance_meters", 12.0},
        {"check_out_distance_meters", 18.0},
        {"status", "present"},
        {"late_minutes", 0},
        {"early_leave_minutes", 0},
        {"overtime_minutes", 0},
        {"worked_minutes", 486},
        {"is_manual", false},
        {"tracking_off", false},
        {"month_closed", false},
        {"created_at", jsonString(isoMillis(start))},
        {"updated_at", jsonString(isoMillis(out))},
    });
}

void TeamSeed::buildCorrections()
{
    // Beyond the plain punch history, which sets no edits: a few closed days of the past week
    // were corrected by the manager, each with its reason, so the attendance page and the legal
    // report's attendance audit have edits to show.
    static constexpr const char *kReasons[] = {
        "Approved punch correction request", "Forgot to clock out after closing",
        "Phone battery died at check-in",    "Auto-closed: no checkout recorded",
        "Approved punch correction request",
    };
    // The window runs from six days ago to yesterday, since today is shut out by the date test
    // below.
    const QString from = QDate::fromString(today(), Qt::ISODate).addDays(-6).toString(Qt::ISODate);
    std::size_t made = 0;
    for (json::object &row : m_attendance) {
        // Each reason is used once, so the list's length is also the limit on edits. Fewer are
        // made when not enough people qualify.
        if (made == std::size(kReasons))
            break;
        const QString date = teamText(row, "business_date");
        const QDateTime out
            = QDateTime::fromString(teamText(row, "check_out_at"), Qt::ISODateWithMs);
        // A valid check-out is required because the edit is timed from it, which rules out leave,
        // absence and open days.
        if (row.at("org_id") != jsonString(SeedIds::oakrunOrg()) || date < from || date >= today()
            || !out.isValid() || row.contains("edited_by"))
            continue;
        // One a person, so the days spread over the team.
        const json::value &person = row.at("employee_id");
        // Rows edited earlier in this loop already carry edited_by, so scanning the whole list
        // finds whether this person has had their turn.
        bool seen = false;
        for (const json::object &other : m_attendance)
            seen = seen || (other.contains("edited_by") && other.at("employee_id") == person);
        if (seen)
            continue;
        row["edit_reason"] = kReasons[made];
        row["edited_by"] = jsonString(SeedIds::manager());
        // The edit is stamped two hours after the check-out.
        row["updated_at"] = jsonString(isoMillis(out.toMSecsSinceEpoch() + 2 * kMillisPerHour));
        ++made;
    }
}

// Raises up to three flags: two on today's first check-ins, if there are any, and one fixed flag
// that needs no attendance row.
void TeamSeed::buildFlags()
{
    // These point into m_attendance, so that vector must not grow while they are in use.
    std::vector<const json::object *> candidates;
    for (const json::object &row : m_attendance) {
        if (teamText(row, "business_date") == today()
            && row.at("org_id") == jsonString(SeedIds::oakrunOrg()) && row.contains("check_in_at"))
            candidates.push_back(&row);
    }
    const auto flagOn = [](const json::object &record, const char16_t *key, const char *kind) {
        return json::object{{"id", jsonString(TeamSeedIds::flag(QStringView(key)))},
                            {"attendance_record_id", record.at("id")},
                            {"branch_id", record.at("branch_id")},
                            {"employee_id", record.at("employee_id")},
                            {"employee_name", record.contains("employee_name")
                                                  ? record.at("employee_name")
                                                  : json::value("")},
                            {"kind", kind}};
    };
    if (!candidates.empty()) {
        const json::object &record = *candidates.front();
        json::object flag = flagOn(record, u"left-mid-shift", "left_mid_shift");
        std::int64_t salary = 0;
        // The salary comes from the employee list, as attendance rows carry none. Without an
        // integer salary it stays 0 and the suggested deduction comes out as 0.
        for (const json::value &value : m_seed->employees()) {
            const json::object &person = value.as_object();
            const json::value *base = person.if_contains("base_salary_piastres");
            if (person.at("id") == record.at("employee_id") && base && base->is_int64())
                salary = base->get_int64();
        }
        // The deduction below doubles both sides so that integer division rounds: a salary of
        // 900000 gives (45000000 + 12480) / 24960 = 1803, where the exact share is about 1802.9.
        flag["minutes_away"] = 25;
        flag["detected_at"]
            = jsonString(isoMillis(MockClock::kDefaultNowMs - 40 * kMillisPerMinute));
        // 25 minutes of a month of 26 working days of 480 minutes, halves away from zero.
        flag["suggested_deduction_piastres"] = (salary * 25 * 2 + 12480) / (2 * 12480);
        m_flags.push_back(std::move(flag));
    }
    // Uses the second row, so the two flags sit on different attendance records.
    if (candidates.size() >= 2) {
        const json::object &record = *candidates[1];
        json::object flag = flagOn(record, u"new-phone", "new_phone");
        flag["minutes_away"] = 0;
        flag["detected_at"] = record.at("check_in_at");
        flag["suggested_deduction_piastres"] = 0;
        m_flags.push_back(std::move(flag));
    }
    // This flag is already settled, ignored two hours after it was detected, and it has no
    // attendance_record_id.
    const json::object &tracked = employee(u"O10");
    m_flags.push_back(json::object{
        {"id", jsonString(TeamSeedIds::flag(u"tracking-off"))},
        {"branch_id", jsonString(SeedIds::maadi())},
        {"employee_id", tracked.at("id")},
        {"employee_name", tracked.at("name")},
        {"kind", "tracking_off"},
        {"minutes_away", 0},
        {"detected_at", jsonString(isoMillis(MockClock::kDefaultNowMs - 50 * kMillisPerHour))},
        {"resolution", "ignored"},
        {"resolved_at", jsonString(isoMillis(MockClock::kDefaultNowMs - 48 * kMillisPerHour))},
        {"suggested_deduction_piastres", 0},
    });
}

} // namespace velto::mock::team
