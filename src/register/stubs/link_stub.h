// Stand-ins for the device link the start-up and the shutdown call: the board
// link thread and its wrappers, the port assignments and services, the board
// polling. To be replaced by src/link.
#pragma once

#include "foundation/os/message_queue.h"

#include <cstdint>

extern qv_message_handle_t* QVP02IOmh;
// How long the port services' shutdowns wait for their threads, in 100 ms.
extern uint16_t SerialPortShutdownDelay;

void SetupQVP02IO();
bool ShutdownQVP02IOThread();
uint8_t ResetPortAssignments();
void ShutdownServices();
uint8_t StartPollIOBoardsThread();
uint8_t QVP02IOMustGetField(qv_message_handle_t* mh, uint8_t device, uint16_t fieldNum, void* fieldData);
uint8_t QVPIOGetProductInformation(uint8_t device, uint16_t* PID, char* name);
