// 10,000 capability checks and refusal-text lookups spread over 8 threads, read while a writer
// swaps the signed-in session as fast as it can (and flips its online flag between swaps), next to
// the same reads with no writer. The session and the locale sit under reader-writer locks held only
// to copy, so the writer should cost the readers well under 2x. Every answer is checked against
// the one a lone reader gets (every session the writer signs in grants the same rights): a wrong
// one stops the row and the program exits non-zero.
#include "core/ledger/store_open.h"
#include "core/outbox/refusals.h"
#include "core/session/core.h"
#include "core/store/outbox_ops.h"

#include "common/benchmarks.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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
    // Without it the rows below are ignored for the built-in waiter's rights.
    state.snapshot.permissions_loaded = true;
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

constexpr std::string_view kSettlePayload
    = R"({"request":{"discount_type":"percentage","discount_value":15}})";

// What a lone reader is told, by locale: the answers under the writer must be these.
struct Expected
{
    std::string arabic;
    std::string english;

    [[nodiscard]] const std::string *refusal(std::string_view locale) const
    {
        if (locale == "ar")
            return &arabic;
        if (locale == "en")
            return &english;
        return nullptr;
    }
};

Expected expected_answers()
{
    return {velto::core::refusal_message("ar", "void_order", 404, ""),
            velto::core::refusal_message("en", "void_order", 404, "")};
}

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
    const Expected expected = expected_answers();
    if (expected.arabic.empty() || expected.english.empty()
        || expected.arabic == expected.english) {
        state.SkipWithError("the refusal text is not translated");
        return;
    }
    const char *wrong = nullptr;
    for (auto _ : state) {
        for (int i = 0; i < per_thread && !wrong; ++i) {
            const bool voids = i % 2 != 0;
            if (core.has_permission("orders", voids ? "void" : "discount") != voids)
                wrong = "a capability check read another answer";
            const std::optional<std::string_view> cap
                = velto::core::op_required_cap("settle_open_ticket", kSettlePayload);
            if (cap != std::optional<std::string_view>("orders.discount.manual_percent"))
                wrong = "the settle's discount needs another capability";
            const std::string locale = core.locale();
            const std::string text = velto::core::refusal_message(locale, "void_order", 404, "");
            const std::string *want = expected.refusal(locale);
            if (!want || text != *want)
                wrong = "a refusal text is not its locale's";
            benchmark::DoNotOptimize(text.data());
        }
        if (wrong) {
            state.SkipWithError(wrong);
            break;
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

int main(int argc, char **argv)
{
    velto::bench::MedianReporter reporter;
    const int run = velto::bench::runBenchmarks(argc, argv, &reporter);
    if (run != 0)
        return run;
    const double alone = reporter.median("facade_reads/no_writer");
    const double beside = reporter.median("facade_reads/writer_swapping_session");
    velto::bench::Targets targets("native_facade");
    // A filter that ran only one of the two compares nothing.
    if (alone > 0 && beside > 0) {
        std::printf("writer_swapping_session to no_writer: %.2fx (target: under 2x)\n",
                    beside / alone);
        targets.hold(beside < 2 * alone, "reads beside the writer under 2x those without");
    }
    return targets.exitCode();
}
