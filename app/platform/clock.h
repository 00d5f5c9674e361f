// The replaceable clock: the current time and one-shot timers. The app runs on the system clock;
// tests put a FakeClock in its place and move time by hand, so stale times, idle sweeps and retry
// delays are tested without waiting.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>

namespace velto::platform {

// A started timer; destroying the handle cancels the timer if it has not fired yet.
class TimerHandle
{
public:
    virtual ~TimerHandle() = default;
};

class Clock
{
public:
    using TimePoint = std::chrono::system_clock::time_point;
    using Duration = std::chrono::milliseconds;

    virtual ~Clock() = default;

    [[nodiscard]] virtual TimePoint now() const = 0;

    // Calls `callback` once, on the calling (UI) thread, after `delay`.
    [[nodiscard]] virtual std::unique_ptr<TimerHandle> startTimer(Duration delay,
                                                                  std::function<void()> callback)
        = 0;
};

// The wall clock with Qt timers.
class SystemClock final : public Clock
{
public:
    [[nodiscard]] TimePoint now() const override;
    [[nodiscard]] std::unique_ptr<TimerHandle> startTimer(Duration delay,
                                                          std::function<void()> callback) override;
};

// The process-wide system clock.
[[nodiscard]] std::shared_ptr<Clock> systemClock();

// The system clock moved by a fixed offset; timers run on the system clock. Demo mode lives on
// the demo service's day this way.
class ShiftedClock final : public Clock
{
public:
    explicit ShiftedClock(Duration offset)
        : m_offset(offset)
    {}
    [[nodiscard]] TimePoint now() const override { return systemClock()->now() + m_offset; }
    [[nodiscard]] std::unique_ptr<TimerHandle> startTimer(Duration delay,
                                                          std::function<void()> callback) override
    {
        return systemClock()->startTimer(delay, std::move(callback));
    }

private:
    Duration m_offset;
};

// Manual time for tests: timers fire only inside advance(), in due order, each at its own time,
// with the microtasks they queue run before the next timer fires.
class FakeClock final : public Clock
{
public:
    explicit FakeClock(TimePoint start = TimePoint{std::chrono::hours(24 * 365 * 56)});

    [[nodiscard]] TimePoint now() const override { return m_now; }
    [[nodiscard]] std::unique_ptr<TimerHandle> startTimer(Duration delay,
                                                          std::function<void()> callback) override;

    // Moves time forward by `step`, firing every timer that falls due on the way.
    void advance(std::chrono::milliseconds step);
    // Number of timers that have not fired nor been cancelled.
    [[nodiscard]] std::size_t pendingTimers() const { return m_timers.size(); }

private:
    class FakeTimer;
    struct Entry
    {
        std::function<void()> callback;
    };

    TimePoint m_now;
    std::uint64_t m_nextId = 0;
    // Due time and creation order, so timers due at the same instant fire in the order started.
    std::map<std::pair<TimePoint, std::uint64_t>, Entry> m_timers;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace velto::platform
