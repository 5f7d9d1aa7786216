// Accessors of the register fields of the product, its presets, its money
// totals and the register's own settings (fields 0-99 with the price preset
// 192, the mass 287, the mass preset 296, the price including taxes 390, the
// printer icon 391 and the price remaining 401), and the RAM state they keep:
// the prover entries of fields 46 and 54, the factory key, the diagnostic
// walk of field 64 and the fixed revision texts.
//
// Getters take (value, host form) and setters (value, commit, host form), as
// the catalogue's columns expect; they are called only through GetFieldValue
// and SetFieldValue, which hold DBmutex.
#pragma once

#include <cstdint>

#include "foundation/util/fixed_point.h"

// Compensation types 0-10 (field 57: None, Linear F, Linear C, Table 24,
// Table 54/54E, Table 6B, Table 54B, Table 54C, Table 54D, NH3, Table 60B).
inline constexpr uint8_t NUM_COMP_TYPES = 11;
// Preset types (field 27) from which the presets outlive a delivery.
inline constexpr uint8_t kPresetTypeMultiple = 1;
inline constexpr uint8_t kPresetTypeRetain = 2;

// The decimals of each compensation type's parameter, its parameter limits
// (as fixed-point values at those decimals) and its base temperature limits
// and default, in the type's temperature unit.
extern const uint8_t CompPrecision[NUM_COMP_TYPES];
extern const xpoint xpMinCompParam[NUM_COMP_TYPES];
extern const xpoint xpMaxCompParam[NUM_COMP_TYPES];
extern const double MinBaseTemp[NUM_COMP_TYPES];
extern const double MaxBaseTemp[NUM_COMP_TYPES];
extern const double DefaultBaseTemp[NUM_COMP_TYPES];

// The prover entry of field 46: set after a successful entry, the entered
// quantity, and the k-factor in force at the first entry of the series.
extern double EnteredMeterQty;
extern double SavedProverKFactor;
// The prover entry of field 54.
extern double EnteredLinearizationProverQty;
// Set by field 74 when the entered key is today's factory access code.
extern bool FactoryKeyMatched;
// The cursor and the last seen status word of the diagnostic walk (64).
extern uint8_t LastErrorBit;
extern uint32_t PrevDeliveryStatus;
// The revisions served by fields 60, 98 and 99.
extern const char SoftwareRev[11];
extern const char TicketRev[11];
extern const char LanguageRev[11];

// The product and its calibration.
uint8_t GetProductNumber(void* value, bool sdk);
uint8_t SetProductNumber(const void* value, bool writeToDB, bool sdk);
uint8_t GetProductCode(void* value, bool sdk);
uint8_t SetProductCode(const void* value, bool writeToDB, bool sdk);
uint8_t GetProductName(void* value, bool sdk);
uint8_t SetProductName(const void* value, bool writeToDB, bool sdk);
uint8_t GetDefaultProduct(void* value, bool sdk);
uint8_t SetDefaultProduct(const void* value, bool writeToDB, bool sdk);
uint8_t GetGrossQty(void* value, bool sdk);
uint8_t GetNetQty(void* value, bool sdk);
uint8_t GetFlowRate(void* value, bool sdk);
uint8_t GetTemp(void* value, bool sdk);
uint8_t SetTemp(const void* value, bool writeToDB, bool sdk);
uint8_t GetTempOffset(void* value, bool sdk);
uint8_t SetTempOffset(const void* value, bool writeToDB, bool sdk);
uint8_t GetGrossShift(void* value, bool sdk);
uint8_t GetNetShift(void* value, bool sdk);
uint8_t GetDelsThisShift(void* value, bool sdk);
uint8_t GetGrossMeterQty(void* value, bool sdk);
uint8_t SetGrossMeterQty(const void* value, bool writeToDB, bool sdk);
uint8_t GetNetMeterQty(void* value, bool sdk);
uint8_t SetNetMeterQty(const void* value, bool writeToDB, bool sdk);
uint8_t GetCtrGrossDelQty(void* value, bool sdk);
uint8_t GetCtrNetDelQty(void* value, bool sdk);
uint8_t GetGrossCalibQty(void* value, bool sdk);
uint8_t SetGrossCalibQty(const void* value, bool writeToDB, bool sdk);
uint8_t GetPulsesPerUnit(void* value, bool sdk);
uint8_t SetPulsesPerUnit(const void* value, bool writeToDB, bool sdk);
uint8_t GetLinearPoint(void* value, bool sdk);
uint8_t SetLinearPoint(const void* value, bool writeToDB, bool sdk);
uint8_t GetLinearFlowRate(void* value, bool sdk);
uint8_t SetLinearFlowRate(const void* value, bool writeToDB, bool sdk);
uint8_t GetLinearError(void* value, bool sdk);
uint8_t SetLinearError(const void* value, bool writeToDB, bool sdk);
uint8_t GetLinearProverQty(void* value, bool sdk);
uint8_t SetLinearProverQty(const void* value, bool writeToDB, bool sdk);
uint8_t GetCompensationType(void* value, bool sdk);
uint8_t SetCompensationType(const void* value, bool writeToDB, bool sdk);
uint8_t GetCompensationParm(void* value, bool sdk);
uint8_t SetCompensationParm(const void* value, bool writeToDB, bool sdk);
uint8_t GetBaseTemp(void* value, bool sdk);
uint8_t SetBaseTemp(const void* value, bool writeToDB, bool sdk);

// Prices, presets and money totals.
uint8_t SetPricePerUnit(const void* value, bool writeToDB, bool sdk);
uint8_t SetTaxPerUnit(const void* value, bool writeToDB, bool sdk);
uint8_t SetPercentTax(const void* value, bool writeToDB, bool sdk);
uint8_t SetPriceIncludingTaxes(const void* value, bool writeToDB, bool sdk);
uint8_t GetGrossPreset(void* value, bool sdk);
uint8_t SetGrossPreset(const void* value, bool writeToDB, bool sdk);
uint8_t GetNetPreset(void* value, bool sdk);
uint8_t SetNetPreset(const void* value, bool writeToDB, bool sdk);
uint8_t GetPricePreset(void* value, bool sdk);
uint8_t SetPricePreset(const void* value, bool writeToDB, bool sdk);
uint8_t GetMassPreset(void* value, bool sdk);
uint8_t SetMassPreset(const void* value, bool writeToDB, bool sdk);
uint8_t GetPresetType(void* value, bool sdk);
uint8_t SetPresetType(const void* value, bool writeToDB, bool sdk);
uint8_t GetPresetsAllowed(void* value, bool sdk);
uint8_t SetPresetsAllowed(const void* value, bool writeToDB, bool sdk);
uint8_t GetGrossRemaining(void* value, bool sdk);
uint8_t GetNetRemaining(void* value, bool sdk);
uint8_t GetPriceRemaining(void* value, bool sdk);
uint8_t GetTaxPerTot(void* value, bool sdk);
uint8_t GetTaxPercTot(void* value, bool sdk);
uint8_t GetPriceSubTot(void* value, bool sdk);
uint8_t GetTotalTax(void* value, bool sdk);
uint8_t GetTotalPrice(void* value, bool sdk);
uint8_t GetAuxQty(void* value, bool sdk);
uint8_t GetMass(void* value, bool sdk);

// The register's settings among fields 0-99 and 391.
uint8_t GetResidual(void* value, bool sdk);
uint8_t SetResidual(const void* value, bool writeToDB, bool sdk);
uint8_t GetDateFormat(void* value, bool sdk);
uint8_t GetSaleNumber(void* value, bool sdk);
uint8_t SetSaleNumber(const void* value, bool writeToDB, bool sdk);
uint8_t GetTicketNumber(void* value, bool sdk);
uint8_t SetTicketNumber(const void* value, bool writeToDB, bool sdk);
uint8_t GetUnitID(void* value, bool sdk);
uint8_t SetUnitID(const void* value, bool writeToDB, bool sdk);
uint8_t GetNoFlowTimer(void* value, bool sdk);
uint8_t SetNoFlowTimer(const void* value, bool writeToDB, bool sdk);
uint8_t GetPulseOutputEdge(void* value, bool sdk);
uint8_t SetPulseOutputEdge(const void* value, bool writeToDB, bool sdk);
uint8_t GetPrintGrossAndParam(void* value, bool sdk);
uint8_t GetVolCorrectedMsg(void* value, bool sdk);
uint8_t SetVolCorrectedMsg(const void* value, bool writeToDB, bool sdk);
uint8_t GetTempScale(void* value, bool sdk);
uint8_t SetTempScale(const void* value, bool writeToDB, bool sdk);
uint8_t GetMeterID(void* value, bool sdk);
uint8_t SetMeterID(const void* value, bool writeToDB, bool sdk);
uint8_t GetTicketRequired(void* value, bool sdk);
uint8_t SetTicketRequired(const void* value, bool writeToDB, bool sdk);
uint8_t SetQuantityUnits(const void* value, bool writeToDB, bool sdk);
uint8_t GetCountForward(void* value, bool sdk);
uint8_t SetCountForward(const void* value, bool writeToDB, bool sdk);
uint8_t GetRateUnit(void* value, bool sdk);
uint8_t SetRateUnit(const void* value, bool writeToDB, bool sdk);
uint8_t GetCalibEvent(void* value, bool sdk);
uint8_t GetConfigEvent(void* value, bool sdk);
uint8_t GetCalibNumber(void* value, bool sdk);
uint8_t GetAuxMult(void* value, bool sdk);
uint8_t SetAuxMult(const void* value, bool writeToDB, bool sdk);
uint8_t GetAuxUnit(void* value, bool sdk);
uint8_t SetAuxUnit(const void* value, bool writeToDB, bool sdk);
uint8_t GetPrinterType(void* value, bool sdk);
uint8_t SetPrinterType(const void* value, bool writeToDB, bool sdk);
uint8_t GetPulserReversals(void* value, bool sdk);
uint8_t GetShiftStart(void* value, bool sdk);
uint8_t GetRTDSlope(void* value, bool sdk);
uint8_t GetRTDOffset(void* value, bool sdk);
uint8_t SetRTDSlope(const void* value, bool writeToDB, bool sdk);
uint8_t SetRTDOffset(const void* value, bool writeToDB, bool sdk);
uint8_t GetUserSetKey(void* value, bool sdk);
uint8_t SetUserSetKey(const void* value, bool writeToDB, bool sdk);
uint8_t GetAux1(void* value, bool sdk);
uint8_t SetAux1(const void* value, bool writeToDB, bool sdk);
uint8_t GetAux2(void* value, bool sdk);
uint8_t SetAux2(const void* value, bool writeToDB, bool sdk);
uint8_t GetDeliveryStart(void* value, bool sdk);
uint8_t GetDeliveryFinish(void* value, bool sdk);
uint8_t GetLastCalibratedDate(void* value, bool sdk);
uint8_t GetProductType(void* value, bool sdk);
uint8_t SetProductType(const void* value, bool writeToDB, bool sdk);
uint8_t GetDisplayPrinterIcon(void* value, bool sdk);
uint8_t SetDisplayPrinterIcon(const void* value, bool writeToDB, bool sdk);
uint8_t GetSoftwareRev(void* value, bool sdk);
uint8_t GetTicketRev(void* value, bool sdk);
uint8_t GetLanguageRev(void* value, bool sdk);
uint8_t SetDateFormat(const void* value, bool writeToDB, bool sdk);
uint8_t SetPrintGrossAndParam(const void* value, bool writeToDB, bool sdk);
uint8_t GetHeader(void* value, bool sdk);
uint8_t SetHeader(const void* value, bool writeToDB, bool sdk);
uint8_t GetHeaderLineText(void* value, bool sdk);
uint8_t SetHeaderLineText(const void* value, bool writeToDB, bool sdk);
uint8_t GetS1Close(void* value, bool sdk);
uint8_t SetS1Close(const void* value, bool writeToDB, bool sdk);
uint8_t SetDiagnosticMsgs(const void* value, bool writeToDB, bool sdk);
uint8_t GetDiagnosticMsgs(void* value, bool sdk);
uint8_t GetFactoryKey(void* value, bool sdk);
uint8_t SetFactoryKey(const void* value, bool writeToDB, bool sdk);
uint8_t GetSupplyVoltage(void* value, bool sdk);
uint8_t GetR100_0(void* value, bool sdk);
uint8_t GetR128_6(void* value, bool sdk);
uint8_t SetR100_0(const void* value, bool writeToDB, bool sdk);
uint8_t SetR128_6(const void* value, bool writeToDB, bool sdk);
