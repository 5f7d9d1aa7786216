// Accessors of the register's settings that read or write one record member
// (fields 100-306), with the push of a stored value to the I/O board where
// the board keeps a copy of the setting.
//
// Getter: 50 when the record holding the member is damaged (GetFieldValue
// then hands out the default), else the member's bytes.
//
// Setter: the writing pattern of member_access.h; the settings of the
// weights-and-measures class advance the configuration event counter.
#include "fields/access/register_settings_accessors.h"
#include "fields/access/field_access.h"
#include "fields/access/field_side_effects.h"
#include "fields/access/member_access.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"

// Tables: one row per line, as wide as a row needs.
// clang-format off

namespace {

// The counter goes with the setting, not with the record it lives in: the blank-line settings sit
// in SystemDataRW and still count, while the delivery ticket sits in SystemDataWM and does not.
// Decide it setting by setting when adding a row.
constexpr EventCounter Counter = EventCounter::Configuration;
// Passed to the store helper so that a setting left uncounted says so in its own row.
constexpr EventCounter NoCounter = EventCounter::None;

// The board keeps a copy of these settings: a stored value is sent on, and
// the board's answer does not change the setter's result.
uint8_t Pushed(uint8_t rc, uint16_t field, void* stored)
{
    // The push waits for a store that returned Ok, so a refused value is not sent on from here.
    // The database flag is not passed in, so an accepted value is sent whether or not the caller
    // asked for it to be written.
    if (rc == fieldrc::Ok)
        (void)PushToIOBoard(field, stored);
    return rc;
}

} // namespace

// --- Read-only values --------------------------------------------------------------

uint8_t GetPreviousGross(void* v, bool) { return ReadMember(CalibrationDataRO.Header, &CalibrationDataRO.grossStartQty, 4, v); }
// The sdk flag is unnamed in rows like this because the four bytes are copied alike for host and
// local callers. The header handed over must belong to the record that holds the member, since the
// damage check rests on it.
uint8_t GetPreviousNet(void* v, bool) { return ReadMember(CalibrationDataRO.Header, &CalibrationDataRO.netStartQty, 4, v); }
uint8_t GetLastGrossQty(void* v, bool) { return ReadMember(CalibrationDataRO.Header, &CalibrationDataRO.lastGrossQty, 4, v); }
uint8_t GetLastNetQty(void* v, bool) { return ReadMember(CalibrationDataRO.Header, &CalibrationDataRO.lastNetQty, 4, v); }
uint8_t GetLastDeliveryQty(void* v, bool) { return ReadMember(CalibrationDataRO.Header, &CalibrationDataRO.lastDeliveryQty, 4, v); }
// The length is written apart from the address, so a change of the member's type needs the 4
// changed with it.
uint8_t GetMaxRawPressureFlowRate(void* v, bool) { return ReadMember(IOBoardDataRW.Header, &IOBoardDataRW.maxdPFlowRate, 4, v); }
// A real goes through ReadReal with the sdk flag, because its form in the caller's buffer depends
// on who asks; the raw copies above have one form.
uint8_t GetAverageTemp(void* v, bool sdk) { return ReadReal(IOBoardDataRW.Header, IOBoardDataRW.avgTemperature, v, sdk); }
// This value and its flow rate come from the same record but not in the same way: maxdP follows
// the sdk flag, maxdPFlowRate is handed out as four raw bytes.
uint8_t GetMaxCorrectedPressure(void* v, bool sdk) { return ReadReal(IOBoardDataRW.Header, IOBoardDataRW.maxdP, v, sdk); }
uint8_t GetMassRemaining(void* v, bool) { return ReadMember(IOBoardDataRW.Header, &IOBoardDataRW.massPresetRemaining, 4, v); }

// --- SystemDataRW ----------------------------------------------------------------------

uint8_t GetQVRNode(void* v, bool) { return ReadMember(SystemDataRW.Header, &SystemDataRW.qvpNode, 2, v); }
// 17 is the size ReadText works to: sixteen characters and the terminator.
uint8_t GetShiftPassword(void* v, bool) { return ReadText(SystemDataRW.Header, SystemDataRW.shiftPassword, 17, v); }
uint8_t GetCustomerID(void* v, bool) { return ReadText(SystemDataRW.Header, SystemDataRW.customerID, 17, v); }
uint8_t GetUsePassword(void* v, bool) { return ReadMember(SystemDataRW.Header, &SystemDataRW.useShiftPassword, 1, v); }
// The usual row of an integer setter: the header to check, the member to write, the caller's
// value, the lowest and highest value accepted, the database flag, the function that commits the
// record, and the counter. Header, member and commit function must name the same record, or the
// change is made in one record and another is committed. Here 0, 1 and 2 are accepted and 3 is
// refused.
uint8_t SetUsePassword(const void* v, bool w, bool) { return StoreInteger<uint8_t>(SystemDataRW.Header, &SystemDataRW.useShiftPassword, v, 0, 2, w, UpdateSystemDataRW, NoCounter); }
uint8_t GetUseCustomer(void* v, bool) { return ReadMember(SystemDataRW.Header, &SystemDataRW.useCustomerID, 1, v); }
// One choice fewer than the password setting: 2 passes in SetUsePassword and is refused here.
uint8_t SetUseCustomer(const void* v, bool w, bool) { return StoreInteger<uint8_t>(SystemDataRW.Header, &SystemDataRW.useCustomerID, v, 0, 1, w, UpdateSystemDataRW, NoCounter); }
uint8_t GetTimeFormat(void* v, bool) { return ReadMember(SystemDataRW.Header, &SystemDataRW.timeFormat, 1, v); }
uint8_t GetPresetRequired(void* v, bool) { return ReadMember(SystemDataRW.Header, &SystemDataRW.presetRequired, 1, v); }
uint8_t GetMenuAccessProtection(void* v, bool) { return ReadMember(SystemDataRW.Header, &SystemDataRW.menuAccessProtection, 1, v); }
// Three levels, 0 to 2. The value is checked and kept as a plain byte; nothing in this row acts on
// the level.
uint8_t SetMenuAccessProtection(const void* v, bool w, bool) { return StoreInteger<uint8_t>(SystemDataRW.Header, &SystemDataRW.menuAccessProtection, v, 0, 2, w, UpdateSystemDataRW, NoCounter); }
uint8_t GetBlankLinesBeforeTicket(void* v, bool) { return ReadMember(SystemDataRW.Header, &SystemDataRW.blankLinesBeforeTicket, 1, v); }
// 20 is accepted and 21 refused. The setting counts as a configuration event although its record
// is SystemDataRW, whose other setters here pass NoCounter.
uint8_t SetBlankLinesBeforeTicket(const void* v, bool w, bool) { return StoreInteger<uint8_t>(SystemDataRW.Header, &SystemDataRW.blankLinesBeforeTicket, v, 0, 20, w, UpdateSystemDataRW, Counter); }
uint8_t GetBlankLinesAfterTicket(void* v, bool) { return ReadMember(SystemDataRW.Header, &SystemDataRW.blankLinesAfterTicket, 1, v); }
// Checked apart from the lines before the ticket: 20 before and 20 after are both accepted, since
// neither row looks at the other member.
uint8_t SetBlankLinesAfterTicket(const void* v, bool w, bool) { return StoreInteger<uint8_t>(SystemDataRW.Header, &SystemDataRW.blankLinesAfterTicket, v, 0, 20, w, UpdateSystemDataRW, Counter); }
// Each kind of preset has its own byte, so the four are read independently, but they share
// SystemDataRW: when that record is damaged all four answer 50.
uint8_t GetGrossPresetsAllowed(void* v, bool) { return ReadMember(SystemDataRW.Header, &SystemDataRW.grossPresetsAllowed, 1, v); }
uint8_t GetNetPresetsAllowed(void* v, bool) { return ReadMember(SystemDataRW.Header, &SystemDataRW.netPresetsAllowed, 1, v); }
uint8_t GetMassPresetsAllowed(void* v, bool) { return ReadMember(SystemDataRW.Header, &SystemDataRW.massPresetsAllowed, 1, v); }
uint8_t GetPricePresetsAllowed(void* v, bool) { return ReadMember(SystemDataRW.Header, &SystemDataRW.pricePresetsAllowed, 1, v); }
// A shorter text than the passwords and names: eleven bytes, so ten characters and the terminator.
uint8_t GetMaintenanceKey(void* v, bool) { return ReadText(SystemDataRW.Header, SystemDataRW.maintenanceKey, 11, v); }

// --- SystemDataWM ----------------------------------------------------------------------

uint8_t GetJurisdiction(void* v, bool) { return ReadMember(SystemDataWM.Header, &SystemDataWM.jurisdiction, 1, v); }
// Codes 0 to 3. The commit function is now UpdateSystemDataWM, to match the record; a row copied
// from the section above must have it changed too.
uint8_t SetJurisdiction(const void* v, bool w, bool) { return StoreInteger<uint8_t>(SystemDataWM.Header, &SystemDataWM.jurisdiction, v, 0, 3, w, UpdateSystemDataWM, Counter); }
uint8_t GetDeliveryTicket(void* v, bool) { return ReadMember(SystemDataWM.Header, &SystemDataWM.deliveryTicket, 1, v); }
// Thirteen choices, 0 to 12. It passes NoCounter, unlike the print switches around it, so a change
// of ticket leaves the configuration counter where it was.
uint8_t SetDeliveryTicket(const void* v, bool w, bool) { return StoreInteger<uint8_t>(SystemDataWM.Header, &SystemDataWM.deliveryTicket, v, 0, 12, w, UpdateSystemDataWM, NoCounter); }
uint8_t GetPrintMultipleDeliveries(void* v, bool) { return ReadMember(SystemDataWM.Header, &SystemDataWM.printMultipleDeliveries, 1, v); }
// The print switches are separate bytes limited to 0 and 1, and one call changes one of them.
// Changing three switches therefore takes three calls, each with its own commit and count.
uint8_t SetPrintMultipleDeliveries(const void* v, bool w, bool) { return StoreInteger<uint8_t>(SystemDataWM.Header, &SystemDataWM.printMultipleDeliveries, v, 0, 1, w, UpdateSystemDataWM, Counter); }
uint8_t GetPrintAverageFlowRate(void* v, bool) { return ReadMember(SystemDataWM.Header, &SystemDataWM.printAverageFlowRate, 1, v); }
uint8_t SetPrintAverageFlowRate(const void* v, bool w, bool) { return StoreInteger<uint8_t>(SystemDataWM.Header, &SystemDataWM.printAverageFlowRate, v, 0, 1, w, UpdateSystemDataWM, Counter); }
uint8_t GetPrintAverageTemperature(void* v, bool) { return ReadMember(SystemDataWM.Header, &SystemDataWM.printAverageTemperature, 1, v); }
uint8_t SetPrintAverageTemperature(const void* v, bool w, bool) { return StoreInteger<uint8_t>(SystemDataWM.Header, &SystemDataWM.printAverageTemperature, v, 0, 1, w, UpdateSystemDataWM, Counter); }
uint8_t GetHoseStuffingOption(void* v, bool) { return ReadMember(SystemDataWM.Header, &SystemDataWM.hoseStuffingOption, 1, v); }
// Limited to 0 and 1 and counted like the print switches, though it is no print setting.
uint8_t SetHoseStuffingOption(const void* v, bool w, bool) { return StoreInteger<uint8_t>(SystemDataWM.Header, &SystemDataWM.hoseStuffingOption, v, 0, 1, w, UpdateSystemDataWM, Counter); }
uint8_t GetPrintGrossQty(void* v, bool) { return ReadMember(SystemDataWM.Header, &SystemDataWM.printGrossQty, 1, v); }
uint8_t GetPrintCompParam(void* v, bool) { return ReadMember(SystemDataWM.Header, &SystemDataWM.printCompParam, 1, v); }
uint8_t GetPrintAverageDensity(void* v, bool) { return ReadMember(SystemDataWM.Header, &SystemDataWM.printAverageDensity, 1, v); }
uint8_t SetPrintAverageDensity(const void* v, bool w, bool) { return StoreInteger<uint8_t>(SystemDataWM.Header, &SystemDataWM.printAverageDensity, v, 0, 1, w, UpdateSystemDataWM, Counter); }
uint8_t GetPrintMass(void* v, bool) { return ReadMember(SystemDataWM.Header, &SystemDataWM.printMass, 1, v); }
uint8_t SetPrintMass(const void* v, bool w, bool) { return StoreInteger<uint8_t>(SystemDataWM.Header, &SystemDataWM.printMass, v, 0, 1, w, UpdateSystemDataWM, Counter); }
// The member is not declared as plain char, hence the cast. Four bytes are three characters and
// the terminator, which agrees with the limit of three in the setter below.
uint8_t GetMonetaryUOM(void* v, bool) { return ReadText(SystemDataWM.Header, reinterpret_cast<const char*>(SystemDataWM.monetaryUOM), 4, v); }
// The currency symbol: at most three characters, copied no further than its
// member, whatever the caller's buffer holds after them.
uint8_t SetMonetaryUOM(const void* v, bool w, bool) { return StoreText(SystemDataWM.Header, reinterpret_cast<char*>(SystemDataWM.monetaryUOM), sizeof SystemDataWM.monetaryUOM, v, 0, 3, w, UpdateSystemDataWM); }

// --- IOBoardDataWM ---------------------------------------------------------------------

uint8_t GetShutdownPressure(void* v, bool sdk) { return ReadReal(IOBoardDataWM.Header, IOBoardDataWM.dPShutdownPressure, v, sdk); }
// The sdk flag is used on the way in as well, so the same form must be used for writing and
// reading. The limits apply to the value after it is taken from the buffer: 45.5 is accepted, 60
// is refused.
uint8_t SetShutdownPressure(const void* v, bool w, bool sdk) { return StoreReal(IOBoardDataWM.Header, IOBoardDataWM.dPShutdownPressure, v, sdk, 0, 59.9, w, UpdateIOBoardDataWM, Counter); }
uint8_t GetMaxFilterFlowRate(void* v, bool sdk) { return ReadReal(IOBoardDataWM.Header, IOBoardDataWM.maxFilterFlowRate, v, sdk); }
// The upper limit is 9999.99 as single precision holds it. With 9999.99 written here in double
// precision, an entry of 9999.99 that had passed through a float would arrive 0.000234375 too high
// and be refused.
uint8_t SetMaxFilterFlowRate(const void* v, bool w, bool sdk) { return StoreReal(IOBoardDataWM.Header, IOBoardDataWM.maxFilterFlowRate, v, sdk, 0, 9999.990234375, w, UpdateIOBoardDataWM, Counter); }
uint8_t GetIOBoardName(void* v, bool) { return ReadText(IOBoardDataWM.Header, IOBoardDataWM.ioBoardName, 17, v); }
// Two bounds are given: the size of the member, and the 0 to 16 characters accepted. An empty name
// passes, and sixteen characters still leave room for the terminator in the 17 bytes the getter
// reads.
uint8_t SetIOBoardName(const void* v, bool w, bool) { return StoreText(IOBoardDataWM.Header, IOBoardDataWM.ioBoardName, sizeof IOBoardDataWM.ioBoardName, v, 0, 16, w, UpdateIOBoardDataWM); }
uint8_t GetPulserType(void* v, bool) { return ReadMember(IOBoardDataWM.Header, &IOBoardDataWM.pulserType, 1, v); }
// The store is an argument of Pushed, so it is finished before the push starts. The push gets the
// address of the record's member and not the caller's buffer, so the board receives what was
// stored: a 2 is stored, returns Ok and is sent as 2, while a 5 is refused and nothing is sent.
uint8_t SetPulserType(const void* v, bool w, bool) { return Pushed(StoreInteger<uint8_t>(IOBoardDataWM.Header, &IOBoardDataWM.pulserType, v, 0, 4, w, UpdateIOBoardDataWM, Counter), QVRF_PulserType, &IOBoardDataWM.pulserType); }
uint8_t GetPulserBehavior(void* v, bool) { return ReadMember(IOBoardDataWM.Header, &IOBoardDataWM.pulserBehavior, 1, v); }
// The board knows this setting by the field number QVRF_PulserBetweenDeliveries, although the
// member is called pulserBehavior. The number and the address must stay a pair, as they tell the
// board which setting the byte belongs to.
uint8_t SetPulserBehavior(const void* v, bool w, bool) { return Pushed(StoreInteger<uint8_t>(IOBoardDataWM.Header, &IOBoardDataWM.pulserBehavior, v, 0, 3, w, UpdateIOBoardDataWM, Counter), QVRF_PulserBetweenDeliveries, &IOBoardDataWM.pulserBehavior); }
uint8_t GetLowFlowTimer(void* v, bool) { return ReadMember(IOBoardDataWM.Header, &IOBoardDataWM.lowFlowTimer, 2, v); }
// The type int16_t matches the two bytes the getter copies. The limit of 15 would fit in one byte,
// but a caller must still supply two.
uint8_t SetLowFlowTimer(const void* v, bool w, bool) { return StoreInteger<int16_t>(IOBoardDataWM.Header, &IOBoardDataWM.lowFlowTimer, v, 0, 15, w, UpdateIOBoardDataWM, Counter); }
uint8_t GetHighFlowTimer(void* v, bool) { return ReadMember(IOBoardDataWM.Header, &IOBoardDataWM.highFlowTimer, 2, v); }
// The limits are constants, so this timer is not compared with the low-flow one: a high-flow 3
// beside a low-flow 10 is accepted.
uint8_t SetHighFlowTimer(const void* v, bool w, bool) { return StoreInteger<int16_t>(IOBoardDataWM.Header, &IOBoardDataWM.highFlowTimer, v, 0, 15, w, UpdateIOBoardDataWM, Counter); }
uint8_t GetValveLogicType(void* v, bool) { return ReadMember(IOBoardDataWM.Header, &IOBoardDataWM.valveLogicType, 1, v); }
// It shares the record of the pulser settings but is not wrapped in Pushed, so this row sends
// nothing to the board itself.
uint8_t SetValveLogicType(const void* v, bool w, bool) { return StoreInteger<uint8_t>(IOBoardDataWM.Header, &IOBoardDataWM.valveLogicType, v, 0, 2, w, UpdateIOBoardDataWM, Counter); }
uint8_t GetDensityMinFlowRate(void* v, bool) { return ReadMember(IOBoardDataWM.Header, &IOBoardDataWM.densityMinFlowRate, 4, v); }
// A whole number in four bytes, not a real, so the sdk flag plays no part. 999998 is accepted and
// 999999 refused.
uint8_t SetDensityMinFlowRate(const void* v, bool w, bool) { return StoreInteger<int32_t>(IOBoardDataWM.Header, &IOBoardDataWM.densityMinFlowRate, v, 0, 999998, w, UpdateIOBoardDataWM, Counter); }
uint8_t GetHEPCVInUse(void* v, bool) { return ReadMember(IOBoardDataWM.Header, &IOBoardDataWM.hepcvInUse, 1, v); }
// Sent to the board after a good store, as the pulser settings are; both 0 and 1 are sent, so
// switching it off reaches the board too.
uint8_t SetHEPCVInUse(const void* v, bool w, bool) { return Pushed(StoreInteger<uint8_t>(IOBoardDataWM.Header, &IOBoardDataWM.hepcvInUse, v, 0, 1, w, UpdateIOBoardDataWM, Counter), QVRF_HEPCVInUse, &IOBoardDataWM.hepcvInUse); }
uint8_t GetMeterQmin(void* v, bool) { return ReadMember(IOBoardDataWM.Header, &IOBoardDataWM.Qmin, 4, v); }
// Same form as Qmin: four raw bytes, with no check here that the two are in order.
uint8_t GetMeterQmax(void* v, bool) { return ReadMember(IOBoardDataWM.Header, &IOBoardDataWM.Qmax, 4, v); }

// --- IOBoardDataRW and CalibrationDataRW ---------------------------------------------------

uint8_t GetMultipleSiteDelivery(void* v, bool) { return ReadMember(IOBoardDataRW.Header, &IOBoardDataRW.multipleSiteDelivery, 1, v); }
// IOBoardDataRW has its own commit function; the similar name UpdateIOBoardDataWM would commit the
// other record.
uint8_t SetMultipleSiteDelivery(const void* v, bool w, bool) { return StoreInteger<uint8_t>(IOBoardDataRW.Header, &IOBoardDataRW.multipleSiteDelivery, v, 0, 1, w, UpdateIOBoardDataRW, NoCounter); }
uint8_t GetMassUOM(void* v, bool) { return ReadMember(IOBoardDataRW.Header, &IOBoardDataRW.massUOM, 1, v); }
uint8_t SetMassUOM(const void* v, bool w, bool) { return StoreInteger<uint8_t>(IOBoardDataRW.Header, &IOBoardDataRW.massUOM, v, 0, 1, w, UpdateIOBoardDataRW, NoCounter); }
uint8_t GetDensityUOM(void* v, bool) { return ReadMember(IOBoardDataRW.Header, &IOBoardDataRW.densityUOM, 1, v); }
// Eight codes, 0 to 7, against two for the mass unit. Storing a new unit changes this byte alone;
// no stored density is converted in this row.
uint8_t SetDensityUOM(const void* v, bool w, bool) { return StoreInteger<uint8_t>(IOBoardDataRW.Header, &IOBoardDataRW.densityUOM, v, 0, 7, w, UpdateIOBoardDataRW, NoCounter); }
uint8_t GetFuelingScreenColor(void* v, bool) { return ReadMember(CalibrationDataRW.Header, &CalibrationDataRW.fuelingScreenColor, 1, v); }
// Sixteen colours, 0 to 15. The setting lives in CalibrationDataRW, so damage to that record makes
// the colour unreadable as well.
uint8_t SetFuelingScreenColor(const void* v, bool w, bool) { return StoreInteger<uint8_t>(CalibrationDataRW.Header, &CalibrationDataRW.fuelingScreenColor, v, 0, 15, w, UpdateCalibrationDataRW, NoCounter); }
// Read as a real in the form sdk asks for, unlike the two flow rates below, which come from the
// same record as raw bytes.
uint8_t GetPulseOutputFrequency(void* v, bool sdk) { return ReadReal(CalibrationDataRW.Header, CalibrationDataRW.pulseOutputFreq, v, sdk); }
uint8_t GetAux1FlowRateToggle(void* v, bool) { return ReadMember(CalibrationDataRW.Header, &CalibrationDataRW.aux1ToggleFlowRate, 4, v); }
uint8_t GetAux2FlowRateToggle(void* v, bool) { return ReadMember(CalibrationDataRW.Header, &CalibrationDataRW.aux2ToggleFlowRate, 4, v); }
