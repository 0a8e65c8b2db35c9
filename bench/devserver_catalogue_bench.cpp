// How quickly kivelo-devserver makes a large generated catalogue document.
#include "devserver.h"

#include <benchmark/benchmark.h>

static void BM_GenerateCatalogue(benchmark::State &state)
{
    const auto titles = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const std::string text =
            kivelo::devserver::DevServer::generateCatalogue(titles, 1700000000000);
        benchmark::DoNotOptimize(text.data());
        // The document's size in decimal megabytes.
        state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
    }
    // Items are titles, so the rate prints as titles per second.
    state.SetItemsProcessed(state.iterations() * titles);
}
BENCHMARK(BM_GenerateCatalogue)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
