// The event dispatcher of the demo service's worker thread: it sleeps on a condition variable
// until an event is posted to the thread or a timer is due, so a request wakes the worker as
// cheaply as a parked thread wakes, without the descriptor polling of Qt's own loops. It serves
// posted events and timers, not socket notifiers: the worker reads no descriptors. Made on any
// thread and handed to the worker (QThread::setEventDispatcher) before it starts; wakeUp and
// interrupt may be called from any thread, the rest on the worker's.
#pragma once

#include <QAbstractEventDispatcher>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace velto::mock {

class MockWorkerDispatcher final : public QAbstractEventDispatcher
{
public:
    MockWorkerDispatcher() = default;

    bool processEvents(QEventLoop::ProcessEventsFlags flags) override;
    void registerSocketNotifier(QSocketNotifier *notifier) override;
    void unregisterSocketNotifier(QSocketNotifier *notifier) override;
    void registerTimer(int timerId, qint64 interval, Qt::TimerType timerType,
                       QObject *object) override;
    bool unregisterTimer(int timerId) override;
    bool unregisterTimers(QObject *object) override;
    [[nodiscard]] QList<TimerInfo> registeredTimers(QObject *object) const override;
    [[nodiscard]] int remainingTime(int timerId) override;
    void wakeUp() override;
    void interrupt() override;

private:
    using Clock = std::chrono::steady_clock;
    struct Timer
    {
        int id = 0;
        qint64 interval = 0;
        Qt::TimerType type = Qt::CoarseTimer;
        QObject *object = nullptr;
        Clock::time_point due;
        // Its event is being delivered: not delivered again from within.
        bool firing = false;
    };
    // Delivers the timers due now; whether any was.
    bool fireDueTimers();
    [[nodiscard]] Timer *timer(int timerId);

    std::mutex m_mutex;
    std::condition_variable m_woken;
    bool m_wakeUp = false;      // guarded by m_mutex
    bool m_interrupted = false; // guarded by m_mutex
    // The worker's own.
    std::vector<Timer> m_timers;
};

} // namespace velto::mock
