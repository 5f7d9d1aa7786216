// The service tick of the CANopen slave, one call per 1 ms tick, and the
// conversions between milliseconds and ticks. Nothing in the register calls
// the tick: the slave sends nothing of its own, so its periodic services
// would have nothing to do.
#include "connectivity/can/canopen_slave.h"

#include "connectivity/can/can_manager.h"

namespace {

constexpr uint32_t kTickMicroseconds = 1000;
constexpr uint16_t kBusOffTicks = 5000;
uint16_t uwBusOffCountS = kBusOffTicks;

}  // namespace

uint16_t CosTmrCalcTicks(uint16_t uwTimeMsV)
{
    const uint32_t ticks = (uwTimeMsV * 1000u + kTickMicroseconds / 2) / kTickMicroseconds;
    return static_cast<uint16_t>(ticks > 0xFFFF ? 0xFFFF : ticks);
}

uint16_t CosTmrCalcTime(uint16_t uwTicksV) { return static_cast<uint16_t>(uwTicksV * kTickMicroseconds / 1000u); }

void CosTmrEvent()
{
    // After a bus-off the manager waits before it gives the stack up.
    if (ubCosMgrStatusG == eCOS_MGR_BUS_OFF) {
        if (uwBusOffCountS != 0)
            --uwBusOffCountS;
        if (uwBusOffCountS == 0) {
            ubCosMgrStatusG = eCOS_MGR_STOP;
            uwBusOffCountS = kBusOffTicks;
        }
    } else {
        uwBusOffCountS = kBusOffTicks;
    }
    if (ubCosMgrStatusG == eCOS_MGR_RUN) {
        CosSyncProducerEvent();
        CosPdoEventTimers();
        CosNmtTimerEvent();
    }
    CosLedTimerEvent();
    CpState_ts state{};
    (void)CpCoreCanState(&tsCanPortG, &state);
    (void)CosMgrCanErrHandler(&state);
}
