// Delivery arithmetic: the checks and conversions of delivery quantities.
#pragma once

#include <cstdint>

// The prover-quantity check of the linearisation screens: 0 when the
// quantity is within +-999999.999 and the linearisation error it implies is
// within +-3 %, else 113 or a field-layer code.
uint8_t ValidateLinearProverQty(double value);
