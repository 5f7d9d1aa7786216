// The digital I/O rules: the boards' outputs as the assignments and the
// delivery's state want them.
#pragma once

#include <cstdint>

// The last settings sent to the digital outputs of the I/O board and the
// sensor board; an output request sends only what differs from them.
extern uint32_t LastIOdOutSetting;
extern uint32_t LastSDXdOutSetting;
