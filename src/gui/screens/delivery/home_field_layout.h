// The home-field layout the ready screen and the two delivery screens share:
// twelve configurable home slots in two columns (column 1 at x 480-640 holds
// slots 0-5, column 2 at x 640-800 slots 6-11), a tank gauge in place of a
// column when a slot holds the delivery tank, and the main area (status
// line, product name, the delivery quantity) sized by the columns filled.
//
// GUI thread only.
#pragma once

#include <array>
#include <cstdint>

#include "gui/kit/kit.h"
#include "gui/widgets/field_widgets.h"

namespace Screens::HomeFields {

inline constexpr int32_t kSlots = 12;
inline constexpr int32_t kSlotsPerColumn = 6;

// What one slot shows.
struct Slot {
    // The field shown, -1 for none (or for a tank gauge).
    int32_t field = -1;
    // The field is legally relevant: drawn in the LR part.
    bool legallyRelevant = false;
};

// The home slots of the active profile as they are to be drawn.
struct Plan {
    std::array<Slot, kSlots> slots{};
    // The tank shown by the gauge of column 1 and 2, -1 for none. A gauge
    // covers its whole column.
    int32_t firstTank = -1;
    int32_t secondTank = -1;
    bool firstColumnFilled = false;
    bool secondColumnFilled = false;
};

// Reads the twelve home slots (a slot whose field cannot be read, lies
// outside the field ranges or has no field object stays empty). A slot that
// holds the delivery tank (382) shows a gauge of the delivery tank when that
// tank holds the current product, else of the first tank that does (which
// then becomes the delivery tank); without such a tank the slot stays empty.
Plan ReadPlan();

// The label and value widgets of the twelve slots in a screen's two parts.
using SlotTexts = std::array<Widgets::QVRTextField, kSlots>;
struct SlotWidgets {
    SlotTexts& lrLabels;
    SlotTexts& lrValues;
    SlotTexts& nlrLabels;
    SlotTexts& nlrValues;
};
// Binds the slots to the plan's fields: each slot's four widgets are first
// emptied (unit field -1, field -2), then a field is shown in the LR pair
// when it is legally relevant, else in the NLR pair; the price and tax
// labels get the unit name after them (PerUnitLabel).
void BindSlots(const Plan& plan, const SlotWidgets& widgets);
// The price or tax per unit label of a bound slot: when its text ends with
// the per-unit separator, the singular name of the quantity unit (field 38)
// is appended. A unit index outside field 38's active list leaves the text.
void PerUnitLabel(int32_t field, Widgets::QVRTextField& label);
// Shows the plan's gauges (a gauge not in the plan is left as it is), makes
// them the device's active tank gauges and speeds up its polling for them.
void ShowGauges(const Plan& plan, Widgets::TankLevel& first, Widgets::TankLevel& second);

// How the main area is laid out: by the columns filled.
enum class Columns { None, SecondOnly, First };
Columns ColumnsOf(const Plan& plan);

struct MainArea {
    XRect status;
    XRect product;
    // The delivery quantity (and the split display's halves) with its unit.
    XRect quantity;
    XRect unit;
    XRect correctedTo;
    XRect upperField;
    XRect upperUnit;
    XRect lowerField;
    XRect lowerUnit;
    XRect lowerCorrectedTo;
    // The digit size: full (no column), medium (column 2 only), normal.
    bool fullVolume = false;
    bool mediumVolume = false;
};
MainArea MainAreaOf(Columns columns);

// The places of a slot's label and value.
XRect LabelBounds(int32_t slot);
XRect ValueBounds(int32_t slot);
// The place of the gauge that replaces column 1 or 2.
XRect GaugeBounds(bool secondColumn);

// The connectivity icons right to left by the columns filled: Ethernet
// rightmost, then WiFi, then Bluetooth; a hidden icon's place goes to the
// icon on its left.
struct NetworkPlaces {
    XRect ethernet;
    XRect wifi;
    XRect bluetooth;
};
NetworkPlaces NetworkPlacesOf(Columns columns, bool ethernetShown, bool wifiShown);

}  // namespace Screens::HomeFields
