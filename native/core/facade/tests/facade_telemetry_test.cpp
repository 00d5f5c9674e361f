// Telemetry on its way out: the rules of back-off and throttling, one delivery pass against the
// loopback service, the drainer storing what producers offer (and the flush that waits for
// it), the caps on the table, and crash files turned into envelopes at the next open.
#include "core/facade/core_open.h"
#include "core/facade/telemetry.h"
#include "core/obs/obs.h"
#include "core/obs/telemetry.h"
#include "core/session/core.h"
#include "core/store/telemetry_rows.h"

#include "core/testing/run_task.h"
#include "core/testing/store_test_support.h"

#include "base/testing/loopback_server.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

using namespace velto::core;
using namespace velto::core::testing;
using namespace std::chrono_literals;
using velto::base::testing::LoopbackServer;

namespace {

constexpr int64_t kNow = 1'767'000'000'000;

TEST(TelemetryRules, RowBackOff)
{
    const std::pair<int64_t, int64_t> rows[]
        = {{-1, 15'000}, {0, 15'000}, {1, 30'000}, {4, 240'000}, {5, 300'000}, {7, 300'000}};
    for (const auto &[attempts, wait] : rows)
        EXPECT_EQ(telemetry_backoff_ms(attempts), wait) << attempts;
}

TEST(TelemetryRules, RetryAfter)
{
    const struct
    {
        const char *name;
        std::optional<std::string> header;
        int64_t pause;
    } rows[] = {
        {"seconds", "120", 120'000},
        {"zero is one second", "0", 1'000},
        {"a day is an hour", "86400", 3'600'000},
        {"negative", "-3", 1'000},
        {"blanks and a sign", " +7\t", 7'000},
        {"HTTP date", "Wed, 21 Oct 2026 07:28:00 GMT", 60'000},
        {"empty", "", 60'000},
        {"missing", std::nullopt, 60'000},
        {"past 64 bits", "99999999999999999999", 60'000},
        {"control byte", "5\x01", 60'000},
    };
    for (const auto &row : rows)
        EXPECT_EQ(telemetry_retry_after_ms(row.header), row.pause) << row.name;
}

TEST(TelemetryRules, DrainerWaits)
{
    EXPECT_EQ(telemetry_next_wait(TelemetryOutcome::Idle, 250ms), 30s);
    EXPECT_EQ(telemetry_next_wait(TelemetryOutcome::More, 30s), 250ms);
    // From 30 s: 60, 120, 240, 300, 300; from 250 ms: 15 s.
    std::chrono::nanoseconds wait = 30s;
    for (auto expected : {60s, 120s, 240s, 300s, 300s}) {
        wait = telemetry_next_wait(TelemetryOutcome::Backoff, wait);
        EXPECT_EQ(wait, expected);
    }
    EXPECT_EQ(telemetry_next_wait(TelemetryOutcome::Backoff, 250ms), 15s);
}

TEST(TelemetryRules, Dsn)
{
    auto full = obs_parse_dsn("  https://pub:sec@o1.ingest.example:8443/sub/42\n");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->envelope_url(), "https://o1.ingest.example:8443/sub/api/42/envelope/");
    EXPECT_EQ(full->auth_header(1700),
              "Sentry sentry_version=7, sentry_client=velto-core/0.1.0, sentry_timestamp=1700, "
              "sentry_key=pub, sentry_secret=sec");
    EXPECT_TRUE(obs_parse_dsn("http://k@127.0.0.1:9/1"));
    for (const char *bad : {"", "   ", "https://host/1", "https://k@host/", "ftp://k@host/1",
                            // Events travel in clear only to this machine.
                            "http://k@ingest.example/1", "https://k@host/1?x=@y"})
        EXPECT_FALSE(obs_parse_dsn(bad)) << bad;
}

// The loopback error-tracking service: answers each envelope with the next scripted answer
// (200 when the script is empty) and keeps what it received.
struct Service
{
    struct Answer
    {
        int status;
        std::string retry_after;
    };
    LoopbackServer server;
    std::mutex mutex;
    std::deque<Answer> script;       // guarded by mutex
    std::vector<std::string> bodies; // guarded by mutex
    std::vector<std::string> auths;  // guarded by mutex
    std::vector<std::string> kinds;  // guarded by mutex

    Service()
    {
        server.server().Post("/api/1/envelope/",
                             [this](const httplib::Request &req, httplib::Response &res) {
                                 std::lock_guard g(mutex);
                                 bodies.push_back(req.body);
                                 auths.push_back(req.get_header_value("X-Sentry-Auth"));
                                 kinds.push_back(req.get_header_value("Content-Type"));
                                 Answer answer{200, ""};
                                 if (!script.empty()) {
                                     answer = script.front();
                                     script.pop_front();
                                 }
                                 res.status = answer.status;
                                 if (!answer.retry_after.empty())
                                     res.set_header("Retry-After", answer.retry_after);
                             });
    }
    TelemetryTarget target() { return {server.url("/api/1/envelope/"), "Sentry sentry_key=k"}; }
    void queue(std::vector<Answer> answers)
    {
        std::lock_guard g(mutex);
        script.insert(script.end(), answers.begin(), answers.end());
    }
    std::vector<std::string> received()
    {
        std::lock_guard g(mutex);
        return bodies;
    }
};

std::shared_ptr<velto::base::CurlHttpClient> http_client()
{
    velto::base::HttpClientOptions options;
    options.connect_timeout = 2s;
    options.total_timeout = 5s;
    return std::make_shared<velto::base::CurlHttpClient>(std::move(options));
}

struct Row
{
    int64_t id, attempts, next;
};

std::vector<Row> rows_of(Store &store)
{
    auto l = store.lock();
    SQLite::Statement st(l.db(),
                         "SELECT id, attempts, next_attempt_at FROM sentry_outbox ORDER BY id");
    std::vector<Row> out;
    while (st.executeStep())
        out.push_back(
            {st.getColumn(0).getInt64(), st.getColumn(1).getInt64(), st.getColumn(2).getInt64()});
    return out;
}

struct PassFixture
{
    Service service;
    std::shared_ptr<velto::base::CurlHttpClient> http = http_client();
    std::shared_ptr<Store> store = open_store_or_fail("");

    void add(int n, int64_t created = kNow)
    {
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(telemetry_enqueue(*store, "envelope-" + std::to_string(i + 1), created));
    }
    TelemetryOutcome pass(int64_t now = kNow)
    {
        return run(telemetry_delivery_pass(*store, *http, service.target(), now));
    }
};

TEST(TelemetryPass, DeliversOldestFirstEightAtATime)
{
    PassFixture f;
    f.add(10);
    EXPECT_EQ(f.pass(), TelemetryOutcome::More);
    EXPECT_EQ(f.service.received().size(), 8u);
    EXPECT_EQ(f.pass(), TelemetryOutcome::More);
    EXPECT_EQ(f.pass(), TelemetryOutcome::Idle);
    const auto bodies = f.service.received();
    ASSERT_EQ(bodies.size(), 10u);
    for (std::size_t i = 0; i < bodies.size(); ++i)
        EXPECT_EQ(bodies[i], "envelope-" + std::to_string(i + 1)); // the stored bytes, unchanged
    EXPECT_EQ(f.service.auths.front(), "Sentry sentry_key=k");
    EXPECT_EQ(f.service.kinds.front(), "application/x-sentry-envelope");
    EXPECT_TRUE(rows_of(*f.store).empty());
}

TEST(TelemetryPass, AFailureGatesItsRowAndEndsThePass)
{
    const struct
    {
        const char *name;
        std::vector<Service::Answer> answers;
        TelemetryOutcome outcome;
        std::size_t tried;
        std::vector<int64_t> attempts; // of the rows left
    } rows[] = {
        {"503 after a delivery", {{200, ""}, {503, ""}}, TelemetryOutcome::More, 2, {1, 0}},
        {"500 first", {{500, ""}}, TelemetryOutcome::Backoff, 1, {1, 0, 0}},
        // A request time-out is no refusal: the row waits and is tried again.
        {"408 first", {{408, ""}}, TelemetryOutcome::Backoff, 1, {1, 0, 0}},
        {"redirect", {{302, ""}}, TelemetryOutcome::Backoff, 1, {1, 0, 0}},
        {"404 is refused for good",
         {{404, ""}, {200, ""}, {200, ""}},
         TelemetryOutcome::More,
         3,
         {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        PassFixture f;
        f.add(3);
        f.service.queue(row.answers);
        EXPECT_EQ(f.pass(), row.outcome);
        EXPECT_EQ(f.service.received().size(), row.tried);
        const auto left = rows_of(*f.store);
        ASSERT_EQ(left.size(), row.attempts.size());
        for (std::size_t i = 0; i < left.size(); ++i) {
            EXPECT_EQ(left[i].attempts, row.attempts[i]);
            EXPECT_EQ(left[i].next, row.attempts[i] ? kNow + 15'000 : 0);
        }
    }
}

TEST(TelemetryPass, BackOffGrowsWithAttemptsAndNoAnswerCountsAsFailure)
{
    PassFixture f;
    f.add(1);
    sql_exec(*f.store, "UPDATE sentry_outbox SET attempts = 7");
    auto unreachable = f.service.target();
    unreachable.url = "http://127.0.0.1:9/api/1/envelope/"; // nothing listens there
    EXPECT_EQ(run(telemetry_delivery_pass(*f.store, *f.http, unreachable, kNow)),
              TelemetryOutcome::Backoff);
    const auto left = rows_of(*f.store);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].attempts, 8);
    EXPECT_EQ(left[0].next, kNow + 300'000);
    // Gated: the next pass finds nothing due.
    EXPECT_EQ(f.pass(kNow + 299'999), TelemetryOutcome::Idle);
}

TEST(TelemetryPass, ThrottlePausesEveryEarlierRow)
{
    PassFixture f;
    f.add(3);
    sql_exec(*f.store, "UPDATE sentry_outbox SET next_attempt_at = "
                           + std::to_string(kNow + 500'000) + " WHERE id = 3");
    f.service.queue({{429, "120"}});
    EXPECT_EQ(f.pass(), TelemetryOutcome::Backoff);
    const auto left = rows_of(*f.store);
    ASSERT_EQ(left.size(), 3u);
    EXPECT_EQ(left[0].next, kNow + 120'000);
    EXPECT_EQ(left[0].attempts, 0); // a throttle is no failure of the row
    EXPECT_EQ(left[1].next, kNow + 120'000);
    EXPECT_EQ(left[2].next, kNow + 500'000);
    EXPECT_EQ(f.pass(kNow + 119'999), TelemetryOutcome::Idle);
    EXPECT_EQ(f.service.received().size(), 1u);
}

// A gate written under a clock a year ahead, read once the clock is right again (or one written
// right and read under a clock set back a year), holds the envelope no longer than the longest
// pause.
TEST(TelemetryPass, AGateFromAWrongClockHoldsNoLongerThanTheLongestPause)
{
    constexpr int64_t kYear = 365LL * 24 * 3600 * 1000;
    const struct
    {
        const char *name;
        int64_t failed_at, read_at;
    } rows[] = {
        {"clock ran ahead", kNow + kYear, kNow},
        {"clock set back", kNow, kNow - kYear},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        PassFixture f;
        f.add(1);
        f.service.queue({{503, ""}});
        EXPECT_EQ(f.pass(row.failed_at), TelemetryOutcome::Backoff);
        ASSERT_EQ(rows_of(*f.store).front().next, row.failed_at + 15'000);
        EXPECT_EQ(f.pass(row.read_at), TelemetryOutcome::Idle);
        EXPECT_EQ(rows_of(*f.store).front().next, row.read_at + kTelemetryLongestWaitMs);
        EXPECT_EQ(f.pass(row.read_at + kTelemetryLongestWaitMs - 1), TelemetryOutcome::Idle);
        EXPECT_EQ(f.pass(row.read_at + kTelemetryLongestWaitMs), TelemetryOutcome::More);
        EXPECT_EQ(f.service.received().size(), 2u);
        EXPECT_TRUE(rows_of(*f.store).empty());
    }
}

TEST(TelemetryRows, PruneTakesTheOldThenTheOldestOverTwoHundred)
{
    auto store = open_store_or_fail("");
    const int64_t old = kNow - kTelemetryMaxAgeMs - 1;
    for (int i = 0; i < 205; ++i)
        ASSERT_TRUE(telemetry_enqueue(*store, "e" + std::to_string(i), i < 3 ? old : kNow));
    EXPECT_EQ(telemetry_prune(*store, kNow - kTelemetryMaxAgeMs, kTelemetryMaxRows).value(), 5);
    EXPECT_EQ(telemetry_count(*store).value(), 200);
    EXPECT_EQ(sql_int(*store, "SELECT MIN(id) FROM sentry_outbox"), 6);
}

TEST(TelemetryQueue, OffersNeverWaitAndAreBounded)
{
    ObsQueue queue(2);
    EXPECT_FALSE(queue.offer(""));
    EXPECT_FALSE(queue.offer(std::string(kObsMaxEnvelopeBytes + 1, 'x')));
    EXPECT_TRUE(queue.offer(std::string(kObsMaxEnvelopeBytes, 'x')));
    EXPECT_TRUE(queue.offer("b"));
    EXPECT_FALSE(queue.offer("c")); // full
    EXPECT_EQ(queue.take_all(0ms).size(), 2u);
    queue.close();
    EXPECT_FALSE(queue.offer("d"));
    // Nothing drains it: a flush waits its whole time-out, then says so.
    ObsQueue stuck;
    ASSERT_TRUE(stuck.offer("e"));
    EXPECT_FALSE(stuck.flush(20ms));
}

// A drainer quick enough to lose an envelope before the flush took the lock made the flush
// answer true for an envelope that was never stored.
TEST(TelemetryQueue, AFlushAfterTheLossIsNotedStillSaysSo)
{
    ObsQueue queue;
    ASSERT_TRUE(queue.offer("lost"));
    ASSERT_EQ(queue.take_all(0ms).size(), 1u);
    queue.note_lost(1);
    EXPECT_FALSE(queue.flush(20ms));
    // Told once: what comes after and is stored flushes true again.
    ASSERT_TRUE(queue.offer("kept"));
    ASSERT_EQ(queue.take_all(0ms).size(), 1u);
    queue.note_stored(1);
    EXPECT_TRUE(queue.flush(20ms));
}

// A drainer thread over a store the test chooses, ended by closing its queue.
struct Drainer
{
    std::shared_ptr<ObsQueue> queue = std::make_shared<ObsQueue>();
    std::thread thread;
    Drainer(TelemetryTarget target, std::function<std::shared_ptr<Store>()> store)
    {
        TelemetryDrainerParts parts;
        parts.queue = queue;
        parts.target = std::move(target);
        parts.http = http_client();
        parts.store = std::move(store);
        thread = std::thread(
            [parts = std::move(parts)]() mutable { telemetry_drain_blocking(std::move(parts)); });
    }
    ~Drainer()
    {
        queue->close();
        thread.join();
    }
};

bool eventually(const std::function<bool()> &done)
{
    for (int i = 0; i < 5000; ++i) {
        if (done())
            return true;
        std::this_thread::sleep_for(1ms);
    }
    return done();
}

TEST(TelemetryDrainer, OfferedThenStoredThenDelivered)
{
    Service service;
    auto store = open_store_or_fail("");
    Drainer drainer(service.target(), [store] { return store; });
    for (const char *envelope : {"one", "two", "three"})
        ASSERT_TRUE(drainer.queue->offer(envelope));
    EXPECT_TRUE(drainer.queue->flush(5s));
    EXPECT_TRUE(eventually([&] { return telemetry_count(*store).value_or(-1) == 0; }));
    EXPECT_EQ(service.received(), (std::vector<std::string>{"one", "two", "three"}));
}

TEST(TelemetryDrainer, FlushIsFalseWhenTheStoreRefuses)
{
    Service service;
    auto store = open_store_or_fail("");
    sql_exec(*store, "DROP TABLE sentry_outbox");
    Drainer drainer(service.target(), [store] { return store; });
    ASSERT_TRUE(drainer.queue->offer("lost"));
    EXPECT_FALSE(drainer.queue->flush(5s));
}

// Reopening a core moves the slot: what comes after goes to the new file, none to the old.
TEST(TelemetryDrainer, EnvelopesFollowTheNewestStore)
{
    Service service;
    service.queue({{503, ""}, {503, ""}, {503, ""}}); // keeps them in the table
    auto first = open_store_or_fail("");
    auto second = open_store_or_fail("");
    telemetry_set_store(first);
    Drainer drainer(service.target(), telemetry_store);
    ASSERT_TRUE(drainer.queue->offer("before"));
    ASSERT_TRUE(drainer.queue->flush(5s));
    telemetry_set_store(second);
    ASSERT_TRUE(drainer.queue->offer("after"));
    ASSERT_TRUE(drainer.queue->flush(5s));
    EXPECT_EQ(sql_text(*first, "SELECT envelope FROM sentry_outbox"), "before");
    EXPECT_EQ(sql_text(*second, "SELECT envelope FROM sentry_outbox"), "after");
    EXPECT_EQ(telemetry_count(*first).value(), 1);
    telemetry_set_store({});
}

TEST(TelemetryCrash, ATornCrashFileBecomesOneEnvelope)
{
    TempFolder folder;
    auto store = open_store_or_fail("");
    const std::string path = folder.file("pos.db.crash-report");
    {
        std::ofstream out(path, std::ios::binary);
        // Cut inside a breadcrumb, with a bad byte.
        out << "velto-core crash report\nenvironment: prod\nsignal: 11\nbreadcrumbs:\n"
               "  warning sync.x: ok\n  called 0101234\xff";
    }
    EXPECT_TRUE(telemetry_take_crash_report(*store, path, {"prod", "file"}).value());
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_EQ(telemetry_count(*store).value(), 1);
    const std::string envelope
        = sql_text(*store, "SELECT CAST(envelope AS TEXT) FROM sentry_outbox");
    EXPECT_NE(envelope.find("crash: signal 11"), std::string::npos) << envelope;
    EXPECT_NE(envelope.find("warning sync.x: ok"), std::string::npos) << envelope;
    EXPECT_NE(envelope.find("\xef\xbf\xbd"), std::string::npos) << envelope;
    // No file, nothing to do.
    EXPECT_FALSE(telemetry_take_crash_report(*store, path, {"prod", "file"}).value());
    EXPECT_EQ(telemetry_count(*store).value(), 1);
}

// Runs one test of this file in a child process with the given environment; answers its status.
int run_child(const std::string &test, const std::vector<std::pair<std::string, std::string>> &env)
{
    const pid_t child = ::fork();
    if (child == 0) {
        for (const auto &[name, value] : env)
            ::setenv(name.c_str(), value.c_str(), 1);
        const std::string filter = "--gtest_filter=TelemetryChild." + test;
        ::execl("/proc/self/exe", "velto_core_tests", filter.c_str(), static_cast<char *>(nullptr));
        ::_exit(4);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

TEST(TelemetryCrash, ASegfaultLeavesAScrubbedFileTheNextOpenStores)
{
    TempFolder folder;
    const std::string db = folder.file("pos.db");
    const int status = run_child("CrashesWithACore", {{"VELTO_TELEMETRY_CHILD_DB", db}});
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    std::ifstream in(db + ".crash-report");
    const std::string report((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
    EXPECT_NE(report.find("called [redacted-number]"), std::string::npos) << report;
    EXPECT_EQ(report.find("01012345678"), std::string::npos) << report;

    auto core = facade::open_core(CoreConfig{"http://127.0.0.1:9", "prod", db, "en", "0.7.0"});
    ASSERT_TRUE(core) << core.error().display();
    EXPECT_FALSE(std::filesystem::exists(db + ".crash-report"));
    EXPECT_EQ(telemetry_count((*core)->store()).value(), 1);
    EXPECT_NE(sql_text((*core)->store(), "SELECT CAST(envelope AS TEXT) FROM sentry_outbox")
                  .find("crash: signal " + std::to_string(SIGSEGV)),
              std::string::npos);
}

// The drainer was a detached thread still running while static objects went; the child fails
// (status 3) when it is alive after the exit handlers, whether its host is down or stalls.
TEST(TelemetryCrash, AnEventJustBeforeANormalExitIsStoredAndTheDrainerJoined)
{
    velto::base::testing::Gate gate; // before the server: a stalled handler is released first
    velto::base::testing::LoopbackServer stalling;
    stalling.server().Post("/api/1/envelope/",
                           [&gate](const httplib::Request &, httplib::Response &res) {
                               gate.wait();
                               res.status = 200;
                           });
    const struct
    {
        const char *name;
        std::string dsn;
    } rows[] = {
        {"nothing listens", "http://k@127.0.0.1:9/1"},
        {"the host stalls", "http://k@" + stalling.url("/1").substr(7)},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        TempFolder folder;
        const std::string db = folder.file("pos.db");
        const auto started = std::chrono::steady_clock::now();
        const int status = run_child(
            "RecordsAndExits", {{"VELTO_TELEMETRY_CHILD_DB", db}, {"VELTO_SENTRY_DSN", row.dsn}});
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_LT(std::chrono::steady_clock::now() - started,
                  10s); // the bounds of the flush and the stop
        auto store = open_store_or_fail(db);
        EXPECT_EQ(sql_int(*store, "SELECT COUNT(*) FROM sentry_outbox WHERE CAST(envelope AS TEXT) "
                                  "LIKE '%telemetry_child.exit: bye%'"),
                  1);
    }
    gate.open();
}

// These run only in the children the tests above start.
TEST(TelemetryChild, CrashesWithACore)
{
    const char *db = std::getenv("VELTO_TELEMETRY_CHILD_DB");
    if (!db)
        GTEST_SKIP() << "runs in the child of a crash test";
    auto core = facade::open_core(CoreConfig{"http://127.0.0.1:9", "prod", db, "en", "0.7.0"});
    ASSERT_TRUE(core);
    obs_breadcrumb("called 01012345678");
    ::raise(SIGSEGV);
}

bool drainer_thread_listed()
{
    std::error_code ec;
    for (std::filesystem::directory_iterator it("/proc/self/task", ec), end; !ec && it != end;
         it.increment(ec)) {
        std::ifstream in(it->path() / "comm");
        std::string name;
        std::getline(in, name);
        if (name == "velto-sentry")
            return true;
    }
    return false;
}

// Registered before the core opens, so it runs after the telemetry's own exit handler. A joined
// thread may stay listed a moment while the kernel reaps it.
void fail_when_the_drainer_outlives_the_exit_handlers()
{
    for (int i = 0; i < 100 && drainer_thread_listed(); ++i)
        std::this_thread::sleep_for(2ms);
    if (drainer_thread_listed())
        ::_exit(3);
}

TEST(TelemetryChild, RecordsAndExits)
{
    const char *db = std::getenv("VELTO_TELEMETRY_CHILD_DB");
    if (!db)
        GTEST_SKIP() << "runs in the child of a crash test";
    ASSERT_EQ(std::atexit(fail_when_the_drainer_outlives_the_exit_handlers), 0);
    auto core = facade::open_core(CoreConfig{"http://127.0.0.1:9", "prod", db, "en", "0.7.0"});
    ASSERT_TRUE(core);
    ASSERT_TRUE(obs_reporting_on());
    ASSERT_TRUE(obs_record_event("telemetry_child.exit", 2, "bye"));
    std::exit(0);
}

} // namespace
