// QVP02 requests of a device's last transaction and of its tickets, read
// line by line: get and delete the transaction (0x2A, 0x2B), the lines of the
// last delivery ticket (0x2C first, 0x2D next) and the lines of a numbered
// ticket (0x2E first, 0x2F next).
//
// The register issues none of them itself; it answers them for a host
// computer, and the register network reads its slaves' tickets with the same
// line format under codes of its own (network_requests.h).
//
// Reading a ticket: send the "first" request once, then the "next" request
// until the device answers with a non-zero result (a register answers 125
// when no line is left and 121 while a delivery is open).
#pragma once

#include "foundation/util/volume_and_date_texts.h"
#include "link/protocol/request_library.h"

#include <cstddef>
#include <cstdint>

// The longest ticket line, in characters; a caller's line buffer holds at
// least one byte more.
constexpr unsigned QVP02_MAX_TICKET_LINE = 37;
// Tickets 0-4 may be read by number (0x2E, 0x73).
constexpr uint8_t QVP02_MAX_TICKET_ID = 4;

#pragma pack(push, 1)

// A device's last transaction (answer of 0x2A after the result byte). The
// numbers up to and including status are big-endian on the wire and in host
// order here; dateTime is copied as received.
struct QVRTransaction {
    float temperature;
    uint32_t customer;
    int32_t saleNumber;
    QVRvolume gross;  // `decimals` decimals
    QVRvolume net;
    uint16_t status;
    uint8_t compType;
    uint8_t dateFormat;  // of dateTime
    uint8_t decimals;
    uint8_t product;
    uint8_t qtyUnits;
    uint8_t tempScale;
    char dateTime[18];
};

#pragma pack(pop)

static_assert(sizeof(QVRTransaction) == 46);
static_assert(offsetof(QVRTransaction, status) == 20);
static_assert(offsetof(QVRTransaction, compType) == 22);
static_assert(offsetof(QVRTransaction, dateTime) == 28);

uint8_t QVP02GetTransaction(uint16_t hQVP02ix, uint8_t device, QVRTransaction* transPtr, uint8_t mode);
uint8_t QVP02DeleteTransaction(uint16_t hQVP02ix, uint8_t device, uint8_t mode);
// The line with its terminating zero goes to ticketLinePtr (room for 38 bytes).
uint8_t QVP02GetFirstTicketLine(uint16_t hQVP02ix, uint8_t device, char* ticketLinePtr, uint8_t mode);
uint8_t QVP02GetNextTicketLine(uint16_t hQVP02ix, uint8_t device, char* ticketLinePtr, uint8_t mode);
// The line's length goes to ticketSize and its bytes, without a terminator, to
// ticketLine (room for 38 bytes). A ticketID above 4 gives 86.
uint8_t QVP02MiscFirstTicketLine(uint16_t hQVP02ix, uint8_t device, uint8_t ticketID, uint8_t* ticketSize,
                                 char* ticketLine, uint8_t mode);
uint8_t QVP02MiscNextTicketLine(uint16_t hQVP02ix, uint8_t device, uint8_t* ticketSize, char* ticketLine, uint8_t mode);
