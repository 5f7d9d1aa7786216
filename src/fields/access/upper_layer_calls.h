// What the field layer needs of the layers above it: the register's set-up of
// delivery control, the network settings of connectivity, the host link's
// security level and the mass meter's connection flag.
//
// The field layer never includes those layers. The start-up hands their
// calls down with SetUpperLayerCalls before the records are read, and the
// field layer calls them through upper_layer::. A call that was not handed
// down answers as a register with nothing above its field layer would: there
// is nothing to set up or apply, no mass meter, and the security level is the
// lowest (a security check refuses).
#pragma once

#include <cstdint>

struct UpperLayerCalls {
    void (*SetupRegister)();
    uint8_t (*UpdateSSIDandWiFi)();
    uint8_t (*InitializeSSIDandWiFi)();
    int8_t (*GetSecurityLevel)();
    const bool* MassMeterConnected;
};

void SetUpperLayerCalls(const UpperLayerCalls& calls);

namespace upper_layer {

void SetupRegister();
// 0 when the call was not handed down.
uint8_t UpdateSSIDandWiFi();
uint8_t InitializeSSIDandWiFi();
// 0, the lowest level, when the call was not handed down.
int8_t GetSecurityLevel();
bool MassMeterConnected();

}  // namespace upper_layer
