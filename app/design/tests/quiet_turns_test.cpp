#include "design/quiet_turns.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace velto::design;

namespace {

// Keeps the thread busy for `ms` in one run, as a page's build does.
void busyFor(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
    }
}

// Runs the event loop as the app does (waiting for its next event, not sleeping between passes,
// which would make every turn late) until `done` or `ms` passes.
bool spinUntil(const std::function<bool()> &done, int ms)
{
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start();
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

} // namespace

TEST(QuietTurns, NothingRunsInTheCallersTurnAndEveryPieceRunsLaterUntilTheStepSaysDone)
{
    QObject owner;
    int ran = 0;
    inQuietTurns(&owner, 2, [&ran] { return ++ran < 3; });
    EXPECT_EQ(ran, 0);
    EXPECT_TRUE(spinUntil([&ran] { return ran == 3; }, 5000));
    (void)spinUntil([] { return false; }, 30);
    EXPECT_EQ(ran, 3);
}

TEST(QuietTurns, APieceWhoseTurnComesLateBehindOtherWorkWaitsForAQuietOne)
{
    QObject owner;
    QElapsedTimer clock;
    clock.start();
    qint64 busyEnded = -1;
    qint64 pieceRan = -1;
    // Work that starts before the piece's turn and runs well past it, in one run: the piece's
    // timer is due when it ends, and running it then would lengthen that run.
    QTimer::singleShot(0, &owner, [&] {
        busyFor(30);
        busyEnded = clock.nsecsElapsed();
    });
    inQuietTurns(&owner, 2, [&] {
        pieceRan = clock.nsecsElapsed();
        return false;
    });
    ASSERT_TRUE(spinUntil([&] { return pieceRan >= 0; }, 5000));
    ASSERT_GE(busyEnded, 0);
    // It came a whole gap after the busy run, not straight on behind it.
    EXPECT_GE(pieceRan - busyEnded, 1'500'000);
}

TEST(QuietTurns, NothingRunsOnceTheOwnerIsGone)
{
    int ran = 0;
    {
        auto owner = std::make_unique<QObject>();
        inQuietTurns(owner.get(), 2, [&ran] {
            ++ran;
            return true;
        });
    }
    (void)spinUntil([] { return false; }, 40);
    EXPECT_EQ(ran, 0);
}
