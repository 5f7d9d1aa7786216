// Stands in for the CAN communication (connectivity/can_communication.h):
// nothing was set up, so there is nothing to release.
#include "connectivity/can_communication.h"

#include "foundation/stand_ins/stand_in_support.h"

void ShutdownCANCommunication() { stand_in_trace("ShutdownCANCommunication"); }
