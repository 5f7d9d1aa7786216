// The ready screen on the rig: its layouts by the home fields of the active
// profile (columns, tank gauges, the split display, gross or net), the status
// line with its error cycling, the connectivity icons, one attachment per
// observer however often it gains the focus, the main menu of calibration
// mode, the delivery screens of a delivery a host opened, and the day/night
// key.
#include <gtest/gtest.h>

#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/global/qvr_resources.h"
#include "gui/screens/frame/status_observers.h"
#include "gui/texts/texts.h"
#include "tests/gui/screens/ready_rig.h"

namespace guitest {
namespace {

// Texts are compared as UTF-8 std::string, so a failing expectation prints readable text.
std::string Utf8(const XString& text) { return EwStringToUtf8(text); }

// ---- Layouts ----

struct LayoutCase {
    // Becomes the suffix of the test's name through the lambda at the instantiation, so it must be
    // unique and hold only characters gtest accepts in a name.
    const char* name;
    // Pairs of home slot index and field number as text. Slots 0 to 5 belong to column 1, slots
    // from 6 on to column 2.
    std::vector<std::pair<int, std::string>> slots;
    // Expected bounds as left, top, right, bottom; the status background and the status text share
    // them.
    XRect status;
    // Right edge of the delivery quantity in X. It shrinks as columns fill: 800 with none, 640
    // with only column 2, 480 with column 1.
    int32_t quantityRight;
    // At most one of full and medium is set; with column 1 filled both stay false, which is the
    // narrowest form of the quantity.
    bool full;
    bool medium;
    bool column1;
    bool column2;
};

class ReadyLayout : public ReadyRig, public ::testing::WithParamInterface<LayoutCase> {
protected:
    void PrepareRecords() override
    {
        // The slots must be set before the rig's PrepareRecords runs, since that call prepares the
        // records the screen boots from.
        homeSlots = GetParam().slots;
        ReadyRig::PrepareRecords();
    }
};

// Each case boots afresh with its own slots, then checks that the status area, the quantity's
// width and the column backgrounds agree on which columns are filled.
TEST_P(ReadyLayout, TheMainAreaFollowsTheColumnsFilled)
{
    const LayoutCase& c = GetParam();
    BootReady();
    Screens::DetailedPumpAndPrint& ready = Ready();
    EXPECT_EQ(ready.NLR.StatusRect.OnGetBounds(), c.status);
    EXPECT_EQ(ready.NLR.StatusText.OnGetBounds(), c.status);
    EXPECT_EQ(ready.LR.DeliveryTotal.OnGetBounds().Point2.X, c.quantityRight);
    EXPECT_EQ(ready.LR.DeliveryTotal.IsFullVolume, c.full);
    EXPECT_EQ(ready.LR.DeliveryTotal.IsMediumVolume, c.medium);
    EXPECT_EQ(ready.firstColumnFilled, c.column1);
    EXPECT_EQ(ready.secondColumnFilled, c.column2);
    EXPECT_EQ(ready.NLR.Rect2.OnGetVisible(), c.column1);
    // Rect3 shows as soon as either column is filled, Rect2 only with column 1. With just slots 6
    // and 11 set, Rect2 is hidden and Rect3 visible.
    EXPECT_EQ(ready.NLR.Rect3.OnGetVisible(), c.column1 || c.column2);
    EXPECT_TRUE(ready.LR.DeliveryTotal.OnGetVisible());
    EXPECT_FALSE(ready.LR.UpperField.OnGetVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Columns, ReadyLayout,
    ::testing::Values(LayoutCase{"NoHomeFields", {}, {121, 5, 686, 40}, 800, true, false, false, false},
                      LayoutCase{
                          "SecondColumnOnly", {{6, "20"}, {11, "21"}}, {0, 43, 640, 76}, 640, false, true, false, true},
                      LayoutCase{"FirstColumn", {{0, "20"}}, {0, 43, 479, 77}, 480, false, false, true, false}),
    [](const auto& param) { return std::string(param.param.name); });

class ReadyHomeFields : public ReadyRig { };

// A home field is drawn by exactly one of the two parts, and the same slot in the other part must
// stay empty. An empty slot carries field -2, so slot 0 reads 17 in LR and -2 in NLR, while slot 7
// reads -2 in LR and 20 in NLR.
TEST_F(ReadyHomeFields, ALegallyRelevantFieldIsDrawnInTheLRPartOnlyAndAnotherInTheNLRPartOnly)
{
    homeSlots = {{0, "17"}, {7, "20"}};
    ReadyRig::PrepareRecords();
    BootReady();
    Screens::DetailedPumpAndPrint& ready = Ready();
    // Both asserts guard the premise: if the two fields were classed alike, the checks below would
    // prove nothing about the split.
    ASSERT_TRUE(global->IsFieldLegallyRelevant(QVRF_GrossTotalizer));
    ASSERT_FALSE(global->IsFieldLegallyRelevant(QVRF_Date));
    EXPECT_EQ(ready.LR.Value[0].QVRField, 17);
    EXPECT_EQ(ready.LR.Label[0].QVRField, 17);
    EXPECT_EQ(ready.NLR.Value[0].QVRField, -2);
    EXPECT_EQ(ready.NLR.Value[7].QVRField, 20);
    EXPECT_EQ(ready.LR.Value[7].QVRField, -2);
    // Every other slot is empty in both parts.
    for (size_t i : {1u, 2u, 6u, 11u}) {
        EXPECT_EQ(ready.LR.Value[i].QVRField, -2) << i;
        EXPECT_EQ(ready.NLR.Value[i].QVRField, -2) << i;
    }
    // rfind with position 0 tests for a prefix, so the drawn text may carry more after the field's
    // shown value.
    EXPECT_EQ(Facts("LR/Value1").text.rfind(Shown(17), 0), 0u) << "the value shows the field";
}

TEST_F(ReadyHomeFields, TheFirstFieldLoadAfterTheBootLaysTheHomeFieldsOut)
{
    // The ready screen is focused from its creation on, before the register
    // has booted and its fields are loaded; nothing covers it afterwards.
    homeSlots = {{0, "17"}, {7, "20"}};
    ReadyRig::PrepareRecords();
    Boot();
    harness->RunPasses(3);
    // With only the ready screen on the stack, the layout checked below can't come from regaining
    // the focus after a cover.
    ASSERT_EQ(Stack(), (std::vector<std::string>{"DetailedPumpAndPrint"}));
    Screens::DetailedPumpAndPrint& ready = Ready();
    EXPECT_EQ(ready.LR.Value[0].QVRField, 17);
    EXPECT_EQ(ready.NLR.Value[7].QVRField, 20);
    EXPECT_TRUE(ready.NLR.Rect2.OnGetVisible()) << "column 1's background";
}

class ReadyTanks : public ReadyRig {
protected:
    void PrepareRecords() override
    {
        services = {"11"};
        // Product 0 is held by tanks 1 and 3.
        tankProducts = {"1", "0", "2", "0"};
        // The delivery tank sits in slot 2, so in column 1, next to an ordinary field in slot 0;
        // slot 8 fills column 2 as a control.
        homeSlots = {{0, "20"}, {2, std::to_string(QVRF_DeliveryTank)}, {8, "21"}};
        // Reads deliveryTank when the records are prepared, so a derived fixture has to change it
        // earlier, as its constructor does.
        fields = {{QVRF_DeliveryTank, deliveryTank}};
        ReadyRig::PrepareRecords();
    }
    std::string deliveryTank = "3";
};

// One tank field in column 1 turns the whole column into a gauge: slot 0's field 20 disappears as
// well, in both parts, while slot 8 in column 2 keeps its field 21.
TEST_F(ReadyTanks, TheDeliveryTankInColumn1ShowsItsGaugeAndEmptiesTheColumn)
{
    BootReady();
    Screens::DetailedPumpAndPrint& ready = Ready();
    EXPECT_TRUE(ready.LR.FirstTankLevel.OnGetVisible());
    EXPECT_FALSE(ready.LR.SecondTankLevel.OnGetVisible());
    EXPECT_EQ(ready.LR.FirstTankLevel.TankIX, 3);
    // Tank 3 holds product 0, so the stored choice is kept although tank 1 also holds it and comes
    // first.
    EXPECT_EQ(Record(QVRF_DeliveryTank), "3") << "a tank of the product stays the delivery tank";
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(ready.LR.Value[i].QVRField, -2) << i;
        EXPECT_EQ(ready.NLR.Value[i].QVRField, -2) << i;
    }
    EXPECT_EQ(ready.NLR.Value[8].QVRField, 21) << "column 2 is drawn";
    // The gauge is also entered with the device as the first active tank level, by the address of
    // the screen's own member.
    EXPECT_EQ(device->ActiveTankLevels[0].get(), &ready.LR.FirstTankLevel);
    EXPECT_TRUE(device->SpeedUpCounter);
}

class ReadyTankOfAnotherProduct : public ReadyTanks {
protected:
    // The base's initialiser sets "3" first and this body then overwrites it, before the override
    // of PrepareRecords can use the value.
    ReadyTankOfAnotherProduct() { deliveryTank = "2"; }
};

// Tank 2 holds product 2, not product 0. The search from the front passes tank 0 (product 1) and
// stops at tank 1, and the choice is written back to the record, not just shown.
TEST_F(ReadyTankOfAnotherProduct, IsReplacedByTheProductsFirstTank)
{
    BootReady();
    Screens::DetailedPumpAndPrint& ready = Ready();
    EXPECT_TRUE(ready.LR.FirstTankLevel.OnGetVisible());
    EXPECT_EQ(ready.LR.FirstTankLevel.TankIX, 1);
    EXPECT_EQ(Record(QVRF_DeliveryTank), "1");
}

class ReadySplit : public ReadyRig { };

TEST_F(ReadySplit, TheTotalPriceReadsTotalSaleAndAFlowRateItsUnitPerTimeBase)
{
    fields = {{QVRF_SplitScreenDataDisplay, std::to_string(QVRF_TotalPrice)}};
    ReadyRig::PrepareRecords();
    BootReady();
    Screens::DetailedPumpAndPrint& ready = Ready();
    EXPECT_FALSE(ready.LR.DeliveryTotal.OnGetVisible());
    EXPECT_TRUE(ready.LR.UpperField.OnGetVisible());
    EXPECT_EQ(ready.LR.UpperField.QVRField, QVRF_TotalPrice);
    EXPECT_EQ(Utf8(ready.LR.UpperUOM.OnGetString()), Utf8(EwGetVariantOfString(QVRStringsTotalSale)));

    // The writes must each return 0 before the screen is refocused; it is the refocus that lets
    // the screen take up the new split field and units.
    ASSERT_EQ(Write(QVRF_SplitScreenDataDisplay, std::to_string(QVRF_FlowRate)), 0);
    ASSERT_EQ(Write(QVRF_VolumeUOM, "1"), 0);
    ASSERT_EQ(Write(QVRF_FlowRateBase, "2"), 0);
    Refocus();
    EXPECT_EQ(ready.LR.UpperField.QVRField, QVRF_FlowRate);
    // The upper unit is joined from two abbreviated list entries, unit 1 followed by time base 2,
    // whereas the lower unit is the unabbreviated entry 1.
    EXPECT_EQ(Utf8(ready.LR.UpperUOM.OnGetString()),
              Utf8(global->AbbrvUnitOfMeasureListItems[1] + global->AbbrvFlowRateBaseListItems[2]));
    EXPECT_EQ(Utf8(ready.LR.LowerUOM.OnGetString()), Utf8(global->UnAbbrvUnitOfMeasureListItems[1]));
}

TEST_F(ReadySplit, CompensatedAndNetForReferenceShowTheNetQuantityWithItsCorrectedToText)
{
    BootReady();
    Screens::DetailedPumpAndPrint& ready = Ready();
    EXPECT_EQ(ready.LR.DeliveryTotal.QVRField, QVRF_GrossQty);
    EXPECT_FALSE(ready.LR.VolCorrectLabel.OnGetVisible());
    // Net is shown only with both settings at 1. The second round also proves the way back: it
    // starts from the net display and must return to gross, with the label hidden and its field
    // reset to -1.
    for (const auto& [compensation, reference, net] :
         std::vector<std::tuple<const char*, const char*, bool>>{{"1", "1", true}, {"1", "0", false}}) {
        ASSERT_EQ(Write(QVRF_CompensationType, compensation), 0);
        ASSERT_EQ(Write(QVRF_NetForReferenceOnly, reference), 0);
        Refocus();
        EXPECT_EQ(ready.LR.DeliveryTotal.QVRField, net ? QVRF_NetQty : QVRF_GrossQty) << compensation << reference;
        EXPECT_EQ(ready.LR.VolCorrectLabel.OnGetVisible(), net);
        EXPECT_EQ(ready.LR.VolCorrectLabel.QVRField, net ? GUIF_TempCorrectedTo : -1);
    }
}

// ---- The status line ----

class ReadyStatus : public ReadyRig {
protected:
    void SetErrors(std::vector<uint16_t> codes)
    {
        // Codes go in before the count, so a reader going by the count finds them filled. Entries
        // past the new count keep their old codes, so after a shrink from three to one only the
        // count tells that the others are gone.
        for (size_t i = 0; i < codes.size(); ++i)
            device->ActiveErrorCodes[i] = codes[i];
        device->OnSetNumActiveErrors(int32_t(codes.size()));
        TellDeliveryStatusText();
    }
    // Runs passes until the status text comes back after its pause: the end
    // of a blink cycle. The text then shown.
    std::string NextCycle()
    {
        Views::Text& text = Ready().NLR.StatusText;
        // Waiting for the hidden phase first is essential: the text is normally visible on entry,
        // so the second wait alone would end at once and return the old text. The expectations
        // don't stop the test, so after a timeout the current text is returned.
        EXPECT_TRUE(RunUntil([&] { return !text.OnGetVisible(); }, 400)) << "the text blinks";
        EXPECT_TRUE(RunUntil([&] { return text.OnGetVisible(); }, 400));
        return Utf8(text.OnGetString());
    }
    std::string ErrorText(uint16_t code) { return Utf8(global->GetErrorStr(code)); }
};

TEST_F(ReadyStatus, ThreeErrorsShowInTurnAndAShrinkToOneStartsAgainAtTheFirst)
{
    BootReady();
    // The neighbouring texts must differ, or the order of the cycle couldn't be told from the text
    // shown.
    const std::string a = ErrorText(250), b = ErrorText(251), c = ErrorText(252);
    ASSERT_FALSE(a.empty());
    ASSERT_NE(a, b);
    SetErrors({250, 251, 252});
    Screens::DetailedPumpAndPrint& ready = Ready();
    EXPECT_EQ(Utf8(ready.NLR.StatusText.OnGetString()), a);
    EXPECT_EQ(ready.NLR.StatusRect.OnGetColor(), EwGetVariantOf(QVRResources::ColorStatusError));
    EXPECT_EQ(Utf8(ready.NLR.Button2.OnGetString()), Utf8(EwGetVariantOfString(QVRStringsErrorHelp)));
    // The first entry is taken before any blink. The four cycles then show indexes 0, 1, 2 and 0
    // again, which is why the first error appears twice at the start.
    std::vector<std::string> shown = {Utf8(ready.NLR.StatusText.OnGetString())};
    for (int k = 0; k < 4; ++k)
        shown.push_back(NextCycle());
    EXPECT_EQ(shown, (std::vector<std::string>{a, a, b, c, a}));
    // Index 1 is next; with one error left the first shows again.
    SetErrors({253});
    EXPECT_EQ(NextCycle(), ErrorText(253));
    // A code beyond the texts.
    SetErrors({300});
    EXPECT_EQ(NextCycle(), Utf8(EwGetVariantOfString(QVRStringsUnknownErrorExclamation)));
    // No error: the status text, steady.
    device->OnSetNumActiveErrors(0);
    TellDeliveryStatusText();
    // The blinking may end during a pause, so the text must be visible again once the effect is
    // disabled.
    EXPECT_TRUE(RunUntil([&] { return !ready.NLR.BoolEffect.OnGetEnabled(); }, 400));
    EXPECT_TRUE(ready.NLR.StatusText.OnGetVisible());
    EXPECT_EQ(Utf8(ready.NLR.StatusText.OnGetString()), Utf8(device->DeliveryStatusText));
}

// ---- Icons ----

class ReadyIcons : public ReadyRig { };

TEST_F(ReadyIcons, AHiddenEthernetIconMovesWiFiAndBluetoothRightAndTheWirelessBitHidesAll)
{
    fields = {{350, "1"}};
    ReadyRig::PrepareRecords();
    BootReady();
    Screens::DetailedPumpAndPrint& ready = Ready();
    // Premise of the test: only without Ethernet set up does WiFi take over its place.
    ASSERT_FALSE(global->IsEthernetSetup());
    EXPECT_FALSE(ready.NLR.EthernetImage.OnGetVisible());
    ASSERT_TRUE(ready.NLR.WifiImage.OnGetVisible()) << "network operation mode 1 shows WiFi";
    EXPECT_EQ(ready.NLR.WifiImage.OnGetBounds(), (XRect{753, 0, 803, 50})) << "in Ethernet's place";
    EXPECT_EQ(ready.NLR.BluetoothImage.OnGetBounds().Point1.X, ready.NLR.BluetoothImage.OnGetVisible() ? 716 : 716);
    device->OnSetWirelessStatusBits(0x1000000);
    // The test notifies the observers itself after setting the bits; the passes that follow let
    // the icons update.
    EwNotifyRefObservers(Frame::WirelessStatusBitsRef());
    harness->RunPasses(2);
    EXPECT_FALSE(ready.NLR.EthernetImage.OnGetVisible());
    EXPECT_FALSE(ready.NLR.WifiImage.OnGetVisible());
    EXPECT_FALSE(ready.NLR.BluetoothImage.OnGetVisible());
}

// ---- Focus and observers ----

class ReadyFocus : public ReadyRig { };

TEST_F(ReadyFocus, FocusingTwiceLeavesOneAttachmentPerObserverAndACoverDetachesThem)
{
    BootReady();
    Screens::DetailedPumpAndPrint& ready = Ready();
    const XSlot slot = EwNewSlot(&ready, &Screens::DetailedPumpAndPrint::OnDeliveryStatusUpdate);
    (void)slot;
    const std::vector<XRef> refs = {Frame::DeliveryStatusTextRef(), Frame::IsPumpAndPrintActiveRef(),
                                    Frame::PrinterStatusRef(),      Frame::WirelessStatusBitsRef(),
                                    Frame::FeatureStatusBitsRef(),  Frame::LineFlushStateRef()};
    // Baseline counts with the screen focused once. Others may observe the same refs, so later
    // checks compare with these and not with fixed numbers.
    std::vector<int32_t> focused;
    for (const XRef& r : refs)
        focused.push_back(EwCountRefObservers(r));
    const int32_t product = EwCountObjObservers(device, QVRF_ProductNumber);
    const int32_t compensation = EwCountObjObservers(device, QVRF_CompensationType);
    // Two more focus gains: an attachment made without detaching the earlier one would raise each
    // count above its baseline.
    Refocus();
    Refocus();
    for (size_t i = 0; i < refs.size(); ++i)
        EXPECT_EQ(EwCountRefObservers(refs[i]), focused[i]) << i;
    EXPECT_EQ(EwCountObjObservers(device, QVRF_ProductNumber), product);
    EXPECT_EQ(EwCountObjObservers(device, QVRF_CompensationType), compensation);
    // Covered: each of its observers is one fewer.
    XPtr<Core::Group> cover = PlainScreen(XColor::Rgb(0));
    // The cover takes the focus from the ready screen, which must then drop exactly one attachment
    // per ref, so a baseline of 2 would become 1.
    ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), cover.get()));
    harness->RunPasses(2);
    for (size_t i = 0; i < refs.size(); ++i)
        EXPECT_EQ(EwCountRefObservers(refs[i]), focused[i] - 1) << i;
    EXPECT_EQ(EwCountObjObservers(device, QVRF_CompensationType), compensation - 1);
}

// ---- What the register opens ----

TEST_F(ReadyFocus, CalibrationModeOpensTheMainMenuOnce)
{
    BootReady();
    SetDeliveryStatus(REG_CALIBRATION_MODE);
    EXPECT_EQ(Stack(), (std::vector<std::string>{"DetailedPumpAndPrint", "MenuScreen"}));
    // Told again (the ready screen is covered now, but its observer runs
    // as it would on top), it opens nothing more.
    Ready().OnDeliveryUpdate(nullptr);
    harness->RunPasses(2);
    EXPECT_EQ(Stack(), (std::vector<std::string>{"DetailedPumpAndPrint", "MenuScreen"}));
    // Leaving calibration mode and the menu: back on top, nothing opens.
    SetDeliveryStatus(0);
    ASSERT_TRUE(global->PopAllModalDialogs());
    harness->RunPasses(3);
    EXPECT_EQ(Stack(), (std::vector<std::string>{"DetailedPumpAndPrint"}));
}

class ReadyHostDelivery : public ReadyRig, public ::testing::WithParamInterface<int> { };

// Both screens open whatever the setting; only the order changes. The stack lists the bottom
// screen first, so with 0 FullDelivery ends on top and with 1 DetailedPumpAndPrintDelivery does.
TEST_P(ReadyHostDelivery, AnOpenDeliveryOpensBothDeliveryScreensInTheDefaultScreensOrder)
{
    fields = {{QVRF_ActiveDeliveryAtStart, std::to_string(GetParam())}};
    ReadyRig::PrepareRecords();
    BootReady();
    SetDeliveryStatus(0x2);
    const std::vector<std::string> detailedFirst = {"DetailedPumpAndPrint", "DetailedPumpAndPrintDelivery",
                                                    "FullDelivery"};
    const std::vector<std::string> fullFirst = {"DetailedPumpAndPrint", "FullDelivery", "DetailedPumpAndPrintDelivery"};
    EXPECT_EQ(Stack(), GetParam() == 0 ? detailedFirst : fullFirst);
    EXPECT_EQ(Utf8(device->DeliveryStatusText), Utf8(EwGetVariantOfString(QVRStringsActiveStatusText)));
}

INSTANTIATE_TEST_SUITE_P(DefaultScreen, ReadyHostDelivery, ::testing::Values(0, 1));

// ---- Day and night ----

TEST_F(ReadyFocus, TheDayNightKeyWritesNightThenDayAndTheColoursFollow)
{
    BootReady();
    Screens::DetailedPumpAndPrint& ready = Ready();
    // The test relies on starting in day colours, since the key toggles and the first press must
    // lead to night.
    ASSERT_EQ(ready.NLR.Rect1.OnGetColor(), XColor::Rgb(0xE8E8E8));
    Press("Backspace");
    // The record holds 0 for night and 1 for day, while style 1 is active at night only, so the
    // two run opposite ways.
    EXPECT_EQ(Record(QVRF_DayNightMode), "0");
    EXPECT_TRUE(EwStylesContains(EwGetStyles(), 1));
    EXPECT_EQ(ready.NLR.Rect1.OnGetColor(), XColor::Rgb(0x282828));
    EXPECT_EQ(ready.NLR.ProductText.OnGetColor(), XColor::Rgb(0xFFFFFF));
    Press("Backspace");
    EXPECT_EQ(Record(QVRF_DayNightMode), "1");
    EXPECT_FALSE(EwStylesContains(EwGetStyles(), 1));
    EXPECT_EQ(ready.NLR.Rect1.OnGetColor(), XColor::Rgb(0xE8E8E8));
    EXPECT_EQ(ready.NLR.ProductText.OnGetColor(), XColor::Rgb(0x000000));
}

}  // namespace
}  // namespace guitest
