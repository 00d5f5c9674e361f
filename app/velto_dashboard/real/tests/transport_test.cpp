/*
 * Checks how requests, replies and failures are turned from the app's API types into the bridge's
 * and back, and then the transport built on those conversions. The first tests call the free
 * functions on plain values, so they need neither a core nor an event loop. The later ones put a
 * CoreTransport over FakeCore, which keeps the stream callbacks it is handed, so a test plays the
 * service by calling onItem. Order matters there: a read or an open has to start the bridge stream
 * before sink can be used, and the pending task is run to its end only after the items have been
 * pushed.
 */
#include "velto_dashboard/real/core_transport.h"

#include "state/offline/state.h"

#include <QCoroTask>

#include "platform/testing/run_task.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

#include <map>

using namespace velto::app;

namespace {

TEST(CoreCallOf, UpperCasesTheMethodAndFlattensTheQuery)
{
    velto::api::ApiRequest r;
    r.method = "post";
    r.path = "/orders";
    r.query.set("status", {"open", "closed"});
    r.query.set("limit", {"5"});
    // A name with an empty value list adds no pair, which is why "empty" is absent from the
    // expected query.
    r.query.set("empty", {});
    r.body = boost::json::parse(R"({"a":1})");
    const velto::bridge_client::ApiCall call = coreCallOf(r);
    EXPECT_EQ(call.method, "POST");
    // A name with several values is repeated once per value, in the order given: the two values of
    // status and the one of limit make three pairs.
    const std::vector<velto::bridge_client::ApiPair> expected{
        {"status", "open"}, {"status", "closed"}, {"limit", "5"}};
    EXPECT_EQ(call.query, expected);
    EXPECT_EQ(call.body, QStringLiteral(R"({"a":1})"));
    // Without files the JSON travels as body text and the form stays empty; with files it is the
    // other way round, as the next test shows.
    EXPECT_TRUE(call.form.empty());
}

TEST(CoreCallOf, MultipartBodyBecomesFormFields)
{
    velto::api::ApiRequest r;
    r.method = "POST";
    r.path = "/upload";
    // The file is what makes this request multipart, so the JSON body below has to be split into
    // form fields.
    r.files = {{"image", "a.png", QByteArray("png"), "image/png"}};
    r.body = boost::json::parse(R"({"tags":["a",null,"b"],"meta":{"k":1},"n":3})");
    const velto::bridge_client::ApiCall call = coreCallOf(r);
    // An array repeats its field name per element and drops nulls, so ["a",null,"b"] gives two
    // tags pairs. A nested object goes out as its JSON text, and a number as its digits.
    const std::vector<velto::bridge_client::ApiPair> expected{
        {"tags", "a"}, {"tags", "b"}, {"meta", R"({"k":1})"}, {"n", "3"}};
    EXPECT_EQ(call.form, expected);
    EXPECT_FALSE(call.body);
    ASSERT_EQ(call.files.size(), 1u);
    // The files are still set, so this is multipart too, but an array has no field names to offer
    // and is refused with invalid_argument.
    r.body = boost::json::parse("[1]");
    try {
        coreCallOf(r);
        FAIL();
    } catch (const std::invalid_argument &e) {
        EXPECT_NE(std::string(e.what()).find("a multipart body must be a Map"), std::string::npos);
    }
}

// Form fields printed numbers through the JSON writer, so 2.5 went out as "2.5E0".
TEST(CoreCallOf, FormFieldNumbersAreWrittenPlainly)
{
    velto::api::ApiRequest r;
    r.method = "POST";
    r.path = "/upload";
    r.files = {{"image", "a.png", QByteArray("png"), "image/png"}};
    // 1e21 is parsed as a double and keeps an exponent in its plain form, "1e+21". The elements of
    // parts follow the same number rules as single fields.
    r.body = boost::json::parse(R"({"price":2.5,"count":3,"big":1e21,"on":true,"parts":[0.1,-4]})");
    const std::vector<velto::bridge_client::ApiPair> expected{{"price", "2.5"}, {"count", "3"},
                                                              {"big", "1e+21"}, {"on", "true"},
                                                              {"parts", "0.1"}, {"parts", "-4"}};
    EXPECT_EQ(coreCallOf(r).form, expected);
}

// Answer headers went into a sorted map and lost the order the service sent them in.
TEST(ApiResponseOf, KeepsTheHeadersInTheServicesOrder)
{
    const auto response = apiResponseOf(velto::bridge_client::ApiReply{
        200, {{"X-B", "1"}, {"A", "2"}, {"x-b", "3"}}, QByteArray()});
    // X-B and x-b fold into one lower-cased entry at the place of the first, so "1, 3" stands
    // ahead of a although the 3 arrived after it.
    const std::vector<std::pair<QString, QString>> expected{{"x-b", "1, 3"}, {"a", "2"}};
    const std::vector<std::pair<QString, QString>> got(response.headers.begin(),
                                                       response.headers.end());
    EXPECT_EQ(got, expected);
}

TEST(FoldHeaders, JoinsRepeatedNamesCaseInsensitively)
{
    const auto folded = foldHeaders({{"Set-Cookie", "a"}, {"set-cookie", "b"}, {"ETag", "x"}});
    const std::vector<std::pair<QString, QString>> expected{{"set-cookie", "a, b"}, {"etag", "x"}};
    EXPECT_EQ(folded, expected);
}

// The message is the same fixed text each time, so a test that gets "service text" back knows no
// translation replaced it. Fields without a parameter, such as retryAfterSecs, are set by the test
// on the result.
velto::bridge_client::ApiFailure failure(uint16_t status, velto::bridge_client::ApiFailureKind kind,
                                         std::optional<QString> code, std::optional<QString> detail)
{
    velto::bridge_client::ApiFailure f;
    f.status = status;
    f.kind = kind;
    f.code = std::move(code);
    f.message = "service text";
    f.detail = std::move(detail);
    return f;
}

TEST(ApiExceptionOf, TranslatesRefusalsAndKeepsOfflineUntranslated)
{
    // Stands in for the translation lookup and knows the code C alone; nullopt means there is no
    // text for a code. The -1 would show up in the message if the failure's vars got lost on the
    // way. A present n has to be a JSON integer, as as_int64 throws for other kinds.
    RefusalWords words
        = [](const QString &code, const boost::json::object &vars) -> std::optional<QString> {
        if (code != "C")
            return std::nullopt;
        return QStringLiteral("translated n=%1")
            .arg(vars.contains("n") ? vars.at("n").as_int64() : -1);
    };
    // The detail is JSON text whose vars object is handed to words, so {"vars":{"n":2}} ends as
    // "translated n=2".
    auto refused = apiExceptionOf(
        failure(422, velto::bridge_client::ApiFailureKind::validation, "C", R"({"vars":{"n":2}})"),
        words);
    EXPECT_EQ(refused.status(), 422);
    EXPECT_EQ(refused.message(), "translated n=2");
    EXPECT_TRUE(refused.details());
    auto unknown = apiExceptionOf(
        failure(422, velto::bridge_client::ApiFailureKind::validation, "D", std::nullopt), words);
    EXPECT_EQ(unknown.message(), "service text");
    // The offline kind outweighs both the 503 and the known code: the status becomes 0 and the
    // text stays untranslated, while the code is kept for callers.
    auto offline = apiExceptionOf(
        failure(503, velto::bridge_client::ApiFailureKind::offline, "C", std::nullopt), words);
    EXPECT_EQ(offline.status(), 0);
    EXPECT_EQ(offline.code(), QStringLiteral("C"));
    EXPECT_EQ(offline.message(), "service text");
    // An envelope has to be a JSON object. An array parses but does not count, and text that does
    // not parse gives an empty result rather than an exception.
    EXPECT_FALSE(envelopeOf(QStringLiteral("[1]")));
    EXPECT_FALSE(envelopeOf(QStringLiteral("not json")));
}

// The demo service's refusals never pass the core, so a branch manager in the Arabic app read
// "You can't approve your own overtime." in English: the core's text of the code stands in.
TEST(CoreRefusalText, TheCoresTextOfACodeWithItsPlacesFilled)
{
    // The keys are the lower-cased code behind "staff.err_": OWN_OVERTIME is looked up as
    // staff.err_own_overtime.
    const std::map<QString, QString> texts{
        {QStringLiteral("staff.err_own_overtime"), QStringLiteral("مينفعش توافق على الأوفرتايم")},
        {QStringLiteral("staff.err_setting_out_of_range"),
         QStringLiteral("{field} must be between {min} and {max}.")},
        {QStringLiteral("staff.err_blank"), QString()},
    };
    // An unknown key comes back as itself, so coreRefusalText has to take an unchanged key as no
    // text, or the user would be shown the key.
    const auto translate = [&texts](const QString &key) {
        const auto found = texts.find(key);
        return found == texts.end() ? key : found->second;
    };
    const auto vars = [](const char *json) { return boost::json::parse(json).as_object(); };
    // A row whose text is nullopt expects no core text at all, which differs from expecting an
    // empty string.
    struct Row
    {
        const char *name;
        QString code;
        boost::json::object vars;
        std::optional<QString> text;
    };
    const Row rows[] = {
        {"a code the core knows",
         QStringLiteral("OWN_OVERTIME"),
         {},
         QStringLiteral("مينفعش توافق على الأوفرتايم")},
        {"its places filled", QStringLiteral("SETTING_OUT_OF_RANGE"),
         vars(R"({"field":"Grace","min":0,"max":120})"),
         QStringLiteral("Grace must be between 0 and 120.")},
        // A place left empty would show its brace: the service's own text stays.
        {"a place without its value", QStringLiteral("SETTING_OUT_OF_RANGE"),
         vars(R"({"field":"Grace"})"), std::nullopt},
        {"a code the core lacks", QStringLiteral("NOT_A_KNOWN_CODE"), {}, std::nullopt},
        {"an empty text", QStringLiteral("BLANK"), {}, std::nullopt},
        {"not a code", QStringLiteral("own overtime"), {}, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(coreRefusalText(row.code, row.vars, translate), row.text);
    }
}

// A 403 carrying the service's error body but no code was taken as a portal in the way, so the
// page showed saved data instead of the refusal.
TEST(ApiExceptionOf, A403WithTheServicesErrorBodyIsARefusal)
{
    // The kind says blocked upstream, but a body whose error is a string shows the service itself
    // answered, so the 403 is kept even with no code.
    const auto refused
        = apiExceptionOf(failure(403, velto::bridge_client::ApiFailureKind::blockedUpstream,
                                 std::nullopt, R"({"error":"not your branch"})"),
                         {});
    EXPECT_EQ(refused.status(), 403);
    EXPECT_FALSE(velto::state::isOfflineError(std::make_exception_ptr(refused)));
    // Without the service's body it is still a portal or proxy: offline.
    for (const char *detail : {"<html>portal</html>", R"({"error":5})"}) {
        // {"error":5} is valid JSON, but its error is not a string, so it proves no more than the
        // HTML does.
        const auto blocked
            = apiExceptionOf(failure(403, velto::bridge_client::ApiFailureKind::blockedUpstream,
                                     std::nullopt, detail),
                             {});
        EXPECT_EQ(blocked.status(), 0) << detail;
        EXPECT_TRUE(velto::state::isOfflineError(std::make_exception_ptr(blocked))) << detail;
    }
}

// The wait a refusal's Retry-After asked for reaches the app's failure; a lost answer keeps its
// code at status 0, offline to a read and an unknown outcome to a write.
TEST(ApiExceptionOf, CarriesTheServicesWaitAndALostAnswersCode)
{
    auto busy = failure(429, velto::bridge_client::ApiFailureKind::server, std::nullopt,
                        R"({"error":"slow down"})");
    busy.retryAfterSecs = 30;
    const auto refused = apiExceptionOf(busy, {});
    EXPECT_EQ(refused.status(), 429);
    EXPECT_EQ(refused.retryAfter(), std::optional<std::chrono::seconds>(30));
    // One failure answers yes to both checks below, so isOfflineError alone does not tell a writer
    // that the write may have gone through.
    const auto lost = apiExceptionOf(failure(0, velto::bridge_client::ApiFailureKind::offline,
                                             QStringLiteral("outcome_unknown"), std::nullopt),
                                     {});
    EXPECT_EQ(lost.status(), 0);
    EXPECT_TRUE(velto::api::isOutcomeUnknown(std::make_exception_ptr(lost)));
    EXPECT_TRUE(velto::state::isOfflineError(std::make_exception_ptr(lost)));
}

// An answer past the core's cap was said as no connection: the service answered, so it is no
// offline failure, and the core's reason reaches the failure for the log.
TEST(ApiExceptionOf, AnAnswerTooLargeIsNoLostConnection)
{
    // The status is 0 here as well, so status alone cannot tell this from a lost connection.
    const auto large = apiExceptionOf(
        failure(0, velto::bridge_client::ApiFailureKind::transient,
                QStringLiteral("answer_too_large"),
                R"({"reason":"answer too large: it is larger than 67108864 bytes"})"),
        {});
    EXPECT_TRUE(velto::api::isAnswerTooLarge(large));
    // An assertion that ends the test, because the next line dereferences the optional.
    ASSERT_TRUE(large.details());
    EXPECT_TRUE(large.details()->contains("reason"));
    EXPECT_FALSE(velto::state::isOfflineError(std::make_exception_ptr(large)));
}

TEST(RealtimeRequest, FixedTopicsAndOptionalLastEventId)
{
    auto r = realtimeRequest("b1", std::nullopt);
    EXPECT_EQ(r.path, "/realtime/stream");
    // The topics are one comma-joined value, not repeated pairs, and their order is part of the
    // comparison.
    EXPECT_EQ(r.query.values(u"topics"),
              QStringList{"floor,tickets,bookings,delivery,tills,kitchen"});
    // With no last id the header is left out altogether, not sent empty.
    EXPECT_FALSE(r.headers.contains("Last-Event-ID"));
    EXPECT_EQ(realtimeRequest("b1", QStringLiteral("9")).headers.value("Last-Event-ID"), "9");
}

TEST(StreamIds, DifferEvenWithinOneMicrosecond)
{
    // Two calls back to back may read the same clock value, so the ids cannot rest on time alone.
    // The id is all that apiStreamCancel gets to name a stream.
    const QString a = nextStreamId();
    const QString b = nextStreamId();
    EXPECT_NE(a, b);
    EXPECT_TRUE(a.startsWith("fdash-"));
}

// A core that records the stream calls and lets the test push items.
class FakeCore : public BridgeCoreApi
{
public:
    FakeCore()
        : BridgeCoreApi(nullptr)
    {}
    // A coroutine, so the throw for "/fail" is stored in the task and reaches the caller when it
    // awaits. Other paths answer 200 with one header name in two cases, which lets a test see the
    // folding.
    QCoro::Task<velto::bridge_client::ApiReply>
    apiRequest(velto::bridge_client::ApiCall call) override
    {
        lastCall = call;
        if (call.path == "/fail") {
            velto::bridge_client::ApiFailure f;
            f.status = 0;
            f.kind = velto::bridge_client::ApiFailureKind::offline;
            f.message = "down";
            throw f;
        }
        co_return velto::bridge_client::ApiReply{200, {{"A", "1"}, {"a", "2"}}, QByteArray("ok")};
    }
    // Delivers nothing by itself and returns no listener; items arrive only when the test calls
    // sink. A second stream replaces the callbacks of the first.
    std::unique_ptr<velto::bridge_client::BridgeStreamListener>
    apiStream(const velto::bridge_client::ApiCall &, const QString &streamId,
              velto::bridge_client::StreamSinkCallbacks callbacks) override
    {
        started.push_back(streamId);
        sink = std::move(callbacks);
        return nullptr;
    }
    void apiStreamCancel(const QString &streamId) override { cancelled.push_back(streamId); }

    velto::bridge_client::ApiCall lastCall;
    QStringList started;
    QStringList cancelled;
    velto::bridge_client::StreamSinkCallbacks sink;
};

TEST(CoreTransportSend, MapsRepliesAndFailures)
{
    auto core = std::make_shared<FakeCore>();
    // No refusal words are given, so failures keep the message they came with.
    CoreTransport transport(core, {});
    velto::api::ApiRequest r;
    r.method = "get";
    r.path = "/ok";
    auto response = velto::platform::testing::runTask(transport.send(r));
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.headers.value("a"), "1, 2");
    r.path = "/fail";
    try {
        velto::platform::testing::runTask(transport.send(r));
        FAIL();
    } catch (const velto::api::ApiException &e) {
        EXPECT_EQ(e.status(), 0);
        EXPECT_EQ(e.message(), "down");
    }
}

TEST(CoreTransportEvents, StartsOnReadAndCancelsWhenLeft)
{
    auto core = std::make_shared<FakeCore>();
    CoreTransport transport(core, {});
    bool opened = false;
    auto frames = transport.events(realtimeRequest("b1", std::nullopt), [&] { opened = true; });
    EXPECT_TRUE(core->started.isEmpty());
    // The closure holds the captured reference to frames and the coroutine reads it through the
    // closure, so read has to outlive the task it returns.
    auto read = [&]() -> QCoro::Task<std::optional<velto::state::RealtimeFrame>> {
        co_return co_await frames->next();
    };
    // A QCoro task runs at once up to its first suspension, so this call alone starts the bridge
    // stream, before anything awaits it.
    auto pending = read();
    ASSERT_EQ(core->started.size(), 1);
    // The leading true marks the opening: it calls the opened callback within onItem but is no
    // frame, so the pending read goes on waiting.
    core->sink.onItem(velto::bridge_client::ApiStreamItem{true, {}, {}, {}, {}});
    EXPECT_TRUE(opened);
    core->sink.onItem(
        velto::bridge_client::ApiStreamItem{false, "order", "{}", QStringLiteral("7"), {}});
    auto frame = velto::platform::testing::runTask(std::move(pending));
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->event, "order");
    EXPECT_EQ(frame->id, QStringLiteral("7"));
    frames->cancel();
    EXPECT_EQ(core->cancelled, core->started);
}

TEST(CoreTransportOpen, FailureBeforeOpeningFailsTheOpen)
{
    auto core = std::make_shared<FakeCore>();
    CoreTransport transport(core, {});
    // Unlike events and stream, open starts the bridge stream without a read.
    auto task = transport.open(realtimeRequest("b1", std::nullopt));
    ASSERT_EQ(core->started.size(), 1);
    core->sink.onItem(velto::bridge_client::ApiStreamItem{
        false,
        {},
        {},
        {},
        failure(401, velto::bridge_client::ApiFailureKind::unauthenticated, {}, {})});
    EXPECT_THROW(velto::platform::testing::runTask(std::move(task)), velto::api::ApiException);
    // A failed open still cancels its stream on the core, once and under the same id.
    EXPECT_EQ(core->cancelled, core->started);
}

// The text stream opened the bridge stream as soon as it was made, before anyone read it.
TEST(CoreTransportStream, OpensTheBridgeStreamOnlyWhenRead)
{
    auto core = std::make_shared<FakeCore>();
    CoreTransport transport(core, {});
    auto texts = transport.stream(realtimeRequest("b1", std::nullopt));
    EXPECT_TRUE(core->started.isEmpty());
    // Captures nothing and takes a pointer, which is copied into the coroutine, so only texts has
    // to outlive the read.
    auto read = [](velto::api::ApiStream *stream) -> QCoro::Task<std::optional<QString>> {
        co_return co_await stream->next();
    };
    auto pending = read(&texts);
    ASSERT_EQ(core->started.size(), 1);
    core->sink.onItem(velto::bridge_client::ApiStreamItem{true, {}, {}, {}, {}});
    // Only the data, "hello", reaches the reader; the event name is not part of the text.
    core->sink.onItem(
        velto::bridge_client::ApiStreamItem{false, "answer", "hello", std::nullopt, {}});
    EXPECT_EQ(velto::platform::testing::runTask(std::move(pending)), QStringLiteral("hello"));
    // A stream dropped unread never reaches the bridge.
    {
        auto unread = transport.stream(realtimeRequest("b2", std::nullopt));
    }
    EXPECT_EQ(core->started.size(), 1);
}

// Frames and failures sat in two queues and frames were read first, so a frame that came after
// a failure overtook it.
TEST(CoreTransportEvents, FailuresAndFramesArriveInTheirOrder)
{
    auto core = std::make_shared<FakeCore>();
    CoreTransport transport(core, {});
    auto frames = transport.events(realtimeRequest("b1", std::nullopt));
    auto read = [](velto::state::RealtimeFrameStream *stream)
        -> QCoro::Task<std::optional<velto::state::RealtimeFrame>> {
        co_return co_await stream->next();
    };
    // One read is waiting while three items are pushed. The opening does not complete it, the
    // failure does, and the frame has to be kept for the next read.
    auto first = read(frames.get());
    core->sink.onItem(velto::bridge_client::ApiStreamItem{true, {}, {}, {}, {}});
    core->sink.onItem(velto::bridge_client::ApiStreamItem{
        false, {}, {}, {}, failure(500, velto::bridge_client::ApiFailureKind::server, {}, {})});
    core->sink.onItem(
        velto::bridge_client::ApiStreamItem{false, "order", "{}", QStringLiteral("8"), {}});
    EXPECT_THROW(velto::platform::testing::runTask(std::move(first)), velto::api::ApiException);
    // A thrown failure does not end the stream for its reader: a new read returns the frame queued
    // behind it.
    const auto frame = velto::platform::testing::runTask(read(frames.get()));
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->id, QStringLiteral("8"));
}

} // namespace
