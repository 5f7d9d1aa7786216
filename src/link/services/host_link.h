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
// Minutes since the host's last request with data (since the program
// started when none came yet).
double QVP02_MinSinceLastRequest();
