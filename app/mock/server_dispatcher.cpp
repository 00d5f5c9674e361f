/*
 * Runs the worker's loop in passes: take the wake-up flag, deliver posted events, fire due timers,
 * then sleep only if that pass handled nothing and the caller asked to wait. Other threads reach
 * it through two flags under one mutex: a wake-up leads to another pass, an interrupt ends the
 * call. The timer list has no lock, so it belongs to the worker's thread alone. A timer's handler
 * may enter this loop again.
 */
#include "mock/server_dispatcher.h"

#include <QCoreApplication>
#include <QTimerEvent>

#include <algorithm>
#include <optional>
#include <utility>

namespace velto::mock {

bool MockWorkerDispatcher::processEvents(QEventLoop::ProcessEventsFlags flags)
{
    emit awake();
    bool handled = false;
    for (;;) {
        {
            // Taken before the events are: one posted meanwhile wakes the next wait.
            const std::lock_guard lock(m_mutex);
            handled = std::exchange(m_wakeUp, false) || handled;
        }
        QCoreApplication::sendPostedEvents();
        handled = fireDueTimers() || handled;
        if (handled || !flags.testFlag(QEventLoop::WaitForMoreEvents))
            return handled;
        // The earliest due time limits the sleep; without timers there is no limit. A firing timer
        // is left out: a loop nested in its handler would not deliver it, so once overdue it would
        // end each wait at once and spin.
        std::optional<Clock::time_point> due;
        for (const Timer &timer : m_timers) {
            if (!timer.firing && (!due || timer.due < *due))
                due = timer.due;
        }
        // Outside the lock: what listens may post to this thread.
        emit aboutToBlock();
        std::unique_lock lock(m_mutex);
        // Tested before sleeping and after each wake, so a flag set early is seen and a spurious
        // wake sleeps on.
        const auto woken = [this] { return m_wakeUp || m_interrupted; };
        if (due)
            m_woken.wait_until(lock, *due, woken);
        else
            m_woken.wait(lock, woken);
        // An interrupt is kept until a wait sees it: one that came before this call is not lost.
        const bool interrupted = std::exchange(m_interrupted, false);
        lock.unlock();
        emit awake();
        if (interrupted)
            return handled;
    }
}

void MockWorkerDispatcher::registerSocketNotifier(QSocketNotifier *notifier)
{
    (void)notifier;
    qWarning("demo service: its worker reads no descriptors; a socket notifier is ignored");
}

void MockWorkerDispatcher::unregisterSocketNotifier(QSocketNotifier *notifier)
{
    (void)notifier;
}

void MockWorkerDispatcher::registerTimer(int timerId, qint64 interval, Qt::TimerType timerType,
                                         QObject *object)
{
    m_timers.push_back(Timer{timerId, interval, timerType, object,
                             Clock::now() + std::chrono::milliseconds(interval), false});
}

bool MockWorkerDispatcher::unregisterTimer(int timerId)
{
    const auto found = std::find_if(m_timers.begin(), m_timers.end(),
                                    [timerId](const Timer &timer) { return timer.id == timerId; });
    if (found == m_timers.end())
        return false;
    m_timers.erase(found);
    return true;
}

bool MockWorkerDispatcher::unregisterTimers(QObject *object)
{
    return std::erase_if(m_timers, [object](const Timer &timer) { return timer.object == object; })
           > 0;
}

QList<QAbstractEventDispatcher::TimerInfo>
MockWorkerDispatcher::registeredTimers(QObject *object) const
{
    QList<TimerInfo> out;
    for (const Timer &timer : m_timers) {
        if (timer.object == object)
            out.append(TimerInfo(timer.id, int(timer.interval), timer.type));
    }
    return out;
}

int MockWorkerDispatcher::remainingTime(int timerId)
{
    const Timer *found = timer(timerId);
    if (!found)
        return -1;
    // Rounded up, so 0.3 ms left answers 1 and 0 is kept for a timer already due; an overdue one
    // is held at 0.
    const auto left
        = std::chrono::ceil<std::chrono::milliseconds>(found->due - Clock::now()).count();
    return int(std::max<qint64>(0, left));
}

void MockWorkerDispatcher::wakeUp()
{
    {
        const std::lock_guard lock(m_mutex);
        // Set under the lock the waiter tests it with: a wake falling between its test and its
        // sleep would otherwise be lost.
        m_wakeUp = true;
    }
    m_woken.notify_one();
}

void MockWorkerDispatcher::interrupt()
{
    {
        const std::lock_guard lock(m_mutex);
        m_interrupted = true;
    }
    m_woken.notify_one();
}

MockWorkerDispatcher::Timer *MockWorkerDispatcher::timer(int timerId)
{
    const auto found = std::find_if(m_timers.begin(), m_timers.end(),
                                    [timerId](const Timer &timer) { return timer.id == timerId; });
    return found == m_timers.end() ? nullptr : &*found;
}

bool MockWorkerDispatcher::fireDueTimers()
{
    const Clock::time_point now = Clock::now();
    std::vector<int> due;
    for (const Timer &timer : m_timers) {
        if (!timer.firing && timer.due <= now)
            due.push_back(timer.id);
    }
    // Looked up again each time: a timer's event may stop it or others.
    for (const int id : due) {
        Timer *fired = timer(id);
        if (!fired)
            continue;
        const auto interval = std::chrono::milliseconds(fired->interval);
        // Counted from this pass, so missed ticks are not made up: with interval 100, due at 1000
        // and now 1250, it is next due at 1350.
        fired->due = std::max(fired->due + interval, now + interval);
        fired->firing = true;
        QObject *object = fired->object;
        QTimerEvent event(id);
        QCoreApplication::sendEvent(object, &event);
        // The handler may have added or removed timers, which can move the vector's elements, so
        // the earlier pointer is not used again.
        if (Timer *after = timer(id))
            after->firing = false;
    }
    return !due.empty();
}

} // namespace velto::mock
