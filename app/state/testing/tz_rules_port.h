// A rules port for tests that answers from the system zone database, with the same gap rule
// as the native rules (a missing local time moves forward minute by minute, at most 180).
#pragma once

#include "state/ports/rules.h"

namespace velto::state::testing {

class TzRulesPort : public RulesPort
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

    int calls = 0;
};

// Installs a TzRulesPort for the lifetime of the guard.
class ScopedTzRules
{
public:
    ScopedTzRules();
    ~ScopedTzRules();
    std::shared_ptr<TzRulesPort> port;
};

} // namespace velto::state::testing
