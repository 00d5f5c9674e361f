/*
 * Checks JSON output as exact text, so spacing, member order and number spelling all count. Single
 * reals and strings come first, then whole documents, written from a parsed value or built call by
 * call on a chained Writer.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "base/json_reader.h"
#include "base/json_writer.h"

namespace velto::base::json {
namespace {

TEST(JsonWriter, RealsAreShortestAndKeepPointZero)
{
    struct Row
    {
        double value;
        const char *text;
    };
    // Among these rows 1e15 is still written in plain digits and 1e16 takes an exponent; at the
    // small end 1.5e-5 is plain and 1e-7 is not.
    const Row rows[] = {
        {1.0, "1.0"},
        {0.1, "0.1"},
        {-2.5, "-2.5"},
        {100.0, "100.0"},
        {1e15, "1000000000000000.0"},
        {1e16, "1e16"},
        {1.5e-5, "0.000015"},
        {1e-7, "1e-7"},
        {123456.789, "123456.789"},
        {-0.0, "-0.0"},
        {1.7976931348623157e308, "1.7976931348623157e308"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(real_text(row.value), row.text);
        // Reads back as the same double.
        EXPECT_EQ(parse(row.text)->as_double(), row.value);
    }
    Writer w;
    // JSON has no spelling for NaN or infinity, so both become null.
    w.begin_array()
        .real(std::nan(""))
        .real(std::numeric_limits<double>::infinity())
        .integer(3)
        .end_array();
    EXPECT_EQ(w.text(), "[null,null,3]");
}

TEST(JsonWriter, StringEscapes)
{
    Writer w;
    // The quote, the backslash and the control bytes below 0x20 are escaped; the slash, 0x7f and
    // the UTF-8 pair pass unchanged.
    w.string(std::string("q\"b\\s/\b\t\n\f\r\x01\x1f\x7f\xc3\xa9", 16));
    EXPECT_EQ(w.text(), "\"q\\\"b\\\\s/\\b\\t\\n\\f\\r\\u0001\\u001f\x7f\xc3\xa9\"");
}

TEST(JsonWriter, OrderedAndCanonicalForms)
{
    auto value = parse(R"({"b":1,"a":{"z":[1.0,2],"aa":null,"a":true},"":"x","ab":-5})");
    ASSERT_TRUE(value);
    EXPECT_EQ(write(*value), R"({"b":1,"a":{"z":[1.0,2],"aa":null,"a":true},"":"x","ab":-5})");
    // Sorting reaches nested objects too, while array elements keep their order.
    EXPECT_EQ(write_canonical(*value),
              R"({"":"x","a":{"a":true,"aa":null,"z":[1.0,2]},"ab":-5,"b":1})");
    Writer streamed;
    streamed.begin_object()
        .key("z")
        .unsigned_integer(18446744073709551615u)
        .key("a")
        .begin_array()
        .end_array()
        .key("m")
        .begin_object()
        .end_object()
        .key("r")
        .raw("[1, 2]")
        .end_object();
    EXPECT_EQ(streamed.text(), R"({"z":18446744073709551615,"a":[],"m":{},"r":[1, 2]})");
}

} // namespace
} // namespace velto::base::json
