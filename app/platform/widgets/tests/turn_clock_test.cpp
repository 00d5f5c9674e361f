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

    constexpr auto kTurn = 4ms;
    constexpr int kPieces = 8;
    QEventLoop loop;
    QTimer next; // a timer of its own, not a posted call: each piece is a turn
    next.setSingleShot(true);
    next.setInterval(0);
    int left = kPieces;
    std::size_t chainEndsAt = 0;
    std::chrono::nanoseconds longestTurn{0};
    QObject::connect(&next, &QTimer::timeout, [&] {
        busyFor(kTurn);
        longestTurn = std::max(longestTurn, TurnClock::elapsed());
        if (--left > 0) {
            next.start();
            return;
        }
        QTimer::singleShot(60ms, [&] {
            // The chain's run was told as this turn began, after the wait.
            chainEndsAt = runs.size();
            busyFor(kTurn);
            QTimer::singleShot(60ms, &loop, &QEventLoop::quit);
        });
    });
    QTimer::singleShot(30ms, [&] { next.start(); });
    loop.exec();

    ASSERT_GE(chainEndsAt, 1u);
    ASSERT_GT(runs.size(), chainEndsAt) << "the lone turn's run was told at the quit";
    const auto chain = runs[chainEndsAt - 1];
    const auto lone = runs[chainEndsAt];
    EXPECT_GE(chain, kPieces * kTurn);
    EXPECT_GE(lone, kTurn);
    EXPECT_LT(lone, chain);
    EXPECT_LT(longestTurn, kPieces * kTurn) << "each piece is still a turn of its own";
}

} // namespace
} // namespace velto::platform::widgets
