// The relay and the scheduler against a loopback service, over the real HTTP client: what the
// relay sends, and a service that goes away and comes back (the app's reads tell the core it is
// gone, each pass then probes its health on the back-off, and the first probe it answers ends
// that).
#include "core/session/api_raw.h"
#include "core/session/core.h"

#include "core/testing/facade_test_support.h"

#include "base/async_runtime.h"
#include "base/clock.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace velto::core;
using namespace std::chrono_literals;

namespace {

// A loopback service on one port that can be stopped (connections refused) and started again.
class StoppableService
{
public:
    StoppableService() { start(); }
    ~StoppableService() { stop(); }

    void start()
    {
        server_ = std::make_unique<httplib::Server>();
        server_->Get("/health", [this](const httplib::Request &, httplib::Response &res) {
            health.fetch_add(1);
            res.set_content(R"({"status":"ok"})", "application/json");
        });
        server_->Get("/orgs", [this](const httplib::Request &req, httplib::Response &res) {
            note(req);
            res.set_content("[]", "application/json");
        });
        server_->Get("/public/orgs/brand",
                     [this](const httplib::Request &req, httplib::Response &res) {
                         note(req);
                         res.set_content("{}", "application/json");
                     });
        if (port_ == 0)
            port_ = server_->bind_to_any_port("127.0.0.1");
        else
            ASSERT_TRUE(server_->bind_to_port("127.0.0.1", port_));
        thread_ = std::thread([server = server_.get()] { server->listen_after_bind(); });
        while (!server_->is_running())
            std::this_thread::yield();
    }
    void stop()
    {
        if (!server_)
            return;
        server_->stop();
        thread_.join();
        server_.reset();
    }
    [[nodiscard]] std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

    std::atomic<int> health{0};
    std::vector<std::string> authorizations() const
    {
        std::lock_guard g(mutex_);
        return authorizations_;
    }
    std::vector<std::string> agents() const
    {
        std::lock_guard g(mutex_);
        return agents_;
    }

private:
    void note(const httplib::Request &req)
    {
        std::lock_guard g(mutex_);
        authorizations_.push_back(
            req.has_header("Authorization") ? req.get_header_value("Authorization") : "<none>");
        agents_.push_back(req.get_header_value("User-Agent"));
    }
    mutable std::mutex mutex_;
    std::vector<std::string> authorizations_, agents_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
};

// A public operation goes without the session's token; the others carry it. Every request names
// this client as the service knows it.
TEST(RelayService, APublicReadGoesWithoutTheToken)
{
    StoppableService service;
    velto::base::Runtime runtime{1};
    auto store = ledger::open_store("");
    ASSERT_TRUE(store);
    auto core
        = std::make_shared<Core>(*store, CoreConfig{service.url(), "test", "", "en", "0.7.0"});
    core->apply_login(velto::core::testing::facade_session());
    core->net().replace_token(std::string("tok-1"));
    for (const char *path : {"/public/orgs/brand", "/orgs"})
        ASSERT_TRUE(runtime.block_on(api_raw_request(*core, RawRequest{"GET", path, {}, {}, {}})))
            << path;
    EXPECT_EQ(service.authorizations(), (std::vector<std::string>{"<none>", "Bearer tok-1"}));
    EXPECT_EQ(service.agents(), (std::vector<std::string>{"velto-core/0.1.0", "velto-core/0.1.0"}));
    runtime.shutdown();
}

TEST(SchedulerReconnect, WhileTheServiceIsGoneEachPassProbesItsHealthUntilItAnswers)
{
    StoppableService service;
    velto::base::Runtime runtime{2};
    velto::base::ManualClock clock;
    auto timer = std::make_shared<velto::core::testing::ManualSyncTimer>(clock);
    auto store = ledger::open_store("");
    ASSERT_TRUE(store);
    auto core
        = std::make_shared<Core>(*store, CoreConfig{service.url(), "test", "", "en", "0.7.0"});
    core->attach_runtime(&runtime.context());
    core->set_sync_timer(timer);
    BackgroundSteps steps;
    steps.scheduler_loop = &Core::run_scheduler_loop;
    core->set_background_steps(std::move(steps));
    core->apply_login(velto::core::testing::facade_session());
    core->net().replace_token(std::string("tok-1"));
    core->start_scheduler();
    const auto read = [&] {
        return runtime.block_on(api_raw_request(*core, RawRequest{"GET", "/orgs", {}, {}, {}}));
    };
    // Reached: the passes only drain and pull, and ask nothing of a branch-less pass.
    ASSERT_TRUE(read());
    ASSERT_TRUE(timer->wait_for_sleepers(1));
    timer->advance(5s);
    ASSERT_TRUE(timer->wait_for_sleepers(1));
    EXPECT_EQ(service.health.load(), 0);

    // Killed: two reads that find no service say it is gone.
    service.stop();
    EXPECT_FALSE(read());
    EXPECT_FALSE(read());
    EXPECT_EQ(core->failure_count(), 2u);
    // The passes come on their back-off (10, 20 s), each a probe that finds nothing.
    for (const auto wait : {10s, 20s}) {
        timer->advance(wait - 1s);
        std::this_thread::sleep_for(5ms);
        EXPECT_EQ(timer->sleepers(), 1u) << "a pass came before " << wait.count() << " s";
        timer->advance(1s);
        ASSERT_TRUE(timer->wait_for_sleepers(1));
    }
    EXPECT_FALSE(core->current_session()->online);

    // Started again: the next pass's probe reaches it and the core is online.
    service.start();
    timer->advance(40s);
    ASSERT_TRUE(timer->wait_for_sleepers(1));
    EXPECT_EQ(service.health.load(), 1);
    EXPECT_EQ(core->failure_count(), 0u);
    EXPECT_TRUE(core->current_session()->online);
    // Back to ordinary passes: no more probes.
    timer->advance(5s);
    ASSERT_TRUE(timer->wait_for_sleepers(1));
    EXPECT_EQ(service.health.load(), 1);
    runtime.shutdown();
}

} // namespace
