// The data logs of a delivery (delivery/logs_exports/transaction_log_writer.h): one line
// each per call in the differential-pressure, smart-pump and water logs. The
// lines are written only while their log type is on in the log settings (the
// log calls decide that).
#include "delivery/logs_exports/transaction_log_writer.h"

#include "delivery/field_devices/differential_pressure.h"
#include "delivery/logs_exports/export_values.h"
#include "delivery/logs_exports/sensor_board_ports.h"
#include "delivery/tickets/ticket_line_blocks.h"
#include "fields/access/field_access.h"
#include "fields/access/pseudo_fields.h"
#include "fields/access/pseudo_port_service_accessors.h"
#include "fields/field_numbers.h"
#include "foundation/log/message_log.h"
#include "foundation/util/volume_and_date_texts.h"

#include <cstdio>
#include <mutex>

namespace {

// Gathers field values and hands them to the log calls, putting a fallback in place of a value
// that cannot be read so that the line is still written. The pressure and smart-pump writers first
// go through ServiceOn, which selects the service's record, and write nothing unless it is
// activated. The water writer goes by ports instead: the analog port when its service is the water
// sensor, then the sensor board's water ports, so one call can add several lines.
constexpr uint8_t kDifferentialPressureService = 4;
constexpr uint8_t kYes = 0;
constexpr uint8_t kHighestDecimals = 3;
constexpr uint8_t kFallbackDecimals = 1;
constexpr unsigned kPressureDecimals = 1;

bool Read(uint16_t field, FieldStorage* value) { return GetFieldValue(field, value, false) == fieldrc::Ok; }

// A failed read gives 0.0, so a logged zero can also mean an unreadable field.
double RealOr0(uint16_t field)
{
    FieldStorage v{};
    return Read(field, &v) ? v._fFloat : 0.0;
}

// Selects a service's record; true when it is activated (0, Yes).
bool ServiceOn(uint8_t service)
{
    int16_t ix = service;
    // GetServiceActivated takes no service number, so the record has to be selected before it is
    // asked.
    if (SetServiceIX(&ix, true, false) != fieldrc::Ok)
        return false;
    FieldStorage activated{};
    // Yes is 0, the same as the zeroed storage, so the return code must be tested too; otherwise a
    // failed read would count as activated.
    return GetServiceActivated(&activated, false) == fieldrc::Ok && activated._Byte == kYes;
}

uint8_t AnalogUnitIndex(uint16_t field)
{
    FieldStorage v{};
    return Read(field, &v) && v._Byte <= 2 ? v._Byte : 0;
}

// The register's decimals; past 3 or unreadable its default, else 1.
uint8_t FlowRateDecimals()
{
    FieldStorage decimals{};
    if (Read(QVRF_DecimalDigits, &decimals) && decimals._Byte <= kHighestDecimals)
        return decimals._Byte;
    // A stored 7 with a default of 2 gives 2; if the default were 7 as well, the result would be
    // 1.
    if (GetDefaultFieldValue(QVRF_DecimalDigits, &decimals) == fieldrc::Ok && decimals._Byte <= kHighestDecimals)
        return decimals._Byte;
    return kFallbackDecimals;
}

}  // namespace

void WritedPLog(bool live)
{
    if (!ServiceOn(kDifferentialPressureService) || !dPConnected)
        return;
    double corrected = 0.0;
    double raw = 0.0;
    int32_t flowRate = 0;
    if (live) {
        // The transducer's service publishes these under the field mutex.
        std::lock_guard lock(DBmutex);
        // One lock covers all three copies, so they belong together; it ends with this branch,
        // before the decimals are read and the line is logged.
        corrected = LiveCorrecteddP;
        raw = LiveRawdP;
        flowRate = LivedPFlowRate;
    } else {
        corrected = RealOr0(QVRF_MaxCorrectedPressure);
        raw = RealOr0(QVRF_MaxRawPressure);
        FieldStorage rate{};
        flowRate = Read(QVRF_MaxRawPressureFlowRate, &rate) ? rate._Volume : 0;
    }
    dp_log_add(corrected, kPressureDecimals, raw, kPressureDecimals, flowRate, FlowRateDecimals(), live);
}

void WriteSmartPumpLog()
{
    if (!ServiceOn(SmartPumpService))
        return;
    FieldStorage sale{};
    if (!Read(QVRF_SaleNumber, &sale))
        sale._sLong = 0;
    FieldStorage product{};
    // The log gets the product number plus one: 0 is logged as 1, and an unreadable product as 17.
    if (!Read(QVRF_ProductNumber, &product))
        product._Byte = 16;
    FieldStorage decimals{};
    if (!Read(QVRF_DecimalDigits, &decimals))
        decimals._Byte = 1;
    FieldStorage rate{};
    if (!Read(QVRF_AvgFlowRate, &rate))
        rate._Volume = 0;
    char flowRate[13] = {};
    (void)QVP02VolumeToASCIIZ(flowRate, sizeof flowRate, decimals._Byte, rate._Volume);
    char state[11] = {};
    if (GetSmartPumpText(state, sizeof state) != 0)
        state[0] = '\0';
    smart_log_add(sale._sLong, static_cast<uint8_t>(product._Byte + 1), flowRate, state);
}

void WriteWaterLog()
{
    FieldStorage service{};
    if (Read(QVRF_AnalogPortService, &service) && service._sInteger == WaterSensorService) {
        FieldStorage name{};
        if (!Read(QVRF_AnalogPortName, &name))
            (void)std::snprintf(name._Text, sizeof name._Text, "WATER LVL");
        water_log_add(name._Text, exportvalues::AnalogUnit(AnalogUnitIndex(QVRF_AnalogPortUOM)),
                      RealOr0(QVRF_AnalogPortValueAverage), RealOr0(QVRF_AnalogPortValueHigh));
    }
    // The field reads name no port and rely on the one current during the callback; p only serves
    // the fallback name, such as "WATER 3".
    ForEachSensorBoardWaterPort([](uint8_t p) {
        FieldStorage name{};
        if (!Read(QVRF_SDXAnalogPortName, &name))
            (void)std::snprintf(name._Text, sizeof name._Text, "WATER %u", unsigned(p));
        water_log_add(name._Text, exportvalues::AnalogUnit(AnalogUnitIndex(QVRF_SDXAnalogPortUOM)),
                      RealOr0(QVRF_SDXAnalogPortValueAverage), RealOr0(QVRF_SDXAnalogPortValueHigh));
    });
}
