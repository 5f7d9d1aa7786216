// Stands in for the delivery arithmetic (fields/access/delivery_arithmetic.h):
// without it no prover quantity can be judged, so every one is refused.
#include "fields/access/delivery_arithmetic.h"

namespace {
constexpr uint8_t kOutOfRange = 113;
}

uint8_t ValidateLinearProverQty(double) { return kOutOfRange; }
