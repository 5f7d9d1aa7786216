// QVP02 requests of a device's last transaction and of its ticket lines, each
// a builder and a parser.
//
// Request and response data (multi-byte numbers big-endian):
//   0x2A [code]           -> [result, QVRTransaction (46)]         exactly 47
//   0x2B [code]           -> [result]                              exactly 1
//   0x2C [code]           -> [result, text (0-37), zero]           text + 2
//   0x2D [code]           -> as 0x2C
//   0x2E [code, ticketID] -> [result, n (0-37), n bytes]           n + 2
//   0x2F [code]           -> as 0x2E
// Any other length, a line whose zero is missing or not at its end, and a
// line longer than 37 characters give 83; nothing is copied then.
//
// The misc line's two outputs ride in the device's pending slot as its data
// buffer (the bytes) and its status pointer (the length), so that a check
// that fetches a queued answer later fills them like the first answer would.
#include "link/protocol/transaction_requests.h"

#include "link/protocol/request_internal.h"

#include <bit>
#include <cstring>

using namespace qvp02;

// The record goes to the caller as it lies in memory, little-endian.
static_assert(std::endian::native == std::endian::little);

namespace {

constexpr uint8_t kGetTransaction = 0x2A;
constexpr uint8_t kDeleteTransaction = 0x2B;
constexpr uint8_t kGetFirstTicketLine = 0x2C;
constexpr uint8_t kGetNextTicketLine = 0x2D;
constexpr uint8_t kMiscFirstTicketLine = 0x2E;
constexpr uint8_t kMiscNextTicketLine = 0x2F;

// The big-endian numbers at the front of the record: five of 4 bytes, then
// the 2-byte status.
constexpr size_t kTransactionNumbers = offsetof(QVRTransaction, status);

uint8_t QVP02ProcGetTransaction(QVP02Handle* h, uint8_t device, const uint8_t* rx, uint8_t len)
{
    void* out = h->NI[device].dataBuffer;
    const uint8_t rc = parse_fixed(h, device, rx, len, 1 + sizeof(QVRTransaction));
    if (rc != 0)
        return rc;
    uint8_t image[sizeof(QVRTransaction)];
    std::memcpy(image, rx + 1, sizeof image);
    for (size_t offset = 0; offset < kTransactionNumbers; offset += 4)
        QVPReverseBytes(image + offset, 4);
    QVPReverseBytes(image + kTransactionNumbers, 2);
    std::memcpy(out, image, sizeof image);
    return rc;
}

// 0x2C and 0x2D: the text and its zero, which must be the answer's last byte.
uint8_t QVP02ProcGetTicketLine(QVP02Handle* h, uint8_t device, const uint8_t* rx, uint8_t len)
{
    void* out = h->NI[device].dataBuffer;
    free_slot(h, device);
    if (len < 2)
        return QVP02_RC_BAD_ANSWER;
    const size_t text = strnlen(reinterpret_cast<const char*>(rx + 1), len - 1U);
    if (text > QVP02_MAX_TICKET_LINE || len != text + 2)
        return QVP02_RC_BAD_ANSWER;
    if (rx[0] != 0)
        return rx[0];
    std::memcpy(out, rx + 1, text + 1);
    return 0;
}

uint8_t ticket_line(uint16_t ix, uint8_t device, uint8_t code, char* ticketLinePtr, uint8_t mode)
{
    return request(ix, device, ticketLinePtr == nullptr, [&](QVP02Handle* h) {
        return exchange(h, device, &code, 1, code, ticketLinePtr, nullptr, 0, mode);
    });
}

}  // namespace

namespace qvp02 {

uint8_t parse_misc_line(QVP02Handle* h, uint8_t device, const uint8_t* rx, uint8_t len)
{
    const NodeInformation slot = h->NI[device];
    free_slot(h, device);
    if (len < 2 || rx[1] > QVP02_MAX_TICKET_LINE || len != rx[1] + 2U)
        return QVP02_RC_BAD_ANSWER;
    if (rx[0] != 0)
        return rx[0];
    *slot.devStatus = rx[1];
    std::memcpy(slot.dataBuffer, rx + 2, rx[1]);
    return 0;
}

uint8_t misc_line(uint16_t ix, uint8_t device, uint8_t code, const uint8_t* ticketID, uint8_t* ticketSize,
                  char* ticketLine, uint8_t mode)
{
    const bool nullArgument = ticketSize == nullptr || ticketLine == nullptr;
    // The ticket number is checked before the port is locked, after the
    // checks of the handle, the pointers and the device.
    if (ticketID && *ticketID > QVP02_MAX_TICKET_ID && handle_exists(ix) && !nullArgument && valid_node(device))
        return QVP02_RC_BAD_ARGUMENT;
    return request(ix, device, nullArgument, [&](QVP02Handle* h) {
        const uint8_t tx[2] = {code, ticketID ? *ticketID : uint8_t{0}};
        return exchange(h, device, tx, static_cast<uint8_t>(ticketID ? 2 : 1), code, ticketLine, ticketSize, 0, mode);
    });
}

Parser transaction_parser(uint8_t code)
{
    switch (code) {
    case kGetTransaction: return QVP02ProcGetTransaction;
    case kDeleteTransaction: return parse_result;
    case kGetFirstTicketLine:
    case kGetNextTicketLine: return QVP02ProcGetTicketLine;
    case kMiscFirstTicketLine:
    case kMiscNextTicketLine: return parse_misc_line;
    default: return nullptr;
    }
}

}  // namespace qvp02

uint8_t QVP02GetTransaction(uint16_t hQVP02ix, uint8_t device, QVRTransaction* transPtr, uint8_t mode)
{
    return request(hQVP02ix, device, transPtr == nullptr, [&](QVP02Handle* h) {
        return exchange(h, device, &kGetTransaction, 1, kGetTransaction, transPtr, nullptr, 0, mode);
    });
}

uint8_t QVP02DeleteTransaction(uint16_t hQVP02ix, uint8_t device, uint8_t mode)
{
    return request(hQVP02ix, device, false, [&](QVP02Handle* h) {
        return exchange(h, device, &kDeleteTransaction, 1, kDeleteTransaction, nullptr, nullptr, 0, mode);
    });
}

uint8_t QVP02GetFirstTicketLine(uint16_t hQVP02ix, uint8_t device, char* ticketLinePtr, uint8_t mode)
{
    return ticket_line(hQVP02ix, device, kGetFirstTicketLine, ticketLinePtr, mode);
}

uint8_t QVP02GetNextTicketLine(uint16_t hQVP02ix, uint8_t device, char* ticketLinePtr, uint8_t mode)
{
    return ticket_line(hQVP02ix, device, kGetNextTicketLine, ticketLinePtr, mode);
}

uint8_t QVP02MiscFirstTicketLine(uint16_t hQVP02ix, uint8_t device, uint8_t ticketID, uint8_t* ticketSize,
                                 char* ticketLine, uint8_t mode)
{
    return misc_line(hQVP02ix, device, kMiscFirstTicketLine, &ticketID, ticketSize, ticketLine, mode);
}

uint8_t QVP02MiscNextTicketLine(uint16_t hQVP02ix, uint8_t device, uint8_t* ticketSize, char* ticketLine, uint8_t mode)
{
    return misc_line(hQVP02ix, device, kMiscNextTicketLine, nullptr, ticketSize, ticketLine, mode);
}
