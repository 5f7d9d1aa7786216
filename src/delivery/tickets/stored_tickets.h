// Stored delivery tickets: every finished delivery's ticket, kept as one row
// of the database table DLTicket, and the print buffer of the record image
// that a stored ticket is loaded back into.
//
// A ticket is composed once, as text, by the formatter of the configured
// format (delivery/tickets/ticket_formats.h), stored as the row of its sale, loaded
// into the delivery-ticket print buffer and queued to the printer as an
// original. Printing never composes again: a reprint prints what the buffer
// holds, the last ticket composed or the stored ticket last loaded through
// the look-up.
//
// The print buffer (NVSRAM.deliveryTicketStatus, deliveryTicketLine and
// deliveryTicket, at image offsets 88596, 88597 and 88635) holds one ticket:
// a state byte (0 cleared, 1 being written, 2 complete), the ticket-number
// format text the printer fills with the ticket number, and 82 line slots.
// Its state walks 2 -> 1 -> 2 around every load; readers use the lines only
// while it is 2.
//
// All of it runs on the caller's thread and its database connection: the
// register-state pass and the look-up on the main thread, the reprint also on
// the host link's thread.
#pragma once

#include "delivery/tickets/ticket_texts.h"
#include "foundation/db/register_table_records.h"

#include <cstdint>

// Loads the stored ticket of a sale into the delivery-ticket print buffer.
// The database library's result: 10 when no ticket of that sale is stored,
// and then the print buffer keeps the ticket it held.
uint8_t LoadDeliveryTicket(int32_t saleNumber);
// Prints the finished delivery's ticket and stores it; a result code.
uint8_t PrintDeliveryTicket();
// Queues the last delivery ticket again (its first print while
// REG_TICKET_PENDING is set, otherwise a duplicate): 0, or 100 when a local
// printer port is assigned but the printer driver is not running.
uint8_t PrintLastDeliveryTicket();
// Format 0: no ticket. Clears REG_TICKET_PENDING and REG_PRINTING; the print
// buffer keeps its ticket. 0.
uint8_t PrintNoTicket();

// Opens (creating when missing) the ticket table, prunes it for the new
// ticket and fills the head of *rec (cleared by the caller): the sale number,
// the finish date and time, no lines. 0 with the table open and its handle
// in *th, or the database library's code with nothing open.
uint8_t PrepareDLTicketTable(uint16_t* th, DLTicketRecord* rec);
// Loads the stored ticket of the sale and queues its first print.
uint8_t StartDeliveryTicketPrint(int32_t saleNumber);

// The storing frame every formatter runs its lines in: prepares the table,
// composes the lines with compose (whose result, when not 0, ends it),
// closes the ticket with a blank line and empty slots, stores the row, writes
// numberFormat (when not null) as the print buffer's ticket-number format
// text and starts the first print. The first failing step's code.
using TicketComposer = uint8_t (*)(uint16_t th, DLTicketRecord* rec);
uint8_t StoreDeliveryTicket(const char* numberFormat, TicketComposer compose);
