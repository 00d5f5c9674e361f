/*
 * Pins what callers of the transport layer rely on: the text and catching of ApiException, the
 * defaults of a request, the order of query pairs, content types by file name, and the life of an
 * ApiStream. The stream tests drive both ends by hand: a writer pushes, finishes or fails, and a
 * small reader coroutine records what arrives. No event loop runs, so each step's effect is
 * checked straight after the call that causes it. The last tests wrap one stream in a relay and
 * check that texts, end, failure, first read and cancellation cross it.
 */
#include "api/transport.h"

#include <QCoroTask>

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace velto::api {
namespace {

TEST(ApiExceptionTest, TextForm)
{
    struct Row
    {
        const char *name;
        int status;
        std::optional<QString> code;
        QString message;
        const char *expected;
    };
    const Row rows[] = {
        // No code: the status is followed directly by the closing parenthesis.
        {"no code", 0, std::nullopt, "No connection", "ApiException(0): No connection"},
        {"with code", 422, QString("validation"), "Bad e-mail",
         "ApiException(422 validation): Bad e-mail"},
        {"decode", 200, QString("decode"),
         "Unexpected server data at me: expected an object, got Null.",
         "ApiException(200 decode): Unexpected server data at me: expected an object, got Null."},
        {"non-ASCII message", 403, QString("forbidden"), QString::fromUtf8("غير مسموح"),
         "ApiException(403 forbidden): غير مسموح"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const ApiException failure(row.status, row.code, row.message);
        // The same expected bytes serve both checks, so what() has to give the UTF-8 form of
        // toString(); the Arabic row would show a lossy conversion.
        EXPECT_EQ(failure.toString(), QString::fromUtf8(row.expected));
        EXPECT_STREQ(failure.what(), row.expected);
    }
}

// Feature areas derive their own failure kinds; every handler of ApiException must accept them.
class TransportTestFormException : public ApiException
{
public:
    using ApiException::ApiException;
};

TEST(ApiExceptionTest, DerivedKindsAreCaughtAsApiException)
{
    try {
        throw TransportTestFormException(409, QString("conflict"), "Name taken",
                                         boost::json::object{{"error", "taken"}});
    } catch (const ApiException &failure) {
        EXPECT_EQ(failure.status(), 409);
        EXPECT_EQ(failure.details()->at("error").as_string(), "taken");
        // Leaves before the FAIL below, which stands for the handler not having been entered.
        return;
    }
    FAIL() << "not caught as ApiException";
}

TEST(ApiExceptionTest, ApiExceptionOfFindsDerivedKindsOnly)
{
    const std::exception_ptr derived
        = std::make_exception_ptr(TransportTestFormException(400, std::nullopt, "Bad"));
    ASSERT_NE(apiExceptionOf(derived), nullptr);
    EXPECT_EQ(apiExceptionOf(derived)->status(), 400);
    EXPECT_EQ(apiExceptionOf(std::make_exception_ptr(std::runtime_error("x"))), nullptr);
    // A null exception_ptr is answered with null, so a caller needn't test for one first.
    EXPECT_EQ(apiExceptionOf(nullptr), nullptr);
}

TEST(ApiRequestTest, DefaultsAreEmptyCollections)
{
    const ApiRequest request{.method = "GET", .path = "/me"};
    EXPECT_TRUE(request.query.isEmpty());
    EXPECT_TRUE(request.files.isEmpty());
    EXPECT_TRUE(request.headers.isEmpty());
    EXPECT_FALSE(request.body.has_value());
    EXPECT_FALSE(request.isMultipart());
    EXPECT_TRUE(request.isGet());
    // The method is compared without regard to case.
    EXPECT_TRUE((ApiRequest{.method = "get", .path = "/"}).isGet());
    EXPECT_FALSE((ApiRequest{.method = "POST", .path = "/"}).isGet());
}

TEST(ApiQueryTest, KeysKeepInsertionOrderAndEachValueIsOnePair)
{
    ApiQuery query;
    query.add("z", "1");
    query.set("a", {"x", "y"});
    query.add("z", "2");
    query.set("a", {"w"}); // replaces in place, keeps its position
    // Pairs are grouped by key, not listed in call order: the second "z" was added after "a" and
    // still comes before it. Of the three values given to "a", only the last set remains.
    const QList<std::pair<QString, QString>> expected{{"z", "1"}, {"z", "2"}, {"a", "w"}};
    EXPECT_EQ(query.pairs(), expected);
    EXPECT_EQ(query.values(u"z"), (QStringList{"1", "2"}));
    EXPECT_FALSE(query.contains(u"missing"));
    EXPECT_TRUE(query.values(u"missing").isEmpty());
}

TEST(ApiFilePartTest, ContentTypeFromExtension)
{
    // The extension is what follows the last point, in any case: "a.b.jpeg" gives jpeg, and
    // "archive.png.zip" gives zip, which falls to the general type as an empty extension does.
    const std::pair<const char *, const char *> rows[] = {
        {"logo.png", "image/png"},
        {"photo.jpg", "image/jpeg"},
        {"photo.jpeg", "image/jpeg"},
        {"LOGO.PNG", "image/png"},
        {"art.webp", "image/webp"},
        {"menu.gif", "image/gif"},
        {"Logo.SVG", "image/svg+xml"},
        {"a.b.jpeg", "image/jpeg"},
        {"no-extension", "application/octet-stream"},
        // Without a point the whole name is the extension.
        {"png", "image/png"},
        {"archive.png.zip", "application/octet-stream"},
        {"photo.", "application/octet-stream"},
    };
    for (const auto &[name, type] : rows) {
        SCOPED_TRACE(name);
        EXPECT_EQ(contentTypeForFileName(name), QString(type));
    }
}

// Runs a task to its end without an event loop (every await here completes synchronously or is
// resumed by the test itself) and hands back what it produced.
struct TransportTestReadResult
{
    std::vector<QString> texts;
    // The text of the ApiException that ended the reading; empty after a normal end or a cancel.
    std::optional<QString> failure;
    // Set after a normal end, a cancel or an ApiException alike, so a false value means the reader
    // is still waiting or another kind of exception left it.
    bool done = false;
};

// The task starts running inside the call and goes on until a read has to wait, so texts already
// pushed are recorded when it returns. It keeps plain pointers: the stream and the result must
// outlive the reading.
QCoro::Task<void> transportTestReadInto(ApiStream *stream, TransportTestReadResult *result)
{
    try {
        // An empty optional is the end of the stream; an empty text would still be a value and
        // keep the loop going.
        while (std::optional<QString> text = co_await stream->next())
            result->texts.push_back(*text);
    } catch (const ApiException &failure) {
        result->failure = failure.toString();
    }
    result->done = true;
}

TEST(ApiStreamTest, DeliversTextsThenEnds)
{
    auto [stream, writer] = ApiStream::create();
    writer.push("a");
    TransportTestReadResult result;
    auto task = transportTestReadInto(&stream, &result);
    EXPECT_EQ(result.texts, std::vector<QString>{"a"});
    EXPECT_FALSE(result.done); // waiting for more
    // The waiting reader is resumed by the writer's own calls, which is why the result can be
    // checked without running a loop.
    writer.push("b");
    writer.finish();
    EXPECT_TRUE(result.done);
    EXPECT_EQ(result.texts, (std::vector<QString>{"a", "b"}));
    EXPECT_FALSE(result.failure);
    // False tells the producer that nobody will take the text, here because the stream was already
    // finished.
    EXPECT_FALSE(writer.push("late"));
}

TEST(ApiStreamTest, FailureComesAfterPushedTexts)
{
    auto [stream, writer] = ApiStream::create();
    writer.push("a");
    // The failure queues behind "a" instead of overtaking it, so a reader that starts late still
    // gets what came before the break.
    writer.fail(std::make_exception_ptr(ApiException(0, std::nullopt, "Connection lost")));
    TransportTestReadResult result;
    auto task = transportTestReadInto(&stream, &result);
    EXPECT_TRUE(result.done);
    EXPECT_EQ(result.texts, std::vector<QString>{"a"});
    EXPECT_EQ(result.failure, QString("ApiException(0): Connection lost"));
}

TEST(ApiStreamTest, CancelWhileWaitingEndsTheReaderAndTellsTheProducerOnce)
{
    auto [stream, writer] = ApiStream::create();
    int cancels = 0;
    writer.setOnCancel([&cancels] { ++cancels; });
    TransportTestReadResult result;
    auto task = transportTestReadInto(&stream, &result);
    EXPECT_FALSE(result.done);
    // Cancelling wakes the waiting read with an end, not an exception, so the reader finishes with
    // no failure recorded.
    stream.cancel();
    EXPECT_TRUE(result.done);
    EXPECT_FALSE(result.failure);
    // A repeated cancel changes nothing; the count stays at 1.
    stream.cancel();
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(writer.isCancelled());
    EXPECT_FALSE(writer.push("dropped"));
}

TEST(ApiStreamTest, DroppingTheReaderCancelsButNotAfterTheProducerEnded)
{
    // Declared outside both blocks because the hooks hold a reference to it and run while a
    // block's stream is being destroyed.
    int cancels = 0;
    {
        auto [stream, writer] = ApiStream::create();
        writer.setOnCancel([&cancels] { ++cancels; });
    }
    EXPECT_EQ(cancels, 1);
    {
        auto [stream, writer] = ApiStream::create();
        writer.setOnCancel([&cancels] { ++cancels; });
        writer.finish();
    }
    EXPECT_EQ(cancels, 1); // a finished producer has nothing to close
}

TEST(ApiStreamTest, FailedStreamThrowsOnFirstReadOnly)
{
    ApiStream stream = ApiStream::failed(
        std::make_exception_ptr(ApiException(503, QString("unavailable"), "Down")));
    TransportTestReadResult first;
    auto task1 = transportTestReadInto(&stream, &first);
    EXPECT_EQ(first.failure, QString("ApiException(503 unavailable): Down"));
    TransportTestReadResult second;
    // The failure is handed out once. A further read finds a plain end, so this reader is done
    // with no failure.
    auto task2 = transportTestReadInto(&stream, &second);
    EXPECT_TRUE(second.done);
    EXPECT_FALSE(second.failure);
}

QCoro::Task<void> transportTestReadTwice(ApiStream *stream, bool *refused)
{
    try {
        // Awaited inside the try, so the refusal is caught whether the call itself throws or the
        // await does. One read is enough, as another reader is already waiting.
        co_await stream->next();
    } catch (const std::logic_error &) {
        *refused = true;
    }
}

TEST(ApiStreamTest, SecondConcurrentReadIsRefused)
{
    auto [stream, writer] = ApiStream::create();
    TransportTestReadResult result;
    auto reader = transportTestReadInto(&stream, &result);
    bool refused = false;
    auto second = transportTestReadTwice(&stream, &refused);
    EXPECT_TRUE(refused);
    // The refused read must not displace the first one: "x" still reaches the reader that was
    // waiting.
    writer.push("x");
    EXPECT_EQ(result.texts, std::vector<QString>{"x"});
    writer.finish();
}

TEST(ApiStreamTest, RelayPassesTextsEndAndFailureAndSeesTheFailureFirst)
{
    auto [inner, writer] = ApiStream::create();
    std::vector<QString> seen;
    ApiStream outer = relayStream(std::move(inner), [&seen](const std::exception_ptr &failure) {
        // Uses the answer without a null check, which holds here because the writer fails with an
        // ApiException.
        seen.push_back(apiExceptionOf(failure)->toString());
    });
    TransportTestReadResult result;
    auto task = transportTestReadInto(&outer, &result);
    writer.push("a");
    writer.push("b");
    EXPECT_EQ(result.texts, (std::vector<QString>{"a", "b"}));
    writer.fail(std::make_exception_ptr(ApiException(401, std::nullopt, "Signed out")));
    EXPECT_TRUE(result.done);
    EXPECT_EQ(result.failure, QString("ApiException(401): Signed out"));
    // One entry shows that the callback ran once for the failure, and that the reader still
    // received it too.
    EXPECT_EQ(seen, std::vector<QString>{"ApiException(401): Signed out"});
}

// A relay read its inner stream at once, so a decorated stream opened its connection before
// anyone read it.
TEST(ApiStreamTest, ARelayReadsItsInnerStreamOnlyOnceItIsRead)
{
    auto [inner, writer] = ApiStream::create();
    bool innerRead = false;
    writer.setOnFirstRead([&innerRead] { innerRead = true; });
    // An empty callback is accepted by a relay that only passes things on.
    ApiStream outer = relayStream(std::move(inner), {});
    EXPECT_FALSE(innerRead);
    TransportTestReadResult result;
    // The outer reader's first read is what makes the relay read the inner stream, and that fires
    // the hook.
    auto task = transportTestReadInto(&outer, &result);
    EXPECT_TRUE(innerRead);
    writer.push("a");
    writer.finish();
    EXPECT_EQ(result.texts, std::vector<QString>{"a"});
    EXPECT_TRUE(result.done);
}

TEST(ApiStreamTest, CancellingARelayCancelsTheInnerStream)
{
    auto [inner, writer] = ApiStream::create();
    bool innerCancelled = false;
    writer.setOnCancel([&innerCancelled] { innerCancelled = true; });
    bool failed = false;
    {
        ApiStream outer = relayStream(std::move(inner),
                                      [&failed](const std::exception_ptr &) { failed = true; });
        // Nobody reads the relay, so this text is never delivered; the relay is then destroyed at
        // the end of the block.
        writer.push("a");
    }
    EXPECT_TRUE(innerCancelled);
    // Dropping the relay is a cancel, not a failure, so the failure callback must stay silent.
    EXPECT_FALSE(failed);
    EXPECT_FALSE(writer.push("late"));
}

} // namespace
} // namespace velto::api
