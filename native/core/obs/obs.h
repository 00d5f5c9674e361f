// Crash reporting of the native core, kept on this machine: a fatal signal writes an owner-only
// report file (the environment, the storage kind, the signal and the newest breadcrumbs) with
// async-signal-safe calls only, then lets the process die as it would have. Events are kept as
// breadcrumbs, each name at most once per five minutes, and once reporting is on
// (obs/telemetry.h) offered as envelopes to the drainer. Any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velto::core {

inline constexpr int64_t kObsEventQuietMs = 300'000;

struct ObsOptions
{
    std::string env;
    std::string storage; // "file" or "memory"
    // Where a crash writes its report; empty writes none.
    std::string report_path;
};

// The first call arms the fatal-signal handlers and returns whether a report file will be
// written; later calls change nothing and return the first call's answer.
bool obs_init(const ObsOptions &options);

// Keeps a short line for the next crash report (the newest 32 are kept, each cut to 200 bytes).
void obs_breadcrumb(std::string_view text);

// Records "name: message" at a level (0 debug … 4 fatal) as a breadcrumb, unless the same name
// was recorded less than five minutes before. True when recorded. Never blocks on I/O.
bool obs_record_event(std::string_view name, uint8_t level, std::string_view message);
bool obs_record_event_at(std::string_view name, uint8_t level, std::string_view message,
                         int64_t now_ms);

// The scrubbed envelope of a named event: "name: message", logger "velto-core.background",
// tags bg.site (the name) and bg.subsystem (the name up to its first "."), the breadcrumbs.
// Recorded events are offered to the telemetry queue once reporting is on.
[[nodiscard]] std::string obs_event_envelope(std::string_view name, uint8_t level,
                                             std::string_view message);

// The breadcrumbs held now, oldest first.
std::vector<std::string> obs_breadcrumbs();

// Forgets when each event name was last recorded, so a test can record one again at once.
void obs_event_gate_reset_for_tests();

} // namespace velto::core
