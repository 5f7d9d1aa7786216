// Stand-in for the device link: the board polling counts as started, and the
// board answers no request (210, offline).
#include "register/stubs/link_stub.h"

#include "register/stubs/stub_trace.h"

qv_message_handle_t* QVP02IOmh = nullptr;
// The largest 16-bit value: 65535 units of 100 ms are about 109 minutes.
uint16_t SerialPortShutdownDelay = 65535;

void SetupQVP02IO()
{
    stub_trace("SetupQVP02IO");
}

bool ShutdownQVP02IOThread()
{
    stub_trace("ShutdownQVP02IOThread");
    return true;
}

uint8_t ResetPortAssignments()
{
    stub_trace("ResetPortAssignments");
    return 0;
}

void ShutdownServices()
{
    // Traces the delay as it stands at the call, so a value set beforehand can be checked.
    stub_trace("ShutdownServices %u", unsigned(SerialPortShutdownDelay));
}

uint8_t StartPollIOBoardsThread()
{
    stub_trace("StartPollIOBoardsThread");
    return 0;
}

// The field buffer is left untouched, so the caller must test for 210 before using it.
uint8_t QVP02IOMustGetField(qv_message_handle_t*, uint8_t device, uint16_t fieldNum, void*)
{
    stub_trace("QVP02IOMustGetField %u %u", unsigned(device), unsigned(fieldNum));
    return 210;
}

uint8_t QVPIOGetProductInformation(uint8_t device, uint16_t*, char*)
{
    stub_trace("QVPIOGetProductInformation %u", unsigned(device));
    // Neither the product number nor the name has been written.
    return 210;
}
