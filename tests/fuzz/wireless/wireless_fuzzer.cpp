// libFuzzer target: Nimbrel's reply lines, as the wireless monitor reads and
// applies them.
//
// Nimbrel is a relay child (wireless_relay) started once through the
// monitor's own child handling (NimbrelChild): for every command line it
// writes the input's reply bytes whole. Each input names a request and an
// entry and carries the reply; a line end is added after it, so the reply
// read is the input up to its first line end. The reply is read with
// NimbrelChild::read_reply, applied with nimbrel_apply_reply and reported in
// the request's family words as the monitor does, on a connection table and
// family words set to the same start each time.
//
// The judge is a reading of the reply rules apart from the monitor's: the
// line must be one JSON object (cJSON reads it, nothing but blanks after
// it) of more than one member, "OK" the number 0 or else "ER" a positive
// number, and "OU" an object; the status and scan requests need their
// members. Properties:
//   - a line of more than 8191 characters is too long, any other is read
//     whole up to its line end;
//   - an unusable reply is reported as such in the request's family (error
//     2, "Error: unknown message processing error", the family's status
//     word as the failure leaves it), never as success, and changes no entry
//     a scan has not filled;
//   - a reply with an error code reports that code and the first member of
//     "OU" (at most 255 characters); a success reports 0 and "OK";
//   - the status and scan replies set the status words and fill the entries
//     as their rules say; a request of no family changes no family word.
#include "connectivity/connection_table.h"
#include "connectivity/nimbrel_child.h"
#include "connectivity/nimbrel_commands.h"
#include "connectivity/nimbrel_replies.h"
#include "connectivity/wireless_families.h"
#include "connectivity/wireless_monitor.h"
#include "delivery/printing/printer_driver.h"
#include "tests/fuzz/common/fuzz_support.h"

#include <cjson/cJSON.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// The printer is stopped and started around a Bluetooth connect; there is no
// printer here.
uint8_t SetupPrinter() { return 0; }
uint8_t ShutdownPrinter() { return 0; }

namespace {

using namespace qvfuzz;

constexpr size_t kLongestLine = 8191;
constexpr size_t kMessageLimit = 255;
constexpr const char* kUnusableText = "Error: unknown message processing error";

NimbrelChild* nimbrel = nullptr;
std::string replyFile;
int ackFd = -1;

// The requests an input can name: every request that is sent, and one
// number of none.
constexpr uint8_t kRequests[] = {1,   2,   3,   5,   6,   7,   101, 102, 103, 104, 106, 107, 108, 109, 110,
                                 111, 201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212, 213, 42};

enum class Family { None, Wireless, WiFi, Bluetooth };

Family family_of(uint8_t id)
{
    if (id == 1 || id == 2 || id == 3 || id == 6 || id == 7)
        return Family::Wireless;
    if (id >= 101 && id <= 111 && id != 105)
        return Family::WiFi;
    if (id >= 201 && id <= 213 && id != 205)
        return Family::Bluetooth;
    return Family::None;
}

bool wifi_entry_request(uint8_t id) { return id == 110 || id == 111; }
bool bl_entry_request(uint8_t id) { return id >= 210 && id <= 213; }

// ---- The start every input meets ----

constexpr const char* kBLAddresses[] = {"AA:BB:CC:DD:EE:01", "AA:BB:CC:DD:EE:02", "AA:BB:CC:DD:EE:03"};
constexpr const char* kWiFiAddresses[] = {"00:11:22:33:44:50", "00:11:22:33:44:51", "00:11:22:33:44:52"};
constexpr uint32_t kStartStatus[] = {0x12345u, WIRELESS_UP, WIRELESS_UP, WIRELESS_DOWN};
constexpr int32_t kStartError = 77;
constexpr const char* kStartMessage = "before";

void set_start()
{
    std::lock_guard table(ConnectionsTableMutex);
    for (int i = 0; i < kConnections; ++i)
        (void)ZeroConnection(i, true);
    for (int i = 0; i < 3; ++i) {
        const int bl = 1 + i, wifi = kFirstWiFiConnection + i;
        (void)SetConnectionType(bl, CONNECTION_BLUETOOTH | CONNECTION_BL_OTHER);
        (void)SetConnectionAddress(bl, kBLAddresses[i]);
        (void)SetConnectionPassword(bl, "1234");
        (void)SetConnectionType(wifi, CONNECTION_WIFI | CONNECTION_WIFI_INFRASTRUCTURE);
        (void)SetConnectionAddress(wifi, kWiFiAddresses[i]);
        (void)SetConnectionName(wifi, "Depot");
        (void)SetConnectionPassword(wifi, "secret");
    }
    (void)SetConnectionStatus(2, CONNECTION_CONNECTED);
    (void)SetConnectionStatus(kFirstWiFiConnection + 1, CONNECTION_CONNECTED);
    for (int f = 0; f < 4; ++f) {
        const auto family = static_cast<WirelessFamily>(f);
        wireless_family_set_status(family, kStartStatus[f]);
        wireless_family_set_error(family, kStartError, kStartMessage);
    }
}

std::vector<Connection_t> table()
{
    std::lock_guard lock(ConnectionsTableMutex);
    return {ConnectionsTable, ConnectionsTable + kConnections};
}

template <size_t N>
std::string text_of(const char (&field)[N])
{
    return {field, strnlen(field, N)};
}

// A text as a 32-byte field keeps it.
std::string as_field(const char* text) { return {text, strnlen(text, kConnectionTextSize)}; }

bool same_entry(const Connection_t& a, const Connection_t& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// ---- The judge's reading of a reply ----

enum class Kind { Success, Error, Unusable };

struct Expected {
    Kind kind = Kind::Unusable;
    int code = 0;
    std::string message;
    // The status word the request's family reads after a success, when the
    // request sets it.
    std::optional<uint32_t> status;
    // A scan whose element failed keeps the entries filled before it.
    bool scanFailed = false;
};

using Json = std::unique_ptr<cJSON, decltype(&cJSON_Delete)>;

bool has(const char* text, const char* part) { return std::strstr(text, part) != nullptr; }

int count_members(const cJSON* item)
{
    int n = 0;
    for (const cJSON* c = item->child; c; c = c->next)
        ++n;
    return n;
}

const char* text_member(const cJSON* object, const char* name)
{
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(object, name);
    return cJSON_IsString(item) ? item->valuestring : nullptr;
}

bool number_or_text(const cJSON* object, const char* name, float* value)
{
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(object, name);
    if (cJSON_IsNumber(item)) {
        *value = static_cast<float>(item->valuedouble);
        return true;
    }
    if (cJSON_IsString(item)) {
        *value = std::strtof(item->valuestring, nullptr);
        return true;
    }
    return false;
}

// The whole line as one JSON value: cJSON reads a value and nothing but
// blanks may follow it.
cJSON* parse_whole(const std::string& line)
{
    const char* end = nullptr;
    cJSON* root = cJSON_ParseWithLengthOpts(line.data(), line.size(), &end, false);
    if (!root)
        return nullptr;
    const char* last = line.data() + line.size();
    while (end < last && (*end == ' ' || *end == '\t' || *end == '\r' || *end == '\n'))
        ++end;
    if (end != last) {
        cJSON_Delete(root);
        return nullptr;
    }
    return root;
}

// What the entries must hold after a successful scan or status reply; the
// entries it does not name must be as they were.
struct EntryExpectation {
    int index;
    std::string address, name;
    uint32_t type, status;
    std::optional<float> rssi, freq;
};

struct TableExpectation {
    std::vector<EntryExpectation> filled;
    std::vector<int> cleared;  // type 0, no texts but the pass text
    // After a status reply: the entries of a range whose connected bit
    // follows their address.
    std::optional<std::string> connectedAddress;
    int markFirst = 0, markLast = -1;
    bool markOnlyBluetoothTyped = false;
    bool checked = false;
};

void wifi_status_rules(const cJSON* out, Expected& e, TableExpectation& t)
{
    const cJSON* status = cJSON_GetObjectItemCaseSensitive(out, "status");
    const char* state =
        cJSON_IsObject(status) && count_members(status) > 2 ? text_member(status, "wpa_state") : nullptr;
    if (!state) {
        e.kind = Kind::Unusable;
        return;
    }
    bool up = has(state, "DISCONNECTED") && !has(state, "INTERFACE_DISABLED") && !has(state, "INACTIVE");
    for (const char* s :
         {"SCANNING", "AUTHENTICATING", "ASSOCIATING", "ASSOCIATED", "4WAY_HANDSHAKE", "GROUP_HANDSHAKE", "COMPLETED"})
        up = up || has(state, s);
    e.status = up ? WIRELESS_UP : WIRELESS_DOWN;
    const char* bssid = text_member(status, "bssid");
    if (up && has(state, "COMPLETED") && bssid) {
        e.status = WIRELESS_CONNECTED;
        t.connectedAddress = as_field(bssid);
        t.markFirst = kFirstWiFiConnection;
        t.markLast = kLastWiFiConnection;
    }
}

void wifi_scan_rules(const cJSON* out, Expected& e, TableExpectation& t, const std::vector<Connection_t>& before)
{
    const cJSON* results = cJSON_GetObjectItemCaseSensitive(out, "scan_results");
    if (!cJSON_IsArray(results) || !results->child) {
        e.kind = Kind::Unusable;
        return;
    }
    t.checked = true;
    int idx = kFirstWiFiConnection;
    for (const cJSON* element = results->child; element && idx <= kLastWiFiConnection; element = element->next) {
        const char* bssid = text_member(element, "bssid");
        const char* ssid = text_member(element, "ssid");
        const char* flags = text_member(element, "flags");
        float rssi = 0, freq = 0;
        if (!cJSON_IsObject(element) || !bssid || !ssid || !flags || !number_or_text(element, "sig", &rssi)
            || !number_or_text(element, "freq", &freq)) {
            e.kind = Kind::Unusable;
            e.scanFailed = true;
            break;
        }
        const uint32_t type =
            CONNECTION_WIFI | (has(flags, "[ESS]") ? CONNECTION_WIFI_INFRASTRUCTURE : CONNECTION_WIFI_OTHER);
        t.filled.push_back(
            {idx, as_field(bssid), as_field(ssid), type, has(flags, "[WPA") ? CONNECTION_SECURED : 0u, rssi, freq});
        ++idx;
    }
    if (idx <= kLastWiFiConnection)
        t.cleared.push_back(idx);
    // The network connected before keeps its mark wherever its address is.
    for (int i = kFirstWiFiConnection; i <= kLastWiFiConnection; ++i) {
        if (before[i].Status & CONNECTION_CONNECTED) {
            t.connectedAddress = text_of(before[i].Address);
            t.markFirst = kFirstWiFiConnection;
            t.markLast = kLastWiFiConnection;
            break;
        }
    }
}

void bl_scan_rules(const cJSON* out, Expected& e, TableExpectation& t)
{
    const cJSON* results = cJSON_GetObjectItemCaseSensitive(out, "scan_results");
    if (!cJSON_IsArray(results) || !results->child) {
        e.kind = Kind::Unusable;
        return;
    }
    t.checked = true;
    int idx = kFirstBLConnection + 1;
    std::optional<EntryExpectation> connected;
    for (const cJSON* element = results->child; element && idx <= kLastBLConnection; element = element->next) {
        const char* bssid = text_member(element, "bssid");
        const char* ssid = text_member(element, "ssid");
        const char* flags = text_member(element, "flags");
        if (!cJSON_IsObject(element) || !bssid || !ssid || !flags) {
            e.kind = Kind::Unusable;
            e.scanFailed = true;
            break;
        }
        uint32_t status = 0;
        if (has(flags, "[SEC]"))
            status |= CONNECTION_SECURED;
        if (has(flags, "[PAIRED]"))
            status |= CONNECTION_PAIRED;
        if (has(flags, "[TRUSTED]"))
            status |= CONNECTION_TRUSTED;
        if (has(flags, "[CONNECTED]") && !has(flags, "[DISCONNECTED]"))
            status |= CONNECTION_CONNECTED;
        float rssi = 100, freq = 0;
        (void)number_or_text(element, "sig", &rssi);
        (void)number_or_text(element, "freq", &freq);
        const EntryExpectation entry{idx,
                                     as_field(bssid),
                                     as_field(ssid),
                                     CONNECTION_BLUETOOTH
                                         | (has(flags, "[PRN]") ? CONNECTION_BL_PRINTER : CONNECTION_BL_OTHER),
                                     status,
                                     rssi,
                                     freq};
        // A connected device goes to entry 0, and its entry takes the next
        // element.
        if (status & CONNECTION_CONNECTED) {
            connected = entry;
            connected->index = 0;
        } else {
            t.filled.push_back(entry);
            ++idx;
        }
    }
    if (connected)
        t.filled.push_back(*connected);
    if (idx <= kLastBLConnection)
        t.cleared.push_back(idx);
}

void bl_status_rules(const cJSON* out, Expected& e, TableExpectation& t)
{
    const char* status = text_member(out, "status");
    if (!status) {
        e.kind = Kind::Unusable;
        return;
    }
    if (!has(status, "CONNECTED")) {
        e.status = has(status, "SCANNING") || has(status, "UP") ? WIRELESS_UP : WIRELESS_DOWN;
        t.connectedAddress = std::string();  // no entry keeps its mark
        t.markFirst = kFirstBLConnection;
        t.markLast = kLastBLConnection;
        return;
    }
    const cJSON* devices = cJSON_GetObjectItemCaseSensitive(out, "devices");
    if (!cJSON_IsArray(devices) || !devices->child) {
        e.kind = Kind::Unusable;
        return;
    }
    const cJSON* last = nullptr;
    for (const cJSON* d = devices->child; d; d = d->next) {
        if (!cJSON_IsObject(d) || !text_member(d, "bssid") || !text_member(d, "name") || !text_member(d, "state")) {
            e.kind = Kind::Unusable;
            return;
        }
        last = d;
    }
    e.status = WIRELESS_CONNECTED;
    t.connectedAddress = as_field(text_member(last, "bssid"));
    t.markFirst = kFirstBLConnection + 1;
    t.markLast = kLastBLConnection;
    t.markOnlyBluetoothTyped = true;
}

Expected judge(uint8_t id, bool tooLong, const std::string& line, TableExpectation& t,
               const std::vector<Connection_t>& before)
{
    Expected e;
    if (tooLong)
        return e;
    Json root(parse_whole(line), cJSON_Delete);
    if (!cJSON_IsObject(root.get()) || count_members(root.get()) <= 1)
        return e;
    const cJSON* ok = cJSON_GetObjectItemCaseSensitive(root.get(), "OK");
    int code = 0;
    if (ok) {
        if (!cJSON_IsNumber(ok) || ok->valuedouble != 0)
            return e;
    } else {
        const cJSON* er = cJSON_GetObjectItemCaseSensitive(root.get(), "ER");
        if (!cJSON_IsNumber(er) || er->valueint <= 0)
            return e;
        code = er->valueint;
    }
    const cJSON* out = cJSON_GetObjectItemCaseSensitive(root.get(), "OU");
    if (!cJSON_IsObject(out))
        return e;
    if (out->child) {
        char* printed = cJSON_PrintUnformatted(out->child);
        if (printed) {
            e.message.assign(printed, strnlen(printed, kMessageLimit));
            cJSON_free(printed);
        }
    }
    if (code > 0) {
        e.kind = Kind::Error;
        e.code = code;
        return e;
    }
    e.kind = Kind::Success;
    switch (id) {
    case 104: wifi_status_rules(out, e, t); break;
    case 109: wifi_scan_rules(out, e, t, before); break;
    case 204: bl_status_rules(out, e, t); break;
    case 209: bl_scan_rules(out, e, t); break;
    default: break;
    }
    return e;
}

// ---- The checks ----

bool same_float(float a, float b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

void check_table(uint8_t id, const Expected& e, const TableExpectation& t, int entry,
                 const std::vector<Connection_t>& before, const std::vector<Connection_t>& after)
{
    std::vector<bool> named(kConnections, false);
    // Start and shutdown empty their radio's entries whatever the reply.
    if (id == 101 || id == 102 || id == 201 || id == 202) {
        const int first = id < 200 ? kFirstWiFiConnection : kFirstBLConnection;
        const int last = id < 200 ? kLastWiFiConnection : kLastBLConnection;
        for (int i = first; i <= last; ++i) {
            if (after[i].Type != 0 || after[i].Status != 0 || after[i].Address[0] || after[i].Pass[0])
                fail("request %u left entry %d filled", id, i);
            named[i] = true;
        }
    }
    if (e.kind != Kind::Success) {
        if (e.scanFailed)
            return;
        for (int i = 0; i < kConnections; ++i)
            if (!named[i] && !same_entry(before[i], after[i]))
                fail("request %u changed entry %d on a reply that is %s", id, i,
                     e.kind == Kind::Error ? "an error" : "unusable");
        return;
    }
    if (t.checked) {
        for (const EntryExpectation& x : t.filled) {
            const Connection_t& got = after[x.index];
            // A WiFi scan marks the connected network afterwards: that bit is
            // judged below.
            const uint32_t status = id == 109 ? got.Status & ~CONNECTION_CONNECTED : got.Status;
            if (text_of(got.Address) != x.address || text_of(got.Name) != x.name || got.Type != x.type
                || status != x.status || (x.rssi && !same_float(got.RSSI, *x.rssi))
                || (x.freq && !same_float(got.Freq, *x.freq)))
                fail("request %u: entry %d holds \"%s\" \"%s\" type %#x status %#x, the reply gives \"%s\" \"%s\" "
                     "type %#x status %#x",
                     id, x.index, text_of(got.Address).c_str(), text_of(got.Name).c_str(), got.Type, got.Status,
                     x.address.c_str(), x.name.c_str(), x.type, x.status);
        }
        for (const int i : t.cleared)
            if (after[i].Type != 0 || after[i].Address[0] || after[i].Name[0])
                fail("request %u: entry %d after the last one filled is not cleared", id, i);
    }
    if (t.connectedAddress) {
        for (int i = t.markFirst; i <= t.markLast; ++i) {
            if (t.markOnlyBluetoothTyped && !(after[i].Type & CONNECTION_BLUETOOTH))
                continue;
            const bool want = !t.connectedAddress->empty() && text_of(after[i].Address) == *t.connectedAddress;
            if (bool(after[i].Status & CONNECTION_CONNECTED) != want)
                fail("request %u: entry %d is %s connected", id, i, want ? "not" : "");
        }
    }
    // The entry requests change only their own entry's bits.
    if (wifi_entry_request(id) || bl_entry_request(id)) {
        uint32_t set = 0, clear = 0;
        switch (id) {
        case 110: set = CONNECTION_CONNECTED; break;
        case 111: clear = CONNECTION_CONNECTED; break;
        case 210: set = CONNECTION_CONNECTED; break;
        case 211: clear = CONNECTION_CONNECTED; break;
        case 212: set = CONNECTION_PAIRED | CONNECTION_TRUSTED; break;
        case 213: clear = CONNECTION_PAIRED | CONNECTION_TRUSTED; break;
        default: break;
        }
        const uint32_t want = (before[entry].Status & ~clear) | set;
        if (after[entry].Status != want)
            fail("request %u: entry %d status %#x, want %#x", id, entry, after[entry].Status, want);
        named[entry] = true;
        if (id == 211) {
            if (text_of(after[0].Address) != text_of(after[entry].Address))
                fail("a Bluetooth disconnect did not copy entry %d to entry 0", entry);
            named[0] = true;
        }
    }
    if (id == 104 || id == 109 || id == 204 || id == 209)
        return;  // judged above, where they change anything
    for (int i = 0; i < kConnections; ++i)
        if (!named[i] && !same_entry(before[i], after[i]))
            fail("request %u changed entry %d", id, i);
}

void check_families(uint8_t id, const Expected& e)
{
    const Family family = family_of(id);
    for (int f = 0; f < 4; ++f) {
        const auto which = static_cast<WirelessFamily>(f);
        const uint32_t status = wireless_family_status(which);
        const int32_t error = wireless_family_error(which);
        const std::string message = wireless_family_message(which);
        const uint32_t startReads = f == 0 ? kStartStatus[f] : kStartStatus[f] & 0x3f000000u;
        if (static_cast<int>(family) != f + 1) {
            if (status != startReads || error != kStartError || message != kStartMessage)
                fail("request %u changed the words of family %d", id, f);
            continue;
        }
        switch (e.kind) {
        case Kind::Success:
            if (error != 0 || message != "OK")
                fail("request %u: a success reported as error %d \"%s\"", id, error, message.c_str());
            if (f == 0 ? status != 0 : status != e.status.value_or(startReads))
                fail("request %u: status %#x after a success", id, status);
            break;
        case Kind::Error:
            if (error != e.code || message != e.message)
                fail("request %u: error %d \"%s\" reported, the reply gives %d \"%s\"", id, error, message.c_str(),
                     e.code, e.message.c_str());
            if (status != (f == 0 ? 0x80000010u : f == 1 ? 0u : startReads))
                fail("request %u: status %#x after an error reply", id, status);
            break;
        case Kind::Unusable:
            if (error != 2 || message != kUnusableText)
                fail("request %u: an unusable reply reported as error %d \"%s\"", id, error, message.c_str());
            if (status != (f == 0 ? 0x80000080u : f == 1 ? 0u : startReads))
                fail("request %u: status %#x after an unusable reply", id, status);
            break;
        }
    }
}

void wait_for_relay()
{
    pollfd p{ackFd, POLLIN, 0};
    if (::poll(&p, 1, 10000) != 1)
        fail("the relay did not write its reply");
    char byte;
    (void)::read(ackFd, &byte, 1);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::string root = make_root();
    replyFile = root + "/tmp/reply";
    const std::string ack = root + "/tmp/ack";
    if (::mkfifo(ack.c_str(), 0600) != 0)
        fail("no acknowledgement FIFO");
    ackFd = ::open(ack.c_str(), O_RDWR | O_CLOEXEC);
    setenv("QVFUZZ_REPLY", replyFile.c_str(), 1);
    setenv("QVFUZZ_ACK", ack.c_str(), 1);
    nimbrel = new NimbrelChild;
    if (ackFd < 0 || !nimbrel->start(QV_FUZZ_RELAY))
        fail("the relay did not start");
    std::atexit([] { nimbrel->stop(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const uint8_t id = kRequests[data[0] % std::size(kRequests)];
    int entry = 0;
    if (wifi_entry_request(id))
        entry = kFirstWiFiConnection + data[1] % 4;
    else if (bl_entry_request(id))
        entry = 1 + data[1] % 4;
    std::string reply(reinterpret_cast<const char*>(data) + 2, size - 2);
    reply += '\n';

    set_start();
    const std::vector<Connection_t> before = table();
    {
        FILE* file = std::fopen(replyFile.c_str(), "wb");
        if (!file || std::fwrite(reply.data(), 1, reply.size(), file) != reply.size() || std::fclose(file) != 0)
            fail("cannot write the reply file");
    }
    NimbrelMessage m{};
    m.ID = id;
    m.arg = entry ? &ConnectionsTable[entry] : nullptr;
    nimbrel->discard_unread();
    if (!nimbrel->send(nimbrel_command_line(m).line))
        fail("the relay is gone");
    std::string line;
    const std::atomic<bool> stop{false};
    const NimbrelChild::Reply read = nimbrel->read_reply(line, 10000, stop);
    wait_for_relay();

    const size_t end = reply.find('\n');
    const bool tooLong = end > kLongestLine;
    if (read != (tooLong ? NimbrelChild::Reply::TooLong : NimbrelChild::Reply::Line))
        fail("a line of %zu characters read as %d", end, static_cast<int>(read));
    if (!tooLong && line != reply.substr(0, end))
        fail("the line read is not the reply up to its line end");

    const NimbrelOutcome outcome = nimbrel_apply_reply(m, read == NimbrelChild::Reply::Line ? line : "");
    if (const auto family = nimbrel_family(id))
        wireless_family_report(*family, outcome.result, outcome.message.c_str());

    TableExpectation t;
    const Expected e = judge(id, tooLong, line, t, before);
    if ((outcome.result == 0) != (e.kind == Kind::Success) || (outcome.result > 0) != (e.kind == Kind::Error))
        fail("request %u: result %d, the reply is %s", id, outcome.result,
             e.kind == Kind::Success     ? "a success"
                 : e.kind == Kind::Error ? "an error reply"
                                         : "unusable");
    check_families(id, e);
    check_table(id, e, t, entry, before, table());
    return 0;
}
