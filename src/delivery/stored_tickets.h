// Stored delivery tickets: every finished delivery's ticket, kept as one row
// of the database table DLTicket, and the print buffer of the record image
// that a stored ticket is loaded back into.
#pragma once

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
