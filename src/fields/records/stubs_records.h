// The calls the records make into subsystems that are not part of the build
// yet (register state, board link, delivery parameters, network set-up,
// event counters, the calibration-screen selectors). Each is declared with
// the signature its owner gives it.
//
// stubs_records.cpp holds weak stand-ins that record every call, so the
// records work and can be tested alone; an owner's real definition replaces
// its stand-in at link time, and the stand-in file goes once every owner is
// in the build.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Register state (delivery processing).
extern bool ResetPorts;
void SetupRegister();
// Board link.
extern bool SkipPollUpdate;
extern uint8_t QVP02IOStatus[256];
uint8_t QVP02IOMustSetField(uint8_t device, uint16_t fieldNum, void* fieldData);
uint8_t QVP02IOMustSetDigitalOutputs(uint8_t device, uint32_t dOutMask, uint32_t dOutSetting,
                                     uint32_t* lastDOutSetting);
uint8_t GetSecurityLevel();
// Delivery parameters and event counters (field layer).
uint8_t SetDeliveryParameters(uint8_t node);
uint8_t UpdateCalibEventCounter();
uint8_t UpdateConfigEventCounter();
// Network settings.
uint8_t UpdateSSIDandWiFi();
uint8_t InitializeSSIDandWiFi();
// Selectors of the calibration screens' fields.
extern uint8_t HeaderIX;
extern uint8_t LinearIX;
extern bool LinearProverQtyEntered;
extern bool MeterQtyEntered;

// The calls the stand-ins received, oldest first, as "Name(args)".
std::vector<std::string>& records_stub_calls();
