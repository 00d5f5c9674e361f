#include "pages/testing/area_fixture.h"

#include <gtest/gtest.h>

namespace velto::team {
namespace {

TEST(TeamStrings, EveryKeyTheCodeUsesResolvesInBothLanguages)
{
    // Key-shaped literals that are capabilities, memory keys, file names or the stems of keys the
    // code completes, not texts.
    const std::set<QString> notKeys{"hr.staff.create",
                                    "hr.staff.edit",
                                    "hr.staff.delete",
                                    "hr.payroll.edit",
                                    "team.employees",
                                    "hr.schedule.create",
                                    "hr.schedule.edit",
                                    "hr.schedule.delete",
                                    "team.shifts",
                                    "en.json",
                                    "ar.json",
                                    "staff.kind_",
                                    "staff.status_",
                                    "sulvane.warn_",
                                    "hr.schedule.read",
                                    "hr.schedule.publish",
                                    "team.schedule",
                                    "sulvane.kindHint_",
                                    "hr.roster.settings",
                                    "hr.rules.edit"};
    const auto strings = pages::testing::areaStrings(QStringLiteral("team"));
    const auto problems = pages::testing::areaKeyProblems(
        *strings, QStringLiteral(VELTO_TEAM_SOURCE_DIR), notKeys,
        {"sulvane.kindHint_app", "sulvane.kindHint_manual", "sulvane.kindHint_linked"});
    for (const auto &problem : problems)
        ADD_FAILURE() << problem.toStdString();
}

} // namespace
} // namespace velto::team
