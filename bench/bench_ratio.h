// Ratios of a hot path to the plain operation it stands beside (a commit to
// two copies of the record, a redraw to a frame copy). Both are timed in the
// same loop, one after the other in every iteration, so a busy machine, a
// cold cache or a clock change hits both alike and the ratio stays honest.
//
// Every ratio is printed after the run as one line
//     ratio NAME MEASURED GOAL
// which scripts/bench --summary gathers at the end of its output.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace QvBench {

// A smoke run (QV_BENCH_SMOKE=1 in the environment, as scripts/bench --smoke
// sets it) only shows that every benchmark runs to its end without an error:
// the iterations and the minimum time a benchmark asks for shrink to one
// iteration, and its figures mean nothing. The registrations read it while
// the program starts, before main, hence the environment and no argument.
bool SmokeRun();

// The iteration count and minimum time to register: the benchmark's own, or
// one iteration in a smoke run (a minimum time so small that the first
// iteration already exceeds it).
int64_t Iterations(int64_t count);
double MinTime(double seconds);

// Keeps the ratio of the named measurement for the summary; a later call for
// the same name (Google Benchmark runs a function again while it settles the
// iteration count) replaces an earlier one made with fewer iterations.
void RecordRatio(const std::string& name, double measured, const std::string& goal, int64_t iterations);

// The mean time of one call of each side, as MeasureRatio measured it.
struct RatioTimes {
    double subjectNs = 0;
    double baselineNs = 0;
};

// Runs `subject` and `baseline` alternately, `batch` times each per iteration
// (a batch keeps the clock's own cost out of nanosecond-sized operations), and
// returns the mean time of one call of each (zero before the first iteration
// or after an error). The side that goes first changes every iteration, so
// neither always finds the caches as the other left them.
template <class Subject, class Baseline>
RatioTimes TimeAlternately(benchmark::State& state, Subject&& subject, Baseline&& baseline, int batch = 1)
{
    using Clock = std::chrono::steady_clock;
    const auto timed = [batch](auto& operation) {
        const auto start = Clock::now();
        for (int i = 0; i < batch; ++i)
            operation();
        return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    };
    double subjectNs = 0, baselineNs = 0;
    bool subjectFirst = true;
    for (auto _ : state) {
        if (subjectFirst) {
            subjectNs += timed(subject);
            baselineNs += timed(baseline);
        } else {
            baselineNs += timed(baseline);
            subjectNs += timed(subject);
        }
        subjectFirst = !subjectFirst;
    }
    const double calls = double(state.iterations()) * batch;
    if (calls == 0 || state.error_occurred())
        return {};
    return {subjectNs / calls, baselineNs / calls};
}

// TimeAlternately, with the two times per call and their ratio reported as
// counters and in the summary. Returns the times per call, for a program
// that reports more than the ratio.
template <class Subject, class Baseline>
RatioTimes MeasureRatio(benchmark::State& state, const std::string& name, const std::string& goal, Subject&& subject,
                        Baseline&& baseline, int batch = 1)
{
    const RatioTimes times = TimeAlternately(state, subject, baseline, batch);
    if (times.baselineNs <= 0)
        return {};
    state.counters["subject_ns"] = times.subjectNs;
    state.counters["baseline_ns"] = times.baselineNs;
    state.counters["ratio"] = times.subjectNs / times.baselineNs;
    RecordRatio(name, times.subjectNs / times.baselineNs, goal, state.iterations());
    return times;
}

// Runs the benchmarks as benchmark_main would, then prints the ratio lines.
// Programs with a main of their own call this instead of RunSpecifiedBenchmarks.
int RunAndReport(int argc, char** argv);

// The baseline of the screens' benches: one copy of an 800 x 480 frame of
// 32-bit pixels (1.5 MB) with memcpy, the least a redraw of the whole screen
// costs.
class FrameCopy {
public:
    void operator()();

private:
    std::vector<uint8_t> frame_ = std::vector<uint8_t>(size_t(800) * 480 * 4, 0x5A);
    std::vector<uint8_t> copy_ = std::vector<uint8_t>(frame_.size());
};

}  // namespace QvBench
