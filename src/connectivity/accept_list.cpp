// The accept list and the block list of the connection table, and the access
// point's accept file /etc/hostapd.accept, in the form of a MAC-address
// accept file of the hostapd daemon:
//
//     02:a1:b2:c3:d4:0e #Van7
//
// one line per accepted WiFi entry in index order: the address's first 17
// characters, a blank, '#' and the name; an address shorter than 17
// characters stands alone. The daemon reads the file line by line, so a
// control character in an address or a name is written as '_': a name can
// never add a line of its own. The file is written to a new name and renamed
// over the old one, so the daemon never reads half a list.
#include "connectivity/connection_table.h"

#include "platform/root_prefix.h"
#include "platform/unique_fd.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <unistd.h>

namespace {

constexpr uint8_t kOk = 0;
constexpr uint8_t kBad = 1;

constexpr const char* kAcceptFile = "/etc/hostapd.accept";
constexpr const char* kAcceptFileNew = "/etc/hostapd.accept.new";
// The parts of a line: the address, " #", the name from the 20th character.
constexpr size_t kAddressLength = 17;
constexpr size_t kNameColumn = 19;
constexpr size_t kShortestLine = 20;
constexpr size_t kLongestLine = 255;

bool wifi_index(int idx) { return idx >= kFirstWiFiConnection && idx <= kLastWiFiConnection; }

uint8_t add_to_list(int idx, const char* address, const char* name, uint32_t listBits)
{
    if (!address || !name)
        return kBad;
    std::lock_guard table(ConnectionsTableMutex);
    if (idx == -1)
        (void)WiFiFindEmptyConnection(kFirstWiFiConnection, kLastWiFiConnection, &idx);
    if (!wifi_index(idx))
        return kBad;
    uint32_t type = 0;
    (void)GetConnectionType(idx, &type);
    (void)SetConnectionType(idx, type | listBits);
    (void)SetConnectionAddress(idx, address);
    (void)SetConnectionName(idx, name);
    return kOk;
}

uint8_t remove_from_list(int idx, const char* address)
{
    std::lock_guard table(ConnectionsTableMutex);
    if (idx == -1)
        (void)WiFiFindConnectionByAddress(kFirstWiFiConnection, kLastWiFiConnection, address, &idx);
    if (!wifi_index(idx))
        return kBad;
    if (idx < kLastWiFiConnection)
        (void)ShiftUpConnections(idx + 1, idx, kLastWiFiConnection - 1);
    // The last entry was copied one up; left as it was, it would stand in
    // the list twice.
    (void)ZeroConnection(kLastWiFiConnection, true);
    return kOk;
}

void append_text(std::string& line, const char* text, size_t limit)
{
    for (size_t i = 0; i < limit && text[i] != '\0'; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        line += (c < 0x20 || c == 0x7f) ? '_' : static_cast<char>(c);
    }
}

std::string accept_line(const Connection_t& c)
{
    std::string line;
    if (strnlen(c.Address, kConnectionTextSize) < kAddressLength) {
        append_text(line, c.Address, kConnectionTextSize);
    } else {
        append_text(line, c.Address, kAddressLength);
        line += " #";
        append_text(line, c.Name, kConnectionTextSize);
    }
    line += '\n';
    return line;
}

}  // namespace

uint8_t AddWhiteListConnection(int idx, const char* address, const char* name)
{
    std::lock_guard table(ConnectionsTableMutex);
    if (add_to_list(idx, address, name, CONNECTION_ACCEPTED | CONNECTION_WIFI) != kOk)
        return kBad;
    return WriteWhiteList();
}

uint8_t RemoveWhiteListConnection(int idx, const char* address, const char*)
{
    std::lock_guard table(ConnectionsTableMutex);
    if (remove_from_list(idx, address) != kOk)
        return kBad;
    return WriteWhiteList();
}

uint8_t AddBlackListConnection(int idx, const char* address, const char* name)
{
    return add_to_list(idx, address, name, CONNECTION_BLOCKED | CONNECTION_WIFI);
}

uint8_t RemoveBlackListConnection(int idx, const char* address, const char*) { return remove_from_list(idx, address); }

uint8_t WriteWhiteList()
{
    std::string text;
    {
        std::lock_guard table(ConnectionsTableMutex);
        std::lock_guard entry(ConnectionMutex);
        for (int i = kFirstWiFiConnection; i <= kLastWiFiConnection; ++i)
            if (ConnectionsTable[i].Type & CONNECTION_ACCEPTED)
                text += accept_line(ConnectionsTable[i]);
    }
    const std::string fresh = qv_path(kAcceptFileNew);
    UniqueFd fd(::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!fd)
        return kBad;
    const bool written = write_all(fd.get(), text.data(), text.size()) && ::fsync(fd.get()) == 0 && fd.close();
    if (!written || ::rename(fresh.c_str(), qv_path(kAcceptFile).c_str()) != 0) {
        (void)::unlink(fresh.c_str());
        return kBad;
    }
    return kOk;
}

uint8_t ReadWhiteList()
{
    FILE* file = std::fopen(qv_path(kAcceptFile).c_str(), "re");
    if (!file)
        return kOk;
    char* buffer = nullptr;
    size_t capacity = 0;
    ssize_t length;
    while ((length = ::getline(&buffer, &capacity, file)) >= 0) {
        std::string line(buffer, static_cast<size_t>(length));
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        if (line.size() > kLongestLine)
            line.resize(kLongestLine);
        if (line.size() < kShortestLine)
            continue;
        const std::string address = line.substr(0, kAddressLength);
        const std::string name = line.substr(kNameColumn, kConnectionTextSize);
        std::lock_guard table(ConnectionsTableMutex);
        int idx = -1;
        (void)WiFiFindConnectionByAddress(kFirstWiFiConnection, kLastWiFiConnection, address.c_str(), &idx);
        if (idx == -1)
            (void)WiFiFindEmptyConnection(kFirstWiFiConnection, kLastWiFiConnection, &idx);
        if (idx != -1)
            (void)add_to_list(idx, address.c_str(), name.c_str(), CONNECTION_ACCEPTED | CONNECTION_WIFI);
    }
    std::free(buffer);
    return std::fclose(file) == 0 ? kOk : kBad;
}
