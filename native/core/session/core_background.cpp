// Background requests: coalesced sync rounds, delayed requests, the scheduler and the run of
// queued commands, each started as a task on the core's runtime.
#include "core/session/core.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>

namespace velto::core {

namespace {

// Background tasks report nothing; an exception escaping one is dropped, not rethrown on a
// worker thread.
void facade_spawn(boost::asio::io_context &runtime, base::Task<void> task)
{
    boost::asio::co_spawn(runtime, std::move(task), [](std::exception_ptr) {});
}

base::Task<void> facade_delayed_request(std::chrono::nanoseconds delay, std::weak_ptr<Core> core,
                                        std::shared_ptr<SyncTimer> timer)
{
    auto sleeping = timer->sleep(delay);
    co_await std::move(sleeping);
    // A pending delayed request never keeps the core alive.
    if (auto strong = core.lock())
        strong->request_sync();
}

base::Task<void> facade_op_run(std::shared_ptr<Core> core, std::vector<std::string> topics,
                               std::shared_ptr<const BackgroundSteps> steps)
{
    auto running = steps->op_run(std::move(core), std::move(topics));
    co_await std::move(running);
}

} // namespace

base::Task<void> SteadySyncTimer::sleep(std::chrono::nanoseconds duration)
{
    auto sleeping = base::sleep_for(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(duration));
    co_await std::move(sleeping);
}

void Core::attach_runtime(boost::asio::io_context *runtime)
{
    std::lock_guard g(facade_.runtime_mutex);
    facade_.runtime = runtime;
}

void Core::attach_jobs(base::BlockingPool *jobs)
{
    std::lock_guard g(facade_.runtime_mutex);
    facade_.jobs = jobs;
}

base::BlockingPool *Core::jobs() const
{
    std::lock_guard g(facade_.runtime_mutex);
    return facade_.jobs;
}

void Core::set_sync_timer(std::shared_ptr<SyncTimer> timer)
{
    std::lock_guard g(facade_.runtime_mutex);
    facade_.timer = timer ? std::move(timer) : std::make_shared<SteadySyncTimer>();
}

void Core::set_after_pull(AfterPull hook)
{
    facade_.after_pull.store(hook);
}

void Core::run_after_pull(const std::string &branch_id)
{
    if (AfterPull hook = facade_.after_pull.load())
        hook(*this, branch_id);
}

void Core::set_background_steps(BackgroundSteps steps)
{
    auto shared = std::make_shared<const BackgroundSteps>(std::move(steps));
    std::lock_guard g(facade_.runtime_mutex);
    facade_.steps = std::move(shared);
}

boost::asio::io_context *Core::current_runtime() const
{
    std::lock_guard g(facade_.runtime_mutex);
    if (facade_.runtime && facade_.runtime->get_executor().running_in_this_thread())
        return facade_.runtime;
    return nullptr;
}

std::shared_ptr<SyncTimer> Core::sync_timer() const
{
    std::lock_guard g(facade_.runtime_mutex);
    return facade_.timer;
}

std::shared_ptr<const BackgroundSteps> Core::background_steps() const
{
    std::lock_guard g(facade_.runtime_mutex);
    return facade_.steps;
}

base::Task<void> Core::sync_round_task(std::shared_ptr<Core> core)
{
    auto timer = core->sync_timer();
    auto waiting = timer->sleep(CoreFacadeState::kRoundDelay);
    co_await std::move(waiting);
    // From here a new request schedules the next round.
    core->facade_.round_scheduled.store(false);
    core->facade_.sync_rounds.fetch_add(1);
    const auto steps = core->background_steps();
    if (steps->outbox_drain) {
        auto draining = steps->outbox_drain(core);
        co_await std::move(draining);
    }
    if (steps->sync_pull_loop) {
        auto pulling = steps->sync_pull_loop(core);
        (void)co_await std::move(pulling);
    }
}

base::Task<void> Core::scheduler_task(std::weak_ptr<Core> core,
                                      std::shared_ptr<const BackgroundSteps> steps)
{
    std::string failure;
    try {
        auto looping = steps->scheduler_loop(core);
        co_await std::move(looping);
        co_return;
    } catch (const std::exception &e) {
        failure = e.what();
    } catch (...) {
        failure = "unknown exception";
    }
    // A loop that ended by throwing still held the flag: a later sign-in must start a new one.
    if (auto strong = core.lock()) {
        strong->log("error", "scheduler: the loop ended by an exception: " + failure);
        strong->facade_.scheduler_running.store(false);
    }
}

bool Core::scheduler_keeps_running()
{
    if (is_authenticated())
        return true;
    facade_.scheduler_running.store(false);
    // A sign-in between the two reads found the flag held and started nothing: this loop
    // takes the flag back instead, unless a new loop already holds it.
    if (!is_authenticated())
        return false;
    bool expected = false;
    return facade_.scheduler_running.compare_exchange_strong(expected, true);
}

std::chrono::nanoseconds scheduler_next_wait(std::chrono::nanoseconds base,
                                             const CoreResult<uint32_t> &pulled)
{
    if (pulled && *pulled != 0)
        return CoreFacadeState::kSchedulerMinWait;
    const auto doubled = base * 2;
    if (doubled < CoreFacadeState::kSchedulerMinWait)
        return CoreFacadeState::kSchedulerMinWait;
    if (doubled > CoreFacadeState::kSchedulerMaxWait)
        return CoreFacadeState::kSchedulerMaxWait;
    return doubled;
}

base::Task<void> Core::run_scheduler_loop(std::weak_ptr<Core> weak)
{
    std::chrono::nanoseconds wait = CoreFacadeState::kSchedulerMinWait;
    while (true) {
        std::shared_ptr<SyncTimer> timer;
        if (auto core = weak.lock())
            timer = core->sync_timer();
        else
            co_return;
        // Only the timer is held while waiting: the loop never keeps a closed core alive.
        auto sleeping = timer->sleep(wait);
        co_await std::move(sleeping);
        auto core = weak.lock();
        if (!core || !core->scheduler_keeps_running())
            co_return;
        // Two failed calls in a row say the service is gone: the pass is the reconnect, whose
        // health probe comes first and, once answered, the drain, the pull and the permissions.
        // Its back-off is the same doubling to the most.
        if (core->failure_count() >= 2) {
            bool back = false;
            std::string failed;
            try {
                auto reconnecting = core->reconnect();
                back = co_await std::move(reconnecting);
            } catch (const std::exception &e) {
                failed = std::string("the reconnect threw: ") + e.what();
            }
            if (!failed.empty())
                core->log("error", "scheduler: " + failed);
            wait = back
                       ? CoreFacadeState::kSchedulerMinWait
                       : scheduler_next_wait(wait, tl::unexpected(CoreError::offline("unreached")));
            continue;
        }
        const std::chrono::nanoseconds base
            = core->shared_flag() ? CoreFacadeState::kSchedulerMaxWait : wait;
        const auto steps = core->background_steps();
        // Each step guarded: one that throws is logged, and the next pass comes on time.
        std::string failed;
        if (steps->outbox_drain) {
            try {
                auto draining = steps->outbox_drain(core);
                co_await std::move(draining);
            } catch (const std::exception &e) {
                failed = std::string("the outbox drain threw: ") + e.what();
            }
            if (!failed.empty())
                core->log("error", "scheduler: " + failed);
        }
        CoreResult<uint32_t> pulled = tl::unexpected(CoreError::internal("no pull step"));
        if (steps->sync_pull_loop) {
            failed.clear();
            try {
                auto pulling = steps->sync_pull_loop(core);
                pulled = co_await std::move(pulling);
            } catch (const std::exception &e) {
                failed = std::string("the pull threw: ") + e.what();
            }
            if (!failed.empty())
                core->log("error", "scheduler: " + failed);
        }
        wait = scheduler_next_wait(base, pulled);
    }
}

void Core::request_sync()
{
    facade_.sync_requests.fetch_add(1);
    if (!is_authenticated())
        return;
    // The waiting round covers this request.
    if (facade_.round_scheduled.exchange(true))
        return;
    auto self = weak_from_this().lock();
    auto *runtime = self ? current_runtime() : nullptr;
    if (!runtime) {
        facade_.round_scheduled.store(false);
        return;
    }
    facade_spawn(*runtime, sync_round_task(std::move(self)));
}

void Core::request_sync_after(std::chrono::nanoseconds delay)
{
    auto self = weak_from_this().lock();
    auto *runtime = self ? current_runtime() : nullptr;
    if (!runtime)
        return;
    std::weak_ptr<Core> weak = self;
    auto timer = sync_timer();
    self.reset();
    facade_spawn(*runtime, facade_delayed_request(delay, std::move(weak), std::move(timer)));
}

void Core::start_scheduler()
{
    if (facade_.scheduler_running.exchange(true))
        return;
    auto self = weak_from_this().lock();
    boost::asio::io_context *runtime = nullptr;
    if (self) {
        // Sign-in and a restored session come from any thread: the loop only needs a runtime.
        std::lock_guard g(facade_.runtime_mutex);
        runtime = facade_.runtime;
    }
    auto steps = background_steps();
    if (!runtime || !steps->scheduler_loop) {
        facade_.scheduler_running.store(false);
        return;
    }
    std::weak_ptr<Core> weak = self;
    self.reset();
    facade_spawn(*runtime, scheduler_task(std::move(weak), std::move(steps)));
}

void Core::start_op_run(std::vector<std::string> topics)
{
    auto self = weak_from_this().lock();
    auto *runtime = self ? current_runtime() : nullptr;
    auto steps = background_steps();
    if (!runtime || !steps->op_run)
        return;
    facade_spawn(*runtime, facade_op_run(std::move(self), std::move(topics), std::move(steps)));
}

} // namespace velto::core
