// The CAN message record: the one record the driver, the CANopen slave and
// the register's CAN application pass frames in, for message buffers,
// received frames and frames to send, with its accessors.
//
// The record carries classic CAN frames only: 8 data bytes. The FD and
// bit-rate-switch flags exist, but no frame is built with them. Every accessor
// does nothing (or gives 0) for a missing record.
#pragma once

#include <cstdint>

// Time stamp of a frame; never filled by the driver.
struct CpTime_s {
    uint32_t ulSec1970;  // seconds since 1970
    uint32_t ulNanoSec;
};
typedef struct CpTime_s CpTime_ts;

// Frame flags of ubMsgCtrl.
enum : uint8_t {
    CP_MSG_CTRL_EXT_BIT = 0x01,  // 29-bit (extended) identifier
    CP_MSG_CTRL_FDF_BIT = 0x02,  // FD format
    CP_MSG_CTRL_RTR_BIT = 0x04,  // remote frame
    CP_MSG_CTRL_OVR_BIT = 0x08,  // a frame was lost before this one (overrun)
    CP_MSG_CTRL_BRS_BIT = 0x40,  // bit-rate switch (FD only)
};

// Buffer flags of ulMsgUser in a message buffer.
enum : uint32_t {
    CP_BUFFER_CONFIGURED = 0x01,
    CP_BUFFER_TRANSMIT = 0x02,
    CP_BUFFER_RECEIVE = 0x04,
};

inline constexpr uint32_t CP_MASK_STD_FRAME = 0x000007FF;
inline constexpr uint32_t CP_MASK_EXT_FRAME = 0x1FFFFFFF;

struct CpCanMsg_s {
    uint32_t ulIdentifier;  // 11-bit or 29-bit identifier, right-aligned
    union {
        uint8_t aubByte[8];
        uint16_t auwWord[4];
        uint32_t aulLong[2];
        uint64_t auqQuad;
    } tuMsgData;
    uint8_t ubMsgDLC;   // 0-8
    uint8_t ubMsgCtrl;  // CP_MSG_CTRL_* bits
    CpTime_ts tsMsgTime;
    uint32_t ulMsgUser;    // a buffer's CP_BUFFER_* flags; free in other records
    uint32_t ulMsgMarker;  // free for the user
};
typedef struct CpCanMsg_s CpCanMsg_ts;

void CpMsgClear(CpCanMsg_ts* ptsCanMsgV);
void CpMsgInit(CpCanMsg_ts* ptsCanMsgV, uint8_t ubFormatV);

void CpMsgSetStdId(CpCanMsg_ts* ptsCanMsgV, uint16_t uwStdIdV);
void CpMsgSetExtId(CpCanMsg_ts* ptsCanMsgV, uint32_t ulExtIdV);
void CpMsgSetIdentifier(CpCanMsg_ts* ptsCanMsgV, uint32_t ulIdentifierV);
uint16_t CpMsgGetStdId(const CpCanMsg_ts* ptsCanMsgV);
uint32_t CpMsgGetExtId(const CpCanMsg_ts* ptsCanMsgV);
uint32_t CpMsgGetIdentifier(const CpCanMsg_ts* ptsCanMsgV);

// One data byte at position 0-7; other positions are ignored (Get gives 0).
void CpMsgSetData(CpCanMsg_ts* ptsCanMsgV, uint8_t ubPosV, uint8_t ubValueV);
uint8_t CpMsgGetData(const CpCanMsg_ts* ptsCanMsgV, uint8_t ubPosV);

// At most 8, or at most 15 with the FD bit; larger values are ignored.
void CpMsgSetDlc(CpCanMsg_ts* ptsCanMsgV, uint8_t ubDlcV);
uint8_t CpMsgGetDlc(const CpCanMsg_ts* ptsCanMsgV);

void CpMsgSetRemote(CpCanMsg_ts* ptsCanMsgV);  // nothing on an FD record
void CpMsgClrRemote(CpCanMsg_ts* ptsCanMsgV);
uint8_t CpMsgIsRemote(const CpCanMsg_ts* ptsCanMsgV);
void CpMsgSetOverrun(CpCanMsg_ts* ptsCanMsgV);
void CpMsgClrOverrun(CpCanMsg_ts* ptsCanMsgV);
uint8_t CpMsgIsOverrun(const CpCanMsg_ts* ptsCanMsgV);
uint8_t CpMsgIsExtended(const CpCanMsg_ts* ptsCanMsgV);
uint8_t CpMsgIsFastData(const CpCanMsg_ts* ptsCanMsgV);
void CpMsgSetBitrateSwitch(CpCanMsg_ts* ptsCanMsgV);
uint8_t CpMsgIsBitrateSwitch(const CpCanMsg_ts* ptsCanMsgV);  // 0 unless the FD bit is set

void CpMsgSetTime(CpCanMsg_ts* ptsCanMsgV, const CpTime_ts* ptsTimeV);
CpTime_ts* CpMsgGetTime(CpCanMsg_ts* ptsCanMsgV);
