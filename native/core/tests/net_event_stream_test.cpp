// The event-stream parser, fed whole and cut at every byte.
#include "core/net/event_stream.h"

#include <gtest/gtest.h>

using namespace velto::core;

namespace {

// One parser is kept across all pieces, so whatever a cut leaves unfinished has to be carried
// inside it. The listener returns true each time, so that the feed never stops early. The piece
// must be above zero, or the loop would not advance.
std::vector<StreamEvent> stream_events(const std::string &body, std::size_t piece)
{
    EventStreamParser parser;
    std::vector<StreamEvent> events;
    for (std::size_t at = 0; at < body.size(); at += piece) {
        auto fed = parser.feed(std::string_view(body).substr(at, piece), [&events](const StreamEvent &e) {
            events.push_back(e);
            return true;
        });
        EXPECT_TRUE(fed);
    }
    return events;
}

TEST(EventStream, EventsByTheLinesThatMakeThem)
{
    using E = std::vector<StreamEvent>;
    // An event is delivered once a blank line ends it; in the unterminated row, "z" has none and
    // is not reported.
    const struct {
        const char *name;
        std::string body;
        E events;
    } rows[] = {
        {"comment and a lone blank line", ": ping\n\n", {}},
        {"two data lines", "data: a\ndata: b\n\n", {{"message", "a\nb", std::nullopt}}},
        // The id stays for later events.
        {"persistent id", "id: 7\nevent: tick\ndata: x\n\nevent: tock\ndata: y\n\n",
         {{"tick", "x", std::string("7")}, {"tock", "y", std::string("7")}}},
        {"one space is dropped", "data:x\n\ndata: x\n\ndata:  x\n\n",
         {{"message", "x", std::nullopt}, {"message", "x", std::nullopt}, {"message", " x", std::nullopt}}},
        {"carriage returns", "event: a\r\ndata: 1\r\n\r\n", {{"a", "1", std::nullopt}}},
        // An unknown field still makes an event; a line without a colon is a field too.
        {"unknown field only", "retry: 5\n\n", {{"message", "", std::nullopt}}},
        {"field without colon", "data\n\n", {{"message", "", std::nullopt}}},
        {"unterminated tail", "data: y\n\ndata: z\n", {{"message", "y", std::nullopt}}},
        {"split multi-byte character", "data: \xd9\x85\xd8\xb1\n\n", {{"message", "\xd9\x85\xd8\xb1", std::nullopt}}},
        {"invalid UTF-8 replaced", "data: \xff\n\n", {{"message", "\xef\xbf\xbd", std::nullopt}}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // A piece longer than the body feeds it in one go. Feeding single bytes then also splits
        // the CR LF pairs and the two-byte characters, and has to give equal events.
        EXPECT_EQ(stream_events(row.body, row.body.size() + 1), row.events);
        EXPECT_EQ(stream_events(row.body, 1), row.events);
    }
}

TEST(EventStream, AStoppedListenerEndsTheFeed)
{
    EventStreamParser parser;
    int seen = 0;
    auto fed = parser.feed("data: 1\n\ndata: 2\n\n", [&seen](const StreamEvent &) {
        ++seen;
        return false;
    });
    // The outer result tells that parsing did not fail, the inner one that the listener stopped
    // it. The second event is complete in the input but is not delivered.
    ASSERT_TRUE(fed);
    EXPECT_FALSE(*fed);
    EXPECT_EQ(seen, 1);
}

}  // namespace
