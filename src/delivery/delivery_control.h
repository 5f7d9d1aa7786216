// Delivery control: the start, pause and end of deliveries, and the set-up of
// the register at start-up and after a register reset.
#pragma once

// Sets the register up: a delivery interrupted by a power loss is resumed or
// ended.
void SetupRegister();

#include <cstdint>

// Service activations read at every start and resume (0 = Yes): the
// Recovery/Non-Metered service (15), with which the delivered quantity comes
// from the tanks' inventory changes.
extern uint8_t WasteOilEnabled;

// Sends the calibration of the product just made active to the I/O board and
// takes its presets and totalisers as the start of the next delivery.
uint8_t IOSetCalibrationData(uint8_t product);
// Prints the shift ticket and clears the shift totals.
uint8_t PrintShiftTicket();
// The factor the maximum corrected differential pressure is divided by at a
// flow rate (raw, at the register's decimals).
double GetPressureCorrection(int32_t flowRate);
