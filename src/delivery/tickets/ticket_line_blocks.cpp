// The line blocks of the delivery tickets (delivery/tickets/ticket_line_blocks.h).
#include "delivery/tickets/ticket_line_blocks.h"

#include "delivery/field_devices/mass_meter.h"
#include "delivery/tickets/ticket_field_reads.h"
#include "delivery/tickets/ticket_texts.h"
#include "fields/access/pseudo_port_service_accessors.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "foundation/util/string_helpers.h"
#include "foundation/util/volume_and_date_texts.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

using namespace fieldread;

namespace {

// Prints the line blocks of a delivery ticket, from the header through averages and pricing to the
// footer and fault notice. Each block reads its settings and values from the register, and its
// ticket lines go through AppendLine, which holds them to the slots and the line width.
// LimitTicketBody sets the body's share before composing; a line past it is dropped and counted,
// and TicketLinesDropped gives the count. Header, footer, prompts and sensor ports are read
// through a selection field, which the block remembers first. Fault checks copy the I/O board's
// words under DBmutex.
constexpr std::size_t kLineLength = 35;      // printable characters of a line
constexpr std::size_t kLineLimit = 37;       // with its "\r\n"
constexpr std::size_t kVolumeTextSize = 13;  // a volume as text, with its terminator
constexpr std::size_t kUnitTextSize = 9;     // a flow-rate unit text, cut to 8

// Header lines 0-9 are free text; 10 and 11 print with the auxiliary outputs.
constexpr uint8_t kHeaderLines = 12;
constexpr uint8_t kFreeHeaderLines = 10;
constexpr uint8_t kAux1HeaderLine = 10;
constexpr uint8_t kAux2HeaderLine = 11;
constexpr uint8_t kFooterLines = 8;
constexpr uint8_t kStartPrompts = 6;
constexpr uint8_t kEndPrompts = 4;
constexpr uint8_t kSensorPorts = 6;

// Field values the blocks test.
constexpr uint8_t kCustomerPerDelivery = 1;               // UseCustomerID "Delivery"
constexpr uint32_t kUIStateCustomerEntered = 0x40000000;  // set by the customer number's setter
constexpr int16_t kDefaultNoFlowTime = 180;               // seconds
// Bits 3 to 7 of the board status; any one of them keeps the average temperature off the ticket.
constexpr uint32_t kTemperatureProbeFaults = 0x00F8;
constexpr uint8_t kHighestCompType = 10;

// The body's share of the ticket's slots, and what fell past it.
uint8_t bodySlots = kTicketSlots;
// Counts each refused line, those of the fault notice included, until LimitTicketBody clears it.
// Neither variable has a lock, so tickets must be composed one at a time.
unsigned droppedLines = 0;

void AppendLine(DLTicketRecord* rec, uint8_t slots, const char* format, va_list args)
{
    // The slots passed in may be more than the record has, so the array's own bound is checked as
    // well.
    if (rec->lineNum >= slots || rec->lineNum >= kTicketSlots) {
        ++droppedLines;
        return;
    }
    char line[128];
    (void)std::vsnprintf(line, sizeof line, format, args);
    const std::size_t length = std::strlen(line);
    if (length > kLineLimit) {
        // A wider text made the line too long: it keeps its first 35
        // characters and its line end.
        const bool ended = line[length - 2] == '\r' && line[length - 1] == '\n';
        // With 40 characters and a line end the length is 42: bytes 35 and 36 become the line end
        // and byte 37 the terminator. A text without a line end is not rewritten and keeps 37
        // characters.
        if (ended)
            std::memcpy(line + kLineLength, "\r\n", 2);
        line[kLineLimit] = '\0';
    }
    (void)strncpy0(rec->lineText[rec->lineNum], line, kTicketSlotSize);
    ++rec->lineNum;
}

const char* Label(unsigned n) { return TicketText(TicketLabels, DeliveryTicketIX, n); }

// A volume as text with its decimals.
struct VolumeText {
    VolumeText(int32_t volume, uint8_t decimals) { (void)QVP02VolumeToASCIIZ(text, sizeof text, decimals, volume); }
    char text[kVolumeTextSize] = "";
};

// A prompt name of 10 characters leaves the answer 25 of the 35 columns. A negative result makes
// printf justify left.
int Width(int total, const char* unit) { return total - static_cast<int>(std::strlen(unit)); }

bool IOBoardRecordSound()
{
    std::lock_guard lock(DBmutex);
    return IOBoardDataRW.Header.crcError == 0;
}

uint32_t BoardStatus()
{
    std::lock_guard lock(DBmutex);
    return IOBoardDataRW.status;
}

bool SelectIndex(uint16_t field, uint8_t ix)
{
    // The byte handed over is this function's own copy of ix. After false the selected entry is
    // not known, so a caller must not read the text behind it.
    const uint8_t rc = SetFieldValue(field, &ix, true, false);
    if (rc != fieldrc::Ok)
        Report(rc);
    return rc == fieldrc::Ok;
}

// The text of a selected line; false when it cannot be read.
bool ReadLine(uint16_t field, char (&text)[kLineLength + 2])
{
    FieldStorage v{};
    if (!Read(field, &v))
        return false;
    // The stored text may fill its storage, so the last byte is made a terminator before it is
    // copied as a string.
    v._Text[sizeof v._Text - 1] = '\0';
    (void)strncpy0(text, v._Text, sizeof text);
    return true;
}

// The Yes/No flag of the average temperature as the fault check takes it.
bool AverageTemperaturePrinted()
{
    // The default is taken first, and the setting itself replaces it only while the board record
    // is sound and no probe fault is set. With a probe fault the default therefore decides whether
    // the temperature rows are checked, unless compensation already calls for them.
    FieldStorage v{};
    uint8_t printed = kNo;
    if (GetDefaultFieldValue(QVRF_PrintAvgTemperature, &v) == fieldrc::Ok && v._Byte <= kNo)
        printed = v._Byte;
    if (IOBoardRecordSound() && (BoardStatus() & kTemperatureProbeFaults) == 0) {
        v = {};
        if (Read(QVRF_PrintAvgTemperature, &v) && v._Byte <= kNo)
            printed = v._Byte;
    }
    return printed == kYes;
}

// The applying rows of the fault table, in order; the count of rows found.
unsigned ApplyingFaultRows(unsigned (&rows)[kFaultRows])
{
    const uint8_t compType = Index(QVRF_CompensationType, kHighestCompType, kCompTypeFallback);
    const bool compensated = compType >= 1 && compType <= kHighestCompType;
    // The temperature rows stand at the end of the table, so leaving them out is a matter of
    // stopping earlier; a new row must go on the right side of kFaultRowsWithoutTemperature.
    const unsigned checked = compensated || AverageTemperaturePrinted() ? kFaultRows : kFaultRowsWithoutTemperature;
    uint32_t words[4] = {};
    {
        // One lock covers all four words, so that the rows are tested against a single moment; it
        // is released before the table is walked.
        std::lock_guard lock(DBmutex);
        words[static_cast<unsigned>(FaultWord::RegisterState)] = IOBoardDataRW.registerState;
        words[static_cast<unsigned>(FaultWord::FeatureState)] = IOBoardDataRW.featureState;
        words[static_cast<unsigned>(FaultWord::Status)] = IOBoardDataRW.status;
        words[static_cast<unsigned>(FaultWord::AnalogPortStatus)] = IOBoardDataRW.analogPortStatus;
    }
    unsigned found = 0;
    // A row applies when any bit of its mask is set. Since each row is entered at most once, the
    // result array cannot overflow.
    for (unsigned row = 0; row < checked; ++row)
        if (words[static_cast<unsigned>(StatusWord[row])] & StatusBit[row])
            rows[found++] = row;
    return found;
}

// The six start prompts (or four end prompts) that have both a name and an
// answer, through the prompt selection.
template <typename Emit>
void ForEachPrompt(uint8_t prompts, uint16_t nameField, uint16_t answerField, Emit emit)
{
    // Start and end prompts share one selection field, hence the limit of the longer list for
    // both. A selection that cannot be read is set back to 0.
    const uint8_t remembered = Index(QVRF_DeliveryPromptIX, kStartPrompts - 1, 0);
    for (uint8_t i = 0; i < prompts; ++i) {
        FieldStorage name{};
        FieldStorage answer{};
        // A failure ends the list but not the function: the selection is still put back below.
        if (!SelectIndex(QVRF_DeliveryPromptIX, i) || !Read(nameField, &name) || !Read(answerField, &answer))
            break;
        name._Text[sizeof name._Text - 1] = answer._Text[sizeof answer._Text - 1] = '\0';
        if (name._Text[0] != '\0' && answer._Text[0] != '\0')
            emit(name._Text, answer._Text);
    }
    (void)SelectIndex(QVRF_DeliveryPromptIX, remembered);
}

// The name and unit of an analog input assigned to the water sensor or the
// tank inventory; false for any other service.
bool AnalogInput(int16_t service, uint16_t unitField, const char** name, const char** unit)
{
    // For another service name and unit stay as the caller set them. The unit's limit is the
    // fallback entry itself, so a value above it and an unreadable one both give that entry.
    if (service != WaterSensorService && service != TankInventoryService)
        return false;
    *name = AnalogInputNameText[service == WaterSensorService ? 0 : 1];
    *unit = AnalogValueUOMText[Index(unitField, kAnalogUnitFallback, kAnalogUnitFallback)];
    return true;
}

}  // namespace

void AppendTicketLine(DLTicketRecord* rec, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    AppendLine(rec, bodySlots, format, args);
    va_end(args);
}

// Can go past the body's share: the caller's slots count instead of bodySlots, while a refused
// line still adds to droppedLines.
void AppendTicketLineWithin(DLTicketRecord* rec, uint8_t slots, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    AppendLine(rec, slots, format, args);
    va_end(args);
}

// Must come before the first line of a ticket, since it also clears the dropped count; the share
// stays in force until the next call.
void LimitTicketBody(uint8_t slots)
{
    bodySlots = slots;
    droppedLines = 0;
}

unsigned TicketLinesDropped() { return droppedLines; }

// Makes the same check as the fault notice, so both agree as long as the settings and status words
// do not change in between.
bool TicketFaultNoticeApplies()
{
    unsigned rows[kFaultRows];
    return ApplyingFaultRows(rows) != 0;
}

void FlowRateUnitText(uint8_t format, uint8_t volumeUnit, char (&text)[9])
{
    const uint8_t base = Index(QVRF_FlowRateBase, kRateUnitFallback - 1, kRateUnitFallback);
    (void)std::snprintf(text, sizeof text, "%s/%s", TicketText(QtyUOMTextA, volumeUnit),
                        TicketText(FlowRateTimeUOM, format, base));
}

uint8_t PrintHeaderText(uint16_t, DLTicketRecord* rec)
{
    const uint8_t aux1 = Setting(QVRF_Aux1Out, 10, 0);
    const uint8_t aux2 = Setting(QVRF_Aux2Out, 11, 0);
    const uint8_t remembered = Index(QVRF_HeaderIX, kHeaderLines - 1, 0);
    char text[kLineLength + 2];

    int first = -1;
    int last = -1;
    bool scanned = true;
    for (uint8_t i = 0; i < kFreeHeaderLines && scanned; ++i) {
        scanned = SelectIndex(QVRF_HeaderIX, i) && ReadLine(QVRF_TicketHeader, text);
        if (scanned && text[0] != '\0') {
            first = first < 0 ? i : first;
            last = i;
        }
    }
    bool printed = false;
    // A scan that broke off prints no header at all, auxiliary lines included.
    if (scanned) {
        const bool aux1On = aux1 == 0 || aux1 == 2 || aux1 == 7;
        const bool aux2On = aux2 == 1 || aux2 == 3 || aux2 == 8;
        for (int i = first < 0 ? kAux1HeaderLine : first; i < kHeaderLines; ++i) {
            if (i > last && i < kAux1HeaderLine)
                continue;
            if ((i == kAux1HeaderLine && !aux1On) || (i == kAux2HeaderLine && !aux2On))
                continue;
            if (!SelectIndex(QVRF_HeaderIX, static_cast<uint8_t>(i)) || !ReadLine(QVRF_TicketHeader, text))
                break;
            if (i >= kAux1HeaderLine && text[0] == '\0')
                continue;
            AppendTicketLine(rec, "%s\r\n", text);
            printed = true;
        }
    }
    // A mass meter's ticket follows the header directly.
    if (printed && !MassMeterConnected)
        AppendTicketLine(rec, "%s", BlankLine);
    (void)SelectIndex(QVRF_HeaderIX, remembered);
    return 0;
}

uint8_t PrintFooterText(uint16_t, DLTicketRecord* rec)
{
    const uint8_t remembered = Index(QVRF_FooterIX, kFooterLines - 1, 0);
    // The eight texts are kept from the scan, so unlike the header the footer is printed without
    // selecting its lines again.
    char lines[kFooterLines][kLineLength + 2] = {};
    int first = -1;
    int last = -1;
    bool scanned = true;
    for (uint8_t i = 0; i < kFooterLines && scanned; ++i) {
        scanned = SelectIndex(QVRF_FooterIX, i) && ReadLine(QVRF_TicketFooter, lines[i]);
        if (scanned && lines[i][0] != '\0') {
            first = first < 0 ? i : first;
            last = i;
        }
    }
    // No text or a failed read leaves out the blank line too; blank lines between the first and
    // last text are printed.
    if (scanned && first >= 0) {
        AppendTicketLine(rec, "%s", BlankLine);
        for (int i = first; i <= last; ++i)
            AppendTicketLine(rec, "%s\r\n", lines[i]);
    }
    (void)SelectIndex(QVRF_FooterIX, remembered);
    return 0;
}

uint8_t PrintDeliveryPrompt(uint16_t, DLTicketRecord* rec)
{
    bool any = false;
    ForEachPrompt(kStartPrompts, QVRF_DeliveryPromptName, QVRF_DeliveryPrompt,
                  [&](const char* name, const char* answer) {
                      AppendTicketLine(rec, "%s%*s\r\n", name, Width(kLineLength, name), answer);
                      any = true;
                  });
    if (any)
        AppendTicketLine(rec, "%s", BlankLine);
    return 0;
}

uint8_t PrintEndDeliveryPrompt(uint16_t, DLTicketRecord* rec)
{
    bool any = false;
    ForEachPrompt(kEndPrompts, QVRF_EndDeliveryPromptName, QVRF_EndDeliveryPrompt,
                  [&](const char* name, const char* answer) {
                      if (!any)
                          AppendTicketLine(rec, "%s", BlankLine);
                      AppendTicketLine(rec, "%s%*s\r\n", name, Width(kLineLength, name), answer);
                      any = true;
                  });
    return 0;
}

uint8_t PrintCustomerID(uint16_t, DLTicketRecord* rec)
{
    // Two conditions must hold: the customer is taken per delivery, and a number has been entered.
    // An unreadable setting falls back to its default and then to 0, which prints nothing.
    if (Setting(QVRF_UseCustomerID, kCustomerPerDelivery, 0) != kCustomerPerDelivery)
        return 0;
    FieldStorage state{};
    if (!ReadOrDefault(QVRF_UIState, &state) || (state._uLong & kUIStateCustomerEntered) == 0)
        return 0;
    char customer[kLineLength + 2];
    Text(QVRF_CustomerID, customer, sizeof customer);
    AppendTicketLine(rec, "%s        %*s\r\n", Label(1), 16, customer);
    AppendTicketLine(rec, "%s", BlankLine);
    return 0;
}

uint8_t PrintAverageFlowRate(uint16_t, DLTicketRecord* rec, uint8_t decimals, uint8_t volumeUnit)
{
    if (YesNo(QVRF_PrintAvgFlowRate) != kYes)
        return 0;
    const VolumeText rate(Volume(QVRF_AvgFlowRate), decimals);
    char unit[kUnitTextSize];
    FlowRateUnitText(DeliveryTicketIX, volumeUnit, unit);
    const int unitWidth = static_cast<int>(std::strlen(unit));
    // The rate takes what the unit leaves of 16 columns: 9 beside a 7-character unit.
    AppendTicketLine(rec, "%s %*s %*s\r\n", Label(23), Width(16, unit), rate.text, unitWidth, unit);
    return 0;
}

uint8_t PrintAverageTemperature(uint16_t, DLTicketRecord* rec)
{
    // A faulty board record or probe drops the line before the print setting is asked, whatever
    // that setting says.
    if (!IOBoardRecordSound() || (BoardStatus() & kTemperatureProbeFaults) != 0)
        return 0;
    if (YesNo(QVRF_PrintAvgTemperature) != kYes)
        return 0;
    const double temperature = Real(QVRF_AverageTemperature);
    const uint8_t unit = Index(QVRF_TemperatureUOM, kTempUnitFallback - 1, kTempUnitFallback);
    AppendTicketLine(rec, "%s   %6.1lf %s\r\n", Label(24), temperature,
                     TicketText(TempUOMText, DeliveryTicketIX, unit));
    return 0;
}

uint8_t PrintAverageDensity(uint16_t, DLTicketRecord* rec)
{
    if (YesNo(QVRF_PrintAvgDensity) != kYes)
        return 0;
    const double density = Real(QVRF_AverageDensity);
    const char* unit = DensityUOMText[Index(QVRF_DensityUOM, kDensityUnitFallback - 1, kDensityUnitFallback)];
    AppendTicketLine(rec, "%s %*.*lf %s\r\n", Label(25), Width(18, unit), 3, density, unit);
    return 0;
}

uint8_t PrintMass(uint16_t, DLTicketRecord* rec, uint8_t decimals)
{
    if (YesNo(QVRF_PrintWeight) != kYes)
        return 0;
    // The mass is a fixed-point number like a volume, so it is formatted as one, with the decimals
    // the caller passes.
    const VolumeText mass(Volume(QVRF_Mass), decimals);
    const char* unit = MassUOMText[Index(QVRF_WeightUOM, kMassUnitFallback - 1, kMassUnitFallback)];
    AppendTicketLine(rec, "%s %*s %s\r\n", Label(26), Width(20, unit), mass.text, unit);
    return 0;
}

uint8_t PrintPricing(uint16_t, DLTicketRecord* rec, uint8_t volumeUnit)
{
    TicketPrice price;
    if (!ReadTicketPrice(&price))
        return 0;
    const char* unit = TicketText(QtyUOMTextA, volumeUnit);
    const char* money = price.currency;
    if (price.includesTaxes) {
        AppendTicketLine(rec, "%s/%-3s  %*s%10.*lf\r\n", Label(31), unit, 3, money, price.decimals, price.unitPrice);
    } else {
        AppendTicketLine(rec, "%s/%-3s %*s%8.*lf %*s%10.*lf\r\n", Label(30), unit, 3, money, price.decimals,
                         price.unitPrice, 3, money, 2, Real(QVRF_PriceSubTot));
        // Each tax has its own line and is left out when its rate is 0 or unreadable; rates print
        // with the price's decimals and amounts with 2.
        if (const double tax = Real(QVRF_TaxPerUnit); tax != 0.0)
            AppendTicketLine(rec, "%s/%-3s   %*s%8.*lf %*s%10.*lf\r\n", Label(32), unit, 3, money, price.decimals, tax,
                             3, money, 2, Real(QVRF_TaxPerTot));
        if (const double percent = Real(QVRF_PercentTax); percent != 0.0)
            AppendTicketLine(rec, "%% %s       %9.*lf %*s%10.*lf\r\n", Label(32), price.decimals, percent, 3, money, 2,
                             Real(QVRF_TaxPercTot));
    }
    AppendTicketLine(rec, "%s                 %*s%10.*lf\r\n", Label(33), 3, money, 2, Real(QVRF_TotalPrice));
    return 0;
}

uint8_t PrintAnalogPortValues(uint16_t, DLTicketRecord* rec)
{
    FieldStorage service{};
    const char* name = nullptr;
    const char* unit = nullptr;
    // The name and unit are set for the water sensor and the tank inventory; a port with any other
    // service, or an unreadable one, prints nothing.
    if (!Read(QVRF_AnalogPortService, &service) || !AnalogInput(service._sInteger, QVRF_AnalogPortUOM, &name, &unit))
        return 0;
    if (YesNo(QVRF_PrintAvgAnalogValue) == kYes)
        AppendTicketLine(rec, "%s %s %*.*lf %s\r\n", name, Label(27), Width(14, unit), 0,
                         Real(QVRF_AnalogPortValueAverage), unit);
    if (YesNo(QVRF_PrintLowAnalogValue) == kYes)
        AppendTicketLine(rec, "%s %s %*.*lf %s\r\n", Label(28), name, Width(17, unit), 0, Real(QVRF_AnalogPortValueLow),
                         unit);
    if (YesNo(QVRF_PrintHighAnalogValue) == kYes)
        AppendTicketLine(rec, "%s %s %*.*lf %s\r\n", Label(29), name, Width(17, unit), 0,
                         Real(QVRF_AnalogPortValueHigh), unit);
    return 0;
}

uint8_t PrintSDXAnalogPortValues(uint16_t, DLTicketRecord* rec)
{
    const uint8_t remembered = Index(QVRF_SDXAnalogPortIX, kSensorPorts - 1, 0);
    for (uint8_t i = 0; i < kSensorPorts; ++i) {
        uint8_t port = i;
        // SelectIndex does not serve here: it passes true as the third argument, this selection
        // false.
        if (const uint8_t rc = SetFieldValue(QVRF_SDXAnalogPortIX, &port, false, false); rc != fieldrc::Ok) {
            Report(rc);
            return 0;
        }
        FieldStorage service{};
        const char* name = nullptr;
        const char* unit = nullptr;
        if (!Read(QVRF_SDXAnalogPortService, &service)
            || !AnalogInput(service._sInteger, QVRF_SDXAnalogPortUOM, &name, &unit))
            continue;
        // Ports 0 to 5 print as ANA11 to ANA16.
        const int digit = i + 1;
        if (YesNo(QVRF_PrintAvgSDXAnalogValue) == kYes)
            AppendTicketLine(rec, "ANA1%d %s %s %*.*lf %s\r\n", digit, name, Label(27), Width(8, unit), 0,
                             Real(QVRF_SDXAnalogPortValueAverage), unit);
        if (YesNo(QVRF_PrintLowSDXAnalogValue) == kYes)
            AppendTicketLine(rec, "ANA1%d %s %s %*.*lf %s\r\n", digit, Label(28), name, Width(11, unit), 0,
                             Real(QVRF_SDXAnalogPortValueLow), unit);
        if (YesNo(QVRF_PrintHighSDXAnalogValue) == kYes)
            AppendTicketLine(rec, "ANA1%d %s %s %*.*lf %s\r\n", digit, Label(29), name, Width(11, unit), 0,
                             Real(QVRF_SDXAnalogPortValueHigh), unit);
    }
    uint8_t port = remembered;
    (void)SetFieldValue(QVRF_SDXAnalogPortIX, &port, false, false);
    return 0;
}

uint8_t PrintSmartPumpState(uint16_t, DLTicketRecord* rec)
{
    FieldStorage state{};
    if (!Read(QVRF_SmartPumpState, &state) || state._Byte >= kSmartPumpStates)
        return 0;
    // States 3 and 4 are told as the pump's, 8 to 10 as the creep test's; the rest print nothing.
    // The 11-character title and 24 columns fill the line.
    switch (state._Byte) {
    case 3:
    case 4: AppendTicketLine(rec, "SMART PUMP %*s\r\n", 24, SmartPumpStateText[state._Byte]); break;
    case 8:
    case 9:
    case 10: AppendTicketLine(rec, "CREEP TEST %*s\r\n", 24, SmartPumpStateText[state._Byte]); break;
    default: break;
    }
    return 0;
}

uint8_t PrintMultipleDeliveriesAtSite(uint16_t, DLTicketRecord* rec, uint8_t)
{
    FieldStorage timer{};
    const int16_t noFlowTime = ReadOrDefault(QVRF_NoFlowTimer, &timer) ? timer._sInteger : kDefaultNoFlowTime;
    const uint8_t multiple = YesNo(QVRF_MultipleSiteDelivery, kNo);
    const uint8_t print = YesNo(QVRF_PrintMultipleDeliveries, kYes);
    // With multiple deliveries off, a no-flow time of 180 prints no note, 181 does, and so does 0.
    if (print == kYes && (multiple == kYes || noFlowTime == 0 || noFlowTime > kDefaultNoFlowTime)) {
        AppendTicketLine(rec, "%s", BlankLine);
        AppendTicketLine(rec, "%s", Label(37));
    }
    return 0;
}

uint8_t DTAppendErrorText(uint16_t, DLTicketRecord* rec, uint8_t format, bool printDetails)
{
    unsigned rows[kFaultRows];
    const unsigned found = ApplyingFaultRows(rows);
    if (found == 0)
        return 0;
    if (printDetails) {
        AppendTicketLine(rec, "%s", BlankLine);
        for (unsigned i = 0; i < found; ++i)
            AppendTicketLine(rec, "%s", StatusText[rows[i]]);
        return 0;
    }
    // The notice may use the slots the body left for it; the last slot stays
    // for the ticket's final blank line.
    const uint8_t slots = kTicketSlots - 1;
    AppendTicketLineWithin(rec, slots, "%s", BlankLine);
    AppendTicketLineWithin(rec, slots, "%s", TicketText(TicketLabels, format, 38));
    return 0;
}

uint8_t AppendErrorText(char (*lines)[kTicketSlotSize], uint16_t* lineCount, uint16_t maxLines, uint8_t format,
                        bool printDetails)
{
    if (lines == nullptr || lineCount == nullptr)
        return 0;
    unsigned rows[kFaultRows];
    const unsigned found = ApplyingFaultRows(rows);
    if (found == 0)
        return 0;
    auto append = [&](const char* text) {
        // Lines past maxLines are dropped without a count. The caller's lineCount must be its
        // first free line, and it moves on with each line stored.
        if (*lineCount < maxLines)
            (void)strncpy0(lines[(*lineCount)++], text, kTicketSlotSize);
    };
    append(BlankLine);
    if (!printDetails) {
        append(TicketText(TicketLabels, format, 38));
        return 0;
    }
    for (unsigned i = 0; i < found; ++i)
        append(StatusText[rows[i]]);
    return 0;
}

uint8_t GetSmartPumpText(char* text, std::size_t size)
{
    FieldStorage state{};
    // Calls GetFieldValue directly, not through Read, so a failure is returned to the caller and
    // not reported here.
    const uint8_t rc = GetFieldValue(QVRF_SmartPumpState, &state, false);
    if (text == nullptr || size == 0)
        return rc;
    // A state past the table gives an empty text although the code returned is Ok.
    const bool known = rc == fieldrc::Ok && state._Byte < kSmartPumpStates;
    (void)strncpy0(text, known ? SmartPumpStateText[state._Byte] : "", size);
    return rc;
}

bool ReadTicketPrice(TicketPrice* price)
{
    constexpr uint8_t kHighestDecimals = 9;
    constexpr uint8_t kFallbackDecimals = 4;
    *price = {};
    // A nonzero price with taxes wins over the plain one, and 0 in both, as after failed reads,
    // means that there is no price. The record is cleared first, so on false it holds no old
    // currency or decimals.
    price->unitPrice = Real(QVRF_PriceIncludingTaxes);
    price->includesTaxes = price->unitPrice != 0.0;
    if (!price->includesTaxes)
        price->unitPrice = Real(QVRF_PricePerUnit);
    if (price->unitPrice == 0.0)
        return false;
    FieldStorage currency{};
    // A dollar sign stands in when neither the currency nor its default can be read.
    const bool known = ReadOrDefault(QVRF_MonetaryUOM, &currency);
    currency._Text[sizeof currency._Text - 1] = '\0';
    (void)strncpy0(price->currency, known ? currency._Text : "$", sizeof price->currency);
    price->decimals = Index(QVRF_MonetaryDecimals, kHighestDecimals, kFallbackDecimals);
    return true;
}
