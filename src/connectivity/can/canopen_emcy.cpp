// Emergency messages of the CANopen slave and the pre-defined error field
// (object 0x1003), which keeps the newest entry.
#include "connectivity/can/canopen_slave.h"

#include "connectivity/can/can_manager.h"
#include "connectivity/can/object_dictionary.h"

namespace {

// COB-ID of the emergency message (bit 31: none are sent).
uint32_t ulEmcyCobIdS = 0;
// The one entry of the error field: error code low, additional information high.
uint32_t ulErrorFieldS = 0;
// 0 or 1: the value of sub-index 0, and the highest sub-index that can be read.
uint8_t ubErrorCountS = 0;
uint8_t ubErrorNewestS = 0;

}  // namespace

void CosEmcyInit()
{
    const bool extended = (ulEmcyCobIdS & COS_COBID_EXTENDED) != 0;
    // The mask also strips the flag bits above the identifier from the COB-ID.
    const uint32_t mask = extended ? CP_MASK_EXT_FRAME : CP_MASK_STD_FRAME;
    const uint8_t format = static_cast<uint8_t>(CosBufferFormat() | (extended ? CP_MSG_CTRL_EXT_BIT : 0));
    (void)CpCoreBufferConfig(&tsCanPortG, COS_BUF_EMCY, ulEmcyCobIdS & mask, mask, format, eCP_BUFFER_DIR_TRM);
    (void)CpCoreBufferSetDlc(&tsCanPortG, COS_BUF_EMCY, 8);
    ulErrorFieldS = 0;
    ubErrorCountS = 0;
    ubErrorNewestS = 0;
}

// Records the error, then sends it. pubManufacturerV is null or points to at least five bytes;
// with null, bytes 3-7 of the frame stay zero.
void CosEmcySend(uint16_t uwErrorCodeV, const uint8_t* pubManufacturerV)
{
    // Returns before the error field is written, so the error is not recorded either.
    if (ulEmcyCobIdS & COS_COBID_INVALID)
        return;
    // The error code goes low byte first: 0x8110 is sent as 10 81.
    uint8_t frame[8] = {static_cast<uint8_t>(uwErrorCodeV), static_cast<uint8_t>(uwErrorCodeV >> 8),
                        CO_OD_RAM.errorRegister};
    if (pubManufacturerV != nullptr)
        for (int i = 0; i < 5; ++i)
            frame[3 + i] = pubManufacturerV[i];

    // Only the first two bytes are kept, the first one high: 0x12, 0x34 give 0x1234, which lands
    // in bits 16-31 of the entry.
    const uint32_t additional = pubManufacturerV != nullptr ? pubManufacturerV[0] * 256u + pubManufacturerV[1] : 0;
    ubErrorCountS = 1;
    ubErrorNewestS = 0;
    ulErrorFieldS = uwErrorCodeV | additional << 16;

    // A stopped node sends nothing, but the entry above is already stored and can be read later.
    if (CosNmtGetNodeState() == eCOS_NMT_STATE_STOPPED)
        return;
    (void)CpCoreBufferSetData(&tsCanPortG, COS_BUF_EMCY, frame, 0, 8);
    (void)CpCoreBufferSend(&tsCanPortG, COS_BUF_EMCY);
}

CosSdo_e CosEmcyErrorField(uint8_t ubSubIndexV, uint8_t ubRequestV)
{
    if (ubSubIndexV == 0) {
        switch (ubRequestV) {
        case COS_SDO_INIT_UPLOAD: CosSdoCopyValueToMessage(&ubErrorCountS, CoDT_UNSIGNED8); return eCosSdo_READ1_OK;
        case COS_SDO_DOWNLOAD_EXP:
        case COS_SDO_DOWNLOAD_EXP_1: {
            // Only 0 may be written: it clears the field.
            uint8_t value = 0;
            CosSdoCopyMessageToValue(&value, CoDT_UNSIGNED8);
            if (value != 0)
                return eCosSdo_ERR_VALUE_RANGE;
            // Resetting the count is enough: the old entry stays in ulErrorFieldS, but the check
            // against the count below hides it.
            ubErrorCountS = 0;
            ubErrorNewestS = 0;
            return eCosSdo_WRITE_OK;
        }
        default: return eCosSdo_ERR_DATATYPE;
        }
    }
    if (ubRequestV != COS_SDO_INIT_UPLOAD)
        return eCosSdo_ERR_ACCESS_RO;
    // With no error recorded, sub-index 1 already ends here; with one recorded, sub-index 2 is the
    // first refused.
    if (ubSubIndexV > ubErrorCountS)
        return eCosSdo_ERR_NO_DATA;
    CosSdoCopyValueToMessage(&ulErrorFieldS, CoDT_UNSIGNED32);
    return eCosSdo_READ4_OK;
}
