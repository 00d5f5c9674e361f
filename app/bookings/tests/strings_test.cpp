#include "bookings/data/bookings.h"

#include "pages/testing/area_fixture.h"

#include <gtest/gtest.h>

namespace velto::bookings {
namespace {

TEST(BookingsStrings, EveryKeyTheCodeUsesResolvesInBothLanguages)
{
    // Key-shaped literals that are the list memory's key, not texts.
    const std::set<QString> notKeys{"sell.bookings"};
    std::set<QString> built;
    for (const QString &status :
         {QStringLiteral("confirmed"), QStringLiteral("seated"), QStringLiteral("completed"),
          QStringLiteral("no_show"), QStringLiteral("cancelled")})
        built.insert(QStringLiteral("bookings.status.") + status);
    const auto strings = pages::testing::bundledAreaStrings();
    const auto problems = pages::testing::areaKeyProblems(
        *strings, QStringLiteral(VELTO_BOOKINGS_SOURCE_DIR), notKeys, built);
    for (const auto &problem : problems)
        ADD_FAILURE() << problem.toStdString();
}

} // namespace
} // namespace velto::bookings
