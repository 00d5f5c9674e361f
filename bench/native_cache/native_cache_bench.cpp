// - Save/<bytes>: a save of a new answer into a cache already holding 64 MiB (so every save also
//   evicts), timed on the calling thread; the writer commits behind it.
// - Saved/<bytes>: the stored answer of an exact request, read back through the cache.
// - RawSelect/<bytes>: the same row read with one prepared SELECT under the store lock: the
//   floor. Targets: p50 of save and saved within 2x of it, p99 within 3x, no save above 2 ms.
// - SavedWhileWriterCommits/<bytes>: Saved while another thread keeps saving 1 MiB answers, so
//   the cache's writer is committing a megabyte most of the time; beside it, in the same run,
//   the same row read with one prepared SELECT on a read-only connection of its own (raw_*),
//   the floor. Target: saved p99 at most 2 ms.
// Each benchmark prints p50, p99 and the largest call as counters (microseconds).
#include "core/cache/offline_cache.h"
#include "core/store/store.h"

#include <SQLiteCpp/Statement.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <unistd.h>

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
        store = *Store::open((dir / "bench.db").string());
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

void report(benchmark::State &state, std::vector<double> &micros)
{
    std::sort(micros.begin(), micros.end());
    if (micros.empty())
        return;
    state.counters["p50_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    state.counters["max_us"] = micros.back();
}

double since(Clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

void Save(benchmark::State &state)
{
    FullCache full(static_cast<std::size_t>(state.range(0)));
    const auto body = FullCache::answer(static_cast<std::size_t>(state.range(0)));
    std::vector<double> micros;
    for (auto _ : state) {
        // As the bridge does: the decoded body is handed over.
        state.PauseTiming();
        std::vector<uint8_t> handed = body;
        const CacheRequest request = FullCache::request(full.next++);
        state.ResumeTiming();
        const auto started = Clock::now();
        auto saved = full.cache->save(kScope, request, kJson, std::move(handed), 2000);
        micros.push_back(since(started));
        benchmark::DoNotOptimize(saved);
        // The writer keeps pace on its own thread; its work is not the caller's time.
        state.PauseTiming();
        (void)full.cache->flush();
        state.ResumeTiming();
    }
    report(state, micros);
}

void Saved(benchmark::State &state)
{
    FullCache full(static_cast<std::size_t>(state.range(0)));
    std::vector<double> micros;
    int i = 0;
    for (auto _ : state) {
        const auto started = Clock::now();
        auto answer = full.cache->saved(kScope, FullCache::request(i++ % full.next), {});
        micros.push_back(since(started));
        benchmark::DoNotOptimize(answer);
    }
    report(state, micros);
}

void RawSelect(benchmark::State &state)
{
    FullCache full(static_cast<std::size_t>(state.range(0)));
    std::vector<double> micros;
    int i = 0;
    for (auto _ : state) {
        const auto key
            = velto::core::cache_answer_key(kScope, FullCache::request(i % full.next).path,
                                            FullCache::request(i % full.next).query);
        ++i;
        const auto started = Clock::now();
        std::vector<uint8_t> body;
        {
            auto l = full.store->lock();
            auto &get
                = l.cached("SELECT body, saved_at FROM api_cache WHERE prefix = ?1 AND query = ?2");
            get.bind(1, key.prefix);
            get.bind(2, key.query);
            if (get.executeStep()) {
                const auto column = get.getColumn(0);
                const auto *data = static_cast<const uint8_t *>(column.getBlob());
                body.assign(data, data + column.getBytes());
            }
            get.reset();
        }
        micros.push_back(since(started));
        benchmark::DoNotOptimize(body);
    }
    report(state, micros);
}

void SavedWhileWriterCommits(benchmark::State &state)
{
    FullCache full(static_cast<std::size_t>(state.range(0)));
    const auto key = velto::core::cache_answer_key(kScope, FullCache::request(0).path,
                                                   FullCache::request(0).query);
    auto raw_db = velto::core::store_open_readonly(full.store->path());
    if (!raw_db) {
        state.SkipWithError("cannot open the read-only connection");
        return;
    }
    SQLite::Statement raw(**raw_db,
                          "SELECT body, saved_at FROM api_cache WHERE prefix = ?1 AND query = ?2");
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        const auto big = FullCache::answer(1 << 20);
        for (int i = 0; !stop.load(); ++i) {
            (void)full.cache->save(kScope, FullCache::request(1'000'000 + i % 8), kJson, big, 3000);
            (void)full.cache->flush();
        }
    });
    std::vector<double> micros, raw_micros;
    for (auto _ : state) {
        auto started = Clock::now();
        auto answer = full.cache->saved(kScope, FullCache::request(0), {});
        micros.push_back(since(started));
        benchmark::DoNotOptimize(answer);
        started = Clock::now();
        std::vector<uint8_t> body;
        raw.bind(1, key.prefix);
        raw.bind(2, key.query);
        if (raw.executeStep()) {
            const auto column = raw.getColumn(0);
            const auto *data = static_cast<const uint8_t *>(column.getBlob());
            body.assign(data, data + column.getBytes());
        }
        raw.reset();
        raw_micros.push_back(since(started));
        benchmark::DoNotOptimize(body);
    }
    stop = true;
    writer.join();
    report(state, micros);
    std::sort(raw_micros.begin(), raw_micros.end());
    if (!raw_micros.empty()) {
        state.counters["raw_p50_us"] = raw_micros[raw_micros.size() / 2];
        state.counters["raw_p99_us"]
            = raw_micros[std::min(raw_micros.size() - 1, raw_micros.size() * 99 / 100)];
    }
}

BENCHMARK(Save)->Arg(100 << 10)->Arg(2 << 20)->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(Saved)->Arg(100 << 10)->Arg(2 << 20)->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(RawSelect)->Arg(100 << 10)->Arg(2 << 20)->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(SavedWhileWriterCommits)->Arg(100 << 10)->Iterations(2000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
