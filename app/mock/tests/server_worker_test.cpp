/*
 * Checks on which thread a mock server's handlers, answers, stream texts and cancels run, and how
 * open calls and streams end when it is destroyed. The tests start detached coroutines that write
 * into records the test owns, then turn the event loop with settleMockTest until the records show
 * an end. The coroutines hold plain pointers to those records, so the records have to outlive
 * them. The last test uses an inline server instead and reads its result without turning the loop.
 */
#include "mock/server.h"
#include "platform/future.h"
#include "test_support.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <vector>

namespace velto::mock {
namespace {

using namespace velto::mock::testing;
namespace json = boost::json;

// What one caller saw: its answer or failure, and the thread it was resumed on.
struct WorkerCall
{
    SendOutcome outcome;
    QThread *resumedOn = nullptr;
};

// Ends with either a response or an error stored, since a throw from send itself and one from the
// awaited task land in the same catch. done is set last, so a waiter that sees it may read the
// other fields.
QCoro::Task<void> workerTestSend(api::ApiTransport *transport, api::ApiRequest request,
                                 WorkerCall *out)
{
    try {
        QCoro::Task<api::ApiResponse> task = transport->send(std::move(request));
        out->outcome.response = co_await task;
    } catch (...) {
        out->outcome.error = std::current_exception();
    }
    out->resumedOn = QThread::currentThread();
    out->outcome.done = true;
}

// An exception_ptr can't be looked into, so it is thrown again and sorted by type. It must not be
// null: rethrow_exception has no defined behaviour for that.
int failureStatus(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const api::ApiException &e) {
        return e.status();
    } catch (...) {
        return -1;
    }
}

TEST(MockServerWorkerTest, HandlersRunOnTheServersOwnThreadAndAnswerOnTheCallers)
{
    MockServer server(std::make_shared<MockContext>());
    // Guards handledOn, which the handlers fill from a thread other than the test's.
    std::mutex mutex;
    std::set<QThread *> handledOn;
    const auto noting = [&](const MockRequest &request) {
        {
            const std::lock_guard lock(mutex);
            handledOn.insert(QThread::currentThread());
        }
        // Thrown after the thread was noted, so a failing handler counts in handledOn as well.
        if (request.path() == QLatin1String("/broken"))
            throw std::runtime_error("handler broke");
        // conflict has to leave by throwing: if it returned, the ok below would give 200 where the
        // case expects 409.
        if (request.path() == QLatin1String("/refused"))
            request.conflict(QStringLiteral("taken"), QStringLiteral("taken"));
        return MockResponse::ok(json::value(request.path().toStdString()));
    };
    // "/missing" is left out on purpose, so that its request finds no handler and fails with 404.
    for (const char *path : {"/a", "/b", "/broken", "/refused"})
        server.on(QStringLiteral("GET"), QString::fromLatin1(path), noting);

    struct Case
    {
        const char *path;
        int status; // of the answer, or of the ApiException; -1 for another failure
        bool fails;
    };
    const std::vector<Case> cases{{"/a", 200, false},
                                  {"/b", 200, false},
                                  {"/broken", -1, true},
                                  {"/refused", 409, true},
                                  {"/missing", 404, true}};
    // Sized once, before any send: each coroutine keeps a pointer to its element, which a later
    // growth would leave dangling.
    std::vector<WorkerCall> calls(cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i)
        platform::runDetached(
            workerTestSend(&server, get(QString::fromLatin1(cases[i].path)), &calls[i]),
            "send the request");
    // The answers are posted to this thread's loop: none comes within the call.
    for (const WorkerCall &call : calls)
        EXPECT_FALSE(call.outcome.done);
    // The wait also ends when its time runs out, which is why done is asserted again for each call
    // below.
    settleMockTest([&calls] {
        return std::all_of(calls.begin(), calls.end(),
                           [](const WorkerCall &call) { return call.outcome.done; });
    });
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].path);
        const WorkerCall &call = calls[i];
        ASSERT_TRUE(call.outcome.done);
        // Checked for failures too: an exception must come back to the caller's thread just as an
        // answer does.
        EXPECT_EQ(call.resumedOn, QThread::currentThread());
        if (cases[i].fails) {
            ASSERT_TRUE(call.outcome.error);
            EXPECT_EQ(failureStatus(call.outcome.error), cases[i].status);
        } else {
            ASSERT_TRUE(call.outcome.response);
            EXPECT_EQ(call.outcome.response->status, cases[i].status);
        }
    }
    // One thread for every handler, never the caller's.
    ASSERT_EQ(handledOn.size(), 1u);
    // Read without the lock, as every call has ended by now and no handler is left to write.
    EXPECT_NE(*handledOn.begin(), QThread::currentThread());
}

// The persona is fixed when a request is sent, not when its handler runs. The first request may
// still be waiting when setPersona is called, and must answer "owner" all the same.
TEST(MockServerWorkerTest, ARequestActsAsThePersonaItWasSentAs)
{
    MockServer server(std::make_shared<MockContext>(), Persona::Owner);
    server.on(QStringLiteral("GET"), QStringLiteral("/me"), [](const MockRequest &request) {
        return MockResponse::ok(json::value(personaName(request.persona()).toStdString()));
    });
    WorkerCall asOwner;
    platform::runDetached(workerTestSend(&server, get(QStringLiteral("/me")), &asOwner),
                          "send the request");
    server.setPersona(Persona::Manager);
    WorkerCall asManager;
    platform::runDetached(workerTestSend(&server, get(QStringLiteral("/me")), &asManager),
                          "send the request");
    settleMockTest([&] { return asOwner.outcome.done && asManager.outcome.done; });
    ASSERT_TRUE(asOwner.outcome.response && asManager.outcome.response);
    // The body is JSON text, so the quotes around the name are part of it.
    EXPECT_EQ(asOwner.outcome.response->body, "\"owner\"");
    EXPECT_EQ(asManager.outcome.response->body, "\"manager\"");
}

// Every caller ends: answered if its handler ran, else failed as unanswered (status 0), and none
// is resumed into the server that went.
TEST(MockServerWorkerTest, RequestsInFlightWhenTheServerGoesEndAnsweredOrUnanswered)
{
    // Forty handlers sleeping 200 microseconds each keep one worker busy for at least 8 ms, so the
    // server is likely to go while calls still wait.
    constexpr std::size_t kCalls = 40;
    std::atomic<int> handled{0};
    std::vector<WorkerCall> calls(kCalls);
    {
        // Destroyed at the end of this block, while calls and handled, which its handler and
        // callers write to, live on outside it.
        auto server = std::make_unique<MockServer>(std::make_shared<MockContext>());
        server->on(QStringLiteral("GET"), QStringLiteral("/slow"), [&handled](const MockRequest &) {
            ++handled;
            QThread::usleep(200);
            return MockResponse::ok(json::value("done"));
        });
        for (WorkerCall &call : calls)
            platform::runDetached(workerTestSend(server.get(), get(QStringLiteral("/slow")), &call),
                                  "send the request");
    }
    settleMockTest([&calls] {
        return std::all_of(calls.begin(), calls.end(),
                           [](const WorkerCall &call) { return call.outcome.done; });
    });
    int answered = 0;
    for (const WorkerCall &call : calls) {
        ASSERT_TRUE(call.outcome.done);
        if (call.outcome.response) {
            EXPECT_EQ(call.outcome.response->status, 200);
            ++answered;
        } else {
            // A call that is done without a response holds an error, so there is something to
            // rethrow here.
            EXPECT_EQ(failureStatus(call.outcome.error), 0);
        }
    }
    // How the calls split varies from run to run, but the sums must agree: if 3 handlers ran, 3
    // calls are answered and 37 fail with 0.
    EXPECT_EQ(answered, handled.load()) << "a handler that ran was answered, no other";
}

// Reads at most count texts and stops early if the stream ends. A count above what the stream will
// give leaves the coroutine suspended, still holding pointers to the caller's locals. resumedOn
// keeps the thread of the last text and stays untouched if none came.
QCoro::Task<void> workerTestRead(api::ApiStream *stream, std::vector<QString> *texts,
                                 QThread **resumedOn, int count)
{
    for (int i = 0; i < count; ++i) {
        std::optional<QString> text = co_await stream->next();
        if (!text)
            break;
        texts->push_back(*text);
        *resumedOn = QThread::currentThread();
    }
}

// What a handler publishes, and the texts of a stream a handler opens, reach their readers on the
// owner's thread; the reader's cancel reaches the producer on the worker.
TEST(MockServerWorkerTest, StreamsAreFedOnTheOwnersThreadFromTheWorker)
{
    MockServer server(std::make_shared<MockContext>());
    std::atomic<QThread *> handlerOn{nullptr};
    std::atomic<QThread *> cancelledOn{nullptr};
    server.on(QStringLiteral("POST"), QStringLiteral("/tell"), [&](const MockRequest &request) {
        handlerOn = QThread::currentThread();
        server.publish(realtimeChannel(std::nullopt), QStringLiteral("told"));
        (void)request;
        return MockResponse::empty();
    });
    server.onStream(QStringLiteral("GET"), QStringLiteral("/ticks"), [&](const MockRequest &) {
        auto [stream, writer] = api::ApiStream::create();
        writer.push(QStringLiteral("one"));
        writer.push(QStringLiteral("two"));
        writer.setOnCancel([&cancelledOn] { cancelledOn = QThread::currentThread(); });
        // A structured binding is not moved implicitly on return, so without std::move this would
        // ask for a copy.
        return std::move(stream);
    });

    // Opened before "/tell" is sent, so that a reader is there when the handler publishes.
    api::ApiStream realtime = server.stream(get(QStringLiteral("/realtime/stream")));
    std::vector<QString> told;
    QThread *toldOn = nullptr;
    platform::runDetached(workerTestRead(&realtime, &told, &toldOn, 1), "read the stream");
    api::ApiRequest tell = get(QStringLiteral("/tell"));
    tell.method = QStringLiteral("POST");
    WorkerCall call;
    platform::runDetached(workerTestSend(&server, tell, &call), "send the request");
    // Waits for both, as the answer and the published text are separate deliveries.
    settleMockTest([&] { return call.outcome.done && !told.empty(); });
    EXPECT_EQ(told, std::vector<QString>{QStringLiteral("told")});
    EXPECT_EQ(toldOn, QThread::currentThread());
    // Asserted first because a null pointer would pass the inequality below without any handler
    // having run.
    ASSERT_NE(handlerOn.load(), nullptr);
    EXPECT_NE(handlerOn.load(), QThread::currentThread());

    api::ApiStream ticks = server.stream(get(QStringLiteral("/ticks")));
    std::vector<QString> texts;
    QThread *readOn = nullptr;
    platform::runDetached(workerTestRead(&ticks, &texts, &readOn, 2), "read the stream");
    settleMockTest([&texts] { return texts.size() == 2; });
    EXPECT_EQ(texts, (std::vector<QString>{QStringLiteral("one"), QStringLiteral("two")}));
    EXPECT_EQ(readOn, QThread::currentThread());
    ticks.cancel();
    settleMockTest([&cancelledOn] { return cancelledOn.load() != nullptr; });
    // handlerOn was set by the "/tell" handler, so this also shows that both routes share one
    // worker.
    EXPECT_EQ(cancelledOn.load(), handlerOn.load()) << "cancelled where its handler runs";
}

// A stream still open on the worker when the server goes ends for its reader.
TEST(MockServerWorkerTest, AStreamOpenWhenTheServerGoesEnds)
{
    // Declared outside the block so that the reader's end outlives the server.
    api::ApiStream ticks;
    std::atomic<bool> cancelled{false};
    {
        MockServer server(std::make_shared<MockContext>());
        server.onStream(QStringLiteral("GET"), QStringLiteral("/ticks"), [&](const MockRequest &) {
            auto [stream, writer] = api::ApiStream::create();
            writer.push(QStringLiteral("one"));
            writer.setOnCancel([&cancelled] { cancelled = true; });
            return std::move(stream);
        });
        ticks = server.stream(get(QStringLiteral("/ticks")));
        std::vector<QString> first;
        QThread *readOn = nullptr;
        platform::runDetached(workerTestRead(&ticks, &first, &readOn, 1), "read the stream");
        // Having the first text proves that the stream was open before the server goes.
        settleMockTest([&first] { return !first.empty(); });
        ASSERT_EQ(first.size(), 1u);
    }
    // Checked without settling: the producer must have been told by the time the server's
    // destructor returns.
    EXPECT_TRUE(cancelled) << "its producer was told";
    // 0 is the status of the ApiException the next read throws. A plain end would give no status,
    // and a read that never ends gives -1.
    EXPECT_EQ(streamFailureNow(ticks), 0) << "ends as a stream whose service went";
}

TEST(MockServerWorkerTest, AnInlineServerAnswersWithinTheCallOnTheCallersThread)
{
    MockServer server(std::make_shared<MockContext>(), Persona::Owner, MockAnswering::Inline);
    // Needs no atomic, unlike the tests above, because the handler runs on this very thread.
    QThread *handledOn = nullptr;
    server.on(QStringLiteral("GET"), QStringLiteral("/here"), [&handledOn](const MockRequest &) {
        handledOn = QThread::currentThread();
        return MockResponse::ok(json::value("here"));
    });
    WorkerCall call;
    platform::runDetached(workerTestSend(&server, get(QStringLiteral("/here")), &call),
                          "send the request");
    // Nothing turns the event loop before this, so the call must have ended inside runDetached.
    ASSERT_TRUE(call.outcome.done);
    ASSERT_TRUE(call.outcome.response);
    EXPECT_EQ(call.outcome.response->status, 200);
    EXPECT_EQ(handledOn, QThread::currentThread());
}

} // namespace
} // namespace velto::mock
