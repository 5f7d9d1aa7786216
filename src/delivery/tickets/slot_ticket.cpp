// The calibration and shift tickets' shared composition (delivery/tickets/slot_ticket.h).
#include "delivery/tickets/slot_ticket.h"

#include "delivery/printing/printer_driver.h"
#include "delivery/printing/printer_internal.h"
#include "delivery/tickets/ticket_format_parts.h"
#include "delivery/tickets/ticket_texts.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "foundation/util/string_helpers.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace slotticket {

namespace {

// Width shared by the number and its unit name: a unit of 6 letters leaves the number 13
// characters, so right edges line up whatever the unit.
constexpr int kQuantityColumn = 19;
constexpr uint8_t kHighestDecimals = 3;
constexpr uint8_t kFallbackDecimals = 1;
constexpr uint8_t kHighestVolumeUnit = 8;

}  // namespace

SlotText::SlotText(char (*lines)[kSlotSize], uint16_t slots)
    : lines_(lines)
    , slots_(slots)
{ }

void SlotText::line(const char* format, ...)
{
    // Keeps the last slot free for the terminator: with 3 slots, lines go into slots 0 and 1 and a
    // third is dropped silently.
    if (count_ + 1 >= slots_)
        return;
    va_list args;
    va_start(args, format);
    (void)std::vsnprintf(lines_[count_], kSlotSize, format, args);
    va_end(args);
    ++count_;
}

// Unlike line(), this has no compile-time format check, so the caller must pass arguments that
// match the table's format.
void SlotText::tableLine(const char* format, ...)
{
    if (count_ + 1 >= slots_)
        return;
    va_list args;
    va_start(args, format);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    (void)std::vsnprintf(lines_[count_], kSlotSize, format, args);
#pragma GCC diagnostic pop
    va_end(args);
    ++count_;
}

void SlotText::terminate()
{
    // count_ does not advance, so a line added later overwrites this empty slot and terminate()
    // must be called again.
    if (count_ < slots_)
        std::memset(lines_[count_], 0, kSlotSize);
}

bool Reads::read(uint16_t field, FieldStorage* value)
{
    const uint8_t rc = GetFieldValue(field, value, false);
    // keep() ignores 0, so a later successful read does not erase an earlier failure.
    keep(rc);
    return rc == fieldrc::Ok;
}

uint8_t Reads::index(uint16_t field, uint8_t highest, uint8_t fallback)
{
    FieldStorage value{};
    if (!read(field, &value) || value._Byte > highest)
        return fallback;
    return value._Byte;
}

// Only the first read reaches result; a failure of the default's read is not kept. With highest 3,
// a stored 5 is passed over for the default, and result stays as it was.
uint8_t Reads::setting(uint16_t field, uint8_t highest, uint8_t fallback)
{
    FieldStorage value{};
    if (read(field, &value) && value._Byte <= highest)
        return value._Byte;
    FieldStorage byDefault{};
    if (GetDefaultFieldValue(field, &byDefault) == fieldrc::Ok && byDefault._Byte <= highest)
        return byDefault._Byte;
    return fallback;
}

int32_t Reads::number(uint16_t field)
{
    // A failed read and a stored zero both give 0; only result tells them apart.
    FieldStorage value{};
    return read(field, &value) ? value._sLong : 0;
}

double Reads::real(uint16_t field)
{
    FieldStorage value{};
    return read(field, &value) ? value._fFloat : 0.0;
}

void Reads::text(uint16_t field, char* out, std::size_t size)
{
    // size must be at least 1, since the failure path writes out[0] unchecked.
    FieldStorage value{};
    if (!read(field, &value)) {
        out[0] = '\0';
        return;
    }
    // Ends the text inside the field storage, so the copy cannot run past it when the field is
    // full.
    value._Text[sizeof value._Text - 1] = '\0';
    (void)strncpy0(out, value._Text, size);
}

Quantities::Quantities(Reads& reads, uint8_t format)
{
    decimals = reads.setting(QVRF_DecimalDigits, kHighestDecimals, kFallbackDecimals);
    // Must precede the unit look-up, which uses volumeUnit as its index.
    volumeUnit = reads.index(QVRF_VolumeUOM, kHighestVolumeUnit, kVolumeUnitFallback);
    unit = TicketText(QtyUOMTextP, format, volumeUnit);
}

void QuantityLine(SlotText& text, const char* format, int32_t quantity, uint8_t decimals, const char* unit)
{
    const ticketformat::VolumeText volume(quantity, decimals);
    // The cast keeps the subtraction signed. The format takes width, number and unit in this
    // order, the width being an int as "*" requires.
    const int width = kQuantityColumn - static_cast<int>(std::strlen(unit));
    text.tableLine(format, width, volume.text, unit);
}

void QuantityLine(SlotText& text, const char* format, int32_t quantity, const Quantities& q)
{
    QuantityLine(text, format, quantity, q.decimals, q.unit);
}

void StorePrintArea(uint8_t* state, void* area, const void* text, std::size_t size)
{
    // Held over both state changes and the copy, so a reader that takes DBmutex finds the area
    // either before or after the update.
    std::lock_guard lock(DBmutex);
    *state = 1;
    std::memcpy(area, text, size);
    *state = 2;
}

bool QueueTicket(uint8_t job, uint8_t format, uint8_t pendingBit, unsigned kind)
{
    // On the network path no pending bit is set, and true means only that the request was made.
    if (PrintingThroughNetwork()) {
        RequestPausingNetworkPrint(kind);
        return true;
    }
    // The bit is set before the job is queued: a short job may end, and clear
    // it, before the send returns.
    PRNpending |= pendingBit;
    if (QueuePrinterJob(PrinterMessage{format, job, 0}))
        return true;
    // Takes back just this ticket's bit after a refused job; the bits of other tickets stay set.
    PRNpending &= static_cast<uint8_t>(~pendingBit);
    return false;
}

bool DeliveryOpen()
{
    // The answer holds for the moment of the read; the lock is released on return.
    std::lock_guard lock(DBmutex);
    return (IOBoardDataRW.registerState & REG_DELIVERY_ACTIVE) != 0;
}

}  // namespace slotticket
