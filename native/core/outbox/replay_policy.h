// How a replayed command's result is classed, and when a failed one is tried again. Pure
// functions; any thread.
#pragma once

#include "core/error.h"

#include <boost/json/object.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velto::core {

// How a 404 or 409 answer to a replayed op is read.
enum class ReplayPolicy : uint8_t {
    strict = 0,      // both are ordinary refusals
    idempotent = 1,  // 409: the service already has it; 404: it lacks what this needs yet
    order_bound = 2, // 409: done; 404: the order is not on the service
};

struct ReplayOutcome
{
    enum class Class : uint8_t {
        done = 0,
        refused,
        forbidden,
        auth,
        offline,
        transient,
        throttled,
        waits
    };
    Class kind = Class::done;
    std::optional<std::string> text; // done: the server's id, when the answer carried one

    static ReplayOutcome of(Class kind, std::optional<std::string> text = std::nullopt)
    {
        return {kind, std::move(text)};
    }
    bool operator==(const ReplayOutcome &) const = default;
};

// The delay before the next try: 2 s doubling per attempt up to 300 s, plus a 0..999 ms jitter
// from the seed (the row's seq), never above 300 s.
[[nodiscard]] int64_t outbox_backoff_ms(int64_t attempt, int64_t seed);

// A failed send by its error and the op's policy. Consumes the error.
[[nodiscard]] ReplayOutcome replay_outcome_of_error(CoreError error, ReplayPolicy policy);

// The wall clock in epoch milliseconds.
[[nodiscard]] int64_t now_ms();

// One JSON object (surrounding white space allowed); none for anything else.
[[nodiscard]] std::optional<boost::json::object>
parse_json_object(const std::vector<uint8_t> &bytes);

} // namespace velto::core
