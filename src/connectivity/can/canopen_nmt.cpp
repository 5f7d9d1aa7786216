// NMT and error control of the CANopen slave.
//
// NMT state machine (ubCosNmtStateS), after CiA 301:
//
//   initialising --CosNmtInit--> pre-operational (operational when the
//       configuration or the NMT start-up value asks for it)
//   any --start (1)--> operational        start hook, LED operational
//   any --stop (2)--> stopped             stop hook, LED stopped
//   any --enter pre-operational (128)--> pre-operational
//   reset node (129), reset communication (130): only the reset request is
//       stored; the manager acts on it once its own state is "run", which in
//       the register never happens, since the boot-up message is not sent.
//
// A command addressed to another node (byte 1 neither 0 nor our id) is
// ignored; a command that does not change the state does nothing.
#include "connectivity/can/canopen_slave.h"

#include "connectivity/can/can_manager.h"

#include <array>
#include <atomic>

uint16_t uwCosNmtHeartTimeG = 0;

namespace {

std::atomic<uint8_t> ubCosNmtStateS{eCOS_NMT_STATE_INIT};
std::atomic<uint8_t> ubCosNmtResetS{0};

uint16_t uwHeartCountS = 0;
uint16_t uwGuardTimeS = 0;
uint16_t uwGuardCountS = 0;
uint8_t ubLifeFactorS = 0;
uint8_t ubLifeCountS = 0;
// bit 0 guarding active, bit 1 a guarding request arrived, bit 7 the toggle
// of the next answer.
uint8_t ubGuardStatusS = 0;

struct HeartbeatConsumer {
    uint8_t ubNodeId;
    uint16_t uwTime;
    uint16_t uwCount;
    uint8_t ubFlags;  // bit 0 supervision active, bit 7 a heartbeat arrived
};
std::array<HeartbeatConsumer, 2> consumersS{};

// 0 enter pre-operational, 1 no change, 2 enter stopped.
uint8_t ubErrorBehaviourS = 0;
// The NMT start-up value (CiA 302 object 0x1F80): 0, 2 or 8.
uint8_t ubNmtStartupS = 0;

// Heartbeat time written by a segmented download, taken at its end.
std::array<uint8_t, 2> heartbeatStoreS{};

uint8_t sum_failed(uint8_t rc) { return rc == eCP_ERR_NONE ? 0 : 1; }

// Sends the one byte in the error-control buffer (held back by the driver).
void send_error_control(uint8_t value)
{
    (void)CpCoreBufferSetData(&tsCanPortG, COS_BUF_NMT_ERR, &value, 0, 1);
    (void)CpCoreBufferSend(&tsCanPortG, COS_BUF_NMT_ERR);
}

}  // namespace

uint8_t CosBufferFormat()
{
    return (uwCosMgrConfigG & COS_MGR_CONF_FD_FRAMES) ? CP_MSG_CTRL_FDF_BIT | CP_MSG_CTRL_BRS_BIT : 0;
}

uint8_t CosNmtCheckNodeReset() { return ubCosNmtResetS.load(); }

uint8_t CosNmtGetNodeState() { return ubCosNmtStateS.load(); }

void CosNmtErrorSetup(bool guardingEnabled)
{
    (void)CpCoreBufferConfig(&tsCanPortG, COS_BUF_NMT_ERR, 0x700u + ubCosMgrNodeAddressG, CP_MASK_STD_FRAME,
                             CosBufferFormat(), guardingEnabled ? eCP_BUFFER_DIR_RCV : eCP_BUFFER_DIR_TRM);
    (void)CpCoreBufferSetDlc(&tsCanPortG, COS_BUF_NMT_ERR, 1);
}

void CosNmtSetHeartbeatProd(uint16_t uwTimeMsV)
{
    uwCosNmtHeartTimeG = CosTmrCalcTicks(uwTimeMsV);
    uwHeartCountS = uwCosNmtHeartTimeG;
}

uint8_t CosNmtInit()
{
    uint8_t failed = 0;
    for (auto& consumer : consumersS) {
        consumer.uwCount = 0;
        consumer.ubFlags = 0;
    }
    CosNmtErrorSetup(false);

    // Boot-up.
    ubCosNmtStateS = eCOS_NMT_STATE_INIT;
    send_error_control(0);

    ubCosNmtResetS = 0;
    const bool operational = (uwCosMgrConfigG & COS_MGR_CONF_START_OPERATIONAL) != 0 || ubNmtStartupS != 0;
    ubCosNmtStateS = operational ? eCOS_NMT_STATE_OPERATIONAL : eCOS_NMT_STATE_PREOPERATIONAL;

    if (ubNmtStartupS == 2 || (uwCosMgrConfigG & COS_MGR_CONF_NMT_MASTER) != 0) {
        failed |= sum_failed(
            CpCoreBufferConfig(&tsCanPortG, COS_BUF_NMT, 0, CP_MASK_STD_FRAME, CosBufferFormat(), eCP_BUFFER_DIR_TRM));
        failed |= sum_failed(CpCoreBufferSetDlc(&tsCanPortG, COS_BUF_NMT, 2));
        if (ubNmtStartupS == 2) {
            const uint8_t startAll[2] = {eCOS_NMT_CMD_START, 0};
            failed |= sum_failed(CpCoreBufferSetData(&tsCanPortG, COS_BUF_NMT, startAll, 0, 2));
            failed |= sum_failed(CpCoreBufferSend(&tsCanPortG, COS_BUF_NMT));
        }
    } else {
        failed |= sum_failed(
            CpCoreBufferConfig(&tsCanPortG, COS_BUF_NMT, 0, CP_MASK_STD_FRAME, CosBufferFormat(), eCP_BUFFER_DIR_RCV));
    }
    ubGuardStatusS = 0;
    return failed ? 2 : 0;
}

void CosNmtMessageHandler()
{
    uint8_t dlc = 0;
    uint8_t data[2] = {};
    if (CpCoreBufferGetDlc(&tsCanPortG, COS_BUF_NMT, &dlc) != eCP_ERR_NONE || dlc != 2
        || CpCoreBufferGetData(&tsCanPortG, COS_BUF_NMT, data, 0, 2) != eCP_ERR_NONE) {
        CosNmtServiceOnError();
        return;
    }
    if (data[1] != 0 && data[1] != ubCosMgrNodeAddressG)
        return;
    const uint8_t state = ubCosNmtStateS.load();
    switch (data[0]) {
    case eCOS_NMT_CMD_START:
        if (state != eCOS_NMT_STATE_OPERATIONAL) {
            ubCosNmtResetS = 0;
            ubCosNmtStateS = eCOS_NMT_STATE_OPERATIONAL;
            CosNmtServiceOnStart();
            CosLedNetworkStatus(eCOS_LED_NET_OPERATIONAL);
        }
        break;
    case eCOS_NMT_CMD_STOP:
        if (state != eCOS_NMT_STATE_STOPPED) {
            ubCosNmtResetS = 0;
            ubCosNmtStateS = eCOS_NMT_STATE_STOPPED;
            CosNmtServiceOnStop();
            CosLedNetworkStatus(eCOS_LED_NET_STOPPED);
        }
        break;
    case eCOS_NMT_CMD_PREOPERATIONAL:
        if (state != eCOS_NMT_STATE_PREOPERATIONAL) {
            ubCosNmtResetS = 0;
            ubCosNmtStateS = eCOS_NMT_STATE_PREOPERATIONAL;
            CosNmtServiceOnPreOperational();
            CosLedNetworkStatus(eCOS_LED_NET_PREOPERATIONAL);
        }
        break;
    case eCOS_NMT_CMD_RESET_NODE:
    case eCOS_NMT_CMD_RESET_COMM: ubCosNmtResetS = data[0]; break;
    default: CosNmtServiceOnError(); break;
    }
}

void CosNmtGuardingHandler()
{
    if (uwCosNmtHeartTimeG != 0)
        return;
    send_error_control(static_cast<uint8_t>((ubGuardStatusS & 0x80) | ubCosNmtStateS.load()));
    ubGuardStatusS = static_cast<uint8_t>((ubGuardStatusS | 0x03) ^ 0x80);
}

void CosNmtHBConsHandler(uint8_t ubEntryV)
{
    if (ubEntryV >= consumersS.size())
        return;
    if (consumersS[ubEntryV].uwTime != 0)
        consumersS[ubEntryV].ubFlags = 0x81;
}

void CosNmtChangeNodeState()
{
    if (ubCosNmtStateS.load() != eCOS_NMT_STATE_OPERATIONAL)
        return;
    switch (ubErrorBehaviourS) {
    case 0:
        ubCosNmtStateS = eCOS_NMT_STATE_PREOPERATIONAL;
        CosLedNetworkStatus(eCOS_LED_NET_PREOPERATIONAL);
        break;
    case 2:
        ubCosNmtStateS = eCOS_NMT_STATE_STOPPED;
        CosLedNetworkStatus(eCOS_LED_NET_STOPPED);
        break;
    default: break;
    }
}

void CosNmtTimerEvent()
{
    for (auto& consumer : consumersS) {
        if ((consumer.ubFlags & 0x01) == 0)
            continue;
        if (consumer.ubFlags & 0x80) {
            consumer.uwCount = consumer.uwTime;
            consumer.ubFlags &= 0x7F;
        }
        if (consumer.uwCount != 0 && --consumer.uwCount == 0) {
            consumer.ubFlags = 0;
            CosNmtServiceOnHeartbeatEvent();
            CosNmtChangeNodeState();
        }
    }

    if (uwCosNmtHeartTimeG != 0) {
        if (uwHeartCountS != 0)
            --uwHeartCountS;
        if (uwHeartCountS == 0) {
            send_error_control(ubCosNmtStateS.load());
            uwHeartCountS = static_cast<uint16_t>(uwCosNmtHeartTimeG - 1);
        }
        return;
    }
    if (uwGuardTimeS == 0)
        return;
    if (ubGuardStatusS & 0x02) {
        ubLifeCountS = ubLifeFactorS;
        uwGuardCountS = uwGuardTimeS;
        ubGuardStatusS &= static_cast<uint8_t>(~0x02);
    }
    if ((ubGuardStatusS & 0x01) == 0)
        return;
    if (uwGuardCountS != 0)
        --uwGuardCountS;
    if (uwGuardCountS == 0) {
        uwGuardCountS = uwGuardTimeS;
        if (ubLifeCountS != 0)
            --ubLifeCountS;
        if (ubLifeCountS == 0) {
            ubGuardStatusS &= 0xF0;
            CosNmtServiceOnGuardingEvent();
            CosNmtChangeNodeState();
        }
    }
}

CosSdo_e CosNmt_Idx1017(uint8_t ubSubIndexV, uint8_t ubRequestV)
{
    if (ubSubIndexV != 0)
        return eCosSdo_ERR_NO_SUB_INDEX;
    switch (ubRequestV) {
    case COS_SDO_DOWNLOAD_EXP:
    case COS_SDO_DOWNLOAD_EXP_2: {
        uint16_t time = 0;
        CosSdoCopyMessageToValue(&time, CoDT_UNSIGNED16);
        uwCosNmtHeartTimeG = time;
        uwHeartCountS = time;
        // Without a heartbeat the master guards the node instead.
        CosNmtErrorSetup(time == 0);
        return eCosSdo_WRITE_OK;
    }
    case COS_SDO_INIT_DOWNLOAD_SEG: {
        uint32_t size = 0;
        CosSdoCopyMessageToValue(&size, CoDT_UNSIGNED32);
        if (size > heartbeatStoreS.size())
            return eCosSdo_ERR_VALUE_RANGE;
        heartbeatStoreS = {};
        CosSdoSegSetup(heartbeatStoreS.data(), size);
        return eCosSdo_WRITE_OK;
    }
    case COS_SDO_SEG_DOWNLOAD_END:
        uwCosNmtHeartTimeG = static_cast<uint16_t>(heartbeatStoreS[0] | heartbeatStoreS[1] << 8);
        return eCosSdo_WRITE_OK;
    case COS_SDO_INIT_UPLOAD: CosSdoCopyValueToMessage(&uwCosNmtHeartTimeG, CoDT_UNSIGNED16); return eCosSdo_READ2_OK;
    default: return eCosSdo_ERR_DATATYPE;
    }
}
