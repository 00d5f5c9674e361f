// - Save/<bytes>: a save of a new answer into a cache already holding 64 MiB (so every save also
//   evicts), timed on the calling thread; the writer commits behind it. Target: no save above
//   2 ms. Beside the wall-clock figures, the calling thread's own CPU time per call (cpu_*): a
//   call far slower than its CPU time was kept off the processor (by the machine's load, or the
//   host taking the virtual processor away) rather than waiting on the cache.
// - SavedBesideRawSelect/<bytes>: the stored answer of an exact request read back through the
//   cache, and in the same run, call for call, the same row read with one prepared SELECT on a
//   read-only connection of its own (raw_*), its key made from the request as the cache makes it,
//   the floor: the two alternate, each timed on its own, and take turns going first, so both see
//   the same cache state and the same machine.
//   Target: saved's p99 at most 3x the SELECT's (p99_x), p50 within 2x (p50_x).
// - SavedWhileWriterCommits/<bytes>: the same pairing while another thread keeps saving 1 MiB
//   answers, so the cache's writer is committing a megabyte most of the time. Target: saved p99
//   at most 2 ms.
// Each benchmark prints p50, p99 and the largest call as counters (microseconds).
#include "common/benchmarks.h"

#include "core/cache/offline_cache.h"
#include "core/ledger/store_open.h"
#include "core/store/store.h"

#include <SQLiteCpp/Statement.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

using velto::core::CacheRequest;
using velto::core::CacheScope;
using velto::core::OfflineCache;
using velto::core::Store;
using Clock = std::chrono::steady_clock;

const CacheScope kScope{"u1", std::string("o1"), std::nullopt};
const std::vector<std::pair<std::string, std::string>> kJson{{"content-type", "application/json"}};

struct FullCache
{
    std::filesystem::path dir;
    std::shared_ptr<Store> store;
    std::shared_ptr<OfflineCache> cache;
    int next = 0;

    explicit FullCache(std::size_t answer_bytes)
    {
        dir = std::filesystem::temp_directory_path()
              / ("velto-cache-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        store = *velto::core::ledger::open_store((dir / "bench.db").string());
        cache = *OfflineCache::create(store, 30000);
        (void)cache->claim("u1");
        const std::vector<uint8_t> body = answer(answer_bytes);
        while (cache->total_bytes() + static_cast<int64_t>(answer_bytes) <= OfflineCache::kCap)
            (void)cache->save(kScope, request(next++), kJson, body, 1000);
        (void)cache->flush();
    }
    ~FullCache()
    {
        cache.reset();
        store.reset();
        std::filesystem::remove_all(dir);
    }
    static CacheRequest request(int i)
    {
        return CacheRequest{"GET", "/orders/" + std::to_string(i), {{"page", "1"}}, {}};
    }
    static std::vector<uint8_t> answer(std::size_t bytes)
    {
        std::vector<uint8_t> body(bytes, 'x');
        body.front() = '"';
        body.back() = '"';
        return body;
    }
};

struct Percentiles
{
    double p50 = 0, p99 = 0, max = 0;
};

// The targets the header states, held by each benchmark as it reports.
velto::bench::Targets &cacheTargets()
{
    static velto::bench::Targets targets("native_cache");
    return targets;
}

std::string rowOf(const benchmark::State &state, const char *bench, const char *what)
{
    return std::string(bench) + "/" + std::to_string(state.range(0)) + " " + what;
}

Percentiles percentiles(std::vector<double> micros)
{
    if (micros.empty())
        return {};
    std::sort(micros.begin(), micros.end());
    return {micros[micros.size() / 2],
            micros[std::min(micros.size() - 1, micros.size() * 99 / 100)], micros.back()};
}

void report(benchmark::State &state, const std::string &prefix, const Percentiles &p)
{
    state.counters[prefix + "p50_us"] = p.p50;
    state.counters[prefix + "p99_us"] = p.p99;
    state.counters[prefix + "max_us"] = p.max;
}

// The calling thread's CPU time, in microseconds.
double thread_cpu_us()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

double since(Clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

void Save(benchmark::State &state)
{
    FullCache full(static_cast<std::size_t>(state.range(0)));
    const auto body = FullCache::answer(static_cast<std::size_t>(state.range(0)));
    std::vector<double> micros, cpu_micros;
    for (auto _ : state) {
        // As the bridge does: the decoded body is handed over.
        state.PauseTiming();
        std::vector<uint8_t> handed = body;
        const CacheRequest request = FullCache::request(full.next++);
        state.ResumeTiming();
        const double cpu_started = thread_cpu_us();
        const auto started = Clock::now();
        auto saved = full.cache->save(kScope, request, kJson, std::move(handed), 2000);
        micros.push_back(since(started));
        cpu_micros.push_back(thread_cpu_us() - cpu_started);
        benchmark::DoNotOptimize(saved);
        // The writer keeps pace on its own thread; its work is not the caller's time.
        state.PauseTiming();
        (void)full.cache->flush();
        state.ResumeTiming();
    }
    const Percentiles saves = percentiles(std::move(micros));
    report(state, "", saves);
    report(state, "cpu_", percentiles(std::move(cpu_micros)));
    cacheTargets().hold(saves.max <= 2000, rowOf(state, "Save", "no save above 2 ms"));
}

// The floor of a read: one prepared SELECT of the body on a read-only connection of its own, as
// the cache reads over.
class RawReader
{
public:
    explicit RawReader(const Store &store)
    {
        auto db = velto::core::store_open_readonly(store.path());
        if (!db)
            return;
        db_ = std::move(*db);
        get_ = std::make_unique<SQLite::Statement>(
            *db_, "SELECT body, saved_at FROM api_cache WHERE prefix = ?1 AND query = ?2");
    }
    [[nodiscard]] bool ready() const { return get_ != nullptr; }
    std::vector<uint8_t> read(const velto::core::AnswerKey &key)
    {
        std::vector<uint8_t> body;
        get_->bind(1, key.prefix);
        get_->bind(2, key.query);
        if (get_->executeStep()) {
            const auto column = get_->getColumn(0);
            const auto *data = static_cast<const uint8_t *>(column.getBlob());
            body.assign(data, data + column.getBytes());
        }
        get_->reset();
        return body;
    }

private:
    // The statement is destroyed before its connection.
    std::unique_ptr<SQLite::Database> db_;
    std::unique_ptr<SQLite::Statement> get_;
};

// Reads row `row` through the cache and raw, in the order the call's parity says, each timed on
// its own; false when either missed the row.
bool read_pair(FullCache &full, RawReader &raw, int row, bool saved_first,
               std::vector<double> &saved_us, std::vector<double> &raw_us)
{
    const CacheRequest request = FullCache::request(row);
    bool found = true;
    const auto through_cache = [&] {
        const auto started = Clock::now();
        auto answer = full.cache->saved(kScope, request, {});
        saved_us.push_back(since(started));
        found = found && answer && *answer && !(*answer)->body.empty();
        benchmark::DoNotOptimize(answer);
    };
    const auto through_select = [&] {
        const auto started = Clock::now();
        // The row's key is made on the clock, as the cache makes it from the request.
        auto body = raw.read(velto::core::cache_answer_key(kScope, request.path, request.query));
        raw_us.push_back(since(started));
        found = found && !body.empty();
        benchmark::DoNotOptimize(body);
    };
    if (saved_first) {
        through_cache();
        through_select();
    } else {
        through_select();
        through_cache();
    }
    return found;
}

// The saved and raw reads' figures, held to the ratios when `ratios`; the saved percentiles.
Percentiles report_pair(benchmark::State &state, std::vector<double> saved_us,
                        std::vector<double> raw_us, bool ratios)
{
    const Percentiles saved = percentiles(std::move(saved_us));
    const Percentiles floor = percentiles(std::move(raw_us));
    report(state, "", saved);
    report(state, "raw_", floor);
    if (floor.p50 > 0 && floor.p99 > 0) {
        state.counters["p50_x"] = saved.p50 / floor.p50;
        state.counters["p99_x"] = saved.p99 / floor.p99;
        if (ratios) {
            cacheTargets().hold(saved.p99 <= 3 * floor.p99,
                                rowOf(state, "SavedBesideRawSelect", "saved p99 within 3x"));
            cacheTargets().hold(saved.p50 <= 2 * floor.p50,
                                rowOf(state, "SavedBesideRawSelect", "saved p50 within 2x"));
        }
    }
    return saved;
}

void SavedBesideRawSelect(benchmark::State &state)
{
    FullCache full(static_cast<std::size_t>(state.range(0)));
    RawReader raw(*full.store);
    if (!raw.ready()) {
        state.SkipWithError("cannot open the read-only connection");
        return;
    }
    std::vector<double> saved_us, raw_us;
    int i = 0;
    for (auto _ : state) {
        if (!read_pair(full, raw, i % full.next, i % 2 == 0, saved_us, raw_us))
            state.SkipWithError("a stored answer was not found");
        ++i;
    }
    (void)report_pair(state, std::move(saved_us), std::move(raw_us), true);
}

void SavedWhileWriterCommits(benchmark::State &state)
{
    FullCache full(static_cast<std::size_t>(state.range(0)));
    RawReader raw(*full.store);
    if (!raw.ready()) {
        state.SkipWithError("cannot open the read-only connection");
        return;
    }
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        const auto big = FullCache::answer(1 << 20);
        for (int i = 0; !stop.load(); ++i) {
            (void)full.cache->save(kScope, FullCache::request(1'000'000 + i % 8), kJson, big, 3000);
            (void)full.cache->flush();
        }
    });
    std::vector<double> saved_us, raw_us;
    int i = 0;
    for (auto _ : state) {
        // Row 0 is read again and again, so the writer's evictions never take it.
        if (!read_pair(full, raw, 0, i++ % 2 == 0, saved_us, raw_us))
            state.SkipWithError("a stored answer was not found");
    }
    stop = true;
    writer.join();
    const Percentiles saved = report_pair(state, std::move(saved_us), std::move(raw_us), false);
    cacheTargets().hold(saved.p99 <= 2000,
                        rowOf(state, "SavedWhileWriterCommits", "saved p99 at most 2 ms"));
}

BENCHMARK(Save)->Arg(100 << 10)->Arg(2 << 20)->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(SavedBesideRawSelect)
    ->Arg(100 << 10)
    ->Arg(2 << 20)
    ->Iterations(1000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(SavedWhileWriterCommits)->Arg(100 << 10)->Iterations(2000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    const int run = velto::bench::runBenchmarks(argc, argv);
    return run != 0 ? run : cacheTargets().exitCode();
}
