// The hooks through which the CANopen slave tells the application of its
// events. The register acts on two: a start sends the transmit PDOs, and a
// lost heartbeat or life guarding raises an emergency message.
#include "connectivity/can/canopen_slave.h"

void CosNmtServiceOnStart()
{
    CosPdoSend(0);
    CosPdoSend(1);
}

void CosNmtServiceOnStop() { }
void CosNmtServiceOnPreOperational() { }
void CosNmtServiceOnError() { }
void CosMgrOnBusOff() { }
void CosSyncEventRcvPdo() { }

void CosNmtServiceOnGuardingEvent() { CosEmcySend(COS_EMCY_LIFE_GUARD, nullptr); }

void CosNmtServiceOnHeartbeatEvent() { CosEmcySend(COS_EMCY_LIFE_GUARD, nullptr); }
