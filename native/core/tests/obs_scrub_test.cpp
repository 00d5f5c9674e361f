// The scrubber that every telemetry event passes before it is kept: free-text numbers and
// e-mail addresses, personal keys at any depth, and the envelope the scrubbed event becomes.
#include "core/obs/envelope.h"
#include "core/obs/scrub.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <gtest/gtest.h>

using namespace velto::core;

namespace {

// An empty result means the text needed no change. A grouped number is counted by its digits
// across separators: "+20 100 123 4567" has twelve and goes as a whole, plus sign included, while
// "123456" has six and stays.
TEST(ObsScrub, FreeTexts)
{
    // For e-mail the whole word between spaces is judged and replaced: the comma after the address
    // disappears with it, but the two spaces further on stay. The word needs an at sign and a dot,
    // and the dot may come first, as in "a.b@host".
    const struct
    {
        const char *name;
        std::string in;
        std::optional<std::string> out; // none: left as it is
    } rows[] = {
        {"clean text", "sync pull: 3 pages", std::nullopt},
        {"six digits stay", "order 123456 done", std::nullopt},
        {"eleven digits", "call 01012345678 now", "call [redacted-number] now"},
        // Groups joined by single separators count as one number.
        {"grouped with dashes", "tel 010-1234-5678", "tel [redacted-number]"},
        {"international", "ring +20 100 123 4567 today", "ring [redacted-number] today"},
        {"Arabic-Indic grouped",
         "رقم \xd9\xa0\xd9\xa1\xd9\xa0-\xd9\xa1\xd9\xa2\xd9\xa3\xd9\xa4-"
         "\xd9\xa5\xd9\xa6\xd9\xa7\xd9\xa8",
         "رقم [redacted-number]"},
        {"Arabic-Indic international",
         "+\xd9\xa2\xd9\xa0 \xd9\xa1\xd9\xa0\xd9\xa0 \xd9\xa1\xd9\xa2\xd9\xa3 "
         "\xd9\xa4\xd9\xa5\xd9\xa6\xd9\xa7",
         "[redacted-number]"},
        // Two separators in a row end a number: "(10)" and "20" are short on their own.
        {"parts apart", "tel +20 (10) 1234-5678.", "tel +20 (10) [redacted-number]."},
        {"e-mail with its comma", "mail mona@oakrun.test, then  wait",
         "mail [redacted-email] then  wait"},
        {"at without dot stays", "user@localhost here", std::nullopt},
        {"dot before the at", "a.b@host x", "[redacted-email] x"},
        {"both kinds", "mona@x.io 01012345678", "[redacted-email] [redacted-number]"},
        {"invalid UTF-8 made valid", std::string("bad \xff byte"), "bad \xef\xbf\xbd byte"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(obs_scrub_text(row.in), row.out);
        if (row.out) {
            // Scrubbing has to settle after one pass. The inserted marks hold neither digits nor
            // an at sign, so they are not matched again.
            EXPECT_EQ(obs_scrub_text(*row.out), std::nullopt) << "a second pass changed it";
        }
    }
}

TEST(ObsScrub, PersonalKeysBySubstringOfTheirLowerCase)
{
    // Letter case makes no difference, as "Customer_ID" and "PHONE" show.
    for (const char *key : {"branch_name", "company", "hotel", "Customer_ID", "PHONE", "api_key"})
        EXPECT_TRUE(obs_key_is_personal(key)) << key;
    // Ordinary diagnostic keys have to stay, or their values would be lost from every event.
    for (const char *key : {"route", "count", "items", "status", "seq"})
        EXPECT_FALSE(obs_key_is_personal(key)) << key;
}

TEST(ObsScrub, EventPartsAndNesting)
{
    ObsEvent event;
    event.message = "failed for mona@oakrun.test";
    // A personal key hides its value whatever it is, even the harmless "Main"; under other keys
    // only the numbers and addresses inside the text are replaced.
    event.tags = {{"branch_name", "Main"}, {"route", "call 01012345678 now"}, {"site", "x"}};
    // The customer object is replaced as a whole, not member by member. The count has eight digits
    // but is a JSON number, not text, so it stays. The short "0100" would pass as free text and is
    // hidden only because of its key, inside an object in an array.
    event.extra = boost::json::parse(R"({"customer":{"id":1},"count":12345678,)"
                                     R"("items":[{"phone_number":"0100","sku":"a"}],)"
                                     R"("text":"reach 01012345678"})")
                      .as_object();
    event.breadcrumbs.push_back({"sent to 01012345678", boost::json::object{{"email", "a@b.c"}}});
    event.exceptions.push_back({"std::runtime_error", "no row for 01012345678"});
    event.user_id = "u-1";
    obs_scrub_event(event);

    EXPECT_EQ(event.message, "failed for [redacted-email]");
    const std::vector<std::pair<std::string, std::string>> tags
        = {{"branch_name", "[redacted]"}, {"route", "call [redacted-number] now"}, {"site", "x"}};
    EXPECT_EQ(event.tags, tags);
    // Comparing the serialized text works because a Boost.JSON object keeps its members in
    // insertion order and redaction changes values in place.
    EXPECT_EQ(
        boost::json::serialize(event.extra),
        R"({"customer":"[redacted]","count":12345678,)"
        R"("items":[{"phone_number":"[redacted]","sku":"a"}],"text":"reach [redacted-number]"})");
    EXPECT_EQ(event.breadcrumbs[0].message, "sent to [redacted-number]");
    EXPECT_EQ(boost::json::serialize(event.breadcrumbs[0].data), R"({"email":"[redacted]"})");
    EXPECT_EQ(event.exceptions[0].type, "std::runtime_error");
    EXPECT_EQ(event.exceptions[0].value, "no row for [redacted-number]");
}

// A walk that called itself for each level could exhaust the stack at this depth, so a recursive
// rewrite of the scrubber would be likely to crash here.
TEST(ObsScrub, DeepValuesAreWalkedWithoutRecursion)
{
    boost::json::value deep = "reach 01012345678";
    // Each pass wraps the value so far in a new one-element array, leaving the text 100,000 levels
    // down.
    for (int i = 0; i < 100'000; ++i)
        deep = boost::json::array{std::move(deep)};
    obs_scrub_value(deep);
    const boost::json::value *at = &deep;
    // The way back down is a loop too, for the same reason.
    while (at->is_array())
        at = &at->as_array().front();
    EXPECT_EQ(at->as_string(), "reach [redacted-number]");
}

// An envelope is three lines, each ended by a newline: header, item header and payload. Serialized
// JSON escapes newlines inside strings, so the first two newline characters found are the real
// line ends.
TEST(ObsEnvelope, HeaderItemAndPayloadAgree)
{
    ObsEvent event;
    event.event_id = "0123456789abcdef0123456789abcdef";
    event.timestamp_ms = 1'767'000'000'250;
    event.level = 3;
    event.logger = "velto-core.background";
    // The quotes get escaped in the payload, so its length differs from that of the raw text; the
    // item's length has to count the serialized form.
    event.message = "store.integrity: \"quoted\"";
    event.tags = {{"bg.site", "store.integrity"}};
    const std::string envelope = obs_envelope(event, {"prod", "file"});
    const auto first = envelope.find('\n');
    const auto second = envelope.find('\n', first + 1);
    // Ends the test here if a line is missing, since the cuts below depend on both positions.
    ASSERT_NE(second, std::string::npos);
    const auto header = boost::json::parse(envelope.substr(0, first)).as_object();
    EXPECT_EQ(header.at("event_id").as_string(), event.event_id);
    const auto item
        = boost::json::parse(envelope.substr(first + 1, second - first - 1)).as_object();
    EXPECT_EQ(item.at("type").as_string(), "event");
    // The payload starts at second + 1 and stops before the final newline, which leaves size -
    // second - 2 bytes. The item's length has to equal this, without the newline.
    const std::string payload_text = envelope.substr(second + 1, envelope.size() - second - 2);
    EXPECT_EQ(item.at("length").as_int64(), static_cast<int64_t>(payload_text.size()));
    EXPECT_EQ(envelope.back(), '\n');
    const auto payload = boost::json::parse(payload_text).as_object();
    // The numeric level 3 is written out as the word "error".
    EXPECT_EQ(payload.at("level").as_string(), "error");
    EXPECT_EQ(payload.at("server_name").as_string(), "velto-pos-terminal");
    EXPECT_EQ(payload.at("release").as_string(), "velto-core@0.1.0");
    EXPECT_EQ(payload.at("environment").as_string(), "prod");
    EXPECT_EQ(payload.at("message").at("formatted").as_string(), event.message);
    // The storage kind and the scrubbed mark are added as tags beside the event's own "bg.site".
    EXPECT_EQ(payload.at("tags").at("core.storage").as_string(), "file");
    EXPECT_EQ(payload.at("tags").at("bg.site").as_string(), "store.integrity");
    EXPECT_EQ(payload.at("tags").at("pii.scrubbed").as_string(), "true");
}

} // namespace
