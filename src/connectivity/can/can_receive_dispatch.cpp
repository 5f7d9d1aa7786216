// The CAN manager's receive dispatcher: the driver's receive callback, which
// hands a frame taken by one of the slave's message buffers to the service of
// that buffer, in the node states the service works in.
//
// It uses nothing of the manager's own state, so a program that drives the
// stack with a manager of its own (the tests' harness) dispatches through it
// as the register does.
#include "connectivity/can/can_manager.h"
#include "connectivity/can/canopen_slave.h"

uint8_t CosMgrCanRcvHandler(CpCanMsg_ts* ptsCanMsgV, uint8_t ubBufferIdxV)
{
    if (ptsCanMsgV != nullptr && CpMsgIsOverrun(ptsCanMsgV))
        CosEmcySend(COS_EMCY_OVERRUN, nullptr);
    const uint8_t nodeState = CosNmtGetNodeState();
    switch (ubBufferIdxV) {
    case COS_BUF_NMT: CosNmtMessageHandler(); break;
    case COS_BUF_SYNC:
        if (nodeState == eCOS_NMT_STATE_OPERATIONAL)
            CosSyncMessageHandler();
        break;
    case COS_BUF_SDO_RCV:
        if (nodeState != eCOS_NMT_STATE_STOPPED)
            CosSdoMessageHandler();
        break;
    case COS_BUF_NMT_ERR:
        if (ptsCanMsgV != nullptr && CpMsgIsRemote(ptsCanMsgV))
            CosNmtGuardingHandler();
        break;
    case COS_BUF_HBC_1: CosNmtHBConsHandler(0); break;
    case COS_BUF_HBC_2: CosNmtHBConsHandler(1); break;
    case COS_BUF_RPDO_1:
    case COS_BUF_RPDO_2:
        if (nodeState == eCOS_NMT_STATE_OPERATIONAL)
            CosPdoRcvDataUpdate(static_cast<uint8_t>(ubBufferIdxV - COS_BUF_RPDO_1));
        break;
    default: {
        const uint8_t additional[5] = {ubBufferIdxV, 0, 0, 0, 0};
        CosEmcySend(COS_EMCY_BAD_BUFFER, additional);
        break;
    }
    }
    return 0;
}
