// The built native library, loaded through the app's own bridge client.
#include "bridge_client/bridge_api.h"

#include "bridge/bridge_function_ids.h"
#include "platform/testing/program_folder.h"
#include "platform/testing/run_task.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <QCoroTask>

#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace velto::bridge_client;

namespace {

// Options that point at the one folder holding the built library. The system path is switched off
// so that an installed library of the same file name cannot stand in for the one under test.
BridgeInitOptions realLibrary()
{
    BridgeInitOptions o;
    o.libraryDirs
        = {velto::platform::testing::besideProgram(QStringLiteral(VELTO_TEST_LIBRARY_DIR))};
    o.searchSystemPath = false;
    return o;
}

// A bridge of the test's own over the built library; it detaches when the test lets it go.
std::shared_ptr<DashboardBridge> initialisedBridge()
{
    auto bridge = std::make_shared<DashboardBridge>();
    // A refused init throws, so a caller that gets a bridge back has an attached one. Only one
    // bridge can be attached at a time, so a test has to let go of this one before the next test
    // asks for its own.
    bridge->init(realLibrary());
    return bridge;
}

TEST(BridgeClientInit, CallsBeforeInitFailWithTheNotInitialisedError)
{
    DashboardBridge bridge;
    // FAIL returns from the test, so it cannot land in the catch below. An exception of another
    // type passes the catch and is reported by the test framework as a failure.
    try {
        rules::coreVersion(bridge);
        FAIL() << "expected a state error";
    } catch (const BridgeStateError &e) {
        EXPECT_NE(std::string(e.what()).find("has not been initialised"), std::string::npos);
    }
}

// Walks one bridge object through three inits: a refused library, the right library, and a repeat
// on a bridge that is already in.
TEST(BridgeClientInit, RefusesALibraryOfAnotherBuildThenRetriesNormally)
{
    DashboardBridge b;
    BridgeInitOptions fake;
    fake.libraryDirs
        = {velto::platform::testing::besideProgram(QStringLiteral(VELTO_TEST_FAKE_LIBRARY_DIR))};
    fake.searchSystemPath = false;
    try {
        b.init(fake);
        FAIL() << "expected the out-of-sync error";
    } catch (const BridgeStateError &e) {
        const std::string text = e.what();
        // The message has to carry the app's own kContentHash as well as the 12345 expected from
        // the fake library, so that whoever reads it can tell which two builds met.
        EXPECT_NE(text.find(std::to_string(kContentHash)), std::string::npos);
        EXPECT_NE(text.find("12345"), std::string::npos);
        EXPECT_NE(text.find("out of sync"), std::string::npos);
    }
    // A refusal must leave the object as if init had not been called; otherwise the retry on the
    // next line would be turned away as a second init.
    EXPECT_FALSE(b.isInitialized());
    b.init(realLibrary());
    EXPECT_TRUE(b.isInitialized());
    // Once attached, even the same options are refused: init is not a harmless repeat.
    EXPECT_THROW(b.init(realLibrary()), BridgeStateError);
}

// The library has one post function for the process: a second bridge would take the first's
// replies, so it waits until the first is gone.
TEST(BridgeClientInit, OneBridgeAtATimeIsAttachedToTheLibrary)
{
    auto first = initialisedBridge();
    DashboardBridge second;
    try {
        second.init(realLibrary());
        FAIL() << "a second bridge attached beside the first";
    } catch (const BridgeStateError &e) {
        EXPECT_NE(std::string(e.what()).find("another bridge"), std::string::npos);
    }
    EXPECT_FALSE(second.isInitialized());
    // The refused attach must not have disturbed the bridge that holds the library, so the first
    // one is asked for an answer after the failure.
    EXPECT_EQ(rules::coreVersion(*first), QStringLiteral("0.1.0"));
    // This is the only reference, so the reset destroys the bridge and frees the library for the
    // second. The same object that was refused above then attaches.
    first.reset();
    second.init(realLibrary());
    EXPECT_EQ(rules::coreVersion(second), QStringLiteral("0.1.0"));
}

// A bridge destroyed while the library still works on its calls is never posted to, and the
// late answers are not taken by the next bridge for answers to its own calls.
TEST(BridgeClientInit, ABridgeDestroyedMidCallIsNotPostedTo)
{
    // Declared ahead of both bridges, so the folder for the store files is removed after the
    // second bridge has gone.
    QTemporaryDir dir;
    constexpr int kCalls = 8;
    // Lives outside the block because the callbacks hold a reference to it: a callback that did
    // run late would still count into a live variable and be seen by the last check.
    int firstAnswers = 0;
    {
        // Nothing in this block waits or runs the event loop, so the bridge goes at the closing
        // brace right after its eight calls have been started.
        auto first = initialisedBridge();
        for (int i = 0; i < kCalls; ++i) {
            ArgWriter w;
            // Each call gets a store file of its own, first0.db to first7.db, so the eight jobs do
            // not meet on one database.
            writeConfig(w, VeltoConfig{QStringLiteral("http://127.0.0.1:9"), QStringLiteral("prod"),
                                       dir.filePath(QStringLiteral("first%1.db").arg(i)),
                                       QStringLiteral("en"), std::nullopt});
            first->startAsync(velto::bridge_table::fn::new_, w.buffer(),
                              [&](QByteArray) { ++firstAnswers; });
        }
    }
    // The second bridge's calls are of another kind: a core handle among their answers would be
    // one of the first bridge's.
    auto second = initialisedBridge();
    std::vector<QByteArray> answers;
    for (int i = 0; i < kCalls; ++i) {
        ArgWriter w;
        w.bytes(QByteArray("not a workbook"));
        // Collects the raw envelopes undecoded, because the check below is about which call an
        // answer belongs to and the first byte is enough to tell.
        second->startAsync(velto::bridge_table::fn::xlsx_read, w.buffer(),
                           [&](QByteArray envelope) { answers.push_back(envelope); });
    }
    velto::platform::testing::settleUntil([&] { return answers.size() == std::size_t(kCalls); });
    // Fatal, since the loop below would otherwise pass on a short list and say nothing of the
    // answers that did not come.
    ASSERT_EQ(answers.size(), std::size_t(kCalls));
    for (const QByteArray &envelope : answers) {
        // Must stop the test here, as reading the first byte of an empty array is not allowed.
        ASSERT_FALSE(envelope.isEmpty());
        // The first byte of an envelope gives its kind, and 1 is an error result. Bytes that are
        // no workbook can only end in an error, so another value would mean that a new core's
        // answer was handed to this bridge.
        EXPECT_EQ(static_cast<uint8_t>(envelope.at(0)), 1) << "not the workbook's error";
    }
    // The first bridge's jobs end meanwhile; nothing reaches its callbacks.
    for (int i = 0; i < 20; ++i) {
        // Twenty rounds with 10 ms between them keep the event loop turning for at least 200 ms,
        // so a late answer that was wrongly posted has time to arrive and be counted.
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    EXPECT_EQ(firstAnswers, 0);
}

TEST(BridgeClientInit, NeverLoadsALibraryFromTheCurrentDirectory)
{
    QTemporaryDir planted;
    // The copy carries the exact file name the bridge looks for, so a search of the current
    // directory would find it. The assert makes sure the bait is really in place before its
    // absence from the candidates is taken as a result.
    ASSERT_TRUE(QFile::copy(
        velto::platform::testing::besideProgram(QStringLiteral(VELTO_TEST_FAKE_LIBRARY_DIR))
            + QLatin1Char('/') + nativeLibraryFileName(),
        planted.filePath(nativeLibraryFileName())));
    const QString before = QDir::currentPath();
    // The current directory belongs to the whole process. It is changed only while the candidates
    // are worked out and put back before the checks, so the later tests run where they started.
    QDir::setCurrent(planted.path());
    BridgeInitOptions o;
    // The relative entry "." is the interesting one: resolved as it stands, it would lead straight
    // to the planted file.
    o.libraryDirs = {QStringLiteral("."), QString()};
    const QStringList candidates = nativeLibraryCandidates(o);
    QDir::setCurrent(before);
    for (const QString &c : candidates)
        EXPECT_FALSE(c.startsWith(planted.path())) << c.toStdString();
}

TEST(BridgeClientCalls, SynchronousRuleCallsDecodeTheirResults)
{
    auto bridge = initialisedBridge();
    EXPECT_EQ(rules::coreVersion(*bridge), QStringLiteral("0.1.0"));
    EXPECT_EQ(rules::ffiSurfaceVersion(*bridge), 6);
    // 2025-01-15T22:30:00Z is already the 16th in Cairo.
    EXPECT_EQ(rules::businessDate(*bridge, QStringLiteral("Africa/Cairo"), 1736980200000),
              QStringLiteral("2025-01-16"));
    // Zone names are matched by exact case, so the same instant in a lower-case zone has no date
    // at all, rather than falling back to another zone.
    EXPECT_EQ(rules::businessDate(*bridge, QStringLiteral("africa/cairo"), 1736980200000),
              std::nullopt);
    // 2025-01-17 is a Friday and the answer, 2025-01-11, is the Saturday before it: weeks run from
    // Saturday to Friday.
    EXPECT_EQ(rules::weekStart(*bridge, QStringLiteral("2025-01-17")),
              QStringLiteral("2025-01-11"));
    // A balance of 25 at a cost of 10 covers two, with 5 left over and 5 more needed for the next.
    EXPECT_EQ(rules::loyaltyCard(*bridge, 25, 10), (rules::LoyaltyCard{2, 5, 5, true}));
    EXPECT_EQ(OfflineCache::zoneOf(*bridge, QStringLiteral("/reports/branches/b1/sales/timeseries"))
                  ->branchId,
              QStringLiteral("b1"));
}

TEST(BridgeClientCalls, CostingAndStockRuleCalls)
{
    auto bridge = initialisedBridge();
    EXPECT_EQ(rules::milli(*bridge, 1.5), 1500);
    // (2000 - 700) / 2000 = 0.65. With a price of 0 there is nothing to divide by, and the answer
    // is empty instead of 0.
    EXPECT_EQ(rules::margin(*bridge, 2000, 700), 0.65);
    EXPECT_EQ(rules::margin(*bridge, 0, 700), std::nullopt);
    EXPECT_EQ(rules::foodCostBand(*bridge, 350, 1000), QStringLiteral("fair"));
    EXPECT_EQ(rules::unitsOf(*bridge, QStringLiteral("ml")), (QStringList{"ml", "l"}));
    // 100 g is 0.1 kg, and at a yield of 80 percent it takes 0.1 / 0.8 = 0.125 kg to end up with
    // that much.
    EXPECT_EQ(rules::recipeBaseQty(*bridge, 100, QStringLiteral("g"), QStringLiteral("kg"),
                                   std::nullopt, 80.0),
              0.125);
    // A line that cannot be costed is not an exception: the reason comes back in the error field
    // beside a cost of 0, so a caller has to look at error before using the figures.
    const auto costs = rules::lineCosts(*bridge, 0, std::nullopt, std::nullopt);
    EXPECT_EQ(costs.lineCost, 0);
    EXPECT_TRUE(costs.error.has_value());
    // The costed line gives 2 × 1.5 = 3. The line without a cost adds nothing, and the false
    // beside the sum tells that the figure is not complete.
    EXPECT_EQ(rules::recipeCost(*bridge, {{2, 1.5}, {1, std::nullopt}}),
              (rules::RecipeCost{3, false}));
}

TEST(BridgeClientCalls, PayTillAndStockRuleCalls)
{
    auto bridge = initialisedBridge();
    // From a daily 30000: times 26 days is 780000 a month, and over 480 minutes, or 8 hours, it is
    // 3750 an hour.
    EXPECT_EQ(rules::salaryRates(*bridge, "daily", 30000, 26, 480),
              (rules::SalaryRates{780000, 30000, 3750}));
    // A day is worth 780000 / 26 = 30000, and one absence charged at 1.5 days takes 45000.
    EXPECT_EQ(rules::absenceDeductionPiastres(*bridge, 780000, 26, 1.0, 1.5), 45000);
    // Half of 5 is 2.5, which rounds up to 3.
    EXPECT_EQ(rules::percentOfSalary(*bridge, 5, 50), 3);
    // Zero minutes late selects no rung, although the first rung starts at 0.
    EXPECT_EQ(rules::selectLateTier(*bridge, {{0, 15}, {16, 30}, {31, std::nullopt}}, 0),
              std::nullopt);
    EXPECT_EQ(rules::payPeriod(*bridge, "2025-03-25", 25),
              (rules::PayPeriod{"2025-03-25", "2025-04-24"}));
    // One change dated in month 13 makes the whole answer empty; the bad row is not skipped in
    // favour of the fallback salary.
    EXPECT_EQ(rules::proratedBase(*bridge, {{"2025-13-01", 100}}, 600000, "2025-03-01",
                                  "2025-03-31", "2025-03-01", "2025-03-31"),
              std::nullopt);
    EXPECT_EQ(rules::chargedSubtotal(*bridge, 250, 4), 1000);
    EXPECT_EQ(rules::checkReceiveLine(*bridge, 2, 2.5, std::nullopt).error,
              QStringLiteral("over_needs_note"));
    // A disagreed row without an amount is refused.
    const auto refusal = rules::reconcileRefusal(
        *bridge, {{"card", std::nullopt, false, 0, 0}}, 0, 0, std::nullopt,
        {{"card", "disagreed", std::nullopt, std::nullopt}});
    // Fatal, because the lines below read through the optional.
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->code, QStringLiteral("RECONCILIATION_AMOUNT_REQUIRED"));
    EXPECT_EQ(refusal->method, "card");
}

TEST(BridgeClientCalls, JobTaskAndSyncCallsEndToEndWithRepliesOnTheUiThread)
{
    auto bridge = initialisedBridge();
    httplib::Server server;
    server.Get("/auth/me", [](const httplib::Request &, httplib::Response &res) {
        res.set_content(R"({"user":{"id":"u1"}})", "application/json");
    });
    server.Post("/auth/login", [](const httplib::Request &, httplib::Response &res) {
        res.status = 401;
        res.set_content(R"({"code":"BAD_CREDENTIALS","message":"wrong password"})",
                        "application/json");
    });
    // The port is bound before the serving thread starts, so its number is known here and can go
    // into the config. listen_after_bind blocks for as long as the server runs, which is why it
    // needs a thread.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serverThread([&] { server.listen_after_bind(); });
    // Waits until the server reports that it runs, so the first request cannot come too early.
    while (!server.is_running())
        std::this_thread::yield();

    QTemporaryDir dir;
    VeltoConfig config{QStringLiteral("http://127.0.0.1:%1").arg(port), QStringLiteral("prod"),
                       dir.filePath(QStringLiteral("velto_dashboard.db")), QStringLiteral("en"),
                       std::nullopt};
    QThread *const uiThread = QThread::currentThread();
    QThread *replyThread = nullptr;

    // The coroutine's captures live in this lambda object and not in the coroutine's frame, so the
    // lambda has to stay a named local that outlives the run. Calling a temporary would leave the
    // references dangling after the first suspension.
    auto run = [&]() -> QCoro::Task<void> {
        auto core = co_await VeltoBridge::newInstance(bridge, config); // job
        EXPECT_NE(core->handleId(), 0u);
        EXPECT_FALSE(core->isAuthenticated()); // sync on the handle
        core->setLocale(QStringLiteral("ar"));
        EXPECT_EQ(core->tr(QStringLiteral("err.generic")).isEmpty(), false);
        ApiCall call{
            QStringLiteral("GET"), QStringLiteral("/auth/me"), {}, {}, std::nullopt, {}, {}};
        ApiReply reply = co_await core->apiRequest(call); // task
        // Taken right after the co_await, so it records the thread on which the coroutine was
        // resumed; the comparison waits until the run is over.
        replyThread = QThread::currentThread();
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.body, QByteArray(R"({"user":{"id":"u1"}})"));
        try {
            co_await core->dashboardSignIn(QStringLiteral("a@b.c"), QStringLiteral("x"),
                                           std::nullopt);
            // ADD_FAILURE rather than FAIL, because FAIL contains a plain return, which a
            // coroutine does not allow.
            ADD_FAILURE() << "sign-in should fail";
        } catch (const VeltoError &e) {
            // A refusal code outside the access refusals keeps its status, code and whole body.
            EXPECT_EQ(e.variant, VeltoError::Variant::server);
            EXPECT_EQ(e.status, 401);
            EXPECT_EQ(e.code, QStringLiteral("BAD_CREDENTIALS"));
            EXPECT_EQ(e.detail,
                      QStringLiteral(R"({"code":"BAD_CREDENTIALS","message":"wrong password"})"));
        }
        auto cache = core->offlineCache(30000);
        // The cache is claimed for u1 before anything is saved, and the scope below names the same
        // user.
        cache->claim(QStringLiteral("u1"));
        const CacheScope scope{QStringLiteral("u1"), QStringLiteral("o1"), std::nullopt};
        const CacheRequest request{QStringLiteral("GET"), QStringLiteral("/orders"), {}, {}};
        cache->save(scope, request,
                    {{QStringLiteral("content-type"), QStringLiteral("application/json")}},
                    QByteArray("[1]"), 1000);
        // Reads back with the same scope and request that were saved. Body and time must both come
        // back as given, 1000 included, so the stored time is the caller's and not the clock's.
        auto saved = cache->saved(scope, request, std::nullopt);
        EXPECT_TRUE(saved && saved->body == QByteArray("[1]") && saved->savedAt == 1000);
        co_await core->logout(false); // job
        EXPECT_FALSE(core->isAuthenticated());
    };
    velto::platform::testing::runTask(run());
    EXPECT_EQ(replyThread, uiThread);
    // The stop has to come before the join, since the serving thread only returns from listening
    // once the server is stopped.
    server.stop();
    serverThread.join();
}

TEST(BridgeClientCalls, AnswersArrivingTogetherEachReachTheUiThreadOnce)
{
    // Answers that come together share one wake-up of the UI thread. The first handler waits in
    // an event loop of its own for a later answer, which must still come to it.
    auto bridge = initialisedBridge();
    constexpr int kCalls = 32;
    QThread *const uiThread = QThread::currentThread();
    // One counter per call, changed without a lock: the handlers are expected on the UI thread,
    // and offThread reports it if one is not.
    std::vector<int> answered(kCalls, 0);
    int total = 0;
    bool offThread = false;
    bool laterCameInside = false;
    for (int i = 0; i < kCalls; ++i) {
        ArgWriter w;
        w.bytes(QByteArray("not a workbook"));
        // The index is captured by value because the handler runs after the loop variable has
        // gone; the rest is by reference to locals that outlast the waits below.
        bridge->startAsync(velto::bridge_table::fn::xlsx_read, w.buffer(),
                           [&, i](QByteArray envelope) {
                               offThread = offThread || QThread::currentThread() != uiThread;
                               EXPECT_FALSE(envelope.isEmpty());
                               ++answered[std::size_t(i)];
                               // Only the first answer goes on to wait. The handlers that run
                               // inside its wait return here, so the nesting stays one level deep.
                               if (++total != 1)
                                   return;
                               try {
                                   // This runs the event loop from within a handler, so the next
                                   // answer is delivered while the first handler is still on the
                                   // stack. If none comes, the wait ends in an exception and
                                   // laterCameInside stays false for the check at the end.
                                   velto::platform::testing::settleUntil([&] { return total > 1; });
                                   laterCameInside = true;
                               } catch (const std::runtime_error &) {
                               }
                           });
    }
    // Most answers are queued before the UI thread takes the first one: those already waiting
    // must reach the first handler's own event loop too, not only those that come later.
    QThread::msleep(300);
    // Waits for at least kCalls, not exactly that many, so a surplus answer ends the wait and then
    // fails the exact count below.
    velto::platform::testing::settleUntil([&] { return total >= kCalls; });
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(laterCameInside);
    EXPECT_FALSE(offThread);
    EXPECT_EQ(total, kCalls);
    // A total of 32 could also come from one call answered twice and another not at all, so each
    // counter has to stand at exactly 1.
    EXPECT_EQ(std::count(answered.begin(), answered.end(), 1), kCalls);
}

// Calls made one after another, each from the answer of the one before (as awaits in a row are),
// all come back on the UI thread, whether the library's task workers still linger after the
// previous answer or have parked again: the gaps between calls run from none to past the linger.
TEST(BridgeClientCalls, CallsEachMadeFromThePreviousAnswerAllComeBack)
{
    auto bridge = initialisedBridge();
    QTemporaryDir dir;
    const VeltoConfig config{QStringLiteral("http://127.0.0.1:9"), QStringLiteral("prod"),
                             dir.filePath(QStringLiteral("chain.db")), QStringLiteral("en"),
                             std::nullopt};
    constexpr int kCalls = 400;
    QThread *const uiThread = QThread::currentThread();
    auto run = [&]() -> QCoro::Task<int> {
        auto core = co_await VeltoBridge::newInstance(bridge, config);
        int refused = 0;
        for (int i = 0; i < kCalls; ++i) {
            // i % 8 * 10 gives pauses of at least 0, 10, 20 and so on to 70 microseconds. Over 400
            // calls each of the eight lengths comes up 50 times.
            std::this_thread::sleep_for(std::chrono::microseconds(i % 8 * 10));
            ArgWriter w;
            bridge->retainCore(core->handleId()); // the call's own hold, let go with it
            w.u64(core->handleId());
            const QByteArray envelope
                = co_await bridge->callAsync(velto::bridge_table::fn::list_branches, w.buffer());
            // Signed out, the branch list is an error result.
            EXPECT_EQ(QThread::currentThread(), uiThread);
            // An empty envelope or one of another kind is left uncounted, so the total returned
            // falls short of kCalls and the final comparison shows it.
            if (!envelope.isEmpty() && static_cast<uint8_t>(envelope.at(0)) == 1)
                ++refused;
        }
        co_return refused;
    };
    EXPECT_EQ(velto::platform::testing::runTask(run()), kCalls);
}

TEST(BridgeClientCalls, ApiFailureIsThrownWithItsFields)
{
    auto bridge = initialisedBridge();
    QTemporaryDir dir;
    VeltoConfig config{QStringLiteral("http://127.0.0.1:9"), QStringLiteral("prod"),
                       dir.filePath(QStringLiteral("x.db")), QStringLiteral("en"), std::nullopt};
    auto run = [&]() -> QCoro::Task<void> {
        auto core = co_await VeltoBridge::newInstance(bridge, config);
        try {
            co_await core->apiRequest(
                ApiCall{QStringLiteral("GET"), QStringLiteral("/x"), {}, {}, {}, {}, {}});
            ADD_FAILURE() << "expected an offline failure";
        } catch (const ApiFailure &f) {
            // No HTTP response came back, so there is no status to report and the field is 0; the
            // kind tells what happened.
            EXPECT_EQ(f.status, 0);
            EXPECT_EQ(f.kind, ApiFailureKind::offline);
        }
    };
    velto::platform::testing::runTask(run());
}

// What the service asked of a refusal (wait 30 s) and an answer lost after the request went
// reach the app across the wire as they left the core.
TEST(BridgeClientCalls, ARetryAfterAndALostAnswerCrossTheWire)
{
    httplib::Server server;
    server.Get("/busy", [](const httplib::Request &, httplib::Response &res) {
        res.status = 429;
        res.set_header("Retry-After", "30");
        res.set_content(R"({"error":"slow down"})", "application/json");
    });
    server.Post("/cash", [](const httplib::Request &, httplib::Response &res) {
        // The header promises 64 bytes, but the provider writes the six of {"id": and then returns
        // false, which breaks off the response. The client has by then sent its POST and seen an
        // answer begin.
        res.set_content_provider(64, "application/json",
                                 [](size_t, size_t, httplib::DataSink &sink) {
                                     sink.write(R"({"id":)", 6);
                                     return false;
                                 });
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&server] { server.listen_after_bind(); });
    auto bridge = initialisedBridge();
    QTemporaryDir dir;
    VeltoConfig config{QStringLiteral("http://127.0.0.1:%1").arg(port), QStringLiteral("prod"),
                       dir.filePath(QStringLiteral("x.db")), QStringLiteral("en"), std::nullopt};
    auto run = [&]() -> QCoro::Task<void> {
        auto core = co_await VeltoBridge::newInstance(bridge, config);
        try {
            co_await core->apiRequest(
                ApiCall{QStringLiteral("GET"), QStringLiteral("/busy"), {}, {}, {}, {}, {}});
            ADD_FAILURE() << "expected a refusal";
        } catch (const ApiFailure &f) {
            EXPECT_EQ(f.status, 429);
            // Carried as a number of seconds, parsed from the header's text "30".
            EXPECT_EQ(f.retryAfterSecs, std::optional<uint32_t>(30));
        }
        try {
            co_await core->apiRequest(ApiCall{QStringLiteral("POST"),
                                              QStringLiteral("/cash"),
                                              {},
                                              {},
                                              QStringLiteral("{}"),
                                              {},
                                              {}});
            ADD_FAILURE() << "expected a lost answer";
        } catch (const ApiFailure &f) {
            EXPECT_EQ(f.kind, ApiFailureKind::offline);
            // The kind is the same offline as for a server that was not reached. The code is what
            // tells the two apart: here the POST may already have taken effect.
            EXPECT_EQ(f.code, std::optional<QString>(QStringLiteral("outcome_unknown")));
            // The wait of 30 belonged to the earlier refusal and must not show up on this failure.
            EXPECT_EQ(f.retryAfterSecs, std::nullopt);
        }
    };
    velto::platform::testing::runTask(run());
    server.stop();
    serving.join();
}

// 120 commands queued into the store file at `path` (made by the library), whose outbox page
// holding "c60" is then overwritten: the file still opens, and fails its integrity check.
void damageQueuedStore(const std::string &path)
{
    sqlite3 *db = nullptr;
    // A fatal assert in a helper only leaves the helper, so the caller has to ask for a fatal
    // failure itself before it goes on.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // Lets a statement wait up to five seconds for a lock that another connection still holds.
    sqlite3_busy_timeout(db, 5000);
    std::string sql = "BEGIN;";
    for (int i = 1; i <= 120; ++i) {
        const std::string id = "c" + std::to_string(i);
        // The 900 characters of padding spread the rows over many pages, so that one spoiled page
        // leaves most of the file intact. The bar closes the mark: without it a search for row-c1
        // would also match row-c10.
        sql += "INSERT INTO outbox(id, op_type, idempotency_key, payload, event_at, enqueued_at) "
               "VALUES ('"
               + id + "', 'create_order', 'k-" + id + "', '{\"mark\":\"row-" + id + "|\",\"pad\":\""
               + std::string(900, 'p') + "\"}', 'e', 'q');";
    }
    // The rows may sit in the write-ahead log after the commit. The checkpoint moves them into the
    // main file, where the byte search below looks.
    sql += "COMMIT; PRAGMA wal_checkpoint(TRUNCATE);";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_stmt *st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    const auto pageSize = static_cast<std::streamoff>(sqlite3_column_int64(st, 0));
    sqlite3_finalize(st);
    // The connection is closed before the file is changed underneath it, so nothing cached here is
    // written back over the damage.
    sqlite3_close(db);
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    const auto at = bytes.str().find("row-c60|");
    ASSERT_NE(at, std::string::npos);
    // Whole-number division finds the start of the page: with pages of 4096 bytes, a hit at 10000
    // gives 2 × 4096 = 8192. The seek is also what a file stream needs between reading and
    // writing.
    file.seekp(static_cast<std::streamoff>(at) / pageSize * pageSize);
    const std::string junk(static_cast<std::size_t>(pageSize), '\x7f');
    file.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}

// A failed check of the store file stopped its queue without a word to the app: the alert comes
// to the UI thread, whether it was raised before the app listened or after.
TEST(BridgeClientCalls, TheStoresAlertReachesTheUiThread)
{
    auto bridge = initialisedBridge();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("velto_dashboard.db"));
    VeltoConfig config{QStringLiteral("http://127.0.0.1:9"), QStringLiteral("prod"), path,
                       QStringLiteral("en"), std::nullopt};
    // The first core exists only to make the store file with its tables, and is dropped at once so
    // that the helper can work on the file.
    velto::platform::testing::runTask(VeltoBridge::newInstance(bridge, config)).reset();
    damageQueuedStore(path.toStdString());
    if (::testing::Test::HasFatalFailure())
        return;
    // The second core opens the damaged file, so a successful open here is part of what is tested.
    auto core = velto::platform::testing::runTask(VeltoBridge::newInstance(bridge, config));
    QThread *const uiThread = QThread::currentThread();
    std::vector<StoreAlert> told;
    // An alert can come in two ways: one raised before this call is handed back in raised, a later
    // one goes to the handler.
    auto listening = core->storeAlerts([&told, uiThread](const StoreAlert &alert) {
        EXPECT_EQ(QThread::currentThread(), uiThread);
        told.push_back(alert);
    });
    QElapsedTimer waited;
    waited.start();
    // The core starts its check 20 seconds after opening.
    while (!listening.raised && told.empty() && waited.elapsed() < 45000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Takes whichever way delivered. After a wait that ran out both are empty, and the assert
    // below reports it before the alert is read.
    const std::optional<StoreAlert> alert
        = listening.raised ? listening.raised
                           : (told.empty() ? std::nullopt : std::optional(told.front()));
    ASSERT_TRUE(alert);
    EXPECT_TRUE(alert->text.startsWith(QStringLiteral("local store failed its integrity check: ")))
        << alert->text.toStdString();
    // The export is expected beside the store, under the store's own path plus a suffix, and the
    // file must really be there.
    EXPECT_TRUE(alert->exportPath.startsWith(path + QStringLiteral(".outbox-")))
        << alert->exportPath.toStdString();
    EXPECT_TRUE(QFile::exists(alert->exportPath));
    // Told one way only.
    EXPECT_EQ(told.size(), listening.raised ? 0u : 1u);
}

TEST(BridgeClientRecords, VeltoErrorTextForms)
{
    EXPECT_EQ(VeltoError::server(503, QStringLiteral("C"), QStringLiteral("D")).text(),
              QStringLiteral("VeltoError.server(status: 503, code: C, detail: D)"));
    EXPECT_EQ(VeltoError::forbidden(QStringLiteral("r"), QStringLiteral("a")).text(),
              QStringLiteral("VeltoError.forbidden(resource: r, action: a)"));
    EXPECT_EQ(apiFailureKindText(ApiFailureKind::blockedUpstream),
              QStringLiteral("ApiFailureKind.blockedUpstream"));
}

TEST(BridgeClientRecords, UnknownVeltoErrorVariantFailsDecodingWithAnEmptyMessage)
{
    ArgWriter w;
    // A lone variant number that matches no known error. The reader has to refuse it before
    // looking for fields, as none follow.
    w.i32(7);
    // The reader points into the writer's buffer, so the writer has to stay alive and unchanged
    // while it reads.
    ResultReader r(w.buffer().constData(), w.buffer().size());
    try {
        readVeltoError(r);
        FAIL();
    } catch (const BridgeDecodeError &e) {
        EXPECT_STREQ(e.what(), "");
    }
}

TEST(BridgeClientRecords, PanicEnvelopeBecomesBridgePanic)
{
    ArgWriter w;
    // The kind byte 3 marks a panic and is followed by its text; opening such an envelope throws
    // instead of returning a result.
    w.u8(3);
    w.text(QStringLiteral("boom"));
    EXPECT_THROW(openEnvelope(w.buffer(), nullptr), BridgePanic);
}

} // namespace
