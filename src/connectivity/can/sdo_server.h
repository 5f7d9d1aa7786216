// The SDO server of the CANopen slave: access to the register's object
// dictionary after CiA 301, on one server channel. Requests come in message
// buffer 2 (0x600 + node id); answers and aborts are built in buffer 3
// (0x580 + node id) and go on the bus, so that a client learns whether its
// request took effect.
//
// Also here: the row type of the dictionary, its search, and the operations
// with which object handlers exchange values with the server.
#pragma once

#include <cstdint>

// Results of the services and object handlers; each gives one answer
// (CosSdoResponse): an upload or download answer, an abort, or none.
enum CosSdo_e : uint8_t {
    eCosSdo_READ_OK = 0,                  // upload answer 0x42 (expedited, size not indicated)
    eCosSdo_READ1_OK = 1,                 // 0x4F, 1 byte
    eCosSdo_READ2_OK = 2,                 // 0x4B, 2 bytes
    eCosSdo_READ3_OK = 3,                 // 0x47, 3 bytes
    eCosSdo_READ4_OK = 4,                 // 0x43, 4 bytes
    eCosSdo_READ_SEG_OK = 5,              // 0x41, segmented, size in bytes 4-7
    eCosSdo_WRITE_OK = 6,                 // download answer 0x60
    eCosSdo_ERR_TOGGLE_BIT = 20,          // abort 0x05030000
    eCosSdo_ERR_TIMEOUT = 21,             // 0x05040000
    eCosSdo_ERR_COMMAND = 22,             // 0x05040001
    eCosSdo_ERR_BLOCK_SIZE = 23,          // 0x05040002
    eCosSdo_ERR_BLOCK_SEQUENCE = 24,      // 0x05040003
    eCosSdo_ERR_BLOCK_CRC = 25,           // 0x05040004
    eCosSdo_ERR_MEMORY = 26,              // 0x05040005
    eCosSdo_ERR_ACCESS_UNSUPPORTED = 27,  // 0x06010000
    eCosSdo_ERR_ACCESS_WO = 28,           // 0x06010001
    eCosSdo_ERR_ACCESS_RO = 29,           // 0x06010002
    eCosSdo_ERR_NO_OBJECT = 30,           // 0x06020000
    eCosSdo_ERR_MAPPING_OBJECT = 31,      // 0x06040041
    eCosSdo_ERR_MAPPING_LENGTH = 32,      // 0x06040042
    eCosSdo_ERR_GENERAL_PARAMETER = 33,   // 0x06040043
    eCosSdo_ERR_GENERAL_DEVICE = 34,      // 0x06040047
    eCosSdo_ERR_HARDWARE = 35,            // 0x06060000
    eCosSdo_ERR_DATATYPE = 36,            // 0x06070010
    eCosSdo_ERR_DATATYPE_HIGH = 37,       // 0x06070012
    eCosSdo_ERR_DATATYPE_LOW = 38,        // 0x06070013
    eCosSdo_ERR_NO_SUB_INDEX = 39,        // 0x06090011
    eCosSdo_ERR_VALUE_RANGE = 40,         // 0x06090030
    eCosSdo_ERR_VALUE_HIGH = 41,          // 0x06090031
    eCosSdo_ERR_VALUE_LOW = 42,           // 0x06090032
    eCosSdo_ERR_VALUE_MIN_MAX = 43,       // 0x06090036
    eCosSdo_ERR_GENERAL = 44,             // 0x08000000
    eCosSdo_ERR_DATA_STORE = 45,          // 0x08000020
    eCosSdo_ERR_DATA_STORE_LOCAL = 46,    // 0x08000021
    eCosSdo_ERR_DATA_STORE_STATE = 47,    // 0x08000022
    eCosSdo_ERR_OBJECT_DICTIONARY = 48,   // 0x08000023
    eCosSdo_ERR_NO_DATA = 49,             // 0x08000024
    eCosSdo_ERR_DEFER_RESPONSE = 50,      // no answer
};

// Outcome of a dictionary search.
enum CosDict_e : uint8_t {
    eCosDict_FAIL_INDEX = 0,
    eCosDict_FAIL_SUBINDEX = 1,
    eCosDict_FOUND_OBJECT = 2,
};

// Attribute bits of a dictionary row.
enum : uint8_t {
    CoATTR_READ = 0x01,
    CoATTR_WRITE = 0x02,
    CoATTR_RW = 0x03,
    CoATTR_CONST = 0x05,
    CoATTR_PDO = 0x10,
    CoATTR_HANDLER = 0x80,  // the row's value is a handler, for every sub-index of its object
    CoATTR_HANDLER_RW = 0x83,
};

// Data types of CiA 301.
enum : uint8_t {
    CoDT_BOOLEAN = 1,
    CoDT_INTEGER8 = 2,
    CoDT_INTEGER16 = 3,
    CoDT_INTEGER32 = 4,
    CoDT_UNSIGNED8 = 5,
    CoDT_UNSIGNED16 = 6,
    CoDT_UNSIGNED32 = 7,
    CoDT_REAL32 = 8,
    CoDT_VISIBLE_STRING = 9,
    CoDT_OCTET_STRING = 10,
    CoDT_UNICODE_STRING = 11,
    CoDT_TIME_OF_DAY = 12,
    CoDT_TIME_DIFFERENCE = 13,
    CoDT_DOMAIN = 15,
    CoDT_INTEGER24 = 16,
    CoDT_REAL64 = 17,
    CoDT_INTEGER64 = 21,
    CoDT_UNSIGNED24 = 22,
    CoDT_UNSIGNED64 = 27,
};

// SDO command bytes.
enum : uint8_t {
    COS_SDO_INIT_DOWNLOAD_SEG = 0x21,  // initiate segmented download, size in bytes 4-7
    COS_SDO_DOWNLOAD_EXP = 0x22,       // expedited download, size not indicated
    COS_SDO_DOWNLOAD_EXP_3 = 0x27,
    COS_SDO_DOWNLOAD_EXP_4 = 0x23,
    COS_SDO_DOWNLOAD_EXP_2 = 0x2B,
    COS_SDO_DOWNLOAD_EXP_1 = 0x2F,
    COS_SDO_INIT_UPLOAD = 0x40,
    COS_SDO_UPLOAD_SEG = 0x60,
    COS_SDO_UPLOAD_SEG_TOGGLE = 0x70,
    COS_SDO_SEG_DOWNLOAD_END = 0,  // handler request: the segmented download into its store has ended
};

// An object handler: called with the sub-index and the request (the
// download's command byte, COS_SDO_INIT_UPLOAD, or COS_SDO_SEG_DOWNLOAD_END).
typedef CosSdo_e (*SdoHandler_fn)(uint8_t ubSubIndexV, uint8_t ubRequestV);

// One row of a dictionary table. The table starts with an empty sentinel row
// and holds its rows sorted by index, then sub-index.
struct CosDicEntry_s {
    uint16_t uwIndex;
    uint8_t ubSubIndex;   // not looked at for a handler row
    uint8_t ubAttribute;  // CoATTR_* bits
    uint8_t ubDataType;   // CoDT_*; not looked at for a handler row
    // Bytes of the value's storage: the type's width, or a string's capacity
    // with its terminator. No transfer ever writes past it.
    uint16_t uwSize;
    union {
        void* pvData;
        SdoHandler_fn pfnHandler;
    } tuValue;
};
typedef struct CosDicEntry_s CosDicEntry_ts;

// Configures buffers 3 (answers, 0x580 + node id) and 2 (requests, 0x600 +
// node id) and forgets any transfer; the sum of the driver results.
uint8_t CosSdoInit(uint8_t ubNodeIdV);
// Serves the request in buffer 2.
void CosSdoMessageHandler();

// The row of the register's dictionary for the object; none when there is
// none, with the reason in *pubStatusV.
const CosDicEntry_ts* CosDictFindEntry(uint16_t uwIndexV, uint8_t ubSubIndexV, uint8_t* pubStatusV);

// For object handlers: the expedited download's value from the request's
// bytes 4-7 into the storage (1 byte for BOOLEAN, INTEGER8 and UNSIGNED8, 2
// for the 16-bit types, 4 for the 32-bit ones and REAL32; nothing for other
// types), and a value into the answer's bytes 4-7, zero-filled.
void CosSdoCopyMessageToValue(void* pvValueV, uint8_t ubDataTypeV);
void CosSdoCopyValueToMessage(const void* pvValueV, uint8_t ubDataTypeV);
// For a handler's segmented download: the transfer goes into the store, at
// most ulSizeV bytes.
void CosSdoSegSetup(void* pvStoreV, uint32_t ulSizeV);

// Sends the answer for a result, or an abort with the current multiplexer.
void CosSdoResponse(uint8_t ubResultV);
void CosSdoSendAbort(uint32_t ulAbortCodeV);

// Ends a segmented download into a plain object; write OK.
uint8_t CosSdoSegFinal(uint8_t ubCommandV, uint16_t uwIndexV, uint8_t ubSubIndexV);
