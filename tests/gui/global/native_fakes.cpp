// The fake natives (see native_fakes.h).
#include "tests/gui/global/native_fakes.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "gui/bridge/can_wireless_natives.h"
#include "gui/bridge/delivery_natives.h"
#include "gui/bridge/field_text_natives.h"
#include "gui/bridge/worker_jobs.h"

namespace nativefake {

// One state for the process, made on first use and returned by reference, so what a test sets is
// what the natives below read.
State& Fake()
{
    static State state;
    return state;
}

// Assigns in place: references to the state stay valid, while iterators into its maps and logs do
// not.
void Reset() { Fake() = State{}; }

}  // namespace nativefake

using nativefake::Fake;

namespace {

// Cuts the text to len characters and then adds the zero, so out must hold len + 1 bytes: "12345"
// with len 3 writes "123" and a zero at out[3].
uint8_t copy_out(const std::string& text, char* out, uint16_t len)
{
    const std::size_t n = std::min<std::size_t>(text.size(), len);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    return 0;
}

// A field is known when it has a security class or a value; otherwise the answer is 33 and out is
// untouched. A known field without a text in the given map reads as an empty string with code 0.
uint8_t read_text(const std::map<uint16_t, std::string>& texts, uint16_t field, char* out, uint16_t len)
{
    if (!Fake().security.count(field) && !Fake().values.count(field))
        return 33;
    auto it = texts.find(field);
    return copy_out(it == texts.end() ? std::string() : it->second, out, len);
}

}  // namespace

// The read is logged before the forced code is looked up, so failed reads appear in the log too.
uint8_t EWGetQVRFieldValue(uint16_t fieldNum, char* text, uint16_t textLen)
{
    Fake().reads.push_back(fieldNum);
    if (auto it = Fake().readCodes.find(fieldNum); it != Fake().readCodes.end())
        return it->second;
    return read_text(Fake().values, fieldNum, text, textLen);
}

// A limit text alone does not make a field known: a minimum set for a field with neither class nor
// value still answers 33.
uint8_t EWGetTypeQVRFieldValue(uint8_t kind, uint16_t fieldNum, char* text, uint16_t textLen)
{
    switch (kind) {
    case 1: return read_text(Fake().defaults, fieldNum, text, textLen);
    case 2: return read_text(Fake().minimums, fieldNum, text, textLen);
    case 3: return read_text(Fake().maximums, fieldNum, text, textLen);
    default: return 113;
    }
}

// Refused writes are logged as well. An accepted write creates the value if it was absent, which
// makes the field readable from then on. The text must not be null.
uint8_t EWSetQVRFieldValue(uint16_t fieldNum, const char* text)
{
    Fake().writes.push_back({fieldNum, text});
    if (auto it = Fake().writeCodes.find(fieldNum); it != Fake().writeCodes.end())
        return it->second;
    Fake().values[fieldNum] = text;
    return 0;
}

uint8_t EWCheckQVRFieldValue(uint16_t, const char*) { return Fake().kFactorWarning ? 113 : 0; }
// Warns just for a positive number: with frequencyWarning set, "12.5" gives 113, while "0" or text
// that is no number gives 0.
uint8_t EWCheckOutputFrequencyKFactor(uint16_t, const char* text)
{
    return Fake().frequencyWarning && std::strtod(text, nullptr) > 0 ? 113 : 0;
}

// Looks at the class map alone, so a field that has just a value can be read yet answers 33 here,
// with the output left as it was.
uint8_t EWGetFieldSecurity(uint16_t fieldNum, int8_t* security)
{
    auto it = Fake().security.find(fieldNum);
    if (it == Fake().security.end())
        return 33;
    *security = it->second;
    return 0;
}

uint8_t EWGetFieldSize(uint16_t fieldNum, uint8_t* size)
{
    auto it = Fake().size.find(fieldNum);
    if (it == Fake().size.end())
        return 33;
    *size = it->second;
    return 0;
}

uint8_t EWGetFieldType(uint16_t fieldNum, uint8_t* type)
{
    auto it = Fake().type.find(fieldNum);
    if (it == Fake().type.end())
        return 33;
    *type = it->second;
    return 0;
}

// Reports a change once: the flag is false again after the call that returned it.
bool EWHasQVPFieldChanged() { return std::exchange(Fake().hostChanged, false); }

// The caller gets the word from before the clearing: 0x10002 is returned first, and 0x2 by the
// next call.
uint32_t EWGetDeliveryStatus()
{
    const uint32_t word = Fake().deliveryStatus;
    Fake().deliveryStatus &= ~0x10000u;  // read-and-clear of "not yet read"
    return word;
}
uint32_t EWGetDeliveryStatusBits() { return Fake().deliveryStatusBits; }
uint32_t EWGetFeatureStatusBits() { return Fake().featureStatusBits; }
uint32_t EWGetIOInputStatusBits() { return Fake().ioInputs; }
uint32_t EWGetIOOutputStatusBits() { return Fake().ioOutputs; }
uint32_t EWGetAnalogStatusBits() { return Fake().analogStatus; }
// The array has six entries, so an index from 6 up answers 0 instead of reading past it.
uint32_t EWGetSondrixAnalogStatusBits(uint16_t ix) { return ix < 6 ? Fake().sondrixAnalog[ix] : 0; }
uint8_t EWGetSmartPumpState() { return Fake().smartPumpState; }
int8_t EWGetSecurityLevel() { return Fake().securityLevel; }
uint8_t EWGetPrinterStatus() { return Fake().printerStatus; }
bool EWIsPrinterConnected() { return Fake().printerConnected; }
bool EWIsPauseOnPrintError() { return Fake().pauseOnPrintError; }
void EWResumePrintProcess(bool continuePrint) { Fake().printResumes.push_back(continuePrint); }
bool EWParameterBlockCRCErrors() { return Fake().crcErrors; }
bool EWIsPumpAndPrintActive() { return Fake().pumpAndPrint; }
// Counts the attempt even when highFlowRc makes it fail.
uint8_t EWStartHighFlowDelivery(uint8_t)
{
    ++Fake().highFlowStarts;
    return Fake().highFlowRc;
}
// Drops this one bit and keeps the rest: 0x100002 becomes 0x2.
void EWClearStartDeliveryPromptsFlag() { Fake().deliveryStatus &= ~0x100000u; }
// From here to the calibrated product the answers are constants and nothing is logged, so a test
// cannot see these calls through Fake().
uint8_t EWRemoteBeginDelivery() { return 0; }
bool EW_IsWithAdditiveSet() { return false; }
uint8_t EWSetCurrentProduct(uint8_t) { return 0; }
uint8_t EWUseProfileIX(uint16_t) { return 0; }
uint8_t EWUseDefaultProfileIX() { return 0; }
uint8_t EWBuildCalibratedProductList() { return 0; }
uint8_t EWGetCalibratedProduct(uint32_t) { return 0; }

uint8_t EWCheckKD7010Upgrade() { return Fake().ioBoardCheck; }
// Logs the board in call order before looking up its answer. A board without an entry answers 0,
// and the lookup adds none.
uint8_t EWCheckKD7011Upgrade(uint8_t sdxIX)
{
    Fake().sensorBoardsChecked.push_back(sdxIX);
    auto it = Fake().sensorBoardChecks.find(sdxIX);
    return it == Fake().sensorBoardChecks.end() ? 0 : it->second;
}

uint32_t EWGetMaxWirelessConnections() { return 8; }
uint8_t EWUpdateIPAddr() { return 0; }
// This and the three status calls after it return 1 without writing through the pointer, so the
// caller's variable keeps its value.
uint8_t EWGetWirelessStatus(int32_t*) { return 1; }
uint8_t EWWiFiGetStatus(int32_t*) { return 1; }
uint8_t EWBLGetStatus(int32_t*) { return 1; }
uint8_t EWEthGetStatus(int32_t*) { return 1; }
void EWEndPromptsComplete() { }
