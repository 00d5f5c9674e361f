// The generated client's call frame and the service's error body: the body record's table, the
// content type classes, what one call sends, how each answer ends and how a call error becomes
// the core's error.
#include "core/net/api_call.h"

#include "base/text_utf8.h"

#include <gtest/gtest.h>

#include <mutex>

#include "base/testing/loopback_server.h"
#include "core/testing/run_task.h"

using namespace velto::core;
using velto::core::testing::run;
namespace json = boost::json;
namespace base = velto::base;

namespace {

// Goes through the same typed reader for each row, so a failed read comes back with its message
// for the tests to search.
base::Result<ErrorBody> body_of(std::string_view text)
{
    return base::json::read_text<ErrorBody>(text);
}

// Three states are told apart for an optional member: left out, sent as null, and holding a value.
// Folding null into absent would make the two records below compare equal.
TEST(ErrorBodyForm, ReadsTheMembersKeepingAbsentAndNullApart)
{
    auto bare = body_of(R"({"error":"x"})");
    ASSERT_TRUE(bare) << bare.error().message();
    EXPECT_EQ(bare->error, "x");
    EXPECT_TRUE(bare->code.is_absent() && bare->error_ar.is_absent()
                && bare->retry_after_seconds.is_absent() && bare->till.is_absent()
                && bare->vars.is_absent());
    auto null_code = body_of(R"({"error":"x","code":null})");
    ASSERT_TRUE(null_code);
    EXPECT_TRUE(null_code->code.is_null());
    EXPECT_NE(*null_code, *bare);

    // The raw pieces join into one object. `Code` and `extra` are unknown names: they do not fail
    // the read, and `Code` does not count as a second `code`. `vars` and `till` keep whatever JSON
    // they were sent, and a wait of -1 is read as it stands, with no range check.
    auto full = body_of(R"({"code":"PIN_THROTTLED","error":"wait","error_ar":"انتظر",)"
                        R"("retry_after_seconds":-1,"vars":{"count":3},"till":[1,"a"],)"
                        R"("Code":"A","extra":{"deep":[1,2]}})");
    ASSERT_TRUE(full) << full.error().message();
    EXPECT_EQ(full->code.get(), "PIN_THROTTLED");
    EXPECT_EQ(full->retry_after_seconds.get(), -1);
    EXPECT_EQ(full->vars.value(), json::parse(R"({"count":3})"));
    EXPECT_EQ(full->till.value(), json::parse(R"([1,"a"])"));
    // The reader over a decoded document gives the same record.
    EXPECT_EQ(error_body_from_json(json::parse(R"({"error":"x","code":null})")), null_code);
}

TEST(ErrorBodyForm, RefusesWhatIsNoErrorBody)
{
    // Each second text is a fragment the message must contain. 9223372036854775808 is one past the
    // largest int64_t, so it is refused for its value, while 1.5 and "30" are refused for their
    // type. A member counts as given even when it was null, so a null `code` followed by "A" is a
    // duplicate.
    const std::pair<const char *, const char *> kCases[] = {
        {R"({"code":"PIN_THROTTLED","retry_after_seconds":30})", "missing field `error`"},
        {R"({"error":null})", "invalid type: null"},
        {R"({"error":7})", "expected a string"},
        {R"({"error":"x","code":5})", "expected a string"},
        {R"({"error":"x","error_ar":true})", "expected a string"},
        {R"({"error":"x","retry_after_seconds":1.5})", "invalid type: floating point"},
        {R"({"error":"x","retry_after_seconds":"30"})", "invalid type: string"},
        {R"({"error":"x","retry_after_seconds":9223372036854775808})", "invalid value"},
        {R"({"error":"x","error":"y"})", "duplicate field `error`"},
        {R"({"error":"x","code":null,"code":"A"})", "duplicate field `code`"},
        {R"("x")", "expected struct ErrorBody"},
        {R"(null)", "expected struct ErrorBody"},
        {R"(["x"])", "expected struct ErrorBody"},
    };
    for (const auto &[text, expected] : kCases) {
        auto read = body_of(text);
        ASSERT_FALSE(read) << text;
        EXPECT_NE(read.error().message().find(expected), std::string::npos)
            << text << " gave " << read.error().message();
    }
    // The reader over a decoded document also fails on a value that is no object; it does not
    // answer an empty record.
    EXPECT_FALSE(error_body_from_json(json::value(3)));
}

TEST(ErrorBodyForm, ARefusalKeepsStatusAndTextWhateverTheBodyDecodesTo)
{
    // The entity shows how far the text could be read. A body with a code but no `error` is no
    // error body, yet it is valid JSON, so it is kept as the raw value. Blanks after the value are
    // accepted; anything else there, as in `{"error":"x"} {}`, leaves no entity at all, not even
    // for the part that could be read.
    const struct
    {
        const char *text;
        int entity; // -1 none, 0 an error body, 1 the raw value
    } kRows[] = {
        {R"({"error":"x"})", 0},
        {"{\"error\":\"x\"}\r\n\t ", 0},
        {R"({"code":"PIN_THROTTLED","retry_after_seconds":30})", 1},
        {R"({"error":"x","error":"y"})", 1}, // refused as a body, kept as the value
        {"[1,2]", 1},
        {"not found", -1},
        {"", -1},
        {R"({"error":"x"} {})", -1},
        {R"({"error":"x"}x)", -1},
    };
    for (const auto &row : kRows) {
        // Status and text must survive in every row, since they are what remains for the caller
        // when the entity is empty.
        const auto refusal = service_refusal_of(429, row.text);
        EXPECT_EQ(refusal.status, 429);
        EXPECT_EQ(refusal.content, row.text);
        if (row.entity < 0)
            EXPECT_FALSE(refusal.entity) << row.text;
        else {
            ASSERT_TRUE(refusal.entity) << row.text;
            EXPECT_EQ(refusal.entity->index(), static_cast<std::size_t>(row.entity)) << row.text;
        }
    }
    const auto raw = service_refusal_of(500, R"({"code":"A","retry_after_seconds":30})");
    EXPECT_EQ(std::get<json::value>(*raw.entity),
              json::parse(R"({"code":"A","retry_after_seconds":30})"));
}

TEST(ContentKindOf, ComparesBytesExactly)
{
    // Case matters in the type and the subtype alike, and parameters such as a charset do not
    // change the class. `application/problem+json` counts as Json although its subtype is not
    // plain `json`.
    const std::pair<const char *, ContentKind::Kind> kRows[] = {
        {"application/json", ContentKind::Json},
        {"application/problem+json", ContentKind::Json},
        {"application/json; charset=utf-8", ContentKind::Json},
        {"Application/JSON", ContentKind::Other},
        {"application/JSON", ContentKind::Other},
        {"text/plain; charset=utf-8", ContentKind::Text},
        {"text/plain", ContentKind::Text},
        {"Text/plain", ContentKind::Other},
        {"text/html", ContentKind::Other},
        {"", ContentKind::Other},
    };
    for (const auto &[text, kind] : kRows) {
        const auto classed = content_type_of(text);
        EXPECT_EQ(classed.kind, kind) << text;
        // The received text is kept for the Other kind, where an error message needs it; for Json
        // and Text it stays empty.
        EXPECT_EQ(classed.other, kind == ContentKind::Other ? text : "") << text;
    }
}

TEST(CallErrorToCore, EachKindMapsToItsCoreError)
{
    auto json_error = core_error_from_call_error(CallJson{"EOF while parsing"});
    EXPECT_EQ(json_error.kind(), CoreError::Kind::internal);
    EXPECT_EQ(json_error.message(), "decode: EOF while parsing");
    // For a CallIo the failure inside decides the kind: Receive means the connection was lost and
    // maps to offline, while Build maps to transient.
    auto io_connection = core_error_from_call_error(CallIo{base::HttpFailure::Receive, "reset"});
    EXPECT_EQ(io_connection.kind(), CoreError::Kind::offline);
    auto io_other = core_error_from_call_error(CallIo{base::HttpFailure::Build, "bad"});
    EXPECT_EQ(io_other.kind(), CoreError::Kind::transient);
    // The HttpFailure travels as the numeric code of the base error, hence the cast; the mapping
    // to offline is checked with Connect in that code.
    auto transport
        = core_error_from_call_error(CallTransport{base::Error::network("refused").with_code(
            static_cast<int64_t>(base::HttpFailure::Connect))});
    EXPECT_EQ(transport.kind(), CoreError::Kind::offline);
    // A refusal is mapped by its status and body, so a 401 that carries an `error` text becomes an
    // auth error.
    auto refused = core_error_from_call_error(service_refusal_of(401, R"({"error":"who"})"));
    EXPECT_EQ(refused.kind(), CoreError::Kind::auth);
}

// Runs the call frame against a loopback server that answers any path below /r/ with the status,
// type and body held in the members. Tests set those members between calls, and the handler reads
// them while a call is under way.
class CallFrame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server.server().Get(R"(/r/(.*))",
                            [this](const httplib::Request &req, httplib::Response &res) {
                                {
                                    // The handler runs on a thread of the server, so the two lists
                                    // are written under the mutex. They grow together: index n in
                                    // both belongs to the nth request.
                                    std::lock_guard g(mutex);
                                    seen_auth.push_back(req.has_header("Authorization")
                                                            ? req.get_header_value("Authorization")
                                                            : "<none>");
                                    // The target is the path with its query as it was sent, still
                                    // percent-encoded, which lets a test check the encoding and a
                                    // stray question mark.
                                    seen_target.push_back(req.target);
                                }
                                res.status = status;
                                res.set_content(body, type);
                            });
    }
    CallResult<std::string> call(std::vector<TextPair> query = {})
    {
        // The type name is given for error messages; this call answers the body as text and does
        // not decode it into a record.
        return run(api_call_text(net, net.api_config(), "/r/x", std::move(query),
                                 "models::BranchSalesReport"));
    }

    velto::base::testing::LoopbackServer server;
    // Must stay below `server`: members are initialised in the order they are declared, and this
    // one asks the server for its URL.
    NetClient net{server.url(""), "1.2.3"};
    std::mutex mutex;
    std::vector<std::string> seen_auth, seen_target;
    int status = 200;
    std::string type = "application/json";
    std::string body = R"({"a":1})";
};

TEST_F(CallFrame, SendsTheTokenOnlyWhenHeldAndNoQueryMarkWithoutPairs)
{
    ASSERT_TRUE(call());
    net.replace_token(std::string("tok"));
    ASSERT_TRUE(call({{"from", "2024-05-01 00:00:00 +02:00"}}));
    EXPECT_EQ(seen_auth, (std::vector<std::string>{"<none>", "Bearer tok"}));
    EXPECT_EQ(seen_target.at(0), "/r/x");
    // The query is form-encoded: blanks become `+`, so the plus of the offset has to go out as %2B
    // or it would be read back as a blank.
    EXPECT_EQ(seen_target.at(1), "/r/x?from=2024-05-01+00%3A00%3A00+%2B02%3A00");
    // A path segment is encoded by the same rules. The slash becomes %2F and so cannot split the
    // segment in two, and the last letter, two bytes in UTF-8, gives two escapes.
    EXPECT_EQ(api_path_segment("a b/c~\xc3\xa9"), "a+b%2Fc%7E%C3%A9");
}

TEST_F(CallFrame, EachAnswerEndsAsThePartOfTheFrameSays)
{
    // Below 400 the content type decides. The two Json types hand back the body, and other types
    // end in a CallJson naming the type: `text/plain` without its charset, other types as
    // received, and `application/octet-stream` when the header has a byte past ASCII. In the last
    // row the lone byte 0xff becomes the three bytes of U+FFFD.
    const struct
    {
        const char *name;
        int status;
        std::string type;
        std::string body;
        std::string answer;  // the text answered, or
        std::string message; // the Json error's message
    } kRows[] = {
        {"json", 200, "application/json", R"({"a":1})", R"({"a":1})", ""},
        {"problem json", 201, "application/problem+json", "[1]", "[1]", ""},
        {"399 goes the success way", 399, "application/json", "{}", "{}", ""},
        {"capitals are other", 200, "Application/JSON", "{}", "",
         "Received `Application/JSON` content type response that cannot be converted to "
         "`models::BranchSalesReport`"},
        {"plain text", 200, "text/plain; charset=utf-8", "{}", "",
         "Received `text/plain` content type response that cannot be converted to "
         "`models::BranchSalesReport`"},
        {"html", 200, "text/html", "{}", "",
         "Received `text/html` content type response that cannot be converted to "
         "`models::BranchSalesReport`"},
        {"a byte past ASCII", 200, "application/json\xc3\xa9", "{}", "",
         "Received `application/octet-stream` content type response that cannot be converted to "
         "`models::BranchSalesReport`"},
        {"invalid UTF-8 repaired", 200, "application/json", "[\"a\xff\"]", "[\"a\xef\xbf\xbd\"]",
         ""},
    };
    for (const auto &row : kRows) {
        SCOPED_TRACE(row.name);
        status = row.status;
        type = row.type;
        body = row.body;
        auto answered = call();
        // An empty message marks a row that must succeed; in the other rows `answer` is unused.
        if (row.message.empty()) {
            ASSERT_TRUE(answered);
            EXPECT_EQ(*answered, row.answer);
        } else {
            ASSERT_FALSE(answered);
            ASSERT_TRUE(std::holds_alternative<CallJson>(answered.error()));
            EXPECT_EQ(std::get<CallJson>(answered.error()).message, row.message);
        }
    }
}

TEST_F(CallFrame, RefusedAnswersKeepStatusTextAndEntityWhateverTheirType)
{
    // From 400 on the content type plays no part: an error body sent as text/html is still
    // decoded, and a plain text answer is still a refusal, with its text kept and no entity.
    const struct
    {
        int status;
        const char *type;
        std::string body;
        int entity; // -1 none, 0 an error body, 1 the raw value
    } kRows[] = {
        {404, "text/plain", "no such branch", -1},
        {422, "text/html", R"({"error":"bad","code":"X"})", 0},
        {500, "application/json", "[1,2]", 1},
        {599, "application/json", "{\"error\":\"\xff\"}", 0},
    };
    for (const auto &row : kRows) {
        SCOPED_TRACE(row.status);
        status = row.status;
        type = row.type;
        body = row.body;
        auto answered = call();
        ASSERT_FALSE(answered);
        ASSERT_TRUE(std::holds_alternative<ServiceRefusal>(answered.error()));
        const auto &refusal = std::get<ServiceRefusal>(answered.error());
        EXPECT_EQ(refusal.status, row.status);
        // The content is the repaired text, not the raw bytes. In the 599 row the byte 0xff is
        // replaced, which is why that body can still be read as an error body.
        EXPECT_EQ(refusal.content, base::to_valid_utf8(row.body));
        if (row.entity < 0)
            EXPECT_FALSE(refusal.entity);
        else {
            ASSERT_TRUE(refusal.entity);
            EXPECT_EQ(refusal.entity->index(), static_cast<std::size_t>(row.entity));
        }
    }
}

} // namespace

// Named, not file-local: a coroutine frame over it may not use an anonymous type.
namespace call_frame_test {
struct Small
{
    int64_t a = 0;
    friend bool operator==(const Small &, const Small &) = default;
};
} // namespace call_frame_test
using call_frame_test::Small;

// This stands outside the unnamed namespace because a template can be specialised only from a
// scope that encloses it. It also has to come before the first call that reads a Small.
template<> struct velto::base::json::Record<Small>
{
    static constexpr std::string_view name = "Small";
    // `a` is required, so `{}` is refused with a missing field instead of giving the default 0.
    static constexpr auto fields = std::make_tuple(required("a", &Small::a));
};

namespace {

TEST_F(CallFrame, ARecordIsReadFromTheTextWithOnlyBlanksAfterIt)
{
    // The text beside each body is a fragment of the expected error, and an empty one marks
    // success. A line feed after the record is accepted, while a second record after it is an
    // error and is not ignored.
    const std::pair<std::string, const char *> kRows[] = {
        {"{\"a\":1}\n", ""},
        {"", "EOF while parsing"},
        {R"({"a":1} {"a":2})", "trailing characters"},
        {R"({"a":1,"a":2})", "duplicate field `a`"},
        {R"({})", "missing field `a`"},
    };
    for (const auto &[text, message] : kRows) {
        SCOPED_TRACE(text);
        body = text;
        auto read = run(api_call_record<Small>(net, net.api_config(), "/r/x", {}, "models::Small"));
        if (!*message) {
            ASSERT_TRUE(read);
            EXPECT_EQ(read->a, 1);
            continue;
        }
        ASSERT_FALSE(read);
        ASSERT_TRUE(std::holds_alternative<CallJson>(read.error()));
        EXPECT_NE(std::get<CallJson>(read.error()).message.find(message), std::string::npos)
            << std::get<CallJson>(read.error()).message;
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // message begins with `decode: `.
        EXPECT_EQ(core_error_from_call_error(read.error()).message().rfind("decode: ", 0), 0u);
    }
    // 204 without a body is no success.
    status = 204;
    body.clear();
    EXPECT_FALSE(run(api_call_record<Small>(net, net.api_config(), "/r/x", {}, "models::Small")));
}

TEST_F(CallFrame, AnUnreachableServiceIsATransportFailure)
{
    // A loopback port where no listener is expected, so the connection fails before there is any
    // status. The call then ends as a CallTransport, not as a refusal.
    NetClient gone{"http://127.0.0.1:1", "1.2.3"};
    auto answered = run(api_call_text(gone, gone.api_config(), "/r/x", {}, "models::Small"));
    ASSERT_FALSE(answered);
    ASSERT_TRUE(std::holds_alternative<CallTransport>(answered.error()));
    EXPECT_EQ(core_error_from_call_error(answered.error()).kind(), CoreError::Kind::offline);
}

} // namespace
