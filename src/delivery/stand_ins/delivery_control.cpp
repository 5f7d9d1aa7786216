// Stands in for delivery control (delivery/delivery_control.h): there is no
// delivery to resume or end, no calibration to send, no shift ticket to print
// and no pressure correction.
#include "delivery/delivery_control.h"

#include "foundation/stand_ins/stand_in_support.h"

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

// A host's commands reach delivery control here; they are traced, and answered
// as the operations answer when there is nothing to do.
uint8_t IOStartDeliveryWithPrompts(uint8_t calibration)
{
    stand_in_trace("IOStartDeliveryWithPrompts %u", unsigned(calibration));
    return 0;
}

uint8_t IOPauseDelivery()
{
    stand_in_trace("IOPauseDelivery");
    return 0;
}

uint8_t IOEndDelivery()
{
    stand_in_trace("IOEndDelivery");
    return 0;
}
