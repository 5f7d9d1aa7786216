// The CAN driver: a small message-buffer interface over the raw CAN socket
// of a channel (platform/can_socket.h), for the CANopen slave and the
// register's CAN application.
//
// Two channels exist, 1 and 2, on the interfaces can0 and can1; the register
// uses channel 1. Per channel the driver owns the socket, a receive thread,
// 32 message buffers with acceptance masks, the counts of frames received,
// sent and of error frames, and a debug log. The interface's bit rate is not
// the driver's business: the interface is brought up at its bit rate before
// the driver opens it, and the driver only checks the index it is given.
//
// The receive thread reads every waiting frame without blocking, hands each
// data frame to the application's receive hook (CosMgrProcessRxMsg), then
// offers it to the message buffers: the lowest-numbered receive buffer whose
// identifier matches under its mask takes a copy, and the receive callback
// runs for it. Error frames (controller problems, bus-off) are only counted.
//
// What reaches the bus: only CpMsgWriteExtra writes to the socket, through
// CpCoreTxCANMessage. CpCoreBufferSend, through which the CANopen slave hands
// over the frames it builds in its buffers, checks its arguments and writes
// nothing, so the slave sends none of its own frames; its SDO server sends
// its answers through CpCoreTxCANMessage.
//
// Concurrency: the receive thread writes the receive buffers; the senders
// (the CAN thread, the GUI thread, the receive thread's SDO answers) are
// serialised per channel, so the transmit count and the transmit-side
// acceptance lose nothing. The buffers are guarded by a lock of their own,
// never held while a callback or the receive hook runs.
#pragma once

#include "connectivity/can/can_message.h"

#include <cstdint>

// Result codes of the driver (CpStatus_tv values).
enum CpErr_e : uint8_t {
    eCP_ERR_NONE = 0,
    eCP_ERR_GENERIC = 1,         // a read returned an error or a short frame (reading stops)
    eCP_ERR_INIT_FAIL = 3,       // the socket cannot be created, looked up, filtered or bound
    eCP_ERR_RCV_EMPTY = 6,       // a read stored no frame
    eCP_ERR_TRM_FULL = 8,        // a write did not take the whole frame
    eCP_ERR_CHANNEL = 40,        // invalid port, or channel number not 1 or 2
    eCP_ERR_BITRATE = 42,        // bit-rate index above 7
    eCP_ERR_BUFFER = 43,         // buffer index above 31 (above 32 for CpCoreTxCANMessage)
    eCP_ERR_PARAM = 44,          // missing record or count, or data beyond 8 bytes
    eCP_ERR_NOT_SUPPORTED = 50,  // a mode other than stop and start
};
typedef uint8_t CpStatus_tv;

enum CpBitrate_e : int32_t {
    eCP_BITRATE_NONE = -1,
    eCP_BITRATE_10K = 0,
    eCP_BITRATE_20K = 1,
    eCP_BITRATE_50K = 2,
    eCP_BITRATE_100K = 3,
    eCP_BITRATE_125K = 4,
    eCP_BITRATE_250K = 5,
    eCP_BITRATE_500K = 6,
    eCP_BITRATE_800K = 7,
    eCP_BITRATE_1M = 8,
    eCP_BITRATE_AUTO = 9,
    eCP_BITRATE_2M = 10,
    eCP_BITRATE_4M = 11,
    eCP_BITRATE_5M = 12,
};

enum CpState_e : uint8_t {
    eCP_STATE_STOPPED = 0,
    eCP_STATE_SLEEPING = 1,
    eCP_STATE_BUS_ACTIVE = 2,
    eCP_STATE_BUS_WARN = 3,
    eCP_STATE_BUS_PASSIVE = 4,
    eCP_STATE_BUS_OFF = 5,
    eCP_STATE_PHY_FAULT = 10,
    eCP_STATE_PHY_H = 11,
    eCP_STATE_PHY_L = 12,
};

enum CpMode_e : uint8_t {
    eCP_MODE_STOP = 0,
    eCP_MODE_START = 1,
    eCP_MODE_LISTEN_ONLY = 2,
    eCP_MODE_SLEEP = 3,
    eCP_MODE_SELF_TEST = 4,
};

enum CpBufferDir_e : uint8_t {
    eCP_BUFFER_DIR_RCV = 0,
    eCP_BUFFER_DIR_TRM = 1,
};

enum CpDebug_e : uint8_t {
    eCP_DEBUG_OFF = 0,
    eCP_DEBUG_MESSAGES = 1,
    eCP_DEBUG_ERRORS = 2,
    eCP_DEBUG_CALLS = 3,
};

inline constexpr uint8_t CP_CHANNEL_MAX = 2;
inline constexpr uint8_t CP_BUFFER_MAX = 32;
// Records the receive thread reads into per pass.
inline constexpr uint32_t CP_RCV_RECORDS = 64;
// Error frames the socket is asked for: controller problems and bus-off.
inline constexpr uint32_t CP_ERR_MASK = 0x44;

// One opened channel, owned by the caller.
struct CpPortLinux_s {
    int32_t slLogIf;  // descriptor of the channel's socket; -1 when none
    int32_t slPhyIf;  // channel number - 1: 0 for can0, 1 for can1
    int32_t slQueue;  // not used
};
typedef struct CpPortLinux_s CpPort_ts;

// Bus state of a channel.
struct CpState_s {
    uint8_t ubCanErrState;  // CpState_e
    uint8_t ubCanErrType;
    uint8_t ubCanRcvErrCnt;
    uint8_t ubCanTrmErrCnt;
};
typedef struct CpState_s CpState_ts;

struct CpStatistic_s {
    uint32_t ulRcvMsgCount;
    uint32_t ulTrmMsgCount;
    uint32_t ulErrMsgCount;
};
typedef struct CpStatistic_s CpStatistic_ts;

// Callbacks of a channel: a frame was taken by receive buffer ubBufferIdxV,
// or sent through transmit buffer ubBufferIdxV; the bus state changed.
typedef uint8_t (*CpRcvHandler_Fn)(CpCanMsg_ts* ptsCanMsgV, uint8_t ubBufferIdxV);
typedef uint8_t (*CpTrmHandler_Fn)(CpCanMsg_ts* ptsCanMsgV, uint8_t ubBufferIdxV);
typedef uint8_t (*CpErrHandler_Fn)(CpState_ts* ptsErrV);

// Opens channel 1 or 2 into the port record: creates the socket, looks up
// can0 or can1, asks for the error frames of CP_ERR_MASK, binds, and zeroes
// the channel's counts and bus state. 44 without a record, 40 for another
// channel number, 3 when the socket cannot be set up (the port then stays
// invalid); the configuration is not used. A channel that is open already is
// closed first, its receive thread stopped.
CpStatus_tv CpCoreDriverInit(uint8_t ubPhyIfV, CpPort_ts* ptsPortV, uint8_t ubConfigV);
// Stops the receive thread, closes the socket and makes the port invalid.
CpStatus_tv CpCoreDriverRelease(CpPort_ts* ptsPortV);
// Accepts the indexes up to 7 and changes nothing; 42 above.
CpStatus_tv CpCoreBitrate(CpPort_ts* ptsPortV, int32_t slNomBitRateV, int32_t slDatBitRateV);
// Start (1) runs the channel's receive thread, stop (0) ends it; 50 for the
// other modes. A start while the thread runs changes nothing.
CpStatus_tv CpCoreCanMode(CpPort_ts* ptsPortV, uint8_t ubModeV);
// Reports the bus as active.
CpStatus_tv CpCoreCanState(CpPort_ts* ptsPortV, CpState_ts* ptsStateV);
CpStatus_tv CpCoreIntFunctions(CpPort_ts* ptsPortV, CpRcvHandler_Fn pfnRcvHandlerV, CpTrmHandler_Fn pfnTrmHandlerV,
                               CpErrHandler_Fn pfnErrHandlerV);
CpStatus_tv CpCoreStatistic(CpPort_ts* ptsPortV, CpStatistic_ts* ptsStatsV);

// Message buffers 0-31.
CpStatus_tv CpCoreBufferConfig(CpPort_ts* ptsPortV, uint8_t ubBufferIdxV, uint32_t ulIdentifierV,
                               uint32_t ulAcceptMaskV, uint8_t ubFormatV, uint8_t ubDirectionV);
CpStatus_tv CpCoreBufferRelease(CpPort_ts* ptsPortV, uint8_t ubBufferIdxV);
// Copy the data positions ubStartPosV to ubSizeV - 1; 44 when that passes 8.
CpStatus_tv CpCoreBufferSetData(CpPort_ts* ptsPortV, uint8_t ubBufferIdxV, const uint8_t* pubSrcDataV,
                                uint8_t ubStartPosV, uint8_t ubSizeV);
CpStatus_tv CpCoreBufferGetData(CpPort_ts* ptsPortV, uint8_t ubBufferIdxV, uint8_t* pubDestDataV, uint8_t ubStartPosV,
                                uint8_t ubSizeV);
CpStatus_tv CpCoreBufferSetDlc(CpPort_ts* ptsPortV, uint8_t ubBufferIdxV, uint8_t ubDlcV);
CpStatus_tv CpCoreBufferGetDlc(CpPort_ts* ptsPortV, uint8_t ubBufferIdxV, uint8_t* pubDlcV);
// Hands the buffer to CpMsgWrite, which puts nothing on the bus.
CpStatus_tv CpCoreBufferSend(CpPort_ts* ptsPortV, uint8_t ubBufferIdxV);

// Sends the record as a standard data frame (its control byte cleared), with
// its identifier's low 11 bits. The buffer index is checked (at most 32) and
// otherwise not used; so is the frame identifier.
CpStatus_tv CpCoreTxCANMessage(CpPort_ts* ptsPortV, CpCanMsg_ts tsCanMsgV, uint8_t ubBufferIdxV, uint32_t ulFrameIdV);

// Reads the waiting frames into the array (in: its capacity, out: the number
// stored); 6 when none was stored.
CpStatus_tv CpMsgRead(CpPort_ts* ptsPortV, CpCanMsg_ts* ptsBufferV, uint32_t* pulBufferSizeV);
// Writes the records in order (in: count, out: the number written); 8 when
// the socket did not take a frame.
CpStatus_tv CpMsgWriteExtra(CpPort_ts* ptsPortV, const CpCanMsg_ts* ptsBufferV, uint32_t* pulBufferSizeV);
// Checks its arguments and writes nothing.
CpStatus_tv CpMsgWrite(CpPort_ts* ptsPortV, const CpCanMsg_ts* ptsBufferV, uint32_t* pulBufferSizeV);

// A ring of message records that a message buffer can be given to collect its
// frames in. Nothing in the register attaches one: the driver only keeps the
// pointer a buffer is given.
struct CpFifo_s {
    uint32_t ulIndexIn;   // next record to fill
    uint32_t ulIndexOut;  // next record to take
    uint32_t ulIndexMax;  // number of records
    uint32_t ulState;
    CpCanMsg_ts* ptsCanMsg;
};
typedef struct CpFifo_s CpFifo_ts;

CpStatus_tv CpCoreFifoConfig(CpPort_ts* ptsPortV, uint8_t ubBufferIdxV, CpFifo_ts* ptsFifoV);
CpStatus_tv CpCoreFifoRelease(CpPort_ts* ptsPortV, uint8_t ubBufferIdxV);
CpStatus_tv CpCoreFifoWrite(CpPort_ts* ptsPortV, uint8_t ubBufferIdxV, const CpCanMsg_ts* ptsBufferV,
                            uint32_t* pulBufferSizeV);

// Debug log of channel index 0 or 1 (/tmp/canpie_<index>.log): a level of
// 1-3 (higher taken as 3) opens it, 0 closes it.
CpStatus_tv CpSetDebugLevel(uint8_t ubChannelV, uint8_t ubLevelV);

// The outcome of the last driver operation that reports one ("ERR_NONE",
// "ERR_CHANNEL", "INIT_FAIL" ...), or the bus state the CAN application set;
// empty at start.
const char* GetCANStatus();
// Sets the status text. The text must live for the whole run (a literal):
// readers on other threads keep the pointer.
void SetCANStatus(const char* text);
