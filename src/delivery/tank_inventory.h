// Tank inventory: the tanks' quantities, kept from the deliveries and from
// level sensors through strapping tables, and the inventory triggers.
#pragma once

#include <cstdint>

// Set while a strapping-table learning run is active (the tank screens).
extern bool UpdateStrapTable;

// A delivery from tank begins.
void NewGaulixDelivery(uint8_t tank);
// A level sensor's loop current (mA) turned into the tank's inventory.
void UpdateGaulixInventory(uint8_t tank, double mA);
// A learning run's point of the strapping table at that current.
void UpdateGaulixStrapTable(uint8_t tank, double mA);
// The recovery (waste oil) delivery's total, at its end.
void CalculateWasteOilTotal();
// The tank's maximum capacity checked after a delivery.
void UpdateGaulixMaxCapacity(uint8_t tank);
// One register-state pass of the inventory triggers: they may set pause or
// end requests and output bits in the two settings.
void ProcessInventoryTriggers(uint32_t* ioDOutSetting, uint32_t* sdxDOutSetting);
