// - SnapshotPagesNextToBareInsert: a full snapshot of 50,000 mirrored rows (menu items of about
//   200 bytes) arriving as 100 answer bodies of 500 rows, as the service sends them; each body is
//   decoded (control members read, rows kept as slices of the body) and applied as the pull
//   cycle applies it: one transaction per page, each row parsed when reached, the stale-row
//   check, the upsert, the ids noted in the store for the snapshot's prune on its last page
//   (which finds nothing to remove here, after the same lookup). Next to it the
//   bare loop: the same bodies parsed whole, each row's id and seq read with direct member
//   lookups and inserted with one prepared statement into sync_rows, one transaction per page.
//   Both write each row's text from its parsed value (the apply stores the canonical text, keys
//   sorted; the bare loop serialises it as it came, the cheaper of the two).
//   Each run starts from a fresh store; medians over the runs. Target: apply_vs_bare at most 2.
//   heap_growth_kib is the most heap in use after any page minus after the tenth (glibc's
//   mallinfo2, the store's page cache included): near zero when memory is flat in the number of
//   pages.
// The exchange with the service is not timed (it is the same bytes for both loops).
// VELTO_BENCH_DIR puts the stores in another folder (for example a memory-backed one).
#include "core/ledger/store_open.h"
#include "core/session/authz_rows.h"
#include "core/store/store.h"
#include "core/sync/apply.h"
#include "core/sync/pull_answer.h"
#include "core/sync/rows.h"

#include "common/benchmarks.h"

#include <benchmark/benchmark.h>

#include <SQLiteCpp/Statement.h>

#include <boost/json.hpp>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

// The printed targets; a miss fails the program.
velto::bench::Targets g_targets("native_sync");

using velto::core::Store;
using Clock = std::chrono::steady_clock;

constexpr int kRows = 50'000;
constexpr int kPageRows = 500;
constexpr int kPages = kRows / kPageRows;
const std::string kSyncBranch = "67e55044-10b1-426f-9247-bb680e5fe0c8";

std::filesystem::path sync_bench_folder()
{
    std::random_device seed;
    const char *dir = std::getenv("VELTO_BENCH_DIR");
    auto path = (dir && *dir ? std::filesystem::path(dir) : std::filesystem::temp_directory_path())
                / ("velto-sync-bench-" + std::to_string(seed()));
    std::filesystem::create_directories(path);
    return path;
}

double sync_median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double sync_ms(Clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

std::string sync_all_types()
{
    std::string out;
    for (const auto &type : velto::core::sync_known_types())
        out += (out.empty() ? "\"" : ",\"") + type + "\"";
    return "[" + out + "]";
}

// Page p of the snapshot as the service writes it.
std::string sync_page_body(int page)
{
    std::string rows;
    char buffer[320];
    for (int i = page * kPageRows; i < (page + 1) * kPageRows; ++i) {
        std::snprintf(buffer, sizeof buffer,
                      R"(%s{"id":"00000000-0000-4000-8000-%012d","seq":%d,"name":"Flat white %d",)"
                      R"("category_id":"c-%d","price_minor":%d,"is_active":true,)"
                      R"("updated_at":"2026-12-15T10:00:00+02:00"})",
                      rows.empty() ? "" : ",", i, i + 1, i, i % 40, 3000 + i % 500);
        rows += buffer;
    }
    std::string out = R"({"full":true,"server_time":"2026-12-18T01:00:00+00:00","types":)"
                      + sync_all_types() + R"(,"data":{"menu_item":[)" + rows + R"(]},"next":)"
                      + std::to_string(kRows) + R"(,"has_more":)"
                      + (page + 1 < kPages ? "true" : "false");
    if (page + 1 < kPages)
        out += R"(,"snapshot_cursor":{"after_seq":)" + std::to_string((page + 1) * kPageRows)
               + R"(,"horizon":50000,"started_at":"2026-12-18T01:00:00+00:00","window_from":"w"})";
    return out + "}";
}

size_t heap_in_use()
{
    return mallinfo2().uordblks;
}

void apply_snapshot(Store &store, const std::vector<std::string> &bodies, double &growth_kib)
{
    velto::core::SnapshotAccumulator accumulator;
    const velto::core::PendingEntities pending;
    size_t after_tenth = 0;
    size_t peak = 0;
    for (int page = 0; page < kPages; ++page) {
        auto decoded = velto::core::pull_response_from_json(bodies[page]);
        if (!decoded)
            std::abort();
        auto applied = velto::core::sync_apply_page(store, kSyncBranch, *decoded, pending,
                                                    {true, &accumulator});
        if (!applied)
            std::abort();
        const size_t heap = heap_in_use();
        if (page == 9)
            after_tenth = heap;
        peak = std::max(peak, heap);
    }
    growth_kib = (static_cast<double>(peak) - static_cast<double>(after_tenth)) / 1024.0;
}

void bare_insert(Store &store, const std::vector<std::string> &bodies)
{
    auto l = store.lock();
    auto &db = l.db();
    SQLite::Statement insert(db, "INSERT INTO sync_rows(type,id,branch_id,seq,data) "
                                 "VALUES('menu_item',?1,?2,?3,?4)");
    for (const auto &body : bodies) {
        const auto page = boost::json::parse(body);
        db.exec("BEGIN");
        for (const auto &row : page.at("data").at("menu_item").as_array()) {
            const auto &object = row.as_object();
            insert.reset();
            insert.bind(1, std::string(object.at("id").as_string()));
            insert.bind(2, kSyncBranch);
            insert.bind(3, object.at("seq").as_int64());
            insert.bind(4, boost::json::serialize(row));
            insert.exec();
        }
        db.exec("COMMIT");
    }
}

void SnapshotPagesNextToBareInsert(benchmark::State &state)
{
    const auto folder = sync_bench_folder();
    std::vector<std::string> bodies;
    for (int page = 0; page < kPages; ++page)
        bodies.push_back(sync_page_body(page));
    std::vector<double> apply_ms, bare_ms, growth;
    int run = 0;
    for (auto _ : state) {
        {
            auto store = *velto::core::ledger::open_store(
                (folder / ("bare-" + std::to_string(run) + ".db")).string());
            const auto start = Clock::now();
            bare_insert(*store, bodies);
            bare_ms.push_back(sync_ms(start));
        }
        {
            auto store = *velto::core::ledger::open_store(
                (folder / ("apply-" + std::to_string(run) + ".db")).string());
            double grown = 0;
            const auto start = Clock::now();
            apply_snapshot(*store, bodies, grown);
            apply_ms.push_back(sync_ms(start));
            growth.push_back(grown);
            const auto rows = velto::core::sync_rows_of_type(*store, kSyncBranch, "menu_item");
            if (!rows || rows->size() != static_cast<size_t>(kRows))
                std::abort();
        }
        ++run;
    }
    std::filesystem::remove_all(folder);
    state.counters["bare_insert_ms"] = sync_median(bare_ms);
    state.counters["apply_ms"] = sync_median(apply_ms);
    state.counters["apply_vs_bare"] = sync_median(apply_ms) / sync_median(bare_ms);
    g_targets.hold(sync_median(apply_ms) / sync_median(bare_ms) <= 2, "apply_vs_bare");
    state.counters["heap_growth_kib"] = sync_median(growth);
}
BENCHMARK(SnapshotPagesNextToBareInsert)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    const int checks = velto::bench::runBenchmarks(argc, argv);
    return checks != 0 ? checks : g_targets.exitCode();
}
