// The load of a stored ticket into the print buffer
// (delivery/tickets/stored_tickets.h): the row of the sale is read, its lines up to
// the first empty one go through the working copy DTtext into the print
// buffer, and the ticket's QR-code files are made. The buffer's state byte is
// 1 while its lines are copied, so the printer and the host link never read a
// half-written ticket; the ticket-number format text is left as it is.
#include "delivery/tickets/stored_tickets.h"

#include "delivery/logs_exports/ticket_qr_codes.h"
#include "delivery/tickets/ticket_line_blocks.h"
#include "fields/records/persistent_records.h"
#include "foundation/db/register_database.h"
#include "foundation/log/message_log.h"
#include "foundation/util/string_helpers.h"

#include <cstring>
#include <mutex>

namespace {

constexpr uint16_t kTicketTable = 4;  // DLTicket in the register's catalogue
constexpr uint16_t kSaleNumberKey = 0;

// The working copy through which a loaded row reaches the print buffer.
char DTtext[kTicketSlots][kTicketSlotSize];

}  // namespace

uint8_t LoadDeliveryTicket(int32_t saleNumber)
{
    uint16_t th = 0;
    uint8_t rc = QVMDBOpenTable(kTicketTable, &th);
    if (rc != QVMDB_OK)
        return rc;
    DLTicketRecord row{};
    rc = QVMDBReadRecEQ(th, kSaleNumberKey, &row, static_cast<int>(saleNumber));
    if (rc == QVMDB_OK && row.saleNumber != saleNumber)
        rc = QVMDB_NO_RECORD;
    const uint8_t closed = QVMDBCloseTable(th);
    if (rc == QVMDB_OK)
        rc = closed;
    if (rc != QVMDB_OK)
        return rc;

    // The slots after the ticket's end are emptied, so no line of an earlier
    // ticket stays behind it.
    std::memset(DTtext, 0, sizeof DTtext);
    for (unsigned i = 0; i < kTicketSlots && row.lineText[i][0] != '\0'; ++i)
        (void)strncpy0(DTtext[i], row.lineText[i], kTicketSlotSize);
    {
        std::lock_guard lock(DBmutex);
        NVSRAM.deliveryTicketStatus = 1;
        std::memcpy(NVSRAM.deliveryTicket, DTtext, sizeof NVSRAM.deliveryTicket);
        NVSRAM.deliveryTicketStatus = 2;
    }
    if (const uint8_t qr = CreateDTQRCode(saleNumber); qr != 0)
        message_log_add_warning_printf(__FILE__, __LINE__, __func__,
                                       "The delivery ticket QR code was not created; rc = %u", unsigned(qr));
    return QVMDB_OK;
}
