/*
 * Checks the ports that stand in for the real session, offline store and transport while the core
 * is still opening. Calls made on them wait on a shared CoreOpening; once it opens they run
 * against the recording ports, and if it fails they fail or are dropped. The recording ports write
 * to one log, so a test can compare the order of calls across ports as well as their answers. The
 * real ports have to be set before the opening is settled, which Held::open does. The last test
 * covers a gateway that calls its inner gateway at once and holds back only the answers that carry
 * a session.
 */
#include "velto_dashboard/real/held_ports.h"

#include "platform/testing/run_task.h"

#include <QCoroTask>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace velto::app;
using velto::platform::testing::runTask;
using velto::platform::testing::settleOnce;

namespace {

// Records every call in one log, so the order across ports shows.
using Log = std::shared_ptr<std::vector<QString>>;

// Logs each call before answering, so the log shows when a call reached the gateway even if its
// answer is held back further out.
class RecordingGateway : public velto::state::SessionGateway
{
public:
    explicit RecordingGateway(Log log)
        : m_log(std::move(log))
    {}
    QCoro::Task<std::optional<velto::state::SessionInfo>> restore() override
    {
        m_log->push_back("restore");
        if (signedOut)
            co_return std::nullopt;
        velto::state::SessionInfo info;
        info.user.id = "u1";
        co_return info;
    }
    QCoro::Task<velto::state::SessionInfo> signIn(QString email, QString,
                                                  std::optional<QString>) override
    {
        m_log->push_back("signIn " + email);
        velto::state::SessionInfo info;
        // The email comes back as the user's id, so a test can tell this answer from the "u1" that
        // restore() gives.
        info.user.id = email;
        co_return info;
    }
    QCoro::Task<> signOut() override
    {
        m_log->push_back("signOut");
        co_return;
    }
    QCoro::Task<> applyScope(std::optional<QString> orgId, std::optional<QString>) override
    {
        m_log->push_back("scope " + orgId.value_or("-"));
        co_return;
    }
    bool signedOut = false;

private:
    Log m_log;
};

// Gives fixed answers that differ by method, "fresh" from recent() and "old" from saved(), so a
// read forwarded to the wrong one shows.
class RecordingCache : public velto::state::OfflineCache
{
public:
    explicit RecordingCache(Log log)
        : m_log(std::move(log))
    {}
    void claim(const QString &userId) override { m_log->push_back("claim " + userId); }
    void wipe() override { m_log->push_back("wipe"); }
    void forgetRecent() override { m_log->push_back("forgetRecent"); }
    std::optional<QByteArray> recent(std::int64_t, const velto::state::CacheRequest &request,
                                     const velto::state::CacheScope &,
                                     const std::optional<QString> &) override
    {
        m_log->push_back("recent " + request.path);
        return QByteArray("fresh");
    }
    std::optional<velto::state::SavedAnswer> saved(const velto::state::CacheRequest &request,
                                                   const velto::state::CacheScope &,
                                                   const std::optional<QString> &) override
    {
        m_log->push_back("saved " + request.path);
        return velto::state::SavedAnswer{"old", 5};
    }
    void save(std::int64_t nowMs, const QByteArray &body,
              const std::vector<velto::state::ApiPair> &, const velto::state::CacheRequest &request,
              const velto::state::CacheScope &) override
    {
        // Thrown before the log is written, so a failed save leaves no entry.
        if (throwOnSave)
            throw std::runtime_error("disk full");
        m_log->push_back(
            QStringLiteral("save %1 %2 %3").arg(request.path, QString::fromUtf8(body)).arg(nowMs));
    }
    std::optional<velto::state::PathZone> zoneOf(const QString &) override
    {
        return velto::state::PathZone{"b1"};
    }
    bool throwOnSave = false;

private:
    Log m_log;
};

// Answers every request with its path; a stream gives the path's texts and then ends.
class RecordingTransport : public velto::api::ApiTransport
{
public:
    explicit RecordingTransport(Log log)
        : m_log(std::move(log))
    {}
    QCoro::Task<velto::api::ApiResponse> send(velto::api::ApiRequest request) override
    {
        m_log->push_back("send " + request.path);
        velto::api::ApiResponse response;
        response.status = 200;
        response.body = request.path.toUtf8();
        co_return response;
    }
    velto::api::ApiStream stream(velto::api::ApiRequest request) override
    {
        m_log->push_back("stream " + request.path);
        auto [stream, writer] = velto::api::ApiStream::create();
        // Holds the log itself rather than this object, so a cancel can still be recorded after
        // the transport has gone.
        writer.setOnCancel([log = m_log] { log->push_back("stream cancelled"); });
        if (!keepOpen) {
            writer.push("a");
            writer.push("b");
            writer.finish();
        }
        // Kept so that a test with keepOpen set can push texts while the stream is being read.
        open = writer;
        // A structured binding is not moved implicitly on return, so the move has to be spelled
        // out.
        return std::move(stream);
    }
    bool keepOpen = false;
    velto::api::ApiStreamWriter open;

private:
    Log m_log;
};

velto::api::ApiRequest get(const QString &path)
{
    velto::api::ApiRequest request;
    request.method = "GET";
    request.path = path;
    return request;
}

// Takes the stream by value, so the coroutine owns it for as long as it reads. It returns once
// next() gives nothing, and a failure of the stream comes out of the returned task.
QCoro::Task<std::vector<QString>> readAll(velto::api::ApiStream stream)
{
    std::vector<QString> texts;
    while (auto text = co_await stream.next())
        texts.push_back(*text);
    co_return texts;
}

// The three held ports share one opening, so a single opened() or failed() settles them all. The
// order of the fields matters: the later initialisers use log and opening, which must already be
// built.
struct Held
{
    Log log = std::make_shared<std::vector<QString>>();
    std::shared_ptr<CoreOpening> opening = std::make_shared<CoreOpening>();
    std::shared_ptr<HeldSessionGateway> session = std::make_shared<HeldSessionGateway>(opening);
    std::shared_ptr<HeldOfflineCache> cache = std::make_shared<HeldOfflineCache>(opening);
    std::shared_ptr<HeldTransport> transport = std::make_shared<HeldTransport>(opening);
    // The real cache and transport are made up front, unlike the gateway, so that a test can set
    // their switches before open().
    std::shared_ptr<RecordingCache> realCache = std::make_shared<RecordingCache>(log);
    std::shared_ptr<RecordingTransport> realTransport = std::make_shared<RecordingTransport>(log);

    // What boot does once the core is open.
    void open()
    {
        // Each port gets its target before opened() is called, because that call lets the waiting
        // calls run and they need somewhere to go.
        session->forwardTo(std::make_shared<RecordingGateway>(log));
        cache->forwardTo(realCache);
        transport->forwardTo(realTransport);
        opening->opened();
    }
};

const velto::state::CacheScope kScope{"u1", std::nullopt, std::nullopt};

} // namespace

TEST(HeldPorts, CallsMadeBeforeTheOpenWaitAndThenRunInTheOrderMade)
{
    Held held;
    // A QCoro task starts running when it is called, so this call takes its place in the queue
    // here and not when its result is awaited below.
    auto restoring = held.session->restore();
    held.cache->claim("u1");
    auto signingIn = held.session->signIn("a@b.test", "pw", std::nullopt);
    // Interleaved with the session calls on purpose: a separate queue for each port would keep its
    // own order and still lose the order between ports.
    held.cache->save(7, "body", {}, {"GET", "/x", {}, {}}, kScope);
    auto sending = held.transport->send(get("/orders"));
    settleOnce();
    // Nothing reaches a port that does not exist yet, and the UI thread was never held.
    EXPECT_TRUE(held.log->empty());
    EXPECT_FALSE(restoring.isReady());

    held.open();
    // Compared with no turn of the event loop after open(), so the waiting calls must have reached
    // the real ports by the time opened() returns. The save is logged as path, body and time:
    // "save /x body 7".
    EXPECT_EQ(*held.log, (std::vector<QString>{"restore", "claim u1", "signIn a@b.test",
                                               "save /x body 7", "send /orders"}));
    EXPECT_EQ(runTask(std::move(restoring))->user.id, "u1");
    EXPECT_EQ(runTask(std::move(signingIn)).user.id, "a@b.test");
    EXPECT_EQ(runTask(std::move(sending)).body, "/orders");

    // Once open, calls go straight through.
    held.log->clear();
    held.cache->wipe();
    runTask(held.session->applyScope("o1", std::nullopt));
    EXPECT_EQ(*held.log, (std::vector<QString>{"wipe", "scope o1"}));
}

TEST(HeldPorts, OfflineReadsFindNothingBeforeTheOpenAndTheStoreAfter)
{
    Held held;
    const velto::state::CacheRequest request{"GET", "/menu", {}, {}};
    // Cache reads return their answer directly and cannot wait, so before the open they must come
    // back as a miss. The caller then goes on as if nothing were saved.
    EXPECT_FALSE(held.cache->recent(1, request, kScope, std::nullopt));
    EXPECT_FALSE(held.cache->saved(request, kScope, std::nullopt));
    EXPECT_FALSE(held.cache->zoneOf("/menu"));
    EXPECT_TRUE(held.log->empty());

    held.open();
    EXPECT_EQ(held.cache->recent(1, request, kScope, std::nullopt), QByteArray("fresh"));
    EXPECT_EQ(held.cache->saved(request, kScope, std::nullopt)->body, "old");
    EXPECT_EQ(held.cache->zoneOf("/menu")->branchId, "b1");
}

TEST(HeldPorts, AFailedQueuedWriteDoesNotStopTheOnesAfterIt)
{
    Held held;
    held.realCache->throwOnSave = true;
    held.cache->save(1, "lost", {}, {"GET", "/x", {}, {}}, kScope);
    held.cache->claim("u2");
    auto restoring = held.session->restore();
    held.open();
    // The save threw before logging, so its absence here is expected. What counts is that the
    // claim and the restore queued behind it still ran, in order.
    EXPECT_EQ(*held.log, (std::vector<QString>{"claim u2", "restore"}));
    EXPECT_TRUE(runTask(std::move(restoring)));
}

TEST(HeldPorts, AFailedOpenFailsTheWaitingCallsAndDropsTheQueuedWrites)
{
    Held held;
    auto restoring = held.session->restore();
    auto sending = held.transport->send(get("/orders"));
    held.cache->claim("u1");
    // Travels as an exception pointer, so the waiting calls rethrow the original error with its
    // type and text.
    held.opening->failed(std::make_exception_ptr(std::runtime_error("store is corrupt")));

    // Caught by hand because EXPECT_THROW checks only the type, and the message has to survive
    // too.
    try {
        (void)runTask(std::move(restoring));
        ADD_FAILURE() << "a held call succeeded after a failed open";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "store is corrupt");
    }
    EXPECT_THROW((void)runTask(std::move(sending)), std::runtime_error);
    // Calls after the failure fail at once; writes are dropped.
    EXPECT_THROW((void)runTask(held.session->signOut()), std::runtime_error);
    // Returns nothing, so it has no way to report the failure through a task and must simply not
    // throw.
    held.cache->wipe();
    EXPECT_THROW((void)runTask(readAll(held.transport->stream(get("/live")))), std::runtime_error);
    // A later success cannot revive it.
    held.open();
    // Empty even though open() has now set real ports: neither the queued claim nor the later wipe
    // is replayed.
    EXPECT_TRUE(held.log->empty());
}

TEST(HeldPorts, AStreamOpensNothingBeforeItsFirstReadAndThenWaitsForTheOpen)
{
    Held held;
    auto stream = held.transport->stream(get("/live"));
    held.open();
    // Open, but not yet read: the service is not asked.
    EXPECT_TRUE(held.log->empty());
    EXPECT_EQ(runTask(readAll(std::move(stream))), (std::vector<QString>{"a", "b"}));
    EXPECT_EQ(*held.log, (std::vector<QString>{"stream /live"}));

    // Read before the open: the stream reaches the service once the core is open.
    Held early;
    // readAll runs up to its first wait straight away, so this stream has been asked for a text
    // before the open, unlike the one above.
    auto reading = readAll(early.transport->stream(get("/early")));
    settleOnce();
    EXPECT_TRUE(early.log->empty());
    early.open();
    EXPECT_EQ(runTask(std::move(reading)), (std::vector<QString>{"a", "b"}));
    EXPECT_EQ(*early.log, (std::vector<QString>{"stream /early"}));
}

TEST(HeldPorts, CancellingAHeldStreamCancelsTheRealOneOrNeverOpensIt)
{
    // Cancelled while waiting for the open: the service is never asked.
    Held waiting;
    {
        auto stream = waiting.transport->stream(get("/live"));
        // Asking for a text is what makes the stream wait for the opening; without it the cancel
        // would only test a stream that was never read.
        auto reading = stream.next();
        (void)reading;
        stream.cancel();
    }
    waiting.open();
    settleOnce();
    EXPECT_TRUE(waiting.log->empty());

    // Cancelled once the real stream runs: the cancel reaches it.
    Held running;
    // Without this the real stream would finish by itself after two texts and leave nothing to
    // cancel.
    running.realTransport->keepOpen = true;
    // Shared between the reading coroutine and the test, which has to cancel the stream while the
    // reader is suspended on it.
    auto stream = std::make_shared<velto::api::ApiStream>(running.transport->stream(get("/live")));
    auto reader = [](std::shared_ptr<velto::api::ApiStream> s) -> QCoro::Task<int> {
        int count = 0;
        while (co_await s->next())
            ++count;
        co_return count;
    };
    auto reading = reader(stream);
    running.open();
    settleOnce();
    // Pushed through the real stream's writer, so it reaches the reader only if the held stream
    // passes on what the real one gives.
    running.realTransport->open.push("x");
    settleOnce();
    stream->cancel();
    // Only "x" was counted. The cancel ends the reader's pending next() with nothing, so the task
    // completes instead of waiting forever.
    EXPECT_EQ(runTask(std::move(reading)), 1);
    EXPECT_EQ(*running.log, (std::vector<QString>{"stream /live", "stream cancelled"}));
}

// Signed out, the sign-in page is decided at once; a session's answer waits for the opening, and
// a failed opening fails it rather than showing pages that cannot work.
TEST(GatedSession, OnlyASessionWaitsForTheOpening)
{
    struct Case
    {
        const char *what;
        bool signedOut;
        bool settle; // settle the opening: open, or failed
        bool fail;
    };
    const Case cases[] = {
        {"signed out, nothing settled", true, false, false},
        {"a session, then open", false, true, false},
        {"a session, then a failed opening", false, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto log = std::make_shared<std::vector<QString>>();
        auto inner = std::make_shared<RecordingGateway>(log);
        inner->signedOut = c.signedOut;
        auto opening = std::make_shared<CoreOpening>();
        auto gated = std::make_shared<GatedSessionGateway>(inner, opening);
        auto restoring = gated->restore();
        auto signingIn = gated->signIn("a@b.test", "pw", std::nullopt);
        // Signing out and the scope never wait.
        auto signingOut = gated->signOut();
        settleOnce();
        EXPECT_TRUE(signingOut.isReady());
        // The sign-in has already reached the inner gateway, although its answer is not ready: the
        // gate delays the result, not the call.
        EXPECT_EQ(*log, (std::vector<QString>{"restore", "signIn a@b.test", "signOut"}));
        if (c.signedOut) {
            // Asserted rather than expected, because running an unready task here would wait for
            // an opening that nobody has settled yet.
            ASSERT_TRUE(restoring.isReady());
            EXPECT_FALSE(runTask(std::move(restoring)));
            // Signing in leads to a session's pages: it waits all the same.
            EXPECT_FALSE(signingIn.isReady());
            opening->opened();
            EXPECT_EQ(runTask(std::move(signingIn)).user.id, "a@b.test");
            continue;
        }
        EXPECT_FALSE(restoring.isReady());
        EXPECT_FALSE(signingIn.isReady());
        if (c.fail) {
            // Both inner calls had succeeded, so these errors can only come from the opening.
            opening->failed(std::make_exception_ptr(std::runtime_error("no library")));
            EXPECT_THROW((void)runTask(std::move(restoring)), std::runtime_error);
            EXPECT_THROW((void)runTask(std::move(signingIn)), std::runtime_error);
        } else {
            opening->opened();
            EXPECT_EQ(runTask(std::move(restoring))->user.id, "u1");
            EXPECT_EQ(runTask(std::move(signingIn)).user.id, "a@b.test");
        }
    }
}
