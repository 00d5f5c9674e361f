#include "platform/testing/run_task.h"

#include "platform/microtask.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <exception>
#include <memory>
#include <stdexcept>
#include <string>

namespace velto::platform::testing {

void settleOnce()
{
    runMicrotasks();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void settleUntil(const std::function<bool()> &finished, std::chrono::milliseconds timeout)
{
    // Most tasks end within a few passes; only then is it worth waiting on the event loop.
    for (int pass = 0; pass < 64 && !finished(); ++pass)
        settleOnce();
    if (finished())
        return;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The ticker wakes the wait below so microtasks queued outside Qt's loop are seen.
    QTimer ticker;
    ticker.setInterval(2);
    ticker.start();
    while (!finished()) {
        if (std::chrono::steady_clock::now() >= deadline)
            throw std::runtime_error("The task did not finish within "
                                     + std::to_string(timeout.count())
                                     + " ms: it waits for something the test does not provide");
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        // Asked again before settling on: a pass more let timers fire that came due meanwhile,
        // and what the test waited for was gone by the time it looked.
        if (finished())
            return;
        settleOnce();
    }
}

namespace detail {
namespace {

// Shared by the runner and its coroutine, which outlives the runner after a time-out.
struct PendingRun
{
    PendingTask *task = nullptr;
    std::exception_ptr failure;
    bool finished = false;
    bool abandoned = false;
};

struct PendingAwaiter
{
    PendingRun *run;
    bool await_ready() const { return run->task->ready(); }
    void await_suspend(std::coroutine_handle<> waiter) { run->task->suspend(waiter); }
    void await_resume() const {}
};

QCoro::Task<> awaitPending(std::shared_ptr<PendingRun> run)
{
    try {
        co_await PendingAwaiter{run.get()};
        if (!run->abandoned)
            run->task->take();
    } catch (...) {
        run->failure = std::current_exception();
    }
    run->finished = true;
}

} // namespace

void runPending(PendingTask &task, std::chrono::milliseconds timeout)
{
    auto run = std::make_shared<PendingRun>();
    run->task = &task;
    auto running = awaitPending(run);
    try {
        settleUntil([&run] { return run->finished; }, timeout);
    } catch (...) {
        run->abandoned = true;
        throw;
    }
    if (run->failure)
        std::rethrow_exception(run->failure);
}

} // namespace detail

} // namespace velto::platform::testing
