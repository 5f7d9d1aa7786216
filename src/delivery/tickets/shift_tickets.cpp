// The shift ticket, which closes a shift: its start and finish, per product
// the shift and total quantities and the deliveries, and the tank
// inventories; in the standard layout (English, French for format 6, the
// bilingual unit line for formats 5 and 7) or that of format 8. Printing it,
// or closing the shift without a ticket, clears the shift totals.
//
// A shift that is closed without failure starts again at the ticket's finish
// time. The totals are cleared by the printer thread when the ticket's job
// ends (always for job 4, only when every line went out for job 5), never
// while a delivery is open: a clear due then waits until that delivery's
// bookkeeping is done.
#include "delivery/tickets/calibration_tickets.h"

#include "delivery/printing/printer_driver.h"
#include "delivery/printing/printer_internal.h"
#include "delivery/printing/printer_status.h"
#include "delivery/tickets/slot_ticket.h"
#include "delivery/tickets/ticket_format_parts.h"
#include "delivery/tickets/ticket_texts.h"
#include "fields/access/field_side_effects.h"
#include "fields/access/field_utilities.h"
#include "fields/access/record_selection.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "foundation/log/message_log.h"
#include "foundation/util/string_helpers.h"

#include <atomic>
#include <cstring>
#include <mutex>

using namespace slotticket;

namespace {

constexpr uint8_t kNoPrinterDriver = 100;
constexpr uint8_t kPending = 96;
constexpr uint8_t kDeliveryActive = 120;
constexpr uint8_t kBadFormat = 113;
// The one activation failure after which ClearShiftTotals still clears the product.
constexpr uint8_t kBoardNotTold = 210;
constexpr uint8_t kYes = 0;
constexpr uint8_t kNo = 1;
constexpr uint8_t kHighestFormat = 12;
constexpr uint8_t kFallbackFormat = 1;
constexpr uint8_t kVardelFormat = 8;
constexpr unsigned kShiftKind = 2;
constexpr uint8_t kProducts = 16;
constexpr uint8_t kHighestProductType = 7;
constexpr uint8_t kHighestInventoryDecimals = 3;
// The 17 columns of a printed stamp and the terminating zero.
constexpr std::size_t kStampSize = 18;

// The shift texts, by column: formats 0-4 and 8-12, formats 5 and 7, format 6.
enum ShiftText : unsigned {
    // The order must match the strings in each row of ShiftTicketFormat; kShiftTexts stays last,
    // since it is the row length.
    kShiftStart,
    kShiftFinish,
    kUnitID,
    kProductNumber,
    kShiftNet,
    kShiftGross,
    kTotalNet,
    kTotalGross,
    kDeliveries,
    kTankInventory,
    kShiftTotal,
    kShiftTexts
};
// The builders pass the same arguments whichever row is in use, so a text must take the same
// conversions in the same order in all three rows. Each %*s takes an int width before its string,
// and the deliveries text takes an unsigned long.
const char* const ShiftTicketFormat[3][kShiftTexts] = {
    {"SHIFT START       %*s\r\n", "SHIFT FINISH      %*s\r\n", "UNIT ID                  %*s\r\n",
     "PRODUCT NUMBER %2s        %10s\r\n", " SHIFT NET    %*s %s\r\n", " SHIFT GROSS  %*s %s\r\n",
     " TOTAL NET    %*s %s\r\n", " TOTAL GROSS  %*s %s\r\n", " DELIVERIES             %10lu\r\n", "TANK INVENTORY\r\n",
     " SHIFT TOTAL  %*s %s\r\n"},
    {"SHIFT START       %*s\r\n", "SHIFT FINISH      %*s\r\n", "TRUCK/CAMION             %*s\r\n",
     "PRODUCT NUMBER %2s        %10s\r\n", " SHIFT NET    %*s %s\r\n", " SHIFT GROSS  %*s %s\r\n",
     " TOTAL NET    %*s %s\r\n", " TOTAL GROSS  %*s %s\r\n", " NUMBER OF DELIVERIES   %10lu\r\n", "TANK INVENTORY\r\n",
     " SHIFT TOTAL  %*s %s\r\n"},
    {"DEBUT DE QUART    %*s\r\n", "FIN DE QUART      %*s\r\n", "NO# UNITE                %*s\r\n",
     "NUMERO PRODUIT %2s        %10s\r\n", " QUART NET    %*s %s\r\n", " QUART BRUT   %*s %s\r\n",
     " TOTAL NET    %*s %s\r\n", " TOTAL BRUT   %*s %s\r\n", " LIVRAISON              %10lu\r\n",
     "INVENTAIRE DES RESERVOIRS\r\n", " QUART TOTAL  %*s %s\r\n"},
};

// Picks the row for a ticket format: 6 gives row 2, 5 and 7 give row 1, and everything else, such
// as 0 or 12, gives row 0.
const char* const* ShiftTexts(uint8_t format)
{
    if (format == 6)
        return ShiftTicketFormat[2];
    return ShiftTicketFormat[format == 5 || format == 7 ? 1 : 0];
}

// The working text both layouts share. It is zeroed for each ticket and copied whole into the
// print area, so no line of a longer earlier ticket can remain behind the new one.
char ShiftText_[SHIFT_TICKET_LINES][kSlotSize];
// Set when a clear came due during a delivery. It is atomic because RunDueShiftTotalsClear looks
// at it without taking the mutex.
std::atomic<bool> ShiftClearDue{false};

// What both layouts read first: whether a ticket is required and the shift's
// finish time.
struct ShiftStart {
    uint8_t ticketRequired = kYes;
    // Stays empty when the clock cannot be read.
    char finish[kStampSize] = "";
};

// Takes the finish time once, so that the time printed as this shift's finish is the same one
// FinishShiftTicket stores as the next shift's start. A failed clock read is kept in reads and
// comes out as the ticket's result.
ShiftStart BeginShiftTicket(Reads& reads)
{
    ShiftStart start;
    start.ticketRequired = reads.setting(QVRF_TicketRequired, 1, kYes);
    char stamp[32] = "";
    const uint8_t rc = GetDateTime(stamp);
    reads.keep(rc);
    if (rc == fieldrc::Ok)
        (void)strncpy0(start.finish, stamp, sizeof start.finish);
    return start;
}

void StoreShiftStart(const char* finish)
{
    // FinishShiftTicket gets here with DBmutex already held by the builder, so the mutex has to
    // stay one that its own thread can lock again.
    std::lock_guard lock(DBmutex);
    // Zeroed first so that a shorter stamp leaves no characters of the old one in the record.
    std::memset(SystemDataRW.shiftStart, 0, sizeof SystemDataRW.shiftStart);
    (void)strncpy0(SystemDataRW.shiftStart, finish, sizeof SystemDataRW.shiftStart);
    (void)UpdateSystemDataRW();
}

// Steps 2 to 4: 0 and the format to build a ticket, or the result.
bool CanBuild(Reads& reads, const ShiftStart& start, uint8_t* format, uint8_t* rc)
{
    *rc = 0;
    const bool printer = PrinterConnected || QVRKxNetPrinter;
    // A printer that is not ready matters only when no ticket is required: the shift then closes
    // without one. A required ticket goes on and is queued in spite of that status. With no
    // printer at all and a ticket required, nothing is cleared and the result is 0.
    if (!printer || (start.ticketRequired == kNo && (PRNstatus.load() & PRN_NOT_READY))) {
        if (start.ticketRequired == kNo) {
            // The shift closes without a ticket.
            reads.keep(ClearShiftTotals());
            StoreShiftStart(start.finish);
            *rc = reads.result;
        }
        return false;
    }
    // The local driver is needed only when the ticket does not go through the network master.
    if (!QVRKxNetPrinter && !PRNInstalled) {
        *rc = kNoPrinterDriver;
        return false;
    }
    // Tested before anything is composed, because FinishShiftTicket overwrites the one print area
    // for shift tickets.
    if (PRNpending.load() & PRN_SHIFT_TICKET) {
        *rc = kPending;
        return false;
    }
    // The format is read again here without a fallback: a failed read ends the ticket with its
    // code, and a stored 13 ends it with 113, instead of printing in some other format.
    FieldStorage value{};
    if (!reads.read(QVRF_DeliveryTicket, &value)) {
        *rc = reads.result;
        return false;
    }
    if (value._Byte > kHighestFormat) {
        *rc = kBadFormat;
        return false;
    }
    *format = value._Byte;
    return true;
}

// Step 6: whether any product had deliveries in this shift.
bool AnyDeliveries(Reads& reads)
{
    bool any = false;
    // Stops at the first product with deliveries, or at the first that cannot be activated; the
    // products after that one are then not looked at.
    for (uint8_t product = 0; product < kProducts && !any; ++product) {
        const uint8_t activated = UseProductNumber(product, true);
        if (activated != fieldrc::Ok) {
            reads.keep(activated);
            break;
        }
        any = reads.number(QVRF_ShiftDeliveries) != 0;
    }
    // The loop leaves some other product active however it ends, so the default is restored on
    // every path.
    reads.keep(UseDefaultProduct());
    return any;
}

// Has to run before FinishShiftTicket, which replaces the stored shift start with this ticket's
// finish time.
void StampLines(SlotText& text, Reads& reads, const char* const* texts, const ShiftStart& start)
{
    char shiftStart[65];
    reads.text(QVRF_ShiftStart, shiftStart, sizeof shiftStart);
    text.tableLine(texts[kShiftStart], 17, shiftStart);
    text.tableLine(texts[kShiftFinish], 17, start.finish);
}

// Adds two lines per tank, or nothing when the tank count is 0 or cannot be read. It leaves the
// last tank's product active, so the caller has to restore the default product afterwards.
void TankLines(SlotText& text, Reads& reads, const char* const* texts, const char* unit)
{
    FieldStorage tanks{}, decimals{}, remembered{};
    if (!reads.read(QVRF_NumberOfTanks, &tanks) || tanks._Byte == 0)
        return;
    const bool decimalsKnown = reads.read(QVRF_InventoryDecimals, &decimals);
    // The loop below moves the tank index, so it is remembered first; if it cannot be read, the
    // tanks are left out, as there would be nothing to restore.
    const bool indexKnown = reads.read(QVRF_TankIndex, &remembered);
    if (!decimalsKnown || !indexKnown || decimals._Byte > kHighestInventoryDecimals)
        return;
    text.line("%s", "\r\n");
    text.tableLine(texts[kTankInventory]);
    for (uint8_t tank = 0; tank < tanks._Byte; ++tank) {
        FieldStorage ix{};
        ix._Byte = tank;
        const uint8_t selected = SetFieldValue(QVRF_TankIndex, &ix, true, false);
        // This and the other failures in the loop break rather than return, so that the remembered
        // tank index is still put back.
        if (selected != fieldrc::Ok) {
            reads.keep(selected);
            break;
        }
        FieldStorage name{}, inventory{}, product{};
        // A tank or product name that cannot be read prints as blanks and is not counted as a
        // failure, whereas an unreadable inventory or product number ends the list.
        const bool named = GetFieldValue(QVRF_TankName, &name, false) == fieldrc::Ok;
        if (!reads.read(QVRF_TankInventory, &inventory) || !reads.read(QVRF_TankProduct, &product))
            break;
        // The product name read below is that of the active product, so the tank's own product has
        // to be activated first.
        const uint8_t activated = UseProductNumber(product._List, true);
        if (activated != fieldrc::Ok) {
            reads.keep(activated);
            break;
        }
        FieldStorage productName{};
        const bool productNamed = GetFieldValue(QVRF_ProductName, &productName, false) == fieldrc::Ok;
        name._Text[sizeof name._Text - 1] = productName._Text[sizeof productName._Text - 1] = '\0';
        const ticketformat::VolumeText quantity(inventory._Volume, decimals._Byte);
        // Each of the two lines is laid out for 35 columns (1 + 22 + 12 here, 2 + 18 + 8 + 7
        // below); with the line end and the terminating zero that fills a 38-byte slot exactly.
        text.line(" %-*s%12s\r\n", 22, named ? name._Text : "", quantity.text);
        text.line("  %-*s        %7s\r\n", 18, productNamed ? productName._Text : "", unit);
    }
    (void)SetFieldValue(QVRF_TankIndex, &remembered, true, false);
}

// Steps 11 and 12.
uint8_t FinishShiftTicket(SlotText& text, Reads& reads, const ShiftStart& start, uint8_t format, const char* builder)
{
    // After any failed read the old shift start is kept; the ticket is still queued, and the code
    // is returned at the end.
    if (reads.result == 0)
        StoreShiftStart(start.finish);
    text.terminate();
    // The text must be in the print area before the job is queued, as the printer thread may take
    // the job at once.
    StorePrintArea(&NVSRAM.shiftTicketStatus, NVSRAM.shiftTicket, ShiftText_, sizeof ShiftText_);
    // The job number carries the setting to the printer thread, where it decides on what condition
    // the shift totals are cleared.
    const uint8_t job = start.ticketRequired == kYes ? PRN_JOB_SHIFT_TICKET_REQUIRED : PRN_JOB_SHIFT_TICKET;
    if (!QueueTicket(job, format, PRN_SHIFT_TICKET, kShiftKind))
        return kPending;
    message_log_add_system_printf("%s(), Begin printing shift ticket.", builder);
    return reads.result;
}

// Lists the products by deliveries, then the tanks. The default product is restored before
// FinishShiftTicket, so that a failure to do so also counts in the result.
uint8_t PrintStandardShiftTicket()
{
    // Comes before CanBuild, which may itself clear the shift totals and must not do so during a
    // delivery.
    if (DeliveryOpen())
        return kDeliveryActive;
    Reads reads;
    const ShiftStart start = BeginShiftTicket(reads);
    uint8_t format = kFallbackFormat;
    uint8_t rc = 0;
    if (!CanBuild(reads, start, &format, &rc))
        return rc;
    const Quantities q(reads, format);
    const char* const* texts = ShiftTexts(format);
    std::memset(ShiftText_, 0, sizeof ShiftText_);
    SlotText text(ShiftText_, SHIFT_TICKET_LINES);
    // Held until the ticket is queued: the product loops and TankLines switch the active product,
    // which other users of the mutex must not see.
    std::lock_guard lock(DBmutex);
    const bool printAll = !AnyDeliveries(reads);
    StampLines(text, reads, texts, start);
    char unitID[65];
    reads.text(QVRF_UnitID, unitID, sizeof unitID);
    text.tableLine(texts[kUnitID], 10, unitID);
    text.line("%s", "\r\n");
    for (uint8_t product = 0; product < kProducts; ++product) {
        const uint8_t activated = UseProductNumber(product, true);
        if (activated != fieldrc::Ok) {
            reads.keep(activated);
            break;
        }
        const int32_t deliveries = reads.number(QVRF_ShiftDeliveries);
        const double factor = reads.real(QVRF_kFactor);
        // In a shift with deliveries, a product without any is left out. In a shift with none at
        // all, every product with a nonzero factor is listed, so the ticket still shows the
        // totalisers.
        if (deliveries == 0 && !(printAll && factor != 0.0))
            continue;
        const uint8_t productType = reads.index(QVRF_ProductType, kHighestProductType, kProductTypeFallback);
        text.tableLine(texts[kProductNumber], CalibrationText[product],
                       TicketText(ProductTypeText, format, productType));
        QuantityLine(text, texts[kShiftNet], reads.number(QVRF_NetShift), q);
        QuantityLine(text, texts[kShiftGross], reads.number(QVRF_GrossShift), q);
        QuantityLine(text, texts[kTotalNet], reads.number(QVRF_NetTotalizer), q);
        QuantityLine(text, texts[kTotalGross], reads.number(QVRF_GrossTotalizer), q);
        // Narrowed to 32 bits first: where long has 64 bits, a count read as -1 would otherwise
        // print 20 digits instead of 4294967295, which fits the 10 columns.
        text.tableLine(texts[kDeliveries], static_cast<unsigned long>(static_cast<uint32_t>(deliveries)));
    }
    TankLines(text, reads, texts, q.unit);
    reads.keep(UseDefaultProduct());
    return FinishShiftTicket(text, reads, start, format, __func__);
}

// Chooses products by name, not by deliveries: a named product is listed even with a count of 0,
// an unnamed one is left out. It prints the gross shift quantity only and no tanks.
uint8_t PrintVardelShiftTicket()
{
    if (DeliveryOpen())
        return kDeliveryActive;
    Reads reads;
    const ShiftStart start = BeginShiftTicket(reads);
    uint8_t format = kFallbackFormat;
    uint8_t rc = 0;
    if (!CanBuild(reads, start, &format, &rc))
        return rc;
    const Quantities q(reads, format);
    const char* const* texts = ShiftTexts(format);
    std::memset(ShiftText_, 0, sizeof ShiftText_);
    SlotText text(ShiftText_, SHIFT_TICKET_LINES);
    std::lock_guard lock(DBmutex);
    (void)AnyDeliveries(reads);
    StampLines(text, reads, texts, start);
    text.line("%s", "\r\n");
    for (uint8_t product = 0; product < kProducts; ++product) {
        const uint8_t activated = UseProductNumber(product, true);
        if (activated != fieldrc::Ok) {
            reads.keep(activated);
            break;
        }
        char name[65];
        reads.text(QVRF_ProductName, name, sizeof name);
        if (name[0] == '\0')
            continue;
        // Product 0 prints as METER A, product 15 as METER P.
        text.line("METER %c   %.25s\r\n", 'A' + product, name);
        text.tableLine(texts[kDeliveries],
                       static_cast<unsigned long>(static_cast<uint32_t>(reads.number(QVRF_ShiftDeliveries))));
        QuantityLine(text, texts[kShiftTotal], reads.number(QVRF_GrossShift), q);
        text.line("%s", "\r\n");
    }
    reads.keep(UseDefaultProduct());
    return FinishShiftTicket(text, reads, start, format, __func__);
}

}  // namespace

uint8_t PrintShiftTicket()
{
    Reads reads;
    // Only chooses the layout here; the builder takes the format it prints in from CanBuild.
    DeliveryTicketIX = reads.setting(QVRF_DeliveryTicket, kHighestFormat, kFallbackFormat);
    return DeliveryTicketIX == kVardelFormat ? PrintVardelShiftTicket() : PrintStandardShiftTicket();
}

uint8_t ClearShiftTotals()
{
    std::lock_guard lock(DBmutex);
    uint8_t result = 0;
    for (uint8_t product = 0; product < kProducts; ++product) {
        const uint8_t activated = UseProductNumber(product, true);
        if (activated != fieldrc::Ok)
            result = activated;
        // With code 210 the product is cleared and the code still returned; any other failure
        // skips the product, whose totals then stay, and the loop goes on to the next.
        if (activated != fieldrc::Ok && activated != kBoardNotTold)
            continue;
        FieldStorage zero{};
        // Each step runs only if the one before succeeded, so a failure at the delivery count
        // leaves that product's gross and net untouched.
        uint8_t rc = UpdateDelsThisShift(&zero, false, false);
        if (rc == fieldrc::Ok)
            rc = UpdateGrossShift(&zero, false, false);
        if (rc == fieldrc::Ok)
            rc = UpdateNetShift(&zero, true, false);
        if (rc != fieldrc::Ok)
            result = rc;
    }
    const uint8_t restored = UseDefaultProduct();
    if (restored != fieldrc::Ok)
        result = restored;
    return result;
}

// The delivery test and the clear share one hold of the mutex, which ClearShiftTotals locks again.
void ClearShiftTotalsAfterTicket()
{
    std::lock_guard lock(DBmutex);
    if (IOBoardDataRW.registerState & REG_DELIVERY_ACTIVE) {
        ShiftClearDue = true;
        return;
    }
    // Reset here too when a later ticket's clear gets through directly, so that an earlier
    // postponed one does not run a second time.
    ShiftClearDue = false;
    (void)ClearShiftTotals();
}

void RunDueShiftTotalsClear()
{
    // Goes back through the delivery test, so if another delivery is already active the clear
    // simply stays due.
    if (ShiftClearDue.load())
        ClearShiftTotalsAfterTicket();
}
