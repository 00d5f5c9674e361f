#include "pages/testing/area_fixture.h"

#include "state/i18n/key_audit.h"

#include <gtest/gtest.h>

namespace velto::team {
namespace {

// Configure holds the keys the sources spell out; these are made of a prefix and a code: the
// people import's refusals, a request's status and a punch's kind.
TEST(TeamStrings, KeysMadeFromCodesReadInBothLanguages)
{
    std::set<QString> built;
    for (const char *code : {"importNoName", "importBadPhone", "importDuplicatePhone",
                             "importNoBranch", "importBadSalary"})
        built.insert(QStringLiteral("sulvane.") + QString::fromLatin1(code));
    for (const char *status : {"pending", "approved", "rejected", "cancelled"})
        built.insert(QStringLiteral("staff.req_") + QString::fromLatin1(status));
    for (const char *kind : {"app", "manual", "linked"})
        built.insert(QStringLiteral("sulvane.kindHint_") + QString::fromLatin1(kind));
    const auto strings = pages::testing::areaStrings(QStringLiteral("team"));
    for (const auto &problem : state::auditTextKeys(*strings, built))
        ADD_FAILURE() << problem.toStdString();
}

// The new-person dialog and the person editor ask for the same salary: one name for it in both.
TEST(TeamStrings, TheSalaryFieldHasOneNameInBothPersonDialogs)
{
    const auto strings = pages::testing::areaStrings(QStringLiteral("team"));
    for (const char *language : {"en", "ar"})
        EXPECT_EQ(
            strings->translate(QString::fromLatin1(language), QStringLiteral("sulvane.salaryEgp")),
            strings->translate(QString::fromLatin1(language),
                               QStringLiteral("staff.baseSalaryEgp")))
            << language;
}

} // namespace
} // namespace velto::team
