// The completed-transaction record (delivery/logs_exports/transaction_record.h).
//
// Where each member comes from, by transaction type:
//   every type    sale number, product and its names, unit ID, customer,
//                 start and finish stamps, prompts, volume unit
//   not waste oil quantities and totalizers, averages, pressures, prices and
//                 taxes, meter number, currency, smart pump, the register's
//                 and the sensor board's water readings
//   waste oil     the tanks of the recovery and its total; the inventory's
//                 decimals; the rest fixed at zero or "not set"
//   flushing      the flush total as the end gross total, the flush number
//                 as the sale number
#include "delivery/logs_exports/transaction_record.h"

#include "delivery/control/delivery_control.h"
#include "delivery/tickets/ticket_field_reads.h"
#include "delivery/tickets/ticket_line_blocks.h"
#include "fields/access/pseudo_port_service_accessors.h"
#include "fields/field_numbers.h"
#include "foundation/util/string_helpers.h"
#include "link/services/host_link.h"

#include <cstdio>
#include <cstring>

using namespace fieldread;

// Starts zeroed, so a member that no transaction has reached yet reads as 0 or empty text.
QVRKxTranRecord CompTran{};

namespace comptran {
// GatherUnitsAndQuantities gives uom 9 when the unit cannot be used, which lands on the dashes
// here. The three volume tables share one order, so a new unit needs an entry at the same place in
// each, and kHighestVolumeUnit and the fallback 9 must move with it.
const char* const VolumeUOMTextP[10] = {"GALLONS", "LITRES", "CUBIC M", "LBS",     "KGS",
                                        "BARRELS", "OTHER",  "IMP GAL", "DLITRES", "-------"};
const char* const QtyUOMTextS[10] = {"GALLON", "LITRE", "CUBIC M", "LB",      "KG",
                                     "BARREL", "OTHER", "IMP GAL", "DLITRES", "-------"};
const char* const QtyUOMTextF[10] = {"GAL", "L", "M3", "LB", "KG", "BBL", "???", "IMP GAL", "DL", "---"};
// A waste-oil recovery sets rateUnit to 3 and tempUnit to 2, the dashes of this table and the
// next.
const char* const FlowRateTimeUOM[4] = {"SEC", "MIN", "HOUR", "----"};
const char* const CalTempUOMText[3] = {"DEG. C", "DEG. F", "------"};
// Zero means YES. The value 1, used for waste oil and as the fallback for a failed read, means NO.
const char* const UseAdditiveText[3] = {"YES", "NO", "---"};
}  // namespace comptran

namespace {

constexpr uint8_t kSensorPorts = 6;
constexpr uint8_t kStartPrompts = 6;
constexpr uint8_t kEndPrompts = 4;
constexpr uint8_t kTanks = 12;
constexpr uint8_t kHighestAnalogUnit = 2;
// Products count from zero, so 0 to 15 are real ones and the fallback 16 cannot be mistaken for
// one.
constexpr uint8_t kHighestProduct = 15;
constexpr uint8_t kHighestDecimals = 3;
constexpr uint8_t kHighestMonetaryDecimals = 9;
constexpr uint8_t kHighestRateUnit = 2;
constexpr uint8_t kHighestTempUnit = 1;
constexpr uint8_t kHighestVolumeUnit = 8;
constexpr uint8_t kHighestCompType = 10;
constexpr uint8_t kNoDateFormat = 3;
// Indexed by the reduced transaction type, so the order must follow the TRANSACTION_ constants: 0,
// 1, 2.
constexpr const char* kTransactionTypeText[3] = {"REGULAR", "FLUSHING", "WASTE OIL"};

// Takes the size from the member itself, so resizing a text in the record needs no change here; a
// plain pointer does not compile.
template <std::size_t N>
void TextInto(uint16_t field, char (&member)[N])
{
    Text(field, member, N);
}

// Returns the byte as read, without a range check, unlike the members read with a highest value
// through Index.
uint8_t ByteOr(uint16_t field, uint8_t fallback)
{
    FieldStorage v{};
    return Read(field, &v) ? v._Byte : fallback;
}

// Points a selector field at one entry, after which the fields that depend on it address that
// entry. On false the selector cannot be relied on, so the loops skip their reads instead of
// filing another entry's values under this index.
bool Select(uint16_t field, uint8_t ix)
{
    const uint8_t rc = SetFieldValue(field, &ix, true, false);
    if (rc != fieldrc::Ok)
        Report(rc);
    return rc == fieldrc::Ok;
}

// The start and end prompts; a prompt whose selection fails keeps what it
// held.
void GatherPrompts()
{
    // The selector is shared with the rest of the program, so its position is noted before the
    // loops move it and put back at the end; if it cannot be read, prompt 0 is selected.
    const uint8_t remembered = Index(QVRF_DeliveryPromptIX, kStartPrompts - 1, 0);
    for (uint8_t i = 0; i < kStartPrompts; ++i) {
        if (!Select(QVRF_DeliveryPromptIX, i))
            continue;
        TextInto(QVRF_DeliveryPrompt, CompTran.deliveryPrompt[i]);
        TextInto(QVRF_DeliveryPromptName, CompTran.promptName[i]);
    }
    // The end prompts use the same selector as the start prompts, but just its first four
    // positions.
    for (uint8_t i = 0; i < kEndPrompts; ++i) {
        if (!Select(QVRF_DeliveryPromptIX, i))
            continue;
        TextInto(QVRF_EndDeliveryPrompt, CompTran.endDeliveryPrompt[i]);
        TextInto(QVRF_EndDeliveryPromptName, CompTran.endPromptName[i]);
    }
    (void)Select(QVRF_DeliveryPromptIX, remembered);
}

// The register's own analog input, when it is a water sensor.
void GatherRegisterWater(bool wasteOil)
{
    FieldStorage service{};
    // Clearing matters because CompTran outlives the transaction: an earlier delivery's readings
    // would otherwise remain. The zero high value also lets FillHostRecord go on to the sensor
    // board's ports.
    if (wasteOil || !Read(QVRF_AnalogPortService, &service) || service._sInteger != WaterSensorService) {
        CompTran.analogUOM = 0;
        CompTran.analogName[0] = '\0';
        CompTran.analogLow = CompTran.analogHigh = CompTran.analogAverage = 0.0;
        return;
    }
    CompTran.analogUOM = Index(QVRF_AnalogPortUOM, kHighestAnalogUnit, 0);
    // An unreadable name becomes "WATER LVL", so the log labels built from it still say what was
    // measured.
    FieldStorage name{};
    (void)strncpy0(CompTran.analogName, Read(QVRF_AnalogPortName, &name) ? name._Text : "WATER LVL",
                   sizeof CompTran.analogName);
    CompTran.analogLow = Real(QVRF_AnalogPortValueLow);
    CompTran.analogHigh = Real(QVRF_AnalogPortValueHigh);
    CompTran.analogAverage = Real(QVRF_AnalogPortValueAverage);
}

// The sensor board's water ports; water[p] tells which were found to be
// water sensors in this transaction.
void GatherSensorBoardWater(bool wasteOil, bool (&water)[kSensorPorts])
{
    FieldStorage boards{};
    // With no board, an unreadable count or a waste-oil recovery, all six blocks are zeroed and
    // water[] keeps the false values the caller gave it.
    if (wasteOil || !Read(QVRF_NumSDXBoards, &boards) || boards._Byte == 0) {
        std::memset(CompTran.SDX, 0, sizeof CompTran.SDX);
        return;
    }
    const uint8_t remembered = Index(QVRF_SDXAnalogPortIX, kSensorPorts - 1, 0);
    for (uint8_t p = 0; p < kSensorPorts; ++p) {
        FieldStorage service{};
        // The setter takes an address, so it gets a copy and the loop counter stays out of its
        // reach. If the selection or the service read fails, the block keeps its earlier contents
        // and water[p] stays false, so the host record does not use it.
        uint8_t port = p;
        if (const uint8_t rc = SetFieldValue(QVRF_SDXAnalogPortIX, &port, false, false); rc != fieldrc::Ok) {
            Report(rc);
            continue;
        }
        if (!Read(QVRF_SDXAnalogPortService, &service))
            continue;
        QVRSDXPortTranRecord& block = CompTran.SDX[p];
        // Cleared before the service test, so a port that is no longer a water sensor loses its
        // old readings.
        block = {};
        if (service._sInteger != WaterSensorService)
            continue;
        water[p] = true;
        block.analogUOM = Index(QVRF_SDXAnalogPortUOM, kHighestAnalogUnit, 0);
        // The fallback name counts ports from zero: port 0 becomes "WATER 0".
        FieldStorage name{};
        if (Read(QVRF_SDXAnalogPortName, &name))
            (void)strncpy0(block.analogName, name._Text, sizeof block.analogName);
        else
            (void)std::snprintf(block.analogName, sizeof block.analogName, "WATER %u", unsigned(p));
        block.analogLow = Real(QVRF_SDXAnalogPortValueLow);
        block.analogHigh = Real(QVRF_SDXAnalogPortValueHigh);
        block.analogAverage = Real(QVRF_SDXAnalogPortValueAverage);
    }
    // Puts the port selector back where it stood before the loop, or at port 0 if its position
    // could not be read.
    uint8_t port = remembered;
    (void)SetFieldValue(QVRF_SDXAnalogPortIX, &port, false, false);
}

// The tanks of a waste-oil recovery and its total.
void GatherTanks(bool wasteOil)
{
    // Zeroed for the other types so that the tanks of an earlier recovery do not stay in the
    // record.
    if (!wasteOil) {
        std::memset(CompTran.Tank, 0, sizeof CompTran.Tank);
        CompTran.recoveryTotal = 0;
        return;
    }
    FieldStorage selected{};
    const uint8_t remembered = Read(QVRF_TankIndex, &selected) ? selected._Byte : WasteOilTankIX;
    // The loop covers all twelve entries whatever the count. With 3 tanks, entries 0 to 2 are read
    // and 3 to 11 are zeroed without being selected; an entry whose selection fails is zeroed too.
    const uint8_t tanks = ByteOr(QVRF_NumberOfTanks, kTanks);
    for (uint8_t t = 0; t < kTanks; ++t) {
        QVRKxTranTankRecord& tank = CompTran.Tank[t];
        if (t >= tanks || !Select(QVRF_TankIndex, t)) {
            tank = {};
            continue;
        }
        tank.start = Volume(QVRF_WasteOilStart);
        tank.end = Volume(QVRF_WasteOilEnd);
    }
    (void)Select(QVRF_TankIndex, remembered);
    // Read from its own field after the tank selection is restored, so a tank that could not be
    // selected does not change the total.
    CompTran.recoveryTotal = Volume(QVRF_WasteOilTotal);
}

void GatherUnitsAndQuantities(bool wasteOil, bool flushing)
{
    // The fixed waste-oil values in this block overwrite what the last delivery left, so units
    // that do not apply are reset and not inherited.
    CompTran.auxUOM = wasteOil ? 0 : ByteOr(QVRF_SecondaryUOM, 0);
    CompTran.calibration = Index(QVRF_ProductNumber, kHighestProduct, 16);
    // Chosen by type because the log writes every volume with this one member: inventory decimals,
    // or 2, for a recovery; delivery decimals, or 1, otherwise.
    CompTran.decimals =
        wasteOil ? Index(QVRF_InventoryDecimals, kHighestDecimals, 2) : Index(QVRF_DecimalDigits, kHighestDecimals, 1);
    CompTran.massUOM = wasteOil ? 0 : ByteOr(QVRF_WeightUOM, 0);
    CompTran.monetaryPrecision = wasteOil ? 4 : Index(QVRF_MonetaryDecimals, kHighestMonetaryDecimals, 4);
    CompTran.rateUnit = wasteOil ? 3 : Index(QVRF_FlowRateBase, kHighestRateUnit, 3);
    CompTran.tempUnit = wasteOil ? 2 : Index(QVRF_TemperatureUOM, kHighestTempUnit, 2);
    CompTran.uom = Index(QVRF_VolumeUOM, kHighestVolumeUnit, 9);
    CompTran.useAdditive = wasteOil ? 1 : ByteOr(QVRF_UseAdditive, 1);

    // For waste oil both helpers return zero without reading the field, so one list of assignments
    // serves all types and still replaces every member it names.
    auto volume = [wasteOil](uint16_t field) { return wasteOil ? 0 : Volume(field); };
    auto real = [wasteOil](uint16_t field) { return wasteOil ? 0.0 : Real(field); };
    CompTran.avgFlowRate = volume(QVRF_AvgFlowRate);
    CompTran.maxdPFlowRate = volume(QVRF_MaxRawPressureFlowRate);
    CompTran.mass = volume(QVRF_Mass);
    CompTran.auxQty = volume(QVRF_AuxQty);
    CompTran.grossQty = volume(QVRF_GrossQty);
    CompTran.startGrossTotal = volume(QVRF_PreviousGross);
    // A flushing stores its flush total in the end gross member, so a reader of CompTran must know
    // the type to label it properly.
    CompTran.endGrossTotal = volume(flushing ? QVRF_FlushTotal : QVRF_GrossTotalizer);
    CompTran.netQty = volume(QVRF_NetQty);
    CompTran.startNetTotal = volume(QVRF_PreviousNet);
    CompTran.endNetTotal = volume(QVRF_NetTotalizer);
    CompTran.avgTemp = real(QVRF_AverageTemperature);
    CompTran.maxCorrecteddP = real(QVRF_MaxCorrectedPressure);
    CompTran.maxRawdP = real(QVRF_MaxRawPressure);
    CompTran.percentTax = real(QVRF_PercentTax);
    CompTran.pricePerUnit = real(QVRF_PricePerUnit);
    CompTran.subTotalPrice = real(QVRF_PriceSubTot);
    CompTran.taxPerUnit = real(QVRF_TaxPerUnit);
    CompTran.totalCombinedTax = real(QVRF_TotalTax);
    CompTran.totalPercentTax = real(QVRF_TaxPercTot);
    CompTran.totalPrice = real(QVRF_TotalPrice);
    CompTran.totalTaxPerUnit = real(QVRF_TaxPerTot);
}

void GatherTexts(bool wasteOil)
{
    TextInto(QVRF_CustomerID, CompTran.customerID);
    TextInto(QVRF_DeliveryFinish, CompTran.deliveryFinish);
    TextInto(QVRF_DeliveryStart, CompTran.deliveryStart);
    TextInto(QVRF_ProductCode, CompTran.productCode);
    TextInto(QVRF_ProductName, CompTran.productName);
    TextInto(QVRF_UnitID, CompTran.unitID);
    // Ending each text at its first character is enough to make it empty; the members would
    // otherwise keep the last delivery's meter, currency and pump state.
    if (wasteOil) {
        CompTran.meterNumber[0] = CompTran.monetaryUOM[0] = CompTran.smartPumpState[0] = '\0';
        return;
    }
    TextInto(QVRF_MeterID, CompTran.meterNumber);
    TextInto(QVRF_MonetaryUOM, CompTran.monetaryUOM);
    (void)GetSmartPumpText(CompTran.smartPumpState, sizeof CompTran.smartPumpState);
}

// Copies mostly from CompTran, so it must run after the gathering. The sale number comes as a
// parameter because CompTran.saleNumber may hold the flush number by then.
void FillHostRecord(int32_t saleNumber, bool wasteOil, const bool (&water)[kSensorPorts], QVRExTransaction* host)
{
    *host = {};
    host->saleNumber = saleNumber;
    host->temperature = wasteOil ? 0.0f : static_cast<float>(CompTran.avgTemp);
    // Starts with the register's own high reading; while that is zero, the loop takes the first
    // water port with a non-zero high. With the register at 0, port 1 at 0 and port 3 at 2.5, the
    // host gets 2.5 and later ports are not looked at.
    host->water = CompTran.analogHigh;
    for (uint8_t p = 0; p < kSensorPorts && host->water == 0.0; ++p)
        if (water[p])
            host->water = CompTran.SDX[p].analogHigh;
    host->gross = CompTran.grossQty;
    host->net = CompTran.netQty;
    host->compType = Index(QVRF_CompensationType, kHighestCompType, 0);
    // Any compensation type except 0 sends the net totalizers, and 0, also the fallback, sends the
    // gross pair. On a flushing the gross pair ends with the flush total.
    const bool net = host->compType != 0;
    host->startTotalizer = net ? CompTran.startNetTotal : CompTran.startGrossTotal;
    host->endTotalizer = net ? CompTran.endNetTotal : CompTran.endGrossTotal;
    host->flowRate = CompTran.avgFlowRate;
    host->status = GetDeliveryStatus(true);
    host->dateFormat = ByteOr(QVRF_DateFormat, kNoDateFormat);
    host->decimals = CompTran.decimals;
    host->product = CompTran.calibration;
    host->qtyUnits = CompTran.uom;
    host->tempUOM = CompTran.tempUnit;
    (void)strncpy0(host->startDateTime, CompTran.deliveryStart, sizeof host->startDateTime);
    (void)strncpy0(host->endDateTime, CompTran.deliveryFinish, sizeof host->endDateTime);
}

}  // namespace

uint8_t GatherCompTran(uint8_t transactionType, QVRExTransaction* host)
{
    FieldStorage sale{};
    // Read before anything is written, so a failure leaves CompTran as the previous transaction
    // filled it.
    if (const uint8_t rc = GetFieldValue(QVRF_SaleNumber, &sale, false); rc != fieldrc::Ok) {
        Report(rc);
        return rc;
    }
    // Reducing the type here also keeps the text lookup below within its three entries.
    const uint8_t type = transactionType == TRANSACTION_REGULAR || transactionType == TRANSACTION_WASTE_OIL
        ? transactionType
        : TRANSACTION_FLUSHING;
    const bool wasteOil = type == TRANSACTION_WASTE_OIL;
    const bool flushing = type == TRANSACTION_FLUSHING;
    CompTran.saleNumber = sale._sLong;
    (void)strncpy0(CompTran.transactionType, kTransactionTypeText[type], sizeof CompTran.transactionType);

    GatherUnitsAndQuantities(wasteOil, flushing);
    GatherTexts(wasteOil);
    GatherPrompts();
    GatherRegisterWater(wasteOil);
    // Filled by the sensor-board step and passed on to the host record, so that port readings kept
    // from an earlier transaction are not sent.
    bool water[kSensorPorts] = {};
    GatherSensorBoardWater(wasteOil, water);
    GatherTanks(wasteOil);
    // If the flush number cannot be read, the sale number set above stays. The host record below
    // gets the sale number either way.
    if (FieldStorage flush{}; flushing && Read(QVRF_FlushNumber, &flush))
        CompTran.saleNumber = flush._sLong;
    // A caller that wants just CompTran may pass null.
    if (host != nullptr)
        FillHostRecord(sale._sLong, wasteOil, water, host);
    return 0;
}

// Leaves CompTran untouched, so calling it does not disturb a record already gathered; a failed
// read is reported as well as returned.
uint8_t CreateTransLogRecord()
{
    FieldStorage sale{};
    const uint8_t rc = GetFieldValue(QVRF_SaleNumber, &sale, false);
    if (rc != fieldrc::Ok)
        Report(rc);
    return rc;
}
