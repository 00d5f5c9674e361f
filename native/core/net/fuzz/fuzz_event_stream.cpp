// libFuzzer target: the event-stream parser on arbitrary bytes, fed whole and again cut where
// the input's first byte says. Whatever the input, feeding answers events or a refusal of an
// oversized event (no crash, no undefined behaviour), the cut never changes the events, and
// every event's texts are valid UTF-8.
#include "core/net/event_stream.h"

#include "base/text_utf8.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Fed
{
    std::vector<velto::core::StreamEvent> events;
    bool refused = false;
};

Fed feed_in_pieces(std::string_view body, std::size_t piece)
{
    velto::core::EventStreamParser parser(4096);
    Fed fed;
    for (std::size_t at = 0; at < body.size() && !fed.refused; at += piece) {
        auto result
            = parser.feed(body.substr(at, piece), [&fed](const velto::core::StreamEvent &event) {
                  fed.events.push_back(event);
                  return true;
              });
        fed.refused = !result;
    }
    return fed;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t piece = 1 + data[0] % 16;
    const std::string_view body(reinterpret_cast<const char *>(data + 1), size - 1);
    const Fed whole = feed_in_pieces(body, body.size() + 1);
    const Fed cut = feed_in_pieces(body, piece);
    if (!whole.refused && !cut.refused && whole.events != cut.events)
        std::abort();
    for (const auto &event : whole.events) {
        if (!velto::base::is_valid_utf8(event.event) || !velto::base::is_valid_utf8(event.data)
            || (event.id && !velto::base::is_valid_utf8(*event.id)))
            std::abort();
    }
    return 0;
}
