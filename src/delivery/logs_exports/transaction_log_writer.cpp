// The transaction log writer (delivery/logs_exports/transaction_log_writer.h): the log
// file of each finished transaction, one labelled value a line, written while
// the completed-transaction record is gathered; then the host transaction
// record, the export file and the start of its upload; and the start-up purge
// of old log files.
//
// Which lines a transaction gets depends on its type: a waste-oil recovery
// lists its tanks and its total instead of the quantities, prices, pressures,
// water readings and smart pump; a line flushing names its flush totalizer
// and its flush number in place of the end gross totalizer and the sale
// number. Only a failed read of the sale number stops the writer; every other
// value comes with its fallback.
#include "delivery/logs_exports/transaction_log_writer.h"

#include "delivery/logs_exports/export_upload.h"
#include "delivery/logs_exports/export_values.h"
#include "delivery/logs_exports/sensor_board_ports.h"
#include "delivery/logs_exports/transaction_exports.h"
#include "delivery/logs_exports/transaction_record.h"
#include "fields/access/field_access.h"
#include "fields/access/pseudo_port_service_accessors.h"
#include "fields/field_numbers.h"
#include "foundation/log/audit_log.h"
#include "foundation/log/transaction_log.h"
#include "foundation/system/transfer_library.h"
#include "link/services/host_transaction_file.h"

#include <cstdio>
#include <string>

using namespace exportvalues;

namespace {

constexpr std::size_t kMoneyLabel = 24;
constexpr std::size_t kWaterLabel = 19;
constexpr uint8_t kTanks = 12;
constexpr uint8_t kSensorPorts = 6;
constexpr uint8_t kStartPrompts = 6;
constexpr uint8_t kEndPrompts = 4;
constexpr uint8_t kNoExport = 0;
constexpr uint8_t kJsonExport = 1;
constexpr uint8_t kXmlExport = 2;
constexpr uint8_t kCsvExport = 3;
constexpr const char* kEmpty = "";
// LogIX selects whose settings the per-log fields address; 0 is the
// transaction log's.
constexpr int16_t kTransactionLogIX = 0;

// Drops the result code, so a caller either supplies its own fallback or leaves its line out;
// *value counts only after true.
bool Read(uint16_t field, FieldStorage* value) { return GetFieldValue(field, value, false) == fieldrc::Ok; }

// The integer is written with CompTran.decimals, so GatherCompTran must have run first. In a
// waste-oil recovery those are the inventory's decimals.
void VolumeLine(int32_t value, const char* label, const char* unit)
{
    (void)trans_log_add_volume(value, CompTran.decimals, label, unit);
}

// The unit argument stays empty because a label that needs the currency already carries it in its
// text.
void MoneyLine(double value, const std::string& label)
{
    (void)trans_log_add_double(value, CompTran.monetaryPrecision, label.c_str(), kEmpty);
}

// The sensor name goes in as an argument of the label's format and not as the format itself, so a
// percent sign in a name is plain text.
void WaterLines(const char* name, uint8_t uom, double low, double high, double average)
{
    const char* unit = AnalogUnit(uom);
    (void)trans_log_add_double(low, 0, Label(kWaterLabel, "%s LOW", name).c_str(), unit);
    (void)trans_log_add_double(high, 0, Label(kWaterLabel, "%s HIGH", name).c_str(), unit);
    (void)trans_log_add_double(average, 0, Label(kWaterLabel, "%s AVERAGE", name).c_str(), unit);
}

// N is deduced from both arrays, so names and values of different counts do not compile. A pair is
// written when both texts are non-empty: a named prompt without an answer gets no line.
template <std::size_t N>
void PromptLines(const char (&names)[N][19], const char (&values)[N][17])
{
    for (std::size_t i = 0; i < N; ++i)
        if (names[i][0] != '\0' && values[i][0] != '\0')
            (void)trans_log_add_string(values[i], names[i], kEmpty);
}

// Expects the type already reduced to one of the three constants: a value such as 5 would match
// neither flag below and be written as a regular delivery. The product is stored from zero and
// printed one higher, so calibration 0 reads 1 and the gatherer's fallback 16 reads 17.
void WriteLines(uint8_t type)
{
    const QVRKxTranRecord& t = CompTran;
    const bool wasteOil = type == TRANSACTION_WASTE_OIL;
    const bool flushing = type == TRANSACTION_FLUSHING;
    const char* volumeUnit = VolumeUnit(t.uom);
    const std::string flowUnit = FlowRateUnit(t);
    const char* money = t.monetaryUOM;

    (void)trans_log_add_string(t.transactionType, "TRANSACTION TYPE", kEmpty);
    (void)trans_log_add_string(t.customerID, "CUSTOMER ID", kEmpty);
    PromptLines(t.promptName, t.deliveryPrompt);
    (void)trans_log_add_string(t.deliveryStart, "START DATE:TIME", kEmpty);
    (void)trans_log_add_string(t.deliveryFinish, "FINISH DATE:TIME", kEmpty);
    (void)trans_log_add_unsigned_int(t.calibration + 1U, "PRODUCT #", kEmpty);
    (void)trans_log_add_string(t.productCode, "PRODUCT NAME", t.productName);
    if (!wasteOil)
        (void)trans_log_add_string(UseAdditive(t.useAdditive), "USE ADDITIVE", kEmpty);
    if (wasteOil) {
        FieldStorage tanks{};
        // An unreadable count lists all twelve tanks. The second loop bound keeps a larger count
        // inside the Tank array: 15 still stops after twelve, and 0 lists none.
        const uint8_t count = Read(QVRF_NumberOfTanks, &tanks) ? tanks._Byte : kTanks;
        for (uint8_t i = 0; i < count && i < kTanks; ++i) {
            (void)trans_log_add_unsigned_int(i + 1U, "TANK #", kEmpty);
            VolumeLine(t.Tank[i].start, "START TANK VOLUME", volumeUnit);
            VolumeLine(t.Tank[i].end, "END TANK VOLUME", volumeUnit);
        }
        // Comes from a total field of its own; it is not summed from the tank lines above.
        VolumeLine(t.recoveryTotal, "TOTAL RECOVERY VOLUME", volumeUnit);
    } else {
        VolumeLine(t.grossQty, "GROSS DELIVERY", volumeUnit);
        VolumeLine(t.netQty, "NET DELIVERY", volumeUnit);
        VolumeLine(t.startGrossTotal, "START GROSS TOTALIZER", volumeUnit);
        // Just the label differs here, since GatherCompTran has already put the flush total into
        // endGrossTotal for a flushing.
        VolumeLine(t.endGrossTotal, flushing ? "FLUSH TOTALIZER" : "END GROSS TOTALIZER", volumeUnit);
        VolumeLine(t.startNetTotal, "START NET TOTALIZER", volumeUnit);
        VolumeLine(t.endNetTotal, "END NET TOTALIZER", volumeUnit);
        // A multiplier that is zero or cannot be read means there is no secondary quantity to
        // show, so the line is left out.
        FieldStorage multiplier{};
        if (Read(QVRF_SecondaryUnitMultiplier, &multiplier) && multiplier._fFloat != 0.0)
            VolumeLine(t.auxQty, "AUX QUANTITY", VolumeUnit(t.auxUOM));
    }
    // saleNumber already holds the flush number after a flushing was gathered, provided that read
    // succeeded. The read here is a check whose value is not used: without it, a failed read would
    // put the sale number under the flush label.
    if (!flushing) {
        (void)trans_log_add_signed_int(t.saleNumber, "SALE NUMBER", kEmpty);
    } else if (FieldStorage flush{}; Read(QVRF_FlushNumber, &flush)) {
        (void)trans_log_add_signed_int(t.saleNumber, "FLUSH NUMBER", kEmpty);
    }
    if (!wasteOil)
        (void)trans_log_add_string(t.meterNumber, "METER NUMBER", kEmpty);
    (void)trans_log_add_string(t.unitID, "UNIT ID", kEmpty);
    if (!wasteOil) {
        (void)trans_log_add_flow_rate(t.avgFlowRate, t.decimals, "AVERAGE FLOW RATE", flowUnit.c_str());
        (void)trans_log_add_double(t.avgTemp, 1, "AVERAGE TEMPERATURE", TemperatureUnit(t.tempUnit));
        // The byte works in reverse: 0 prints the weight, anything else leaves it out. The
        // fallback of 1 therefore drops the line when the setting cannot be read.
        FieldStorage printWeight{};
        if (!Read(QVRF_PrintWeight, &printWeight))
            printWeight._Byte = 1;
        if (printWeight._Byte == 0)
            VolumeLine(t.mass, "WEIGHT (REF.)", MassUnit(t.massUOM));
        const char* quantity = QuantityUnit(t.uom);
        MoneyLine(t.pricePerUnit, Label(kMoneyLabel, "PRICE/%s %s", quantity, money));
        MoneyLine(t.subTotalPrice, Label(kMoneyLabel, "SUBTOTAL %s", money));
        MoneyLine(t.taxPerUnit, Label(kMoneyLabel, "TAX/%s %s", quantity, money));
        MoneyLine(t.totalTaxPerUnit, Label(kMoneyLabel, "TOTAL TAX PER UNIT %s", money));
        // Both percent labels read with two percent signs in the file, as the
        // readers of these files know them.
        MoneyLine(t.percentTax, "%% TAX");
        // This text passes through Label's formatting, which turns each pair of percent signs into
        // one, so four are needed to leave two. The literal on the line above skips that
        // formatting and is written with two.
        MoneyLine(t.totalPercentTax, Label(kMoneyLabel, "TOTAL %%%% TAX %s", money));
        MoneyLine(t.totalCombinedTax, Label(kMoneyLabel, "TOTAL COMBINED TAX %s", money));
        MoneyLine(t.totalPrice, Label(kMoneyLabel, "TOTAL SALE %s", money));
        (void)trans_log_add_double(t.maxRawdP, 1, "MAX DP/DELIVERY", "PSI");
        (void)trans_log_add_flow_rate(t.maxdPFlowRate, t.decimals, "MAX DP FLOW RATE/DELIVERY", flowUnit.c_str());
        (void)trans_log_add_double(t.maxCorrecteddP, 1, "MAX CORRECTED DP/DELIVERY", "PSI");
        // Tests the same service setting as the gatherer, which zeroes these members when the
        // input is not a water sensor; without the test, three zero lines with an empty name would
        // appear.
        FieldStorage service{};
        if (Read(QVRF_AnalogPortService, &service) && service._sInteger == WaterSensorService)
            WaterLines(t.analogName, t.analogUOM, t.analogLow, t.analogHigh, t.analogAverage);
        // The ports are marked first and written afterwards, so the lines come in port order
        // whatever order the walk takes. The callback indexes a six-entry array, so p must stay
        // below kSensorPorts.
        bool water[kSensorPorts] = {};
        ForEachSensorBoardWaterPort([&water](uint8_t p) { water[p] = true; });
        for (uint8_t p = 0; p < kSensorPorts; ++p)
            if (water[p])
                WaterLines(t.SDX[p].analogName, t.SDX[p].analogUOM, t.SDX[p].analogLow, t.SDX[p].analogHigh,
                           t.SDX[p].analogAverage);
        (void)trans_log_add_string(t.smartPumpState, "SMART PUMP", kEmpty);
    }
    PromptLines(t.endPromptName, t.endDeliveryPrompt);
}

}  // namespace

// The order matters: gathering fills CompTran and the host record, the log lines and exports draw
// on them, and the log is shut before the upload starts.
void WriteTransactionLog(uint8_t transactionType)
{
    QVRExTransaction host{};
    // Returning here comes before trans_log_startup, so a failed sale number leaves no log, host
    // record or export behind and nothing to shut down.
    if (GatherCompTran(transactionType, &host) != 0)
        return;
    // Repeats the reduction GatherCompTran makes, so that the lines match the gathered record: a
    // type of 7, for example, becomes a flushing in both.
    const uint8_t type = transactionType == TRANSACTION_REGULAR || transactionType == TRANSACTION_WASTE_OIL
        ? transactionType
        : TRANSACTION_FLUSHING;
    // Uses the host record's number because CompTran.saleNumber may be the flush number by now.
    // Sale 123 gives "000123"; longer numbers keep all their digits, and the longest 32-bit value,
    // 11 characters with its sign, fits the buffer.
    char tag[16];
    (void)std::snprintf(tag, sizeof tag, "%06ld", static_cast<long>(host.saleNumber));
    trans_log_startup(tag);
    WriteLines(type);
    WriteTransactionRecord(&host);
    // An unreadable format counts as no export, which also rules out the upload below.
    FieldStorage format{};
    if (!Read(QVRF_FileFormatCompTran, &format))
        format._Byte = kNoExport;
    switch (format._Byte) {
    case kJsonExport: ExportTransactionInJSON(); break;
    case kXmlExport: ExportTransactionInXML(); break;
    case kCsvExport: ExportTransactionInCSV(); break;
    default: break;
    }
    trans_log_shutdown();
    if (format._Byte != kNoExport && curlRC == 0)
        SendCompTranViaFTP();
}

// Works through the shared log selector: remember it, point it at the transaction log, read the
// retain days, purge, and put the selector back.
void PurgeLogFiles()
{
    FieldStorage remembered{};
    // The restore at the end needs a value even if the selector cannot be read, so the field's
    // default is tried next and then 0.
    if (GetFieldValue(QVRF_LogIX, &remembered, false) != fieldrc::Ok
        && GetDefaultFieldValue(QVRF_LogIX, &remembered) != fieldrc::Ok)
        remembered._sInteger = 0;
    int16_t transactionLog = kTransactionLogIX;
    // If the selection fails, the retain days could belong to another log, so the transaction logs
    // are not purged; the audit log's purge and the restore still run.
    if (SetFieldValue(QVRF_LogIX, &transactionLog, true, false) == fieldrc::Ok) {
        FieldStorage retain{};
        // Zero or negative days purge nothing. The test also protects the cast, which would turn
        // -1 into a huge unsigned number.
        if (GetFieldValue(QVRF_LogRetain, &retain, false) == fieldrc::Ok && retain._sInteger > 0)
            (void)trans_log_purge(static_cast<unsigned>(retain._sInteger));
    }
    (void)audit_log_purge();
    (void)SetFieldValue(QVRF_LogIX, &remembered._sInteger, true, false);
}
