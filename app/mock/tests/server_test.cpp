/*
 * Checks how MockServer sets itself up, picks a route and answers, along with the requests,
 * responses and streams around it. Setup comes as steps handed to deferSetup: they run when the
 * server is first used, or ahead of that on a worker after startSetupInBackground(), and add
 * routes, tables and works. The background tests hold a work back with a promise, ask through
 * mockTestRespondInto and turn the event loop until the answer has arrived. Bodies often report a
 * flag or a count, so an answer shows what had finished when it was made. Other tests cover
 * request readers, access checks and error bodies.
 */
#include "api/codec.h"
#include "mock/registrar.h"
#include "mock/routes.h"
#include "mock/seed_ids.h"
#include "mock/server.h"
#include "platform/future.h"
#include "test_support.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <stdexcept>

#include <boost/json/serialize.hpp>

namespace velto::mock {
namespace {

using namespace velto::mock::testing;
namespace json = boost::json;

// Each server gets a context of its own, so tables filled or a clock moved in one test cannot show
// in another.
std::shared_ptr<MockContext> newContext()
{
    return std::make_shared<MockContext>();
}

// The handler keeps the pointer and not a copy of the text, so it must be given a string that
// outlives the server, such as a literal. The answer is a JSON string, so the body carries quotes:
// first is sent as "first" with them.
MockHandler answering(const char *text)
{
    return [text](const MockRequest &) { return MockResponse::ok(json::value(text)); };
}

std::string bodyText(const MockResponse &response)
{
    return response.text().toStdString();
}

// Registers two handlers for the same route in the roles of each row, then looks at which one
// answers. An owner beats a fallback in either order, the first of two fallbacks stays, and a
// second owner is an error.
TEST(MockServerRoutesTest, OneOwnerPerRouteAndFallbacksYieldToIt)
{
    struct Row
    {
        const char *name;
        const char *secondTemplate;
        MockRole first;
        MockRole second;
        const char *answer; // nullptr: the second registration is refused
    };
    const Row rows[] = {
        {"a second owner is refused", "/orders/{order_id}", MockRole::Owner, MockRole::Owner,
         nullptr},
        {"whatever its parameters are named", "/orders/{id}", MockRole::Owner, MockRole::Owner,
         nullptr},
        {"an owner replaces a fallback", "/orders/{id}", MockRole::Fallback, MockRole::Owner,
         "\"second\""},
        {"a fallback leaves an owner", "/orders/{id}", MockRole::Owner, MockRole::Fallback,
         "\"first\""},
        {"the first of two fallbacks stays", "/orders/{order_id}", MockRole::Fallback,
         MockRole::Fallback, "\"first\""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        MockServer server(newContext());
        // The first handler comes in by operation id and the second by method and template, so the
        // rows also show that both ways lead to the same route.
        server.onOperation("get_order", answering("first"), row.first);
        server.on(QStringLiteral("GET"), QStringLiteral("/orders/export"), answering("export"));
        // The refused registration must leave the server as it was: the checks after it expect the
        // first handler to go on answering. The method is given in lower case here, so it has to
        // be matched without regard to case.
        if (!row.answer) {
            EXPECT_THROW(server.on(QStringLiteral("get"), QString::fromUtf8(row.secondTemplate),
                                   answering("second"), row.second),
                         MockArgumentError);
        } else {
            server.on(QStringLiteral("get"), QString::fromUtf8(row.secondTemplate),
                      answering("second"), row.second);
        }
        EXPECT_EQ(bodyText(respondNow(server, get(QStringLiteral("/orders/7")))),
                  row.answer ? row.answer : "\"first\"");
        // One route, in its first place: the built-in realtime stream comes first.
        EXPECT_EQ(server.routes().size(), 3);
        // A second registration for the route must not append a new entry: the route stays at
        // index 1, between the built-in stream and the export. The check ends at the opening brace
        // because the parameter's name differs between the rows.
        EXPECT_TRUE(server.routes()[1].startsWith(QStringLiteral("GET /orders/{")));
        EXPECT_TRUE(server.handles(QStringLiteral("get"), QStringLiteral("/orders/{x}")));
        EXPECT_TRUE(server.answers("get_order"));
        EXPECT_FALSE(server.answers("void_order"));
    }
}

TEST(MockServerRoutesTest, RoutesStandingInTakeOnlyTheNamedOperationsAsFallbacks)
{
    MockServer server(newContext());
    server.onOperation("list_orders", answering("owner"));
    // standingIn wraps the server with a list of operation ids. What is registered through it goes
    // in as a fallback if its id is on the list and is ignored if not; a route given by method and
    // path has no id and is ignored as well.
    const MockRoutes standing = MockRoutes::standingIn(server, {"list_orders", "get_order"});
    EXPECT_FALSE(standing.own());
    standing.onOperation("list_orders", answering("stand-in"));
    standing.onOperation("get_order", answering("stand-in"));
    standing.onOperation("void_order", answering("stand-in"));
    standing.on(QStringLiteral("GET"), QStringLiteral("/orders/export"), answering("stand-in"));
    // The owner kept its route; the free one is stood in for; the others are left alone.
    EXPECT_EQ(bodyText(respondNow(server, get(QStringLiteral("/orders")))), "\"owner\"");
    EXPECT_EQ(bodyText(respondNow(server, get(QStringLiteral("/orders/7")))), "\"stand-in\"");
    EXPECT_FALSE(server.answers("void_order"));
    EXPECT_FALSE(server.handles(QStringLiteral("GET"), QStringLiteral("/orders/export")));
    // An owner that comes later takes the stood-in route.
    const MockRoutes own(server);
    EXPECT_TRUE(own.own());
    own.onOperation("get_order", answering("owner"));
    EXPECT_EQ(bodyText(respondNow(server, get(QStringLiteral("/orders/7")))), "\"owner\"");
}

TEST(MockServerRoutesTest, AssembledAreasOwnTheirTablesAndRegisterFallbacksLast)
{
    std::vector<std::string> log;
    // Makes a loader for a table of one row whose id is the given name, so finding a row by id
    // later tells which area's loader was used.
    const auto rowsNamed = [](const char *name) {
        return [name] { return std::vector<json::object>{json::object{{"id", name}}}; };
    };
    MockRegistrar first;
    first.areaId = QStringLiteral("first");
    first.tables = {QStringLiteral("people")};
    first.answers = [&](MockServer &server, MockDb &db) {
        log.push_back("first answers");
        db.lazyTableIfAbsent(QStringLiteral("people"), rowsNamed("first's person"));
        // Another area claimed the orders: its rows win although this one asks first.
        EXPECT_FALSE(db.lazyTableIfAbsent(QStringLiteral("orders"), rowsNamed("first's order")));
        // Registered as a fallback, this yields to the handler the second area registers as owner,
        // even though it is registered first.
        server.onOperation("list_orders", answering("first"), MockRole::Fallback);
    };
    first.fallbacks = [&](MockServer &, MockDb &) { log.push_back("first fallbacks"); };
    MockRegistrar second;
    second.areaId = QStringLiteral("second");
    second.tables = {QStringLiteral("orders")};
    second.answers = [&](MockServer &server, MockDb &db) {
        log.push_back("second answers");
        EXPECT_TRUE(db.lazyTableIfAbsent(QStringLiteral("orders"), rowsNamed("second's order")));
        server.onOperation("list_orders", answering("second"));
    };

    MockServer server(newContext());
    registerMockAreas(server, {first, second});
    // The answers of the areas run in the order of the list, and the fallbacks come after the last
    // of them. A fallback can therefore see what any area has already claimed.
    EXPECT_EQ(log,
              (std::vector<std::string>{"first answers", "second answers", "first fallbacks"}));
    MockDb &db = server.context().db();
    EXPECT_EQ(db.tableOwner(QStringLiteral("orders")), QStringLiteral("second"));
    // The row's id tells whose loader filled the table. The first area asked for it earlier and
    // was turned down, since the claims of both areas are known before either one runs.
    EXPECT_TRUE(db.table(QStringLiteral("orders")).find(QStringLiteral("second's order")));
    EXPECT_EQ(bodyText(respondNow(server, get(QStringLiteral("/orders")))), "\"second\"");

    // The owner claims "people"; the other area runs after it unless it comes first.
    struct Refusal
    {
        const char *name;
        std::vector<QString> otherClaims;
        const char *otherMakes; // nullptr: none
        bool otherFirst;
    };
    const Refusal refusals[] = {
        {"a table claimed by two areas", {QStringLiteral("people")}, "people", false},
        {"a claimed table the area does not declare", {QStringLiteral("stock")}, nullptr, false},
        {"a table made before the area that claims it runs", {}, "people", true},
    };
    for (const Refusal &refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        MockRegistrar other;
        other.areaId = QStringLiteral("other");
        other.tables = refusal.otherClaims;
        // Asking for a table by name makes it, which is how this area comes to hold a table that
        // belongs to the other.
        other.answers = [&](MockServer &, MockDb &db) {
            if (refusal.otherMakes)
                (void)db.table(QString::fromUtf8(refusal.otherMakes));
        };
        // The copy keeps the id and the claim on people but drops the callbacks of the first area:
        // those write to the log and hold expectations about orders that do not apply here.
        MockRegistrar owner = first;
        owner.answers = [](MockServer &, MockDb &db) { (void)db.table(QStringLiteral("people")); };
        owner.fallbacks = {};
        MockServer fresh(newContext());
        // The order of the list decides the third case: the other area makes people before its
        // owner has run. In the first two rows the owner is first and the fault lies in the claims
        // of the other area.
        EXPECT_THROW(registerMockAreas(fresh, refusal.otherFirst ? std::vector{other, owner}
                                                                 : std::vector{owner, other}),
                     MockArgumentError);
    }
}

TEST(MockServerRoutesTest, DeferredSetupRunsOnceBeforeTheFirstRequestAndSurvivesAFailingStep)
{
    MockServer server(newContext());
    int runs = 0;
    // The failing step comes first on purpose: its exception must be kept from the step after it
    // and from the request that set the setup going.
    server.deferSetup([](MockServer &) { throw std::runtime_error("seed broke"); });
    server.deferSetup([&runs](MockServer &s) {
        ++runs;
        s.on(QStringLiteral("GET"), QStringLiteral("/ping"), answering("pong"));
    });
    // Handing over a step runs nothing; the first request does. The second request must find the
    // setup done, so the count stays at 1.
    EXPECT_EQ(runs, 0);
    const MockResponse first = respondNow(server, get(QStringLiteral("/ping")));
    EXPECT_EQ(first.status, 200);
    EXPECT_EQ(bodyText(first), "\"pong\"");
    (void)respondNow(server, get(QStringLiteral("/ping")));
    EXPECT_EQ(runs, 1);
}

// The demo's present keeps pace with the app's clock, which starts at the same instant and runs;
// the seed is still made at the fixed instant.
TEST(MockServerRoutesTest, TheClockRunsFromItsStartOnceTheSetupIsDone)
{
    MockServer server(newContext());
    const qint64 start = server.context().clock().nowMs();
    // Written by the setup step and compared with the clock's start below: the step must see the
    // fixed instant although the clock has been told to run.
    qint64 seededAt = 0;
    server.deferSetup([&seededAt](MockServer &s) {
        seededAt = s.context().clock().nowMs();
        s.on(QStringLiteral("GET"), QStringLiteral("/now"), [](const MockRequest &request) {
            return MockResponse::ok(json::value(request.nowMs()));
        });
    });
    // The start is set seven minutes in the past, so the running clock must read at least start +
    // 7 minutes. The upper bound of 8 leaves a slow machine one minute to answer.
    server.runClockFrom(std::chrono::steady_clock::now() - std::chrono::minutes(7));
    const MockResponse answer = respondNow(server, get(QStringLiteral("/now")));
    EXPECT_EQ(seededAt, start);
    const qint64 answeredAt = std::stoll(bodyText(answer));
    EXPECT_GE(answeredAt, start + 7 * kMillisPerMinute);
    EXPECT_LT(answeredAt, start + 8 * kMillisPerMinute);
    // Tests that set the present on a running clock move on from there.
    server.context().clock().setNowMs(start);
    EXPECT_GE(server.context().clock().nowMs(), start);
    EXPECT_LT(server.context().clock().nowMs(), start + kMillisPerMinute);
    // A clock never told to run stays where it is.
    const MockClock still;
    EXPECT_EQ(still.nowMs(), MockClock::kDefaultNowMs);
    EXPECT_FALSE(still.running());
}

TEST(MockServerRoutesTest, BackgroundSetupIsAwaitedByRequestsAndLoadsLazyTables)
{
    MockServer server(newContext());
    // The setup step blocks on this promise, so the test decides when it may go on and can first
    // check that the request is really held back. The shared future can be copied into the step.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<QThread *> loadedOn{nullptr};
    std::atomic<bool> warmed{false};
    std::atomic<QThread *> workedOn{nullptr};
    std::atomic<std::size_t> rowsSeen{0};
    std::atomic<bool> menuLoaded{false};
    std::promise<void> menuRelease;
    std::shared_future<void> menuReleased = menuRelease.get_future().share();
    server.deferSetup([released, menuReleased, &loadedOn, &warmed, &workedOn, &rowsSeen,
                       &menuLoaded](MockServer &s) {
        released.wait();
        s.warmUp([&warmed] { warmed = true; });
        // The database is captured as a pointer because s is a parameter of the step, which has
        // returned by the time the work runs. The flags captured by reference belong to the test
        // and live longer.
        s.whenLoaded([&, db = &s.context().db()] {
            workedOn = QThread::currentThread();
            rowsSeen = db->table(QStringLiteral("orders")).length();
        });
        // Loaded as the work reads it, on the work's thread.
        s.context().db().lazyTable(QStringLiteral("orders"), [&loadedOn] {
            // The sleep draws the loading out, so a work that did not wait for the rows would be
            // likely to see none.
            loadedOn = QThread::currentThread();
            QThread::msleep(20);
            return std::vector<boost::json::object>{boost::json::object{{"id", "o1"}}};
        });
        // Read by nothing: loaded all the same, once the first answers are out.
        s.context().db().lazyTable(QStringLiteral("menu"), [menuReleased, &menuLoaded] {
            // The wait ends after five seconds even if the test fails before it releases the
            // table; without a limit the worker could hang the whole run.
            menuReleased.wait_for(std::chrono::seconds(5));
            menuLoaded = true;
            return std::vector<boost::json::object>{};
        });
        s.on(QStringLiteral("GET"), QStringLiteral("/ping"), answering("pong"));
    });
    EXPECT_FALSE(server.isSetUp());
    server.startSetupInBackground();

    std::optional<MockResponse> out;
    // Sends the request without waiting for it: out stays empty until the answer is delivered,
    // which needs the event loop of this thread to turn. The rounds below give an answer that came
    // too early the chance to show.
    mockTestRespondInto(&server, get(QStringLiteral("/ping")), &out);
    for (int round = 0; round < 5; ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_FALSE(out) << "the request waits for the worker";
    EXPECT_FALSE(server.isSetUp());
    release.set_value();
    QElapsedTimer timer;
    timer.start();
    // WaitForMoreEvents sleeps until an event comes, so the loop does not spin, and the answer's
    // arrival is such an event.
    while (!out && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The unread table's load is held until after the answer: the answer did not wait for it.
    EXPECT_FALSE(menuLoaded);
    // Releasing the menu before the assertion on out matters when that assertion fails: it returns
    // from the test at once, and the worker should not be left waiting.
    menuRelease.set_value();
    ASSERT_TRUE(out) << "the first answer does not wait for a table nobody has read";
    EXPECT_EQ(out->status, 200);
    EXPECT_EQ(bodyText(*out), "\"pong\"");
    // The null check comes first because a loader that had not run would leave a null pointer,
    // which also differs from the current thread and would pass the next check.
    EXPECT_NE(loadedOn.load(), nullptr);
    EXPECT_NE(loadedOn.load(), QThread::currentThread()) << "the lazy table loaded on the worker";
    EXPECT_TRUE(server.handles(QStringLiteral("GET"), QStringLiteral("/ping")));
    EXPECT_EQ(rowsSeen.load(), 1u) << "work on the loaded tables sees the rows of a table it reads";
    EXPECT_NE(workedOn.load(), QThread::currentThread()) << "and runs off the requesting thread";
    // Warm-ups and the remaining loads may end after the first answer, so both are polled for and
    // not expected at once. timer still runs from the release, so the two loops share the same
    // five seconds.
    while (!warmed && timer.elapsed() < 5000)
        QThread::msleep(1);
    EXPECT_TRUE(warmed);
    while (!server.isSetUp() && timer.elapsed() < 5000)
        QThread::msleep(1);
    EXPECT_TRUE(server.isSetUp());
    EXPECT_TRUE(menuLoaded) << "every lazy table is loaded once the service is set up";

    // Without a background setup warm-ups and work on the loaded tables are dropped: a
    // synchronous setup does not pay for them.
    MockServer plain(newContext());
    // Asking for routes() is enough to run the setup on this thread: isSetUp() is false before the
    // call and true after it. No request is sent.
    bool ran = false;
    plain.deferSetup([&ran](MockServer &s) {
        s.warmUp([&ran] { ran = true; });
        s.whenLoaded([&ran] { ran = true; });
    });
    EXPECT_FALSE(plain.isSetUp());
    (void)plain.routes();
    EXPECT_FALSE(ran);
    EXPECT_TRUE(plain.isSetUp());
}

// The works on the loaded tables run side by side, each seeing every table loaded, and the first
// answer waits for all of them.
TEST(MockServerRoutesTest, WorksOnTheLoadedTablesRunSideBySideBeforeTheFirstAnswer)
{
    MockServer server(newContext());
    // The number that must meet: with one work less running at the same time, started would not
    // reach it and the works would wait out their limit.
    constexpr int kWorks = 3;
    std::atomic<int> started{0};
    std::atomic<int> finished{0};
    std::atomic<int> metOthers{0};
    std::atomic<int> sawRows{0};
    server.deferSetup([&](MockServer &s) {
        for (int i = 0; i < kWorks; ++i) {
            s.whenLoaded([&, db = &s.context().db()] {
                ++started;
                // Each waits for the others to start: one after another, none would. Generous,
                // for a loaded machine; side by side they meet at once.
                QElapsedTimer waited;
                waited.start();
                while (started.load() < kWorks && waited.elapsed() < 30000)
                    QThread::msleep(1);
                // A work that gave up waiting is not counted, so metOthers reaches kWorks just
                // when each of them ran beside the others.
                if (started.load() == kWorks)
                    ++metOthers;
                if (db->table(QStringLiteral("orders")).length() == 2)
                    ++sawRows;
                // Counted last, after the wait and the read, so a finished work is one that has
                // done everything the test looks at.
                ++finished;
            });
        }
        s.context().db().lazyTable(QStringLiteral("orders"), [] {
            return std::vector<json::object>{json::object{{"id", "o1"}},
                                             json::object{{"id", "o2"}}};
        });
        // The body is the number of works finished when the handler ran. An answer that did not
        // wait for them would say less than 3.
        s.on(QStringLiteral("GET"), QStringLiteral("/count"), [&finished](const MockRequest &) {
            return MockResponse::ok(json::value(finished.load()));
        });
    });
    server.startSetupInBackground();
    std::optional<MockResponse> out;
    mockTestRespondInto(&server, get(QStringLiteral("/count")), &out);
    QElapsedTimer timer;
    timer.start();
    while (!out && timer.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_TRUE(out);
    EXPECT_EQ(bodyText(*out), std::to_string(kWorks));
    EXPECT_EQ(metOthers.load(), kWorks);
    EXPECT_EQ(sawRows.load(), kWorks);
}

// Works that add another, from the setup thread and from a thread the works run on beside it, and
// works that throw anything at all: the added works run too, a throw is reported as a failed work,
// and the first answer still comes after all.
TEST(MockServerRoutesTest, WorksAddedOrThrowingOnTheLoadedTablesStillLetTheFirstAnswerThrough)
{
    MockServer server(newContext());
    std::atomic<int> ran{0};
    server.deferSetup([&](MockServer &s) {
        // The server is captured as a pointer since s ends with the step. The work added here
        // comes while works are already running and has to be taken up all the same.
        s.whenLoaded([&ran, server = &s] {
            ++ran;
            server->whenLoaded([&ran] { ++ran; });
        });
        s.whenLoaded([&ran, server = &s] {
            ++ran;
            server->whenLoaded([&ran] { ++ran; });
            // A thrown int is no std::exception, so a handler that catches just that type would
            // miss it. The work it added before the throw must still run.
            throw 42;
        });
        s.whenLoaded([&ran] {
            ++ran;
            throw std::runtime_error("broken");
        });
        s.on(QStringLiteral("GET"), QStringLiteral("/count"),
             [&ran](const MockRequest &) { return MockResponse::ok(json::value(ran.load())); });
    });
    server.startSetupInBackground();
    std::optional<MockResponse> out;
    mockTestRespondInto(&server, get(QStringLiteral("/count")), &out);
    QElapsedTimer timer;
    timer.start();
    while (!out && timer.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_TRUE(out);
    // Three works from the step and two added by them make 5. A lower number would mean the answer
    // came before an added work or that a throw stopped one.
    EXPECT_EQ(bodyText(*out), "5");
}

// A work only some answers need runs beside the first answers: a GET of a route no such work
// still holds is answered while another runs; a route's answers wait for its own work, and any
// request that may write waits for them all; the server is set up only once they are done.
TEST(MockServerRoutesTest, AWorkOnlySomeAnswersNeedHoldsBackThoseAlone)
{
    MockServer server(newContext());
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> slowDone{false};
    std::atomic<bool> quickDone{false};
    std::atomic<bool> firstDone{false};
    server.deferSetup([&, released](MockServer &s) {
        // A work without operation ids concerns every answer, so it must be done before the first
        // one, even one whose route no other work holds.
        s.whenLoaded([&firstDone] { firstDone = true; });
        s.whenLoadedFor({"list_orders"}, [released, &slowDone] {
            released.wait();
            slowDone = true;
        });
        s.whenLoadedFor({"get_order"}, [&quickDone] { quickDone = true; });
        // done is a reference to an atomic of the test, and the inner lambda refers to that same
        // object, so it stays good after reporting has returned. The value is read when a request
        // is handled, not when the route is registered.
        const auto reporting = [](std::atomic<bool> &done) {
            return
                [&done](const MockRequest &) { return MockResponse::ok(json::value(done.load())); };
        };
        s.onOperation("list_orders", reporting(slowDone));
        s.onOperation("get_order", reporting(quickDone));
        // Both methods of /ping report the slow work's flag. The GET is expected to say false,
        // having overtaken that work, and the POST to say true, having waited for it.
        s.on(QStringLiteral("GET"), QStringLiteral("/ping"), reporting(slowDone));
        s.on(QStringLiteral("POST"), QStringLiteral("/ping"), reporting(slowDone));
    });
    // An operation id that does not exist is refused at the call, on the thread that makes it, and
    // not later when the work would start.
    EXPECT_THROW(server.whenLoadedFor({"no_such_operation"}, [] {}), MockArgumentError);
    server.startSetupInBackground();

    struct Asked
    {
        const char *name;
        api::ApiRequest request;
        bool waitsForTheSlowWork;
        std::optional<MockResponse> out;
    };
    api::ApiRequest post = get(QStringLiteral("/ping"));
    post.method = QStringLiteral("POST");
    // The requests write through pointers to the out fields of these elements, so the vector must
    // be complete before the first is sent: a push_back after that could move the elements away.
    std::vector<Asked> asked;
    asked.push_back({"a route no such work holds", get(QStringLiteral("/ping")), false, {}});
    // Answered once its own work is done, whatever another still does.
    asked.push_back({"a route of a quick work", get(QStringLiteral("/orders/o1")), false, {}});
    asked.push_back({"the slow work's route", get(QStringLiteral("/orders")), true, {}});
    asked.push_back({"a request that may write", post, true, {}});
    for (Asked &each : asked)
        mockTestRespondInto(&server, each.request, &each.out);

    QElapsedTimer timer;
    timer.start();
    // Waits for just the two answers that should get through. The slow work is still held, so
    // waiting for the others would run into the time limit.
    while (!(asked[0].out && asked[1].out) && timer.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Extra turns of the loop, so that an answer which wrongly did not wait has time to arrive
    // before the check that it is absent.
    for (int round = 0; round < 10; ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    for (const Asked &each : asked) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(each.out.has_value(), !each.waitsForTheSlowWork);
    }
    ASSERT_TRUE(asked[0].out && asked[1].out);
    // A GET answered while the slow work is held reads its flag as still false, which shows that
    // it overtook the work.
    EXPECT_EQ(bodyText(*asked[0].out), "false");
    EXPECT_EQ(bodyText(*asked[1].out), "true") << "the quick work ran before its answer";
    EXPECT_TRUE(firstDone) << "the other works are done before any answer";
    // The slow work is still held here, so the server must not call itself set up although it
    // already answers.
    EXPECT_FALSE(server.isSetUp());

    release.set_value();
    while (!(asked[2].out && asked[3].out) && timer.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    for (std::size_t i = 2; i < asked.size(); ++i) {
        SCOPED_TRACE(asked[i].name);
        ASSERT_TRUE(asked[i].out);
        EXPECT_EQ(asked[i].out->status, 200);
        // Asked before the release and answered after it: both bodies read the flag of the slow
        // work once it was set.
        EXPECT_EQ(bodyText(*asked[i].out), "true");
    }
    while (!server.isSetUp() && timer.elapsed() < 30000)
        QThread::msleep(1);
    EXPECT_TRUE(server.isSetUp());
}

// A fill a step leaves for later holds back no answer but those that use its tables: a route
// reading another table is answered while it is held, one reading its table gets every row it
// stores. Set up on the asking thread, the step fills at once.
TEST(MockServerRoutesTest, AFillLeftForLaterHoldsBackOnlyTheAnswersThatUseItsTables)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // One step for both servers: the first runs it on a worker with the fill held back, the second
    // while it serves its own first request, after the promise has been kept.
    const auto setUp = [released](MockServer &s) {
        MockDb &db = s.context().db();
        // The first argument names the tables the fill will write. That is how a request that
        // reads one of them can be held back while others go ahead.
        s.fillLater({QStringLiteral("stock")}, [&db, released] {
            released.wait();
            for (const char *id : {"s1", "s2", "s3"})
                db.table(QStringLiteral("stock")).insert(json::object{{"id", id}}, false);
        });
        // The handler reads the table as any other would and says nothing about the fill, so the
        // waiting has to come from the use of the table itself.
        s.on(QStringLiteral("GET"), QStringLiteral("/stock"), [](const MockRequest &request) {
            return MockResponse::ok(
                json::value(request.db().table(QStringLiteral("stock")).length()));
        });
        s.on(QStringLiteral("GET"), QStringLiteral("/ping"), answering("pong"));
    };
    MockServer server(newContext());
    server.deferSetup(setUp);
    server.startSetupInBackground();
    std::optional<MockResponse> ping;
    std::optional<MockResponse> stock;
    mockTestRespondInto(&server, get(QStringLiteral("/ping")), &ping);
    QElapsedTimer timer;
    timer.start();
    while (!ping && timer.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_TRUE(ping) << "an answer waited for the fill";
    // Asked after the ping is answered, so the server is known to be answering already and a
    // missing answer can be put down to the fill.
    mockTestRespondInto(&server, get(QStringLiteral("/stock")), &stock);
    for (int round = 0; round < 20; ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_FALSE(stock) << "an answer read the table before its fill ended";
    release.set_value();
    while (!stock && timer.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_TRUE(stock);
    // The three rows go in one by one, so a reader let in during the fill could have seen 0, 1 or
    // 2.
    EXPECT_EQ(bodyText(*stock), "3");
    while (!server.isSetUp() && timer.elapsed() < 30000)
        QThread::msleep(1);
    EXPECT_TRUE(server.isSetUp());

    MockServer inline_(newContext());
    inline_.deferSetup(setUp);
    // The promise was kept above, so the wait inside the fill returns at once. The answer of 3
    // shows that the fill ran as part of the setup here.
    EXPECT_EQ(bodyText(respondNow(inline_, get(QStringLiteral("/stock")))), "3");
}

// A work of whenRegistered starts once the areas that claim its tables have registered, beside
// the areas after them; one whose table no area claims runs when the steps end. The first answers
// wait for both. Set up on the asking thread, neither runs.
TEST(MockServerRoutesTest, AWorkOfRegisteredAreasRunsBesideTheLaterAreasAndBeforeTheFirstAnswers)
{
    std::promise<void> begun;
    std::shared_future<void> begunSeen = begun.get_future().share();
    std::atomic<bool> sawItBegun{false};
    std::atomic<bool> besideDone{false};
    std::atomic<bool> unclaimedDone{false};
    // How long the second area waits for the work to begin. It is set to nothing for the inline
    // server, where the work does not run and waiting would just cost the time.
    std::chrono::milliseconds patience{20000};
    // Builds the areas anew for each server. The lambdas refer to the variables of the test, so
    // the second pass sees the promise, the future and the patience as they are reset below.
    const auto registrars = [&] {
        MockRegistrar first;
        first.areaId = QStringLiteral("first");
        first.tables = {QStringLiteral("first_rows")};
        first.answers = [&](MockServer &s, MockDb &db) {
            (void)db.table(QStringLiteral("first_rows"));
            // The first area claims first_rows, so this work may start as soon as that area has
            // registered, while the second is still at it.
            s.whenRegistered({QStringLiteral("first_rows")}, [&] {
                begun.set_value();
                besideDone = true;
            });
            // No area claims this table, so there is no registration to wait for and the work is
            // left until the steps have ended.
            s.whenRegistered({QStringLiteral("nobody's")}, [&] { unclaimedDone = true; });
        };
        MockRegistrar second;
        second.areaId = QStringLiteral("second");
        second.answers = [&](MockServer &s, MockDb &) {
            // Begun while this area registers, not after it.
            sawItBegun = begunSeen.wait_for(patience) == std::future_status::ready;
            s.on(QStringLiteral("GET"), QStringLiteral("/ping"), [&](const MockRequest &) {
                return MockResponse::ok(json::value(besideDone && unclaimedDone));
            });
        };
        return std::vector<MockRegistrar>{first, second};
    };
    MockServer server(newContext());
    server.deferSetup([&](MockServer &s) { registerMockAreas(s, registrars()); });
    server.startSetupInBackground();
    // The body is true if both flags were set when the handler ran, so one answer covers the work
    // beside the later area and the one after the steps.
    EXPECT_EQ(bodyText(respondNow(server, get(QStringLiteral("/ping")))), "true");
    EXPECT_TRUE(sawItBegun) << "the work waited for the later area";

    // The flags still hold true from the first server. Left so, the second answer would say true
    // whether or not the works ran.
    besideDone = false;
    unclaimedDone = false;
    patience = std::chrono::milliseconds(0);
    MockServer inline_(newContext(), Persona::Owner, MockAnswering::Inline);
    // A promise can be kept once; setting it a second time would throw. A new promise also needs a
    // new future, since the old one stays ready.
    begun = std::promise<void>();
    begunSeen = begun.get_future().share();
    inline_.deferSetup([&](MockServer &s) { registerMockAreas(s, registrars()); });
    // False here is the sign that the works were dropped. Both flags had been cleared, so one work
    // run alone would not show, but the two together would.
    EXPECT_EQ(bodyText(respondNow(inline_, get(QStringLiteral("/ping")))), "false");
}

// Every area's warm-up starts before the first area registers, so a later area's registration
// finds it done; set up on the asking thread, the warm-ups are dropped.
TEST(MockServerRoutesTest, TheAreasWarmUpsStartBeforeAnyAreaRegisters)
{
    for (const bool background : {true, false}) {
        SCOPED_TRACE(background ? "in the background" : "on the asking thread");
        std::promise<void> warmed;
        std::future<void> warmedSeen = warmed.get_future();
        std::atomic<bool> sawItWarmed{false};
        MockRegistrar first;
        first.areaId = QStringLiteral("first");
        // The first area waits for the warm-up of the later one. If warm-ups started with their
        // own area, this wait could not succeed, as the later area comes after this function
        // returns. Without a background setup there is nothing to wait for, so the limit is zero.
        first.answers = [&](MockServer &s, MockDb &) {
            sawItWarmed = warmedSeen.wait_for(background ? std::chrono::seconds(20)
                                                         : std::chrono::seconds(0))
                          == std::future_status::ready;
            s.on(QStringLiteral("GET"), QStringLiteral("/ping"), answering("pong"));
        };
        MockRegistrar later;
        later.areaId = QStringLiteral("later");
        later.warmUp = [&warmed] { warmed.set_value(); };
        MockServer server(newContext());
        server.deferSetup([&](MockServer &s) { registerMockAreas(s, {first, later}); });
        if (background)
            server.startSetupInBackground();
        EXPECT_EQ(bodyText(respondNow(server, get(QStringLiteral("/ping")))), "\"pong\"");
        // The background work refers to variables of this round, so it is brought to an end before
        // the round is over and the flag is read.
        server.finishBackgroundWork();
        // One comparison covers both rounds: the flag must be true in the background and false on
        // the asking thread.
        EXPECT_EQ(sawItWarmed.load(), background);
    }
}

// When the first request is sent against the background setup.
enum class FirstAsked {
    // Right after the setup starts, as the first screen asks.
    AsTheSetupStarts,
    // Once the setup has done its works and looks for the quiet: nothing asked yet must not read
    // as quiet.
    OnceTheSetupIsPastItsWorks,
    // Before the setup starts, and taken by the handlers' thread, which runs the setup itself.
    BeforeTheSetupStarts,
};

// The switch has no default, so a compiler can point out an enumerator added later. The return
// after it serves a value outside the enumeration.
const char *nameOf(FirstAsked when)
{
    switch (when) {
    case FirstAsked::AsTheSetupStarts:
        return "asked as the setup starts";
    case FirstAsked::OnceTheSetupIsPastItsWorks:
        return "asked once the setup is past its works";
    case FirstAsked::BeforeTheSetupStarts:
        return "asked before the setup starts";
    }
    return "";
}

// Starts the server's setup in the background and sends the first request at the given point,
// without turning the event loop in between. The setup's steps must call `pastWorks` (a work on
// the loaded tables) and set `registered`.
void startAndAsk(MockServer &server, FirstAsked when, const api::ApiRequest &request,
                 std::optional<MockResponse> *out, std::future<void> pastWorks,
                 const std::atomic<bool> &registered)
{
    // Here the request goes first and the setup is started by it. The wait for registered makes
    // sure that the later call to startSetupInBackground() meets a setup that has already run its
    // steps.
    if (when == FirstAsked::BeforeTheSetupStarts) {
        mockTestRespondInto(&server, request, out);
        QElapsedTimer waited;
        waited.start();
        while (!registered && waited.elapsed() < 30000)
            QThread::msleep(1);
        // A failed ASSERT returns from this helper but not from the test that called it, so the
        // callers wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(registered) << "the handlers' thread did not run the setup";
        server.startSetupInBackground();
        return;
    }
    server.startSetupInBackground();
    if (when == FirstAsked::OnceTheSetupIsPastItsWorks) {
        // Waiting on the future instead of turning the event loop matters: a turn of the loop with
        // nothing asked counts as quiet, which would spoil the case under test.
        ASSERT_EQ(pastWorks.wait_for(std::chrono::seconds(30)), std::future_status::ready);
        // From its works to its look for the quiet, the setup sets one flag.
        QThread::msleep(50);
    }
    mockTestRespondInto(&server, request, out);
}

// A work left for later starts only once the first answers are out, and at once when a request
// awaits it, not after the quiet the background loads wait for.
TEST(MockServerRoutesTest, AWorkLeftForLaterStartsAfterTheFirstAnswersOrWhenItsAnswerIsAsked)
{
    for (const FirstAsked when :
         {FirstAsked::AsTheSetupStarts, FirstAsked::OnceTheSetupIsPastItsWorks}) {
        SCOPED_TRACE(nameOf(when));
        MockServer server(newContext());
        // Longer than the test waits: the later work can only start because a request awaits it.
        server.setLongestQuietWait(std::chrono::minutes(2));
        std::atomic<bool> laterStarted{false};
        std::atomic<bool> laterDone{false};
        std::atomic<bool> registered{false};
        // Kept by a work that runs before the first answer. A new promise is made in each round,
        // as it can be kept once.
        std::promise<void> pastWorks;
        server.deferSetup([&](MockServer &s) {
            // An ordinary work, run in the setup before the first answers, so its start tells that
            // the setup has come as far as its works.
            s.whenLoaded([&pastWorks] { pastWorks.set_value(); });
            s.whenLoadedLater({"list_orders"}, [&] {
                laterStarted = true;
                laterDone = true;
            });
            // This route reports whether the work is done and /ping whether it has started. The
            // first must say true and the second false, so the work is shown to come between the
            // two answers.
            s.onOperation("list_orders", [&laterDone](const MockRequest &) {
                return MockResponse::ok(json::value(laterDone.load()));
            });
            s.on(QStringLiteral("GET"), QStringLiteral("/ping"),
                 [&laterStarted](const MockRequest &) {
                     return MockResponse::ok(json::value(laterStarted.load()));
                 });
            // Set last, so whoever sees it true knows that the routes and works above are in
            // place.
            registered = true;
        });
        std::optional<MockResponse> first;
        ASSERT_NO_FATAL_FAILURE(startAndAsk(server, when, get(QStringLiteral("/ping")), &first,
                                            pastWorks.get_future(), registered));
        QElapsedTimer timer;
        timer.start();
        // Turning the loop delivers the answer. With a longest wait of two minutes, the limit of
        // 30 seconds here cannot be met by waiting for the quiet to run out.
        while (!first && timer.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        ASSERT_TRUE(first);
        EXPECT_EQ(bodyText(*first), "false") << "the later work ran beside the first answer";

        std::optional<MockResponse> later;
        // This request needs the later work. Its arrival has to start the work straight away,
        // since the server has not been left quiet and the longest wait is far from over.
        mockTestRespondInto(&server, get(QStringLiteral("/orders")), &later);
        QElapsedTimer asked;
        asked.start();
        while (!later && asked.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        ASSERT_TRUE(later) << "the awaited work waited for the quiet";
        EXPECT_EQ(bodyText(*later), "true");
        while (!server.isSetUp() && timer.elapsed() < 30000)
            QThread::msleep(1);
        EXPECT_TRUE(server.isSetUp());
    }
}

// What waits for the quiet (the app's core, opened behind the demo's first screen) must neither
// start before the first answer has reached its asker nor be lost or run on another thread,
// whichever thread ran the setup.
TEST(MockServerRoutesTest, WorkForTheQuietRunsOnTheOwnersThreadOnceTheFirstAnswersAreOut)
{
    for (const FirstAsked when :
         {FirstAsked::AsTheSetupStarts, FirstAsked::OnceTheSetupIsPastItsWorks,
          FirstAsked::BeforeTheSetupStarts}) {
        SCOPED_TRACE(nameOf(when));
        MockServer server(newContext());
        server.setLongestQuietWait(std::chrono::minutes(2));
        std::atomic<bool> registered{false};
        std::promise<void> pastWorks;
        server.deferSetup([&](MockServer &s) {
            s.whenLoaded([&pastWorks] { pastWorks.set_value(); });
            s.on(QStringLiteral("GET"), QStringLiteral("/ping"), answering("pong"));
            registered = true;
        });
        // Holds what was true at the moment the action ran: whether the answer had arrived and on
        // which thread it was. Looking afterwards would be too late, since the answer will have
        // come by then.
        struct Ran
        {
            bool ran = false;
            bool answered = false;
            QThread *on = nullptr;
        };
        Ran first;
        std::optional<MockResponse> answer;
        // Handed over before the setup starts or a request is sent, so the server has to keep the
        // action through the whole setup.
        server.whenAnswersQuiet([&] {
            first = {true, answer.has_value(), QThread::currentThread()};
        });
        ASSERT_NO_FATAL_FAILURE(startAndAsk(server, when, get(QStringLiteral("/ping")), &answer,
                                            pastWorks.get_future(), registered));
        settleMockTest([&] { return first.ran; }, 30000);
        ASSERT_TRUE(first.ran);
        EXPECT_TRUE(registered);
        // The answer is written by the event loop of this thread, the same one that runs the
        // action, so the flag shows which of the two came first.
        EXPECT_TRUE(first.answered) << "ran while the first answer was still awaited";
        EXPECT_EQ(first.on, QThread::currentThread());

        // Once quiet, a later action runs on the next turn, not inside the call.
        bool late = false;
        server.whenAnswersQuiet([&late] { late = true; });
        // An action run inside the call would catch its caller halfway through its own work, so
        // even a quiet server must put it off.
        EXPECT_FALSE(late);
        settleMockTest([&late] { return late; });
        EXPECT_TRUE(late);
    }
}

// A first screen that asks nothing (the sign-in page, until its user signs in) is quiet as soon as
// the owner's thread is back in its loop: the works left for later and the actions for the quiet
// do not wait for the longest wait.
TEST(MockServerRoutesTest, AFirstScreenThatAsksNothingIsQuietOnceItsThreadTurnsItsLoop)
{
    MockServer server(newContext());
    server.setLongestQuietWait(std::chrono::minutes(2));
    std::atomic<bool> laterDone{false};
    server.deferSetup([&](MockServer &s) {
        // Nothing asks for list_orders in this test, so no request can start this work; the quiet
        // alone has to.
        s.whenLoadedLater({"list_orders"}, [&laterDone] { laterDone = true; });
    });
    bool quiet = false;
    server.whenAnswersQuiet([&quiet] { quiet = true; });
    server.startSetupInBackground();
    QElapsedTimer timer;
    timer.start();
    // No request is sent. The turns of this loop are what tells the server that its thread is
    // free, and the limit of 30 seconds is well below the two minutes of the longest wait.
    while (!(quiet && server.isSetUp()) && timer.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_TRUE(quiet);
    EXPECT_TRUE(laterDone);
    EXPECT_TRUE(server.isSetUp());
}

TEST(MockServerRoutesTest, WorkForTheQuietFollowsASetupRunByARequestAndGoesWithTheServer)
{
    {
        // An inline server sets itself up within its first request.
        MockServer server(newContext(), Persona::Owner, MockAnswering::Inline);
        server.deferSetup([](MockServer &s) {
            s.on(QStringLiteral("GET"), QStringLiteral("/ping"), answering("pong"));
        });
        bool ran = false;
        server.whenAnswersQuiet([&ran] { ran = true; });
        EXPECT_EQ(respondNow(server, get(QStringLiteral("/ping"))).status, 200);
        settleMockTest([&ran] { return ran; });
        EXPECT_TRUE(ran);
    }
    // The quiet has come and its action is posted, but the server goes before the loop turns.
    bool ran = false;
    {
        MockServer server(newContext());
        server.deferSetup([](MockServer &) {});
        server.whenAnswersQuiet([&ran] { ran = true; });
        server.startSetupInBackground();
        // The setup is brought to its end here without a turn of the event loop, so the action
        // cannot have run when the server is destroyed at the end of the block.
        server.finishBackgroundWork();
    }
    // Turns the loop after the server has gone: an action that was still posted would run now. It
    // must have been dropped with the server, since it could refer to what the server held.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(ran);
    // Never set up: never run.
    {
        MockServer server(newContext());
        server.deferSetup([](MockServer &) {});
        server.whenAnswersQuiet([&ran] { ran = true; });
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(ran);
}

// The handlers give back the parameters they were passed, so a body shows both which route was
// chosen and how the path was cut up.
TEST(MockServerRoutesTest, MatchingPathsToRoutes)
{
    MockServer server(newContext());
    server.on(QStringLiteral("GET"), QStringLiteral("/orders/{id}"), [](const MockRequest &r) {
        return MockResponse::ok(jsonString(r.param(QStringLiteral("id"))));
    });
    server.on(QStringLiteral("GET"), QStringLiteral("/orders/export"), answering("export"));
    server.on(QStringLiteral("GET"), QStringLiteral("/reports/{id}.pdf"), [](const MockRequest &r) {
        return MockResponse::ok(jsonString(QStringLiteral("pdf ") + r.param(QStringLiteral("id"))));
    });
    // A parameter first, registered before the literal-first routes it competes with.
    server.on(
        QStringLiteral("GET"), QStringLiteral("/{kind}/{id}/lines"), [](const MockRequest &r) {
            return MockResponse::ok(jsonString(r.param(QStringLiteral("kind")) + QLatin1Char(' ')
                                               + r.param(QStringLiteral("id"))));
        });
    server.on(QStringLiteral("GET"), QStringLiteral("/orders/{id}/lines/{line}"),
              answering("line"));
    server.on(QStringLiteral("GET"), QStringLiteral("/orders/7/lines"), answering("seven"));
    // Literal first, then a pattern most parts fail.
    server.on(QStringLiteral("GET"), QStringLiteral("/orders/{id}.json/lines"), answering("json"));
    server.on(QStringLiteral("GET"), QStringLiteral("/"), answering("root"));
    // Checks that a path leads to the expected route, whatever order the routes were registered
    // in.
    struct Row
    {
        const char *name;
        const char *method;
        const char *path;
        int status;
        const char *body;
    };
    // For /orders/8/lines, the literal route fails on 7 and the .json pattern on its missing
    // suffix, and the route with a line id has four segments instead of three. What remains is the
    // route that begins with a parameter, with kind orders and id 8.
    const Row rows[] = {
        {"a parameter segment", "GET", "/orders/42", 200, "\"42\""},
        // The literal route wins although it was registered later.
        {"a literal beats a parameter", "GET", "/orders/export", 200, "\"export\""},
        {"parameters are percent-decoded", "GET", "/orders/a%20b", 200, "\"a b\""},
        {"a parameter with a literal suffix", "GET", "/reports/q3.pdf", 200, "\"pdf q3\""},
        {"the suffix must be there", "GET", "/reports/q3.csv", 404,
         R"({"error":"Not found: GET /reports/q3.csv"})"},
        {"empty parts are dropped", "GET", "//orders//7/", 200, "\"7\""},
        {"segment counts must agree", "GET", "/orders/7/lines/2/x", 404,
         R"({"error":"Not found: GET /orders/7/lines/2/x"})"},
        {"a literal first segment beats a parameter there", "GET", "/orders/7/lines", 200,
         "\"seven\""},
        {"a parameter first answers where no literal-first route matches", "GET", "/orders/8/lines",
         200, "\"orders 8\""},
        {"a pattern after the literals", "GET", "/orders/8.json/lines", 200, "\"json\""},
        {"a parameter first takes other first texts", "GET", "/tills/3/lines", 200, "\"tills 3\""},
        {"a parameter holding an encoded line break", "GET", "/orders/a%0A", 200, "\"a\\n\""},
        {"the bare root", "GET", "/", 200, "\"root\""},
        {"the method must agree", "DELETE", "/orders/7", 404,
         R"({"error":"Not found: DELETE /orders/7"})"},
        {"the method is compared upper-cased", "get", "/orders/9", 200, "\"9\""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // get() makes the request and the method is replaced afterwards, so the rows can try
        // DELETE and a method in lower case with the same helper.
        api::ApiRequest request = get(QString::fromUtf8(row.path));
        request.method = QString::fromUtf8(row.method);
        const MockResponse response = respondNow(server, request);
        EXPECT_EQ(response.status, row.status);
        EXPECT_EQ(bodyText(response), row.body);
    }
}

TEST(MockServerRoutesTest, OperationsRegisterByIdAndUnknownIdsAreRefused)
{
    MockServer server(newContext());
    server.onOperation("list_conversations", answering("ok"));
    // The id alone was given; the method and the path it stands for come from the table of
    // operations, which is what this check confirms.
    EXPECT_TRUE(server.handles(QStringLiteral("GET"), QStringLiteral("/ai/conversations")));
    try {
        server.onOperation("no_such_operation", answering("x"));
        FAIL() << "an unknown operation id was registered";
    } catch (const MockArgumentError &error) {
        // The message names the refused id, so a misspelt registration can be found from the error
        // alone.
        EXPECT_STREQ(error.what(), "Unknown operationId no_such_operation");
    }
}

TEST(MockServerAnswersTest, ErrorEnvelopesKeepTheServiceShape)
{
    struct Row
    {
        const char *name;
        MockResponse response;
        int status;
        const char *body;
    };
    // Two forms of message follow from the code. Without one, the text gets a prefix such as
    // Conflict: and the client shows it as it is; with one, the text stays bare and the code is
    // sent beside it. Keys that were not given are left out, not sent as null.
    const Row rows[] = {
        {"every key in order",
         MockResponse::error(429, QStringLiteral("Slow down"),
                             QStringLiteral("EXPORT_RATE_LIMITED"), 30, json::object{{"id", "t1"}},
                             json::object{{"n", 2}}),
         429,
         R"({"error":"Slow down","code":"EXPORT_RATE_LIMITED","till":{"id":"t1"},"retry_after_seconds":30,"vars":{"n":2}})"},
        {"only what is given", MockResponse::error(409, QStringLiteral("Busy"), std::nullopt, 5),
         409, R"({"error":"Busy","retry_after_seconds":5})"},
        {"bad request without a code", MockResponse::badRequest(QStringLiteral("no name")), 400,
         R"({"error":"Bad request: no name"})"},
        {"bad request with a code keeps the message bare",
         MockResponse::badRequest(QStringLiteral("no name"), QStringLiteral("NAME_REQUIRED")), 400,
         R"({"error":"no name","code":"NAME_REQUIRED"})"},
        {"not found", MockResponse::notFound(QStringLiteral("Menu item")), 404,
         R"({"error":"Not found: Menu item"})"},
        {"conflict", MockResponse::conflict(QStringLiteral("taken")), 409,
         R"({"error":"Conflict: taken"})"},
        {"conflict with a code",
         MockResponse::conflict(QStringLiteral("taken"), QStringLiteral("SLUG_TAKEN")), 409,
         R"({"error":"taken","code":"SLUG_TAKEN"})"},
        {"forbidden", MockResponse::forbidden(QStringLiteral("Not assigned to this branch")), 403,
         R"({"error":"Forbidden: Not assigned to this branch"})"},
        {"denied names the label", MockResponse::denied(QStringLiteral("org.settings.edit")), 403,
         R"x({"error":"Forbidden: You don't have permission to do this: Edit business settings (org.settings.edit)"})x"},
        // A key the catalogue lacks shows itself as the label too.
        {"denied of an unknown key", MockResponse::denied(QStringLiteral("x.y")), 403,
         R"x({"error":"Forbidden: You don't have permission to do this: x.y (x.y)"})x"},
        {"unprocessable", MockResponse::unprocessable(), 422,
         R"({"error":"Json deserialize error: missing field"})"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.response.status, row.status);
        // The body is compared as text, so the order of the keys counts as well as their values.
        EXPECT_EQ(bodyText(row.response), row.body);
        EXPECT_EQ(row.response.headers.value(QStringLiteral("content-type")), "application/json");
    }
    EXPECT_EQ(MockResponse::empty().status, 204);
    EXPECT_TRUE(MockResponse::empty().headers.isEmpty());
    EXPECT_EQ(
        MockResponse::text(QStringLiteral("a,b")).headers.value(QStringLiteral("content-type")),
        "text/csv; charset=utf-8");
    EXPECT_EQ(MockHttpError(MockResponse::notFound(QStringLiteral("Order"))).toString(),
              R"(MockHttpError(404 {"error":"Not found: Order"}))");
}

TEST(MockServerAnswersTest, FailuresReachTheClientAsApiException)
{
    MockServer server(newContext(), Persona::Limited);
    // The handler ends in fail(), which leaves it by throwing. With no return statement to deduce
    // from, the return type has to be written out.
    server.on(QStringLiteral("POST"), QStringLiteral("/exports"),
              [](const MockRequest &r) -> MockResponse {
                  r.fail(MockResponse::error(429, QStringLiteral("Too many exports"),
                                             QStringLiteral("EXPORT_RATE_LIMITED"), 60,
                                             std::nullopt, json::object{{"minutes", 1}}));
              });
    server.on(QStringLiteral("DELETE"), QStringLiteral("/orders/{id}"), [](const MockRequest &r) {
        r.requireCap("orders.void");
        return MockResponse::empty();
    });
    server.on(QStringLiteral("GET"), QStringLiteral("/ok"), answering("fine"));

    api::ApiRequest exportRequest = get(QStringLiteral("/exports"));
    exportRequest.method = QStringLiteral("POST");
    SendOutcome outcome = sendNow(server, exportRequest);
    ASSERT_TRUE(outcome.done);
    // Gives null when the error is not an ApiException, so it is checked before use. The pointer
    // belongs to the error held in outcome and is fetched again after each send, as outcome is
    // overwritten.
    const api::ApiException *failure = api::apiExceptionOf(outcome.error);
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->status(), 429);
    EXPECT_EQ(failure->code(), "EXPORT_RATE_LIMITED");
    EXPECT_EQ(failure->message(), "Too many exports");
    // The details keep the fields of the error body, so a client can read retry_after_seconds
    // although it is not part of the message.
    ASSERT_TRUE(failure->details());
    EXPECT_EQ(failure->details()->at("retry_after_seconds"), 60);

    // With translations, a refusal code reads in the app's words, filled with its vars.
    server.setRefusalWords(
        [](const QString &code, const json::object &vars) -> std::optional<QString> {
            if (code != QLatin1String("EXPORT_RATE_LIMITED"))
                return std::nullopt;
            // The minutes come from the vars of the refusal, here 1, and not from the 60 seconds
            // of retry_after_seconds.
            return QStringLiteral("Wait %1 minute").arg(vars.at("minutes").as_int64());
        });
    outcome = sendNow(server, exportRequest);
    failure = api::apiExceptionOf(outcome.error);
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->message(), "Wait 1 minute");

    api::ApiRequest voidRequest = get(QStringLiteral("/orders/1"));
    voidRequest.method = QStringLiteral("DELETE");
    outcome = sendNow(server, voidRequest);
    failure = api::apiExceptionOf(outcome.error);
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->status(), 403);
    // A refusal for a missing capability carries no code, so its message reaches the client as the
    // service wrote it.
    EXPECT_EQ(failure->code(), std::nullopt);
    EXPECT_TRUE(failure->message().startsWith(
        QStringLiteral("Forbidden: You don't have permission to do this: ")));

    // The persona is changed on the same server and the same request is sent again: what was
    // refused with 403 now gives 204, so the capability is looked at anew for each request.
    server.setPersona(Persona::Voider);
    outcome = sendNow(server, voidRequest);
    ASSERT_TRUE(outcome.response);
    EXPECT_EQ(outcome.response->status, 204);

    outcome = sendNow(server, get(QStringLiteral("/missing")));
    failure = api::apiExceptionOf(outcome.error);
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->status(), 404);
    EXPECT_EQ(failure->message(), "Not found: GET /missing");

    outcome = sendNow(server, get(QStringLiteral("/ok")));
    ASSERT_TRUE(outcome.response);
    EXPECT_EQ(outcome.response->status, 200);
    EXPECT_EQ(outcome.response->body, "\"fine\"");
    EXPECT_EQ(outcome.response->headers.value(QStringLiteral("content-type")), "application/json");
}

// Builds a request directly, without a server or a route, so the readers can be tested alone. The
// parameters of the path are left empty, and the context must outlive the request.
MockRequest requestWith(MockContext &context, Persona persona, api::ApiQuery query = {},
                        api::ApiHeaders headers = {},
                        std::optional<json::value> body = std::nullopt)
{
    return MockRequest(context, persona, QStringLiteral("GET"), QStringLiteral("/x"), {},
                       std::move(query), std::move(body), {}, std::move(headers));
}

// Gives 0 when the call went through, as no response has that status. Exceptions other than
// MockHttpError are let through and fail the test.
int statusOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const MockHttpError &error) {
        return error.response().status;
    }
    return 0;
}

std::string errorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const MockHttpError &error) {
        return error.response().text().toStdString();
    }
    return {};
}

TEST(MockRequestTest, QueryReaders)
{
    MockContext context;
    const MockRequest r = requestWith(
        context, Persona::Owner,
        api::ApiQuery{{QStringLiteral("page"), {QStringLiteral("abc")}},
                      {QStringLiteral("n"), {QStringLiteral("-12"), QStringLiteral("5")}},
                      {QStringLiteral("empty"), {}},
                      {QStringLiteral("on"), {QStringLiteral("1")}},
                      {QStringLiteral("off"), {QStringLiteral("0")}},
                      {QStringLiteral("yes"), {QStringLiteral("true")}},
                      {QStringLiteral("from"), {QStringLiteral("2026-10-08T10:00:00+03:00")}},
                      {QStringLiteral("bad"), {QStringLiteral("soon")}}});
    // A parameter given more than once is read by its first value, here -12 and not 5, and one
    // without any value reads as absent.
    EXPECT_EQ(r.q(QStringLiteral("n")), "-12");
    EXPECT_EQ(r.q(QStringLiteral("empty")), std::nullopt);
    EXPECT_EQ(r.qInt(QStringLiteral("n")), -12);
    EXPECT_EQ(r.qInt(QStringLiteral("absent")), std::nullopt);
    // A number that cannot be read is a bad request, while a missing one is just empty; a reader
    // must not turn abc into nothing.
    EXPECT_EQ(errorOf([&] { (void)r.qInt(QStringLiteral("page")); }),
              R"({"error":"Bad request: Query deserialize error: invalid digit found in string"})");
    EXPECT_EQ(r.qBool(QStringLiteral("on")), true);
    EXPECT_EQ(r.qBool(QStringLiteral("off")), false);
    EXPECT_EQ(r.qBool(QStringLiteral("yes")), true);
    EXPECT_EQ(r.qBool(QStringLiteral("absent")), std::nullopt);
    // The text gives 10:00 at three hours ahead of UTC, so the instant is 07:00 UTC, the 7 in the
    // expected value.
    EXPECT_EQ(r.qDateTime(QStringLiteral("from"))->toMSecsSinceEpoch(), utcMillis(2026, 10, 8, 7));
    EXPECT_EQ(
        errorOf([&] { (void)r.qDateTime(QStringLiteral("bad")); }),
        R"({"error":"Bad request: Query deserialize error: input contains invalid characters"})");
    try {
        (void)r.param(QStringLiteral("org_id"));
        // A missing path parameter is a mistake in the handler or its template and not in the
        // request, so it is a MockArgumentError and does not become an error answer for the
        // client.
        FAIL() << "a missing path parameter was answered";
    } catch (const MockArgumentError &error) {
        EXPECT_STREQ(error.what(), "No path param {org_id} in /x");
    }
}

TEST(MockRequestTest, BodyHeadersAndOrganisation)
{
    MockContext context;
    const api::ApiHeaders headers{{QStringLiteral("X-Org-Id"), SeedIds::quarrowOrg()},
                                  {QStringLiteral("x-branch-id"), SeedIds::maadi()}};
    // A branch persona keeps its own organisation whatever the headers say.
    EXPECT_EQ(requestWith(context, Persona::Manager, {}, headers).orgId(), SeedIds::oakrunOrg());
    // The platform persona is let into the organisation named by the header. Without a header it
    // falls back to the default of the context.
    EXPECT_EQ(requestWith(context, Persona::Platform, {}, headers).orgId(), SeedIds::quarrowOrg());
    EXPECT_EQ(requestWith(context, Persona::Platform).orgId(), context.defaultOrgId());
    EXPECT_EQ(requestWith(context, Persona::Owner, {}, headers).branchHeader(), SeedIds::maadi());

    // A body that is not an object reads as an empty one, so handlers can look up keys without
    // checking the kind first.
    EXPECT_TRUE(requestWith(context, Persona::Owner, {}, {}, json::array{1, 2}).json().empty());
    EXPECT_EQ(requestWith(context, Persona::Owner, {}, {}, json::object{{"a", 1}}).json().at("a"),
              1);
    const MockRequest bad = requestWith(context, Persona::Owner, {}, {}, json::object{{"name", 5}});
    // rfind with position 0 tests whether the text starts with the pattern. The end of the message
    // is left open on purpose; the path Body.name within it is what tells the client which field
    // was wrong.
    EXPECT_EQ(
        errorOf([&] {
            (void)bad.bodyAs([](const json::object &o) {
                return api::decString(o.if_contains("name"), "Body.name");
            });
        })
            .rfind(
                R"({"error":"Bad request: Json deserialize error: Unexpected server data at Body.name)",
                0),
        0U);
}

TEST(MockRequestTest, AccessChecks)
{
    MockContext context;
    const MockRequest manager = requestWith(context, Persona::Manager);
    const MockRequest platform = requestWith(context, Persona::Platform);
    const MockRequest owner = requestWith(context, Persona::Owner);
    // The capability is the same in both calls and the branch differs: manager may read orders in
    // zamalek, and is refused in maadi with a message about the branch and not about the
    // capability.
    EXPECT_EQ(statusOf([&] { manager.requireCap("orders.read", SeedIds::zamalek()); }), 0);
    EXPECT_EQ(errorOf([&] { manager.requireCap("orders.read", SeedIds::maadi()); }),
              R"({"error":"Forbidden: Not assigned to this branch"})");
    // One capability of the list is enough, even if an earlier one is missing.
    EXPECT_EQ(statusOf([&] { manager.requireAnyCap({"platform.orgs.create", "orders.read"}); }), 0);
    // Denied by the first capability of the list.
    EXPECT_NE(errorOf([&] {
                  manager.requireAnyCap({"platform.orgs.create", "platform.orgs.delete"});
              }).find("(platform.orgs.create)"),
              std::string::npos);
    EXPECT_EQ(errorOf([&] { owner.requirePlatform(); }),
              R"({"error":"Forbidden: Super admin access required"})");
    EXPECT_EQ(statusOf([&] { platform.requirePlatform(); }), 0);
    EXPECT_EQ(statusOf([&] { owner.requireSameOrg(SeedIds::oakrunOrg()); }), 0);
    EXPECT_EQ(errorOf([&] { owner.requireSameOrg(SeedIds::quarrowOrg()); }),
              R"({"error":"Forbidden: Access to this org is not allowed"})");
    // With no organisation to compare, the owner is refused rather than let through. The platform
    // persona passes, as it is not bound to one.
    EXPECT_EQ(statusOf([&] { owner.requireSameOrg(std::nullopt); }), 403);
    EXPECT_EQ(statusOf([&] { platform.requireSameOrg(std::nullopt); }), 0);
    EXPECT_EQ(realtimeChannel(std::nullopt), "realtime:org");
    EXPECT_EQ(realtimeChannel(QStringLiteral("b1")), "realtime:b1");
}

TEST(MockRequestTest, OrganisationPatchRule)
{
    MockContext context;
    struct Row
    {
        const char *name;
        Persona persona;
        json::object body;
        int status;
    };
    // Two keys ask for the platform in different ways: name does so when it has a value,
    // max_warehouses by being there at all. The status 0 stands for a patch that is let through.
    const Row rows[] = {
        {"a logo change by the owner", Persona::Owner,
         json::object{{"logo_url", "https://x/logo.png"}}, 0},
        {"a name change needs the platform", Persona::Owner, json::object{{"name", "New"}}, 403},
        {"a null name does not", Persona::Owner, json::object{{"name", nullptr}}, 0},
        // The key alone asks for the platform, even with a null value.
        {"max_warehouses null", Persona::Owner, json::object{{"max_warehouses", nullptr}}, 403},
        {"the platform may rename", Persona::Platform, json::object{{"name", "New"}}, 0},
        {"without the capability", Persona::Manager, json::object{{"logo_url", "x"}}, 403},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const MockRequest request = requestWith(context, row.persona, {}, {}, row.body);
        EXPECT_EQ(statusOf([&] { requireOrgPatch(request, SeedIds::oakrunOrg()); }), row.status);
    }
    const MockRequest rename
        = requestWith(context, Persona::Owner, {}, {}, json::object{{"name", "New"}});
    EXPECT_EQ(errorOf([&] { requireOrgPatch(rename, SeedIds::oakrunOrg()); }),
              R"({"error":"Forbidden: Super admin access required"})");
    const MockRequest other
        = requestWith(context, Persona::Owner, {}, {}, json::object{{"logo_url", "x"}});
    // The same change that the owner may make at home is refused for another organisation.
    EXPECT_EQ(statusOf([&] { requireOrgPatch(other, SeedIds::quarrowOrg()); }), 403);
}

QCoro::Task<void> mockTestReadOne(api::ApiStream *stream, std::optional<QString> *out)
{
    *out = co_await stream->next();
}

TEST(MockServerStreamTest, PublishFeedsTheBranchRealtimeStream)
{
    MockServer server(newContext());
    // Nothing open: dropped without harm.
    server.publish(realtimeChannel(SeedIds::maadi()), QStringLiteral("lost"));

    api::ApiStream maadi = server.stream(get(QStringLiteral("/realtime/stream"),
                                             {{QStringLiteral("branch_id"), {SeedIds::maadi()}}}));
    // Opened without a branch id, this stream follows the channel of the organisation. Both
    // streams have to be open before the publishing below, as a frame sent to a channel with no
    // stream is dropped.
    api::ApiStream org = server.stream(get(QStringLiteral("/realtime/stream")));
    server.publish(realtimeChannel(SeedIds::maadi()),
                   QStringLiteral(R"({"event":"tills.changed","data":{}})"));
    server.publish(realtimeChannel(std::nullopt), QStringLiteral("org frame"));

    std::optional<QString> first;
    // The frame was published before anyone read, so the stream has kept it and the read ends at
    // once, without a turn of the event loop.
    platform::runDetached(mockTestReadOne(&maadi, &first), "read the stream");
    EXPECT_EQ(first, R"({"event":"tills.changed","data":{}})");
    std::optional<QString> orgFirst;
    platform::runDetached(mockTestReadOne(&org, &orgFirst), "read the stream");
    // The first frame read here is the one sent to the organisation. The branch frame was
    // published before it, so it would have come first if the channels were mixed.
    EXPECT_EQ(orgFirst, "org frame");

    // A stream the reader dropped no longer receives anything, and a closed one is forgotten.
    maadi.cancel();
    server.publish(realtimeChannel(SeedIds::maadi()), QStringLiteral("after"));

    // Other streams open on the worker: the refusal comes as an answer would.
    api::ApiStream missing = server.stream(get(QStringLiteral("/no/stream")));
    EXPECT_EQ(streamFailureNow(missing), 404);
}

// An app quit while the demo service still seeds ended with the worker reading tables that went
// with the program: the app now waits for the seeding before it returns from main.
TEST(MockServerRoutesTest, FinishingTheBackgroundWorkWaitsForTheSetupAndItsWarmUps)
{
    MockServer server(newContext());
    std::atomic<bool> setUp{false};
    std::atomic<bool> warmed{false};
    server.deferSetup([&](MockServer &s) {
        // The sleeps here and in the step make sure that both are still under way when the wait
        // for them begins.
        s.warmUp([&warmed] {
            QThread::msleep(30);
            warmed = true;
        });
        QThread::msleep(30);
        setUp = true;
    });
    // Nothing asked and the loop never turned: the quiet is not awaited by a process that quits.
    server.setLongestQuietWait(std::chrono::minutes(2));
    // Nothing started: nothing to wait for.
    server.finishBackgroundWork();
    // finishBackgroundWork() does not run a setup that has not been started; it must return
    // without touching the step.
    EXPECT_FALSE(setUp);
    server.startSetupInBackground();
    QElapsedTimer finishing;
    finishing.start();
    // Called right after the start and without a turn of the event loop, so the quiet cannot come
    // by itself. The limit of 30 seconds lies between the short sleeps and the two minutes of the
    // longest wait.
    server.finishBackgroundWork();
    EXPECT_LT(finishing.elapsed(), 30000) << "the quit waited for the quiet";
    EXPECT_TRUE(setUp);
    EXPECT_TRUE(warmed);
    // Once the call is back, the setup and its warm-up have ended, so the flags are read directly
    // and not polled for as in the tests above.
    EXPECT_TRUE(server.isSetUp());
}

} // namespace
} // namespace velto::mock
