/*
 * Stands in for the printer, board, delivery and mass meter services and logs what is asked of
 * them. HandDown clears the log, resets the answers and installs small functions together with the
 * addresses of globals, which a test may change afterwards. The functions, apart from
 * MassMeterReading, write their call through record before they return. Tests read the log as
 * copies, so other threads may go on recording meanwhile.
 */
#include "tests/link/services/service_call_fakes.h"

#include "link/services/port_services.h"
#include "link/services/upper_service_calls.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace servicefakes {

bool PrinterConnected = false;
bool NetPrinter = false;
std::atomic<int> PrinterStatus{0};
std::atomic<uint8_t> PrintUserTextRc{0};
uint32_t LastIOdOutSetting = 0;
uint32_t LastSDXdOutSetting = 0;
char* LogText = nullptr;
uint16_t LogLines = 0;
uint8_t LogState = 0;
std::atomic<bool> MassMeterPresent{false};
std::atomic<int32_t> MassMeterQty{0};
std::atomic<uint8_t> MassMeterDecimals{0};
bool MassMeterConnected = false;

namespace {

std::mutex callsMutex;
std::vector<std::string> calls;

// Text is cut at 159 characters plus the terminator, so a long PrintUserText call is recorded
// without its end. Formatting happens before the lock, which then covers only the shared list.
__attribute__((format(printf, 1, 2))) void record(const char* format, ...)
{
    char text[160];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::lock_guard lock(callsMutex);
    calls.emplace_back(text);
}

}  // namespace

std::vector<std::string> Calls()
{
    std::lock_guard lock(callsMutex);
    return calls;
}

// Filters the copy from Calls and must not hold callsMutex itself, because Calls locks it and it
// is not recursive. A match must start at position 0: "Setup" finds both "SetupPrinter()" and
// "SetupdP()", so add the "(" to pick a single name.
std::vector<std::string> CallsOf(const std::string& prefix)
{
    std::vector<std::string> of;
    for (const auto& call : Calls())
        if (call.rfind(prefix, 0) == 0)
            of.push_back(call);
    return of;
}

void ClearCalls()
{
    std::lock_guard lock(callsMutex);
    calls.clear();
}

void HandDown()
{
    ClearCalls();
    PrinterConnected = false;
    NetPrinter = false;
    PrinterStatus = 0;
    PrintUserTextRc = 0;
    // Only the pointer is dropped; a text the test allocated is not freed here.
    LogText = nullptr;
    LogLines = 0;
    LogState = 0;
    MassMeterPresent = false;
    MassMeterQty = 0;
    MassMeterDecimals = 0;
    MassMeterConnected = false;
    UpperServiceCalls c{};
    c.SetupPrinter = [] {
        record("SetupPrinter()");
        return uint8_t{0};
    };
    c.ShutdownPrinter = [] {
        // The delay is read when the stop is called, so the record shows the bound in force at
        // that moment.
        record("ShutdownPrinter(%u)", unsigned(SerialPortShutdownDelay));
        return uint8_t{0};
    };
    c.SetupdP = [] { record("SetupdP()"); };
    c.ShutdowndP = [] { record("ShutdowndP(%u)", unsigned(SerialPortShutdownDelay)); };
    c.SetupDensity = [] { record("SetupDensity()"); };
    c.ShutdownDensity = [] { record("ShutdownDensity(%u)", unsigned(SerialPortShutdownDelay)); };
    c.SetupMassMeter = [] { record("SetupMassMeter()"); };
    c.ShutdownMassMeter = [] { record("ShutdownMassMeter(%u)", unsigned(SerialPortShutdownDelay)); };
    c.SetupTLF2 = [] { record("SetupTLF2()"); };
    c.ShutdownTLF2 = [] { record("ShutdownTLF2()"); };
    c.SetupCANCommunication = [] { record("SetupCANCommunication()"); };
    c.ShutdownCANCommunication = [] { record("ShutdownCANCommunication()"); };
    c.PrinterConnected = &PrinterConnected;
    c.QVRKxNetPrinter = &NetPrinter;
    c.LastIOdOutSetting = &LastIOdOutSetting;
    c.LastSDXdOutSetting = &LastSDXdOutSetting;
    c.IOStartDeliveryWithPrompts = [](uint8_t calibration) {
        record("IOStartDeliveryWithPrompts(%u)", unsigned(calibration));
        return uint8_t{0};
    };
    c.IOPauseDelivery = [] {
        record("IOPauseDelivery()");
        return uint8_t{0};
    };
    c.IOEndDelivery = [] {
        record("IOEndDelivery()");
        return uint8_t{0};
    };
    c.PrintLastDeliveryTicket = [] {
        record("PrintLastDeliveryTicket()");
        return uint8_t{0};
    };
    c.PrintCalibrationTicket = [] {
        record("PrintCalibrationTicket()");
        return uint8_t{0};
    };
    c.PrintUserText = [](const char* text, uint32_t size, bool duringDelivery) {
        // The size limits how much of text is read, so no terminator is needed; "AB", 2 and true
        // give "PrintUserText(AB, 2, 1)".
        record("PrintUserText(%.*s, %u, %d)", int(size), text, unsigned(size), int(duringDelivery));
        return PrintUserTextRc.load();
    };
    c.ReadPrinterStatus = [](bool live, bool) {
        record("ReadPrinterStatus(%d)", int(live));
        return PrinterStatus.load();
    };
    c.LogTicketState = &LogState;
    c.NumLogTicketLines = &LogLines;
    c.LTtext = &LogText;
    c.EndPrintLog = [] { record("EndPrintLog()"); };
    // Both outputs are written even while the meter is absent, so only the return value tells
    // whether they count.
    c.MassMeterReading = [](int32_t* quantity, uint8_t* decimals) {
        *quantity = MassMeterQty;
        *decimals = MassMeterDecimals;
        return MassMeterPresent.load();
    };
    c.MassMeterConnected = &MassMeterConnected;
    SetUpperServiceCalls(c);
}

}  // namespace servicefakes
