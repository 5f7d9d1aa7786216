// What the generic field views do differently for one field: the one table
// of the GUI's per-field rules (field_table.cpp), one row a field, so that the
// text bound to a field and the row of the legally relevant lists ask it
// instead of keeping cases of their own by field number.
//
// A row says how the views show the field's value (the kind of value of the
// text and of the list row, the way a list row shows an option), what it is
// besides (a unit field, a row polled through an index, an analog port's
// row ...), the field its rendering reads with it, and for the rows that
// are built rather than shown (a port, a trigger, two table slots ...) the
// composer that builds them (composite_rows.cpp). A field without a row has
// the default traits: a plain value, its option text, nothing else.
//
// The lookup is one index into dense arrays by number range, built once from
// the table: a rendering asks it on every update.
#pragma once

#include <cstdint>
#include <span>

#include "gui/kit/kit.h"

namespace Application {

class CompositeRow;

// What follows or precedes the value of a text bound to a field.
enum class TextKind : uint8_t {
    Plain,
    Money,            // the currency in front
    FlowRate,         // volume unit and time base
    Volume,           // the volume unit, through the unit field
    Temperature,      // the temperature unit, through the unit field
    TempCorrection,   // the volume-corrected-to text
    Resistance,       // reference resistances
    AnalogReading,    // loop currents
    IOPortValue,      // a value of the I/O board's analog port: its unit
    SensorPortValue,  // a value of the selected sensor-board port: its unit
    SensorLive,       // a sensor-board port's live or average value (Index)
    SupplyVoltage,
    Percent,
    StorageSize,
    Seconds,
    ScanTime,
    Pressure,
    Density,
    Mass,
    AuxQty,
};

// What follows or precedes the value of a list row (a field that is no
// option list).
enum class RowKind : uint8_t {
    Plain,
    Money,                    // the currency in front; a price per unit names the unit
    Seconds,                  // the seconds unit
    FlowRate,                 // volume unit and time base
    Percent,                  // the percent sign
    ScanTime,                 // milliseconds
    LabelWithUnit,            // the label followed by the volume unit's name
    CompensationTemperature,  // the compensation type's temperature scale
    CompensationParameter,    // the compensation type's unit, or none
    Pressure,
    AnalogReading,
    SupplyVoltage,
    Resistance,
    Mass,            // the weight unit
    Density,         // the density unit
    DensityState,    // the state's name
    MaintenanceKey,  // masked, at the levels that may edit it
};

// How a list row shows an option list's value.
enum class ListKind : uint8_t {
    Option,           // the option's text
    Raw,              // the stored value as it is
    BoardWithSensor,  // the board's option and the sensor chosen on it (Companion)
    TankChoice,       // the tank's option while the register has tanks
    TankProduct,      // the product's number and name (Companion)
    DeadmanSetting,   // the setting, with its time (Companion) when timed
};

// The text before a board's version or checksum.
enum class TextPrefix : uint8_t { None, IOBoardVersion, SensorBoardVersion, CodeSpaceCRC };

namespace FieldFlag {
inline constexpr uint32_t PlainOption = 1u << 0;            // a text shows its option's text
inline constexpr uint32_t OptionUnit = 1u << 1;             // as a row's unit field, its option's text
inline constexpr uint32_t KeepsErrorText = 1u << 2;         // an option text that may read as an error
inline constexpr uint32_t PricePerUnit = 1u << 3;           // named with the volume unit's singular
inline constexpr uint32_t IndexedLine = 1u << 4;            // its row's unit field is its line's index
inline constexpr uint32_t ShowsNothing = 1u << 5;           // its row shows nothing of its own
inline constexpr uint32_t CanStatus = 1u << 6;              // its row is red unless the status is good
inline constexpr uint32_t NotPolled = 1u << 7;              // read through an index, never polled by a row
inline constexpr uint32_t NeverPolled = 1u << 8;            // a row lets it go but never polls it
inline constexpr uint32_t HeaderLines = 1u << 9;            // lines 11 and 12 only while unlocked
inline constexpr uint32_t IOAnalogRow = 1u << 10;           // a row of the I/O board's analog port
inline constexpr uint32_t SensorAnalogRow = 1u << 11;       // a row of a sensor-board analog port
inline constexpr uint32_t PortName = 1u << 12;              // the port's name: editable without a service
inline constexpr uint32_t VolumeUnits = 1u << 13;           // as a unit field: the volume units' table
inline constexpr uint32_t AuxUnits = 1u << 14;              // as a unit field: the secondary units' table
inline constexpr uint32_t SensorReading = 1u << 15;         // as a unit field: off without the tank service
inline constexpr uint32_t DeliveryFontByLayout = 1u << 16;  // a delivered quantity: font by the layout
inline constexpr uint32_t DeliveryFontFull = 1u << 17;      // a delivered quantity: the full font
inline constexpr uint32_t SplitCurrency = 1u << 18;         // on the split display, after its currency
inline constexpr uint32_t FullUnitWord = 1u << 19;          // on a screen, the unit's full word
inline constexpr uint32_t ByService = 1u << 20;             // its row shows the service the row stands for
inline constexpr uint32_t ComposesList = 1u << 21;          // its composer builds the row of an option list only
inline constexpr uint32_t ComposesValue = 1u << 22;         // its composer builds the row of a plain value only
}  // namespace FieldFlag

// Builds a list row that stands for more than its field's value (a port, a
// trigger, two table slots, an indexed line ...); true when it handled the
// row.
using RowComposer = bool (*)(CompositeRow& row, int32_t fieldNum);

struct FieldTraits {
    TextKind text = TextKind::Plain;
    RowKind row = RowKind::Plain;
    ListKind list = ListKind::Option;
    uint32_t flags = 0;
    // The field a rendering reads with this one (65535: none).
    uint16_t companion = 65535;
    TextPrefix prefix = TextPrefix::None;
    // The sensor-board port of a live or average value.
    uint8_t index = 0;
    RowComposer compose = nullptr;

    bool Has(uint32_t flag) const { return (flags & flag) != 0; }
};

// The traits of a field number; the default traits for a number without a
// row (any number, negative ones too).
const FieldTraits& TraitsOf(int32_t fieldNum);

// Whether a number lies in the ranges that have field objects, by the device
// object's counts now: register fields, register pseudo fields below the
// base, GUI-only fields above it.
bool InFieldRanges(int32_t fieldNum);

// The numbers a list row bound to a field observes besides it, because its
// text is built from them (a services row's port fields, an activation's
// service type ...).
std::span<const uint16_t> RowCompanions(int32_t fieldNum);

// The option of a unit field a list row shows after its value, for the
// option the field holds: the tank's input method shows the sensor reading
// as off while the tank-level service is not activated (read through the
// service's index); every other option as it is.
int32_t UnitOptionShown(int32_t unitField, int32_t option);

}  // namespace Application
