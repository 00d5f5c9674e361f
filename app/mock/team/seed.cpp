/*
 * Turns the shared demo people into the team tables and copies those into a database. Constructing
 * a TeamSeed runs the build steps in a fixed order, each filling member vectors, and loadInto
 * later inserts those vectors. Dates travel as text and are converted to day numbers for
 * arithmetic, while row ids are derived from text keys, so the same key leads to the same id
 * wherever it is needed. People are addressed by short labels, which resolve through the table of
 * named persons to a seed key and then to an employee row.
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

#include <array>
#include <stdexcept>
#include <string_view>

namespace velto::mock::team {

namespace json = boost::json;

namespace {

// The prefix brings its own trailing colon and further colons go only between parts, so
// department("oakrun", "x") hashes "department:oakrun:x". Changing a prefix or the order of the
// parts changes the resulting ids.
QString keyedId(QStringView prefix, std::initializer_list<QStringView> parts)
{
    QString key = prefix.toString();
    for (qsizetype i = 0; i < static_cast<qsizetype>(parts.size()); ++i) {
        if (i > 0)
            key += QLatin1Char(':');
        key += parts.begin()[i];
    }
    return mockUuid(key);
}

QString padded(qint64 value, int width)
{
    // The width is a minimum: 8 at width 2 gives "08", and a longer number is not cut.
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// Days since the epoch of a "YYYY-MM-DD" text, read as three integers.
qint64 daysOf(const QString &date)
{
    const QStringList parts = date.split(QLatin1Char('-'));
    // Only the number of parts is checked. toInt gives 0 for text that is not a number, so callers
    // must pass digits.
    if (parts.size() != 3)
        throw std::invalid_argument("Not a date: " + date.toStdString());
    return daysFromCivil(parts[0].toLongLong(), parts[1].toInt(), parts[2].toInt());
}

QString dateOfDays(qint64 days)
{
    const CivilDate date = civilFromDays(days);
    return padded(date.year, 4) + QLatin1Char('-') + padded(date.month, 2) + QLatin1Char('-')
           + padded(date.day, 2);
}

// One label and the criteria that find its person. nth counts from 0 among people of the same
// organisation, role and branch, in list order; an empty branch matches people whose own branch is
// empty.
struct NamedPerson
{
    std::u16string_view label;
    bool oakrun;
    std::string_view role;
    std::string_view branch;
    int nth;
};

// The named persons by home branch and role: the shared list keeps its own order, which other
// seeds rely on, and places 13 to 16 of it are not the same persons.
constexpr NamedPerson kNamedPersons[] = {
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

} // namespace

namespace TeamSeedIds {
// The organisation is part of the key, so two organisations can use the same department key and
// still get different ids.
QString department(QStringView orgKey, QStringView key)
{
    return keyedId(u"department:", {orgKey, key});
}
QString workShift(QStringView orgKey, QStringView shift)
{
    return keyedId(u"work-shift:", {orgKey, shift});
}
QString openShift(QStringView key)
{
    return keyedId(u"open-shift:", {key});
}
QString swap(QStringView key)
{
    return keyedId(u"swap:", {key});
}
QString attendance(QStringView employeeId, QStringView key)
{
    return keyedId(u"attendance:", {employeeId, key});
}
QString flag(QStringView key)
{
    return keyedId(u"attendance-flag:", {key});
}
QString advance(QStringView key)
{
    return keyedId(u"salary-advance:", {key});
}
// Its prefix differs from that of advance, so one key can serve both kinds without the ids
// colliding.
QString expenseAdvance(QStringView key)
{
    return keyedId(u"expense-advance:", {key});
}
QString adjustment(QStringView key)
{
    return keyedId(u"adjustment:", {key});
}
QString leaveType(QStringView orgKey, QStringView key)
{
    return keyedId(u"leave-type:", {orgKey, key});
}
QString request(QStringView key)
{
    return keyedId(u"staff-request:", {key});
}
} // namespace TeamSeedIds

QString teamShiftName(QStringView shift)
{
    // Any key other than "morning" is named "Evening".
    return shift == u"morning" ? QStringLiteral("Morning") : QStringLiteral("Evening");
}

QString teamAddDays(const QString &date, int days)
{
    // Going through day numbers carries month and year ends: 2026-10-31 plus 1 is 2026-11-01.
    return dateOfDays(daysOf(date) + days);
}

qint64 teamDaysBetween(const QString &from, const QString &to)
{
    return daysOf(to) - daysOf(from);
}

int teamDow(const QString &date)
{
    // ISO weekdays run from Monday as 1 to Sunday as 7, so the remainder turns only Sunday into 0.
    // 2026-10-08 is a Thursday and gives 4.
    return isoWeekdayOfDays(daysOf(date)) % 7;
}

qint64 teamAt(const QString &date, const QString &time)
{
    const CivilDate day = civilFromDays(daysOf(date));
    // Hours and minutes are read and anything after them is ignored; a missing part counts as 0.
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
    for (const NamedPerson &wanted : kNamedPersons) {
        if (QStringView(wanted.label) != label)
            continue;
        int seen = 0;
        for (const seed::SeedPerson &person :
             wanted.oakrun ? seed::oakrunPeople() : seed::quarrowPeople()) {
            // seen advances only when role and branch both match, because && stops early. For "O7"
            // the first zamalek teller compares 0 with 1 and is passed over, and the second
            // compares 1 with 1 and is returned.
            if (person.role == wanted.role && person.branch == wanted.branch
                && seen++ == wanted.nth)
                return seedText(person.key);
        }
        // Labels are unique in the table, so no later entry could match and the search ends in the
        // throw below.
        break;
    }
    throw std::invalid_argument("No seed person " + label.toString().toStdString());
}

QString TeamRosterSlot::employeeId() const
{
    return teamText(*employee, "id");
}

// The first listed branch counts as the home branch. The result is a null string when the list is
// absent, empty or not an array, or its first entry is not text.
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
    return teamOrgKey(teamText(*employee, "org_id"));
}

QString TeamRosterSlot::workShiftId() const
{
    return TeamSeedIds::workShift(orgKey(), shift);
}

QString TeamRosterSlot::workShiftName() const
{
    return teamShiftName(shift);
}

QString TeamSeed::today()
{
    // Uses the fixed default instant, not a running clock, so the seeded dates stay the same from
    // run to run.
    return MockClock::cairoDate(MockClock::kDefaultNowMs);
}

TeamSeed::TeamSeed(MockSeed &seed)
    : m_seed(&seed)
{
    // The roster must come first: slotOf and workingDayFrom search it, and would throw for
    // everyone while it is empty.
    buildRoster();
    buildDepartments();
    buildWorkShifts();
    buildAssignments();
    buildOpenShifts();
    buildSwaps();
    buildAttendance();
    buildCorrections();
    buildFlags();
    buildLeaveTypes();
    buildRequests();
}

// The reference points into the roster vector, so it is valid only while this seed exists.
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
    // The label goes to a seed key, then to an employee id, and the shared employees are searched
    // for that id. The returned row belongs to the shared seed.
    const json::string wanted = jsonString(SeedIds::employee(teamPersonKey(label)));
    for (const json::value &value : m_seed->employees()) {
        if (value.as_object().at("id") == wanted)
            return value.as_object();
    }
    throw std::invalid_argument("No seed employee " + label.toString().toStdString());
}

QString TeamSeed::workingDayFrom(QStringView label, const QString &date) const
{
    const TeamRosterSlot &slot = slotOf(teamText(employee(label), "id"));
    QString day = date;
    // A slot has one weekly day off, so this moves the date by one day at most.
    while (teamDow(day) == slot.offDay)
        day = teamAddDays(day, 1);
    return day;
}

QString TeamSeed::seededLeaveDay() const
{
    // 2026-10-01 is a Thursday, so the leave falls on 2026-10-02 if O10's day off is 4, and on the
    // 1st otherwise.
    return workingDayFrom(u"O10", QStringLiteral("2026-10-01"));
}

void TeamSeed::loadInto(MockDb &db) const
{
    // Without this check a second call would insert the same rows, with the same ids, again.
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
        names.insert(teamText(department, "id"), teamText(department, "name"));
    // Rows are changed in place, so the employees table must be filled before this runs.
    for (const MockRow &row : db.table(QStringLiteral("employees")).rows()) {
        const auto department = m_departmentOf.constFind(teamText(*row, "id"));
        // Employees without a department entry keep their row as it was.
        if (department == m_departmentOf.cend())
            continue;
        (*row)["department_id"] = jsonString(*department);
        // A department id with no matching department row still gets written, with a null name
        // beside it.
        const auto name = names.constFind(*department);
        (*row)["department_name"]
            = name == names.cend() ? json::value(nullptr) : json::value(jsonString(*name));
    }
}

} // namespace velto::mock::team
