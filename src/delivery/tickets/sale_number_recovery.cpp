#include "delivery/tickets/sale_number_recovery.h"

#include "fields/access/field_access.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "foundation/db/register_database.h"
#include "foundation/log/message_log.h"
#include "foundation/log/transaction_log.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <string>

namespace {

constexpr uint16_t kTicketTable = 4;  // DLTicket in the register's catalogue
constexpr uint16_t kSaleNumberKey = 0;
constexpr int32_t kLastSaleNumber = 999999;
// The ticket table keeps the last 7500 sales; a stored sale further ahead of
// the records than that belongs to an earlier run through the numbers.
constexpr int32_t kLookAhead = 7500;

// How far sale number `stored` lies ahead of `current` along 1, 2, ...,
// 999999, 1, ...; 0 when it is not ahead within the look-ahead (it is the
// current number, behind it, or of an earlier run through the numbers).
int32_t Ahead(int32_t current, int32_t stored)
{
    if (stored < 1 || stored > kLastSaleNumber)
        return 0;
    const int32_t steps = stored > current ? stored - current : stored + kLastSaleNumber - current;
    return steps <= kLookAhead ? steps : 0;
}

// The newest sale of the ticket table below `bound`, or 0.
int32_t LargestStoredBelow(uint16_t th, int32_t bound)
{
    DLTicketRecord row{};
    return QVMDBReadRecLT(th, kSaleNumberKey, &row, static_cast<int>(bound)) == QVMDB_OK ? row.saleNumber : 0;
}

// The stored ticket furthest ahead of `current`, or 0: the largest number
// up to the end of the look-ahead, searched in the numbers after a wrap
// first, since those lie furthest ahead.
int32_t NewestTicketSale(int32_t current)
{
    uint16_t th = 0;
    if (QVMDBOpenTable(kTicketTable, &th) != QVMDB_OK)
        return 0;
    const int32_t end = current + kLookAhead;
    int32_t sale = 0;
    if (end > kLastSaleNumber)
        sale = LargestStoredBelow(th, end - kLastSaleNumber + 1);
    if (Ahead(current, sale) == 0)
        sale = LargestStoredBelow(th, std::min(end, kLastSaleNumber) + 1);
    (void)QVMDBCloseTable(th);
    return Ahead(current, sale) != 0 ? sale : 0;
}

// The sale number a transaction log file's name tag gives, or 0.
int32_t TagSale(const std::string& tag)
{
    if (tag.empty() || tag.size() > 6 || tag.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return static_cast<int32_t>(std::stol(tag));
}

}  // namespace

void CatchUpSaleNumber()
{
    FieldStorage value{};
    if (GetFieldValue(QVRF_SaleNumber, &value, false) != fieldrc::Ok)
        return;
    const int32_t current = value._sLong;
    int32_t newest = NewestTicketSale(current);
    for (const std::string& tag : trans_log_tags()) {
        const int32_t sale = TagSale(tag);
        if (Ahead(current, sale) > Ahead(current, newest))
            newest = sale;
    }
    if (Ahead(current, newest) == 0)
        return;
    {
        std::lock_guard lock(DBmutex);
        SystemDataRW.saleNumber = newest;
        (void)UpdateSystemDataRW();
    }
    message_log_add_warning_printf(__FILE__, __LINE__, __func__,
                                   "The records were behind the stored sales: their sale number was %ld, sale %ld is "
                                   "already stored; the next sale follows it.",
                                   static_cast<long>(current), static_cast<long>(newest));
}
