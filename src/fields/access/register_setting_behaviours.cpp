// Accessors of the register's settings that do more than store a member: the
// shift end, the decimal digits and the monetary decimals with their rescale,
// the linearisation mode, the user key and security, Clear All, the node
// addresses, the limits that follow the decimal digits, the density units,
// the preset permissions, the ticket footer, the values read from the I/O
// board, and the remote-display push to a sensor board.
#include <cmath>
#include <cstring>
#include <iterator>

#include "fields/access/field_access.h"
#include "fields/access/field_limits.h"
#include "fields/access/field_side_effects.h"
#include "fields/access/field_utilities.h"
#include "fields/access/member_access.h"
#include "fields/access/record_reset.h"
#include "fields/access/record_selection.h"
#include "fields/access/register_settings_accessors.h"
#include "fields/access/upper_layer_calls.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "foundation/util/string_helpers.h"
#include "link/protocol/board_link_requests.h"

uint8_t FooterIX = 0;
// True until a host gives a delivery command: the register starts as its own
// master.
bool RegisterCommand = true;

namespace {

constexpr uint8_t kNotInList = 86;
constexpr uint8_t kOffline = 210;
constexpr uint8_t Yes = 0;
constexpr uint8_t No = 1;
constexpr uint8_t kHostDecimalsMax = 3;
constexpr uint8_t kLocalDecimalsMax = 9;
// The host's decimal codes 0, 1, 2, 3 as stored decimals.
constexpr uint8_t kDecimalsOfHost[] = {2, 1, 0, 3};
constexpr uint8_t kMonetaryDecimalsMax = 4;
constexpr uint8_t kFooterLines = 8;
constexpr std::size_t kFooterLength = 35;
constexpr std::size_t kPasswordLength = 16;
constexpr uint32_t UiShiftPasswordEntered = 0x20000000;
constexpr uint32_t UiCustomerIDEntered = 0x40000000;
constexpr int16_t kMaxNode = 250;
constexpr uint8_t kPresetsNone = 0;
constexpr uint8_t kPresetsGross = 1;
constexpr uint8_t kPresetsNet = 2;
constexpr uint8_t kPresetsBoth = 3;
constexpr double kMaxDensity = 999.999;
constexpr double kMaxDensityOffset = 0.8;
constexpr uint32_t StatusTemperatureErrors = 0xF8;
constexpr uint8_t RemoteQuantity = 0;
constexpr uint8_t RemoteFlowRate = 1;

// A value the board keeps, read from it at each call: 50 for a damaged
// SystemDataWM, 210 while the board is off line.
uint8_t ReadFromIOBoard(uint16_t field, char* text, std::size_t fieldSize)
{
    text[0] = '\0';
    if (Damaged(SystemDataWM.Header))
        return fieldrc::DamagedRecord;
    uint8_t node = 0;
    const uint8_t rc = GetFieldValue(QVRF_IOBoardNode, &node, false);
    if (rc != fieldrc::Ok)
        return rc;
    if (!QVP02IOOnline(node))
        return kOffline;
    char answer[QVP02_MAX_VALUE] = {};
    const uint8_t boardRc = QVP02IOMustGetField(QVP02IOmh, node, field, answer);
    if (boardRc != fieldrc::Ok)
        return boardRc;
    answer[sizeof answer - 1] = '\0';
    strncpy0(text, answer, fieldSize);
    return fieldrc::Ok;
}

// A real rounded to the flow-rate integer; a value that has none (NaN,
// infinite, beyond 32 bits) is refused rather than handed out as garbage.
uint8_t PutRounded(double real, void* value)
{
    if (!std::isfinite(real) || std::fabs(real) > INT32_MAX)
        return fieldrc::OutOfRange;
    const auto whole = static_cast<int32_t>(std::lround(real));
    std::memcpy(value, &whole, sizeof whole);
    return fieldrc::Ok;
}

// A volume or flow-rate setting whose largest value follows the decimal
// digits: 0..(10^decimals x units).
uint8_t StoreScaled(const RecordHeaderStructure& header, int32_t* member, const void* value, int64_t units,
                    bool writeToDB, RecordCommit commit, EventCounter counter)
{
    if (Damaged(IOBoardDataWM.Header))
        return fieldrc::DamagedRecord;
    const int64_t high = units * GetVolumeDivisor(IOBoardDataWM.decimals);
    return StoreInteger<int32_t>(header, member, value, 0, high, writeToDB, commit, counter);
}

bool NoPresetAllowed()
{
    return SystemDataRW.grossPresetsAllowed == No && SystemDataRW.netPresetsAllowed == No
        && SystemDataRW.massPresetsAllowed == No && SystemDataRW.pricePresetsAllowed == No;
}

// Stores one of the four preset permissions (298-301); with none left, a
// preset can no longer be required. gross and net also set the summary of
// field 85.
uint8_t StorePresetAllowed(uint8_t& member, const void* value, bool writeToDB, bool summarise)
{
    if (Damaged(SystemDataRW.Header))
        return fieldrc::DamagedRecord;
    const auto allowed = Take<uint8_t>(value);
    if (allowed > No)
        return fieldrc::OutOfRange;
    member = allowed;
    if (NoPresetAllowed())
        SystemDataRW.presetRequired = No;
    if (summarise) {
        const bool gross = SystemDataRW.grossPresetsAllowed == Yes;
        const bool net = SystemDataRW.netPresetsAllowed == Yes;
        SystemDataRW.presetsAllowed = gross && net ? kPresetsBoth
            : gross                                ? kPresetsGross
            : net                                  ? kPresetsNet
                                                   : kPresetsNone;
    }
    return FinishStore(writeToDB, UpdateSystemDataRW, EventCounter::None);
}

// Stores one of the two print choices (285, 286); the combined choice of
// field 31 is No as soon as one is No, and Yes when both are.
uint8_t StorePrintChoice(uint8_t& member, uint8_t other, const void* value, bool writeToDB)
{
    if (Damaged(SystemDataWM.Header))
        return fieldrc::DamagedRecord;
    const auto choice = Take<uint8_t>(value);
    if (choice > No)
        return fieldrc::OutOfRange;
    member = choice;
    if (choice == No || other == Yes)
        SystemDataWM.printGrossAndParam = choice;
    return FinishStore(writeToDB, UpdateSystemDataWM, EventCounter::Configuration);
}

// Texts that mark the uiState word when entered.
uint8_t StoreMarkedText(char* member, std::size_t memberSize, const void* value, uint32_t mark, bool writeToDB)
{
    if (Damaged(SystemDataRW.Header))
        return fieldrc::DamagedRecord;
    if (strnlen(static_cast<const char*>(value), kPasswordLength + 1) > kPasswordLength)
        return fieldrc::OutOfRange;
    strncpy0(member, static_cast<const char*>(value), memberSize);
    SystemDataRW.uiState |= mark;
    return FinishStore(writeToDB, UpdateSystemDataRW, EventCounter::None);
}

// The density's unit factor (kg/L per unit of field 289); false when the
// record or the unit cannot give one.
bool DensityFactor(double* factor)
{
    if (Damaged(IOBoardDataRW.Header) || IOBoardDataRW.densityUOM >= std::size(DensityToKgsPerL))
        return false;
    *factor = DensityToKgsPerL[IOBoardDataRW.densityUOM];
    return true;
}

uint8_t ReadDensity(const RecordHeaderStructure& header, double kgPerL, void* value, bool sdk)
{
    if (Damaged(header))
        return fieldrc::DamagedRecord;
    double factor = 1;
    if (!DensityFactor(&factor))
        return fieldrc::DamagedRecord;
    PutReal(kgPerL / factor, value, sdk);
    return fieldrc::Ok;
}

}  // namespace

// --- Fields without a record --------------------------------------------------------------

uint8_t GetClearShift(void* v, bool)
{
    *static_cast<uint8_t*>(v) = ClearShift;
    return fieldrc::Ok;
}

uint8_t SetClearShift(const void* v, bool, bool sdk)
{
    const auto value = Take<uint8_t>(v);
    if (value > No)
        return fieldrc::OutOfRange;
    ClearShift = value;
    if (value == Yes)
        RegisterCommand = !sdk;
    return EditClearShift();
}

uint8_t GetQVRReset(void* v, bool)
{
    *static_cast<uint8_t*>(v) = ClearAll;
    return fieldrc::Ok;
}

uint8_t SetQVRReset(const void* v, bool, bool)
{
    const auto value = Take<uint8_t>(v);
    if (value > 2)
        return fieldrc::OutOfRange;
    ClearAll = value;
    return EditQVRReset(true);
}

uint8_t GetFooterIX(void* v, bool)
{
    if (FooterIX >= kFooterLines)
        return fieldrc::OutOfRange;
    *static_cast<uint8_t*>(v) = FooterIX;
    return fieldrc::Ok;
}

uint8_t SetFooterIX(const void* v, bool, bool)
{
    const auto line = Take<uint8_t>(v);
    if (line >= kFooterLines)
        return fieldrc::OutOfRange;
    FooterIX = line;
    return fieldrc::Ok;
}

uint8_t GetFooterText(void* v, bool)
{
    if (FooterIX >= kFooterLines)
        return fieldrc::OutOfRange;
    return ReadText(SystemDataRW.Header, SystemDataRW.footerText[FooterIX], kFooterLength + 1, v);
}

uint8_t SetFooterText(const void* v, bool w, bool)
{
    if (FooterIX >= kFooterLines)
        return fieldrc::OutOfRange;
    return StoreText(SystemDataRW.Header, SystemDataRW.footerText[FooterIX], sizeof SystemDataRW.footerText[0], v, 0,
                     kFooterLength, w, UpdateSystemDataRW);
}

// --- Decimal digits and monetary decimals --------------------------------------------------

uint8_t SetDecimals(const void* v, bool w, bool sdk)
{
    if (Damaged(IOBoardDataWM.Header))
        return fieldrc::DamagedRecord;
    const auto given = Take<uint8_t>(v);
    if (given > (sdk ? kHostDecimalsMax : kLocalDecimalsMax))
        return fieldrc::OutOfRange;
    uint8_t decimals = sdk ? kDecimalsOfHost[given] : given;
    const uint8_t previous = IOBoardDataWM.decimals;
    const uint8_t from = OldDecimals == DecimalsNothingPending ? previous : OldDecimals;
    // Every value the rescale would write must fit its field at the new
    // digits; otherwise nothing is stored, committed or sent.
    const uint8_t checkRc = CheckDecimalsChange(from, decimals);
    if (checkRc != fieldrc::Ok)
        return checkRc;
    if (OldDecimals == DecimalsNothingPending)
        OldDecimals = previous;
    IOBoardDataWM.decimals = decimals;
    const uint8_t rc = FinishStore(w, UpdateIOBoardDataWM, EventCounter::Configuration);
    // The board scales every volume it reports by these digits: they are sent
    // whether or not it answered lately.
    uint8_t node = 0;
    if (GetFieldValue(QVRF_IOBoardNode, &node, false) == fieldrc::Ok)
        (void)QVP02IOMustSetField(QVP02IOmh, node, QVRF_DecimalDigits, &decimals);
    // The live decimals changed even when the commit failed: the stored
    // volumes follow them in either case.
    const uint8_t editRc = EditDecimals();
    return rc != fieldrc::Ok ? rc : editRc;
}

uint8_t GetMonetaryPrecision(void* v, bool)
{
    if (Damaged(SystemDataWM.Header))
        return fieldrc::DamagedRecord;
    if (SystemDataWM.monetaryPrecision > kMonetaryDecimalsMax)
        return kNotInList;
    *static_cast<uint8_t*>(v) = SystemDataWM.monetaryPrecision;
    return fieldrc::Ok;
}

uint8_t SetMonetaryPrecision(const void* v, bool w, bool)
{
    if (Damaged(SystemDataWM.Header))
        return fieldrc::DamagedRecord;
    const auto precision = Take<uint8_t>(v);
    if (precision > kMonetaryDecimalsMax)
        return fieldrc::OutOfRange;
    // The rounding visits every product: a change it could not apply to all
    // of them is refused.
    if (precision != SystemDataWM.monetaryPrecision)
        if (const uint8_t rc = CheckProductSelection(); rc != fieldrc::Ok)
            return rc;
    if (OldMonetaryPrecision == MonetaryPrecisionNothingPending)
        OldMonetaryPrecision = SystemDataWM.monetaryPrecision;
    SystemDataWM.monetaryPrecision = precision;
    const uint8_t rc = FinishStore(w, UpdateSystemDataWM, EventCounter::Configuration);
    const uint8_t editRc = EditMonetaryPrecision();
    return rc != fieldrc::Ok ? rc : editRc;
}

uint8_t SetMeterQmin(const void* v, bool w, bool)
{
    return StoreScaled(IOBoardDataWM.Header, &IOBoardDataWM.Qmin, v, 999999, w, UpdateIOBoardDataWM,
                       EventCounter::Configuration);
}

uint8_t SetMeterQmax(const void* v, bool w, bool)
{
    return StoreScaled(IOBoardDataWM.Header, &IOBoardDataWM.Qmax, v, 999999, w, UpdateIOBoardDataWM,
                       EventCounter::Configuration);
}

uint8_t SetAux1FlowRateToggle(const void* v, bool w, bool)
{
    return StoreScaled(CalibrationDataRW.Header, &CalibrationDataRW.aux1ToggleFlowRate, v, 1000, w,
                       UpdateCalibrationDataRW, EventCounter::None);
}

uint8_t SetAux2FlowRateToggle(const void* v, bool w, bool)
{
    return StoreScaled(CalibrationDataRW.Header, &CalibrationDataRW.aux2ToggleFlowRate, v, 1000, w,
                       UpdateCalibrationDataRW, EventCounter::None);
}

uint8_t SetPulseOutputFrequency(const void* v, bool w, bool sdk)
{
    if (Damaged(CalibrationDataRW.Header) || Damaged(CalibrationDataWM.Header) || Damaged(IOBoardDataWM.Header))
        return fieldrc::DamagedRecord;
    const double frequency = TakeReal(v, sdk);
    const double kFactor = CalibrationDataWM.kFactor;
    const uint8_t decimals = IOBoardDataWM.decimals;
    double maximum = kFactor / GetVolumeDivisor(decimals);
    if (maximum < 2)
        maximum = 0;
    if (decimals == 0)
        maximum /= 2;
    // Written so that a NaN fails: it compares false with everything.
    const bool accepted = (frequency >= 0 && frequency <= maximum) || (kFactor == 0 && frequency == 1);
    if (!accepted)
        return fieldrc::OutOfRange;
    CalibrationDataRW.pulseOutputFreq = frequency;
    const uint8_t rc = FinishStore(w, UpdateCalibrationDataRW, EventCounter::None);
    // Each product has its own frequency; the board pulses for its own
    // product only (a decimal change checks every product's frequency).
    if (rc == fieldrc::Ok) {
        float wire = static_cast<float>(frequency);
        (void)PushProductValueToIOBoard(QVRF_PulseOutputFrequency, &wire);
    }
    return rc;
}

// --- Linearisation, user key, security -----------------------------------------------------

uint8_t GetLinearize(void* v, bool) { return ReadMember(CalibrationDataWM.Header, &CalibrationDataWM.linearize, 1, v); }

uint8_t SetLinearize(const void* v, bool w, bool)
{
    const uint8_t rc = StoreInteger<uint8_t>(CalibrationDataWM.Header, &CalibrationDataWM.linearize, v, 0, 1, w,
                                             UpdateCalibrationDataWM, EventCounter::Calibration);
    return rc != fieldrc::Ok ? rc : EditLinearize();
}

uint8_t GetUserKey(void* v, bool) { return ReadText(SystemDataRW.Header, SystemDataRW.userKey, 11, v); }

uint8_t SetUserKey(const void* v, bool w, bool sdk)
{
    const uint8_t rc = UpdateUserKey(v, w, sdk);
    return rc != fieldrc::Ok ? rc : EditUserKey();
}

uint8_t GetSecurity(void* v, bool) { return ReadMember(SystemDataRW.Header, &SystemDataRW.securityLevel, 1, v); }

uint8_t SetSecurity(const void* v, bool w, bool sdk)
{
    const uint8_t rc = UpdateSecurity(v, w, sdk);
    return rc != fieldrc::Ok ? rc : EditSecurity();
}

// --- Node addresses --------------------------------------------------------------------

uint8_t SetQVRNode(const void* v, bool w, bool)
{
    if (Damaged(SystemDataRW.Header))
        return fieldrc::DamagedRecord;
    const auto node = Take<int16_t>(v);
    if (node < 1 || node > kMaxNode)
        return fieldrc::OutOfRange;
    // The host ports answer at the new node before it is stored.
    const uint8_t rc = upper_layer::ChangeHostNodeAddress(static_cast<uint8_t>(node));
    if (rc != fieldrc::Ok)
        return rc;
    SystemDataRW.qvpNode = node;
    return FinishStore(w, UpdateSystemDataRW, EventCounter::None);
}

uint8_t SetIOBoardNode(const void* v, bool w, bool)
{
    if (Damaged(SystemDataWM.Header))
        return fieldrc::DamagedRecord;
    const auto node = Take<uint8_t>(v);
    if (node < 1 || node > kMaxNode)
        return fieldrc::OutOfRange;
    const uint8_t old = SystemDataWM.ioNode;
    SystemDataWM.ioNode = node;
    const uint8_t rc = FinishStore(w, UpdateSystemDataWM, EventCounter::None);
    if (rc != fieldrc::Ok || node == old)
        return rc;
    // The board still answers at its old node: it is told its new one there.
    if (!QVP02IOOnline(old))
        return kOffline;
    int16_t wire = node;
    return QVP02IOMustSetField(QVP02IOmh, old, QVRF_QVPNodeAddress, &wire);
}

uint8_t SetTimeFormat(const void* v, bool w, bool)
{
    if (Damaged(SystemDataRW.Header))
        return fieldrc::DamagedRecord;
    const auto format = Take<uint8_t>(v);
    if (format > 1)
        return fieldrc::OutOfRange;
    SystemDataRW.timeFormat = format;
    const uint8_t rc = FinishStore(w, UpdateSystemDataRW, EventCounter::None);
    // The board prints the time in this format: it follows the live value,
    // also when the commit failed.
    if (!Damaged(SystemDataWM.Header) && QVP02IOOnline(SystemDataWM.ioNode))
        (void)QVP02IOMustSetField(QVP02IOmh, SystemDataWM.ioNode, QVRF_TimeFormat, &SystemDataRW.timeFormat);
    return rc;
}

// --- Texts of SystemDataRW -----------------------------------------------------------------

uint8_t SetShiftPassword(const void* v, bool w, bool)
{
    return StoreMarkedText(SystemDataRW.shiftPassword, sizeof SystemDataRW.shiftPassword, v, UiShiftPasswordEntered, w);
}

uint8_t SetCustomerID(const void* v, bool w, bool)
{
    return StoreMarkedText(SystemDataRW.customerID, sizeof SystemDataRW.customerID, v, UiCustomerIDEntered, w);
}

// The maintenance key is cut to its ten characters rather than refused.
uint8_t SetMaintenanceKey(const void* v, bool w, bool)
{
    if (Damaged(SystemDataRW.Header))
        return fieldrc::DamagedRecord;
    strncpy0(SystemDataRW.maintenanceKey, static_cast<const char*>(v), sizeof SystemDataRW.maintenanceKey);
    return FinishStore(w, UpdateSystemDataRW, EventCounter::None);
}

// --- Presets allowed and required ------------------------------------------------------------

uint8_t SetPresetRequired(const void* v, bool w, bool)
{
    if (Damaged(SystemDataRW.Header))
        return fieldrc::DamagedRecord;
    const auto required = Take<uint8_t>(v);
    if (required > No)
        return fieldrc::OutOfRange;
    SystemDataRW.presetRequired = NoPresetAllowed() ? No : required;
    return FinishStore(w, UpdateSystemDataRW, EventCounter::None);
}

uint8_t SetGrossPresetsAllowed(const void* v, bool w, bool)
{
    return StorePresetAllowed(SystemDataRW.grossPresetsAllowed, v, w, true);
}

uint8_t SetNetPresetsAllowed(const void* v, bool w, bool)
{
    return StorePresetAllowed(SystemDataRW.netPresetsAllowed, v, w, true);
}

uint8_t SetMassPresetsAllowed(const void* v, bool w, bool)
{
    return StorePresetAllowed(SystemDataRW.massPresetsAllowed, v, w, false);
}

uint8_t SetPricePresetsAllowed(const void* v, bool w, bool)
{
    return StorePresetAllowed(SystemDataRW.pricePresetsAllowed, v, w, false);
}

uint8_t SetPrintGrossQty(const void* v, bool w, bool)
{
    return StorePrintChoice(SystemDataWM.printGrossQty, SystemDataWM.printCompParam, v, w);
}

uint8_t SetPrintCompParam(const void* v, bool w, bool)
{
    return StorePrintChoice(SystemDataWM.printCompParam, SystemDataWM.printGrossQty, v, w);
}

// --- Density ---------------------------------------------------------------------------

uint8_t GetDensity(void* v, bool sdk) { return ReadDensity(IOBoardDataRW.Header, IOBoardDataRW.density, v, sdk); }

uint8_t GetAverageDensity(void* v, bool sdk)
{
    return ReadDensity(IOBoardDataRW.Header, IOBoardDataRW.avgDensity, v, sdk);
}

uint8_t GetDensityOffset(void* v, bool sdk)
{
    return ReadDensity(IOBoardDataWM.Header, IOBoardDataWM.densityOffset, v, sdk);
}

uint8_t SetDensity(const void* v, bool w, bool sdk)
{
    double factor = 1;
    if (!DensityFactor(&factor))
        return fieldrc::DamagedRecord;
    double kgPerL = TakeReal(v, sdk) * factor;
    const uint8_t rc = StoreReal(IOBoardDataRW.Header, IOBoardDataRW.density, &kgPerL, false, 0, kMaxDensity, w,
                                 UpdateIOBoardDataRW, EventCounter::None);
    if (rc == fieldrc::DamagedRecord || rc == fieldrc::OutOfRange)
        return rc;  // nothing was stored
    // Without a density no mass converts into a volume: a set mass preset
    // goes with it.
    if (kgPerL == 0 && !Damaged(CalibrationDataRW.Header) && CalibrationDataRW.massPreset != 0) {
        CalibrationDataRW.massPreset = 0;
        const uint8_t clearRc = UpdateCalibrationDataRW();
        if (rc == fieldrc::Ok)
            return clearRc;
    }
    return rc;
}

uint8_t SetDensityOffset(const void* v, bool w, bool sdk)
{
    double factor = 1;
    if (Damaged(IOBoardDataWM.Header))
        return fieldrc::DamagedRecord;
    if (!DensityFactor(&factor))
        return fieldrc::DamagedRecord;
    double kgPerL = TakeReal(v, sdk) * factor;
    return StoreReal(IOBoardDataWM.Header, IOBoardDataWM.densityOffset, &kgPerL, false, -kMaxDensityOffset,
                     kMaxDensityOffset, w, UpdateIOBoardDataWM, EventCounter::None);
}

// --- Computed values -------------------------------------------------------------------

uint8_t GetMaxRawPressure(void* v, bool sdk)
{
    double corrected = 0;
    int32_t flowRate = 0;
    uint8_t rc = GetMaxCorrectedPressure(&corrected, false);
    if (rc == fieldrc::Ok)
        rc = GetMaxRawPressureFlowRate(&flowRate, false);
    if (rc != fieldrc::Ok)
        return rc;
    // A correction of 0 (or none at all) has no raw pressure behind it.
    const double correction = upper_layer::GetPressureCorrection(flowRate);
    if (!std::isfinite(correction) || correction == 0)
        return fieldrc::OutOfRange;
    PutReal(corrected / correction, v, sdk);
    return fieldrc::Ok;
}

uint8_t GetAvgFlowRate(void* v, bool)
{
    if (Damaged(IOBoardDataRW.Header))
        return fieldrc::DamagedRecord;
    return PutRounded(IOBoardDataRW.avgFlowRate, v);
}

uint8_t GetCompFlowRate(void* v, bool)
{
    if (Damaged(IOBoardDataRW.Header) || Damaged(CalibrationDataWM.Header))
        return fieldrc::DamagedRecord;
    int32_t flowRate = 0;
    const uint8_t rc = GetFieldValue(QVRF_FlowRate, &flowRate, false);
    if (rc != fieldrc::Ok)
        return rc;
    double compensated = flowRate;
    const double vcf = IOBoardDataRW.VCF;
    if (CalibrationDataWM.compType != 0 && (IOBoardDataRW.status & StatusTemperatureErrors) == 0 && vcf != 0
        && std::isfinite(vcf))
        compensated *= vcf;
    return PutRounded(compensated, v);
}

uint8_t GetIOBoardUID(void* v, bool) { return ReadFromIOBoard(QVRF_IOBoardUID, static_cast<char*>(v), 25); }

uint8_t GetIOBoardVersion(void* v, bool) { return ReadFromIOBoard(QVRF_IOBoardVersion, static_cast<char*>(v), 11); }

// --- The remote display ----------------------------------------------------------------

uint8_t UpdateRemoteDisplayImage(uint8_t device)
{
    if (!QVP02IOOnline(device))
        return kOffline;
    std::lock_guard lock(DBmutex);
    if (Damaged(IOBoardDataRW.Header))
        return fieldrc::DamagedRecord;
    uint16_t field = 0;
    unsigned char value[QVP02_MAX_VALUE] = {};
    bool sdk = false;
    switch (IOBoardDataRW.remoteDisplayValue) {
    case RemoteFlowRate: {
        const uint8_t rc = GetFieldValue(QVRF_FlowRate, value, false);
        if (rc != fieldrc::Ok)
            return rc;
        field = QVRF_CompFlowRate;
        break;
    }
    case RemoteQuantity:
        if ((IOBoardDataRW.registerState & REG_CALIBRATION_MODE) != 0) {
            field = QVRF_GrossCalibQty;
            sdk = true;
        } else {
            const bool net = !Damaged(SystemDataWM.Header) && SystemDataWM.netForReference == No
                && !Damaged(CalibrationDataWM.Header) && CalibrationDataWM.compType != 0;
            field = net ? QVRF_NetQty : QVRF_GrossQty;
        }
        if (const uint8_t rc = GetFieldValue(field, value, sdk); rc != fieldrc::Ok)
            return rc;
        break;
    default: return fieldrc::Ok;
    }
    return QVP02IOMustSetField(QVP02IOmh, device, field, value);
}
