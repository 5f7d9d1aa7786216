// The differential-pressure transducer: a serial field device or a 4-20 mA
// input whose pressure over the filter ends a delivery when it is too high.
#pragma once

// Starts the transducer's service on the port with its service (or takes it
// from an analog input); stops it, waiting at most SerialPortShutdownDelay
// steps of 100 ms.
void SetupdP();
void ShutdowndP();
