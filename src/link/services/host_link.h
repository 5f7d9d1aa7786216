// The host link: the register's slave role towards a host computer, and the
// status the host protocol and the CAN messages report.
#pragma once

#include <cstdint>

// The security level changes are made at now, 0-4, to be compared with a
// field's security class: a field of a higher class may not be written.
int8_t GetSecurityLevel();
// The delivery status and delivery code words of the host protocol; live
// reads the printer now.
uint16_t GetDeliveryStatus(bool live);
uint16_t GetDeliveryCode(bool live);

// The host watchdog, once per register-state pass: the value of field 351
// (AffectOfQVRHost); with 2 ("QVRHost Required") a delivery whose host fell
// silent for 2 s is asked to pause.
uint8_t CheckSlaveTimer();
// Works out the switch position reported to a host from the register state,
// once per register-state pass.
void EmulateRedSwitch();

// Bit 0x1: a host controls the register (host mode); set by the host's
// requests, cleared after a minute without one.
extern uint16_t QVPFlags;
