// The turn clock: a turn and the run so far for the pacing, a run for the timing hook. The turns
// are the event loop's own (zero timers, each a turn of its own); the time is the test's, moved
// only by the turns' work and the waits between them, so the figures are exact however loaded the
// machine is.
#include "platform/widgets/turn_clock.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <vector>

#include <gtest/gtest.h>

namespace velto::platform::widgets {
namespace {

using namespace std::chrono_literals;
using std::chrono::nanoseconds;

struct Turn
{
    nanoseconds wait; // how long the loop waits before the turn (none before the first)
    nanoseconds work; // how long the turn runs
};

struct Timed
{
    std::vector<nanoseconds::rep> runs; // in nanoseconds, as a failure prints them
    nanoseconds longestTurn{0};
    nanoseconds longestRunSoFar{0}; // the run as a turn reads it at its end
};

// Runs the turns one after another, each on a zero timer of its own, with the test's clock moved
// by each turn's work and, while the loop is about to wait before the next turn, by that wait.
// The runs told from the first turn on, the last at a turn after a long wait.
Timed timeTurns(const std::vector<Turn> &turns)
{
    nanoseconds now{0};
    TurnClock::start([&now] { return now; });
    const auto stopClock = qScopeGuard([] { TurnClock::stop(); });
    Timed timed;
    bool begun = false;
    TurnClock::onTurnEnd([&](nanoseconds run) {
        if (begun)
            timed.runs.push_back(run.count());
    });
    // Connected after the clock's own: the turn has ended when the wait begins.
    nanoseconds waitAhead{0};
    QEventLoop loop;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     &loop, [&] { now += std::exchange(waitAhead, nanoseconds(0)); });
    QTimer next; // a timer of its own, not a posted call: each turn is a turn of the loop
    next.setSingleShot(true);
    next.setInterval(0);
    std::size_t at = 0;
    QObject::connect(&next, &QTimer::timeout, [&] {
        begun = true;
        now += turns[at].work;
        timed.longestTurn = std::max(timed.longestTurn, TurnClock::elapsed());
        timed.longestRunSoFar = std::max(timed.longestRunSoFar, TurnClock::runElapsed());
        if (++at < turns.size()) {
            waitAhead = turns[at].wait;
            next.start();
            return;
        }
        waitAhead = 1s;
        QTimer::singleShot(1ms, &loop, &QEventLoop::quit);
    });
    next.start();
    loop.exec();
    return timed;
}

// Work split into turns with no wait between them is one run, as the user waits through it,
// from the first turn's start to the last one's end; a wait of the threshold or more starts a
// run of its own. The turn, which paces the work, stays the turn.
TEST(TurnClock, TurnsWithNoWaitBetweenThemAreOneRun)
{
    constexpr nanoseconds kTurn = 4ms;
    constexpr nanoseconds kLongWait = 60ms;
    const nanoseconds justUnder = TurnClock::kNoWait - 1ns;
    struct Case
    {
        const char *what;
        std::vector<Turn> turns;
        std::vector<nanoseconds> runs;
    };
    const auto counts = [](const std::vector<nanoseconds> &runs) {
        std::vector<nanoseconds::rep> in;
        for (const nanoseconds run : runs)
            in.push_back(run.count());
        return in;
    };
    std::vector<Turn> chainThenLone(8, Turn{0ns, kTurn});
    chainThenLone.push_back({kLongWait, kTurn});
    const std::vector<Case> cases = {
        {"a chain, then a lone turn after a wait", chainThenLone, {8 * kTurn, kTurn}},
        {"a gap just under the threshold",
         {{0ns, kTurn}, {justUnder, kTurn}},
         {2 * kTurn + justUnder}},
        {"a gap of the threshold", {{0ns, kTurn}, {TurnClock::kNoWait, kTurn}}, {kTurn, kTurn}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Timed timed = timeTurns(c.turns);
        EXPECT_EQ(timed.runs, counts(c.runs));
        EXPECT_EQ(timed.longestTurn.count(), kTurn.count())
            << "each piece is still a turn of its own";
        // Paced work reads the run so far, so a wait shorter than the threshold is no rest.
        EXPECT_EQ(timed.longestRunSoFar.count(),
                  std::max_element(c.runs.begin(), c.runs.end())->count());
    }
}

} // namespace
} // namespace velto::platform::widgets
