// The native time rules (zones, local days, the week), asked synchronously. Start-up puts the
// bridge's implementation behind timePortProvider; tests put a fake there.
#pragma once

#include "platform/provider.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace velto::state {

// Raised when a port is used before start-up has installed it.
class PortStateError : public std::logic_error
{
public:
    using std::logic_error::logic_error;
};

struct LocalParts
{
    std::string date; // "YYYY-MM-DD"
    int hour = 0;
    int minute = 0;
};

struct DayBounds
{
    std::int64_t startMs = 0;     // first millisecond of the local date
    std::int64_t nextStartMs = 0; // first millisecond of the next local date
};

class TimePort
{
public:
    virtual ~TimePort() = default;
    // Each zone question answers nothing when the zone is not known.
    [[nodiscard]] virtual std::optional<LocalParts> localParts(std::int64_t epochMs,
                                                               const std::string &zone)
        = 0;
    [[nodiscard]] virtual std::optional<DayBounds> dayBounds(const std::string &date,
                                                             const std::string &zone)
        = 0;
    [[nodiscard]] virtual std::optional<std::string> businessDate(std::int64_t epochMs,
                                                                  const std::string &zone)
        = 0;
    // A local time inside a clock-change gap moves forward minute by minute (at most 180).
    [[nodiscard]] virtual std::optional<std::int64_t>
    localInstant(const std::string &date, int hour, int minute, const std::string &zone) = 0;
    // The "YYYY-MM-DD" of the Saturday on or before `date`; none when `date` is not such a date.
    [[nodiscard]] virtual std::optional<std::string> weekStart(const std::string &date) = 0;
};

// Overridden at start-up with the bridge's rules.
extern const platform::Provider<std::shared_ptr<TimePort>> timePortProvider;

} // namespace velto::state
