/*
 * Builds the staff side of the mock team data: roster slots, departments, work shifts, weekly
 * assignments, open shifts and swaps. buildRoster picks the payroll employees, gives each a shift
 * and a day off, and notes their department. The later steps draw on that, so it has to run before
 * buildDepartments, which counts the noted departments, and before buildAssignments, which walks
 * the roster. Rows refer to each other through ids derived from organisation and item keys, so the
 * same keys must be used wherever a shift or department is named.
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

// The text is built on the first call and kept for the life of the program, so the returned
// reference stays valid.
const QString &rosterSince()
{
    static const QString since = isoMillis(utcMillis(2026, 9, 1, 9));
    return since;
}

// Sorts a job title into a department key, with front for any title not listed. Each key that an
// organisation's staff can get needs a matching entry in buildDepartments, otherwise those people
// are counted in no department.
QString departmentKey(const QString &jobTitle)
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

} // namespace

void TeamSeed::buildRoster()
{
    for (const json::value &value : m_seed->employees()) {
        const json::object &row = value.as_object();
        const json::value *onPayroll = row.if_contains("on_payroll");
        // A missing on_payroll, or one that isn't a boolean, counts as not on the payroll. The
        // stored pointer refers into the seed's employee list, so that list must stay in place
        // while m_staff and m_roster are used.
        if (onPayroll && onPayroll->is_bool() && onPayroll->get_bool())
            m_staff.push_back(&row);
    }
    // Spreads the days off over the week for staff who name none. The position in m_staff picks
    // the entry and wraps after six: index 7 gives 7 % 6 = 1, which is day 1, Monday.
    static constexpr std::array<int, 6> kDefaultOffDays{5, 1, 3, 0, 2, 4};
    for (std::size_t i = 0; i < m_staff.size(); ++i) {
        const json::object &row = *m_staff[i];
        TeamRosterSlot slot;
        slot.employee = &row;
        // Branch managers get the morning whatever they prefer. Everyone else works evenings
        // unless their preference is morning.
        slot.shift
            = teamText(row, "role") == u"branch_manager" || teamText(row, "pref_time") == u"morning"
                  ? QStringLiteral("morning")
                  : QStringLiteral("evening");
        const json::value *cantWork = row.if_contains("cant_work_days");
        // Only the first day listed becomes the day off. The empty check must come before front(),
        // which needs at least one element.
        if (cantWork && cantWork->is_array() && !cantWork->get_array().empty()
            && cantWork->get_array().front().is_int64())
            slot.offDay = static_cast<int>(cantWork->get_array().front().get_int64());
        else
            slot.offDay = kDefaultOffDays[i % kDefaultOffDays.size()];
        m_roster.push_back(std::move(slot));
        // The slot has been moved from at this point, so its ids are read from the stored copy at
        // the back of m_roster.
        m_departmentOf.insert(m_roster.back().employeeId(),
                              TeamSeedIds::department(m_roster.back().orgKey(),
                                                      departmentKey(teamText(row, "job_title"))));
    }
}

// Writes every listed department, even one with no staff, whose count is then 0. The owner of the
// organisation stands as manager of each department.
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
        const QString ownerName = teamText(employee(QString::fromLatin1(org.ownerLabel)), "name");
        for (const auto &[key, name] : org.departments) {
            const QString id = TeamSeedIds::department(QStringView(org.orgKey), QStringView(key));
            std::int64_t count = 0;
            // Iterating this Qt container yields its values, the department ids, not the employee
            // ids. Both organisations have a front key, but the id is built with the organisation
            // key too, so their staff are counted apart.
            for (const QString &departmentId : m_departmentOf)
                count += departmentId == id ? 1 : 0;
            m_departments.push_back(json::object{
                {"id", jsonString(id)},
                {"org_id", jsonString(org.orgId)},
                {"name", name},
                {"employee_count", count},
                {"manager_name", jsonString(ownerName)},
                {"manager_user_id", jsonString(org.ownerUser)},
                {"created_at", jsonString(rosterSince())},
                {"updated_at", jsonString(rosterSince())},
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
            // A null branch_id makes the shift organisation-wide, and the empty day_times means
            // the same hours hold on each valid day. The settings match the defaults that
            // createShift uses for a new shift.
            m_workShifts.push_back(json::object{
                {"id", jsonString(TeamSeedIds::workShift(QStringView(orgKey), QStringView(shift)))},
                {"org_id", jsonString(orgId)},
                {"branch_id", nullptr},
                {"name", jsonString(teamShiftName(shift))},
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
                {"created_at", jsonString(rosterSince())},
                {"updated_at", jsonString(rosterSince())},
            });
        }
    }
}

void TeamSeed::buildAssignments()
{
    // Rows come out in the order of a week that starts on Saturday, with 0 as Sunday. Leaving out
    // the day off gives six rows per person.
    static constexpr std::array<int, 7> kSaturdayFirst{6, 0, 1, 2, 3, 4, 5};
    for (const TeamRosterSlot &slot : m_roster) {
        const QString employeeId = slot.employeeId();
        for (const int day : kSaturdayFirst) {
            if (day == slot.offDay)
                continue;
            // The id is made from the employee and the weekday, which keeps it distinct for each
            // pair. No effective_to is written, and updateShift reads that as an assignment
            // without an end.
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
                {"created_at", jsonString(rosterSince())},
            });
        }
    }
}

void TeamSeed::buildOpenShifts()
{
    // Builds the keys that open and claimed shifts share. The hours are passed in and not read
    // from the work shift, so they have to be kept equal to those in buildWorkShifts, for example
    // 07:00 to 15:00 for the morning.
    const auto openShift = [](const char16_t *key, const QString &date, const char16_t *shift,
                              const QString &start, const QString &end, const char *status) {
        return json::object{
            {"id", jsonString(TeamSeedIds::openShift(QStringView(key)))},
            {"branch_id", jsonString(SeedIds::zamalek())},
            {"work_shift_id", jsonString(TeamSeedIds::workShift(u"oakrun", QStringView(shift)))},
            {"shift_name", jsonString(teamShiftName(shift))},
            {"on_date", jsonString(date)},
            {"start_at", jsonString(isoMillis(teamAt(date, start)))},
            {"end_at", jsonString(isoMillis(teamAt(date, end)))},
            {"status", status},
        };
    };
    m_openShifts.push_back(openShift(u"zamalek-evening", QStringLiteral("2026-10-10"), u"evening",
                                     QStringLiteral("15:00"), QStringLiteral("23:00"), "open"));
    // A claimed shift starts as the common row and gains the three claim keys. The open one goes
    // without them.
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
    // Takes names and shifts from the two employees and their roster slots, so the slots must
    // exist first. Both sides carry the same date, which the calls below work out from the
    // requester's label.
    const auto swap = [this](QStringView requesterLabel, QStringView peerLabel, const QString &date,
                             const char *status) {
        const json::object &requester = employee(requesterLabel);
        const json::object &peer = employee(peerLabel);
        const TeamRosterSlot &requesterSlot = slotOf(teamText(requester, "id"));
        const TeamRosterSlot &peerSlot = slotOf(teamText(peer, "id"));
        // The id depends on who asks whom: the same two people with the roles reversed would make
        // a different swap.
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

} // namespace velto::mock::team
