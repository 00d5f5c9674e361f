#include "platform/testing/run_task.h"

#include "platform/microtask.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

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
        settleOnce();
    }
}

} // namespace velto::platform::testing
