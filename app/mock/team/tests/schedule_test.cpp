#include "mock/team/reads.h"
#include "mock/team/roster.h"
#include "mock/team/seed.h"
#include "test_support.h"

#include "mock/seed_ids.h"

#include <gtest/gtest.h>

using namespace velto::mock;
using namespace velto::mock::team;
using namespace velto::mock::team::testing;
namespace json = boost::json;

namespace {

bool hasEntry(const json::array &list, const json::object &wanted)
{
    return std::any_of(list.begin(), list.end(), [&](const json::value &item) {
        return std::all_of(wanted.begin(), wanted.end(), [&](const auto &field) {
            const json::value *value = item.as_object().if_contains(field.key());
            return value && *value == field.value();
        });
    });
}

} // namespace

class TeamScheduleTest : public ::testing::Test
{
protected:
    TeamService service;

    json::value week(const QString &branch, const char *from = "2026-10-03",
                     const char *to = "2026-10-09") const
    {
        const MockResponse answer
            = service.send("GET", QStringLiteral("/staff/roster?branch_id=") + branch
                                      + QStringLiteral("&from=") + QString::fromLatin1(from)
                                      + QStringLiteral("&to=") + QString::fromLatin1(to));
        EXPECT_EQ(answer.status, 200) << answer.text().toStdString();
        return jsonOf(answer);
    }
};

TEST_F(TeamScheduleTest, HeliopolisPublishedWeekOfMorningBlocks)
{
    const json::value view = week(SeedIds::heliopolis());
    EXPECT_EQ(view.at("published_weeks"), (json::array{"2026-10-03"}));
    const json::array &shifts = view.at("shifts").as_array();
    ASSERT_FALSE(shifts.empty());
    for (const json::value &shift : shifts)
        EXPECT_EQ(textAt(shift, "branch_id"), SeedIds::heliopolis());
    EXPECT_TRUE(hasEntry(shifts, {{"start_time", "07:00:00"}, {"end_time", "15:00:00"}}));
    const json::array &workShifts = view.at("work_shifts").as_array();
    ASSERT_EQ(workShifts.size(), 2u);
    EXPECT_EQ(textAt(workShifts[0], "name"), QStringLiteral("Morning"));
    EXPECT_TRUE(hasEntry(view.at("holidays").as_array(), {{"on_date", "2026-10-06"}}));
}

TEST_F(TeamScheduleTest, ZamalekEditedDaysAndTheirWarnings)
{
    const json::value view = week(SeedIds::zamalek());
    const QString salma = SeedIds::employee(u"salma");
    const QString youssef = SeedIds::employee(u"youssef");
    const json::array &sets = view.at("date_sets").as_array();
    EXPECT_TRUE(hasEntry(
        sets, {{"employee_id", jsonString(salma)}, {"date", "2026-10-09"}, {"day_off", true}}));
    EXPECT_TRUE(hasEntry(
        sets, {{"employee_id", jsonString(youssef)}, {"date", "2026-10-05"}, {"day_off", false}}));
    // The double shift of sixteen hours breaks the day and presence limits.
    const json::array &warnings = view.at("warnings").as_array();
    EXPECT_TRUE(hasEntry(warnings, {{"employee_id", jsonString(youssef)},
                                    {"date", "2026-10-05"},
                                    {"kind", "day_hours"},
                                    {"minutes", 960}}));
    EXPECT_TRUE(hasEntry(
        warnings,
        {{"employee_id", jsonString(youssef)}, {"date", "2026-10-05"}, {"kind", "presence"}}));
    EXPECT_TRUE(hasEntry(view.at("open_shifts").as_array(), {{"on_date", "2026-10-09"}}));
    EXPECT_EQ(view.at("limits_unconfirmed"), true);
}

TEST_F(TeamScheduleTest, RestAndWeeklyRestWarnings)
{
    TeamRoster roster(service.db());
    const QString owner = SeedIds::employee(u"layla");
    const json::object &employee = *teamEmployeeRow(service.db(), owner);
    const QString morning = TeamSeedIds::workShift(u"oakrun", u"morning");
    const QString evening = TeamSeedIds::workShift(u"oakrun", u"evening");
    MockRequest request(service.server->context(), Persona::Owner, QStringLiteral("PUT"),
                        QStringLiteral("/"), {}, {}, std::nullopt, {}, {});
    const auto blockOf = [](const QString &shift) {
        return json::array{json::object{{"work_shift_id", jsonString(shift)},
                                        {"start_time", nullptr},
                                        {"end_time", nullptr},
                                        {"branch_id", nullptr}}};
    };
    // A closing evening, then an opening morning: eight hours of rest.
    roster.setDay(request, employee, QStringLiteral("2026-10-10"), blockOf(evening));
    for (const QString &day :
         TeamRoster::dates(QStringLiteral("2026-10-11"), QStringLiteral("2026-10-16")))
        roster.setDay(request, employee, day, blockOf(morning));
    const json::array warnings
        = roster.warnings(SeedIds::oakrunOrg(), {&employee}, QStringLiteral("2026-10-10"),
                          QStringLiteral("2026-10-16"));
    EXPECT_TRUE(hasEntry(warnings, {{"date", "2026-10-11"}, {"kind", "rest"}, {"minutes", 480}}));
    // Seven worked days: the weekly rest is missed, on the week's seventh day.
    EXPECT_TRUE(hasEntry(warnings, {{"date", "2026-10-16"}, {"kind", "weekly_rest"}}));
    EXPECT_FALSE(hasEntry(warnings, {{"kind", "week_hours"}}));
}

TEST_F(TeamScheduleTest, RefusalsAndPublishing)
{
    struct Row
    {
        const char *name;
        Persona persona;
        QString query;
        int status;
        const char *code;
    };
    const Row rows[] = {
        {"no branch", Persona::Owner, QStringLiteral("?from=2026-10-03&to=2026-10-09"), 400, ""},
        {"backwards", Persona::Owner,
         QStringLiteral("?branch_id=") + SeedIds::zamalek()
             + QStringLiteral("&from=2026-10-09&to=2026-10-03"),
         400, "RANGE_BACKWARDS"},
        {"63 days", Persona::Owner,
         QStringLiteral("?branch_id=") + SeedIds::zamalek()
             + QStringLiteral("&from=2026-10-01&to=2026-12-02"),
         200, ""},
        {"64 days", Persona::Owner,
         QStringLiteral("?branch_id=") + SeedIds::zamalek()
             + QStringLiteral("&from=2026-10-01&to=2026-12-03"),
         400, "RANGE_TOO_WIDE"},
        {"another branch's manager", Persona::Manager,
         QStringLiteral("?branch_id=") + SeedIds::maadi()
             + QStringLiteral("&from=2026-10-03&to=2026-10-09"),
         403, ""},
        {"another organisation's branch", Persona::Owner,
         QStringLiteral("?branch_id=") + SeedIds::dokki()
             + QStringLiteral("&from=2026-10-03&to=2026-10-09"),
         404, ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        service.actAs(row.persona);
        const MockResponse answer
            = service.send("GET", QStringLiteral("/staff/roster") + row.query);
        EXPECT_EQ(answer.status, row.status);
        if (row.status != 200) {
            EXPECT_EQ(textAt(jsonOf(answer), "code"), QString::fromLatin1(row.code));
        }
    }
    service.actAs(Persona::Owner);
    ASSERT_EQ(service
                  .send("POST", QStringLiteral("/staff/roster/publish"),
                        json::object{{"branch_id", jsonString(SeedIds::newCairo())},
                                     {"week_start", "2026-10-08"}})
                  .status,
              204);
    EXPECT_EQ(week(SeedIds::newCairo()).at("published_weeks"), (json::array{"2026-10-03"}));
}

TEST_F(TeamScheduleTest, OpenShiftsPostedAndCancelled)
{
    const QString evening = TeamSeedIds::workShift(u"oakrun", u"evening");
    const auto post = [&](const char *date) {
        return service.send("POST", QStringLiteral("/staff/open-shifts"),
                            json::object{{"branch_id", jsonString(SeedIds::maadi())},
                                         {"on_date", date},
                                         {"work_shift_id", jsonString(evening)}});
    };
    const MockResponse posted = post("2026-10-12");
    ASSERT_EQ(posted.status, 201) << posted.text().toStdString();
    const json::value shift = jsonOf(posted);
    EXPECT_EQ(textAt(shift, "start_at"), QStringLiteral("2026-10-12T12:00:00.000Z"));
    EXPECT_EQ(textAt(shift, "status"), QStringLiteral("open"));
    // Yesterday's evening has already started.
    EXPECT_EQ(textAt(jsonOf(post("2026-10-07")), "code"), QStringLiteral("SHIFT_STARTED"));
    const QString cancelPath
        = QStringLiteral("/staff/open-shifts/") + textAt(shift, "id") + QStringLiteral("/cancel");
    EXPECT_EQ(service.send("POST", cancelPath).status, 204);
    const MockResponse again = service.send("POST", cancelPath);
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(jsonOf(again).at("vars").at("status"), "cancelled");
    // A Zamalek manager cannot cancel Maadi's, nor post for it.
    service.actAs(Persona::Manager);
    EXPECT_EQ(post("2026-10-13").status, 403);
}
