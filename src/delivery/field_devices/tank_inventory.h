// Tank inventory: the tanks' quantities, kept from the deliveries and from
// level sensors through strapping tables that turn a level sensor's loop
// current into a quantity, the checks that keep a tank's capacity and
// inventory in line, and the inventory triggers. The field setters of the
// tank and analog-port settings call the strapping-table operations (handed
// down to the field layer at start-up).
//
// A strapping table has 161 points; point i stands for the current
// 4.0 + i / 10 mA and holds the quantity there (a real in the inventory's
// unit, not scaled). Inventories, levels and capacities are signed 32-bit
// quantities with three decimals. Every index read from a tank record is
// held to 0-160, so a record that carries a larger one (the default maximum
// index is 161) never takes the table functions past its last point.
//
// Tanks are numbered 0-11 here; a larger number does nothing. The functions
// that take DBmutex themselves say so; they do nothing while SystemDataRW is
// damaged unless they say otherwise.
#pragma once

#include <cstdint>

// Set while a strapping-table learning run is active (the tank screens).
extern bool UpdateStrapTable;

// Rebuilds tank tank's strapping table as a straight line through the values
// at the two ends of its sensor's reading range (mA), then checks its
// capacity and commits SystemDataRW (DBmutex). 113, and the table as it was,
// for readings outside 4.0-20.0 mA or a range that falls on one point.
uint8_t InitializeGaulixStrapTable(uint8_t tank, double minReading, double maxReading, double valueAtMinReading,
                                   double valueAtMaxReading);
// The smaller value becomes the tank's low level, the larger its high level;
// the sensor counts as inverted when the value at the minimum reading is the
// larger or the two are equal (DBmutex).
void InitializeGaulixLevels(uint8_t tank, double valueAtMinReading, double valueAtMaxReading);
// An active-sensor tank's maximum capacity from its table at the maximum
// reading; its fixed capacity too while that is 0. 113 for a tank above 11,
// 50 while SystemDataRW is damaged (DBmutex).
uint8_t UpdateGaulixMaxCapacity(uint8_t tank);
// Raises an active-sensor tank's maximum capacity to its high level where it
// is lower, and caps every tank's inventory at its maximum capacity.
void ValidateGaulixMaxCapacity(uint8_t tank);
// A delivery from tank begins: the learning starts afresh, the gross total
// is taken as the last inventory quantity and the inventory counts as entered
// by hand unless the tank has a sensor or a gauge. Also with SystemDataRW
// damaged (DBmutex).
void NewGaulixDelivery(uint8_t tank);
// The recovery (waste oil) delivery's total, at its end: the changes of every
// tank's inventory larger than the waste-oil threshold.
void CalculateWasteOilTotal();
// A level sensor's loop current (mA) turned into the tank's inventory
// (DBmutex). With SystemDataRW damaged the inventory reads 0.
void UpdateGaulixInventory(uint8_t tank, double mA);
// One sample of a learning run: the quantity metered since the last lower
// current is spread over the table's points between the two currents
// (DBmutex).
void UpdateGaulixStrapTable(uint8_t tank, double mA);
// Stretches the tank's strapping table to its fixed capacity and commits it
// (DBmutex); 113, and the table as it was, when the table has no span
// between its minimum and maximum points.
uint8_t ReshapeStrapTable(uint8_t tank);
// One register-state pass of the inventory triggers: they may set pause or
// end requests (each once a delivery) and output bits in the two settings.
void ProcessInventoryTriggers(uint32_t* ioDOutSetting, uint32_t* sdxDOutSetting);
