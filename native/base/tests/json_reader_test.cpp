/*
 * Pins the JSON reader's observable behaviour: exact refusal messages with their positions, the
 * nesting limit, number typing, string decoding, source text kept per array element, and the
 * printing of doubles. Refusals go through one helper that flattens a parse result to a string, so
 * a whole message can be compared at once. Accepted inputs are parsed directly, and success is
 * asserted before the value is dereferenced. The message wording and columns are matched exactly,
 * so changing either in the reader breaks these tests.
 */
#include <string>

#include <gtest/gtest.h>

#include "base/json_reader.h"
#include "base/json_record.h"

namespace velto::base::json {
namespace {

// Reduces a parse to one comparable string. An input that is wrongly accepted yields "ok", which
// matches no expected message and so fails the comparison.
std::string parse_error(std::string_view text)
{
    auto result = parse(text);
    if (result)
        return "ok";
    return result.error().message();
}

TEST(JsonReader, SyntaxRefusalsCarryTheTextAndPosition)
{
    struct Row
    {
        const char *name;
        std::string text;
        const char *error;
    };
    // Columns count bytes from 1 and restart after a newline. A refused byte reports its own
    // column: in "[1 2]" the 2 is byte 4. At end of input the column is the number of bytes read
    // on that line, hence 0 for empty text and 3 for "[1,".
    const Row rows[] = {
        {"empty", "", "EOF while parsing a value at line 1 column 0"},
        {"only space", "  \n ", "EOF while parsing a value at line 2 column 1"},
        {"open object", "{", "EOF while parsing an object at line 1 column 1"},
        {"open list", "[1,", "EOF while parsing a value at line 1 column 3"},
        {"open list after value", "[1", "EOF while parsing a list at line 1 column 2"},
        {"open string", "\"abc", "EOF while parsing a string at line 1 column 4"},
        {"junk", "x", "expected value at line 1 column 1"},
        {"bad ident", "nul", "EOF while parsing a value at line 1 column 3"},
        {"wrong ident", "trux", "expected ident at line 1 column 4"},
        {"trailing", "{} x", "trailing characters at line 1 column 4"},
        {"trailing second line", "[1]\n  ]", "trailing characters at line 2 column 3"},
        {"trailing comma list", "[1,]", "trailing comma at line 1 column 4"},
        {"trailing comma object", "{\"a\":1,}", "trailing comma at line 1 column 8"},
        {"missing colon", "{\"a\" 1}", "expected `:` at line 1 column 6"},
        {"key not string", "{1:2}", "key must be a string at line 1 column 2"},
        {"list separator", "[1 2]", "expected `,` or `]` at line 1 column 4"},
        {"object separator", "{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
        {"leading zero", "01", "invalid number at line 1 column 2"},
        {"lone minus", "-x", "invalid number at line 1 column 2"},
        {"bare fraction", "1.e5", "invalid number at line 1 column 3"},
        {"huge", "1e400", "number out of range at line 1 column 5"},
        {"control char", "\"a\tb\"",
         "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
        {"bad escape", "\"\\q\"", "invalid escape at line 1 column 3"},
        {"bad hex", "\"\\u12g4\"", "invalid escape at line 1 column 6"},
        {"invalid utf8", "\"a\xff\"", "invalid unicode code point at line 1 column 3"},
        {"overlong utf8", "\"\xc0\xaf\"", "invalid unicode code point at line 1 column 2"},
        {"utf8 surrogate", "\"\xed\xa0\x80\"", "invalid unicode code point at line 1 column 2"},
        {"lone low surrogate", "\"\\udc00\"",
         "lone leading surrogate in hex escape at line 1 column 7"},
        {"high surrogate alone", "\"\\ud800x\"", "unexpected end of hex escape at line 1 column 8"},
        {"non-ascii outside string", "\xc3\xa9", "expected value at line 1 column 1"},
    };
    for (const Row &row : rows) {
        // Rows share a single assertion, so the trace names the failing one; EXPECT lets the
        // remaining rows still run.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(parse_error(row.text), row.error);
    }
}

TEST(JsonReader, NestingStopsAt127Levels)
{
    const std::string ok = std::string(127, '[') + std::string(127, ']');
    EXPECT_TRUE(parse(ok).has_value());
    const std::string deep = std::string(128, '[') + std::string(128, ']');
    // The position is that of the bracket opening level 128, not the end of the text.
    EXPECT_EQ(parse_error(deep), "recursion limit exceeded at line 1 column 128");
    // Far deeper than any stack would take: refused at level 128, without recursing further.
    const std::string huge(1'000'000, '[');
    EXPECT_EQ(parse_error(huge), "recursion limit exceeded at line 1 column 128");
    std::string objects;
    for (int i = 0; i < 130; ++i)
        objects += "{\"a\":";
    // Objects meet the same limit as lists. Each opening is 5 bytes, so 127 levels take 635 and
    // the 128th brace is byte 636.
    EXPECT_EQ(parse_error(objects), "recursion limit exceeded at line 1 column 636");
}

TEST(JsonReader, NumbersKeepIntegersApartFromReals)
{
    auto v = parse(
        R"([0, -5, 18446744073709551615, 18446744073709551616, -0, 1.5, 2e3, -9223372036854775808, 1e-400])");
    ASSERT_TRUE(v) << v.error().message();
    const auto &a = v->as_array();
    EXPECT_TRUE(a[0].is_int64());
    EXPECT_EQ(a[1].as_int64(), -5);
    EXPECT_EQ(a[2].as_uint64(), UINT64_MAX);
    EXPECT_TRUE(a[3].is_double()); // beyond 64 bits: a real, as serde_json reads it
    // An integer has no negative zero, so "-0" must become a double to keep its sign. Comparing
    // with 0.0 would not detect a lost sign, hence signbit.
    EXPECT_TRUE(a[4].is_double());
    EXPECT_TRUE(std::signbit(a[4].as_double()));
    EXPECT_EQ(a[5].as_double(), 1.5);
    EXPECT_EQ(a[6].as_double(), 2000.0);
    EXPECT_EQ(a[7].as_int64(), INT64_MIN);
    // Unlike 1e400, which is refused as out of range, a magnitude too small for a double is
    // accepted.
    EXPECT_EQ(a[8].as_double(), 0.0); // underflow reads as zero
}

TEST(JsonReader, StringsDecodeEscapesAndSurrogatePairs)
{
    auto v = parse(R"(["a\"\\\/\b\f\n\r\t", "\u00e9\ud83d\ude00", "é"])");
    ASSERT_TRUE(v) << v.error().message();
    EXPECT_EQ(v->as_array()[0].as_string(), "a\"\\/\b\f\n\r\t");
    // The pair d83d, de00 combines to U+1F600, which is four bytes in UTF-8, not two separately
    // encoded halves.
    EXPECT_EQ(v->as_array()[1].as_string(), "\xc3\xa9\xf0\x9f\x98\x80");
    EXPECT_EQ(v->as_array()[2].as_string(), "\xc3\xa9");
}

TEST(JsonReader, ArrayElementsKeepTheirExactText)
{
    auto rows = parse_array_keeping_text(" [ {\"b\":1,  \"a\":2.50} ,\"x\\u0041\", [ ] ] ");
    ASSERT_TRUE(rows) << rows.error().message();
    ASSERT_EQ(rows->size(), 3u);
    // The kept text drops whitespace around the element but preserves the inner double space, the
    // key order and the final zero of 2.50, none of which can be rebuilt from the parsed value.
    EXPECT_EQ((*rows)[0].text, "{\"b\":1,  \"a\":2.50}");
    EXPECT_EQ((*rows)[0].value.as_object().at("a").as_double(), 2.5);
    EXPECT_EQ((*rows)[1].text, "\"x\\u0041\"");
    EXPECT_EQ((*rows)[1].value.as_string(), "xA");
    EXPECT_EQ((*rows)[2].text, "[ ]");
    // The top level must be an array, and nothing but whitespace may follow it.
    EXPECT_FALSE(parse_array_keeping_text("{}"));
    EXPECT_FALSE(parse_array_keeping_text("[1] x"));
}

TEST(JsonReader, FloatDisplayKeepsPointZero)
{
    EXPECT_EQ(float_display(7.0), "7.0");
    EXPECT_EQ(float_display(7.5), "7.5");
    // Large and small magnitudes are written out in full without an exponent, and ".0" is added
    // only when there is no fraction.
    EXPECT_EQ(float_display(1e20), "100000000000000000000.0");
    EXPECT_EQ(float_display(-0.0), "-0.0");
    EXPECT_EQ(float_display(1.5e-7), "0.00000015");
}

} // namespace
} // namespace velto::base::json
