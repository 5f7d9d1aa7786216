// Stands in for the flag of a strapping-table learning run
// (delivery/tank_inventory.h), which the tank screens set: no run is ever
// started.
#include "delivery/tank_inventory.h"

bool UpdateStrapTable = false;
