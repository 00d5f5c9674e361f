// The hand-over of telemetry envelopes from the threads that record events to the one thread
// that stores and delivers them: a bounded queue of 128 that never blocks a producer, the
// service's key (the DSN) read from VELTO_SENTRY_DSN once per process, and the flush that waits
// until what was offered is stored. Storing and delivering are the facade's
// (facade/telemetry.h). Any thread.
#pragma once

#include "core/obs/envelope.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velto::core {

inline constexpr std::size_t kObsQueueCapacity = 128;
inline constexpr std::size_t kObsMaxEnvelopeBytes = 524'288;

// The parts of a DSN "scheme://public[:secret]@host[:port]/[path/]project".
struct ObsDsn
{
    std::string scheme; // "https", or "http" to a loopback host only
    std::string public_key;
    std::optional<std::string> secret_key;
    std::string host; // with ":port" when one was given
    std::string path; // "" or "/path" before the project
    std::string project_id;

    // ".../api/<project>/envelope/"
    [[nodiscard]] std::string envelope_url() const;
    // The X-Sentry-Auth value, protocol version 7, stamped with `unix_seconds`.
    [[nodiscard]] std::string auth_header(int64_t unix_seconds) const;
};

// None for a text that is not such a DSN (white space around it is ignored).
[[nodiscard]] std::optional<ObsDsn> obs_parse_dsn(std::string_view text);

// Envelopes on their way to the drainer. Producers never wait: a full or closed queue drops.
class ObsQueue
{
public:
    explicit ObsQueue(std::size_t capacity = kObsQueueCapacity)
        : capacity_(capacity)
    {}
    // False (and the bytes dropped) when empty, over 512 KiB, the queue is full or closed.
    bool offer(std::string envelope);
    // Waits until an envelope is there, the queue is closed or `wait` has passed, then takes
    // everything queued.
    [[nodiscard]] std::vector<std::string> take_all(std::chrono::nanoseconds wait);
    // Ends the drainer: take_all stops waiting, offers are dropped.
    void close();
    [[nodiscard]] bool closed() const;

    // Flush support: the drainer tells what it stored (or lost storing).
    void note_stored(uint64_t count);
    void note_lost(uint64_t count);
    // Waits until every envelope offered before the call is stored; false on time-out or when
    // one of them could not be stored, also when that loss was noted before the call (one not
    // told by an earlier flush that saw everything up to it settled).
    [[nodiscard]] bool flush(std::chrono::milliseconds timeout);

private:
    const std::size_t capacity_;
    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    std::condition_variable settled_;
    std::deque<std::string> items_; // guarded by mutex_
    bool closed_ = false;           // guarded by mutex_
    uint64_t offered_ = 0;          // guarded by mutex_
    uint64_t stored_ = 0;           // guarded by mutex_
    uint64_t lost_ = 0;             // guarded by mutex_
    // Envelopes settled (stored or lost) when the latest loss was noted; a batch is noted stored
    // then lost, so every lost envelope is at or below it.
    uint64_t lost_through_ = 0; // guarded by mutex_
    // What the latest flush saw settled: losses at or below it have been told.
    uint64_t flushed_through_ = 0; // guarded by mutex_
};

// What the first successful set-up hands the facade's drainer.
struct ObsTelemetryStart
{
    std::shared_ptr<ObsQueue> queue;
    ObsDsn dsn;
};

// Reads VELTO_SENTRY_DSN: unset, blank or not a DSN leaves reporting off (and a later call tries
// again). The first call that finds one turns reporting on for the life of the process and
// answers the queue to drain; every later call answers none.
[[nodiscard]] std::optional<ObsTelemetryStart> obs_telemetry_setup(std::string environment,
                                                                   std::string storage);
// Whether events are turned into envelopes.
[[nodiscard]] bool obs_reporting_on();
// Scrubbed envelopes of recorded events go here; none before the set-up.
[[nodiscard]] std::shared_ptr<ObsQueue> obs_telemetry_queue();
// Environment and storage of the set-up, for envelopes made elsewhere (a crash file's).
[[nodiscard]] ObsEnvelopeContext obs_telemetry_context();

// For tests: reporting on over `queue` without reading the environment.
void obs_telemetry_install_for_tests(std::shared_ptr<ObsQueue> queue, std::string environment,
                                     std::string storage);

} // namespace velto::core
