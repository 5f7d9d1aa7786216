// Stands in for the calibration and shift tickets
// (delivery/calibration_tickets.h): no ticket is built or printed; the calls
// are traced.
#include "delivery/calibration_tickets.h"

#include "foundation/stand_ins/stand_in_support.h"

uint8_t PrintCalibrationTicket()
{
    stand_in_trace("PrintCalibrationTicket");
    return 0;
}

uint8_t PrintShiftTicket()
{
    stand_in_trace("PrintShiftTicket");
    return 0;
}

uint8_t ClearShiftTotals()
{
    stand_in_trace("ClearShiftTotals");
    return 0;
}
