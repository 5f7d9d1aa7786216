// The register's CANopen object dictionary: the table the SDO server
// searches, the records that hold the objects' values, and the register's
// own objects 0x2000-0x2021.
//
// The dictionary doubles as a small exchange area inside the register: the
// CAN application stores the weights-and-measures and digital-input flags
// and a remote key code received in its test frame here, and the keypad poll
// reads that key code and records the last key it handled.
//
// Every record begins with FirstWord and ends with LastWord, both holding
// COS_OD_GUARD_WORD; a write past an object would show there first.
#pragma once

#include "connectivity/can/sdo_server.h"

#include <cstdint>

inline constexpr uint32_t COS_OD_GUARD_WORD = 0x55;

// Capacities of the string objects, terminator included.
inline constexpr unsigned COS_OD_TEXT_SIZE = 65;
inline constexpr unsigned COS_OD_DEVICE_NAME_SIZE = 14;
inline constexpr unsigned COS_OD_VERSION_SIZE = 5;
inline constexpr unsigned COS_OD_DATE_SIZE = 11;
inline constexpr unsigned COS_OD_TIME_SIZE = 9;

struct OD_SDOClientParameter_t {
    uint8_t maxSubIndex;
    uint32_t COB_IDClientToServer;
    uint32_t COB_IDServerToClient;
    uint8_t nodeIDOfTheSDOServer;
};

struct OD_SDOServerParameter_t {
    uint8_t maxSubIndex;
    uint32_t COB_IDClientToServer;
    uint32_t COB_IDServerToClient;
};

struct OD_identity_t {
    uint8_t maxSubIndex;
    uint32_t vendorID;
    uint32_t productCode;
    uint32_t revisionNumber;
    uint32_t serialNumber;
};

struct OD_RPDOCommunicationParameter_t {
    uint8_t maxSubIndex;
    uint32_t COB_IDUsedByRPDO;
    uint8_t transmissionType;
};

struct OD_PDOMappingParameter_t {
    uint8_t numberOfMappedObjects;
    uint32_t mappedObject1;
    uint32_t mappedObject2;
    uint32_t mappedObject3;
    uint32_t mappedObject4;
    uint32_t mappedObject5;
    uint32_t mappedObject6;
    uint32_t mappedObject7;
    uint32_t mappedObject8;
};

struct OD_TPDOCommunicationParameter_t {
    uint8_t maxSubIndex;
    uint32_t COB_IDUsedByTPDO;
    uint8_t transmissionType;
    uint16_t inhibitTime;
    uint8_t compatibilityEntry;
    uint16_t eventTimer;
    uint8_t SYNCStartValue;
};

struct sCO_OD_RAM {
    uint32_t FirstWord;
    uint8_t errorRegister;
    uint32_t manufacturerStatusRegister;
    uint32_t preDefinedErrorField[8];
    uint8_t lifeTimeFactor;
    uint32_t storeParameters[1];
    uint32_t restoreDefaultParameters[1];
    uint32_t highResolutionTimeStamp;
    char communication_csCommand[COS_OD_TEXT_SIZE];
    uint32_t I32uSeparator1;
    char communication_csResponse[COS_OD_TEXT_SIZE];
    uint32_t I32uSeparator2;
    char communication_csActiveCommand[COS_OD_TEXT_SIZE];
    uint32_t I32uSeparator3;
    char communication_csLastCommand[COS_OD_TEXT_SIZE];
    uint32_t I32uSeparator4;
    char communication_csNotification[COS_OD_TEXT_SIZE];
    char csCurrentDate[COS_OD_DATE_SIZE];
    char param_csCurrentTime[COS_OD_TIME_SIZE];
    OD_SDOClientParameter_t SDOClientParameter[1];
    uint16_t deliveryStatus;
    uint16_t deliveryCode;
    uint16_t machineStatus;
    uint16_t printerStatus;
    uint32_t QVR1_QvrDat_Delvry_FueFlw;
    uint32_t QVR1_QvrDat_Delvry_FueSum;
    uint32_t QVR1_QvrDat_PreSet_FueSum;
    uint64_t productNumber;
    uint64_t productCode;
    int32_t volume;
    uint32_t volDecimal;
    uint8_t simulated;  // BOOLEANs: one byte, 0 or 1
    uint8_t weightsAndMeasures;
    uint8_t DIN_03;
    uint8_t DIN_04;
    int16_t QVR_Simulated_KeyPress;  // a remote key code, 0-255; bit 7 marks a release
    int16_t myResults;               // the last key the keypad poll handled
    uint32_t LastWord;
};

// The dictionary's copies of the communication parameters (the slave's own
// working values are separate); changeable like the RAM record.
struct sCO_OD_ROM {
    uint32_t FirstWord;
    uint32_t deviceType;
    uint32_t COB_ID_SYNCMessage;
    uint32_t communicationCyclePeriod;
    uint32_t synchronousWindowLength;
    char manufacturerDeviceName[COS_OD_DEVICE_NAME_SIZE];
    char manufacturerHardwareVersion[COS_OD_VERSION_SIZE];
    char manufacturerSoftwareVersion[COS_OD_VERSION_SIZE];
    uint16_t guardTime;
    uint32_t COB_ID_TIME;
    uint32_t COB_ID_EMCY;
    uint16_t inhibitTimeEMCY;
    uint32_t consumerHeartbeatTime[4];
    uint16_t producerHeartbeatTime;
    OD_identity_t identity;
    uint8_t synchronousCounterOverflowValue;
    OD_SDOServerParameter_t SDOServerParameter[1];
    OD_RPDOCommunicationParameter_t RPDOCommunicationParameter[1];
    OD_PDOMappingParameter_t RPDOMappingParameter[1];
    OD_TPDOCommunicationParameter_t TPDOCommunicationParameter[1];
    OD_PDOMappingParameter_t TPDOMappingParameter[1];
    uint32_t LastWord;
};

struct sCO_OD_EEPROM {
    uint32_t FirstWord;
    uint32_t LastWord;
};

extern sCO_OD_RAM CO_OD_RAM;
extern sCO_OD_ROM CO_OD_ROM;
extern sCO_OD_EEPROM CO_OD_EEPROM;

// One sub-entry of a record object: where its value is, its attribute
// (CoATTR_* bits) and its length in bytes (1, 2 or 4).
struct CO_OD_entryRecord_t {
    void* pData;
    uint16_t attribute;
    uint16_t length;
};

// The dictionary table, with its sentinel row first.
inline constexpr uint16_t COS_OD_TABLE_ROWS = 57;
extern const CosDicEntry_ts aDicTableS[COS_OD_TABLE_ROWS];
extern const uint16_t uwDicTableSizeS;

// The register's status objects 0x2000-0x2003: UNSIGNED16, sub-index 0 only,
// read and written by expedited transfers.
CosSdo_e CO_OD_RAM_deliveryStatus_fc(uint8_t ubSubIndexV, uint8_t ubRequestV);
CosSdo_e CO_OD_RAM_deliveryCode_fc(uint8_t ubSubIndexV, uint8_t ubRequestV);
CosSdo_e CO_OD_RAM_machineStatus_fc(uint8_t ubSubIndexV, uint8_t ubRequestV);
CosSdo_e CO_OD_RAM_printerStatus_fc(uint8_t ubSubIndexV, uint8_t ubRequestV);
