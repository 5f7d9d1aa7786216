// Accessors of register fields whose whole behaviour the catalogue fixes:
// the analog-to-digital readings that always read 0, and the five fields of
// the port entry QVPPortIX, which no operation ever selects (it stays 10, one
// past the port table), so they answer 112 and change nothing.
//
// The accessors of the other register fields enter the catalogue's getter and
// setter columns as their modules are added.
#pragma once

#include <cstdint>

// The port entry addressed by fields 114-118; starts at 10, never changed.
extern uint16_t QVPPortIX;

// Selectors of the calibration screens' fields: the ticket header line of
// field 30 (0-11) and the linearisation point of fields 52-54 (0-15).
extern uint8_t HeaderIX;
extern uint8_t LinearIX;
// Set after a successful prover-quantity entry through field 54 or field 46.
extern bool LinearProverQtyEntered;
extern bool MeterQtyEntered;

uint8_t GetADCCode(void* value, bool sdk);
uint8_t GetRawADC(void* value, bool sdk);
uint8_t GetFSPort(void* value, bool sdk);
uint8_t SetFSPort(const void* value, bool writeToDB, bool sdk);
uint8_t GetFSBaud(void* value, bool sdk);
uint8_t SetFSBaud(const void* value, bool writeToDB, bool sdk);
uint8_t GetFSRetries(void* value, bool sdk);
uint8_t SetFSRetries(const void* value, bool writeToDB, bool sdk);
uint8_t GetFSTxEnable(void* value, bool sdk);
uint8_t SetFSTxEnable(const void* value, bool writeToDB, bool sdk);
uint8_t GetFSTimeout(void* value, bool sdk);
uint8_t SetFSTimeout(const void* value, bool writeToDB, bool sdk);
