// Ticks (10 ms) and milliseconds of the monotonic clock, as unsigned 32-bit
// counters that wrap; elapsed times are taken modulo 2^32, so they stay right
// across the wrap.
#pragma once

unsigned qv_ticks_get_ticks();
unsigned qv_ticks_get_msec();
unsigned qv_ticks_elapsed_ticks(unsigned ticks);
unsigned qv_ticks_elapsed_msec(unsigned msec);
void qv_ticks_delay_ticks(unsigned ticks);
void qv_ticks_delay_msec(unsigned msec);
void qv_ticks_snooze(unsigned seconds);

// Seam for tests: a function that replaces the monotonic clock's reading
// (seconds and nanoseconds) for the tick counters and the stopwatch; null
// restores the real clock. Delays always sleep in real time.
using qv_ticks_clock_fn = void (*)(long long* seconds, long* nanoseconds);
void qv_ticks_set_clock(qv_ticks_clock_fn clock);

// The monotonic clock's reading (or the test clock's), for the stopwatch.
void qv_ticks_monotonic_now(long long* seconds, long* nanoseconds);
