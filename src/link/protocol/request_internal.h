// Shared state of the request library's sources. Not for use outside it.
#pragma once

#include "foundation/os/recursive_mutex.h"
#include "link/protocol/frame.h"
#include "link/protocol/request_library.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace qvp02 {

constexpr uint8_t kNoRequest = 255;
constexpr uint8_t kMinNode = 1;
constexpr uint8_t kMaxNode = 250;

// The pending-request slot of one device: where the parser of the request
// waiting for its answer puts the values.
struct NodeInformation {
    void* dataBuffer;
    uint8_t* devStatus;
    uint16_t fieldNum;
    uint8_t device;
    uint8_t requestCode;
};

}  // namespace qvp02

struct QVP02Handle {
    QVP02Handle* next;
    qvp02::NodeInformation NI[256];
    uint32_t portNumber;
    uint16_t hQVPix;
    uint16_t ix;
    uint16_t numFields;
    uint16_t timeout;
    uint8_t baudRateIX;
    uint8_t fieldType[QVP02_MAX_FIELDS];
    uint8_t fieldWidth[QVP02_MAX_FIELDS];
    uint8_t hostNode;
    uint8_t retries;
    uint8_t txEnable;
    int8_t fieldSecurity[QVP02_MAX_FIELDS];
    char hostName[16];
    bool baudSearch;
    QVPReqThread ReqMsgProcessor;  // kept for reinstalling the link port
};

QVP02Handle* FindQVP02Handle(uint16_t ix, QVP02Handle** hQVP02PrevPtr);
uint8_t QVP02ProcLowLevelError(QVP02Handle* hQVP02, uint8_t device, uint8_t mode, uint8_t rc);
uint8_t QVP02ProcGetFieldParameter(QVP02Handle* hQVP02, uint8_t device, const uint8_t* rxData, uint8_t rxDataLen);

namespace qvp02 {

using Parser = uint8_t (*)(QVP02Handle*, uint8_t device, const uint8_t* rxData, uint8_t rxDataLen);

bool valid_node(uint8_t device);
// The port lock of a handle index (recursive; held for a whole exchange).
qv_mutex& port_lock(uint16_t ix);
bool usable(uint16_t ix);

// Holds the port lock of a handle found by index; handle() is null (and
// result() 215) when there is none or it is not usable.
class PortGuard {
public:
    explicit PortGuard(uint16_t ix);
    ~PortGuard();
    PortGuard(const PortGuard&) = delete;
    PortGuard& operator=(const PortGuard&) = delete;
    QVP02Handle* handle() const { return handle_; }

private:
    uint16_t ix_;
    bool locked_ = false;
    QVP02Handle* handle_ = nullptr;
};

// True when the handle index exists (looked up under the library lock).
bool handle_exists(uint16_t ix);

// The common frame of every call on one device: the handle (215), the node
// range (84), the port lock and the usable flag (215). Runs body(handle)
// with the port lock held; nullArgument (checked after the handle) gives 208.
template <typename Body>
uint8_t on_device(uint16_t ix, uint8_t device, bool nullArgument, Body body)
{
    if (!handle_exists(ix))
        return QVP_RC_NO_HANDLE;
    if (nullArgument)
        return QVP_RC_NULL_POINTER;
    if (!valid_node(device))
        return QVP02_RC_BAD_DEVICE;
    PortGuard port(ix);
    QVP02Handle* h = port.handle();
    if (!h)
        return QVP_RC_NO_HANDLE;
    return body(h);
}

// Frees a device's pending slot.
inline void free_slot(QVP02Handle* h, uint8_t device) { h->NI[device].requestCode = kNoRequest; }

// Steps 1-6 of every builder: the common frame, then the pending slot.
template <typename Body>
uint8_t request(uint16_t ix, uint8_t device, bool nullArgument, Body body)
{
    return on_device(ix, device, nullArgument, [&](QVP02Handle* h) -> uint8_t {
        if (h->NI[device].requestCode != kNoRequest)
            return QVP02_RC_PENDING;
        return body(h);
    });
}

// Checks the exact length, frees the slot and returns the result byte; the
// caller copies values only when this returns 0.
inline uint8_t parse_fixed(QVP02Handle* h, uint8_t device, const uint8_t* rx, uint8_t len, uint8_t expected)
{
    free_slot(h, device);
    return len != expected ? static_cast<uint8_t>(QVP02_RC_BAD_ANSWER) : rx[0];
}

// Sends a request and, once the link delivered an answer, records it in the
// device's slot and hands the answer to the low-level error handling (a
// one-byte non-zero answer) or to the request's parser.
uint8_t exchange(QVP02Handle* h, uint8_t device, const uint8_t* tx, uint8_t txLen, uint8_t code, void* dataBuffer,
                 uint8_t* devStatus, uint16_t fieldNum, uint8_t mode);
// The parser of a request code, null for a code without one.
Parser parser_for(uint8_t code);
// The parsers of the field, status and command requests (requests.cpp).
Parser request_parser(uint8_t code);
// The parsers of the delivery and sensor-board requests
// (delivery_requests.cpp, sensor_board_requests.cpp).
Parser delivery_parser(uint8_t code);
Parser sensor_board_parser(uint8_t code);
// The parsers of the firmware image and SPI flash requests
// (firmware_requests.cpp).
Parser firmware_parser(uint8_t code);
// The parsers of the transaction and ticket-line requests and of the
// register network's requests (transaction_requests.cpp, network_requests.cpp).
Parser transaction_parser(uint8_t code);
Parser network_parser(uint8_t code);
// A ticket line of the form [result, n (0-37), n bytes] (0x2E, 0x2F, 0x73,
// 0x74): n to the slot's status pointer, the bytes to its data buffer.
uint8_t parse_misc_line(QVP02Handle* h, uint8_t device, const uint8_t* rx, uint8_t len);
// Requests such a line: [code, *ticketID] for a first line (86 for a ticket
// above 4, before the port is locked), [code] for the next one (ticketID null).
uint8_t misc_line(uint16_t ix, uint8_t device, uint8_t code, const uint8_t* ticketID, uint8_t* ticketSize,
                  char* ticketLine, uint8_t mode);
// The requests that send a record in blocks.
enum : uint8_t {
    kSetDeliveryParams = 0x31,
    kSetValveCtrlParams = 0x42,
    kSetSondrixParams = 0xC1,
};
// Called when the device has queued a request, before its answer is awaited.
using QueuedHook = std::function<void()>;
// Sends a record in blocks of at most 253 bytes, each [code, block number,
// bytes], every block only after the one before it was answered with 0; a
// queued block is awaited (onQueued first) unless mode 2 aborts it.
uint8_t block_transfer(uint16_t ix, uint8_t device, uint8_t code, const void* record, size_t size, uint8_t mode,
                       const QueuedHook& onQueued = {});
// A poll [code, registerState (big-endian)] whose answer is a values image.
uint8_t poll_values(uint16_t ix, uint8_t device, uint8_t code, uint32_t registerState, void* values, uint8_t mode);
// Parsers of an answer [result, record image of size bytes] and of a plain
// [result].
uint8_t parse_image(QVP02Handle* h, uint8_t device, const uint8_t* rx, uint8_t len, size_t size);
uint8_t parse_result(QVP02Handle* h, uint8_t device, const uint8_t* rx, uint8_t len);
// Numbers in a given byte order, whatever the host's.
void put_be32(uint8_t* p, uint32_t v);
void put_le32(uint8_t* p, uint32_t v);
void put_be_double(uint8_t* p, double v);
double get_be_double(const uint8_t* p);
// The type class of a field type code: 0-9 themselves, 10-99 their tens
// (20-70 become 10), above 99 100.
unsigned type_class(uint8_t typeCode);
// Wire size of a field on a handle whose port lock is held.
uint8_t field_size(const QVP02Handle* h, uint16_t fieldNum);
// The download of one field parameter table (run by QVP02Open).
uint8_t GetFieldParameter(QVP02Handle* h, uint8_t device, uint8_t fieldParameter, void* fieldBuffer);

}  // namespace qvp02
