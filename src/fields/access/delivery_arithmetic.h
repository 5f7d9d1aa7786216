// Delivery arithmetic: the money totals of a delivery in exact fixed point,
// the conversions of price and mass presets into volume presets, the hidden
// presets, the prover-quantity check, the compensation parameter's limits,
// and the clearing of presets and delivery quantities.
#pragma once

#include <cstdint>

#include "foundation/util/fixed_point.h"

// Litres (kilograms for LBS and KGS) per unit of each volume unit (field 38).
extern const double QtyToL[9];
// Mass units per kilogram (field 288: lb, kg).
extern const double KgsToMass[2];
// The largest ticket total.
extern const double MaxTP;
// 10 to the inventory decimal digits 0-3.
extern const int32_t MassMeterPrecision[4];

// The money totals of the delivery: 0 or the first failing field read's code.
uint8_t GetxpDeliveryQty(xpoint* quantity);
uint8_t GetxpPriceSubTot(xpoint* subtotal);
uint8_t GetxpTaxPercTot(xpoint* tax);
uint8_t GetxpTaxPerTot(xpoint* tax);
uint8_t GetxpTotalTax(xpoint* tax);

// A price preset (money) as a volume preset (raw), and a mass preset (raw)
// as a gross volume preset (raw).
uint8_t PriceToPresetQty(int32_t* volume, double price);
uint8_t MassToGross(int32_t mass, int32_t* volume);

// Clamps a compensation parameter into its type's limits.
void CheckCompParameter(uint8_t compensationType, double* parameter);
// The middle of a compensation type's parameter limits.
xpoint AverageCompParameter(uint8_t compensationType);

uint8_t ClearPresetValues(bool checkPresetType, bool writeToIOBoardDataRW, bool writeToCalibrationDataRW);
void ClearDeliveryQuantities();
uint8_t ClearAllDeliveryQuantities();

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
