// The flags of a row of the device object's field table (device_fields.inc):
// what kind of field it is and which of its texts have a text per language.
#pragma once

#include <cstdint>

namespace Application::DeviceFieldFlags {

enum : uint16_t {
    Live = 1,
    LegallyRelevant = 2,
    Active = 4,
    Unregistered = 8,
    MlLabel = 16,
    MlEdit = 32,
    MlShort = 64,
    MlDescription = 128,
};

}  // namespace Application::DeviceFieldFlags
