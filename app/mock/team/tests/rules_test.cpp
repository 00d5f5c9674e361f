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
    EXPECT_EQ(business.at("working_days_per_month"), 30.0);
    EXPECT_EQ(business.at("period_start_day"), 26);
    EXPECT_TRUE(business.at("rules_saved_at").is_null());
    EXPECT_TRUE(business.at("overridden").as_array().empty());
    EXPECT_EQ(business.at("suggested_tiers").as_array().size(), 4u);

    const QString zamalekQuery
        = QStringLiteral("/staff/attendance/settings?branch_id=") + SeedIds::zamalek();
    const json::value zamalek = jsonOf(service.send("GET", zamalekQuery));
    EXPECT_EQ(zamalek.at("limit_day_hours"), 10.0);
    EXPECT_EQ(zamalek.at("auto_checkout_buffer_minutes"), 90);
    EXPECT_EQ(zamalek.at("overridden"),
              (json::array{"auto_checkout_buffer_minutes", "limit_day_hours"}));

    const json::value branches
        = jsonOf(service.send("GET", QStringLiteral("/staff/attendance/settings/branches")));
    ASSERT_EQ(branches.as_array().size(), 4u);
    for (const json::value &branch : branches.as_array()) {
        SCOPED_TRACE(textAt(branch, "branch_name").toStdString());
        EXPECT_EQ(branch.as_object().contains("updated_at"),
                  textAt(branch, "branch_id") == SeedIds::zamalek());
    }

    const QString deletePath
        = QStringLiteral("/staff/attendance/settings/branches/") + SeedIds::zamalek();
    service.actAs(Persona::Manager);
    EXPECT_EQ(service.send("DELETE", deletePath).status, 403);
    service.actAs(Persona::Owner);
    EXPECT_EQ(service.send("DELETE", deletePath).status, 204);
    EXPECT_TRUE(jsonOf(service.send("GET", zamalekQuery)).at("overridden").as_array().empty());
    EXPECT_EQ(service.send("DELETE", deletePath).status, 204);
    EXPECT_EQ(
        service
            .send("GET", QStringLiteral("/staff/attendance/settings?branch_id=") + SeedIds::dokki())
            .status,
        404);
}
