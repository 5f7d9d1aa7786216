// The screen stack: screen numbers of the classes there are, closing and
// popping down to the ready screen, and the activation of a screen's fields.
#include <algorithm>

#include "fields/field_numbers.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/native_entry_points.h"
#include "gui/bridge/qvr_field.h"
#include "gui/dialogs/boot_screens.h"
#include "gui/dialogs/dialogs.h"
#include "gui/editors/field_editors.h"
#include "gui/editors/field_list_screen.h"
#include "gui/screens/calibration/security_screens.h"
#include "gui/screens/menus/menu_screen.h"
#include "gui/screens/menus/setup_screen.h"
#include "gui/widgets/field_widgets.h"
#include "tests/gui/global/gui_rig.h"

namespace guitest {
namespace {

using ScreenStack = GuiRig;

template <class T>
int16_t pushed_number(Application::LRGlobal& global)
{
    XPtr<T> screen = EwNewObject<T>();
    EXPECT_TRUE(global.LoadNewScreen(global.GetRootScreen(), screen.get()));
    return GetScreenNumber();
}

TEST_F(ScreenStack, ScreenNumbersByClass)
{
    EXPECT_EQ(pushed_number<Application::BlackScreen>(*global), 2);
    EXPECT_EQ(pushed_number<Application::BootInfo>(*global), 3);
    EXPECT_EQ(pushed_number<Application::ClearAllInfo>(*global), 5);
    EXPECT_EQ(pushed_number<Application::ConfirmationScreen>(*global), 6);
    EXPECT_EQ(pushed_number<Application::ErrorScreen>(*global), 7);
    EXPECT_EQ(pushed_number<Application::LoadConfigErrorsScreen>(*global), -1);
    EXPECT_EQ(pushed_number<Application::LoadingScreen>(*global), 8);
    EXPECT_EQ(pushed_number<Application::WhiteScreen>(*global), 15);
    EXPECT_EQ(pushed_number<Application::dPShutDownScreen>(*global), 16);
    // Subclasses of the editor screen end with their own numbers.
    EXPECT_EQ(pushed_number<Widgets::EditScreen>(*global), 24);
    EXPECT_EQ(pushed_number<Widgets::FieldEditScreen>(*global), 27);
    EXPECT_EQ(pushed_number<Widgets::IndexFieldEditScreen>(*global), 34);
    EXPECT_EQ(pushed_number<Widgets::FieldListScreen>(*global), 28);
    EXPECT_EQ(pushed_number<Screens::MenuScreen>(*global), 82);
    EXPECT_EQ(pushed_number<Screens::SetupScreen>(*global), 106);
    EXPECT_EQ(pushed_number<Core::Group>(*global), -1);
    // The ready screen, pushed by the root's start.
    EXPECT_EQ(Application::ScreenNumberOf(device->OnGetIdleScreen()), 53);
    // A null argument pushes nothing.
    EXPECT_FALSE(global->LoadNewScreen(global->GetRootScreen(), nullptr));
    EXPECT_FALSE(global->LoadNewScreen(nullptr, EwNewObject<Core::Group>().get()));
}

TEST_F(ScreenStack, CloseAndPopAllDownToTheReadyScreen)
{
    const std::vector<std::string> ready{"DetailedPumpAndPrint"};
    EXPECT_EQ(Stack(), ready);
    EXPECT_TRUE(global->PopAllModalDialogs());  // nothing above it
    EXPECT_EQ(Stack(), ready);

    XPtr<Screens::MenuScreen> menu = EwNewObject<Screens::MenuScreen>();
    XPtr<Application::ConfirmationScreen> question = EwNewObject<Application::ConfirmationScreen>();
    (void)global->LoadNewScreen(global->GetRootScreen(), menu.get());
    (void)global->LoadNewScreen(global->GetRootScreen(), question.get());
    EXPECT_EQ(Stack(), (std::vector<std::string>{"DetailedPumpAndPrint", "MenuScreen", "ConfirmationScreen"}));

    global->CloseModalScreen(question.get());
    EXPECT_EQ(Top(), menu.get());
    global->CloseModalScreen(question.get());  // on no group now: nothing
    EXPECT_EQ(Top(), menu.get());

    // A modal group that was never added to the root loses its modal state
    // too, so the walk ends.
    XPtr<Core::Group> stray = EwNewObject<Core::Group>();
    harness->Root().BeginModal(stray.get());
    (void)global->LoadNewScreen(global->GetRootScreen(), EwNewObject<Widgets::FieldEditScreen>().get());
    EXPECT_TRUE(global->PopAllModalDialogs());
    EXPECT_EQ(Top(), device->OnGetIdleScreen());
    EXPECT_EQ(Stack(), ready);
    EXPECT_EQ(harness->Root().CountModalGroups(), 1);
}

TEST_F(ScreenStack, ListRowByItemNumber)
{
    XPtr<Core::VerticalList> list = EwNewObject<Core::VerticalList>();
    list->OnSetBounds({0, 0, 200, 100});
    list->OnSetItemHeight(20);
    list->OnSetItemClass(EwClassOf<Widgets::ListItem>());
    list->OnSetOnLoadItem(XSlot{});
    list->OnSetNoOfItems(3);
    for (int32_t i = 0; i < list->CountViews(); ++i)
        EwCastObject<Widgets::ListItem>(list->GetViewAtIndex(i))->itemNo = 10 + i;
    EXPECT_EQ(global->GetCurrentListViewItem(11, list.get()), list->GetViewAtIndex(1));
    EXPECT_EQ(global->GetCurrentListViewItem(7, list.get()), nullptr);
}

}  // namespace
}  // namespace guitest

namespace guitest {
namespace {

// A text field of a screen, bound to a field and to the field of its unit.
XPtr<Widgets::QVRTextField> text_field(int32_t field, int32_t unit = -1)
{
    XPtr<Widgets::QVRTextField> text = EwNewObject<Widgets::QVRTextField>();
    text->OnSetQVRField(field);
    text->OnSetUnitOfMeasureField(unit);
    return text;
}

TEST_F(ScreenStack, ActivatingAFieldActivatesTheFieldsItIsShownIn)
{
    device->BootComplete = true;
    // The units of the flow rate, in the records.
    ASSERT_EQ(SetRecord(QVRF_VolumeUOM, "1"), 0);
    ASSERT_EQ(SetRecord(QVRF_TemperatureUOM, "0"), 0);
    struct Case {
        int32_t field, unit;
        std::vector<uint16_t> activated;
    };
    const Case cases[] = {
        {4, -1, {4, 38, 35}},                     // flow rate: its quantity unit and temperature scale
        {132, -1, {132, 38, 35}},                 // maximum flow rate: the same
        {61, -1, {61, 304}},                      // a price: the money unit
        {52, 288, {288}},                         // a linearisation column: only its unit field
        {-1, 38, {38}},           {123, -1, {}},  // a number without a field object
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        (void)global->DeActivateScreen();
        XPtr<Widgets::QVRTextField> text = text_field(c.field, c.unit);
        (void)global->ActivateScreenComponent(text.get());
        std::vector<uint16_t> active;
        for (int32_t n : {4, 132, 38, 35, 57, 59, 61, 304, 52, 288})
            if (global->GetQVRField(n)->IsActive)
                active.push_back(uint16_t(n));
        std::vector<uint16_t> expected = c.activated;
        std::sort(expected.begin(), expected.end());
        std::sort(active.begin(), active.end());
        EXPECT_EQ(active, expected);
    }
    // The volume-corrected text: compensation type and base temperature too.
    // A GUI-only field keeps its flag through a deactivation.
    (void)global->DeActivateScreen();
    (void)global->ActivateScreenComponent(text_field(GUIF_TempCorrectedTo).get());
    for (int32_t n : {GUIF_TempCorrectedTo, QVRF_CompensationType, QVRF_BaseTemperature})
        EXPECT_TRUE(global->GetQVRField(n)->IsActive) << n;
    (void)global->DeActivateScreen();
    EXPECT_TRUE(global->GetQVRField(GUIF_TempCorrectedTo)->IsActive);
    EXPECT_FALSE(global->GetQVRField(QVRF_CompensationType)->IsActive);
    // The value was read at once: the flow rate the field layer gives
    // replaces what the field object held.
    uint8_t rc = 0;
    const std::string flowRate = Record(QVRF_FlowRate, &rc);
    ASSERT_EQ(rc, 0);
    ASSERT_FALSE(flowRate.empty());
    global->GetQVRField(QVRF_FlowRate)->OnSetFieldValue(u"stale");
    (void)global->ActivateScreenComponent(text_field(4).get());
    EXPECT_EQ(Shown(4), flowRate);
    // Deactivation clears every field and the presets' live flags.
    device->QVRF_GrossPreset_PL_EW.OnSetIsLive(true);
    (void)global->DeActivateScreen();
    for (int32_t n : {4, 38, 35})
        EXPECT_FALSE(global->GetQVRField(n)->IsActive);
    EXPECT_FALSE(device->QVRF_GrossPreset_PL_EW.IsLive);
}

TEST_F(ScreenStack, ErrorTexts)
{
    const XString bad = global->ErrorStrings[33];
    ASSERT_FALSE(bad.empty());
    const XChar last = bad.back();
    const XString expected33 = last == u'.' || last == u'?' || last == u'!' ? bad : bad + u".";
    EXPECT_EQ(global->GetErrorStr(33), expected33);
    EXPECT_EQ(global->GetErrorStr(2), u"Unknown error: 2.");
    EXPECT_EQ(global->GetErrorStr(300), u"Unknown error: 300.");
    device->QVRF_MaxDeltaLinearError_EW.OnSetFieldValue(u"0.25");
    EXPECT_EQ(global->GetErrorStr(124), u"Adjacent linearization points 0.25  differ by more than the allowed error.");
    EXPECT_EQ(global->GetErrorStrHelp(2), u"No help is available for this message.");
    EXPECT_TRUE(global->IsErrorOnField(u"Error: 112"));
    EXPECT_FALSE(global->IsErrorOnField(u"Errors 3"));
    EXPECT_FALSE(global->IsErrorOnField(u""));
}

}  // namespace
}  // namespace guitest
