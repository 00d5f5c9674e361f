/*
 * Rebuilds server-sent events from chunks cut at arbitrary places. feed joins the pieces into
 * lines, line gathers fields until a blank line completes the event, and emit receives it before
 * the next line is read. The unfinished line and event live in the parser between calls, so the
 * chunks of one stream must arrive in order at the same object.
 */
#include "core/net/event_stream.h"

#include "core/net/errors.h"

#include "base/text_utf8.h"

namespace velto::core {

CoreResult<bool> EventStreamParser::too_large(const char *what, std::size_t cap) const
{
    return tl::unexpected(CoreError::transient(std::string(kAnswerTooLarge) + ": event stream: one "
                                               + what + " is larger than " + std::to_string(cap)
                                               + " bytes"));
}

CoreResult<bool> EventStreamParser::feed(std::string_view chunk,
                                         const std::function<bool(const StreamEvent &)> &emit)
{
    while (!chunk.empty()) {
        const auto end = chunk.find('\n');
        const std::size_t taken = end == std::string_view::npos ? chunk.size() : end;
        // Checked before anything is kept: an over-long line never reaches memory whole.
        if (partial_.size() + taken > max_line_bytes_)
            return too_large("line", max_line_bytes_);
        // Counts the waiting bytes as well, so an event is refused while its last line is still
        // incomplete.
        if (partial_.size() + taken + event_bytes_ > max_event_bytes_)
            return too_large("event", max_event_bytes_);
        if (end == std::string_view::npos) {
            partial_.append(chunk);
            return true;
        }
        const std::string_view text = chunk.substr(0, end);
        chunk.remove_prefix(end + 1);
        CoreResult<bool> go_on = true;
        // A line lying whole within the chunk is read in place, without a copy.
        if (partial_.empty()) {
            go_on = line(text, emit);
        } else {
            partial_.append(text);
            // Moved out first so partial_ is ready for the next line; the clear is needed because
            // a moved-from string has no guaranteed content.
            const std::string whole = std::move(partial_);
            partial_.clear();
            go_on = line(whole, emit);
        }
        // On a stop or an error the rest of the chunk is dropped, not kept for a later call.
        if (!go_on || !*go_on)
            return go_on;
    }
    return true;
}

CoreResult<bool> EventStreamParser::line(std::string_view raw,
                                         const std::function<bool(const StreamEvent &)> &emit)
{
    if (!raw.empty() && raw.back() == '\r')
        raw.remove_suffix(1);
    if (raw.empty()) {
        // Blank lines in a row, or after comments alone, produce no event.
        if (!has_field_)
            return true;
        // An "event" line with the empty value names the event "", not "message".
        StreamEvent event{name_ ? std::move(*name_) : std::string("message"), std::move(data_),
                          last_id_};
        // The event's state is reset before emit runs, but last_id_ stays: later events without an
        // "id" line carry the same id.
        name_.reset();
        data_.clear();
        has_field_ = false;
        has_data_ = false;
        event_bytes_ = 0;
        return emit(event);
    }
    if (raw.front() == ':')
        return true;
    // The added one stands for the line feed. Comment lines returned above and do not count
    // towards the event.
    event_bytes_ += raw.size() + 1;
    if (event_bytes_ > max_event_bytes_)
        return too_large("event", max_event_bytes_);
    // A multi-byte character split across chunks is whole again here, since lines are cut at
    // line feeds only.
    const std::string text = base::to_valid_utf8(raw);
    const auto colon = text.find(':');
    const std::string_view all(text);
    // Without a colon the whole line is the field name and the value is empty.
    const std::string_view field = all.substr(0, colon);
    std::string_view value
        = colon == std::string::npos ? std::string_view() : all.substr(colon + 1);
    if (!value.empty() && value.front() == ' ')
        value.remove_prefix(1);
    has_field_ = true;
    if (field == "event") {
        name_ = std::string(value);
    } else if (field == "data") {
        // Tested by flag rather than by data_ being empty, so an empty first "data" line still
        // counts: "data:" then "data: x" gives a line feed and "x".
        if (has_data_)
            data_.push_back('\n');
        data_.append(value);
        has_data_ = true;
    } else if (field == "id") {
        last_id_ = std::string(value);
    }
    return true;
}

// The callback never stops the feed, so a missing result can only mean a cap was passed.
SseChunk realtime_parse_sse(EventStreamParser &state, std::string_view chunk)
{
    SseChunk out;
    auto fed = state.feed(chunk, [&out](const StreamEvent &e) {
        out.events.push_back(e);
        return true;
    });
    if (!fed)
        out.error = std::move(fed.error());
    return out;
}

} // namespace velto::core
