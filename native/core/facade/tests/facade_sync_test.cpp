#include "core/facade/logout.h"
#include "core/ledger/store_open.h"
#include "core/session/core.h"

#include "core/testing/facade_test_support.h"

#include "base/testing/loopback_server.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>

using namespace velto::core;
using namespace std::chrono_literals;
using velto::core::testing::ManualSyncTimer;

namespace {

// A core on a runtime of its own whose timer moves only with the test's clock.
struct SyncFixture
{
    velto::base::Runtime runtime{2};
    velto::base::ManualClock clock;
    std::shared_ptr<ManualSyncTimer> timer = std::make_shared<ManualSyncTimer>(clock);
    std::shared_ptr<Core> core;
    std::atomic<int> drains{0};
    std::atomic<int> pulls{0};
    // The pass (from 0) whose drain or pull throws; -1 for none.
    std::atomic<int> throw_in_drain{-1};
    std::atomic<int> throw_in_pull{-1};

    explicit SyncFixture(std::shared_ptr<Core> over = velto::core::testing::facade_core())
        : core(std::move(over))
    {
        core->attach_runtime(&runtime.context());
        core->set_sync_timer(timer);
        BackgroundSteps steps;
        steps.outbox_drain = [this](std::shared_ptr<Core>) -> velto::base::Task<void> {
            if (drains.fetch_add(1) == throw_in_drain.load())
                throw std::runtime_error("drain broke");
            co_return;
        };
        steps.sync_pull_loop
            = [this](std::shared_ptr<Core>) -> velto::base::Task<CoreResult<uint32_t>> {
            // The pull runs after the drain of the same round.
            EXPECT_EQ(pulls.load() + 1, drains.load());
            CoreResult<uint32_t> answer = next_pull();
            if (pulls.fetch_add(1) == throw_in_pull.load())
                throw std::runtime_error("pull broke");
            co_return answer;
        };
        steps.scheduler_loop = &Core::run_scheduler_loop;
        core->set_background_steps(std::move(steps));
    }

    // What the next pull answers: the queued counts in turn, then no news.
    CoreResult<uint32_t> next_pull()
    {
        std::lock_guard g(answers_lock);
        if (answers.empty())
            return 0u;
        auto answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
    void queue_pulls(std::vector<CoreResult<uint32_t>> more)
    {
        std::lock_guard g(answers_lock);
        answers.insert(answers.end(), more.begin(), more.end());
    }

    // The loop's next pass comes exactly `wait` after its last: not a moment sooner.
    void expect_pass_after(std::chrono::nanoseconds wait)
    {
        const int before = pulls.load();
        ASSERT_TRUE(timer->wait_for_sleepers(1));
        timer->advance(wait - 1ms);
        std::this_thread::sleep_for(2ms);
        EXPECT_EQ(pulls.load(), before) << "a pass came before " << wait.count() << " ns";
        timer->advance(1ms);
        ASSERT_TRUE(rounds_done(before + 1)) << "no pass after " << wait.count() << " ns";
    }

    std::mutex answers_lock;
    std::vector<CoreResult<uint32_t>> answers; // guarded by answers_lock
    ~SyncFixture() { runtime.shutdown(); }

    // Runs `body` on one of the runtime's threads, as the core's own callers do.
    template<class F> void on_runtime(F body)
    {
        boost::asio::post(runtime.context(), std::packaged_task<void()>(std::move(body))).get();
    }

    // Waits (bounded) until `n` rounds have drained and pulled.
    bool rounds_done(int n)
    {
        for (int i = 0; i < 5000 && pulls.load() < n; ++i)
            std::this_thread::sleep_for(1ms);
        return pulls.load() >= n;
    }
};

} // namespace

TEST(FacadeSync, RequestsWithin250msMakeOneRound)
{
    SyncFixture f;
    f.core->apply_login(velto::core::testing::facade_session());
    f.on_runtime([&] {
        for (int i = 0; i < 10; ++i)
            f.core->request_sync();
    });
    ASSERT_TRUE(f.timer->wait_for_sleepers(1));
    EXPECT_EQ(f.timer->sleepers(), 1u);
    EXPECT_TRUE(f.core->round_scheduled());
    f.timer->advance(249ms);
    EXPECT_EQ(f.core->sync_rounds(), 0u);
    f.timer->advance(1ms);
    ASSERT_TRUE(f.rounds_done(1));
    EXPECT_EQ(f.core->sync_requests(), 10u);
    EXPECT_EQ(f.core->sync_rounds(), 1u);
    EXPECT_FALSE(f.core->round_scheduled());

    // After the round began, a request schedules the next one.
    f.on_runtime([&] { f.core->request_sync(); });
    ASSERT_TRUE(f.timer->wait_for_sleepers(1));
    f.timer->advance(250ms);
    ASSERT_TRUE(f.rounds_done(2));
    EXPECT_EQ(f.core->sync_rounds(), 2u);
    EXPECT_EQ(f.drains.load(), 2);
}

TEST(FacadeSync, NothingStartsSignedOutOrOutsideTheRuntime)
{
    SyncFixture f;
    f.on_runtime([&] { f.core->request_sync(); });
    EXPECT_EQ(f.core->sync_requests(), 1u);
    EXPECT_FALSE(f.core->round_scheduled());

    f.core->apply_login(velto::core::testing::facade_session());
    f.core->request_sync(); // the test's own thread is not the runtime's
    EXPECT_EQ(f.core->sync_requests(), 2u);
    EXPECT_FALSE(f.core->round_scheduled());
    EXPECT_EQ(f.timer->sleepers(), 0u);

    // The flag was left clear, so the next request on the runtime gets through.
    f.on_runtime([&] { f.core->request_sync(); });
    EXPECT_TRUE(f.core->round_scheduled());
}

TEST(FacadeSync, DelayedRequestWakesOnlyAtItsTime)
{
    SyncFixture f;
    f.core->apply_login(velto::core::testing::facade_session());
    f.on_runtime([&] { f.core->request_sync_after(2s); });
    ASSERT_TRUE(f.timer->wait_for_sleepers(1));
    f.timer->advance(1999ms);
    EXPECT_EQ(f.core->sync_requests(), 0u);
    f.timer->advance(1ms);
    ASSERT_TRUE(f.timer->wait_for_sleepers(1)); // the round's own 250 ms
    EXPECT_EQ(f.core->sync_requests(), 1u);
    f.timer->advance(250ms);
    ASSERT_TRUE(f.rounds_done(1));
}

TEST(FacadeSync, DelayedRequestDoesNotKeepTheCoreAlive)
{
    SyncFixture f;
    f.core->apply_login(velto::core::testing::facade_session());
    std::weak_ptr<Core> weak = f.core;
    f.on_runtime([&] { f.core->request_sync_after(1s); });
    ASSERT_TRUE(f.timer->wait_for_sleepers(1));
    f.core.reset();
    EXPECT_TRUE(weak.expired());
    f.timer->advance(1s);
    // The task woke, found no core and ended: nothing else sleeps.
    for (int i = 0; i < 100 && f.timer->sleepers() != 0; ++i)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(f.timer->sleepers(), 0u);
}

TEST(FacadeSync, SchedulerStartsOnce)
{
    SyncFixture f;
    std::atomic<int> loops{0};
    auto gate = std::make_shared<std::promise<void>>();
    auto released = gate->get_future().share();
    BackgroundSteps steps;
    steps.scheduler_loop = [&loops, released](std::weak_ptr<Core>) -> velto::base::Task<void> {
        loops.fetch_add(1);
        // Holds the loop open until the test lets it end.
        auto executor = co_await boost::asio::this_coro::executor;
        while (released.wait_for(0ms) != std::future_status::ready) {
            boost::asio::steady_timer t(executor, 1ms);
            co_await t.async_wait(boost::asio::use_awaitable);
        }
    };
    f.core->set_background_steps(std::move(steps));
    f.on_runtime([&] { f.core->start_scheduler(); });
    f.core->start_scheduler(); // from another thread: still the one loop
    EXPECT_TRUE(f.core->scheduler_running());
    for (int i = 0; i < 1000 && loops.load() == 0; ++i)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(loops.load(), 1);
    gate->set_value();
}

TEST(FacadeSync, SchedulerWaitsGrowWithoutNewsAndShrinkWithIt)
{
    SyncFixture f;
    f.core->apply_login(velto::core::testing::facade_session());
    f.core->start_scheduler();
    // A failure counts as a pass without news.
    f.queue_pulls({0u, tl::unexpected(CoreError::offline("down")), 0u, 0u, 0u, 3u, 0u});
    for (auto wait : {5s, 10s, 20s, 40s, 60s, 60s})
        f.expect_pass_after(wait);
    // The sixth pass brought news.
    f.expect_pass_after(5s);
    f.expect_pass_after(10s);
    EXPECT_EQ(f.drains.load(), f.pulls.load());
    EXPECT_EQ(f.core->sync_rounds(), 0u); // passes are not coalesced rounds
}

TEST(FacadeSync, SignInStartsTheScheduler)
{
    velto::base::testing::LoopbackServer server;
    server.server().Post("/auth/login", [](const httplib::Request &, httplib::Response &res) {
        res.set_content(
            R"({"token":"tok-9","user":{"id":"7d3a1c2e-0000-4000-8000-00000000000a",)"
            R"("name":"Mona","role":"org_admin","is_active":true,)"
            R"("org_id":"7d3a1c2e-0000-4000-8000-0000000000b0"},"currency_code":"EGP",)"
            R"("tax_policy":{"service_charge_rate":0,"service_charge_taxable":false,)"
            R"("tax_inclusive":false,"tax_rate":14},"tax_rate":14,"require_table_for_orders":false})",
            "application/json");
    });
    auto store = ledger::open_store("");
    ASSERT_TRUE(store);
    SyncFixture f(
        std::make_shared<Core>(*store, CoreConfig{server.url(""), "test", "", "en", "0.7.0"}));
    auto signed_in = f.runtime.block_on(f.core->sign_in("mona@oakrun.test", "pw", std::nullopt));
    ASSERT_TRUE(signed_in) << signed_in.error().display();
    EXPECT_TRUE(f.core->scheduler_running());
    f.queue_pulls({0u, 0u, 1u});
    for (auto wait : {5s, 10s, 20s, 5s})
        f.expect_pass_after(wait);
}

TEST(FacadeSync, SlowPollFlagMakesSixtySecondsTheBase)
{
    SyncFixture f;
    f.core->apply_login(velto::core::testing::facade_session());
    f.core->shared_flag_cell()->store(true);
    f.core->start_scheduler();
    f.queue_pulls({0u, 2u, 0u});
    f.expect_pass_after(5s); // the first wait is always 5 s
    f.expect_pass_after(60s);
    f.expect_pass_after(5s); // news
    f.expect_pass_after(60s);
}

TEST(FacadeSync, SchedulerEndsAtAWakeWithoutSessionAndStartsAfresh)
{
    SyncFixture f;
    f.core->apply_login(velto::core::testing::facade_session());
    f.core->start_scheduler();
    f.expect_pass_after(5s);
    f.expect_pass_after(10s);
    ASSERT_TRUE(f.timer->wait_for_sleepers(1));
    ASSERT_TRUE(facade::logout(*f.core, false));
    f.timer->advance(20s);
    for (int i = 0; i < 5000 && f.core->scheduler_running(); ++i)
        std::this_thread::sleep_for(1ms);
    EXPECT_FALSE(f.core->scheduler_running());
    EXPECT_EQ(f.pulls.load(), 2);
    EXPECT_EQ(f.timer->sleepers(), 0u);

    // A new session: a fresh loop, whose first wait is 5 s again.
    f.core->apply_login(velto::core::testing::facade_session());
    f.core->start_scheduler();
    EXPECT_TRUE(f.core->scheduler_running());
    f.expect_pass_after(5s);
}

bool core_logged(const Core &core, const std::string &part)
{
    const auto logs = core.log_entries();
    return std::any_of(logs.begin(), logs.end(), [&](const auto &entry) {
        return entry.message.find(part) != std::string::npos;
    });
}

// A step that threw ended the loop for the life of the core with its flag still set, so no
// later sign-in started another.
TEST(FacadeSync, APassWhoseStepThrowsIsLoggedAndTheNextComesOnTime)
{
    for (const bool in_drain : {true, false}) {
        SCOPED_TRACE(in_drain ? "drain" : "pull");
        SyncFixture f;
        (in_drain ? f.throw_in_drain : f.throw_in_pull).store(1);
        f.core->apply_login(velto::core::testing::facade_session());
        f.core->start_scheduler();
        f.expect_pass_after(5s);
        f.expect_pass_after(10s); // this pass throws
        f.expect_pass_after(20s);
        f.expect_pass_after(40s);
        EXPECT_TRUE(f.core->scheduler_running());
        EXPECT_TRUE(core_logged(*f.core, in_drain ? "scheduler: the outbox drain threw: drain broke"
                                                  : "scheduler: the pull threw: pull broke"));
    }
}

TEST(FacadeSync, ALoopEndedByAThrowLetsTheNextSignInStartAnother)
{
    SyncFixture f;
    std::atomic<int> loops{0};
    BackgroundSteps steps;
    steps.scheduler_loop = [&loops](std::weak_ptr<Core>) -> velto::base::Task<void> {
        loops.fetch_add(1);
        throw std::runtime_error("loop broke");
        co_return;
    };
    f.core->set_background_steps(std::move(steps));
    f.core->apply_login(velto::core::testing::facade_session());
    f.core->start_scheduler();
    for (int i = 0; i < 5000 && (loops.load() < 1 || f.core->scheduler_running()); ++i)
        std::this_thread::sleep_for(1ms);
    EXPECT_FALSE(f.core->scheduler_running());
    EXPECT_TRUE(core_logged(*f.core, "scheduler: the loop ended by an exception: loop broke"));
    f.core->start_scheduler();
    for (int i = 0; i < 5000 && loops.load() < 2; ++i)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(loops.load(), 2);
}

TEST(FacadeSync, SchedulerDoesNotKeepTheCoreAlive)
{
    SyncFixture f;
    f.core->apply_login(velto::core::testing::facade_session());
    f.core->start_scheduler();
    ASSERT_TRUE(f.timer->wait_for_sleepers(1));
    std::weak_ptr<Core> weak = f.core;
    f.core.reset();
    EXPECT_TRUE(weak.expired());
    f.timer->advance(5s);
    for (int i = 0; i < 100 && f.timer->sleepers() != 0; ++i)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(f.timer->sleepers(), 0u);
    EXPECT_EQ(f.pulls.load(), 0);
}

TEST(FacadeSync, OpRunGetsTheTopics)
{
    SyncFixture f;
    std::promise<std::vector<std::string>> seen;
    BackgroundSteps steps;
    steps.op_run = [&seen](std::shared_ptr<Core>,
                           std::vector<std::string> topics) -> velto::base::Task<void> {
        seen.set_value(std::move(topics));
        co_return;
    };
    f.core->set_background_steps(std::move(steps));
    f.core->start_op_run({"outbox"}); // off the runtime: dropped
    f.on_runtime([&] { f.core->start_op_run({"outbox", "orders"}); });
    auto topics = seen.get_future();
    ASSERT_EQ(topics.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(topics.get(), (std::vector<std::string>{"outbox", "orders"}));
}
