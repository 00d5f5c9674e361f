#include "mock/server.h"

#include "api/client/operations.h"
#include "mock/trace.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMetaObject>
#include <QThread>
#include <QUrl>

#include <boost/json/parse.hpp>

#include <algorithm>
#include <chrono>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace velto::mock {

namespace {

// Set-up's threads build and drop far more than the tables keep; their heaps would hold the freed
// pages resident for the rest of the run.
void giveBackFreedSetupMemory()
{
#if defined(__GLIBC__)
    (void)malloc_trim(0);
#endif
}

} // namespace

namespace {

QStringList pathParts(const QString &path)
{
    QString bare = path;
    if (const qsizetype cut = bare.indexOf(QLatin1Char('?')); cut >= 0)
        bare.truncate(cut);
    return bare.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// The server whose works on the loaded tables this thread runs now, if any.
thread_local const MockServer *t_loadedWorksOf = nullptr;

QString fromUtf8View(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

MockServer::MockServer(std::shared_ptr<MockContext> context, Persona persona,
                       MockAnswering answering)
    : m_context(std::move(context))
    , m_answering(answering)
    , m_home(std::make_unique<QObject>())
    , m_persona(persona)
{
    // The realtime stream of a branch (or of the organisation) carries what handlers publish.
    onStream(QStringLiteral("GET"), QStringLiteral("/realtime/stream"),
             [this](const MockRequest &request) { return openRealtime(request); });
}

QString MockServer::shapeOf(const QString &method, const QString &pathTemplate)
{
    static const QRegularExpression parameter(QStringLiteral("\\{[^}]*\\}"));
    QString shape
        = method.toUpper() + QLatin1Char(' ') + pathParts(pathTemplate).join(QLatin1Char('/'));
    if (shape.contains(QLatin1Char('{')))
        shape.replace(parameter, QStringLiteral("{}"));
    return shape;
}

void MockServer::addRoute(Route route)
{
    route.method = route.method.toUpper();
    route.shape = shapeOf(route.method, route.pathTemplate);
    const auto heldRole = [this, &route]() -> std::optional<MockRole> {
        const std::lock_guard lock(m_routesMutex);
        const auto held = std::find_if(m_routes.begin(), m_routes.end(),
                                       [&](const auto &r) { return r->shape == route.shape; });
        if (held == m_routes.end())
            return std::nullopt;
        return (*held)->role;
    }();
    if (heldRole) {
        if (route.role == MockRole::Fallback)
            return;
        if (*heldRole == MockRole::Owner)
            throw MockArgumentError("Two owners answer " + route.method.toStdString() + ' '
                                    + route.pathTemplate.toStdString());
    }
    static const QRegularExpression parameter(QStringLiteral("\\{([^}]*)\\}"));
    for (const QString &part : route.pathTemplate.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        Segment segment;
        segment.text = part;
        QString pattern = QStringLiteral("^");
        qsizetype at = 0;
        // A part without parameters skips the parameter search, whose pattern compiles on first
        // use: the first route is added on the UI thread while the first screen is built.
        auto it = part.contains(QLatin1Char('{')) ? parameter.globalMatch(part)
                                                  : QRegularExpressionMatchIterator();
        while (it.hasNext()) {
            const auto m = it.next();
            pattern += QRegularExpression::escape(part.mid(at, m.capturedStart() - at));
            pattern += QStringLiteral("([^/]+?)");
            segment.names.append(m.captured(1));
            at = m.capturedEnd();
        }
        pattern += QRegularExpression::escape(part.mid(at)) + QLatin1Char('$');
        segment.literal = segment.names.isEmpty();
        segment.wholeParameter = segment.names.size() == 1 && part.startsWith(QLatin1Char('{'))
                                 && part.indexOf(QLatin1Char('}')) == part.size() - 1;
        segment.pattern = QRegularExpression(pattern);
        route.segments.push_back(std::move(segment));
    }
    auto made = std::make_shared<const Route>(std::move(route));
    const std::lock_guard lock(m_routesMutex);
    // An owner takes a fallback's place, so equal routes keep their order.
    const auto held = std::find_if(m_routes.begin(), m_routes.end(),
                                   [&](const auto &r) { return r->shape == made->shape; });
    std::vector<std::shared_ptr<const Route>> &place = indexPlace(m_routeIndex, *made);
    if (held != m_routes.end()) {
        // Equal shapes share their place in the index too.
        std::replace(place.begin(), place.end(), *held, made);
        *held = std::move(made);
    } else {
        place.push_back(made);
        m_routes.push_back(std::move(made));
    }
}

std::vector<std::shared_ptr<const MockServer::Route>> &
MockServer::indexPlace(std::map<RouteKey, RouteBucket> &index, const Route &route)
{
    RouteBucket &bucket = index[RouteKey{route.method, static_cast<bool>(route.streamHandler),
                                         route.segments.size()}];
    if (route.segments.empty() || !route.segments.front().literal)
        return bucket.firstNotLiteral;
    return bucket.byFirstText[route.segments.front().text];
}

void MockServer::on(const QString &method, const QString &pathTemplate, MockHandler handler,
                    MockRole role)
{
    addRoute(Route{method, pathTemplate, std::move(handler), {}, {}, role, {}});
}

void MockServer::onStream(const QString &method, const QString &pathTemplate,
                          MockStreamHandler handler)
{
    addRoute(Route{method, pathTemplate, {}, std::move(handler), {}, MockRole::Owner, {}});
}

void MockServer::onOperation(std::string_view operationId, MockHandler handler, MockRole role)
{
    const api::ApiOperation *row = api::findApiOperation(operationId);
    if (!row)
        throw MockArgumentError("Unknown operationId " + std::string(operationId));
    on(fromUtf8View(row->method), fromUtf8View(row->path), std::move(handler), role);
}

bool MockServer::answers(std::string_view operationId) const
{
    const api::ApiOperation *row = api::findApiOperation(operationId);
    return row && handles(fromUtf8View(row->method), fromUtf8View(row->path));
}

void MockServer::deferSetup(std::function<void(MockServer &)> setup)
{
    m_deferred.push_back(std::move(setup));
}

void MockServer::startSetupInBackground()
{
    const std::lock_guard lock(m_setupMutex);
    if (m_setupWorker)
        return;
    auto steps = std::move(m_deferred);
    m_deferred.clear();
    m_setupWorker.reset(QThread::create([this, steps = std::move(steps)]() mutable {
        auto *server = const_cast<MockServer *>(this);
        demoTrace("setup worker: start");
        for (auto &step : steps) {
            try {
                step(*server);
                demoTrace("setup worker: step done");
            } catch (const std::exception &error) {
                qWarning("demo service: a setup step failed: %s", error.what());
            }
        }
        server->finishRegisteredWorks();
        const auto loadTables = [server] {
            try {
                server->m_context->db().loadLazyTables();
            } catch (const std::exception &error) {
                qWarning("demo service: loading the demo tables failed: %s", error.what());
            }
            demoTrace("setup worker: tables loaded");
        };
        // The tables no step or work has read load once the first answers are out (a table read
        // before loads on that read): a load cannot be cut short, and an answer reading a table
        // waits for the load running.
        std::thread loader;
        const auto startLoader = [&loader, &loadTables] {
            try {
                loader = std::thread(loadTables);
            } catch (const std::system_error &error) {
                qWarning("demo service: no thread to load the demo tables: %s", error.what());
                loadTables();
            }
        };
        const auto runWork = [server](const std::function<void()> &work) {
            // A work may add another from whichever thread it runs on.
            const MockServer *const outer = t_loadedWorksOf;
            t_loadedWorksOf = server;
            try {
                work();
            } catch (const std::exception &error) {
                qWarning("demo service: work on the loaded tables failed: %s", error.what());
            } catch (...) {
                qWarning("demo service: work on the loaded tables failed");
            }
            t_loadedWorksOf = outer;
            demoTrace("setup worker: a work on the loaded tables done");
        };
        // Side by side, the first on this thread: each reads the loaded tables, and declaring or
        // looking up a table takes the database's lock. The works are moved out first: one run on
        // this thread may add another, which then runs in the next round. Works that only some
        // answers need go into `late` when given, not joined in their round.
        // The works of whenLoadedLater, started once the first answers are out.
        std::vector<LoadedWork> later;
        const auto runRounds = [server, &runWork, &later](std::vector<std::thread> *late) {
            for (;;) {
                std::vector<LoadedWork> works;
                {
                    const std::lock_guard lock(server->m_whenLoadedMutex);
                    works = std::move(server->m_whenLoaded);
                    server->m_whenLoaded.clear();
                }
                if (works.empty())
                    break;
                std::vector<std::thread> helpers;
                helpers.reserve(works.size());
                const LoadedWork *own = nullptr;
                for (const LoadedWork &work : works) {
                    const bool onlyForSome = late && work.done;
                    if (onlyForSome && work.later) {
                        later.push_back(work);
                        continue;
                    }
                    if (!own && !onlyForSome) {
                        own = &work;
                        continue;
                    }
                    const auto run = [&runWork, work] {
                        runWork(work.work);
                        if (work.done)
                            *work.done = true;
                    };
                    try {
                        (onlyForSome ? *late : helpers).emplace_back(run);
                    } catch (const std::system_error &error) {
                        qWarning("demo service: no thread for a work on the loaded tables: %s",
                                 error.what());
                        run();
                    }
                }
                if (own) {
                    runWork(own->work);
                    if (own->done)
                        *own->done = true;
                }
                for (std::thread &helper : helpers)
                    helper.join();
            }
        };
        std::vector<std::thread> late;
        runRounds(&late);
        // Every route is registered and the works' sums are made: reads may be answered while the
        // loader goes on, as a table not loaded yet loads when a handler first reads it.
        server->m_firstAnswersReady = true;
        demoTrace("setup worker: first answers ready");
        server->waitForQuietAnswers();
        server->sayQuiet();
        // What the steps left for later that no answer has asked for yet.
        server->m_context->db().runFillsLater();
        startLoader();
        for (const LoadedWork &work : later) {
            const auto run = [&runWork, work] {
                runWork(work.work);
                *work.done = true;
            };
            try {
                late.emplace_back(run);
            } catch (const std::system_error &error) {
                qWarning("demo service: no thread for a work on the loaded tables: %s",
                         error.what());
                run();
            }
        }
        for (std::thread &work : late)
            work.join();
        // What those works added, and the tables they declared.
        runRounds(nullptr);
        if (loader.joinable())
            loader.join();
        // A table a work declared after the loads ended.
        loadTables();
        giveBackFreedSetupMemory();
        demoTrace("setup worker: done");
    }));
    m_setupThread = m_setupWorker.get();
    m_setupWorker->start();
}

void MockServer::waitForQuietAnswers() const
{
    // Long enough for the answers a screen asks next to come in.
    constexpr auto kQuiet = std::chrono::milliseconds(100);
    const auto start = std::chrono::steady_clock::now();
    bool turnAsked = false;
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        if (m_stopping || m_finishing || now - start >= m_longestQuietWait || m_laterWanted)
            return;
        // Read before the queue: a request the owner's thread sent before its turn is counted.
        const bool ownerTurned = m_ownerTurned.load();
        if (m_queuedAnswers.load() <= 0) {
            const std::int64_t lastAnswer = m_lastAnswerAt.load();
            const auto sinceAnswer = now
                                     - std::chrono::steady_clock::time_point(
                                         std::chrono::steady_clock::duration(lastAnswer));
            if (lastAnswer != 0 ? sinceAnswer >= kQuiet : ownerTurned)
                return;
            // Nothing asked yet: the first screen may still be about to ask, until the owner's
            // thread is back in its event loop having asked nothing (a sign-in page asks nothing
            // before its user signs in).
            if (!turnAsked) {
                turnAsked = true;
                if (QCoreApplication::instance())
                    QMetaObject::invokeMethod(
                        m_home.get(), [this] { m_ownerTurned = true; }, Qt::QueuedConnection);
                else
                    m_ownerTurned = true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void MockServer::whenAnswersQuiet(std::function<void()> action)
{
    {
        const std::lock_guard lock(m_quietMutex);
        if (!m_quiet) {
            m_onQuiet.push_back(std::move(action));
            return;
        }
    }
    QMetaObject::invokeMethod(m_home.get(), std::move(action), Qt::QueuedConnection);
}

void MockServer::sayQuiet() const
{
    std::vector<std::function<void()>> actions;
    {
        const std::lock_guard lock(m_quietMutex);
        m_quiet = true;
        actions = std::move(m_onQuiet);
        m_onQuiet.clear();
    }
    // Posted to the home object, which goes with the server: what is not run by then is dropped.
    for (std::function<void()> &action : actions)
        QMetaObject::invokeMethod(m_home.get(), std::move(action), Qt::QueuedConnection);
}

void MockServer::warmUp(std::function<void()> work)
{
    // Not the setup's lock: the owner's thread may hold it, waiting for the step calling this.
    if (!m_setupThread)
        return;
    std::unique_ptr<QThread> thread(QThread::create([work = std::move(work)] {
        try {
            work();
        } catch (const std::exception &error) {
            qWarning("demo service: a warm-up failed: %s", error.what());
        }
        giveBackFreedSetupMemory();
    }));
    thread->start(QThread::LowPriority);
    const std::lock_guard lock(m_warmersMutex);
    m_warmers.push_back(std::move(thread));
}

void MockServer::fillLater(const std::vector<QString> &tables, std::function<void()> fill)
{
    if (onSetupWorker())
        m_context->db().fillLater(tables, std::move(fill));
    else
        fill();
}

void MockServer::whenLoaded(std::function<void()> work)
{
    if (!onSetupWorker() && t_loadedWorksOf != this)
        return;
    const std::lock_guard lock(m_whenLoadedMutex);
    m_whenLoaded.push_back({std::move(work), nullptr});
}

void MockServer::whenLoadedFor(const std::vector<std::string_view> &operationIds,
                               std::function<void()> work)
{
    addLateWork(operationIds, std::move(work), false);
}

void MockServer::whenLoadedLater(const std::vector<std::string_view> &operationIds,
                                 std::function<void()> work)
{
    addLateWork(operationIds, std::move(work), true);
}

void MockServer::addLateWork(const std::vector<std::string_view> &operationIds,
                             std::function<void()> work, bool later)
{
    std::vector<QString> shapes;
    for (std::string_view id : operationIds) {
        const api::ApiOperation *row = api::findApiOperation(id);
        if (!row)
            throw MockArgumentError("Unknown operationId " + std::string(id));
        shapes.push_back(shapeOf(fromUtf8View(row->method), fromUtf8View(row->path)));
    }
    if (!onSetupWorker() && t_loadedWorksOf != this)
        return;
    const auto done = std::make_shared<std::atomic<bool>>(false);
    const std::lock_guard lock(m_whenLoadedMutex);
    for (QString &shape : shapes)
        m_awaitingLateWorks.emplace_back(std::move(shape), done);
    if (later)
        m_laterFlags.push_back(done);
    m_whenLoaded.push_back({std::move(work), done, later});
}

std::vector<std::shared_ptr<std::atomic<bool>>> MockServer::lateWorksOf(const QString &method,
                                                                        const QString &path) const
{
    std::vector<std::shared_ptr<std::atomic<bool>>> out;
    const auto found = match(method, path, false);
    if (!found)
        return out;
    const std::lock_guard lock(m_whenLoadedMutex);
    for (const auto &[shape, done] : m_awaitingLateWorks)
        if (shape == found->route->shape)
            out.push_back(done);
    return out;
}

bool MockServer::isSetUp() const
{
    const auto running = [](const QThread *thread) { return thread && !thread->isFinished(); };
    // Held while the handlers' thread runs the setup: not set up yet, and not waited for here.
    const std::unique_lock lock(m_setupMutex, std::try_to_lock);
    if (!lock.owns_lock())
        return false;
    const std::lock_guard warmers(m_warmersMutex);
    return m_deferred.empty() && !running(m_setupWorker.get())
           && std::none_of(m_warmers.begin(), m_warmers.end(),
                           [&](const auto &thread) { return running(thread.get()); });
}

bool MockServer::onSetupWorker() const
{
    const QThread *setup = m_setupThread;
    return setup && QThread::currentThread() == setup;
}

std::shared_ptr<QThread> MockServer::setupWorker() const
{
    const std::lock_guard lock(m_setupMutex);
    return m_setupWorker;
}

void MockServer::waitForSetupWorker() const
{
    if (!m_setupWorker || onSetupWorker())
        return;
    // Only works that read the tables still run, and what waits for them awaits them itself.
    if (m_firstAnswersReady && !m_setupWorker->isFinished())
        return;
    m_setupWorker->wait();
    m_setupThread = nullptr;
    m_setupWorker.reset();
}

void MockServer::runDeferredSetup() const
{
    if (setUpHere())
        sayQuiet();
}

bool MockServer::setUpHere() const
{
    // The worker's own steps query routes while it holds the tables.
    if (onSetupWorker())
        return false;
    const std::lock_guard lock(m_setupMutex);
    waitForSetupWorker();
    // Taken out first: a step may register routes and query them.
    while (!m_deferred.empty()) {
        auto steps = std::move(m_deferred);
        m_deferred.clear();
        for (auto &step : steps) {
            try {
                step(const_cast<MockServer &>(*this));
            } catch (const std::exception &error) {
                qWarning("demo service: a setup step failed: %s", error.what());
            }
        }
    }
    if (m_clockSince) {
        m_context->clock().run(*m_clockSince);
        m_clockSince.reset();
    }
    // Set up here, not on the worker, which says it itself once its answers have gone quiet.
    return !m_setupWorker;
}

bool MockServer::handles(const QString &method, const QString &pathTemplate) const
{
    runDeferredSetup();
    const QString shape = shapeOf(method, pathTemplate);
    const std::lock_guard lock(m_routesMutex);
    return std::any_of(m_routes.begin(), m_routes.end(),
                       [&](const auto &route) { return route->shape == shape; });
}

QStringList MockServer::routes() const
{
    runDeferredSetup();
    QStringList out;
    const std::lock_guard lock(m_routesMutex);
    for (const auto &route : m_routes)
        out.append(route->method + QLatin1Char(' ') + route->pathTemplate);
    return out;
}

void MockServer::publish(const QString &channel, const QString &data)
{
    // The streams' readers are the owner's thread's: a handler on the worker posts its event.
    if (!onOwnerThread()) {
        QMetaObject::invokeMethod(
            m_home.get(), [this, channel, data] { deliver(channel, data); }, Qt::QueuedConnection);
        return;
    }
    deliver(channel, data);
}

void MockServer::deliver(const QString &channel, const QString &data)
{
    const auto it = m_sinks.find(channel);
    if (it == m_sinks.end())
        return;
    std::erase_if(it->second, [](const api::ApiStreamWriter &writer) { return writer.isEnded(); });
    for (api::ApiStreamWriter &writer : it->second)
        writer.push(data);
    if (it->second.empty())
        m_sinks.erase(it);
}

api::ApiStream MockServer::openRealtime(const MockRequest &request)
{
    auto [stream, writer] = api::ApiStream::create();
    const auto branch = request.q(QStringLiteral("branch_id"));
    auto &writers = m_sinks[realtimeChannel(branch && !branch->isEmpty() ? branch : std::nullopt)];
    std::erase_if(writers, [](const api::ApiStreamWriter &w) { return w.isEnded(); });
    writers.push_back(writer);
    return std::move(stream);
}

std::optional<MockServer::Match> MockServer::match(const QString &method, const QString &path,
                                                   bool stream) const
{
    const QStringList parts = pathParts(path);
    const std::lock_guard lock(m_routesMutex);
    const auto bucket
        = m_routeIndex.find(RouteKey{method, stream, static_cast<std::size_t>(parts.size())});
    if (bucket == m_routeIndex.end())
        return std::nullopt;
    // A literal first segment beats a parameter there, whatever follows.
    if (!parts.isEmpty()) {
        if (const auto named = bucket->second.byFirstText.find(parts.front());
            named != bucket->second.byFirstText.end()) {
            if (std::optional<Match> best = bestMatch(named->second, parts))
                return best;
        }
    }
    return bestMatch(bucket->second.firstNotLiteral, parts);
}

std::optional<MockServer::Match>
MockServer::bestMatch(const std::vector<std::shared_ptr<const Route>> &routes,
                      const QStringList &parts)
{
    std::optional<Match> best;
    for (const auto &route : routes) {
        // The literal segments first, compared as text: most routes a request passes differ
        // there, and are left before any parameter is read out.
        bool ok = true;
        for (std::size_t i = 0; ok && i < route->segments.size(); ++i) {
            const Segment &segment = route->segments[i];
            ok = !segment.literal || parts[static_cast<qsizetype>(i)] == segment.text;
        }
        if (!ok)
            continue;
        // A literal segment beats a parameter at the first place two routes differ, so
        // "/orders/export" answers before "/orders/{id}"; equal routes keep registration order.
        // A route that would not beat the best so far is not read further.
        bool better = !best;
        for (std::size_t i = 0; !better && i < route->segments.size(); ++i) {
            const bool mine = route->segments[i].literal;
            const bool theirs = best->route->segments[i].literal;
            if (mine != theirs) {
                better = mine;
                break;
            }
        }
        if (!better)
            continue;
        Match candidate{route, {}};
        for (std::size_t i = 0; ok && i < route->segments.size(); ++i) {
            const Segment &segment = route->segments[i];
            if (segment.literal)
                continue;
            const QString &part = parts[static_cast<qsizetype>(i)];
            // A part is never empty and holds no '/': a lone parameter takes it whole. A final
            // line break is left to the pattern, whose '$' matches before it.
            if (segment.wholeParameter && !part.endsWith(QLatin1Char('\n'))) {
                candidate.params.insert(segment.names.front(),
                                        QUrl::fromPercentEncoding(part.toUtf8()));
                continue;
            }
            const auto m = segment.pattern.match(part);
            ok = m.hasMatch();
            for (qsizetype n = 0; ok && n < segment.names.size(); ++n)
                candidate.params.insert(segment.names[n],
                                        QUrl::fromPercentEncoding(m.captured(n + 1).toUtf8()));
        }
        if (ok)
            best = std::move(candidate);
    }
    return best;
}

MockRequest MockServer::requestOf(const api::ApiRequest &request, QMap<QString, QString> params,
                                  Persona persona) const
{
    QString path = request.path;
    if (const qsizetype cut = path.indexOf(QLatin1Char('?')); cut >= 0)
        path.truncate(cut);
    return MockRequest(*m_context, persona, request.method.toUpper(), path, std::move(params),
                       request.query, request.body, request.files, request.headers);
}

bool MockServer::mayAnswer(const QString &method, const QString &path) const
{
    const std::shared_ptr<QThread> worker = setupWorker();
    if (!worker || worker->isFinished())
        return true;
    if (!m_firstAnswersReady)
        return false;
    // The routes are all registered now. A request that may write awaits every work still
    // reading the tables; a GET those of its route. Either starts the works left for later.
    if (method != QLatin1String("GET")) {
        m_laterWanted = true;
        return false;
    }
    const auto works = lateWorksOf(method, path);
    bool ready = true;
    for (const auto &done : works) {
        if (done->load())
            continue;
        ready = false;
        const std::lock_guard lock(m_whenLoadedMutex);
        if (std::find(m_laterFlags.begin(), m_laterFlags.end(), done) != m_laterFlags.end())
            m_laterWanted = true;
    }
    return ready;
}

MockResponse MockServer::answer(const api::ApiRequest &request, Persona persona) const
{
    const QString method = request.method.toUpper();
    const auto found = match(method, request.path, false);
    if (!found) {
        // A page asking for something no area answers yet: say so where a developer looks.
        qInfo("demo service: nothing answers %s %s", qPrintable(method), qPrintable(request.path));
        return MockResponse::notFound(method + QLatin1Char(' ') + request.path);
    }
    try {
        const MockRequest asked = requestOf(request, found->params, persona);
        // Every write sent again under a key it was answered with is answered as then, as the
        // service does; reads are answered afresh.
        const QByteArray operation = (method + u' ' + request.path).toUtf8();
        MockResponse response
            = method == QLatin1String("GET")
                  ? found->route->handler(asked)
                  : onceByKey(asked, std::string_view(operation.constData(), operation.size()),
                              [&] { return found->route->handler(asked); });
        if (demoTraceOn())
            demoTrace(qPrintable(QStringLiteral("answered ") + request.path));
        return response;
    } catch (const MockHttpError &error) {
        return error.response();
    }
}

bool MockServer::isRealtimeStream(const api::ApiRequest &request)
{
    return request.method.toUpper() == QLatin1String("GET")
           && pathParts(request.path)
                  == QStringList{QStringLiteral("realtime"), QStringLiteral("stream")};
}

api::ApiException MockServer::exceptionOf(const MockResponse &response,
                                          const MockRefusalWords &words)
{
    std::optional<boost::json::object> envelope;
    boost::system::error_code ec;
    const boost::json::value parsed = boost::json::parse(
        std::string_view(response.body.constData(), static_cast<std::size_t>(response.body.size())),
        ec);
    if (!ec && parsed.is_object())
        envelope = parsed.get_object();
    std::optional<QString> code;
    QString message = response.text();
    if (envelope) {
        if (const auto *c = envelope->if_contains("code");
            c && c->is_string() && !c->get_string().empty())
            code = fromUtf8View(c->get_string());
        if (const auto *e = envelope->if_contains("error"); e && e->is_string())
            message = fromUtf8View(e->get_string());
    }
    if (message.isEmpty())
        message = QStringLiteral("HTTP ") + QString::number(response.status);
    if (code && words) {
        boost::json::object vars;
        if (const auto *v = envelope->if_contains("vars"); v && v->is_object())
            vars = v->get_object();
        if (const auto translated = words(*code, vars);
            translated && !translated->trimmed().isEmpty())
            message = *translated;
    }
    return api::ApiException(response.status, code, message, envelope);
}

} // namespace velto::mock
