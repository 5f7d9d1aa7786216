// Stands in for delivery control (delivery/delivery_control.h): there is no
// delivery to resume or end, no calibration to send, no shift ticket to print
// and no pressure correction.
#include "delivery/delivery_control.h"

#include "foundation/stand_ins/stand_in_support.h"

// No service is read: the recovery service counts as off (1, No).
uint8_t WasteOilEnabled = 1;

void SetupRegister() { stand_in_trace("SetupRegister"); }

uint8_t IOSetCalibrationData(uint8_t)
{
    stand_in_trace("IOSetCalibrationData");
    return 0;
}

uint8_t PrintShiftTicket()
{
    stand_in_trace("PrintShiftTicket");
    return 0;
}

double GetPressureCorrection(int32_t) { return 1.0; }
