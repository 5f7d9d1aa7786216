// Nimbrel's command lines. Every text taken from the connection table is
// bounded by its field (32 bytes, the pass text 64); the WiFi connect object
// is JSON with every quote, backslash and control character escaped, so a
// network name can never end the line or the object early. The other texts
// (Bluetooth pairing texts and addresses, a log level) go out as they are,
// and a line that would then hold a control character is refused instead of
// sent.
#include "connectivity/nimbrel_commands.h"

#include "connectivity/json_text.h"

#include <cstring>
#include <mutex>

namespace {

// Log levels by number.
struct LogLevel {
    int32_t number;
    const char* text;
};
// Levels are matched by exact number, with no rounding to the nearest: 20 gives INFO, while 25, 0
// or 50 falls through to kOtherLogLevel.
constexpr LogLevel kLogLevels[] = {{10, "DEBUG"}, {20, "INFO"}, {30, "WARNING"}, {40, "ERROR"}};
constexpr const char* kOtherLogLevel = "CRITICAL";

// The WiFi configure request's arg: a mode code in place of a pointer.
constexpr intptr_t kAccessPointMode = 16;
constexpr intptr_t kStationMode = 32;
constexpr intptr_t kDirectMode = 64;

// N is deduced from the array itself, so the bound follows the field's declared size. A field
// filled to its last byte has no terminator, and strnlen then stops at N instead of running into
// the next member.
template <size_t N>
std::string field_text(const char (&field)[N])
{
    return {field, strnlen(field, N)};
}

// The entry is copied under ConnectionMutex and the lock is released on return, so a line is built
// from one consistent state without holding up other users of the table. arg must point at an
// entry, since it is dereferenced as it is.
Connection_t entry_copy(const void* arg)
{
    std::lock_guard lock(ConnectionMutex);
    return *static_cast<const Connection_t*>(arg);
}

// A caller's level text is taken up to this length.
constexpr size_t kLogLevelTextLimit = 255;

std::string log_level(const NimbrelMessage& m)
{
    // A text given by the caller wins over the number; idx is looked at only when arg is null.
    if (m.arg) {
        const auto* text = static_cast<const char*>(m.arg);
        return {text, strnlen(text, kLogLevelTextLimit)};
    }
    for (const auto& level : kLogLevels)
        if (level.number == m.idx)
            return level.text;
    return kOtherLogLevel;
}

std::string wifi_configure_line(const void* arg)
{
    // The pointer's value is itself the code and is never dereferenced: 32 gives "wifi configure
    // ST 0", and null or any other value gives the line without a mode word.
    switch (reinterpret_cast<intptr_t>(arg)) {
    case kAccessPointMode: return "wifi configure AP 0";
    case kStationMode: return "wifi configure ST 0";
    case kDirectMode: return "wifi configure P2P 0";
    default: return "wifi configure 0";
    }
}

std::string connect_object(const Connection_t& entry)
{
    // json_quoted supplies the surrounding quotes, so none are written here. The password member
    // is present even for an entry without the secured bit, unlike in build_connect_url.
    return "{\"name\":" + json_quoted(field_text(entry.Name)) + ",\"password\":" + json_quoted(field_text(entry.Pass))
        + "}";
}

bool holds_control_character(const std::string& line)
{
    for (const char ch : line) {
        // Where char is signed, bytes from 0x80 up would be negative and count as below 0x20; the
        // cast lets UTF-8 names through.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f)
            return true;
    }
    return false;
}

}  // namespace

// An ID not listed here has no family, just as it gets the default line in nimbrel_command_line,
// so a new request has to be added to both switches.
std::optional<WirelessFamily> nimbrel_family(uint8_t ID)
{
    switch (ID) {
    case NIMBREL_WL_START:
    case NIMBREL_WL_SHUTDOWN:
    case NIMBREL_WL_CONFIGURE:
    case NIMBREL_WL_DIAGNOSTIC:
    case NIMBREL_WL_LOG: return WirelessFamily::Wireless;
    case NIMBREL_WIFI_START:
    case NIMBREL_WIFI_SHUTDOWN:
    case NIMBREL_WIFI_CONFIGURE:
    case NIMBREL_WIFI_STATUS:
    case NIMBREL_WIFI_DIAGNOSTIC:
    case NIMBREL_WIFI_SCAN_ON:
    case NIMBREL_WIFI_SCAN_OFF:
    case NIMBREL_WIFI_SCAN_RESULTS:
    case NIMBREL_WIFI_CONNECT:
    case NIMBREL_WIFI_DISCONNECT: return WirelessFamily::WiFi;
    case NIMBREL_BL_START:
    case NIMBREL_BL_SHUTDOWN:
    case NIMBREL_BL_CONFIGURE:
    case NIMBREL_BL_STATUS:
    case NIMBREL_BL_DIAGNOSTIC:
    case NIMBREL_BL_SCAN_ON:
    case NIMBREL_BL_SCAN_OFF:
    case NIMBREL_BL_SCAN_RESULTS:
    case NIMBREL_BL_CONNECT:
    case NIMBREL_BL_DISCONNECT:
    case NIMBREL_BL_PAIR:
    case NIMBREL_BL_UNPAIR: return WirelessFamily::Bluetooth;
    default: return std::nullopt;
    }
}

// WiFi disconnect belongs here although its command line names no entry: its successful reply
// clears the connected bit of the entry arg points at.
bool nimbrel_entry_request(uint8_t ID)
{
    switch (ID) {
    case NIMBREL_WIFI_CONNECT:
    case NIMBREL_WIFI_DISCONNECT:
    case NIMBREL_BL_CONNECT:
    case NIMBREL_BL_DISCONNECT:
    case NIMBREL_BL_PAIR:
    case NIMBREL_BL_UNPAIR: return true;
    default: return false;
    }
}

int connection_index(const void* arg)
{
    const auto address = reinterpret_cast<uintptr_t>(arg);
    const auto first = reinterpret_cast<uintptr_t>(&ConnectionsTable[0]);
    // The range is tested first, so the subtraction cannot wrap. The remainder then refuses a
    // pointer into the middle of an entry: two entry sizes past the start gives 2, four bytes
    // further gives -1. Null also gives -1.
    if (address < first || address >= first + sizeof ConnectionsTable || (address - first) % sizeof(Connection_t) != 0)
        return -1;
    return static_cast<int>((address - first) / sizeof(Connection_t));
}

std::string build_connect_url(const Connection_t& entry)
{
    std::string url;
    if (entry.Type & CONNECTION_WIFI)
        url = "wifi://";
    else if (entry.Type & CONNECTION_BLUETOOTH)
        url = "bl://";
    if (entry.Status & CONNECTION_SECURED)
        url += field_text(entry.Pass) + "@";
    if (entry.Type & CONNECTION_WIFI) {
        url += field_text(entry.Name);
    } else if (entry.Type & CONNECTION_BLUETOOTH) {
        // Only this copy is rewritten; the table keeps the colons, which address comparisons with
        // Nimbrel's replies rely on.
        std::string address = field_text(entry.Address);
        for (char& c : address)
            if (c == ':')
                c = '_';
        url += address;
    }
    return url;
}

NimbrelCommand nimbrel_command_line(const NimbrelMessage& m)
{
    NimbrelCommand command;
    switch (m.ID) {
    case NIMBREL_WL_START: command.line = "wl start all"; break;
    case NIMBREL_WL_SHUTDOWN: command.line = "wl shutdown all"; break;
    case NIMBREL_WL_CONFIGURE: command.line = "wl configure all"; break;
    case NIMBREL_WL_DIAGNOSTIC: command.line = "wl diag all"; break;
    case NIMBREL_WL_LOG: command.line = "wl log " + log_level(m); break;
    case NIMBREL_WIFI_START: command.line = "wifi start 0"; break;
    case NIMBREL_WIFI_SHUTDOWN: command.line = "wifi shutdown 0"; break;
    case NIMBREL_WIFI_CONFIGURE: command.line = wifi_configure_line(m.arg); break;
    case NIMBREL_WIFI_STATUS: command.line = "wifi status 0"; break;
    case NIMBREL_WIFI_DIAGNOSTIC: command.line = "wifi diag 0"; break;
    case NIMBREL_WIFI_SCAN_ON: command.line = "wifi scan_on 0"; break;
    case NIMBREL_WIFI_SCAN_OFF: command.line = "wifi scan_off 0"; break;
    case NIMBREL_WIFI_SCAN_RESULTS: command.line = "wifi scan_results 0"; break;
    case NIMBREL_WIFI_CONNECT: command.line = "wifi connect " + connect_object(entry_copy(m.arg)); break;
    case NIMBREL_WIFI_DISCONNECT: command.line = "wifi disconnect 0"; break;
    case NIMBREL_BL_START: command.line = "bl start 0"; break;
    case NIMBREL_BL_SHUTDOWN: command.line = "bl shutdown 0"; break;
    case NIMBREL_BL_CONFIGURE: command.line = "bl configure 0"; break;
    case NIMBREL_BL_STATUS: command.line = "bl status 0"; break;
    case NIMBREL_BL_DIAGNOSTIC: command.line = "bl diag 0"; break;
    case NIMBREL_BL_SCAN_ON: command.line = "bl scan_on 0"; break;
    case NIMBREL_BL_SCAN_OFF: command.line = "bl scan_off 0"; break;
    case NIMBREL_BL_SCAN_RESULTS: command.line = "bl scan_results 0"; break;
    case NIMBREL_BL_CONNECT: command.line = "bl connect " + build_connect_url(entry_copy(m.arg)); break;
    case NIMBREL_BL_DISCONNECT: command.line = "bl disconnect  " + build_connect_url(entry_copy(m.arg)); break;
    case NIMBREL_BL_PAIR: command.line = "bl pair " + build_connect_url(entry_copy(m.arg)); break;
    case NIMBREL_BL_UNPAIR: command.line = "bl unpair " + build_connect_url(entry_copy(m.arg)); break;
    default: command.line = "wl status all"; break;
    }
    // The finished line is checked, so every case above is covered. A line feed inside a pass text
    // would otherwise split one command into two. The line is still returned when clean is false,
    // so the caller must test clean before sending.
    command.clean = !holds_control_character(command.line);
    return command;
}
