// The request wrappers of the board link. The I/O board and the sensor boards
// hang on one serial line that only the board link thread talks to; every
// other thread reaches them through a wrapper, which posts its request on the
// thread's queue and waits until the thread has served it. A wrapper's first
// argument, the queue handle, selects the thread; 210 answers a request that
// could not be posted or a board that is off line.
#pragma once

#include "foundation/os/message_queue.h"

#include <cstdint>

// The board link thread's queue; null while there is none.
extern qv_message_handle_t* QVP02IOmh;
// Per node address: bit value 1, the node answered (on line); bit value 2,
// its firmware version differs from the register's. Indexed by any node
// byte; nodes above 250 are never on line.
extern uint8_t QVP02IOStatus[256];
// While set, the next poll result is not copied into the records.
extern bool SkipPollUpdate;

uint8_t QVPIOGetProductInformation(qv_message_handle_t* mh, uint8_t device, uint8_t* PID, char* name);
uint8_t QVP02IOMustGetField(qv_message_handle_t* mh, uint8_t device, uint16_t fieldNum, void* fieldData);
uint8_t QVP02IOMustSetField(qv_message_handle_t* mh, uint8_t device, uint16_t fieldNum, void* fieldData);
// Sends the outputs under dOutMask unless they equal *lastDOutSetting there;
// *lastDOutSetting follows every successful send.
uint8_t QVP02IOMustSetDigitalOutputs(qv_message_handle_t* mh, uint8_t device, uint32_t dOutMask, uint32_t dOutSetting,
                                     uint32_t* lastDOutSetting);
