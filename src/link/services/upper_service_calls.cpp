/*
 * Passes calls from the link services to the layers above through a single table of function and
 * data pointers. SetUpperServiceCalls copies the whole table, and the upper_service functions read
 * that copy without a lock, so it must be set before other threads use them. Each entry is tested
 * for null before use, and a missing one yields a fixed answer or no action.
 */
#include "link/services/upper_service_calls.h"

namespace {

// Handed down once at start-up, before other threads read it.
UpperServiceCalls calls{};

constexpr uint8_t kNoBoardLink = 215;
constexpr uint8_t kNoPrinterDriver = 100;
constexpr uint8_t kTicketComplete = 2;

void run(void (*call)())
{
    if (call)
        call();
}

// A null entry gives the caller's fallback: 0 for printer set-up and shutdown, 215 for pausing or
// ending a delivery, 100 for the ticket prints.
uint8_t result(uint8_t (*call)(), uint8_t otherwise) { return call ? call() : otherwise; }

}  // namespace

void SetUpperServiceCalls(const UpperServiceCalls& handedDown) { calls = handedDown; }

namespace upper_service {

uint8_t SetupPrinter() { return result(calls.SetupPrinter, 0); }
uint8_t ShutdownPrinter() { return result(calls.ShutdownPrinter, 0); }
void SetupdP() { run(calls.SetupdP); }
void ShutdowndP() { run(calls.ShutdowndP); }
void SetupDensity() { run(calls.SetupDensity); }
void ShutdownDensity() { run(calls.ShutdownDensity); }
void SetupMassMeter() { run(calls.SetupMassMeter); }
void ShutdownMassMeter() { run(calls.ShutdownMassMeter); }
void SetupTLF2() { run(calls.SetupTLF2); }
void ShutdownTLF2() { run(calls.ShutdownTLF2); }
void SetupCANCommunication() { run(calls.SetupCANCommunication); }
void ShutdownCANCommunication() { run(calls.ShutdownCANCommunication); }

// The table holds a pointer to the flag, not its value, so each call sees the owner's current
// state.
bool PrinterConnected() { return calls.PrinterConnected && *calls.PrinterConnected; }
bool QVRKxNetPrinter() { return calls.QVRKxNetPrinter && *calls.QVRKxNetPrinter; }

void SetLastOutputSettings(uint32_t ioSetting, uint32_t sdxSetting)
{
    // The two memories are tested separately, so one is still written when the other was not
    // handed down.
    if (calls.LastIOdOutSetting)
        *calls.LastIOdOutSetting = ioSetting;
    if (calls.LastSDXdOutSetting)
        *calls.LastSDXdOutSetting = sdxSetting;
}

uint8_t IOStartDeliveryWithPrompts(uint8_t calibration)
{
    return calls.IOStartDeliveryWithPrompts ? calls.IOStartDeliveryWithPrompts(calibration) : kNoBoardLink;
}

uint8_t IOPauseDelivery() { return result(calls.IOPauseDelivery, kNoBoardLink); }
uint8_t IOEndDelivery() { return result(calls.IOEndDelivery, kNoBoardLink); }
uint8_t PrintLastDeliveryTicket() { return result(calls.PrintLastDeliveryTicket, kNoPrinterDriver); }
uint8_t PrintCalibrationTicket() { return result(calls.PrintCalibrationTicket, kNoPrinterDriver); }

uint8_t PrintUserText(const char* text, uint32_t textSize, bool printDuringDeliveryOK)
{
    return calls.PrintUserText ? calls.PrintUserText(text, textSize, printDuringDeliveryOK) : kNoPrinterDriver;
}

uint8_t ReadPrinterStatus(bool liveStatus)
{
    if (!calls.ReadPrinterStatus)
        return 0;
    // The status comes as an int, whose negative values would turn into set bits in a byte: -1
    // would read as 255, so it is answered as 0.
    const int status = calls.ReadPrinterStatus(liveStatus, false);
    return status < 0 ? 0 : static_cast<uint8_t>(status);
}

bool LogTicket(const char** text, uint16_t* lines)
{
    if (!calls.LogTicketState || !calls.NumLogTicketLines || !calls.LTtext)
        return false;
    // The state is tested before the text pointer. On false, both outputs keep their old values;
    // on true, the caller gets the owner's own line array, not a copy.
    if (*calls.LogTicketState != kTicketComplete || *calls.LTtext == nullptr)
        return false;
    *text = *calls.LTtext;
    *lines = *calls.NumLogTicketLines;
    return true;
}

void EndPrintLog() { run(calls.EndPrintLog); }

bool MassMeterReading(int32_t* quantity, uint8_t* decimals)
{
    return calls.MassMeterReading != nullptr && calls.MassMeterReading(quantity, decimals);
}

bool MassMeterConnected() { return calls.MassMeterConnected && *calls.MassMeterConnected; }

}  // namespace upper_service
