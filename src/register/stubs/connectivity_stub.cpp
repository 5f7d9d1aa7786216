/*
 * Records each connectivity call in the stub trace and does nothing else; the calls with a result
 * return 0.
 */
#include "register/stubs/connectivity_stub.h"

#include "register/stubs/stub_trace.h"

void SetupWireless()
{
    stub_trace("SetupWireless");
}

uint8_t InitializeSSIDandWiFi()
{
    stub_trace("InitializeSSIDandWiFi");
    return 0;
}

int http_start()
{
    stub_trace("http_start");
    return 0;
}

void http_shutdown()
{
    stub_trace("http_shutdown");
}

void ShutdownCANCommunication()
{
    stub_trace("ShutdownCANCommunication");
}
