// Stands in for the stored delivery tickets (delivery/stored_tickets.h).
//
// No ticket is composed or printed yet, so there is no print buffer to fill
// and nothing to print; the prints are traced.
// The load asks the table as the real one will: the row of the sale on the
// sale-number key, with the database library's result, 10 when no ticket of
// that sale is stored. Each call is traced with its sale number and result.
#include "delivery/stored_tickets.h"

#include "foundation/db/register_database.h"
#include "foundation/stand_ins/stand_in_support.h"

namespace {

constexpr uint16_t kTicketTable = 4;  // DLTicket in the register's catalogue
constexpr uint16_t kSaleNumberKey = 0;

uint8_t ReadStoredTicket(int32_t saleNumber)
{
    uint16_t th = 0;
    uint8_t rc = QVMDBOpenTable(kTicketTable, &th);
    if (rc != QVMDB_OK)
        return rc;
    DLTicketRecord ticket{};
    rc = QVMDBReadRecEQ(th, kSaleNumberKey, &ticket, static_cast<int>(saleNumber));
    if (rc == QVMDB_OK && ticket.saleNumber != saleNumber)
        rc = QVMDB_NO_RECORD;
    const uint8_t closed = QVMDBCloseTable(th);
    return rc == QVMDB_OK ? closed : rc;
}

}  // namespace

uint8_t LoadDeliveryTicket(int32_t saleNumber)
{
    const uint8_t rc = ReadStoredTicket(saleNumber);
    stand_in_trace("LoadDeliveryTicket(%ld) = %u", static_cast<long>(saleNumber), unsigned(rc));
    return rc;
}

uint8_t PrintDeliveryTicket()
{
    stand_in_trace("PrintDeliveryTicket");
    return 0;
}

uint8_t PrintLastDeliveryTicket()
{
    stand_in_trace("PrintLastDeliveryTicket");
    return 0;
}
