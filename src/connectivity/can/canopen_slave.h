// The register's CANopen slave after CiA 301: network management (NMT),
// emergency messages (EMCY), SYNC, PDOs, error control (heartbeat and node
// guarding), the network LED state, the 1 ms service tick, and the handlers
// of the communication objects 0x1003, 0x1005, 0x1006 and 0x1017.
//
// The slave builds each frame of its own in a message buffer of the driver
// and hands it to CpCoreBufferSend, which puts nothing on the bus: it follows
// NMT commands and serves SDO requests, but sends no boot-up message,
// heartbeat, guarding answer, emergency message, PDO or SYNC. Only the SDO
// server's answers reach the bus (sdo_server.h). Nothing drives the tick, so
// the periodic services stay idle; the communication parameters start at
// zero and are changed only over SDO.
//
// Every service runs on the driver's receive thread, called by the manager's
// dispatcher with the buffer that took the frame; the manager's CAN thread
// only reads the reset request.
#pragma once

#include "connectivity/can/sdo_server.h"

#include <cstdint>

// Message buffers of the slave.
enum : uint8_t {
    COS_BUF_NMT = 0,  // NMT commands, identifier 0
    COS_BUF_SYNC = 1,
    COS_BUF_SDO_RCV = 2,  // 0x600 + node id
    COS_BUF_SDO_TRM = 3,  // 0x580 + node id
    COS_BUF_NMT_ERR = 4,  // boot-up, heartbeat, guarding: 0x700 + node id
    COS_BUF_HBC_1 = 5,    // heartbeat consumers
    COS_BUF_HBC_2 = 6,
    COS_BUF_RPDO_1 = 7,
    COS_BUF_RPDO_2 = 8,
    COS_BUF_TPDO_1 = 9,
    COS_BUF_TPDO_2 = 10,
    COS_BUF_EMCY = 11,
};

// NMT states, as the heartbeat reports them.
enum CosNmtState_e : uint8_t {
    eCOS_NMT_STATE_INIT = 0,
    eCOS_NMT_STATE_STOPPED = 4,
    eCOS_NMT_STATE_OPERATIONAL = 5,
    eCOS_NMT_STATE_PREOPERATIONAL = 127,
};

// NMT commands; the two resets are also the values of the reset request.
enum CosNmtCmd_e : uint8_t {
    eCOS_NMT_CMD_START = 1,
    eCOS_NMT_CMD_STOP = 2,
    eCOS_NMT_CMD_PREOPERATIONAL = 128,
    eCOS_NMT_CMD_RESET_NODE = 129,
    eCOS_NMT_CMD_RESET_COMM = 130,
};

enum CosLedNet_e : uint8_t {
    eCOS_LED_NET_STOPPED = 0,
    eCOS_LED_NET_PREOPERATIONAL = 1,
    eCOS_LED_NET_OPERATIONAL = 2,
    eCOS_LED_NET_INIT = 3,
};

enum CosLedErr_e : uint8_t {
    eCOS_LED_ERR_NONE = 0,
    eCOS_LED_ERR_BUS_WARN = 1,
    eCOS_LED_ERR_BUS_PASSIVE = 2,
    eCOS_LED_ERR_BUS_OFF = 3,
};

// Emergency codes the slave and the manager raise.
enum : uint16_t {
    COS_EMCY_BUS_WARN = 0x8100,
    COS_EMCY_OVERRUN = 0x8110,
    COS_EMCY_BUS_PASSIVE = 0x8120,
    COS_EMCY_LIFE_GUARD = 0x8130,
    COS_EMCY_BAD_BUFFER = 0x8150,
    COS_EMCY_SYNC_LENGTH = 0x8240,
};

// COB-ID bits of SYNC, EMCY and PDO identifiers.
inline constexpr uint32_t COS_COBID_INVALID = 0x80000000;   // EMCY and PDO: not in use
inline constexpr uint32_t COS_COBID_PRODUCER = 0x40000000;  // SYNC: this node produces it
inline constexpr uint32_t COS_COBID_NO_RTR = 0x40000000;    // PDO: no remote request
inline constexpr uint32_t COS_COBID_EXTENDED = 0x20000000;

// A PDO's communication record.
struct CosPdoCom_s {
    uint32_t ulIdentifier;  // COB-ID
    uint8_t ubTransType;
    uint8_t ubSyncCount;
    uint16_t uwEventTime;
    uint16_t uwEventTick;
    uint8_t ubSyncStartValue;
    uint8_t ubSyncStartFlag;
};
typedef struct CosPdoCom_s CosPdoCom_ts;

// One mapped object of a PDO; a list ends with an all-zero entry.
struct CosPdoMap_s {
    uint16_t uwIndex;
    uint8_t ubSubIndex;
    uint8_t ubLength;  // bits
};
typedef struct CosPdoMap_s CosPdoMap_ts;

// The network LED state. No LED is driven from it.
struct CosLed_s {
    uint8_t ubStatus;    // CosLedNet_e
    uint8_t ubError;     // CosLedErr_e
    uint8_t ubStep;      // ticks to the next step
    uint8_t ubLastPair;  // error * 16 + status of the last renewal
    uint32_t ulRed;
    uint32_t ulGreen;
};
typedef struct CosLed_s CosLed_ts;

// Heartbeat producer time in ticks (0: none).
extern uint16_t uwCosNmtHeartTimeG;

// Start-up, called by the manager's start (the LEDs by its init).
void CosLedInit();
uint8_t CosSyncInit();  // 0, or 2 when a driver call failed
void CosEmcyInit();
uint8_t CosPdoInit();  // 0, or 2
uint8_t CosNmtInit();  // 0, or 2

// NMT.
uint8_t CosNmtCheckNodeReset();  // the reset request: 0, 129 or 130
uint8_t CosNmtGetNodeState();    // CosNmtState_e
void CosNmtErrorSetup(bool guardingEnabled);
void CosNmtSetHeartbeatProd(uint16_t uwTimeMsV);
void CosNmtChangeNodeState();  // after a communication error

// Message handlers, called by the manager's dispatcher for the buffer that
// took the frame.
void CosNmtMessageHandler();                 // buffer 0
void CosSyncMessageHandler();                // buffer 1
void CosNmtGuardingHandler();                // buffer 4, a remote frame
void CosNmtHBConsHandler(uint8_t ubEntryV);  // buffers 5 and 6
void CosPdoRcvDataUpdate(uint8_t ubPdoV);    // buffers 7 and 8

// LED state.
void CosLedNetworkStatus(uint8_t ubStatusV);
void CosLedNetworkError(uint8_t ubErrorV);
void CosLedTimerEvent();
const CosLed_ts* CosLedGetState();

// Emergency message: the code, and 5 manufacturer bytes or none.
void CosEmcySend(uint16_t uwErrorCodeV, const uint8_t* pubManufacturerV);

// PDOs.
void CosPdoSend(uint8_t ubPdoV);
void CosPdoSyncEvent(uint8_t ubCounterV);
void CosPdoEventTimers();

// SYNC producer step and NMT timer step of the tick.
void CosSyncProducerEvent();
void CosNmtTimerEvent();

// The 1 ms service tick; nothing calls it in the register.
void CosTmrEvent();
uint16_t CosTmrCalcTicks(uint16_t uwTimeMsV);
uint16_t CosTmrCalcTime(uint16_t uwTicksV);

// Hooks of the application.
void CosNmtServiceOnStart();
void CosNmtServiceOnStop();
void CosNmtServiceOnPreOperational();
void CosNmtServiceOnError();
void CosNmtServiceOnGuardingEvent();
void CosNmtServiceOnHeartbeatEvent();
void CosMgrOnBusOff();
void CosSyncEventRcvPdo();
void CosPdoTrmDataUpdate(uint8_t ubPdoV);

// Object handlers of the dictionary.
CosSdo_e CosEmcyErrorField(uint8_t ubSubIndexV, uint8_t ubRequestV);  // 0x1003
CosSdo_e CosSync_Idx1005(uint8_t ubSubIndexV, uint8_t ubRequestV);    // COB-ID SYNC
CosSdo_e CosSync_Idx1006(uint8_t ubSubIndexV, uint8_t ubRequestV);    // communication cycle period
CosSdo_e CosNmt_Idx1017(uint8_t ubSubIndexV, uint8_t ubRequestV);     // producer heartbeat time

// The control byte of the slave's standard-identifier buffers (FD format when
// the manager's configuration asks for it).
uint8_t CosBufferFormat();
