#include "mock/team/seed.h"

#include "mock/clock.h"
#include "mock/db.h"
#include "mock/random.h"
#include "mock/response.h"
#include "mock/seed.h"
#include "mock/seed_ids.h"
#include "mock/seed_tables.h"

#include <array>
#include <stdexcept>
#include <string_view>

namespace velto::mock::team {

namespace json = boost::json;

namespace {

QString tsKeyed(QStringView prefix, std::initializer_list<QStringView> parts)
{
    QString key = prefix.toString();
    for (qsizetype i = 0; i < static_cast<qsizetype>(parts.size()); ++i) {
        if (i > 0)
            key += QLatin1Char(':');
        key += parts.begin()[i];
    }
    return mockUuid(key);
}

QString tsText(const json::object &row, std::string_view key)
{
    const json::value *value = row.if_contains(key);
    return value && value->is_string() ? QString::fromUtf8(value->get_string().data(),
                                                           qsizetype(value->get_string().size()))
                                       : QString();
}

QString tsPad(qint64 value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// Days since the epoch of a "YYYY-MM-DD" text, read as three integers.
qint64 tsDays(const QString &date)
{
    const QStringList parts = date.split(QLatin1Char('-'));
    if (parts.size() != 3)
        throw std::invalid_argument("Not a date: " + date.toStdString());
    return daysFromCivil(parts[0].toLongLong(), parts[1].toInt(), parts[2].toInt());
}

QString tsDateOfDays(qint64 days)
{
    const CivilDate date = civilFromDays(days);
    return tsPad(date.year, 4) + QLatin1Char('-') + tsPad(date.month, 2) + QLatin1Char('-')
           + tsPad(date.day, 2);
}

const QString &tsRosterSince()
{
    static const QString since = isoMillis(utcMillis(2026, 9, 1, 9));
    return since;
}

struct TsLabel
{
    std::u16string_view label;
    bool oakrun;
    std::string_view role;
    std::string_view branch;
    int nth;
};

// The Parts' persons by home branch and role: the shared list keeps its own order, which other
// seeds rely on, and places 13 to 16 of it are not the same persons.
constexpr TsLabel kTsLabels[] = {
    {u"O1", true, "org_admin", "", 0},
    {u"O2", true, "branch_manager", "zamalek", 0},
    {u"O3", true, "branch_manager", "new-cairo", 0},
    {u"O4", true, "branch_manager", "maadi", 0},
    {u"O5", true, "branch_manager", "heliopolis", 0},
    {u"O6", true, "teller", "zamalek", 0},
    {u"O7", true, "teller", "zamalek", 1},
    {u"O8", true, "teller", "new-cairo", 0},
    {u"O9", true, "teller", "new-cairo", 1},
    {u"O10", true, "teller", "maadi", 0},
    {u"O11", true, "teller", "maadi", 1},
    {u"O12", true, "teller", "heliopolis", 0},
    {u"O13", true, "waiter", "zamalek", 0},
    {u"O14", true, "kitchen", "zamalek", 0},
    {u"O15", true, "teller", "heliopolis", 1},
    {u"O16", true, "waiter", "zamalek", 1},
    {u"Q1", false, "org_admin", "", 0},
    {u"Q2", false, "manual", "dokki", 0},
    {u"Q3", false, "app", "dokki", 0},
    {u"Q4", false, "app", "dokki", 1},
    {u"Q5", false, "app", "nasr-city", 0},
    {u"Q6", false, "manual", "nasr-city", 0},
    {u"Q7", false, "app", "nasr-city", 1},
};

QString tsDepartmentKey(const QString &jobTitle)
{
    if (jobTitle == u"Branch manager" || jobTitle == u"Shift lead")
        return QStringLiteral("management");
    if (jobTitle == u"Barista")
        return QStringLiteral("bar");
    if (jobTitle == u"Chef")
        return QStringLiteral("kitchen");
    if (jobTitle == u"Head baker" || jobTitle == u"Baker")
        return QStringLiteral("bakery");
    return QStringLiteral("front");
}

QString tsShiftName(const QString &shift)
{
    return shift == u"morning" ? QStringLiteral("Morning") : QStringLiteral("Evening");
}

} // namespace

namespace TeamSeedIds {
QString department(QStringView orgKey, QStringView key)
{
    return tsKeyed(u"department:", {orgKey, key});
}
QString workShift(QStringView orgKey, QStringView shift)
{
    return tsKeyed(u"work-shift:", {orgKey, shift});
}
QString openShift(QStringView key)
{
    return tsKeyed(u"open-shift:", {key});
}
QString swap(QStringView key)
{
    return tsKeyed(u"swap:", {key});
}
QString attendance(QStringView employeeId, QStringView key)
{
    return tsKeyed(u"attendance:", {employeeId, key});
}
QString flag(QStringView key)
{
    return tsKeyed(u"attendance-flag:", {key});
}
QString advance(QStringView key)
{
    return tsKeyed(u"salary-advance:", {key});
}
QString expenseAdvance(QStringView key)
{
    return tsKeyed(u"expense-advance:", {key});
}
QString adjustment(QStringView key)
{
    return tsKeyed(u"adjustment:", {key});
}
QString leaveType(QStringView orgKey, QStringView key)
{
    return tsKeyed(u"leave-type:", {orgKey, key});
}
QString request(QStringView key)
{
    return tsKeyed(u"staff-request:", {key});
}
} // namespace TeamSeedIds

QString teamAddDays(const QString &date, int days)
{
    return tsDateOfDays(tsDays(date) + days);
}

int teamDow(const QString &date)
{
    return isoWeekdayOfDays(tsDays(date)) % 7;
}

qint64 teamAt(const QString &date, const QString &time)
{
    const CivilDate day = civilFromDays(tsDays(date));
    const QStringList parts = time.split(QLatin1Char(':'));
    return MockClock::fromCairoMs(day.year, day.month, day.day, parts.value(0).toInt(),
                                  parts.value(1).toInt());
}

QString teamOrgKey(const QString &orgId)
{
    return orgId == SeedIds::oakrunOrg() ? QStringLiteral("oakrun") : QStringLiteral("quarrow");
}

QString teamPersonKey(QStringView label)
{
    for (const TsLabel &wanted : kTsLabels) {
        if (QStringView(wanted.label) != label)
            continue;
        int seen = 0;
        for (const seed::SeedPerson &person :
             wanted.oakrun ? seed::oakrunPeople() : seed::quarrowPeople()) {
            if (person.role == wanted.role && person.branch == wanted.branch
                && seen++ == wanted.nth)
                return seedText(person.key);
        }
        break;
    }
    throw std::invalid_argument("No seed person " + label.toString().toStdString());
}

QString TeamRosterSlot::employeeId() const
{
    return tsText(*employee, "id");
}

QString TeamRosterSlot::branchId() const
{
    const json::value *ids = employee->if_contains("branch_ids");
    if (!ids || !ids->is_array() || ids->get_array().empty())
        return QString();
    const json::value &first = ids->get_array().front();
    return first.is_string() ? QString::fromUtf8(first.get_string().c_str()) : QString();
}

QString TeamRosterSlot::orgKey() const
{
    return teamOrgKey(tsText(*employee, "org_id"));
}

QString TeamRosterSlot::workShiftId() const
{
    return TeamSeedIds::workShift(orgKey(), shift);
}

QString TeamRosterSlot::workShiftName() const
{
    return tsShiftName(shift);
}

QString TeamSeed::today()
{
    return MockClock::cairoDate(MockClock::kDefaultNowMs);
}

TeamSeed::TeamSeed(MockSeed &seed)
    : m_seed(&seed)
{
    buildRoster();
    buildDepartments();
    buildWorkShifts();
    buildAssignments();
    buildOpenShifts();
    buildSwaps();
    buildAttendance();
    buildFlags();
    buildLeaveTypes();
    buildRequests();
}

void TeamSeed::buildRoster()
{
    for (const json::value &value : m_seed->employees()) {
        const json::object &row = value.as_object();
        const json::value *onPayroll = row.if_contains("on_payroll");
        if (onPayroll && onPayroll->is_bool() && onPayroll->get_bool())
            m_staff.push_back(&row);
    }
    static constexpr std::array<int, 6> kDefaultOffDays{5, 1, 3, 0, 2, 4};
    for (std::size_t i = 0; i < m_staff.size(); ++i) {
        const json::object &row = *m_staff[i];
        TeamRosterSlot slot;
        slot.employee = &row;
        slot.shift
            = tsText(row, "role") == u"branch_manager" || tsText(row, "pref_time") == u"morning"
                  ? QStringLiteral("morning")
                  : QStringLiteral("evening");
        const json::value *cantWork = row.if_contains("cant_work_days");
        if (cantWork && cantWork->is_array() && !cantWork->get_array().empty()
            && cantWork->get_array().front().is_int64())
            slot.offDay = static_cast<int>(cantWork->get_array().front().get_int64());
        else
            slot.offDay = kDefaultOffDays[i % kDefaultOffDays.size()];
        m_roster.push_back(std::move(slot));
        m_departmentOf.insert(m_roster.back().employeeId(),
                              TeamSeedIds::department(m_roster.back().orgKey(),
                                                      tsDepartmentKey(tsText(row, "job_title"))));
    }
}

void TeamSeed::buildDepartments()
{
    struct Org
    {
        const QString &orgId;
        const char16_t *orgKey;
        const char *ownerLabel;
        const QString &ownerUser;
        std::vector<std::pair<const char16_t *, const char *>> departments;
    };
    const Org orgs[] = {
        {SeedIds::oakrunOrg(),
         u"oakrun",
         "O1",
         SeedIds::owner(),
         {{u"management", "Management"},
          {u"bar", "Bar"},
          {u"front", "Front of house"},
          {u"kitchen", "Kitchen"}}},
        {SeedIds::quarrowOrg(),
         u"quarrow",
         "Q1",
         SeedIds::sulvaneOwner(),
         {{u"management", "Management"}, {u"bakery", "Bakery"}, {u"front", "Counter"}}},
    };
    for (const Org &org : orgs) {
        const QString ownerName = tsText(employee(QString::fromLatin1(org.ownerLabel)), "name");
        for (const auto &[key, name] : org.departments) {
            const QString id = TeamSeedIds::department(QStringView(org.orgKey), QStringView(key));
            std::int64_t count = 0;
            for (const QString &departmentId : m_departmentOf)
                count += departmentId == id ? 1 : 0;
            m_departments.push_back(json::object{
                {"id", jsonString(id)},
                {"org_id", jsonString(org.orgId)},
                {"name", name},
                {"employee_count", count},
                {"manager_name", jsonString(ownerName)},
                {"manager_user_id", jsonString(org.ownerUser)},
                {"created_at", jsonString(tsRosterSince())},
                {"updated_at", jsonString(tsRosterSince())},
            });
        }
    }
}

// The Parts seed no work shifts, yet every assignment names one: without them the schedule has
// no blocks to show. Each organisation gets its Morning and Evening, at every branch, every day.
void TeamSeed::buildWorkShifts()
{
    const std::pair<const QString &, const char16_t *> orgs[]
        = {{SeedIds::oakrunOrg(), u"oakrun"}, {SeedIds::quarrowOrg(), u"quarrow"}};
    const std::array<std::tuple<const char16_t *, const char *, const char *>, 2> shifts{
        {{u"morning", "07:00:00", "15:00:00"}, {u"evening", "15:00:00", "23:00:00"}}};
    for (const auto &[orgId, orgKey] : orgs) {
        for (const auto &[shift, start, end] : shifts) {
            m_workShifts.push_back(json::object{
                {"id", jsonString(TeamSeedIds::workShift(QStringView(orgKey), QStringView(shift)))},
                {"org_id", jsonString(orgId)},
                {"branch_id", nullptr},
                {"name", jsonString(tsShiftName(QString::fromUtf16(shift)))},
                {"start_time", start},
                {"end_time", end},
                {"grace_minutes", 15},
                {"break_minutes", 0},
                {"paid_break", true},
                {"overtime_threshold_minutes", 15},
                {"overtime_multiplier", 1.5},
                {"checkin_window_minutes", 120},
                {"is_active", true},
                {"valid_days", json::array{0, 1, 2, 3, 4, 5, 6}},
                {"day_times", json::array()},
                {"created_at", jsonString(tsRosterSince())},
                {"updated_at", jsonString(tsRosterSince())},
            });
        }
    }
}

void TeamSeed::buildAssignments()
{
    static constexpr std::array<int, 7> kSaturdayFirst{6, 0, 1, 2, 3, 4, 5};
    for (const TeamRosterSlot &slot : m_roster) {
        const QString employeeId = slot.employeeId();
        for (const int day : kSaturdayFirst) {
            if (day == slot.offDay)
                continue;
            m_assignments.push_back(json::object{
                {"id", jsonString(mockUuid(QStringLiteral("assignment:") + employeeId
                                           + QLatin1Char(':') + QString::number(day)))},
                {"org_id", slot.employee->at("org_id")},
                {"employee_id", jsonString(employeeId)},
                {"branch_id", jsonString(slot.branchId())},
                {"day_of_week", day},
                {"work_shift_id", jsonString(slot.workShiftId())},
                {"work_shift_name", jsonString(slot.workShiftName())},
                {"effective_from", "2026-09-01"},
                {"created_at", jsonString(tsRosterSince())},
            });
        }
    }
}

void TeamSeed::buildOpenShifts()
{
    const auto openShift = [](const char16_t *key, const QString &date, const char16_t *shift,
                              const QString &start, const QString &end, const char *status) {
        return json::object{
            {"id", jsonString(TeamSeedIds::openShift(QStringView(key)))},
            {"branch_id", jsonString(SeedIds::zamalek())},
            {"work_shift_id", jsonString(TeamSeedIds::workShift(u"oakrun", QStringView(shift)))},
            {"shift_name", jsonString(tsShiftName(QString::fromUtf16(shift)))},
            {"on_date", jsonString(date)},
            {"start_at", jsonString(isoMillis(teamAt(date, start)))},
            {"end_at", jsonString(isoMillis(teamAt(date, end)))},
            {"status", status},
        };
    };
    m_openShifts.push_back(openShift(u"zamalek-evening", QStringLiteral("2026-10-10"), u"evening",
                                     QStringLiteral("15:00"), QStringLiteral("23:00"), "open"));
    json::object claimed = openShift(u"zamalek-morning", QStringLiteral("2026-10-11"), u"morning",
                                     QStringLiteral("07:00"), QStringLiteral("15:00"), "claimed");
    const json::object &claimer = employee(u"O13");
    claimed["claimed_by"] = claimer.at("id");
    claimed["claimed_by_name"] = claimer.at("name");
    claimed["claimed_at"] = jsonString(isoMillis(MockClock::kDefaultNowMs - 5 * kMillisPerHour));
    m_openShifts.push_back(std::move(claimed));
}

void TeamSeed::buildSwaps()
{
    const auto swap = [this](QStringView requesterLabel, QStringView peerLabel, const QString &date,
                             const char *status) {
        const json::object &requester = employee(requesterLabel);
        const json::object &peer = employee(peerLabel);
        const TeamRosterSlot &requesterSlot = slotOf(tsText(requester, "id"));
        const TeamRosterSlot &peerSlot = slotOf(tsText(peer, "id"));
        const QString key
            = teamPersonKey(requesterLabel) + QLatin1Char('-') + teamPersonKey(peerLabel);
        return json::object{
            {"id", jsonString(TeamSeedIds::swap(key))},
            {"created_at", jsonString(isoMillis(MockClock::kDefaultNowMs - 20 * kMillisPerHour))},
            {"status", status},
            {"requester_id", requester.at("id")},
            {"requester_name", requester.at("name")},
            {"requester_date", jsonString(date)},
            {"requester_shift_id", jsonString(requesterSlot.workShiftId())},
            {"requester_shift_name", jsonString(requesterSlot.workShiftName())},
            {"peer_id", peer.at("id")},
            {"peer_name", peer.at("name")},
            {"peer_date", jsonString(date)},
            {"peer_shift_id", jsonString(peerSlot.workShiftId())},
            {"peer_shift_name", jsonString(peerSlot.workShiftName())},
        };
    };
    m_swaps.push_back(
        swap(u"O8", u"O9", workingDayFrom(u"O8", QStringLiteral("2026-10-10")), "pending"));
    m_swaps.push_back(swap(u"O10", u"O11", workingDayFrom(u"O10", QStringLiteral("2026-10-11")),
                           "awaiting_peer"));
}

const TeamRosterSlot &TeamSeed::slotOf(const QString &employeeId) const
{
    for (const TeamRosterSlot &slot : m_roster) {
        if (slot.employeeId() == employeeId)
            return slot;
    }
    throw std::out_of_range("Not on the roster: " + employeeId.toStdString());
}

const json::object &TeamSeed::employee(QStringView label) const
{
    const json::string wanted = jsonString(SeedIds::employee(teamPersonKey(label)));
    for (const json::value &value : m_seed->employees()) {
        if (value.as_object().at("id") == wanted)
            return value.as_object();
    }
    throw std::invalid_argument("No seed employee " + label.toString().toStdString());
}

QString TeamSeed::workingDayFrom(QStringView label, const QString &date) const
{
    const TeamRosterSlot &slot = slotOf(tsText(employee(label), "id"));
    QString day = date;
    while (teamDow(day) == slot.offDay)
        day = teamAddDays(day, 1);
    return day;
}

QString TeamSeed::seededLeaveDay() const
{
    return workingDayFrom(u"O10", QStringLiteral("2026-10-01"));
}

std::optional<json::object> TeamSeed::personDay(const TeamRosterSlot &slot, const QString &date,
                                                bool onLeave) const
{
    const bool morning = slot.shift == u"morning";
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
    MockRandom random(QStringLiteral("team:attendance:") + employeeId + QLatin1Char(':') + date);
    const double b = random.nextDouble();
    const json::object &branch = m_seed->branchById(slot.branchId());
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
    if (onLeave) {
        row["status"] = "on_leave";
        return row;
    }
    if (date == today()) {
        if (b < 0.12)
            return std::nullopt;
        const bool late = b < 0.30;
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
    if (b < 0.05) {
        row["status"] = "absent";
        row["updated_at"] = jsonString(isoMillis(end));
        return row;
    }
    const bool late = b < 0.17;
    const bool manual = !late && b > 0.96;
    const std::int64_t delay = late ? 16 + random.nextInt(33) : random.range(-12, 6);
    const qint64 in = start + delay * kMillisPerMinute;
    const double g = random.nextDouble();
    const bool overtime = g < 0.12;
    const bool earlyLeave = !overtime && g > 0.95;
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
    if (!manual) {
        row["check_in_distance_meters"] = static_cast<double>(4 + random.nextInt(82));
        row["check_out_distance_meters"] = static_cast<double>(4 + random.nextInt(82));
        putCoordinates(row);
    }
    row["late_minutes"] = late ? delay : 0;
    row["early_leave_minutes"] = earlyLeave ? -extra : 0;
    row["overtime_minutes"] = overtime ? extra : 0;
    if (overtime)
        row["overtime_status"] = date < teamAddDays(today(), -3) ? "approved" : "pending";
    row["worked_minutes"] = (out - in) / kMillisPerMinute;
    row["is_manual"] = manual;
    if (manual) {
        row["notes"] = "Phone battery died; the manager punched them in.";
        row["created_by"] = jsonString(SeedIds::owner());
    }
    return row;
}

void TeamSeed::buildAttendance()
{
    const QString day = today();
    const QString yesterday = teamAddDays(day, -1);
    const QString leaveDay = seededLeaveDay();
    const QString coveredId = tsText(employee(u"O6"), "id");
    const QString onLeaveId = tsText(employee(u"O10"), "id");
    for (const TeamRosterSlot &slot : m_roster) {
        const QString employeeId = slot.employeeId();
        for (int n = 14; n >= 0; --n) {
            const QString date = teamAddDays(day, -n);
            if (teamDow(date) == slot.offDay)
                continue;
            if (n == 0 && slot.shift != u"morning")
                continue;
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
    const QString covererId = tsText(coverer, "id");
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

void TeamSeed::buildFlags()
{
    std::vector<const json::object *> candidates;
    for (const json::object &row : m_attendance) {
        if (tsText(row, "business_date") == today()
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
        for (const json::value &value : m_seed->employees()) {
            const json::object &person = value.as_object();
            const json::value *base = person.if_contains("base_salary_piastres");
            if (person.at("id") == record.at("employee_id") && base && base->is_int64())
                salary = base->get_int64();
        }
        flag["minutes_away"] = 25;
        flag["detected_at"]
            = jsonString(isoMillis(MockClock::kDefaultNowMs - 40 * kMillisPerMinute));
        // 25 minutes of a month of 26 working days of 480 minutes, halves away from zero.
        flag["suggested_deduction_piastres"] = (salary * 25 * 2 + 12480) / (2 * 12480);
        m_flags.push_back(std::move(flag));
    }
    if (candidates.size() >= 2) {
        const json::object &record = *candidates[1];
        json::object flag = flagOn(record, u"new-phone", "new_phone");
        flag["minutes_away"] = 0;
        flag["detected_at"] = record.at("check_in_at");
        flag["suggested_deduction_piastres"] = 0;
        m_flags.push_back(std::move(flag));
    }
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

namespace {
struct TsLeaveType
{
    const char16_t *key;
    const char *name;
    int annualDays;
};
constexpr TsLeaveType kTsLeaveTypes[] = {
    {u"annual", "Annual leave", 21},
    {u"sick", "Sick leave", 15},
    {u"casual", "Casual leave", 6},
};
} // namespace

void TeamSeed::buildLeaveTypes()
{
    const std::pair<const QString &, const char16_t *> orgs[]
        = {{SeedIds::oakrunOrg(), u"oakrun"}, {SeedIds::quarrowOrg(), u"quarrow"}};
    for (const auto &[orgId, orgKey] : orgs) {
        for (const TsLeaveType &type : kTsLeaveTypes)
            m_leaveTypes.push_back(json::object{
                {"id",
                 jsonString(TeamSeedIds::leaveType(QStringView(orgKey), QStringView(type.key)))},
                {"org_id", jsonString(orgId)},
                {"name", type.name},
                {"annual_days", type.annualDays},
                {"is_paid", true},
                {"is_active", true},
            });
    }
}

void TeamSeed::buildRequests()
{
    struct Request
    {
        const char16_t *label;
        const char *suffix;
        const char *kind;
        QString onDate;
        QString endDate;
        const char *from;
        const char *to;
        const char16_t *type;
        const char *status;
        int daysAgo;
        const char *reason;
    };
    const QString day = today();
    const QString leaveDay = seededLeaveDay();
    const Request requests[] = {
        {u"O8", "-leave", "leave", QStringLiteral("2026-10-12"), QStringLiteral("2026-10-13"),
         nullptr, nullptr, u"annual", "pending", 1, "My sister's wedding in Alexandria."},
        {u"O7", "-late", "late_arrival", QStringLiteral("2026-10-09"), QString(), nullptr, "08:30",
         nullptr, "pending", 0, "Renewing my national ID at the civil registry first thing."},
        {u"O4", "-mission", "mission", day, day, "10:00", "13:00", nullptr, "pending", 1,
         "Choosing next month’s coffee beans with the roaster."},
        {u"O15", "-excuse", "excuse", teamAddDays(day, -1), QString(), "12:00", "13:00", nullptr,
         "pending", 2, "Doctor's appointment."},
        {u"O10", "-leave", "leave", leaveDay, leaveDay, nullptr, nullptr, u"annual", "approved", 12,
         "Family visit in Tanta."},
        {u"O9", "-early", "early_departure", workingDayFrom(u"O9", QStringLiteral("2026-09-29")),
         QString(), "13:00", nullptr, nullptr, "rejected", 10, "Football match."},
        {u"O11", "-leave", "leave", QStringLiteral("2026-10-15"), QStringLiteral("2026-10-15"),
         nullptr, nullptr, u"casual", "cancelled", 4, "Moving flats."},
        {u"Q3", "-sick", "leave", QStringLiteral("2026-10-11"), QStringLiteral("2026-10-11"),
         nullptr, nullptr, u"sick", "pending", 0, "Dentist: a wisdom tooth out."},
    };
    const json::object &owner = employee(u"O1");
    for (const Request &request : requests) {
        const json::object &person = employee(QStringView(request.label));
        const QString orgKey = teamOrgKey(tsText(person, "org_id"));
        const qint64 created
            = MockClock::kDefaultNowMs - request.daysAgo * kMillisPerDay - 3 * kMillisPerHour;
        json::object row{
            {"id", jsonString(TeamSeedIds::request(teamPersonKey(QStringView(request.label))
                                                   + QString::fromLatin1(request.suffix)))},
            {"org_id", person.at("org_id")},
            {"employee_id", person.at("id")},
            {"employee_name", person.at("name")},
            {"kind", request.kind},
            {"status", request.status},
            {"on_date", jsonString(request.onDate)},
        };
        if (!request.endDate.isEmpty())
            row["end_date"] = jsonString(request.endDate);
        if (request.from)
            row["from_time"] = request.from;
        if (request.to)
            row["to_time"] = request.to;
        if (std::string_view(request.kind) == "mission") {
            row["title"] = "Supplier visit";
            row["location"] = "El Obour wholesale market";
        }
        row["reason"] = request.reason;
        if (std::string_view(request.status) == "rejected")
            row["decision_note"] = "Two of us are already off that afternoon.";
        if (request.type) {
            row["leave_type_id"]
                = jsonString(TeamSeedIds::leaveType(orgKey, QStringView(request.type)));
            for (const TsLeaveType &type : kTsLeaveTypes) {
                if (QStringView(type.key) == QStringView(request.type))
                    row["leave_type_name"] = type.name;
            }
            row["is_paid"] = true;
            row["paid_default"] = true;
        }
        row["is_half_day"] = false;
        row["month_closed"] = request.onDate < u"2026-10-01";
        row["created_at"] = jsonString(isoMillis(created));
        row["updated_at"] = jsonString(isoMillis(created));
        const std::string_view status = request.status;
        if (status == "approved" || status == "rejected") {
            row["decided_at"] = jsonString(isoMillis(created + 5 * kMillisPerHour));
            row["decided_by"] = jsonString(SeedIds::owner());
            row["decided_by_name"] = owner.at("name");
        } else if (status == "cancelled") {
            row["cancelled_at"] = jsonString(isoMillis(created + 20 * kMillisPerHour));
            if (const json::value *user = person.if_contains("user_id"); user && user->is_string())
                row["cancelled_by"] = *user;
            row["cancelled_by_name"] = person.at("name");
        }
        m_requests.push_back(std::move(row));
    }
}

void TeamSeed::loadInto(MockDb &db) const
{
    if (db.hasTable(QStringLiteral("_team_seed")))
        return;
    (void)db.table(QStringLiteral("_team_seed"));
    db.table(QStringLiteral("departments")).insertAll(m_departments);
    db.table(QStringLiteral("work_shifts")).insertAll(m_workShifts);
    db.table(QStringLiteral("schedule_assignments")).insertAll(m_assignments);
    db.table(QStringLiteral("attendance_records")).insertAll(m_attendance);
    db.table(QStringLiteral("attendance_flags")).insertAll(m_flags);
    db.table(QStringLiteral("leave_types")).insertAll(m_leaveTypes);
    db.table(QStringLiteral("staff_requests")).insertAll(m_requests);
    db.table(QStringLiteral("swaps")).insertAll(m_swaps);
    db.table(QStringLiteral("open_shifts")).insertAll(m_openShifts);

    QHash<QString, QString> names;
    for (const json::object &department : m_departments)
        names.insert(tsText(department, "id"), tsText(department, "name"));
    for (const MockRow &row : db.table(QStringLiteral("employees")).rows()) {
        const auto department = m_departmentOf.constFind(tsText(*row, "id"));
        if (department == m_departmentOf.cend())
            continue;
        (*row)["department_id"] = jsonString(*department);
        const auto name = names.constFind(*department);
        (*row)["department_name"]
            = name == names.cend() ? json::value(nullptr) : json::value(jsonString(*name));
    }
}

} // namespace velto::mock::team
