// The clock seam: wall time and monotonic time come through Clock so tests can set them.
// Every member may be called from any thread.
#pragma once

#include <atomic>
#include <chrono>

namespace velto::base {

class Clock
{
public:
    using WallTime = std::chrono::sys_time<std::chrono::nanoseconds>;
    using SteadyTime = std::chrono::steady_clock::time_point;

    virtual ~Clock() = default;
    [[nodiscard]] virtual WallTime now() const = 0;
    [[nodiscard]] virtual SteadyTime steady_now() const = 0;

    [[nodiscard]] std::int64_t now_millis() const
    {
        return std::chrono::floor<std::chrono::milliseconds>(now()).time_since_epoch().count();
    }
};

// The machine's clocks; one shared instance.
[[nodiscard]] const Clock &system_clock();

// A clock that moves only when told to; both times move together.
class ManualClock final : public Clock
{
public:
    explicit ManualClock(WallTime start = WallTime{})
        : wall_(start.time_since_epoch().count())
    {}

    [[nodiscard]] WallTime now() const override
    {
        return WallTime(std::chrono::nanoseconds(wall_.load()));
    }
    [[nodiscard]] SteadyTime steady_now() const override
    {
        return SteadyTime(std::chrono::nanoseconds(steady_.load()));
    }
    void set(WallTime time) { wall_ = time.time_since_epoch().count(); }
    void advance(std::chrono::nanoseconds by)
    {
        wall_ += by.count();
        steady_ += by.count();
    }

private:
    std::atomic<std::int64_t> wall_;
    std::atomic<std::int64_t> steady_{0};
};

} // namespace velto::base
