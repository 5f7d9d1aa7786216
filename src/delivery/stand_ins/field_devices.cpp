// Stands in for the serial field devices of delivery processing
// (delivery/differential_pressure.h, delivery/densitometer.h,
// delivery/tank_gauge.h) and the mass meter's service
// (delivery/mass_meter.h): no device is polled, so the starts and stops are
// only traced, the mass meter's stop with the bound its threads would be
// given, so the port services' order can be checked from outside.
#include "delivery/densitometer.h"
#include "delivery/differential_pressure.h"
#include "delivery/mass_meter.h"
#include "delivery/tank_gauge.h"

#include "foundation/stand_ins/stand_in_support.h"

#include <cstdint>

// The bound of the port services (link/services/port_services.h), referenced
// weakly: a program without the port services may take these stand-ins too.
extern uint16_t SerialPortShutdownDelay __attribute__((weak));

void SetupdP() { stand_in_trace("SetupdP"); }
void ShutdowndP() { stand_in_trace("ShutdowndP"); }
void SetupDensity() { stand_in_trace("SetupDensity"); }
void ShutdownDensity() { stand_in_trace("ShutdownDensity"); }
void SetupMassMeter() { stand_in_trace("SetupMassMeter"); }
void ShutdownMassMeter()
{
    stand_in_trace("ShutdownMassMeter %u",
                   &SerialPortShutdownDelay != nullptr ? unsigned(SerialPortShutdownDelay) : 65535U);
}
void SetupTLF2() { stand_in_trace("SetupTLF2"); }
void ShutdownTLF2() { stand_in_trace("ShutdownTLF2"); }
