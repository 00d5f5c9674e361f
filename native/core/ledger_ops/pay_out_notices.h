// A queued pay-out the service refused for its expense-advance tag (the person is not an active
// employee of the business, or the attendance module is off) is kept without the tag: the queued
// payload is rewritten so the pay-out can be sent again at once, and the till's user finds a
// translated notice under "till_sulvane.pay_out_notices" (the newest 100 are kept). Runs on the
// drain's task; each store call locks the store for itself.
#pragma once

#include "core/error.h"
#include "core/store/outbox_queue.h"

#include <functional>
#include <optional>
#include <string>

namespace velto::core {

class Store;

inline constexpr std::size_t kPayOutNoticesKept = 100;

struct PayOutRefusalContext
{
    Store &store;
    std::string locale;
    std::function<void(const std::string &level, const std::string &message)> log;
};

// The operation with its tag removed (only `payload` differs, and the stored row's payload is
// replaced), or none when the refusal is not about a tag or the payload could not be rewritten.
[[nodiscard]] std::optional<OutboxRow>
note_pay_out_advance_refusal(const PayOutRefusalContext &context, const OutboxRow &operation,
                             const CoreError &refusal);

} // namespace velto::core
