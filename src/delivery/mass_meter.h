// The mass meter: a Modbus transmitter whose mass quantity and flow rate the
// register reads.
#pragma once

// Set while a link to the mass meter is open.
extern bool MassMeterConnected;
// Set while the mass meter's readings are taken as the delivered quantity.
extern bool MassMeterPresent;
// Set when another product was selected while a mass meter is connected;
// consumed by the mass meter's service.
extern bool NewMassMeterProduct;
// Set by delivery control at a new delivery; consumed by the mass meter's
// service.
extern bool NewMassMeterDelivery;

// Starts the mass meter's service on the port with its service; stops it,
// waiting at most SerialPortShutdownDelay steps of 100 ms.
void SetupMassMeter();
void ShutdownMassMeter();
