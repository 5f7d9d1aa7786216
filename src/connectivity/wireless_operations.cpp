// The wireless screens' operations on Nimbrel: thin callers of
// SendNimbrelMessage, and the readers of the family words. The file and
// Ethernet operations and the network fields are in network_settings.cpp.
#include "connectivity/wireless_operations.h"

#include "connectivity/connection_table.h"
#include "connectivity/wireless_families.h"
#include "connectivity/wireless_monitor.h"

#include <atomic>

namespace {

// Every call here becomes one request ID, with a connection entry, a text or a number as its
// argument, and hands back the code SendNimbrelMessage returned. Null output pointers and
// out-of-range indexes are answered with 1 before anything is sent. Status words, error codes and
// messages are not part of the reply: they are read from the store kept for each WirelessFamily.
// The one piece of state held here is the call counter of WirelessGetStatus.
constexpr uint8_t kBad = 1;
// WirelessGetStatus answers on its first call and then on every 11th.
constexpr unsigned kStatusCallPeriod = 11;

// Atomic, so that calls from several threads each take a count of their own. It is not reset by
// WirelessStart or WirelessShutdown, so the period runs on across a restart.
std::atomic<unsigned> statusCalls{0};

uint8_t request(uint8_t ID) { return SendNimbrelMessage(ID, nullptr, 0); }

bool wifi_entry(int idx) { return idx >= kFirstWiFiConnection && idx <= kLastWiFiConnection; }
bool bl_entry(int idx) { return idx >= kFirstBLConnection && idx <= kLastBLConnection; }

// Has no range check of its own: the caller must have passed wifi_entry or bl_entry first, because
// the index goes straight into the table.
uint8_t entry_request(uint8_t ID, int idx) { return SendNimbrelMessage(ID, &ConnectionsTable[idx], idx); }

// The request carries no pointer to out, so *out reads 0 whatever code comes back.
uint8_t zero_then_request(uint32_t* out, uint8_t ID)
{
    if (!out)
        return kBad;
    *out = 0;
    return request(ID);
}

// Sends nothing. The 0 returned means only that the pointer was usable; whether the operation went
// well is told by *error.
uint8_t family_error(WirelessFamily family, int32_t* error)
{
    if (!error)
        return kBad;
    *error = wireless_family_error(family);
    return 0;
}

uint8_t family_message(WirelessFamily family, const char** message)
{
    if (!message)
        return kBad;
    *message = wireless_family_message(family);
    return 0;
}

}  // namespace

uint8_t WirelessStart() { return request(NIMBREL_WL_START); }

uint8_t WirelessShutdown()
{
    // The shutdown's code is kept while the rest goes on regardless: the clear and the status
    // words follow even when the module answered 1 or 255.
    const uint8_t rc = request(NIMBREL_WL_SHUTDOWN);
    (void)SendNimbrelMessage(NIMBREL_CLEAR, nullptr, 0);
    // Ethernet is left out, so its status word stays as it was.
    for (auto family : {WirelessFamily::Wireless, WirelessFamily::WiFi, WirelessFamily::Bluetooth})
        wireless_family_set_status(family, WIRELESS_DOWN);
    return rc;
}

uint8_t WirelessGetStatus(uint32_t* status)
{
    // Tested before the counter moves, so a call with a null pointer does not use up a turn.
    if (!status)
        return kBad;
    // fetch_add gives the count before the step: call 1 sees 0 and answers, calls 2 to 11 see 1 to
    // 10 and return 255, call 12 sees 11 and answers again.
    if (statusCalls.fetch_add(1) % kStatusCallPeriod != 0)
        return 255;
    *status = wireless_family_status(WirelessFamily::Wireless);
    return 0;
}

uint8_t WirelessGetState(uint32_t* state) { return zero_then_request(state, NIMBREL_WL_STATE); }
uint8_t WirelessDiagnostic(uint32_t* result) { return zero_then_request(result, NIMBREL_WL_DIAGNOSTIC); }
uint8_t WirelessLogLevel(int32_t level) { return SendNimbrelMessage(NIMBREL_WL_LOG, nullptr, level); }
uint8_t WirelessConfigure(const char* text)
{
    return SendNimbrelMessage(NIMBREL_WL_CONFIGURE, const_cast<char*>(text), 0);
}
uint8_t WirelessGetConfiguration(char* text) { return SendNimbrelMessage(NIMBREL_WL_CONFIGURE, text, 0); }

uint8_t EthGetStatus(uint32_t* status)
{
    if (!status)
        return kBad;
    *status = wireless_family_status(WirelessFamily::Ethernet);
    return 0;
}

uint8_t EthDiagnostic(uint32_t*) { return kBad; }
uint8_t EthScan(bool) { return kBad; }
uint8_t EthScanResults() { return kBad; }
uint8_t EthConnect(int) { return kBad; }
uint8_t EthDisconnect(int) { return kBad; }
uint8_t EthGetError(int32_t* error) { return family_error(WirelessFamily::Ethernet, error); }
uint8_t EthGetErrorMessage(const char** message) { return family_message(WirelessFamily::Ethernet, message); }

uint8_t WiFiStart() { return request(NIMBREL_WIFI_START); }
uint8_t WiFiShutdown() { return request(NIMBREL_WIFI_SHUTDOWN); }

uint8_t WiFiGetStatus(uint32_t* status)
{
    if (!status)
        return kBad;
    // The request goes first so that the word is read after it.
    const uint8_t rc = request(NIMBREL_WIFI_STATUS);
    *status = wireless_family_status(WirelessFamily::WiFi);
    return rc;
}

uint8_t WiFiDiagnostic(uint32_t*) { return request(NIMBREL_WIFI_DIAGNOSTIC); }
uint8_t WiFiScan(bool start) { return request(start ? NIMBREL_WIFI_SCAN_ON : NIMBREL_WIFI_SCAN_OFF); }
uint8_t WiFiScanResults() { return request(NIMBREL_WIFI_SCAN_RESULTS); }

uint8_t WiFiConnect(int idx, const char* pass)
{
    // The index test must stay on the left: it keeps a wrong index from reaching
    // SetConnectionPassword. When the text cannot be stored, no connection is asked for.
    if (!wifi_entry(idx) || SetConnectionPassword(idx, pass) != 0)
        return kBad;
    return entry_request(NIMBREL_WIFI_CONNECT, idx);
}

uint8_t WiFiDisconnect(int idx) { return wifi_entry(idx) ? entry_request(NIMBREL_WIFI_DISCONNECT, idx) : kBad; }
uint8_t WiFiGetError(int32_t* error) { return family_error(WirelessFamily::WiFi, error); }
uint8_t WiFiGetErrorMessage(const char** message) { return family_message(WirelessFamily::WiFi, message); }

uint8_t BLStart() { return request(NIMBREL_BL_START); }
uint8_t BLShutdown() { return request(NIMBREL_BL_SHUTDOWN); }
uint8_t BLGetState(uint32_t* state) { return zero_then_request(state, NIMBREL_BL_STATE); }
uint8_t BLDiagnostic(uint32_t* result) { return zero_then_request(result, NIMBREL_BL_DIAGNOSTIC); }

uint8_t BLGetStatus(uint32_t* status)
{
    if (!status)
        return kBad;
    const uint8_t rc = request(NIMBREL_BL_STATUS);
    *status = wireless_family_status(WirelessFamily::Bluetooth);
    return rc;
}

uint8_t BLScan(bool start) { return request(start ? NIMBREL_BL_SCAN_ON : NIMBREL_BL_SCAN_OFF); }
uint8_t BLScanResults() { return request(NIMBREL_BL_SCAN_RESULTS); }
uint8_t BLConnect(int idx) { return bl_entry(idx) ? entry_request(NIMBREL_BL_CONNECT, idx) : kBad; }
uint8_t BLDisconnect(int idx) { return bl_entry(idx) ? entry_request(NIMBREL_BL_DISCONNECT, idx) : kBad; }

uint8_t BLPair(int idx, const char* pairingText)
{
    // Same order as in WiFiConnect, but with the Bluetooth range.
    if (!bl_entry(idx) || SetConnectionPassword(idx, pairingText) != 0)
        return kBad;
    return entry_request(NIMBREL_BL_PAIR, idx);
}

uint8_t BLUnpair(int idx) { return bl_entry(idx) ? entry_request(NIMBREL_BL_UNPAIR, idx) : kBad; }
uint8_t BLGetError(int32_t* error) { return family_error(WirelessFamily::Bluetooth, error); }
uint8_t BLGetErrorMessage(const char** message) { return family_message(WirelessFamily::Bluetooth, message); }
