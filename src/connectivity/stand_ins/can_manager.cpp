// Stands in for the register's CAN manager (connectivity/can/can_manager.h)
// until it is built: nothing opens the CAN driver or starts the CANopen slave,
// so these are reached only by a program that does so itself, except the
// test frame, which the GUI sends as the echo of every key.
//
// The receive hook takes every received frame and does nothing with it; it
// runs once a frame, so it is not traced. The identifier check refuses every
// identifier, as a stand-in for a check must. The bus-state handler does
// nothing. A test frame is traced ("TestSignal <case> <byte>",
// "TestSignalBytes <case> <eight bytes in hex>"), not sent.
#include "connectivity/can/can_manager.h"

#include "foundation/stand_ins/stand_in_support.h"

CpPort_ts tsCanPortG = {-1, 0, 0};
uint8_t ubCosMgrStatusG = eCOS_MGR_INIT;
uint8_t ubCosMgrNodeAddressG = 0;
uint8_t ubCosMgrBitRateG = 0;
uint16_t uwCosMgrConfigG = 0;

void CosMgrProcessRxMsg(const CpCanMsg_ts* ptsCanMsgV) { (void)ptsCanMsgV; }

uint8_t CosMgrIdCheck(uint32_t ulIdentifierV)
{
    stand_in_trace("CosMgrIdCheck %u", ulIdentifierV);
    return 0;
}

uint8_t CosMgrCanErrHandler(CpState_ts* ptsErrV)
{
    (void)ptsErrV;
    return 0;
}

void TestSignal(uint8_t caseNo, uint8_t data) { stand_in_trace("TestSignal %u %u", caseNo, data); }

void TestSignalBytes(uint8_t caseNo, const uint8_t* data)
{
    if (!data)
        return;
    stand_in_trace("TestSignalBytes %u %02x %02x %02x %02x %02x %02x %02x %02x", caseNo, data[0], data[1], data[2],
                   data[3], data[4], data[5], data[6], data[7]);
}
