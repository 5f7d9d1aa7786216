// QVP02 requests of the register network, which lets several registers share
// one ticket printer: the master polls its slaves' network status words
// (0x70 get, 0x71 set, each passing the master's printer status along), reads
// a slave's ticket layout (0x72) and the lines of its ticket (0x73 first,
// 0x74 next, in the line format of 0x2E/0x2F).
//
// The master's link thread calls the three retrying wrappers and the two line
// requests directly with mode 1. The wrappers follow the rule of the others
// (retrying_requests.cpp): a pending request is waited out first, a first
// time-out is repeated once, a queued answer is awaited with checks, and
// EntryDelay (on the first queued answer) and ExitDelay (at the end, after
// EntryDelay) may be null.
#pragma once

#include "link/protocol/delivery_requests.h"
#include "link/protocol/request_library.h"

#include <cstdint>

#pragma pack(push, 1)

// A slave's ticket layout. On the wire (answer of 0x72) the order is ticket,
// before, after.
struct QVRKxTicketDetails {
    QVRlist ticket;  // the slave's delivery ticket format
    uint8_t after;   // blank lines after the ticket
    uint8_t before;  // blank lines before the ticket
};

#pragma pack(pop)

static_assert(sizeof(QVRKxTicketDetails) == 3);

// The slave's status word goes to status; 208 for a null status.
uint8_t QVP02KxGetSlaveStatus(uint16_t hQVP02ix, uint8_t device, uint8_t prnStatus, uint32_t* status, uint8_t mode);
uint8_t QVP02KxSetSlaveStatus(uint16_t hQVP02ix, uint8_t device, uint8_t prnStatus, uint32_t status, uint8_t mode);
uint8_t QVP02KxGetTicketDetails(uint16_t hQVP02ix, uint8_t device, QVRKxTicketDetails* TicketDetail, uint8_t mode);
// As QVP02MiscFirstTicketLine and QVP02MiscNextTicketLine (transaction_requests.h):
// the length to ticketSize, the bytes to ticketLine (room for 38 bytes); a
// ticketID above 4 gives 86.
uint8_t QVP02KxMiscFirstTicketLine(uint16_t hQVP02ix, uint8_t device, uint8_t ticketID, uint8_t* ticketSize,
                                   char* ticketLine, uint8_t mode);
uint8_t QVP02KxMiscNextTicketLine(uint16_t hQVP02ix, uint8_t device, uint8_t* ticketSize, char* ticketLine,
                                  uint8_t mode);

// --- Retrying wrappers ---
uint8_t QVP02KxMustGetSlaveStatus(uint16_t hQVP02ix, uint8_t device, uint8_t prnStatus, uint32_t* status,
                                  DelayFunction EntryDelay, DelayFunction ExitDelay);
uint8_t QVP02KxMustSetSlaveStatus(uint16_t hQVP02ix, uint8_t device, uint8_t prnStatus, uint32_t status,
                                  DelayFunction EntryDelay, DelayFunction ExitDelay);
uint8_t QVP02KxMustGetTicketDetails(uint16_t hQVP02ix, uint8_t device, QVRKxTicketDetails* TicketDetail,
                                    DelayFunction EntryDelay, DelayFunction ExitDelay);
