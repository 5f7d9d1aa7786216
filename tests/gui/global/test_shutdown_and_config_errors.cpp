// The dP shutdown screen and the configuration-load error list on the rig
// (gui_rig.h), over the register's own field layer and records, the state
// words set as the board link sets them: the device's dP alarm
// opens the screen once, its keys lead to the key editor and the security
// page, it closes from beneath them when the shutdown state clears; the
// error list scrolls past its fourteen rows, drops keys while it moves and
// leaves when a delivery opens.
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/delivery_natives.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/dialogs/dialogs.h"
#include "gui/editors/field_editors.h"
#include "gui/screens/calibration/security_screens.h"
#include "gui/texts/texts.h"
#include "gui/widgets/field_widgets.h"
#include "tests/gui/global/dialog_views.h"
#include "tests/gui/global/error_dialogs_rig.h"

namespace guitest {
namespace {

class ShutdownScreens : public DialogRig {
protected:
    // The board reports a dP fault; the device raises the shutdown.
    Core::Group* RaiseShutdown(uint32_t bits = FEAT_DP_TRANSDUCER_ERROR)
    {
        SetBoardWords([bits](IOBoardDataRWStructure& w) { w.featureState = bits; });
        Poll();
        harness->RunPasses(2);
        return device->dPShutDownScreen.get();
    }
    // What the maintenance-key editor does with the right key: the state
    // word written and its field object told.
    void ClearShutdown()
    {
        ASSERT_EQ(Write(QVRF_UIState, "2"), 0);
        device->QVRF_UIState_EW.OnSetFieldValue(u"2");
        EwNotifyRefObservers(EwNewRef(&device->QVRF_UIState_EW, &QVRFields::QVRField::OnGetFieldValue,
                                      &QVRFields::QVRField::OnSetFieldValue));
        harness->RunPasses(2);
    }
    int Count(const std::string& name)
    {
        int n = 0;
        for (const std::string& s : Stack())
            n += s == name;
        return n;
    }
};

TEST_F(ShutdownScreens, DPShutdownOpensOnceAndClosesFromBeneathTheSecurityPage)
{
    Boot();
    ASSERT_EQ(UIStateRecord(), "0");
    Core::Group* screen = RaiseShutdown();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(Top(), screen);
    EXPECT_EQ(UIStateRecord(), "1");
    EXPECT_EQ(TextOf(*screen, "Title"), Utf8(QVRStringsERROR));
    EXPECT_EQ(TextOf(*screen, "InfoText"), Utf8(QVRStringsdPShutdownDetected));
    EXPECT_EQ(TextOf(*screen, "InfoText1"), Utf8(QVRStringsEnterMaintenanceKey));
    KeepPicture(*harness, "dp_shutdown");
    // Its three values are polled while it is on top.
    for (int32_t n : {110, 111, 133})
        EXPECT_TRUE(global->GetQVRField(n)->IsActive) << n;
    // The fault seen again: the state word is written again, no second screen.
    RaiseShutdown(FEAT_DP_TRANSDUCER_ERROR | 0x10);
    EXPECT_EQ(Count("dPShutDownScreen"), 1);
    EXPECT_EQ(device->dPShutDownScreen.get(), screen);

    // F1 (no delivery): the security page above it.
    EXPECT_TRUE(Shown(*screen, "Button1"));
    harness->RunKeyScript("F1");
    auto* security = EwCastObject<Screens::SecurityScreen0>(Top());
    ASSERT_NE(security, nullptr);
    EXPECT_TRUE(security->FromShutdownScreen);
    EXPECT_FALSE(global->GetQVRField(QVRF_dPShutdownValue)->IsActive);
    // The shutdown is cleared while the page covers it: it closes beneath.
    ClearShutdown();
    EXPECT_EQ(Stack(), (std::vector<std::string>{"DetailedPumpAndPrint", "SecurityScreen0"}));
    EXPECT_EQ(device->dPShutDownScreen.get(), nullptr);
}

TEST_F(ShutdownScreens, InADeliveryF1IsHiddenAndOkAsksForTheMaintenanceKey)
{
    SetBoardWords([](IOBoardDataRWStructure& w) { w.registerState = REG_DELIVERY_ACTIVE | REG_DELIVERY_ENDING; });
    Boot();
    device->EWF_MaintenanceKeyPassword.OnSetFieldValue(u"1234");
    Core::Group* screen = RaiseShutdown();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(device->OnGetDeliveryStatus() & 0x2002u, 0x2002u);
    EXPECT_FALSE(Shown(*screen, "Button1"));
    EXPECT_FALSE(Shown(*screen, "ButtonLine1"));
    EXPECT_FALSE(Shown(*screen, "OKButton1"));
    harness->RunKeyScript("F1 pass:1");
    EXPECT_EQ(Top(), screen);
    // The key press shows on the caption, the release opens the editor.
    harness->RunKeyScript("+Ok");
    EXPECT_EQ(ViewNamed(*screen, "YesButton")->OnGetBounds(), XRect(645, 445, 800, 480));
    harness->RunKeyScript("-Ok");
    EXPECT_EQ(ViewNamed(*screen, "YesButton")->OnGetBounds(), XRect(640, 440, 800, 480));
    auto* editor = EwCastObject<Widgets::FieldEditScreen>(Top());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->QVRField->FieldNum, GUIF_MaintenanceKeyPassword);
    EXPECT_EQ(device->EWF_MaintenanceKeyPassword.FieldValue, u"");
    EXPECT_TRUE(device->BeginProcessingEndDelivery);
    ClearShutdown();
    EXPECT_EQ(Count("dPShutDownScreen"), 0);
}

TEST_F(ShutdownScreens, TheFlowRateUnitFollowsTheUnitFields)
{
    Boot();
    const std::string expected =
        EwStringToUtf8(global->AbbrvUnitOfMeasureListItems[1] + global->AbbrvFlowRateBaseListItems[0]);
    ASSERT_FALSE(expected.empty());
    auto value8 = [] { return TextOf(*EwNewObject<Application::dPShutDownScreen>(), "Value8"); };
    // The units as the records hold them, brought to the screens by a pass
    // that reloads every field.
    ASSERT_EQ(Write(QVRF_VolumeUOM, "1"), 0);
    ASSERT_EQ(Write(QVRF_FlowRateBase, "0"), 0);
    device->OnSetHasQVPFieldChanged(true);
    Poll();
    ASSERT_EQ(Shown(QVRF_VolumeUOM), "1");
    ASSERT_EQ(Shown(QVRF_FlowRateBase), "0");
    ASSERT_FALSE(global->IsErrorOnField(device->QVRF_MaxPressureFlowRate_EW.FieldValue));
    EXPECT_EQ(value8(), expected);

    // Units beyond their lists: the records refuse them (out of range), so
    // the field objects carry them here, as a configuration of another
    // version could leave them.
    EXPECT_EQ(Write(QVRF_VolumeUOM, "99"), 113);
    EXPECT_EQ(Write(QVRF_FlowRateBase, "7"), 113);
    struct Case {
        const char* volume;  // field 38
        const char* base;    // field 41
        bool flowError;      // field 110 shows a read error
        std::string unit;
    };
    const Case cases[] = {
        {"99", "0", false, Utf8(QVRStringsFieldPlaceholder)},
        {"1", "7", false, Utf8(QVRStringsFieldPlaceholder)},
        // The flow rate cannot be read: no unit. The records read it well,
        // so its field object carries the error.
        {"1", "0", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume + std::string("/") + c.base);
        device->QVRF_QtyUnits_WM_EW.OnSetFieldValue(EwNewStringUtf8(c.volume));
        device->QVRF_TimeUnit_WM_EW.OnSetFieldValue(EwNewStringUtf8(c.base));
        device->QVRF_MaxPressureFlowRate_EW.OnSetFieldValue(c.flowError ? u"Error 5" : u"12.5");
        EXPECT_EQ(value8(), c.unit);
    }
}

// ---- Configuration-load errors ----

XString rows(int n)
{
    XString text;
    for (int i = 1; i <= n; ++i)
        text += u"Line " + EwNewStringInt(i) + (i < n ? u"\n" : u"");
    return text;
}

XPtr<Application::LoadConfigErrorsScreen> open_errors(Application::LRGlobal& global, const XString& text)
{
    XPtr<Application::LoadConfigErrorsScreen> screen = EwNewObject<Application::LoadConfigErrorsScreen>();
    screen->OnSetErrorText(text);
    (void)global.LoadNewScreen(global.GetRootScreen(), screen.get());
    return screen;
}

TEST_F(ShutdownScreens, ConfigErrorsScrollPastFourteenRows)
{
    Boot();
    XPtr<Application::LoadConfigErrorsScreen> screen = open_errors(*global, rows(14));
    harness->RunPasses(2);
    EXPECT_EQ(Application::ScreenNumberOf(screen.get()), -1);
    EXPECT_EQ(TextOf(*screen, "Title"), Utf8(QVRStringsConfigLoadFailed));
    EXPECT_FALSE(Shown(*screen, "ScrollBar"));
    harness->RunKeyScript("Down");
    EXPECT_FALSE(harness->Root().IsAnimating());
    harness->RunKeyScript("Ok pass:1");
    EXPECT_EQ(Top(), device->OnGetIdleScreen());

    // Forty rows: Down moves 40 px at a time to the end and no further; an
    // Ok pressed while the text moves is dropped.
    screen = open_errors(*global, rows(40));
    harness->RunPasses(2);
    auto* text = dynamic_cast<Views::Text*>(ViewNamed(*screen, "InfoText"));
    auto* bar = ViewNamed(*screen, "ScrollBar");
    ASSERT_TRUE(bar->OnGetVisible());
    const XRect view = text->OnGetBounds();
    // The bar: the view's share of the text, from the top.
    const int32_t content = text->GetContentArea().H();
    EXPECT_EQ(
        bar->OnGetBounds(),
        XRect(view.Point2.X + 10, view.Point1.Y, view.Point2.X + 25, view.Point1.Y + view.H() * view.H() / content));
    harness->RunKeyScript("+Down");
    ASSERT_TRUE(harness->Root().IsAnimating());
    harness->RunKeyScript("-Down Ok");
    ASSERT_TRUE(RunUntil([&] { return !harness->Root().IsAnimating(); }, 10));
    EXPECT_EQ(Top(), screen.get());
    EXPECT_EQ(text->OnGetScrollOffset(), XPoint(0, -40));
    KeepPicture(*harness, "config_errors_scrolled");
    for (int i = 0; i < 30; ++i) {
        harness->RunKeyScript("Down");
        ASSERT_TRUE(RunUntil([&] { return !harness->Root().IsAnimating(); }, 10));
    }
    EXPECT_EQ(text->GetContentArea().Point2.Y, view.Point2.Y);
    EXPECT_EQ(bar->OnGetBounds().Point2.Y, view.Point2.Y);
    EXPECT_EQ(EwStringToUtf8(text->GetRowString(text->GetNoOfRows() - 1)), "Line 40");
    // Up at the top stops there.
    for (int i = 0; i < 30; ++i) {
        harness->RunKeyScript("Up");
        ASSERT_TRUE(RunUntil([&] { return !harness->Root().IsAnimating(); }, 10));
    }
    EXPECT_EQ(text->OnGetScrollOffset(), XPoint(0, 0));
    harness->RunKeyScript("F5 pass:1");
    EXPECT_EQ(Top(), device->OnGetIdleScreen());
}

TEST_F(ShutdownScreens, ConfigErrorsLeaveWhenADeliveryOpens)
{
    Boot();
    XPtr<Application::LoadConfigErrorsScreen> screen = open_errors(*global, rows(3));
    harness->RunPasses(2);
    EXPECT_EQ(Top(), screen.get());
    EXPECT_EQ(EwStringToUtf8(screen->ErrorText), "Line 1\nLine 2\nLine 3");
    SetBoardWords([](IOBoardDataRWStructure& w) { w.registerState |= REG_DELIVERY_ACTIVE; });
    Poll();
    // The list goes; back home, the ready screen opens the two delivery
    // screens over it.
    const std::vector<std::string> delivering = {"DetailedPumpAndPrint", "DetailedPumpAndPrintDelivery",
                                                 "FullDelivery"};
    ASSERT_TRUE(RunUntil([&] { return Stack() == delivering; }, 10));
}

}  // namespace
}  // namespace guitest
