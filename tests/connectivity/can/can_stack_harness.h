// Drives the register's CAN stack below the CAN manager in a test process, in
// the manager's place: it owns the manager's port and settings, opens channel
// 1, starts the slave's services as the manager's start does (without the
// receive thread when asked), dispatches the driver's buffer callbacks through
// the manager's own dispatcher, and records what the receive hook, the
// dispatcher and the transmit callback saw. The receive hook only decodes:
// no echo, no peer, no tables, so the stack's tests see the stack alone.
//
// Linked into the stack's tests and the slave's test program before the
// stack's library, whose manager it so keeps out.
#pragma once

#include "connectivity/can/can_driver.h"

#include <cstdint>
#include <vector>

namespace qvtest {

// Opens channel 1 (can0) into tsCanPortG and starts the slave with the node
// id: SYNC, EMCY, SDO and PDO buffers, the callbacks, the receive thread
// (unless receiveThread is false: the caller then reads with CpMsgRead), and
// NMT. The driver's result of the open.
uint8_t can_stack_start(uint8_t nodeId = 2, bool receiveThread = true);
// Stops the receive thread, removes the callbacks and closes the channel.
void can_stack_stop();

// What the manager's receive hook was handed, in order (the latest 1024).
std::vector<CpCanMsg_ts> hook_frames();
unsigned long hook_count();
// The buffer indexes the receive dispatcher was called for, in order (the
// latest 1024).
std::vector<uint8_t> dispatched_buffers();
// The buffer indexes the transmit callback was called for, in order (the
// latest 1024).
std::vector<uint8_t> transmitted_buffers();
// The identifier check's answer from now on; the identifiers it was asked.
void set_id_check(bool allow);
std::vector<uint32_t> id_checks();

}  // namespace qvtest
