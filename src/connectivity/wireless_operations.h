// Wireless operations and network settings: the wireless screens'
// operations, and the network fields carried to and from the operating
// system.
#pragma once

#include <cstdint>

// Reads the operating system's network settings into the network fields: 0,
// or 50 when the system record is damaged.
uint8_t InitializeSSIDandWiFi();
// Applies the network fields to the operating system: 0 or the result of the
// step that failed.
uint8_t UpdateSSIDandWiFi();
