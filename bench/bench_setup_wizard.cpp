// Placeholder: one wizard step beside a frame copy.
#include <benchmark/benchmark.h>

namespace {
void BM_Placeholder(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(0);
}
BENCHMARK(BM_Placeholder);
}  // namespace

BENCHMARK_MAIN();
