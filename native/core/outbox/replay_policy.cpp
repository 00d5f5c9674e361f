/*
 * Decides what a failed replay means for its queued command and how long to wait before another
 * attempt. The error's kind is judged first, and for server errors the status and the caller's
 * policy settle the outcome. The delay is computed from its arguments alone, so the same attempt
 * and seed give the same wait.
 */
#include "core/outbox/replay_policy.h"

#include "core/store/outbox_queue.h"
#include "core/store/stored_json.h"

#include <boost/json.hpp>

#include <chrono>

namespace velto::core {

int64_t outbox_backoff_ms(int64_t attempt, int64_t seed)
{
    constexpr int64_t kCap = kOutboxLongestBackoffMs;
    // Zero and negative attempts count as the first, and those above 30 as the thirtieth. This
    // keeps the shift between 0 and 29, where 2000 shifted still fits in 64 bits; a negative shift
    // would be undefined.
    const int64_t n = attempt < 2 ? 1 : (attempt > 30 ? 30 : attempt);
    int64_t base = int64_t{2000} << (n - 1);
    if (base > kCap)
        base = kCap;
    // Wrapping multiplication, as the delay's jitter is defined on 64-bit two's complement.
    const auto product = static_cast<int64_t>(static_cast<uint64_t>(seed) * uint64_t{2654435761});
    // The remainder takes the product's sign, so it is lifted into 0 to 999. Seed 1 gives 761;
    // seed -1 gives -761, which becomes 239. A third attempt with seed 1 thus waits 8000 + 761 =
    // 8761 ms, if the cap allows it.
    int64_t jitter = product % 1000;
    if (jitter < 0)
        jitter += 1000;
    const int64_t delay = base + jitter;
    // Capped again because jitter can push a base just under the limit past it. Once the base
    // reaches the cap, every seed gives the same delay.
    return delay > kCap ? kCap : delay;
}

// The policy matters only for server errors with status 404, where it changes the wording, and
// 409, where it changes the outcome.
ReplayOutcome replay_outcome_of_error(CoreError error, ReplayPolicy policy)
{
    using C = ReplayOutcome::Class;
    switch (error.kind()) {
    case CoreError::Kind::offline:
        return ReplayOutcome::of(C::offline);
    case CoreError::Kind::auth:
        return ReplayOutcome::of(C::auth);
    case CoreError::Kind::forbidden:
        return ReplayOutcome::of(C::forbidden, std::string(error.message()));
    case CoreError::Kind::invalid:
        return ReplayOutcome::of(C::refused, std::string(error.message()));
    case CoreError::Kind::server: {
        std::string message = std::string(error.message());
        if (error.status() == 404) {
            if (policy == ReplayPolicy::idempotent)
                return ReplayOutcome::of(
                    C::refused, "the server does not have what this needs yet \u2014 " + message);
            if (policy == ReplayPolicy::order_bound)
                return ReplayOutcome::of(C::refused, "order not found on server \u2014 " + message);
            return ReplayOutcome::of(C::refused, std::move(message));
        }
        // Outside the strict policy a conflict counts as success, so the command is finished and
        // the server's message is dropped.
        if (error.status() == 409)
            return policy == ReplayPolicy::strict
                       ? ReplayOutcome::of(C::refused, std::move(message))
                       : ReplayOutcome::of(C::done);
        if (error.status() == 429)
            return ReplayOutcome::of(C::throttled, std::move(message));
        // An outage or a busy service answers these, with or without a coded body: the command
        // itself was never judged, so refusing it would lose it.
        if (error.status() >= 500 || error.status() == 408 || error.status() == 423
            || error.status() == 425)
            return ReplayOutcome::of(C::transient, std::move(message));
        // What remains, such as 400 or 422, is a judgement on the command itself.
        return ReplayOutcome::of(C::refused, std::move(message));
    }
    case CoreError::Kind::transient:
    case CoreError::Kind::internal:
        return ReplayOutcome::of(C::transient, std::string(error.message()));
    }
    return ReplayOutcome::of(C::transient, std::string(error.message()));
}

// Wall-clock time, which can be set back, so the difference between two readings may be negative.
int64_t now_ms()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::optional<boost::json::object> parse_json_object(const std::vector<uint8_t> &bytes)
{
    boost::json::error_code ec;
    auto value = stored_json_parse(
        std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()), ec);
    // Valid JSON of another type, such as an array, gives none just as a parse error does.
    if (ec || !value.is_object())
        return std::nullopt;
    return std::move(value.get_object());
}

} // namespace velto::core
