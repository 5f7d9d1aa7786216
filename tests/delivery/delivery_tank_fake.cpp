// The recovery's delivery tank as a test sets it, in place of delivery
// control (which the tests of the tickets and the transaction record leave
// out).
#include "delivery/delivery_control.h"

uint8_t WasteOilTankIX = 0;
