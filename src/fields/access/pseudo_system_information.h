// The read-only pseudo fields that report facts of the system rather than a
// stored setting: the delivery ticket's QR-code file, the branding version,
// the operating system's name and version, eth0's hardware address, the
// code-space CRCs of the operating system and of both boards, the raw
// densitometer readings in the register's units; and whether a network port
// has a service.
#pragma once

#include <cstdint>

// The densitometer's last raw readings, in kilograms per litre and degrees
// Celsius; written by the densitometer's service.
extern double RawDensity;
extern double RawDensityTemperature;
// The operating system's code-space CRC text; empty while it is not known.
extern char LinuxCodeSpaceCRCText[33];

// 32669: the path of the delivery ticket's QR-code file while it exists.
uint8_t GetDeliveryQRCode(void* value, bool sdk);
// 32670: the branding version read at start-up.
uint8_t GetBrandVersion(void* value, bool sdk);
// 32673, 32714: the first line "uname -o" or "uname -r" prints; 212 when it
// fails.
uint8_t GetLinuxOSName(void* value, bool sdk);
uint8_t GetOSVersion(void* value, bool sdk);
// 32713: eth0's hardware address as "XX:XX:XX:XX:XX:XX"; 112 when eth0 does
// not answer.
uint8_t GetMACAddress(void* value, bool sdk);
// 32701: LinuxCodeSpaceCRCText, or "<Missing CRC>" while it is empty.
uint8_t GetLinuxCodeSpaceCRC(void* value, bool sdk);
// 32703, 32702: the code-space CRC text the I/O board or the active sensor
// board reports; 210 while the board is off line.
uint8_t GetIOCodeSpaceCRC(void* value, bool sdk);
uint8_t GetSDXCodeSpaceCRC(void* value, bool sdk);
// 32715, 32716: the raw readings in the temperature unit of field 35 and the
// density unit of field 289.
uint8_t GetRawDensityTemperature(void* value, bool sdk);
uint8_t GetRawDensity(void* value, bool sdk);
// Whether one of the network ports (WF0, WF1, ETH0, ETH1) has a service: one
// byte, 0 Yes, 1 No; 50 while SystemDataRW is damaged. Called by name.
uint8_t GetNetworkInUse(void* value, bool sdk);
