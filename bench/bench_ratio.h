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
#include <string>

namespace QvBench {

// Keeps the ratio of the named measurement for the summary; a later call for
// the same name (Google Benchmark runs a function again while it settles the
// iteration count) replaces an earlier one made with fewer iterations.
void RecordRatio(const std::string& name, double measured, const std::string& goal, int64_t iterations);

// Runs `subject` and `baseline` alternately, `batch` times each per iteration
// (a batch keeps the clock's own cost out of nanosecond-sized operations), and
// reports both times per call and their ratio as counters and in the summary.
template <class Subject, class Baseline>
void MeasureRatio(benchmark::State& state, const std::string& name, const std::string& goal, Subject&& subject,
                  Baseline&& baseline, int batch = 1)
{
    using Clock = std::chrono::steady_clock;
    double subjectNs = 0, baselineNs = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int i = 0; i < batch; ++i)
            subject();
        const auto t1 = Clock::now();
        for (int i = 0; i < batch; ++i)
            baseline();
        const auto t2 = Clock::now();
        subjectNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        baselineNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    const double calls = double(state.iterations()) * batch;
    if (calls == 0 || baselineNs <= 0)
        return;
    state.counters["subject_ns"] = subjectNs / calls;
    state.counters["baseline_ns"] = baselineNs / calls;
    state.counters["ratio"] = subjectNs / baselineNs;
    RecordRatio(name, subjectNs / baselineNs, goal, state.iterations());
}

// Runs the benchmarks as benchmark_main would, then prints the ratio lines.
// Programs with a main of their own call this instead of RunSpecifiedBenchmarks.
int RunAndReport(int argc, char** argv);

} // namespace QvBench
