// Stands in for the blinking of the sensor board's trigger outputs
// (delivery/tank_inventory.h): no output blinks, so the call is only traced.
#include "delivery/tank_inventory.h"

#include "foundation/stand_ins/stand_in_support.h"

namespace {
constexpr uint8_t kSensorBoardOutputs = 4;
constexpr uint8_t kNoSuchOutput = 51;
}  // namespace

uint8_t ClearSDXAnalogDOUTBlinking(uint8_t output)
{
    stand_in_trace("ClearSDXAnalogDOUTBlinking %u", unsigned(output));
    return output < kSensorBoardOutputs ? 0 : kNoSuchOutput;
}
