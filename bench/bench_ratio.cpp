#include "bench_ratio.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace QvBench {
namespace {

struct Ratio {
    double measured;
    std::string goal;
    int64_t iterations;
};

std::mutex& RatiosMutex()
{
    static std::mutex m;
    return m;
}

std::map<std::string, Ratio>& Ratios()
{
    static std::map<std::string, Ratio> ratios;
    return ratios;
}

} // namespace

void RecordRatio(const std::string& name, double measured, const std::string& goal, int64_t iterations)
{
    std::lock_guard lock(RatiosMutex());
    auto [it, inserted] = Ratios().try_emplace(name, Ratio{measured, goal, iterations});
    if (!inserted && iterations >= it->second.iterations)
        it->second = Ratio{measured, goal, iterations};
}

int RunAndReport(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::fflush(stdout);
    std::lock_guard lock(RatiosMutex());
    for (const auto& [name, ratio] : Ratios())
        std::printf("ratio %s %.2f %s\n", name.c_str(), ratio.measured, ratio.goal.c_str());
    return 0;
}

} // namespace QvBench
