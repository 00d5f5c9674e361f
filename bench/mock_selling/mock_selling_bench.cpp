// Registers the selling mocks on a fresh demo service and reads every table they seed (what
// demo mode pays at start-up for the selling area), against the baseline of a fresh database
// that only loads the core seed's orders and tills the selling seed builds on. Prints both
// medians and holds no target: the selling share is read, and only a failed check fails the
// program.
#include "common/benchmarks.h"

#include "mock/seed.h"
#include "mock/selling/core_tables.h"
#include "mock/selling/register.h"
#include "mock/selling/rules.h"
#include "mock/server.h"
#include "state/testing/catalog_port.h"
#include "state/testing/till_port.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <optional>

namespace {

using namespace velto::mock;

// Both benchmarks read one seed drawn beforehand: what they time is the tables built from it.
std::shared_ptr<MockSeed> builtSeed()
{
    static const std::shared_ptr<MockSeed> seed = [] {
        auto built = std::make_shared<MockSeed>();
        (void)built->customers();
        return built;
    }();
    return seed;
}

// The rows of the tables together; none when one of them is empty, which a registration that
// failed part way leaves.
std::optional<std::size_t> readTables(MockDb &db, std::initializer_list<const char *> names)
{
    std::size_t count = 0;
    for (const char *name : names) {
        const std::size_t rows = db.table(QString::fromLatin1(name)).length();
        if (rows == 0) {
            std::fprintf(stderr, "mock_selling: the table %s is empty\n", name);
            return std::nullopt;
        }
        count += rows;
    }
    return count;
}

void BM_RegisterSellMocks(benchmark::State &state)
{
    // The bridge is not loaded here: the rules are computed as the native rules do.
    const selling::SellingRules rules{std::make_shared<velto::state::testing::LocalTillPort>(),
                                      std::make_shared<velto::state::testing::LocalCatalogPort>()};
    for (auto _ : state) {
        MockServer server(std::make_shared<MockContext>(MockClock(), std::nullopt, builtSeed()));
        selling::registerSellMocks(server, server.context().db(), rules);
        const auto rows
            = readTables(server.context().db(),
                         {"floor_tables", "bookings", "open_tickets", "orders", "order_details",
                          "delivery_orders", "tills", "till_reconciliations", "customer_addresses",
                          "loyalty_members", "loyalty_ledger"});
        if (!rows) {
            state.SkipWithError("the selling tables are not all seeded");
            return;
        }
        benchmark::DoNotOptimize(*rows);
    }
}

void BM_CoreTablesOnly(benchmark::State &state)
{
    for (auto _ : state) {
        MockServer server(std::make_shared<MockContext>(MockClock(), std::nullopt, builtSeed()));
        selling::ensureCoreTables(server.context().db());
        const auto rows = readTables(server.context().db(), {"orders", "tills", "customers"});
        if (!rows) {
            state.SkipWithError("the core tables are not all loaded");
            return;
        }
        benchmark::DoNotOptimize(*rows);
    }
}

BENCHMARK(BM_RegisterSellMocks)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_CoreTablesOnly)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    velto::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double sell = reporter.median("BM_RegisterSellMocks");
    const double core = reporter.median("BM_CoreTablesOnly");
    if (sell > 0 && core > 0) {
        std::printf("selling seed and registration (median): %.2f ms\nbaseline, core tables only "
                    "(median): %.2f ms\n"
                    "selling share: %.2f ms (no target)\n",
                    sell, core, sell - core);
    }
    benchmark::Shutdown();
    return reporter.failed() ? 1 : 0;
}
