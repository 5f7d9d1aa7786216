// QVP02 requests of the register network, each a builder and a parser; the
// retrying wrappers are in retrying_requests.cpp.
//
// Request and response data (multi-byte numbers big-endian):
//   0x70 [code, prnStatus]                  -> [result, status word (4)]       exactly 5
//   0x71 [code, prnStatus, status word (4)] -> [result]                        exactly 1
//   0x72 [code]                             -> [result, ticket, before, after] exactly 4
//   0x73 [code, ticketID]                   -> [result, n (0-37), n bytes]     n + 2
//   0x74 [code]                             -> as 0x73
// Any other length gives 83 and copies nothing.
#include "link/protocol/network_requests.h"

#include "link/protocol/request_internal.h"

using namespace qvp02;

namespace {

constexpr uint8_t kGetSlaveStatus = 0x70;
constexpr uint8_t kSetSlaveStatus = 0x71;
constexpr uint8_t kGetTicketDetails = 0x72;
constexpr uint8_t kMiscFirstTicketLine = 0x73;
constexpr uint8_t kMiscNextTicketLine = 0x74;

uint8_t QVP02KxProcGetSlaveStatus(QVP02Handle* h, uint8_t device, const uint8_t* rx, uint8_t len)
{
    void* out = h->NI[device].dataBuffer;
    const uint8_t rc = parse_fixed(h, device, rx, len, 5);
    if (rc == 0)
        *static_cast<uint32_t*>(out) = uint32_t(rx[1]) << 24 | uint32_t(rx[2]) << 16 | uint32_t(rx[3]) << 8 | rx[4];
    return rc;
}

uint8_t QVP02KxProcGetTicketDetails(QVP02Handle* h, uint8_t device, const uint8_t* rx, uint8_t len)
{
    void* out = h->NI[device].dataBuffer;
    const uint8_t rc = parse_fixed(h, device, rx, len, 4);
    if (rc == 0) {
        auto* details = static_cast<QVRKxTicketDetails*>(out);
        details->ticket = rx[1];
        details->before = rx[2];
        details->after = rx[3];
    }
    return rc;
}

}  // namespace

namespace qvp02 {

Parser network_parser(uint8_t code)
{
    switch (code) {
    case kGetSlaveStatus: return QVP02KxProcGetSlaveStatus;
    case kSetSlaveStatus: return parse_result;
    case kGetTicketDetails: return QVP02KxProcGetTicketDetails;
    case kMiscFirstTicketLine:
    case kMiscNextTicketLine: return parse_misc_line;
    default: return nullptr;
    }
}

}  // namespace qvp02

uint8_t QVP02KxGetSlaveStatus(uint16_t hQVP02ix, uint8_t device, uint8_t prnStatus, uint32_t* status, uint8_t mode)
{
    return request(hQVP02ix, device, status == nullptr, [&](QVP02Handle* h) {
        const uint8_t tx[2] = {kGetSlaveStatus, prnStatus};
        return exchange(h, device, tx, sizeof tx, kGetSlaveStatus, status, nullptr, 0, mode);
    });
}

uint8_t QVP02KxSetSlaveStatus(uint16_t hQVP02ix, uint8_t device, uint8_t prnStatus, uint32_t status, uint8_t mode)
{
    return request(hQVP02ix, device, false, [&](QVP02Handle* h) {
        uint8_t tx[6] = {kSetSlaveStatus, prnStatus};
        put_be32(tx + 2, status);
        return exchange(h, device, tx, sizeof tx, kSetSlaveStatus, nullptr, nullptr, 0, mode);
    });
}

uint8_t QVP02KxGetTicketDetails(uint16_t hQVP02ix, uint8_t device, QVRKxTicketDetails* TicketDetail, uint8_t mode)
{
    return request(hQVP02ix, device, TicketDetail == nullptr, [&](QVP02Handle* h) {
        return exchange(h, device, &kGetTicketDetails, 1, kGetTicketDetails, TicketDetail, nullptr, 0, mode);
    });
}

uint8_t QVP02KxMiscFirstTicketLine(uint16_t hQVP02ix, uint8_t device, uint8_t ticketID, uint8_t* ticketSize,
                                   char* ticketLine, uint8_t mode)
{
    return misc_line(hQVP02ix, device, kMiscFirstTicketLine, &ticketID, ticketSize, ticketLine, mode);
}

uint8_t QVP02KxMiscNextTicketLine(uint16_t hQVP02ix, uint8_t device, uint8_t* ticketSize, char* ticketLine,
                                  uint8_t mode)
{
    return misc_line(hQVP02ix, device, kMiscNextTicketLine, nullptr, ticketSize, ticketLine, mode);
}
