#include "design/fonts.h"
#include "design/mono_fallback.h"
#include "design/tokens/typography.h"

#include "font_matches.h"

#include <QFontMetricsF>
#include <QTest>

#include <gtest/gtest.h>

using namespace velto::design;

namespace {

const QString kArabicFigures[] = {
    QString::fromUtf8("\u0661\u0662\u066B\u0665 \u0643\u062C\u0645"),
    QString::fromUtf8("\u062C.\u0645 1,250.00"),
    QString::fromUtf8("\u0627\u0644\u0645\u062E\u0632\u0648\u0646 12"),
};

} // namespace

// Before the test that resolves them at once: the held fonts are the program's.
TEST(MonoFallback, InTurnsResolvesNothingInTheCallersTurnAndEveryFontLater)
{
    ASSERT_TRUE(ensureVeltoFonts());
    const std::size_t before = resolvedMonoFallbacks();
    resolveMonoFallbacksInTurns();
    EXPECT_EQ(resolvedMonoFallbacks(), before);
    const std::size_t all = monoFallbackFonts().size();
    EXPECT_TRUE(QTest::qWaitFor([all] { return resolvedMonoFallbacks() >= all; }, 20000));
    // Started once: a second call holds nothing more.
    resolveMonoFallbacksInTurns();
    QTest::qWait(30);
    EXPECT_EQ(resolvedMonoFallbacks(), all);
}

TEST(MonoFallback, OnceResolvedArabicInAMonoStyleAsksTheSystemForNoFace)
{
    ASSERT_TRUE(ensureVeltoFonts());
    resolveMonoFallbacks();
    ASSERT_EQ(resolvedMonoFallbacks(), monoFallbackFonts().size());
    // The styles as the kit makes them: held fonts and fresh ones of the same request alike.
    const VeltoTextStyle styles[]
        = {DashType::mono(), DashType::monoMedium().withSize(12), VeltoType::numXl(),
           DashType::monoStrong().withSize(16), DashType::chartAxis()};
    font_test::resetFontMatches();
    for (const VeltoTextStyle &style : styles)
        for (const QString &text : kArabicFigures)
            EXPECT_GT(QFontMetricsF(style.font()).horizontalAdvance(text), 0);
    EXPECT_EQ(font_test::fontMatches(), 0);
}
