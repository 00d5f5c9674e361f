// The stock side: the state machine of a stock transfer between two branches and the count
// variance flag. Pure functions; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velto::catalog {

struct TransferStep
{
    std::string side;       // "source" or "destination": the branch that acts
    std::string capability; // the capability key that branch must hold
    std::string next_status;
    friend bool operator==(const TransferStep &, const TransferStep &) = default;
};

// The step for a status and an action (exact texts); none when the action is not open.
[[nodiscard]] std::optional<TransferStep> transfer_step(std::string_view status,
                                                        std::string_view action);

// The float in whole thousandths (halves away from zero); 0 when not finite or beyond 64 bits.
[[nodiscard]] int64_t to_milli(double value);

// True when the counted quantity differs from the expected one by at least the threshold
// percentage of the expected quantity; with nothing expected, when anything was counted.
[[nodiscard]] bool is_variance_flagged(double expected_qty, double counted_qty,
                                       double threshold_pct);

} // namespace velto::catalog
