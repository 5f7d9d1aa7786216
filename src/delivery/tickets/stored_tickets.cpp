// Stored delivery tickets (delivery/tickets/stored_tickets.h): the entry of the
// end-of-delivery pass, the preparation and pruning of the ticket table, the
// storing frame of the formatters, the first print, the reprint and format 0.
// The load into the print buffer is stored_ticket_load.cpp.
//
// The table keeps one row per sale, 82 line slots each, and never more than
// the last 7500 sale numbers: every new ticket deletes up to ten older sale
// numbers outside that window, so the pruning's cost per ticket stays small
// however full the table is. Sale numbers wrap (999999 to 1), so the rows of
// the previous cycle lie above the current number; the search for stale rows
// therefore starts just above the current sale and wraps to 0 once.
//
// Every insert and delete is a transaction of its own in the database
// library: a row is stored whole or not at all. The print buffer changes only
// after the row is stored, so a ticket that could not be stored leaves the
// buffer with the ticket it held.
#include "delivery/tickets/stored_tickets.h"

#include "delivery/printing/printer_driver.h"
#include "delivery/printing/printer_status.h"
#include "delivery/tickets/ticket_field_reads.h"
#include "delivery/tickets/ticket_formats.h"
#include "delivery/tickets/ticket_line_blocks.h"
#include "fields/access/field_utilities.h"
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "foundation/db/register_database.h"
#include "foundation/log/message_log.h"
#include "foundation/os/watchdog_credit.h"
#include "foundation/util/string_helpers.h"
#include "foundation/util/volume_and_date_texts.h"

#include <cstring>
#include <limits>
#include <mutex>

using namespace fieldread;

namespace {

constexpr uint16_t kTicketTable = 4;  // DLTicket in the register's catalogue
constexpr uint16_t kSaleNumberKey = 0;
constexpr uint16_t kDateTimeLineKey = 3;
constexpr uint32_t kWatchdogCredit = 5000;  // ms
constexpr int32_t kKeptSales = 7500;
constexpr unsigned kPrunedPerTicket = 10;
constexpr uint8_t kHighestFormat = 12;
constexpr uint8_t kFallbackFormat = 1;
constexpr uint8_t kNoPrinterDriver = 100;

// QVRKxNetStatus: the original ticket (kind 0) and the duplicate (kind 1),
// each with its request, printed and failed bits.
constexpr uint32_t kNetOriginalRequest = 0x00000001;
constexpr uint32_t kNetOriginalPrinted = 0x00000100;
constexpr uint32_t kNetOriginalFailed = 0x00010000;
constexpr uint32_t kNetDuplicateRequest = 0x00000002;
constexpr uint32_t kNetDuplicatePrinted = 0x00000200;
constexpr uint32_t kNetDuplicateFailed = 0x00020000;
constexpr uint32_t kPrinterPrintingTicket = 0x01;  // printer status: a delivery ticket prints

// A finish stamp "date time": the date, a blank at 8, the time.
constexpr std::size_t kStampLength = 17;
constexpr std::size_t kStampBlank = 8;
constexpr uint8_t kTicketDateFormat = 2;  // YY/MM/DD
constexpr uint8_t kTicketTimeFormat = 0;  // HH:MM:SS
constexpr uint8_t kHighestDateFormat = 2;
constexpr uint8_t kHighestTimeFormat = 1;

// The row's date and time from the delivery's finish stamp, in date format 2
// and time format 0; both stay empty when the stamp does not parse.
void FinishDateAndTime(DLTicketRecord* rec)
{
    FieldStorage finish{};
    if (!Read(QVRF_DeliveryFinish, &finish))
        return;
    char stamp[kStampLength + 1];
    (void)strncpy0(stamp, finish._Text, sizeof stamp);
    if (std::strlen(finish._Text) != kStampLength || stamp[kStampBlank] != ' ')
        return;
    const uint8_t dateFormat = Setting(QVRF_DateFormat, kHighestDateFormat, 0);
    const uint8_t timeFormat = Setting(QVRF_TimeFormat, kHighestTimeFormat, 0);
    stamp[kStampBlank] = '\0';
    const char* date = stamp;
    const char* time = stamp + kStampBlank + 1;
    if (!QVP02IsDate(dateFormat, date) || !QVP02IsTime(timeFormat, time))
        return;
    (void)strncpy0(rec->date, date, sizeof rec->date);
    (void)strncpy0(rec->time, time, sizeof rec->time);
    (void)QVP02DateToDate(dateFormat, rec->date, kTicketDateFormat);
    (void)QVP02TimeToTime(timeFormat, rec->time, kTicketTimeFormat);
}

// Deletes the current row and the rows after it in key order that have its
// sale number: false when a delete failed.
bool DeleteSale(uint16_t th, DLTicketRecord* row, int32_t sale)
{
    uint8_t rc = QVMDB_OK;
    do {
        if (QVMDBDeleteRec(th) != QVMDB_OK)
            return false;
        rc = QVMDBReadRecNX(th, row);
    } while (rc == QVMDB_OK && row->saleNumber == sale);
    return true;
}

// Deletes up to ten sale numbers outside the keep window (sale - 7499 to
// sale), the ones above the current sale first. A failure ends the pruning
// only: the new ticket is still stored.
void PruneTickets(uint16_t th, int32_t sale)
{
    const int64_t keepFrom = static_cast<int64_t>(sale) - kKeptSales;
    int32_t search = sale == std::numeric_limits<int32_t>::max() ? 0 : sale + 1;
    bool wrapped = search == 0;
    unsigned pruned = 0;
    DLTicketRecord row{};
    while (pruned < kPrunedPerTicket) {
        const uint8_t rc = QVMDBReadRecGE(th, kSaleNumberKey, &row, static_cast<int>(search));
        if (rc != QVMDB_OK && rc != QVMDB_NO_RECORD)
            return;
        (void)WDTkick(kWatchdogCredit);
        if (rc == QVMDB_NO_RECORD) {
            // Nothing above: the stale rows of the previous cycle are gone.
            if (search <= sale || wrapped)
                return;
            search = 0;
            wrapped = true;
            continue;
        }
        search = row.saleNumber;
        if (row.saleNumber > keepFrom && row.saleNumber <= sale)
            return;
        if (!DeleteSale(th, &row, row.saleNumber))
            return;
        ++pruned;
    }
}

// Deletes every row the read found while it matches: 0, or the failing
// call's code (10, no more rows, counts as success).
template <typename Matches>
uint8_t DeleteWhile(uint16_t th, DLTicketRecord* row, uint8_t rc, Matches matches)
{
    while (rc == QVMDB_OK && matches(*row)) {
        rc = QVMDBDeleteRec(th);
        if (rc == QVMDB_OK)
            rc = QVMDBReadRecNX(th, row);
    }
    return rc == QVMDB_NO_RECORD ? uint8_t{QVMDB_OK} : rc;
}

// The old rows the new one would collide with: the same sale number, and
// the same finish date and time.
uint8_t RemoveCollisions(uint16_t th, const DLTicketRecord& rec)
{
    DLTicketRecord row{};
    uint8_t rc = QVMDBReadRecGE(th, kSaleNumberKey, &row, static_cast<int>(rec.saleNumber));
    rc = DeleteWhile(th, &row, rc, [&](const DLTicketRecord& r) { return r.saleNumber == rec.saleNumber; });
    if (rc != QVMDB_OK)
        return rc;
    row = {};
    rc = QVMDBReadRecGE(th, kDateTimeLineKey, &row, rec.date, rec.time, 0);
    return DeleteWhile(th, &row, rc, [&](const DLTicketRecord& r) {
        return std::strcmp(r.date, rec.date) == 0 && std::strcmp(r.time, rec.time) == 0;
    });
}

// Printing through the register network's master rather than a local
// printer.
bool NetworkPrinting() { return QVRKxNetPrinter && (QVRKxNetMasterOnline || !PRNInstalled); }

// Requests the original ticket of the master. Under DBmutex.
void RequestNetworkOriginal()
{
    QVRKxNetStatus &= ~(kNetOriginalPrinted | kNetOriginalFailed);
    QVRKxNetStatus |= kNetOriginalRequest;
}

// Hands a ticket job to the local printer and commits the register-state
// word: REG_PRINTING tells whether the job was taken (a full queue takes
// none). The bit is set before the send, since the printer thread may end a
// short job, and clear the bit, before the send returns.
void QueueTicketJob(uint8_t format, uint8_t job)
{
    {
        std::lock_guard lock(DBmutex);
        IOBoardDataRW.registerState |= REG_PRINTING;
    }
    const bool taken = QueuePrinterJob(PrinterMessage{format, job, 0});
    std::lock_guard lock(DBmutex);
    if (!taken)
        IOBoardDataRW.registerState &= ~REG_PRINTING;
    (void)UpdateIOBoardDataRW();
}

// Closes the ticket: a final blank line, then every remaining slot empty.
void CloseTicket(DLTicketRecord* rec)
{
    AppendTicketLineWithin(rec, kTicketSlots, "%s", BlankLine);
    while (rec->lineNum < kTicketSlots)
        rec->lineText[rec->lineNum++][0] = '\0';
}

}  // namespace

uint8_t PrintDeliveryTicket()
{
    DeliveryTicketIX = Setting(QVRF_DeliveryTicket, kHighestFormat, kFallbackFormat);
    return PrintTicket[DeliveryTicketIX]();
}

uint8_t PrepareDLTicketTable(uint16_t* th, DLTicketRecord* rec)
{
    (void)WDTkick(kWatchdogCredit);
    uint8_t rc = QVMDBCreateOpenTable(kTicketTable, th);
    if (rc != QVMDB_OK)
        return rc;
    FieldStorage sale{};
    if (!ReadOrDefault(QVRF_SaleNumber, &sale))
        sale._sLong = 0;
    rec->saleNumber = sale._sLong;
    rec->date[0] = rec->time[0] = '\0';
    FinishDateAndTime(rec);

    PruneTickets(*th, rec->saleNumber);
    rc = RemoveCollisions(*th, *rec);
    if (rc != QVMDB_OK) {
        (void)QVMDBCloseTable(*th);
        return rc;
    }
    rec->lineNum = 0;
    {
        // The look-up shows the new sale; the number is committed with the
        // record's next change.
        std::lock_guard lock(DBmutex);
        SystemDataRW.displayedSaleNumber = rec->saleNumber;
    }
    (void)WDTkick(kWatchdogCredit);
    return QVMDB_OK;
}

uint8_t StoreDeliveryTicket(const char* numberFormat, TicketComposer compose)
{
    DLTicketRecord rec{};
    uint16_t th = 0;
    uint8_t rc = PrepareDLTicketTable(&th, &rec);
    if (rc != QVMDB_OK)
        return rc;

    // The body leaves room for the fault notice and the final blank line.
    const uint8_t reserved = 1 + (TicketFaultNoticeApplies() ? 2 : 0);
    LimitTicketBody(kTicketSlots - reserved);
    rc = compose(th, &rec);
    const unsigned dropped = TicketLinesDropped();
    LimitTicketBody(kTicketSlots);
    if (rc != 0) {
        (void)QVMDBCloseTable(th);
        return rc;
    }
    if (dropped != 0)
        message_log_add_warning_printf(__FILE__, __LINE__, __func__,
                                       "The delivery ticket of sale %ld had %u lines more than fit; they were dropped.",
                                       static_cast<long>(rec.saleNumber), dropped);
    CloseTicket(&rec);

    rc = QVMDBCreateRec(th, &rec);
    const uint8_t closed = QVMDBCloseTable(th);
    if (rc == QVMDB_OK)
        rc = closed;
    if (rc != QVMDB_OK)
        return rc;
    if (numberFormat != nullptr) {
        std::lock_guard lock(DBmutex);
        (void)strncpy0(NVSRAM.deliveryTicketLine, numberFormat, sizeof NVSRAM.deliveryTicketLine);
    }
    return StartDeliveryTicketPrint(rec.saleNumber);
}

uint8_t StartDeliveryTicketPrint(int32_t saleNumber)
{
    if (const uint8_t rc = LoadDeliveryTicket(saleNumber); rc != QVMDB_OK)
        return rc;
    if ((!PrinterConnected && !QVRKxNetPrinter) || (!QVRKxNetPrinter && !PRNInstalled) || QVRKxNetSlaveTicket)
        return 0;
    if (NetworkPrinting()) {
        std::lock_guard lock(DBmutex);
        RequestNetworkOriginal();
        IOBoardDataRW.registerState |= REG_PRINTING;
        (void)UpdateIOBoardDataRW();
    } else {
        QueueTicketJob(DeliveryTicketIX, PRN_JOB_ORIGINAL_TICKET);
    }
    message_log_add_system_printf("%s(), Begin printing delivery ticket.", __func__);
    return 0;
}

uint8_t PrintLastDeliveryTicket()
{
    const int status = ReadPrinterStatus(false, false);
    if (status > 0 && (status & kPrinterPrintingTicket) != 0)
        return 0;
    if (NetworkPrinting()) {
        message_log_add_system_printf("%s(), Begin reprinting delivery ticket.", __func__);
        std::lock_guard lock(DBmutex);
        if (IOBoardDataRW.registerState & REG_TICKET_PENDING) {
            RequestNetworkOriginal();
        } else {
            QVRKxNetStatus &= ~(kNetDuplicatePrinted | kNetDuplicateFailed);
            QVRKxNetStatus |= kNetDuplicateRequest | kNetOriginalPrinted;
        }
        IOBoardDataRW.registerState |= REG_PRINTING;
        return 0;
    }
    if (!PrinterConnected)
        return 0;
    if (!PRNInstalled)
        return kNoPrinterDriver;
    const uint8_t format = Setting(QVRF_DeliveryTicket, kHighestFormat, kFallbackFormat);
    bool pending = false;
    {
        std::lock_guard lock(DBmutex);
        pending = (IOBoardDataRW.registerState & REG_TICKET_PENDING) != 0;
    }
    message_log_add_system_printf("%s(), Begin reprinting delivery ticket.", __func__);
    QueueTicketJob(format, pending ? PRN_JOB_ORIGINAL_TICKET : PRN_JOB_DUPLICATE_TICKET);
    return 0;
}

uint8_t PrintNoTicket()
{
    std::lock_guard lock(DBmutex);
    if (IOBoardDataRW.Header.crcError == 0) {
        IOBoardDataRW.registerState &= ~(REG_TICKET_PENDING | REG_PRINTING);
        (void)UpdateIOBoardDataRW();
    }
    return 0;
}
