// Stands in for the mass meter's service (delivery/mass_meter.h) and the
// tank-level gauge (delivery/tank_gauge.h): no device is polled, so the
// starts and stops are only traced.
#include "delivery/mass_meter.h"
#include "delivery/tank_gauge.h"

#include "foundation/stand_ins/stand_in_support.h"

void SetupMassMeter() { stand_in_trace("SetupMassMeter"); }
void ShutdownMassMeter() { stand_in_trace("ShutdownMassMeter"); }
void SetupTLF2() { stand_in_trace("SetupTLF2"); }
void ShutdownTLF2() { stand_in_trace("ShutdownTLF2"); }
