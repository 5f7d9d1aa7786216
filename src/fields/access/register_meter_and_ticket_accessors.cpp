// Accessors of the register's own settings among fields 0-99 and 391: the
// ones that read or write one record member (with the event counter and the
// push to the I/O board their field calls for), the ticket header lines, the
// fixed revision texts, the stored dates, and the few that do more: the
// first valve stage (26), the diagnostic walk (64), the factory key (74) and
// the values read from or sent to the I/O board's temperature input (68, 75,
// 76).
#include <cstring>

#include "fields/access/field_access.h"
#include "fields/access/field_utilities.h"
#include "fields/access/member_access.h"
#include "fields/access/register_accessors.h"
#include "fields/access/register_product_accessors.h"
#include "fields/access/upper_layer_calls.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "foundation/util/volume_and_date_texts.h"
#include "link/protocol/board_link_requests.h"

// Tables: one row per line, as wide as a row needs.
// clang-format off

const char SoftwareRev[11] = "v1.19.00";
// Eleven bytes hold ten characters and the terminator, the length fixedText copies. A longer
// literal would not compile here; a shorter one, like this of eight characters, is padded with
// zeros.
const char TicketRev[11] = "KG7000v0.0";
const char LanguageRev[11] = "KF7000v0.0";
// Holds the outcome of the latest key comparison in SetFactoryKey, so a wrong key entered after a
// right one turns it back to false.
bool FactoryKeyMatched = false;
// The next bit the diagnostic walk will test, not the one it last showed. It runs from 0 to 29 and
// is shared by SetDiagnosticMsgs and GetDiagnosticMsgs.
uint8_t LastErrorBit = 0;
// The status word the walk goes through, as GetDiagnosticMsgs last composed it. SetDiagnosticMsgs
// works on this copy and does not ask for a new status.
uint32_t PrevDeliveryStatus = 0;

namespace {

constexpr EventCounter Config = EventCounter::Configuration;
constexpr EventCounter NoCounter = EventCounter::None;
// Returned by boardValue when the board does not answer as online, so that the caller can tell
// this from a damaged record.
constexpr uint8_t kOffline = 210;
// Header lines are numbered from 0, so this allows twelve of them. SystemDataRW.headerText must
// have at least that many rows.
constexpr uint8_t kLastHeaderLine = 11;
// The text lengths here leave out the terminator; the reads below add 1 for it.
constexpr std::size_t kRevisionLength = 10;
constexpr std::size_t kStampLength = 17;
constexpr std::size_t kShortTextLength = 10;
constexpr std::size_t kHeaderLength = 35;
constexpr std::size_t kFactoryKeyLength = 15;
constexpr uint8_t kS1Decimals = 2;
constexpr int32_t kMinS1Close = 100;
constexpr int32_t kMaxS1Close = 9999900;
// The walk of the status word covers its bits 0-28; 29 says it is done.
constexpr uint8_t kLastDiagnosticBit = 28;
constexpr uint8_t kDiagnosticsDone = 29;
// The reference resistances of the temperature input's calibration.
constexpr float kR100 = 100.0f;
constexpr float kR128 = 128.6f;

// A stored setting sent to the I/O board after it was committed.
template <typename T>
uint8_t storePushed(const RecordHeaderStructure& header, T* member, const void* v, int64_t low, int64_t high, bool w,
                    RecordCommit commit, EventCounter counter, uint16_t field)
{
    // The store comes first because it checks the range: a value outside low to high, or one that
    // could not be committed, must not reach the board.
    const uint8_t rc = StoreInteger<T>(header, member, v, low, high, w, commit, counter);
    // With w false nothing is sent. The result of the push is dropped, so the caller hears only
    // whether the register kept the setting, even when the board could not be reached.
    if (rc == fieldrc::Ok && w) {
        // The push gets the address of a local copy of the member, so the board is sent what the
        // record now holds, in the member's own width.
        T value = *member;
        (void)PushToIOBoard(field, &value);
    }
    return rc;
}

// No buffer size is passed in, so v must have room for eleven bytes: ten characters and the
// terminator.
uint8_t fixedText(const char* text, void* v)
{
    strncpy0(static_cast<char*>(v), text, kRevisionLength + 1);
    return fieldrc::Ok;
}

// A value the I/O board keeps, read at each call; a real arrives as a float.
uint8_t boardValue(uint16_t field, void* v, bool sdk, bool real)
{
    // The node number comes from this record, so the record is checked before the number is used
    // to address the board.
    if (Damaged(SystemDataWM.Header))
        return fieldrc::DamagedRecord;
    const uint8_t node = SystemDataWM.ioNode;
    if (!QVP02IOOnline(node))
        return kOffline;
    // The answer buffer has room for the largest value the protocol carries and starts as zeros,
    // so no undefined bytes are read from it.
    unsigned char answer[QVP02_MAX_VALUE] = {};
    const uint8_t rc = QVP02IOMustGetField(QVP02IOmh, node, field, answer);
    if (rc != fieldrc::Ok)
        return rc;
    // The board's four-byte float is copied out of the byte buffer with memcpy, since the buffer
    // need not be aligned for a float. PutReal then hands it to the caller with the sdk flag
    // passed on.
    if (real) {
        float narrow = 0;
        std::memcpy(&narrow, answer, sizeof narrow);
        PutReal(narrow, v, sdk);
    }
    return fieldrc::Ok;
}

// The temperature input is calibrated by the board against its reference
// resistance; the entered value only starts it.
uint8_t calibrateResistance(uint16_t field, float reference)
{
    // The push takes an address, so the constant is copied to a local first. Unlike storePushed,
    // the result of the push is returned, because sending the reference is all this function does.
    float value = reference;
    return PushToIOBoard(field, &value);
}

} // namespace

// --- One member each -----------------------------------------------------------

uint8_t GetResidual(void* v, bool) { return ReadMember(SystemDataWM.Header, &SystemDataWM.residual, 1, v); }
// A pushed row reads as record, member, value, lowest, highest, write flag, commit, counter and
// board field. The commit must be the one of the record whose header is given, or the change would
// stay in memory only.
uint8_t SetResidual(const void* v, bool w, bool) { return storePushed<uint8_t>(SystemDataWM.Header, &SystemDataWM.residual, v, 0, 1, w, UpdateSystemDataWM, Config, QVRF_Residual); }
// The number after the member is its size in bytes and must match its type: 1 for a uint8_t, 2 for
// an int16_t, 4 for an int32_t.
uint8_t GetDateFormat(void* v, bool) { return ReadMember(SystemDataRW.Header, &SystemDataRW.dateFormat, 1, v); }
uint8_t GetSaleNumber(void* v, bool) { return ReadMember(SystemDataRW.Header, &SystemDataRW.saleNumber, 4, v); }
// Sale and ticket numbers have at most six digits. They stay in the register, so they use
// StoreInteger without a push.
uint8_t SetSaleNumber(const void* v, bool w, bool) { return StoreInteger<int32_t>(SystemDataRW.Header, &SystemDataRW.saleNumber, v, 0, 999999, w, UpdateSystemDataRW, Config); }
uint8_t GetTicketNumber(void* v, bool) { return ReadMember(SystemDataRW.Header, &SystemDataRW.ticketNumber, 4, v); }
uint8_t SetTicketNumber(const void* v, bool w, bool) { return StoreInteger<int32_t>(SystemDataRW.Header, &SystemDataRW.ticketNumber, v, 0, 999999, w, UpdateSystemDataRW, Config); }
uint8_t GetUnitID(void* v, bool) { return ReadText(SystemDataRW.Header, SystemDataRW.unitID, kShortTextLength + 1, v); }
// The size of the member and the longest text accepted are separate arguments: the array must hold
// ten characters and a terminator. An empty text is accepted.
uint8_t SetUnitID(const void* v, bool w, bool) { return StoreText(SystemDataRW.Header, SystemDataRW.unitID, sizeof SystemDataRW.unitID, v, 0, kShortTextLength, w, UpdateSystemDataRW); }
uint8_t GetNoFlowTimer(void* v, bool) { return ReadMember(SystemDataRW.Header, &SystemDataRW.noFlowTimer, 2, v); }
uint8_t SetNoFlowTimer(const void* v, bool w, bool) { return StoreInteger<int16_t>(SystemDataRW.Header, &SystemDataRW.noFlowTimer, v, 0, 3600, w, UpdateSystemDataRW, NoCounter); }
uint8_t GetPulseOutputEdge(void* v, bool) { return ReadMember(CalibrationDataRW.Header, &CalibrationDataRW.pulseOutputEdge, 1, v); }
uint8_t SetPulseOutputEdge(const void* v, bool w, bool) { return storePushed<uint8_t>(CalibrationDataRW.Header, &CalibrationDataRW.pulseOutputEdge, v, 0, 1, w, UpdateCalibrationDataRW, NoCounter, QVRF_PulseOutputEdge); }
uint8_t GetPrintGrossAndParam(void* v, bool) { return ReadMember(SystemDataWM.Header, &SystemDataWM.printGrossAndParam, 1, v); }
uint8_t GetVolCorrectedMsg(void* v, bool) { return ReadMember(SystemDataWM.Header, &SystemDataWM.printVolumeCorrected, 1, v); }
uint8_t SetVolCorrectedMsg(const void* v, bool w, bool) { return StoreInteger<uint8_t>(SystemDataWM.Header, &SystemDataWM.printVolumeCorrected, v, 0, 1, w, UpdateSystemDataWM, Config); }
uint8_t GetTempScale(void* v, bool) { return ReadMember(SystemDataWM.Header, &SystemDataWM.tempUOM, 1, v); }
uint8_t SetTempScale(const void* v, bool w, bool) { return storePushed<uint8_t>(SystemDataWM.Header, &SystemDataWM.tempUOM, v, 0, 1, w, UpdateSystemDataWM, Config, QVRF_TemperatureUOM); }
uint8_t GetMeterID(void* v, bool) { return ReadText(IOBoardDataWM.Header, IOBoardDataWM.meterID, kShortTextLength + 1, v); }
// Unlike the unit ID, the meter ID belongs to the I/O board's record and its change is passed to
// the configuration counter.
uint8_t SetMeterID(const void* v, bool w, bool) { return StoreText(IOBoardDataWM.Header, IOBoardDataWM.meterID, sizeof IOBoardDataWM.meterID, v, 0, kShortTextLength, w, UpdateIOBoardDataWM, Config); }
uint8_t GetTicketRequired(void* v, bool) { return ReadMember(SystemDataWM.Header, &SystemDataWM.ticketRequired, 1, v); }
uint8_t SetTicketRequired(const void* v, bool w, bool) { return StoreInteger<uint8_t>(SystemDataWM.Header, &SystemDataWM.ticketRequired, v, 0, 1, w, UpdateSystemDataWM, Config); }
// The unit is also an index into conversion tables such as QtyToL and MaxQty, so a higher limit
// here needs longer tables there. The change is not pushed to the board from here.
uint8_t SetQuantityUnits(const void* v, bool w, bool) { return StoreInteger<uint8_t>(SystemDataWM.Header, &SystemDataWM.volumeUOM, v, 0, 8, w, UpdateSystemDataWM, Config); }
uint8_t GetCountForward(void* v, bool) { return ReadMember(IOBoardDataWM.Header, &IOBoardDataWM.flowDirection, 1, v); }
uint8_t SetCountForward(const void* v, bool w, bool) { return storePushed<uint8_t>(IOBoardDataWM.Header, &IOBoardDataWM.flowDirection, v, 0, 1, w, UpdateIOBoardDataWM, Config, QVRF_FlowDirection); }
uint8_t GetRateUnit(void* v, bool) { return ReadMember(SystemDataWM.Header, &SystemDataWM.flowRateUOM, 1, v); }
uint8_t SetRateUnit(const void* v, bool w, bool) { return StoreInteger<uint8_t>(SystemDataWM.Header, &SystemDataWM.flowRateUOM, v, 0, 2, w, UpdateSystemDataWM, Config); }
uint8_t GetCalibEvent(void* v, bool) { return ReadMember(SystemDataFactory.Header, &SystemDataFactory.calibrationEvent, 4, v); }
uint8_t GetConfigEvent(void* v, bool) { return ReadMember(SystemDataFactory.Header, &SystemDataFactory.configurationEvent, 4, v); }
uint8_t GetCalibNumber(void* v, bool) { return ReadMember(SystemDataFactory.Header, &SystemDataFactory.calibrationNumber, 4, v); }
uint8_t GetAuxMult(void* v, bool sdk) { return ReadReal(CalibrationDataRW.Header, CalibrationDataRW.auxiliaryMultiplier, v, sdk); }
// The upper limit has three decimals because GetAuxQty converts the multiplier at three decimals
// before it multiplies the delivered quantity.
uint8_t SetAuxMult(const void* v, bool w, bool sdk) { return StoreReal(CalibrationDataRW.Header, CalibrationDataRW.auxiliaryMultiplier, v, sdk, 0, 9999.999, w, UpdateCalibrationDataRW, NoCounter); }
uint8_t GetAuxUnit(void* v, bool) { return ReadMember(CalibrationDataRW.Header, &CalibrationDataRW.auxiliaryUOM, 1, v); }
uint8_t SetAuxUnit(const void* v, bool w, bool) { return StoreInteger<uint8_t>(CalibrationDataRW.Header, &CalibrationDataRW.auxiliaryUOM, v, 0, 8, w, UpdateCalibrationDataRW, NoCounter); }
uint8_t GetPrinterType(void* v, bool) { return ReadMember(SystemDataWM.Header, &SystemDataWM.printerType, 1, v); }
uint8_t SetPrinterType(const void* v, bool w, bool) { return StoreInteger<uint8_t>(SystemDataWM.Header, &SystemDataWM.printerType, v, 0, 7, w, UpdateSystemDataWM, Config); }
uint8_t GetPulserReversals(void* v, bool) { return ReadMember(IOBoardDataRW.Header, &IOBoardDataRW.pulserReversals, 4, v); }
uint8_t GetShiftStart(void* v, bool) { return ReadText(SystemDataRW.Header, SystemDataRW.shiftStart, kStampLength + 1, v); }
uint8_t GetRTDSlope(void* v, bool sdk) { return ReadReal(IOBoardDataFactory.Header, IOBoardDataFactory.rtdSlope, v, sdk); }
uint8_t GetRTDOffset(void* v, bool sdk) { return ReadReal(IOBoardDataFactory.Header, IOBoardDataFactory.rtdOffset, v, sdk); }
// The slope is not taken from the caller: the write reports success and the record keeps its
// value. The offset below behaves the same way.
uint8_t SetRTDSlope(const void*, bool, bool) { return fieldrc::Ok; }
uint8_t SetRTDOffset(const void*, bool, bool) { return fieldrc::Ok; }
uint8_t GetUserSetKey(void* v, bool) { return ReadText(SystemDataRW.Header, SystemDataRW.userSetKey, kShortTextLength + 1, v); }
uint8_t SetUserSetKey(const void* v, bool w, bool) { return StoreText(SystemDataRW.Header, SystemDataRW.userSetKey, sizeof SystemDataRW.userSetKey, v, 0, kShortTextLength, w, UpdateSystemDataRW); }
uint8_t GetAux1(void* v, bool) { return ReadMember(CalibrationDataRW.Header, &CalibrationDataRW.aux1Usage, 1, v); }
// The two auxiliary outputs have different ranges: this one ends at 9, the second at 10.
uint8_t SetAux1(const void* v, bool w, bool) { return storePushed<uint8_t>(CalibrationDataRW.Header, &CalibrationDataRW.aux1Usage, v, 0, 9, w, UpdateCalibrationDataRW, NoCounter, QVRF_Aux1Out); }
uint8_t GetAux2(void* v, bool) { return ReadMember(CalibrationDataRW.Header, &CalibrationDataRW.aux2Usage, 1, v); }
uint8_t SetAux2(const void* v, bool w, bool) { return storePushed<uint8_t>(CalibrationDataRW.Header, &CalibrationDataRW.aux2Usage, v, 0, 10, w, UpdateCalibrationDataRW, NoCounter, QVRF_Aux2Out); }
uint8_t GetDeliveryStart(void* v, bool) { return ReadText(CalibrationDataRO.Header, CalibrationDataRO.deliveryStart, kStampLength + 1, v); }
uint8_t GetDeliveryFinish(void* v, bool) { return ReadText(CalibrationDataRO.Header, CalibrationDataRO.deliveryFinish, kStampLength + 1, v); }
uint8_t GetLastCalibratedDate(void* v, bool) { return ReadText(SystemDataWM.Header, SystemDataWM.calibrationDate, kStampLength + 1, v); }
uint8_t GetProductType(void* v, bool) { return ReadMember(CalibrationDataWM.Header, &CalibrationDataWM.productType, 1, v); }
uint8_t SetProductType(const void* v, bool w, bool) { return StoreInteger<uint8_t>(CalibrationDataWM.Header, &CalibrationDataWM.productType, v, 0, 7, w, UpdateCalibrationDataWM, Config); }
uint8_t GetDisplayPrinterIcon(void* v, bool) { return ReadMember(SystemDataWM.Header, &SystemDataWM.displayPrinterIcon, 1, v); }
uint8_t SetDisplayPrinterIcon(const void* v, bool w, bool) { return StoreInteger<uint8_t>(SystemDataWM.Header, &SystemDataWM.displayPrinterIcon, v, 0, 1, w, UpdateSystemDataWM, NoCounter); }
uint8_t GetSoftwareRev(void* v, bool) { return fixedText(SoftwareRev, v); }
uint8_t GetTicketRev(void* v, bool) { return fixedText(TicketRev, v); }
uint8_t GetLanguageRev(void* v, bool) { return fixedText(LanguageRev, v); }

// clang-format on

// --- More than one member ----------------------------------------------------------

// The board shows dates in the register's format: it hears of every change,
// even one the record image failed to keep.
uint8_t SetDateFormat(const void* v, bool w, bool)
{
    if (Damaged(SystemDataRW.Header))
        return fieldrc::DamagedRecord;
    uint8_t format = Take<uint8_t>(v);
    // The format is unsigned, so the upper limit is the only one to test: 0, 1 and 2 are accepted.
    if (format > 2)
        return fieldrc::OutOfRange;
    // The member changes before the commit, so the new format is in use in memory even if the
    // commit fails.
    SystemDataRW.dateFormat = format;
    const uint8_t rc = FinishStore(w, UpdateSystemDataRW, NoCounter);
    // The node number lies in another record than the format, so that record has its own check. If
    // it is damaged or the board is offline, the push is skipped and the result of the store still
    // stands.
    if (w && !Damaged(SystemDataWM.Header) && QVP02IOOnline(SystemDataWM.ioNode))
        (void)QVP02IOMustSetField(QVP02IOmh, SystemDataWM.ioNode, QVRF_DateFormat, &format);
    return rc;
}

// One setting decides whether the ticket prints the gross quantity and the
// compensation parameter; the two separate settings follow it.
uint8_t SetPrintGrossAndParam(const void* v, bool w, bool)
{
    if (Damaged(SystemDataWM.Header))
        return fieldrc::DamagedRecord;
    const uint8_t print = Take<uint8_t>(v);
    if (print > 1)
        return fieldrc::OutOfRange;
    // All three members are set before the single commit below, so they go to storage together and
    // count as one configuration change.
    SystemDataWM.printGrossAndParam = print;
    SystemDataWM.printGrossQty = print;
    SystemDataWM.printCompParam = print;
    return FinishStore(w, UpdateSystemDataWM, Config);
}

// The ticket header is reached in two steps: SetHeader selects a line in HeaderIX, then the two
// line-text accessors work on that line. This read tells which line is selected.
uint8_t GetHeader(void* v, bool)
{
    if (HeaderIX > kLastHeaderLine)
        return fieldrc::OutOfRange;
    *static_cast<uint8_t*>(v) = HeaderIX;
    return fieldrc::Ok;
}

// The selection is only a position for the next access, so it is kept in memory and the write flag
// is ignored. A refused line number leaves the earlier selection in place.
uint8_t SetHeader(const void* v, bool, bool)
{
    const uint8_t line = Take<uint8_t>(v);
    if (line > kLastHeaderLine)
        return fieldrc::OutOfRange;
    HeaderIX = line;
    return fieldrc::Ok;
}

uint8_t GetHeaderLineText(void* v, bool)
{
    // HeaderIX is shared and can be changed outside this accessor, so it is checked again before
    // it indexes the header lines.
    if (HeaderIX > kLastHeaderLine)
        return fieldrc::OutOfRange;
    return ReadText(SystemDataRW.Header, SystemDataRW.headerText[HeaderIX], kHeaderLength + 1, v);
}

uint8_t SetHeaderLineText(const void* v, bool w, bool)
{
    if (HeaderIX > kLastHeaderLine)
        return fieldrc::OutOfRange;
    // The size given is that of one line, not of the whole array, so a text cannot run into the
    // next line.
    return StoreText(SystemDataRW.Header, SystemDataRW.headerText[HeaderIX], sizeof SystemDataRW.headerText[HeaderIX],
                     v, 0, kHeaderLength, w, UpdateSystemDataRW);
}

uint8_t GetS1Close(void* v, bool) { return ReadMember(CalibrationDataWM.Header, &CalibrationDataWM.s1Close, 4, v); }

// The first valve stage closes this quantity before the preset; at two
// decimals it is 0 (never) or between 1.00 and 99999.00.
uint8_t SetS1Close(const void* v, bool w, bool)
{
    // Two records are needed: the quantity is stored in one, while the decimals it is expressed in
    // come from the other.
    if (Damaged(CalibrationDataWM.Header) || Damaged(IOBoardDataWM.Header))
        return fieldrc::DamagedRecord;
    const int32_t value = Take<int32_t>(v);
    // The limits are fixed at two decimals, so the value is converted for the test only. A
    // converted 100 is 1.00 and is accepted, 50 is 0.50 and is refused, and so is any negative
    // result.
    const int32_t converted = QVP02VolumeToVolume(IOBoardDataWM.decimals, value, kS1Decimals, 0);
    if (converted != 0 && (converted < kMinS1Close || converted > kMaxS1Close))
        return fieldrc::OutOfRange;
    // The entered value is stored, not the converted one, so GetS1Close gives back the number as
    // it was written.
    CalibrationDataWM.s1Close = value;
    return FinishStore(w, UpdateCalibrationDataWM, Config);
}

// --- The diagnostic walk ----------------------------------------------------------

// Each write moves to the next condition set in the status word, and gives
// 29 after the last one; the walk then starts again.
uint8_t SetDiagnosticMsgs(const void* v, bool, bool)
{
    // Starting from the end mark means that a loop which finds no set bit, or does not run at all,
    // reports 29. The result goes back through v, so the caller must pass a writable byte.
    uint8_t index = kDiagnosticsDone;
    while (LastErrorBit <= kLastDiagnosticBit) {
        // The position moves on before the test, so the next write resumes after the bit found.
        // With bits 3 and 7 set, the first write gives 3 and leaves 4, the second gives 7 and
        // leaves 8, the third gives 29.
        const uint8_t bit = LastErrorBit++;
        if ((PrevDeliveryStatus & (1u << bit)) != 0) {
            index = bit;
            break;
        }
    }
    // Only the end mark rewinds the walk. When bit 28 is found the position is left at 29, so the
    // following write skips the loop, reports 29 and rewinds.
    if (index == kDiagnosticsDone)
        LastErrorBit = 0;
    // The caller's buffer receives the condition, as a read would.
    std::memcpy(const_cast<void*>(v), &index, sizeof index);
    return fieldrc::Ok;
}

// A read shows the condition already shown while nothing changed, and starts
// the walk again from the first condition when the status word did.
uint8_t GetDiagnosticMsgs(void* v, bool sdk)
{
    // The status is widened to 32 bits before the shift so that its upper bits are kept. A status
    // of 0x0001 and a code of 0x0004 give 0x00010004, whose conditions are bits 2 and 16.
    const uint32_t word = (uint32_t{upper_layer::GetDeliveryStatus(true)} << 16) + upper_layer::GetDeliveryCode(false);
    // The caller's byte is an input here: it must hold what was last shown, and then stays
    // untouched. A zero there restarts the walk even when the word is the same; if bit 0 is set,
    // the restart shows 0 again.
    if (word == PrevDeliveryStatus && *static_cast<uint8_t*>(v) != 0)
        return fieldrc::Ok;
    // The new word must be saved and the position rewound before the call below, because
    // SetDiagnosticMsgs searches the saved word from that position. The whole word is compared
    // above, so a change in bits 29 to 31 also restarts the walk.
    PrevDeliveryStatus = word;
    LastErrorBit = 0;
    return SetDiagnosticMsgs(v, false, sdk);
}

// --- The factory key --------------------------------------------------------------

uint8_t GetFactoryKey(void* v, bool)
{
    *static_cast<char*>(v) = '\0';
    // The key can be entered but not read back: the reader gets an empty text and a success
    // result.
    return fieldrc::Ok;
}

uint8_t SetFactoryKey(const void* v, bool, bool)
{
    const auto* entered = static_cast<const char*>(v);
    // At most sixteen bytes are examined, one more than the longest key. Fifteen characters pass,
    // while a count of sixteen means the text is too long, wherever it ends.
    std::size_t length = strnlen(entered, kFactoryKeyLength + 1);
    if (length > kFactoryKeyLength)
        return fieldrc::OutOfRange;
    // Spaces at the end do not count, so an entry padded to a fixed width still matches. Spaces at
    // the start or inside are compared like other characters.
    while (length > 0 && entered[length - 1] == ' ')
        --length;
    // One byte more than the longest key leaves room for the terminator that strlen below relies
    // on.
    char today[kFactoryKeyLength + 1] = {};
    TodaysPassword(today);
    // The lengths must agree as well, because strncmp looks at only the entered characters:
    // without that test the first part of the key, or an empty entry, would match.
    FactoryKeyMatched = std::strlen(today) == length && std::strncmp(today, entered, length) == 0;
    return FactoryKeyMatched ? fieldrc::Ok : fieldrc::OutOfRange;
}

// --- The I/O board's temperature input --------------------------------------------

uint8_t GetSupplyVoltage(void* v, bool sdk) { return boardValue(QVRF_SupplyVoltage, v, sdk, true); }
uint8_t GetR100_0(void* v, bool sdk) { return boardValue(QVRF_R100_0, v, sdk, true); }
uint8_t GetR128_6(void* v, bool sdk) { return boardValue(QVRF_R128_6, v, sdk, true); }
// This sends the first reference point; the value passed in is not read. The calibration
// parameters are fetched only after the second point, in SetR128_6.
uint8_t SetR100_0(const void*, bool, bool) { return calibrateResistance(QVRF_R100_0, kR100); }

// After the second reference the board has its calibration points, which the
// register keeps with the board's factory data.
uint8_t SetR128_6(const void*, bool, bool)
{
    // The three steps depend on each other, so each runs only if the one before it succeeded, and
    // the first failure is the result.
    uint8_t rc = calibrateResistance(QVRF_R128_6, kR128);
    // The board's answer goes straight into the factory record in memory, ready for the commit.
    if (rc == fieldrc::Ok)
        rc = QVP02IOMustGetCalibrationParams(QVP02IOmh, SystemDataWM.ioNode, &IOBoardDataFactory.CalibrationParams);
    // The record is committed only after a successful fetch, so a failed request does not replace
    // the stored calibration.
    if (rc == fieldrc::Ok)
        rc = UpdateIOBoardDataFactory();
    return rc;
}
