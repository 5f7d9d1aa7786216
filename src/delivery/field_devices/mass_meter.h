// The mass meter: a transmitter on the port with the mass-meter service (10)
// that the register takes the delivered quantity from instead of the pulses:
// over the ASCII protocol on an RS-232 port entry, or as a Modbus RTU slave
// (libmodbus, on the USB serial adapter /dev/ttyUSB<entry>) on any other. The
// transmitter at address product + 1 serves the product; between deliveries
// a silent transmitter makes the service look for one at the other sixteen
// addresses and select the product of the one that answers.
//
// The quantity, its decimals and the flow rate are published together, under
// DBmutex; the board polling takes the quantity as the gross quantity while
// the mass meter is present (MassMeterReading). Six failed exchanges in a
// row, or four cycles with a transmitter error status, end a delivery with
// FEAT_MASS_METER_ERROR (not in the first 50 Modbus cycles of a delivery).
#pragma once

#include <cstdint>

// The published reading: the quantity and the flow rate at MassMeterDecimals
// (0-3) decimals. Written and read under DBmutex.
extern int32_t MassMeterQty;
extern int32_t MassMeterFlowRate;
extern uint8_t MassMeterDecimals;
// Set while a link to the mass meter is open.
extern bool MassMeterConnected;
// Set while the mass meter's readings are taken as the delivered quantity.
extern bool MassMeterPresent;
// The service runs; the transmitter at the current address answered.
extern bool MassMeterInstalled;
extern bool MassMeterSelected;
// Set when another product was selected while a mass meter is connected;
// consumed by the mass meter's service.
extern bool NewMassMeterProduct;
// Set by delivery control at a new delivery; consumed by the mass meter's
// service.
extern bool NewMassMeterDelivery;

// Starts the mass meter's service on the port with its service; stops it,
// waiting at most SerialPortShutdownDelay steps of 100 ms (a thread that does
// not end in time is logged and left what it uses).
void SetupMassMeter();
void ShutdownMassMeter();
// The reading as one set: true while the mass meter is present, with its
// quantity and decimals. Takes DBmutex.
bool MassMeterReading(int32_t* quantity, uint8_t* decimals);
