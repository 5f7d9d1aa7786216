// The vehicle's power-good input (GPIO 146, "1" while power is good). The
// register only claims the line as an input; the supervisor program watches it.
#pragma once

// 0 started, 1 already started.
unsigned power_good_input_start();
