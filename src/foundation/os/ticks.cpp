/*
 * Derives wrapping tick and millisecond counters from the monotonic clock and sleeps for given
 * spans. Readings pass through qv_ticks_monotonic_now, which prefers an installed replacement
 * clock; the delays use nanosleep and ignore it.
 */
#include "foundation/os/ticks.h"

#include <atomic>
#include <cerrno>
#include <ctime>

namespace {

std::atomic<qv_ticks_clock_fn> g_clock{nullptr};

}  // namespace

void qv_ticks_monotonic_now(long long* seconds, long* nanoseconds)
{
    if (auto clock = g_clock.load(std::memory_order_relaxed)) {
        clock(seconds, nanoseconds);
        return;
    }
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    *seconds = ts.tv_sec;
    *nanoseconds = ts.tv_nsec;
}

namespace {

// Sleeps through interruptions by signals, for the whole span.
void sleep_for(time_t seconds, long nanoseconds)
{
    timespec req{seconds, nanoseconds};
    // Receives the unslept time, so a retry sleeps only the remainder.
    timespec rem{};
    while (nanosleep(&req, &rem) != 0 && errno == EINTR)
        req = rem;
}

}  // namespace

void qv_ticks_set_clock(qv_ticks_clock_fn clock) { g_clock.store(clock, std::memory_order_relaxed); }

unsigned qv_ticks_get_ticks()
{
    long long s;
    long ns;
    qv_ticks_monotonic_now(&s, &ns);
    // At 12 s and 345000000 ns this gives 1200 + 34 = 1234; the outer cast keeps the low 32 bits.
    return static_cast<unsigned>(static_cast<unsigned long long>(s) * 100u
                                 + static_cast<unsigned long long>(ns / 10000000L));
}

unsigned qv_ticks_get_msec()
{
    long long s;
    long ns;
    qv_ticks_monotonic_now(&s, &ns);
    return static_cast<unsigned>(static_cast<unsigned long long>(s) * 1000u
                                 + static_cast<unsigned long long>(ns / 1000000L));
}

// Unsigned subtraction spans the wrap: from 4294967290 to 4 is 10 ticks.
unsigned qv_ticks_elapsed_ticks(unsigned ticks) { return qv_ticks_get_ticks() - ticks; }

unsigned qv_ticks_elapsed_msec(unsigned msec) { return qv_ticks_get_msec() - msec; }

// 250 ticks become 2 s and 500000000 ns, as nanosleep rejects a full second of nanoseconds.
void qv_ticks_delay_ticks(unsigned ticks) { sleep_for(ticks / 100, static_cast<long>(ticks % 100) * 10000000L); }

void qv_ticks_delay_msec(unsigned msec) { sleep_for(msec / 1000, static_cast<long>(msec % 1000) * 1000000L); }

void qv_ticks_snooze(unsigned seconds) { sleep_for(seconds, 0); }
