#include "fields/access/upper_layer_calls.h"

namespace {

// Handed down once at start-up, before other threads read it.
UpperLayerCalls calls{};

}  // namespace

void SetUpperLayerCalls(const UpperLayerCalls& handedDown) { calls = handedDown; }

namespace upper_layer {

void SetupRegister()
{
    if (calls.SetupRegister)
        calls.SetupRegister();
}

uint8_t UpdateSSIDandWiFi() { return calls.UpdateSSIDandWiFi ? calls.UpdateSSIDandWiFi() : 0; }

uint8_t InitializeSSIDandWiFi() { return calls.InitializeSSIDandWiFi ? calls.InitializeSSIDandWiFi() : 0; }

int8_t GetSecurityLevel() { return calls.GetSecurityLevel ? calls.GetSecurityLevel() : 0; }

bool MassMeterConnected() { return calls.MassMeterConnected && *calls.MassMeterConnected; }

}  // namespace upper_layer
