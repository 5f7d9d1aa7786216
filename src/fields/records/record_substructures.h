// The members of the persistent records that are not records themselves:
// array elements and embedded blocks of the system, I/O-board and
// sensor-board records.
//
// Every structure here is part of the record image file and of the records
// the boards exchange, so each is byte-packed, little-endian, with a size
// checked at compile time. Members marked "bool byte" hold 0 or 1 but are
// declared as bytes: an image of 0xFF bytes must load without giving a
// C++ bool a value it cannot hold. Members marked "time" are 32-bit seconds
// since 1970 on every platform.
#pragma once

#include "link/protocol/delivery_requests.h"

#include <cstdint>

// QVRCalibrationParams and QVRDigitalValveParams are embedded here as they
// travel as request payloads: their one layout is the link's.

#pragma pack(push, 1)

struct LinearizationPoint {
    double error;     // linearisation error in percent
    double flowRate;  // flow rate of the point
};
static_assert(sizeof(LinearizationPoint) == 16);

struct LogDefinitionStructure {
    int32_t endTime;    // time, 32 bits; end of the selected period
    int32_t startTime;  // time, 32 bits; start of the selected period
    uint16_t retain;    // retention (days or count, by log type)
    uint8_t checked;    // option; the log type is enabled
    uint8_t control;    // control bits of the log type
};
static_assert(sizeof(LogDefinitionStructure) == 12);

struct PortDefinitionStructure {
    uint16_t serviceIX;  // service index 0-16 (see the service table)
    uint16_t wiFiPort;   // TCP port of a network port
    uint16_t timeout;    // answer time-out in milliseconds
    uint8_t baud;        // option; baud-rate option (pseudo field 32729)
    uint8_t number;      // option; port number 0-9
    uint8_t txEnable;    // option; transmit-enable option
    uint8_t type;        // option; port kind option
    uint8_t retries;     // retries of a request
    uint8_t filler[1];   // zero
};
static_assert(sizeof(PortDefinitionStructure) == 12);

struct TankStrapTableStructure {
    double avgCount;  // level reading of the point
    double qty;       // quantity at that point
};
static_assert(sizeof(TankStrapTableStructure) == 16);

struct TriggerDefinitionStructure {
    double threshold;       // trigger level
    uint8_t action;         // option; trigger action option
    uint8_t activate;       // option; trigger activation option
    uint8_t digitalOutput;  // option; function option of each digital output
    uint8_t dOUTBoard;      // option; board of that output
    uint8_t status;         // board status word
    uint8_t filler[3];      // zero
};
static_assert(sizeof(TriggerDefinitionStructure) == 16);

struct TankDefinitionStructure {
    TankStrapTableStructure StrapTable[161];  // strapping table: level reading and quantity per point
    TriggerDefinitionStructure Trigger[4];    // inventory triggers
    double maxReading;                        // sensor reading at full scale
    double minReading;                        // sensor reading at zero
    int32_t endInventory;                     // volume
    int32_t fixedCapacity;                    // volume
    int32_t highLevelInventory;               // volume
    int32_t highLevelQty;                     // volume
    int32_t inventory;                        // volume; current inventory
    int32_t lowLevelInventory;                // volume
    int32_t maxCapacity;                      // volume
    int32_t startInventory;                   // volume
    uint8_t analogPortBoard;                  // option; board of the level sensor
    uint8_t analogIX;                         // option; analog input of the level sensor
    uint8_t calibration;                      // option; product number of this instance (0-15)
    uint8_t dataPresentation;                 // option; display form option
    uint8_t inputMethod;                      // option; level input method option
    uint8_t maxSTix;                          // strapping points in use
    uint8_t minSTix;                          // first strapping point
    uint8_t status;                           // board status word
    uint8_t stIXHigh;                         // strapping index above the current level
    uint8_t stIXLow;                          // strapping index below the current level
    char name[23];                            // name text
    uint8_t invertLevelSensor;                // bool byte; level sensor inverted
    uint8_t filler[6];                        // zero
};
static_assert(sizeof(TankDefinitionStructure) == 2728);

struct AnalogPortDefinitionStructure {
    TriggerDefinitionStructure Trigger[4];  // inventory triggers
    double maxReading;                      // field 387 AnalogMaxReading
    double minReading;                      // field 386 AnalogMinReading
    double valueAt20mA;                     // field 320 AnalogPortValueAt20mA
    double valueAt4mA;                      // field 319 AnalogPortValueAt4mA
    uint16_t serviceIX;                     // field 307 AnalogPortService
    uint8_t actionAbove20mA;                // option; field 316 AnalogActionAbove20mA
    uint8_t actionBelow4mA;                 // option; field 315 AnalogActionBelow4mA
    uint8_t printAvgAnalogValue;            // option; field 325 PrintAvgAnalogValue
    uint8_t printHighAnalogValue;           // option; field 324 PrintHighAnalogValue
    uint8_t printLowAnalogValue;            // option; field 323 PrintLowAnalogValue
    uint8_t UOM;                            // option; field 318 AnalogPortUOM
    uint8_t errorThreshold;                 // field 359 ErrorThreshold
    uint8_t state;                          // field 368 AnalogState
    uint8_t triggerDelay;                   // field 416 AnalogTriggerDelay
    char name[11];                          // field 317 AnalogPortName
    uint8_t filler[2];                      // zero
};
static_assert(sizeof(AnalogPortDefinitionStructure) == 120);

struct DeadmanDetailDefinitionStructure {
    int16_t expiredDOUTTime;     // output time when expired
    int16_t goodDOUTTime;        // output time when good
    int16_t warningDOUTTime;     // output time of the warning
    uint8_t expiredDOUTSetting;  // option; output setting when expired
    uint8_t goodDOUTSetting;     // option; output setting when good
    uint8_t warningDOUTSetting;  // option; output setting at the warning
    uint8_t filler[7];           // zero
};
static_assert(sizeof(DeadmanDetailDefinitionStructure) == 16);

struct PumpControlStructure {
    uint8_t pumpControlEnabled;  // option; field 426 PumpControlEnabled
    uint8_t pumpPauseRun;        // option; field 427 PumpPauseRun
    uint8_t pumpResumeDelay;     // field 429 PumpResumeDelay
    uint8_t pumpStartDelay;      // field 428 PumpStartDelay
    uint8_t pumpStopDelay;       // field 430 PumpStopDelay
    uint8_t valveResumeDelay;    // field 432 ValveResumeDelay
    uint8_t valveStartDelay;     // field 431 ValveStartDelay
    uint8_t filler;              // zero
};
static_assert(sizeof(PumpControlStructure) == 8);

#pragma pack(pop)
