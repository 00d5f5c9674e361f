// The test task runner: results, failures and time-outs, for tasks that end at once and for
// tasks that wait on the event loop.
#include "platform/testing/run_task.h"

#include <QCoroTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <coroutine>
#include <stdexcept>
#include <string>

namespace velto::platform::testing {
namespace {

using namespace std::chrono_literals;

QCoro::Task<int> valueAfter(std::chrono::milliseconds wait, int value)
{
    if (wait > 0ms)
        co_await QCoro::sleepFor(wait);
    co_return value;
}

QCoro::Task<> failAfter(std::chrono::milliseconds wait)
{
    if (wait > 0ms)
        co_await QCoro::sleepFor(wait);
    throw std::invalid_argument("bad input");
}

// Holds a task until the test lets it go.
struct Gate
{
    std::coroutine_handle<> waiter;
};

struct GateAwaiter
{
    Gate &gate;
    bool await_ready() const { return false; }
    void await_suspend(std::coroutine_handle<> handle) { gate.waiter = handle; }
    void await_resume() const {}
};

QCoro::Task<std::string> afterGate(Gate &gate)
{
    co_await GateAwaiter{gate};
    co_return "late";
}

TEST(RunTask, GivesTheResultOfTasksThatEndAtOnceOrLater)
{
    for (const auto wait : {0ms, 5ms}) {
        SCOPED_TRACE(wait.count());
        EXPECT_EQ(runTask(valueAfter(wait, 42)), 42);
        bool ran = false;
        runTask([](bool &flag, std::chrono::milliseconds pause) -> QCoro::Task<> {
            co_await valueAfter(pause, 0);
            flag = true;
        }(ran, wait));
        EXPECT_TRUE(ran);
    }
}

TEST(RunTask, RethrowsTheTaskFailureWhetherTheResultIsKeptOrDropped)
{
    for (const auto wait : {0ms, 5ms}) {
        SCOPED_TRACE(wait.count());
        EXPECT_THROW(runTask(failAfter(wait)), std::invalid_argument);
        EXPECT_THROW(finishTask(failAfter(wait)), std::invalid_argument);
        EXPECT_NO_THROW(finishTask(valueAfter(wait, 1)));
    }
}

TEST(RunTask, GivesUpAfterTheTimeOutAndIgnoresALateEnd)
{
    Gate gate;
    try {
        (void)runTask(afterGate(gate), 20ms);
        FAIL() << "a task that never ends was reported as finished";
    } catch (const std::runtime_error &error) {
        EXPECT_NE(std::string(error.what()).find("did not finish within 20 ms"), std::string::npos)
            << error.what();
    }
    ASSERT_TRUE(gate.waiter);
    // The abandoned task ends now, after its runner has returned; the next run is unaffected.
    gate.waiter.resume();
    settleOnce();
    EXPECT_EQ(runTask(valueAfter(1ms, 7)), 7);
}

TEST(SettleUntil, StopsInThePassThatMetTheConditionBeforeTimersDueAfterIt)
{
    // What a test waits for may last only until a timer started with it fires, as rows held for
    // the next frame do: the settling stops there rather than one pass later.
    bool met = false;
    bool after = false;
    QTimer later;
    later.setSingleShot(true);
    QObject::connect(&later, &QTimer::timeout, [&] { after = true; });
    QTimer::singleShot(5ms, [&] {
        met = true;
        later.start(0ms);
    });
    settleUntil([&] { return met; });
    EXPECT_TRUE(met);
    EXPECT_FALSE(after);
    settleUntil([&] { return after; });
    EXPECT_TRUE(after);
}

} // namespace
} // namespace velto::platform::testing
