// The field lists of the configuration file and the names it gives what has
// no catalogue name: one entry per line, in the order the file holds them.
// An entry whose alwaysSave is false is written by the full export only.
#pragma once

#include <cstdint>

#include "fields/config/configuration_file.h"

extern const JSONFields ConfigRegister[72];
extern const JSONFields ConfigMeter[35];
extern const JSONFields ConfigCalibration[24];
extern const JSONFields ConfigLinearization[2];
extern const JSONFields ConfigIODeadman[6];
extern const JSONFields ConfigSDXDeadman[6];
extern const JSONFields ConfigCOMPort[4];
extern const JSONFields ConfigWiFiPort[3];
extern const JSONFields ConfigAnalogPort[14];
extern const JSONFields ConfigAnalogTrigger[5];
extern const JSONFields ConfigSDXAnalogPort[14];
extern const JSONFields ConfigSDXAnalogTrigger[5];
extern const JSONFields GaulixField[7];
extern const JSONFields ConfigInventoryAnalogTrigger[5];
// The inputs with a function of their own (the air eliminators) of the I/O
// board and of the sensor board, each a member of its own.
extern const JSONFields ConfigIOAirInput[1];
extern const JSONFields ConfigSDXAirInput[1];

// The screen-only pseudo fields a home-screen profile may hold, which have
// no catalogue row, and their names in the file.
inline constexpr unsigned NumEWPseudoFields = 12;
extern const uint16_t EWPseudoFieldNum[NumEWPseudoFields];
extern const char* const EWPseudoFieldName[NumEWPseudoFields];

// The log-retention members and the logs they set.
inline constexpr unsigned NumConfigLogs = 5;
extern const char* const ConfigLogName[NumConfigLogs];
extern const uint16_t ConfigLogIndex[NumConfigLogs];
