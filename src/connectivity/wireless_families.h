// The status, error and error-message words of the wireless families: the
// wireless module as a whole, WiFi, Bluetooth and Ethernet. The monitor
// thread writes them from Nimbrel's replies, the Ethernet switches from their
// commands; callers read them without a lock (single 32-bit words, a message
// copied with a 256-byte bound).
//
// The WiFi, Bluetooth and Ethernet status words keep and return only the bits
// 0x3f000000: an error report's 0x80000000 reads as nothing there. The
// wireless word keeps and returns all 32 bits.
#pragma once

#include <cstdint>

enum class WirelessFamily : uint8_t { Wireless, WiFi, Bluetooth, Ethernet };

// Status bits.
inline constexpr uint32_t WIRELESS_DOWN = 0x1000000;       // off or down
inline constexpr uint32_t WIRELESS_UP = 0x2000000;         // on or up
inline constexpr uint32_t WIRELESS_CONNECTED = 0x4000000;  // connected
inline constexpr uint32_t WIRELESS_ERROR_REPORT = 0x80000000;

inline constexpr int kWirelessMessageSize = 256;

// Error codes of the reports the module makes itself.
inline constexpr int32_t kWirelessUnusableReply = 2;
inline constexpr int32_t kWirelessBadRequest = 22;

uint32_t wireless_family_status(WirelessFamily family);
void wireless_family_set_status(WirelessFamily family, uint32_t status);
int32_t wireless_family_error(WirelessFamily family);
const char* wireless_family_message(WirelessFamily family);
void wireless_family_set_error(WirelessFamily family, int32_t error, const char* message);

// The report of an answered request: result 0 success ("OK"), above 0 the
// reply's error code with its message, below 0 an unusable reply ("Error:
// unknown message processing error").
void wireless_family_report(WirelessFamily family, int result, const char* message);
