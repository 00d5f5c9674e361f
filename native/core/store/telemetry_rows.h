// The statements on `sentry_outbox`, the stored telemetry envelopes waiting for delivery: each
// takes the store's lock for its own run only. Times are epoch milliseconds. Any thread.
#pragma once

#include "core/error.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velto::core {

class Store;

struct TelemetryRow
{
    int64_t id = 0;
    int64_t attempts = 0;
    std::string envelope;
};

[[nodiscard]] CoreResult<void> telemetry_enqueue(Store &store, const std::string &envelope,
                                                 int64_t now_ms);
// The longest an envelope waits: the service's longest pause. A stored time later than now plus
// this is brought back to it when the due rows are read, so a clock wrong once holds nothing
// longer.
inline constexpr int64_t kTelemetryLongestWaitMs = 3'600'000;

// Rows whose next attempt is due, oldest first; a row whose envelope is null is left out.
[[nodiscard]] CoreResult<std::vector<TelemetryRow>> telemetry_due(Store &store, int64_t now_ms,
                                                                  int64_t limit);
[[nodiscard]] CoreResult<void> telemetry_delete(Store &store, int64_t id);
[[nodiscard]] CoreResult<void> telemetry_record_failure(Store &store, int64_t id,
                                                        int64_t next_attempt_ms);
// Every row due before `resume_ms` waits until then.
[[nodiscard]] CoreResult<void> telemetry_pause_all(Store &store, int64_t resume_ms);
// Rows created before `cutoff_ms`, then all but the newest `keep`; answers how many went.
[[nodiscard]] CoreResult<int64_t> telemetry_prune(Store &store, int64_t cutoff_ms, int64_t keep);
[[nodiscard]] CoreResult<int64_t> telemetry_count(Store &store);

} // namespace velto::core
