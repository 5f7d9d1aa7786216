// The CAN communication: can0, the CAN manager on it, and the thread
// "CANCom" that drives the manager.
//
// The port assignments bring the register's CAN communication up when the
// CAN communication service is activated and take it down when it is not;
// the shutdown takes it down too. Up means: can0 brought up at 500 kbit/s,
// the CAN manager opened on it and started as node 2, and the thread
// "CANCom", started once, driving the manager every 20 ms. Neither set-up nor
// shutdown may be called with the field mutex held: the thread's pass reads
// the fields while the set-up waits for it.
//
// The diagnostic tables of the CAN monitor are in
// connectivity/can/can_diagnostic_tables.h.
#pragma once

#include <cstdint>

// Brings the CAN communication up; after an earlier set-up the manager is
// released and started again, and the thread is not started a second time.
void SetupCANCommunication();
// Releases the CAN manager and takes the CAN port down; does nothing before a
// successful set-up.
void ShutdownCANCommunication();

// "ip link set can0 up type can bitrate 500000" and "ip link set can0 down",
// each after raising the watchdog credit to 180 s: 0 when the command
// succeeded, else 212.
int32_t CANBusPortUp();
int32_t CANBusPortDown();
