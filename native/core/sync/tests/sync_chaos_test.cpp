// Queue, drain (through the service client) and pull, 200 seeded rounds against a loopback service
// that refuses, applies and then answers 5xx, stalls, drops connections and is killed and
// restarted: at the end the service applied every command exactly once (counted by idempotency key)
// and the ledger holds exactly the service's orders, as the feed describes them.
#include "core/testing/facade_test_support.h"
#include "core/testing/outbox_test_host.h"
#include "core/testing/run_task.h"
#include "core/testing/store_test_support.h"

#include "core/ledger/store_open.h"
#include "core/store/outbox_queue.h"

#include "core/sync/cycle.h"
#include <cstdio>

#include <boost/json.hpp>
#include <httplib.h>

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <thread>

using namespace velto::core;
using namespace velto::core::testing;

namespace {

constexpr int kChaosRounds = 200;
const std::string kChaosBranch = "67e55044-10b1-426f-9247-bb680e5fe0c8";
const std::string kChaosTill = "00000000-0000-4000-8000-00000000000a";

struct ServiceOrder
{
    int64_t seq = 0;
    std::string id;
    std::string key;
    int64_t total = 0;
};

// The service's state outlives each of its processes; killing one drops its connections.
class ChaosService
{
public:
    explicit ChaosService(unsigned seed)
        : random_(seed)
    {
        start();
    }
    ~ChaosService() { kill(); }

    void start()
    {
        server_ = std::make_unique<httplib::Server>();
        server_->new_task_queue = [] { return new httplib::ThreadPool(8); };
        // A kill must not wait out idle kept-alive connections.
        server_->set_keep_alive_timeout(0);
        server_->Post("/sync/replay", [this](const httplib::Request &req, httplib::Response &res) {
            replay(req, res);
        });
        server_->Post("/sync/pull", [this](const httplib::Request &req, httplib::Response &res) {
            pull(req, res);
        });
        if (port_ == 0)
            port_ = server_->bind_to_any_port("127.0.0.1");
        else
            while (!server_->bind_to_port("127.0.0.1", port_))
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        while (!server_->is_running())
            std::this_thread::yield();
    }
    void kill()
    {
        if (!server_)
            return;
        server_->stop();
        thread_.join();
        server_.reset();
    }
    void steady()
    {
        std::lock_guard g(lock_);
        steady_ = true;
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::map<std::string, int> applied()
    {
        std::lock_guard g(lock_);
        return applied_;
    }
    std::vector<ServiceOrder> orders()
    {
        std::lock_guard g(lock_);
        return orders_;
    }

private:
    int draw()
    {
        std::lock_guard g(lock_);
        return steady_ ? 99 : static_cast<int>(random_() % 100);
    }
    // The failure a draw stands for; true when the request is to be handled.
    static bool fail_before(int draw, httplib::Response &res)
    {
        if (draw < 10) {
            res.status = 503;
            res.set_content(R"({"code":"MAINTENANCE","message":"back soon"})", "application/json");
            return true;
        }
        return false;
    }
    static void answer_after(int draw, httplib::Response &res, std::string body)
    {
        if (draw < 30) {
            res.status = 500; // done, but the answer says otherwise
            res.set_content(R"({"code":"INTERNAL","message":"oops"})", "application/json");
        } else if (draw < 45) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5 + draw % 20));
            res.set_content(std::move(body), "application/json");
        } else if (draw < 60) {
            // Done, then the connection drops before the answer's body.
            res.set_content_provider(64, "application/json",
                                     [](size_t, size_t, httplib::DataSink &) { return false; });
        } else {
            res.set_content(std::move(body), "application/json");
        }
    }

    void replay(const httplib::Request &req, httplib::Response &res)
    {
        const int d = draw();
        if (fail_before(d, res))
            return;
        boost::json::error_code ec;
        const auto item = boost::json::parse(req.body, ec);
        const auto *request
            = !ec && item.is_object() ? item.as_object().if_contains("request") : nullptr;
        const auto *key = request && request->is_object()
                              ? request->as_object().if_contains("idempotency_key")
                              : nullptr;
        if (!key || !key->is_string()) {
            res.status = 422;
            res.set_content(R"({"code":"BAD_REQUEST","message":"no key"})", "application/json");
            return;
        }
        const std::string k(key->as_string());
        std::string id;
        {
            std::lock_guard g(lock_);
            ++applied_[k];
            auto it = std::find_if(orders_.begin(), orders_.end(),
                                   [&](const ServiceOrder &o) { return o.key == k; });
            if (it == orders_.end()) {
                const auto &total = request->as_object().at("total_amount");
                orders_.push_back({++seq_, "srv-" + k, k, total.as_int64()});
                it = orders_.end() - 1;
            } else {
                --applied_[k]; // a repeat of the same key changes nothing
            }
            id = it->id;
        }
        answer_after(d, res, R"({"id":")" + id + R"("})");
    }

    void pull(const httplib::Request &req, httplib::Response &res)
    {
        const int d = draw();
        if (fail_before(d, res))
            return;
        const int64_t since = req.has_param("since") ? std::stoll(req.get_param_value("since")) : 0;
        boost::json::array changes;
        int64_t next = since;
        {
            std::lock_guard g(lock_);
            for (const auto &o : orders_) {
                if (o.seq <= since)
                    continue;
                changes.push_back(boost::json::object{
                    {"type", "order"},
                    {"id", uuid_of(o.seq)},
                    {"op", "upsert"},
                    {"seq", o.seq},
                    {"data", boost::json::object{{"id", o.id},
                                                 {"idempotency_key", o.key},
                                                 {"branch_id", kChaosBranch},
                                                 {"till_id", kChaosTill},
                                                 {"status", "completed"},
                                                 {"total_amount", o.total},
                                                 {"created_at", "2026-12-18T01:00:00Z"}}}});
                next = std::max(next, o.seq);
            }
        }
        boost::json::object page{{"full", false},
                                 {"has_more", false},
                                 {"server_time", "2026-12-18T01:00:00+00:00"},
                                 {"changes", changes},
                                 {"next", next}};
        answer_after(d, res, boost::json::serialize(page));
    }
    static std::string uuid_of(int64_t seq)
    {
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "00000000-0000-4000-8000-%012lld",
                      static_cast<long long>(seq));
        return buffer;
    }

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex lock_;
    std::mt19937 random_;                // guarded by lock_
    bool steady_ = false;                // guarded by lock_
    int64_t seq_ = 0;                    // guarded by lock_
    std::map<std::string, int> applied_; // guarded by lock_
    std::vector<ServiceOrder> orders_;   // guarded by lock_
};

std::string chaos_key(int n)
{
    char key[40];
    std::snprintf(key, sizeof key, "00000000-0000-4000-8000-%012d", n);
    return key;
}

NewOutboxOp chaos_order(int n)
{
    // An order body as queued: its key a UUID, with the members the body needs.
    const std::string key = chaos_key(n);
    boost::json::object request{{"idempotency_key", key},
                                {"branch_id", kChaosTill},
                                {"items", boost::json::array()},
                                {"payment_method", "cash"},
                                {"till_id", kChaosTill},
                                {"total_amount", 1000 + n},
                                {"created_at", "2026-12-18T01:00:00Z"}};
    NewOutboxOp op;
    op.id = "op-" + std::to_string(n);
    op.op_type = "create_order";
    op.idempotency_key = key;
    op.payload = boost::json::serialize(boost::json::object{{"request", request}});
    op.event_at = "2026-12-18T01:00:00+00:00";
    op.user_id = "u-1";
    op.clock_offset_ms = 0;
    op.till_id = kChaosTill;
    return op;
}

TEST(SyncChaos, EveryCommandAppliedOnceAndTheLedgerEqualsTheService)
{
    ChaosService service(4242);
    std::mt19937 random(99);
    auto store = ledger::open_store("");
    ASSERT_TRUE(store);
    auto core
        = std::make_shared<Core>(*store, CoreConfig{service.url(), "prod", "", "en", "0.7.0"});
    core->apply_login(facade_session("org-1", kChaosBranch));
    core->net().replace_token("tok");
    ASSERT_TRUE((*store)->kv_put("sync:next:" + kChaosBranch, "0"));
    ASSERT_TRUE((*store)->kv_put("ledger:history_backfilled:" + kChaosBranch, "x"));
    ASSERT_TRUE((*store)->kv_put("ledger:parity_checked_at", "99999999999999"));
    TestOutboxHost host{*store, service.url()};
    // Through the service client's own mapping of answers to errors, not the test host's: a
    // wrong mapping of a 5xx would kill queued commands here.
    NetClient net{service.url(), "1.2.3"};
    net.replace_token("tok");
    host.send_through(net);
    OutboxDrain drain{host};
    SyncLoop loop;
    int queued = 0;
    const auto pass = [&] {
        sql_exec(**store, "UPDATE outbox SET next_attempt_at=0 WHERE status='pending'");
        auto drained = run(drain.drain());
        ASSERT_TRUE(drained) << drained.error().display();
        (void)run(loop.pull(core, false)); // a failed pull is tried again next round
    };
    for (int round = 0; round < kChaosRounds; ++round) {
        for (int i = 0, n = 1 + static_cast<int>(random() % 2); i < n; ++i)
            ASSERT_TRUE(store_outbox_push(**store, chaos_order(queued++)));
        const bool killed = round % 25 == 24;
        if (killed)
            service.kill();
        pass();
        if (killed)
            service.start();
    }
    service.steady();
    for (int i = 0; i < 50 && *store_outbox_count_pending(**store) > 0; ++i)
        pass();
    pass();

    EXPECT_EQ(sql_int(**store, "SELECT COUNT(*) FROM outbox WHERE status<>'acked'"), 0);
    const auto applied = service.applied();
    // Each queued command reached the service and was applied under its own key; repeats of a
    // key (answers lost on the way back) changed nothing there.
    ASSERT_EQ(static_cast<int>(applied.size()), queued);
    for (int n = 0; n < queued; ++n)
        EXPECT_EQ(applied.count(chaos_key(n)), 1u) << n;
    // The ledger holds each of the service's orders once, with the service's amount.
    const auto orders = service.orders();
    EXPECT_EQ(sql_int(**store, "SELECT COUNT(*) FROM ledger_orders"),
              static_cast<int64_t>(orders.size()));
    for (const auto &order : orders) {
        SCOPED_TRACE(order.key);
        EXPECT_EQ(sql_int(**store, "SELECT COUNT(*) FROM ledger_orders WHERE okey='" + order.key
                                       + "' AND total_amount=" + std::to_string(order.total)),
                  1);
    }
    EXPECT_EQ(sql_text(**store, "SELECT v FROM kv WHERE k='sync:next:" + kChaosBranch + "'"),
              std::to_string(orders.size()));
}

} // namespace
