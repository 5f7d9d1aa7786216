// The general settings among the analog-port fields: one member each, with
// the code-space CRC text, the rounding of the linearisation step and the
// linearisation it sends back to set-up.
#include "fields/access/register_general_settings_accessors.h"

#include "fields/access/field_access.h"
#include "fields/access/member_access.h"
#include "fields/records/persistent_records.h"
#include "foundation/util/fixed_point.h"
#include "foundation/util/string_helpers.h"

char KD7000CRCOrg[33] = {};

namespace {

constexpr EventCounter NoCounter = EventCounter::None;
constexpr uint8_t LinearizeSetup = 1;
constexpr uint8_t LinearStepDecimals = 2;
constexpr double MaxLinearStep = 1.0;
constexpr int64_t MinAirValue = 10;
constexpr int64_t MaxAirValue = 90;
constexpr char MissingCRC[] = "<Missing CRC>";

}  // namespace

// Tables: one row per line, as wide as a row needs.
// clang-format off

uint8_t GetNetworkOperationMode(void* v, bool) { return ReadMember(SystemDataRW.Header, &SystemDataRW.networkOperationMode, 1, v); }
uint8_t SetNetworkOperationMode(const void* v, bool w, bool) { return StoreInteger<uint8_t>(SystemDataRW.Header, &SystemDataRW.networkOperationMode, v, 0, 2, w, UpdateSystemDataRW, NoCounter); }
uint8_t GetAffectOfQVRHost(void* v, bool) { return ReadMember(SystemDataRW.Header, &SystemDataRW.affectOfQVRHost, 1, v); }
uint8_t SetAffectOfQVRHost(const void* v, bool w, bool) { return StoreInteger<uint8_t>(SystemDataRW.Header, &SystemDataRW.affectOfQVRHost, v, 0, 2, w, UpdateSystemDataRW, NoCounter); }
uint8_t GetBTOperationMode(void* v, bool) { return ReadMember(SystemDataRW.Header, &SystemDataRW.btOperationMode, 1, v); }
uint8_t SetBTOperationMode(const void* v, bool w, bool) { return StoreInteger<uint8_t>(SystemDataRW.Header, &SystemDataRW.btOperationMode, v, 0, 1, w, UpdateSystemDataRW, NoCounter); }
uint8_t GetPricePresetsTarget(void* v, bool) { return ReadMember(SystemDataWM.Header, &SystemDataWM.pricePresetsTarget, 1, v); }
uint8_t SetPricePresetsTarget(const void* v, bool w, bool) { return StoreInteger<uint8_t>(SystemDataWM.Header, &SystemDataWM.pricePresetsTarget, v, 0, 1, w, UpdateSystemDataWM, NoCounter); }
uint8_t GetSmartPumpShutdownValue(void* v, bool) { return ReadMember(IOBoardDataWM.Header, &IOBoardDataWM.airShutdownValue, 2, v); }
uint8_t SetSmartPumpShutdownValue(const void* v, bool w, bool) { return StoreInteger<int16_t>(IOBoardDataWM.Header, &IOBoardDataWM.airShutdownValue, v, MinAirValue, MaxAirValue, w, UpdateIOBoardDataWM, EventCounter::Configuration); }
uint8_t GetMaxDeltaLinearError(void* v, bool sdk) { return ReadReal(CalibrationDataWM.Header, CalibrationDataWM.maxDeltaLinearError, v, sdk); }

// clang-format on

uint8_t GetCodeSpaceCRC(void* v, bool)
{
    auto* text = static_cast<char*>(v);
    strncpy0(text, KD7000CRCOrg[0] != '\0' ? KD7000CRCOrg : MissingCRC, sizeof KD7000CRCOrg);
    return fieldrc::Ok;
}

// The step is kept to two decimals. A new step leaves the product's table to
// be checked again: linearisation goes back to set-up.
uint8_t SetMaxDeltaLinearError(const void* v, bool w, bool sdk)
{
    if (Damaged(CalibrationDataWM.Header))
        return fieldrc::DamagedRecord;
    const double step = TakeReal(v, sdk);
    if (!(step >= 0.0 && step <= MaxLinearStep))
        return fieldrc::OutOfRange;
    CalibrationDataWM.maxDeltaLinearError = xpToFP(fpToXP(step, LinearStepDecimals));
    CalibrationDataWM.linearize = LinearizeSetup;
    return FinishStore(w, UpdateCalibrationDataWM, EventCounter::Calibration);
}
