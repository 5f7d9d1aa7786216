// Accessors of the active product and its calibration: the product number,
// code and name, the delivery quantities and totalisers, the live flow rate
// and temperature, the prover entries that set the k-factor (46) and a
// linearisation error (54), the linearisation points and the compensation.
//
// A setter of a weights-and-measures value sends it to the I/O board after a
// successful commit, but only while the product it belongs to is the board's
// calibration (the default product is the active one): another product's
// value reaches the board when that product is selected.
#include <cmath>
#include <cstring>

#include "fields/access/field_access.h"
#include "fields/access/field_utilities.h"
#include "fields/access/member_access.h"
#include "fields/access/pseudo_fields.h"
#include "fields/access/record_selection.h"
#include "fields/access/register_accessors.h"
#include "fields/access/register_product_accessors.h"
#include "fields/access/upper_layer_calls.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "foundation/log/log_record_texts.h"
#include "foundation/log/message_log.h"

// Reads and writes the product's values held in the persistent records, plus a few live readings.
// Getters refuse a damaged record and otherwise copy the value out in plain or host form. Setters
// check the input, change the record in RAM, commit it when asked and, for some values, then send
// it to the I/O board. The prover entries store no quantity in a record: they read the metered
// quantity through GetFieldValue, derive a k-factor or an error and store that through
// SetFieldValue. The selections and entry flags below are shared by these calls and are reset when
// another product is selected.
uint8_t HeaderIX = 0;
uint8_t LinearIX = 0;
// While true, GetLinearProverQty answers with the entered quantity instead of the metered one. It
// is set only after the derived error has been stored.
bool LinearProverQtyEntered = false;
// Does two jobs: it makes meterQty return the entered quantity, and it marks a series in progress,
// during which SavedProverKFactor must not be captured again.
bool MeterQtyEntered = false;
double EnteredMeterQty = 0;
double SavedProverKFactor = 0;
double EnteredLinearizationProverQty = 0;

const uint8_t CompPrecision[NUM_COMP_TYPES] = {0, 4, 4, 3, 1, 1, 1, 6, 1, 1, 1};
// Indexed by compensation type. Where the lowest and highest values are equal, SetBaseTemp accepts
// that one value only: type 3 takes just 60, while types 1 and 2 have a real range.
const double MinBaseTemp[NUM_COMP_TYPES] = {0, -130, -90, 60, 15, 60, 15, 15, 15, 15, 20};
const double MaxBaseTemp[NUM_COMP_TYPES] = {0, 212, 100, 60, 15, 60, 15, 15, 15, 15, 20};
const double DefaultBaseTemp[NUM_COMP_TYPES] = {0, 60, 15, 60, 15, 60, 15, 15, 15, 15, 20};

namespace {

// This and the next two are result codes returned alongside those of fieldrc. A temperature in
// error has one code for reading and another for writing.
constexpr uint8_t kNotInList = 86;
constexpr uint8_t kTemperatureInError = 67;
constexpr uint8_t kTemperatureWriteInError = 68;
constexpr uint8_t kLastProduct = 15;
constexpr uint8_t kLastLinearPoint = 15;
constexpr uint8_t kProductSelectedRecord = 6;
constexpr std::size_t kCodeLength = 5;
constexpr std::size_t kNameLength = 18;
constexpr std::size_t kMassMeterNameLength = 25;
// Nine digits, which fits an int32_t with room to spare, so GetFlowRate can also use it as the
// bound for a conversion that cannot overflow.
constexpr int32_t kMaxTotal = 999999999;
// Bits 3-7 of the board status word: the temperature readings in error.
constexpr uint32_t kTemperatureErrors = 0x000000F8u;
constexpr double kFahrenheitPerCelsius = 1.8;
// In Celsius, the unit the offset is stored in; an entry in Fahrenheit may therefore reach 0.54.
constexpr double kMaxTempOffset = 0.3;
constexpr uint8_t kDegreesF = 1;
constexpr double kMaxProverQty = 999999.999;
constexpr double kMaxMeterProverQty = 999999.999999;
constexpr double kMaxKFactor = 20000.0;
constexpr double kMaxLinearFlowRate = 9999.99;
constexpr double kMaxLinearError = 3.0;
constexpr uint8_t kLinearizeSetup = 1;
constexpr uint8_t kProverDecimals = 3;
constexpr EventCounter Config = EventCounter::Configuration;
constexpr EventCounter Calib = EventCounter::Calibration;

// v rounded to `decimals` digits, half away from zero.
double rounded(double v, uint8_t decimals) { return xpToFP(fpToXP(v, decimals)); }

// A real of the product goes to the board as a 4-byte float.
void pushCalibrationReal(uint16_t field, double value)
{
    // The record keeps the double; the board receives only about seven significant digits of it.
    auto narrow = static_cast<float>(value);
    (void)PushProductValueToIOBoard(field, &narrow);
}

// Asked afresh at each call, so the same name is read and written with a limit of 18 or 25
// characters depending on whether a mass meter is connected at that moment.
uint8_t nameLength() { return upper_layer::MassMeterConnected() ? kMassMeterNameLength : kNameLength; }

uint8_t product(const RecordHeaderStructure& header, uint8_t member, void* v)
{
    if (Damaged(header))
        return fieldrc::DamagedRecord;
    // A product number is a zero-based index, 0 to 15. It is checked on reading too, so a stored
    // number outside that range is reported rather than handed out.
    if (member > kLastProduct)
        return fieldrc::OutOfRange;
    *static_cast<uint8_t*>(v) = member;
    return fieldrc::Ok;
}

// The live temperature, refused while the board reports it in error.
uint8_t liveTemperature(void* v, bool sdk)
{
    // The status word lives in this record, so it means nothing until the record is known to be
    // undamaged.
    if (Damaged(IOBoardDataRW.Header))
        return fieldrc::DamagedRecord;
    if ((IOBoardDataRW.status & kTemperatureErrors) != 0)
        return kTemperatureInError;
    PutReal(Temperature, v, sdk);
    return fieldrc::Ok;
}

// A totaliser: wider than the catalogue's range, since a register that
// counts backwards may hold a negative total.
uint8_t setTotal(int32_t& member, uint16_t field, const void* v, bool w)
{
    const uint8_t rc = StoreInteger<int32_t>(CalibrationDataRO.Header, &member, v, -kMaxTotal, kMaxTotal, w,
                                             UpdateCalibrationDataRO, Config);
    // The board hears of the total only after a successful commit; an uncommitted change stays in
    // RAM.
    if (rc == fieldrc::Ok && w) {
        int32_t value = member;
        (void)PushProductValueToIOBoard(field, &value);
    }
    return rc;
}

// The delivery counter of the calibration screens: the last six digits of a
// quantity, five of a negative one.
uint8_t counter(uint16_t field, void* v)
{
    int32_t quantity = 0;
    const uint8_t rc = GetFieldValue(field, &quantity, false);
    if (rc != fieldrc::Ok)
        return rc;
    // The remainder keeps the sign of the quantity, and the minus sign takes one of the six
    // places: 12345678 gives 345678, and -1234567 gives -34567.
    const int32_t c = quantity < 0 ? quantity % 100000 : quantity % 1000000;
    std::memcpy(v, &c, sizeof c);
    return fieldrc::Ok;
}

// The meter quantity of the calibration run, or the entered prover quantity.
uint8_t meterQty(double* qty)
{
    // Both records must be undamaged, even when the entered quantity is the one returned.
    if (Damaged(CalibrationDataRO.Header) || Damaged(IOBoardDataRW.Header))
        return fieldrc::DamagedRecord;
    *qty = MeterQtyEntered ? EnteredMeterQty : CalibrationDataRO.meterQty;
    return fieldrc::Ok;
}

uint8_t compensationType(uint8_t* type)
{
    if (Damaged(CalibrationDataWM.Header))
        return fieldrc::DamagedRecord;
    // The type indexes the compensation tables, so callers that take it from here can use it as an
    // index without a further check.
    if (CalibrationDataWM.compType >= NUM_COMP_TYPES)
        return kNotInList;
    *type = CalibrationDataWM.compType;
    return fieldrc::Ok;
}

// A compensation value: none while the product is not compensated.
uint8_t compensationValue(double member, void* v, bool sdk)
{
    uint8_t type = 0;
    const uint8_t rc = compensationType(&type);
    if (rc != fieldrc::Ok)
        return rc;
    if (type == 0)
        return fieldrc::NotUsed;
    PutReal(member, v, sdk);
    return fieldrc::Ok;
}

uint8_t setCompensationValue(double& member, uint16_t field, double value, double low, double high, bool w)
{
    // Written as a negated range test so that NaN, for which every comparison is false, is refused
    // as well.
    if (!(value >= low && value <= high))
        return fieldrc::OutOfRange;
    member = value;
    const uint8_t rc = FinishStore(w, UpdateCalibrationDataWM, Config);
    if (rc == fieldrc::Ok && w)
        pushCalibrationReal(field, value);
    return rc;
}

}  // namespace

// --- The product ---------------------------------------------------------------

uint8_t GetProductNumber(void* v, bool) { return product(IOBoardDataRW.Header, IOBoardDataRW.activeCalibration, v); }

uint8_t SetProductNumber(const void* v, bool w, bool)
{
    const uint8_t selected = Take<uint8_t>(v);
    if (Damaged(IOBoardDataRW.Header))
        return fieldrc::DamagedRecord;
    if (selected > kLastProduct)
        return fieldrc::OutOfRange;
    // Only the default product is changed here; GetProductNumber reads activeCalibration, which
    // this function does not set itself.
    IOBoardDataRW.defaultCalibration = selected;
    if (w) {
        const uint8_t rc = UpdateIOBoardDataRW();
        if (rc != fieldrc::Ok)
            return rc;
    }
    // The selections and prover entries belong to the product left behind.
    HeaderIX = 0;
    LinearIX = 0;
    LinearProverQtyEntered = false;
    MeterQtyEntered = false;
    // The product must be in use before its calibration goes to the board; if this fails, nothing
    // is sent or logged.
    const uint8_t used = UseProductNumber(selected, true);
    if (used != fieldrc::Ok)
        return used;
    // The result is kept and returned at the end, so the selection is logged even when the board
    // transfer fails. Operators count from 1: index 0 is logged as product #1.
    const uint8_t rc = upper_layer::IOSetCalibrationData(selected);
    message_log_add_operator_printf("User has selected product #%d", selected + 1);
    (void)CreateMsgLogRecordText(kProductSelectedRecord, "User has selected product #%d", selected + 1);
    if (upper_layer::MassMeterConnected())
        upper_layer::MarkNewMassMeterProduct();
    return rc;
}

uint8_t GetDefaultProduct(void* v, bool) { return product(IOBoardDataRW.Header, IOBoardDataRW.defaultCalibration, v); }

// The default product changes with the product number, which commits it.
uint8_t SetDefaultProduct(const void* v, bool, bool)
{
    return StoreInteger<uint8_t>(IOBoardDataRW.Header, &IOBoardDataRW.defaultCalibration, v, 0, kLastProduct, false,
                                 UpdateIOBoardDataRW, EventCounter::None);
}

uint8_t GetProductCode(void* v, bool)
{
    return ReadText(CalibrationDataRW.Header, CalibrationDataRW.code, kCodeLength + 1, v);
}

uint8_t SetProductCode(const void* v, bool w, bool)
{
    return StoreText(CalibrationDataRW.Header, CalibrationDataRW.code, sizeof CalibrationDataRW.code, v, 0, kCodeLength,
                     w, UpdateCalibrationDataRW);
}

uint8_t GetProductName(void* v, bool)
{
    return ReadText(CalibrationDataRW.Header, CalibrationDataRW.name, nameLength() + 1u, v);
}

uint8_t SetProductName(const void* v, bool w, bool)
{
    return StoreText(CalibrationDataRW.Header, CalibrationDataRW.name, sizeof CalibrationDataRW.name, v, 0,
                     nameLength(), w, UpdateCalibrationDataRW);
}

// --- Quantities and totals -------------------------------------------------------

uint8_t GetGrossQty(void* v, bool) { return ReadMember(CalibrationDataRO.Header, &CalibrationDataRO.grossQty, 4, v); }
uint8_t GetNetQty(void* v, bool) { return ReadMember(CalibrationDataRO.Header, &CalibrationDataRO.netQty, 4, v); }
uint8_t GetGrossShift(void* v, bool)
{
    return ReadMember(CalibrationDataRO.Header, &CalibrationDataRO.grossShift, 4, v);
}
uint8_t GetNetShift(void* v, bool) { return ReadMember(CalibrationDataRO.Header, &CalibrationDataRO.netShift, 4, v); }
uint8_t GetDelsThisShift(void* v, bool)
{
    return ReadMember(CalibrationDataRO.Header, &CalibrationDataRO.delsThisShift, 4, v);
}
uint8_t GetGrossMeterQty(void* v, bool)
{
    return ReadMember(CalibrationDataRO.Header, &CalibrationDataRO.grossTotal, 4, v);
}
uint8_t GetNetMeterQty(void* v, bool)
{
    return ReadMember(CalibrationDataRO.Header, &CalibrationDataRO.netTotal, 4, v);
}

uint8_t SetGrossMeterQty(const void* v, bool w, bool)
{
    return setTotal(CalibrationDataRO.grossTotal, QVRF_GrossTotalizer, v, w);
}

uint8_t SetNetMeterQty(const void* v, bool w, bool)
{
    return setTotal(CalibrationDataRO.netTotal, QVRF_NetTotalizer, v, w);
}

uint8_t GetCtrGrossDelQty(void* v, bool) { return counter(QVRF_GrossQty, v); }
uint8_t GetCtrNetDelQty(void* v, bool) { return counter(QVRF_NetQty, v); }

// The flow rate as the linearisation corrects it; a mass meter's own rate
// needs no correction.
uint8_t GetFlowRate(void* v, bool)
{
    if (Damaged(IOBoardDataRW.Header))
        return fieldrc::DamagedRecord;
    int32_t rate = FlowRate;
    if (!upper_layer::MassMeterConnected()) {
        // linearError is applied as a fraction: a rate of 2000 with 0.01 becomes 2020.
        const double corrected = std::round(FlowRate * (1.0 + IOBoardDataRW.linearError));
        // Converting NaN or a value beyond int32_t to an integer is undefined behaviour, so such a
        // result falls back to the uncorrected rate.
        rate =
            std::isfinite(corrected) && std::fabs(corrected) <= kMaxTotal ? static_cast<int32_t>(corrected) : FlowRate;
    }
    std::memcpy(v, &rate, sizeof rate);
    return fieldrc::Ok;
}

// --- Temperature -------------------------------------------------------------------

uint8_t GetTemp(void* v, bool sdk) { return liveTemperature(v, sdk); }

// Entering the true temperature sets the offset that makes the reading show it.
uint8_t SetTemp(const void* v, bool w, bool sdk)
{
    if (Damaged(IOBoardDataRW.Header))
        return fieldrc::DamagedRecord;
    if ((IOBoardDataRW.status & kTemperatureErrors) != 0)
        return kTemperatureWriteInError;
    // The difference is in the unit of the reading. It is a local plain double, hence the false
    // for host form below, whatever form v had; SetTempOffset converts it and applies the limit.
    double offset = TakeReal(v, sdk) - Temperature;
    return SetTempOffset(&offset, w, false);
}

uint8_t GetTempOffset(void* v, bool sdk)
{
    if (Damaged(IOBoardDataWM.Header) || Damaged(SystemDataWM.Header))
        return fieldrc::DamagedRecord;
    double offset = IOBoardDataWM.temperatureOffset;
    // An offset is a difference between temperatures, so only the 1.8 scale applies and the 32
    // degree shift does not: 0.3 in Celsius reads as 0.54 in Fahrenheit.
    if (SystemDataWM.tempUOM == kDegreesF)
        offset = rounded(offset * kFahrenheitPerCelsius, 2);
    PutReal(offset, v, sdk);
    return fieldrc::Ok;
}

uint8_t SetTempOffset(const void* v, bool w, bool sdk)
{
    if (Damaged(IOBoardDataWM.Header) || Damaged(SystemDataWM.Header))
        return fieldrc::DamagedRecord;
    const double entered = TakeReal(v, sdk);
    const double celsius = SystemDataWM.tempUOM == kDegreesF ? entered / kFahrenheitPerCelsius : entered;
    // The limit is tested on the value rounded to two decimals, so a division that lands a hair
    // above 0.3 does not refuse the full offset. The unrounded value is what gets stored: 0.304
    // passes as 0.30 and is kept as 0.304, while 0.306 is refused.
    const double check = rounded(celsius, 2);
    if (!(std::isfinite(celsius) && check >= -kMaxTempOffset && check <= kMaxTempOffset))
        return fieldrc::OutOfRange;
    IOBoardDataWM.temperatureOffset = celsius;
    const uint8_t rc = FinishStore(w, UpdateIOBoardDataWM, Config);
    if (rc == fieldrc::Ok && w) {
        // The board is sent the figure as entered, in the selected unit, while the record keeps
        // Celsius.
        auto narrow = static_cast<float>(entered);
        (void)PushToIOBoard(QVRF_TemperatureOffset, &narrow);
    }
    return rc;
}

// --- Calibration by prover ---------------------------------------------------------

uint8_t GetGrossCalibQty(void* v, bool sdk)
{
    double qty = 0;
    const uint8_t rc = meterQty(&qty);
    if (rc == fieldrc::Ok)
        PutReal(qty, v, sdk);
    return rc;
}

// The new k-factor corrects the one in force at the first entry of the
// series, so a second entry replaces the first correction instead of adding
// to it.
uint8_t SetGrossCalibQty(const void* v, bool w, bool sdk)
{
    const double entered = TakeReal(v, sdk);
    // Zero must be refused because the entry is the divisor below; the negated test refuses NaN
    // too.
    if (!(entered > 0.0 && entered <= kMaxMeterProverQty))
        return fieldrc::OutOfRange;
    if (Damaged(CalibrationDataWM.Header))
        return fieldrc::DamagedRecord;
    // Captured on the first entry only, before the correction overwrites the k-factor. Later
    // entries keep using this reference until a product selection clears the flag.
    if (!MeterQtyEntered)
        SavedProverKFactor = CalibrationDataWM.kFactor;
    const double reference = SavedProverKFactor;

    const bool wasEntered = MeterQtyEntered;
    // With the flag set, the read below would return the previous entry instead of the metered
    // quantity. It is restored before any return, so a failed read does not end the series.
    MeterQtyEntered = false;
    double metered = 0;
    uint8_t rc = GetFieldValue(QVRF_GrossCalibQty, &metered, false);
    MeterQtyEntered = wasEntered;
    // With nothing metered the call returns Ok and changes nothing; carrying on would give a
    // k-factor of zero, which SetPulsesPerUnit accepts.
    if (rc != fieldrc::Ok || metered == 0.0)
        return rc;
    // With a reference of 100, a metered 50 and an entered 49.5, the k-factor becomes about
    // 101.01. Correcting the entry to 50 then gives 100 again, since the reference has not moved.
    double kFactor = rounded(metered, kProverDecimals) / entered * reference;
    rc = SetFieldValue(QVRF_kFactor, &kFactor, w, false);
    // The entry counts only once the k-factor has been accepted; a refused one leaves the earlier
    // entry and flag as they were.
    if (rc == fieldrc::Ok) {
        EnteredMeterQty = entered;
        MeterQtyEntered = true;
    }
    return rc;
}

uint8_t GetPulsesPerUnit(void* v, bool sdk)
{
    return ReadReal(CalibrationDataWM.Header, CalibrationDataWM.kFactor, v, sdk);
}

uint8_t SetPulsesPerUnit(const void* v, bool w, bool sdk)
{
    if (Damaged(CalibrationDataWM.Header) || Damaged(IOBoardDataWM.Header))
        return fieldrc::DamagedRecord;
    const double kFactor = TakeReal(v, sdk);
    const double low = GetVolumeDivisor(IOBoardDataWM.decimals);
    // Zero is accepted although it lies outside the range; every other value must be between the
    // divisor for the configured decimals and 20000. NaN differs from zero and fails the range
    // test, so it is refused.
    if (kFactor != 0.0 && !(kFactor >= low && kFactor <= kMaxKFactor))
        return fieldrc::OutOfRange;
    CalibrationDataWM.kFactor = kFactor;
    const uint8_t rc = FinishStore(w, UpdateCalibrationDataWM, Calib);
    if (rc != fieldrc::Ok)
        return rc;
    // The pulse output cannot be faster than the pulses that come in.
    FieldStorage frequency{};
    // Two tests: the k-factor is below twice the divisor, for example 15 with a divisor of 10, or
    // the current frequency is refused when stored again. The second relies on the frequency's own
    // range check, so the new k-factor must already be in the record. Only OutOfRange counts as
    // too fast; other failures leave the frequency alone.
    const bool tooFast = 2.0 * low > kFactor
        || (GetFieldValue(QVRF_PulseOutputFrequency, &frequency, false) == fieldrc::Ok
            && SetFieldValue(QVRF_PulseOutputFrequency, &frequency, true, false) == fieldrc::OutOfRange);
    if (tooFast) {
        double zero = 0.0;
        (void)SetFieldValue(QVRF_PulseOutputFrequency, &zero, true, false);
    }
    if (w)
        pushCalibrationReal(QVRF_kFactor, kFactor);
    return rc;
}

// --- Linearisation -------------------------------------------------------------------

uint8_t GetLinearPoint(void* v, bool)
{
    *static_cast<uint8_t*>(v) = LinearIX;
    return fieldrc::Ok;
}

uint8_t SetLinearPoint(const void* v, bool, bool)
{
    const uint8_t point = Take<uint8_t>(v);
    if (point > kLastLinearPoint)
        return fieldrc::OutOfRange;
    // The selection lives in RAM only, so the commit flag is ignored. It decides which table entry
    // the flow rate and error accessors work on.
    LinearIX = point;
    return fieldrc::Ok;
}

uint8_t GetLinearFlowRate(void* v, bool sdk)
{
    // LinearIX is a global that other code can reach, so it is checked again before it indexes the
    // table.
    if (LinearIX > kLastLinearPoint)
        return fieldrc::OutOfRange;
    return ReadReal(CalibrationDataWM.Header, CalibrationDataWM.Linear[LinearIX].flowRate, v, sdk);
}

uint8_t GetLinearError(void* v, bool sdk)
{
    if (LinearIX > kLastLinearPoint)
        return fieldrc::OutOfRange;
    return ReadReal(CalibrationDataWM.Header, CalibrationDataWM.Linear[LinearIX].error, v, sdk);
}

namespace {

// A point of the table switches the linearisation to Setup with it.
uint8_t setLinearPoint(double LinearizationPoint::*member, double value, double low, double high, bool w)
{
    if (LinearIX > kLastLinearPoint)
        return fieldrc::OutOfRange;
    if (Damaged(CalibrationDataWM.Header))
        return fieldrc::DamagedRecord;
    if (!(value >= low && value <= high))
        return fieldrc::OutOfRange;
    CalibrationDataWM.Linear[LinearIX].*member = value;
    // Changed before the shared commit, so the point and the switch to Setup are stored together.
    CalibrationDataWM.linearize = kLinearizeSetup;
    return FinishStore(w, UpdateCalibrationDataWM, Calib);
}

}  // namespace

uint8_t SetLinearFlowRate(const void* v, bool w, bool sdk)
{
    return setLinearPoint(&LinearizationPoint::flowRate, TakeReal(v, sdk), 0.0, kMaxLinearFlowRate, w);
}

uint8_t SetLinearError(const void* v, bool w, bool sdk)
{
    const double error = TakeReal(v, sdk);
    // Tested before rounding, so that NaN or infinity never reaches the fixed-point conversion.
    if (!std::isfinite(error))
        return fieldrc::OutOfRange;
    // Rounding comes before the range test: 3.0004 becomes 3.000 and is accepted, while 3.001 is
    // refused.
    return setLinearPoint(&LinearizationPoint::error, rounded(error, kProverDecimals), -kMaxLinearError,
                          kMaxLinearError, w);
}

uint8_t GetLinearProverQty(void* v, bool sdk)
{
    if (LinearProverQtyEntered) {
        PutReal(EnteredLinearizationProverQty, v, sdk);
        return fieldrc::Ok;
    }
    const bool wasEntered = MeterQtyEntered;
    // Without an entry of its own this field shows the metered quantity. The flag is cleared for
    // the read because a quantity entered for the k-factor would otherwise appear here, and
    // restored afterwards to keep that series open.
    MeterQtyEntered = false;
    const uint8_t rc = GetGrossCalibQty(v, sdk);
    MeterQtyEntered = wasEntered;
    return rc;
}

// The error of the selected point follows from the prover's quantity and
// the meter's for the same run.
uint8_t SetLinearProverQty(const void* v, bool w, bool sdk)
{
    const double entered = TakeReal(v, sdk);
    // Negative quantities are allowed, but zero is refused because the error is a percentage of
    // the entry. NaN fails the range test.
    if (!(entered >= -kMaxProverQty && entered <= kMaxProverQty) || entered == 0.0)
        return fieldrc::OutOfRange;
    const bool wasEntered = LinearProverQtyEntered;
    // Cleared so that the field read below yields the metered quantity rather than the last entry,
    // then restored before the result is examined.
    LinearProverQtyEntered = false;
    double metered = 0;
    uint8_t rc = GetFieldValue(QVRF_LinearProverQty, &metered, false);
    LinearProverQtyEntered = wasEntered;
    if (rc != fieldrc::Ok)
        return rc;
    // A percentage of the prover's quantity: 100 entered against 99 metered gives 1.0. With 96
    // metered the error would be 4.0, beyond the limit of 3.0, so SetLinearError refuses it and
    // the entry is not remembered.
    double error = (entered - rounded(metered, kProverDecimals)) * 100.0 / entered;
    rc = SetFieldValue(QVRF_LinearizationError, &error, w, false);
    if (rc == fieldrc::Ok) {
        EnteredLinearizationProverQty = entered;
        LinearProverQtyEntered = true;
    }
    return rc;
}

// --- Compensation ----------------------------------------------------------------------

uint8_t GetCompensationType(void* v, bool)
{
    uint8_t type = 0;
    const uint8_t rc = compensationType(&type);
    if (rc == fieldrc::Ok)
        *static_cast<uint8_t*>(v) = type;
    return rc;
}

// A new type starts from its own parameter minimum and base temperature.
uint8_t SetCompensationType(const void* v, bool w, bool)
{
    if (Damaged(CalibrationDataWM.Header))
        return fieldrc::DamagedRecord;
    uint8_t type = Take<uint8_t>(v);
    // Must come before the three table lookups below, which use the type as their index.
    if (type >= NUM_COMP_TYPES)
        return fieldrc::OutOfRange;
    CalibrationDataWM.compType = type;
    // The old parameter and base temperature may lie outside the new type's limits, so all three
    // change in the same commit. Changing to type 1 sets the base temperature to 60, changing to
    // type 2 sets it to 15.
    CalibrationDataWM.compParam = xpToFP(xpMinCompParam[type]);
    CalibrationDataWM.baseTemp = DefaultBaseTemp[type];
    const uint8_t rc = FinishStore(w, UpdateCalibrationDataWM, Config);
    if (rc == fieldrc::Ok && w)
        (void)PushProductValueToIOBoard(QVRF_CompensationType, &type);
    return rc;
}

// The member is read as an argument before any check, but it is handed out only if the record is
// undamaged and the type is valid and not zero.
uint8_t GetCompensationParm(void* v, bool sdk) { return compensationValue(CalibrationDataWM.compParam, v, sdk); }
uint8_t GetBaseTemp(void* v, bool sdk) { return compensationValue(CalibrationDataWM.baseTemp, v, sdk); }

uint8_t SetCompensationParm(const void* v, bool w, bool sdk)
{
    uint8_t type = 0;
    const uint8_t rc = compensationType(&type);
    if (rc != fieldrc::Ok)
        return rc;
    const double value = TakeReal(v, sdk);
    if (!std::isfinite(value))
        return fieldrc::OutOfRange;
    // The type fixes both the decimals and the limits. With the 4 decimals of type 1, 0.00045678
    // becomes 0.0005, and that rounded value is the one tested, stored and sent.
    return setCompensationValue(CalibrationDataWM.compParam, QVRF_CompensationParam,
                                rounded(value, CompPrecision[type]), xpToFP(xpMinCompParam[type]),
                                xpToFP(xpMaxCompParam[type]), w);
}

uint8_t SetBaseTemp(const void* v, bool w, bool sdk)
{
    uint8_t type = 0;
    const uint8_t rc = compensationType(&type);
    if (rc != fieldrc::Ok)
        return rc;
    // Unlike the parameter, the base temperature is not rounded. The range test in
    // setCompensationValue also refuses NaN, so no separate check is needed here.
    return setCompensationValue(CalibrationDataWM.baseTemp, QVRF_BaseTemperature, TakeReal(v, sdk), MinBaseTemp[type],
                                MaxBaseTemp[type], w);
}
