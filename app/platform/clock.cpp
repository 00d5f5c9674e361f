/*
 * Implements one-shot timers twice: on the Qt event loop, and on a sorted map that moves only when
 * `advance` is called. In both, the returned handle owns the right to fire, and microtasks are
 * drained after each callback.
 */
#include "platform/clock.h"

#include "platform/microtask.h"

#include <QTimer>

namespace velto::platform {

namespace {

class QtTimerHandle final : public TimerHandle
{
public:
    QtTimerHandle(Clock::Duration delay, std::function<void()> callback)
    {
        m_timer.setSingleShot(true);
        // Qt's default coarse timers may be off by about 5%, so a 1000 ms delay could fire near
        // 950 ms.
        m_timer.setTimerType(Qt::PreciseTimer);
        // The loop may fire several due timers in a row without handling posted events between
        // them: the microtasks a timer queues run before the next one, as with any event.
        QObject::connect(&m_timer, &QTimer::timeout, [callback = std::move(callback)] {
            callback();
            runMicrotasks();
        });
        // QTimer takes an int, so the count is capped at INT32_MAX ms, about 24.8 days.
        m_timer.start(static_cast<int>(std::min<Clock::Duration::rep>(delay.count(), INT32_MAX)));
    }

private:
    QTimer m_timer;
};

} // namespace

Clock::TimePoint SystemClock::now() const
{
    return std::chrono::system_clock::now();
}

std::unique_ptr<TimerHandle> SystemClock::startTimer(Duration delay, std::function<void()> callback)
{
    return std::make_unique<QtTimerHandle>(delay, std::move(callback));
}

std::shared_ptr<Clock> systemClock()
{
    static const auto clock = std::make_shared<SystemClock>();
    return clock;
}

class FakeClock::FakeTimer final : public TimerHandle
{
public:
    FakeTimer(FakeClock *clock, std::pair<TimePoint, std::uint64_t> key)
        : m_clock(clock)
        , m_alive(clock->m_alive)
        , m_key(key)
    {}
    ~FakeTimer() override
    {
        // After firing, the key is gone and the erase does nothing. Once the clock is destroyed
        // the weak pointer has expired, so `m_clock` is not touched; this also covers handles
        // owned by callbacks still in `m_timers`, as `m_alive` is destroyed before the map.
        if (auto alive = m_alive.lock(); alive && *alive)
            m_clock->m_timers.erase(m_key);
    }

private:
    FakeClock *m_clock;
    std::weak_ptr<bool> m_alive;
    std::pair<TimePoint, std::uint64_t> m_key;
};

FakeClock::FakeClock(TimePoint start)
    : m_now(start)
{}

std::unique_ptr<TimerHandle> FakeClock::startTimer(Duration delay, std::function<void()> callback)
{
    const auto key = std::make_pair(m_now + std::max(delay, Duration::zero()), m_nextId++);
    m_timers.emplace(key, Entry{std::move(callback)});
    return std::make_unique<FakeTimer>(this, key);
}

void FakeClock::advance(std::chrono::milliseconds step)
{
    const auto target = m_now + step;
    runMicrotasks();
    // The first entry is looked up anew each round, so timers started by callbacks count too: in a
    // 100 ms step, a 30 ms timer that starts another 30 ms one fires both, at 30 and 60.
    while (!m_timers.empty() && m_timers.begin()->first.first <= target) {
        // Taking the entry out first lets the callback drop its own handle or start timers while
        // the node keeps the callback alive.
        auto node = m_timers.extract(m_timers.begin());
        m_now = node.key().first;
        node.mapped().callback();
        runMicrotasks();
    }
    m_now = target;
}

} // namespace velto::platform
