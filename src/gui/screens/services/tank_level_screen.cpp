// The tank level screen (gui/screens/services/tank_level_screen.h): a page
// of four gauge slots and no rows.
//
// The engine makes the gauges (hidden) and the keys; this page places its
// tanks in the gauges at each focus gain, registers the shown gauges with
// the device and asks for its fast poll, and lets them go again when the
// focus goes, so that gauges under an inventory setup or a dialog cost
// nothing. The soft key under a gauge shows only with its gauge.
#include "gui/screens/services/tank_level_screen.h"

#include <algorithm>

#include "fields/field_numbers.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"
#include "gui/parts/screen_parts.h"
#include "gui/screens/services/services_screens.h"
#include "gui/texts/texts.h"
#include "gui/widgets/tank_level.h"

namespace Screens {

namespace {

using namespace Frame::Pages;
namespace T = TankLevel;

constexpr size_t kCloseKey = 2;

TankLevelScreen& screen(Page& page) { return static_cast<TankLevelScreen&>(page); }

// The number of tanks the register holds now (its field object keeps it):
// none for a count that cannot be read or is negative, twelve at most.
int32_t number_of_tanks()
{
    Application::LRGlobal& g = Frame::global();
    QVRFields::QVRField* count = g.GetQVRField(QVRF_NumberOfTanks);
    if (!count)
        return 0;
    XPtr<QVRFields::QVRReturnInfo> read = g.GetQVRFieldValue(QVRF_NumberOfTanks);
    if (read && read->ReturnCode == 0)
        count->OnSetFieldValue(read->FieldValue);
    return std::clamp(g.StringToInt32(count->FieldValue), 0, T::kTanks);
}

// The heading for N tanks on a page, the arrows that lead to the pages
// beside it, and whether the page is the one of a register without tanks.
struct Look {
    const XStringConstant* heading;
    bool capitals;
    bool left;
    bool right;
};

// Null heading: a page index that no paging makes (the look stays).
Look look_of(int32_t tanks, int32_t index)
{
    if (tanks <= T::kGauges)
        return {&QVRStringsInventory, true, false, false};
    const int32_t pages = tanks > 2 * T::kGauges ? 3 : 2;
    static const XStringConstant* const two[] = {&QVRStringsInventory1of2Heading, &QVRStringsInventory2of2Heading};
    static const XStringConstant* const three[] = {&QVRStringsInventory1of3Heading, &QVRStringsInventory2of3Heading,
                                                   &QVRStringsInventory3of3Heading};
    if (index >= pages)
        return {nullptr, false, false, false};
    return {pages == 2 ? two[index] : three[index], false, index > 0, index < pages - 1};
}

void show_heading(TankLevelScreen& page, int32_t tanks)
{
    const Look look = look_of(tanks, page.TankScreenIndex);
    if (!look.heading)
        return;
    const XString text = EwGetVariantOfString(*look.heading);
    page.LR.Heading.OnSetString(look.capitals ? EwStringToUpper(text) : text);
    page.LR.LeftArrow.OnSetVisible(look.left);
    page.LR.RightArrow.OnSetVisible(look.right);
}

void show_close_key(TankLevelScreen& page, int32_t tanks)
{
    page.LR.Buttons[kCloseKey].OnSetString(
        EwGetVariantOfString(tanks <= 0 ? QVRStringsOKButton : QVRStringsCloseButton));
}

// Each focus gain: the fields let go (the page shows none in a list) and the
// device's full re-read asked, as on every page.
void on_activated(Page&)
{
    (void)Frame::global().DeActivateScreen();
    Frame::device().OnSetScreenUpdateNeeded(true);
}

// Each focus gain, after the observers: the page's tanks read into its
// gauges, the shown gauges registered for the fast poll, the keys, lines,
// heading and arrows that go with them.
void on_focus(Page& p)
{
    TankLevelScreen& page = screen(p);
    Application::LRGlobal& g = Frame::global();
    Application::DeviceClass& d = Frame::device();
    g.ClearActiveTankLevels();

    const int32_t tanks = number_of_tanks();
    const int32_t start = T::kGauges * page.TankScreenIndex;
    const int32_t end = std::min(start + T::kGauges, tanks);
    page.ShownGauges = std::max(end - start, 0);
    for (int32_t i = 0; i < T::kGauges; ++i) {
        Widgets::TankLevel& gauge = *page.LR.Gauges[size_t(i)];
        const bool shown = i < page.ShownGauges;
        if (shown) {
            gauge.OnSetTankIX(uint8_t(start + i));
            d.ActiveTankLevels[size_t(i)] = XWeak<Core::Group>(&gauge);
        }
        gauge.OnSetVisible(shown);
    }
    d.OnSetSpeedUpCounter(true);

    // The separators right of the first and second columns go with their
    // gauges, the two around F3's column with the third gauge.
    const int32_t n = page.ShownGauges;
    const bool lines[T::kGauges] = {n >= 1, n >= 2, n >= 3, n >= 3};
    for (size_t i = 0; i < page.DivideLines.size(); ++i)
        page.DivideLines[i].OnSetVisible(lines[i]);
    page.ShowPageKeys();

    show_heading(page, tanks);
    page.SetupTanksInfo.OnSetVisible(tanks <= 0);
    show_close_key(page, tanks);
}

void on_focus_lost(Page&) { Frame::global().ClearActiveTankLevels(); }

// The soft key of gauge I shows with its gauge, and opens the inventory
// setup of its tank over the page. While the page is being built it has no
// gauges yet.
template <int32_t I>
bool gauge_shown(Page& page)
{
    const auto* built = dynamic_cast<const TankLevelScreen*>(&page);
    return built && I < built->ShownGauges;
}

template <int32_t I>
void manage_tank(Page& p)
{
    TankLevelScreen& page = screen(p);
    if (I >= page.ShownGauges)
        return;
    Frame::device().OnSetCurrentTankIndex(EwNewStringInt(T::kGauges * page.TankScreenIndex + I));
    XPtr<Core::Group> setup = Application::ScreenTable::New(Application::ScreenNo::InventorySetupScreen);
    if (setup)
        (void)Frame::global().LoadNewScreen(Frame::global().GetRootScreen(), setup.get());
}

// Ok closes the page like F3.
bool on_ok(Page& page, int32_t)
{
    Frame::global().CloseModalScreen(&page);
    return true;
}

// The page beside this one, while its arrow shows.
XPtr<Core::Group> beside(TankLevelScreen& page, bool right)
{
    const Views::Image& arrow = right ? page.LR.RightArrow : page.LR.LeftArrow;
    if (!arrow.OnGetVisible())
        return {};
    if (!right && page.TankScreenIndex == 0)
        return {};
    XPtr<TankLevelScreen> next = EwNewObject<TankLevelScreen>();
    next->TankScreenIndex = uint8_t(right ? page.TankScreenIndex + 1 : page.TankScreenIndex - 1);
    return next;
}

XPtr<Core::Group> left(Page& page) { return beside(screen(page), false); }
XPtr<Core::Group> right(Page& page) { return beside(screen(page), true); }

Definition tank_level_screen()
{
    Definition d;
    d.number = Application::ScreenNo::TankLevelScreen;
    d.heading = &QVRStringsInventory;
    d.headingBox = {290, 10, 527, 43};
    d.leftArrowBox = {280, 7, 310, 47};
    d.rightArrowBox = {516, 7, 546, 47};
    d.homeKey = false;
    d.errorKey = false;
    d.f1 = {&QVRStringsManageTank, gauge_shown<0>, manage_tank<0>};
    d.f2 = {&QVRStringsManageTank, gauge_shown<1>, manage_tank<1>};
    d.closeLabel = &QVRStringsCloseButton;
    d.f4 = {&QVRStringsManageTank, gauge_shown<2>, manage_tank<2>};
    d.f5 = {&QVRStringsManageTank, gauge_shown<3>, manage_tank<3>};
    d.left = left;
    d.right = right;
    d.onOk = on_ok;
    d.onActivated = on_activated;
    d.onFocus = on_focus;
    d.onFocusLost = on_focus_lost;
    // No error help; the delivery observer runs at the focus too, so that a
    // page opened during a delivery closes at once.
    d.observers = kAllObservers & ~kDeliveryText;
    d.runOnFocus = d.observers;
    // The page takes its fields in hand itself (it has no list).
    d.activation = Activation::None;
    // Every key is taken at its first offer: there are no rows to pass.
    d.pressOffers = 1;
    d.gauges = {{-25, 55, 185, 443}, {136, 55, 346, 445}, {456, 55, 666, 445}, {617, 55, 827, 445}};
    return d;
}

}  // namespace

const Definition& TankLevelScreenDefinition()
{
    static const Definition d = tank_level_screen();
    return d;
}

TankLevelScreen::TankLevelScreen()
    : Page(TankLevelScreenDefinition())
{
    namespace Parts = Application::ScreenParts;
    Parts::Builder b(LR);
    const char* names[] = {"DivideLine1", "DivideLine2", "DivideLine3", "DivideLine4"};
    for (size_t i = 0; i < DivideLines.size(); ++i) {
        const int32_t x = 160 * int32_t(i + 1);
        b.Underline(DivideLines[i], names[i], {x, 95}, {x, 435}, 2, XColor::Rgb(0x000000));
        DivideLines[i].OnSetVisible(false);
    }
    b.Text(SetupTanksInfo, "SetupTanksInfo", {110, 108, 710, 378}, QVRResources::FontM(),
           EwGetVariantOf(QVRResources::ColorMainText), Parts::kCentred, true);
    SetupTanksInfo.OnSetConstant(QVRStringsNoTanksSetupInfo);
    SetupTanksInfo.OnSetVisible(false);
}

TankLevelScreen::~TankLevelScreen() = default;

void TankLevelScreen::ApplyOwnTexts()
{
    const int32_t tanks = number_of_tanks();
    show_heading(*this, tanks);
    show_close_key(*this, tanks);
    SetupTanksInfo.OnSetConstant(QVRStringsNoTanksSetupInfo);
}

void RegisterTankLevelScreen()
{
    (void)Application::ScreenTable::Register<TankLevelScreen>(Application::ScreenNo::TankLevelScreen);
    Frame::Pages::RegisterDefinition(TankLevelScreenDefinition());
}

}  // namespace Screens
