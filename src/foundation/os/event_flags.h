// Event-flag groups: 32 flag bits guarded by a mutex, with waits for all or
// any of a set of bits, optionally consuming them.
//
// The group is always a static or embedded object; these functions never
// allocate it. Every operation on a null pointer does nothing and returns
// false (0 for the waits and the peek). Timed waits run on the monotonic
// clock, so a change of the wall clock never stretches or cuts a wait.
#pragma once

#include <cstdint>
#include <pthread.h>

using qv_flag_value_t = uint32_t;
using qv_flag_mode_t = uint8_t;

// Wait modes: the low two bits choose all or any; 0x80 consumes the awaited
// bits in the same locked step as the test.
enum : qv_flag_mode_t {
    QV_EVENT_WAIT_ALL = 0x01,
    QV_EVENT_WAIT_ANY = 0x02,
    QV_EVENT_CONSUME = 0x80,
};

struct qv_event {
    pthread_cond_t cond;
    pthread_mutex_t mutex;
    qv_flag_value_t flags;
};
using qv_event_t = qv_event;

bool qv_event_init(qv_event_t* event);
bool qv_event_destroy(qv_event_t* event);
bool qv_event_setbits(qv_event_t* event, qv_flag_value_t flags);
bool qv_event_clearbits(qv_event_t* event, qv_flag_value_t flags);
bool qv_event_maskbits(qv_event_t* event, qv_flag_value_t flags);
qv_flag_value_t qv_event_peek(qv_event_t* event);

// Blocks until the mode's condition holds; returns the flags as they were
// before any consuming. A mode other than all or any returns 0 at once.
qv_flag_value_t qv_event_wait(qv_event_t* event, qv_flag_value_t flags, qv_flag_mode_t mode);

// As qv_event_wait with a deadline ms ahead (negative counts as 0); returns 0
// on time-out.
qv_flag_value_t qv_event_timed_wait(qv_event_t* event, qv_flag_value_t flags, qv_flag_mode_t mode, long ms);
