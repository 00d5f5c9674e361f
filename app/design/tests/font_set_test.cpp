#include "design/font_set.h"
#include "design/fonts.h"
#include "design/tokens/typography.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <dlfcn.h>

// Counts the system font configuration's matches Qt asks for on this thread: every one the
// program makes goes through this definition, which hands it on to the library's.
namespace {
std::atomic<int> g_matches{0};
}

extern "C" __attribute__((visibility("default"))) void *FcFontMatch(void *config, void *pattern,
                                                                     void *result)
{
    using Match = void *(*)(void *, void *, void *);
    static const auto next = reinterpret_cast<Match>(dlsym(RTLD_NEXT, "FcFontMatch"));
    ++g_matches;
    return next ? next(config, pattern, result) : nullptr;
}

using namespace velto::design;

namespace {

// What the app's text holds: figures and names wrapped in direction isolates and marks, Arabic
// words and digits, Latin ones; in each style's own face.
const QString kPageTexts[] = {
    QString::fromUtf8("\u2066EGP 1,250.00\u2069"),
    QString::fromUtf8("\u0627\u0644\u0645\u062E\u0632\u0648\u0646 \u2067\u0661\u0662\u2069"),
    QString::fromUtf8("\u200F\u0639\u0644\u0649 \u2068Oak Run\u2069 \u200E12 kg\u061C"),
};

} // namespace

// Before the test that resolves the set at once: the set is the program's.
TEST(FontSet, InTurnsResolvesNothingInTheCallersTurnAndTheWholeSetLater)
{
    ASSERT_TRUE(ensureVeltoFonts());
    const std::size_t before = resolvedFontSetSize();
    resolveFontSetInTurns();
    EXPECT_EQ(resolvedFontSetSize(), before);
    const std::size_t all = fontSetFonts().size();
    EXPECT_TRUE(QTest::qWaitFor([all] { return resolvedFontSetSize() >= all; }, 20000));
    // Started once: a second call queues nothing more.
    resolveFontSetInTurns();
    QTest::qWait(50);
    EXPECT_EQ(resolvedFontSetSize(), all);
}

TEST(FontSet, AfterResolvingAPageTextInAnyStyleOfTheScaleMatchesNoFont)
{
    ASSERT_TRUE(ensureVeltoFonts());
    resolveFontSet();
    ASSERT_GE(resolvedFontSetSize(), fontSetFonts().size());
    // The styles as the kit makes them, letter spacing and derived sizes included.
    const VeltoTextStyle styles[] = {DashType::body(),
                                     DashType::tableHeader(),
                                     DashType::monoMedium().withSize(12),
                                     DashType::mono().withSize(14),
                                     DashType::smallStrong().withLetterSpacing(0.4),
                                     VeltoType::numXl(),
                                     DashType::pageTitle()};
    g_matches = 0;
    for (const VeltoTextStyle &style : styles)
        for (const QString &text : kPageTexts)
            EXPECT_GT(QFontMetricsF(style.font()).horizontalAdvance(text), 0) << qPrintable(text);
    EXPECT_EQ(g_matches.load(), 0);
    // A second pass adds nothing to the set.
    const std::size_t held = resolvedFontSetSize();
    resolveFontSet();
    EXPECT_EQ(resolvedFontSetSize(), held);
}

TEST(FontSet, HoldsEachFontOnceAndEveryStyleOfTheScale)
{
    ASSERT_TRUE(ensureVeltoFonts());
    const std::vector<QFont> fonts = fontSetFonts();
    for (std::size_t i = 0; i < fonts.size(); ++i)
        for (std::size_t j = i + 1; j < fonts.size(); ++j)
            EXPECT_FALSE(fonts[i] == fonts[j]) << i << " " << j;
    const auto holds = [&fonts](VeltoTextStyle style) {
        style.letterSpacing.reset();
        const QFont font = style.font();
        for (const QFont &held : fonts)
            if (held == font)
                return true;
        return false;
    };
    for (const VeltoTextStyle *style :
         {&VeltoType::display(), &VeltoType::numXl(), &DashType::tableHeader(),
          &DashType::pageTitlePhone(), &DashType::monoStrong(), &DashType::meta()})
        EXPECT_TRUE(holds(*style)) << style->family.toStdString() << " " << style->size;
}
