// Stand-ins for the field layer and the records the start-up and the
// shutdown call. To be replaced by src/fields.
#pragma once

#include <cstdint>

// The branding version text, read by the screens as pseudo field 32670.
extern char BrandVersion[17];

void AccessDBInit();
void ReadActiveDataStructures();
uint8_t GetFieldValue(uint16_t number, void* value, bool sdk);
uint8_t SetFieldValue(uint16_t number, void* value, bool writeToDB, bool sdk);
uint8_t WriteCalibrationData(uint8_t drive);
void GetBrandingInformation(char* text);
