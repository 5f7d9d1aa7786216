// Wireless operations and network settings: the wireless screens'
// operations, and the network fields carried to and from the operating
// system.
//
// The WiFi and Bluetooth operations are requests to Nimbrel
// (connectivity/wireless_monitor.h): 0 answered, 1 module not started or a bad
// argument, 255 not answered yet or another request pending; the caller asks
// again with the same arguments until 0 and reads the outcome from the
// family's error code. Ethernet is switched directly with ifconfig.
//
// The operating system's view of the settings is kept in /etc/qvrkx.conf (one
// word: WIFI_AP, WIFI_STA, WIFI_P2P, ETH_DYN, ETH_STAT, WIFI_ETH_STA,
// WIFI_ETH_P2P or NET_OFF), /etc/qvrkxbl.conf (BL_MAN or BL_ACN) and
// /etc/qvrkxipeth.conf (the Ethernet address and a line end).
#pragma once

#include <cstdint>

// WiFi configuration codes.
inline constexpr uint16_t WIFI_CONFIG_NONE = 0;
inline constexpr uint16_t WIFI_CONFIG_AP = 16;
inline constexpr uint16_t WIFI_CONFIG_STATION = 32;
inline constexpr uint16_t WIFI_CONFIG_DIRECT = 64;
// Ethernet configuration codes.
inline constexpr uint16_t ETH_CONFIG_DYNAMIC = 0;
inline constexpr uint16_t ETH_CONFIG_STATIC = 1;
// Bluetooth configuration codes.
inline constexpr uint16_t BL_CONFIG_MANUAL = 16;
inline constexpr uint16_t BL_CONFIG_AUTO_CONNECT = 32;
// Network configuration code.
inline constexpr uint16_t NETWORK_CONFIG_OFF = 0;

// The module as a whole.
uint8_t WirelessStart();
// Also forgets a pending request and marks every radio down.
uint8_t WirelessShutdown();
// The first call, and every 11th after it, gives the wireless status word
// (0); the calls between return 255 and leave *status unchanged.
uint8_t WirelessGetStatus(uint32_t* status);
uint8_t WirelessGetState(uint32_t* state);
uint8_t WirelessDiagnostic(uint32_t* result);
uint8_t WirelessLogLevel(int32_t level);
uint8_t WirelessConfigure(const char* text);
uint8_t WirelessGetConfiguration(char* text);

// The network configuration: only 0 (off) is a configuration; 0, or 1 for
// another value or a failed write.
uint8_t NetworkConfigure(uint16_t configuration);
// *configuration = the network configuration; returns 1.
uint8_t NetworkGetConfiguration(uint16_t* configuration);
uint8_t SetNetworkConfigEthWifi();
uint8_t SetNetworkConfigEthWifiP2P();

// Ethernet.
uint8_t EthStart();
uint8_t EthShutdown();
uint8_t EthConfigure(uint16_t configuration);
// *configuration = the Ethernet configuration; returns 1.
uint8_t EthGetConfiguration(uint16_t* configuration);
uint8_t EthGetStatus(uint32_t* status);
// Not offered for Ethernet: 1.
uint8_t EthDiagnostic(uint32_t* result);
uint8_t EthScan(bool start);
uint8_t EthScanResults();
uint8_t EthConnect(int idx);
uint8_t EthDisconnect(int idx);
uint8_t EthGetError(int32_t* error);
uint8_t EthGetErrorMessage(const char** message);

// WiFi; the entry indexes are those of the connection table (256-511).
uint8_t WiFiStart();
uint8_t WiFiShutdown();
uint8_t WiFiConfigure(uint16_t configuration);
// From /etc/qvrkx.conf: 0, or 1 (and 0) for a word that is no WiFi mode; 64
// when there is no file.
uint8_t WiFiGetConfiguration(uint16_t* configuration);
// *status = the WiFi status word, also while the request is pending.
uint8_t WiFiGetStatus(uint32_t* status);
uint8_t WiFiDiagnostic(uint32_t* result);
uint8_t WiFiScan(bool start);
uint8_t WiFiScanResults();
// Stores pass as the entry's pass text, then asks for the connection.
uint8_t WiFiConnect(int idx, const char* pass);
uint8_t WiFiDisconnect(int idx);
uint8_t WiFiGetError(int32_t* error);
uint8_t WiFiGetErrorMessage(const char** message);

// Bluetooth; the entry indexes are those of the connection table (0-255).
uint8_t BLStart();
uint8_t BLShutdown();
uint8_t BLGetState(uint32_t* state);
uint8_t BLDiagnostic(uint32_t* result);
uint8_t BLGetStatus(uint32_t* status);
uint8_t BLConfigure(uint16_t configuration);
// From /etc/qvrkxbl.conf: 0, or 1 (and 0) for another word; 16 when there is
// no file.
uint8_t BLGetConfiguration(uint16_t* configuration);
uint8_t BLScan(bool start);
uint8_t BLScanResults();
uint8_t BLConnect(int idx);
uint8_t BLDisconnect(int idx);
// Stores the pairing text as the entry's pass text, then asks for the pairing.
uint8_t BLPair(int idx, const char* pairingText);
uint8_t BLUnpair(int idx);
uint8_t BLGetError(int32_t* error);
uint8_t BLGetErrorMessage(const char** message);

// Reads the operating system's network settings into the network fields: 0,
// or 50 when the system record is damaged.
uint8_t InitializeSSIDandWiFi();
// Refreshes the address fields from the interfaces in use: 0 when one of
// them answered, else 50 (also for a damaged system record).
uint8_t UpdateIPAddr();
// Applies the network fields to the operating system: 0 or the result of the
// step that failed.
uint8_t UpdateSSIDandWiFi();
