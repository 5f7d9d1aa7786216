// Weak stand-ins for the subsystems the records call that are not in the
// build yet. Each records its call and answers as a quiet, healthy system
// would: the board is off line, nothing fails.
#include "fields/records/stubs_records.h"

#include <cstdarg>
#include <cstdio>

// Lets the record code link and run with no real board, counters or network behind it. Each
// function writes its name and arguments as one line into the list behind records_stub_calls, then
// returns a fixed answer. STUB marks the symbols weak, so a strong definition elsewhere wins at
// link time without a clash.
#define STUB __attribute__((weak))

std::vector<std::string>& records_stub_calls()
{
    // Built on first use, so a call made during static initialisation still finds a constructed
    // list. Entries stay until a caller clears them.
    static std::vector<std::string> calls;
    return calls;
}

namespace {

// Text beyond 95 characters is cut off. The format attribute has the compiler check arguments
// against the format.
__attribute__((format(printf, 1, 2))) void record(const char* format, ...)
{
    char text[96];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    records_stub_calls().emplace_back(text);
}

} // namespace

STUB bool ResetPorts = false;
STUB bool SkipPollUpdate = false;
STUB uint8_t QVP02IOStatus[256] = {};
STUB uint8_t HeaderIX = 0;
STUB uint8_t LinearIX = 0;
STUB bool LinearProverQtyEntered = false;
STUB bool MeterQtyEntered = false;

STUB void SetupRegister()
{
    record("SetupRegister()");
}

STUB uint8_t QVP02IOMustSetField(uint8_t device, uint16_t fieldNum, void*)
{
    record("QVP02IOMustSetField(%u, %u)", unsigned(device), unsigned(fieldNum));
    return 0;
}

STUB uint8_t QVP02IOMustSetDigitalOutputs(uint8_t device, uint32_t dOutMask, uint32_t dOutSetting,
                                          uint32_t* lastDOutSetting)
{
    record("QVP02IOMustSetDigitalOutputs(%u, 0x%x, 0x%x)", unsigned(device), unsigned(dOutMask), unsigned(dOutSetting));
    // Only masked bits change: last 12, mask 6, setting 3 gives 8 | 2 = 10.
    if (lastDOutSetting)
        *lastDOutSetting = (*lastDOutSetting & ~dOutMask) | (dOutSetting & dOutMask);
    return 0;
}

STUB uint8_t GetSecurityLevel()
{
    record("GetSecurityLevel()");
    return 4;
}

STUB uint8_t SetDeliveryParameters(uint8_t node)
{
    record("SetDeliveryParameters(%u)", unsigned(node));
    return 0;
}

STUB uint8_t UpdateCalibEventCounter()
{
    record("UpdateCalibEventCounter()");
    return 0;
}

STUB uint8_t UpdateConfigEventCounter()
{
    record("UpdateConfigEventCounter()");
    return 0;
}

STUB uint8_t UpdateSSIDandWiFi()
{
    record("UpdateSSIDandWiFi()");
    return 0;
}

STUB uint8_t InitializeSSIDandWiFi()
{
    record("InitializeSSIDandWiFi()");
    return 0;
}
