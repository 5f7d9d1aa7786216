// Stands in for the tank gauging of delivery processing
// (delivery/tank_inventory.h): no strapping table is kept and no output
// blinks, so the calls are only traced.
#include "delivery/tank_inventory.h"

#include "foundation/stand_ins/stand_in_support.h"

namespace {
constexpr uint8_t kSensorBoardOutputs = 4;
constexpr uint8_t kNoSuchOutput = 51;
}  // namespace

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

uint8_t ClearSDXAnalogDOUTBlinking(uint8_t output)
{
    stand_in_trace("ClearSDXAnalogDOUTBlinking %u", unsigned(output));
    return output < kSensorBoardOutputs ? 0 : kNoSuchOutput;
}
