// The time rules for tests: zones answered from the system zone database, with the same gap rule
// as the native rules (a missing local time moves forward minute by minute, at most 180); days
// read and the week's start found as the native rules do.
#pragma once

#include "state/ports/time.h"

#include "platform/provider_container.h"

#include <memory>

namespace velto::state::testing {

class TzTimePort : public TimePort
{
public:
    [[nodiscard]] std::optional<LocalParts> localParts(std::int64_t epochMs,
                                                       const std::string &zone) override;
    [[nodiscard]] std::optional<DayBounds> dayBounds(const std::string &date,
                                                     const std::string &zone) override;
    [[nodiscard]] std::optional<std::string> businessDate(std::int64_t epochMs,
                                                          const std::string &zone) override;
    [[nodiscard]] std::optional<std::int64_t>
    localInstant(const std::string &date, int hour, int minute, const std::string &zone) override;
    [[nodiscard]] std::optional<std::string> weekStart(const std::string &date) override;

    int calls = 0;
};

// A TzTimePort for a test: handed as it is where a port is asked for, and put behind
// timePortProvider with provided().
class TzTime
{
public:
    operator TimePort &() const { return *port; }
    operator std::shared_ptr<TimePort>() const { return port; }
    [[nodiscard]] platform::Override provided() const;

    std::shared_ptr<TzTimePort> port = std::make_shared<TzTimePort>();
};

} // namespace velto::state::testing
