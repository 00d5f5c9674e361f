// Builds a fresh demo seed and reads every part of it (what demo mode pays the first time the
// home page and the lists ask), and parses the same data set from its JSON text with Boost.JSON
// as the baseline: what loading a prepared seed file instead would cost. Prints both medians and
// holds no target: the ratio is read, and only a failed check fails the program.
#include "common/benchmarks.h"

#include "mock/seed.h"
#include "mock/seed_history.h"

#include <benchmark/benchmark.h>

#include <boost/json/monotonic_resource.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <cstdio>
#include <map>
#include <string>

namespace {

namespace json = boost::json;
using velto::mock::MockSeed;

std::size_t readWholeSeed(MockSeed &seed)
{
    std::size_t count = seed.org().size() + seed.allBranches().size() + seed.categories().size()
                        + seed.menuItems().size() + seed.employees().size() + seed.tills().size()
                        + seed.customers().size() + seed.sittings().size();
    // The orders as the service's table takes them: the seed keeps small records of its own.
    count += seed.orderRows().size();
    return count;
}

// The seed's data as one JSON text, lines included.
const std::string &seedText()
{
    static const std::string text = [] {
        MockSeed seed;
        json::object all;
        all["org"] = seed.org();
        all["branches"] = seed.allBranches();
        all["categories"] = seed.categories();
        all["menu_items"] = seed.menuItems();
        all["employees"] = seed.employees();
        all["orders"] = seed.orders();
        all["tills"] = seed.tills();
        all["customers"] = seed.customers();
        return json::serialize(all);
    }();
    return text;
}

void BM_BuildSeed(benchmark::State &state)
{
    for (auto _ : state) {
        // As demo start-up builds it: the table's rows written beside the draws.
        const auto seed = MockSeed::buildLater();
        benchmark::DoNotOptimize(readWholeSeed(*seed));
    }
}

// The orders and tills alone with the orders table's rows, drawn on one thread and on every core.
void BM_DrawHistory(benchmark::State &state)
{
    for (auto _ : state) {
        const auto history = MockSeed::History::build(MockSeed::nowMs(), int(state.range(0)), true);
        benchmark::DoNotOptimize(history->orders.size());
    }
}

// The fastest parse of the text: into memory sized to it, as the native readers' baselines do.
void BM_ParseSeedText(benchmark::State &state)
{
    const std::string &text = seedText();
    for (auto _ : state) {
        json::monotonic_resource resource(text.size());
        benchmark::DoNotOptimize(json::parse(text, &resource));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

BENCHMARK(BM_BuildSeed)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DrawHistory)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ParseSeedText)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    MockSeed probe;
    std::printf("seed: %zu orders, %zu tills, %zu customers; JSON text %.2f MB\n",
                probe.orders().size(), probe.tills().size(), probe.customers().size(),
                static_cast<double>(seedText().size()) / 1e6);
    velto::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double build = reporter.median("BM_BuildSeed");
    const double parse = reporter.median("BM_ParseSeedText");
    if (build > 0 && parse > 0) {
        std::printf(
            "seed build (median): %.2f ms\nbaseline, parse of the same data (median): %.2f ms\n"
            "ratio build / parse: %.2f (no target)\n",
            build, parse, build / parse);
    }
    benchmark::Shutdown();
    return reporter.failed() ? 1 : 0;
}
