// Tank inventory: the tanks' quantities, kept from the deliveries and from
// level sensors through strapping tables that turn a level sensor's loop
// current into a quantity, the checks that keep a tank's capacity and
// inventory in line, and the inventory triggers. The field setters of the
// tank and analog-port settings call the strapping-table operations (handed
// down to the field layer at start-up).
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

// Rebuilds tank tank's strapping table as a straight line through the values
// at the two ends of its sensor's reading range (mA), then checks its
// capacity and commits SystemDataRW. Tanks above 11 are left alone.
void InitializeGaulixStrapTable(uint8_t tank, double minReading, double maxReading, double valueAtMinReading,
                                double valueAtMaxReading);
// Stores the tank's level at the low and high end of its sensor's range
// (the smaller and the larger value) and whether they came in reverse order.
// Tanks above 11 are left alone.
void InitializeGaulixLevels(uint8_t tank, double valueAtMinReading, double valueAtMaxReading);
// Raises an active-sensor tank's maximum capacity to its high level where it
// is lower, and caps every tank's inventory at its maximum capacity.
void ValidateGaulixMaxCapacity(uint8_t tank);
// Stretches the tank's strapping table to its fixed capacity.
void ReshapeStrapTable(uint8_t tank);
