// The event-stream (server-sent events) parser: cuts the received bytes at line feeds and hands
// out each finished event with the last event id seen on the stream. Bytes after the last line
// feed wait for the next chunk; an event that no blank line closed is never handed out. One
// event (its field lines together) larger than the cap is refused. One stream's parser is used
// by one task at a time.
#pragma once

#include "core/error.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace velto::core {

struct StreamEvent
{
    std::string event;
    std::string data;
    std::optional<std::string> id;
    bool operator==(const StreamEvent &) const = default;
};

class EventStreamParser
{
public:
    explicit EventStreamParser(std::size_t max_event_bytes = 1u << 20)
        : max_event_bytes_(max_event_bytes)
    {}
    // Feeds a chunk; calls `emit` per finished event until it answers false. Answers false when
    // `emit` stopped, and Transient when an event grew past the cap.
    CoreResult<bool> feed(std::string_view chunk,
                          const std::function<bool(const StreamEvent &)> &emit);

private:
    CoreResult<bool> line(std::string_view text,
                          const std::function<bool(const StreamEvent &)> &emit);
    CoreResult<bool> too_large() const;

    std::size_t max_event_bytes_;
    std::string partial_;
    std::string name_;
    std::string data_;
    std::optional<std::string> last_id_;
    bool has_field_ = false;
    bool has_data_ = false;
    std::size_t event_bytes_ = 0;
};

} // namespace velto::core
