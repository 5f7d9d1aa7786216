// The GUI's per-field rules (field_table.h): one row a field, in number
// order, for the fields the views treat in a way of their own.
//
// Columns: the field; the kind of value of a text bound to it; the kind of
// value of a list row; how a list row shows its option; its flags; the field
// its rendering reads with it; the prefix of a text; the sensor-board port of
// a live or average value; the composer of a row built rather than shown.
#include "gui/global/field_table.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

#include "fields/access/pseudo_port_service_accessors.h"
#include "fields/field_numbers.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/global/composite_rows.h"
#include "gui/global/lr_global.h"

namespace Application {

namespace {

using T = TextKind;
using R = RowKind;
using L = ListKind;
using P = TextPrefix;
namespace F = FieldFlag;

// One line of the table below. The rows fill it by position, so the order of the members is the
// order of the columns, and a member added or moved here means a change in each row and in the
// FieldTraits built by lookup(). Rows are just the source: at run time callers get the FieldTraits
// copied from them.
struct Row {
    // The field's number from any of the three ranges. It is not copied into the traits, as the
    // slot a row is copied to already stands for it. Numbers must rise from row to row without
    // repeats, and each must have a slot in the lookup; both are checked when the program is
    // compiled.
    uint16_t number;
    // How a text bound to the field formats its value. It is kept apart from the row's kind
    // because the two often differ: the gross quantity is a Volume as a text but Plain as a list
    // row, while the k-factor is Plain as a text and LabelWithUnit as a row.
    TextKind text;
    // How a list row formats the value. The minimum and maximum meter flow rates, for instance,
    // are FlowRate here and Plain as a text, and the base temperature has a kind of its own,
    // CompensationTemperature. A change in one column does not carry over to the other.
    RowKind row;
    // Option is the usual entry, also for fields that are not choices at all. The others are for
    // special rows: Raw for index and state fields, and TankProduct, BoardWithSensor,
    // DeadmanSetting and TankChoice for options shown together with a second field. Rows of those
    // last four kinds name that second field as their companion.
    ListKind list;
    // Bits joined with |, 0 for none. IOAnalogRow and SensorAnalogRow tell the two families of
    // analog fields apart, and no row has both. IndexedLine marks the same six fields that
    // LRGlobal::GetQVRFieldValue answers with an empty text, so a new indexed text needs both
    // places. SensorReading stands on the tank input method alone and drives UnitOptionShown.
    // ComposesValue and ComposesList are found just on rows that also name a composer.
    uint32_t flags;
    // The second field a rendering needs, or QVRF_NoField. The deadman settings name their times
    // this way, the sensor board choices name the sensor selection, and the tank choice names the
    // number of tanks. There is room for one field; rows that have to observe several get them
    // from RowCompanions instead.
    uint16_t companion;
    // Put before a text, and None for nearly all rows. The two code space checksums share one
    // prefix, while the version of the I/O board and that of the sensor board have one each.
    TextPrefix prefix;
    // Counts ports from 0, while the fields' names count from 1: GUIF_SondrixLive1 has 0 and
    // GUIF_SondrixLive6 has 5, and the averages run the same way. In rows that are not SensorLive
    // the 0 is just a filler and names no port.
    uint8_t index;
    // The function that builds the row, or null when the row is shown by its kinds alone. One
    // composer may serve several fields: ComposeDigitalIO stands in six rows, and ComposePort and
    // ComposeIndexedLine in four each. Code that uses the traits has to test for null before the
    // call.
    RowComposer compose;
};

// Tables: one row per line, as wide as a row needs.
// clang-format off
constexpr Row kRows[] = {
    {QVRF_ProductNumber, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_GrossQty, T::Volume, R::Plain, L::Option, F::DeliveryFontByLayout, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_NetQty, T::Volume, R::Plain, L::Option, F::DeliveryFontByLayout, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_FlowRate, T::FlowRate, R::FlowRate, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_GrossPreset, T::Volume, R::Plain, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_NetPreset, T::Volume, R::Plain, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_Temperature, T::Temperature, R::Plain, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_Residual, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_GrossShift, T::Volume, R::Plain, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_NetShift, T::Volume, R::Plain, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_ClearShift, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_GrossTotalizer, T::Volume, R::Plain, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_NetTotalizer, T::Volume, R::Plain, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_DateFormat, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_NoFlowTimer, T::Seconds, R::Seconds, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_PresetType, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_PulseOutputEdge, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_HeaderIX, T::Plain, R::Plain, L::Raw, F::IndexedLine, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_TicketHeader, T::Plain, R::Plain, L::Option, F::IndexedLine | F::HeaderLines, QVRF_NoField, P::None, 0, ComposeIndexedLine},
    {QVRF_PrintGrossAndParam, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_PrintVolCorrected, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_TemperatureOffset, T::Temperature, R::Plain, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_TemperatureUOM, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_TicketRequired, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_VolumeUOM, T::Plain, R::Plain, L::Option, F::PlainOption | F::VolumeUnits | F::FullUnitWord, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_DecimalDigits, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_FlowDirection, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_FlowRateBase, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_CtrGrossDelQty, T::Volume, R::Plain, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_CtrNetDelQty, T::Volume, R::Plain, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_GrossCalibQty, T::Plain, R::Plain, L::Option, F::DeliveryFontFull, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_kFactor, T::Plain, R::LabelWithUnit, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_SecondaryUOM, T::Plain, R::Plain, L::Option, F::PlainOption | F::AuxUnits, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_LinearPoint, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit | F::NotPolled, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_LinearizationFlowRate, T::Plain, R::Plain, L::Option, F::NotPolled, QVRF_NoField, P::None, 0, ComposeLinearization},
    {QVRF_LinearizationError, T::Plain, R::Plain, L::Option, F::NotPolled, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_LinearizationMode, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_PrinterType, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_CompensationType, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_CompensationParam, T::Plain, R::CompensationParameter, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_BaseTemperature, T::Temperature, R::CompensationTemperature, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_PricePerUnit, T::Money, R::Money, L::Option, F::PricePerUnit, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_TaxPerUnit, T::Money, R::Money, L::Option, F::PricePerUnit, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_PercentTax, T::Percent, R::Percent, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_TaxPerTot, T::Money, R::Money, L::Option, F::PricePerUnit, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_TaxPercTot, T::Money, R::Money, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_SupplyVoltage, T::SupplyVoltage, R::SupplyVoltage, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_AuxQty, T::AuxQty, R::Plain, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_UserSecurity, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_R100_0, T::Resistance, R::Resistance, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_R128_6, T::Resistance, R::Resistance, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_QVRReset, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_CompensationType_Param, T::Plain, R::Plain, L::Raw, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_CompensationType_Temp, T::Plain, R::Plain, L::Raw, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_PresetsAllowed, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_Aux1Out, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_Aux2Out, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_GrossRemaining, T::Volume, R::Plain, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_NetRemaining, T::Volume, R::Plain, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_ProductType, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_PriceSubTot, T::Money, R::Money, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_TotalTax, T::Money, R::Money, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_TotalPrice, T::Money, R::Money, L::Option, F::SplitCurrency, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_PreviousGross, T::Volume, R::Plain, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_PreviousNet, T::Volume, R::Plain, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_UseShiftPassword, T::Plain, R::Plain, L::Option, F::PlainOption, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_UseCustomerID, T::Plain, R::Plain, L::Option, F::PlainOption, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_dPShutdownValue, T::Pressure, R::Pressure, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_FSPort, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_FSBaud, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_FSTxEnable, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_Aux1FlowRateToggle, T::Plain, R::FlowRate, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_Aux2FlowRateToggle, T::Plain, R::FlowRate, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_AverageTemperature, T::Temperature, R::Plain, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_MaximumFilterFlowRate, T::FlowRate, R::FlowRate, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_PricePreset, T::Money, R::Money, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_PulserType, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_MultipleSiteDelivery, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_LastGrossQty, T::Volume, R::Plain, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_LastNetQty, T::Volume, R::Plain, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_TimeFormat, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_MonetaryDecimals, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_MinimumMeterFlowRate, T::Plain, R::FlowRate, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_MaximumMeterFlowRate, T::Plain, R::FlowRate, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_Jurisdiction, T::Plain, R::Plain, L::Option, F::PlainOption, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_PresetRequired, T::Plain, R::Plain, L::Option, F::PlainOption, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_PulserBetweenDeliveries, T::Plain, R::Plain, L::Option, F::PlainOption, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_FuelingScreenColor, T::Plain, R::Plain, L::Option, F::PlainOption, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_MinimumMeterFlowRateTimeout, T::Seconds, R::Seconds, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_MaximumMeterFlowRateTimeout, T::Seconds, R::Seconds, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_PrintMultipleDeliveries, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_PrintAvgFlowRate, T::Plain, R::Plain, L::Option, F::PlainOption, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_PrintAvgTemperature, T::Plain, R::Plain, L::Option, F::PlainOption, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_HoseResetOption, T::Plain, R::Plain, L::Option, F::PlainOption, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_IOBoardVersion, T::Plain, R::Plain, L::Option, 0, QVRF_NoField, P::IOBoardVersion, 0, nullptr},
    {QVRF_ValveLogicType, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_PrintGross, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_PrintParam, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_Mass, T::Mass, R::Mass, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_WeightUOM, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_DensityUOM, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_Density, T::Density, R::Density, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_AverageDensity, T::Density, R::Plain, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_DensityMinFlowRate, T::FlowRate, R::FlowRate, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_DensityOffset, T::Density, R::Density, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_PrintAvgDensity, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_PrintWeight, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_MassPreset, T::Mass, R::Mass, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_MassRemaining, T::Mass, R::Mass, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_GrossPresetsAllowed, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_NetPresetsAllowed, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_WeightPresetsAllowed, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_PricePresetsAllowed, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_FooterIX, T::Plain, R::Plain, L::Option, F::IndexedLine, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_TicketFooter, T::Plain, R::Plain, L::Option, F::IndexedLine, QVRF_NoField, P::None, 0, ComposeIndexedLine},
    {QVRF_MaintenanceKey, T::Plain, R::MaintenanceKey, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_HEPCVInUse, T::Plain, R::Plain, L::Option, F::PlainOption, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_RawAnalogPortValue, T::AnalogReading, R::Plain, L::Option, F::IOAnalogRow, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_AnalogTriggerIX, T::Plain, R::Plain, L::Option, F::IOAnalogRow, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_AnalogTriggerActivate, T::Plain, R::Plain, L::Option, F::PlainOption | F::IOAnalogRow, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_AnalogTriggerThreshold, T::IOPortValue, R::Plain, L::Option, F::IOAnalogRow, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_AnalogTriggerAction, T::Plain, R::Plain, L::Option, F::PlainOption | F::IOAnalogRow, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_AnalogTriggerDOUT, T::Plain, R::Plain, L::Option, F::PlainOption | F::IOAnalogRow, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_AnalogActionBelow4mA, T::Plain, R::Plain, L::Option, F::PlainOption | F::KeepsErrorText | F::IOAnalogRow, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_AnalogActionAbove20mA, T::Plain, R::Plain, L::Option, F::PlainOption | F::KeepsErrorText | F::IOAnalogRow, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_AnalogPortName, T::Plain, R::Plain, L::Option, F::IOAnalogRow | F::PortName, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_AnalogPortUOM, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit | F::IOAnalogRow, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_AnalogPortValueAt4mA, T::IOPortValue, R::Plain, L::Option, F::IOAnalogRow, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_AnalogPortValueAt20mA, T::IOPortValue, R::Plain, L::Option, F::IOAnalogRow, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_AnalogPortValueLive, T::IOPortValue, R::Plain, L::Option, F::IOAnalogRow, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_AnalogPortValueAverage, T::IOPortValue, R::Plain, L::Option, F::IOAnalogRow, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_PrintLowAnalogValue, T::Plain, R::Plain, L::Option, F::PlainOption | F::IOAnalogRow, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_PrintHighAnalogValue, T::Plain, R::Plain, L::Option, F::PlainOption | F::IOAnalogRow, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_PrintAvgAnalogValue, T::Plain, R::Plain, L::Option, F::PlainOption | F::IOAnalogRow, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_SDXRawAnalogPortValue, T::AnalogReading, R::Plain, L::Option, F::SensorAnalogRow, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_SDXAnalogTriggerIX, T::Plain, R::Plain, L::Option, F::SensorAnalogRow, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_SDXAnalogTriggerActivate, T::Plain, R::Plain, L::Option, F::PlainOption | F::SensorAnalogRow, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_SDXAnalogTriggerThreshold, T::SensorPortValue, R::Plain, L::Option, F::SensorAnalogRow, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_SDXAnalogTriggerAction, T::Plain, R::Plain, L::Option, F::PlainOption | F::SensorAnalogRow, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_SDXAnalogTriggerDOUT, T::Plain, R::Plain, L::Option, F::PlainOption | F::SensorAnalogRow, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_SDXAnalogActionBelow4mA, T::Plain, R::Plain, L::Option, F::PlainOption | F::KeepsErrorText | F::SensorAnalogRow, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_SDXAnalogActionAbove20mA, T::Plain, R::Plain, L::Option, F::PlainOption | F::KeepsErrorText | F::SensorAnalogRow, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_SDXAnalogPortName, T::Plain, R::Plain, L::Option, F::NeverPolled | F::SensorAnalogRow | F::PortName, QVRF_NoField, P::None, 0, ComposeSensorPortName},
    {QVRF_SDXAnalogPortUOM, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit | F::SensorAnalogRow, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_SDXAnalogPortValueAt4mA, T::SensorPortValue, R::Plain, L::Option, F::SensorAnalogRow, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_SDXAnalogPortValueAt20mA, T::SensorPortValue, R::Plain, L::Option, F::SensorAnalogRow, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_SDXAnalogPortValueLive, T::SensorPortValue, R::Plain, L::Option, F::SensorAnalogRow, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_SDXAnalogPortValueAverage, T::SensorPortValue, R::Plain, L::Option, F::SensorAnalogRow, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_PrintLowSDXAnalogValue, T::Plain, R::Plain, L::Option, F::PlainOption | F::SensorAnalogRow, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_PrintHighSDXAnalogValue, T::Plain, R::Plain, L::Option, F::PlainOption | F::SensorAnalogRow, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_PrintAvgSDXAnalogValue, T::Plain, R::Plain, L::Option, F::PlainOption | F::SensorAnalogRow, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_NetworkOperationMode, T::Plain, R::Plain, L::Option, F::PlainOption, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_AffectOfQVRHost, T::Plain, R::Plain, L::Option, F::PlainOption, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_AnalogPortValueLow, T::IOPortValue, R::Plain, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_AnalogPortValueHigh, T::IOPortValue, R::Plain, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_SDXBoardVersion, T::Plain, R::Plain, L::Option, 0, QVRF_NoField, P::SensorBoardVersion, 0, nullptr},
    {QVRF_IOBoardHardwareRev, T::Plain, R::Plain, L::Option, F::ComposesValue, QVRF_NoField, P::None, 0, ComposeBoardRevision},
    {QVRF_PricePresetsTarget, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_RemoteDisplayValue, T::Plain, R::Plain, L::Option, F::PlainOption, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_ErrorThreshold, T::Seconds, R::Seconds, L::Option, F::IOAnalogRow, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_BTOperationMode, T::Plain, R::Plain, L::Option, F::PlainOption, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_SDXAnalogErrorThreshold, T::Seconds, R::Seconds, L::Option, F::SensorAnalogRow, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_TankDataPresentation, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_TankInputMethod, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit | F::SensorReading, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_TankProduct, T::Plain, R::Plain, L::TankProduct, 0, GUIF_TankProductName, P::None, 0, nullptr},
    {QVRF_InventoryDecimals, T::Plain, R::Plain, L::Option, F::PlainOption, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_RecirculationDelivery, T::Plain, R::Plain, L::Option, F::PlainOption, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_AnalogMinReading, T::AnalogReading, R::AnalogReading, L::Option, F::IOAnalogRow, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_AnalogMaxReading, T::AnalogReading, R::AnalogReading, L::Option, F::IOAnalogRow, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_SDXAnalogMinReading, T::AnalogReading, R::AnalogReading, L::Option, F::SensorAnalogRow, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_SDXAnalogMaxReading, T::AnalogReading, R::AnalogReading, L::Option, F::SensorAnalogRow, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_PriceIncludingTaxes, T::Money, R::Money, L::Option, F::PricePerUnit, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_DisplayPrinterIcon, T::Plain, R::Plain, L::Option, F::PlainOption, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_InventoryTriggerActivate, T::Plain, R::Plain, L::Option, F::PlainOption, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_InventoryTriggerAction, T::Plain, R::Plain, L::Option, F::PlainOption, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_InventoryTriggerDOUT, T::Plain, R::Plain, L::Option, F::PlainOption, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_TankAnalogPortBoard, T::Plain, R::Plain, L::BoardWithSensor, 0, GUIF_TankLevelSensorSelection, P::None, 0, nullptr},
    {QVRF_PriceRemaining, T::Money, R::Plain, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_StartFlowVolume, T::Volume, R::Plain, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_StartFlowRate, T::FlowRate, R::FlowRate, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_StartFlowRateDeadBand, T::Volume, R::Plain, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_DeliveryFlowRate, T::FlowRate, R::FlowRate, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_DeliveryFlowRateDeadBand, T::Volume, R::Plain, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_StageOneFlowVolume, T::Volume, R::Plain, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_StageOneFlowRate, T::FlowRate, R::FlowRate, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_StageOneFlowRateDeadBand, T::Volume, R::Plain, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_StageTwoFlowVolume, T::Volume, R::Plain, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_StageTwoFlowRate, T::FlowRate, R::FlowRate, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_StageTwoFlowRateDeadBand, T::Volume, R::Plain, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_FlowScanTime, T::ScanTime, R::ScanTime, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_ValveDwellTime, T::ScanTime, R::ScanTime, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_AdaptiveValveControl, T::Plain, R::Plain, L::Option, F::PlainOption, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_AnalogTriggerDelay, T::Seconds, R::Seconds, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_SDXAnalogTriggerDelay, T::Seconds, R::Seconds, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_DeliveryPromptIX, T::Plain, R::Plain, L::Raw, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_DeliveryPromptName, T::Plain, R::Plain, L::Option, F::IndexedLine, QVRF_NoField, P::None, 0, ComposeIndexedLine},
    {QVRF_EndDeliveryPromptName, T::Plain, R::Plain, L::Option, F::IndexedLine, QVRF_NoField, P::None, 0, ComposeIndexedLine},
    {QVRF_UseAdditive, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_NetForReferenceOnly, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_PumpControlEnabled, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_PumpPauseRun, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_PrintQRcode, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_EthernetOperationMode, T::Plain, R::Plain, L::Option, F::PlainOption, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_ReshapeStrappingTable, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_PromptsRequired, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_PrintLineFlushQty, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_EnableLowPowerMode, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_WasteOilThreshold, T::Volume, R::Plain, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_WasteOilInterlockBoard, T::Plain, R::Plain, L::BoardWithSensor, 0, GUIF_WasteOilInterlockIX, P::None, 0, nullptr},
    {QVRF_ActiveDeliveryAtStart, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_FlushTotal, T::Volume, R::Plain, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_SearchKey, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_TransmitterType, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_QVRKxNetTicketPrinting, T::Plain, R::Plain, L::Option, F::PlainOption, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_FeatureLoggingFrequency, T::Seconds, R::Seconds, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_ValveOpenTime, T::Seconds, R::Seconds, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_ValveCloseTime, T::Seconds, R::Seconds, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_SplitScreenDataDisplay, T::Plain, R::Plain, L::Option, F::ComposesValue, QVRF_NoField, P::None, 0, ComposeSplitScreenField},
    {QVRF_IODeadmanExpiredSetting, T::Plain, R::Plain, L::DeadmanSetting, F::PlainOption, QVRF_IODeadmanExpiredTime, P::None, 0, nullptr},
    {QVRF_IODeadmanGoodSetting, T::Plain, R::Plain, L::DeadmanSetting, F::PlainOption, QVRF_IODeadmanGoodTime, P::None, 0, nullptr},
    {QVRF_IODeadmanWarningSetting, T::Plain, R::Plain, L::DeadmanSetting, F::PlainOption, QVRF_IODeadmanWarningTime, P::None, 0, nullptr},
    {QVRF_SDXDeadmanExpiredSetting, T::Plain, R::Plain, L::DeadmanSetting, F::PlainOption, QVRF_SDXDeadmanExpiredTime, P::None, 0, nullptr},
    {QVRF_SDXDeadmanGoodSetting, T::Plain, R::Plain, L::DeadmanSetting, F::PlainOption, QVRF_SDXDeadmanGoodTime, P::None, 0, nullptr},
    {QVRF_SDXDeadmanWarningSetting, T::Plain, R::Plain, L::DeadmanSetting, F::PlainOption, QVRF_SDXDeadmanWarningTime, P::None, 0, nullptr},
    {QVRF_SDXDigitalInput, T::Plain, R::Plain, L::Option, F::PlainOption | F::ComposesList, QVRF_NoField, P::None, 0, ComposeDigitalIO},
    {QVRF_SDXD_In5_Air, T::Plain, R::Plain, L::Option, F::PlainOption, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_SDXDigitalOutput, T::Plain, R::Plain, L::Option, F::PlainOption | F::ComposesList, QVRF_NoField, P::None, 0, ComposeDigitalIO},
    {QVRF_SDXSolenoidOutput, T::Plain, R::Plain, L::Option, F::PlainOption | F::ComposesList, QVRF_NoField, P::None, 0, ComposeDigitalIO},
    {QVRF_DeadmanTotalTimeout, T::Seconds, R::Seconds, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_DeadmanWarningTimeout, T::Seconds, R::Seconds, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_DeadmanToggleTime, T::Seconds, R::Seconds, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_SDXCodeSpaceCRC, T::Plain, R::Plain, L::Option, 0, QVRF_NoField, P::CodeSpaceCRC, 0, nullptr},
    {QVRF_IOCodeSpaceCRC, T::Plain, R::Plain, L::Option, 0, QVRF_NoField, P::CodeSpaceCRC, 0, nullptr},
    {QVRF_QVRKxNetRole, T::Plain, R::Plain, L::Option, F::PlainOption, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_QVRKxNetSlaveDeviceIX, T::Plain, R::Plain, L::Option, F::PlainOption, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_Language, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_RawDensityTemperature, T::Temperature, R::Plain, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_RawDensity, T::Density, R::Density, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_DensityState, T::Plain, R::DensityState, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_FileFormatCompTran, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_BluetoothInUse, T::Plain, R::Plain, L::Raw, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_WiFiInUse, T::Plain, R::Plain, L::Raw, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_QVRKxNetPassThroughQVP, T::Plain, R::Plain, L::Option, F::PlainOption, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_PortNumber, T::Plain, R::Plain, L::Option, F::PlainOption, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_Baud, T::Plain, R::Plain, L::Option, F::PlainOption, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_TxEnable, T::Plain, R::Plain, L::Option, F::PlainOption, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_ServiceType, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_ServiceActivated, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit | F::ByService, QVRF_NoField, P::None, 0, ComposeServiceActivation},
    {QVRF_DigitalInput, T::Plain, R::Plain, L::Option, F::PlainOption | F::ComposesList, QVRF_NoField, P::None, 0, ComposeDigitalIO},
    {QVRF_D_In7_Air, T::Plain, R::Plain, L::Option, F::PlainOption, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_DigitalOutput, T::Plain, R::Plain, L::Option, F::PlainOption | F::ComposesList, QVRF_NoField, P::None, 0, ComposeDigitalIO},
    {QVRF_SolenoidOutput, T::Plain, R::Plain, L::Option, F::PlainOption | F::ComposesList, QVRF_NoField, P::None, 0, ComposeDigitalIO},
    {QVRF_Profile, T::Plain, R::Plain, L::Option, F::PlainOption, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_ProfileHomeField, T::Plain, R::Plain, L::Option, 0, QVRF_NoField, P::None, 0, ComposeSlotPair},
    {QVRF_ProfileSetupField, T::Plain, R::Plain, L::Option, 0, QVRF_NoField, P::None, 0, ComposeSlotPair},
    {QVRF_ProfileEditable, T::Plain, R::Plain, L::Raw, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_LiveRawdP, T::Pressure, R::Pressure, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_LiveCorrecteddP, T::Pressure, R::Pressure, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {QVRF_LogCheckState, T::Plain, R::Plain, L::Raw, 0, QVRF_NoField, P::None, 0, nullptr},
    {GUIF_MeterNumName, T::Plain, R::Plain, L::Option, F::ComposesValue, QVRF_NoField, P::None, 0, ComposeMeterAndBoard},
    {GUIF_ProductNumType, T::Plain, R::Plain, L::Raw, 0, QVRF_NoField, P::None, 0, nullptr},
    {GUIF_PsuedoProdNum, T::Plain, R::Plain, L::Option, F::PlainOption, QVRF_NoField, P::None, 0, nullptr},
    {GUIF_TempCorrectedTo, T::TempCorrection, R::Plain, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {GUIF_PsuedoServices, T::Plain, R::Plain, L::Option, 0, QVRF_NoField, P::None, 0, ComposePort},
    {GUIF_LogMsgType, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit, QVRF_NoField, P::None, 0, nullptr},
    {GUIF_DriveSize, T::StorageSize, R::Plain, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {GUIF_MemoryAvailable, T::StorageSize, R::Plain, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {GUIF_MemoryUsed, T::StorageSize, R::Plain, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {GUIF_UsePercent, T::Percent, R::Plain, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {GUIF_LogStartTimeType, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit, QVRF_NoField, P::None, 0, nullptr},
    {GUIF_LogEndTimeType, T::Plain, R::Plain, L::Option, F::PlainOption | F::OptionUnit, QVRF_NoField, P::None, 0, nullptr},
    {GUIF_PsuedoWifiServices, T::Plain, R::Plain, L::Option, 0, QVRF_NoField, P::None, 0, ComposePort},
    {GUIF_PsuedoBluetoothServices, T::Plain, R::Plain, L::Option, 0, QVRF_NoField, P::None, 0, ComposePort},
    {GUIF_WMFields, T::Plain, R::Plain, L::Option, F::ShowsNothing, QVRF_NoField, P::None, 0, nullptr},
    {GUIF_Drive, T::Plain, R::Plain, L::Option, F::PlainOption, QVRF_NoField, P::None, 0, nullptr},
    {GUIF_ConfigStyle, T::Plain, R::Plain, L::Option, F::PlainOption, QVRF_NoField, P::None, 0, nullptr},
    {GUIF_PerformClearAll, T::Plain, R::Plain, L::Option, F::PlainOption, QVRF_NoField, P::None, 0, nullptr},
    {GUIF_DestConfigFileName, T::Plain, R::Plain, L::Option, F::PlainOption, QVRF_NoField, P::None, 0, nullptr},
    {GUIF_ANASelection, T::Plain, R::Plain, L::Option, F::PlainOption, QVRF_NoField, P::None, 0, nullptr},
    {GUIF_PsuedoAnalogServiceType, T::Plain, R::Plain, L::Option, 0, QVRF_NoField, P::None, 0, ComposeAnalogService},
    {GUIF_PsuedoAnalogTrigger, T::Plain, R::Plain, L::Option, F::IOAnalogRow, QVRF_NoField, P::None, 0, ComposeTrigger},
    {GUIF_PsuedoSDXAnalogServiceType, T::Plain, R::Plain, L::Option, 0, QVRF_NoField, P::None, 0, ComposeAnalogService},
    {GUIF_PsuedoSDXAnalogTrigger, T::Plain, R::Plain, L::Option, F::SensorAnalogRow, QVRF_NoField, P::None, 0, ComposeTrigger},
    {GUIF_SondrixLive1, T::SensorLive, R::Plain, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {GUIF_SondrixLive2, T::SensorLive, R::Plain, L::Option, 0, QVRF_NoField, P::None, 1, nullptr},
    {GUIF_SondrixLive3, T::SensorLive, R::Plain, L::Option, 0, QVRF_NoField, P::None, 2, nullptr},
    {GUIF_SondrixLive4, T::SensorLive, R::Plain, L::Option, 0, QVRF_NoField, P::None, 3, nullptr},
    {GUIF_SondrixLive5, T::SensorLive, R::Plain, L::Option, 0, QVRF_NoField, P::None, 4, nullptr},
    {GUIF_SondrixLive6, T::SensorLive, R::Plain, L::Option, 0, QVRF_NoField, P::None, 5, nullptr},
    {GUIF_LogType, T::Plain, R::Plain, L::Option, F::PlainOption, QVRF_NoField, P::None, 0, nullptr},
    {GUIF_PsuedoEthernetServices, T::Plain, R::Plain, L::Option, 0, QVRF_NoField, P::None, 0, ComposePort},
    {GUIF_SondrixAverage1, T::SensorLive, R::Plain, L::Option, 0, QVRF_NoField, P::None, 0, nullptr},
    {GUIF_SondrixAverage2, T::SensorLive, R::Plain, L::Option, 0, QVRF_NoField, P::None, 1, nullptr},
    {GUIF_SondrixAverage3, T::SensorLive, R::Plain, L::Option, 0, QVRF_NoField, P::None, 2, nullptr},
    {GUIF_SondrixAverage4, T::SensorLive, R::Plain, L::Option, 0, QVRF_NoField, P::None, 3, nullptr},
    {GUIF_SondrixAverage5, T::SensorLive, R::Plain, L::Option, 0, QVRF_NoField, P::None, 4, nullptr},
    {GUIF_SondrixAverage6, T::SensorLive, R::Plain, L::Option, 0, QVRF_NoField, P::None, 5, nullptr},
    {GUIF_TankSelection, T::Plain, R::Plain, L::TankChoice, F::PlainOption, QVRF_NumberOfTanks, P::None, 0, nullptr},
    {GUIF_TankLevelSensorSelection, T::Plain, R::Plain, L::Option, F::PlainOption, QVRF_NoField, P::None, 0, nullptr},
    {GUIF_FromTankSelection, T::Plain, R::Plain, L::Option, F::PlainOption, QVRF_NoField, P::None, 0, nullptr},
    {GUIF_ToTankSelection, T::Plain, R::Plain, L::Option, F::PlainOption, QVRF_NoField, P::None, 0, nullptr},
    {GUIF_FromInventoryLevel, T::Plain, R::Plain, L::Option, 0, QVRF_NoField, P::None, 0, ComposeTransferLevel},
    {GUIF_ToInventoryLevel, T::Plain, R::Plain, L::Option, 0, QVRF_NoField, P::None, 0, ComposeTransferLevel},
    {GUIF_WaterLevelSensorSelection, T::Plain, R::Plain, L::Option, F::PlainOption, QVRF_NoField, P::None, 0, nullptr},
    {GUIF_WaterSensorBoardSelection, T::Plain, R::Plain, L::BoardWithSensor, 0, GUIF_WaterLevelSensorSelection, P::None, 0, nullptr},
    {GUIF_PsuedoInventoryTrigger, T::Plain, R::Plain, L::Option, 0, QVRF_NoField, P::None, 0, ComposeTrigger},
    {GUIF_PsuedoCANMessage, T::Plain, R::Plain, L::Option, F::CanStatus, QVRF_NoField, P::None, 0, nullptr},
    {GUIF_WasteOilInterlockIX, T::Plain, R::Plain, L::Option, F::PlainOption, QVRF_NoField, P::None, 0, nullptr},
};
// clang-format on

constexpr bool sorted_by_number()
{
    // Compares each row with the one before it, starting at the second. Using >= makes an equal
    // number fail as well as a smaller one, so a field entered twice is caught along with one in
    // the wrong place: 5, 7, 7 fails at the third row.
    for (size_t i = 1; i < std::size(kRows); ++i)
        if (kRows[i - 1].number >= kRows[i].number)
            return false;
    // Reached when each number is greater than the one before, which also means that no field has
    // two rows.
    return true;
}
// The lookup would work with rows in any order, as each goes to the slot of its own number. A
// repeated number is what would do harm: the later row would silently replace the earlier one.
// This check stops the build instead.
static_assert(sorted_by_number(), "one row a field, in number order");

// The lookup: one slot per number of each range that has field objects,
// each the traits of its row or the defaults.
// The register's fields, its pseudo fields (QVRF_ActiveDeliveryAtStart to
// QVRF_LogControl) and the GUI-only fields.
constexpr uint16_t kRegisterFields = DeviceClass::kRegisterSlots;
// Both ends belong to the range, hence the + 1: numbers 10 to 12 would need 12 - 10 + 1 = 3 slots.
// If a pseudo field is added outside the two named ends, the ends used here, in has_slot and in
// Lookup::slot have to move with it.
constexpr uint16_t kPseudoFields = QVRF_LogControl - QVRF_ActiveDeliveryAtStart + 1;
// Counted in the same way with both ends included. A new GUI-only field placed between GUIF_First
// and GUIF_Last gets its slot without a change here.
constexpr uint16_t kGuiFields = GUIF_Last - GUIF_First + 1;

// Tells whether the lookup has a place for a number. It repeats the three tests of Lookup::slot in
// a form that can be used while compiling, so a range changed in one must be changed in the other,
// or the check below would vouch for slots that do not exist.
constexpr bool has_slot(uint16_t n)
{
    // The number is unsigned here, so the register range needs no test against 0, unlike in
    // Lookup::slot, which takes a signed number.
    return n < kRegisterFields || (n >= QVRF_ActiveDeliveryAtStart && n <= QVRF_LogControl)
        || (n >= GUIF_First && n <= GUIF_Last);
}

// Goes through the table while compiling and looks for a row whose number falls between the ranges
// or past their ends.
constexpr bool every_row_has_a_slot()
{
    // The first row without a slot settles the answer. Such a row would compile and look right in
    // the table, yet its field would be drawn with the default traits.
    for (const Row& r : kRows)
        if (!has_slot(r.number))
            return false;
    return true;
}
// Needed because lookup() skips a row without a slot and says nothing about it. With this check in
// place, that skip does not happen for any row of the table.
static_assert(every_row_has_a_slot(), "a row the lookup has no slot for would be lost");

// Holds the traits of each number directly, so finding them takes a few comparisons and one array
// access and no search through the rows. The three arrays leave out the wide gaps between the
// ranges, which a single array over all numbers would have to fill.
struct Lookup {
    // The slot is the field number itself. The braces give each slot the default traits, and those
    // remain for the many fields that have no row.
    std::array<FieldTraits, kRegisterFields> registers{};
    // Runs upwards from QVRF_ActiveDeliveryAtStart in slot 0. This is the opposite of the device's
    // own array of these fields, which LRGlobal::GetQVRField counts down from the base, so a slot
    // number from one must not be used in the other.
    std::array<FieldTraits, kPseudoFields> pseudo{};
    // Slot 0 is GUIF_First, and the numbers rise from there, as in the device's array of GUI-only
    // fields.
    std::array<FieldTraits, kGuiFields> gui{};

    // The form for filling the table. It asks the const form below, so the ranges are written
    // once, and then takes off the const that as_const had put on. The object itself is not const
    // when this overload is chosen, so writing through the result is allowed.
    FieldTraits* slot(int32_t n) { return const_cast<FieldTraits*>(std::as_const(*this).slot(n)); }
    // Finds the place of a number, or null when it lies in no range. The argument is signed and
    // wide so that a caller's -1 for no field arrives unchanged and gives null, where a 16-bit
    // number would turn it into 65535.
    const FieldTraits* slot(int32_t n) const
    {
        // The test against 0 comes first, so the conversion to size_t sees no negative number. The
        // same holds for the two ranges below, whose lower end is subtracted after the test.
        if (n >= 0 && n < kRegisterFields)
            return &registers[size_t(n)];
        // The first number of the range becomes slot 0 and the last one slot kPseudoFields - 1,
        // which is why the upper test includes its end.
        if (n >= QVRF_ActiveDeliveryAtStart && n <= QVRF_LogControl)
            return &pseudo[size_t(n - QVRF_ActiveDeliveryAtStart)];
        if (n >= GUIF_First && n <= GUIF_Last)
            return &gui[size_t(n - GUIF_First)];
        // Numbers between the ranges, past the last one or below 0 end here. TraitsOf turns this
        // into the default traits.
        return nullptr;
    }
};

// Gives the filled table, which is built at the first call and shared from then on. Callers get it
// as const, so the traits of a field stay the same for the whole run, and a pointer or reference
// into the table stays good.
const Lookup& lookup()
{
    // As a static inside a function it is set up when first needed and just once, also if two
    // threads arrive together. That makes it usable from the constructors of other static objects,
    // whatever order they run in.
    static const Lookup built = [] {
        Lookup l;
        // Copies each row over the defaults in its slot. The members go in by position, so this
        // list must follow the order of FieldTraits, just as the rows follow that of Row. The
        // row's number is used to find the slot and is not passed on.
        for (const Row& r : kRows)
            if (FieldTraits* t = l.slot(r.number))
                *t = FieldTraits{r.text, r.row, r.list, r.flags, r.companion, r.prefix, r.index, r.compose};
        return l;
    }();
    return built;
}

// What a list row observes with a field.
constexpr uint16_t kPortFields[] = {QVRF_Service, QVRF_Type, QVRF_Baud, QVRF_Timeout, QVRF_Retries};
// One field still gets an array, because RowCompanions hands out spans. These arrays live as long
// as the program, so a span to one of them may be kept by the caller.
constexpr uint16_t kServiceType[] = {QVRF_ServiceType};
// Observed by the flow rate's row, whose composer is ComposeLinearization. A new error at the
// selected point therefore reaches the row even though the flow rate itself has not changed.
constexpr uint16_t kLinearError[] = {QVRF_LinearizationError};
// For the rows of the home and setup fields of a profile: when another profile is selected, they
// have other contents under the same field numbers.
constexpr uint16_t kProfile[] = {QVRF_Profile};

}  // namespace

// The way into the table for other code. It takes any number, valid or not, and gives a reference
// that can be used at once without a test. A result equal to the defaults does not tell whether
// the field has no row or the number does not exist; InFieldRanges answers the second question.
const FieldTraits& TraitsOf(int32_t fieldNum)
{
    // Static because a reference to it is returned. A local object would be gone by the time the
    // caller read it.
    static const FieldTraits defaults{};
    const FieldTraits* t = lookup().slot(fieldNum);
    // The conditional picks between two existing objects and makes no copy, so the caller's
    // reference points to the slot itself or to the shared defaults.
    return t ? *t : defaults;
}

// Tells whether a number belongs to a field, by the same bounds as LRGlobal::GetQVRField. A caller
// can ask here first, since GetQVRField gives a ghost object for a wrong number and so does not
// show the mistake.
bool InFieldRanges(int32_t n)
{
    // The counts come from the device object at run time, while the lookup above is laid out with
    // constants. The two answer different questions, and a number that passes here may still have
    // only the default traits.
    const DeviceClass& d = *EwGetAutoObject<DeviceClass>();
    // The base number itself fails all three tests. With a base of 1000, 20 fields below and 50
    // above, 980 to 999 and 1001 to 1050 pass, while 1000 and 1051 do not.
    return (n >= 0 && n < d.MaxQVRKxFields)
        || (n >= d.BasePsuedoFields - d.NumQVRPsuedoFields && n < d.BasePsuedoFields)
        || (n > d.BasePsuedoFields && n <= d.BasePsuedoFields + d.NumEWPsuedoFields);
}

// Gives the option to show for a field, which differs from the stored one in a single case: the
// field has the SensorReading flag, the option is 1, and the tank inventory service is switched
// off. Then 1 is shown as 2. With the service on, 1 stays 1, and options 0 and 2 come back
// unchanged in any case. Nothing is written, so the stored option shows again once the service is
// back on.
int32_t UnitOptionShown(int32_t unitField, int32_t option)
{
    // The input method's option that reads the sensor, and the one it shows
    // while the tank-level service is off.
    constexpr int32_t kSensorReading = 1;
    // Applies to the display alone. It is an option of the same list, so the caller can look up
    // its text in the usual way.
    constexpr int32_t kSensorReadingOff = 2;
    // The cheap tests come first. Most calls end here, and only the one doubtful option costs the
    // selection of a service and a read from the register.
    if (option != kSensorReading || !TraitsOf(unitField).Has(FieldFlag::SensorReading))
        return option;
    // The service's activation option 0 is Yes; one that cannot be read is
    // taken as its copy has it.
    LRGlobal& g = *EwGetAutoObject<LRGlobal>();
    // The activation belongs to whichever service is selected, so the tank inventory service is
    // selected for this one read. ReadAt gives the old selection back afterwards and tells no
    // observer, so drawing a row does not set off another drawing.
    XPtr<QVRFields::QVRReturnInfo> activated =
        g.ReadAt(QVRF_ServiceIX, EwNewStringInt(TankInventoryService), QVRF_ServiceActivated);
    // Fetched before it is known whether it will be needed. An empty slot would give null here,
    // which the next line allows for.
    const QVRFields::QVRField* copy = g.GetQVRField(QVRF_ServiceActivated);
    // Takes the value read, else the copy, else an empty text. As one branch makes a new string,
    // the whole expression gives a temporary, and the const reference keeps it alive to the end of
    // the function.
    const XString& text = activated->ReturnCode == 0 ? activated->FieldValue : copy ? copy->FieldValue : XString();
    // Any number but 0 counts as switched off. An empty text also converts to 0 and so counts as
    // on, which leaves the option as it is stored when nothing is known about the service.
    return g.StringToInt32(text) != 0 ? kSensorReadingOff : option;
}

// Names the further fields whose changes must redraw the list row of a field. This is apart from
// the companion in the traits, which is one field that the rendering reads. Rows that gather
// several values, such as a port with its service, speed and timeout, would otherwise show old
// parts until their own field changed.
std::span<const uint16_t> RowCompanions(int32_t n)
{
    // A composer that starts to draw on another field needs an entry here as well, because nothing
    // ties the two together: without it the row is built correctly once and then misses later
    // changes of that field.
    switch (n) {
    // These six rows stand for a port and the service on it. Their own numbers are GUI-only, and a
    // write to such a field notifies nobody, so the rows live on the changes of the five register
    // fields in kPortFields.
    case GUIF_PsuedoServices:
    case GUIF_PsuedoWifiServices:
    case GUIF_PsuedoBluetoothServices:
    case GUIF_PsuedoAnalogServiceType:
    case GUIF_PsuedoSDXAnalogServiceType:
    case GUIF_PsuedoEthernetServices: return kPortFields;
    // A services row follows the service's type as well.
    case QVRF_ServiceActivated: return kServiceType;
    // Works together with LRGlobal::FollowUpWrite, which also tells the observers of the flow rate
    // after the error has been written.
    case QVRF_LinearizationFlowRate: return kLinearError;
    // Both rows are built by ComposeSlotPair, and both depend on the selected profile in the same
    // way.
    case QVRF_ProfileHomeField:
    case QVRF_ProfileSetupField: return kProfile;
    // An empty span, so a caller can loop over the result without a test. Rows of these fields
    // observe nothing further through this function.
    default: return {};
    }
}

}  // namespace Application
