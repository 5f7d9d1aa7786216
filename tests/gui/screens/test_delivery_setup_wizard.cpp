// The start-of-delivery setup wizard on the rig, opened by the ready
// screen's F1 over the real field layer: the field window and its
// highlight, skipped fields, the ends of the array, the Start key's rules
// with and without prompts required, the refused value that keeps the
// wizard, the customer number, the product skip, no field to set up,
// calibration mode, the Advanced setup page and the Info caption.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/dialogs/dialogs.h"
#include "gui/editors/field_list_overlay_screens.h"
#include "gui/global/qvr_resources.h"
#include "gui/screens/delivery/delivery_setup_screen.h"
#include "gui/screens/frame/status_observers.h"
#include "gui/texts/texts.h"
#include "tests/gui/screens/ready_rig.h"

namespace guitest {
namespace {

std::string Utf8(const XString& text) { return EwStringToUtf8(text); }
std::string Text(const XStringConstant& text) { return Utf8(EwGetVariantOfString(text)); }

const XColor kLit = XColor::Rgb(0xFFFF00);
const XColor kGrey = XColor::Rgb(0x323232);
const std::vector<std::string> kReadyOnly{"DetailedPumpAndPrint"};
const std::vector<std::string> kWizardOpen{"DetailedPumpAndPrint", "DeliverySetupScreen"};

// Seven fields the rig's security level may edit, none of them a list: the
// product code, the gross preset, the descriptor, the no-flow timer, the
// price, the tax and the percent tax.
const std::vector<std::string> kSevenEditable{"1", "5", "11", "25", "61", "62", "63"};

class WizardRig : public ReadyRig {
protected:
    // The records with the setup fields and other fields the case set, the
    // ready screen booted, and F1 pressed: the wizard on top.
    void OpenWizard()
    {
        ReadyRig::PrepareRecords();
        BootReady();
        PumpAndPrint(true);
        Press("F1");
        FindWizard();
    }
    // The wizard among the root's screens (a list it opened may lie over
    // it).
    void FindWizard()
    {
        Core::Root& root = harness->Root();
        for (int32_t i = root.CountViews() - 1; i >= 0 && !wizard_.get(); --i)
            wizard_ = EwCastObject<Screens::DeliverySetupScreen>(root.GetViewAtIndex(i));
        ASSERT_NE(wizard_.get(), nullptr) << ::testing::PrintToString(Stack());
    }
    Screens::DeliverySetupScreen& W()
    {
        Screens::DeliverySetupScreen* w = wizard_.get();
        if (!w) {
            // Nothing of the case can be checked any more.
            ADD_FAILURE() << "the wizard is gone: " << ::testing::PrintToString(Stack());
            std::abort();
        }
        return *w;
    }
    bool WizardGone()
    {
        const std::vector<std::string> stack = Stack();
        return std::count(stack.begin(), stack.end(), "DeliverySetupScreen") == 0;
    }
    void PumpAndPrint(bool on)
    {
        device->IsPumpAndPrintActive = on;
        EwNotifyRefObservers(Frame::IsPumpAndPrintActiveRef());
        harness->RunPasses(3);
    }
    std::vector<int32_t> Window() { return {W().RotatingFieldArray.begin(), W().RotatingFieldArray.end()}; }
    // The row whose value is lit, -1 for none (every row dimmed), -2 when
    // the colours say nothing clear.
    int LitRow()
    {
        const XColor lit = EwGetVariantOf(QVRResources::ColorDataTextDay);
        const XColor dim = XColor::Rgb(0x616161);
        int row = -1;
        for (int r = 0; r < 5; ++r) {
            const XColor c = W().NLR.Value[size_t(r)].OnGetColor();
            if (c == lit) {
                if (row != -1)
                    return -2;
                row = r;
            } else if (c != dim) {
                return -2;
            }
        }
        return row;
    }
    // The field each row's label is bound to.
    std::vector<int32_t> RowFields()
    {
        std::vector<int32_t> bound;
        for (const Widgets::QVRTextField& l : W().NLR.Label)
            bound.push_back(l.QVRField);
        return bound;
    }
    // The field of the overlay in use, -1 for none.
    int32_t OverlayField()
    {
        Widgets::OverlayFrame* overlay = W().CurrentOverlay();
        return overlay && overlay->QVRField ? overlay->QVRField->FieldNum : -1;
    }
    XColor StartColour() { return W().NLR.StartButton.OnGetColor(); }
    // The kit's clock moved past the close delay of 250 ms.
    void PastCloseDelay() { harness->RunPasses(8); }
    XWeak<Screens::DeliverySetupScreen> wizard_;
};

// ---- The field window as one table ----

struct WindowStep {
    const char* key;
    int index;
    std::vector<int32_t> window;
    int litRow;
};

TEST_F(WizardRig, SevenFieldsTheWindowMovesByOneAndResetsNearTheStart)
{
    setupSlots = kSevenEditable;
    fields = {{436, "1"}};
    OpenWizard();
    EXPECT_EQ(W().FieldArrayIndex, 0);
    EXPECT_EQ(Window(), (std::vector<int32_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(RowFields(), (std::vector<int32_t>{1, 5, 11, 25, 61}));
    EXPECT_EQ(LitRow(), 0);
    const std::vector<WindowStep> steps{
        {"F2", 1, {0, 1, 2, 3, 4}, 1}, {"F2", 2, {0, 1, 2, 3, 4}, 2}, {"Ok", 3, {0, 1, 2, 3, 4}, 3},
        {"F2", 4, {0, 1, 2, 3, 4}, 4}, {"F2", 5, {1, 2, 3, 4, 5}, 4}, {"F1", 4, {1, 2, 3, 4, 5}, 3},
        {"F1", 3, {1, 2, 3, 4, 5}, 2}, {"F1", 2, {1, 2, 3, 4, 5}, 1}, {"F1", 1, {1, 2, 3, 4, 5}, 0},
        {"F1", 0, {0, 1, 2, 3, 4}, 0},
    };
    for (const WindowStep& s : steps) {
        Press(s.key);
        SCOPED_TRACE(std::string(s.key) + " to " + std::to_string(s.index));
        EXPECT_EQ(W().FieldArrayIndex, s.index);
        EXPECT_EQ(Window(), s.window);
        EXPECT_EQ(LitRow(), s.litRow);
        EXPECT_EQ(OverlayField(), std::stoi(kSevenEditable[size_t(s.index)]));
        const int32_t shown = RowFields()[size_t(s.litRow)];
        EXPECT_EQ(shown, OverlayField()) << "the lit row shows the field being set up";
    }
    EXPECT_EQ(Stack(), kWizardOpen);
}

TEST_F(WizardRig, SkippedReadOnlyFieldsMoveTheWindowByOneAndLightNoRow)
{
    // Positions 5 and 6 (net preset, price preset) are read-only here.
    setupSlots = {"1", "5", "11", "25", "61", "6", "192", "62"};
    fields = {{436, "1"}};
    OpenWizard();
    for (int i = 0; i < 4; ++i)
        Press("F2");
    ASSERT_EQ(W().FieldArrayIndex, 4);
    Press("F2");
    EXPECT_EQ(W().FieldArrayIndex, 7);
    EXPECT_EQ(OverlayField(), 62);
    EXPECT_EQ(Window(), (std::vector<int32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(LitRow(), -1) << "the field set up is outside the window";
    EXPECT_EQ(RowFields(), (std::vector<int32_t>{5, 11, 25, 61, 6}));
    // Back skips them again the other way, onto position 4, which the
    // window holds: it stays.
    Press("F1");
    EXPECT_EQ(W().FieldArrayIndex, 4);
    EXPECT_EQ(Window(), (std::vector<int32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(LitRow(), 3);
}

TEST_F(WizardRig, TheFirstWindowEndsOnAFirstFieldBeyondTheFifth)
{
    // The net, price and mass presets are read-only here.
    setupSlots = {"6", "192", "296", "6", "192", "296", "5", "25"};
    fields = {{436, "1"}};
    OpenWizard();
    EXPECT_EQ(W().FieldArrayIndex, 6);
    EXPECT_EQ(Window(), (std::vector<int32_t>{2, 3, 4, 5, 6}));
    EXPECT_EQ(LitRow(), 4);
    EXPECT_EQ(RowFields(), (std::vector<int32_t>{296, 6, 192, 296, 5}));
    // Back finds nothing before it: the wizard closes without a start.
    Press("F1");
    PastCloseDelay();
    EXPECT_EQ(Stack(), kReadyOnly);
}

// ---- The ends of the array ----

TEST_F(WizardRig, NextOnTheLastFieldLightsStartAndClosesWithTheSetupEntered)
{
    setupSlots = {"5", "25", "61"};
    fields = {{436, "0"}};
    OpenWizard();
    EXPECT_EQ(StartColour(), kGrey) << "prompts required";
    EXPECT_FALSE(device->SetupPromptsEntered);
    EXPECT_EQ(Ready().NLR.StartButton[4].OnGetColor(), kGrey);
    Press("F2");
    Press("F2");
    EXPECT_EQ(StartColour(), kGrey);
    Press("F2");
    EXPECT_EQ(StartColour(), kLit);
    EXPECT_EQ(Stack(), kWizardOpen) << "the close waits 250 ms";
    Press("F2");  // ignored while closing
    PastCloseDelay();
    EXPECT_EQ(Stack(), kReadyOnly) << "closed, and no start";
    // The ready screen, focused again, keeps the entered setup only because
    // the wizard also cleared the flag that would reset it.
    EXPECT_TRUE(device->SetupPromptsEntered);
    EXPECT_EQ(Ready().NLR.StartButton[4].OnGetColor(), kLit) << "the ready screen's Start is lit now";
}

TEST_F(WizardRig, NextOnTheLastEditableFieldClosesWithoutTheSetupEntered)
{
    setupSlots = {"5", "25", "6", "192"};
    fields = {{436, "0"}};
    OpenWizard();
    Press("F2");
    Press("F2");
    EXPECT_EQ(W().FieldArrayIndex, 3) << "left on the last position";
    EXPECT_EQ(StartColour(), kGrey);
    PastCloseDelay();
    EXPECT_EQ(Stack(), kReadyOnly);
    EXPECT_FALSE(device->SetupPromptsEntered);
}

// ---- Start ----

struct StartCase {
    const char* name;
    const char* promptsRequired;
    // Next pressed before F5.
    int nexts;
    bool starts;
};

class WizardStart : public WizardRig, public ::testing::WithParamInterface<StartCase> { };

TEST_P(WizardStart, StartStoresTheFieldAndStartsOnlyWhereAllowed)
{
    const StartCase& c = GetParam();
    setupSlots = {"25", "61", "5"};
    fields = {{436, c.promptsRequired}};
    OpenWizard();
    for (int i = 0; i < c.nexts; ++i)
        Press("F2");
    const int32_t field = OverlayField();
    const std::string before = Record(uint16_t(field));
    ASSERT_TRUE(harness->RunKeyScript("4 2 pass:2"));
    Press("F5");
    PastCloseDelay();
    if (!c.starts) {
        EXPECT_EQ(Stack(), kWizardOpen);
        EXPECT_EQ(Record(uint16_t(field)), before) << "nothing stored";
        return;
    }
    // The rig has no board: the register refuses the start itself, which
    // shows that the wizard asked for it.
    EXPECT_EQ(Stack(), (std::vector<std::string>{"DetailedPumpAndPrint", "ErrorScreen"}));
    auto* dialog = EwCastObject<Application::ErrorScreen>(Top());
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(dialog->rc, 0) << "the refusal's code";
    EXPECT_NE(Record(uint16_t(field)), before) << "the current field is stored first";
    EXPECT_EQ(Record(uint16_t(field)).substr(0, 2), "42");
}

INSTANTIATE_TEST_SUITE_P(Rules, WizardStart,
                         ::testing::Values(StartCase{"RequiredOnTheFirstOfThree", "0", 0, false},
                                           StartCase{"RequiredOnTheThirdThoughGrey", "0", 2, true},
                                           StartCase{"NotRequiredOnTheFirst", "1", 0, true}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(WizardRig, ARefusedValueKeepsTheWizardAndStartThenStartsNothing)
{
    setupSlots = {"25", "5"};
    fields = {{436, "1"}};
    OpenWizard();
    const std::string before = Record(QVRF_NoFlowTimer);
    // More than the no-flow timer takes.
    ASSERT_TRUE(harness->RunKeyScript("9 9 9 9 9 pass:2"));
    Press("F2");
    EXPECT_EQ(W().FieldArrayIndex, 0) << "kept on the refused field";
    ASSERT_NE(W().EditOverlay.get(), nullptr);
    EXPECT_EQ(Utf8(W().EditOverlay->ErrorMessage.OnGetString()).find(Text(QVRStringsErrorSetting)), 0u);
    Press("F5");
    PastCloseDelay();
    EXPECT_EQ(Stack(), kWizardOpen) << "a refused store starts nothing";
    EXPECT_EQ(W().FieldArrayIndex, 0);
    EXPECT_EQ(Record(QVRF_NoFlowTimer), before);
}

TEST_F(WizardRig, WithTheCustomerNumberUsedStartOpensItsEditorAndTheWizardCloses)
{
    setupSlots = {"25", "5"};
    fields = {{436, "1"}, {QVRF_UseCustomerID, "1"}};
    OpenWizard();
    Press("F5");
    EXPECT_EQ(EditorField(), QVRF_CustomerID);
    PastCloseDelay();
    EXPECT_EQ(EditorField(), QVRF_CustomerID);
    EXPECT_TRUE(WizardGone()) << ::testing::PrintToString(Stack());
}

// ---- Which fields qualify ----

TEST_F(WizardRig, WithOneCalibratedProductTheProductFieldIsSkipped)
{
    setupSlots = {"0", "5", "25"};
    fields = {{436, "1"}};
    ReadyRig::PrepareRecords();
    BootReady();
    device->NumKFactorProducts = 1;
    Refocus();
    Press("F1");
    FindWizard();
    EXPECT_EQ(W().FieldArrayIndex, 1);
    EXPECT_EQ(OverlayField(), 5);
    EXPECT_EQ(W().LongListOverlay.get(), nullptr);
    // Back before it finds nothing: the wizard closes.
    Press("F1");
    PastCloseDelay();
    EXPECT_EQ(Stack(), kReadyOnly);
}

TEST_F(WizardRig, NoFieldToSetUpGivesWayToTheNoFieldsDialog)
{
    ReadyRig::PrepareRecords();
    BootReady();
    // Read-only fields only, as a lower security level leaves them.
    device->ActiveDelivSetupFieldArray[0] = 6;
    device->ActiveDelivSetupFieldArray[1] = 2;
    device->NumActiveDelivSetupFields = 2;
    XPtr<Core::Group> w = Application::ScreenTable::New(Application::ScreenNo::DeliverySetupScreen);
    ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), w.get()));
    harness->RunPasses(3);
    EXPECT_EQ(Stack(), (std::vector<std::string>{"DetailedPumpAndPrint", "ErrorScreen"}));
    auto* dialog = EwCastObject<Application::ErrorScreen>(Top());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Utf8(dialog->Title), Text(QVRStringsNoFieldsToSetup));
}

TEST_F(WizardRig, CalibrationModeClosesTheWizard)
{
    setupSlots = {"5", "25"};
    fields = {{436, "1"}};
    OpenWizard();
    SetDeliveryStatus(REG_CALIBRATION_MODE);
    EXPECT_TRUE(WizardGone()) << ::testing::PrintToString(Stack());
    // Opened in calibration mode (over the main menu the ready screen opens
    // then), it closes at once.
    XPtr<Core::Group> w = Application::ScreenTable::New(Application::ScreenNo::DeliverySetupScreen);
    ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), w.get()));
    ASSERT_EQ(TopName(), "DeliverySetupScreen");
    harness->RunPasses(3);
    EXPECT_TRUE(WizardGone()) << ::testing::PrintToString(Stack());
}

TEST_F(WizardRig, ADeliveryStartedElsewhereClosesTheWizard)
{
    setupSlots = {"5", "25"};
    fields = {{436, "1"}};
    OpenWizard();
    SetDeliveryStatus(REG_DELIVERY_ACTIVE);
    EXPECT_TRUE(WizardGone()) << ::testing::PrintToString(Stack());
}

// ---- Advanced setup and Info ----

TEST_F(WizardRig, AdvancedSetupOpensTheFirstDetailsPageOverTheWizardWhichKeepsItsField)
{
    setupSlots = {"5", "25", "61"};
    fields = {{436, "1"}};
    OpenWizard();
    Press("F2");
    Widgets::OverlayFrame* overlay = W().CurrentOverlay();
    device->PromptMenuPassword = false;
    Press("F4");
    EXPECT_EQ(TopName(), "DeliverySetupScreen0");
    EXPECT_EQ(Stack().size(), 3u);
    global->CloseModalScreen(Top());
    harness->RunPasses(3);
    ASSERT_EQ(Stack(), kWizardOpen);
    EXPECT_EQ(W().FieldArrayIndex, 1);
    EXPECT_EQ(W().CurrentOverlay(), overlay) << "the same overlay, not a new one";
    Press("F2");
    EXPECT_EQ(W().FieldArrayIndex, 2);
}

TEST_F(WizardRig, InfoTurnsItsCaptionAndTheNextOverlayStartsWithInfo)
{
    setupSlots = {"5", "25"};
    fields = {{436, "1"}};
    OpenWizard();
    EXPECT_EQ(Utf8(W().NLR.Button3.OnGetString()), Text(QVRStringsInfoButton));
    Press("F3");
    EXPECT_EQ(Utf8(W().NLR.Button3.OnGetString()), Text(QVRStringsCloseInfoButton));
    EXPECT_TRUE(W().EditOverlay->FieldDescription.OnGetVisible());
    Press("F2");
    EXPECT_EQ(Utf8(W().NLR.Button3.OnGetString()), Text(QVRStringsInfoButton));
    EXPECT_FALSE(W().EditOverlay->FieldDescription.OnGetVisible());
}

// ---- A list field ----

TEST_F(WizardRig, AListFieldOpensItsListAndOkInTheListStoresAndSteps)
{
    setupSlots = {"27", "5"};
    fields = {{436, "1"}, {QVRF_PresetType, "0"}};
    OpenWizard();
    ASSERT_NE(W().ShortListOverlay.get(), nullptr);
    ASSERT_TRUE(RunUntil([&] { return TopName() == "DDItemList" || Stack().back() != "DeliverySetupScreen"; }))
        << ::testing::PrintToString(Stack());
    harness->RunPasses(8);
    Press("Down");
    Press("Ok");
    harness->RunPasses(8);
    EXPECT_EQ(Record(QVRF_PresetType), "1");
    EXPECT_EQ(W().FieldArrayIndex, 1);
    EXPECT_EQ(OverlayField(), 5);
    EXPECT_EQ(Stack(), kWizardOpen);
}

}  // namespace
}  // namespace guitest
