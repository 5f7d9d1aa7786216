// The register's CAN manager: it opens the driver on channel 1, starts the
// CANopen slave on it, dispatches the driver's callbacks to the slave's
// services, sends the register's cyclic frames once a peer is heard, and
// handles every received frame first.
//
// What the driver and the slave need of it is declared here: its port, its
// state and the node's settings, the receive hook, the identifier check and
// the bus-state handler.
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
extern uint8_t ubCosMgrStatusG;       // CosMgr_e
extern uint8_t ubCosMgrNodeAddressG;  // node id, 1-127
extern uint8_t ubCosMgrBitRateG;      // bit-rate index
extern uint16_t uwCosMgrConfigG;

// The driver's receive hook, called on the receive thread for every received
// data frame before the message buffers see it.
void CosMgrProcessRxMsg(const CpCanMsg_ts* ptsCanMsgV);

// Whether a master may give an object the identifier ulIdentifierV: 1
// allowed, 0 refused.
uint8_t CosMgrIdCheck(uint32_t ulIdentifierV);

// The bus-state handler: turns the controller's bus state into the status
// text and emergency messages; 0.
uint8_t CosMgrCanErrHandler(CpState_ts* ptsErrV);

// The CAN test frame 0x735 on transmit buffer caseNo + 9: the byte first and
// seven zero bytes, or eight given bytes; recorded in row 1 of the transmit
// monitor. The GUI echoes every keypad key with case 3.
void TestSignal(uint8_t caseNo, uint8_t data);
void TestSignalBytes(uint8_t caseNo, const uint8_t* data);
