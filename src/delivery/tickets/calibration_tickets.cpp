// The calibration ticket: the meter's weights-and-measures state (event
// counters, calibration date, per calibrated product its factor,
// compensation, linearisation and totalisers, the firmware versions, the
// temperature and the active faults), in the standard layout or that of
// ticket format 8. Unit names and product types print in English (format 1)
// whatever the ticket format; the compensation texts and temperature units
// follow the format.
#include "delivery/tickets/calibration_tickets.h"

#include "delivery/printing/printer_driver.h"
#include "delivery/printing/printer_status.h"
#include "delivery/tickets/slot_ticket.h"
#include "delivery/tickets/ticket_line_blocks.h"
#include "delivery/tickets/ticket_texts.h"
#include "fields/access/record_selection.h"
#include "fields/access/register_product_accessors.h"
#include "fields/access/register_settings_accessors.h"
#include "fields/records/persistent_records.h"
#include "foundation/log/message_log.h"

#include <cstdio>
#include <cstring>
#include <mutex>

using namespace slotticket;

namespace {

constexpr uint8_t kNoPrinterDriver = 100;
constexpr uint8_t kPending = 96;
constexpr uint8_t kDeliveryActive = 120;
constexpr uint8_t kNotUsed = 118;
constexpr uint8_t kYes = 0;
constexpr uint8_t kNo = 1;
constexpr uint8_t kHighestFormat = 12;
constexpr uint8_t kFallbackFormat = 1;
constexpr uint8_t kVardelFormat = 8;
constexpr uint8_t kUnitsFormat = 1;  // English unit names and product types
constexpr unsigned kCalibrationKind = 3;
constexpr uint8_t kProducts = 16;
constexpr uint8_t kLinearPoints = 16;
constexpr uint32_t kTemperatureFaults = 0xF8;
constexpr uint8_t kHighestTempUnit = 1;
constexpr uint8_t kHighestProductType = 7;
constexpr uint8_t kHighestCompType = 10;
constexpr uint8_t kHighestFlowDirection = 1;
constexpr uint8_t kFlowDirectionFallback = 2;
constexpr uint8_t kLinearizationOn = 0;
constexpr uint8_t kNoLinearization = 1;

// The working text: 269 lines and the empty terminating slot.
char CalibrationText_[CALIBRATION_TICKET_LINES][kSlotSize];

// The start both layouts share: 0 to go on, else the builder's result.
uint8_t CheckCanPrint()
{
    if (DeliveryOpen())
        return kDeliveryActive;
    if (!PrinterConnected && !QVRKxNetPrinter)
        return 0;
    if (!QVRKxNetPrinter && !PRNInstalled)
        return kNoPrinterDriver;
    if (PRNpending.load() & PRN_CALIBRATION_TICKET)
        return kPending;
    return 0;
}

bool CanPrint(uint8_t* rc)
{
    *rc = CheckCanPrint();
    return *rc == 0 && (PrinterConnected || QVRKxNetPrinter);
}

// Lines 1-4 of both layouts.
void EventLines(SlotText& text, Reads& reads)
{
    text.line("CALIBRATION TICKET #     %10ld\r\n", long(reads.number(QVRF_CalibNumber)));
    text.line("CALIBRATION EVENT #      %10ld\r\n", long(reads.number(QVRF_CalibEvent)));
    text.line("CONFIGURATION EVENT #    %10ld\r\n", long(reads.number(QVRF_ConfigEvent)));
    char date[65];
    reads.text(QVRF_LastCalibratedDate, date, sizeof date);
    text.line("CALIBRATION DATE  %*s\r\n", 17, date);
}

// An identity line (meter, serial number), only when the text is not empty.
void IdentityLine(SlotText& text, Reads& reads, const char* format, uint16_t field)
{
    char id[65];
    reads.text(field, id, sizeof id);
    if (id[0] == '\0')
        return;
    text.tableLine(format, 10, id);
}

// The serial number's line, only when the register has one: the number is
// the hardware address of its network port, and a register whose address
// cannot be read has no number to print. That is no failure of the ticket,
// as a product without a name is none: the ticket is printed whole and
// reported so.
void SerialNumberLine(SlotText& text)
{
    Reads uncounted;
    IdentityLine(text, uncounted, "SERIAL NUMBER            %*s\r\n", QVRF_SerialID);
}

void FirmwareLines(SlotText& text, Reads& reads)
{
    char version[65];
    reads.text(QVRF_KD7000Revision, version, sizeof version);
    text.line("KD7000 FIRMWARE          %*s\r\n", 10, version);
    reads.text(QVRF_IOBoardVersion, version, sizeof version);
    text.line("KD7010 FIRMWARE          %*s\r\n", 10, version);
    FieldStorage sdx{};
    if (GetFieldValue(QVRF_SDXBoardVersion, &sdx, false) == fieldrc::Ok) {
        sdx._Text[sizeof sdx._Text - 1] = '\0';
        text.line("KD7011 FIRMWARE          %*s\r\n", 10, sdx._Text);
    }
}

// The linearisation table of the active product, two points a line.
void LinearizationLines(SlotText& text, Reads& reads)
{
    bool header = false;
    bool open = false;  // a first entry waits for its partner
    char first[kSlotSize] = "";
    for (uint8_t point = 0; point < kLinearPoints; ++point) {
        FieldStorage ix{};
        ix._Byte = point;
        reads.keep(SetFieldValue(QVRF_LinearPoint, &ix, true, false));
        FieldStorage error{}, rate{};
        if (!reads.read(QVRF_LinearizationError, &error) || !reads.read(QVRF_LinearizationFlowRate, &rate))
            continue;
        if (rate._fFloat == 0.0)
            continue;
        if (!header) {
            text.line(" RATE     %%ERROR   RATE     %%ERROR\r\n");
            header = true;
        }
        if (!open) {
            (void)std::snprintf(first, sizeof first, " %7.*lf  %6.*lf \r\n", 2, rate._fFloat, 3, error._fFloat);
            open = true;
        } else {
            // The second entry at column 18, after a blank in place of the
            // first entry's line end.
            first[17] = '\0';
            text.line("%s %7.*lf  %6.*lf \r\n", first, 2, rate._fFloat, 3, error._fFloat);
            open = false;
        }
    }
    if (open)
        text.line("%s", first);
}

// Step 7 for one product with a factor.
void ProductLines(SlotText& text, Reads& reads, uint8_t product, double factor, const Quantities& q)
{
    const uint8_t productType = reads.index(QVRF_ProductType, kHighestProductType, kProductTypeFallback);
    text.line("CALIBRATION NUMBER %2s   %10s\r\n", CalibrationText[product],
              TicketText(ProductTypeText, kUnitsFormat, productType));
    const uint8_t compType = reads.index(QVRF_CompensationType, kHighestCompType, kCompTypeFallback);
    text.line(" COMP TYPE            %12s\r\n", TicketText(CompTypeText, DeliveryTicketIX, compType));
    FieldStorage parameter{};
    const uint8_t rc = GetFieldValue(QVRF_CompensationParam, &parameter, false);
    if (rc != fieldrc::Ok && rc != kNotUsed)
        reads.keep(rc);
    const int precision = compType <= kHighestCompType ? CompPrecision[compType] : 0;
    text.line(" %-10s              %9.*lf\r\n", TicketText(CompParamLabel, DeliveryTicketIX, compType), precision,
              rc == fieldrc::Ok ? parameter._fFloat : 0.0);
    const uint8_t volumeUnit = q.volumeUnit;
    text.line(" PULSES/%-7s       %12.*lf\r\n", TicketText(QtyUOMTextS, kUnitsFormat, volumeUnit), 6, factor);
    if (reads.index(QVRF_LinearizationMode, 1, kNoLinearization) == kLinearizationOn)
        LinearizationLines(text, reads);
    QuantityLine(text, " TOTAL GROSS  %*s %s\r\n", reads.number(QVRF_GrossTotalizer), q);
    QuantityLine(text, " TOTAL NET    %*s %s\r\n", reads.number(QVRF_NetTotalizer), q);
}

void TemperatureLines(SlotText& text, Reads& reads)
{
    const uint8_t unitIx = reads.index(QVRF_TemperatureUOM, kHighestTempUnit, kTempUnitFallback);
    const char* unit = TicketText(TempUOMText, DeliveryTicketIX, unitIx);
    bool faulty = false;
    {
        std::lock_guard lock(DBmutex);
        faulty = IOBoardDataRW.Header.crcError != 0 || (IOBoardDataRW.status & kTemperatureFaults) != 0;
    }
    if (faulty)
        text.line("TEMPERATURE           ------ %s\r\n", unit);
    else
        text.line("TEMPERATURE           %6.*lf %s\r\n", 2, reads.real(QVRF_Temperature), unit);
    text.line("TEMP ZERO             %6.*lf %s\r\n", 2, reads.real(QVRF_TemperatureOffset), unit);
}

// Step 15 and 16: the faults, then the text stored and queued.
uint8_t Finish(SlotText& text, Reads& reads, const char* builder)
{
    uint16_t count = text.count();
    (void)AppendErrorText(CalibrationText_, &count, CALIBRATION_TICKET_LINES - 1, kUnitsFormat, true);
    std::memset(CalibrationText_[count], 0, kSlotSize);
    StorePrintArea(&NVSRAM.calibrationTicketStatus, NVSRAM.calibrationTicket, CalibrationText_,
                   sizeof CalibrationText_);
    if (!QueueTicket(PRN_JOB_CALIBRATION_TICKET, kUnitsFormat, PRN_CALIBRATION_TICKET, kCalibrationKind))
        return kPending;
    message_log_add_system_printf("%s(), Begin printing calibration ticket.", builder);
    return reads.result;
}

uint8_t PrintStandardCalibTicket()
{
    uint8_t rc = 0;
    if (!CanPrint(&rc))
        return rc;
    std::memset(CalibrationText_, 0, sizeof CalibrationText_);
    SlotText text(CalibrationText_, CALIBRATION_TICKET_LINES);
    Reads reads;
    const Quantities q(reads, kUnitsFormat);
    EventLines(text, reads);
    IdentityLine(text, reads, "METER IDENTIFIER         %*s\r\n", QVRF_MeterID);
    SerialNumberLine(text);

    FieldStorage linearPoint{};
    const bool pointKnown = reads.read(QVRF_LinearPoint, &linearPoint);
    {
        // The products are switched under the field mutex: nothing else sees
        // another product's calibration meanwhile.
        std::lock_guard lock(DBmutex);
        for (uint8_t product = 0; product < kProducts; ++product) {
            const uint8_t activated = UseProductNumber(product, true);
            if (activated != fieldrc::Ok) {
                reads.keep(activated);
                break;
            }
            const double factor = reads.real(QVRF_kFactor);
            if (factor != 0.0)
                ProductLines(text, reads, product, factor, q);
        }
        reads.keep(UseDefaultProduct());
        if (pointKnown)
            (void)SetFieldValue(QVRF_LinearPoint, &linearPoint, true, false);
    }
    FirmwareLines(text, reads);
    TemperatureLines(text, reads);
    text.line("PULSER FAULTS            %10ld\r\n", long(reads.number(QVRF_PulserReversals)));
    const uint8_t direction = reads.index(QVRF_FlowDirection, kHighestFlowDirection, kFlowDirectionFallback);
    text.line("FLOW DIRECTION                   %2s\r\n", FlowDirectionText[direction]);
    FieldStorage node{};
    text.line("QVR NODE ADDRESS                %3d\r\n",
              reads.read(QVRF_QVPNodeAddress, &node) ? int(node._sInteger) : 0);
    return Finish(text, reads, __func__);
}

uint8_t PrintVardelCalibTicket()
{
    uint8_t rc = 0;
    if (!CanPrint(&rc))
        return rc;
    std::memset(CalibrationText_, 0, sizeof CalibrationText_);
    SlotText text(CalibrationText_, CALIBRATION_TICKET_LINES);
    Reads reads;
    const Quantities q(reads, kUnitsFormat);
    EventLines(text, reads);
    SerialNumberLine(text);
    text.line("%s", BlankLine);
    {
        std::lock_guard lock(DBmutex);
        for (uint8_t product = 0; product < kProducts; ++product) {
            const uint8_t activated = UseProductNumber(product, true);
            if (activated != fieldrc::Ok) {
                reads.keep(activated);
                break;
            }
            char name[65];
            reads.text(QVRF_ProductName, name, sizeof name);
            if (name[0] != '\0')
                text.line("METER %c   %.25s\r\n", 'A' + product, name);
        }
        text.line("%s", BlankLine);
        reads.keep(UseDefaultProduct());
    }
    FirmwareLines(text, reads);
    QuantityLine(text, "LAST DELIVERY  %*s %s\r\n", reads.number(QVRF_GrossQty), q);
    return Finish(text, reads, __func__);
}

}  // namespace

uint8_t PrintCalibrationTicket()
{
    if (!PrinterConnected && !QVRKxNetPrinter)
        return 0;
    if (!QVRKxNetPrinter && !PRNInstalled)
        return kNoPrinterDriver;
    Reads reads;
    int status = 0;
    if (reads.setting(QVRF_DisplayPrinterIcon, 1, kYes) == kNo)
        status = PRNstatus.load() | PRN_BUSY;
    else if (reads.setting(QVRF_TicketRequired, 1, kYes) == kNo)
        status = ReadPrinterStatus(false, false);
    // An automatic ticket is skipped while the printer shows any status; the
    // operator's request prints regardless.
    if (status != 0 && !RegisterCommand)
        return 0;
    DeliveryTicketIX = reads.setting(QVRF_DeliveryTicket, kHighestFormat, kFallbackFormat);
    return DeliveryTicketIX == kVardelFormat ? PrintVardelCalibTicket() : PrintStandardCalibTicket();
}
