// The ways into the GUI from native code that does not run GUI passes, and
// the small natives the GUI's own code calls.
//
// Other threads reach the GUI only through two one-byte mailboxes in the
// event group ProgressUpdateEvent: a board-flash percentage (bit 0x1) and a
// worker job's result code (bit 0x2). Each report stores its byte and then
// sets its bit; the GUI pass takes the bit and then reads the byte, so a
// second report before that pass replaces the first and the GUI sees the
// latest. The group is made by the GUI's start (EwInit); a report made
// before it has nobody to show it to and is dropped.
#pragma once

#include <cstdint>

#include "foundation/os/event_flags.h"

// The mailbox bits.
enum : qv_flag_value_t {
    FlashProgressFlag = 0x1,
    AsyncReturnFlag = 0x2,
};

// Any thread: a board-flash percentage (0-100, 101 while the flashed board
// is verified, 102 when it answers again); the progress call of the board
// image loads.
void ew_flash_progress(uint8_t percent);
// Any thread: the result code of a worker job.
void ew_async_return(uint8_t rc);

// The GUI thread's side of the mailboxes. MakeProgressUpdateEvent makes the
// group (once; later calls change nothing). TakeProgressUpdates takes the
// bits that are set, clearing them, and hands out the bytes behind them.
void MakeProgressUpdateEvent();
qv_flag_value_t TakeProgressUpdates(uint8_t* percent, uint8_t* rc);

// The number of the screen last shown (-1 for a screen without one); 0.
uint8_t EWSetScreenNumber(int16_t screenNumber);
int16_t GetScreenNumber();

// True while the low-power monitor keeps the register dark.
bool EWInLowPowerMode();

// The event groups for the GUI's code: the same calls with the same results.
bool ew_qv_event_init(qv_event_t* event);
bool ew_qv_event_destroy(qv_event_t* event);
bool ew_qv_event_setbits(qv_event_t* event, qv_flag_value_t flags);
qv_flag_value_t ew_qv_event_wait(qv_event_t* event, qv_flag_value_t flags, qv_flag_mode_t mode);
qv_flag_value_t ew_qv_event_timed_wait(qv_event_t* event, qv_flag_value_t flags, qv_flag_mode_t mode, long ms);
bool ew_qv_event_maskbits(qv_event_t* event, qv_flag_value_t flags);
