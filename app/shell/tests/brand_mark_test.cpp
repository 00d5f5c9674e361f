// The sidebar's breathing mark costs an idle window almost nothing: it repaints only when the
// dot's alpha step changes and stops while nobody can see it.

#include "shell/brand.h"

#include "design/tokens/motion.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>

using velto::shell::AnimatedBrandMark;

TEST(ShellBrandMark, RepaintsAboutTenTimesASecondOverOneBreath)
{
    // Sampled every millisecond of the 6-s breath: each change of step is one repaint.
    std::set<int> seen;
    int changes = 0;
    int last = AnimatedBrandMark::levelAt(0);
    for (int ms = 0; ms <= 6000; ++ms) {
        const int level = AnimatedBrandMark::levelAt(ms / 6000.0);
        seen.insert(level);
        changes += level != last;
        last = level;
    }
    // The whole range is still travelled (dim to bright and back), at well under the screen's
    // 60 repaints a second that a per-frame update cost.
    EXPECT_EQ(*seen.begin(), 0);
    EXPECT_EQ(*seen.rbegin(), 32);
    EXPECT_LE(changes, 6 * 12);
    EXPECT_GE(changes, 6 * 8);
}

// The mark wakes when its next step is due, not on a fixed short tick: about as many wake-ups
// as repaints over a breath, and no step ever skipped.
TEST(ShellBrandMark, WakesAboutOncePerStepAndSkipsNone)
{
    int wakeUps = 0;
    int changes = 0;
    for (int ms = 0; ms < 6000;) {
        const int next = AnimatedBrandMark::msToNextLevel(ms / 6000.0);
        ASSERT_GT(next, 0);
        const int before = AnimatedBrandMark::levelAt(ms / 6000.0);
        const int after = AnimatedBrandMark::levelAt((ms + next) / 6000.0);
        EXPECT_LE(std::abs(after - before), 1) << "a step was skipped at " << ms << " ms";
        changes += after != before;
        ++wakeUps;
        ms += next;
    }
    EXPECT_GE(changes, 6 * 8);
    EXPECT_LE(wakeUps, changes + 6) << "the mark woke far more often than it repainted";
}

// The V and the backdrop are kept as a picture between steps: a new backdrop shows at once, and the
// kept V is the one a fresh mark draws.
TEST(ShellBrandMark, ANewBackdropShowsAndTheKeptVIsDrawnAsAFreshMarkDrawsIt)
{
    velto::design::DashMotion::setReduced(false);
    const QColor red(200, 0, 0);
    const QColor blue(0, 0, 200);
    AnimatedBrandMark mark(28, Qt::white);
    mark.setBackdrop(red);
    const QImage first = mark.grab().toImage();
    EXPECT_EQ(first.pixelColor(0, 0), red);
    mark.setBackdrop(blue);
    const QImage second = mark.grab().toImage();
    EXPECT_EQ(second.pixelColor(0, 0), blue);
    AnimatedBrandMark fresh(28, Qt::white);
    fresh.setBackdrop(blue);
    EXPECT_EQ(fresh.grab().toImage(), second);
    // The V's stroke is drawn over the backdrop, at the bottom of the V, and the dot over the kept
    // picture at its upper end.
    EXPECT_NE(second.pixelColor(14, 21), blue);
    EXPECT_NE(second.pixelColor(23, 6), blue);
    EXPECT_NE(second.pixelColor(23, 6), second.pixelColor(14, 21));
}

TEST(ShellBrandMark, RunsOnlyWhileItsWindowIsShownAndActive)
{
    velto::design::DashMotion::setReduced(false);
    auto window = std::make_unique<QWidget>();
    window->resize(200, 100);
    auto *mark = new AnimatedBrandMark(28, Qt::white, window.get());
    EXPECT_FALSE(mark->running());

    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::qWait(20);
    EXPECT_TRUE(mark->running());

    // Another window taking the focus stops it; coming back starts it again.
    auto other = std::make_unique<QWidget>();
    other->resize(100, 100);
    other->show();
    other->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(other.get()));
    QTest::qWait(20);
    EXPECT_FALSE(mark->running());

    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::qWait(20);
    EXPECT_TRUE(mark->running());

    window->hide();
    QTest::qWait(20);
    EXPECT_FALSE(mark->running());

    // Reduced motion keeps it still even in a shown, active window.
    velto::design::DashMotion::setReduced(true);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::qWait(20);
    EXPECT_FALSE(mark->running());
    velto::design::DashMotion::setReduced(false);
}
