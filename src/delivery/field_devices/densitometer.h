// The densitometer: a serial field device on the port with the density
// service (5), polled about twice a second. Its reading is reduced to the
// density at the compensation base temperature, checked against the
// product's plausible range and brought back to the product's temperature;
// the live density (field 290) and the density state (pseudo field 32717)
// follow it, the mass preset follows the density, and a densitometer that
// falls silent or stays out of range during a delivery ends it with
// FEAT_DENSITY_ERROR (out of range: not for LPG).
//
// Density state: 0 no reply, 1 a valid reading in use, 2 not measuring (a new
// delivery, or below the density minimum flow rate), 3 a reading that cannot
// be used, 4 out of range for too long.
#pragma once

#include <cstdint>

// Set while a densitometer answers.
extern bool DensitometerPresent;
// Set by delivery control at a new delivery; the densitometer's poller takes
// it and starts its sampling afresh.
extern bool NewDensitometerDelivery;
// A port entry with the density service exists; the service runs.
extern bool DensitometerConnected;
extern bool DensityInstalled;

// Starts the poller on the first port with the density service (nothing when
// it runs already, there is none, or the port cannot be opened). Called by
// the port assignments.
void SetupDensity();
// Stops the poller, waiting for it at most SerialPortShutdownDelay steps of
// 100 ms; a poller that does not end in time is logged and left what it
// uses.
void ShutdownDensity();
// The compensation parameter the density reduction uses: field 58, or the
// middle of the range of Table 24 (LPG) or Table 54B when it cannot be read.
// The result of the field read.
uint8_t UpdateCompensationParameter();
// Reduces the last raw reading to the density at the base temperature,
// checks its range and stores the density at the product's temperature in
// field 290: 0, 113 out of range (stored too), or the board's or a field's
// result (nothing stored).
uint8_t ValidateDensity();
