// The window's frames: one per frame's time, none lost.
#include "shell/frame_pacer.h"

#include "platform/widgets/turn_clock.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using velto::platform::widgets::TurnClock;
using velto::shell::FramePacer;

class CountingWindow : public QWidget
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

// Asks for a frame and hands the window its request at once, as the loop's next pass would.
void askFrame(QWidget &window)
{
    window.update();
    QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
}

TEST(FramePacer, AFrameAskedWithinAFramesTimeWaitsForItAndNoneIsLost)
{
    TurnClock::start();
    const auto stopClock = qScopeGuard([] { TurnClock::stop(); });
    CountingWindow window;
    window.resize(200, 100);
    auto *pacer = new FramePacer(&window);
    window.show();
    QTest::qWait(50);
    const int settled = window.paints;

    // A frame's time after the last frame, a frame asked is painted at once.
    askFrame(window);
    EXPECT_EQ(window.paints, settled + 1);
    // Asked again within it: it waits for the frame's time.
    askFrame(window);
    EXPECT_EQ(window.paints, settled + 1);
    EXPECT_TRUE(pacer->framePending());
    askFrame(window);
    EXPECT_EQ(window.paints, settled + 1);
    // Then one frame paints all that was asked meanwhile.
    QTest::qWait(3 * int(FramePacer::kFrame.count()));
    EXPECT_EQ(window.paints, settled + 2);
    EXPECT_FALSE(pacer->framePending());
    // A frame's time since that frame: the next is painted at once again.
    QTest::qWait(2 * int(FramePacer::kFrame.count()));
    askFrame(window);
    EXPECT_EQ(window.paints, settled + 3);
}

// Without the turn clock (tests turning the loop by hand), every frame is painted as asked.
TEST(FramePacer, WithoutTheTurnClockEveryFrameIsPaintedAsAsked)
{
    CountingWindow window;
    window.resize(200, 100);
    auto *pacer = new FramePacer(&window);
    window.show();
    QTest::qWait(50);
    const int settled = window.paints;
    for (int i = 1; i <= 3; ++i) {
        askFrame(window);
        EXPECT_EQ(window.paints, settled + i);
        EXPECT_FALSE(pacer->framePending());
    }
}

} // namespace
