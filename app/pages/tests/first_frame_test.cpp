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
// waits between the frame and it, so input gets in between.
TEST(FirstFrame, TheHeldWorkIsARunOfItsOwnAfterTheFrame)
{
    int runsEnded = 0;
    platform::widgets::TurnClock::start();
    const auto stopClock = qScopeGuard([] { platform::widgets::TurnClock::stop(); });
    platform::widgets::TurnClock::onTurnEnd([&](std::chrono::nanoseconds) { ++runsEnded; });
    struct Frames : QObject
    {
        int *runsEnded = nullptr;
        std::optional<int> runsAtFrame;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::UpdateRequest && !runsAtFrame)
                runsAtFrame = *runsEnded;
            return false;
        }
    } frames;
    frames.runsEnded = &runsEnded;
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *page = new QWidget;
    column->addWidget(page);
    window.resize(400, 300);
    window.installEventFilter(&frames);
    std::optional<int> runsAtWork;
    new FirstFrame(page, [&] { runsAtWork = runsEnded; });
    window.show();
    // A loop that waits for events, as the application's does (a test's own wait never blocks).
    QEventLoop loop;
    QTimer::singleShot(100, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_TRUE(frames.runsAtFrame.has_value());
    ASSERT_TRUE(runsAtWork.has_value());
    // The frame's run ended before the work began.
    EXPECT_GT(*runsAtWork, *frames.runsAtFrame);
}

} // namespace
} // namespace velto::pages
