// The standard ticket formats: the long form (1, and 9 in Spanish), the short
// form (2, 10), the detailed form with totalizers (3, 11) and the long form
// without time (4), and the table of all formatters.
//
// The long form is the reference; the others are told by how they differ
// from it. Its lines, in order:
//   header, customer number, start prompts
//   START and FINISH stamps, a blank line
//   START COUNT, END GROSS COUNT, END NET COUNT, GROSS DELIVERY, NET DELIVERY,
//   AUX QUANTITY, as the settings show them
//   product, additive, compensation parameter, base temperature
//   averages, mass, analog inputs
//   SALE NUMBER, METER NUMBER, UNIT ID
//   pricing, smart pump, end prompts, footer, multiple deliveries, fault
#include "delivery/tickets/ticket_formats.h"

#include "delivery/field_devices/differential_pressure.h"
#include "delivery/tickets/stored_tickets.h"
#include "delivery/tickets/ticket_field_reads.h"
#include "delivery/tickets/ticket_format_parts.h"
#include "delivery/tickets/ticket_line_blocks.h"
#include "delivery/tickets/ticket_texts.h"
#include "fields/field_numbers.h"

#include <cstdio>

using namespace fieldread;
using namespace ticketformat;

namespace {

uint8_t StoreWithLabelNumber(TicketComposer compose)
{
    const LabelNumberFormat number;
    return StoreDeliveryTicket(number.text, compose);
}

void HeaderCustomerPrompts(uint16_t th, DLTicketRecord* rec)
{
    (void)PrintHeaderText(th, rec);
    (void)PrintCustomerID(th, rec);
    (void)PrintDeliveryPrompt(th, rec);
}

// The additive line, when the product is injected with an additive.
void AdditiveLine(DLTicketRecord* rec)
{
    if (Index(QVRF_UseAdditive, kNo, kNo) == kYes)
        AppendTicketLine(rec, "%s\r\n", Label(36));
}

// The base temperature the volume is corrected to; the short form gives it
// a column less.
void BaseTemperatureLine(DLTicketRecord* rec, const Settings& s, bool shortForm = false)
{
    if (!s.showBaseTemperature)
        return;
    const double base = Real(QVRF_BaseTemperature);
    const char* unit = TicketText(CompTempUOMText, DeliveryTicketIX, s.compType);
    if (shortForm)
        AppendTicketLine(rec, "%s  %7.0lf %s\r\n", Label(22), base, unit);
    else
        AppendTicketLine(rec, "%s %8.0lf %s\r\n", Label(22), base, unit);
}

void Measurements(uint16_t th, DLTicketRecord* rec, const Settings& s)
{
    (void)PrintAverageFlowRate(th, rec, s.decimals, s.volumeUnit);
    (void)PrintAverageTemperature(th, rec);
    (void)PrintAverageDensity(th, rec);
    (void)PrintMass(th, rec, s.decimals);
    (void)PrintAnalogPortValues(th, rec);
    (void)PrintSDXAnalogPortValues(th, rec);
}

void SaleNumberLine(DLTicketRecord* rec)
{
    AppendTicketLine(rec, "%s          %10ld\r\n", Label(3), long(rec->saleNumber));
}

void MeterAndUnitLines(DLTicketRecord* rec)
{
    char prefix[40];
    (void)std::snprintf(prefix, sizeof prefix, "%s           ", Label(4));
    IdentityLine(rec, prefix, QVRF_MeterID);
    (void)std::snprintf(prefix, sizeof prefix, "%s                ", Label(5));
    IdentityLine(rec, prefix, QVRF_UnitID);
}

// The quantity lines of the long forms from the labels: all five, or the
// deliveries only.
struct LabelCounts {
    explicit LabelCounts(bool deliveriesOnly)
    {
        (void)std::snprintf(start, sizeof start, "%s  ", Label(14));
        (void)std::snprintf(gross, sizeof gross, "%s ", Label(17));
        (void)std::snprintf(net, sizeof net, "%s   ", Label(18));
        prefixes = {deliveriesOnly ? nullptr : start, deliveriesOnly ? nullptr : Label(15),
                    deliveriesOnly ? nullptr : Label(16), gross, net};
    }
    char start[40];
    char gross[40];
    char net[40];
    CountPrefixes prefixes{};
};

void Closing(uint16_t th, DLTicketRecord* rec, const Settings& s)
{
    (void)PrintPricing(th, rec, s.volumeUnit);
    (void)PrintSmartPumpState(th, rec);
}

void Ending(uint16_t th, DLTicketRecord* rec)
{
    (void)PrintEndDeliveryPrompt(th, rec);
    (void)PrintFooterText(th, rec);
    (void)PrintMultipleDeliveriesAtSite(th, rec, DeliveryTicketIX);
    (void)DTAppendErrorText(th, rec, DeliveryTicketIX, false);
}

uint8_t ComposeLong(uint16_t th, DLTicketRecord* rec)
{
    const Settings s = ReadSettings();
    HeaderCustomerPrompts(th, rec);
    AppendTicketLine(rec, "%s            %*s\r\n", Label(7), 17, StartStamp().text);
    AppendTicketLine(rec, "%s            %*s\r\n", Label(8), 17, FinishStamp().text);
    AppendTicketLine(rec, "%s", BlankLine);
    CountLines(rec, s, LabelCounts(false).prefixes);
    char prefix[40];
    (void)std::snprintf(prefix, sizeof prefix, "%s   ", Label(19));
    AuxQuantityLine(rec, prefix, s);
    ProductLine(rec, s);
    AdditiveLine(rec);
    ParameterLine(rec, s);
    BaseTemperatureLine(rec, s);
    Measurements(th, rec, s);
    SaleNumberLine(rec);
    MeterAndUnitLines(rec);
    Closing(th, rec, s);
    Ending(th, rec);
    return 0;
}

uint8_t ComposeShort(uint16_t th, DLTicketRecord* rec)
{
    const Settings s = ReadSettings();
    HeaderCustomerPrompts(th, rec);
    AppendTicketLine(rec, "%s%6ld %s %*s\r\n", Label(2), long(rec->saleNumber), Label(6), 17, FinishStamp().text);
    const VolumeText start(0, s.decimals);
    const VolumeText end(DeliveredQuantity(s), s.decimals);
    AppendTicketLine(rec, "%s%s %-4s  %s %12s\r\n", Label(11), Label(12), start.text, Label(13), end.text);
    CountLines(rec, s, LabelCounts(true).prefixes);
    ProductLine(rec, s);
    AdditiveLine(rec);
    ParameterLine(rec, s);
    BaseTemperatureLine(rec, s, true);
    Measurements(th, rec, s);
    Closing(th, rec, s);
    Ending(th, rec);
    return 0;
}

// The maximum differential pressure of the delivery and its flow rate, while
// the transducer answers.
void PressureLines(DLTicketRecord* rec, const Settings& s)
{
    if (!TransducerPresent)
        return;
    char unit[9];
    FlowRateUnitText(DeliveryTicketIX, s.volumeUnit, unit);
    const VolumeText flowRate(Volume(QVRF_MaxRawPressureFlowRate), s.decimals);
    AppendTicketLine(rec, "%s    %*.1lf PSI @ %7s %s\r\n", Label(34), Width(14, unit), Real(QVRF_MaxRawPressure),
                     flowRate.text, unit);
    FieldStorage filterRate{};
    if (Read(QVRF_MaximumFilterFlowRate, &filterRate) && filterRate._fFloat != 0.0)
        AppendTicketLine(rec, "%s             %6.1lf PSI\r\n", Label(35), Real(QVRF_MaxCorrectedPressure));
}

uint8_t ComposeDetailed(uint16_t th, DLTicketRecord* rec)
{
    const Settings s = ReadSettings();
    HeaderCustomerPrompts(th, rec);
    MeterAndUnitLines(rec);
    SaleNumberLine(rec);
    AppendTicketLine(rec, "%s     %*s\r\n", Label(9), 17, StartStamp().text);
    AppendTicketLine(rec, "%s     %*s\r\n", Label(10), 17, FinishStamp().text);
    CountLines(rec, s, LabelCounts(false).prefixes);
    ProductLine(rec, s);
    AdditiveLine(rec);
    ParameterLine(rec, s);
    BaseTemperatureLine(rec, s);
    Measurements(th, rec, s);
    char prefix[40];
    (void)std::snprintf(prefix, sizeof prefix, "%s ", Label(20));
    QuantityLine(rec, prefix, Volume(s.compensated ? QVRF_PreviousNet : QVRF_PreviousGross), s, 18);
    (void)std::snprintf(prefix, sizeof prefix, "%s ", Label(21));
    QuantityLine(rec, prefix, Volume(s.compensated ? QVRF_NetTotalizer : QVRF_GrossTotalizer), s, 18);
    Closing(th, rec, s);
    PressureLines(rec, s);
    Ending(th, rec);
    return 0;
}

// The long form with fixed English texts and the register's current date
// instead of the delivery's stamps.
uint8_t ComposeCustom(uint16_t th, DLTicketRecord* rec)
{
    const Settings s = ReadSettings();
    HeaderCustomerPrompts(th, rec);
    AppendTicketLine(rec, "DATE                       %*s\r\n", 8, FieldText(QVRF_Date).text);
    CountLines(rec, s, {"START COUNT    ", "END GROSS COUNT", "END NET COUNT  ", "GROSS DELIVERY ", "NET DELIVERY   "});
    AuxQuantityLine(rec, "AUX QUANTITY   ", s);
    ProductLine(rec, s);
    AdditiveLine(rec);
    ParameterLine(rec, s);
    if (s.showBaseTemperature)
        AppendTicketLine(rec, "VOLUME CORRECTED TO %8.0lf %s\r\n", Real(QVRF_BaseTemperature),
                         TicketText(CompTempUOMText, DeliveryTicketIX, s.compType));
    Measurements(th, rec, s);
    AppendTicketLine(rec, "SALE NUMBER              %10ld\r\n", long(rec->saleNumber));
    IdentityLine(rec, "METER NUMBER             ", QVRF_MeterID);
    IdentityLine(rec, "UNIT ID                  ", QVRF_UnitID);
    Closing(th, rec, s);
    Ending(th, rec);
    return 0;
}

}  // namespace

uint8_t PrintLongTicket() { return StoreWithLabelNumber(ComposeLong); }
uint8_t PrintShortTicket() { return StoreWithLabelNumber(ComposeShort); }
uint8_t PrintDetailedTicket() { return StoreWithLabelNumber(ComposeDetailed); }
uint8_t PrintCustomTicket() { return StoreDeliveryTicket(kEnglishNumberFormat, ComposeCustom); }

uint8_t (*const PrintTicket[13])() = {
    PrintNoTicket,     PrintLongTicket,     PrintShortTicket,    PrintDetailedTicket,     PrintCustomTicket,
    PrintFCLongTicket, PrintFCShortTicket,  PrintFCCustomTicket, PrintVardelCustomTicket, PrintLongTicket,
    PrintShortTicket,  PrintDetailedTicket, PrintWasteOilTicket,
};
