// The bilingual English/French formats (5 long, 6 short, 7 custom), the
// Vardel custom format (8) and the waste-oil format (12).
//
// The bilingual formats print fixed two-language texts with the French unit
// tables; format 6 takes the French label set for its blocks, 5 and 7 the
// English one. Format 8 prints a few fixed lines and no ticket number of its
// own: the ticket-number format text of the print buffer stays as the last
// format left it. Format 12 lists the tanks of a waste-oil recovery whose
// volume changed by more than the threshold.
#include "delivery/tickets/stored_tickets.h"
#include "delivery/tickets/ticket_field_reads.h"
#include "delivery/tickets/ticket_format_parts.h"
#include "delivery/tickets/ticket_formats.h"
#include "delivery/tickets/ticket_line_blocks.h"
#include "delivery/tickets/ticket_texts.h"
#include "fields/field_numbers.h"

#include <cstdio>
#include <cstdlib>

using namespace fieldread;
using namespace ticketformat;

namespace {

// Composes the bilingual, Vardel and waste-oil tickets line by line. Each public function gives
// StoreDeliveryTicket a ticket-number format text and its composer, which appends its lines in
// printing order and returns 0 even when a field cannot be read. The bilingual composers take
// their settings from ReadSettings and share one ending; the other two fill in just the settings
// their lines use. The waste-oil list moves the register's tank selection while it runs and sets
// it back afterwards.
constexpr uint8_t kTanks = 12;
constexpr uint8_t kHighestDecimals = 3;
constexpr uint8_t kHighestVolumeUnit = 8;
constexpr uint8_t kHighestProduct = 15;

// The pricing of formats 5 and 7, in the manner of the pricing block.
void BilingualPricing(DLTicketRecord* rec, const Settings& s, bool custom)
{
    TicketPrice price;
    // Without a price the whole block is left out, the total included.
    if (!ReadTicketPrice(&price))
        return;
    const char* money = price.currency;
    // A price with taxes included has no amount or tax lines, just the price and the total.
    if (price.includesTaxes) {
        AppendTicketLine(rec, "PRICE/PRIX AVEC TAXES %*s%10.*lf\r\n", 3, money, price.decimals, price.unitPrice);
    } else if (!custom) {
        AppendTicketLine(rec, "PRICE/PRIX            %*s%10.*lf\r\n", 3, money, price.decimals, price.unitPrice);
        AppendTicketLine(rec, "AMOUNT/MONTANT        %*s%10.*lf\r\n", 3, money, 2, Real(QVRF_PriceSubTot));
        // Format 5 gives both taxes as one total, so either one being set prints the line.
        const bool taxed = Real(QVRF_TaxPerUnit) != 0.0;
        if (const bool percent = Real(QVRF_PercentTax) != 0.0; taxed || percent)
            AppendTicketLine(rec, "TAX/TAXE              %*s%10.*lf\r\n", 3, money, 2, Real(QVRF_TotalTax));
    } else {
        // Format 7 puts price and amount on one line, 11 + 10 + 1 + 3 + 10 = 35 columns, and gives
        // each tax its own.
        AppendTicketLine(rec, "PRICE/PRIX %10.*lf %*s%10.*lf\r\n", price.decimals, price.unitPrice, 3, money, 2,
                         Real(QVRF_PriceSubTot));
        if (Real(QVRF_TaxPerUnit) != 0.0)
            AppendTicketLine(rec, "TAX/TAXE / %-*s    %*s%10.*lf\r\n", 7,
                             TicketText(QtyUOMTextS, DeliveryTicketIX, s.volumeUnit), 3, money, 2,
                             Real(QVRF_TaxPerTot));
        if (Real(QVRF_PercentTax) != 0.0)
            AppendTicketLine(rec, "%% TAX/TAXE            %*s%10.*lf\r\n", 3, money, 2, Real(QVRF_TaxPercTot));
    }
    AppendTicketLine(rec, "TOTAL                 %*s%10.*lf\r\n", 3, money, 2, Real(QVRF_TotalPrice));
}

// The fault notice goes last: it may use slots the body was kept from.
void BilingualEnding(uint16_t th, DLTicketRecord* rec)
{
    (void)PrintFooterText(th, rec);
    (void)PrintMultipleDeliveriesAtSite(th, rec, DeliveryTicketIX);
    (void)DTAppendErrorText(th, rec, DeliveryTicketIX, false);
}

// The compensation type picks the unit, not the register's temperature unit setting.
const char* CompTempUnit(const Settings& s) { return TicketText(CompTempUOMText, DeliveryTicketIX, s.compType); }

uint8_t ComposeFCLong(uint16_t th, DLTicketRecord* rec)
{
    const Settings s = ReadSettings();
    (void)PrintHeaderText(th, rec);
    IdentityLine(rec, "TRUCK/CAMION             ", QVRF_UnitID);
    IdentityLine(rec, "METER NUMBER             ", QVRF_MeterID);
    AppendTicketLine(rec, "SALE /VENTE              %10ld\r\n", long(rec->saleNumber));
    AppendTicketLine(rec, "                  %*s\r\n", 17, FinishStamp().text);
    QuantityLine(rec, "START/DEBUT    ", 0, s);
    if (s.showGross)
        QuantityLine(rec, "GROSS DELIVERY ", Volume(QVRF_GrossQty), s);
    QuantityLine(rec, "END  /FIN      ", DeliveredQuantity(s), s);
    BilingualPricing(rec, s, false);
    AuxQuantityLine(rec, "AUX QUANTITY   ", s);
    ProductLine(rec, s);
    ParameterLine(rec, s);
    if (s.showBaseTemperature)
        AppendTicketLine(rec, "VOL. CORRECTION TO/A %7.0lf %s\r\n", Real(QVRF_BaseTemperature), CompTempUnit(s));
    BilingualEnding(th, rec);
    return 0;
}

uint8_t ComposeFCShort(uint16_t th, DLTicketRecord* rec)
{
    // No parameter line follows, so the print-parameter setting is not read.
    const Settings s = ReadSettings(false);
    (void)PrintHeaderText(th, rec);
    // Takes the start stamp, where formats 5 and 7 print the finish. The 6 digits of the sale
    // number and the 17 columns of the stamp fill the line.
    AppendTicketLine(rec, "VENTE#%6ld DATE %*s\r\n", long(rec->saleNumber), 17, StartStamp().text);
    const VolumeText start(0, s.decimals);
    const VolumeText end(DeliveredQuantity(s), s.decimals);
    AppendTicketLine(rec, "LECTURE:DEBUT %-4s FIN %12s\r\n", start.text, end.text);
    if (s.showGross)
        QuantityLine(rec, "LIVRAISON BRUT ", Volume(QVRF_GrossQty), s);
    if (s.compensated)
        QuantityLine(rec, "LIVRAISON NET  ", Volume(QVRF_NetQty), s);
    ProductLine(rec, s);
    // The unit opens the line and its length comes off the temperature's 14 columns, so a 7-letter
    // unit leaves 7 and the temperature ends in the same column beside a shorter one.
    if (s.showBaseTemperature)
        AppendTicketLine(rec, "%s CORRIGE A    %*.0lf %s\r\n", s.unit, Width(14, s.unit), Real(QVRF_BaseTemperature),
                         CompTempUnit(s));
    BilingualEnding(th, rec);
    return 0;
}

uint8_t ComposeFCCustom(uint16_t th, DLTicketRecord* rec)
{
    const Settings s = ReadSettings();
    (void)PrintHeaderText(th, rec);
    AppendTicketLine(rec, "DATE              %*s\r\n", 17, FinishStamp().text);
    // When compensated, END/FIN NET and the closing END/FIN print the same net quantity.
    CountLines(rec, s, {"START/DEBUT    ", "END/FIN GROSS  ", "END/FIN NET    ", "GROSS DELIVERY ", "END/FIN        "});
    AuxQuantityLine(rec, "AUX QUANTITY   ", s);
    ProductLine(rec, s);
    ParameterLine(rec, s);
    if (s.showBaseTemperature)
        AppendTicketLine(rec, "VOLUME CORRECTED TO/A %6.0lf %s\r\n", Real(QVRF_BaseTemperature), CompTempUnit(s));
    AppendTicketLine(rec, "SALE/VENTE               %10ld\r\n", long(rec->saleNumber));
    IdentityLine(rec, "METER NUMBER             ", QVRF_MeterID);
    IdentityLine(rec, "TRUCK/CAMION             ", QVRF_UnitID);
    BilingualPricing(rec, s, true);
    BilingualEnding(th, rec);
    return 0;
}

uint8_t ComposeVardel(uint16_t th, DLTicketRecord* rec)
{
    // The compensation type is not read and compensated keeps its initial false; the end quantity
    // below is the gross one.
    Settings s;
    s.decimals = Setting(QVRF_DecimalDigits, kHighestDecimals, 1);
    s.volumeUnit = Index(QVRF_VolumeUOM, kHighestVolumeUnit, kVolumeUnitFallback);
    s.product = Index(QVRF_ProductNumber, kHighestProduct, kProductFallback);
    s.unit = TicketText(QtyUOMTextP, DeliveryTicketIX, s.volumeUnit);
    (void)PrintHeaderText(th, rec);
    AppendTicketLine(rec, "%*s\r\n", 17, FinishStamp().text);
    // Product 0 prints as meter A and product 15 as meter P.
    AppendTicketLine(rec, "METER %c   %25s\r\n", static_cast<char>('A' + s.product), FieldText(QVRF_ProductName).text);
    AppendTicketLine(rec, "SALE NUMBER              %10ld\r\n", long(rec->saleNumber));
    QuantityLine(rec, "START QUANTITY ", 0, s);
    QuantityLine(rec, "END QUANTITY   ", Volume(QVRF_GrossQty), s);
    (void)PrintFooterText(th, rec);
    (void)DTAppendErrorText(th, rec, DeliveryTicketIX, false);
    return 0;
}

// The tanks of the recovery whose volume changed by more than the threshold,
// through the tank selection.
void WasteOilTanks(DLTicketRecord* rec, const Settings& s)
{
    FieldStorage selected{};
    // Without the current selection there would be nothing to put back, so no tank is listed.
    if (!Read(QVRF_TankIndex, &selected))
        return;
    for (uint8_t tank = 0; tank < kTanks; ++tank) {
        uint8_t ix = tank;
        // The volumes below are read for the tank selected here; a failed selection ends the list,
        // but the old selection is still set back after the loop.
        if (const uint8_t rc = SetFieldValue(QVRF_TankIndex, &ix, true, false); rc != fieldrc::Ok) {
            Report(rc);
            break;
        }
        // Unreadable volumes read as 0: with start and end both gone the tank shows no change, and
        // with the threshold gone any change lists it.
        const int32_t start = Volume(QVRF_WasteOilStart);
        const int32_t end = Volume(QVRF_WasteOilEnd);
        const int32_t threshold = Volume(QVRF_WasteOilThreshold);
        // Widened to 64 bits because two 32-bit volumes can differ by more than 32 bits hold. A
        // change equal to the threshold is left out: with 50, a tank going from 100 to 150 is
        // skipped and one reaching 151 is listed.
        if (std::llabs(static_cast<long long>(end) - start) <= threshold)
            continue;
        // Tanks are numbered from 1 on the ticket but selected from 0.
        AppendTicketLine(rec, "%s                      %2d\r\n", Label(39), tank + 1);
        QuantityLine(rec, Label(40), start, s, 17);
        QuantityLine(rec, Label(41), end, s, 19);
    }
    (void)SetFieldValue(QVRF_TankIndex, &selected._Byte, true, false);
}

uint8_t ComposeWasteOil(uint16_t th, DLTicketRecord* rec)
{
    Settings s;
    // The decimals come from the inventory setting, not the delivery's, and fall back to none.
    s.decimals = Setting(QVRF_InventoryDecimals, kHighestDecimals, 0);
    s.volumeUnit = Index(QVRF_VolumeUOM, kHighestVolumeUnit, kVolumeUnitFallback);
    s.unit = TicketText(QtyUOMTextP, DeliveryTicketIX, s.volumeUnit);
    (void)PrintHeaderText(th, rec);
    (void)PrintCustomerID(th, rec);
    (void)PrintDeliveryPrompt(th, rec);
    AppendTicketLine(rec, "%s            %*s\r\n", Label(7), 17, StartStamp().text);
    AppendTicketLine(rec, "%s            %*s\r\n", Label(8), 17, FinishStamp().text);
    char prefix[40];
    (void)std::snprintf(prefix, sizeof prefix, "%s                ", Label(5));
    IdentityLine(rec, prefix, QVRF_UnitID);
    AppendTicketLine(rec, "%s          %10ld\r\n", Label(3), long(rec->saleNumber));
    WasteOilTanks(rec, s);
    // The total has its own field and is not a sum of the tanks listed above, which leave out
    // small changes.
    QuantityLine(rec, Label(42), Volume(QVRF_WasteOilTotal), s, 13);
    (void)PrintEndDeliveryPrompt(th, rec);
    (void)PrintFooterText(th, rec);
    (void)DTAppendErrorText(th, rec, DeliveryTicketIX, false);
    return 0;
}

}  // namespace

uint8_t PrintFCLongTicket() { return StoreDeliveryTicket(kEnglishNumberFormat, ComposeFCLong); }
uint8_t PrintFCShortTicket() { return StoreDeliveryTicket(kFrenchNumberFormat, ComposeFCShort); }
uint8_t PrintFCCustomTicket() { return StoreDeliveryTicket(kEnglishNumberFormat, ComposeFCCustom); }
uint8_t PrintVardelCustomTicket() { return StoreDeliveryTicket(nullptr, ComposeVardel); }
uint8_t PrintWasteOilTicket()
{
    // The text must live until StoreDeliveryTicket returns, which this local does.
    const LabelNumberFormat number;
    return StoreDeliveryTicket(number.text, ComposeWasteOil);
}
