// The differential-pressure transducer: a serial field device or a 4-20 mA
// input whose pressure over the filter ends a delivery when it is too high.
#pragma once

#include <cstdint>

// Set while a serial port or an analog input has the transducer's service.
extern bool dPConnected;
// Set while the transducer answers.
extern bool TransducerPresent;
// Set while the transducer is on an analog input; the register-state pass
// then reads it on every half-second step (dPAnalogInput).
extern bool dPAnalog;
// Set by delivery control at a new delivery; the transducer's poller clears
// the delivery's highest pressure and takes it.
extern bool NewTransducerDelivery;
// The last exception code and status byte of a transducer that kept
// answering with faults.
extern uint8_t LiveTransducerException;
extern uint8_t LiveTransducerStatus;

// One reading of an analog transducer.
void dPAnalogInput();
// The factor the maximum corrected differential pressure is divided by at a
// flow rate (raw, at the register's decimals).
double GetPressureCorrection(int32_t flowRate);
// Starts the transducer's service on the port with its service (or takes it
// from an analog input); stops it, waiting at most SerialPortShutdownDelay
// steps of 100 ms.
void SetupdP();
void ShutdowndP();
