// UnpackNextToBareLoop: a 100 MB bundle of 2,000 entries (50 KB each), held in memory, unpacked
// into an empty folder with its `asset_files` rows by unpack_asset_bundle, next to the bare loop
// over the same bytes: each entry found by its header, hashed with base::sha256, one write to a
// temporary name and a rename in the same folder, the same syncs (each file, then the folder),
// and the rows by one prepared insert in one transaction. Medians over the iterations;
// unpack_vs_bare is the walk's time over the bare loop's (target: at most 1.3).
// peak_extra_bytes is the most the walk's own allocations (operator new) held above what was held
// when it started, next to entry_bytes and the bare loop's own (its list of rows, as the walk's
// report lists the stored hashes): target at most the bare loop's and one entry more, so the
// bundle is never copied and no more than one entry is held at a time.
// VELTO_BENCH_DIR puts the folders elsewhere (default: /dev/shm when writable, else the
// temporary folder).
#include "common/benchmarks.h"

#include "core/ledger/store_open.h"
#include "core/store/assets.h"
#include "core/store/store.h"

#include "base/crypto_hash.h"

#include <SQLiteCpp/Statement.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

namespace {

std::atomic<int64_t> g_held{0};
std::atomic<int64_t> g_peak{0};

} // namespace

void *operator new(std::size_t size)
{
    void *p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    const int64_t held = g_held.fetch_add(static_cast<int64_t>(malloc_usable_size(p)))
                         + static_cast<int64_t>(malloc_usable_size(p));
    int64_t peak = g_peak.load();
    while (held > peak && !g_peak.compare_exchange_weak(peak, held)) {
    }
    return p;
}
void operator delete(void *p) noexcept
{
    if (!p)
        return;
    g_held.fetch_sub(static_cast<int64_t>(malloc_usable_size(p)));
    std::free(p);
}
void operator delete(void *p, std::size_t) noexcept
{
    operator delete(p);
}

namespace {

// The rows' printed targets; a miss fails the program.
velto::bench::Targets g_targets("native_assets");

using Clock = std::chrono::steady_clock;
constexpr int kEntries = 2000;
constexpr std::size_t kEntryBytes = 50'000;

std::string tar_header(const std::string &name, std::size_t size)
{
    std::string header(512, '\0');
    header.replace(0, name.size(), name);
    char field[13];
    std::snprintf(field, sizeof field, "%011zo", size);
    header.replace(124, 11, field);
    header[156] = '0';
    return header;
}

const std::string &bundle()
{
    static const std::string bytes = [] {
        std::mt19937_64 random(42);
        std::string out;
        out.reserve(kEntries * (kEntryBytes + 1024) + 1024);
        std::string data(kEntryBytes, '\0');
        for (int i = 0; i < kEntries; ++i) {
            for (auto &c : data)
                c = static_cast<char>(random());
            const std::string name = velto::base::to_hex(velto::base::sha256(data)) + ".webp";
            out += tar_header(name, data.size());
            out += data;
            out.append((512 - data.size() % 512) % 512, '\0');
        }
        out.append(1024, '\0');
        return out;
    }();
    return bytes;
}

std::filesystem::path bench_root()
{
    if (const char *dir = std::getenv("VELTO_BENCH_DIR"))
        return dir;
    if (::access("/dev/shm", W_OK) == 0)
        return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

std::filesystem::path fresh_folder(const char *what, int n)
{
    auto folder = bench_root()
                  / ("velto-bench-assets-" + std::to_string(::getpid()) + "-" + what + "-"
                     + std::to_string(n));
    std::filesystem::remove_all(folder);
    return folder;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const auto n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The least work that stores the same files and rows.
void bare_unpack(velto::core::Store &store, const std::filesystem::path &folder,
                 std::string_view archive)
{
    std::filesystem::create_directories(folder);
    struct Row
    {
        std::string hash;
        int64_t bytes;
    };
    std::vector<Row> rows;
    std::size_t offset = 0;
    while (archive.size() - offset >= 512 && archive[offset] != '\0') {
        const std::size_t size
            = std::strtoull(std::string(archive.substr(offset + 124, 12)).c_str(), nullptr, 8);
        const std::string_view data = archive.substr(offset + 512, size);
        const std::string hash = velto::base::to_hex(velto::base::sha256(data));
        const auto temporary = folder / ("." + hash + ".tmp");
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (::write(fd, data.data(), data.size()) != static_cast<ssize_t>(data.size()))
            std::abort();
        ::fsync(fd);
        ::close(fd);
        ::rename(temporary.c_str(), (folder / (hash + ".webp")).c_str());
        rows.push_back({hash, static_cast<int64_t>(size)});
        offset += 512 + (size + 511) / 512 * 512;
    }
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    ::fsync(dir);
    ::close(dir);
    auto l = store.lock();
    l.db().exec("BEGIN");
    SQLite::Statement insert(
        l.db(), "INSERT INTO asset_files(hash, ext, bytes, verified_at) VALUES(?1,'webp',?2,?3)");
    for (const auto &row : rows) {
        insert.bind(1, row.hash);
        insert.bind(2, row.bytes);
        insert.bind(3, "2026-12-29T00:00:00+00:00");
        insert.exec();
        insert.reset();
    }
    l.db().exec("COMMIT");
}

void UnpackNextToBareLoop(benchmark::State &state)
{
    const std::string &archive = bundle();
    std::vector<double> unpack_ms, bare_ms, peaks, bare_peaks;
    int n = 0;
    for (auto _ : state) {
        ++n;
        {
            auto store = *velto::core::ledger::open_store("");
            const auto folder = fresh_folder("bare", n);
            g_peak.store(g_held.load());
            const int64_t before = g_held.load();
            const auto start = Clock::now();
            bare_unpack(*store, folder, archive);
            bare_ms.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            bare_peaks.push_back(static_cast<double>(g_peak.load() - before));
            std::filesystem::remove_all(folder);
        }
        {
            auto store = *velto::core::ledger::open_store("");
            const auto folder = fresh_folder("walk", n);
            g_peak.store(g_held.load());
            const int64_t before = g_held.load();
            const auto start = Clock::now();
            auto report = velto::core::unpack_asset_bundle(*store, folder, archive);
            unpack_ms.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            peaks.push_back(static_cast<double>(g_peak.load() - before));
            if (!report || report->stored.size() != kEntries)
                state.SkipWithError("the walk did not store every entry");
            std::filesystem::remove_all(folder);
        }
    }
    state.counters["unpack_ms"] = median(unpack_ms);
    state.counters["bare_ms"] = median(bare_ms);
    state.counters["unpack_vs_bare"] = median(unpack_ms) / median(bare_ms);
    state.counters["peak_extra_bytes"] = *std::max_element(peaks.begin(), peaks.end());
    state.counters["bare_peak_extra_bytes"]
        = *std::max_element(bare_peaks.begin(), bare_peaks.end());
    state.counters["entry_bytes"] = static_cast<double>(kEntryBytes);
    char label[96];
    std::snprintf(label, sizeof label, "unpack_vs_bare %.2f (target <= 1.3)",
                  median(unpack_ms) / median(bare_ms));
    state.SetLabel(label);
    g_targets.hold(median(unpack_ms) / median(bare_ms) <= 1.3, "unpack_vs_bare");
    // Both sides hold their list of 2,000 stored hashes (the report the walk returns); beyond it
    // the walk may hold one entry.
    g_targets.hold(*std::max_element(peaks.begin(), peaks.end())
                       <= *std::max_element(bare_peaks.begin(), bare_peaks.end())
                              + double(kEntryBytes),
                   "peak_extra_bytes");
}
BENCHMARK(UnpackNextToBareLoop)->Unit(benchmark::kMillisecond)->Iterations(7);

} // namespace

int main(int argc, char **argv)
{
    const int checks = velto::bench::runBenchmarks(argc, argv);
    return checks != 0 ? checks : g_targets.exitCode();
}
