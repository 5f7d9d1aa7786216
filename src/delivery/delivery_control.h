// Delivery control: the start, pause and end of deliveries, and the set-up of
// the register at start-up and after a register reset.
#pragma once

// Sets the register up: a delivery interrupted by a power loss is resumed or
// ended.
void SetupRegister();

#include <cstdint>

// Sends the calibration of the product just made active to the I/O board and
// takes its presets and totalisers as the start of the next delivery.
uint8_t IOSetCalibrationData(uint8_t product);
// Prints the shift ticket and clears the shift totals.
uint8_t PrintShiftTicket();
// The factor the maximum corrected differential pressure is divided by at a
// flow rate (raw, at the register's decimals).
double GetPressureCorrection(int32_t flowRate);

// A host's start with prompts: stores the product (calibration) number and
// asks the screens for the start prompts; 0.
uint8_t IOStartDeliveryWithPrompts(uint8_t calibration);
// Pauses a flowing delivery; a result code (215 without the board link).
uint8_t IOPauseDelivery();
// Ends the open delivery; a result code.
uint8_t IOEndDelivery();
