// The differential-pressure transducer: a serial field device or a 4-20 mA
// input whose pressure over the filter ends a delivery when it is too high.
#pragma once

// Set while the transducer answers.
extern bool TransducerPresent;
