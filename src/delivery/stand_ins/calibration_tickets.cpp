// Stands in for the calibration and shift tickets
// (delivery/calibration_tickets.h): no ticket is composed; the request is
// traced.
#include "delivery/calibration_tickets.h"

#include "foundation/stand_ins/stand_in_support.h"

uint8_t PrintCalibrationTicket()
{
    stand_in_trace("PrintCalibrationTicket");
    return 0;
}
