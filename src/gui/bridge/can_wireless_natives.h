// The screens' way to the CAN diagnostics monitor and to the wireless
// module: the monitor rows and the CAN test frame, the wireless connection
// table, the WiFi and Bluetooth requests, the status words, the network
// settings, the accept list, and the check of a MAC address text.
//
// All run on the GUI thread. The requests go to the wireless module and wait
// at most a second for Nimbrel's answer: 0 done, 1 failed (bad index or
// address, module not running), 255 busy or not answered yet; a screen asks
// again with the same arguments until it gets another answer. Text buffers
// hold kConnectionTextSize bytes (the pass text kConnectionPassSize, the IP
// address text kIPTextSize).
#pragma once

#include <cstdint>

// ---- CAN monitor and test frame ----
// One monitor row: 7 texts of 40 bytes. Returns the row the next call reads.
int32_t EWGetRxData(char* rowTexts);
int32_t EWGetTxData(char* rowTexts);
// The CAN test frame 0x735 with the byte (low 8 bits) and seven zero bytes,
// or with eight given bytes.
void EW_TestSignal(int32_t data);
void EW_TestSignalBytes(const uint8_t* data);

// ---- Wireless module and connection table ----
inline constexpr unsigned kIPTextSize = 16;
uint32_t EWGetMaxWirelessConnections();
void EWSetupWireless();
void EWShutdownWireless();
// 255 ten calls out of eleven; the eleventh 0 with the status word.
uint8_t EWGetWirelessStatus(int32_t* status);
// Entry index 0-511 (Bluetooth 0-255, WiFi 256-511); 1 for another index.
uint8_t EWGetConnectionStatus(int32_t index, uint32_t* value);
uint8_t EWGetConnectionType(int32_t index, uint32_t* value);
uint8_t EWGetConnectionRSSI(int32_t index, float* value);
// The entry's text, copied while the table holds still; an empty text and 1
// for another index.
uint8_t EWGetConnectionAddress(int32_t index, char* text);
uint8_t EWGetConnectionName(int32_t index, char* text);
uint8_t EWGetConnectionPort(int32_t index, char* text);
uint8_t EWGetConnectionPassword(int32_t index, char* text);
// The entry's IPv4 address as dotted decimal text.
uint8_t EWGetConnectionIPAddress(int32_t index, char* text);
// The first entry with this address, or -1 (also for an empty text).
int32_t EWGetConnectionIndex(const char* address);

uint8_t EWWiFiStart();
uint8_t EWWiFiShutdown();
uint8_t EWWiFiScan(bool beginScan);
uint8_t EWWiFiScanResults();
// The requests for one entry, found by its address; 1 without sending when
// there is none. A request that was answered gives its outcome: 0 success,
// 1 Nimbrel reported an error.
uint8_t EWWiFiConnect(const char* address, const char* passPhrase);
uint8_t EWWiFiDisconnect(const char* address);
uint8_t EWWiFiGetAsyncReturn();
uint8_t EWBLStart();
uint8_t EWBLShutdown();
uint8_t EWBLScan(bool beginScan);
uint8_t EWBLScanResults();
uint8_t EWBLPair(const char* address, const char* pin);
uint8_t EWBLUnpair(const char* address);
uint8_t EWBLConnect(const char* address, const char* pin);
uint8_t EWBLDisconnect(const char* address);
uint8_t EWBLGetAsyncReturn();
// The status words: written only when the result is 0.
uint8_t EWWiFiGetStatus(int32_t* status);
uint8_t EWBLGetStatus(int32_t* status);
uint8_t EWEthGetStatus(int32_t* status);

// ---- Network settings and accept list ----
uint8_t EWUpdateIPAddr();
uint8_t EWInitializeSSIDandWiFi();
uint8_t EWUpdateSSIDandWiFi();
uint8_t EWAddWhiteListConnection(int32_t index, const char* address, const char* name);
uint8_t EWRemoveWhiteListConnection(int32_t index, const char* address, const char* name);
// Ends a running scan by restarting the wireless module.
void EWForceStopScan();

// ---- Checks ----
// Six pairs of hexadecimal digits joined by ':' or '-', nothing else.
bool EWIsValidMACAddress(const char* text);
// A POSIX extended regular expression test: 1 matched, 0 not matched or the
// expression cannot be compiled.
int match(const char* text, const char* pattern);
bool EWIsKD7011Board();
