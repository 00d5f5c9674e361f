// A telemetry event of the core and its envelope for the error-tracking service: a header line
// and one event item (its own header line, then the event's JSON). Scrubbing edits an event in
// place and copies nothing when there is nothing to take out. Pure; any thread.
#pragma once

#include <boost/json/object.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velto::core {

struct ObsCrumb
{
    std::string message;
    boost::json::object data;
};

struct ObsException
{
    std::string type;
    std::string value;
};

struct ObsEvent
{
    std::string event_id; // 32 lower-case hexadecimal digits
    int64_t timestamp_ms = 0;
    uint8_t level = 2; // 0 debug … 4 fatal
    std::string logger;
    std::string message;
    std::vector<std::pair<std::string, std::string>> tags;
    boost::json::object extra;
    std::vector<ObsCrumb> breadcrumbs;
    std::optional<std::string> user_id; // every other user field is dropped by the scrubber
    std::vector<ObsException> exceptions;
};

inline constexpr std::string_view kObsServerName = "velto-pos-terminal";
inline constexpr std::string_view kObsRelease = "velto-core@0.1.0";

// The before-send scrub: personal keys' values "[redacted]", free texts scrubbed (message,
// exception values, breadcrumbs, tags, extra data). Never drops the event; a clean event is left
// untouched.
void obs_scrub_event(ObsEvent &event);

// Environment and storage ("file" or "memory") written into every event.
struct ObsEnvelopeContext
{
    std::string environment;
    std::string storage;
};

// The serialized envelope of a scrubbed event: {"event_id":…,"sent_at":…}, then
// {"type":"event","length":N}, then the event (server name "velto-pos-terminal", the tags with
// "pii.scrubbed" = "true"), each on its own line.
[[nodiscard]] std::string obs_envelope(const ObsEvent &event, const ObsEnvelopeContext &context);

// A fresh event id, or a time-derived one when no random bytes can be had.
[[nodiscard]] std::string obs_new_event_id();

} // namespace velto::core
