// Overhead of the bridge: a synchronous rule call against a bare call of the same rule, and an
// asynchronous call answered on the UI thread (one that answers at once, and one that tries the
// service) against a bare hop to a thread of our own and back through the event loop; and requests
// relayed to a loopback service with no event stream open and with 64 open, in paired rounds.
// Prints the figures after the runs.
#include "common/benchmarks.h"

#include "bridge_client/bridge_api.h"
#include "platform/future.h"
#include "till/customer.h"

#include "bridge/wire/runtime.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>

#include <httplib.h>
#include <sys/socket.h>

#include <QCoroTask>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace {

std::map<std::string, double> g_nsPerCall;
// The bridge main initialises; every call goes through it.
std::shared_ptr<velto::bridge_client::DashboardBridge> g_bridge;

void record(benchmark::State &state, const char *name, std::chrono::nanoseconds total)
{
    if (state.iterations() > 0)
        g_nsPerCall[name]
            = static_cast<double>(total.count()) / static_cast<double>(state.iterations());
}

void BM_BareRule(benchmark::State &state)
{
    int64_t total = 123456;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(total);
        benchmark::DoNotOptimize(velto::till::average_ticket(total, 7));
    }
    record(state, "bare", std::chrono::steady_clock::now() - start);
}
BENCHMARK(BM_BareRule);

void BM_SyncRuleOverBridge(benchmark::State &state)
{
    int64_t total = 123456;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(total);
        benchmark::DoNotOptimize(velto::bridge_client::rules::averageTicket(*g_bridge, total, 7));
    }
    record(state, "sync", std::chrono::steady_clock::now() - start);
}
BENCHMARK(BM_SyncRuleOverBridge);

std::shared_ptr<velto::bridge_client::VeltoBridge> g_core;

// One answer awaited on the UI thread: the handler keeps the envelope, notes when it ran and stops
// the loop that waits for it.
struct Awaited
{
    std::optional<QByteArray> envelope;
    std::chrono::steady_clock::time_point answered;
    QEventLoop *loop = nullptr;

    void answer(QByteArray bytes)
    {
        answered = std::chrono::steady_clock::now();
        envelope = std::move(bytes);
        loop->quit();
    }
};

// As the app awaits a call: the UI thread sleeps in its event loop until the answer's handler
// runs, as under QApplication::exec(). Not a loop of processEvents(WaitForMoreEvents): Qt's UNIX
// dispatcher (QT_NO_GLIB=1) delivers the posted answer and then waits again, forever. The figure
// is the time from the call to its handler, so stopping the loop afterwards is not counted.
void awaitAsyncCalls(benchmark::State &state, int32_t function, const char *name)
{
    QEventLoop loop;
    std::chrono::nanoseconds total{0};
    for (auto _ : state) {
        Awaited awaited{{}, {}, &loop};
        const auto asked = std::chrono::steady_clock::now();
        velto::platform::runDetached(
            g_bridge->callAsync(function,
                                [] {
                                    velto::bridge_client::ArgWriter w;
                                    g_bridge->retainCore(g_core->handleId());
                                    w.u64(g_core->handleId());
                                    return w.buffer();
                                }()),
            QCoreApplication::instance(), "call the bridge",
            [&awaited](QByteArray answer) { awaited.answer(std::move(answer)); });
        if (!awaited.envelope)
            loop.exec();
        total += awaited.answered - asked;
        benchmark::DoNotOptimize(*awaited.envelope);
    }
    record(state, name, total);
}

// Reconnect: a task on the library's runtime that tries the service (a refused connection).
void BM_AsyncCallToUiThread(benchmark::State &state)
{
    awaitAsyncCalls(state, 19, "async");
}
// The call runs on the library's threads and answers through the event loop: wall-clock.
BENCHMARK(BM_AsyncCallToUiThread)->UseRealTime();

// The branch list of a core that is signed out: a task on the library's runtime that answers at
// once, so the time is the bridge's own way there and back.
void BM_AsyncHopToUiThread(benchmark::State &state)
{
    awaitAsyncCalls(state, 13, "hop");
}
BENCHMARK(BM_AsyncHopToUiThread)->UseRealTime();

// The floor of a hop: a job handed to a thread of our own, which answers at once with a small
// envelope and wakes the UI thread with one posted event, as the bridge's host does; the UI
// thread waits in its own event loop, and the answer is timed as a bridge call's is. The thread
// lingers after each answer as the library's task workers do, looking for the next job that long
// before it parks: parked, it would pay a wake the bridge no longer pays.
class BareHop
{
public:
    BareHop()
        : m_thread([this] { run(); })
    {}
    ~BareHop()
    {
        m_stopping.store(true);
        {
            std::lock_guard lock(m_mutex);
        }
        m_wake.notify_one();
        m_thread.join();
    }
    BareHop(const BareHop &) = delete;
    BareHop &operator=(const BareHop &) = delete;

    // The answer is handed to `awaited` on the UI thread.
    void ask(Awaited *awaited)
    {
        m_asked.store(awaited);
        bool parked = false;
        {
            std::lock_guard lock(m_mutex);
            parked = m_parked;
        }
        if (parked)
            m_wake.notify_one();
    }

private:
    class Answer : public QEvent
    {
    public:
        Answer(Awaited *awaited, QByteArray bytes)
            : QEvent(type())
            , m_awaited(awaited)
            , m_bytes(std::move(bytes))
        {}
        static QEvent::Type type()
        {
            static const auto registered = static_cast<QEvent::Type>(QEvent::registerEventType());
            return registered;
        }
        void deliver() { m_awaited->answer(std::move(m_bytes)); }

    private:
        Awaited *m_awaited;
        QByteArray m_bytes;
    };
    class Receiver : public QObject
    {
    protected:
        bool event(QEvent *event) override
        {
            if (event->type() != Answer::type())
                return QObject::event(event);
            static_cast<Answer *>(event)->deliver();
            return true;
        }
    };

    // The next job: taken while lingering, else after parking; null once stopping.
    Awaited *next()
    {
        const auto until
            = std::chrono::steady_clock::now() + velto::bridge::Executor::kTaskWorkerLinger;
        while (std::chrono::steady_clock::now() < until && !m_stopping.load())
            if (m_asked.load())
                return m_asked.exchange(nullptr);
        std::unique_lock lock(m_mutex);
        m_parked = true;
        m_wake.wait(lock, [this] { return m_stopping.load() || m_asked.load(); });
        m_parked = false;
        return m_stopping.load() ? nullptr : m_asked.exchange(nullptr);
    }

    void run()
    {
        while (Awaited *awaited = next())
            QCoreApplication::postEvent(&m_receiver, new Answer(awaited, QByteArray(16, 'x')));
    }

    Receiver m_receiver; // lives on the UI thread, which makes the hop
    std::atomic<Awaited *> m_asked{nullptr};
    std::atomic<bool> m_stopping{false};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_parked = false; // guarded by m_mutex
    std::thread m_thread;
};

void BM_BareHopToUiThread(benchmark::State &state)
{
    BareHop hop;
    QEventLoop loop;
    std::chrono::nanoseconds total{0};
    for (auto _ : state) {
        Awaited awaited{{}, {}, &loop};
        const auto asked = std::chrono::steady_clock::now();
        hop.ask(&awaited);
        if (!awaited.envelope)
            loop.exec();
        total += awaited.answered - asked;
        benchmark::DoNotOptimize(*awaited.envelope);
    }
    record(state, "bare hop", total);
}
// The answer comes from another thread through the event loop: wall-clock.
BENCHMARK(BM_BareHopToUiThread)->UseRealTime();

// What the two wakes alone cost when neither side lingers: a thread of our own woken with a
// condition variable and waking the UI thread back with another, no event loop on either side.
void BM_TwoWakes(benchmark::State &state)
{
    std::mutex mutex;
    std::condition_variable asked;
    std::condition_variable answered;
    int turn = 0; // 1: asked, 0: answered, -1: stop; guarded by mutex
    std::thread other([&] {
        std::unique_lock lock(mutex);
        for (;;) {
            asked.wait(lock, [&] { return turn != 0; });
            if (turn < 0)
                return;
            turn = 0;
            answered.notify_one();
        }
    });
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        {
            std::lock_guard lock(mutex);
            turn = 1;
        }
        asked.notify_one();
        std::unique_lock lock(mutex);
        answered.wait(lock, [&] { return turn == 0; });
    }
    record(state, "two wakes", std::chrono::steady_clock::now() - start);
    {
        std::lock_guard lock(mutex);
        turn = -1;
    }
    asked.notify_one();
    other.join();
}
// Two threads waking each other: wall-clock.
BENCHMARK(BM_TwoWakes)->UseRealTime();

// A loopback service: /ping answers at once, /realtime/stream stays open with a comment now
// and then, until the service stops.
class LoopbackService
{
public:
    LoopbackService()
    {
        m_server.new_task_queue = [] { return new httplib::ThreadPool(96); };
        // The library listens with a backlog of 5: 64 streams opening at once overflowed it, and
        // each dropped connection was tried again a second later (seconds on a busy machine).
        // The socket is kept here so that its backlog can be raised once it listens.
        m_server.set_socket_options([this](socket_t socket) {
            httplib::default_socket_options(socket);
            m_socket = socket;
        });
        // Without it the answer's head and body wait on delayed acknowledgements (40 ms each).
        m_server.set_tcp_nodelay(true);
        // Sent as is: the test server brotli-compresses a plain "application/json" answer at its
        // highest quality, which cost more than the whole way through the bridge.
        m_server.Get("/ping", [](const httplib::Request &, httplib::Response &res) {
            res.set_content(R"({"ok":true})", "application/json; charset=utf-8");
        });
        // Each stream holds one of the pool's threads until a ping finds the client gone.
        m_server.Get("/realtime/stream", [this](const httplib::Request &, httplib::Response &res) {
            ++m_streamsHeld;
            res.set_chunked_content_provider(
                "text/event-stream",
                [this](size_t, httplib::DataSink &sink) {
                    std::unique_lock lock(m_mutex);
                    m_changed.wait_for(lock, std::chrono::milliseconds(200),
                                       [this] { return m_stopping; });
                    const std::string ping = ": ping\n\n";
                    return !m_stopping && sink.write(ping.data(), ping.size());
                },
                [this](bool) { --m_streamsHeld; });
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        // Listening again on a listening socket sets its backlog anew.
        if (m_socket != INVALID_SOCKET)
            ::listen(m_socket, 256);
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running())
            std::this_thread::yield();
    }
    ~LoopbackService()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_changed.notify_all();
        m_server.stop();
        m_thread.join();
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    // Streams whose thread the service has not let go yet (a closed one: until its next ping).
    int streamsHeld() const { return m_streamsHeld.load(); }

private:
    httplib::Server m_server;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_stopping = false;
    int m_port = 0;
    socket_t m_socket = INVALID_SOCKET;
    std::atomic<int> m_streamsHeld{0};
    std::thread m_thread;
};

std::shared_ptr<velto::bridge_client::VeltoBridge> g_served;
LoopbackService *g_service = nullptr;
// Rounds whose 64 streams did not all open.
int g_streamsShort = 0;

// Per paired round: nanoseconds per request with no stream open and with 64 open, and their ratio.
std::vector<double> g_quietNs;
std::vector<double> g_busyNs;
std::vector<double> g_roundRatios;

using velto::bench::medianOf;

constexpr int kRequestsPerSide = 500;
constexpr int kRounds = 11;

// Nanoseconds per request of `count` requests relayed one after the other, each awaited as the
// app awaits a call.
double relayRequests(int count)
{
    const velto::bridge_client::ApiCall ping{
        QStringLiteral("GET"), QStringLiteral("/ping"), {}, {}, std::nullopt, {}, {}};
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        velto::bridge_client::ApiReply reply = QCoro::waitFor(g_served->apiRequest(ping));
        benchmark::DoNotOptimize(reply);
    }
    const std::chrono::nanoseconds took = std::chrono::steady_clock::now() - start;
    return static_cast<double>(took.count()) / count;
}

// The requests with 64 streams open. Opening the streams and letting them go are not timed; the
// streams have all ended on this side when it returns. False when they did not all open.
bool relayBesideStreams(double &nsPerRequest)
{
    const velto::bridge_client::ApiCall stream{
        QStringLiteral("GET"), QStringLiteral("/realtime/stream"), {}, {}, std::nullopt, {}, {}};
    int opened = 0;
    int ended = 0;
    std::vector<std::unique_ptr<velto::bridge_client::BridgeStreamListener>> listeners;
    for (int i = 0; i < 64; ++i) {
        velto::bridge_client::StreamSinkCallbacks callbacks;
        callbacks.onItem = [&opened](const velto::bridge_client::ApiStreamItem &item) {
            if (item.opened)
                ++opened;
        };
        callbacks.onDone = [&ended] { ++ended; };
        listeners.push_back(
            g_served->apiStream(stream, QStringLiteral("bench-%1").arg(i), std::move(callbacks)));
    }
    QElapsedTimer waited;
    waited.start();
    while (opened < 64 && waited.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const bool allOpen = opened == 64;
    nsPerRequest = relayRequests(kRequestsPerSide);
    for (int i = 0; i < 64; ++i)
        g_served->apiStreamCancel(QStringLiteral("bench-%1").arg(i));
    // Their handlers count on `ended`: kept until every stream has ended here, which also keeps
    // the library's own work of the closing out of the next requests.
    waited.restart();
    while (ended < 64 && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    listeners.clear();
    return allOpen;
}

// The service notices a closed stream only at its next ping: the next round's 64 streams and
// these would fill its 96 threads and leave its /ping requests queued for one (up to 200 ms each:
// the test service's cost).
void awaitServiceLetStreamsGo()
{
    QElapsedTimer waited;
    waited.start();
    while (g_service->streamsHeld() > 0 && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Per round, requests with no stream open and requests with 64 open, the side that goes first
// taking turns: each round's ratio is read at one speed of the machine, which on a shared machine
// changes from second to second and moved the two sides' separate medians apart.
void BM_RequestsPairedRounds(benchmark::State &state)
{
    bool quietFirst = true;
    for (auto _ : state) {
        double quiet = 0;
        double busy = 0;
        bool allOpen = true;
        if (quietFirst) {
            quiet = relayRequests(kRequestsPerSide);
            allOpen = relayBesideStreams(busy);
        } else {
            allOpen = relayBesideStreams(busy);
            awaitServiceLetStreamsGo();
            quiet = relayRequests(kRequestsPerSide);
        }
        // Not in the figures, which the sides timed themselves.
        awaitServiceLetStreamsGo();
        quietFirst = !quietFirst;
        // Counted rather than skipped: Google Benchmark's statistics crash on a run that skipped
        // with an error. No figure is printed then.
        if (!allOpen)
            ++g_streamsShort;
        g_quietNs.push_back(quiet);
        g_busyNs.push_back(busy);
        g_roundRatios.push_back(busy / quiet);
    }
    state.SetItemsProcessed(state.iterations() * 2 * kRequestsPerSide);
}
// The requests run on the library's threads while this one waits: wall-clock.
BENCHMARK(BM_RequestsPairedRounds)->Iterations(kRounds)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    velto::bridge_client::BridgeInitOptions options;
    // The library's folder is given relative to this program's folder.
    options.libraryDirs = {QDir(QCoreApplication::applicationDirPath())
                               .absoluteFilePath(QStringLiteral(VELTO_BENCH_LIBRARY_DIR))};
    g_bridge = std::make_shared<velto::bridge_client::DashboardBridge>();
    g_bridge->init(options);
    QTemporaryDir dir;
    velto::bridge_client::VeltoConfig config{
        QStringLiteral("http://127.0.0.1:9"), QStringLiteral("prod"),
        dir.filePath(QStringLiteral("bench.db")), QStringLiteral("en"), std::nullopt};
    g_core = QCoro::waitFor(velto::bridge_client::VeltoBridge::newInstance(g_bridge, config));
    LoopbackService service;
    g_service = &service;
    velto::bridge_client::VeltoConfig served{service.url(), QStringLiteral("prod"),
                                             dir.filePath(QStringLiteral("served.db")),
                                             QStringLiteral("en"), std::nullopt};
    g_served = QCoro::waitFor(velto::bridge_client::VeltoBridge::newInstance(g_bridge, served));

    const int checks = velto::bench::runBenchmarks(argc, argv);
    // Each printed target is held; a row a filter left out has no figure (0) and is not held.
    velto::bench::Targets targets("bridge_roundtrip");

    const double bare = g_nsPerCall["bare"];
    std::printf("\nbare rule call:                 %9.1f ns\n", bare);
    std::printf("sync rule call over the bridge: %9.1f ns  (overhead %.1f ns, target < 2000 ns)\n",
                g_nsPerCall["sync"], g_nsPerCall["sync"] - bare);
    if (g_nsPerCall["sync"] > 0)
        targets.hold(g_nsPerCall["sync"] - bare < 2000, "sync rule call overhead");
    std::printf(
        "async call to the UI thread:    %9.1f ns  (a refused connection attempt included)\n",
        g_nsPerCall["async"]);
    std::printf("bare hop to the UI thread:      %9.1f ns  (a lingering thread of our own, a "
                "posted event)\n",
                g_nsPerCall["bare hop"]);
    std::printf("two wakes, no event loop:       %9.1f ns  (a thread of our own there and back)\n",
                g_nsPerCall["two wakes"]);
    std::printf("async hop to the UI thread:     %9.1f ns  (%.2fx the bare hop, overhead %.1f ns; "
                "target < 50000 ns)\n",
                g_nsPerCall["hop"],
                g_nsPerCall["bare hop"] > 0 ? g_nsPerCall["hop"] / g_nsPerCall["bare hop"] : 0.0,
                g_nsPerCall["hop"] - g_nsPerCall["bare hop"]);
    if (g_nsPerCall["hop"] > 0)
        targets.hold(g_nsPerCall["hop"] < 50000, "async hop to the UI thread");
    const double quiet = medianOf(g_quietNs);
    const double busy = medianOf(g_busyNs);
    const double ratio = medianOf(g_roundRatios);
    if (g_streamsShort > 0) {
        targets.hold(false, "requests with 64 streams open: the streams did not all open");
        std::printf("requests through the bridge with 64 streams open: no figure, the streams did "
                    "not all open within 20 s in %d of the rounds\n",
                    g_streamsShort);
    } else if (quiet > 0 && busy > 0) {
        std::printf("requests through the bridge (median of %zu paired rounds): %.0f /s with no "
                    "stream open, %.0f /s with 64 open  (%.2fx, target within 1.2x)\n",
                    g_roundRatios.size(), 1e9 / quiet, 1e9 / busy, ratio);
        targets.hold(ratio <= 1.2, "requests with 64 streams open");
    }
    g_served.reset();
    g_core.reset();
    g_bridge.reset();
    return checks != 0 ? checks : targets.exitCode();
}
