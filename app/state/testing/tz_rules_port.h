// A rules port for tests that answers from the system zone database, with the same gap rule
// as the native rules (a missing local time moves forward minute by minute, at most 180).
#pragma once

#include "state/ports/rules.h"

#include "platform/provider_container.h"

#include <memory>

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

// A TzRulesPort for a test: handed as it is where a port is asked for, and put behind
// rulesPortProvider with provided().
class TzRules
{
public:
    operator RulesPort &() const { return *port; }
    operator std::shared_ptr<RulesPort>() const { return port; }
    [[nodiscard]] platform::Override provided() const;

    std::shared_ptr<TzRulesPort> port = std::make_shared<TzRulesPort>();
};

} // namespace velto::state::testing
