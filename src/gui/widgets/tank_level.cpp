// The tank gauge (gui/widgets/tank_level.h).
//
// The pointer follows the marks of the tank picture (QVRResources::
// TankLevelGuage): each quarter of the level has a scale of its own between
// the pointer tops 262 (empty), 218 (a quarter), 156 (half), 93 (three
// quarters) and 48 (full), so that the pointer stands at a mark exactly when
// the tank is filled to it.
#include "gui/widgets/tank_level.h"

#include <algorithm>
#include <initializer_list>

#include "fields/field_numbers.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/qvr_field.h"
#include "gui/global/qvr_resources.h"
#include "gui/texts/texts.h"

namespace Widgets {

// clang-format off
const XStringConstant TankPlaceholderText        {{u"--"}};
const XStringConstant TankCapacitySeparatorText  {{u" ("}};
const XStringConstant TankCapacityClosingText    {{u")"}};
const XStringConstant TankNameContinuationText   {{u"..."}};
const XStringConstant TankThreeFourthText        {{u"3/4"}};
const XStringConstant TankHalfText               {{u"1/2"}};
const XStringConstant TankOneFourthText          {{u"1/4"}};
// '%' escapes the next character of a text view.
const XStringConstant TankThreeFourthPercentText {{u"75%%"}};
const XStringConstant TankHalfPercentText        {{u"50%%"}};
const XStringConstant TankOneFourthPercentText   {{u"25%%"}};
// clang-format on

namespace {

constexpr int32_t kTanks = 12;
constexpr int32_t kPointerHeight = 50;
// The pointer's top for an empty tank, and the span to a full one.
constexpr int32_t kEmptyTop = 262;
constexpr float kFullSpan = 212.0f;
// At or below this percentage the band is red.
constexpr int32_t kLowLevel = 24;
// Product names beyond this length are cut to kProductCut characters and
// the continuation mark.
constexpr size_t kProductLength = 15;
constexpr size_t kProductCut = 13;
// A capacity text beyond this length leaves room for a shortened label only.
constexpr size_t kCapacityLength = 8;
constexpr size_t kShortLabel = 3;
// The tank presentation in percentages.
constexpr int32_t kPercentages = 0;
constexpr size_t kUnits = 9;

// One quarter of the level: from `from` percent on, the pointer's top is
// `base` less (p - from) * `slope`.
struct Quarter {
    int32_t from;
    double slope;
    int32_t base;
};
// clang-format off
constexpr Quarter kQuarters[] = {
    {75, 1.80,  93},
    {50, 2.48, 156},
    {25, 2.48, 218},
    { 0, 1.76, 262},
};
// clang-format on

using Application::device;
using Application::global;

void text(Views::Text& view, const char* name, XRect bounds, Resources::Font& font, XColor color)
{
    view.SetName(name);
    view.OnSetBounds(bounds);
    view.OnSetFont(&font);
    view.OnSetColor(color);
    view.OnSetString(EwLoadString(TankPlaceholderText));
}

void image(Views::Image& view, const char* name, XRect bounds, Resources::Bitmap& bitmap)
{
    view.SetName(name);
    view.OnSetBounds(bounds);
    view.OnSetBitmap(&bitmap);
}

// A percentage as the gauge shows it: its leading digits, at most 100 (and
// not below 0, which a text of too many digits would wrap to).
int32_t Percent(const XString& text) { return std::clamp(global().StringToInt32(text), 0, 100); }

// Places the pointer's top, keeping its left and right edges.
void PlacePointer(Views::Image& pointer, int32_t top)
{
    XRect bounds = pointer.OnGetBounds();
    bounds.Point1.Y = top;
    bounds.Point2.Y = top + kPointerHeight;
    pointer.OnSetBounds(bounds);
}

// The inventory in a smaller font once it is long: its length without one
// decimal mark, 7 the medium font, more the small one; a shorter one keeps
// the font it has.
void ShowInventory(Views::Text& view, const XString& inventory)
{
    view.OnSetString(inventory);
    size_t length = inventory.size();
    const XString period = EwGetVariantOfString(QVRStringsPeriod);
    if (!period.empty() && inventory.find(period) != XString::npos)
        --length;
    if (length > 7)
        view.OnSetFont(&QVRResources::FontSemiBoldS());
    else if (length == 7)
        view.OnSetFont(&QVRResources::FontSemiBoldM());
}

}  // namespace

TankLevel::TankLevel()
{
    OnSetBounds({0, 0, 210, 400});
    const XColor white = XColor::Rgb(0xFFFFFF);
    const XColor mainText = EwGetVariantOf(QVRResources::ColorMainText);
    image(Image1, "Image1", {24, 9, 184, 352}, QVRResources::TankLevelGuage());
    image(RedRect, "RedRect", {0, 256, 209, 426}, QVRResources::RedRectangle());
    RedRect.OnSetVisible(false);
    image(BlackRect, "BlackRect", {0, 256, 209, 426}, QVRResources::BlackRectangle());
    text(Name, "Name", {24, -4, 184, 26}, QVRResources::FontSemiBoldS(), mainText);
    text(ProductName, "ProductName", {5, 15, 205, 47}, QVRResources::FontSemiBoldS(), mainText);
    text(Capacity, "Capacity", {4, 38, 204, 60}, QVRResources::FontXS(), mainText);
    image(PointerImage, "PointerImage", {83, 94, 133, 144}, QVRResources::TankLevelPointer());
    // The quarter labels stand left of the pointer's tip.
    for (auto* label : {&ThreeFourth, &Half, &OneFourth})
        label->OnSetAlignment(ViewsTextAlignmentAlignHorzLeft | ViewsTextAlignmentAlignVertCenter);
    text(ThreeFourth, "ThreeFourth", {50, 100, 97, 130}, QVRResources::FontBoldS(), white);
    text(Half, "Half", {50, 163, 97, 193}, QVRResources::FontBoldS(), white);
    text(OneFourth, "OneFourth", {50, 229, 97, 259}, QVRResources::FontBoldS(), white);
    ThreeFourth.OnSetConstant(TankThreeFourthText);
    Half.OnSetConstant(TankHalfText);
    OneFourth.OnSetConstant(TankOneFourthText);
    image(TankCrossImage, "TankCrossImage", {33, 109, 173, 249}, QVRResources::Eclipse());
    TankCrossImage.OnSetVisible(false);
    text(CurrentInventory, "CurrentInventory", {50, 313, 157, 350}, QVRResources::FontSemiBoldL(), white);
    text(UOM, "UOM", {54, 341, 154, 371}, QVRResources::FontS(), white);
    // Stacked as declared: the picture at the bottom.
    for (Core::View* view : std::initializer_list<Core::View*>{&Image1, &RedRect, &BlackRect, &Name, &ProductName,
                                                               &Capacity, &PointerImage, &ThreeFourth, &Half,
                                                               &OneFourth, &TankCrossImage, &CurrentInventory, &UOM})
        Add(view);
}

TankLevel::~TankLevel() = default;

void TankLevel::UpdateViewState(int32_t state)
{
    Core::Group::UpdateViewState(state);
    const XColor mainText = EwGetVariantOf(QVRResources::ColorMainText);
    Name.OnSetColor(mainText);
    ProductName.OnSetColor(mainText);
    Capacity.OnSetColor(mainText);
}

void TankLevel::OnSetTankIX(uint8_t value)
{
    // The device keeps twelve tanks; another index names none of them.
    if (value >= kTanks)
        return;
    TankIX = value;
    device().Tanks[TankIX] = global().ReadTankLevelParams(EwNewStringInt(TankIX));
    InitalizeTankLevel(this);
}

void TankLevel::InitalizeTankLevel(XObject* sender)
{
    if (const QVRFields::Tank* tank = device().Tanks[TankIX].get()) {
        Name.OnSetString(tank->Name);
        XString product = tank->ProductName;
        if (product.size() > kProductLength)
            product = product.substr(0, kProductCut) + EwGetVariantOfString(TankNameContinuationText);
        ProductName.OnSetString(product);
        ShowInventory(CurrentInventory, tank->CurrentInventoryLevel);

        const QVRFields::QVRField& units = device().QVRF_QtyUnits_WM_EW;
        const int32_t u = global().StringToInt32(units.FieldValue);
        if (u < units.ActiveListSize && size_t(u) < kUnits) {
            Capacity.OnSetString(Capacity.OnGetString() + global().AbbrvUnitOfMeasureListItems[size_t(u)]);
            UOM.OnSetString(units.ListItems[u]);
        }

        const int32_t p = Percent(tank->CurrentPercentFull);
        PlacePointer(PointerImage, kEmptyTop - int32_t(float(p) / 100.0f * kFullSpan));

        if (global().StringToInt32(tank->DataPresentation) == kPercentages && !tank->DataPresentation.empty()) {
            ThreeFourth.OnSetConstant(TankThreeFourthPercentText);
            Half.OnSetConstant(TankHalfPercentText);
            OneFourth.OnSetConstant(TankOneFourthPercentText);
        }
        // The status of this tank as its record holds it: the device's
        // status object holds whichever tank was read last.
        if (global().StringToInt32(tank->Status) != 0)
            TankCrossImage.OnSetVisible(true);
    }
    UpdateTankLevel(sender);
}

void TankLevel::UpdateTankLevel(XObject*)
{
    QVRFields::Tank* tank = device().Tanks[TankIX].get();
    if (!tank)
        return;
    Application::LRGlobal& g = global();
    if (g.SetQVRFieldValue(QVRF_TankIndex, EwNewStringInt(TankIX)) != 0)
        return;

    XPtr<QVRFields::QVRReturnInfo> capacity = g.GetQVRFieldValue(QVRF_TankCapacity);
    if (capacity->ReturnCode == 0)
        tank->OnSetMaxCapacity(capacity->FieldValue);
    // The label is shortened by this tank's capacity (the capacity's field
    // object holds whichever tank was read last).
    XString label = EwGetVariantOfString(QVRStringsCapacity);
    if (tank->MaxCapacity.size() > kCapacityLength)
        label = label.substr(0, kShortLabel);
    Capacity.OnSetString(label + EwGetVariantOfString(TankCapacitySeparatorText) + tank->MaxCapacity
                         + EwGetVariantOfString(TankCapacityClosingText));

    XPtr<QVRFields::QVRReturnInfo> inventory = g.GetQVRFieldValue(QVRF_TankInventory);
    if (inventory->ReturnCode == 0)
        tank->OnSetCurrentInventoryLevel(inventory->FieldValue);
    ShowInventory(CurrentInventory, tank->CurrentInventoryLevel);

    XPtr<QVRFields::QVRReturnInfo> percent = g.GetQVRFieldValue(QVRF_TankPercentFull);
    if (percent->ReturnCode == 0)
        tank->OnSetCurrentPercentFull(percent->FieldValue);
    const int32_t p = Percent(tank->CurrentPercentFull);
    for (const Quarter& q : kQuarters)
        if (p >= q.from) {
            PlacePointer(PointerImage, q.base - int32_t(double(p - q.from) * q.slope));
            break;
        }
    RedRect.OnSetVisible(p <= kLowLevel);
    BlackRect.OnSetVisible(p > kLowLevel);
}

}  // namespace Widgets
