// Overhead of the bridge: a synchronous rule call and an asynchronous call to the UI thread,
// against a bare call of the same rule. Prints the overheads after the runs.
#include "bridge_client/bridge_api.h"
#include "velto-till/till_customer.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <QCoroTask>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

namespace bc = velto::bridge_client;

namespace {

std::map<std::string, double> g_nsPerCall;

void record(benchmark::State &state, const char *name, std::chrono::nanoseconds total)
{
    if (state.iterations() > 0)
        g_nsPerCall[name] = static_cast<double>(total.count()) / static_cast<double>(state.iterations());
}

void BM_BareRule(benchmark::State &state)
{
    int64_t total = 123456;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(total);
        benchmark::DoNotOptimize(velto::till::average_ticket(total, 7));
    }
    record(state, "bare", std::chrono::steady_clock::now() - start);
}
BENCHMARK(BM_BareRule);

void BM_SyncRuleOverBridge(benchmark::State &state)
{
    int64_t total = 123456;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(total);
        benchmark::DoNotOptimize(bc::rules::averageTicket(total, 7));
    }
    record(state, "sync", std::chrono::steady_clock::now() - start);
}
BENCHMARK(BM_SyncRuleOverBridge);

std::shared_ptr<bc::VeltoBridge> g_core;

void BM_AsyncCallToUiThread(benchmark::State &state)
{
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        QByteArray envelope = QCoro::waitFor(bc::DashboardBridge::instance().callAsync(19, [] {
            bc::ArgWriter w;
            bc::DashboardBridge::instance().retainCore(g_core->handleId());
            w.u64(g_core->handleId());
            return w.buffer();
        }()));
        benchmark::DoNotOptimize(envelope);
    }
    record(state, "async", std::chrono::steady_clock::now() - start);
}
BENCHMARK(BM_AsyncCallToUiThread);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bc::BridgeInitOptions options;
    options.libraryDirs = {QStringLiteral(VELTO_BENCH_LIBRARY_DIR)};
    bc::DashboardBridge::instance().init(options);
    QTemporaryDir dir;
    bc::VeltoConfig config{QStringLiteral("http://127.0.0.1:9"), QStringLiteral("prod"),
                           dir.filePath(QStringLiteral("bench.db")), QStringLiteral("en"), std::nullopt};
    g_core = QCoro::waitFor(bc::VeltoBridge::newInstance(config));

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double bare = g_nsPerCall["bare"];
    std::printf("\nbare rule call:                 %9.1f ns\n", bare);
    std::printf("sync rule call over the bridge: %9.1f ns  (overhead %.1f ns, target < 2000 ns)\n",
                g_nsPerCall["sync"], g_nsPerCall["sync"] - bare);
    std::printf("async call to the UI thread:    %9.1f ns  (overhead %.1f ns, target < 50000 ns)\n",
                g_nsPerCall["async"], g_nsPerCall["async"] - bare);
    g_core.reset();
    return 0;
}
