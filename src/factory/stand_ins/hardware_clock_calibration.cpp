// Stands in for the hardware clock calibration
// (factory/hardware_clock_calibration.h): both readings fail, since a test
// that has not run never passes.
#include "factory/hardware_clock_calibration.h"

#include "foundation/stand_ins/stand_in_support.h"

uint8_t CalHardwareClockStart(unsigned mode)
{
    stand_in_trace("CalHardwareClockStart %u", mode);
    return 0;
}

uint8_t CalHardwareClockFinal(unsigned mode)
{
    stand_in_trace("CalHardwareClockFinal %u", mode);
    return 0;
}

void CalHardwareClockLoadState() { stand_in_trace("CalHardwareClockLoadState"); }
