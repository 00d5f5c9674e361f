// The event-stream parser, fed whole and cut at every byte.
#include "core/net/event_stream.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace velto::core;

namespace {

// Feeds the body in pieces to one parser with the default caps and gathers the events. `piece`
// must be at least 1, or the loop would not advance; a size past the end of the body feeds it
// whole.
std::vector<StreamEvent> stream_events(const std::string &body, std::size_t piece)
{
    EventStreamParser parser;
    std::vector<StreamEvent> events;
    for (std::size_t at = 0; at < body.size(); at += piece) {
        // The last piece may be shorter, as substr stops at the end of the body.
        auto fed = parser.feed(std::string_view(body).substr(at, piece),
                               [&events](const StreamEvent &e) {
                                   events.push_back(e);
                                   return true;
                               });
        // Checks that the feed met no error. Whether the listener asked to stop is a separate
        // value inside the result.
        EXPECT_TRUE(fed);
    }
    return events;
}

TEST(EventStream, EventsByTheLinesThatMakeThem)
{
    using E = std::vector<StreamEvent>;
    // An event is written as name, data and id. A blank line sends one once some field line came
    // before it; a comment is no field, so the first row gives nothing. Several data lines are
    // joined by a line feed, and what no blank line has closed, such as `data: z` in the tail row,
    // is not handed out.
    const struct
    {
        const char *name;
        std::string body;
        E events;
    } rows[] = {
        {"comment and a lone blank line", ": ping\n\n", {}},
        {"two data lines", "data: a\ndata: b\n\n", {{"message", "a\nb", std::nullopt}}},
        // The id stays for later events.
        {"persistent id",
         "id: 7\nevent: tick\ndata: x\n\nevent: tock\ndata: y\n\n",
         {{"tick", "x", std::string("7")}, {"tock", "y", std::string("7")}}},
        {"one space is dropped",
         "data:x\n\ndata: x\n\ndata:  x\n\n",
         {{"message", "x", std::nullopt},
          {"message", "x", std::nullopt},
          {"message", " x", std::nullopt}}},
        {"carriage returns", "event: a\r\ndata: 1\r\n\r\n", {{"a", "1", std::nullopt}}},
        // An unknown field still makes an event; a line without a colon is a field too.
        {"unknown field only", "retry: 5\n\n", {{"message", "", std::nullopt}}},
        {"field without colon", "data\n\n", {{"message", "", std::nullopt}}},
        {"unterminated tail", "data: y\n\ndata: z\n", {{"message", "y", std::nullopt}}},
        {"split multi-byte character",
         "data: \xd9\x85\xd8\xb1\n\n",
         {{"message", "\xd9\x85\xd8\xb1", std::nullopt}}},
        {"invalid UTF-8 replaced", "data: \xff\n\n", {{"message", "\xef\xbf\xbd", std::nullopt}}},
        // An empty "event" value names the event "", it does not fall back to "message".
        {"empty event name", "event:\ndata: x\n\n", {{"", "x", std::nullopt}}},
        {"event line alone", "event: ping\n\n", {{"ping", "", std::nullopt}}},
        {"name not carried over",
         "event: a\ndata: 1\n\ndata: 2\n\n",
         {{"a", "1", std::nullopt}, {"message", "2", std::nullopt}}},
        {"empty data line keeps its line feed",
         "data: a\ndata:\n\n",
         {{"message", "a\n", std::nullopt}}},
        // Only the last carriage return goes; a lone one does not end a line.
        {"two carriage returns", "data: a\r\r\n\n", {{"message", "a\r", std::nullopt}}},
        {"lone carriage return", "data: a\rdata: b\n\n", {{"message", "a\rdata: b", std::nullopt}}},
        {"names are case-sensitive", "Data: x\n\n", {{"message", "", std::nullopt}}},
        {"byte-order mark stays in the name",
         "\xef\xbb\xbf"
         "data: x\n\n",
         {{"message", "", std::nullopt}}},
        {"empty id kept", "id:\ndata: x\n\n", {{"message", "x", std::string()}}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(stream_events(row.body, row.body.size() + 1), row.events);
        // Byte by byte, the cuts fall inside `\r\n`, inside field names and between the bytes of
        // one character, so the parser has to carry a partial line from feed to feed.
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
    ASSERT_TRUE(fed);
    // The result has two levels: the feed itself succeeded, and the value inside says that the
    // listener stopped it. The second event was already in the same chunk, yet it is not handed
    // out.
    EXPECT_FALSE(*fed);
    EXPECT_EQ(seen, 1);
}

TEST(EventStream, ParseHandsBackTheEventsOfEachChunk)
{
    EventStreamParser state;
    // `data: b` has no line end yet, so it stays in the parser. The next chunk completes it to
    // `data: bc`, which works only if the same parser is passed again; the id 4 is carried over in
    // it too.
    auto first = realtime_parse_sse(state, "id: 4\ndata: a\n\ndata: b");
    EXPECT_FALSE(first.error);
    EXPECT_EQ(first.events, (std::vector<StreamEvent>{{"message", "a", std::string("4")}}));
    auto second = realtime_parse_sse(state, "c\n\n");
    EXPECT_FALSE(second.error);
    EXPECT_EQ(second.events, (std::vector<StreamEvent>{{"message", "bc", std::string("4")}}));
}

// A line and an event each have their cap, reached however the bytes are cut; what came before
// the oversized part is still handed out.
TEST(EventStream, LinesAndEventsPastTheirCapsEndTheStream)
{
    const struct
    {
        const char *name;
        std::string body;
        const char *error;
    } rows[] = {
        {"a line never ended", "data: " + std::string(100, 'x'),
         "one line is larger than 64 bytes"},
        {"a long comment", ":" + std::string(100, 'x') + "\n", "one line is larger than 64 bytes"},
        {"many short lines of one event",
         [] {
             // Each line is 6 + 20 bytes and a line feed, well below the line cap of 64. Twelve of
             // them without a blank line make one event of more than 300 bytes, past the event cap
             // of 200.
             std::string lines;
             for (int i = 0; i < 12; ++i)
                 lines += "data: " + std::string(20, 'x') + "\n";
             return lines;
         }(),
         "one event is larger than 200 bytes"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const std::string body = "data: ok\n\n" + row.body;
        // Once whole and once in pieces of 7 bytes, so the caps must count across feeds and not
        // per chunk.
        for (const std::size_t piece : {body.size(), std::size_t{7}}) {
            // The event cap comes first and the line cap second.
            EventStreamParser state(200, 64);
            std::vector<StreamEvent> events;
            std::optional<CoreError> error;
            for (std::size_t at = 0; at < body.size() && !error; at += piece) {
                auto fed = realtime_parse_sse(state, std::string_view(body).substr(at, piece));
                // Events are taken before the error is kept, because a chunk that fails still
                // carries the events completed ahead of the oversized part.
                events.insert(events.end(), fed.events.begin(), fed.events.end());
                error = fed.error;
            }
            ASSERT_TRUE(error);
            EXPECT_EQ(error->kind(), CoreError::Kind::transient);
            EXPECT_NE(error->message().find(row.error), std::string::npos) << error->message();
            EXPECT_EQ(events, (std::vector<StreamEvent>{{"message", "ok", std::nullopt}}));
        }
    }
    // Many events each within the cap never add up to the event cap.
    EventStreamParser state(200, 64);
    // Fifty events of 48 bytes are 2400 bytes in one feed, far past 200, so the count has to start
    // again after each event.
    std::string stream;
    for (int i = 0; i < 50; ++i)
        stream += "data: " + std::string(40, 'y') + "\n\n";
    auto fed = realtime_parse_sse(state, stream);
    EXPECT_FALSE(fed.error);
    EXPECT_EQ(fed.events.size(), 50u);
}

TEST(EventStream, TheProductCapsAreOneMebibyteALineAndEightAnEvent)
{
    EventStreamParser state;
    // The prefix takes 6 bytes and the text 2^20 - 7, which makes 2^20 - 1, or exactly 2^20 with
    // the line feed: as long as a line may be whichever way it is counted.
    const std::string line = "data: " + std::string((1u << 20) - 7, 'z') + "\n";
    std::string event;
    for (int i = 0; i < 7; ++i)
        event += line;
    auto fed = realtime_parse_sse(state, event + "\n");
    EXPECT_FALSE(fed.error);
    ASSERT_EQ(fed.events.size(), 1u);
    // Seven texts joined by six line feeds; the seven lines stay below eight mebibytes.
    EXPECT_EQ(fed.events[0].data.size(), 7 * ((1u << 20) - 7) + 6);

    EventStreamParser longer;
    // With the prefix this line is 6 bytes longer than 2^20.
    auto too_long = realtime_parse_sse(longer, "data: " + std::string(1u << 20, 'z') + "\n\n");
    EXPECT_TRUE(too_long.error && too_long.events.empty());
    EventStreamParser bigger;
    // Fourteen lines with no blank line between them are one event of almost 14 mebibytes, while
    // each line is within its own cap.
    auto too_big = realtime_parse_sse(bigger, event + event + "\n");
    EXPECT_TRUE(too_big.error && too_big.events.empty());
}

} // namespace
