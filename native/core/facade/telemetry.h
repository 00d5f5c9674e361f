// The telemetry drainer: the one thread ("velto-sentry") that takes scrubbed envelopes from the
// queue of obs/telemetry.h, stores each in `sentry_outbox` and delivers the stored ones to the
// error-tracking service, oldest first, with per-row back-off, a pause when the service throttles,
// and caps of 15 days and 200 rows. It reaches the store through a process-wide slot that core
// open fills, so after a wipe or a reopen envelopes go to the new file. Started by core open
// when VELTO_SENTRY_DSN names a service; never blocks a producer.
#pragma once

#include "core/error.h"
#include "core/obs/telemetry.h"

#include "base/async_cancel.h"
#include "base/async_runtime.h"
#include "base/http_client.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace velto::core {

class Store;

inline constexpr int64_t kTelemetryMaxAgeMs = 1'296'000'000; // 15 days
inline constexpr int64_t kTelemetryMaxRows = 200;
inline constexpr int64_t kTelemetryBatch = 8;

enum class TelemetryOutcome {
    Idle,    // nothing due, or the due rows could not be read
    More,    // rows went (delivered or refused for good); more may be due
    Backoff, // the pass ended on a failure or a throttle
};

struct TelemetryTarget
{
    std::string url;  // the envelope endpoint
    std::string auth; // the X-Sentry-Auth value
};

// A row's wait after its failure number `attempts` + 1: 15 s doubled per earlier failure, at
// most 300 s.
[[nodiscard]] int64_t telemetry_backoff_ms(int64_t attempts);
// The pause a 429 asks for: Retry-After in whole seconds held to 1 to 3600; 60 s when the header
// is missing, not printable ASCII or not a decimal integer (an HTTP date included).
[[nodiscard]] int64_t telemetry_retry_after_ms(const std::optional<std::string> &header);
// The drainer's next wait: 30 s idle, 250 ms while rows go, doubled within 15 s to 300 s on a
// back-off.
[[nodiscard]] std::chrono::nanoseconds telemetry_next_wait(TelemetryOutcome outcome,
                                                           std::chrono::nanoseconds current);

// One delivery pass over the oldest 8 due rows: 2xx deletes and goes on; 429 pauses every row
// and ends; another 4xx (408 aside) deletes as refused for good and goes on; 408, 1xx, 3xx, 5xx
// or no answer give the row its back-off and end the pass. Store failures other than the read
// are ignored.
[[nodiscard]] base::Task<TelemetryOutcome>
telemetry_delivery_pass(Store &store, base::HttpTransport &http, TelemetryTarget target,
                        int64_t now_ms, base::CancelToken cancel = {});

// The store envelopes go to: the newest opened core's (empty when that core is gone).
void telemetry_set_store(std::weak_ptr<Store> store);
[[nodiscard]] std::shared_ptr<Store> telemetry_store();

// The drainer's loop, blocking its caller until the queue is closed: waits for envelopes (at most
// the current wait), stores them, prunes, delivers one pass on a runtime of the calling thread.
// A closed queue's last envelopes are stored, not delivered; a cancelled `stop` ends the pass in
// flight and the loop.
struct TelemetryDrainerParts
{
    std::shared_ptr<ObsQueue> queue;
    TelemetryTarget target;
    std::shared_ptr<base::HttpTransport> http;
    std::function<std::shared_ptr<Store>()> store = telemetry_store;
    std::function<int64_t()> now_ms; // the wall clock when empty
    base::CancelToken stop;
};
void telemetry_drain_blocking(TelemetryDrainerParts parts);

// Core open's part: fills the slot, turns a crash file left by an earlier run into one stored
// envelope (removing the file), and on the first open that finds VELTO_SENTRY_DSN starts the
// drainer thread. At normal exit the queue is flushed (up to two seconds), then the drainer is
// stopped and joined (up to two seconds more), before static objects go.
void telemetry_open(const std::shared_ptr<Store> &store, const std::string &crash_path,
                    const std::string &environment, const std::string &storage);

// A crash file's envelope: the signal and the breadcrumbs, scrubbed; the file's bytes are
// capped and need not be whole or valid UTF-8.
[[nodiscard]] std::string telemetry_crash_envelope(std::string_view report,
                                                   const ObsEnvelopeContext &context,
                                                   int64_t now_ms);
// Stores the crash file's envelope and removes the file; nothing when there is none. A file
// that cannot be stored is left for the next open.
CoreResult<bool> telemetry_take_crash_report(Store &store, const std::string &crash_path,
                                             const ObsEnvelopeContext &context);

} // namespace velto::core
