// placeholder
#include <benchmark/benchmark.h>

namespace {
void BM_Placeholder(benchmark::State& state)
{
    for (auto _ : state) { }
}
BENCHMARK(BM_Placeholder);
}  // namespace
