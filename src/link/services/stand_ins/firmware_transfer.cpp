// Stands in for the firmware transfer (link/services/firmware_transfer.h):
// no image is built in and no flash request is sent, so every call is
// refused as a request the link does not serve.
#include "link/services/firmware_transfer.h"

#include "foundation/stand_ins/stand_in_support.h"

namespace {
constexpr uint8_t kNotServed = 87;
}

uint8_t QVP02SendKD7010Image(uint16_t, uint8_t device, uint8_t imageID, QVP02PercentFunction)
{
    stand_in_trace("QVP02SendKD7010Image %u %u", unsigned(device), unsigned(imageID));
    return kNotServed;
}

uint8_t QVP02SendKD7011Image(uint16_t, uint8_t device, uint8_t imageID, QVP02PercentFunction)
{
    stand_in_trace("QVP02SendKD7011Image %u %u", unsigned(device), unsigned(imageID));
    return kNotServed;
}

uint8_t QVP02EraseSPIFlash(uint16_t, uint8_t, uint8_t, uint32_t) { return kNotServed; }

uint8_t QVP02ReadSPIFlash(uint16_t, uint8_t, uint8_t, uint32_t, uint8_t, uint8_t*) { return kNotServed; }

uint8_t QVP02WriteSPIFlash(uint16_t, uint8_t, uint8_t, uint32_t, uint8_t, const uint8_t*) { return kNotServed; }
