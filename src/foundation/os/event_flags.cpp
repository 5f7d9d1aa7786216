/*
 * Keeps a set of flag bits under a mutex and lets threads block on a condition variable until the
 * bits they ask for are set. Both waits share one loop that tests the flags, clears the awaited
 * bits if asked, and returns the flags as they stood before clearing. Only setting bits wakes the
 * waiters, because clearing or masking can never make a wait condition true. qv_event_init must
 * succeed before any other call on a group.
 */
#include "foundation/os/event_flags.h"

#include "foundation/os/deadline.h"

#include <cerrno>

namespace {

bool condition_holds(qv_flag_value_t flags, qv_flag_value_t bits, qv_flag_mode_t kind)
{
    // With flags 0x05 and bits 0x06, "any" holds through 0x04 but "all" does not. With bits 0,
    // "all" holds at once and "any" never does.
    return kind == QV_EVENT_WAIT_ALL ? (flags & bits) == bits : (flags & bits) != 0;
}

// One wait loop for both waits; a null deadline waits without limit.
qv_flag_value_t wait_for(qv_event_t* event, qv_flag_value_t bits, qv_flag_mode_t mode, const timespec* deadline)
{
    // Drops the consume bit, so 0x81 becomes 0x01; a mode with both low bits set matches neither
    // kind and is refused.
    const qv_flag_mode_t kind = mode & 0x03;
    if (!event || (kind != QV_EVENT_WAIT_ALL && kind != QV_EVENT_WAIT_ANY))
        return 0;

    qv_flag_value_t result = 0;
    pthread_mutex_lock(&event->mutex);
    for (;;) {
        // Read afresh after each wakeup, which may be spurious or come after another waiter has
        // consumed the bits.
        const qv_flag_value_t seen = event->flags;
        if (condition_holds(seen, bits, kind)) {
            if (mode & QV_EVENT_CONSUME)
                event->flags &= ~bits;
            result = seen;
            break;
        }
        if (deadline) {
            // The deadline is absolute, so going round again after an early wakeup does not
            // lengthen the wait.
            if (pthread_cond_timedwait(&event->cond, &event->mutex, deadline) == ETIMEDOUT) {
                // The condition may have come true together with the time-out.
                const qv_flag_value_t last = event->flags;
                if (condition_holds(last, bits, kind)) {
                    if (mode & QV_EVENT_CONSUME)
                        event->flags &= ~bits;
                    result = last;
                }
                break;
            }
        } else {
            pthread_cond_wait(&event->cond, &event->mutex);
        }
    }
    pthread_mutex_unlock(&event->mutex);
    return result;
}

}  // namespace

bool qv_event_init(qv_event_t* event)
{
    if (!event)
        return false;
    pthread_condattr_t attr;
    if (pthread_condattr_init(&attr) != 0)
        return false;
    // The condition's clock must be the one qv_event_timed_wait builds its deadline on, or the
    // time-out would be measured against the wrong time.
    bool ok = pthread_condattr_setclock(&attr, CLOCK_MONOTONIC) == 0
        && pthread_condattr_setpshared(&attr, PTHREAD_PROCESS_PRIVATE) == 0
        && pthread_cond_init(&event->cond, &attr) == 0;
    pthread_condattr_destroy(&attr);
    if (!ok)
        return false;
    if (pthread_mutex_init(&event->mutex, nullptr) != 0) {
        pthread_cond_destroy(&event->cond);
        return false;
    }
    event->flags = 0;
    return true;
}

bool qv_event_destroy(qv_event_t* event)
{
    if (!event)
        return false;
    bool ok = pthread_mutex_destroy(&event->mutex) == 0;
    // The call stands before "&& ok" so that the condition is destroyed even when destroying the
    // mutex failed.
    ok = pthread_cond_destroy(&event->cond) == 0 && ok;
    return ok;
}

bool qv_event_setbits(qv_event_t* event, qv_flag_value_t flags)
{
    if (!event)
        return false;
    pthread_mutex_lock(&event->mutex);
    event->flags |= flags;
    // Waiters may await different bits, so waking just one could pick a thread whose condition
    // still fails.
    pthread_cond_broadcast(&event->cond);
    pthread_mutex_unlock(&event->mutex);
    return true;
}

bool qv_event_clearbits(qv_event_t* event, qv_flag_value_t flags)
{
    if (!event)
        return false;
    pthread_mutex_lock(&event->mutex);
    event->flags &= ~flags;
    pthread_mutex_unlock(&event->mutex);
    return true;
}

bool qv_event_maskbits(qv_event_t* event, qv_flag_value_t flags)
{
    if (!event)
        return false;
    pthread_mutex_lock(&event->mutex);
    event->flags &= flags;
    pthread_mutex_unlock(&event->mutex);
    return true;
}

qv_flag_value_t qv_event_peek(qv_event_t* event)
{
    if (!event)
        return 0;
    pthread_mutex_lock(&event->mutex);
    const qv_flag_value_t flags = event->flags;
    pthread_mutex_unlock(&event->mutex);
    return flags;
}

qv_flag_value_t qv_event_wait(qv_event_t* event, qv_flag_value_t flags, qv_flag_mode_t mode)
{
    return wait_for(event, flags, mode, nullptr);
}

qv_flag_value_t qv_event_timed_wait(qv_event_t* event, qv_flag_value_t flags, qv_flag_mode_t mode, long ms)
{
    const timespec deadline = qv_detail::deadline_after(CLOCK_MONOTONIC, ms);
    return wait_for(event, flags, mode, &deadline);
}
