// Stands in for the analog input processing (delivery/analog_inputs.h): no
// analog input is read, so no trigger fires and no output blinks.
#include "delivery/analog_inputs.h"

unsigned LastErrorTicks = 0;
unsigned LastTriggerTicks = 0;
unsigned SDXLastErrorTicks[6] = {};
unsigned SDXLastTriggerTicks[6] = {};

void ProcessAnalogInputs(uint8_t, uint8_t, uint8_t, uint32_t*, uint32_t*) { }
