#include "bench/bench_ratio.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <unistd.h>
#include <vector>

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

}  // namespace

bool SmokeRun()
{
    const char* smoke = std::getenv("QV_BENCH_SMOKE");
    return smoke && std::strcmp(smoke, "1") == 0;
}

int64_t Iterations(int64_t count) { return SmokeRun() ? 1 : count; }

double MinTime(double seconds) { return SmokeRun() ? 1e-9 : seconds; }

void RecordRatio(const std::string& name, double measured, const std::string& goal, int64_t iterations)
{
    std::lock_guard lock(RatiosMutex());
    auto [it, inserted] = Ratios().try_emplace(name, Ratio{measured, goal, iterations});
    if (!inserted && iterations >= it->second.iterations)
        it->second = Ratio{measured, goal, iterations};
}

namespace {

// The console's own report, counting the runs that ended in an error, so that
// a benchmark that could not measure fails the program instead of passing
// with a figure of nothing.
class CountingReporter : public benchmark::ConsoleReporter {
public:
    CountingReporter()
        : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_Color : OO_None)
    { }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.error_occurred)
                ++errors;
        ConsoleReporter::ReportRuns(runs);
    }
    int errors = 0;
};

}  // namespace

int RunAndReport(int argc, char** argv)
{
    // A smoke run gives the benchmarks that ask for no time of their own the
    // same single iteration; an argument of the caller's, later, still wins.
    std::vector<char*> args(argv, argv + argc);
    char smokeMinTime[] = "--benchmark_min_time=0.000000001";
    if (SmokeRun())
        args.insert(args.begin() + 1, smokeMinTime);
    args.push_back(nullptr);
    argc = int(args.size()) - 1;
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    CountingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::fflush(stdout);
    std::lock_guard lock(RatiosMutex());
    // Two decimals, or three significant digits for a ratio too small to
    // show in two (a pass beside the period it runs in).
    for (const auto& [name, ratio] : Ratios())
        std::printf(ratio.measured != 0 && ratio.measured < 0.01 ? "ratio %s %.3g %s\n" : "ratio %s %.2f %s\n",
                    name.c_str(), ratio.measured, ratio.goal.c_str());
    if (reporter.errors != 0)
        std::fprintf(stderr, "%d benchmark(s) ended in an error\n", reporter.errors);
    return reporter.errors == 0 ? 0 : 1;
}

void FrameCopy::operator()()
{
    std::memcpy(copy_.data(), frame_.data(), frame_.size());
    benchmark::DoNotOptimize(copy_.data());
    benchmark::ClobberMemory();
}

}  // namespace QvBench
