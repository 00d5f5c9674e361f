#include "bridge/wire/runtime.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <thread>

namespace velto::bridge {

uint8_t *buffer_new(int32_t len) noexcept
{
    if (len <= 0)
        return nullptr;
    return static_cast<uint8_t *>(std::calloc(static_cast<std::size_t>(len), 1));
}

uint8_t *buffer_resize(uint8_t *buf, int32_t old_len, int32_t new_len) noexcept
{
    if (new_len <= 0) {
        std::free(buf);
        return nullptr;
    }
    auto *grown = static_cast<uint8_t *>(std::realloc(buf, static_cast<std::size_t>(new_len)));
    if (!grown)
        return nullptr;
    if (old_len < 0)
        old_len = 0;
    if (new_len > old_len)
        std::memset(grown + old_len, 0, static_cast<std::size_t>(new_len - old_len));
    return grown;
}

void buffer_free(uint8_t *buf) noexcept
{
    std::free(buf);
}

VeltoSyncResult to_sync_result(const std::vector<uint8_t> &envelope) noexcept
{
    VeltoSyncResult r{nullptr, 0};
    if (envelope.empty())
        return r;
    r.ptr = static_cast<uint8_t *>(std::malloc(envelope.size()));
    if (!r.ptr)
        return r;
    std::memcpy(r.ptr, envelope.data(), envelope.size());
    r.len = static_cast<int32_t>(envelope.size());
    return r;
}

namespace {

// The host's post function and its context. Posting holds the lock shared, so replacing the
// pair waits for every post in progress: the host may free its old context afterwards.
struct PostTarget
{
    VeltoPostFn post = nullptr;
    void *context = nullptr;
};
std::shared_mutex g_post_mutex;
PostTarget g_post;
std::atomic<int64_t> g_shutdown_count{0};
std::mutex g_host_api_mutex;
std::map<std::string, void *, std::less<>> g_host_functions;

bool post_nothing(void *, int64_t, const uint8_t *, int32_t)
{
    return true;
}

void run_shutdown_callback()
{
    if (g_shutdown_count.fetch_sub(1) == 1) {
        // The app's runtime is gone: later results are dropped silently.
        store_post_function(&post_nothing, nullptr);
    }
}

} // namespace

void store_post_function(VeltoPostFn post, void *context) noexcept
{
    std::unique_lock guard(g_post_mutex);
    g_post = PostTarget{post, context};
}

bool post_message(int64_t port, const std::vector<uint8_t> &bytes) noexcept
{
    std::shared_lock guard(g_post_mutex);
    const PostTarget target = g_post;
    if (!target.post) {
        std::fprintf(stderr,
                     "velto bridge: no post function stored; message to port %lld dropped\n",
                     static_cast<long long>(port));
        return false;
    }
    const bool ok
        = target.post(target.context, port, bytes.data(), static_cast<int32_t>(bytes.size()));
    if (!ok)
        std::fprintf(stderr, "velto bridge: host refused a message to port %lld; dropped\n",
                     static_cast<long long>(port));
    return ok;
}

VeltoShutdownFn create_shutdown_callback() noexcept
{
    g_shutdown_count.fetch_add(1);
    return &run_shutdown_callback;
}

int64_t init_host_api(const VeltoHostApi *api) noexcept
{
    if (!api || api->major != VELTO_HOST_API_MAJOR)
        return -1;
    std::lock_guard guard(g_host_api_mutex);
    try {
        g_host_functions.clear();
        for (int32_t i = 0; i < api->count && api->functions; ++i) {
            const VeltoHostFunction &f = api->functions[i];
            if (f.name)
                g_host_functions[f.name] = f.fn;
        }
    } catch (...) {
        return -1;
    }
    return 0;
}

void *host_function(std::string_view name) noexcept
{
    std::lock_guard guard(g_host_api_mutex);
    auto it = g_host_functions.find(name);
    return it == g_host_functions.end() ? nullptr : it->second;
}

namespace {
std::atomic<bool> g_executor_created{false};
} // namespace

struct Executor::Pools
{
    Pools(std::size_t task_threads, std::size_t job_threads, std::chrono::microseconds linger)
        : tasks(task_threads, linger)
        , jobs(job_threads)
    {}
    base::Runtime tasks;
    base::BlockingPool jobs;
};

Executor::Executor(std::size_t task_threads, std::size_t job_threads,
                   std::chrono::microseconds task_linger)
    : pools_(std::make_unique<Pools>(task_threads, job_threads, task_linger))
{}

Executor::~Executor() = default;

Executor &Executor::get()
{
    // Never destroyed: tasks may still run while the process exits.
    // Made by the first call, which the app makes while it starts: few threads, as each costs
    // start-up time. Tasks wait on the network far more than they compute; jobs block on the
    // store and on files.
    static Executor *instance = [] {
        const std::size_t processors = base::logical_processors();
        // A task worker lingers a little after its work: a call's answer reaches the UI thread
        // and the call its handler makes next comes back within some tens of microseconds, which
        // a parked worker would take as long again to wake for. One task worker runs the
        // runtime; the second takes only the calls that come while the first is busy.
        auto *made = new Executor(std::min<std::size_t>(processors, 2),
                                  std::min<std::size_t>(processors, 4), kTaskWorkerLinger);
        g_executor_created.store(true);
        return made;
    }();
    return *instance;
}

bool Executor::created() noexcept
{
    return g_executor_created.load();
}

void Executor::spawn_task(base::Task<void> task)
{
    pools_->tasks.spawn(std::move(task));
}

void Executor::queue_job(std::function<void()> job)
{
    pools_->jobs.post(std::move(job));
}

base::Runtime &Executor::runtime()
{
    return pools_->tasks;
}

base::BlockingPool &Executor::jobs()
{
    return pools_->jobs;
}

} // namespace velto::bridge
