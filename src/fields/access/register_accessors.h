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

// Getters of the settings the board link and its parameter download read:
// 38 volume unit, 39 decimal digits (host form: 0, 1, 2, 3 for 2, 1, 0 and 3
// stored decimals), 61-63 and 390 the prices and taxes of the active product,
// 259 the I/O board's node.
uint8_t GetQuantityUnits(void* value, bool sdk);
uint8_t GetDecimals(void* value, bool sdk);
uint8_t GetPricePerUnit(void* value, bool sdk);
uint8_t GetTaxPerUnit(void* value, bool sdk);
uint8_t GetPercentTax(void* value, bool sdk);
uint8_t GetIOBoardNode(void* value, bool sdk);
uint8_t GetPriceIncludingTaxes(void* value, bool sdk);
// The sensor board: 349 the active board (113 unless exactly one board is
// configured), 328 its node, 354 its firmware version, read from the board
// (210 while it is off line).
uint8_t GetActiveSDXBoard(void* value, bool sdk);
uint8_t GetSDXBoardNode(void* value, bool sdk);
uint8_t GetSDXBoardVersion(void* value, bool sdk);
