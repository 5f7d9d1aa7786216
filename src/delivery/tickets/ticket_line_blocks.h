// The line blocks of the delivery tickets: the pieces a ticket format is
// assembled from. Each block reads the fields it needs (falling back as
// delivery/tickets/ticket_field_reads.h tells), decides whether it prints, and
// appends finished lines to the DLTicketRecord being composed: one line per
// slot, lineText[lineNum], then lineNum counts up.
//
// A line is 35 printable characters and "\r\n" unless a block says
// otherwise; a blank line is "\r\n". A line that a wider text made longer
// than 37 bytes is cut to its first 35 characters and keeps its "\r\n".
//
// The blocks take the handle of the open ticket table (unused) and the record;
// they return 0. The language of the labels and units is that of the ticket
// format in force (DeliveryTicketIX), except where a block is handed a format.
//
// The ticket's slots are shared between its body and its end: the storing
// frame sets how many slots the body may fill (LimitTicketBody), so that the
// fault notice and the final blank line always fit; body lines past that are
// dropped and counted. The fault notice itself (DTAppendErrorText without
// details) may fill every slot but the last.
#pragma once

#include "foundation/db/register_table_records.h"

#include <cstddef>
#include <cstdint>

inline constexpr uint8_t kTicketSlots = 82;
inline constexpr std::size_t kTicketSlotSize = 38;
inline constexpr char BlankLine[] = "\r\n";

// Appends one formatted line to the body of the ticket.
void AppendTicketLine(DLTicketRecord* rec, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Appends one line that may use every slot up to `slots`.
void AppendTicketLineWithin(DLTicketRecord* rec, uint8_t slots, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// Sets how many slots the body may fill (kTicketSlots when no ticket is being
// stored) and restarts the count of dropped lines.
void LimitTicketBody(uint8_t slots);
// Body lines dropped since the last LimitTicketBody.
unsigned TicketLinesDropped();
// True when a fault row applies that DTAppendErrorText would report on a
// ticket: the fault notice will be printed.
bool TicketFaultNoticeApplies();

uint8_t PrintHeaderText(uint16_t th, DLTicketRecord* rec);
uint8_t PrintFooterText(uint16_t th, DLTicketRecord* rec);
uint8_t PrintDeliveryPrompt(uint16_t th, DLTicketRecord* rec);
uint8_t PrintEndDeliveryPrompt(uint16_t th, DLTicketRecord* rec);
uint8_t PrintCustomerID(uint16_t th, DLTicketRecord* rec);
uint8_t PrintAverageFlowRate(uint16_t th, DLTicketRecord* rec, uint8_t decimals, uint8_t volumeUnit);
uint8_t PrintAverageTemperature(uint16_t th, DLTicketRecord* rec);
uint8_t PrintAverageDensity(uint16_t th, DLTicketRecord* rec);
uint8_t PrintMass(uint16_t th, DLTicketRecord* rec, uint8_t decimals);
uint8_t PrintAnalogPortValues(uint16_t th, DLTicketRecord* rec);
uint8_t PrintSDXAnalogPortValues(uint16_t th, DLTicketRecord* rec);
uint8_t PrintPricing(uint16_t th, DLTicketRecord* rec, uint8_t volumeUnit);
uint8_t PrintSmartPumpState(uint16_t th, DLTicketRecord* rec);
uint8_t PrintMultipleDeliveriesAtSite(uint16_t th, DLTicketRecord* rec, uint8_t format);
// The fault lines in the label set of `format`: with printDetails a blank line
// and every applying row of the fault table; without (every delivery
// ticket) a blank line and the one fault notice, label 38.
uint8_t DTAppendErrorText(uint16_t th, DLTicketRecord* rec, uint8_t format, bool printDetails);

// The same fault lines into a plain array of 38-byte slots holding
// *lineCount lines, never past maxLines.
uint8_t AppendErrorText(char (*lines)[kTicketSlotSize], uint16_t* lineCount, uint16_t maxLines, uint8_t format,
                        bool printDetails);

// The text of the current smart-pump state into text (size bytes with the
// terminator; empty when the state cannot be read); the state read's result.
uint8_t GetSmartPumpText(char* text, std::size_t size);

// The price a ticket prints: the unit price (the price including taxes when
// one is set, else the price per unit), the currency (field 304, else its
// default, else "$") and the decimals of a price (field 266; 4 when
// unreadable or above 9). False when the unit price is 0: a ticket prints no
// price then.
struct TicketPrice {
    double unitPrice = 0.0;
    bool includesTaxes = false;
    char currency[4] = "";
    int decimals = 4;
};
bool ReadTicketPrice(TicketPrice* price);

// The unit text of a flow rate, "GAL/MIN": the short volume unit and the time
// base of field 41 in the language of `format`, cut to 8 characters.
void FlowRateUnitText(uint8_t format, uint8_t volumeUnit, char (&text)[9]);
