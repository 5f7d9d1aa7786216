#include "foundation/os/stopwatch.h"

#include "foundation/os/ticks.h"

namespace {

// The steady clock is the monotonic clock; reading it through the tick
// module lets tests step it.
std::chrono::steady_clock::time_point steady_now()
{
    long long s;
    long ns;
    qv_ticks_monotonic_now(&s, &ns);
    return std::chrono::steady_clock::time_point(std::chrono::seconds(s) + std::chrono::nanoseconds(ns));
}

}  // namespace

QVStopWatch::QVStopWatch()
    : start_time{}
    , running(false)
{
    reset();
}

void QVStopWatch::reset()
{
    start_time = steady_now();
    running = true;
}

double QVStopWatch::elapsedMinutes() const
{
    if (!running)
        return 0;
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(steady_now() - start_time);
    return static_cast<double>(seconds.count()) / 60.0;
}
