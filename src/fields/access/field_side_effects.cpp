// Side effects of field changes: the event counters, the register's own
// writers, and the edit operations the setters run after a successful store.
//
// Every operation here runs inside the setter that calls it, under DBmutex
// (recursive: the rescales write other fields through SetFieldValue). The
// writers take the lock too, so a caller outside the field layer may use
// them as they are.
#include "fields/access/field_side_effects.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>

#include "fields/access/delivery_arithmetic.h"
#include "fields/access/field_access.h"
#include "fields/access/field_utilities.h"
#include "fields/access/member_access.h"
#include "fields/access/record_selection.h"
#include "fields/access/register_flow_pump_valve_accessors.h"
#include "fields/access/upper_layer_calls.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "foundation/log/log_record_texts.h"
#include "foundation/log/message_log.h"
#include "foundation/util/fixed_point.h"
#include "foundation/util/string_helpers.h"

uint8_t OldDecimals = DecimalsNothingPending;
uint8_t OldMonetaryPrecision = MonetaryPrecisionNothingPending;
uint8_t ClearShift = 1;

namespace {

constexpr uint32_t CounterMaximum = 999999999;
constexpr int64_t VolumeMaximum = 999999999;
constexpr uint8_t MessageRecordShift = 7;
constexpr uint8_t Locked = 0;
constexpr uint8_t UnLocked = 1;
constexpr std::size_t KeyLength = 10;
constexpr uint8_t LinearizeApplied = 0;
constexpr uint8_t LinearizeSetup = 1;
constexpr uint8_t LinearTableUnsorted = 123;
constexpr uint8_t LinearErrorStep = 124;
constexpr double MaxLinearFlowRate = 9999.99;
constexpr double MaxLinearError = 3.0;
constexpr double MaxDensity = 999.999;
constexpr uint8_t PresetTypeAllProducts[] = {2, 3};

using CounterRead = uint8_t (*)(uint32_t* counter);
using CounterWrite = uint8_t (*)(const void* value, bool writeToDB, bool sdk);

uint8_t ReadCalibEvent(uint32_t* counter)
{
    return ReadMember(SystemDataFactory.Header, &SystemDataFactory.calibrationEvent, sizeof *counter, counter);
}

uint8_t ReadConfigEvent(uint32_t* counter)
{
    return ReadMember(SystemDataFactory.Header, &SystemDataFactory.configurationEvent, sizeof *counter, counter);
}

uint8_t UpdateEventCounter(uint32_t bit, CounterRead get, CounterWrite set)
{
    std::lock_guard lock(DBmutex);
    const uint32_t state = IOBoardDataRW.registerState;
    if ((state & REG_CALIBRATION_MODE) == 0 || (state & bit) != 0)
        return fieldrc::Ok;
    uint32_t counter = 0;
    uint8_t rc = get(&counter);
    if (rc != fieldrc::Ok)
        return rc;
    // A counter at its largest value stays there; the period still counts as
    // advanced, so it is not tried again for every further change.
    if (counter < CounterMaximum) {
        ++counter;
        rc = set(&counter, true, false);
        if (rc != fieldrc::Ok)
            return rc;
    }
    IOBoardDataRW.registerState |= bit;
    return fieldrc::Ok;
}

uint8_t StoreCounter(uint32_t& member, const void* value, bool writeToDB)
{
    std::lock_guard lock(DBmutex);
    if (Damaged(SystemDataFactory.Header))
        return fieldrc::DamagedRecord;
    const auto counter = Take<uint32_t>(value);
    if (counter > CounterMaximum)
        return fieldrc::OutOfRange;
    member = counter;
    return writeToDB ? UpdateSystemDataFactory() : fieldrc::Ok;
}

// A writer's store of one integer member, under the lock.
template <typename T>
uint8_t WriteInteger(const RecordHeaderStructure& header, T& member, const void* value, int64_t low, int64_t high,
                     bool writeToDB, RecordCommit commit)
{
    std::lock_guard lock(DBmutex);
    return StoreInteger<T>(header, &member, value, low, high, writeToDB, commit, EventCounter::None);
}

uint8_t WriteReal(const RecordHeaderStructure& header, double& member, const void* value, bool sdk, double low,
                  double high, bool writeToDB, RecordCommit commit)
{
    std::lock_guard lock(DBmutex);
    return StoreReal(header, member, value, sdk, low, high, writeToDB, commit, EventCounter::None);
}

void ShiftMessage(const char* text)
{
    message_log_add_shift(text);
    (void)CreateMsgLogRecordText(MessageRecordShift, "%s", text);
}

// --- Decimal digits ---------------------------------------------------------------

struct DecimalField {
    uint16_t field;
    bool preset;  // rescaled for product 0 only, unless every product has its presets
};

// The per-product volumes in the order they are rescaled; the k-factor,
// which follows them, is written back unchanged.
constexpr DecimalField CalibrationDecimalField[] = {
    {QVRF_GrossPreset, true}, {QVRF_NetPreset, true},       {QVRF_S1Close, false},      {QVRF_GrossShift, false},
    {QVRF_NetShift, false},   {QVRF_GrossTotalizer, false}, {QVRF_NetTotalizer, false},
};

// The I/O board's volumes and flow rates.
constexpr uint16_t IOBoardDecimalField[] = {
    QVRF_MinimumMeterFlowRate,     QVRF_MaximumMeterFlowRate,
    QVRF_StartFlowVolume,          QVRF_StartFlowRate,
    QVRF_StartFlowRateDeadBand,    QVRF_DeliveryFlowRate,
    QVRF_DeliveryFlowRateDeadBand, QVRF_StageOneFlowVolume,
    QVRF_StageOneFlowRate,         QVRF_StageOneFlowRateDeadBand,
    QVRF_StageTwoFlowVolume,       QVRF_StageTwoFlowRate,
    QVRF_StageTwoFlowRateDeadBand,
};

// The digital valve's volumes and rates by field, with their setters. A
// rescale leaves the quantity a value stands for as it was, so these are
// written through their setters, which check them at the new digits, and not
// logged as changes of their own. A value its setter refuses at the new digits
// (a stage volume of 9999.99 that rounds up to 10000, a value stored before
// its field checked it) has its member rescaled in place all the same, so that
// a change of the digits never leaves one of them at the old ones.
struct ValveMember {
    uint16_t field;
    int32_t QVRDigitalValveParams::*member;
    QVRFieldSetter set;
};
constexpr ValveMember DigitalValveMember[] = {
    {QVRF_StartFlowVolume, &QVRDigitalValveParams::lowFlowVolume, SetStartFlowVolume},
    {QVRF_StartFlowRate, &QVRDigitalValveParams::lowFlowRate, SetStartFlowRate},
    {QVRF_StartFlowRateDeadBand, &QVRDigitalValveParams::lowFlowDeadBand, SetStartFlowRateDeadBand},
    {QVRF_DeliveryFlowRate, &QVRDigitalValveParams::highFlowRate, SetDeliveryFlowRate},
    {QVRF_DeliveryFlowRateDeadBand, &QVRDigitalValveParams::highFlowDeadBand, SetDeliveryFlowRateDeadBand},
    {QVRF_StageOneFlowVolume, &QVRDigitalValveParams::endFlowVolume1, SetStageOneFlowVolume},
    {QVRF_StageOneFlowRate, &QVRDigitalValveParams::endFlowRate1, SetStageOneFlowRate},
    {QVRF_StageOneFlowRateDeadBand, &QVRDigitalValveParams::endFlowDeadBand1, SetStageOneFlowRateDeadBand},
    {QVRF_StageTwoFlowVolume, &QVRDigitalValveParams::endFlowVolume2, SetStageTwoFlowVolume},
    {QVRF_StageTwoFlowRate, &QVRDigitalValveParams::endFlowRate2, SetStageTwoFlowRate},
    {QVRF_StageTwoFlowRateDeadBand, &QVRDigitalValveParams::endFlowDeadBand2, SetStageTwoFlowRateDeadBand},
};

int64_t PowerOfTen(unsigned digits)
{
    int64_t power = 1;
    for (unsigned i = 0; i < digits; ++i)
        power *= 10;
    return power;
}

bool EveryProductHasPresets()
{
    const uint8_t type = SystemDataRW.presetType;
    return std::find(std::begin(PresetTypeAllProducts), std::end(PresetTypeAllProducts), type)
        != std::end(PresetTypeAllProducts);
}

// The product's records: the live ones for the active product, else its
// persistent copies.
const CalibrationDataROStructure& ProductRO(uint8_t product)
{
    return product == IOBoardDataRW.activeCalibration ? CalibrationDataRO : NVSRAM.CalibrationDataRO[product].record;
}

const CalibrationDataRWStructure& ProductRW(uint8_t product)
{
    return product == IOBoardDataRW.activeCalibration ? CalibrationDataRW : NVSRAM.CalibrationDataRW[product].record;
}

bool Within(int64_t value, int64_t low, int64_t high) { return value >= low && value <= high; }

uint8_t FirstFailure(uint8_t noted, uint8_t rc) { return noted != fieldrc::Ok ? noted : rc; }

uint8_t RescaleField(uint16_t field, uint8_t from, uint8_t to)
{
    int32_t value = 0;
    uint8_t rc = GetFieldValue(field, &value, false);
    if (rc != fieldrc::Ok)
        return rc;
    auto rescaled = static_cast<int32_t>(RescaleVolume(value, from, to));
    if (field == QVRF_GrossShift)
        return UpdateGrossShift(&rescaled, true, false);
    if (field == QVRF_NetShift)
        return UpdateNetShift(&rescaled, true, false);
    return SetFieldValue(field, &rescaled, true, false);
}

// Rescales one of the digital valve's values (see DigitalValveMember); true
// when it had to be rescaled in place and its record still needs a commit.
bool RescaleValve(const ValveMember& valve, uint8_t from, uint8_t to, uint8_t& noted)
{
    if (Damaged(IOBoardDataWM.Header)) {
        noted = FirstFailure(noted, fieldrc::DamagedRecord);
        return false;
    }
    int32_t& member = IOBoardDataWM.DigitalValve.*valve.member;
    auto rescaled = static_cast<int32_t>(RescaleVolume(member, from, to));
    const uint8_t rc = valve.set(&rescaled, true, false);
    if (rc != fieldrc::OutOfRange) {
        noted = FirstFailure(noted, rc);
        return false;
    }
    member = rescaled;
    return true;
}

// The k-factor's limits follow the decimal digits: written back unchanged it
// is checked against the new ones, and set to 0 when it fails them.
uint8_t RecheckKFactor()
{
    double kFactor = 0;
    uint8_t rc = GetFieldValue(QVRF_kFactor, &kFactor, false);
    if (rc != fieldrc::Ok)
        return rc;
    rc = SetFieldValue(QVRF_kFactor, &kFactor, true, false);
    if (rc != fieldrc::Ok) {
        double zero = 0;
        (void)SetFieldValue(QVRF_kFactor, &zero, true, false);
    }
    return rc;
}

// --- Linearisation ----------------------------------------------------------------

double Round3(double value) { return std::round(value * 1000.0) / 1000.0; }

uint8_t CheckLinearTable(const LinearizationPoint (&points)[16], double maxDelta)
{
    for (std::size_t i = 0; i < std::size(points); ++i) {
        const LinearizationPoint& p = points[i];
        if (!(p.flowRate >= 0 && p.flowRate <= MaxLinearFlowRate)
            || !(p.error >= -MaxLinearError && p.error <= MaxLinearError))
            return fieldrc::OutOfRange;
        if (i == 0 || p.flowRate == 0)
            continue;
        const LinearizationPoint& previous = points[i - 1];
        if (p.flowRate == previous.flowRate)
            return LinearTableUnsorted;
        if (Round3(std::fabs(p.error - previous.error)) > Round3(maxDelta))
            return LinearErrorStep;
    }
    return fieldrc::Ok;
}

uint8_t ReadSecurity(uint8_t* security)
{
    return ReadMember(SystemDataRW.Header, &SystemDataRW.securityLevel, 1, security);
}

uint8_t StoreSecurity(uint8_t security) { return UpdateSecurity(&security, true, false); }

uint8_t StoreUserSetKey(const char* key)
{
    return StoreText(SystemDataRW.Header, SystemDataRW.userSetKey, sizeof SystemDataRW.userSetKey, key, 0, KeyLength,
                     true, UpdateSystemDataRW);
}

}  // namespace

int64_t RescaleVolume(int64_t value, uint8_t from, uint8_t to)
{
    if (to >= from)
        return value * PowerOfTen(to - from);
    // Halves round away from zero on both sides, so a negative total rounds
    // like its positive counterpart.
    const int64_t factor = PowerOfTen(from - to);
    const int64_t magnitude = (std::llabs(value) + factor / 2) / factor;
    return value < 0 ? -magnitude : magnitude;
}

uint8_t CheckDecimalsChange(uint8_t from, uint8_t to)
{
    if (from > 3 || from == to)
        return fieldrc::Ok;
    // The rescale visits every product: one it could not make active would
    // keep its volumes at the old digits.
    if (const uint8_t rc = CheckProductSelection(); rc != fieldrc::Ok)
        return rc;
    std::lock_guard lock(DBmutex);
    const uint8_t unit = SystemDataWM.volumeUOM < std::size(MaxQty) ? SystemDataWM.volumeUOM : 0;
    const bool allPresets = EveryProductHasPresets();
    auto fits = [&](int32_t value, int64_t low, int64_t high) {
        return Within(RescaleVolume(value, from, to), low, high);
    };

    for (uint8_t product = 0; product < NUM_PRODUCTS; ++product) {
        const CalibrationDataROStructure& ro = ProductRO(product);
        const CalibrationDataRWStructure& rw = ProductRW(product);
        if (!Damaged(rw.Header) && (product == 0 || allPresets)
            && !(fits(rw.grossPreset, 0, MaxQty[unit]) && fits(rw.netPreset, 0, MaxQty[unit])))
            return fieldrc::OutOfRange;
        if (!Damaged(ro.Header)
            && !(fits(ro.grossShift, 0, VolumeMaximum) && fits(ro.netShift, 0, VolumeMaximum)
                 && fits(ro.grossTotal, -VolumeMaximum, VolumeMaximum)
                 && fits(ro.netTotal, -VolumeMaximum, VolumeMaximum)))
            return fieldrc::OutOfRange;
        // The first stage's close point is checked at two decimals, where a
        // rescale leaves it as it was.
    }

    if (Damaged(IOBoardDataWM.Header))
        return fieldrc::Ok;
    const int64_t flowRateMaximum = 999999 * PowerOfTen(to);
    if (!fits(IOBoardDataWM.Qmin, 0, flowRateMaximum) || !fits(IOBoardDataWM.Qmax, 0, flowRateMaximum))
        return fieldrc::OutOfRange;
    const QVRDigitalValveParams& valve = IOBoardDataWM.DigitalValve;
    for (int32_t value : {valve.lowFlowVolume, valve.lowFlowRate, valve.lowFlowDeadBand, valve.highFlowRate,
                          valve.highFlowDeadBand, valve.endFlowVolume1, valve.endFlowRate1, valve.endFlowDeadBand1,
                          valve.endFlowVolume2, valve.endFlowRate2, valve.endFlowDeadBand2})
        if (!fits(value, -VolumeMaximum, VolumeMaximum))
            return fieldrc::OutOfRange;
    return fieldrc::Ok;
}

// --- Event counters -----------------------------------------------------------------

uint8_t UpdateCalibEventCounter()
{
    return UpdateEventCounter(REG_CALIB_EVENT_COUNTED, ReadCalibEvent, UpdateCalibEvent);
}

uint8_t UpdateConfigEventCounter()
{
    return UpdateEventCounter(REG_CONFIG_EVENT_COUNTED, ReadConfigEvent, UpdateConfigEvent);
}

uint8_t UpdateCalibEvent(const void* value, bool writeToDB, bool)
{
    return StoreCounter(SystemDataFactory.calibrationEvent, value, writeToDB);
}

uint8_t UpdateConfigEvent(const void* value, bool writeToDB, bool)
{
    return StoreCounter(SystemDataFactory.configurationEvent, value, writeToDB);
}

// --- User key and security ------------------------------------------------------------

uint8_t UpdateUserKey(const void* value, bool writeToDB, bool)
{
    std::lock_guard lock(DBmutex);
    return StoreText(SystemDataRW.Header, SystemDataRW.userKey, sizeof SystemDataRW.userKey, value, 0, KeyLength,
                     writeToDB, UpdateSystemDataRW);
}

uint8_t UpdateSecurity(const void* value, bool writeToDB, bool)
{
    return WriteInteger<uint8_t>(SystemDataRW.Header, SystemDataRW.securityLevel, value, Locked, UnLocked, writeToDB,
                                 UpdateSystemDataRW);
}

// While the lock is open the key entered becomes the user key. While it is
// closed only the configured user key opens it: a register without one (as
// it leaves the factory) has none to open it with, and an empty entry opens
// nothing. A key that does not open the lock is refused (113, as a wrong
// factory key is) and not kept, so the key typed is never left behind.
uint8_t EditUserKey()
{
    std::lock_guard lock(DBmutex);
    char key[KeyLength + 1] = {};
    if (ReadText(SystemDataRW.Header, SystemDataRW.userKey, sizeof key, key) != fieldrc::Ok)
        return fieldrc::Ok;
    uint8_t security = Locked;
    if (ReadSecurity(&security) != fieldrc::Ok)
        return fieldrc::Ok;
    if (security == UnLocked) {
        (void)StoreUserSetKey(key);
        return fieldrc::Ok;
    }
    char setKey[KeyLength + 1] = {};
    if (ReadText(SystemDataRW.Header, SystemDataRW.userSetKey, sizeof setKey, setKey) == fieldrc::Ok
        && setKey[0] != '\0' && std::strcmp(key, setKey) == 0) {
        (void)StoreSecurity(UnLocked);
        return fieldrc::Ok;
    }
    (void)UpdateUserKey("", true, false);
    return fieldrc::OutOfRange;
}

uint8_t EditSecurity()
{
    std::lock_guard lock(DBmutex);
    uint8_t security = Locked;
    bool locked = ReadSecurity(&security) != fieldrc::Ok || security != UnLocked;
    if (!locked) {
        char key[KeyLength + 1] = {};
        char setKey[KeyLength + 1] = {};
        locked = ReadText(SystemDataRW.Header, SystemDataRW.userKey, sizeof key, key) != fieldrc::Ok
            || ReadText(SystemDataRW.Header, SystemDataRW.userSetKey, sizeof setKey, setKey) != fieldrc::Ok
            || std::strcmp(key, setKey) != 0;
    }
    if (locked) {
        (void)StoreSecurity(Locked);
        (void)UpdateUserKey("", true, false);
    }
    return fieldrc::Ok;
}

// --- The register's writers --------------------------------------------------------------

uint8_t UpdateGrossShift(const void* value, bool writeToDB, bool)
{
    return WriteInteger<int32_t>(CalibrationDataRO.Header, CalibrationDataRO.grossShift, value, 0, VolumeMaximum,
                                 writeToDB, UpdateCalibrationDataRO);
}

uint8_t UpdateNetShift(const void* value, bool writeToDB, bool)
{
    return WriteInteger<int32_t>(CalibrationDataRO.Header, CalibrationDataRO.netShift, value, 0, VolumeMaximum,
                                 writeToDB, UpdateCalibrationDataRO);
}

uint8_t UpdateDelsThisShift(const void* value, bool writeToDB, bool)
{
    // The count arrives as the signed 32-bit value field 15 shows.
    std::lock_guard lock(DBmutex);
    if (Damaged(CalibrationDataRO.Header))
        return fieldrc::DamagedRecord;
    const auto count = Take<int32_t>(value);
    if (count < 0)
        return fieldrc::OutOfRange;
    CalibrationDataRO.delsThisShift = static_cast<uint32_t>(count);
    return FinishStore(writeToDB, UpdateCalibrationDataRO, EventCounter::None);
}

uint8_t UpdateMaxRawPressure(const void* value, bool writeToDB, bool sdk)
{
    // Any finite pressure: a NaN or an infinity from a faulty reading is
    // refused rather than stored.
    return WriteReal(IOBoardDataRW.Header, IOBoardDataRW.maxdP, value, sdk, -DBL_MAX, DBL_MAX, writeToDB,
                     UpdateIOBoardDataRW);
}

uint8_t UpdateMaxRawPressureFlowRate(const void* value, bool writeToDB, bool)
{
    return WriteInteger<int32_t>(IOBoardDataRW.Header, IOBoardDataRW.maxdPFlowRate, value, INT32_MIN, INT32_MAX,
                                 writeToDB, UpdateIOBoardDataRW);
}

uint8_t UpdateDensity(const void* value, bool writeToDB, bool sdk)
{
    return WriteReal(IOBoardDataRW.Header, IOBoardDataRW.density, value, sdk, 0, MaxDensity, writeToDB,
                     UpdateIOBoardDataRW);
}

uint8_t UpdateDensityState(const void* value, bool writeToDB, bool)
{
    return WriteInteger<uint8_t>(IOBoardDataRW.Header, IOBoardDataRW.densityState, value, 0, UINT8_MAX, writeToDB,
                                 UpdateIOBoardDataRW);
}

// --- Edit operations ----------------------------------------------------------------------

uint8_t EditClearShift()
{
    if (ClearShift != 0)
        return fieldrc::Ok;
    ShiftMessage("Current shift is ending.");
    (void)upper_layer::PrintShiftTicket();
    ClearShift = 1;
    ShiftMessage("New shift is beginning.");
    return fieldrc::Ok;
}

uint8_t EditDecimals()
{
    std::lock_guard lock(DBmutex);
    const uint8_t from = OldDecimals;
    const uint8_t to = IOBoardDataWM.decimals;
    if (from > 3 || from == to) {
        OldDecimals = DecimalsNothingPending;
        return fieldrc::Ok;
    }
    // The first failure is noted for the reader of a debugger; the operation
    // converts what it can and reports success, as its setter's store did.
    uint8_t noted = fieldrc::Ok;
    const bool allPresets = EveryProductHasPresets();
    for (uint8_t product = 0; product < NUM_PRODUCTS; ++product) {
        // A product that cannot be made active (security, a damaged record)
        // is skipped. A board off line does not keep it from being active.
        noted = FirstFailure(noted, UseProductNumber(product, true));
        if (IOBoardDataRW.activeCalibration != product)
            continue;
        for (const DecimalField& entry : CalibrationDecimalField)
            if (!entry.preset || product == 0 || allPresets)
                noted = FirstFailure(noted, RescaleField(entry.field, from, to));
        noted = FirstFailure(noted, RecheckKFactor());
    }
    noted = FirstFailure(noted, UseDefaultProduct());
    bool valveInPlace = false;
    for (uint16_t field : IOBoardDecimalField) {
        const auto* valve = std::find_if(std::begin(DigitalValveMember), std::end(DigitalValveMember),
                                         [field](const ValveMember& v) { return v.field == field; });
        if (valve != std::end(DigitalValveMember))
            valveInPlace |= RescaleValve(*valve, from, to, noted);
        else
            noted = FirstFailure(noted, RescaleField(field, from, to));
    }
    if (valveInPlace)
        noted = FirstFailure(noted, UpdateIOBoardDataWM());
    (void)noted;
    OldDecimals = DecimalsNothingPending;
    return fieldrc::Ok;
}

uint8_t EditMonetaryPrecision()
{
    static constexpr uint16_t MonetaryPrecisionField[] = {QVRF_PriceIncludingTaxes, QVRF_PricePerUnit, QVRF_TaxPerUnit,
                                                          QVRF_PercentTax};
    std::lock_guard lock(DBmutex);
    const uint8_t from = OldMonetaryPrecision;
    const uint8_t to = SystemDataWM.monetaryPrecision;
    if (from > 4 || from == to) {
        OldMonetaryPrecision = MonetaryPrecisionNothingPending;
        return fieldrc::Ok;
    }
    for (uint8_t product = 0; product < NUM_PRODUCTS; ++product) {
        (void)UseProductNumber(product, true);
        if (IOBoardDataRW.activeCalibration != product)
            continue;
        for (uint16_t field : MonetaryPrecisionField) {
            double price = 0;
            if (GetFieldValue(field, &price, false) != fieldrc::Ok)
                continue;
            double rounded = xpToFP(xpPrec(fpToXP(price, from), to));
            (void)SetFieldValue(field, &rounded, true, false);
        }
    }
    (void)UseDefaultProduct();
    OldMonetaryPrecision = MonetaryPrecisionNothingPending;
    return fieldrc::Ok;
}

uint8_t EditLinearize()
{
    std::lock_guard lock(DBmutex);
    if (Damaged(CalibrationDataWM.Header))
        return fieldrc::DamagedRecord;
    if (CalibrationDataWM.linearize != LinearizeApplied)
        return fieldrc::Ok;
    const double maxDelta = CalibrationDataWM.maxDeltaLinearError;
    if (!(maxDelta >= 0 && maxDelta <= 1))
        return fieldrc::OutOfRange;

    LinearizationPoint points[16];
    std::memcpy(points, CalibrationDataWM.Linear, sizeof points);
    // Descending flow rates, each error moving with its flow rate.
    for (std::size_t i = 0; i + 1 < std::size(points); ++i)
        for (std::size_t j = i + 1; j < std::size(points); ++j)
            if (points[j].flowRate > points[i].flowRate)
                std::swap(points[i], points[j]);

    uint8_t rc = CheckLinearTable(points, maxDelta);
    if (rc != fieldrc::Ok || points[0].flowRate == 0)
        CalibrationDataWM.linearize = LinearizeSetup;
    else
        std::memcpy(CalibrationDataWM.Linear, points, sizeof points);
    const uint8_t commitRc = UpdateCalibrationDataWM();
    return rc != fieldrc::Ok ? rc : commitRc;
}
