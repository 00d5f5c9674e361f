/*
 * Checks how an answer's status and body become a record, a JSON value or text, and which
 * ApiException comes out when they cannot. Answers are built in memory; decodeResponse hands the
 * parsed body to a reader, and a helper catches what is thrown so that its status, code, message
 * and details can be compared. The parse block kept between answers is state that outlives a test,
 * so the test that measures it first decodes an answer of its own. The last test sets the tape
 * against the tree parse of the same bodies.
 */
#include "api/answer.h"

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace velto::api {
namespace {

namespace json = boost::json;

ApiResponse answerWithBody(int status, QByteArray body)
{
    return ApiResponse{.status = status, .headers = {}, .body = std::move(body)};
}

// The ApiException that run throws; fails the test when it throws none.
ApiException answerFailureOf(const std::function<void()> &run)
{
    // Only an ApiException is caught. Any other type leaves the helper and fails the calling test
    // as an unexpected exception.
    try {
        run();
    } catch (const ApiException &failure) {
        return failure;
    }
    // ADD_FAILURE records the failure without leaving the function, so a value must still be
    // returned. Its status of -1 matches no status the tests expect.
    ADD_FAILURE() << "no ApiException";
    return ApiException(-1, std::nullopt, {});
}

struct AnswerTestOrg
{
    QString name;
    qint64 seats = 0;
};

// if_contains gives nullptr for an absent key, which goes to the reader as it is. Braced
// initializers run left to right, so name is read before seats and a bad name is the one reported
// when both are wrong. The labels are the places that failure messages quote.
AnswerTestOrg readAnswerTestOrg(const json::object &object)
{
    return AnswerTestOrg{decString(object.if_contains("name"), "Org.name"),
                         decInt(object.if_contains("seats"), "Org.seats")};
}

// The name get_org is passed twice: to decodeResponse as the operation in a failure's details, and
// to decObject as the place reported when the value itself is no object.
auto decodeAnswerTestOrg(const ApiResponse &response)
{
    return decodeResponse(response, "get_org", [](JsonArg value) {
        return decObject(value, "get_org", readAnswerTestOrg);
    });
}

TEST(ApiAnswerTest, ResponseJsonParsesOrGivesNoneForEmptyBody)
{
    EXPECT_EQ(responseJson(answerWithBody(204, {}), "op"), std::nullopt);
    EXPECT_EQ(responseJson(answerWithBody(200, R"({"a":[1,"ب"]})"), "op"),
              json::parse(R"({"a":[1,"ب"]})"));
    // The text null is a value and stays apart from an empty body: an optional holding nothing
    // would not equal json::value().
    EXPECT_EQ(responseJson(answerWithBody(200, "null"), "op"), json::value());
}

TEST(ApiAnswerTest, BodiesThatAreNotJsonFailNamingTheOperation)
{
    struct Row
    {
        const char *name;
        QByteArray body;
    };
    // C3 opens a two-byte sequence that the closing quote cuts short, 80 can only continue a
    // sequence, and C0 AF spells a slash in two bytes, which UTF-8 forbids.
    const Row rows[] = {
        {"HTML page", "<!doctype html><html><body>Gateway</body></html>"},
        {"truncated", R"({"name": "Ca)"},
        // Malformed UTF-8 inside a text and outside one.
        {"bad UTF-8 in text", QByteArray("\"caf\xC3\"", 6)},
        {"lone continuation byte", QByteArray("[\x80]", 3)},
        {"overlong encoding", QByteArray("\"\xC0\xAF\"", 4)},
        {"two documents", "{} {}"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const ApiException failure
            = answerFailureOf([&] { (void)decodeAnswerTestOrg(answerWithBody(200, row.body)); });
        EXPECT_EQ(failure.status(), 200);
        EXPECT_EQ(failure.code(), QString("decode"));
        EXPECT_EQ(failure.message(),
                  "The server answered get_org with something that is not JSON.");
        // An ASSERT, since the next lines dereference the details. It leaves the whole test, so
        // later rows do not run after it fails.
        ASSERT_TRUE(failure.details());
        EXPECT_EQ(failure.details()->at("operation"), "get_org");
        EXPECT_FALSE(failure.details()->at("error").as_string().empty());
    }
}

// Pins both sides of the depth limit and not the limit itself: 100 levels must parse and 100000
// must fail.
TEST(ApiAnswerTest, DeepButValidAnswersParse)
{
    // Boost.JSON's default limit of 32 levels would call this answer "not JSON".
    const QByteArray deep = QByteArray(100, '[') + QByteArray(100, ']');
    EXPECT_TRUE(responseJson(answerWithBody(200, deep), "op")->is_array());
    // Absurd nesting still fails cleanly rather than exhausting anything.
    const QByteArray absurd = QByteArray(100000, '[') + QByteArray(100000, ']');
    EXPECT_EQ(
        answerFailureOf([&] { (void)responseJson(answerWithBody(200, absurd), "op"); }).code(),
        QString("decode"));
}

TEST(ApiAnswerTest, DecodesAModel)
{
    // The keys come in another order than the fields, 12.0 must read as the integer 12, and the
    // unknown key is passed over.
    const AnswerTestOrg org = decodeAnswerTestOrg(
        answerWithBody(200, R"({"seats": 12.0, "name": "Cairo", "extra": [1]})"));
    EXPECT_EQ(org.name, "Cairo");
    EXPECT_EQ(org.seats, 12);
}

TEST(ApiAnswerTest, MismatchCarriesTheAnswerStatusOperationAndInnermostPlace)
{
    // A status of 201 shows that the failure takes it from the answer and not from a fixed 200.
    const ApiException failure = answerFailureOf([] {
        (void)decodeAnswerTestOrg(answerWithBody(201, R"({"name": "Cairo", "seats": "12"})"));
    });
    EXPECT_EQ(failure.status(), 201);
    EXPECT_EQ(failure.code(), QString("decode"));
    EXPECT_EQ(failure.message(),
              "Unexpected server data at Org.seats: expected an integer, got \"12\".");
    // The operation comes first, then the reader's own details.
    EXPECT_EQ(json::value(*failure.details()),
              json::parse(R"({"operation": "get_org", "path": "Org.seats",
                              "expected": "an integer", "value": "12"})"));
    EXPECT_EQ(failure.toString(),
              "ApiException(201 decode): Unexpected server data at Org.seats: expected an integer, "
              "got \"12\".");
}

// With no body, each reader decides what absence means: decIntN gives nullopt, decList an empty
// list, and decObject fails.
TEST(ApiAnswerTest, EmptyBodyReadsAsNoneEmptyListOrObjectMismatch)
{
    const ApiResponse empty = answerWithBody(200, {});
    EXPECT_EQ(decodeResponse(empty, "count", [](JsonArg v) { return decIntN(v, "count"); }),
              std::nullopt);
    EXPECT_TRUE(decodeResponse(empty, "list_users", [](JsonArg v) {
                    return decList(v, "list_users",
                                   [](JsonArg e) { return decString(e, "list_users[]"); });
                }).isEmpty());
    const ApiException failure = answerFailureOf([&] { (void)decodeAnswerTestOrg(empty); });
    EXPECT_EQ(failure.message(),
              "Unexpected server data at get_org: expected an object, got Null.");
    EXPECT_EQ(failure.status(), 200);
}

TEST(ApiAnswerTest, TypeErrorsOutsideTheReadersBecomeDecodeFailures)
{
    struct Row
    {
        const char *name;
        std::function<int(JsonArg)> decode;
    };
    // Against the body ["x"], as_object meets an array, to_number meets a text and value() finds
    // nothing. Each throws an error that is not an ApiException and knows no place, so the message
    // names only the operation.
    const Row rows[] = {
        {"as_object on a list", [](JsonArg v) { return int(v.get()->as_object().size()); }},
        {"to_number on a text", [](JsonArg v) { return v.get()->as_array()[0].to_number<int>(); }},
        {"empty optional", [](JsonArg) { return std::optional<int>().value(); }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const ApiException failure = answerFailureOf(
            [&] { (void)decodeResponse(answerWithBody(200, R"(["x"])"), "list_x", row.decode); });
        EXPECT_EQ(failure.status(), 200);
        EXPECT_EQ(failure.code(), QString("decode"));
        EXPECT_EQ(failure.message(), "Unexpected server data for list_x.");
        EXPECT_EQ(failure.details()->at("operation"), "list_x");
        EXPECT_TRUE(failure.details()->contains("error"));
    }
}

TEST(ApiAnswerTest, OtherFailuresPassUnchanged)
{
    // The body is valid JSON, so a failure can come only from the lambdas. They do nothing but
    // throw, and without the stated int they would be deduced to return void.
    const ApiResponse ok = answerWithBody(200, "{}");
    // An ApiException with another code keeps its status and details.
    const ApiException refusal = answerFailureOf([&] {
        (void)decodeResponse(
            ok, "op", [](JsonArg) -> int { throw ApiException(0, QString("offline"), "Offline"); });
    });
    EXPECT_EQ(refusal.status(), 0);
    EXPECT_EQ(refusal.code(), QString("offline"));
    EXPECT_FALSE(refusal.details());

    // Boost's system_error derives from std::runtime_error, so turning every runtime_error into a
    // decode failure would break this.
    EXPECT_THROW(
        (void)decodeResponse(ok, "op", [](JsonArg) -> int { throw std::runtime_error("x"); }),
        std::runtime_error);
}

// Runs the same reader without decodeResponse around it, so there is no answer to take a status or
// operation from.
TEST(ApiAnswerTest, DecodingOutsideAnAnswerHasStatusZeroAndNoOperation)
{
    const json::value stored = json::parse(R"({"name": 5})");
    const ApiException failure
        = answerFailureOf([&] { (void)decObject(stored, "AnswerTestOrg", readAnswerTestOrg); });
    EXPECT_EQ(failure.status(), 0);
    EXPECT_FALSE(failure.details()->contains("operation"));
}

TEST(ApiAnswerTest, ResponseTextReplacesMalformedSequences)
{
    EXPECT_EQ(responseText(answerWithBody(200, "a,b\n1,2\n")), "a,b\n1,2\n");
    EXPECT_EQ(responseText(answerWithBody(200, QByteArray("caf\xC3\xA9", 5))),
              QString::fromUtf8("café"));
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // \xFF escape.
    const QString replaced = responseText(answerWithBody(200, QByteArray("a\xFF"
                                                                         "b",
                                                                         3)));
    EXPECT_EQ(replaced.front(), QChar('a'));
    EXPECT_EQ(replaced.back(), QChar('b'));
    EXPECT_TRUE(replaced.contains(QChar(0xFFFD)));
    EXPECT_TRUE(responseText(answerWithBody(204, {})).isEmpty());
}

TEST(ApiAnswerTest, ResponseTextKeepsTheWholeBody)
{
    // A CSV export often starts with a byte order mark so spreadsheets read it as UTF-8; the
    // text keeps it, and keeps bytes after a NUL.
    const QString withMark = responseText(answerWithBody(200, QByteArray("\xEF\xBB\xBF"
                                                                         "a,b\n",
                                                                         7)));
    // QString::fromUtf8 skips a leading mark, so a plain call to it would not give this text.
    EXPECT_EQ(withMark, QString(QChar(0xFEFF)) + QStringLiteral("a,b\n"));
    // The length is given because a QByteArray made from the pointer alone would end at the NUL,
    // with size 1.
    EXPECT_EQ(responseText(answerWithBody(200, QByteArray("a\0b", 3))).size(), 3);
}

// The parse block is kept for the next answer, but a big list's block is let go: it stayed
// resident for the rest of the run.
TEST(ApiAnswerTest, OnlyASmallParseBlockIsKeptForTheNextAnswer)
{
    const auto listOf = [](int count) {
        QByteArray body = "[";
        for (int i = 0; i < count; ++i)
            body += (i ? ",\"" : "\"") + QByteArray::number(i) + QByteArray(40, 'x') + "\"";
        return answerWithBody(200, body + "]");
    };
    const ApiResponse small = listOf(1000);
    // Returns a count and not the array, so no parsed value outlives the decoding.
    const auto sizeOf = [](const ApiResponse &answer) {
        return decodeResponse(answer, "list",
                              [](JsonArg value) { return value.get()->as_array().size(); });
    };
    EXPECT_EQ(sizeOf(small), 1000u);
    const std::size_t kept = detail::spareAnswerBlockBytes();
    // The small body is 45,891 bytes: 1000 texts of 40 letters with their digits, quotes, commas
    // and the brackets.
    EXPECT_GE(kept, std::size_t(small.body.size()));
    // A list of some 7 MB parses in a block of three times that.
    const ApiResponse big = listOf(160000);
    EXPECT_EQ(sizeOf(big), 160000u);
    // The big body is 7,728,891 bytes, well over the 4 MiB (4,194,304 bytes) that may stay.
    EXPECT_LE(detail::spareAnswerBlockBytes(), std::size_t(4) << 20);
    EXPECT_LT(detail::spareAnswerBlockBytes(), std::size_t(big.body.size()));
    // The arena of the tokens reader gives back the same way.
    {
        // The braces destroy the arena before the next line asks for the spare bytes.
        AnswerArena arena(big);
    }
    EXPECT_LE(detail::spareAnswerBlockBytes(), std::size_t(4) << 20);
    EXPECT_EQ(sizeOf(small), 1000u);
    // Letting the big block go must not end the keeping: a small answer leaves its block again.
    EXPECT_GE(detail::spareAnswerBlockBytes(), std::size_t(small.body.size()));
}

// Answers with more tokens than a tape first makes room for (one per six bytes), some texts with
// escapes among them: the tape grows and reads as the tree does.
TEST(ApiAnswerTest, TapesThatOutgrowTheirRoomReadAsTheTree)
{
    const auto repeated = [](const QByteArray &element, int count) {
        QByteArray body = "[";
        for (int i = 0; i < count; ++i)
            body += (i ? "," : "") + element;
        return body + "]";
    };
    // The first body has 400,001 bytes, so room for some 66,666 tokens, and needs 200,001. The
    // others also pass one token per six bytes: 2 in 5, 6 in 14 and 4 in 16, commas included.
    const std::vector<QByteArray> bodies = {
        repeated("1", 200000),                 // a token for every two bytes
        repeated("\"\\n\"", 100000),           // a text with an escape: two tokens and a copy
        repeated("[0.5,-0.0,{}]", 50000),      // reals take two tokens
        repeated("{\"\\u00e9\":null}", 40000), // a key with an escape
    };
    for (const QByteArray &body : bodies) {
        SCOPED_TRACE(body.left(40).toStdString());
        const ApiResponse answer = answerWithBody(200, body);
        // The empty storage argument means the default memory, so the value can be compared after
        // the tape and its memory are gone.
        const std::optional<json::value> read
            = decodeTape(answer, [](TapeArg value) { return value.tape().value(value.get(), {}); });
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, *responseJson(answer, "list"));
    }
}

} // namespace
} // namespace velto::api
