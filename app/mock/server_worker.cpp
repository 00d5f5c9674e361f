// The server's worker: the thread its handlers run on, the requests and streams handed to it, and
// their answers' way back to the callers' threads.
#include "mock/server.h"

#include "mock/server_dispatcher.h"
#include "mock/trace.h"
#include "platform/future.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QTimer>

#include <QCoroTimer>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>

namespace velto::mock {

namespace {

// How often a request the setup still holds back is looked at again.
constexpr std::chrono::milliseconds kSetupPollEvery{2};

} // namespace

// One request handed to the worker. The caller's side sets and clears the receiver; the worker
// posts the caller's resumption to it under the lock, so a caller gone (its task destroyed) is
// never resumed and its request, not yet begun, is not answered.
struct MockServer::Pending
{
    api::ApiRequest request;
    Persona persona = Persona::Owner;
    std::mutex mutex;
    QObject *receiver = nullptr;
    bool answered = false;
    std::coroutine_handle<> waiter;
    std::optional<MockResponse> response;
    std::exception_ptr error;

    [[nodiscard]] bool callerGone()
    {
        const std::lock_guard lock(mutex);
        return !receiver;
    }
    // Once: a second answer (the server's failure as it goes) is dropped.
    void resumeCaller()
    {
        const std::lock_guard lock(mutex);
        if (answered)
            return;
        answered = true;
        if (receiver)
            QMetaObject::invokeMethod(
                receiver,
                [this] {
                    if (std::coroutine_handle<> resumed = std::exchange(waiter, nullptr))
                        resumed.resume();
                },
                Qt::QueuedConnection);
    }
};

// The awaiter of an answer from the worker, in the caller's frame: destroyed with it, it takes
// the receiver (and any resumption posted to it) away. QCoro awaits a copy: each copy's end does
// the same, once.
class MockServer::PendingAnswer
{
public:
    PendingAnswer(MockServer *server, std::shared_ptr<Pending> pending)
        : m_server(server)
        , m_pending(std::move(pending))
    {}
    ~PendingAnswer()
    {
        QObject *receiver = nullptr;
        {
            const std::lock_guard lock(m_pending->mutex);
            receiver = std::exchange(m_pending->receiver, nullptr);
        }
        delete receiver;
    }

    [[nodiscard]] bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiter)
    {
        m_pending->waiter = waiter;
        {
            const std::lock_guard lock(m_pending->mutex);
            m_pending->receiver = new QObject;
        }
        QObject *home = m_server->workerHome();
        ++m_server->m_queuedAnswers;
        {
            const std::lock_guard lock(m_server->m_workerMutex);
            std::erase_if(m_server->m_inFlight, [](const auto &weak) { return weak.expired(); });
            m_server->m_inFlight.push_back(m_pending);
        }
        QMetaObject::invokeMethod(
            home, [server = m_server, pending = m_pending] { server->answerOnWorker(pending); },
            Qt::QueuedConnection);
    }
    MockResponse await_resume()
    {
        if (m_pending->error)
            std::rethrow_exception(m_pending->error);
        return std::move(*m_pending->response);
    }

private:
    MockServer *m_server;
    std::shared_ptr<Pending> m_pending;
};

// A stream other than the realtime one: opened and read on the worker, its texts handed to the
// reader on the owner's thread.
struct MockServer::StreamRelay
{
    api::ApiRequest request;
    Persona persona = Persona::Owner;
    // The owner's thread's.
    api::ApiStreamWriter writer;
    // The worker's.
    std::shared_ptr<api::ApiStream> inner;
    std::atomic<bool> cancelled{false};
    // Texts posted to the owner's thread and handed to the reader there.
    std::mutex mutex;
    std::condition_variable handedOver;
    quint64 sent = 0;
    quint64 taken = 0;
};

MockServer::~MockServer()
{
    finishBackgroundWork();
    stopWorker();
    // What handlers published and the relays' texts not yet handed on are dropped with it.
    m_home.reset();
    for (auto &[channel, writers] : m_sinks) {
        for (api::ApiStreamWriter &writer : writers)
            writer.finish();
    }
    for (const auto &relay : m_relays)
        relay->writer.fail(std::make_exception_ptr(
            api::ApiException(0, std::nullopt, QStringLiteral("The demo service stopped"))));
}

void MockServer::finishBackgroundWork()
{
    // The setup worker and the warm-ups use this server until they end; a process that quits
    // awaits no more answers, so the worker need not wait for them to go quiet.
    m_finishing = true;
    if (const std::shared_ptr<QThread> worker = setupWorker())
        worker->wait();
    // Waited for outside the lock: a warm-up may start another as it ends.
    for (;;) {
        std::vector<QThread *> running;
        {
            const std::lock_guard lock(m_warmersMutex);
            for (const auto &thread : m_warmers) {
                if (!thread->isFinished())
                    running.push_back(thread.get());
            }
        }
        if (running.empty())
            return;
        for (QThread *thread : running)
            thread->wait();
    }
}

bool MockServer::onOwnerThread() const
{
    return QThread::currentThread() == m_home->thread();
}

QObject *MockServer::workerHome()
{
    const std::lock_guard lock(m_workerMutex);
    if (!m_worker) {
        m_worker = std::make_unique<QThread>();
        m_worker->setObjectName(QStringLiteral("demo service"));
        // A request wakes the worker as a condition variable wakes a parked thread.
        m_worker->setEventDispatcher(new MockWorkerDispatcher);
        m_workerHome = new QObject;
        m_workerHome->moveToThread(m_worker.get());
        m_worker->start();
    }
    return m_workerHome;
}

void MockServer::stopWorker()
{
    QObject *home = nullptr;
    {
        const std::lock_guard lock(m_workerMutex);
        home = m_workerHome;
    }
    if (!home)
        return;
    m_stopping = true;
    // After the handler running now: the streams it reads are cancelled there, so their readers
    // end, then its loop stops. Jobs queued behind are not begun.
    if (QCoreApplication::instance()) {
        QMetaObject::invokeMethod(
            home,
            [this] {
                for (const auto &relay : m_relays) {
                    if (relay->inner)
                        relay->inner->cancel();
                }
                QThread::currentThread()->quit();
            },
            Qt::QueuedConnection);
    } else {
        // Torn down after the application object (at exit): a posted call is never delivered
        // then, and nobody reads the streams any more.
        m_worker->quit();
    }
    m_worker->wait();
    delete m_workerHome;
    m_workerHome = nullptr;
    // The requests it had not answered fail as unanswered, on their callers' threads.
    std::vector<std::weak_ptr<Pending>> inFlight;
    {
        const std::lock_guard lock(m_workerMutex);
        inFlight = std::move(m_inFlight);
    }
    for (const auto &weak : inFlight) {
        if (const std::shared_ptr<Pending> pending = weak.lock()) {
            if (!pending->response && !pending->error)
                pending->error = std::make_exception_ptr(api::ApiException(
                    0, std::nullopt,
                    QStringLiteral("The demo service stopped before it answered")));
            pending->resumeCaller();
        }
    }
}

void MockServer::answerOnWorker(const std::shared_ptr<Pending> &pending)
{
    // The server is going and fails what it has not begun; a caller gone asks nothing more.
    const auto ended = [this] {
        m_lastAnswerAt = std::chrono::steady_clock::now().time_since_epoch().count();
        --m_queuedAnswers;
    };
    if (m_stopping || pending->callerGone()) {
        ended();
        return;
    }
    if (!mayAnswer(pending->request.method.toUpper(), pending->request.path)) {
        QTimer::singleShot(kSetupPollEvery, m_workerHome,
                           [this, pending] { answerOnWorker(pending); });
        return;
    }
    bool quietDue = false;
    try {
        quietDue = setUpHere();
        pending->response = answer(pending->request, pending->persona);
    } catch (...) {
        pending->error = std::current_exception();
    }
    // Both are posted to the owner's thread: a quiet this answer's setup brought comes after the
    // answer, and the setup worker sees the answer ended only once it is on its way.
    pending->resumeCaller();
    if (quietDue)
        sayQuiet();
    ended();
}

QCoro::Task<MockResponse> MockServer::respond(api::ApiRequest request)
{
    if (demoTraceOn())
        demoTrace(qPrintable(QStringLiteral("request ") + request.path));
    const Persona persona = m_persona;
    // An answer posted back needs the caller's event loop: without an application there is none.
    if (m_answering == MockAnswering::OnWorker && QCoreApplication::instance()) {
        auto pending = std::make_shared<Pending>();
        pending->request = std::move(request);
        pending->persona = persona;
        PendingAnswer answered(this, std::move(pending));
        // Nothing of the server is touched after this: it may be gone when the answer comes.
        MockResponse response = co_await answered;
        co_return response;
    }
    // Awaited, not waited for: the UI thread keeps painting while the worker seeds.
    const QString method = request.method.toUpper();
    while (!mayAnswer(method, request.path))
        co_await QCoro::sleepFor(kSetupPollEvery);
    // The quiet is posted: the answer reaches its caller first.
    runDeferredSetup();
    co_return answer(request, persona);
}

QCoro::Task<api::ApiResponse> MockServer::send(api::ApiRequest request)
{
    const MockRefusalWords words = m_words;
    QCoro::Task<MockResponse> task = respond(std::move(request));
    const MockResponse response = co_await task;
    if (response.status >= 400)
        throw exceptionOf(response, words);
    co_return api::ApiResponse{response.status, response.headers, response.body};
}

api::ApiStream MockServer::openStream(const api::ApiRequest &request, Persona persona)
{
    runDeferredSetup();
    const QString method = request.method.toUpper();
    const auto found = match(method, request.path, true);
    try {
        if (!found)
            throw MockHttpError(MockResponse::notFound(method + QLatin1Char(' ') + request.path));
        return found->route->streamHandler(requestOf(request, found->params, persona));
    } catch (const MockHttpError &error) {
        return api::ApiStream::failed(
            std::make_exception_ptr(exceptionOf(error.response(), m_words)));
    }
}

void MockServer::handOver(const std::shared_ptr<StreamRelay> &relay, std::function<void()> step)
{
    std::unique_lock lock(relay->mutex);
    const quint64 mine = ++relay->sent;
    QMetaObject::invokeMethod(
        m_home.get(),
        [relay, step = std::move(step)] {
            step();
            {
                const std::lock_guard taken(relay->mutex);
                ++relay->taken;
            }
            relay->handedOver.notify_all();
        },
        Qt::QueuedConnection);
    // The worker, not the owner, waits: a text is handed over before the next is read, so a
    // reader that cancels on a text stops its producer there, as when both shared one thread.
    // Never past the server's going, when the owner's thread waits for this one.
    while (relay->taken < mine && !m_stopping)
        relay->handedOver.wait_for(lock, std::chrono::milliseconds(5));
}

QCoro::Task<void> MockServer::readRelayed(std::shared_ptr<StreamRelay> relay)
{
    // A function, not a lambda's own type: GCC gives a coroutine frame's lambda no linkage.
    const std::function<api::ApiStreamWriter()> writerOf
        = [weak = std::weak_ptr<StreamRelay>(relay)] {
              const std::shared_ptr<StreamRelay> held = weak.lock();
              return held ? held->writer : api::ApiStreamWriter();
          };
    try {
        while (std::optional<QString> text = co_await relay->inner->next()) {
            handOver(relay, [writerOf, text = std::move(*text)] { writerOf().push(text); });
            if (relay->cancelled || m_stopping) {
                relay->inner->cancel();
                co_return;
            }
        }
    } catch (...) {
        handOver(relay,
                 [writerOf, failure = std::current_exception()] { writerOf().fail(failure); });
        co_return;
    }
    handOver(relay, [writerOf] { writerOf().finish(); });
}

void MockServer::relayOnWorker(const std::shared_ptr<StreamRelay> &relay)
{
    if (m_stopping || relay->cancelled)
        return;
    relay->inner = std::make_shared<api::ApiStream>(openStream(relay->request, relay->persona));
    // Runs on by itself; the worker's stop cancels what it reads, which ends it.
    platform::runDetached(readRelayed(relay), "read the relayed stream");
}

api::ApiStream MockServer::stream(api::ApiRequest request)
{
    const Persona persona = m_persona;
    const bool realtime = isRealtimeStream(request);
    // The realtime stream is the server's own and needs no setup: it opens at once, so the UI
    // thread never waits for the seeding worker here.
    if (realtime && !onSetupWorker() && (m_answering == MockAnswering::OnWorker || setupWorker()))
        return openRealtime(requestOf(request, {}, persona));
    if (m_answering == MockAnswering::Inline || !QCoreApplication::instance())
        return openStream(request, persona);
    // Another route's stream is opened and read on the worker, as its handler reads the tables.
    auto [outer, writer] = api::ApiStream::create();
    auto relay = std::make_shared<StreamRelay>();
    relay->request = std::move(request);
    relay->persona = persona;
    relay->writer = writer;
    std::erase_if(m_relays, [](const auto &held) { return held->writer.isEnded(); });
    m_relays.push_back(relay);
    QObject *home = workerHome();
    writer.setOnCancel([relay, home] {
        relay->cancelled = true;
        QMetaObject::invokeMethod(
            home,
            [relay] {
                if (relay->inner)
                    relay->inner->cancel();
            },
            Qt::QueuedConnection);
    });
    QMetaObject::invokeMethod(
        home, [this, relay] { relayOnWorker(relay); }, Qt::QueuedConnection);
    return std::move(outer);
}

} // namespace velto::mock
