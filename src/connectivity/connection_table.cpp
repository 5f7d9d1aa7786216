// The connection table's entries and their field access. The accept and
// block lists and the accept file are in accept_list.cpp.
#include "connectivity/connection_table.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <strings.h>

// Keeps one fixed table of connection entries and gives the rest of the program access to it by
// index, with a status byte of 0 for success and 1 for a refused argument. Field getters and
// setters go through four templates that check the index and hold ConnectionMutex for the one
// access. Operations on whole rows, such as clearing, copying, shifting and searching, take
// ConnectionsTableMutex first and ConnectionMutex inside it. That order must stay the same
// everywhere, or two threads could block each other.
Connection_t ConnectionsTable[kConnections];
// Ready from the start: the screens may read the table before the wireless
// module is set up, and a set-up never re-initialises a mutex another thread
// may hold.
qv_mutex ConnectionMutex = {{}, PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP};
// Held across operations that span several steps or rows. The field setters take only
// ConnectionMutex, so holding this one alone does not stop a single field from changing. Both
// mutexes are recursive because the row operations call each other while holding them.
qv_mutex ConnectionsTableMutex = {{}, PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP};

namespace {

constexpr uint8_t kOk = 0;
constexpr uint8_t kBad = 1;

bool in_table(int idx) { return idx >= 0 && idx < kConnections; }

template <typename T>
uint8_t get_member(int idx, T Connection_t::*member, T* value)
{
    if (!in_table(idx) || !value)
        return kBad;
    std::lock_guard lock(ConnectionMutex);
    *value = ConnectionsTable[idx].*member;
    return kOk;
}

template <typename T>
uint8_t set_member(int idx, T Connection_t::*member, T value)
{
    if (!in_table(idx))
        return kBad;
    std::lock_guard lock(ConnectionMutex);
    ConnectionsTable[idx].*member = value;
    return kOk;
}

// The array size is part of the member pointer's type, so N is deduced from the field passed in
// and the bounds below follow a change of its size.
template <size_t N>
using TextField = char (Connection_t::*)[N];

// Hands out the address of the field inside the table, not a copy: later changes to the entry show
// through the pointer.
template <size_t N>
uint8_t get_text(int idx, TextField<N> member, char** text)
{
    if (!in_table(idx) || !text)
        return kBad;
    std::lock_guard lock(ConnectionMutex);
    *text = ConnectionsTable[idx].*member;
    return kOk;
}

template <size_t N>
uint8_t set_text(int idx, TextField<N> member, const char* text)
{
    if (!in_table(idx) || !text)
        return kBad;
    std::lock_guard lock(ConnectionMutex);
    char* field = ConnectionsTable[idx].*member;
    const size_t length = strnlen(text, N);
    // The source may be a pointer that get_text gave for this same field, so the ranges may
    // overlap; memcpy would not allow that.
    std::memmove(field, text, length);
    // Clears the rest of the field so that nothing of a longer earlier text remains behind a
    // shorter one.
    std::memset(field + length, 0, N - length);
    return kOk;
}

void zero_range(int first, int last)
{
    // Held over the whole loop, so that other row operations see the range either untouched or
    // fully cleared; ZeroConnection locks it again for each row.
    std::lock_guard lock(ConnectionsTableMutex);
    for (int i = first; i <= last; ++i)
        (void)ZeroConnection(i, true);
}

}  // namespace

uint8_t GetConnectionStatus(int idx, uint32_t* v) { return get_member(idx, &Connection_t::Status, v); }
uint8_t SetConnectionStatus(int idx, uint32_t v) { return set_member(idx, &Connection_t::Status, v); }
uint8_t GetConnectionType(int idx, uint32_t* v) { return get_member(idx, &Connection_t::Type, v); }
uint8_t SetConnectionType(int idx, uint32_t v) { return set_member(idx, &Connection_t::Type, v); }
uint8_t GetConnectionRSSI(int idx, float* v) { return get_member(idx, &Connection_t::RSSI, v); }
uint8_t SetConnectionRSSI(int idx, float v) { return set_member(idx, &Connection_t::RSSI, v); }
uint8_t GetConnectionFrequency(int idx, float* v) { return get_member(idx, &Connection_t::Freq, v); }
uint8_t SetConnectionFrequency(int idx, float v) { return set_member(idx, &Connection_t::Freq, v); }
uint8_t GetConnectionAddress(int idx, char** v) { return get_text(idx, &Connection_t::Address, v); }
uint8_t SetConnectionAddress(int idx, const char* v) { return set_text(idx, &Connection_t::Address, v); }
uint8_t GetConnectionName(int idx, char** v) { return get_text(idx, &Connection_t::Name, v); }
uint8_t SetConnectionName(int idx, const char* v) { return set_text(idx, &Connection_t::Name, v); }
uint8_t GetConnectionPort(int idx, char** v) { return get_text(idx, &Connection_t::Port, v); }
uint8_t SetConnectionPort(int idx, const char* v) { return set_text(idx, &Connection_t::Port, v); }
uint8_t GetConnectionPassword(int idx, char** v) { return get_text(idx, &Connection_t::Pass, v); }
uint8_t SetConnectionPassword(int idx, const char* v) { return set_text(idx, &Connection_t::Pass, v); }
uint8_t GetConnectionFlags(int idx, char** v) { return get_text(idx, &Connection_t::Flags, v); }
uint8_t SetConnectionFlags(int idx, const char* v) { return set_text(idx, &Connection_t::Flags, v); }
uint8_t GetConnectionIP(int idx, uint32_t* v) { return get_member(idx, &Connection_t::IP, v); }
uint8_t SetConnectionIP(int idx, uint32_t v) { return set_member(idx, &Connection_t::IP, v); }

// Resets the entry as a whole; with clearPass false the password is saved first and put back
// afterwards, both under the same locks.
uint8_t ZeroConnection(int idx, bool clearPass)
{
    if (!in_table(idx))
        return kBad;
    std::lock_guard table(ConnectionsTableMutex);
    std::lock_guard entry(ConnectionMutex);
    Connection_t& c = ConnectionsTable[idx];
    char pass[kConnectionPassSize];
    std::memcpy(pass, c.Pass, sizeof pass);
    c = Connection_t{};
    if (!clearPass)
        std::memcpy(c.Pass, pass, sizeof pass);
    return kOk;
}

// Pass lock as false only when the caller already holds ConnectionsTableMutex, as
// ShiftUpConnections and BLUpdateConnectedDevice do.
uint8_t CopyConnection(int src, int dst, bool lock)
{
    if (!in_table(src) || !in_table(dst))
        return kBad;
    if (lock)
        qv_mutex_lock(&ConnectionsTableMutex);
    {
        std::lock_guard entry(ConnectionMutex);
        ConnectionsTable[dst] = ConnectionsTable[src];
    }
    if (lock)
        qv_mutex_unlock(&ConnectionsTableMutex);
    return kOk;
}

uint8_t ShiftUpConnections(int srcFirst, int dstFirst, int dstLast)
{
    // The source's last row is computed only after the other indexes have passed, so the sum stays
    // small.
    if (!in_table(dstFirst) || !in_table(dstLast) || dstLast < dstFirst || !in_table(srcFirst)
        || !in_table(srcFirst + (dstLast - dstFirst)))
        return kBad;
    std::lock_guard table(ConnectionsTableMutex);
    // Ascending order suits a move to lower indexes, where each row is read before it is
    // overwritten. With srcFirst 5, dstFirst 4 and dstLast 7, rows 5 to 8 land in 4 to 7, and row
    // 8 keeps its content.
    for (int i = 0; i <= dstLast - dstFirst; ++i)
        (void)CopyConnection(srcFirst + i, dstFirst + i, false);
    return kOk;
}

uint8_t BLZeroConnections(bool all)
{
    // With all false the first row of the range is kept.
    zero_range(all ? kFirstBLConnection : kFirstBLConnection + 1, kLastBLConnection);
    return kOk;
}

uint8_t WiFiZeroConnections(bool all)
{
    zero_range(all ? kFirstWiFiConnection : kFirstWiFiConnection + 1, kLastWiFiConnection);
    return kOk;
}

uint8_t EthZeroConnections(bool all) { return WiFiZeroConnections(all); }

uint8_t BLUpdateConnectedDevice(int idx)
{
    // Row 0 is the destination, so it is refused as a source: it would be cleared before being
    // copied.
    if (idx <= 0 || idx > kLastBLConnection)
        return kBad;
    std::lock_guard table(ConnectionsTableMutex);
    (void)ZeroConnection(0, true);
    return CopyConnection(idx, 0, false);
}

// Type 0 marks a free row. The result is success even when none is free, so callers must check
// *idx for -1.
uint8_t WiFiFindEmptyConnection(int first, int last, int* idx)
{
    if (!idx)
        return kBad;
    *idx = -1;
    std::lock_guard table(ConnectionsTableMutex);
    // The bounds are clamped to the WiFi rows; a range wholly outside them runs no pass and leaves
    // -1.
    for (int i = std::max(first, kFirstWiFiConnection); i <= std::min(last, kLastWiFiConnection); ++i) {
        std::lock_guard entry(ConnectionMutex);
        if (ConnectionsTable[i].Type == 0) {
            *idx = i;
            break;
        }
    }
    return kOk;
}

uint8_t WiFiFindConnectionByAddress(int first, int last, const char* address, int* idx)
{
    if (!idx)
        return kBad;
    *idx = -1;
    if (!address)
        return kOk;
    std::lock_guard table(ConnectionsTableMutex);
    for (int i = std::max(first, kFirstWiFiConnection); i <= std::min(last, kLastWiFiConnection); ++i) {
        std::lock_guard entry(ConnectionMutex);
        // Ignores letter case. An empty address matches the first row whose address is empty.
        if (strncasecmp(ConnectionsTable[i].Address, address, kConnectionTextSize) == 0) {
            *idx = i;
            break;
        }
    }
    return kOk;
}
