// Analog input processing: the 4-20 mA inputs of the I/O board and the
// sensor boards (water sensors, pressure and level inputs), their averages and
// their triggers, which pause or end a delivery or make an output blink.
#pragma once

#include <cstdint>

// One register-state pass of the analog inputs: triggers may set pause or
// end requests and output bits in the two settings.
void ProcessAnalogInputs(uint8_t ioNode, uint8_t sdxNode, uint8_t numSDXBoards, uint32_t* ioDOutSetting,
                         uint32_t* sdxDOutSetting);

// When each input last reported an error and last fired a trigger (ticks);
// a new delivery restarts them.
extern unsigned LastErrorTicks;
extern unsigned LastTriggerTicks;
extern unsigned SDXLastErrorTicks[6];
extern unsigned SDXLastTriggerTicks[6];
