// A drain killed at random points (some while commands are being queued) against a service that
// fails with coded answers, stalls and drops connections still applies every queued command
// exactly once, and the file stays sound. The child drains;
// the parent kills it. Run with VELTO_CRASH_NO_KEY=1 to see it fail: without the idempotency key
// the service applies retried commands again.
#include "core/ledger/store_open.h"
#include "core/testing/crash_child.h"
#include "core/testing/outbox_test_host.h"
#include "core/testing/run_task.h"
#include "core/testing/store_test_support.h"

#include "base/testing/loopback_server.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace velto::core;
using namespace velto::core::testing;
namespace json = boost::json;

namespace {

constexpr int kCommands = 60;
constexpr int kRounds = 200;
constexpr int kBurst = 4; // commands each child queues before it drains

// The service: applies a command once per idempotency key (a command without a key every
// time it arrives) and answers, by a seeded draw, with success, a 5xx, a stall or a dropped
// connection, often after having applied it.
class CountingService
{
public:
    explicit CountingService(unsigned seed)
        : random_(seed)
    {
        server_.server().new_task_queue = [] { return new httplib::ThreadPool(16); };
        server_.server().Post(
            "/sync/replay", [this](const httplib::Request &request, httplib::Response &answer) {
                json::error_code ec;
                const auto item = json::parse(request.body, ec);
                if (ec || !item.is_object()) {
                    answer.status = 400;
                    return;
                }
                const auto &req = item.at("request").get_object();
                const std::string label(req.at("notes").get_string());
                const auto *key = req.if_contains("idempotency_key");
                int draw = 0;
                {
                    std::lock_guard g(mutex_);
                    ++arrivals_;
                    draw = static_cast<int>(random_() % 100);
                    if (!flaky_)
                        draw = 99;
                    if (draw >= 10) { // below 10: refused before applying
                        if (!key || seen_keys_.insert(std::string(key->get_string())).second)
                            ++applied_[label];
                    }
                }
                // The service's own failures carry a coded body, as in an outage.
                if (draw < 10) {
                    answer.status = 503;
                    answer.set_content(R"({"code":"MAINTENANCE","message":"back soon"})",
                                       "application/json");
                } else if (draw < 35) {
                    answer.status = 500; // applied, but the answer says otherwise
                    answer.set_content(R"({"code":"INTERNAL"})", "application/json");
                } else if (draw < 50) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(20 + draw));
                    answer.set_content(R"({"id":"srv-)" + label + R"("})", "application/json");
                } else if (draw < 65) {
                    // Applied, then the connection drops before the answer's body.
                    answer.set_content_provider(
                        64, "application/json",
                        [](size_t, size_t, httplib::DataSink &) { return false; });
                } else {
                    answer.set_content(R"({"id":"srv-)" + label + R"("})", "application/json");
                }
            });
    }
    void steady()
    {
        std::lock_guard g(mutex_);
        flaky_ = false;
    }
    int arrivals()
    {
        std::lock_guard g(mutex_);
        return arrivals_;
    }
    std::map<std::string, int> applied()
    {
        std::lock_guard g(mutex_);
        return applied_;
    }
    std::string url() const { return server_.url(""); }

private:
    velto::base::testing::LoopbackServer server_;
    std::mutex mutex_;
    std::mt19937 random_;                // guarded by mutex_
    bool flaky_ = true;                  // guarded by mutex_
    std::set<std::string> seen_keys_;    // guarded by mutex_
    std::map<std::string, int> applied_; // guarded by mutex_
    int arrivals_ = 0;                   // guarded by mutex_
};

NewOutboxOp crash_op(const std::string &id, bool with_key)
{
    // An order body as queued, labelled by its notes; its key a UUID made from the label.
    json::object request{{"notes", id},
                         {"total_amount", 100},
                         {"branch_id", "00000000-0000-4000-8000-000000000001"},
                         {"till_id", "00000000-0000-4000-8000-000000000002"},
                         {"items", json::array()},
                         {"payment_method", "cash"}};
    char key[40];
    std::snprintf(key, sizeof key, "00000000-0000-4000-8000-%012llx",
                  static_cast<unsigned long long>(std::hash<std::string>{}(id)&0xffffffffffffULL));
    if (with_key)
        request["idempotency_key"] = key;
    NewOutboxOp op;
    op.id = id;
    op.op_type = "create_order";
    op.idempotency_key = key;
    op.payload = json::serialize(json::object{{"request", request}});
    op.event_at = "2026-12-15T16:53:54+00:00";
    op.user_id = "u1";
    op.clock_offset_ms = 0;
    return op;
}

pid_t spawn_child(const std::string &db, const std::string &url, int round)
{
    return spawn_crash_child("OutboxCrash.ChildDrainsUntilEmpty",
                             {"VELTO_CRASH_DB=" + db, "VELTO_CRASH_URL=" + url,
                              "VELTO_CRASH_ROUND=" + std::to_string(round)});
}

// Runs in the child only: queues a burst of its round's commands, then drains through the
// service client until nothing is pending, each pass as if the back-off delays had passed.
TEST(OutboxCrash, ChildDrainsUntilEmpty)
{
    const char *db = std::getenv("VELTO_CRASH_DB");
    const char *url = std::getenv("VELTO_CRASH_URL");
    const char *round = std::getenv("VELTO_CRASH_ROUND");
    if (!db || !url || !round)
        GTEST_SKIP() << "runs as the crash test's child";
    auto store = ledger::open_store(db);
    ASSERT_TRUE(store) << store.error().display();
    const bool with_key = std::getenv("VELTO_CRASH_NO_KEY") == nullptr;
    for (int i = 0; i < kBurst; ++i)
        ASSERT_TRUE(store_outbox_push(
            **store, crash_op("r" + std::string(round) + "-" + std::to_string(i), with_key)));
    TestOutboxHost host{*store, url};
    NetClient net{url, "1.2.3"};
    net.replace_token("t1");
    host.send_through(net);
    OutboxDrain drain{host};
    for (int pass = 0; pass < 10'000; ++pass) {
        sql_exec(**store, "UPDATE outbox SET next_attempt_at=0 WHERE status='pending'");
        auto done = run(drain.drain());
        ASSERT_TRUE(done) << done.error().display();
        if (*store_outbox_count_pending(**store) == 0)
            return;
    }
    FAIL() << "the queue did not empty";
}

TEST(OutboxCrash, KilledDrainsApplyEachCommandExactlyOnce)
{
    if (std::getenv("VELTO_CRASH_DB"))
        GTEST_SKIP();
    TempFolder folder;
    const auto path = folder.file("crash.db");
    const bool with_key = std::getenv("VELTO_CRASH_NO_KEY") == nullptr;
    {
        auto store = open_store_or_fail(path);
        ASSERT_TRUE(store);
        for (int i = 0; i < kCommands; ++i)
            ASSERT_TRUE(store_outbox_push(*store, crash_op("op-" + std::to_string(i), with_key)));
    }
    CountingService service(21);
    std::mt19937 random(2126);
    for (int round = 0; round < kRounds; ++round) {
        const int before = service.arrivals();
        const pid_t child = spawn_child(path, service.url(), round);
        ASSERT_GT(child, 0);
        if (round % 4 == 0) {
            // Killed from its start: often while it queues its burst.
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 30'000));
            ::kill(child, SIGKILL);
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            continue;
        }
        // The random point is counted from the child's first request, so that a slow start (a
        // busy machine) does not turn rounds into kills before anything was sent.
        int status = 0;
        bool ended = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (service.arrivals() == before && std::chrono::steady_clock::now() < deadline) {
            if (::waitpid(child, &status, WNOHANG) == child) {
                ended = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        if (ended)
            continue;
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 60'000));
        ::kill(child, SIGKILL);
        ASSERT_EQ(::waitpid(child, &status, 0), child);
    }
    service.steady();
    const pid_t last = spawn_child(path, service.url(), kRounds);
    ASSERT_GT(last, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(last, &status, 0), last);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;

    auto store = open_store_or_fail(path);
    ASSERT_TRUE(store);
    EXPECT_EQ(sql_text(*store, "PRAGMA integrity_check"), "ok");
    // Every queued command, whichever child queued it, is applied exactly once.
    EXPECT_EQ(sql_int(*store, "SELECT COUNT(*) FROM outbox WHERE status<>'acked'"), 0);
    const auto queued = sql_int(*store, "SELECT COUNT(*) FROM outbox");
    EXPECT_GE(queued, kCommands + kBurst);
    const auto applied = service.applied();
    EXPECT_EQ(static_cast<int64_t>(applied.size()), queued);
    for (const auto &[label, count] : applied) {
        EXPECT_EQ(count, 1) << label << " applied " << count << " times";
        EXPECT_EQ(sql_int(*store, "SELECT COUNT(*) FROM outbox WHERE id='" + label + "'"), 1)
            << label;
    }
}

} // namespace
