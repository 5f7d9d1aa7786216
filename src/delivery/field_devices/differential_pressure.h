// The differential-pressure transducer: the pressure drop over the product
// filter, from a digital transducer on the port with the dP service (4) or a
// 4-20 mA transducer on an analog port assigned to that service. The live raw
// and flow-corrected pressures and the flow rate they were sampled at are
// published (pseudo fields 32753-32755), the delivery's highest corrected
// pressure and its flow rate are kept in fields 109 and 110, and a corrected
// pressure that stays at or above the shutdown pressure (field 111) ends the
// delivery with FEAT_DP_OVERRANGE: for three averaged updates of the digital
// transducer (two once the flow has run for two updates), for eleven analog
// samples (six). Four analog samples with a loop fault end it with
// FEAT_DP_TRANSDUCER_ERROR. A shutdown pressure of 0 disables the check.
#pragma once

#include <cstdint>

// Set while the transducer answers.
extern bool TransducerPresent;
// Set while the transducer is on an analog input; the register-state pass
// then reads it on every half-second step (dPAnalogInput).
extern bool dPAnalog;
// Set by delivery control at a new delivery; the transducer's poller clears
// the delivery's highest pressure and takes it.
extern bool NewTransducerDelivery;
// The last exception code and status byte of a transducer that kept
// answering with faults (from the tenth in a row).
extern uint8_t LiveTransducerException;
extern uint8_t LiveTransducerStatus;
// A serial port or an analog port has the dP service; the serial service
// runs; the transducer answered (the analog one: was read).
extern bool dPConnected;
extern bool dPInstalled;

// Starts the serial transducer's poller on the first port with the dP
// service, or else takes the first analog port with that service (the I/O
// board's, then the sensor board's). Called by the port assignments.
void SetupdP();
// Stops the poller, waiting for it at most SerialPortShutdownDelay steps of
// 100 ms; a poller that does not end in time is logged and left what it
// uses.
void ShutdowndP();
// One sample of an analog transducer (main thread, every 500 ms).
void dPAnalogInput();
// The factor that corrects a pressure measured at a flow rate (raw, at the
// register's decimals) towards the filter's maximum flow rate: 1.0 outside
// 0.5 < r < 1, r being the flow rate over field 132 MaximumFilterFlowRate.
double GetPressureCorrection(int32_t flowRate);
