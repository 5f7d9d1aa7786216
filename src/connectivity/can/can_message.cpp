// The accessors of the CAN message record.
#include "connectivity/can/can_message.h"

#include <cstring>

// Also zeroes the buffer flags in ulMsgUser, the marker and the time stamp, which CpMsgInit leaves
// alone.
void CpMsgClear(CpCanMsg_ts* ptsCanMsgV)
{
    if (ptsCanMsgV != nullptr)
        std::memset(ptsCanMsgV, 0, sizeof *ptsCanMsgV);
}

// Resets only the identifier, DLC and flags; the data bytes, time stamp and user fields keep their
// old values.
void CpMsgInit(CpCanMsg_ts* ptsCanMsgV, uint8_t ubFormatV)
{
    if (ptsCanMsgV == nullptr)
        return;
    ptsCanMsgV->ulIdentifier = 0;
    ptsCanMsgV->ubMsgDLC = 0;
    // Only the two format bits are taken over: 0x43 gives 0x03, so a bit-rate switch has to be set
    // afterwards.
    ptsCanMsgV->ubMsgCtrl = ubFormatV & (CP_MSG_CTRL_EXT_BIT | CP_MSG_CTRL_FDF_BIT);
}

void CpMsgSetStdId(CpCanMsg_ts* ptsCanMsgV, uint16_t uwStdIdV)
{
    if (ptsCanMsgV == nullptr)
        return;
    // The flag must change with the identifier, as CpMsgGetIdentifier picks its mask by it.
    ptsCanMsgV->ubMsgCtrl &= static_cast<uint8_t>(~CP_MSG_CTRL_EXT_BIT);
    // Higher bits are cut off, not refused: 0x0835 becomes 0x035.
    ptsCanMsgV->ulIdentifier = uwStdIdV & CP_MASK_STD_FRAME;
}

void CpMsgSetExtId(CpCanMsg_ts* ptsCanMsgV, uint32_t ulExtIdV)
{
    if (ptsCanMsgV == nullptr)
        return;
    ptsCanMsgV->ubMsgCtrl |= CP_MSG_CTRL_EXT_BIT;
    ptsCanMsgV->ulIdentifier = ulExtIdV & CP_MASK_EXT_FRAME;
}

// Leaves the format as it is, so the extended flag must be right before the call: 0x18FF1234 stays
// whole in an extended record but becomes 0x234 in a standard one.
void CpMsgSetIdentifier(CpCanMsg_ts* ptsCanMsgV, uint32_t ulIdentifierV)
{
    if (ptsCanMsgV == nullptr)
        return;
    ptsCanMsgV->ulIdentifier =
        ulIdentifierV & ((ptsCanMsgV->ubMsgCtrl & CP_MSG_CTRL_EXT_BIT) ? CP_MASK_EXT_FRAME : CP_MASK_STD_FRAME);
}

// Ignores the extended flag, so a 29-bit identifier gives just its low 11 bits.
uint16_t CpMsgGetStdId(const CpCanMsg_ts* ptsCanMsgV)
{
    return ptsCanMsgV == nullptr ? 0 : static_cast<uint16_t>(ptsCanMsgV->ulIdentifier & CP_MASK_STD_FRAME);
}

uint32_t CpMsgGetExtId(const CpCanMsg_ts* ptsCanMsgV)
{
    return ptsCanMsgV == nullptr ? 0 : ptsCanMsgV->ulIdentifier & CP_MASK_EXT_FRAME;
}

uint32_t CpMsgGetIdentifier(const CpCanMsg_ts* ptsCanMsgV)
{
    if (ptsCanMsgV == nullptr)
        return 0;
    return ptsCanMsgV->ulIdentifier
        & ((ptsCanMsgV->ubMsgCtrl & CP_MSG_CTRL_EXT_BIT) ? CP_MASK_EXT_FRAME : CP_MASK_STD_FRAME);
}

// The DLC does not follow the bytes written; it is set separately with CpMsgSetDlc.
void CpMsgSetData(CpCanMsg_ts* ptsCanMsgV, uint8_t ubPosV, uint8_t ubValueV)
{
    if (ptsCanMsgV != nullptr && ubPosV < sizeof ptsCanMsgV->tuMsgData.aubByte)
        ptsCanMsgV->tuMsgData.aubByte[ubPosV] = ubValueV;
}

// The DLC is not consulted, so bytes beyond it come back as stored.
uint8_t CpMsgGetData(const CpCanMsg_ts* ptsCanMsgV, uint8_t ubPosV)
{
    if (ptsCanMsgV == nullptr || ubPosV >= sizeof ptsCanMsgV->tuMsgData.aubByte)
        return 0;
    return ptsCanMsgV->tuMsgData.aubByte[ubPosV];
}

void CpMsgSetDlc(CpCanMsg_ts* ptsCanMsgV, uint8_t ubDlcV)
{
    if (ptsCanMsgV == nullptr)
        return;
    // The limit depends on the FD flag, so the format must be set before the DLC. A refused value
    // leaves the old DLC in place.
    const uint8_t limit = (ptsCanMsgV->ubMsgCtrl & CP_MSG_CTRL_FDF_BIT) ? 15 : 8;
    if (ubDlcV <= limit)
        ptsCanMsgV->ubMsgDLC = ubDlcV;
}

uint8_t CpMsgGetDlc(const CpCanMsg_ts* ptsCanMsgV) { return ptsCanMsgV == nullptr ? 0 : ptsCanMsgV->ubMsgDLC; }

namespace {

void set_bit(CpCanMsg_ts* msg, uint8_t bit)
{
    if (msg != nullptr)
        msg->ubMsgCtrl |= bit;
}

void clear_bit(CpCanMsg_ts* msg, uint8_t bit)
{
    if (msg != nullptr)
        msg->ubMsgCtrl &= static_cast<uint8_t>(~bit);
}

// A missing record reads as "flag clear", so CpMsgSetRemote goes on to set_bit, which does its own
// null check.
uint8_t test_bit(const CpCanMsg_ts* msg, uint8_t bit) { return msg != nullptr && (msg->ubMsgCtrl & bit) != 0; }

}  // namespace

void CpMsgSetRemote(CpCanMsg_ts* ptsCanMsgV)
{
    // An FD frame has no remote form.
    if (!test_bit(ptsCanMsgV, CP_MSG_CTRL_FDF_BIT))
        set_bit(ptsCanMsgV, CP_MSG_CTRL_RTR_BIT);
}

void CpMsgClrRemote(CpCanMsg_ts* ptsCanMsgV) { clear_bit(ptsCanMsgV, CP_MSG_CTRL_RTR_BIT); }
uint8_t CpMsgIsRemote(const CpCanMsg_ts* ptsCanMsgV) { return test_bit(ptsCanMsgV, CP_MSG_CTRL_RTR_BIT); }
void CpMsgSetOverrun(CpCanMsg_ts* ptsCanMsgV) { set_bit(ptsCanMsgV, CP_MSG_CTRL_OVR_BIT); }
void CpMsgClrOverrun(CpCanMsg_ts* ptsCanMsgV) { clear_bit(ptsCanMsgV, CP_MSG_CTRL_OVR_BIT); }
uint8_t CpMsgIsOverrun(const CpCanMsg_ts* ptsCanMsgV) { return test_bit(ptsCanMsgV, CP_MSG_CTRL_OVR_BIT); }
uint8_t CpMsgIsExtended(const CpCanMsg_ts* ptsCanMsgV) { return test_bit(ptsCanMsgV, CP_MSG_CTRL_EXT_BIT); }
uint8_t CpMsgIsFastData(const CpCanMsg_ts* ptsCanMsgV) { return test_bit(ptsCanMsgV, CP_MSG_CTRL_FDF_BIT); }
void CpMsgSetBitrateSwitch(CpCanMsg_ts* ptsCanMsgV) { set_bit(ptsCanMsgV, CP_MSG_CTRL_BRS_BIT); }

// CpMsgSetBitrateSwitch sets its flag on a classic record too, hence the check of both flags here.
uint8_t CpMsgIsBitrateSwitch(const CpCanMsg_ts* ptsCanMsgV)
{
    return test_bit(ptsCanMsgV, CP_MSG_CTRL_FDF_BIT) && test_bit(ptsCanMsgV, CP_MSG_CTRL_BRS_BIT);
}

void CpMsgSetTime(CpCanMsg_ts* ptsCanMsgV, const CpTime_ts* ptsTimeV)
{
    if (ptsCanMsgV != nullptr && ptsTimeV != nullptr)
        ptsCanMsgV->tsMsgTime = *ptsTimeV;
}

// Points into the record itself, so writing through it changes the record.
CpTime_ts* CpMsgGetTime(CpCanMsg_ts* ptsCanMsgV) { return ptsCanMsgV == nullptr ? nullptr : &ptsCanMsgV->tsMsgTime; }
