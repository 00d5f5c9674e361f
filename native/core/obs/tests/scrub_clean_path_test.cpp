// The scrubber's plain pass that lets a clean text through untouched: whatever it lets through,
// the full rules would have left as it is too.
#include "core/obs/scrub.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace velto::core;

namespace {

// Clean ASCII full of characters where a rule may begin, none of them firing.
constexpr std::string_view kCleanHead
    = "sync pull: applied 3 pages; stable Token-less bearer, eyJ alone, 50% done, a=b, "
      "{\"till\": \"t1\", \"n\": 2} at noon ";
constexpr std::string_view kCleanTail = " then done, Basic. ok=1 table: 7";

TEST(ObsScrubCleanPath, NearMissesStayUntouched)
{
    EXPECT_EQ(obs_scrub_text(std::string(kCleanHead) + std::string(kCleanTail)), std::nullopt);
    for (std::string_view text : {"123456x789", "12 - - - - 34567", "Bearer", "token=", "pin: ",
                                  "eyJa.b", "nour%4", "\"name\":", "Cookie: a"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(obs_scrub_text(text), std::nullopt);
    }
}

TEST(ObsScrubCleanPath, EachRuleFiresInsideCleanText)
{
    const struct
    {
        std::string_view in;
        std::string_view out;
    } rows[] = {
        {"Bearer x", "Bearer [redacted]"},
        {"BEARER x", "BEARER [redacted]"},
        {"Basic x", "Basic [redacted]"},
        {"Token x", "Token [redacted]"},
        {"key=x", "key=[redacted]"},
        {"pin: 1", "pin: [redacted]"},
        {"x-amz-signature=x", "x-amz-signature=[redacted]"},
        {"{\"name\":1}", "{\"name\":\"[redacted]\"}"},
        {"{\"code\" : \"x\"}", "{\"code\" : \"[redacted]\"}"},
        {"eyJ.a.b", "[redacted]"},
        {"a@b", "[redacted-email]"},
        {"a%40b", "[redacted-email]"},
        {"1234567", "[redacted-number]"},
        {"+20 1 2 3 4 5 6", "[redacted-number]"},
        {"123-45/67", "[redacted-number]"},
        {"123\n\n\n\n\n4567", "[redacted-number]"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.in);
        const std::string in
            = std::string(kCleanHead) + std::string(row.in) + std::string(kCleanTail);
        const auto out = obs_scrub_text(in);
        ASSERT_TRUE(out.has_value());
        EXPECT_EQ(*out, std::string(kCleanHead) + std::string(row.out) + std::string(kCleanTail));
    }
    // A cookie header runs to its line's end.
    const auto cookie = obs_scrub_text(std::string(kCleanHead) + "Cookie: sid=x\nthen");
    ASSERT_TRUE(cookie.has_value());
    EXPECT_EQ(*cookie, std::string(kCleanHead) + "Cookie: sid=[redacted]\nthen");
}

// A scheme's word and its value with nothing else around: a tab after the word is white space too.
TEST(ObsScrubCleanPath, SchemesAloneInTheirText)
{
    const struct
    {
        std::string_view in;
        std::string_view out;
    } rows[] = {
        {"Basic\tdXNlcjpwYXNz", "Basic\t[redacted]"},
        {"Token\t9f8e7d6c", "Token\t[redacted]"},
        {"Bearer\tabc", "Bearer\t[redacted]"},
        {"Basic dXNlcjpwYXNz", "Basic [redacted]"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.in);
        EXPECT_EQ(obs_scrub_text(row.in), std::optional<std::string>(row.out));
    }
}

// Texts built of rule starts, credentials' names and digits: the same text with a line break and
// a letter past ASCII after it takes the full rules, which must agree with whatever the plain
// pass decided.
TEST(ObsScrubCleanPath, AgreesWithTheFullRules)
{
    const std::string_view pieces[]
        = {"Bearer", "Basic", "Token", " ", "  ", "\t", "\n", "key",  "pin", "Cookie",
           "=",      ":",     "\"",    "{", "}",  ",",  ";",  "name", "by",  "_",
           "eyJ",    ".",     "@",     "%", "40", "1",  "23", "-",    "x",   "T"};
    const std::string tail = "\n\u00e9";
    std::mt19937 random(105);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> length(1, 24);
    int redacted = 0;
    for (int round = 0; round < 20'000; ++round) {
        std::string text;
        for (int n = length(random); n > 0; --n)
            text += pieces[pick(random)];
        const auto plain = obs_scrub_text(text);
        const auto full = obs_scrub_text(text + tail);
        EXPECT_EQ(full ? *full : text + tail, (plain ? *plain : text) + tail) << text;
        redacted += plain.has_value();
    }
    // Both kinds met: the texts reach the rules and the clean path alike.
    EXPECT_GT(redacted, 1'000);
    EXPECT_LT(redacted, 19'000);
}

} // namespace
