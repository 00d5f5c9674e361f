/*
 * Checks the seeded team data of the mock service, from calendar helpers up to attendance and
 * staff requests. Most tests share a fixture holding a service and a separately built seed made
 * from that service's base data. They read rows from the service's tables or lists from the seed
 * and measure both against the roster slots, which fix a person's shift, branch and day off. No
 * test fills the tables before reading them, so constructing the service has to have done that
 * already.
 */
#include "mock/team/reads.h"
#include "mock/team/seed.h"
#include "test_support.h"

#include "mock/seed.h"
#include "mock/seed_ids.h"

#include <gtest/gtest.h>

#include <set>

using namespace velto::mock;
using namespace velto::mock::team;
using namespace velto::mock::team::testing;
namespace json = boost::json;

namespace {

// Turns a table into one string, so a before and after comparison catches a changed value, an
// added row or a different row order alike.
std::string tableText(MockDb &db, const char *name)
{
    return json::serialize(jsonArrayOf(db.table(QString::fromLatin1(name)).rows()));
}

} // namespace

TEST(TeamSeedCalendar, DatesWeekdaysAndCairoWallTimes)
{
    // Covers both directions across a month end: one day back from 1 October gives 30 September,
    // and 2024 is a leap year, so 28 February is followed by the 29th.
    EXPECT_EQ(teamAddDays(QStringLiteral("2026-10-01"), -1), QStringLiteral("2026-09-30"));
    EXPECT_EQ(teamAddDays(QStringLiteral("2024-02-28"), 1), QStringLiteral("2024-02-29"));
    // Weekdays count from Sunday as 0, so Thursday 8 October 2026 gives 4 and Saturday the 10th
    // gives 6. Off days and day_of_week use the same numbering.
    EXPECT_EQ(teamDow(QStringLiteral("2026-10-08")), 4);
    EXPECT_EQ(teamDow(QStringLiteral("2026-10-10")), 6);
    // Today is a fixed date, not the clock's. The literal October dates in the tests below depend
    // on it.
    EXPECT_EQ(TeamSeed::today(), QStringLiteral("2026-10-08"));
    // Cairo keeps summer time in October: 07:00 there is 04:00 UTC.
    EXPECT_EQ(isoMillis(teamAt(QStringLiteral("2026-10-10"), QStringLiteral("07:00"))),
              QStringLiteral("2026-10-10T04:00:00.000Z"));
}

TEST(TeamSeedPersons, LabelsFollowBranchAndRoleNotPlace)
{
    const std::pair<const char16_t *, const char *> rows[] = {
        {u"O1", "layla"},    {u"O2", "karim"},   {u"O6", "salma"},   {u"O10", "nada"},
        {u"O12", "mostafa"}, {u"O13", "yasmin"}, {u"O14", "sherif"}, {u"O15", "heba"},
        {u"Q1", "hoda"},     {u"Q3", "aya"},     {u"Q4", "tamer"},   {u"Q7", "noha"},
    };
    for (const auto &[label, key] : rows) {
        SCOPED_TRACE(key);
        EXPECT_EQ(teamPersonKey(label), QString::fromLatin1(key));
    }
    // A label with no person behind it must throw instead of returning an empty key. The cast to
    // void drops the result, as only the exception matters here.
    EXPECT_THROW((void)teamPersonKey(u"O17"), std::invalid_argument);
}

// The order of the two members matters: they are initialised as declared, and the seed is built
// from the service's database. GoogleTest constructs a new fixture for each test, so the service
// and seed are built anew each time.
class TeamSeedTest : public ::testing::Test
{
protected:
    TeamService service;
    TeamSeed seed{service.db().seed()};
};

TEST_F(TeamSeedTest, RosterShiftsAndDaysOff)
{
    // Owners are not on payroll: the roster is everyone else, in the shared order.
    EXPECT_EQ(seed.roster().size(), service.db().seed().employees().size() - 2);
    // Fallback days off, dealt out by roster position and repeating after six people: position 7
    // takes index 1, which is Monday. The position also advances past people who have a day of
    // their own, so adding or reordering roster entries shifts the fallback for those after them.
    // Saturday, 6, is not in the cycle.
    static constexpr int kDefaultOffDays[] = {5, 1, 3, 0, 2, 4};
    for (std::size_t i = 0; i < seed.roster().size(); ++i) {
        const TeamRosterSlot &slot = seed.roster()[i];
        SCOPED_TRACE(slot.employeeId().toStdString());
        // The first day a person cannot work becomes the day off, and later entries in the list
        // play no part in this choice. The key must exist even when the list is empty, since at()
        // throws on a missing key.
        const json::array &cantWork = slot.employee->at("cant_work_days").as_array();
        EXPECT_EQ(slot.offDay,
                  cantWork.empty() ? kDefaultOffDays[i % 6] : int(cantWork.front().as_int64()));
        if (textAt(*slot.employee, "role") == u"branch_manager") {
            EXPECT_EQ(slot.shift, QStringLiteral("morning"));
        }
    }
    // A branch manager who prefers evenings still opens.
    const TeamRosterSlot &karim = seed.slotOf(SeedIds::employee(u"karim"));
    // Confirms the premise first: without an evening preference, the morning shift checked next
    // would not show that the role overrides the preference.
    EXPECT_EQ(textAt(*karim.employee, "pref_time"), QStringLiteral("evening"));
    EXPECT_EQ(karim.shift, QStringLiteral("morning"));
}

TEST_F(TeamSeedTest, SixAssignmentsPerPersonNeverOnTheDayOff)
{
    MockTable &assignments = service.db().table(QStringLiteral("schedule_assignments"));
    for (const TeamRosterSlot &slot : seed.roster()) {
        SCOPED_TRACE(slot.employeeId().toStdString());
        const MockRows own = assignments.where([&](const json::object &row) {
            return textAt(row, "employee_id") == slot.employeeId();
        });
        // Seven weekdays less one day off leave six assignments. A wrong count ends the test here,
        // before the row checks.
        ASSERT_EQ(own.size(), 6u);
        for (const MockRow &row : own) {
            EXPECT_NE(row->at("day_of_week").as_int64(), slot.offDay);
            EXPECT_EQ(textAt(*row, "branch_id"), slot.branchId());
            EXPECT_EQ(textAt(*row, "work_shift_id"), slot.workShiftId());
        }
    }
}

TEST_F(TeamSeedTest, EveryAssignedShiftExistsAsMorningOrEvening)
{
    MockTable &shifts = service.db().table(QStringLiteral("work_shifts"));
    EXPECT_EQ(shifts.length(), 4u);
    for (const MockRow &row : service.db().table(QStringLiteral("schedule_assignments")).rows()) {
        const MockRow shift = shifts.find(textAt(*row, "work_shift_id"));
        // Stops the test when the id leads to no shift, because the lines below dereference the
        // result.
        ASSERT_TRUE(shift);
        // An assignment carries its own copy of the shift's name and organisation, so both copies
        // have to agree with the shift row its id points to.
        EXPECT_EQ(textAt(*shift, "name"), textAt(*row, "work_shift_name"));
        EXPECT_EQ(textAt(*shift, "org_id"), textAt(*row, "org_id"));
    }
    const MockRow morning = shifts.find(TeamSeedIds::workShift(u"oakrun", u"morning"));
    ASSERT_TRUE(morning);
    EXPECT_EQ(textAt(*morning, "start_time"), QStringLiteral("07:00:00"));
    EXPECT_EQ(textAt(*morning, "end_time"), QStringLiteral("15:00:00"));
    // The shift is tied to no single branch, and the key must be present with a null value, as
    // at() throws if it is left out. It is valid on all seven days because days off are expressed
    // by the assignments, not by the shift.
    EXPECT_TRUE(morning->at("branch_id").is_null());
    EXPECT_EQ(morning->at("valid_days").as_array().size(), 7u);
}

// The shared list's places 13 to 16 are not the named persons; by place, the claimed open shift
// would have gone to a Heliopolis teller.
TEST_F(TeamSeedTest, ZamalekRowsNameZamalekPeople)
{
    MockDb &db = service.db();
    // Only the first entry of branch_ids counts as the workplace here. An id without an employee
    // row gives false, so the expectation fails instead of a null row being dereferenced.
    const auto worksAtZamalek = [&](const QString &employeeId) {
        const json::object *row = teamEmployeeRow(db, employeeId);
        return row && row->at("branch_ids").as_array().front() == jsonString(SeedIds::zamalek());
    };
    for (const MockRow &row : db.table(QStringLiteral("schedule_assignments")).rows()) {
        if (textAt(*row, "branch_id") == SeedIds::zamalek()) {
            EXPECT_TRUE(worksAtZamalek(textAt(*row, "employee_id")));
        }
    }
    const MockRow claimed
        = db.table(QStringLiteral("open_shifts")).find(TeamSeedIds::openShift(u"zamalek-morning"));
    ASSERT_TRUE(claimed);
    EXPECT_EQ(textAt(*claimed, "status"), QStringLiteral("claimed"));
    EXPECT_TRUE(worksAtZamalek(textAt(*claimed, "claimed_by")));
    // The shift starts at 07:00 in Cairo on 11 October, three hours ahead of UTC at that date,
    // hence 04:00.
    EXPECT_EQ(textAt(*claimed, "start_at"), QStringLiteral("2026-10-11T04:00:00.000Z"));
}

TEST_F(TeamSeedTest, DepartmentsCountTheirRosterAndPatchEmployees)
{
    MockDb &db = service.db();
    // The same department key carries a different display name in each of the two organisations,
    // so the id is built from the organisation key as well.
    const MockRow front = db.table(QStringLiteral("departments"))
                              .find(TeamSeedIds::department(u"quarrow", u"front"));
    ASSERT_TRUE(front);
    EXPECT_EQ(textAt(*front, "name"), QStringLiteral("Counter"));
    const MockRow oakrunFront = db.table(QStringLiteral("departments"))
                                    .find(TeamSeedIds::department(u"oakrun", u"front"));
    ASSERT_TRUE(oakrunFront);
    EXPECT_EQ(textAt(*oakrunFront, "name"), QStringLiteral("Front of house"));
    for (const MockRow &department : db.table(QStringLiteral("departments")).rows()) {
        // Recounts the members from the seed's own department list instead of trusting the stored
        // number. A department that nobody belongs to must therefore store 0.
        std::int64_t members = 0;
        for (const QString &id : seed.departmentOf())
            members += id == textAt(*department, "id") ? 1 : 0;
        EXPECT_EQ(department->at("employee_count").as_int64(), members);
    }
    // Loading also writes department fields into the employee rows, so the name has to be readable
    // there without a lookup in the departments table.
    const json::object *barista = teamEmployeeRow(db, SeedIds::employee(u"salma"));
    ASSERT_NE(barista, nullptr);
    EXPECT_EQ(textAt(*barista, "department_name"), QStringLiteral("Bar"));
    // Owners are on no roster and so in no department.
    EXPECT_FALSE(teamEmployeeRow(db, SeedIds::employee(u"layla"))->contains("department_id"));
}

TEST_F(TeamSeedTest, SwapsFallOnWorkingDays)
{
    // The expected date is derived from the slot, so it survives a change of day off. 10 October
    // is a Saturday: if the slot's day off is 6, the search moves on to Sunday the 11th, otherwise
    // the 10th itself is returned.
    EXPECT_EQ(seed.workingDayFrom(u"O8", QStringLiteral("2026-10-10")),
              teamDow(QStringLiteral("2026-10-10"))
                      == seed.slotOf(SeedIds::employee(u"mariam")).offDay
                  ? QStringLiteral("2026-10-11")
                  : QStringLiteral("2026-10-10"));
    for (const json::object &swap : seed.swaps()) {
        const TeamRosterSlot &slot = seed.slotOf(textAt(swap, "requester_id"));
        EXPECT_NE(teamDow(textAt(swap, "requester_date")), slot.offDay);
    }
}

TEST_F(TeamSeedTest, ASecondLoadChangesNothing)
{
    MockDb &db = service.db();
    // Employees are included because loading patches department fields into existing rows there,
    // and doing that twice must leave the same text.
    const char *tables[] = {"departments",
                            "work_shifts",
                            "schedule_assignments",
                            "open_shifts",
                            "swaps",
                            "employees",
                            "attendance_records",
                            "attendance_flags",
                            "leave_types",
                            "staff_requests",
                            "payroll_periods",
                            "salary_advances",
                            "expense_advances",
                            "adjustments",
                            "payslips"};
    std::vector<std::string> before;
    for (const char *table : tables)
        before.push_back(tableText(db, table));
    seed.loadInto(db);
    // Registering again is refused after its seed step, which adds nothing.
    EXPECT_THROW(registerTeamMocks(*service.server, db, service.zones, service.phones, service.pay),
                 MockArgumentError);
    // Compared only after both the repeated load and the refused registration, so a row added by
    // either one shows up as a difference.
    for (std::size_t i = 0; i < std::size(tables); ++i) {
        SCOPED_TRACE(tables[i]);
        EXPECT_EQ(tableText(db, tables[i]), before[i]);
    }
}

TEST_F(TeamSeedTest, WhoSeesAnEmployee)
{
    MockDb &db = service.db();
    // An employee working at Maadi and Zamalek is seen from either branch.
    json::object *twoBranches = teamEmployeeRow(db, SeedIds::employee(u"nada"));
    (*twoBranches)["branch_ids"]
        = json::array{jsonString(SeedIds::maadi()), jsonString(SeedIds::zamalek())};
    // Removing the key altogether tests a missing list, not an empty one. The check below receives
    // only the database and an id, so these edits count only if the pointer leads to the stored
    // row.
    json::object *noBranches = teamEmployeeRow(db, SeedIds::employee(u"ali"));
    noBranches->erase("branch_ids");
    struct Row
    {
        const char *name;
        Persona persona;
        const char16_t *person;
        bool sees;
    };
    // An owner is limited by organisation and not by branch, so someone without branches stays
    // visible. A manager needs a branch in common, and the shared one need not come first in the
    // employee's list.
    const Row rows[] = {
        {"owner, own organisation", Persona::Owner, u"salma", true},
        {"owner, other organisation", Persona::Owner, u"aya", false},
        {"zamalek manager, zamalek barista", Persona::Manager, u"salma", true},
        {"zamalek manager, new cairo barista", Persona::Manager, u"mariam", false},
        {"zamalek manager, maadi and zamalek", Persona::Manager, u"nada", true},
        {"zamalek manager, no branches", Persona::Manager, u"ali", false},
        {"owner, no branches", Persona::Owner, u"ali", true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        MockRequest request(service.server->context(), row.persona, QStringLiteral("GET"),
                            QStringLiteral("/"), {}, {}, std::nullopt, {}, {});
        EXPECT_EQ(teamSeesEmployee(request, db, SeedIds::employee(row.person)), row.sees);
    }
    // An unknown id and an absent one both give an empty result instead of an exception.
    EXPECT_EQ(teamOrgOfEmployee(db, QStringLiteral("nobody")), std::nullopt);
    EXPECT_EQ(teamOrgOfEmployee(db, std::nullopt), std::nullopt);
    EXPECT_EQ(teamOrgOfBranch(db, SeedIds::dokki()), SeedIds::quarrowOrg());
    EXPECT_EQ(teamOrgOfBranch(db, QStringLiteral("nowhere")), std::nullopt);
}

TEST_F(TeamSeedTest, AttendanceHistoryFollowsTheRoster)
{
    const QString today = TeamSeed::today();
    const QString yesterday = teamAddDays(today, -1);
    const QString salma = SeedIds::employee(u"salma");
    int manualRows = 0;
    int lateRows = 0;
    for (const json::object &row : seed.attendance()) {
        const QString date = textAt(row, "business_date");
        const QString employeeId = textAt(row, "employee_id");
        SCOPED_TRACE((employeeId + QLatin1Char(' ') + date).toStdString());
        // A row covering for a colleague may fall on the person's own day off, so the roster
        // checks apply only to ordinary rows.
        const bool cover = row.contains("covered_employee_id");
        if (!cover) {
            EXPECT_NE(teamDow(date), seed.slotOf(employeeId).offDay);
            EXPECT_FALSE(employeeId == salma && date == yesterday);
        }
        // ISO dates sort as text in calendar order, so a plain string comparison works: 2026-09-30
        // is in a closed month, 2026-10-01 is not.
        EXPECT_EQ(row.at("month_closed"), date < u"2026-10-01");
        const qint64 late = row.at("late_minutes").as_int64();
        // Rows for today are still open: only morning people have one, there is a check-in but no
        // check-out, and no worked minutes yet. The checks after the continue describe finished
        // days and would not fit them.
        if (date == today) {
            EXPECT_EQ(seed.slotOf(employeeId).shift, QStringLiteral("morning"));
            EXPECT_TRUE(row.contains("check_in_at"));
            EXPECT_FALSE(row.contains("check_out_at"));
            EXPECT_EQ(row.at("worked_minutes"), 0);
            EXPECT_EQ(row.at("updated_at"), row.at("check_in_at"));
            if (textAt(row, "status") == u"late") {
                EXPECT_GE(late, 16);
                EXPECT_LE(late, 42);
            }
            continue;
        }
        if (textAt(row, "status") == u"late") {
            ++lateRows;
            EXPECT_GE(late, 16);
            EXPECT_LE(late, 48);
        } else {
            EXPECT_EQ(late, 0);
        }
        if (row.at("overtime_minutes").as_int64() > 0) {
            // Three days before today is 5 October. Overtime up to the 4th is approved, while the
            // 5th to the 7th is still pending.
            EXPECT_EQ(textAt(row, "overtime_status"), date < teamAddDays(today, -3)
                                                          ? QStringLiteral("approved")
                                                          : QStringLiteral("pending"));
        }
        if (row.at("is_manual") == true) {
            ++manualRows;
            EXPECT_EQ(textAt(row, "check_in_method"), QStringLiteral("manual"));
            EXPECT_EQ(textAt(row, "created_by"), SeedIds::owner());
            // A row entered by hand has no measured position, and the keys are left out instead of
            // being set to null.
            EXPECT_FALSE(row.contains("check_in_distance_meters"));
            EXPECT_FALSE(row.contains("check_in_latitude"));
        }
    }
    // Without these two counts the checks inside the loop would pass unnoticed if the seed
    // produced no late or manual rows.
    EXPECT_GT(lateRows, 0);
    EXPECT_GT(manualRows, 0);
    // O10 is on leave on the seeded leave day.
    const json::object *leave = nullptr;
    for (const json::object &row : seed.attendance()) {
        if (textAt(row, "employee_id") == SeedIds::employee(u"nada")
            && textAt(row, "business_date") == seed.seededLeaveDay())
            leave = &row;
    }
    ASSERT_NE(leave, nullptr);
    EXPECT_EQ(textAt(*leave, "status"), QStringLiteral("on_leave"));
    // Another build draws the same rows: every person-day has its own generator.
    TeamSeed again(service.db().seed());
    EXPECT_EQ(again.attendance(), seed.attendance());
    EXPECT_EQ(again.flags(), seed.flags());
}

TEST_F(TeamSeedTest, FlagsFollowTodaysCheckIns)
{
    // Guards the calls to front() and back() below, which are undefined on an empty list. The
    // order is part of the expectation: the mid-shift flag comes first and the tracking flag last.
    ASSERT_FALSE(seed.flags().empty());
    const json::object &tracking = seed.flags().back();
    EXPECT_EQ(textAt(tracking, "kind"), QStringLiteral("tracking_off"));
    EXPECT_FALSE(tracking.contains("attendance_record_id"));
    EXPECT_EQ(textAt(tracking, "resolution"), QStringLiteral("ignored"));
    const json::object &left = seed.flags().front();
    ASSERT_EQ(textAt(left, "kind"), QStringLiteral("left_mid_shift"));
    const json::object *employee = teamEmployeeRow(service.db(), textAt(left, "employee_id"));
    ASSERT_NE(employee, nullptr);
    const std::int64_t salary = employee->at("base_salary_piastres").as_int64();
    // Working in floating point keeps the fraction until the final rounding to the nearest
    // piastre. A salary of 1000000 gives 25000000 / 12480, about 2003.2, so 2003 is suggested.
    EXPECT_EQ(left.at("suggested_deduction_piastres").as_int64(),
              std::llround(double(salary) * 25 / 12480));
}

TEST_F(TeamSeedTest, RequestsOfEveryKindAndStatus)
{
    // The exact count also protects the fixed index used at the end of this test.
    ASSERT_EQ(seed.requests().size(), 8u);
    ASSERT_EQ(seed.leaveTypes().size(), 6u);
    for (const json::object &request : seed.requests()) {
        SCOPED_TRACE(textAt(request, "id").toStdString());
        const bool leave = textAt(request, "kind") == u"leave";
        EXPECT_EQ(request.contains("is_paid"), leave);
        EXPECT_EQ(request.contains("leave_type_id"), leave);
        EXPECT_EQ(request.at("created_at"), request.at("updated_at"));
        EXPECT_EQ(request.at("month_closed"), textAt(request, "on_date") < u"2026-10-01");
        const QString status = textAt(request, "status");
        // Decision and cancellation details exist only for the matching status, so a request in
        // any other status must lack both keys.
        EXPECT_EQ(request.contains("decided_by"), status == u"approved" || status == u"rejected");
        EXPECT_EQ(request.contains("cancelled_at"), status == u"cancelled");
        if (leave) {
            // The leave type is the person's own organisation's.
            const QString orgKey = teamOrgKey(textAt(request, "org_id"));
            // Matching the id alone would accept a leave type from the other organisation, so the
            // organisation keys are compared too.
            EXPECT_TRUE(std::any_of(seed.leaveTypes().begin(), seed.leaveTypes().end(),
                                    [&](const json::object &type) {
                                        return type.at("id") == request.at("leave_type_id")
                                               && teamOrgKey(textAt(type, "org_id")) == orgKey;
                                    }));
        }
    }
    // The approved leave and the attendance agree on O10's day off work.
    const json::object &approved = seed.requests()[4];
    EXPECT_EQ(textAt(approved, "status"), QStringLiteral("approved"));
    EXPECT_EQ(textAt(approved, "on_date"), seed.seededLeaveDay());
    EXPECT_EQ(textAt(approved, "decided_by"), SeedIds::owner());
}
