// 10,000 capability checks and refusal-text lookups spread over 8 threads, read while a writer
// swaps the signed-in session as fast as it can (and flips its online flag between swaps), next to
// the same reads with no writer. The session and the locale sit under reader-writer locks held only
// to copy, so the writer should cost the readers well under 2x.
#include "core/ledger/store_open.h"
#include "core/outbox/refusals.h"
#include "core/session/core.h"
#include "core/store/outbox_ops.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

constexpr int kReaders = 8;
constexpr int kLookups = 10000;

using velto::core::Core;
using velto::core::CoreConfig;
using velto::core::SessionState;

SessionState bench_session(int generation)
{
    SessionState state;
    state.snapshot.user_id = "user-" + std::to_string(generation % 2);
    state.snapshot.display_name = "Mona";
    state.snapshot.role = "manager";
    state.snapshot.org_id = "org-1";
    state.snapshot.branch_id = "branch-1";
    state.snapshot.currency_code = "EGP";
    state.token = "token-" + std::to_string(generation);
    for (const char *resource : {"orders", "refunds", "tills", "floor", "inventory"})
        for (const char *action : {"read", "create", "void"})
            state.permissions.push_back({resource, action, true});
    return state;
}

struct FacadeBench
{
    std::shared_ptr<Core> core;
    std::atomic<bool> stop{false};
    std::thread writer;
    std::atomic<long> swaps{0};
    std::atomic<long> writes{0};

    explicit FacadeBench(bool with_writer)
    {
        auto store = velto::core::ledger::open_store("");
        core = std::make_shared<Core>(
            *store, CoreConfig{"https://api.velto.test", "bench", "", "ar", "0.7.0"});
        core->apply_login(bench_session(0));
        if (with_writer)
            writer = std::thread([this] {
                for (int generation = 1; !stop.load(std::memory_order_relaxed); ++generation) {
                    core->apply_login(bench_session(generation));
                    core->set_locale(generation % 2 ? "ar" : "en");
                    swaps.fetch_add(1, std::memory_order_relaxed);
                    // Between swaps the online flag flips under the same write lock.
                    for (int i = 0; i < 100; ++i)
                        core->note_online(i % 3 != 0);
                    writes.fetch_add(100, std::memory_order_relaxed);
                }
            });
    }
    ~FacadeBench()
    {
        stop = true;
        if (writer.joinable())
            writer.join();
    }
};

FacadeBench *g_bench = nullptr;

void start_without_writer(const benchmark::State &)
{
    g_bench = new FacadeBench(false);
}
void start_with_writer(const benchmark::State &)
{
    g_bench = new FacadeBench(true);
}
void finish(const benchmark::State &)
{
    delete g_bench;
    g_bench = nullptr;
}

void reads(benchmark::State &state)
{
    Core &core = *g_bench->core;
    const int per_thread = kLookups / kReaders;
    for (auto _ : state) {
        for (int i = 0; i < per_thread; ++i) {
            benchmark::DoNotOptimize(core.has_permission("orders", i % 2 ? "void" : "discount"));
            benchmark::DoNotOptimize(velto::core::op_required_cap(
                "settle_open_ticket",
                R"({"request":{"discount_type":"percentage","discount_value":15}})"));
            benchmark::DoNotOptimize(
                velto::core::refusal_message(core.locale(), "void_order", 404, ""));
        }
    }
    state.SetItemsProcessed(state.iterations() * per_thread);
    if (state.thread_index() == 0) {
        state.counters["session_swaps"] = double(g_bench->swaps.load());
        state.counters["flag_writes"] = double(g_bench->writes.load());
    }
}

BENCHMARK(reads)
    ->Name("facade_reads/no_writer")
    ->Threads(kReaders)
    ->UseRealTime()
    ->Setup(start_without_writer)
    ->Teardown(finish);
BENCHMARK(reads)
    ->Name("facade_reads/writer_swapping_session")
    ->Threads(kReaders)
    ->UseRealTime()
    ->Setup(start_with_writer)
    ->Teardown(finish);

} // namespace

BENCHMARK_MAIN();
