// Shared between the sources of the host link only: its module state and the
// helpers its request handlers share. The register network's slave serves a
// master's requests with them too, under the same mutex.
#pragma once

#include "foundation/os/recursive_mutex.h"
#include "link/protocol/link_port.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace host_link_detail {

// The host module mutex: taken by the request threads of the host ports
// around each request, never under the field mutex. Guards the state below
// that is not atomic.
qv_mutex& host_mutex();

// Per link handle, the text of a print that waits for the printer, and its
// length: each host's check prints its own text, whatever another host's
// print left waiting meanwhile.
constexpr size_t kUserTextSize = 36;
extern char UserText[QVP_MAX_HANDLES][kUserTextSize];
extern uint8_t UserTextSize[QVP_MAX_HANDLES];
// A print is being relayed for a network slave; the last request released
// host mode.
extern bool UserPrint;
extern bool ClearQVP02Slave;
// The reading positions of the tickets: a byte offset into the last delivery
// ticket, the numbered ticket being read (5 = none) and its line.
extern uint16_t TicketIX;
extern uint8_t TicketID;
extern uint16_t MiscTicketIX;

// The print the next command 6 performs (3 calibration ticket, 4 shift
// ticket, 6 last delivery ticket), and the emulated stop-switch position
// (1-5); read by the status words on other threads.
extern std::atomic<uint8_t> QVRAuxPrintMode;
extern std::atomic<uint8_t> SwitchPosition;

// Answer results.
constexpr uint8_t kOk = 0;
constexpr uint8_t kBadTicket = 34;
constexpr uint8_t kSecurityTooLow = 35;
constexpr uint8_t kBadCommand = 36;
constexpr uint8_t kBadNode = 37;
constexpr uint8_t kQueued = 38;
constexpr uint8_t kCheckAsRequest = 39;
constexpr uint8_t kNoSuchBlock = 43;
constexpr uint8_t kBadBaud = 44;
constexpr uint8_t kPrinterBusy = 96;
constexpr uint8_t kTextTooLong = 97;
constexpr uint8_t kPrinterFault = 100;
constexpr uint8_t kOutOfRange = 113;
constexpr uint8_t kDeliveryOpen = 121;
constexpr uint8_t kNoRecord = 125;
constexpr uint8_t kNeedsCustomerID = 127;
constexpr uint8_t kNotServed = 212;
constexpr uint8_t kUnknownRequest = 218;

// Status bits of the link's answer: an unknown request.
constexpr uint8_t kStatusNotServed = 0x40;

// registerState bits.
constexpr uint32_t kRegNewDelivery = 0x00000001u;     // REG_NEW_DELIVERY
constexpr uint32_t kRegDeliveryActive = 0x00000002u;  // REG_DELIVERY_ACTIVE
constexpr uint32_t kRegPaused = 0x00000008u;          // REG_PAUSED
constexpr uint32_t kRegPauseRequest = 0x00000010u;    // REG_PAUSE_REQUEST
constexpr uint32_t kRegDeliveryEnding = 0x00002000u;  // REG_DELIVERY_ENDING
constexpr uint32_t kRegTicketPending = 0x00004000u;   // REG_TICKET_PENDING
constexpr uint32_t kRegCalibrationMode = 0x80000000u;
// featureState: the host stopped answering.
constexpr uint32_t kFeatHostTimeout = 0x00000800u;  // FEAT_HOST_TIMEOUT

// A field's value as a small unsigned number; its default when it cannot be
// read, else 0.
uint32_t field_or_default(uint16_t field);
// A ticket printer on this register or the register network's.
bool printer_present();
// Whether the printer is read afresh for a status: only when the printer
// icon is shown at all (field 391; an unreadable field is logged and taken
// at its default).
bool printer_icon_shown();

// The pre-check of a request on the receive thread: a check (0x7D) is the
// link's own unless a print waits for it, an abort (0x7E) drops the print.
void pre_check(uint16_t ix, uint8_t rxMsgSize, const uint8_t* rxMsg, uint8_t* txStatus);
// Enters host mode after a served request, or leaves it when the request
// released the register or field 351 lets it pump and print on its own.
void host_mode_step();

// Answers of the ticket and transaction requests (host_tickets.cpp); each
// fills the answer and returns nothing the link needs. The user text goes as
// one block of at most maxUserText bytes: 253 to a host, 37 (a line) to the
// register network's master.
constexpr size_t kMaxUserTextToHost = 253;
constexpr size_t kMaxUserTextToMaster = 37;
void first_ticket_line(uint8_t* txMsgSize, uint8_t* txMsg);
void next_ticket_line(uint8_t* txMsgSize, uint8_t* txMsg);
void first_misc_ticket_line(uint8_t ticketID, size_t maxUserText, uint8_t* txMsgSize, uint8_t* txMsg);
void next_misc_ticket_line(size_t maxUserText, uint8_t* txMsgSize, uint8_t* txMsg);
void read_transaction(uint8_t* txMsgSize, uint8_t* txMsg);
void delete_transaction(uint8_t* txMsgSize, uint8_t* txMsg);

}  // namespace host_link_detail
