#include "pages/testing/area_fixture.h"

#include "state/i18n/key_audit.h"

#include <gtest/gtest.h>

namespace velto::floor {
namespace {

// Configure holds the keys the sources spell out; these complete the tone stem with each tone.
TEST(FloorStrings, EveryToneReadsInBothLanguages)
{
    std::set<QString> built;
    for (const char *tone : {"available", "held", "seated", "dirty"})
        built.insert(QStringLiteral("floor.tone_") + QString::fromLatin1(tone));
    for (const auto &problem : state::auditTextKeys(*pages::testing::bundledAreaStrings(), built))
        ADD_FAILURE() << problem.toStdString();
}

} // namespace
} // namespace velto::floor
