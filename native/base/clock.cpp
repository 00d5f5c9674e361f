/*
 * Reads the machine's wall and monotonic clocks through one stateless Clock object.
 */
#include "base/clock.h"

namespace velto::base {

namespace {

class SystemClock final : public Clock
{
public:
    [[nodiscard]] WallTime now() const override
    {
        return std::chrono::time_point_cast<std::chrono::nanoseconds>(
            std::chrono::system_clock::now());
    }
    [[nodiscard]] SteadyTime steady_now() const override
    {
        return std::chrono::steady_clock::now();
    }
};

} // namespace

const Clock &system_clock()
{
    // Built on the first call; the language makes that initialisation thread-safe.
    static const SystemClock clock;
    return clock;
}

} // namespace velto::base
