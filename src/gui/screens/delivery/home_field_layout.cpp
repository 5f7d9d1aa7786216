/*
 * Turns the configured home slots into a plan of fields and tank gauges, and supplies the
 * rectangles that fit it. ReadPlan comes first; its Plan then drives BindSlots, ShowGauges and
 * ColumnsOf, and the Columns value picks the places in MainAreaOf and NetworkPlacesOf. The bounds
 * functions compute from their arguments alone. ReadPlan is more than a read, since looking for a
 * gauge's tank can write the delivery tank field, and ShowGauges changes the device's gauge list
 * and polling.
 */
#include "gui/screens/delivery/home_field_layout.h"

#include "fields/field_numbers.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/qvr_field.h"
#include "gui/global/lr_global.h"
#include "gui/texts/texts.h"

namespace Screens::HomeFields {

namespace {

using Application::DeviceClass;
using Application::LRGlobal;

// The device's table of tanks.
constexpr int32_t kTanks = 12;
constexpr int32_t kColumn1Left = 480;
constexpr int32_t kColumn2Left = 640;
constexpr int32_t kColumnWidth = 160;
constexpr int32_t kLabelHeight = 26;
constexpr int32_t kValueHeight = 40;
// A label and its value take 26 + 40 = 66 px, so row 0 ends exactly where row 1 starts and the
// last row ends at 426. Tops closer than 66 px would overlap.
constexpr std::array<int32_t, kSlotsPerColumn> kRowTops = {0, 66, 139, 216, 291, 360};

using Application::global;

// A read that gives a number: plain decimal digits and nothing else, so that
// an empty or damaged text never reads as field or tank 0.
bool read_number(int32_t fieldNum, int32_t& value)
{
    XPtr<QVRFields::QVRReturnInfo> info = global().GetQVRFieldValue(fieldNum);
    // Nine digits at most keep the number within int32_t. The comma expression assigns only after
    // the tests pass, so on false the caller's value is unchanged.
    return info->ReturnCode == 0 && !info->FieldValue.empty()
        && info->FieldValue.find_first_not_of(u"0123456789") == XString::npos && info->FieldValue.size() <= 9
        && (value = global().StringToInt32(info->FieldValue), true);
}

// The same rule as read_number for a text already in hand: a sign or a blank fails it, and value
// then keeps what it held.
bool parse_number(const XString& text, int32_t& value)
{
    if (text.empty() || text.size() > 9 || text.find_first_not_of(u"0123456789") != XString::npos)
        return false;
    value = global().StringToInt32(text);
    return true;
}

// The field object of a number in one of the three ranges the device keeps
// objects for, or null.
QVRFields::QVRField* field_object(const DeviceClass& d, int32_t f)
{
    if (f >= 0 && f < d.MaxQVRKxFields && f < DeviceClass::kRegisterSlots)
        return d.QVRFields[size_t(f)];
    // These fields are stored downwards from the base: with a base of 1000, field 999 is index 0
    // and field 950 is index 49.
    const int32_t pseudo = d.BasePsuedoFields - f - 1;
    if (f >= d.BasePsuedoFields - d.NumQVRPsuedoFields && f < d.BasePsuedoFields && pseudo >= 0
        && pseudo < DeviceClass::kRegisterPsuedoSlots)
        return d.QVRPsuedoFields[size_t(pseudo)];
    // Above the base the index counts upwards, base + 1 being index 0. The base number itself
    // belongs to neither range beside it.
    const int32_t gui = f - d.BasePsuedoFields - 1;
    if (f > d.BasePsuedoFields && f <= d.BasePsuedoFields + d.NumEWPsuedoFields && gui >= 0
        && gui < DeviceClass::kGuiOnlySlots)
        return d.EWPsuedoFields[size_t(gui)];
    return nullptr;
}

// A tank with no record, or whose product is not a plain number, counts as not holding the
// product.
bool tank_holds(LRGlobal& g, int32_t tank, int32_t product)
{
    XPtr<QVRFields::Tank> record = g.ReadTankLevelParams(EwNewStringInt(tank));
    int32_t held = -1;
    return record && parse_number(record->Product, held) && held == product;
}

// The tank of the gauge: the delivery tank when it holds the current
// product, else the first tank that does, which becomes the delivery tank;
// -1 when no tank holds it.
int32_t gauge_tank()
{
    LRGlobal& g = global();
    int32_t tanks = 0;
    int32_t product = 0;
    if (!read_number(QVRF_NumberOfTanks, tanks) || !read_number(QVRF_ProductNumber, product))
        return -1;
    // The reported count may exceed the table; a count of 20 still searches tanks 0 to 11 only.
    tanks = std::min(tanks, kTanks);
    int32_t current = -1;
    // The current tank is tried first, so a lower-numbered tank with the same product does not
    // displace it.
    if (read_number(QVRF_DeliveryTank, current) && current >= 0 && current < tanks && tank_holds(g, current, product))
        return current;
    for (int32_t t = 0; t < tanks; ++t) {
        // Storing the tank lets a later call find it by the check above. The tank is returned
        // whether or not the write succeeds.
        if (tank_holds(g, t, product)) {
            (void)g.SetQVRFieldValue(QVRF_DeliveryTank, EwNewStringInt(t));
            return t;
        }
    }
    return -1;
}

}  // namespace

Plan ReadPlan()
{
    Plan plan;
    LRGlobal& g = global();
    const DeviceClass& d = *EwGetAutoObject<DeviceClass>();
    for (int32_t i = 0; i < kSlots; ++i) {
        XPtr<QVRFields::QVRReturnInfo> held = g.GetCustomHomeField(EwNewStringInt(i), QVRF_ProfileHomeField);
        int32_t f = -1;
        if (held->ReturnCode != 0 || !parse_number(held->FieldValue, f))
            continue;
        QVRFields::QVRField* object = field_object(d, f);
        if (!object)
            continue;
        const bool firstColumn = i < kSlotsPerColumn;
        if (f == QVRF_DeliveryTank) {
            const int32_t tank = gauge_tank();
            // The column is not marked filled here, so the main area can still spread over it if
            // its other slots are empty too.
            if (tank < 0)
                continue;
            if (firstColumn) {
                plan.firstTank = tank;
                plan.firstColumnFilled = true;
                // The loop's increment moves on to slot 6, so the rest of column 1 is skipped but
                // column 2 is still read.
                i = kSlotsPerColumn - 1;
                continue;
            }
            plan.secondTank = tank;
            plan.secondColumnFilled = true;
            // Column 2 is the last one, and the gauge hides whatever its remaining slots hold.
            break;
        }
        plan.slots[size_t(i)].field = f;
        plan.slots[size_t(i)].legallyRelevant = object->IsLegallyRelevant || g.IsFieldLegallyRelevant(f);
        (firstColumn ? plan.firstColumnFilled : plan.secondColumnFilled) = true;
    }
    // A gauge covers its whole column.
    for (int32_t i = 0; i < kSlots; ++i) {
        // Clears fields planned before the gauge was met: with the gauge in slot 3, slots 0 to 2
        // are already set and would otherwise be drawn under it.
        const bool firstColumn = i < kSlotsPerColumn;
        if ((firstColumn && plan.firstTank >= 0) || (!firstColumn && plan.secondTank >= 0))
            plan.slots[size_t(i)] = Slot{};
    }
    return plan;
}

void BindSlots(const Plan& plan, const SlotWidgets& widgets)
{
    constexpr int32_t kEmptyField = -2;
    for (int32_t i = 0; i < kSlots; ++i) {
        const auto s = size_t(i);
        // Both pairs are emptied, because a slot may change from a legally relevant field to
        // another kind and its old text would stay in the pair no longer used.
        for (Widgets::QVRTextField* w :
             {&widgets.lrLabels[s], &widgets.lrValues[s], &widgets.nlrLabels[s], &widgets.nlrValues[s]}) {
            w->OnSetUnitOfMeasureField(-1);
            w->OnSetQVRField(kEmptyField);
        }
        const Slot& slot = plan.slots[s];
        if (slot.field < 0)
            continue;
        Widgets::QVRTextField& label = slot.legallyRelevant ? widgets.lrLabels[s] : widgets.nlrLabels[s];
        Widgets::QVRTextField& value = slot.legallyRelevant ? widgets.lrValues[s] : widgets.nlrValues[s];
        label.OnSetQVRField(slot.field);
        value.OnSetQVRField(slot.field);
        // Must follow the binding, as it reads the text the label has taken from its field.
        PerUnitLabel(slot.field, label);
    }
}

void PerUnitLabel(int32_t field, Widgets::QVRTextField& label)
{
    if (field != QVRF_PricePerUnit && field != QVRF_TaxPerUnit)
        return;
    LRGlobal& g = global();
    const XString text = label.OnGetString();
    const XString separator = EwGetVariantOfString(QVRStringsPerUnitSeparator);
    if (separator.empty() || text.size() < separator.size()
        || text.compare(text.size() - separator.size(), separator.size(), separator) != 0)
        return;
    const QVRFields::QVRField* units = g.GetQVRField(QVRF_VolumeUOM);
    int32_t u = -1;
    // The index is checked against both lists, since the singular names are a separate array from
    // the field's own. It cannot be negative, as read_number refuses a sign.
    if (!units || !read_number(QVRF_VolumeUOM, u) || u >= units->ActiveListSize
        || u >= int32_t(g.SingularUnitOfMeasureListItems.size()))
        return;
    // With "/" as separator and "Litre" as unit, "Price/" becomes "Price/Litre".
    label.OnSetString(text + g.SingularUnitOfMeasureListItems[size_t(u)]);
}

void ShowGauges(const Plan& plan, Widgets::TankLevel& first, Widgets::TankLevel& second)
{
    DeviceClass& d = *EwGetAutoObject<DeviceClass>();
    // The entry, 0 or 1, selects both the column's bounds and the place in the device's list, so
    // the two stay matched.
    auto show = [&](Widgets::TankLevel& gauge, int32_t tank, size_t entry) {
        gauge.OnSetBounds(GaugeBounds(entry == 1));
        gauge.OnSetTankIX(uint8_t(tank));
        gauge.OnSetVisible(true);
        // A weak reference: the gauge still belongs to the caller, and the device does not keep it
        // alive.
        d.ActiveTankLevels[entry] = XWeak<Core::Group>(&gauge);
        d.OnSetSpeedUpCounter(true);
    };
    if (plan.firstTank >= 0)
        show(first, plan.firstTank, 0);
    if (plan.secondTank >= 0)
        show(second, plan.secondTank, 1);
}

Columns ColumnsOf(const Plan& plan)
{
    // Column 1 decides alone, even when column 2 is filled as well, because the main area must
    // then end at x 480 either way.
    if (plan.firstColumnFilled)
        return Columns::First;
    return plan.secondColumnFilled ? Columns::SecondOnly : Columns::None;
}

MainArea MainAreaOf(Columns columns)
{
    MainArea a;
    int32_t right = 480;
    switch (columns) {
    case Columns::None:
        a.status = {121, 5, 686, 40};
        a.product = {0, 40, 800, 80};
        a.fullVolume = true;
        right = 800;
        break;
    case Columns::SecondOnly:
        a.status = {0, 43, 640, 76};
        a.product = {78, 78, 570, 107};
        a.mediumVolume = true;
        right = 640;
        break;
    case Columns::First:
        a.status = {0, 43, 479, 77};
        a.product = {0, 78, 480, 107};
        break;
    }
    // The single quantity and the split halves cover the same height (100-340 against 108-360), so
    // they are alternatives. The split rows follow one another without gaps down to 432.
    a.quantity = {0, 100, right, 340};
    a.unit = {0, 340, right, 380};
    a.correctedTo = {0, 380, right, 420};
    a.upperField = {0, 108, right, 218};
    a.upperUnit = {0, 218, right, 250};
    a.lowerField = {0, 250, right, 360};
    a.lowerUnit = {0, 360, right, 392};
    a.lowerCorrectedTo = {0, 392, right, 432};
    return a;
}

// Takes slots 0 to 11. Slot 8 is row 2 of column 2: its label is {640, 139, 800, 165}, and its
// value lies directly below, down to 205.
XRect LabelBounds(int32_t slot)
{
    const int32_t left = slot < kSlotsPerColumn ? kColumn1Left : kColumn2Left;
    const int32_t top = kRowTops[size_t(slot % kSlotsPerColumn)];
    return {left, top, left + kColumnWidth, top + kLabelHeight};
}

XRect ValueBounds(int32_t slot)
{
    const XRect label = LabelBounds(slot);
    return {label.Point1.X, label.Point2.Y, label.Point2.X, label.Point2.Y + kValueHeight};
}

XRect GaugeBounds(bool secondColumn)
{
    // The gauge draws its tank 24 px in from its left edge.
    const int32_t left = (secondColumn ? kColumn2Left : kColumn1Left) - 24;
    // Column 1 gives x 456 to 666 and column 2 gives 616 to 826, which puts the drawn tank at the
    // column's left edge, 480 or 640.
    return {left, 30, left + 210, 430};
}

NetworkPlaces NetworkPlacesOf(Columns columns, bool ethernetShown, bool wifiShown)
{
    // The rightmost place by the columns; the places step 37 px leftwards.
    int32_t rightmost = 753;
    if (columns == Columns::SecondOnly)
        rightmost = 594;
    else if (columns == Columns::First)
        rightmost = 434;
    auto place = [&](int32_t fromRight) {
        const int32_t x = rightmost - 37 * fromRight;
        return XRect{x, 0, x + 50, 50};
    };
    NetworkPlaces p;
    // A hidden icon gets a place too, the same one as its left neighbour, so the caller must hide
    // it. With column 1 filled and all shown, the icons start at 434, 397 and 360; without
    // Ethernet, WiFi starts at 434 and Bluetooth at 397.
    p.ethernet = place(0);
    p.wifi = place(ethernetShown ? 1 : 0);
    p.bluetooth = place(int32_t(ethernetShown) + int32_t(wifiShown));
    return p;
}

}  // namespace Screens::HomeFields
