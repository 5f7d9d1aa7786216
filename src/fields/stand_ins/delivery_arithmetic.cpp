// Stands in for the delivery arithmetic (fields/access/delivery_arithmetic.h):
// without it no prover quantity can be judged, so every one is refused.
#include "fields/access/delivery_arithmetic.h"

namespace {
constexpr uint8_t kOutOfRange = 113;
}

uint8_t ValidateLinearProverQty(double) { return kOutOfRange; }

// Without the arithmetic no total, conversion or clearing is made: the totals
// and conversions refuse, the clearings change nothing.
uint8_t GetxpDeliveryQty(xpoint*) { return kOutOfRange; }
uint8_t GetxpPriceSubTot(xpoint*) { return kOutOfRange; }
uint8_t GetxpTaxPercTot(xpoint*) { return kOutOfRange; }
uint8_t GetxpTaxPerTot(xpoint*) { return kOutOfRange; }
uint8_t GetxpTotalTax(xpoint*) { return kOutOfRange; }
uint8_t PriceToPresetQty(int32_t*, double) { return kOutOfRange; }
uint8_t MassToGross(int32_t, int32_t*) { return kOutOfRange; }
void CheckCompParameter(uint8_t, double*) { }
xpoint AverageCompParameter(uint8_t) { return xpoint{}; }
uint8_t ClearPresetValues(bool, bool, bool) { return 0; }
void ClearDeliveryQuantities() { }
uint8_t ClearAllDeliveryQuantities() { return 0; }
