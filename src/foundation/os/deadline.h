// Deadline arithmetic shared by the wrappers (not part of their interface).
#pragma once

#include <ctime>

namespace qv_detail {

// base + ms, with the nanoseconds carried into the seconds (a sum of exactly
// one second carries too). Negative ms counts as 0.
inline timespec add_msec(timespec ts, long ms)
{
    if (ms < 0)
        ms = 0;
    ts.tv_sec += ms / 1000;
    ts.tv_nsec += (ms % 1000) * 1000000L;
    if (ts.tv_nsec >= 1000000000L) {
        ts.tv_nsec -= 1000000000L;
        ts.tv_sec += 1;
    }
    return ts;
}

// now + ms on the given clock.
inline timespec deadline_after(clockid_t clock, long ms)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return add_msec(ts, ms);
}

// Milliseconds from now until the deadline on the monotonic clock, 0 when past
// (rounded up, so a poll never wakes just before its deadline).
inline long msec_until(const timespec& deadline)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    long long ns =
        (static_cast<long long>(deadline.tv_sec) - now.tv_sec) * 1000000000LL + (deadline.tv_nsec - now.tv_nsec);
    if (ns <= 0)
        return 0;
    return static_cast<long>((ns + 999999) / 1000000);
}

}  // namespace qv_detail
