// QVP02 requests of the first family: field read and write, printing a text,
// status, device commands, device address, version, security level, delivery
// status and pump-and-print, each a builder and a parser.
//
// Request and response data (multi-byte numbers big-endian):
//   0x20 [code, field (1 byte)]        -> [result, devStatus, value]
//   0x40 [code, field (2 bytes)]       -> as 0x20 (fields above 255)
//   0x21 [code, field (1 byte), value] -> [result, devStatus]
//   0x41 [code, field (2 bytes), value]-> as 0x21
//   0x22 [code, text]                  -> [result, devStatus]
//   0x23 [code]     -> [result, devStatus, PrinterStatus, DeliveryStatus(2), DeliveryCode(2)]
//   0x24 [code, command]               -> [result, devStatus]
//   0x25 [code, new node]              -> [result, devStatus]
//   0x26 [code]                        -> [result, devStatus, version(2)]
//   0x27 [code]                        -> [result, devStatus, security level]
//   0x28 [code]     -> [result, devStatus, DeliveryStatus(2), DeliveryCode(2)]
//   0x29 [code]                        -> [result]
#include "link/protocol/request_internal.h"

#include <cstring>

using namespace qvp02;

namespace {

// Returned by QVP02GetVersion for device 0, without asking a device.
constexpr uint16_t kLibraryVersion = 0x0100;
// Also sizes the frame buffer in QVP02Print, so the length check there has to come before the
// copy.
constexpr uint8_t kMaxPrintText = 37;
constexpr uint8_t kMaxCommand = 6;

// Tells which values are reversed between host and wire order. It takes the result of type_class,
// not a raw type code: code 84 gives class 80 and is reversed, code 35 gives class 10 and is not.
// Reading and writing a field both ask here, so the two directions stay in step.
bool big_endian_class(unsigned typeClass)
{
    return typeClass == 1 || typeClass == 4 || typeClass == 5 || typeClass == 6 || typeClass == 80 || typeClass == 90;
}

// The bytes are promoted to int before the shift, so the high one is not lost: 0x01, 0x2C gives
// 300.
uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

uint8_t QVP02ProcGetField(QVP02Handle* h, uint8_t device, const uint8_t* rx, uint8_t len)
{
    // The slot is freed before anything is checked, so a malformed or refused answer also leaves
    // the device free for the next request; otherwise request() would go on returning 92.
    const NodeInformation slot = h->NI[device];
    free_slot(h, device);
    // The answer does not repeat the field number, so size and type come from the number the
    // builder left in the slot.
    const uint8_t size = field_size(h, slot.fieldNum);
    const unsigned typeClass = type_class(h->fieldType[slot.fieldNum]);
    // Two bytes, result and device status, precede the value. For a size of 10, a text answer may
    // be 3 to 12 bytes long, while another type must have exactly 12. The minimum of 3 keeps n at
    // 1 or more, which the access to out[n - 1] below relies on.
    const bool lengthOk = typeClass == 0 ? len >= 3 && len <= size + 2U : len == size + 2U;
    if (!lengthOk)
        return QVP02_RC_BAD_ANSWER;
    // On a device error neither the caller's value nor its status is written.
    if (rx[0] != 0)
        return rx[0];
    if (slot.devStatus)
        *slot.devStatus = rx[1];
    auto* out = static_cast<uint8_t*>(slot.dataBuffer);
    const unsigned n = len - 2U;
    std::memcpy(out, rx + 2, n);
    // Reversed in place in the caller's buffer, which then holds the value in host order.
    if (big_endian_class(typeClass))
        QVPReverseBytes(out, n);
    // A text from the wire is always terminated inside the field's size, so
    // a device that leaves out the zero cannot make a reader run past it.
    if (typeClass == 0 && out[n - 1] != 0) {
        // With a size of 10, four bytes without a zero get one at out[4]; ten bytes without a zero
        // have the last one overwritten.
        if (n < size)
            out[n] = 0;
        else
            out[n - 1] = 0;
    }
    return 0;
}

uint8_t QVP02ProcSetField(QVP02Handle* h, uint8_t device, const uint8_t* rx, uint8_t len)
{
    uint8_t* devStatus = h->NI[device].devStatus;
    // A result of 0 also proves the length, since parse_fixed returns 83 for a wrong one. Only
    // then may rx[1] be read; the other fixed-length parsers depend on the same rule.
    const uint8_t rc = parse_fixed(h, device, rx, len, 2);
    if (rc == 0 && devStatus)
        *devStatus = rx[1];
    return rc;
}

// For requests whose builders take no status pointer: the device status byte must be present but
// is dropped.
uint8_t parse_plain(QVP02Handle* h, uint8_t device, const uint8_t* rx, uint8_t len)
{
    return parse_fixed(h, device, rx, len, 2);
}

uint8_t QVP02ProcGetStatus(QVP02Handle* h, uint8_t device, const uint8_t* rx, uint8_t len)
{
    const NodeInformation slot = h->NI[device];
    const uint8_t rc = parse_fixed(h, device, rx, len, 7);
    if (rc == 0) {
        auto* status = static_cast<QVRStatus*>(slot.dataBuffer);
        if (slot.devStatus)
            *slot.devStatus = rx[1];
        // The wire order differs from the member order of QVRStatus, so the members are filled one
        // by one and the record cannot be copied as a block.
        status->PrinterStatus = rx[2];
        status->DeliveryStatus = be16(rx + 3);
        status->DeliveryCode = be16(rx + 5);
    }
    return rc;
}

uint8_t QVP02ProcGetVersion(QVP02Handle* h, uint8_t device, const uint8_t* rx, uint8_t len)
{
    void* out = h->NI[device].dataBuffer;
    const uint8_t rc = parse_fixed(h, device, rx, len, 4);
    if (rc == 0)
        *static_cast<uint16_t*>(out) = be16(rx + 2);
    return rc;
}

uint8_t QVP02ProcGetSecurityLevel(QVP02Handle* h, uint8_t device, const uint8_t* rx, uint8_t len)
{
    void* out = h->NI[device].dataBuffer;
    const uint8_t rc = parse_fixed(h, device, rx, len, 3);
    if (rc == 0)
        *static_cast<char*>(out) = static_cast<char>(rx[2]);
    return rc;
}

uint8_t QVP02ProcGetDeliveryStatus(QVP02Handle* h, uint8_t device, const uint8_t* rx, uint8_t len)
{
    const NodeInformation slot = h->NI[device];
    const uint8_t rc = parse_fixed(h, device, rx, len, 6);
    if (rc == 0) {
        auto* status = static_cast<QVRStatus*>(slot.dataBuffer);
        if (slot.devStatus)
            *slot.devStatus = rx[1];
        // This answer carries no printer status, so PrinterStatus keeps whatever the caller had in
        // it.
        status->DeliveryStatus = be16(rx + 2);
        status->DeliveryCode = be16(rx + 4);
    }
    return rc;
}

uint8_t QVP02ProcActivatePumpAndPrint(QVP02Handle* h, uint8_t device, const uint8_t* rx, uint8_t len)
{
    return parse_fixed(h, device, rx, len, 1);
}

// Writes the request code and the field number (1 byte for 0-255, else 2).
uint8_t field_header(uint8_t* tx, uint16_t fieldNum, uint8_t shortCode, uint8_t longCode)
{
    // Field 255 becomes [shortCode, 0xFF] and field 300 becomes [longCode, 0x01, 0x2C]. The buffer
    // needs room for three bytes. The returned length is also the offset at which a value to be
    // written starts.
    if (fieldNum <= 255) {
        tx[0] = shortCode;
        tx[1] = static_cast<uint8_t>(fieldNum);
        return 2;
    }
    tx[0] = longCode;
    tx[1] = static_cast<uint8_t>(fieldNum >> 8);
    tx[2] = static_cast<uint8_t>(fieldNum);
    return 3;
}

uint8_t simple(uint16_t ix, uint8_t device, uint8_t code, void* out, uint8_t* devStatus, bool nullArgument,
               uint8_t mode)
{
    // The code serves as the whole one-byte frame and as the key under which the answer's parser
    // is found.
    return request(ix, device, nullArgument,
                   [&](QVP02Handle* h) { return exchange(h, device, &code, 1, code, out, devStatus, 0, mode); });
}

}  // namespace

namespace qvp02 {

// The short and long forms of a field request share a parser because their answers have the same
// layout.
Parser request_parser(uint8_t code)
{
    switch (code) {
    case 0x20:
    case 0x40: return QVP02ProcGetField;
    case 0x21:
    case 0x41: return QVP02ProcSetField;
    case 0x22:
    case 0x24:
    case 0x25: return parse_plain;
    case 0x23: return QVP02ProcGetStatus;
    case 0x26: return QVP02ProcGetVersion;
    case 0x27: return QVP02ProcGetSecurityLevel;
    case 0x28: return QVP02ProcGetDeliveryStatus;
    case 0x29: return QVP02ProcActivatePumpAndPrint;
    default: return nullptr;
    }
}

}  // namespace qvp02

uint8_t QVP02GetField(uint16_t hQVP02ix, uint8_t device, uint16_t fieldNum, void* fieldData, uint8_t* devStatus,
                      uint8_t mode)
{
    // Both pointers are kept in the device's slot. If this returns 38, they must stay valid until
    // a check has fetched the answer or an abort has withdrawn the request.
    return request(hQVP02ix, device, !fieldData || !devStatus, [&](QVP02Handle* h) -> uint8_t {
        // The limit belongs to the handle, so it is tested with the port lock held and after the
        // pending check: a busy device gives 92 even for a bad field number.
        if (fieldNum >= h->numFields)
            return QVP02_RC_BAD_FIELD;
        uint8_t tx[3];
        const uint8_t len = field_header(tx, fieldNum, 0x20, 0x40);
        return exchange(h, device, tx, len, tx[0], fieldData, devStatus, fieldNum, mode);
    });
}

uint8_t QVP02SetField(uint16_t hQVP02ix, uint8_t device, uint16_t fieldNum, const void* fieldData, uint8_t* devStatus,
                      uint8_t mode)
{
    return request(hQVP02ix, device, !fieldData || !devStatus, [&](QVP02Handle* h) -> uint8_t {
        if (fieldNum >= h->numFields)
            return QVP02_RC_BAD_FIELD;
        const unsigned typeClass = type_class(h->fieldType[fieldNum]);
        const uint8_t size = field_size(h, fieldNum);
        unsigned valueLen = size;
        if (typeClass == 0) {
            // The terminating zero counts as part of the value: "ABC" needs 4 bytes, and ten
            // characters need 11, which a field of size 10 refuses with 86. The scan stops after
            // 37 bytes, so a longer text is not read to its end.
            valueLen = static_cast<unsigned>(strnlen(static_cast<const char*>(fieldData), QVP02_MAX_VALUE + 1)) + 1;
            if (valueLen > size)
                return QVP02_RC_BAD_ARGUMENT;
        }
        // Keeps the copy inside tx, which has room for the longest header and 36 value bytes; this
        // matters for non-text fields too, whose length comes straight from the tables.
        if (valueLen > QVP02_MAX_VALUE)
            return QVP02_RC_BAD_ARGUMENT;
        uint8_t tx[3 + QVP02_MAX_VALUE];
        const uint8_t head = field_header(tx, fieldNum, 0x21, 0x41);
        std::memcpy(tx + head, fieldData, valueLen);
        if (typeClass == 0)
            tx[head + valueLen - 1] = 0;
        // The reversal works on the copy in tx, so the caller's value stays in host order.
        if (big_endian_class(typeClass))
            QVPReverseBytes(tx + head, valueLen);
        return exchange(h, device, tx, static_cast<uint8_t>(head + valueLen), tx[0], nullptr, devStatus, fieldNum,
                        mode);
    });
}

uint8_t QVP02Print(uint16_t hQVP02ix, uint8_t device, const char* text, uint8_t textLen, uint8_t mode)
{
    return request(hQVP02ix, device, !text, [&](QVP02Handle* h) -> uint8_t {
        // The text is taken by count and needs no terminating zero. A length of 0 is accepted and
        // sends the code alone.
        if (textLen > kMaxPrintText)
            return QVP02_RC_BAD_ARGUMENT;
        uint8_t tx[1 + kMaxPrintText];
        tx[0] = 0x22;
        std::memcpy(tx + 1, text, textLen);
        return exchange(h, device, tx, static_cast<uint8_t>(1 + textLen), 0x22, nullptr, nullptr, 0, mode);
    });
}

uint8_t QVP02GetStatus(uint16_t hQVP02ix, uint8_t device, QVRStatus* status, uint8_t* devStatus, uint8_t mode)
{
    return simple(hQVP02ix, device, 0x23, status, devStatus, !status || !devStatus, mode);
}

uint8_t QVP02IssueCommand(uint16_t hQVP02ix, uint8_t device, uint8_t command, uint8_t mode)
{
    return request(hQVP02ix, device, false, [&](QVP02Handle* h) -> uint8_t {
        // Commands 0 to 6 are passed on; a higher number gives 87 and nothing is sent.
        if (command > kMaxCommand)
            return QVP02_RC_BAD_COMMAND;
        const uint8_t tx[2] = {0x24, command};
        return exchange(h, device, tx, 2, 0x24, nullptr, nullptr, 0, mode);
    });
}

uint8_t QVP02SetDeviceAddr(uint16_t hQVP02ix, uint8_t device, uint8_t newDevice, uint8_t mode)
{
    // The handle is tested first so that a missing one is still reported as 215 by request(), even
    // when the new node is also out of range.
    if (handle_exists(hQVP02ix) && !valid_node(newDevice))
        return QVP02_RC_BAD_DEVICE;
    return request(hQVP02ix, device, false, [&](QVP02Handle* h) -> uint8_t {
        const uint8_t tx[2] = {0x25, newDevice};
        return exchange(h, device, tx, 2, 0x25, nullptr, nullptr, 0, mode);
    });
}

uint8_t QVP02GetVersion(uint16_t hQVP02ix, uint8_t device, uint16_t* version, uint8_t mode)
{
    // Device 0 is outside the node range and would otherwise end in 84. This path takes no port
    // lock and ignores mode, so it answers even while requests are pending. A null version falls
    // through and gives 208.
    if (handle_exists(hQVP02ix) && version && device == 0) {
        *version = kLibraryVersion;
        return QVP_OK;
    }
    return simple(hQVP02ix, device, 0x26, version, nullptr, !version, mode);
}

uint8_t QVP02GetSecurityLevel(uint16_t hQVP02ix, uint8_t device, char* securityLevel, uint8_t mode)
{
    // Passes no status pointer, so the status byte in the answer is not reported.
    return simple(hQVP02ix, device, 0x27, securityLevel, nullptr, !securityLevel, mode);
}

uint8_t QVP02GetDeliveryStatus(uint16_t hQVP02ix, uint8_t device, QVRStatus* status, uint8_t* devStatus, uint8_t mode)
{
    return simple(hQVP02ix, device, 0x28, status, devStatus, !status || !devStatus, mode);
}

uint8_t QVP02ActivatePumpAndPrint(uint16_t hQVP02ix, uint8_t device, uint8_t mode)
{
    // The answer is a single result byte, so the outcome reaches the caller through the return
    // value alone; with mode 0 a queued request returns 38 and its outcome comes from a later
    // check.
    return simple(hQVP02ix, device, 0x29, nullptr, nullptr, false, mode);
}
