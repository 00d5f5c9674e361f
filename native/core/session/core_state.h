// The facade's shared state inside Core: the failure counter and token-refused flag of server
// calls, the diagnostic log, the background-sync flags and counters, and the runtime and
// timer that background requests start their tasks on. Every member is atomic or guarded by
// the mutex named beside it; any thread may use it.
#pragma once

#include "core/error.h"

#include "base/async_runtime.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace boost::asio {
class io_context;
}

namespace velto::core {

class Core;

// One line of the core's in-memory diagnostic log.
struct CoreLogEntry
{
    std::string time; // UTC, RFC 3339
    std::string level;
    std::string message;
};

// Waits for background tasks. The runtime's steady timer in production; tests hand in one
// driven by a manual clock.
class SyncTimer
{
public:
    virtual ~SyncTimer() = default;
    // Resumes the awaiting task once `duration` has passed.
    [[nodiscard]] virtual base::Task<void> sleep(std::chrono::nanoseconds duration) = 0;
};

// The asio steady timer of the task's own executor.
class SteadySyncTimer final : public SyncTimer
{
public:
    [[nodiscard]] base::Task<void> sleep(std::chrono::nanoseconds duration) override;
};

// The work a background round and the periodic scheduler run. The outbox drain, the change-feed
// pull, the scheduler loop and the run of queued commands install theirs when the core opens;
// a step nobody installed is skipped.
struct BackgroundSteps
{
    std::function<base::Task<void>(std::shared_ptr<Core>)> outbox_drain;
    // Answers the number of changes the pull applied, or its failure.
    std::function<base::Task<CoreResult<uint32_t>>(std::shared_ptr<Core>)> sync_pull_loop;
    // Runs while the core exists and a user is signed in; holds only the weak reference
    // (Core::run_scheduler_loop in production).
    std::function<base::Task<void>(std::weak_ptr<Core>)> scheduler_loop;
    std::function<base::Task<void>(std::shared_ptr<Core>, std::vector<std::string>)> op_run;
};

struct CoreFacadeState
{
    static constexpr std::size_t kMaxLogEntries = 200;
    static constexpr std::chrono::milliseconds kRoundDelay{250};
    // The scheduler's wait between passes: back to the least after news, doubled up to the
    // most without, the most while the slow-poll flag is set.
    static constexpr std::chrono::seconds kSchedulerMinWait{5};
    static constexpr std::chrono::seconds kSchedulerMaxWait{60};

    std::atomic<uint32_t> failures{0};      // consecutive failed server calls
    std::atomic<bool> token_refused{false}; // the service refused the session's token
    std::atomic<uint64_t> sync_requests{0};
    std::atomic<uint64_t> sync_rounds{0};
    std::atomic<bool> round_scheduled{false};
    std::atomic<bool> scheduler_running{false};
    // Shared with the realtime stream's tasks; cleared when that stream stops.
    std::shared_ptr<std::atomic<bool>> shared_flag = std::make_shared<std::atomic<bool>>(false);

    mutable std::mutex log_mutex;
    std::deque<CoreLogEntry> log; // guarded by log_mutex

    mutable std::mutex runtime_mutex;
    boost::asio::io_context *runtime = nullptr; // guarded by runtime_mutex
    base::BlockingPool *jobs = nullptr;         // guarded by runtime_mutex
    std::shared_ptr<SyncTimer> timer
        = std::make_shared<SteadySyncTimer>(); // guarded by runtime_mutex
    std::shared_ptr<const BackgroundSteps> steps
        = std::make_shared<BackgroundSteps>(); // guarded by runtime_mutex
    std::atomic<void (*)(Core &, const std::string &)> after_pull{nullptr};
};

} // namespace velto::core
