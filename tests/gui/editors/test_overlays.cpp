// The start-of-delivery wizard's overlay editors on the rig
// (tests/gui/global/gui_rig.h): each overlay made, loaded, added and focused
// in a bare screen as the wizard does it (overlay_host.h), keys as harness
// key words, what the overlay shows from its views, what its keys return,
// and what reaches the records through the register's own field layer (the
// board simulator attached where a write goes on to the I/O board).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "fields/field_numbers.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/editors/edit_screen_frame.h"
#include "gui/editors/field_edit_screen.h"
#include "gui/editors/field_edit_texts.h"
#include "gui/global/qvr_resources.h"
#include "gui/texts/texts.h"
#include "tests/gui/editors/drop_down_probe.h"
#include "tests/gui/editors/overlay_host.h"
#include "tests/gui/global/gui_rig.h"

namespace guitest {
namespace {

using Widgets::FieldEditOverlayScreen;
using Widgets::FieldMediumListOverlayScreen;
using Widgets::FieldShortListOverlayScreen;

std::string Utf8(const XString& s) { return EwStringToUtf8(s); }
std::string Utf8(const XStringConstant& c) { return EwStringToUtf8(EwGetVariantOfString(c)); }

// Fixture with one OverlayHost loaded as the screen for the whole test. Show puts an overlay of
// the wanted class into it, ListKeys presses keys, and the host collects in Results what the keys
// return, so a test can compare the screen, the return code and the record for one action.
class Overlays : public BootedRig {
protected:
    void SetUp() override
    {
        BootedRig::SetUp();
        // An ASSERT that fails in the base SetUp only leaves that function, so it is asked for
        // here. Going on would use a global object the rig may not have set up.
        if (HasFatalFailure())
            return;
        host = EwNewObject<OverlayHost>();
        ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), host.get()));
        harness->RunPasses(2);
    }
    void TearDown() override
    {
        // The reference to the screen is let go before the rig is taken down, so the host does not
        // outlive the rig through this pointer.
        host = nullptr;
        GuiRig::TearDown();
    }

    QVRFields::QVRField* Field(int32_t n) { return global->GetQVRField(n); }
    // Sets the value on the field object, which is apart from writing the register with SetRecord.
    // A test that needs both to agree calls both, as the SetUp of ShortListOverlay does.
    void Copy(int32_t field, const std::string& text) { Field(field)->OnSetFieldValue(EwNewStringUtf8(text)); }

    template <class Overlay>
    Overlay* Show(int32_t field)
    {
        Overlay* overlay = host->Show<Overlay>(Field(field));
        harness->RunPasses(2);
        // Waits until a list has finished sliding, so that keys and reads meet a settled screen. A
        // timeout is reported as a failure but the overlay is still returned. Overlays without a
        // list pass through here as well.
        EXPECT_TRUE(RunUntil([&] { return ListSettled(harness->Root()); }, 20));
        return overlay;
    }
    // 0xFFFF means that no key has returned anything yet. A test that expects 0 therefore fails
    // when its key never reached the overlay, instead of passing by accident.
    uint16_t LastResult() { return host->Results.empty() ? 0xFFFF : host->Results.back(); }

    GuiTest::ViewFacts Shows(const std::string& name)
    {
        // The name is looked up in the overlay now shown. A missing view fails the test and gives
        // default facts, so callers may write Shows(name).text without a null check.
        Core::View* view = host->Current() ? GuiTest::FindView(*host->Current(), name) : nullptr;
        EXPECT_NE(view, nullptr) << name;
        return view ? GuiTest::InspectView(*view) : GuiTest::ViewFacts{};
    }
    std::string Heading() { return Shows("FieldLabel").text; }
    std::string ErrorLine() { return Utf8(host->Current()->ErrorMessage.OnGetString()); }
    // Builds the expected error line around the code the key returned, with the register's own
    // text for it in the middle, so tests need not fix which code a refusal gives.
    std::string RefusedText(uint16_t rc)
    {
        return Utf8(QVRStringsErrorSetting) + Utf8(global->GetErrorStr(rc)) + Utf8(QVRStringsPressInfo);
    }
    // The open list (not while it slides shut) and its highlighted row.
    Widgets::DDItemList* List()
    {
        Widgets::DDItemList* list = ListOnTop(harness->Root());
        return list && list->OnGetEnabled() ? list : nullptr;
    }
    // -1 stands for no open list, which differs from row 0, the first row.
    int32_t Highlighted() { return List() ? List()->OnGetSelectedItem() : -1; }

    XPtr<OverlayHost> host;
};

// ---- The text and number overlay ----

TEST_F(Overlays, TheEditorIsAsWideAsTheLongerLimitTextOrATextsMaximumLength)
{
    struct Case {
        int32_t field;
        int32_t width;  // -1: the longer of the limit texts the register gives
    };
    for (const Case c : {Case{QVRF_CustomerID, 16}, Case{QVRF_FlowRate, -1}, Case{QVRF_GrossPreset, -1},
                         Case{QVRF_CompensationParam, 8}}) {
        // The first argument picks the limit: 2 reads the lower one and 3 the upper one, both as
        // text.
        XPtr<QVRFields::QVRReturnInfo> low = global->GetFieldTypeFieldValue(2, c.field);
        XPtr<QVRFields::QVRReturnInfo> high = global->GetFieldTypeFieldValue(3, c.field);
        const int32_t longer = int32_t(std::max(low->FieldValue.size(), high->FieldValue.size()));
        Show<FieldEditOverlayScreen>(c.field);
        // The width counts characters, sign included: limits of "-100" and "50" would give 4. It
        // is read from the field object after the overlay has been shown for that field.
        EXPECT_EQ(Field(c.field)->FieldWidth, c.width < 0 ? longer : c.width)
            << c.field << " limits " << Utf8(low->FieldValue) << " / " << Utf8(high->FieldValue);
    }
    // The flow rate's minimum, signed, is the longer text.
    XPtr<QVRFields::QVRReturnInfo> low = global->GetFieldTypeFieldValue(2, QVRF_FlowRate);
    EXPECT_EQ(Field(QVRF_FlowRate)->FieldWidth, int32_t(low->FieldValue.size()));
    // Guards the premise of the check above: without a leading minus the case would not show that
    // the sign counts towards the width.
    EXPECT_EQ(Utf8(low->FieldValue).substr(0, 1), "-");
}

// A heading is put together from the setup text, the field's label, an optional unit or suffix and
// the closing text. Units and time format are copied into their fields before Show, because the
// new overlay takes its heading from them.
TEST_F(Overlays, HeadingsByFieldAndUnit)
{
    const XString closing = EwGetVariantOfString(Widgets::EditClosingText);
    const XString setup = EwGetVariantOfString(QVRStringsSetupDelivHeading);
    // The K-factor: the pulses per the singular unit, no setup heading.
    Copy(QVRF_VolumeUOM, "0");
    Show<FieldEditOverlayScreen>(QVRF_kFactor);
    EXPECT_EQ(Heading(), "Pulses per Gallon:");
    // The time in 12-hour format.
    Copy(QVRF_TimeFormat, "1");
    Show<FieldEditOverlayScreen>(QVRF_Time);
    EXPECT_EQ(Heading(),
              Utf8(setup + Field(QVRF_Time)->EditLabel + EwGetVariantOfString(Widgets::Title12HourSuffix) + closing));
    // A flow rate whose quantity unit names no abbreviation: no unit.
    Copy(QVRF_VolumeUOM, "9");
    Show<FieldEditOverlayScreen>(QVRF_FlowRate);
    EXPECT_EQ(Heading(), Utf8(setup + Field(QVRF_FlowRate)->EditLabel + closing));
    // A gross preset: its label and the abbreviated quantity unit.
    Copy(QVRF_VolumeUOM, "0");
    Show<FieldEditOverlayScreen>(QVRF_GrossPreset);
    EXPECT_EQ(Heading(),
              Utf8(setup + Field(QVRF_GrossPreset)->EditLabel
                   + Widgets::FieldTexts::Enclosed(global->AbbrvUnitOfMeasureListItems[0]) + closing));
}

TEST_F(Overlays, TheUserKeyIsNeitherShownNorPrefilled)
{
    // The field object gets a known value first, so that a leak into the entry or the texts would
    // be found below.
    Copy(GUIF_UserKeyPassword, "4711");
    auto* overlay = Show<FieldEditOverlayScreen>(GUIF_UserKeyPassword);
    EXPECT_EQ(Utf8(overlay->FieldValue.OnGetString()), "");
    ListKeys("F3");
    // Visibility is checked before the search, so a description that was not on screen cannot
    // count as one that keeps the key hidden.
    EXPECT_TRUE(Shows("FieldValueDescription").visible);
    EXPECT_EQ(Shows("FieldValueDescription").text.find("4711"), std::string::npos);
    EXPECT_EQ(Shows("FieldLabel").text.find("4711"), std::string::npos);
}

TEST_F(Overlays, OkStoresTheEntryWithoutLineFeedsAndF3TogglesTheInformation)
{
    auto* overlay = Show<FieldEditOverlayScreen>(QVRF_CustomerID);
    // The editor takes the digits and Backspace itself.
    ListKeys("5 wait:1100 6 wait:1100 Backspace");
    EXPECT_EQ(Utf8(overlay->FieldValue.OnGetString()), "5");
    // The line feed is put in the middle to show that it is dropped when storing while the digits
    // on both sides stay: "12\n34" reaches the record as "1234".
    overlay->FieldValue.OnSetString(u"12\n34");
    ListKeys("F3");
    EXPECT_TRUE(Shows("FieldDescription").visible);
    ListKeys("F3");
    EXPECT_FALSE(Shows("FieldDescription").visible);
    ListKeys("Ok");
    EXPECT_EQ(LastResult(), 0);
    EXPECT_EQ(Record(QVRF_CustomerID), "1234");
    // An error line at rest holds the separator text, not an empty string, so this is how "no
    // error" looks.
    EXPECT_EQ(ErrorLine(), Utf8(Widgets::EditSeparatorText));
}

TEST_F(Overlays, ARefusedValueShowsItsCodeInRedAndReturnsIt)
{
    // Kept for comparison: a refusal must leave the record as it was, while the entry itself stays
    // in the editor to be corrected.
    const std::string before = Record(QVRF_GrossPreset);
    auto* overlay = Show<FieldEditOverlayScreen>(QVRF_GrossPreset);
    overlay->FieldValue.OnSetString(u"99999999999");
    ListKeys("F2");
    const uint16_t rc = LastResult();
    EXPECT_NE(rc, 0);
    EXPECT_EQ(ErrorLine(), RefusedText(rc));
    EXPECT_EQ(Shows("ErrorMessage").color, XColor::Rgb(0xFF0000));
    EXPECT_EQ(Record(QVRF_GrossPreset), before);
    EXPECT_EQ(Utf8(overlay->FieldValue.OnGetString()), "99999999999");
    // Corrected, it is stored and the error goes.
    overlay->FieldValue.OnSetString(u"100");
    ListKeys("Ok");
    EXPECT_EQ(LastResult(), 0);
    // Compared as a number, since the record may carry decimals after the 100.
    EXPECT_EQ(std::stod(Record(QVRF_GrossPreset)), 100.0);
    EXPECT_EQ(ErrorLine(), Utf8(Widgets::EditSeparatorText));
}

// ---- The short-list overlay ----

class ShortListOverlay : public Overlays {
protected:
    void SetUp() override
    {
        Overlays::SetUp();
        if (HasFatalFailure())
            return;
        // The preset type offering options 0, 3 and a fifth the register
        // refuses (its options end at 4).
        QVRFields::QVRField* f = Field(QVRF_PresetType);
        // Rows and option numbers differ from here on: row 0 is option 0, row 1 is option 3 and
        // row 2 is option 5. The highlight counts rows, while the record holds the option number.
        f->ListItems.Set(5, u"Fifth");
        f->ActiveListItems.Set(0, f->ListItems[0]);
        f->ActiveListItems.Set(1, f->ListItems[3]);
        f->ActiveListItems.Set(2, f->ListItems[5]);
        f->ActiveListSize = 3;
        // The record and the field object are both set to 3, so the overlay opens on row 1 and a
        // later change of the record can only come from the keys.
        ASSERT_EQ(SetRecord(QVRF_PresetType, "3"), 0);
        Copy(QVRF_PresetType, "3");
    }
};

TEST_F(ShortListOverlay, OpensOnTheValuesRowAndDownWrapsToTheFirst)
{
    Show<FieldShortListOverlayScreen>(QVRF_PresetType);
    ASSERT_NE(List(), nullptr);
    EXPECT_EQ(Highlighted(), 1);
    EXPECT_EQ(Heading(),
              Utf8(EwGetVariantOfString(QVRStringsSetupDelivHeading) + Field(QVRF_PresetType)->EditLabel
                   + EwGetVariantOfString(Widgets::EditClosingText)));
    // From row 1 the first Down goes to row 2 and the second wraps to row 0, whose option 0 is
    // what Ok stores.
    ListKeys("Down Down Ok");
    EXPECT_EQ(LastResult(), 0);
    EXPECT_EQ(Record(QVRF_PresetType), "0");
}

TEST_F(ShortListOverlay, OkWithTheInformationOpenActsAsF3)
{
    auto* overlay = Show<FieldShortListOverlayScreen>(QVRF_PresetType);
    ListKeys("Down F3");
    EXPECT_EQ(List(), nullptr);
    EXPECT_TRUE(Shows("FieldDescription").visible);
    EXPECT_EQ(overlay->Arrow.OnGetBitmap(), &QVRResources::ArrowUpDay());
    EXPECT_FALSE(Shows("FieldLabel1").visible);
    ListKeys("Ok");
    EXPECT_EQ(LastResult(), 0);
    EXPECT_TRUE(Shows("FieldDescription").visible);
    // Down had moved off the stored row before F3, so a record still at 3 shows that neither F3
    // nor Ok wrote the highlighted row.
    EXPECT_EQ(Record(QVRF_PresetType), "3");
}

TEST_F(ShortListOverlay, F3TwiceReopensTheList)
{
    auto* overlay = Show<FieldShortListOverlayScreen>(QVRF_PresetType);
    ListKeys("F3");
    EXPECT_EQ(List(), nullptr);
    ListKeys("F3");
    ASSERT_NE(List(), nullptr);
    EXPECT_FALSE(Shows("FieldDescription").visible);
    EXPECT_TRUE(Shows("FieldLabel1").visible);
    EXPECT_EQ(overlay->Arrow.OnGetBitmap(), &QVRResources::ArrowDownDay());
    ListKeys("Ok");
    EXPECT_EQ(Record(QVRF_PresetType), "3");
}

TEST_F(ShortListOverlay, ARefusedChoiceReturnsItsCodeAndTheListStaysForAnother)
{
    Show<FieldShortListOverlayScreen>(QVRF_PresetType);
    // Down goes from row 1 to row 2, which is option 5, the one the register refuses.
    ListKeys("Down Ok");
    const uint16_t rc = LastResult();
    EXPECT_NE(rc, 0);
    EXPECT_EQ(ErrorLine(), RefusedText(rc));
    EXPECT_FALSE(Shows("FieldLabel1").visible);
    EXPECT_EQ(Record(QVRF_PresetType), "3");
    ASSERT_NE(List(), nullptr);
    // The highlight has stayed on the refused row 2, so one Down wraps to row 0. Had it gone back
    // to row 1, this Down would reach the refused option again.
    ListKeys("Down Ok");
    EXPECT_EQ(LastResult(), 0);
    EXPECT_EQ(Record(QVRF_PresetType), "0");
}

// ---- The product overlay ----

class ProductOverlay : public Overlays {
protected:
    void SetUp() override
    {
        Overlays::SetUp();
        if (HasFatalFailure())
            return;
        AttachBoard();
        if (HasFatalFailure())
            return;
    }
    // Gives each listed product a K-factor and then selects the current one. The product number is
    // written first in each round because the K-factor goes to the product selected at that
    // moment. An empty list only sets the current product.
    void Calibrate(std::initializer_list<int> products, int current)
    {
        for (int product : products) {
            ASSERT_EQ(SetRecord(QVRF_ProductNumber, std::to_string(product)), 0);
            ASSERT_EQ(SetRecord(QVRF_kFactor, "100"), 0);
        }
        ASSERT_EQ(SetRecord(QVRF_ProductNumber, std::to_string(current)), 0);
        Copy(QVRF_ProductNumber, std::to_string(current));
        (void)global->UpdateKFactorProdArray();
    }
};

TEST_F(ProductOverlay, OpensOnTheProductInUseAndOkWritesTheChosenOne)
{
    Calibrate({4, 7, 9}, 7);
    Show<FieldMediumListOverlayScreen>(GUIF_PsuedoProdNum);
    ASSERT_NE(List(), nullptr);
    // Products 4, 7 and 9 take rows 0, 1 and 2, so the product in use, 7, is on row 1.
    EXPECT_EQ(Highlighted(), 1);
    EXPECT_EQ(Shows("ListDescription").text, Utf8(QVRStringsLongProdHeading));
    // The record is moved to 4 behind the open list. Otherwise it would already hold 7 and the
    // check below could not tell whether Ok wrote anything.
    ASSERT_EQ(SetRecord(QVRF_ProductNumber, "4"), 0);
    ListKeys("Ok");
    EXPECT_EQ(LastResult(), 0);
    EXPECT_EQ(Record(QVRF_ProductNumber), "7");
}

TEST_F(ProductOverlay, WithoutProductsTheErrorLineSaysSoAndNothingOpens)
{
    Calibrate({}, 0);
    // The precondition of this case: Calibrate was given no products, so the count depends on the
    // records the rig starts with.
    ASSERT_EQ(device->NumKFactorProducts, 0) << "the cleared records calibrate no product";
    auto* overlay = Show<FieldMediumListOverlayScreen>(GUIF_PsuedoProdNum);
    EXPECT_EQ(List(), nullptr);
    EXPECT_EQ(ErrorLine(), Utf8(QVRStringsNoProductsError));
    EXPECT_FALSE(Shows("FieldLabel1").visible);
    EXPECT_EQ(overlay->Arrow.OnGetBitmap(), &QVRResources::ArrowUpDay());
    // With nothing to choose, Ok returns 0, keeps the message and opens no list.
    ListKeys("Ok");
    EXPECT_EQ(LastResult(), 0);
    EXPECT_EQ(ErrorLine(), Utf8(QVRStringsNoProductsError));
    EXPECT_EQ(List(), nullptr);
}

}  // namespace
}  // namespace guitest
