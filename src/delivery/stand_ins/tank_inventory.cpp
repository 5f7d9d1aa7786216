// Stands in for the flag of a strapping-table learning run
// (delivery/field_devices/tank_inventory.h), which the tank screens set: no run is ever
// started.
#include "delivery/field_devices/tank_inventory.h"

bool UpdateStrapTable = false;
