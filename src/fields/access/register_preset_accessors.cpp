// Accessors of the presets: the gross and net presets (5, 6), the price
// preset (192) and the mass preset (296), which all end in a quantity preset
// the I/O board stops the delivery at; the preset type (27), the presets
// allowed (85) and what remains of each preset (92, 93, 401).
//
// Between deliveries a preset is only stored. During a delivery a new preset
// counts from where the delivery started, so the board is sent the target
// (the preset plus that start) and the register-state bits say which preset
// is running.
#include <cmath>

#include "fields/access/delivery_arithmetic.h"
#include "fields/access/field_access.h"
#include "fields/access/member_access.h"
#include "fields/access/register_product_accessors.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"

namespace {

constexpr uint8_t kYes = 0;
constexpr uint8_t kNo = 1;
constexpr uint8_t kLastPresetType = 4;
constexpr uint8_t kLastPresetsAllowed = 4;
constexpr uint8_t kPresetsGross = 1;
constexpr uint8_t kPresetsNet = 2;
constexpr uint8_t kPresetsBoth = 3;
constexpr int32_t kMaxMassPreset = 10000000;
constexpr double kMaxPricePreset = 99999.99;
constexpr uint8_t kNoPresetQty = 115;

// What tells the gross preset from the net one.
struct QuantityPreset {
    uint16_t field;
    int32_t CalibrationDataRWStructure::*preset;
    int32_t CalibrationDataROStructure::*quantity;
    int32_t IOBoardDataRWStructure::*target;
    int32_t IOBoardDataRWStructure::*remaining;
    uint32_t runningBit;   // register state: this preset is running
    uint32_t clearOnSet;   // register state bits cleared by a new preset
    uint32_t clearOnZero;  // register state bits cleared when the preset goes
    uint32_t statusMask;   // board status bits of this preset
    uint32_t statusDone;   // the value of those bits once the board stopped
};

const QuantityPreset Gross{QVRF_GrossPreset,
                           &CalibrationDataRWStructure::grossPreset,
                           &CalibrationDataROStructure::grossQty,
                           &IOBoardDataRWStructure::grossPresetTarget,
                           &IOBoardDataRWStructure::grossPresetRemaining,
                           0x200u,
                           0x8C0u,
                           0xAC0u,
                           0x50000000u,
                           0x40000000u};
const QuantityPreset Net{QVRF_NetPreset,
                         &CalibrationDataRWStructure::netPreset,
                         &CalibrationDataROStructure::netQty,
                         &IOBoardDataRWStructure::netPresetTarget,
                         &IOBoardDataRWStructure::netPresetRemaining,
                         0x400u,
                         0x10C0u,
                         0x14C0u,
                         0xA0000000u,
                         0x80000000u};

bool deliveryActive() { return (IOBoardDataRW.registerState & REG_DELIVERY_ACTIVE) != 0; }

// Whether the other quantity preset, which makes this one optional, is set.
bool otherPresetSet(const QuantityPreset& kind)
{
    if (kind.field == QVRF_GrossPreset)
        return CalibrationDataWM.compType != 0 && CalibrationDataRW.netPreset != 0;
    return CalibrationDataRW.grossPreset != 0;
}

uint8_t setQuantityPreset(const QuantityPreset& kind, const void* v, bool w)
{
    if (Damaged(CalibrationDataRW.Header) || Damaged(IOBoardDataRW.Header) || Damaged(SystemDataWM.Header)
        || Damaged(SystemDataRW.Header))
        return fieldrc::DamagedRecord;
    const int32_t value = Take<int32_t>(v);
    const bool active = deliveryActive();
    int32_t start = 0;
    int64_t lowest = 0;
    if (active) {
        if (Damaged(CalibrationDataRO.Header))
            return fieldrc::DamagedRecord;
        const bool running = (IOBoardDataRW.registerState & kind.runningBit) != 0
            && (IOBoardDataRW.status & kind.statusMask) != kind.statusDone;
        const int32_t quantity = CalibrationDataRO.*kind.quantity;
        if (running || SystemDataRW.presetType != kPresetTypeMultiple) {
            start = IOBoardDataRW.*kind.target - CalibrationDataRW.*kind.preset;
            lowest = int64_t{quantity} + CalibrationDataRW.*kind.preset - IOBoardDataRW.*kind.target;
        } else {
            start = quantity;
        }
    }
    if (Damaged(CalibrationDataWM.Header))
        return fieldrc::DamagedRecord;
    const uint8_t unit = SystemDataWM.volumeUOM < std::size(MaxQty) ? SystemDataWM.volumeUOM : 0;
    const bool accepted =
        value >= lowest || (value == 0 && !active) || SystemDataRW.presetRequired == kNo || otherPresetSet(kind);
    // A negative preset is never a quantity to deliver.
    if (!accepted || value < 0 || value > MaxQty[unit])
        return fieldrc::OutOfRange;

    CalibrationDataRW.*kind.preset = value;
    CalibrationDataRW.pricePreset = 0.0;
    CalibrationDataRW.pricePresetRemaining = 0.0;
    uint8_t rc = FinishStore(w, UpdateCalibrationDataRW, EventCounter::None);
    if (rc != fieldrc::Ok)
        return rc;
    if (!active) {
        IOBoardDataRW.*kind.remaining = value;
        return fieldrc::Ok;
    }

    IOBoardDataRW.registerState &= ~kind.clearOnSet;
    if (value != 0) {
        IOBoardDataRW.*kind.target = value + start;
        IOBoardDataRW.registerState |= kind.runningBit;
    } else {
        IOBoardDataRW.*kind.target = 0;
        IOBoardDataRW.*kind.remaining = 0;
        IOBoardDataRW.registerState &= ~kind.clearOnZero;
    }
    int32_t target = IOBoardDataRW.*kind.target;
    rc = PushToIOBoard(kind.field, &target);
    if (rc == fieldrc::Ok) {
        IOBoardDataRW.status &= ~kind.statusMask;
        rc = UpdateIOBoardDataRW();
    }
    return rc;
}

}  // namespace

uint8_t GetGrossPreset(void* v, bool)
{
    return ReadMember(CalibrationDataRW.Header, &CalibrationDataRW.grossPreset, 4, v);
}
uint8_t SetGrossPreset(const void* v, bool w, bool) { return setQuantityPreset(Gross, v, w); }
uint8_t GetNetPreset(void* v, bool) { return ReadMember(CalibrationDataRW.Header, &CalibrationDataRW.netPreset, 4, v); }
uint8_t SetNetPreset(const void* v, bool w, bool) { return setQuantityPreset(Net, v, w); }
uint8_t GetMassPreset(void* v, bool)
{
    return ReadMember(CalibrationDataRW.Header, &CalibrationDataRW.massPreset, 4, v);
}
uint8_t GetPricePreset(void* v, bool sdk)
{
    return ReadReal(CalibrationDataRW.Header, CalibrationDataRW.pricePreset, v, sdk);
}
uint8_t GetGrossRemaining(void* v, bool)
{
    return ReadMember(IOBoardDataRW.Header, &IOBoardDataRW.grossPresetRemaining, 4, v);
}
uint8_t GetNetRemaining(void* v, bool)
{
    return ReadMember(IOBoardDataRW.Header, &IOBoardDataRW.netPresetRemaining, 4, v);
}

uint8_t GetPriceRemaining(void* v, bool sdk)
{
    return ReadReal(CalibrationDataRW.Header, CalibrationDataRW.pricePresetRemaining, v, sdk);
}

// A mass preset is delivered as the gross preset its mass comes to.
uint8_t SetMassPreset(const void* v, bool w, bool)
{
    if (Damaged(CalibrationDataRW.Header) || Damaged(IOBoardDataRW.Header) || Damaged(SystemDataRW.Header))
        return fieldrc::DamagedRecord;
    const int32_t value = Take<int32_t>(v);
    const bool active = deliveryActive();
    int32_t start = 0;
    int64_t lowest = 0;
    if (active) {
        int32_t mass = 0;
        const uint8_t rc = GetFieldValue(QVRF_Mass, &mass, false);
        if (rc != fieldrc::Ok)
            return rc;
        if ((IOBoardDataRW.featureState & FEAT_MASS_PRESET_ACTIVE) != 0
            && SystemDataRW.presetType == kPresetTypeMultiple) {
            start = mass;
        } else {
            start = IOBoardDataRW.massPresetTarget - CalibrationDataRW.massPreset;
            lowest = int64_t{mass} + CalibrationDataRW.massPreset - IOBoardDataRW.massPresetTarget;
        }
    }
    if (Damaged(CalibrationDataWM.Header))
        return fieldrc::DamagedRecord;
    const bool zeroRequired = active && SystemDataRW.presetRequired == kYes
        && (CalibrationDataWM.compType == 0 || CalibrationDataRW.netPreset == 0);
    if (value < 0 || value > kMaxMassPreset || (value < lowest && (value != 0 || zeroRequired)))
        return fieldrc::OutOfRange;
    int32_t gross = 0;
    uint8_t rc = MassToGross(value, &gross);
    if (rc != fieldrc::Ok)
        return rc;

    CalibrationDataRW.massPreset = value;
    if (value > 0) {
        IOBoardDataRW.massPresetTarget = value + start;
    } else {
        IOBoardDataRW.massPresetTarget = 0;
        IOBoardDataRW.massPresetRemaining = 0;
    }
    rc = FinishStore(w, UpdateCalibrationDataRW, EventCounter::None);
    if (rc != fieldrc::Ok)
        return rc;
    if (active)
        IOBoardDataRW.featureState |= FEAT_MASS_PRESET_ACTIVE;
    return SetFieldValue(QVRF_GrossPreset, &gross, w, false);
}

// A price preset is delivered as the quantity preset its price comes to:
// the net preset for a compensated product, else the gross preset.
uint8_t SetPricePreset(const void* v, bool w, bool sdk)
{
    if (Damaged(CalibrationDataRW.Header))
        return fieldrc::DamagedRecord;
    const double taken = TakeReal(v, sdk);
    if (!std::isfinite(taken))
        return fieldrc::OutOfRange;
    double price = xpToFP(fpToXP(taken, 2));
    if (!(price >= -kMaxPricePreset && price <= kMaxPricePreset))
        return fieldrc::OutOfRange;
    uint8_t compType = 0;
    uint8_t rc = GetFieldValue(QVRF_CompensationType, &compType, false);
    if (rc != fieldrc::Ok)
        return rc;
    const uint16_t presetField = compType != 0 ? QVRF_NetPreset : QVRF_GrossPreset;
    const uint16_t otherField = compType != 0 ? QVRF_GrossPreset : QVRF_NetPreset;

    int32_t quantity = 0;
    const uint8_t converted = PriceToPresetQty(&quantity, price);
    if (converted != fieldrc::Ok && converted != kNoPresetQty)
        return converted;
    bool storePrice = false;
    if (converted == fieldrc::Ok) {
        rc = SetFieldValue(presetField, &quantity, w, sdk);
        if (rc == fieldrc::Ok) {
            int32_t zero = 0;
            rc = SetFieldValue(otherField, &zero, w, sdk);
            storePrice = rc == fieldrc::Ok;
            if (!storePrice)
                return rc;
        }
    } else {
        // The price stays, to show what was asked for, with no quantity.
        storePrice = true;
    }
    if (converted == kNoPresetQty || rc != fieldrc::Ok) {
        int32_t zero = 0;
        rc = SetFieldValue(presetField, &zero, w, sdk);
        zero = 0;
        const uint8_t other = SetFieldValue(otherField, &zero, w, sdk);
        rc = rc != fieldrc::Ok ? rc : (other != fieldrc::Ok ? other : kNoPresetQty);
    }
    // The quantity presets clear the price preset as they are written, so
    // the price is stored after them.
    if (storePrice) {
        CalibrationDataRW.pricePreset = price;
        CalibrationDataRW.pricePresetRemaining = price;
        const uint8_t committed = FinishStore(w, UpdateCalibrationDataRW, EventCounter::None);
        if (rc == fieldrc::Ok)
            rc = committed;
    }
    return rc;
}

uint8_t GetPresetType(void* v, bool) { return ReadMember(SystemDataRW.Header, &SystemDataRW.presetType, 1, v); }

// A new preset type starts with no presets.
uint8_t SetPresetType(const void* v, bool w, bool)
{
    const uint8_t rc = StoreInteger<uint8_t>(SystemDataRW.Header, &SystemDataRW.presetType, v, 0, kLastPresetType, w,
                                             UpdateSystemDataRW, EventCounter::None);
    if (rc != fieldrc::Ok)
        return rc;
    return ClearPresetValues(false, w, w);
}

uint8_t GetPresetsAllowed(void* v, bool) { return ReadMember(SystemDataRW.Header, &SystemDataRW.presetsAllowed, 1, v); }

// The one setting of the gross and net presets allowed, kept beside them.
uint8_t SetPresetsAllowed(const void* v, bool w, bool)
{
    if (Damaged(SystemDataRW.Header))
        return fieldrc::DamagedRecord;
    const uint8_t allowed = Take<uint8_t>(v);
    if (allowed > kLastPresetsAllowed)
        return fieldrc::OutOfRange;
    SystemDataRW.presetsAllowed = allowed;
    SystemDataRW.grossPresetsAllowed = allowed == kPresetsGross || allowed == kPresetsBoth ? kYes : kNo;
    SystemDataRW.netPresetsAllowed = allowed == kPresetsNet || allowed == kPresetsBoth ? kYes : kNo;
    if (SystemDataRW.grossPresetsAllowed == kNo && SystemDataRW.netPresetsAllowed == kNo
        && SystemDataRW.massPresetsAllowed == kNo && SystemDataRW.pricePresetsAllowed == kNo)
        SystemDataRW.presetRequired = kNo;
    return FinishStore(w, UpdateSystemDataRW, EventCounter::None);
}
