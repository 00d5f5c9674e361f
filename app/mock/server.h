// The in-process mock service: a transport of the service client that answers from a route table
// of handlers instead of the network. Feature areas register their handlers by operation id, one
// owner per operation; each request acts as the server's current persona. Answers of
// status 400 and above reach the caller as ApiException carrying the error envelope. The event
// stream GET /realtime/stream is built in: it carries what handlers publish on the requested
// branch's realtime channel. Made, set up and read on one thread (the UI thread), the owner's;
// the handlers run on a worker thread of the server's own, one after another, and each answer
// reaches its caller on the caller's thread, as an answer over the network would. Answers due when
// the server goes fail as no answer (status 0).
#pragma once

#include "api/transport.h"
#include "mock/request.h"
#include "mock/response.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QThread>

#include <QCoroTask>

#include <atomic>
#include <chrono>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <tuple>
#include <vector>

namespace velto::mock {

using MockHandler = std::function<MockResponse(const MockRequest &)>;
using MockStreamHandler = std::function<api::ApiStream(const MockRequest &)>;
// The translated text of a refusal code with its vars, or nullopt to keep the service's message.
// An owner answers an operation alone: a second owner is a MockArgumentError. A fallback answers
// only while no owner does: it never replaces a route, and an owner registered later replaces it.
enum class MockRole { Owner, Fallback };
using MockRefusalWords
    = std::function<std::optional<QString>(const QString &code, const boost::json::object &vars)>;

// Where handlers run: on the server's worker thread (the app, the benchmarks), or inline on the
// requesting thread within the call, for tests that read a handler's state from inside it.
enum class MockAnswering { OnWorker, Inline };

class MockServer : public api::ApiTransport
{
public:
    explicit MockServer(std::shared_ptr<MockContext> context, Persona persona = Persona::Owner,
                        MockAnswering answering = MockAnswering::OnWorker);
    ~MockServer() override;
    MockServer(const MockServer &) = delete;
    MockServer &operator=(const MockServer &) = delete;

    [[nodiscard]] MockContext &context() const { return *m_context; }
    [[nodiscard]] Persona persona() const { return m_persona; }
    // Requests sent from now on act as persona.
    void setPersona(Persona persona) { m_persona = persona; }
    void setRefusalWords(MockRefusalWords words) { m_words = std::move(words); }
    [[nodiscard]] MockAnswering answering() const { return m_answering; }

    // Work that fills the server (seeds, registrars), run in order just before the first request,
    // stream or route query: demo start-up paints the sign-in page without waiting for the seed.
    // A step that throws is logged and skipped; the routes it did not register answer 404.
    void deferSetup(std::function<void(MockServer &)> setup);
    // Runs the setup deferred so far on a worker thread, then loads every lazy table beside it, so
    // the seed is built while the sign-in page is shown; requests await the worker (route queries
    // and streams wait for it) instead of running the setup themselves. Nothing else may use the
    // server's tables until then.
    void startSetupInBackground();
    // Work that only makes later answers faster and is safe on any thread (building the demo
    // seed, filling a thread-safe cache): started on a thread of its own when the setup runs in
    // the background, dropped otherwise. Requests do not wait for it.
    void warmUp(std::function<void()> work);
    // Work that reads the loaded tables so that later answers are faster, registered by a setup
    // step: run once the setup steps are done, side by side with the other such works (the first
    // on the worker itself) and with the loading of the tables no step has read yet (a work that
    // reads one waits for its load), so it only reads tables and keeps what it makes to itself;
    // dropped when the setup runs on the requesting thread, whose first answer then does that
    // work itself. A work may add another from whichever thread it runs on: it runs in the next
    // round.
    void whenLoaded(std::function<void()> work);
    // A work of whenLoaded that only the answers of these operations need: it runs beside the
    // others, but the first answers wait only for those; a request to one of the operations, or
    // one that is not a GET (it may change what the work reads), awaits it too. It only reads the
    // loaded tables and the seed.
    void whenLoadedFor(const std::vector<std::string_view> &operationIds,
                       std::function<void()> work);
    // A work of whenLoadedFor for answers the first screen does not ask: it starts once the first
    // screen's answers are out (or a request awaits it), so that it does not take the processors
    // the works of those answers run on.
    void whenLoadedLater(const std::vector<std::string_view> &operationIds,
                         std::function<void()> work);
    // How long the works of whenLoadedLater wait at most for the first screen's answers to go
    // quiet (a second unless set); set before the setup starts.
    void setLongestQuietWait(std::chrono::milliseconds atMost) { m_longestQuietWait = atMost; }
    // A setup step's long fill of tables no other step reads: when the setup runs in the
    // background, left until the first screen's answers are out or an answer uses one of the
    // tables (MockDb::fillLater), else run here and now.
    void fillLater(const std::vector<QString> &tables, std::function<void()> fill);
    // A work of whenLoaded that need not wait for every step: on a thread of its own once the
    // steps of the areas that claim these tables (MockDb::claimTables) have registered, beside
    // the steps after them, which must not change those tables. The works of whenLoaded and the
    // first answers wait for it. Dropped when the setup runs on the requesting thread.
    void whenRegistered(const std::vector<QString> &tables, std::function<void()> work);
    // Runs the action on the owner's thread once the setup has answered the first screen and the
    // answers have gone quiet (where the works left for later start), or once a setup run on a
    // requesting thread is done; on the next turn when that has passed already. Dropped when the
    // server goes first. For work of the process that the first screen need not wait for.
    void whenAnswersQuiet(std::function<void()> action);
    // Said by registerMockAreas once an area's answers are registered.
    void registered(const QString &areaId);
    // Whether the deferred setup has run and no warm-up still runs: requests made now are answered
    // without waiting for either.
    [[nodiscard]] bool isSetUp() const;
    // Waits for the setup worker and the warm-ups to end: for a process that quits while they
    // still run, before the tables they read are destroyed with the program. The quiet is not
    // awaited then: what waits for it starts at once.
    void finishBackgroundWork();
    // The clock runs from `since` once the setup is done: the seed is made at the fixed instant,
    // every answer after it at the instant plus the real time passed since `since`.
    void runClockFrom(std::chrono::steady_clock::time_point since) { m_clockSince = since; }

    // Registers by the operations table's method and template; an unknown id, or a second owner of
    // the operation, is a MockArgumentError.
    void onOperation(std::string_view operationId, MockHandler handler,
                     MockRole role = MockRole::Owner);
    // By method and template, for routes outside the operations table. Two templates that differ
    // only in their parameters' names are one route.
    void on(const QString &method, const QString &pathTemplate, MockHandler handler,
            MockRole role = MockRole::Owner);
    void onStream(const QString &method, const QString &pathTemplate, MockStreamHandler handler);
    // Whether a route of that method (any case) and template is registered, whatever its
    // parameters are named.
    [[nodiscard]] bool handles(const QString &method, const QString &pathTemplate) const;
    // Whether the operation's route is registered; false for an unknown id.
    [[nodiscard]] bool answers(std::string_view operationId) const;
    // method + " " + template, in registration order.
    [[nodiscard]] QStringList routes() const;
    // Hands data to the open streams of the channel, on the owner's thread; dropped when none is
    // open. Any thread.
    void publish(const QString &channel, const QString &data);

    // The answer of a request without the exception step: what a handler (or a thrown
    // MockHttpError) answered, or 404 when no route matches. A handler's other failures are
    // rethrown.
    [[nodiscard]] QCoro::Task<MockResponse> respond(api::ApiRequest request);

    [[nodiscard]] QCoro::Task<api::ApiResponse> send(api::ApiRequest request) override;
    [[nodiscard]] api::ApiStream stream(api::ApiRequest request) override;

    // The failure an error answer reaches the caller as.
    [[nodiscard]] static api::ApiException exceptionOf(const MockResponse &response,
                                                       const MockRefusalWords &words = {});

private:
    struct Pending;
    class PendingAnswer;
    struct StreamRelay;
    struct Segment
    {
        QString text;
        QStringList names;
        QRegularExpression pattern;
        bool literal = true;
        // The segment is one parameter and nothing else: it takes the whole part.
        bool wholeParameter = false;
    };
    struct Route
    {
        QString method;
        QString pathTemplate;
        MockHandler handler;
        MockStreamHandler streamHandler;
        std::vector<Segment> segments;
        MockRole role = MockRole::Owner;
        QString shape; // method and template with the parameters' names left out
    };
    struct Match
    {
        std::shared_ptr<const Route> route;
        QMap<QString, QString> params;
    };

    void addRoute(Route route);
    [[nodiscard]] static QString shapeOf(const QString &method, const QString &pathTemplate);
    [[nodiscard]] std::optional<Match> match(const QString &method, const QString &path,
                                             bool stream) const;
    [[nodiscard]] MockRequest requestOf(const api::ApiRequest &request,
                                        QMap<QString, QString> params, Persona persona) const;
    [[nodiscard]] api::ApiStream openRealtime(const MockRequest &request);
    void deliver(const QString &channel, const QString &data);
    // Whether the setup lets the request be answered now.
    [[nodiscard]] bool mayAnswer(const QString &method, const QString &path) const;
    // The handler's answer, on the thread that runs handlers.
    [[nodiscard]] MockResponse answer(const api::ApiRequest &request, Persona persona) const;
    [[nodiscard]] api::ApiStream openStream(const api::ApiRequest &request, Persona persona);
    [[nodiscard]] bool onOwnerThread() const;
    [[nodiscard]] static bool isRealtimeStream(const api::ApiRequest &request);
    [[nodiscard]] QObject *workerHome();
    void answerOnWorker(const std::shared_ptr<Pending> &pending);
    void relayOnWorker(const std::shared_ptr<StreamRelay> &relay);
    QCoro::Task<void> readRelayed(std::shared_ptr<StreamRelay> relay);
    // Hands a step to the owner's thread and waits until it ran there.
    void handOver(const std::shared_ptr<StreamRelay> &relay, std::function<void()> step);
    void stopWorker();

    std::shared_ptr<MockContext> m_context;
    const MockAnswering m_answering;
    // Lives on the owner's thread: what handlers publish reaches the streams through it.
    std::unique_ptr<QObject> m_home;
    mutable std::optional<std::chrono::steady_clock::time_point> m_clockSince;
    std::atomic<Persona> m_persona;
    MockRefusalWords m_words;
    // The deferred steps, the setup worker and the clock's start: the owner's thread and the
    // handlers' both run the setup. Recursive, as a step queries the routes it registers.
    mutable std::recursive_mutex m_setupMutex;
    mutable std::vector<std::function<void(MockServer &)>> m_deferred;
    void runDeferredSetup() const;
    // Runs the deferred steps on this thread; whether the quiet is then due, as no setup worker
    // says it.
    [[nodiscard]] bool setUpHere() const;
    [[nodiscard]] bool onSetupWorker() const;
    void waitForSetupWorker() const;
    [[nodiscard]] std::shared_ptr<QThread> setupWorker() const;
    mutable std::shared_ptr<QThread> m_setupWorker;
    // Set once, by the owner's thread, so the setup worker's own identity is read without a lock.
    mutable std::atomic<QThread *> m_setupThread{nullptr};
    // Set by the worker once the steps and the works are done and only the works of whenLoadedFor
    // and the background loads may still run: requests other than theirs are answered from then
    // on.
    std::atomic<bool> m_firstAnswersReady{false};
    // Added by the setup worker's steps.
    mutable std::mutex m_warmersMutex;
    std::vector<std::unique_ptr<QThread>> m_warmers;
    // The setup worker's and its works' threads'.
    mutable std::mutex m_whenLoadedMutex;
    struct LoadedWork
    {
        std::function<void()> work;
        // Set once it ran, for a work of whenLoadedFor.
        std::shared_ptr<std::atomic<bool>> done;
        // A work of whenLoadedLater.
        bool later = false;
    };
    void addLateWork(const std::vector<std::string_view> &operationIds, std::function<void()> work,
                     bool later);
    // The flags of the works of whenLoadedLater, and whether a request awaits one (they start
    // then).
    std::vector<std::shared_ptr<std::atomic<bool>>> m_laterFlags;
    mutable std::atomic<bool> m_laterWanted{false};
    std::vector<LoadedWork> m_whenLoaded;
    // The works of whenRegistered not started yet, the areas registered so far and the works'
    // threads, joined before the works of whenLoaded run.
    struct RegisteredWork
    {
        std::vector<QString> tables;
        std::function<void()> work;
    };
    std::vector<RegisteredWork> m_awaitingAreas;
    std::vector<QString> m_registeredAreas;
    std::vector<std::thread> m_besideSteps;
    void startRegisteredWorks(bool all);
    void finishRegisteredWorks();
    // The route shapes (shapeOf) whose answers await a work of whenLoadedFor, with its flag.
    std::vector<std::pair<QString, std::shared_ptr<std::atomic<bool>>>> m_awaitingLateWorks;
    // The flags of the works of whenLoadedFor a GET of that path awaits.
    [[nodiscard]] std::vector<std::shared_ptr<std::atomic<bool>>>
    lateWorksOf(const QString &method, const QString &path) const;
    mutable std::mutex m_routesMutex;
    std::vector<std::shared_ptr<const Route>> m_routes;
    // The same routes by what a request must share with them to match (method, kind and number of
    // segments), then by the first segment's text when it is literal; each list in registration
    // order. A request compares only the routes it may match.
    struct RouteKey
    {
        QString method;
        bool stream = false;
        std::size_t segments = 0;
        [[nodiscard]] bool operator<(const RouteKey &other) const
        {
            return std::tie(method, stream, segments)
                   < std::tie(other.method, other.stream, other.segments);
        }
    };
    struct RouteBucket
    {
        std::map<QString, std::vector<std::shared_ptr<const Route>>> byFirstText;
        std::vector<std::shared_ptr<const Route>> firstNotLiteral;
    };
    std::map<RouteKey, RouteBucket> m_routeIndex;
    [[nodiscard]] static std::vector<std::shared_ptr<const Route>> &
    indexPlace(std::map<RouteKey, RouteBucket> &index, const Route &route);
    // The best of the routes (in registration order) that match the parts.
    [[nodiscard]] static std::optional<Match>
    bestMatch(const std::vector<std::shared_ptr<const Route>> &routes, const QStringList &parts);
    // The owner's thread's.
    std::map<QString, std::vector<api::ApiStreamWriter>> m_sinks;
    std::vector<std::shared_ptr<StreamRelay>> m_relays;

    // The handlers' thread, made with the first request; its home object takes their jobs.
    std::mutex m_workerMutex;
    std::unique_ptr<QThread> m_worker;
    QObject *m_workerHome = nullptr;
    std::atomic<bool> m_stopping{false};
    // The requests sent to the worker and not yet answered, failed if the server goes first.
    std::vector<std::weak_ptr<Pending>> m_inFlight;
    // How many of them the worker has not ended, and when it last ended one (steady clock; 0
    // before the first), so the setup's background loads wait until the first screen's answers
    // are out. With none asked, the owner's thread's turn of its loop tells that it asks none.
    std::atomic<int> m_queuedAnswers{0};
    std::atomic<std::int64_t> m_lastAnswerAt{0};
    mutable std::atomic<bool> m_ownerTurned{false};
    // Set by finishBackgroundWork: nothing awaits the quiet any more.
    std::atomic<bool> m_finishing{false};
    std::chrono::milliseconds m_longestQuietWait{1000};
    void waitForQuietAnswers() const;
    // The actions of whenAnswersQuiet not yet handed to the owner's thread, and whether the quiet
    // has come.
    mutable std::mutex m_quietMutex;
    mutable std::vector<std::function<void()>> m_onQuiet;
    mutable bool m_quiet = false;
    void sayQuiet() const;
};

} // namespace velto::mock
