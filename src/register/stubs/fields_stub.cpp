// Stand-in for the field layer: no field exists yet, so every read answers 33
// (unknown field) and the callers take their fallbacks.
#include "fields_stub.h"

#include "stub_trace.h"

char BrandVersion[17] = {};

void AccessDBInit()
{
    stub_trace("AccessDBInit");
}

void ReadActiveDataStructures()
{
    stub_trace("ReadActiveDataStructures");
}

uint8_t GetFieldValue(uint16_t number, void*, bool)
{
    stub_trace("GetFieldValue %u", unsigned(number));
    return 33;
}

uint8_t SetFieldValue(uint16_t number, void*, bool writeToDB, bool sdk)
{
    stub_trace("SetFieldValue %u %d %d", unsigned(number), writeToDB ? 1 : 0, sdk ? 1 : 0);
    return 0;
}

uint8_t WriteCalibrationData(uint8_t drive)
{
    stub_trace("WriteCalibrationData %u", unsigned(drive));
    return 0;
}

void GetBrandingInformation(char*)
{
    stub_trace("GetBrandingInformation");
}
