// Stands in for delivery control (delivery/delivery_control.h): there is no
// delivery to resume or end.
#include "delivery/delivery_control.h"

#include "foundation/stand_ins/stand_in_support.h"

void SetupRegister() { stand_in_trace("SetupRegister"); }
