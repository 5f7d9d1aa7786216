// Accessors of the general settings that share the analog ports' number
// range: the network and Bluetooth modes (350, 360), the effect of the host
// (351), the price-preset target (357), the register program's code-space CRC
// (361), the largest step between linearisation points (363) and the
// smart-pump shutdown value (366).
#pragma once

#include <cstdint>

// The register program's code-space CRC text, held in RAM for field 361;
// the start-up fills it from the program file, empty until then.
extern char KD7000CRCOrg[33];

uint8_t GetNetworkOperationMode(void* value, bool sdk);
uint8_t SetNetworkOperationMode(const void* value, bool writeToDB, bool sdk);
uint8_t GetAffectOfQVRHost(void* value, bool sdk);
uint8_t SetAffectOfQVRHost(const void* value, bool writeToDB, bool sdk);
uint8_t GetPricePresetsTarget(void* value, bool sdk);
uint8_t SetPricePresetsTarget(const void* value, bool writeToDB, bool sdk);
uint8_t GetBTOperationMode(void* value, bool sdk);
uint8_t SetBTOperationMode(const void* value, bool writeToDB, bool sdk);
uint8_t GetCodeSpaceCRC(void* value, bool sdk);
uint8_t GetMaxDeltaLinearError(void* value, bool sdk);
uint8_t SetMaxDeltaLinearError(const void* value, bool writeToDB, bool sdk);
uint8_t GetSmartPumpShutdownValue(void* value, bool sdk);
uint8_t SetSmartPumpShutdownValue(const void* value, bool writeToDB, bool sdk);
