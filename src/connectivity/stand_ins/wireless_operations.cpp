// Stands in for the network settings (connectivity/wireless_operations.h):
// nothing is read from or written to the operating system.
#include "connectivity/wireless_operations.h"

#include "foundation/stand_ins/stand_in_support.h"

uint8_t InitializeSSIDandWiFi()
{
    stand_in_trace("InitializeSSIDandWiFi");
    return 0;
}

uint8_t UpdateSSIDandWiFi() { return 0; }
