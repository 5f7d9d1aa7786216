/*
 * Stands in for the board link and the upper layers by logging each faked call as text and
 * returning a fixed or test-set answer. The logging fakes all go through recorded(), which appends
 * to the one list behind FieldNeighbourCalls(). The upper-layer fakes are installed as callbacks
 * during static initialization, while the link functions are defined directly. The list, answers
 * and node states last for the whole process and nothing here resets them, so tests must do so
 * between cases.
 */
#include "tests/fields/field_neighbour_fakes.h"

#include <cstdarg>
#include <cstdio>

#include "fields/access/upper_layer_calls.h"

int8_t FakeSecurityLevel = 4;
bool FakeMassMeterConnected = false;
uint8_t FakeStrapTableAnswer = 0;

std::vector<std::string>& FieldNeighbourCalls()
{
    // Built on first use, so a call recorded during another file's static initialization still
    // finds a live list.
    static std::vector<std::string> calls;
    return calls;
}

std::vector<std::string> FieldNeighbourCallsOf(const std::string& prefix)
{
    std::vector<std::string> calls;
    // Matches only at position 0; "ReshapeStrapTable(1" also finds "ReshapeStrapTable(12)", so
    // include the closing parenthesis for an exact argument.
    for (const std::string& call : FieldNeighbourCalls())
        if (call.rfind(prefix, 0) == 0)
            calls.push_back(call);
    return calls;
}

namespace {

// Records a call and answers answer.
template <typename T = uint8_t>
__attribute__((format(printf, 2, 3))) T recorded(T answer, const char* format, ...)
{
    // Text beyond 95 characters is cut off silently.
    char text[96];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    FieldNeighbourCalls().emplace_back(text);
    return answer;
}

// Handed down before any test runs, as the start-up does before the records
// are read.
const bool handedDown = [] {
    // The lambdas read the Fake variables at call time, so a test can change an answer after this
    // has run.
    UpperLayerCalls calls{[] { (void)recorded(0, "SetupRegister()"); },
                          [] { return recorded(uint8_t{0}, "UpdateSSIDandWiFi()"); },
                          [] { return recorded(uint8_t{0}, "InitializeSSIDandWiFi()"); },
                          [] { return recorded(FakeSecurityLevel, "GetSecurityLevel()"); }, &FakeMassMeterConnected};
    calls.InitializeGaulixStrapTable = [](uint8_t tank, double minReading, double maxReading, double atMin,
                                          double atMax) {
        // %g keeps six significant digits: 12345.678 is logged as 12345.7.
        return recorded(FakeStrapTableAnswer, "InitializeGaulixStrapTable(%u, %g, %g, %g, %g)", unsigned(tank),
                        minReading, maxReading, atMin, atMax);
    };
    calls.ValidateGaulixMaxCapacity = [](uint8_t tank) {
        (void)recorded(0, "ValidateGaulixMaxCapacity(%u)", unsigned(tank));
    };
    calls.ReshapeStrapTable = [](uint8_t tank) {
        return recorded(FakeStrapTableAnswer, "ReshapeStrapTable(%u)", unsigned(tank));
    };
    calls.ClearSDXAnalogDOUTBlinking = [](uint8_t output) {
        return recorded(uint8_t{0}, "ClearSDXAnalogDOUTBlinking(%u)", unsigned(output));
    };
    SetUpperLayerCalls(calls);
    return true;
}();

}  // namespace

qv_message_handle_t* QVP02IOmh = nullptr;
// One entry for each uint8_t value, so no node number can index outside the array.
std::atomic<uint8_t> QVP02IOStatus[256] = {};
// No board firmware is ever being loaded.
std::atomic<uint8_t> KD7010LoadState{0};
std::atomic<uint8_t> KD7011LoadState{0};
std::atomic<bool> SkipPollUpdate{false};

bool QVP02IOOnline(uint8_t node) { return (QVP02IOStatus[node] & QVP02IO_NODE_ONLINE) != 0; }

uint8_t SetDeliveryParameters(uint8_t node)
{
    return recorded(uint8_t{0}, "SetDeliveryParameters(%u)", unsigned(node));
}

uint8_t QVP02IOMustGetField(qv_message_handle_t*, uint8_t device, uint16_t fieldNum, void*)
{
    // The caller's value buffer is left unwritten.
    return recorded(uint8_t{210}, "QVP02IOMustGetField(%u, %u)", unsigned(device), unsigned(fieldNum));
}

uint8_t QVP02IOMustSetField(qv_message_handle_t*, uint8_t device, uint16_t fieldNum, void*)
{
    return recorded(uint8_t{0}, "QVP02IOMustSetField(%u, %u)", unsigned(device), unsigned(fieldNum));
}

uint8_t QVP02IOMustSetDigitalOutputs(qv_message_handle_t*, uint8_t device, uint32_t dOutMask, uint32_t dOutSetting,
                                     uint32_t* lastDOutSetting)
{
    // Merges only the masked bits: last 0x0C, mask 0x06 and setting 0x02 give 0x08 | 0x02 = 0x0A.
    if (lastDOutSetting)
        *lastDOutSetting = (*lastDOutSetting & ~dOutMask) | (dOutSetting & dOutMask);
    return recorded(uint8_t{0}, "QVP02IOMustSetDigitalOutputs(%u, 0x%x, 0x%x)", unsigned(device), unsigned(dOutMask),
                    unsigned(dOutSetting));
}

uint8_t QVP02IOMustGetCalibrationParams(qv_message_handle_t*, uint8_t device, QVRCalibrationParams*)
{
    // Answers 0 without filling the caller's parameters.
    return recorded(uint8_t{0}, "QVP02IOMustGetCalibrationParams(%u)", unsigned(device));
}
