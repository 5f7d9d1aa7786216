// The parts the ticket formatters share (delivery/tickets/ticket_format_parts.h).
#include "delivery/tickets/ticket_format_parts.h"

#include "delivery/tickets/stored_tickets.h"
#include "delivery/tickets/ticket_field_reads.h"
#include "delivery/tickets/ticket_line_blocks.h"
#include "delivery/tickets/ticket_texts.h"
#include "fields/access/register_product_accessors.h"
#include "fields/field_numbers.h"
#include "foundation/util/string_helpers.h"
#include "foundation/util/volume_and_date_texts.h"

#include <cstdio>
#include <cstring>

using namespace fieldread;

namespace ticketformat {

namespace {

// Reads the settings the ticket formats are composed from, derives which lines they show and
// appends the lines several formats print alike. A composer takes one Settings from ReadSettings
// and passes it to the line functions; these read the quantities and texts from the register as
// they go and hand each line to AppendTicketLine. DeliveryTicketIX picks the labels and units, so
// it must stand at the format in force before the settings are read.
constexpr uint8_t kHighestDecimals = 3;
constexpr uint8_t kFallbackDecimals = 1;
constexpr uint8_t kHighestVolumeUnit = 8;
constexpr uint8_t kHighestCompType = 10;
constexpr uint8_t kHighestProductType = 7;
constexpr uint8_t kHighestProduct = 15;
constexpr int kProductCodeWidth = 5;
constexpr int kProductNameWidth = 18;

}  // namespace

Settings ReadSettings(bool readPrintParameter)
{
    Settings s;
    s.decimals = Setting(QVRF_DecimalDigits, kHighestDecimals, kFallbackDecimals);
    const uint8_t netForReference = YesNo(QVRF_NetForReferenceOnly);
    s.volumeUnit = Index(QVRF_VolumeUOM, kHighestVolumeUnit, kVolumeUnitFallback);
    const uint8_t grossAndParameter = YesNo(QVRF_PrintGrossAndParam);
    const uint8_t gross = YesNo(QVRF_PrintGross);
    const uint8_t parameter = readPrintParameter ? YesNo(QVRF_PrintParam) : kNo;
    const uint8_t volumeCorrected = YesNo(QVRF_PrintVolCorrected, kYes);
    s.compType = Index(QVRF_CompensationType, kHighestCompType, kCompTypeFallback);
    s.productType = Index(QVRF_ProductType, kHighestProductType, kProductTypeFallback);
    s.product = Index(QVRF_ProductNumber, kHighestProduct, kProductFallback);

    // Type 0 and types above 10, such as the 11 a Settings starts with, count as uncompensated.
    s.compensated = s.compType >= 1 && s.compType <= kHighestCompType;
    // An uncompensated ticket shows the gross whatever the flags say, since its net lines are left
    // out and it would otherwise carry no quantity.
    s.showGross = !s.compensated || grossAndParameter == kYes || gross == kYes || netForReference == kYes;
    s.showParameter = s.compensated && (grossAndParameter == kYes || parameter == kYes);
    s.showBaseTemperature = s.compensated && volumeCorrected == kYes;
    s.unit = TicketText(QtyUOMTextP, DeliveryTicketIX, s.volumeUnit);
    return s;
}

// The doubled percent sign leaves %10ld in the text for the later formatting with the ticket
// number: 24 label columns, a blank and 10 digits fill the 35 of a line.
LabelNumberFormat::LabelNumberFormat() { (void)std::snprintf(text, sizeof text, "%-24s %%10ld\r\n", Label(0)); }

VolumeText::VolumeText(int32_t volume, uint8_t decimals)
{
    (void)QVP02VolumeToASCIIZ(text, sizeof text, decimals, volume);
}

const char* Label(unsigned n) { return TicketText(TicketLabels, DeliveryTicketIX, n); }

// A total of 19 gives 12 beside a 7-letter unit. A text longer than total makes the result
// negative, which printf takes as left-justified.
int Width(int total, const char* text) { return total - static_cast<int>(std::strlen(text)); }

FieldText::FieldText(uint16_t field) { Text(field, text, sizeof text); }

// A 15-character prefix, the 19 columns that quantity and unit share, and the blank between them
// make 35.
void QuantityLine(DLTicketRecord* rec, const char* prefix, int32_t quantity, const Settings& s, int width,
                  const char* unit)
{
    const char* u = unit != nullptr ? unit : s.unit;
    const VolumeText q(quantity, s.decimals);
    AppendTicketLine(rec, "%s%*s %s\r\n", prefix, Width(width, u), q.text, u);
}

// The start is 0, so the end counts print the same quantities as the deliveries.
void CountLines(DLTicketRecord* rec, const Settings& s, const CountPrefixes& prefixes)
{
    if (prefixes.start != nullptr)
        QuantityLine(rec, prefixes.start, 0, s);
    if (prefixes.endGross != nullptr && s.showGross)
        QuantityLine(rec, prefixes.endGross, Volume(QVRF_GrossQty), s);
    if (prefixes.endNet != nullptr && s.compensated)
        QuantityLine(rec, prefixes.endNet, Volume(QVRF_NetQty), s);
    if (prefixes.gross != nullptr && s.showGross)
        QuantityLine(rec, prefixes.gross, Volume(QVRF_GrossQty), s);
    if (prefixes.net != nullptr && s.compensated)
        QuantityLine(rec, prefixes.net, Volume(QVRF_NetQty), s);
}

int32_t DeliveredQuantity(const Settings& s) { return Volume(s.compensated ? QVRF_NetQty : QVRF_GrossQty); }

void AuxQuantityLine(DLTicketRecord* rec, const char* prefix, const Settings& s)
{
    // An unreadable multiplier reads as 0 and drops the line too.
    if (Real(QVRF_SecondaryUnitMultiplier) == 0.0)
        return;
    FieldStorage auxUnit{};
    if (!Read(QVRF_SecondaryUOM, &auxUnit))
        auxUnit._Byte = 0;
    QuantityLine(rec, prefix, Volume(QVRF_AuxQty), s, 19, TicketText(QtyUOMTextP, DeliveryTicketIX, auxUnit._Byte));
}

void ProductLine(DLTicketRecord* rec, const Settings& s)
{
    const FieldText code(QVRF_ProductCode);
    FieldText name(QVRF_ProductName);
    // Cuts the name, since the field width pads but does not shorten: 5 + 1 + 18 + 1 + 8 + 2 make
    // 35 columns.
    name.text[kProductNameWidth] = '\0';
    AppendTicketLine(rec, "%-*s %-*s %8s%2s\r\n", kProductCodeWidth, code.text, kProductNameWidth, name.text,
                     TicketText(ProductTypeText, DeliveryTicketIX, s.productType),
                     TicketText(CalibrationText, s.product));
}

void ParameterLine(DLTicketRecord* rec, const Settings& s)
{
    if (!s.showParameter)
        return;
    AppendTicketLine(rec, "%-12s %-10s   %9.*lf\r\n", TicketText(CompTypeText, DeliveryTicketIX, s.compType),
                     TicketText(CompParamLabel, DeliveryTicketIX, s.compType),
                     s.compType < NUM_COMP_TYPES ? CompPrecision[s.compType] : 0, Real(QVRF_CompensationParam));
}

void IdentityLine(DLTicketRecord* rec, const char* prefix, uint16_t field)
{
    if (const FieldText id(field); id.text[0] != '\0')
        AppendTicketLine(rec, "%s%*s\r\n", prefix, 10, id.text);
}

// Returned by value: a caller's use of .text holds until the end of the statement that made the
// stamp.
FieldText StartStamp() { return FieldText(QVRF_DeliveryStart); }
FieldText FinishStamp() { return FieldText(QVRF_DeliveryFinish); }

}  // namespace ticketformat
