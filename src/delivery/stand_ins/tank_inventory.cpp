// Stands in for the tank inventory (delivery/tank_inventory.h): no tank is
// kept, no level sensor read and no inventory trigger fires. The calls at the
// start and the end of a delivery are traced.
#include "delivery/tank_inventory.h"

#include "foundation/stand_ins/stand_in_support.h"

bool UpdateStrapTable = false;

void NewGaulixDelivery(uint8_t tank) { stand_in_trace("NewGaulixDelivery %u", unsigned(tank)); }

void UpdateGaulixInventory(uint8_t, double) { }

void UpdateGaulixStrapTable(uint8_t, double) { }

void CalculateWasteOilTotal() { stand_in_trace("CalculateWasteOilTotal"); }

void UpdateGaulixMaxCapacity(uint8_t tank) { stand_in_trace("UpdateGaulixMaxCapacity %u", unsigned(tank)); }

void ProcessInventoryTriggers(uint32_t*, uint32_t*) { }
