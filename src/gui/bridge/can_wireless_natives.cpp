// The CAN monitor, the CAN test frame and the wireless natives.
#include "gui/bridge/can_wireless_natives.h"

#include "connectivity/can/can_diagnostic_tables.h"
#include "connectivity/can/can_manager.h"
#include "connectivity/connection_table.h"
#include "connectivity/wireless_monitor.h"
#include "connectivity/wireless_operations.h"
#include "foundation/util/string_helpers.h"

#include <arpa/inet.h>
#include <regex.h>

#include <cstring>
#include <mutex>

namespace {

// Both test-frame functions pass this same case, so the one-byte and the eight-byte form differ
// only in their data.
constexpr uint8_t kTestFrameCase = 3;
constexpr uint8_t kFailed = 1;
// Five pairs, each with its own separator, then a sixth pair without one: "00:1A-2b:3C:4d:5E"
// matches, as the separators may be mixed. The anchors are needed because match() by itself
// accepts a hit anywhere in the text.
constexpr const char* kMACAddressPattern = "^([0-9a-fA-F]{2}[:-]){5}([0-9a-fA-F]{2})$";

// The index is signed so that the -1 of a failed address lookup is turned away here too.
bool in_table(int32_t index) { return index >= 0 && index < kConnections; }

// Copies a text field of an entry. The table hands out a pointer into the
// entry; the copy is made while the entry's lock is held, so a text the
// wireless module writes meanwhile is never mixed into it. The buffer holds
// `size` bytes.
uint8_t copy_text(uint8_t (*get)(int, char**), int32_t index, char* text, size_t size = kConnectionTextSize)
{
    if (!text)
        return kFailed;
    // Emptied before the checks that follow, so a failure after this point leaves an empty text
    // and not the buffer's old content.
    text[0] = '\0';
    if (!in_table(index))
        return kFailed;
    std::lock_guard lock(ConnectionMutex);
    char* field = nullptr;
    if (get(index, &field) != 0 || !field)
        return kFailed;
    // The size must be that of the caller's buffer; the pass text has its own, given by
    // EWGetConnectionPassword.
    strncpy0(text, field, size);
    return 0;
}

// A request for the entry with this address. An answered request gives the
// family's outcome, Nimbrel's word on it; a request that was never sent (the
// module is not running) fails, and a pending one stays pending.
template <class Request>
uint8_t entry_request(const char* address, Request request, uint8_t (*outcome)())
{
    // The address is looked up again on each call, so a repeated request follows it if the entry
    // has moved. The lookup has released ConnectionMutex by the time the request runs and waits.
    const int32_t index = EWGetConnectionIndex(address);
    if (!in_table(index))
        return kFailed;
    const uint8_t rc = request(index);
    // The outcome is read only after an answer. A request returning 0 with error word 7 gives 1;
    // one returning 255 gives 255 and the error word is not read.
    return rc == 0 ? outcome() : rc;
}

// Get fills an unsigned word and returns a code. The caller's signed variable receives the same
// bits and keeps its old value when the code is not 0; a null status still returns the code.
template <class Get>
uint8_t status_word(Get get, int32_t* status)
{
    uint32_t word = 0;
    const uint8_t rc = get(&word);
    if (rc == 0 && status)
        *status = static_cast<int32_t>(word);
    return rc;
}

}  // namespace

int32_t EWGetRxData(char* rowTexts) { return GetRxData(rowTexts); }
int32_t EWGetTxData(char* rowTexts) { return GetTxData(rowTexts); }

// The cast drops the higher bits: 0x1FF sends 0xFF.
void EW_TestSignal(int32_t data) { TestSignal(kTestFrameCase, static_cast<uint8_t>(data)); }

void EW_TestSignalBytes(const uint8_t* data)
{
    // A null pointer sends no frame; otherwise the caller must supply eight bytes.
    if (data)
        TestSignalBytes(kTestFrameCase, data);
}

uint32_t EWGetMaxWirelessConnections() { return kConnections; }
void EWSetupWireless() { SetupWireless(); }
void EWShutdownWireless() { ShutdownWireless(); }
uint8_t EWGetWirelessStatus(int32_t* status) { return status_word(WirelessGetStatus, status); }

// The three value getters do no range check of their own; the index goes to the connection table
// as it is. The text getters check it in copy_text.
uint8_t EWGetConnectionStatus(int32_t index, uint32_t* value) { return GetConnectionStatus(index, value); }
uint8_t EWGetConnectionType(int32_t index, uint32_t* value) { return GetConnectionType(index, value); }
uint8_t EWGetConnectionRSSI(int32_t index, float* value) { return GetConnectionRSSI(index, value); }
uint8_t EWGetConnectionAddress(int32_t index, char* text) { return copy_text(GetConnectionAddress, index, text); }
uint8_t EWGetConnectionName(int32_t index, char* text) { return copy_text(GetConnectionName, index, text); }
uint8_t EWGetConnectionPort(int32_t index, char* text) { return copy_text(GetConnectionPort, index, text); }
uint8_t EWGetConnectionPassword(int32_t index, char* text)
{
    return copy_text(GetConnectionPassword, index, text, kConnectionPassSize);
}

uint8_t EWGetConnectionIPAddress(int32_t index, char* text)
{
    if (!text)
        return kFailed;
    text[0] = '\0';
    uint32_t ip = 0;
    // The index is not checked here, so a bad one is caught by this call's code; the text is
    // already empty by then.
    if (GetConnectionIP(index, &ip) != 0)
        return kFailed;
    // The table keeps the address in network byte order.
    in_addr address{};
    address.s_addr = ip;
    return inet_ntop(AF_INET, &address, text, kIPTextSize) ? 0 : kFailed;
}

int32_t EWGetConnectionIndex(const char* address)
{
    // An empty text would otherwise match the first entry whose address is empty.
    if (!address || !*address)
        return -1;
    char entry[kConnectionTextSize];
    // copy_text locks for one entry at a time, so the table can change between two steps and the
    // index found is a snapshot. The comparison is exact, including the case of hexadecimal
    // digits. With duplicates the lowest index wins.
    for (int32_t index = 0; index < kConnections; ++index)
        if (copy_text(GetConnectionAddress, index, entry) == 0 && std::strcmp(entry, address) == 0)
            return index;
    return -1;
}

uint8_t EWWiFiStart() { return WiFiStart(); }
uint8_t EWWiFiShutdown() { return WiFiShutdown(); }
uint8_t EWWiFiScan(bool beginScan) { return WiFiScan(beginScan); }
uint8_t EWWiFiScanResults() { return WiFiScanResults(); }

uint8_t EWWiFiConnect(const char* address, const char* passPhrase)
{
    // A null pass phrase is sent as an empty one. The lambda runs before entry_request returns, so
    // the captured pointer need not outlive this call.
    return entry_request(
        address, [passPhrase](int32_t index) { return WiFiConnect(index, passPhrase ? passPhrase : ""); },
        EWWiFiGetAsyncReturn);
}

uint8_t EWWiFiDisconnect(const char* address) { return entry_request(address, WiFiDisconnect, EWWiFiGetAsyncReturn); }

uint8_t EWWiFiGetAsyncReturn()
{
    int32_t error = 0;
    (void)WiFiGetError(&error);
    // Every nonzero error, negative ones included, becomes 1; the module's own number does not
    // reach the screen.
    return error != 0 ? kFailed : 0;
}

uint8_t EWBLStart() { return BLStart(); }
uint8_t EWBLShutdown() { return BLShutdown(); }
uint8_t EWBLScan(bool beginScan) { return BLScan(beginScan); }
uint8_t EWBLScanResults() { return BLScanResults(); }

uint8_t EWBLPair(const char* address, const char* pin)
{
    return entry_request(
        address, [pin](int32_t index) { return BLPair(index, pin ? pin : ""); }, EWBLGetAsyncReturn);
}

uint8_t EWBLUnpair(const char* address) { return entry_request(address, BLUnpair, EWBLGetAsyncReturn); }

// The second text is ignored: BLConnect takes the index alone, and a pin is used only by EWBLPair.
uint8_t EWBLConnect(const char* address, const char*) { return entry_request(address, BLConnect, EWBLGetAsyncReturn); }

uint8_t EWBLDisconnect(const char* address) { return entry_request(address, BLDisconnect, EWBLGetAsyncReturn); }

uint8_t EWBLGetAsyncReturn()
{
    int32_t error = 0;
    (void)BLGetError(&error);
    return error != 0 ? kFailed : 0;
}

uint8_t EWWiFiGetStatus(int32_t* status) { return status_word(WiFiGetStatus, status); }
uint8_t EWBLGetStatus(int32_t* status) { return status_word(BLGetStatus, status); }

// Unlike the WiFi and Bluetooth status, this reports 0 whatever EthGetStatus returns; the status
// is 0 when that call leaves the word untouched.
uint8_t EWEthGetStatus(int32_t* status)
{
    uint32_t word = 0;
    (void)EthGetStatus(&word);
    if (status)
        *status = static_cast<int32_t>(word);
    return 0;
}

uint8_t EWUpdateIPAddr() { return UpdateIPAddr(); }
uint8_t EWInitializeSSIDandWiFi() { return InitializeSSIDandWiFi(); }
uint8_t EWUpdateSSIDandWiFi() { return UpdateSSIDandWiFi(); }

// The index comes from the caller and is not looked up from the address, unlike the connect and
// pair requests.
uint8_t EWAddWhiteListConnection(int32_t index, const char* address, const char* name)
{
    return AddWhiteListConnection(index, address, name);
}

uint8_t EWRemoveWhiteListConnection(int32_t index, const char* address, const char* name)
{
    return RemoveWhiteListConnection(index, address, name);
}

// The results of all three steps are dropped, so the module is started again even when the
// shutdown or the message fails.
void EWForceStopScan()
{
    (void)WirelessShutdown();
    (void)SendNimbrelMessage(0, nullptr, 0);
    (void)WirelessStart();
}

int match(const char* text, const char* pattern)
{
    if (!text || !pattern)
        return 0;
    regex_t expression;
    // REG_NOSUB asks only for a yes or no, which is why regexec gets no match array. An expression
    // that fails to compile leaves nothing to free.
    if (regcomp(&expression, pattern, REG_EXTENDED | REG_NOSUB) != 0)
        return 0;
    const int found = regexec(&expression, text, 0, nullptr, 0) == 0 ? 1 : 0;
    // The expression is compiled anew on each call, so it must be released here; the result is
    // taken first.
    regfree(&expression);
    return found;
}

bool EWIsValidMACAddress(const char* text) { return match(text, kMACAddressPattern) == 1; }

bool EWIsKD7011Board() { return true; }
