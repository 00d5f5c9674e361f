#include "pages/testing/area_fixture.h"

#include <gtest/gtest.h>

namespace velto::floor {
namespace {

TEST(FloorStrings, EveryKeyTheCodeUsesResolvesInBothLanguages)
{
    // Key-shaped literals that are not texts: the list memory's key and the stem of the tone
    // names the code completes.
    const std::set<QString> notKeys{"sell.floor", "floor.tone_"};
    std::set<QString> built;
    for (const char *tone : {"available", "held", "seated", "dirty"})
        built.insert(QStringLiteral("floor.tone_") + QString::fromLatin1(tone));
    const auto strings = pages::testing::bundledAreaStrings();
    const auto problems = pages::testing::areaKeyProblems(
        *strings, QStringLiteral(VELTO_FLOOR_SOURCE_DIR), notKeys, built);
    for (const auto &problem : problems)
        ADD_FAILURE() << problem.toStdString();
}

} // namespace
} // namespace velto::floor
