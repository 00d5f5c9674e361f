/*
 * Turns clock and event-loop callbacks into awaitable tasks through a shared completer, and wraps
 * detached tasks so that what they throw ends in a warning.
 */
#include "platform/future.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace velto::platform {

QCoro::Task<void> delay(std::shared_ptr<Clock> clock, Clock::Duration duration)
{
    Completer<> completer;
    auto timer = clock->startTimer(duration, [completer] { completer.complete(); });
    co_await completer;
}

QCoro::Task<void> yieldOnce()
{
    Completer<> completer;
    // Queued even though it targets the application's own thread: a direct call would complete the
    // completer before the await, and nothing would yield.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [completer] { completer.complete(); }, Qt::QueuedConnection);
    co_await completer;
}

namespace {

QCoro::Task<void> runAndLog(QCoro::Task<void> task, std::string what)
{
    try {
        co_await task;
    } catch (const std::exception &error) {
        qWarning("Cannot %s: %s", what.c_str(), error.what());
    } catch (...) {
        qWarning("Cannot %s: unknown failure", what.c_str());
    }
}

} // namespace

void runDetached(QCoro::Task<void> task, std::string what)
{
    runAndLog(std::move(task), std::move(what));
}

} // namespace velto::platform
