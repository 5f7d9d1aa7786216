// The register's CAN manager: it opens the driver on channel 1, starts the
// CANopen slave on it, dispatches the driver's callbacks to the slave's
// services, sends the register's cyclic frames once a peer is heard, and
// handles every received frame first.
//
// What the driver and the slave need of it is declared here (its port, its
// state and the node's settings, the receive hook, the identifier check and
// the bus-state handler), with what the CAN communication calls (init, start,
// release, the pass) and the test frame the GUI sends.
//
// Threads: the pass and its cyclic frames run on the CAN communication
// thread, the receive hook, the driver's callbacks and the echo on the
// driver's receive thread, the test frames on the GUI's thread, and init,
// start and release on the thread that sets the CAN communication up or shuts
// it down. The port record is changed only under a lock of the manager, and
// only while no receive thread runs; the other senders send from a copy taken
// under that lock. The vehicle message record, where the send path stages the
// register's messages and the receive hook decodes the others, is locked for
// each staging and each decoding.
#pragma once

#include "connectivity/can/can_driver.h"

#include <cstdint>

// Manager states (ubCosMgrStatusG).
enum CosMgr_e : uint8_t {
    eCOS_MGR_INIT = 0,
    eCOS_MGR_RUN = 1,
    eCOS_MGR_BUS_OFF = 2,
    eCOS_MGR_STOP = 3,
};

// Configuration word bits (uwCosMgrConfigG).
enum : uint16_t {
    COS_MGR_CONF_NMT_MASTER = 0x0001,         // the node starts as NMT master
    COS_MGR_CONF_START_OPERATIONAL = 0x0002,  // the node starts operational
    COS_MGR_CONF_FD_FRAMES = 0x0004,          // buffers use the FD frame format
};

// The driver port of channel 1.
extern CpPort_ts tsCanPortG;
// CosMgr_e; "released" until the first init, as nothing is open then.
extern uint8_t ubCosMgrStatusG;
extern uint8_t ubCosMgrNodeAddressG;  // node id, 1-127
extern uint8_t ubCosMgrBitRateG;      // bit-rate index
extern uint16_t uwCosMgrConfigG;

// The driver's receive hook, called on the receive thread for every received
// data frame before the message buffers see it.
void CosMgrProcessRxMsg(const CpCanMsg_ts* ptsCanMsgV);

// Whether a master may give an object the COB-ID ulIdentifierV, judged by the
// identifier its buffer will take (29 bits with bit 29 set, else 11): 1
// allowed, 0 refused.
uint8_t CosMgrIdCheck(uint32_t ulIdentifierV);

// The bus-state handler: turns the controller's bus state into the status
// text and emergency messages; 0.
uint8_t CosMgrCanErrHandler(CpState_ts* ptsErrV);

// Opens the driver on the channel (1: can0) into tsCanPortG, makes the state
// "initialised", keeps the configuration word and sets the LEDs up; 0 when
// the driver opened, else 1.
uint8_t CosMgrInit(uint8_t ubChannelV, uint16_t uwConfigV);
// Starts the slave with the bit-rate index and node id: its services (for a
// node id of 1-127), the driver's callbacks and receive thread, then NMT.
// 0; 1 when a driver call or a service failed; 48 for a node id outside
// 1-127 (the callbacks and the receive thread are started all the same).
uint8_t CosMgrStart(uint8_t ubBitRateV, uint8_t ubNodeIdV);
// Stops the receive thread, removes the callbacks, releases the driver and
// makes the state "released"; 0 at once when released already, 2 when a
// driver call failed, else 0.
uint8_t CosMgrRelease();
// One pass, every 20 ms on the CAN communication thread: the six cyclic
// frames once a peer was heard, then the state: 0 running, 16 not running, 17
// released or a reset asked for (the caller then releases).
uint8_t CosMgrProcess();
// The status text of the driver and the bus state (CANstatus).
const char* CosMgrGetStatus();

// The driver's receive and transmit callbacks (buffer record, buffer index;
// 0).
uint8_t CosMgrCanRcvHandler(CpCanMsg_ts* ptsCanMsgV, uint8_t ubBufferIdxV);
uint8_t CosMgrCanTrmHandler(CpCanMsg_ts* ptsCanMsgV, uint8_t ubBufferIdxV);

// Builds, sends and records in its transmit row one cyclic frame: cases 1-6
// are 0x1B0-0x1B5; any other case sends nothing.
void CosPdoSend_CANM(uint8_t ubCaseV);
// Sends the echo of a received frame held by the manager, with the received
// identifier + 1; nothing when that passes the 11-bit range.
void CosPdoSend_CANMDebug(uint8_t ubCaseV, int32_t slIdentifierV);

// The test frame 0x735 (DLC 8) on buffer case + 9, recorded in transmit row
// 1: the key code followed by seven zero bytes, or the eight bytes given. The
// GUI echoes every keypad key with case 3.
void TestSignal(uint8_t ubCaseV, uint8_t ubKeyCodeV);
void TestSignalBytes(uint8_t ubCaseV, const uint8_t* pubDataV);

// Hooks for the node's stored parameters; the register keeps none.
void CosMgrNvmOperation();
void CosMgrParmInit();
