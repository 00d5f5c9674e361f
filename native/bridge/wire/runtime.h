// Process-wide state of the bridge: the host's post function, the shutdown count, the host
// API table, the request buffers and the executor (job pool and call runtime).
#pragma once

#include "bridge/velto_bridge.h"

#include "base/async_runtime.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace velto::bridge {

// Buffers shared with the host; lengths are byte counts, 0 means no storage.
uint8_t *buffer_new(int32_t len) noexcept;
uint8_t *buffer_resize(uint8_t *buf, int32_t old_len, int32_t new_len) noexcept;
void buffer_free(uint8_t *buf) noexcept;
VeltoSyncResult to_sync_result(const std::vector<uint8_t> &envelope) noexcept;

// Replaces the post function and its context; once it returns the previous pair is no longer
// called, so the host may free its context.
void store_post_function(VeltoPostFn post, void *context) noexcept;
// Posts one message; a missing or failing post function drops it with a warning.
bool post_message(int64_t port, const std::vector<uint8_t> &bytes) noexcept;
VeltoShutdownFn create_shutdown_callback() noexcept;
int64_t init_host_api(const VeltoHostApi *api) noexcept;
// A function of the host API table looked up at initialisation, or null.
void *host_function(std::string_view name) noexcept;

// Job pool (blocking work: one thread per logical processor) and call runtime (coroutine tasks
// on native/base's Asio runtime, one worker per logical processor by default). The process's
// executor is made on the first dispatched call and never destroyed. Thread-safe.
class Executor
{
public:
    static Executor &get();
    static bool created() noexcept;
    // Starts a task nobody joins; it must report its own failures (it posts its envelope).
    void spawn_task(base::Task<void> task);
    void queue_job(std::function<void()> job);
    [[nodiscard]] base::Runtime &runtime();
    [[nodiscard]] base::BlockingPool &jobs();

    // How long the process's task workers look for more work before they park.
    static constexpr std::chrono::microseconds kTaskWorkerLinger{50};

    // An executor of its own (tests); destroying it stops its threads.
    Executor(std::size_t task_threads, std::size_t job_threads,
             std::chrono::microseconds task_linger = std::chrono::microseconds::zero());
    Executor(const Executor &) = delete;
    Executor &operator=(const Executor &) = delete;
    ~Executor();

private:
    struct Pools;
    std::unique_ptr<Pools> pools_;
};

} // namespace velto::bridge
