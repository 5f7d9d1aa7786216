// The digital-input assignments of both boards as their live records hold
// them, for comparing whole boards at once.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "fields/records/persistent_records.h"

inline std::array<uint8_t, 6> IOInputs()
{
    std::array<uint8_t, 6> inputs{};
    std::memcpy(inputs.data(), IOBoardDataWM.digitalInput, inputs.size());
    return inputs;
}

inline std::array<uint8_t, 4> SDXInputs()
{
    std::array<uint8_t, 4> inputs{};
    std::memcpy(inputs.data(), SDXDataWM.digitalInput, inputs.size());
    return inputs;
}
