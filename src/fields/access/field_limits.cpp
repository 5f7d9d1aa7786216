// Dependent minimum and maximum limits of fields, by the settings they follow.
//
// Each rule reads the setting it depends on through the field functions, in
// internal form; a failed read leaves the catalogue's limit in place (except
// the board selections, whose maximum falls back to 1, the I/O board alone).
#include "fields/access/field_limits.h"

#include <cstring>

#include "fields/access/delivery_arithmetic.h"
#include "fields/access/field_access.h"
#include "fields/access/field_utilities.h"
#include "fields/access/pseudo_port_service_accessors.h"
#include "fields/access/upper_layer_calls.h"
#include "fields/field_numbers.h"

// Divisors that turn a limit in kg/L into the selected density unit: dividing by the row gives the
// limit a user of that unit sees. 0.8 kg/L becomes about 6.676 in row 0 (0.8 / 0.119826427) and
// 800 in row 6 (0.8 / 0.001). No row may be 0.
const double DensityToKgsPerL[8] = {0.119826427, 0.45359237, 0.00045359237, 0.00285301017,
                                    0.264172052, 1.0,        0.001,         0.00628981077};
// Used here only for the Fahrenheit conversion, where -50 becomes -58 and 70 becomes 158. With
// Celsius selected the catalogue's own limits stand.
const double MinTemperature = -50.0;
const double MaxTemperature = 70.0;

// All zero, so every service has 0 as its lowest value; the row is still written over the
// catalogue's minimum once the service has been read.
const double MinAnalogThresholdValue[17] = {};
const double MinAnalog4mAValue[17] = {};
const double MinAnalog20mAValue[17] = {};
const double MaxAnalogThresholdValue[17] = {0, 0, 0, 0, 0, 0, 0, 0, 100, 0, 0, 999999.999, 0, 0, 0, 999999.999, 0};
// Service 4 has a range here and at 20 mA (50 and 100) but 0 as its largest threshold, so the
// three maximum tables cannot be merged into one.
const double MaxAnalog4mAValue[17] = {0, 0, 0, 0, 50, 0, 0, 0, 100, 0, 0, 999999.999, 0, 0, 0, 999999.999, 0};
const double MaxAnalog20mAValue[17] = {0, 0, 0, 0, 100, 0, 0, 0, 100, 0, 0, 999999.999, 0, 0, 0, 999999.999, 0};

namespace {

// By compensation type (field 57): 0 None, 1 Linear F, 2 Linear C, 3 Table 24,
// 4 Table 54/54E, 5 Table 6B, 6 Table 54B, 7 Table 54C, 8 Table 54D, 9 NH3,
// 10 Table 60B.
constexpr double MinCompParam[11] = {0, 0, 0, 0.5, 500, 0, 653, 0.000486, 801.3, 617.7, 606.2};
// Rows pair with MinCompParam by index. Where both hold the same number the parameter is fixed:
// type 9 accepts 617.7 alone, type 0 only 0.
constexpr double MaxCompParam[11] = {0, 0.0045, 0.0025, 0.55, 600, 85, 1075, 0.001674, 1163.8, 617.7, 1160.6};
constexpr double MinBaseTemp[11] = {0, -130, -90, 60, 15, 60, 15, 15, 15, 15, 20};
// Only types 1 and 2 leave a range. From type 3 on minimum and maximum are equal, which pins the
// base temperature, for example to 60 for type 3 and 15 for type 4.
constexpr double MaxBaseTemp[11] = {0, 212, 100, 60, 15, 60, 15, 15, 15, 15, 20};

// By volume unit (field 38): 0 Gallons, 1 Litres, 2 Cubic M, 3 LBS, 4 KGS,
// 5 Barrels, 6 Other, 7 Imperial Gallons, 8 Decalitres.
constexpr double MaxPricePerUnit[9] = {9999.9999, 9999.9999, 9999.9999, 9999.9999, 9999.9999,
                                       9999.9999, 9999.9999, 9999.9999, 9999.9999};
// Also used negated as the minimum, so one entry sets both ends of a unit's range. Cubic metres
// and barrels allow ten times the tax of the other units.
constexpr double MaxTaxPerUnit[9] = {99.9999, 99.9999, 999.9999, 99.9999, 99.9999, 999.9999, 99.9999, 99.9999, 99.9999};

constexpr uint8_t DegreesFahrenheit = 1;

// T must be the field's internal type: the bytes are copied as they are, without conversion, so a
// wrong T compiles and yields a meaningless number.
template <typename T>
bool Read(uint16_t fieldNum, T* out)
{
    // The getter writes here rather than into *out, so a field wider than T cannot overrun the
    // caller's variable and a failed read leaves it unchanged.
    unsigned char buffer[72] = {};
    if (GetFieldValue(fieldNum, buffer, false) != 0)
        return false;
    std::memcpy(out, buffer, sizeof(T));
    return true;
}

// The type of v decides how many bytes are written, so callers cast to the width of the field's
// limit. A bare int where the limit is one byte would overwrite what follows it.
template <typename T>
void Put(void* value, T v)
{
    std::memcpy(value, &v, sizeof v);
}

bool Fahrenheit()
{
    // A failed read counts as not Fahrenheit, which leaves the catalogue's limit in place.
    uint8_t unit = 0;
    return Read(QVRF_TemperatureUOM, &unit) && unit == DegreesFahrenheit;
}

// Reads a setting that indexes a table of N entries.
template <std::size_t N, typename T = uint8_t>
bool ReadIndex(uint16_t fieldNum, std::size_t* index)
{
    T raw{};
    // An index outside the table is treated like a failed read. With N = 9, unit 8 is accepted and
    // 9 refused, so callers may index without a check of their own; N must match the table they
    // use.
    if (!Read(fieldNum, &raw) || raw < 0 || static_cast<std::size_t>(raw) >= N)
        return false;
    *index = static_cast<std::size_t>(raw);
    return true;
}

bool ReadDecimals(uint8_t* decimals) { return Read(QVRF_DecimalDigits, decimals); }

bool ReadSensorBoards(uint8_t* count) { return Read(QVRF_NumSDXBoards, count); }

// The analog service of the I/O-board port (field 307) or of the selected
// sensor-board port (field 330).
bool AnalogService(uint16_t fieldNum, std::size_t* service)
{
    // Relies on the order of the field numbers: the sensor-board analog fields must lie at or
    // above QVRF_SDXAnalogTriggerThreshold and the I/O-board ones below it.
    const uint16_t serviceField =
        fieldNum >= QVRF_SDXAnalogTriggerThreshold ? QVRF_SDXAnalogPortService : QVRF_AnalogPortService;
    return ReadIndex<17, int16_t>(serviceField, service);
}

}  // namespace

bool HighestDigitalOutput(uint8_t board, uint8_t* highest)
{
    // Boards 0 and 1 are answered without the sensor-board count, so they work even when it cannot
    // be read. With two sensor boards, board 3 gives 3 and board 4 gives 0.
    uint8_t boards = 0;
    if (board == 1)
        *highest = 5;
    else if (board == 0)
        *highest = 0;
    else if (ReadSensorBoards(&boards))
        *highest = board <= boards + 1 ? 3 : 0;
    else
        return false;
    return true;
}

void ApplyDynamicMinimum(uint16_t fieldNum, void* value)
{
    std::size_t index = 0;
    uint8_t decimals = 0;
    double reading = 0;
    switch (fieldNum) {
    case QVRF_Temperature_WM:
        if (Fahrenheit())
            Put(value, MinTemperature * 1.8 + 32);
        break;
    case QVRF_TemperatureOffset:
        // An offset is a difference between temperatures, so it scales by 1.8 without the 32: 0.54
        // Fahrenheit degrees are 0.3 Celsius degrees.
        if (Fahrenheit())
            Put(value, -0.54);
        break;
    case QVRF_kFactor:
        // This minimum rises with the decimal digits, which is why RecheckKFactor writes the
        // k-factor back after a change of digits.
        if (ReadDecimals(&decimals))
            Put(value, static_cast<double>(GetVolumeDivisor(decimals)));
        break;
    case QVRF_CompensationParam:
        if (ReadIndex<11>(QVRF_CompensationType, &index))
            Put(value, MinCompParam[index]);
        break;
    case QVRF_BaseTemperature:
        if (ReadIndex<11>(QVRF_CompensationType, &index))
            Put(value, MinBaseTemp[index]);
        break;
    case QVRF_PricePerUnit:
    case QVRF_PriceIncludingTaxes:
        // The minimum is the negated maximum, so negative prices are accepted down to the same
        // size.
        if (ReadIndex<9>(QVRF_VolumeUOM, &index))
            Put(value, -MaxPricePerUnit[index]);
        break;
    case QVRF_TaxPerUnit:
        if (ReadIndex<9>(QVRF_VolumeUOM, &index))
            Put(value, -MaxTaxPerUnit[index]);
        break;
    case QVRF_Density:
        if (ReadIndex<8>(QVRF_DensityUOM, &index))
            Put(value, 0.0 / DensityToKgsPerL[index]);
        break;
    case QVRF_DensityOffset:
        if (ReadIndex<8>(QVRF_DensityUOM, &index))
            Put(value, -0.8 / DensityToKgsPerL[index]);
        break;
    case QVRF_AnalogTriggerThreshold:
    case QVRF_SDXAnalogTriggerThreshold:
        if (AnalogService(fieldNum, &index))
            Put(value, MinAnalogThresholdValue[index]);
        break;
    case QVRF_AnalogPortValueAt4mA:
    case QVRF_SDXAnalogPortValueAt4mA:
        if (AnalogService(fieldNum, &index))
            Put(value, MinAnalog4mAValue[index]);
        break;
    case QVRF_AnalogPortValueAt20mA:
    case QVRF_SDXAnalogPortValueAt20mA:
        if (AnalogService(fieldNum, &index))
            Put(value, MinAnalog20mAValue[index]);
        break;
    case QVRF_AnalogMaxReading:
        // The two readings bound each other, here and in ApplyDynamicMaximum. To move a range of 0
        // to 100 up to 200 to 300, the maximum has to be raised first, since 200 is above the
        // minimum reading's limit until then.
        if (Read(QVRF_AnalogMinReading, &reading))
            Put(value, reading);
        break;
    case QVRF_SDXAnalogMaxReading:
        if (Read(QVRF_SDXAnalogMinReading, &reading))
            Put(value, reading);
        break;
    case QVRF_Timeout:
        // Only the minimum follows the baud rate; ApplyDynamicMaximum has no case for the timeout.
        if (ReadIndex<7>(QVRF_Baud, &index))
            Put(value, MinBaudRateTimeout[index]);
        break;
    default: break;
    }
}

void ApplyDynamicMaximum(uint16_t fieldNum, void* value)
{
    std::size_t index = 0;
    uint8_t decimals = 0;
    uint8_t boards = 0;
    uint8_t board = 0;
    double number = 0;
    int32_t quantity = 0;
    switch (fieldNum) {
    case QVRF_GrossPreset:
    case QVRF_NetPreset:
        // CheckDecimalsChange holds rescaled presets to the same table, but uses row 0 for a unit
        // outside it, where this case keeps the catalogue's limit.
        if (ReadIndex<9>(QVRF_VolumeUOM, &index))
            Put(value, MaxQty[index]);
        break;
    case QVRF_ProductName:
        // A text limit is a 16-bit character count, like every text limit the
        // catalogue hands out.
        Put(value, static_cast<uint16_t>(upper_layer::MassMeterConnected() ? 25 : 18));
        break;
    case QVRF_Temperature_WM:
        if (Fahrenheit())
            Put(value, MaxTemperature * 1.8 + 32);
        break;
    case QVRF_TemperatureOffset:
        if (Fahrenheit())
            Put(value, 0.54);
        break;
    case QVRF_CompensationParam:
        if (ReadIndex<11>(QVRF_CompensationType, &index))
            Put(value, MaxCompParam[index]);
        break;
    case QVRF_BaseTemperature:
        if (ReadIndex<11>(QVRF_CompensationType, &index))
            Put(value, MaxBaseTemp[index]);
        break;
    case QVRF_PricePerUnit:
    case QVRF_PriceIncludingTaxes:
        if (ReadIndex<9>(QVRF_VolumeUOM, &index))
            Put(value, MaxPricePerUnit[index]);
        break;
    case QVRF_TaxPerUnit:
        if (ReadIndex<9>(QVRF_VolumeUOM, &index))
            Put(value, MaxTaxPerUnit[index]);
        break;
    case QVRF_PulseOutputFrequency:
        // Both settings are needed; if either read fails nothing is written. A k-factor of 100
        // with a divisor of 10 gives 10.
        if (Read(QVRF_kFactor, &number) && ReadDecimals(&decimals)) {
            double frequency = number / GetVolumeDivisor(decimals);
            // Without decimal digits the limit is halved: a k-factor of 50 with a divisor of 1
            // gives 25.
            if (decimals == 0)
                frequency /= 2;
            Put(value, frequency);
        }
        break;
    case QVRF_Aux1FlowRateToggle:
    case QVRF_Aux2FlowRateToggle:
        // Flow rates are integers scaled by the decimal digits, so 1000 whole units become 100000
        // with a divisor of 100.
        if (ReadDecimals(&decimals))
            Put(value, static_cast<int32_t>(1000 * GetVolumeDivisor(decimals)));
        break;
    case QVRF_MinimumMeterFlowRate:
    case QVRF_MaximumMeterFlowRate:
        // A divisor of 1000 gives 999999000, which still fits int32_t; one more digit would not.
        // CheckDecimalsChange applies the same ceiling to Qmin and Qmax.
        if (ReadDecimals(&decimals))
            Put(value, static_cast<int32_t>(999999 * GetVolumeDivisor(decimals)));
        break;
    case QVRF_Density:
        if (ReadIndex<8>(QVRF_DensityUOM, &index))
            Put(value, 999.999 / DensityToKgsPerL[index]);
        break;
    case QVRF_DensityOffset:
        if (ReadIndex<8>(QVRF_DensityUOM, &index))
            Put(value, 0.8 / DensityToKgsPerL[index]);
        break;
    case QVRF_AnalogTriggerThreshold:
    case QVRF_SDXAnalogTriggerThreshold:
        if (AnalogService(fieldNum, &index))
            Put(value, MaxAnalogThresholdValue[index]);
        break;
    case QVRF_AnalogPortValueAt4mA:
    case QVRF_SDXAnalogPortValueAt4mA:
        if (AnalogService(fieldNum, &index))
            Put(value, MaxAnalog4mAValue[index]);
        break;
    case QVRF_AnalogPortValueAt20mA:
    case QVRF_SDXAnalogPortValueAt20mA:
        if (AnalogService(fieldNum, &index))
            Put(value, MaxAnalog20mAValue[index]);
        break;
    case QVRF_AnalogTriggerDOUT:
    case QVRF_SDXAnalogTriggerDOUT:
    case QVRF_InventoryTriggerDOUT:
    // The last branch of the selection below stands for the interlock. A further output field
    // added to these labels needs its own branch, or it would follow the interlock's board.
    case QVRF_WasteOilInterlockIX: {
        // The output count of the board chosen in the paired selection: six
        // on the I/O board, four on a sensor board, none otherwise.
        const uint16_t selection = fieldNum == QVRF_AnalogTriggerDOUT ? QVRF_AnalogTriggerDOUTBoard
            : fieldNum == QVRF_SDXAnalogTriggerDOUT                   ? QVRF_SDXAnalogTriggerDOUTBoard
            : fieldNum == QVRF_InventoryTriggerDOUT                   ? QVRF_InventoryTriggerDOUTBoard
                                                                      : QVRF_WasteOilInterlockBoard;
        uint8_t highest = 0;
        // An unreadable selection or board count keeps the catalogue's limit, while a selection of
        // no board sets the limit to 0.
        if (Read(selection, &board) && HighestDigitalOutput(board, &highest))
            Put(value, highest);
        break;
    }
    case QVRF_TankInventory:
        if (Read(QVRF_TankCapacity, &quantity))
            Put(value, quantity);
        break;
    case QVRF_AnalogMinReading:
        if (Read(QVRF_AnalogMaxReading, &number))
            Put(value, number);
        break;
    case QVRF_SDXAnalogMinReading:
        if (Read(QVRF_SDXAnalogMaxReading, &number))
            Put(value, number);
        break;
    case QVRF_AnalogTriggerDOUTBoard:
    case QVRF_SDXAnalogTriggerDOUTBoard:
    case QVRF_InventoryTriggerDOUTBoard:
    case QVRF_TankAnalogPortBoard:
    case QVRF_WasteOilInterlockBoard:
        // Board 1 is the I/O board and sensor boards count from 2, so three sensor boards give a
        // maximum of 4.
        Put(value, static_cast<uint8_t>(ReadSensorBoards(&boards) ? boards + 1 : 1));
        break;
    case QVRF_QVRKxNetSlaveDeviceIX:
        // Here boards merely holds the one-byte slave count; with no slaves the highest index is
        // 0.
        if (Read(QVRF_QVRKxNetNumSlaves, &boards))
            Put(value, boards);
        break;
    default: break;
    }
}
