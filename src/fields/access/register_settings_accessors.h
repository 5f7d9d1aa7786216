// Accessors of the register's settings and live values: the shift, decimal,
// linearisation, user key and reset fields (16, 39, 55, 72, 73, 82) and the
// fields 100-306 (the price and mass presets and the mass excepted), with the
// push of the remote-display value to a sensor board.
//
// Getters and setters follow the member pattern of member_access.h; the ones
// that do more say so at their definition.
#pragma once

#include <cstdint>

// The ticket footer line selected by field 302 for field 303 (0-7).
extern uint8_t FooterIX;
// True when the last delivery command came from the register's own screens
// (initially true), false when it came from a host. A write of Yes to field
// 16 sets it: true for a local write, false for a host write.
extern bool RegisterCommand;

// Sends the remote-display value (field 358: 0 the quantity, 1 the flow rate)
// to the sensor board at node device: 210 when it is off line, 50 when
// IOBoardDataRW is damaged, else the failing read's or the board's result.
uint8_t UpdateRemoteDisplayImage(uint8_t device);

// The accessors share two shapes, one to read and one to write, so that they can be called alike.
// The buffer is untyped and carries no length: the caller must know the width of the field and
// provide that many bytes. The result is a field result code, to be checked before the buffer is
// used.
uint8_t GetClearShift(void* value, bool sdk);
uint8_t SetClearShift(const void* value, bool writeToDB, bool sdk);
// The meter's decimals limit the inventory decimals a host may choose: when they are 2,
// SetInventoryDecimals refuses the host's 3 but takes its 0, which stands for two decimals.
uint8_t SetDecimals(const void* value, bool writeToDB, bool sdk);
uint8_t GetLinearize(void* value, bool sdk);
uint8_t SetLinearize(const void* value, bool writeToDB, bool sdk);
uint8_t GetUserKey(void* value, bool sdk);
uint8_t SetUserKey(const void* value, bool writeToDB, bool sdk);
uint8_t GetSecurity(void* value, bool sdk);
uint8_t SetSecurity(const void* value, bool writeToDB, bool sdk);
uint8_t GetQVRReset(void* value, bool sdk);
uint8_t SetQVRReset(const void* value, bool writeToDB, bool sdk);

// Fills four bytes, in the same form for host and local callers.
uint8_t GetPreviousGross(void* value, bool sdk);
uint8_t GetPreviousNet(void* value, bool sdk);
// Fills two bytes, so a one-byte buffer is too small.
uint8_t GetQVRNode(void* value, bool sdk);
uint8_t SetQVRNode(const void* value, bool writeToDB, bool sdk);
// Provide 17 bytes for the text, as for the customer ID.
uint8_t GetShiftPassword(void* value, bool sdk);
uint8_t SetShiftPassword(const void* value, bool writeToDB, bool sdk);
uint8_t GetCustomerID(void* value, bool sdk);
uint8_t SetCustomerID(const void* value, bool writeToDB, bool sdk);
uint8_t GetUsePassword(void* value, bool sdk);
// Takes one byte from 0 to 2; the customer switch next to it stops at 1.
uint8_t SetUsePassword(const void* value, bool writeToDB, bool sdk);
uint8_t GetUseCustomer(void* value, bool sdk);
uint8_t SetUseCustomer(const void* value, bool writeToDB, bool sdk);
uint8_t GetMaxRawPressure(void* value, bool sdk);
// Four raw bytes whatever sdk says, unlike GetMaxCorrectedPressure, which follows the flag.
uint8_t GetMaxRawPressureFlowRate(void* value, bool sdk);
uint8_t GetShutdownPressure(void* value, bool sdk);
// Pass the same sdk flag as for the getter, since it decides how the real in the buffer is read.
// Accepted from 0 to 59.9.
uint8_t SetShutdownPressure(const void* value, bool writeToDB, bool sdk);
// A real in the form chosen by sdk, while the two auxiliary flow rates after it are raw four-byte
// values.
uint8_t GetPulseOutputFrequency(void* value, bool sdk);
uint8_t SetPulseOutputFrequency(const void* value, bool writeToDB, bool sdk);
uint8_t GetAux1FlowRateToggle(void* value, bool sdk);
uint8_t SetAux1FlowRateToggle(const void* value, bool writeToDB, bool sdk);
uint8_t GetAux2FlowRateToggle(void* value, bool sdk);
uint8_t SetAux2FlowRateToggle(const void* value, bool writeToDB, bool sdk);
uint8_t GetAvgFlowRate(void* value, bool sdk);
uint8_t GetCompFlowRate(void* value, bool sdk);
uint8_t GetAverageTemp(void* value, bool sdk);
uint8_t GetMaxFilterFlowRate(void* value, bool sdk);
// A real up to 9999.99, with sdk giving its form. A change advances the configuration counter.
uint8_t SetMaxFilterFlowRate(const void* value, bool writeToDB, bool sdk);
uint8_t GetMaxCorrectedPressure(void* value, bool sdk);
uint8_t GetIOBoardUID(void* value, bool sdk);
uint8_t GetIOBoardName(void* value, bool sdk);
// Up to 16 characters; an empty name is accepted. Reading it back needs 17 bytes.
uint8_t SetIOBoardName(const void* value, bool writeToDB, bool sdk);
uint8_t SetIOBoardNode(const void* value, bool writeToDB, bool sdk);
uint8_t GetPulserType(void* value, bool sdk);
// An accepted value also goes to the I/O board. The result reports the store alone, so Ok does not
// tell that the board has taken the value.
uint8_t SetPulserType(const void* value, bool writeToDB, bool sdk);
uint8_t GetMultipleSiteDelivery(void* value, bool sdk);
uint8_t SetMultipleSiteDelivery(const void* value, bool writeToDB, bool sdk);
// The last quantities come from CalibrationDataRO, four bytes each, and so do the two previous
// ones; damage to that record makes all five answer 50.
uint8_t GetLastGrossQty(void* value, bool sdk);
uint8_t GetLastNetQty(void* value, bool sdk);
uint8_t GetLastDeliveryQty(void* value, bool sdk);
uint8_t GetTimeFormat(void* value, bool sdk);
uint8_t SetTimeFormat(const void* value, bool writeToDB, bool sdk);
uint8_t GetMonetaryPrecision(void* value, bool sdk);
uint8_t SetMonetaryPrecision(const void* value, bool writeToDB, bool sdk);
// Four raw bytes, as for Qmax, from the record that also holds the pulser and valve settings.
uint8_t GetMeterQmin(void* value, bool sdk);
uint8_t SetMeterQmin(const void* value, bool writeToDB, bool sdk);
uint8_t GetMeterQmax(void* value, bool sdk);
uint8_t SetMeterQmax(const void* value, bool writeToDB, bool sdk);
uint8_t GetJurisdiction(void* value, bool sdk);
// One byte from 0 to 3; a change is counted as a configuration event.
uint8_t SetJurisdiction(const void* value, bool writeToDB, bool sdk);
uint8_t GetPresetRequired(void* value, bool sdk);
uint8_t SetPresetRequired(const void* value, bool writeToDB, bool sdk);
uint8_t GetPulserBehavior(void* value, bool sdk);
// Has the same double effect as SetPulserType: the record first, then the board if the store was
// Ok. Accepted from 0 to 3.
uint8_t SetPulserBehavior(const void* value, bool writeToDB, bool sdk);
uint8_t GetFuelingScreenColor(void* value, bool sdk);
uint8_t SetFuelingScreenColor(const void* value, bool writeToDB, bool sdk);
uint8_t GetLowFlowTimer(void* value, bool sdk);
// Reads two bytes from the buffer, although the highest value is 15. A caller holding the number
// in a single byte must widen it first.
uint8_t SetLowFlowTimer(const void* value, bool writeToDB, bool sdk);
uint8_t GetHighFlowTimer(void* value, bool sdk);
uint8_t SetHighFlowTimer(const void* value, bool writeToDB, bool sdk);
uint8_t GetMenuAccessProtection(void* value, bool sdk);
uint8_t SetMenuAccessProtection(const void* value, bool writeToDB, bool sdk);
uint8_t GetDeliveryTicket(void* value, bool sdk);
// One byte from 0 to 12. Unlike the print switches that follow, it leaves the configuration
// counter alone.
uint8_t SetDeliveryTicket(const void* value, bool writeToDB, bool sdk);
uint8_t GetPrintMultipleDeliveries(void* value, bool sdk);
uint8_t SetPrintMultipleDeliveries(const void* value, bool writeToDB, bool sdk);
uint8_t GetPrintAverageFlowRate(void* value, bool sdk);
uint8_t SetPrintAverageFlowRate(const void* value, bool writeToDB, bool sdk);
uint8_t GetPrintAverageTemperature(void* value, bool sdk);
uint8_t SetPrintAverageTemperature(const void* value, bool writeToDB, bool sdk);
uint8_t GetBlankLinesBeforeTicket(void* value, bool sdk);
// One byte from 0 to 20, with the same limits for the lines after the ticket.
uint8_t SetBlankLinesBeforeTicket(const void* value, bool writeToDB, bool sdk);
uint8_t GetBlankLinesAfterTicket(void* value, bool sdk);
uint8_t SetBlankLinesAfterTicket(const void* value, bool writeToDB, bool sdk);
uint8_t GetHoseStuffingOption(void* value, bool sdk);
uint8_t SetHoseStuffingOption(const void* value, bool writeToDB, bool sdk);
uint8_t GetIOBoardVersion(void* value, bool sdk);
uint8_t GetValveLogicType(void* value, bool sdk);
// One byte from 0 to 2, stored and counted without a push to the board.
uint8_t SetValveLogicType(const void* value, bool writeToDB, bool sdk);
uint8_t GetPrintGrossQty(void* value, bool sdk);
uint8_t SetPrintGrossQty(const void* value, bool writeToDB, bool sdk);
uint8_t GetPrintCompParam(void* value, bool sdk);
uint8_t SetPrintCompParam(const void* value, bool writeToDB, bool sdk);
uint8_t GetMassUOM(void* value, bool sdk);
uint8_t SetMassUOM(const void* value, bool writeToDB, bool sdk);
uint8_t GetDensityUOM(void* value, bool sdk);
// One byte from 0 to 7, where the mass unit takes 0 or 1; neither advances the configuration
// counter.
uint8_t SetDensityUOM(const void* value, bool writeToDB, bool sdk);
uint8_t GetDensity(void* value, bool sdk);
uint8_t SetDensity(const void* value, bool writeToDB, bool sdk);
uint8_t GetAverageDensity(void* value, bool sdk);
uint8_t GetDensityMinFlowRate(void* value, bool sdk);
// Reads a four-byte whole number from 0 to 999998, not a real: passing the bytes of a float would
// be taken as a different number.
uint8_t SetDensityMinFlowRate(const void* value, bool writeToDB, bool sdk);
uint8_t GetDensityOffset(void* value, bool sdk);
uint8_t SetDensityOffset(const void* value, bool writeToDB, bool sdk);
uint8_t GetPrintAverageDensity(void* value, bool sdk);
uint8_t SetPrintAverageDensity(const void* value, bool writeToDB, bool sdk);
uint8_t GetPrintMass(void* value, bool sdk);
uint8_t SetPrintMass(const void* value, bool writeToDB, bool sdk);
// Reads a live value of four raw bytes from IOBoardDataRW, so it answers 50 when that record is
// damaged.
uint8_t GetMassRemaining(void* value, bool sdk);
// One byte for each kind of preset; the four settings are read separately from SystemDataRW.
uint8_t GetGrossPresetsAllowed(void* value, bool sdk);
uint8_t SetGrossPresetsAllowed(const void* value, bool writeToDB, bool sdk);
uint8_t GetNetPresetsAllowed(void* value, bool sdk);
uint8_t SetNetPresetsAllowed(const void* value, bool writeToDB, bool sdk);
uint8_t GetMassPresetsAllowed(void* value, bool sdk);
uint8_t SetMassPresetsAllowed(const void* value, bool writeToDB, bool sdk);
uint8_t GetPricePresetsAllowed(void* value, bool sdk);
uint8_t SetPricePresetsAllowed(const void* value, bool writeToDB, bool sdk);
uint8_t GetFooterIX(void* value, bool sdk);
// There is one footer selection for host and local callers, where the tank fields keep TankIX and
// SDKTankIX apart. Choose the line before reading or writing its text, because the text accessors
// take no line number.
uint8_t SetFooterIX(const void* value, bool writeToDB, bool sdk);
uint8_t GetFooterText(void* value, bool sdk);
uint8_t SetFooterText(const void* value, bool writeToDB, bool sdk);
uint8_t GetMonetaryUOM(void* value, bool sdk);
// Up to three characters, and none is accepted too; reading it back takes four bytes with the
// terminator.
uint8_t SetMonetaryUOM(const void* value, bool writeToDB, bool sdk);
// Needs eleven bytes, not the 17 of the other texts.
uint8_t GetMaintenanceKey(void* value, bool sdk);
uint8_t SetMaintenanceKey(const void* value, bool writeToDB, bool sdk);
uint8_t GetHEPCVInUse(void* value, bool sdk);
// Takes 0 or 1, and sends the stored byte on to the I/O board when the store was Ok.
uint8_t SetHEPCVInUse(const void* value, bool writeToDB, bool sdk);
