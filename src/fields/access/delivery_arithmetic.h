// Delivery arithmetic: the checks and conversions of delivery quantities.
#pragma once

#include <cstdint>

// The prover-quantity check of the linearisation screens: 0 when the
// quantity is within +-999999.999 and the linearisation error it implies is
// within +-3 %, else 113 or a field-layer code.
uint8_t ValidateLinearProverQty(double value);

// The largest quantity of each volume unit (raw), by the option index of
// field 38.
extern const int32_t MaxQty[9];

// The board's hidden presets, raw volumes at the register's decimals: the
// largest quantity of the volume unit, and the quantity above which the
// ticket total (tax included) could pass the largest printable total, less
// a margin of 500 units. 0 or the first failing field read's code.
uint8_t CalculateHiddenPreset(int32_t* hPreset, int32_t* hPPreset);
