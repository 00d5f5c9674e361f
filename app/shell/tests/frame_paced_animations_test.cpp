// The animation driver that keeps animation frames a frame's time from the window's last frame.
#include "shell/frame_paced_animations.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPaintEvent>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

using namespace velto::shell;
using namespace std::chrono_literals;

namespace {

TEST(FramePacedAnimations, TickWaitsOnlyWhenTooSoonAfterAFrameAndOnlyOnce)
{
    struct Case
    {
        std::chrono::microseconds sinceFrame;
        bool waitedOnce;
        std::chrono::microseconds wait;
    };
    const std::vector<Case> cases{
        {-1us, false, 0us},         // no frame yet
        {0us, false, 16'000us},     // a frame just began: a whole frame's time after it
        {5'000us, false, 11'000us}, // mid-way: the rest of the frame's time
        {11'999us, false, 4'001us}, {12'000us, false, 0us}, // far enough
        {40'000us, false, 0us},     {1'000us, true, 0us},   // already put off once: runs even so
    };
    for (const Case &c : cases)
        EXPECT_EQ(animationTickWait(c.sinceFrame, c.waitedOnce), c.wait)
            << "since " << c.sinceFrame.count() << " us, waited " << c.waitedOnce;
}

class FramePacedDriverTest : public ::testing::Test
{
protected:
    std::unique_ptr<FramePacedAnimationDriver> driver
        = std::make_unique<FramePacedAnimationDriver>();
    QWidget window;

    void SetUp() override { driver->install(); }
    void TearDown() override { driver.reset(); }

    // What the window does as it starts a frame.
    void frame()
    {
        QEvent request(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(&window, &request);
    }
};

// A long build that starts an animation and then paints its first frame late in Qt's first tick
// interval: the first animation frame comes a frame's time after that frame, not straight after.
TEST_F(FramePacedDriverTest, FirstAnimationFrameKeepsItsDistanceFromALateFirstFrame)
{
    QVariantAnimation animation;
    animation.setStartValue(0.0);
    animation.setEndValue(1.0);
    animation.setDuration(200);
    QElapsedTimer sinceFrame;
    std::vector<qint64> ticksAfterFrameUs;
    QObject::connect(&animation, &QVariantAnimation::valueChanged, [&] {
        if (sinceFrame.isValid())
            ticksAfterFrameUs.push_back(sinceFrame.nsecsElapsed() / 1000);
    });
    animation.start();
    // The animations' clock starts from the loop (two posted steps), as in a build's next turns.
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
    // The rest of the build, then its frame.
    QElapsedTimer build;
    build.start();
    while (build.nsecsElapsed() < 10'000'000) {
    }
    frame();
    sinceFrame.start();
    QElapsedTimer deadline;
    deadline.start();
    while (ticksAfterFrameUs.empty() && deadline.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    ASSERT_FALSE(ticksAfterFrameUs.empty());
    EXPECT_GE(ticksAfterFrameUs.front(), kMinFrameGap.count());
}

// Frames painted for other reasons every few milliseconds put each tick off once at most: the
// animation still runs to its end in about its own time.
TEST_F(FramePacedDriverTest, FramesOfTheirOwnNeverStarveAnAnimation)
{
    QTimer frames;
    QObject::connect(&frames, &QTimer::timeout, [this] { frame(); });
    frames.start(3);
    QVariantAnimation animation;
    animation.setStartValue(0.0);
    animation.setEndValue(1.0);
    animation.setDuration(120);
    int ticks = 0;
    QObject::connect(&animation, &QVariantAnimation::valueChanged, [&] { ++ticks; });
    bool finished = false;
    QObject::connect(&animation, &QVariantAnimation::finished, [&] { finished = true; });
    animation.start();
    QElapsedTimer deadline;
    deadline.start();
    while (!finished && deadline.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    EXPECT_TRUE(finished);
    EXPECT_EQ(animation.currentValue().toDouble(), 1.0);
    // A start, at least a few frames between, and the end.
    EXPECT_GE(ticks, 4);
}

TEST(FramePacedAnimations, FrameWaitsOnlyForTheRestAfterTheLastFrameEnded)
{
    EXPECT_EQ(frameRequestWait(-1us), 0us) << "no frame yet";
    EXPECT_EQ(frameRequestWait(0us), kFrameRest);
    EXPECT_EQ(frameRequestWait(1'500us), kFrameRest - 1'500us);
    EXPECT_EQ(frameRequestWait(kFrameRest), 0us);
    EXPECT_EQ(frameRequestWait(50'000us), 0us);
}

// Requests a frame's painting leaves behind join one frame after the rest, and that frame paints
// all that was asked meanwhile; a request long after a frame paints at once.
TEST_F(FramePacedDriverTest, AFrameAskedStraightAfterAFramePaintsOnceAfterTheRest)
{
    class Counting : public QWidget
    {
    public:
        int paints = 0;

    protected:
        void paintEvent(QPaintEvent *) override { ++paints; }
    };
    Counting shown;
    shown.resize(40, 40);
    shown.show();
    QElapsedTimer deadline;
    deadline.start();
    while (shown.paints == 0 && deadline.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    ASSERT_GT(shown.paints, 0);
    // Well past the rest: the next request paints in the turn it is handled.
    QElapsedTimer wait;
    wait.start();
    while (wait.nsecsElapsed() < 2 * std::chrono::nanoseconds(kFrameRest).count())
        QCoreApplication::processEvents();
    const int before = shown.paints;
    shown.repaint();
    EXPECT_EQ(shown.paints, before + 1);
    // Straight after it, two asks: held, then one paint.
    shown.update();
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(FramePacedAnimationDriver::holdsFrameOf(&shown));
    EXPECT_EQ(shown.paints, before + 1);
    shown.update(QRect(0, 0, 5, 5));
    QCoreApplication::sendPostedEvents();
    deadline.restart();
    while (FramePacedAnimationDriver::holdsFrameOf(&shown) && deadline.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    EXPECT_FALSE(FramePacedAnimationDriver::holdsFrameOf(&shown));
    EXPECT_EQ(shown.paints, before + 2);
}

} // namespace
