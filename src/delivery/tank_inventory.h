// The tank gauging of delivery processing: the strapping tables that turn a
// level sensor's loop current into a quantity, and the checks that keep a
// tank's capacity and inventory in line. The field setters of the tank and
// analog-port settings call these (handed down to the field layer at
// start-up).
#pragma once

#include <cstdint>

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
// Stops sensor-board output 0-3 blinking for an analog or inventory trigger;
// 51 for another output.
uint8_t ClearSDXAnalogDOUTBlinking(uint8_t output);
