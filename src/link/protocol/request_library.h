// QVP02 request library: the master side of the QVP02 request set.
//
// One handle per opened serial port (at most five, ports 0-4). Opening
// installs a master link port, finds the device by probing node addresses
// (and, when asked, by searching the bit rate), and downloads the device's
// field type, width and security tables. Every device has one pending-request
// slot: a request whose answer the device has queued (result 38) keeps the
// slot, and the caller's buffers, until a check fetches the final answer or an
// abort withdraws it; meanwhile every other request to that device gets 92.
//
// Builders take `mode` last: 0 return 38 and leave the request pending,
// 1 wait for the final answer with checks, 2 abort a queued request.
// Multi-byte numbers of requests 0x20-0x2F are big-endian on the wire.
#pragma once

#include "link/protocol/link_port.h"

#include <cstdint>

// Library results besides the link results (200-218) and the device's own
// result bytes, which are passed through.
enum : uint8_t {
    QVP02_RC_QUEUED = 38,
    QVP02_RC_END_OF_TABLE = 43,
    QVP02_RC_BAD_ANSWER = 83,
    QVP02_RC_BAD_DEVICE = 84,
    QVP02_RC_BAD_FIELD = 85,
    QVP02_RC_BAD_ARGUMENT = 86,
    QVP02_RC_BAD_COMMAND = 87,
    QVP02_RC_NO_DEVICE = 88,
    QVP02_RC_NOTHING_PENDING = 91,
    QVP02_RC_PENDING = 92,
    QVP02_RC_NO_PARSER = 93,
};

constexpr unsigned QVP02_MAX_HANDLES = 5;
constexpr unsigned QVP02_MAX_FIELDS = 445;
// The largest field value a request carries (35 characters and a zero).
constexpr unsigned QVP02_MAX_VALUE = 36;

// Filled by requests 0x23 and 0x28; the meaning is the answering device's.
struct QVRStatus {
    uint16_t DeliveryCode;
    uint16_t DeliveryStatus;
    uint8_t PrinterStatus;
};

using DelayFunction = void (*)();

// --- Handles, presence, checks (core) ---
uint8_t QVP02Open(uint8_t hostNode, uint32_t portNumber, uint8_t baudRateIX, uint8_t txEnable, uint16_t timeout,
                  uint8_t retries, bool baudSearch, QVPReqThread ReqMsgProcessor, uint8_t minDevice, uint8_t maxDevice,
                  uint16_t* hQVP02ix);
uint8_t QVP02Close(uint16_t hQVP02ix);
uint8_t QVP02AreYouThere(uint16_t hQVP02ix, uint8_t device);
uint8_t QVP02CheckRequest(uint16_t hQVP02ix, uint8_t device);
uint8_t QVP02AbortRequest(uint16_t hQVP02ix, uint8_t device);
uint8_t QVPWaitForQueuedRequest(uint16_t hQVP02ix, uint8_t device);
// A request of the caller's own making; the answer comes back raw.
uint8_t QVP02SendRequest(uint16_t hQVP02ix, uint8_t txTo, const uint8_t* txData, uint8_t txDataLen, uint8_t* rxData,
                         uint8_t* rxDataLen);
// revision needs room for 16 bytes.
uint8_t QVP02GetLibraryRevision(uint16_t hQVP02ix, char* revision);
uint8_t QVP02GetPortSettings(uint16_t hQVP02ix, uint32_t* portNumber, uint8_t* baudRateIX, uint8_t* txEnable,
                             uint8_t* retries, uint16_t* timeout, int* baudSearch);
// The link port beneath a handle, for the requests of the link layer itself
// (product information, raw requests).
uint8_t QVP02GetLinkPortHandle(uint16_t hQVP02ix, uint16_t* hQVPix);
void AccessQVP02SDK();
void ReleaseQVP02SDK();

// --- Field parameter tables ---
uint8_t QVP02GetNumFields(uint16_t hQVP02ix, uint16_t* numFields);
uint8_t QVP02GetFieldType(uint16_t hQVP02ix, uint16_t fieldNum, uint8_t* fieldType);
uint8_t QVP02GetFieldWidth(uint16_t hQVP02ix, uint16_t fieldNum, uint8_t* fieldWidth);
uint8_t QVP02GetFieldSecurity(uint16_t hQVP02ix, uint16_t fieldNum, int8_t* fieldSecurity);
// Bytes of the field's value on the wire; 0 when the field is not in the tables.
uint8_t QVP02FieldSize(uint16_t hQVP02ix, uint16_t fieldNum);

// --- Requests: fields, status and commands ---
// fieldData holds the value in host order; room for QVP02FieldSize() bytes.
uint8_t QVP02GetField(uint16_t hQVP02ix, uint8_t device, uint16_t fieldNum, void* fieldData, uint8_t* devStatus,
                      uint8_t mode);
uint8_t QVP02SetField(uint16_t hQVP02ix, uint8_t device, uint16_t fieldNum, const void* fieldData, uint8_t* devStatus,
                      uint8_t mode);
uint8_t QVP02Print(uint16_t hQVP02ix, uint8_t device, const char* text, uint8_t textLen, uint8_t mode);
uint8_t QVP02GetStatus(uint16_t hQVP02ix, uint8_t device, QVRStatus* status, uint8_t* devStatus, uint8_t mode);
uint8_t QVP02IssueCommand(uint16_t hQVP02ix, uint8_t device, uint8_t command, uint8_t mode);
uint8_t QVP02SetDeviceAddr(uint16_t hQVP02ix, uint8_t device, uint8_t newDevice, uint8_t mode);
uint8_t QVP02GetVersion(uint16_t hQVP02ix, uint8_t device, uint16_t* version, uint8_t mode);
uint8_t QVP02GetSecurityLevel(uint16_t hQVP02ix, uint8_t device, char* securityLevel, uint8_t mode);
uint8_t QVP02GetDeliveryStatus(uint16_t hQVP02ix, uint8_t device, QVRStatus* status, uint8_t* devStatus, uint8_t mode);
uint8_t QVP02ActivatePumpAndPrint(uint16_t hQVP02ix, uint8_t device, uint8_t mode);

// --- Retrying wrappers ---
uint8_t QVP02MustGetField(uint16_t hQVP02ix, uint8_t device, uint16_t fieldNum, void* fieldData, uint8_t* devStatus,
                          DelayFunction EntryDelay, DelayFunction ExitDelay);
uint8_t QVP02MustSetField(uint16_t hQVP02ix, uint8_t device, uint16_t fieldNum, const void* fieldData,
                          uint8_t* devStatus, DelayFunction EntryDelay, DelayFunction ExitDelay);
