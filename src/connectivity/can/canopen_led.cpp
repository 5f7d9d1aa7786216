// The network LED state of the CANopen slave: a green pattern for the NMT
// state and a red one for the bus errors, stepped every 50 ticks. No LED is
// driven from it in the register.
#include "connectivity/can/canopen_slave.h"

namespace {

constexpr uint8_t kLedStepTicks = 50;
CosLed_ts tsLedS{};

uint32_t rotate_right(uint32_t pattern) { return pattern >> 1 | pattern << 31; }

void renew_patterns()
{
    switch (tsLedS.ubStatus) {
    case eCOS_LED_NET_STOPPED: tsLedS.ulGreen = 0x00030003; break;
    case eCOS_LED_NET_PREOPERATIONAL: tsLedS.ulGreen = 0x0F0F0F0F; break;
    case eCOS_LED_NET_OPERATIONAL: tsLedS.ulGreen = 0x00FFFFFF; break;
    default: tsLedS.ulGreen = 0x00550055; break;
    }
    switch (tsLedS.ubError) {
    case eCOS_LED_ERR_NONE: tsLedS.ulRed = 0; break;
    case eCOS_LED_ERR_BUS_WARN: tsLedS.ulRed = 0x0000F0F0; break;
    case eCOS_LED_ERR_BUS_PASSIVE: tsLedS.ulRed = 0x00000550; break;
    case eCOS_LED_ERR_BUS_OFF: tsLedS.ulRed = 0xFFFFFFFF; break;
    default: tsLedS.ulRed = 0x000000F0; break;
    }
    // Where red shows, green is dark.
    tsLedS.ulGreen &= ~tsLedS.ulRed;
}

}  // namespace

void CosLedInit()
{
    tsLedS.ubStep = kLedStepTicks;
    tsLedS.ubStatus = eCOS_LED_NET_INIT;
    tsLedS.ubError = eCOS_LED_ERR_NONE;
    tsLedS.ulRed = 0;
    tsLedS.ulGreen = 0x00550055;
    tsLedS.ubLastPair = 0xFF;
}

void CosLedNetworkStatus(uint8_t ubStatusV) { tsLedS.ubStatus = ubStatusV; }

void CosLedNetworkError(uint8_t ubErrorV) { tsLedS.ubError = ubErrorV; }

void CosLedTimerEvent()
{
    if (tsLedS.ubStep != 0)
        --tsLedS.ubStep;
    if (tsLedS.ubStep != 0)
        return;
    tsLedS.ubStep = kLedStepTicks;
    const uint8_t pair = static_cast<uint8_t>(tsLedS.ubError * 16 + tsLedS.ubStatus);
    if (pair != tsLedS.ubLastPair) {
        tsLedS.ubLastPair = pair;
        renew_patterns();
    }
    tsLedS.ulGreen = rotate_right(tsLedS.ulGreen);
    tsLedS.ulRed = rotate_right(tsLedS.ulRed);
}

const CosLed_ts* CosLedGetState() { return &tsLedS; }
