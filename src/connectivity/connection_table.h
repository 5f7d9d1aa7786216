// The wireless connection table: the Bluetooth devices and WiFi networks the
// register knows of (the last scans, the connected device and network, the
// pass texts entered for them) and the WiFi stations accepted when the
// register is an access point, which are also written to the access point's
// accept file /etc/hostapd.accept.
//
// Entries 0-255 are Bluetooth (0 the connected or last disconnected device,
// 1-255 the scan results in reply order), 256-511 WiFi (scan results from 256
// on, and the accept-list and block-list entries). In each range the first
// empty entry (type 0) after the filled ones ends the list.
//
// Locks: ConnectionMutex is taken around every single field access;
// ConnectionsTableMutex is held around every change of several fields or
// entries. Readers take only the first, so a reader may see an entry between
// two field writes; the screens copy a text out at once (at most 64 bytes).
// Both mutexes are recursive and ready before any call.
#pragma once

#include <cstdint>

#include "foundation/os/recursive_mutex.h"

inline constexpr int kConnectionTextSize = 32;
// The pass text holds a WPA pass phrase of up to 63 characters and its
// terminating zero.
inline constexpr int kConnectionPassSize = 64;

// One entry. Texts hold at most their field's size (32 bytes; the pass text
// 64), zero filled: a text as long as its field fills it without a
// terminating zero.
struct Connection_t {
    uint32_t Status;                    // CONNECTION_PAIRED ... bits
    uint32_t Type;                      // CONNECTION_WIFI ... bits; 0 = empty entry
    float RSSI;                         // signal strength as reported
    float Freq;                         // frequency as reported
    char Address[kConnectionTextSize];  // device address or network BSSID
    char Name[kConnectionTextSize];     // device name or network SSID
    char Port[kConnectionTextSize];     // port text
    char Pass[kConnectionPassSize];     // pass phrase or pairing text, as entered
    char Flags[kConnectionTextSize];    // flag text
    uint32_t IP;                        // IPv4 address, network byte order; 0 for scanned entries
};
static_assert(sizeof(Connection_t) == 212);

// Status bits.
inline constexpr uint32_t CONNECTION_PAIRED = 0x1;
inline constexpr uint32_t CONNECTION_TRUSTED = 0x2;
inline constexpr uint32_t CONNECTION_CONNECTED = 0x4;
inline constexpr uint32_t CONNECTION_SECURED = 0x8;

// Type bits.
inline constexpr uint32_t CONNECTION_WIFI = 0x1;
inline constexpr uint32_t CONNECTION_BLUETOOTH = 0x2;
inline constexpr uint32_t CONNECTION_WIFI_INFRASTRUCTURE = 0x10;
inline constexpr uint32_t CONNECTION_WIFI_OTHER = 0x20;
inline constexpr uint32_t CONNECTION_BL_PRINTER = 0x100;
inline constexpr uint32_t CONNECTION_BL_OTHER = 0x200;
inline constexpr uint32_t CONNECTION_ACCEPTED = 0x10000;
inline constexpr uint32_t CONNECTION_BLOCKED = 0x20000;

inline constexpr int kConnections = 512;
inline constexpr int kFirstBLConnection = 0;
inline constexpr int kLastBLConnection = 255;
inline constexpr int kFirstWiFiConnection = 256;
inline constexpr int kLastWiFiConnection = 511;

extern Connection_t ConnectionsTable[kConnections];
extern qv_mutex ConnectionMutex;
extern qv_mutex ConnectionsTableMutex;

// Field access: an index 0-511 (any other index, or a null pointer, returns 1
// and changes nothing); 0 on success. The address, name, port, pass and flag
// getters hand out a pointer to the field itself (at most its size, 32 bytes
// or the pass text's 64, not always terminated); their setters copy at most
// the field's size and zero-fill the rest.
uint8_t GetConnectionStatus(int idx, uint32_t* status);
uint8_t SetConnectionStatus(int idx, uint32_t status);
uint8_t GetConnectionType(int idx, uint32_t* type);
uint8_t SetConnectionType(int idx, uint32_t type);
uint8_t GetConnectionRSSI(int idx, float* rssi);
uint8_t SetConnectionRSSI(int idx, float rssi);
uint8_t GetConnectionFrequency(int idx, float* freq);
uint8_t SetConnectionFrequency(int idx, float freq);
uint8_t GetConnectionAddress(int idx, char** address);
uint8_t SetConnectionAddress(int idx, const char* address);
uint8_t GetConnectionName(int idx, char** name);
uint8_t SetConnectionName(int idx, const char* name);
uint8_t GetConnectionPort(int idx, char** port);
uint8_t SetConnectionPort(int idx, const char* port);
uint8_t GetConnectionPassword(int idx, char** pass);
uint8_t SetConnectionPassword(int idx, const char* pass);
uint8_t GetConnectionFlags(int idx, char** flags);
uint8_t SetConnectionFlags(int idx, const char* flags);
uint8_t GetConnectionIP(int idx, uint32_t* ip);
uint8_t SetConnectionIP(int idx, uint32_t ip);

// Entry operations; 0, or 1 for an index outside the table.
//
// ZeroConnection empties an entry; its pass text only when clearPass is true.
uint8_t ZeroConnection(int idx, bool clearPass);
// Copies all ten fields; holds the table mutex when lock is true.
uint8_t CopyConnection(int src, int dst, bool lock);
// Copies the entries from srcFirst on, in rising order, onto dstFirst to
// dstLast; 1 when either range leaves the table.
uint8_t ShiftUpConnections(int srcFirst, int dstFirst, int dstLast);
// Clear the Bluetooth entries from 0 (all) or 1 to 255, pass texts included.
uint8_t BLZeroConnections(bool all);
// Clear the WiFi entries from 256 (all) or 257 to 511, pass texts included.
uint8_t WiFiZeroConnections(bool all);
uint8_t EthZeroConnections(bool all);
// For idx 1-255: entry 0 becomes a copy of entry idx.
uint8_t BLUpdateConnectedDevice(int idx);
// The first entry in first..last that lies in 256-511 and is empty, or -1, in
// *idx; 1 only when idx is null.
uint8_t WiFiFindEmptyConnection(int first, int last, int* idx);
// The first entry in first..last that lies in 256-511 and whose address
// equals address ignoring case, or -1, in *idx; 1 only when idx is null.
uint8_t WiFiFindConnectionByAddress(int first, int last, const char* address, int* idx);

// The accept list and the block list. idx -1 adds to the first empty WiFi
// entry, or removes the entry found by its address; any other idx must lie in
// 256-511. A removal moves the entries after it up by one and empties entry
// 511. The accept-list changes rewrite /etc/hostapd.accept; 0 when the list
// change and the file both succeed, else 1.
uint8_t AddWhiteListConnection(int idx, const char* address, const char* name);
uint8_t RemoveWhiteListConnection(int idx, const char* address, const char* name);
uint8_t AddBlackListConnection(int idx, const char* address, const char* name);
uint8_t RemoveBlackListConnection(int idx, const char* address, const char* name);
// Writes every accepted WiFi entry to /etc/hostapd.accept, one line each in
// index order: the address's first 17 characters, " #" and the name (an
// address shorter than 17 characters alone). Control characters are written
// as '_', so no text ever starts a line of its own. 0, or 1 when the file
// cannot be written.
uint8_t WriteWhiteList();
// Reads /etc/hostapd.accept into the accept list (a missing file is no
// error); 1 only when the file cannot be closed.
uint8_t ReadWhiteList();
