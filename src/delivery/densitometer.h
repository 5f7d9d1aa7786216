// The densitometer: a serial field device whose density reading the register
// averages over a delivery.
#pragma once

// Starts its poller on the port with its service; stops it, waiting at most
// SerialPortShutdownDelay steps of 100 ms.
void SetupDensity();
void ShutdownDensity();
