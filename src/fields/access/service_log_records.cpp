// The differential-pressure and smart-pump log records. Both read their
// values through the fields of their service, which they select for the
// time of the record under DBmutex and then select again as they found it:
// a builder is called from any thread, and a screen or the host may be
// working through the service selection.
#include "fields/access/service_log_records.h"

#include <cstdarg>
#include <cstdio>

#include "fields/access/field_access.h"
#include "fields/access/pseudo_fields.h"
#include "fields/access/pseudo_port_service_accessors.h"
#include "fields/access/upper_layer_calls.h"
#include "fields/field_numbers.h"
#include "foundation/db/register_database.h"
#include "foundation/log/log_record_texts.h"
#include "foundation/util/volume_and_date_texts.h"

namespace {

constexpr uint16_t kDifferentialPressureService = 4;
constexpr uint8_t kActivated = 0;  // the Yes of a Yes/No option
constexpr uint16_t kDateColumn = 0;
constexpr uint16_t kSmartDateColumn = 1;
constexpr uint8_t kLastDecimals = 3;
constexpr uint8_t kFallbackDecimals = 1;
constexpr uint8_t kNoProduct = 16;

// The service selection moved to one service for the life of the object,
// under DBmutex, and put back as it was found.
class ServiceSelection {
public:
    explicit ServiceSelection(uint16_t service)
    {
        (void)AccessDB();
        FieldStorage found{};
        foundRc_ = GetFieldValue(QVRF_ServiceIX, &found, false);
        found_ = found._uInteger;
        FieldStorage wanted{};
        wanted._uInteger = service;
        rc_ = foundRc_ != fieldrc::Ok ? foundRc_ : SetFieldValue(QVRF_ServiceIX, &wanted, true, false);
    }
    ~ServiceSelection()
    {
        if (foundRc_ == fieldrc::Ok) {
            FieldStorage back{};
            back._uInteger = found_;
            (void)SetFieldValue(QVRF_ServiceIX, &back, true, false);
        }
        (void)ReleaseDB();
    }
    ServiceSelection(const ServiceSelection&) = delete;
    ServiceSelection& operator=(const ServiceSelection&) = delete;

    // The selection's result: 0 when the service is selected.
    uint8_t rc() const { return rc_; }
    bool activated() const
    {
        FieldStorage value{};
        return GetFieldValue(QVRF_ServiceActivated, &value, false) == fieldrc::Ok && value._List == kActivated;
    }

private:
    uint8_t foundRc_ = fieldrc::Ok;
    uint16_t found_ = 0;
    uint8_t rc_ = fieldrc::Ok;
};

// A field's value, or fallback when it cannot be read.
template <typename T>
T FieldOr(uint16_t field, T fallback, T FieldStorage::*member)
{
    FieldStorage value{};
    return GetFieldValue(field, &value, false) == fieldrc::Ok ? value.*member : fallback;
}

// The decimals flow rates are shown with: the register's, else the field's
// default, else one.
int FlowRateDecimals()
{
    FieldStorage value{};
    if (GetFieldValue(QVRF_DecimalDigits, &value, false) == fieldrc::Ok && value._Byte <= kLastDecimals)
        return value._Byte;
    if (GetDefaultFieldValue(QVRF_DecimalDigits, &value) == fieldrc::Ok && value._Byte <= kLastDecimals)
        return value._Byte;
    return kFallbackDecimals;
}

void FlowRateText(int32_t flowRate, char (&text)[24])
{
    QVP02VolumeToASCIIZ(text, sizeof text, FlowRateDecimals(), flowRate);
}

// The text builders' body: nothing while the service is not activated (or,
// when asked, while the transducer is not connected), else the record
// composed and stamped.
template <typename Record>
uint8_t ComposeServiceRecord(uint16_t service, bool needsTransducer, Record& record, uint16_t table,
                             uint16_t dateColumn, const char* format, va_list args)
    __attribute__((format(printf, 6, 0)));
template <typename Record>
uint8_t ComposeServiceRecord(uint16_t service, bool needsTransducer, Record& record, uint16_t table,
                             uint16_t dateColumn, const char* format, va_list args)
{
    const ServiceSelection selection(service);
    if (selection.rc() != fieldrc::Ok)
        return selection.rc();
    if (!selection.activated() || (needsTransducer && !upper_layer::dPConnected()))
        return 0;
    return ComposeLogRecord(record, table, dateColumn, LogTimeSeconds, format, args);
}

}  // namespace

uint8_t CreatedPLogRecordParams(bool liveDelivery)
{
    const ServiceSelection selection(kDifferentialPressureService);
    if (selection.rc() != fieldrc::Ok)
        return selection.rc();
    if (!selection.activated() || !upper_layer::dPConnected())
        return 0;
    double corrected = LiveCorrecteddP;
    double raw = LiveRawdP;
    int32_t flowRate = LivedPFlowRate;
    if (!liveDelivery) {
        corrected = FieldOr(QVRF_MaxCorrectedPressure, 0.0, &FieldStorage::_fFloat);
        raw = FieldOr(QVRF_MaxRawPressure, 0.0, &FieldStorage::_fFloat);
        flowRate = FieldOr(QVRF_MaxRawPressureFlowRate, int32_t{0}, &FieldStorage::_Volume);
    }
    char flowText[24];
    FlowRateText(flowRate, flowText);
    dPLogRecord record{};
    std::snprintf(record.text, sizeof record.text, "%s %.*lf, %.*lf, %s", liveDelivery ? "Live:" : "End :", 1,
                  corrected, 1, raw, flowText);
    return CreateLogRecord(dPLogTable, kDateColumn, LogTimeSeconds, &record);
}

uint8_t CreatedPLogRecordText(const char* format, ...)
{
    if (format == nullptr)
        return LogRecordBadArgument;
    dPLogRecord record{};
    va_list args;
    va_start(args, format);
    const uint8_t rc =
        ComposeServiceRecord(kDifferentialPressureService, true, record, dPLogTable, kDateColumn, format, args);
    va_end(args);
    return rc;
}

uint8_t CreateSmartLogRecordParams()
{
    const ServiceSelection selection(SmartPumpService);
    if (selection.rc() != fieldrc::Ok)
        return selection.rc();
    if (!selection.activated())
        return 0;
    const int32_t saleNumber = FieldOr(QVRF_SaleNumber, int32_t{0}, &FieldStorage::_sLong);
    const uint8_t product = FieldOr(QVRF_ProductNumber, kNoProduct, &FieldStorage::_List);
    char flowText[24];
    FlowRateText(FieldOr(QVRF_AvgFlowRate, int32_t{0}, &FieldStorage::_Volume), flowText);
    char pumpText[sizeof(SmartLogRecord::text)] = "";
    if (upper_layer::GetSmartPumpText(pumpText, sizeof pumpText) != 0)
        pumpText[0] = '\0';
    pumpText[sizeof pumpText - 1] = '\0';

    // The text is cut to its member, the pump state first.
    SmartLogRecord record{};
    record.saleNumber = saleNumber;
    if (std::snprintf(record.text, sizeof record.text, "%ld, %u, %s, %s", static_cast<long>(saleNumber),
                      static_cast<unsigned>(product), flowText, pumpText)
        < 0)
        return LogRecordNotFormatted;
    return CreateLogRecord(SmartLogTable, kSmartDateColumn, LogTimeSeconds, &record);
}

uint8_t CreateSmartLogRecordText(const char* format, ...)
{
    if (format == nullptr)
        return LogRecordBadArgument;
    SmartLogRecord record{};
    va_list args;
    va_start(args, format);
    const uint8_t rc =
        ComposeServiceRecord(SmartPumpService, false, record, SmartLogTable, kSmartDateColumn, format, args);
    va_end(args);
    return rc;
}
