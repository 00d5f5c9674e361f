// The event-stream (server-sent events) parser: cuts the received bytes at line feeds and hands
// out each finished event with the last event id seen on the stream. Bytes after the last line
// feed wait for the next chunk; an event that no blank line closed is never handed out. A line
// (comments included) or one event (its field lines together) larger than its cap is refused, so
// a peer that never ends a line or an event cannot grow the buffers. One stream's parser is used
// by one task at a time; the app's stream relay and the realtime stream share it.
#pragma once

#include "core/error.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velto::core {

struct StreamEvent
{
    std::string event; // "message" when the event had no "event" line
    std::string data;
    std::optional<std::string> id;
    bool operator==(const StreamEvent &) const = default;
};

class EventStreamParser
{
public:
    static constexpr std::size_t kMaxLineBytes = 1u << 20;
    static constexpr std::size_t kMaxEventBytes = 8u << 20;

    // A line cap above the event cap would never be reached first; it is held to the event cap.
    explicit EventStreamParser(std::size_t max_event_bytes = kMaxEventBytes,
                               std::size_t max_line_bytes = kMaxLineBytes)
        : max_event_bytes_(max_event_bytes)
        , max_line_bytes_(std::min(max_line_bytes, max_event_bytes))
    {}
    // Feeds a chunk; calls `emit` per finished event until it answers false. Answers false when
    // `emit` stopped, and Transient when a line or an event grew past its cap.
    CoreResult<bool> feed(std::string_view chunk,
                          const std::function<bool(const StreamEvent &)> &emit);

private:
    CoreResult<bool> line(std::string_view text,
                          const std::function<bool(const StreamEvent &)> &emit);
    CoreResult<bool> too_large(const char *what, std::size_t cap) const;

    std::size_t max_event_bytes_;
    std::size_t max_line_bytes_;
    std::string partial_;
    std::optional<std::string> name_;
    std::string data_;
    std::optional<std::string> last_id_;
    bool has_field_ = false;
    bool has_data_ = false;
    std::size_t event_bytes_ = 0;
};

// What one chunk gave: the events it finished, in order, and, past a cap, the Transient error
// on which the caller drops the connection (the events finished before it are still handed out).
struct SseChunk
{
    std::vector<StreamEvent> events;
    std::optional<CoreError> error;
};
[[nodiscard]] SseChunk realtime_parse_sse(EventStreamParser &state, std::string_view chunk);

} // namespace velto::core
