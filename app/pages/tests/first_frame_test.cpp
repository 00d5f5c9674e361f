// Work held for a page's first frame: it runs once the window's frame after the page was shown is
// out, or after the fallback when no frame comes, once, and never for a page not shown.
#include "pages/first_frame.h"

#include "pages/testing/area_fixture.h"
#include "pages/testing/frames.h"

#include "platform/widgets/turn_clock.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace velto::pages {
namespace {

using testing::FrameWatch;
using testing::settle;

TEST(FirstFrame, TheHeldWorkRunsAfterTheFirstFrameOrTheFallback)
{
    constexpr int kFallbackMs = 150;
    struct Case
    {
        const char *name;
        bool shown;
        bool frames;
        bool runs;
    };
    const Case cases[] = {
        {"after the window's frame", true, true, true},
        {"after the fallback when no frame comes", true, false, true},
        {"never for a page not shown", false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *page = new QWidget;
        column->addWidget(page);
        page->setVisible(c.shown);
        window.resize(400, 300);
        int runs = 0;
        int framesBefore = -1;
        qint64 ranAtMs = -1;
        QElapsedTimer clock;
        std::optional<FrameWatch> spy;
        const auto *held = new FirstFrame(
            page,
            [&] {
                ++runs;
                framesBefore = spy ? spy->frames() : 0;
                ranAtMs = clock.elapsed();
            },
            std::chrono::milliseconds(kFallbackMs));
        clock.start();
        window.show();
        spy.emplace(&window, !c.frames);
        EXPECT_FALSE(held->passed());
        EXPECT_EQ(runs, 0);
        settle();
        QTest::qWait(kFallbackMs + 50);
        settle();
        EXPECT_EQ(held->passed(), c.runs);
        EXPECT_EQ(runs, c.runs ? 1 : 0);
        if (c.runs && c.frames) {
            // After the frame, and well before the fallback's time.
            EXPECT_GE(framesBefore, 1);
            EXPECT_LT(ranAtMs, kFallbackMs);
        } else if (c.runs) {
            EXPECT_GE(spy->frames(), 1);
            EXPECT_GE(ranAtMs, kFallbackMs);
        }
    }
}

// The held work is a run of the thread of its own, as the app's turn clock times runs: the loop
// waits between the frame and it, so input gets in between; also when more work follows the
// frame in its run, for longer than the work's own short wait.
TEST(FirstFrame, TheHeldWorkIsARunOfItsOwnAfterTheFrame)
{
    for (const bool busyAfterFrame : {false, true}) {
        SCOPED_TRACE(busyAfterFrame ? "busy after the frame" : "idle after the frame");
        int runsEnded = 0;
        platform::widgets::TurnClock::start();
        const auto stopClock = qScopeGuard([] { platform::widgets::TurnClock::stop(); });
        platform::widgets::TurnClock::onTurnEnd([&](std::chrono::nanoseconds) { ++runsEnded; });
        struct Frames : QObject
        {
            int *runsEnded = nullptr;
            bool busy = false;
            std::optional<int> runsAtFrame;
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() != QEvent::UpdateRequest || runsAtFrame)
                    return false;
                if (busy)
                    // Posted after the held work's own timer: runs on in the frame's run.
                    QTimer::singleShot(0, this, [this] {
                        QElapsedTimer spin;
                        spin.start();
                        while (spin.elapsed() < 5) {
                        }
                        runsAtFrame = *runsEnded;
                    });
                else
                    runsAtFrame = *runsEnded;
                return false;
            }
        } frames;
        frames.runsEnded = &runsEnded;
        frames.busy = busyAfterFrame;
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *page = new QWidget;
        column->addWidget(page);
        window.resize(400, 300);
        std::optional<int> runsAtWork;
        new FirstFrame(page, [&] { runsAtWork = runsEnded; });
        // Before the show: the held work's filter, installed once the page shows, is told the
        // frame first.
        window.installEventFilter(&frames);
        window.show();
        // A loop that waits for events, as the application's does (a test's own wait never
        // blocks).
        QEventLoop loop;
        QTimer::singleShot(150, &loop, &QEventLoop::quit);
        loop.exec();
        ASSERT_TRUE(frames.runsAtFrame.has_value());
        ASSERT_TRUE(runsAtWork.has_value());
        // The frame's run (and what followed it without a wait) ended before the work began.
        EXPECT_GT(*runsAtWork, *frames.runsAtFrame);
    }
}

// A page put in place of another (the window already asked to repaint where the old one stood) was
// painted by that frame and then again: each widget shown with it had asked for its repaint by a
// posted event, served after the frame.
TEST(FirstFrame, APageInPlaceOfAnotherIsPaintedOnceByItsFirstFrame)
{
    struct Painted : QWidget
    {
        int paints = 0;
        void paintEvent(QPaintEvent *) override { ++paints; }
    };
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *before = new QWidget;
    column->addWidget(before);
    window.resize(400, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    settle();

    delete before;
    auto *page = new QWidget;
    auto *inside = new QVBoxLayout(page);
    std::vector<Painted *> parts;
    for (int i = 0; i < 3; ++i) {
        auto *part = new Painted;
        part->setMinimumHeight(40);
        inside->addWidget(part);
        parts.push_back(part);
    }
    column->addWidget(page);
    bool passed = false;
    new FirstFrame(page, [&] { passed = true; });
    settle();
    ASSERT_TRUE(passed);
    for (const Painted *part : parts)
        EXPECT_EQ(part->paints, 1);
}

} // namespace
} // namespace velto::pages
