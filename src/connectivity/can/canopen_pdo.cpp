// PDOs of the CANopen slave: two receive and two transmit PDOs. Their COB-IDs
// start at zero and nothing in the register maps or reads their data; the
// mapping lists only give the buffers' lengths.
#include "connectivity/can/canopen_slave.h"

#include "connectivity/can/can_manager.h"

#include <array>
#include <cstring>

namespace {

std::array<CosPdoCom_ts, 2> atsRcvPdoS{};
std::array<CosPdoCom_ts, 2> atsTrmPdoS{};

// The mapping lists, one after another, each ended by a zero entry: receive
// PDO 1 and 2, then transmit PDO 1 and 2.
constexpr CosPdoMap_ts atsPdoMapS[] = {
    {0x6200, 1, 8},  {0, 0, 0},                                                     // RPDO 1
    {0x2003, 0, 16}, {0x2003, 0, 16}, {0x2003, 0, 16}, {0x2003, 0, 16}, {0, 0, 0},  // RPDO 2
    {0x2003, 0, 16}, {0x2002, 0, 8},  {0, 0, 0},                                    // TPDO 1
    {0x6000, 1, 8},  {0, 0, 0},                                                     // TPDO 2
};

std::array<uint8_t, 8> aubRcvDataS{};
// Nothing writes the transmit data.
const std::array<uint8_t, 8> aubTrmDataS{};

// The DLC of mapping list n (0-3): the sum of its lengths in bytes, at most 8.
uint8_t mapped_dlc(unsigned list)
{
    unsigned entry = 0;
    for (unsigned seen = 0; seen < list; ++entry)
        if (atsPdoMapS[entry].uwIndex == 0)
            ++seen;
    unsigned bits = 0;
    for (; atsPdoMapS[entry].uwIndex != 0; ++entry)
        bits += atsPdoMapS[entry].ubLength;
    const unsigned bytes = (bits + 7) / 8;
    return static_cast<uint8_t>(bytes > 8 ? 8 : bytes);
}

uint8_t configure(const CosPdoCom_ts& pdo, uint8_t buffer, uint8_t direction, uint8_t dlc)
{
    const bool extended = (pdo.ulIdentifier & COS_COBID_EXTENDED) != 0;
    const uint32_t mask = extended ? CP_MASK_EXT_FRAME : CP_MASK_STD_FRAME;
    const uint8_t format = static_cast<uint8_t>(CosBufferFormat() | (extended ? CP_MSG_CTRL_EXT_BIT : 0));
    uint8_t rc = CpCoreBufferConfig(&tsCanPortG, buffer, pdo.ulIdentifier & mask, mask, format, direction);
    if (rc == eCP_ERR_NONE)
        rc = CpCoreBufferSetDlc(&tsCanPortG, buffer, dlc);
    return rc;
}

}  // namespace

uint8_t CosPdoInit()
{
    uint8_t failed = 0;
    for (uint8_t n = 0; n < 2; ++n) {
        if ((atsRcvPdoS[n].ulIdentifier & COS_COBID_INVALID) == 0)
            failed |= configure(atsRcvPdoS[n], COS_BUF_RPDO_1 + n, eCP_BUFFER_DIR_RCV, mapped_dlc(n));
        if ((atsTrmPdoS[n].ulIdentifier & COS_COBID_INVALID) == 0)
            failed |= configure(atsTrmPdoS[n], COS_BUF_TPDO_1 + n, eCP_BUFFER_DIR_TRM, mapped_dlc(2 + n));
    }
    return failed ? 2 : 0;
}

void CosPdoSend(uint8_t ubPdoV)
{
    if (ubPdoV >= atsTrmPdoS.size() || CosNmtGetNodeState() != eCOS_NMT_STATE_OPERATIONAL
        || (atsTrmPdoS[ubPdoV].ulIdentifier & COS_COBID_INVALID))
        return;
    CosPdoTrmDataUpdate(ubPdoV);
    (void)CpCoreBufferSend(&tsCanPortG, static_cast<uint8_t>(COS_BUF_TPDO_1 + ubPdoV));
}

void CosPdoTrmDataUpdate(uint8_t ubPdoV)
{
    if (ubPdoV < atsTrmPdoS.size())
        (void)CpCoreBufferSetData(&tsCanPortG, static_cast<uint8_t>(COS_BUF_TPDO_1 + ubPdoV), aubTrmDataS.data(), 0, 8);
}

void CosPdoRcvDataUpdate(uint8_t ubPdoV)
{
    if (ubPdoV < atsRcvPdoS.size())
        (void)CpCoreBufferGetData(&tsCanPortG, static_cast<uint8_t>(COS_BUF_RPDO_1 + ubPdoV), aubRcvDataS.data(), 0, 8);
}

void CosPdoSyncEvent(uint8_t ubCounterV)
{
    for (uint8_t n = 0; n < atsTrmPdoS.size(); ++n) {
        CosPdoCom_ts& pdo = atsTrmPdoS[n];
        if (pdo.ubTransType > 240)
            continue;
        if (pdo.ubSyncStartValue != 0 && pdo.ubSyncStartFlag == 0) {
            if (ubCounterV != pdo.ubSyncStartValue)
                continue;
            pdo.ubSyncStartFlag = 1;
        }
        if (pdo.ubSyncCount != 0) {
            --pdo.ubSyncCount;
            continue;
        }
        CosPdoSend(n);
        pdo.ubSyncCount = pdo.ubTransType == 0 ? 0 : static_cast<uint8_t>(pdo.ubTransType - 1);
    }
}

void CosPdoEventTimers()
{
    for (uint8_t n = 0; n < atsTrmPdoS.size(); ++n) {
        CosPdoCom_ts& pdo = atsTrmPdoS[n];
        if (pdo.ubTransType < 254 || pdo.uwEventTime == 0)
            continue;
        if (pdo.uwEventTick != 0)
            --pdo.uwEventTick;
        if (pdo.uwEventTick == 0) {
            CosPdoSend(n);
            pdo.uwEventTick = pdo.uwEventTime;
        }
    }
}
