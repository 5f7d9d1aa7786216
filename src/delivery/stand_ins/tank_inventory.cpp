// Stands in for the tank inventory (delivery/tank_inventory.h): no tank is
// kept, no strapping table, no level sensor read and no inventory trigger
// fires. The calls at the start and the end of a delivery and those of the
// field setters are traced.
#include "delivery/tank_inventory.h"

#include "foundation/stand_ins/stand_in_support.h"

bool UpdateStrapTable = false;

void NewGaulixDelivery(uint8_t tank) { stand_in_trace("NewGaulixDelivery %u", unsigned(tank)); }

void UpdateGaulixInventory(uint8_t, double) { }

void UpdateGaulixStrapTable(uint8_t, double) { }

void CalculateWasteOilTotal() { stand_in_trace("CalculateWasteOilTotal"); }

void UpdateGaulixMaxCapacity(uint8_t tank) { stand_in_trace("UpdateGaulixMaxCapacity %u", unsigned(tank)); }

void ProcessInventoryTriggers(uint32_t*, uint32_t*) { }

void InitializeGaulixStrapTable(uint8_t tank, double minReading, double maxReading, double valueAtMinReading,
                                double valueAtMaxReading)
{
    stand_in_trace("InitializeGaulixStrapTable %u %g %g %g %g", unsigned(tank), minReading, maxReading,
                   valueAtMinReading, valueAtMaxReading);
}

void InitializeGaulixLevels(uint8_t tank, double valueAtMinReading, double valueAtMaxReading)
{
    stand_in_trace("InitializeGaulixLevels %u %g %g", unsigned(tank), valueAtMinReading, valueAtMaxReading);
}

void ValidateGaulixMaxCapacity(uint8_t tank) { stand_in_trace("ValidateGaulixMaxCapacity %u", unsigned(tank)); }

void ReshapeStrapTable(uint8_t tank) { stand_in_trace("ReshapeStrapTable %u", unsigned(tank)); }
