// SYNC of the CANopen slave: the consumer that triggers the synchronous
// PDOs, the producer step of the tick, and the objects 0x1005 (COB-ID SYNC)
// and 0x1006 (communication cycle period).
#include "connectivity/can/canopen_slave.h"

#include "connectivity/can/can_manager.h"

namespace {

uint32_t ulSyncCobIdS = 0;  // bit 30: this node produces SYNC; bit 29: extended
uint16_t uwSyncCycleS = 0;  // cycle time, ticks
// Ticks left until the producer step hands over its next SYNC; reloaded from uwSyncCycleS after
// each one.
uint16_t uwSyncCountS = 0;
uint8_t ubSyncOverflowS = 0;  // 0: SYNC without counter, else 2-240
// Counter byte for the next produced SYNC. It runs from 1 up to ubSyncOverflowS and then starts at
// 1 again.
uint8_t ubSyncCounterS = 1;

// Buffer 1 as the SYNC COB-ID says; 0, or the first driver failure.
uint8_t configure_sync_buffer()
{
    const bool extended = (ulSyncCobIdS & COS_COBID_EXTENDED) != 0;
    // The mask does two jobs: it strips the flag bits from the COB-ID and goes to the driver as
    // the buffer's mask. For example, 0x40000080 gives identifier 0x80 in a standard-frame
    // transmit buffer.
    const uint32_t mask = extended ? CP_MASK_EXT_FRAME : CP_MASK_STD_FRAME;
    const uint8_t format = static_cast<uint8_t>(CosBufferFormat() | (extended ? CP_MSG_CTRL_EXT_BIT : 0));
    const uint8_t direction = (ulSyncCobIdS & COS_COBID_PRODUCER) ? eCP_BUFFER_DIR_TRM : eCP_BUFFER_DIR_RCV;
    uint8_t rc = CpCoreBufferConfig(&tsCanPortG, COS_BUF_SYNC, ulSyncCobIdS & mask, mask, format, direction);
    if (rc == eCP_ERR_NONE)
        rc = CpCoreBufferSetDlc(&tsCanPortG, COS_BUF_SYNC, ubSyncOverflowS != 0 ? 1 : 0);
    return rc;
}

}  // namespace

uint8_t CosSyncInit()
{
    // Starting from the full cycle makes the producer wait one whole period before its first SYNC.
    uwSyncCountS = uwSyncCycleS;
    ubSyncCounterS = 1;
    return configure_sync_buffer() == eCP_ERR_NONE ? 0 : 2;
}

void CosSyncMessageHandler()
{
    // Both start at zero, so if the driver calls leave them untouched the frame counts as a SYNC
    // without a counter.
    uint8_t dlc = 0;
    uint8_t counter = 0;
    (void)CpCoreBufferGetDlc(&tsCanPortG, COS_BUF_SYNC, &dlc);
    (void)CpCoreBufferGetData(&tsCanPortG, COS_BUF_SYNC, &counter, 0, 1);
    // A length that disagrees with the counter setting raises the emergency, but the SYNC still
    // triggers the PDOs below.
    if ((dlc == 0 && ubSyncOverflowS != 0) || (dlc == 1 && ubSyncOverflowS == 0) || dlc > 1)
        CosEmcySend(COS_EMCY_SYNC_LENGTH, nullptr);
    if (counter > 240)
        counter = 0;
    CosPdoSyncEvent(counter);
    CosSyncEventRcvPdo();
}

void CosSyncProducerEvent()
{
    const uint8_t state = CosNmtGetNodeState();
    if ((ulSyncCobIdS & COS_COBID_PRODUCER) == 0 || uwSyncCycleS == 0
        || (state != eCOS_NMT_STATE_PREOPERATIONAL && state != eCOS_NMT_STATE_OPERATIONAL))
        return;
    // A count that is already 0 is not decremented, so it falls through and sends in this step.
    // With a cycle of 10, the following sends come every tenth step.
    if (uwSyncCountS != 0)
        --uwSyncCountS;
    if (uwSyncCountS != 0)
        return;
    // The data is set before the counter advances, so an overflow value of 3 gives 1, 2, 3, 1.
    if (ubSyncOverflowS != 0) {
        (void)CpCoreBufferSetData(&tsCanPortG, COS_BUF_SYNC, &ubSyncCounterS, 0, 1);
        if (++ubSyncCounterS > ubSyncOverflowS)
            ubSyncCounterS = 1;
    }
    (void)CpCoreBufferSend(&tsCanPortG, COS_BUF_SYNC);
    uwSyncCountS = uwSyncCycleS;
}

CosSdo_e CosSync_Idx1005(uint8_t ubSubIndexV, uint8_t ubRequestV)
{
    if (ubSubIndexV != 0)
        return eCosSdo_ERR_NO_SUB_INDEX;
    switch (ubRequestV) {
    case COS_SDO_DOWNLOAD_EXP:
    case COS_SDO_DOWNLOAD_EXP_4: {
        uint32_t cobId = 0;
        CosSdoCopyMessageToValue(&cobId, CoDT_UNSIGNED32);
        if (CosMgrIdCheck(cobId) == 0 || cobId == 0xFFFFFFFF)
            return eCosSdo_ERR_VALUE_RANGE;
        // Stored first because configure_sync_buffer reads the identifier, format and direction
        // from this variable.
        ulSyncCobIdS = cobId & ~COS_COBID_INVALID;
        return configure_sync_buffer() == eCP_ERR_NONE ? eCosSdo_WRITE_OK : eCosSdo_ERR_HARDWARE;
    }
    case COS_SDO_INIT_UPLOAD: CosSdoCopyValueToMessage(&ulSyncCobIdS, CoDT_UNSIGNED32); return eCosSdo_READ4_OK;
    default: return eCosSdo_ERR_DATATYPE;
    }
}

CosSdo_e CosSync_Idx1006(uint8_t ubSubIndexV, uint8_t ubRequestV)
{
    if (ubSubIndexV != 0)
        return eCosSdo_ERR_NO_SUB_INDEX;
    switch (ubRequestV) {
    case COS_SDO_DOWNLOAD_EXP:
    case COS_SDO_DOWNLOAD_EXP_4: {
        uint32_t microseconds = 0;
        CosSdoCopyMessageToValue(&microseconds, CoDT_UNSIGNED32);
        // The limit of 65000 ms keeps the cast to uint16_t below from wrapping.
        if (microseconds / 1000 > 65000)
            return eCosSdo_ERR_VALUE_RANGE;
        uwSyncCycleS = CosTmrCalcTicks(static_cast<uint16_t>(microseconds / 1000));
        // A zero count makes the next producer step send at once instead of finishing the old
        // period.
        uwSyncCountS = 0;
        return eCosSdo_WRITE_OK;
    }
    case COS_SDO_INIT_UPLOAD: {
        // Fractions of a millisecond were dropped on writing: 1500 is stored as 1 tick and reads
        // back as 1000.
        const uint32_t microseconds = CosTmrCalcTime(uwSyncCycleS) * 1000u;
        CosSdoCopyValueToMessage(&microseconds, CoDT_UNSIGNED32);
        return eCosSdo_READ4_OK;
    }
    default: return eCosSdo_ERR_DATATYPE;
    }
}
