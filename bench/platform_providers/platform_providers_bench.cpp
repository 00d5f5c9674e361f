// Invalidate the root of a chain and of a fan of 10,000 listened providers and measure the time
// until every provider has recomputed; report the heap bytes each provider costs.
#include "common/benchmarks.h"

#include "platform/microtask.h"
#include "platform/provider.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

using velto::platform::Provider;
using velto::platform::ProviderContainer;
using velto::platform::ProviderSubscription;
using velto::platform::Ref;

constexpr int kProviders = 10000;

struct Graph
{
    int rootValue = 0;
    long recomputed = 0;
    std::unique_ptr<Provider<int>> root;
    std::vector<Provider<int>> nodes;
    std::unique_ptr<ProviderContainer> container;
    std::vector<ProviderSubscription> listeners;
    long notified = 0;

    // chain: node i watches node i-1; fan: every node watches the root.
    explicit Graph(bool chain)
    {
        root = std::make_unique<Provider<int>>("root", [this](const Ref &) { return rootValue; });
        nodes.reserve(kProviders);
        for (int i = 0; i < kProviders; ++i) {
            const Provider<int> *source = chain && i > 0 ? &nodes[i - 1] : root.get();
            nodes.emplace_back("node", [this, source](const Ref &ref) {
                ++recomputed;
                return ref.watch(*source) + 1;
            });
        }
        container = std::make_unique<ProviderContainer>();
        // The chain is listened at its end; every member of the fan has a listener of its own.
        if (chain) {
            listeners.push_back(
                container->listen(nodes.back(), [this](const int *, const int &) { ++notified; }));
        } else {
            listeners.reserve(kProviders);
            for (const auto &node : nodes)
                listeners.push_back(
                    container->listen(node, [this](const int *, const int &) { ++notified; }));
        }
    }

    void invalidateRootAndSettle()
    {
        ++rootValue;
        container->invalidate(*root);
        velto::platform::runMicrotasks();
    }
};

void invalidateRoot(benchmark::State &state, bool chain)
{
    Graph graph(chain);
    for (auto _ : state) {
        const long before = graph.recomputed;
        graph.invalidateRootAndSettle();
        if (graph.recomputed - before != kProviders)
            state.SkipWithError("not every provider recomputed exactly once");
    }
    state.counters["providers"] = kProviders;
    state.counters["ns_per_provider"] = benchmark::Counter(
        static_cast<double>(kProviders) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_InvalidateChainRoot(benchmark::State &state)
{
    invalidateRoot(state, true);
}
void BM_InvalidateFanRoot(benchmark::State &state)
{
    invalidateRoot(state, false);
}

BENCHMARK(BM_InvalidateChainRoot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InvalidateFanRoot)->Unit(benchmark::kMillisecond);

// Heap bytes per provider: definition, element, watch edge and (fan) one listener.
void reportMemory()
{
    for (const bool chain : {true, false}) {
        const auto before = mallinfo2().uordblks;
        {
            Graph graph(chain);
            const auto after = mallinfo2().uordblks;
            std::printf("memory per provider (%s, computed and listened): %.0f bytes\n",
                        chain ? "chain" : "fan", static_cast<double>(after - before) / kProviders);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    reportMemory();
    return velto::bench::runBenchmarks(argc, argv);
}
