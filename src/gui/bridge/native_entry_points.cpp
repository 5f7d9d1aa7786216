// The mailboxes from native threads into the GUI, the screen number and the
// low-power query.
#include "gui/bridge/native_entry_points.h"

#include "foundation/drivers/low_power_monitor.h"

#include <atomic>

namespace {

qv_event_t ProgressUpdateEvent;
// Set once the group is made; a report before that is dropped.
std::atomic<bool> ProgressUpdateEventMade{false};
std::atomic<uint8_t> ProgressPercent{0};
std::atomic<uint8_t> AsyncRC{0};

std::atomic<int16_t> displayed_screen_number{-1};

void report(std::atomic<uint8_t>& mailbox, uint8_t value, qv_flag_value_t flag)
{
    if (!ProgressUpdateEventMade.load(std::memory_order_acquire))
        return;
    mailbox.store(value, std::memory_order_relaxed);
    // The group's mutex orders the byte before the bit for the GUI thread.
    (void)qv_event_setbits(&ProgressUpdateEvent, flag);
}

}  // namespace

void ew_flash_progress(uint8_t percent) { report(ProgressPercent, percent, FlashProgressFlag); }

void ew_async_return(uint8_t rc) { report(AsyncRC, rc, AsyncReturnFlag); }

void MakeProgressUpdateEvent()
{
    if (ProgressUpdateEventMade.load(std::memory_order_acquire))
        return;
    (void)qv_event_init(&ProgressUpdateEvent);
    ProgressUpdateEventMade.store(true, std::memory_order_release);
}

qv_flag_value_t TakeProgressUpdates(uint8_t* percent, uint8_t* rc)
{
    constexpr qv_flag_value_t kMailboxes = FlashProgressFlag | AsyncReturnFlag;
    // Most passes find nothing: a look at the flags, without the timed wait.
    if (!ProgressUpdateEventMade.load(std::memory_order_acquire)
        || (qv_event_peek(&ProgressUpdateEvent) & kMailboxes) == 0)
        return 0;
    // A look without waiting that clears what it found: a report made after
    // it sets its bit again for the next pass and is never lost.
    const qv_flag_value_t taken =
        qv_event_timed_wait(&ProgressUpdateEvent, kMailboxes, QV_EVENT_WAIT_ANY | QV_EVENT_CONSUME, 0) & kMailboxes;
    *percent = ProgressPercent.load(std::memory_order_relaxed);
    *rc = AsyncRC.load(std::memory_order_relaxed);
    return taken;
}

uint8_t EWSetScreenNumber(int16_t screenNumber)
{
    displayed_screen_number.store(screenNumber, std::memory_order_relaxed);
    return 0;
}

int16_t GetScreenNumber() { return displayed_screen_number.load(std::memory_order_relaxed); }

bool EWInLowPowerMode() { return sm_in_low_power_mode(); }

bool ew_qv_event_init(qv_event_t* event) { return qv_event_init(event); }
bool ew_qv_event_destroy(qv_event_t* event) { return qv_event_destroy(event); }
bool ew_qv_event_setbits(qv_event_t* event, qv_flag_value_t flags) { return qv_event_setbits(event, flags); }
qv_flag_value_t ew_qv_event_wait(qv_event_t* event, qv_flag_value_t flags, qv_flag_mode_t mode)
{
    return qv_event_wait(event, flags, mode);
}
qv_flag_value_t ew_qv_event_timed_wait(qv_event_t* event, qv_flag_value_t flags, qv_flag_mode_t mode, long ms)
{
    return qv_event_timed_wait(event, flags, mode, ms);
}
bool ew_qv_event_maskbits(qv_event_t* event, qv_flag_value_t flags) { return qv_event_maskbits(event, flags); }
