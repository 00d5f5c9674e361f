// The turn clock: a turn for the pacing, a run for the timing hook.
#include "platform/widgets/turn_clock.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QScopeGuard>
#include <QTimer>

#include <chrono>
#include <vector>

#include <gtest/gtest.h>

namespace velto::platform::widgets {
namespace {

using namespace std::chrono_literals;

void busyFor(std::chrono::milliseconds length)
{
    QElapsedTimer clock;
    clock.start();
    while (std::chrono::nanoseconds(clock.nsecsElapsed()) < length) {
    }
}

// Work split into turns of a zero timer is one run, as the user waits through it; a run after a
// real wait is a run of its own. The turn, which paces the work, stays the turn.
TEST(TurnClock, TurnsWithNoWaitBetweenThemAreOneRun)
{
    TurnClock::start();
    const auto stopClock = qScopeGuard([] { TurnClock::stop(); });
    std::vector<std::chrono::nanoseconds> runs;
    TurnClock::onTurnEnd([&](std::chrono::nanoseconds run) { runs.push_back(run); });

    constexpr auto kTurn = 6ms;
    QEventLoop loop;
    QTimer next; // a timer of its own, not a posted call: each piece is a turn
    next.setSingleShot(true);
    next.setInterval(0);
    int left = 4;
    std::chrono::nanoseconds longestTurn{0};
    QObject::connect(&next, &QTimer::timeout, [&] {
        busyFor(kTurn);
        longestTurn = std::max(longestTurn, TurnClock::elapsed());
        if (--left > 0) {
            next.start();
            return;
        }
        QTimer::singleShot(60ms, [&] {
            busyFor(kTurn);
            QTimer::singleShot(60ms, &loop, &QEventLoop::quit);
        });
    });
    QTimer::singleShot(30ms, [&] { next.start(); });
    loop.exec();

    std::vector<std::chrono::nanoseconds> busy;
    for (const auto run : runs)
        if (run >= kTurn)
            busy.push_back(run);
    ASSERT_EQ(busy.size(), 2u);
    EXPECT_GE(busy[0], 4 * kTurn);
    EXPECT_LT(busy[1], 3 * kTurn);
    EXPECT_LT(longestTurn, 3 * kTurn) << "each piece is still a turn of its own";
}

} // namespace
} // namespace velto::platform::widgets
