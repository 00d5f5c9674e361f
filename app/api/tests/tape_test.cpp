#include "api/tape.h"

#include "api/parse_options.h"

#include <boost/json/monotonic_resource.hpp>
#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace velto::api {
namespace {

namespace json = boost::json;

QByteArray tapeBody(const std::string &text)
{
    return QByteArray(text.data(), qsizetype(text.size()));
}

TEST(JsonTapeTest, ValuesAreWhatTheTreeParseMakes)
{
    const std::string escapes = R"(\"\\\/\b\f\n\r\t\u0041\u00e9\ud83d\ude00)";
    const std::vector<std::string> bodies = {
        "0",
        "-12",
        "18446744073709551615",
        "1.5e300",
        "true",
        "null",
        R"("")",
        "[]",
        "{}",
        R"([1,[2,[3,{}]],{"a":[]},"x",false,null,-0.0])",
        R"({"a":1,"b":{"c":[true,null]},"a":2})", // the last of a repeated key, where the first was
        // ... a list where a text was, and a text where an object was.
        R"({"a":"a text long enough to need memory of its own","a":[1,"x"]})",
        R"({"a":{"b":[1]},"c":null,"a":"a text long enough to need memory of its own"})",
        // Every kind of scalar, in an object, in a list and alone.
        R"({"n":null,"t":true,"f":false,"i":-7,"u":18446744073709551615,"d":0.25,"s":"x"})",
        R"([null,true,-7,18446744073709551615,0.25,"a text long enough to need memory"])",
        R"("a text long enough to need memory of its own")",
        " \n\t{ \"k\" : [ 1 , 2 ] } \r\n",
        // Texts and keys longer than the parser's buffer, escapes inside and across its edge.
        "{\"" + std::string(5000, 'k') + "\\n\":\"" + std::string(4095, 'v') + escapes + "\"}",
        "[\"" + escapes + "\",\"\"]",
        std::string(kJsonMaxDepth, '[') + std::string(kJsonMaxDepth, ']'),
        // Integers either side of the largest held in a token itself, and at the type's ends.
        "[288230376151711743,288230376151711744,-288230376151711744,-288230376151711745]",
        "[9223372036854775807,-9223372036854775808,9223372036854775808,0,-1]",
        "[4.9e-324,1.7976931348623157e308,-0.0,0.1]",
        // A value after a key or a text the parser put together, in an object and in a list.
        R"({"\u0061":1,"b":[2.5,"\n",3],"c\td":{"\u00e9":"x\"y","f":null},"g":true})",
        R"([{"k":"\u0041"},"\u0042",7,{"\u0043":[{"\u0044":-9223372036854775808}]},8])",
    };
    for (const std::string &body : bodies) {
        SCOPED_TRACE(body.substr(0, 80));
        json::monotonic_resource memory;
        const JsonTape tape(tapeBody(body), json::storage_ptr(&memory));
        ASSERT_NE(tape.root(), nullptr);
        const json::parse_options options = answerParseOptions();
        const json::value tree = json::parse(body, {}, options);
        EXPECT_EQ(tape.value(tape.root()), tree);
        EXPECT_EQ(tape.keep(tape.root()), tree);
    }
}

TEST(JsonTapeTest, TokensSpanTheirValues)
{
    json::monotonic_resource memory;
    const JsonTape tape(tapeBody(R"({"a":[1,{"b":2}],"c":"d"})"), json::storage_ptr(&memory));
    const TapeToken *root = tape.root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->kind(), TapeKind::Object);
    EXPECT_EQ(root->size(), 2U);
    // The object, "a", the array, 1, the inner object, "b", 2, "c", "d".
    EXPECT_EQ(root->span(), 9U);
    const TapeToken *array = root + 2;
    EXPECT_EQ(array->kind(), TapeKind::Array);
    EXPECT_EQ(array->size(), 2U);
    const TapeToken *c = tapeNext(array);
    ASSERT_EQ(c->kind(), TapeKind::Key);
    EXPECT_EQ(tapeText(*c), "c");
    EXPECT_EQ(tapeText(*(c + 1)), "d");
    EXPECT_EQ(tapeNext(c + 1), root + root->span());
}

TEST(JsonTapeTest, BodiesTheTreeParseRefusesHaveNoRoot)
{
    const std::vector<std::string> bodies = {
        "",
        "{",
        R"({"a":1} x)",
        R"({"a":1}{})",
        "[1,]",
        "{'a':1}",
        "\"\xff\"",
        "\"\xc3\"",
        "// comment\n1",
        // One level past the one limit every JSON text the app reads keeps.
        std::string(kJsonMaxDepth + 1, '[') + std::string(kJsonMaxDepth + 1, ']'),
    };
    for (const std::string &body : bodies) {
        SCOPED_TRACE(body.substr(0, 80));
        json::monotonic_resource memory;
        const JsonTape tape(tapeBody(body), json::storage_ptr(&memory));
        EXPECT_EQ(tape.root(), nullptr);
        const json::parse_options options = answerParseOptions();
        boost::system::error_code error;
        (void)json::parse(body, error, {}, options);
        EXPECT_TRUE(error);
    }
}

TEST(JsonTapeTest, KeptValuesOutliveTheTapeAndItsMemory)
{
    std::optional<json::value> kept;
    {
        json::monotonic_resource memory;
        const JsonTape tape(tapeBody(R"({"name":"a text longer than any inline one","n":[1,2]})"),
                            json::storage_ptr(&memory));
        kept.emplace(tape.keep(tape.root()));
    }
    // Made again over the same spare token list and fresh memory.
    json::monotonic_resource memory;
    const JsonTape other(tapeBody(R"({"name":"another text, also longer than inline"})"),
                         json::storage_ptr(&memory));
    ASSERT_NE(other.root(), nullptr);
    EXPECT_EQ(*kept, json::parse(R"({"name":"a text longer than any inline one","n":[1,2]})"));
}

} // namespace
} // namespace velto::api
