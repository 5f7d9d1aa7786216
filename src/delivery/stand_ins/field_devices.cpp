// Stands in for the mass meter's service (delivery/mass_meter.h): no
// transmitter is polled, so the start and the stop are only traced.
#include "delivery/mass_meter.h"

#include "foundation/stand_ins/stand_in_support.h"

void SetupMassMeter() { stand_in_trace("SetupMassMeter"); }
void ShutdownMassMeter() { stand_in_trace("ShutdownMassMeter"); }
