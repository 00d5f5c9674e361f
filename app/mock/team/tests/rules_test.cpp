/*
 * Attendance rules are read and saved through the settings routes, with the business's rules as
 * the base and a branch's overrides laid over them. The first test reads the fallbacks, then the
 * seeded branch overrides, and removes those to see the branch return to the base. The second
 * saves rules for the business and a branch, and then sends values that must be refused. Each test
 * has its own TeamService, but within a test the saves build on one another, so the order of the
 * steps matters.
 */
#include "test_support.h"

#include "mock/seed_ids.h"

#include <gtest/gtest.h>

using namespace velto::mock;
using namespace velto::mock::team::testing;
namespace json = boost::json;

TEST(TeamRulesMock, EffectiveRulesFromFallbacksAndBranchOverrides)
{
    TeamService service;
    const json::value business
        = jsonOf(service.send("GET", QStringLiteral("/staff/attendance/settings")));
    EXPECT_EQ(textAt(business, "id"), QStringLiteral("00000000-0000-0000-0000-000000000000"));
    // Boost.JSON doesn't treat a double as equal to an integer, so 30.0 and 10.0 also pin the
    // number's kind, while the plain 1 and 90 are integers.
    EXPECT_EQ(business.at("working_days_per_month"), 30.0);
    // Unsaved rules start pay periods where payroll without a rules row does: on the 1st, so
    // saving them unchanged never makes a period that overlaps a seeded one.
    EXPECT_EQ(business.at("period_start_day"), 1);
    const json::value current
        = jsonOf(service.send("GET", QStringLiteral("/staff/payroll/current")));
    // The date is yyyy-mm-dd, so the text from index 8 on is the day of the month.
    EXPECT_EQ(textAt(current.at("period"), "start_date").mid(8), QStringLiteral("01"));
    EXPECT_TRUE(business.at("rules_saved_at").is_null());
    EXPECT_TRUE(business.at("overridden").as_array().empty());
    EXPECT_EQ(business.at("suggested_tiers").as_array().size(), 4u);

    const QString zamalekQuery
        = QStringLiteral("/staff/attendance/settings?branch_id=") + SeedIds::zamalek();
    const json::value zamalek = jsonOf(service.send("GET", zamalekQuery));
    EXPECT_EQ(zamalek.at("limit_day_hours"), 10.0);
    EXPECT_EQ(zamalek.at("auto_checkout_buffer_minutes"), 90);
    // Array equality depends on order, so the overridden names must come in this sequence.
    EXPECT_EQ(zamalek.at("overridden"),
              (json::array{"auto_checkout_buffer_minutes", "limit_day_hours"}));

    const json::value branches
        = jsonOf(service.send("GET", QStringLiteral("/staff/attendance/settings/branches")));
    ASSERT_EQ(branches.as_array().size(), 6u);
    for (const json::value &branch : branches.as_array()) {
        SCOPED_TRACE(textAt(branch, "branch_name").toStdString());
        // This works both ways: Zamalek must have updated_at, and the branches without saved
        // overrides must not have it.
        EXPECT_EQ(branch.as_object().contains("updated_at"),
                  textAt(branch, "branch_id") == SeedIds::zamalek());
    }

    const QString deletePath
        = QStringLiteral("/staff/attendance/settings/branches/") + SeedIds::zamalek();
    // The manager's attempt comes first, while there is still something to delete. The owner's
    // second delete further down also answers 204, so removing overrides that are already gone is
    // no error.
    service.actAs(Persona::Manager);
    EXPECT_EQ(service.send("DELETE", deletePath).status, 403);
    service.actAs(Persona::Owner);
    EXPECT_EQ(service.send("DELETE", deletePath).status, 204);
    EXPECT_TRUE(jsonOf(service.send("GET", zamalekQuery)).at("overridden").as_array().empty());
    EXPECT_EQ(service.send("DELETE", deletePath).status, 204);
    // Dokki belongs to another organisation, and the answer is 404 rather than 403, as if the
    // branch didn't exist.
    EXPECT_EQ(
        service
            .send("GET", QStringLiteral("/staff/attendance/settings?branch_id=") + SeedIds::dokki())
            .status,
        404);
}

TEST(TeamRulesMock, SavingBusinessAndBranchRules)
{
    TeamService service;
    const auto save = [&](json::object body) {
        return service.send("PUT", QStringLiteral("/staff/attendance/settings"), std::move(body));
    };
    // Saving a limit alone doesn't stamp rules_saved_at. The stamp first appears with the next
    // save, which carries the deduction and night rules.
    const json::value first = jsonOf(save({{"limit_day_hours", 9.0}}));
    EXPECT_EQ(first.at("limit_day_hours"), 9.0);
    EXPECT_TRUE(first.at("rules_saved_at").is_null());
    const json::object rules{
        {"late_deduction_tiers",
         json::array{json::object{
             {"from_minutes", 15}, {"to_minutes", 30}, {"kind", "minutes"}, {"value", 30}}}},
        {"absence_deduction_days", 1.0},
        {"night_start", "23:00"}};
    const json::value stamped = jsonOf(save(rules));
    ASSERT_TRUE(stamped.at("rules_saved_at").is_string());
    EXPECT_EQ(textAt(stamped, "night_start"), QStringLiteral("23:00:00"));
    // The clock moves on an hour before the same rules are saved again. Without that step both
    // saves would happen at the same moment, and equal stamps would not show that the first one is
    // kept.
    service.server->context().clock().setNowMs(MockClock::kDefaultNowMs + kMillisPerHour);
    EXPECT_EQ(jsonOf(save(rules)).at("rules_saved_at"), stamped.at("rules_saved_at"));

    // Inheriting drops the branch's own 10.0, so it reads the business's 9.0 from the first save.
    // That value has outlived two saves that didn't mention it. The buffer wasn't named and stays
    // overridden.
    const json::value branch = jsonOf(save({{"branch_id", jsonString(SeedIds::zamalek())},
                                            {"inherit", json::array{"limit_day_hours"}}}));
    EXPECT_EQ(branch.at("limit_day_hours"), 9.0);
    EXPECT_EQ(branch.at("overridden"), (json::array{"auto_checkout_buffer_minutes"}));

    struct Row
    {
        const char *name;
        json::object body;
        const char *error;
    };
    // Most bad values sit just outside a bound: a multiplier of 100 where it must be below 100, 0
    // working days, a buffer of 1441 minutes against 1440. The two tiers are sent out of order and
    // share only minute 10, which counts as an overlap because a tier includes both its ends.
    const Row rows[] = {
        {"multiplier 100",
         {{"overtime_day_multiplier", 100}},
         "overtime_day_multiplier must be from 1 and below 100"},
        {"no working days",
         {{"working_days_per_month", 0}},
         "working_days_per_month must be above 0 and up to 31"},
        {"a buffer past a day",
         {{"auto_checkout_buffer_minutes", 1441}},
         "auto_checkout_buffer_minutes must be from 0 and up to 1440"},
        {"an unknown mode",
         {{"overtime_mode", "sometimes"}},
         "overtime_mode is one of off, automatic, approval"},
        {"overlapping tiers",
         {{"late_deduction_tiers",
           json::array{
               json::object{
                   {"from_minutes", 10}, {"to_minutes", 20}, {"kind", "minutes"}, {"value", 5}},
               json::object{
                   {"from_minutes", 0}, {"to_minutes", 10}, {"kind", "minutes"}, {"value", 5}}}}},
         "Bad request: Late tiers overlap at 10 minutes"},
        {"business inherit",
         {{"inherit", json::array{"limit_day_hours"}}},
         "Bad request: Only a branch can go back to the business's rules"},
        {"branch pay day",
         {{"branch_id", jsonString(SeedIds::zamalek())}, {"period_start_day", 1}},
         "Bad request: period_start_day is the business's setting, not a branch's"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const MockResponse answer = save(row.body);
        EXPECT_EQ(answer.status, 400);
        EXPECT_EQ(errorOf(answer), QString::fromUtf8(row.error));
    }
    // The upper bound of 31 is itself allowed.
    EXPECT_EQ(save({{"working_days_per_month", 31}}).status, 200);
    service.actAs(Persona::Manager);
    // 9.0 was accepted from the owner above, so the 403 comes from the persona and not from the
    // value.
    EXPECT_EQ(save({{"limit_day_hours", 9.0}}).status, 403);
}
