// Stored delivery tickets: every finished delivery's ticket, kept as one row
// of the database table DLTicket, and the print buffer of the record image
// that a stored ticket is loaded back into.
#pragma once

#include <cstdint>

// Loads the stored ticket of a sale into the delivery-ticket print buffer.
// The database library's result: 10 when no ticket of that sale is stored,
// and then the print buffer keeps the ticket it held.
uint8_t LoadDeliveryTicket(int32_t saleNumber);

// Queues the last delivery ticket again (its first print while it is still
// owed, otherwise a duplicate); a result code.
uint8_t PrintLastDeliveryTicket();
