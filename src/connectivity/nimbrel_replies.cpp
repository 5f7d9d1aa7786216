// What each request makes of Nimbrel's reply.
//
// A reply is usable when it is a JSON object of more than one member, with
// nothing but blanks after it on its line, whose "OK" is the number 0, or
// whose "ER" is a positive number, and whose "OU" is an object. An error code
// is taken together with the first member of "OU" as its message. On success
// the status and scan requests read their members of "OU"; a missing or
// mistyped member makes the reply unusable. A status reply is checked whole
// before anything changes; a scan keeps the entries it filled before the
// member that failed.
#include "connectivity/nimbrel_replies.h"

#include "connectivity/connection_table.h"
#include "connectivity/nimbrel_commands.h"
#include "connectivity/wireless_families.h"
#include "delivery/printing/printer_driver.h"

#include <cjson/cJSON.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

namespace {

constexpr int kUnusable = -1;
constexpr size_t kMessageLimit = 255;
constexpr float kRSSIWithoutSignal = 100;

// The WiFi supplicant states in which the radio is up.
constexpr const char* kWiFiUpStates[] = {"SCANNING",       "AUTHENTICATING",  "ASSOCIATING", "ASSOCIATED",
                                         "4WAY_HANDSHAKE", "GROUP_HANDSHAKE", "COMPLETED"};

using Json = std::unique_ptr<cJSON, decltype(&cJSON_Delete)>;

bool contains(const char* text, const char* part) { return std::strstr(text, part) != nullptr; }

int members(const cJSON* object)
{
    int n = 0;
    for (const cJSON* item = object ? object->child : nullptr; item; item = item->next)
        ++n;
    return n;
}

const char* string_member(const cJSON* object, const char* name)
{
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(object, name);
    return cJSON_IsString(item) ? item->valuestring : nullptr;
}

// A member given as a number or as a decimal text.
bool number_member(const cJSON* object, const char* name, float& value)
{
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(object, name);
    if (cJSON_IsNumber(item)) {
        value = static_cast<float>(item->valuedouble);
        return true;
    }
    if (cJSON_IsString(item)) {
        value = std::strtof(item->valuestring, nullptr);
        return true;
    }
    return false;
}

std::string first_member_text(const cJSON* object)
{
    if (!object || !object->child)
        return {};
    char* printed = cJSON_PrintUnformatted(object->child);
    if (!printed)
        return {};
    std::string text(printed, strnlen(printed, kMessageLimit));
    cJSON_free(printed);
    return text;
}

// A copy of an entry, taken as the single-field accesses take it.
Connection_t entry_at(int idx)
{
    std::lock_guard entry(ConnectionMutex);
    return ConnectionsTable[idx];
}

// An empty address names no entry: it would otherwise match every unused
// one.
bool same_address(int idx, const char* address)
{
    return address[0] != '\0' && std::strncmp(entry_at(idx).Address, address, kConnectionTextSize) == 0;
}

void change_status(int idx, uint32_t set, uint32_t clear)
{
    std::lock_guard table(ConnectionsTableMutex);
    uint32_t status = 0;
    (void)GetConnectionStatus(idx, &status);
    (void)SetConnectionStatus(idx, (status & ~clear) | set);
}

// Every WiFi entry with this address gets the connected bit, every other
// one loses it.
void mark_wifi_connected(const char* address)
{
    std::lock_guard table(ConnectionsTableMutex);
    for (int i = kFirstWiFiConnection; i <= kLastWiFiConnection; ++i) {
        const bool connected = same_address(i, address);
        change_status(i, connected ? CONNECTION_CONNECTED : 0, connected ? 0 : CONNECTION_CONNECTED);
    }
}

int wifi_status(const cJSON* out)
{
    const cJSON* status = cJSON_GetObjectItemCaseSensitive(out, "status");
    if (!cJSON_IsObject(status) || members(status) <= 2)
        return kUnusable;
    const char* state = string_member(status, "wpa_state");
    if (!state)
        return kUnusable;
    bool up = contains(state, "DISCONNECTED") && !contains(state, "INTERFACE_DISABLED") && !contains(state, "INACTIVE");
    for (const char* upState : kWiFiUpStates)
        up = up || contains(state, upState);
    if (!up) {
        wireless_family_set_status(WirelessFamily::WiFi, WIRELESS_DOWN);
        return 0;
    }
    wireless_family_set_status(WirelessFamily::WiFi, WIRELESS_UP);
    const char* bssid = string_member(status, "bssid");
    if (contains(state, "COMPLETED") && bssid) {
        mark_wifi_connected(bssid);
        wireless_family_set_status(WirelessFamily::WiFi, WIRELESS_CONNECTED);
    }
    return 0;
}

bool read_wifi_element(const cJSON* element, int idx)
{
    const char* bssid = string_member(element, "bssid");
    const char* ssid = string_member(element, "ssid");
    const char* flags = string_member(element, "flags");
    float rssi = 0, freq = 0;
    if (!bssid || !ssid || !flags || !number_member(element, "sig", rssi) || !number_member(element, "freq", freq))
        return false;
    std::lock_guard table(ConnectionsTableMutex);
    (void)SetConnectionAddress(idx, bssid);
    (void)SetConnectionName(idx, ssid);
    (void)SetConnectionType(
        idx, CONNECTION_WIFI | (contains(flags, "[ESS]") ? CONNECTION_WIFI_INFRASTRUCTURE : CONNECTION_WIFI_OTHER));
    (void)SetConnectionStatus(idx, contains(flags, "[WPA") ? CONNECTION_SECURED : 0);
    (void)SetConnectionRSSI(idx, rssi);
    (void)SetConnectionFrequency(idx, freq);
    (void)SetConnectionIP(idx, 0);
    return true;
}

int wifi_scan_results(const cJSON* out)
{
    const cJSON* results = cJSON_GetObjectItemCaseSensitive(out, "scan_results");
    if (!cJSON_IsArray(results) || cJSON_GetArraySize(results) < 1)
        return kUnusable;
    std::lock_guard table(ConnectionsTableMutex);
    std::string connected;
    for (int i = kFirstWiFiConnection; i <= kLastWiFiConnection && connected.empty(); ++i) {
        const Connection_t entry = entry_at(i);
        if (entry.Status & CONNECTION_CONNECTED)
            connected.assign(entry.Address, strnlen(entry.Address, kConnectionTextSize));
    }

    int result = 0;
    int idx = kFirstWiFiConnection;
    for (const cJSON* element = results->child; element && idx <= kLastWiFiConnection; element = element->next) {
        (void)ZeroConnection(idx, false);
        if (!cJSON_IsObject(element) || !read_wifi_element(element, idx)) {
            result = kUnusable;
            break;
        }
        ++idx;
    }
    // The entry after the last one filled ends the list.
    (void)ZeroConnection(idx, false);
    if (!connected.empty())
        mark_wifi_connected(connected.c_str());
    return result;
}

// A Bluetooth scan element or connected device: address, name, type and
// status from its flags, signal and frequency. A device may come without
// "ssid" (its "name" names it then) and without "flags" (a plain Bluetooth
// device whose status bits stay as they were).
bool read_bl_element(const cJSON* element, int idx, bool device)
{
    const char* bssid = string_member(element, "bssid");
    const char* ssid = string_member(element, "ssid");
    const char* flags = string_member(element, "flags");
    if (!bssid || (!device && (!ssid || !flags)))
        return false;
    if (!ssid)
        ssid = string_member(element, "name");
    std::lock_guard table(ConnectionsTableMutex);
    uint32_t status = 0;
    (void)GetConnectionStatus(idx, &status);
    (void)ZeroConnection(idx, false);
    (void)SetConnectionAddress(idx, bssid);
    (void)SetConnectionName(idx, ssid ? ssid : "");
    if (flags) {
        status = 0;
        if (contains(flags, "[SEC]"))
            status |= CONNECTION_SECURED;
        if (contains(flags, "[PAIRED]"))
            status |= CONNECTION_PAIRED;
        if (contains(flags, "[TRUSTED]"))
            status |= CONNECTION_TRUSTED;
        if (contains(flags, "[CONNECTED]") && !contains(flags, "[DISCONNECTED]"))
            status |= CONNECTION_CONNECTED;
        (void)SetConnectionType(
            idx, CONNECTION_BLUETOOTH | (contains(flags, "[PRN]") ? CONNECTION_BL_PRINTER : CONNECTION_BL_OTHER));
    } else {
        (void)SetConnectionType(idx, CONNECTION_BLUETOOTH);
    }
    (void)SetConnectionStatus(idx, status);
    float rssi = kRSSIWithoutSignal, freq = 0;
    (void)number_member(element, "sig", rssi);
    (void)number_member(element, "freq", freq);
    (void)SetConnectionRSSI(idx, rssi);
    (void)SetConnectionFrequency(idx, freq);
    return true;
}

int bl_scan_results(const cJSON* out)
{
    const cJSON* results = cJSON_GetObjectItemCaseSensitive(out, "scan_results");
    if (!cJSON_IsArray(results) || cJSON_GetArraySize(results) < 1)
        return kUnusable;
    std::lock_guard table(ConnectionsTableMutex);
    int result = 0;
    int idx = kFirstBLConnection + 1;
    for (const cJSON* element = results->child; element && idx <= kLastBLConnection; element = element->next) {
        if (!cJSON_IsObject(element) || !read_bl_element(element, idx, false)) {
            result = kUnusable;
            break;
        }
        // The connected device goes to entry 0; its own entry takes the next
        // element.
        if (entry_at(idx).Status & CONNECTION_CONNECTED) {
            (void)BLUpdateConnectedDevice(idx);
            (void)ZeroConnection(idx, true);
        } else {
            ++idx;
        }
    }
    if (idx <= kLastBLConnection)
        (void)ZeroConnection(idx, false);
    return result;
}

void bl_forget_connections(int first)
{
    std::lock_guard table(ConnectionsTableMutex);
    for (int i = first; i <= kLastBLConnection; ++i) {
        change_status(i, 0, CONNECTION_CONNECTED);
        (void)SetConnectionPort(i, "");
    }
}

int bl_status(const cJSON* out)
{
    const char* status = string_member(out, "status");
    if (!status)
        return kUnusable;
    if (!contains(status, "CONNECTED")) {
        const bool up = contains(status, "SCANNING") || contains(status, "UP");
        wireless_family_set_status(WirelessFamily::Bluetooth, up ? WIRELESS_UP : WIRELESS_DOWN);
        bl_forget_connections(kFirstBLConnection);
        return 0;
    }
    const cJSON* devices = cJSON_GetObjectItemCaseSensitive(out, "devices");
    if (!cJSON_IsArray(devices) || cJSON_GetArraySize(devices) < 1)
        return kUnusable;
    for (const cJSON* device = devices->child; device; device = device->next)
        if (!cJSON_IsObject(device) || !string_member(device, "bssid") || !string_member(device, "name")
            || !string_member(device, "state"))
            return kUnusable;

    std::lock_guard table(ConnectionsTableMutex);
    (void)read_bl_element(devices->child, 0, true);
    // Each listed device in turn marks its entry and unmarks the others, so
    // the last one listed is the one marked.
    for (const cJSON* device = devices->child; device; device = device->next) {
        const char* bssid = string_member(device, "bssid");
        for (int i = kFirstBLConnection + 1; i <= kLastBLConnection; ++i) {
            if (!(entry_at(i).Type & CONNECTION_BLUETOOTH))
                continue;
            const bool connected = same_address(i, bssid);
            change_status(i, connected ? CONNECTION_CONNECTED : 0, connected ? 0 : CONNECTION_CONNECTED);
            (void)SetConnectionPort(i, "");
        }
    }
    wireless_family_set_status(WirelessFamily::Bluetooth, WIRELESS_UP);
    wireless_family_set_status(WirelessFamily::Bluetooth, WIRELESS_CONNECTED);
    return 0;
}

void bl_connected(int idx)
{
    {
        std::lock_guard table(ConnectionsTableMutex);
        change_status(idx, CONNECTION_CONNECTED, 0);
        (void)SetConnectionPort(idx, "");
    }
    // The printer is started again so that it takes up the newly connected
    // Bluetooth port.
    (void)ShutdownPrinter();
    (void)SetupPrinter();
}

void bl_disconnected(int idx)
{
    std::lock_guard table(ConnectionsTableMutex);
    change_status(idx, 0, CONNECTION_CONNECTED);
    (void)SetConnectionPort(idx, "");
    (void)CopyConnection(idx, 0, false);
}

// The handling of a successful reply; 0, or kUnusable when the members the
// request reads are missing.
int apply_success(const NimbrelMessage& request, const cJSON* out)
{
    const int idx = connection_index(request.arg);
    switch (request.ID) {
    case NIMBREL_WIFI_STATUS: return wifi_status(out);
    case NIMBREL_WIFI_SCAN_RESULTS: return wifi_scan_results(out);
    case NIMBREL_BL_STATUS: return bl_status(out);
    case NIMBREL_BL_SCAN_RESULTS: return bl_scan_results(out);
    case NIMBREL_WIFI_CONNECT: change_status(idx, CONNECTION_CONNECTED, 0); return 0;
    case NIMBREL_WIFI_DISCONNECT: change_status(idx, 0, CONNECTION_CONNECTED); return 0;
    case NIMBREL_BL_CONNECT: bl_connected(idx); return 0;
    case NIMBREL_BL_DISCONNECT: bl_disconnected(idx); return 0;
    case NIMBREL_BL_PAIR: change_status(idx, CONNECTION_PAIRED | CONNECTION_TRUSTED, 0); return 0;
    case NIMBREL_BL_UNPAIR: change_status(idx, 0, CONNECTION_PAIRED | CONNECTION_TRUSTED); return 0;
    default: return 0;
    }
}

// The reply line parsed whole: one JSON value with nothing but blanks after
// it. cJSON stops at the end of the first value; what follows it (a second
// object with an error code, say) must not be passed over.
cJSON* parse_whole(std::string_view reply)
{
    const char* end = nullptr;
    cJSON* root = cJSON_ParseWithLengthOpts(reply.data(), reply.size(), &end, false);
    if (!root)
        return nullptr;
    const std::string_view rest = reply.substr(static_cast<size_t>(end - reply.data()));
    if (rest.find_first_not_of(" \t\r\n") != std::string_view::npos) {
        cJSON_Delete(root);
        return nullptr;
    }
    return root;
}

NimbrelOutcome parse_and_apply(const NimbrelMessage& request, std::string_view reply)
{
    NimbrelOutcome outcome;
    Json root(parse_whole(reply), cJSON_Delete);
    if (!cJSON_IsObject(root.get()) || members(root.get()) <= 1)
        return outcome;
    const cJSON* ok = cJSON_GetObjectItemCaseSensitive(root.get(), "OK");
    int result = 0;
    if (ok) {
        if (!cJSON_IsNumber(ok) || ok->valuedouble != 0)
            return outcome;
    } else {
        const cJSON* error = cJSON_GetObjectItemCaseSensitive(root.get(), "ER");
        if (!cJSON_IsNumber(error) || error->valueint <= 0)
            return outcome;
        result = error->valueint;
    }
    const cJSON* out = cJSON_GetObjectItemCaseSensitive(root.get(), "OU");
    if (!cJSON_IsObject(out))
        return outcome;
    outcome.message = first_member_text(out);
    outcome.result = result == 0 ? apply_success(request, out) : result;
    return outcome;
}

}  // namespace

NimbrelOutcome nimbrel_apply_reply(const NimbrelMessage& request, std::string_view reply)
{
    NimbrelOutcome outcome = parse_and_apply(request, reply);
    switch (request.ID) {
    case NIMBREL_WIFI_START:
    case NIMBREL_WIFI_SHUTDOWN: (void)WiFiZeroConnections(true); break;
    case NIMBREL_BL_START:
    case NIMBREL_BL_SHUTDOWN: (void)BLZeroConnections(true); break;
    default: break;
    }
    return outcome;
}
