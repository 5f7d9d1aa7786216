// Stands in for the CAN communication (connectivity/can_communication.h):
// nothing is set up, so there is nothing to release; both are traced.
#include "connectivity/can_communication.h"

#include "foundation/stand_ins/stand_in_support.h"

void SetupCANCommunication() { stand_in_trace("SetupCANCommunication"); }

void ShutdownCANCommunication() { stand_in_trace("ShutdownCANCommunication"); }
