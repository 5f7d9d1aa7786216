// The network settings: the configuration files the operating system reads,
// Ethernet switched with ifconfig, and the network fields read from and
// applied to the operating system.
//
// The field lock is held only while fields are read or written, never across
// a request to Nimbrel or a command.
#include "connectivity/wireless_operations.h"

#include "connectivity/wireless_families.h"
#include "fields/access/field_access.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "foundation/os/watchdog_credit.h"
#include "foundation/system/shell_command.h"
#include "foundation/util/string_helpers.h"
#include "platform/root_prefix.h"
#include "platform/unique_fd.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <net/if.h>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// POSIX leaves this declaration to the program; run_program passes it on, so the start script gets
// this process's environment.
extern char** environ;

namespace {

constexpr uint8_t kOk = 0;
constexpr uint8_t kFailed = 1;
// Returned when the record's header carries a CRC error, and by UpdateIPAddr also when no network
// interface in use answered.
constexpr uint8_t kDamagedRecord = 50;

constexpr const char* kNetworkConfigFile = "/etc/qvrkx.conf";
constexpr const char* kBluetoothConfigFile = "/etc/qvrkxbl.conf";
constexpr const char* kEthernetAddressFile = "/etc/qvrkxipeth.conf";
constexpr const char* kHostNameFile = "/etc/hostname";
constexpr const char* kSupplicantFile = "/etc/wpa_supplicant.conf";
constexpr const char* kWiFiStartScript = "/etc/init.d/wifi-start";
constexpr const char* kEthernetUp = "/sbin/ifconfig eth0 up";
constexpr const char* kEthernetDown = "/sbin/ifconfig eth0 down";
constexpr const char* kNoAddress = "0.0.0.0";

constexpr size_t kHostNameBytes = 32;
constexpr size_t kSupplicantBytes = 249;
constexpr size_t kLongestPassPhrase = 32;
// Credits handed to WDTkick around the start script: the larger one before it is spawned, since
// the calling thread then blocks in waitpid, the smaller one once it has ended.
constexpr uint32_t kCommandCreditMs = 10000;
constexpr uint32_t kIdleCreditMs = 5000;

// The network ports of the port table: WF0, WF1, ETH0, ETH1.
constexpr unsigned kWiFiPorts[] = {6, 7};
constexpr unsigned kEthernetPorts[] = {8, 9};

// Network operation modes (field 350), Ethernet modes (434), Bluetooth
// modes (360).
enum : uint8_t { kStationMode = 0, kDirectMode = 1, kStaticIPMode = 2 };
enum : uint8_t { kDynamicIP = 0, kStaticIP = 1 };
enum : uint8_t { kManualMode = 0 };

// Pairs a word as it stands in a configuration file with its code; read_config_word compares it
// with the whole first line, case included.
struct ConfigWord {
    const char* text;
    uint16_t code;
};
constexpr ConfigWord kWiFiWords[] = {
    {"WIFI_AP", WIFI_CONFIG_AP}, {"WIFI_STA", WIFI_CONFIG_STATION}, {"WIFI_P2P", WIFI_CONFIG_DIRECT}};
constexpr ConfigWord kBluetoothWords[] = {{"BL_MAN", BL_CONFIG_MANUAL}, {"BL_ACN", BL_CONFIG_AUTO_CONNECT}};

// The last configurations accepted by the configure functions. They are stored before the file is
// written, so they keep the new value even when that write fails.
std::atomic<uint16_t> networkConfiguration{NETWORK_CONFIG_OFF};
std::atomic<uint16_t> ethernetConfiguration{ETH_CONFIG_DYNAMIC};
std::atomic<uint16_t> wifiConfiguration{WIFI_CONFIG_NONE};

// --- Files ---------------------------------------------------------------

// Replaces a file with the text: written to a new name, synced and renamed
// over the old one, so the operating system never reads half a setting.
bool replace_file(const char* logical, const std::string& text)
{
    // The new name lies in the same folder as the old one, which keeps the rename within one file
    // system. O_TRUNC clears whatever an interrupted earlier run left under that name.
    const std::string path = qv_path(logical);
    const std::string fresh = path + ".new";
    UniqueFd fd(::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!fd)
        return false;
    // The order matters: the rename comes only after the data is written, synced and closed
    // without error. Any failure stops the chain, removes the new file and leaves the old one in
    // place.
    if (!write_all(fd.get(), text.data(), text.size()) || ::fsync(fd.get()) != 0 || !fd.close()
        || ::rename(fresh.c_str(), path.c_str()) != 0) {
        (void)::unlink(fresh.c_str());
        return false;
    }
    return true;
}

// Up to limit bytes of a file; none when it cannot be read.
std::optional<std::string> read_head(const char* logical, size_t limit)
{
    UniqueFd fd(::open(qv_path(logical).c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd)
        return std::nullopt;
    std::string text(limit, '\0');
    size_t got = 0;
    // A read may deliver fewer bytes than asked for, so the loop goes on until the limit or the
    // end of the file. A read interrupted by a signal is repeated; any other error drops what was
    // already read.
    while (got < limit) {
        const ssize_t n = ::read(fd.get(), text.data() + got, limit - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    text.resize(got);
    return text;
}

// The first line without its line end, looked for in the first 256 bytes. An empty file gives an
// empty text, while an unreadable one gives none; read_config_word treats the two differently.
std::optional<std::string> first_line(const char* logical)
{
    constexpr size_t kLineLimit = 256;
    auto text = read_head(logical, kLineLimit);
    // Without a line end find gives npos, the largest size_t, so min keeps the whole text. For
    // "WIFI_AP\n" it finds 7 and keeps seven characters.
    if (text)
        text->resize(std::min(text->size(), text->find('\n')));
    return text;
}

// A configuration word into /etc/qvrkx.conf: none is 1, an empty word writes
// nothing.
uint8_t write_network_word(const char* word)
{
    if (!word)
        return kFailed;
    // WiFiConfigure passes an empty word for WIFI_CONFIG_NONE, so the file then keeps its present
    // content.
    if (*word == '\0')
        return kOk;
    return replace_file(kNetworkConfigFile, word) ? kOk : kFailed;
}

// Turns the first line of a file into a code. A file that cannot be read counts as success with
// the code given in missing; a line that matches no word sets 0 and returns 1. A null
// configuration returns 1 before the file is opened.
uint8_t read_config_word(const char* logical, const ConfigWord* words, size_t count, uint16_t missing,
                         uint16_t* configuration)
{
    if (!configuration)
        return kFailed;
    const auto line = first_line(logical);
    if (!line) {
        *configuration = missing;
        return kOk;
    }
    for (size_t i = 0; i < count; ++i) {
        if (*line == words[i].text) {
            *configuration = words[i].code;
            return kOk;
        }
    }
    *configuration = 0;
    return kFailed;
}

// --- Interfaces -----------------------------------------------------------

struct InterfaceAddress {
    std::string text = kNoAddress;
    // The interface exists and said what address it has (none included).
    bool answered = false;
};

InterfaceAddress interface_address(const char* name)
{
    InterfaceAddress address;
    UniqueFd sock(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!sock)
        return address;
    ifreq request{};
    // At most IFNAMSIZ - 1 characters are copied into the zeroed request, so the name stays
    // terminated.
    std::strncpy(request.ifr_name, name, IFNAMSIZ - 1);
    request.ifr_addr.sa_family = AF_INET;
    if (::ioctl(sock.get(), SIOCGIFADDR, &request) == 0) {
        char text[INET_ADDRSTRLEN] = {};
        const auto* in = reinterpret_cast<const sockaddr_in*>(&request.ifr_addr);
        if (::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text))
            address.text = text;
        address.answered = true;
    } else if (errno == EADDRNOTAVAIL) {
        address.answered = true;
    }
    return address;
}

// --- The record -------------------------------------------------------------

struct NetworkState {
    // A copy of what the operations need from the record, taken under the lock so that they can
    // read files and run commands after releasing it. The record may change in the meantime.
    bool damaged = false;
    bool wifiInUse = false;
    bool ethernetInUse = false;
    // Two network ports carry the same service.
    bool conflict = false;
    uint8_t networkMode = 0;
    uint8_t ethernetMode = 0;
    uint8_t bluetoothMode = 0;
};

NetworkState network_state()
{
    std::lock_guard lock(DBmutex);
    NetworkState state;
    state.damaged = SystemDataRW.Header.crcError != 0;
    for (unsigned port : kWiFiPorts)
        state.wifiInUse = state.wifiInUse || SystemDataRW.Port[port].serviceIX != 0;
    for (unsigned port : kEthernetPorts)
        state.ethernetInUse = state.ethernetInUse || SystemDataRW.Port[port].serviceIX != 0;
    // Compares each pair of the four ports once. Service 0 means an unassigned port and never
    // conflicts: services 3, 0, 3, 0 conflict through the first and third port, while 3, 0, 0, 0
    // do not.
    const unsigned ports[] = {kWiFiPorts[0], kWiFiPorts[1], kEthernetPorts[0], kEthernetPorts[1]};
    for (size_t i = 0; i < std::size(ports); ++i)
        for (size_t j = i + 1; j < std::size(ports); ++j) {
            const uint16_t service = SystemDataRW.Port[ports[i]].serviceIX;
            state.conflict = state.conflict || (service != 0 && service == SystemDataRW.Port[ports[j]].serviceIX);
        }
    state.networkMode = SystemDataRW.networkOperationMode;
    state.ethernetMode = SystemDataRW.ethernetOperationMode;
    state.bluetoothMode = SystemDataRW.btOperationMode;
    return state;
}

// Wraps the text in a zeroed FieldStorage, bounded by the size of its text member. The callers
// hold DBmutex around this and around get_text_field.
uint8_t set_text_field(uint16_t field, const std::string& text, bool persist)
{
    FieldStorage value{};
    (void)strncpy0(value._Text, text.c_str(), sizeof value._Text);
    return SetFieldValue(field, &value, persist, false);
}

uint8_t get_text_field(uint16_t field, std::string& text)
{
    FieldStorage value{};
    const uint8_t rc = GetFieldValue(field, &value, false);
    // Forces an end within the buffer before it is read as a C string. The text is assigned even
    // when GetFieldValue fails, so callers have to go by the returned code.
    value._Text[sizeof value._Text - 1] = '\0';
    text = value._Text;
    return rc;
}

// --- Reading the operating system's settings ---------------------------------

std::optional<std::string> host_name()
{
    // Reads no more than 32 bytes and drops a line end only when it is the last byte read:
    // "till7\n" becomes "till7". A name of exactly 32 bytes fills the limit, and its line end is
    // never read.
    auto name = read_head(kHostNameFile, kHostNameBytes);
    if (name && !name->empty() && name->back() == '\n')
        name->pop_back();
    return name;
}

// The text after the first psk=" up to the next quote, when it is at most 32
// characters long.
std::optional<std::string> pass_phrase()
{
    // Only the first 249 bytes are searched, so a passphrase whose closing quote lies beyond them
    // counts as not found.
    const auto text = read_head(kSupplicantFile, kSupplicantBytes);
    if (!text)
        return std::nullopt;
    const size_t start = text->find("psk=\"");
    if (start == std::string::npos)
        return std::nullopt;
    // Skips the five characters of psk=" itself. With the match at 10 and the closing quote at 23,
    // first is 15 and the passphrase has 8 characters.
    const size_t first = start + 5;
    const size_t end = text->find('"', first);
    if (end == std::string::npos || end - first > kLongestPassPhrase)
        return std::nullopt;
    return text->substr(first, end - first);
}

// --- Running the start script ----------------------------------------------

// Runs a program with its arguments as they are, without a shell, its output
// discarded; 0 when it ran and exited with status 0, else 212.
uint8_t run_program(const std::string& path, std::initializer_list<std::string> arguments)
{
    // words owns the texts and argv only points into them, so words must be complete before the
    // first pointer is taken: growing it later could move the strings. The path itself becomes
    // argument 0.
    std::vector<std::string> words{path};
    words.insert(words.end(), arguments);
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    // The argument list must end with a null pointer; posix_spawn finds its end by it.
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    (void)posix_spawn_file_actions_init(&actions);
    (void)posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, kNullDevice, O_RDONLY, 0);
    (void)posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, kNullDevice, O_WRONLY, 0);
    (void)posix_spawnattr_init(&attributes);
    // The register's threads block the shutdown signals; the program must not
    // inherit that.
    sigset_t none, standard;
    // The empty mask unblocks every signal in the program. The second set restores the default
    // action of three signals, because an ignored signal would otherwise stay ignored in the new
    // program.
    sigemptyset(&none);
    sigemptyset(&standard);
    for (int sig : {SIGPIPE, SIGTERM, SIGINT})
        sigaddset(&standard, sig);
    (void)posix_spawnattr_setsigmask(&attributes, &none);
    (void)posix_spawnattr_setsigdefault(&attributes, &standard);
    (void)posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    (void)WDTkick(kCommandCreditMs);
    pid_t pid = -1;
    int status = -1;
    const bool spawned = ::posix_spawn(&pid, path.c_str(), &actions, &attributes, argv.data(), environ) == 0;
    if (spawned)
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    (void)WDTkick(kIdleCreditMs);
    (void)posix_spawnattr_destroy(&attributes);
    (void)posix_spawn_file_actions_destroy(&actions);
    // A program killed by a signal counts as failed. So does a failed waitpid: status is then
    // still -1, which WIFEXITED does not take for a normal exit.
    return spawned && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? SYS_COMMAND_OK : SYS_COMMAND_FAILED;
}

}  // namespace

// --- Configuration operations ----------------------------------------------

uint8_t NetworkConfigure(uint16_t configuration)
{
    // Switching off is the only configuration accepted here; any other value returns 1 and changes
    // nothing.
    if (configuration != NETWORK_CONFIG_OFF)
        return kFailed;
    (void)WiFiConfigure(WIFI_CONFIG_NONE);
    (void)EthConfigure(ETH_CONFIG_DYNAMIC);
    networkConfiguration.store(NETWORK_CONFIG_OFF);
    // This must come last: EthConfigure has just written ETH_DYN to the same file, and each write
    // replaces the whole content.
    return write_network_word("NET_OFF");
}

uint8_t NetworkGetConfiguration(uint16_t* configuration)
{
    if (configuration)
        *configuration = networkConfiguration.load();
    return kFailed;
}

uint8_t SetNetworkConfigEthWifi() { return write_network_word("WIFI_ETH_STA"); }
uint8_t SetNetworkConfigEthWifiP2P() { return write_network_word("WIFI_ETH_P2P"); }

uint8_t EthStart()
{
    (void)ExecSysCommand(kEthernetUp, nullptr, nullptr, 0);
    // The status is set whatever the command returned, and the result is always 0; EthShutdown
    // works the same way.
    wireless_family_set_status(WirelessFamily::Ethernet, WIRELESS_UP);
    return kOk;
}

uint8_t EthShutdown()
{
    (void)ExecSysCommand(kEthernetDown, nullptr, nullptr, 0);
    wireless_family_set_status(WirelessFamily::Ethernet, WIRELESS_DOWN);
    return kOk;
}

// An unknown value returns 1 before the stored configuration or the file is touched.
uint8_t EthConfigure(uint16_t configuration)
{
    const char* word = nullptr;
    switch (configuration) {
    case ETH_CONFIG_DYNAMIC: word = "ETH_DYN"; break;
    case ETH_CONFIG_STATIC: word = "ETH_STAT"; break;
    default: return kFailed;
    }
    ethernetConfiguration.store(configuration);
    return write_network_word(word);
}

uint8_t EthGetConfiguration(uint16_t* configuration)
{
    if (configuration)
        *configuration = ethernetConfiguration.load();
    return kFailed;
}

// Works like EthConfigure and writes to the same file, so the later of the two calls decides its
// content. WIFI_CONFIG_NONE is stored but leaves the file alone.
uint8_t WiFiConfigure(uint16_t configuration)
{
    const char* word = nullptr;
    switch (configuration) {
    case WIFI_CONFIG_NONE: word = ""; break;
    case WIFI_CONFIG_AP: word = "WIFI_AP"; break;
    case WIFI_CONFIG_STATION: word = "WIFI_STA"; break;
    case WIFI_CONFIG_DIRECT: word = "WIFI_P2P"; break;
    default: return kFailed;
    }
    wifiConfiguration.store(configuration);
    return write_network_word(word);
}

uint8_t WiFiGetConfiguration(uint16_t* configuration)
{
    // The answer comes from the file, not from the stored value; when the file cannot be read it
    // is WIFI_CONFIG_DIRECT with result 0.
    return read_config_word(kNetworkConfigFile, kWiFiWords, std::size(kWiFiWords), WIFI_CONFIG_DIRECT, configuration);
}

uint8_t BLConfigure(uint16_t configuration)
{
    const char* word = nullptr;
    switch (configuration) {
    case BL_CONFIG_MANUAL: word = "BL_MAN"; break;
    case BL_CONFIG_AUTO_CONNECT: word = "BL_ACN"; break;
    default: return kFailed;
    }
    // Bluetooth has a file of its own, so this word does not displace the network word.
    return replace_file(kBluetoothConfigFile, word) ? kOk : kFailed;
}

uint8_t BLGetConfiguration(uint16_t* configuration)
{
    return read_config_word(kBluetoothConfigFile, kBluetoothWords, std::size(kBluetoothWords), BL_CONFIG_MANUAL,
                            configuration);
}

// --- The network fields -----------------------------------------------------

uint8_t InitializeSSIDandWiFi()
{
    // Takes and releases the lock by itself, so the files and interfaces below are read without
    // it.
    const NetworkState state = network_state();
    if (state.damaged)
        return kDamagedRecord;
    const auto name = host_name();
    const auto pass = pass_phrase();
    // An interface without an assigned service is not asked, and its address is stored as 0.0.0.0.
    const InterfaceAddress wifi = state.wifiInUse ? interface_address("wlan0") : InterfaceAddress{};
    const InterfaceAddress ethernet = state.ethernetInUse ? interface_address("eth0") : InterfaceAddress{};

    std::lock_guard lock(DBmutex);
    // A host name or passphrase that could not be read leaves its field as it is, whereas both
    // addresses are always set.
    if (name)
        (void)set_text_field(QVRF_NetworkName, *name, false);
    if (pass)
        (void)set_text_field(QVRF_NetworkPassword, *pass, false);
    (void)set_text_field(QVRF_NetworkIPAddress, wifi.text, true);
    (void)set_text_field(QVRF_EthernetIPAddress, ethernet.text, true);
    return kOk;
}

// Copies the interfaces' present addresses into the record. The live address always follows wlan0;
// the configured addresses follow only in the modes where they are not set by hand.
uint8_t UpdateIPAddr()
{
    const NetworkState state = network_state();
    if (state.damaged)
        return kDamagedRecord;
    const InterfaceAddress wifi = state.wifiInUse ? interface_address("wlan0") : InterfaceAddress{};
    const InterfaceAddress ethernet = state.ethernetInUse ? interface_address("eth0") : InterfaceAddress{};
    const bool answered = (state.wifiInUse && wifi.answered) || (state.ethernetInUse && ethernet.answered);

    std::lock_guard lock(DBmutex);
    // The lock was free while the interfaces were asked, so the record may have been damaged since
    // the first check.
    if (SystemDataRW.Header.crcError != 0)
        return kDamagedRecord;
    (void)strncpy0(SystemDataRW.liveNetworkIPAddress, wifi.text.c_str(), sizeof SystemDataRW.liveNetworkIPAddress);
    // In the direct and static modes networkIPAddress keeps its configured value.
    if (SystemDataRW.networkOperationMode == kStationMode)
        (void)strncpy0(SystemDataRW.networkIPAddress, wifi.text.c_str(), sizeof SystemDataRW.networkIPAddress);
    if (SystemDataRW.ethernetOperationMode == kDynamicIP)
        (void)strncpy0(SystemDataRW.ethernetIPAddress, ethernet.text.c_str(), sizeof SystemDataRW.ethernetIPAddress);
    (void)UpdateSystemDataRW();
    // The addresses are already stored at this point, even when no interface in use answered and
    // the result is 50.
    return answered ? kOk : kDamagedRecord;
}

// Stops both interfaces, rewrites the configuration files from the fields, runs the start script
// and starts the interfaces again. Once rc is not 0 the remaining configuration steps are skipped,
// but the stop and the restart still take place.
uint8_t UpdateSSIDandWiFi()
{
    const NetworkState state = network_state();
    std::string name, pass, wifiAddress, ethernetAddress;
    uint8_t rc = kOk;
    {
        std::lock_guard lock(DBmutex);
        if (state.networkMode == kStationMode)
            (void)set_text_field(QVRF_NetworkIPAddress, kNoAddress, true);
        if (state.ethernetMode == kDynamicIP)
            (void)set_text_field(QVRF_EthernetIPAddress, kNoAddress, true);
        rc = get_text_field(QVRF_NetworkName, name);
        if (rc == kOk)
            rc = get_text_field(QVRF_NetworkPassword, pass);
        if (rc == kOk)
            rc = get_text_field(QVRF_NetworkIPAddress, wifiAddress);
        (void)get_text_field(QVRF_EthernetIPAddress, ethernetAddress);
    }
    // Two network ports with the same service block the configuration, whatever the field reads
    // returned.
    if (state.conflict)
        rc = kFailed;

    (void)WiFiShutdown();
    (void)EthShutdown();

    const bool direct = state.networkMode == kDirectMode;
    // The static mode also counts as station here; only the direct mode differs.
    const uint16_t wifiMode = direct ? WIFI_CONFIG_DIRECT : WIFI_CONFIG_STATION;
    if (rc == kOk && state.ethernetInUse && !replace_file(kEthernetAddressFile, ethernetAddress + "\n"))
        rc = kFailed;
    if (rc == kOk) {
        // All these calls write the same file, so the combined word must come last to remain in
        // it. The single calls before it still update the stored configurations.
        if (state.wifiInUse && state.ethernetInUse) {
            rc = WiFiConfigure(wifiMode);
            if (rc == kOk)
                rc = EthConfigure(ETH_CONFIG_DYNAMIC);
            if (rc == kOk)
                rc = direct ? SetNetworkConfigEthWifiP2P() : SetNetworkConfigEthWifi();
        } else {
            // With Wi-Fi alone its word remains in the file. With Ethernet alone WIFI_CONFIG_NONE
            // writes nothing and ETH_DYN follows. With neither, NetworkConfigure writes NET_OFF.
            rc = WiFiConfigure(state.wifiInUse ? wifiMode : WIFI_CONFIG_NONE);
            if (rc == kOk && state.ethernetInUse)
                rc = EthConfigure(ETH_CONFIG_DYNAMIC);
        }
        if (rc == kOk && !state.wifiInUse && !state.ethernetInUse)
            rc = NetworkConfigure(NETWORK_CONFIG_OFF);
    }
    if (rc == kOk)
        rc = BLConfigure(state.bluetoothMode == kManualMode ? BL_CONFIG_MANUAL : BL_CONFIG_AUTO_CONNECT);
    // The script runs only after every file was written; name, passphrase and address are passed
    // as separate arguments, so spaces or quotes in them need no escaping.
    if (rc == kOk)
        rc = run_program(qv_path(kWiFiStartScript), {name, pass, wifiAddress});

    // Runs after a failure too, because both interfaces were shut down above. Wi-Fi in direct mode
    // is not started here.
    if (state.wifiInUse && (state.networkMode == kStationMode || state.networkMode == kStaticIPMode))
        (void)WiFiStart();
    if (state.ethernetInUse && (state.ethernetMode == kDynamicIP || state.ethernetMode == kStaticIP))
        (void)EthStart();
    // The results of the two starts are not part of this code.
    return rc;
}
