// The four delivery-details pages on the rig over the real field layer: the
// rows of each page by the part of their field's class, the product row
// following the product and its type, the ticket lines, paging in a ring,
// the selection's skips, the line editors, the soft keys, the start key
// (grey does nothing), a delivery opening, and the first page's user-key
// prompt as one table.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "delivery/printing/printer_driver.h"
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/dialogs/dialogs.h"
#include "gui/editors/field_edit_screen.h"
#include "gui/editors/index_field_edit_screen.h"
#include "gui/screens/delivery/delivery_setup_pages.h"
#include "gui/screens/frame/status_observers.h"
#include "gui/screens/menus/menu_screen.h"
#include "gui/texts/texts.h"
#include "gui/widgets/lr_list_item.h"
#include "gui/widgets/menu_list_item.h"
#include "tests/gui/screens/page_rig.h"

namespace guitest {
namespace {

using namespace Frame::Pages;

// The two background colours that StartKey is compared with: yellow while the start key would act,
// dark grey while F5 is to do nothing.
const XColor kLit = XColor::Rgb(0xFFFF00);
const XColor kGrey = XColor::Rgb(0x323232);
// Written as the set key of the default records. DetailsUserLevel also enters it as the user key
// to reach level 2, and the prompt cases type it as the password.
const std::string kKey = "918273";

// Header line n (1-12) and footer line n (1-8) as the records hold them.
std::string HeaderText(int n) { return "HEAD LINE " + std::to_string(n); }
std::string FooterText(int n) { return "FOOT LINE " + std::to_string(n); }

// Fixture of every case here. It fills the ticket lines and the user key before the GUI starts,
// and opens, counts and reads the four pages.
class DetailsRig : public PageRig {
protected:
    void PrepareRecords() override
    {
        for (int n = 1; n <= 12; ++n) {
            fields.emplace_back(QVRF_HeaderIX, std::to_string(n - 1));
            fields.emplace_back(QVRF_TicketHeader, HeaderText(n));
        }
        for (int n = 1; n <= 8; ++n) {
            fields.emplace_back(QVRF_FooterIX, std::to_string(n - 1));
            fields.emplace_back(QVRF_TicketFooter, FooterText(n));
        }
        // The loops leave the indexes at 11 and 7, so both go back to the first line. A case that
        // finds "11" in the index record after Ok then knows the page wrote it.
        fields.emplace_back(QVRF_HeaderIX, "0");
        fields.emplace_back(QVRF_FooterIX, "0");
        fields.emplace_back(QVRF_UserSetKey, kKey);
        // Added last, so that a case's value for a field set above, such as another
        // QVRF_UserSetKey, comes after the default one.
        fields.insert(fields.end(), extra.begin(), extra.end());
        ReadyRig::PrepareRecords();
    }
    void TearDown() override
    {
        // The register state that a case set is zeroed before the base class takes the rig down.
        SetBoardWords([](auto& w) { w.registerState = 0; });
        ReadyRig::TearDown();
    }

    // Fields a case adds before the GUI starts.
    std::vector<std::pair<uint16_t, std::string>> extra;

    // The records again with the seal open, and the GUI started with the
    // ready screen on top (the open seal brings the main menu over it).
    void BootSealOpen()
    {
        // Must be set before the records are prepared. Preparing them again here also picks up
        // entries that a case put in extra from its own body.
        calibrationMode = true;
        DetailsRig::PrepareRecords();
        BootReadyOnTop();
    }
    // Page n (1-4) opened through the screen table over what is on top.
    Page& Open(int n) { return OpenPage(int16_t(48 + n)); }
    // The page number (1-4) of the page on top, 0 for none.
    int TopPageNo()
    {
        // The cast gives null for a screen that is not one of these pages, which becomes 0. Screen
        // numbers run from 49 to 52, so taking off 48 gives 1 to 4.
        auto* page = EwCastObject<Page>(Top());
        return page ? page->Def().number - 48 : 0;
    }
    void PumpAndPrint(bool on)
    {
        // Assigning the member tells nobody, so the observers are notified by hand. A call with an
        // unchanged value is therefore still useful: it makes an open page work out its start key
        // again.
        device->IsPumpAndPrintActive = on;
        EwNotifyRefObservers(Frame::IsPumpAndPrintActiveRef());
        harness->RunPasses(3);
    }
    // The keys are indexed from 0, so index 4 is the one F5 presses.
    static XColor StartKey(Page& page) { return page.LR.KeyBackgrounds[4].OnGetColor(); }
};

// ---- The screen table and the definitions ----

TEST_F(DetailsRig, TheFourPagesAreInTheScreenTableWithTheirDefinitionsRegistered)
{
    Boot();
    const char* classes[] = {"DeliverySetupScreen0", "DeliverySetupScreen1", "DeliverySetupScreen2",
                             "DeliverySetupScreen3"};
    // Here n counts from 0, as DeliveryDetailsDefinition does, while Open counts pages from 1.
    for (int n = 0; n < 4; ++n) {
        XPtr<Core::Group> page = Application::ScreenTable::New(int16_t(49 + n));
        ASSERT_NE(page, nullptr) << 49 + n;
        EXPECT_EQ(ClassName(page.get()), classes[n]);
        EXPECT_EQ(Application::ScreenTable::NumberOf(page.get()), 49 + n);
        const Definition* def = &Screens::DeliveryDetailsDefinition(n);
        // The search compares addresses, so the registered entry must be the very object the page
        // uses, not an equal copy.
        EXPECT_NE(std::find(Definitions().begin(), Definitions().end(), def), Definitions().end())
            << "the catalogue check walks page " << n + 1;
        // The cases below address rows as items 0 to 15 and count on this size, blank rows
        // included.
        EXPECT_EQ(def->rows.size(), 16u);
    }
}

// ---- Rows ----

TEST_F(DetailsRig, PageOneShowsTheProductPresetsPricesAndTimerWithTheUnitAfterThePriceLabels)
{
    BootReady();
    Page& page = Open(1);
    EXPECT_EQ(Heading(page), Text(QVRStringsDeliveryDetails1of4Heading));
    // The unit is read as the option now set, not written into the case. It must not be empty, or
    // the three price labels would no longer show that a unit is joined on.
    const std::string unit = OptionNow(QVRF_VolumeUOM);
    ASSERT_FALSE(unit.empty());
    struct Case {
        int32_t item, field;
        std::string label;
    };
    // Items 3 and 9 are blank rows: field -1 and an empty label. Items 10 to 12 spell their label
    // out because the unit stands inside it, before the colon.
    const std::vector<Case> cases = {
        {0, GUIF_ProductNumType, EditLabel(GUIF_ProductNumType) + Text(QVRStringsProductRowLabelSuffix) + ":"},
        {1, QVRF_ProductCode, EditLabel(QVRF_ProductCode) + ":"},
        {2, QVRF_ProductName, EditLabel(QVRF_ProductName) + ":"},
        {3, -1, ""},
        {4, QVRF_PresetType, EditLabel(QVRF_PresetType) + ":"},
        {5, QVRF_NetPreset, EditLabel(QVRF_NetPreset) + ":"},
        {6, QVRF_GrossPreset, EditLabel(QVRF_GrossPreset) + ":"},
        {7, QVRF_MassPreset, EditLabel(QVRF_MassPreset) + ":"},
        {8, QVRF_PricePreset, EditLabel(QVRF_PricePreset) + ":"},
        {9, -1, ""},
        {10, QVRF_PriceIncludingTaxes, "Price incl. taxes per " + unit + ":"},
        {11, QVRF_PricePerUnit, "Price per " + unit + ":"},
        {12, QVRF_TaxPerUnit, "Tax per " + unit + ":"},
        {13, QVRF_PercentTax, EditLabel(QVRF_PercentTax) + ":"},
        {14, QVRF_MultipleSiteDelivery, Text(QVRStringsMultipleDeliveries) + ":"},
        {15, QVRF_NoFlowTimer, EditLabel(QVRF_NoFlowTimer) + ":"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RowView(page, c.item).FieldNum, c.field) << c.item;
        EXPECT_EQ(Label(page, c.item), c.label) << c.item;
    }
    EXPECT_EQ(RowView(page, 5).UnitOfMeasureField, QVRF_VolumeUOM);
    EXPECT_EQ(RowView(page, 6).UnitOfMeasureField, QVRF_VolumeUOM);
    EXPECT_EQ(Shown(page, 4), OptionNow(QVRF_PresetType)) << "a list row shows its option";
    // The product row: the product's name, the joining text, the type.
    EXPECT_EQ(Shown(page, 0),
              OptionNow(QVRF_ProductNumber) + Text(QVRStringsProductTypeJoin) + OptionNow(QVRF_ProductType));
}

// Each row is drawn by the part of its field's class: a counter made
// ordinary, or an ordinary field made legally relevant, leaves its row
// undrawn, as neither part may draw it.
TEST_F(DetailsRig, PageTwoDrawsItsCountersInTheLRPartAndTheRestInTheNLRPart)
{
    BootReady();
    Page& page = Open(2);
    // Item 11 is missing because it is the blank row between the shift counters and the quantities
    // and totalizers. Each entry pairs with the counter at the same place in the next array.
    const int32_t lr[] = {7, 8, 9, 10, 12, 13, 14, 15};
    const int32_t counters[] = {QVRF_ShiftStart, QVRF_ShiftDeliveries, QVRF_NetShift,     QVRF_GrossShift,
                                QVRF_NetQty,     QVRF_GrossQty,        QVRF_NetTotalizer, QVRF_GrossTotalizer};
    // Three things have to agree for each counter: the row shows it, the definition gives the row
    // to the LR part, and the field itself is legally relevant.
    for (size_t k = 0; k < 8; ++k) {
        EXPECT_EQ(RowView(page, lr[k]).FieldNum, counters[k]) << lr[k];
        EXPECT_EQ(page.RowAt(lr[k])->part, DrawnBy::LR) << lr[k];
        EXPECT_TRUE(global->IsFieldLegallyRelevant(counters[k])) << counters[k];
    }
    for (int32_t item : {0, 2, 3, 4, 5})
        EXPECT_EQ(page.RowAt(item)->part, DrawnBy::NLR) << item;
    EXPECT_EQ(Shown(page, 2), OptionNow(QVRF_Aux1Out));
    EXPECT_EQ(Shown(page, 4), OptionNow(QVRF_Aux2Out));
    for (int32_t item : {1, 6, 11})
        EXPECT_EQ(RowView(page, item).FieldNum, -1) << item;
    EXPECT_EQ(RowView(page, 14).UnitOfMeasureField, QVRF_VolumeUOM);
    // Closed so that the page opened further down is a new one, which meets the changed field
    // classes when it fills its rows.
    global->CloseModalScreen(&page);
    harness->RunPasses(2);

    QVRFields::QVRField* shiftStart = global->GetQVRField(QVRF_ShiftStart);
    QVRFields::QVRField* aux = global->GetQVRField(QVRF_Aux1Out);
    // Both classes are kept and put back at the end, as the case changes the fields themselves and
    // not a copy.
    const int8_t shiftClass = shiftStart->FieldSecurity;
    const int8_t auxClass = aux->FieldSecurity;
    // The two changes go in opposite directions: class 1 takes the counter out of the LR part's
    // reach, and class 9 takes the output out of the NLR part's. The definition still names the
    // old part for each row, so neither part draws it.
    shiftStart->OnSetFieldSecurity(1);
    aux->OnSetFieldSecurity(9);
    Page& again = Open(2);
    EXPECT_EQ(RowView(again, 7).FieldNum, -1) << "the LR part leaves an ordinary field undrawn";
    EXPECT_EQ(RowView(again, 2).FieldNum, -1) << "the NLR part leaves a legally relevant field undrawn";
    // The neighbouring counter is still drawn, so only the row whose class changed is lost and not
    // the whole part.
    EXPECT_EQ(RowView(again, 8).FieldNum, QVRF_ShiftDeliveries);
    shiftStart->OnSetFieldSecurity(shiftClass);
    aux->OnSetFieldSecurity(auxClass);
}

TEST_F(DetailsRig, TheTicketPagesShowTheTwelveHeaderAndTheEightFooterLines)
{
    BootReady();
    Page& header = Open(3);
    EXPECT_EQ(Utf8(RowView(header, 0).Header), EditLabel(QVRF_HeaderIX));
    // Item 0 is a heading: it carries the label of the index field but is bound to no field, hence
    // -1.
    EXPECT_TRUE(RowView(header, 0).IsLabelItem);
    EXPECT_EQ(RowView(header, 0).FieldNum, -1);
    for (int n = 1; n <= 12; ++n) {
        EXPECT_EQ(RowView(header, n + 1).FieldNum, QVRF_TicketHeader) << n;
        EXPECT_EQ(Label(header, n + 1), std::to_string(n) + ":");
        EXPECT_EQ(Shown(header, n + 1), HeaderText(n));
    }
    for (int32_t item : {1, 14, 15})
        EXPECT_EQ(RowView(header, item).FieldNum, -1) << item;
    global->CloseModalScreen(&header);
    Page& footer = Open(4);
    EXPECT_EQ(Utf8(RowView(footer, 0).Header), EditLabel(QVRF_FooterIX));
    for (int n = 1; n <= 8; ++n) {
        EXPECT_EQ(RowView(footer, n + 1).FieldNum, QVRF_TicketFooter) << n;
        EXPECT_EQ(Label(footer, n + 1), std::to_string(n) + ":");
        EXPECT_EQ(Shown(footer, n + 1), FooterText(n));
    }
    // Eight lines end on item 9, which leaves items 10 to 15 blank.
    for (int32_t item = 10; item < 16; ++item)
        EXPECT_EQ(RowView(footer, item).FieldNum, -1) << item;
}

TEST_F(DetailsRig, TheProductRowFollowsTheProductAndItsType)
{
    BootSealOpen();
    Page& page = Open(1);
    // Worked out anew on each call, so it gives the text for the product and type set at that
    // moment.
    auto expected = [&] {
        return OptionNow(QVRF_ProductNumber) + Text(QVRStringsProductTypeJoin) + OptionNow(QVRF_ProductType);
    };
    ASSERT_EQ(Shown(page, 0), expected());
    const std::string before = Shown(page, 0);
    // Another type for the product (the seal is open).
    const int32_t type = global->StringToInt32(global->GetQVRField(QVRF_ProductType)->FieldValue);
    // Takes type 2, or 3 if the type is already 2, so that the write always changes something and
    // the row has a reason to move.
    ASSERT_EQ(Write(QVRF_ProductType, std::to_string(type == 2 ? 3 : 2)), 0);
    // The row follows some passes after the write, so the case waits for the text to differ, with
    // a limit of 40.
    ASSERT_TRUE(RunUntil([&] { return Shown(page, 0) != before; }, 40)) << Shown(page, 0);
    EXPECT_EQ(Shown(page, 0), expected());
    // The option must have a text, because a search for an empty string succeeds at position 0 and
    // the next check would then prove nothing.
    ASSERT_FALSE(Option(QVRF_ProductType, type == 2 ? 3 : 2).empty());
    EXPECT_NE(Shown(page, 0).find(Option(QVRF_ProductType, type == 2 ? 3 : 2)), std::string::npos);
    // Another product, as the poller reports it.
    const std::string typed = Shown(page, 0);
    // Sets the device's own copy of the field and notifies its observers by hand, without going
    // through Write.
    device->QVRF_ProductNumber_DL_EW.OnSetFieldValue(u"1");
    EwNotifyObjObservers(device, QVRF_ProductNumber);
    harness->RunPasses(3);
    EXPECT_NE(Shown(page, 0), typed);
    EXPECT_EQ(Shown(page, 0), expected());
    // A backward search that starts at position 0 can only match there, so a result of 0 means
    // that the row begins with the name of product 1.
    EXPECT_EQ(Shown(page, 0).rfind(Option(QVRF_ProductNumber, 1), 0), 0u) << Shown(page, 0);
}

TEST_F(DetailsRig, ATypeThatCannotBeReadLeavesTheProductNameAlone)
{
    BootReady();
    MarkDamaged(CalibrationDataWM.Header, true);
    uint16_t rc = 0;
    (void)Read(QVRF_ProductType, &rc);
    // Makes sure the damaged header really stops the type from being read. Otherwise the row would
    // show name and type, and the case would fail for a misleading reason.
    ASSERT_NE(rc, 0) << "the read fails";
    Page& page = Open(1);
    harness->RunPasses(3);
    // The text is copied while the header is still damaged. The header is then repaired before the
    // expected name is read, so the damage cannot affect the value compared with.
    const std::string shown = Shown(page, 0);
    MarkDamaged(CalibrationDataWM.Header, false);
    EXPECT_EQ(shown, OptionNow(QVRF_ProductNumber));
}

TEST_F(DetailsRig, AnOptionValueOf300OrMoreLeavesTheRowsValue)
{
    BootReady();
    Page& page = Open(1);
    const std::string before = Utf8(RowView(page, 4).Value);
    // With an empty value the comparison below would also hold for a row that had been blanked.
    ASSERT_FALSE(before.empty());
    QVRFields::QVRField* preset = global->GetQVRField(QVRF_PresetType);
    // The field's real value is kept here and set again at the end, since the case passes the
    // field itself to RowValueWith.
    const XString kept = preset->FieldValue;
    EXPECT_EQ(RowValueWith(page, 4, *preset, u"300"), before);
    preset->OnSetFieldValue(kept);
}

// ---- Paging ----

TEST_F(DetailsRig, PagesTurnInARingAndF3ReturnsToTheOpener)
{
    BootReady();
    // The main menu is opened first so that the pages have an opener other than the ready screen,
    // and F3 has something to return to.
    Press("F3");
    ASSERT_EQ(TopName(), "MenuScreen");
    Open(1);
    const std::vector<std::string> below = {"DetailedPumpAndPrint", "MenuScreen"};
    std::vector<int> seen;
    // Four turns to the right go once round the ring, from page 1 over 2, 3 and 4 back to 1. The
    // stack stays at three screens: the two below and one page.
    for (int k = 0; k < 4; ++k) {
        Press("Right");
        seen.push_back(TopPageNo());
        EXPECT_EQ(Stack().size(), below.size() + 1) << "each turn closes the page it leaves";
    }
    EXPECT_EQ(seen, (std::vector<int>{2, 3, 4, 1}));
    // Left on page 1 wraps to page 4, the ring's other direction.
    Press("Left");
    EXPECT_EQ(TopPageNo(), 4);
    Press("Left");
    EXPECT_EQ(TopPageNo(), 3);
    Press("F3");
    EXPECT_EQ(Stack(), below);
}

// ---- Selection ----

struct MoveCase {
    // Names the case in the test's name and in failure messages.
    const char* name;
    int page;
    // True runs the case with the seal open, where every ticket line may be edited.
    bool calibration;
    // The item selected before the key and, in the last member, the item expected after it. Both
    // are row numbers from 0 to 15, not ticket line numbers.
    int32_t from;
    const char* key;
    int32_t to;
};

// Lets GoogleTest print a failed case by its name instead of by its raw bytes.
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class DetailsMoves : public DetailsRig, public ::testing::WithParamInterface<MoveCase> {
protected:
    void PrepareRecords() override
    {
        // Set before the base prepares the records, as the mode has to be in place by then.
        calibrationMode = GetParam().calibration;
        DetailsRig::PrepareRecords();
    }
};

TEST_P(DetailsMoves, UpAndDownSkipBlankHeadingAndLockedRows)
{
    const MoveCase& c = GetParam();
    BootReady();
    // With the seal open the main menu comes up over the ready screen, so it is taken away before
    // the page is opened.
    if (c.calibration) {
        global->PopAllModalDialogs();
        harness->RunPasses(3);
    }
    Page& page = Open(c.page);
    // Set directly, so each case starts on its exact row and only the one key press is measured.
    // CountersSkipped starts on item 5: Down passes blank 6, counters 7 to 10, blank 11 and
    // counters 12 to 15, then wraps to item 0.
    page.LR.VerticalList.OnSetSelectedItem(c.from);
    Press(c.key);
    EXPECT_EQ(Selected(page), c.to);
}

// Level 1 (the seal closed): the header lines (class 2) may not be edited,
// nor the counters; the presets and the product's settings may. The seal
// open: every line may, 11 and 12 too.
INSTANTIATE_TEST_SUITE_P(Table, DetailsMoves,
                         ::testing::Values(MoveCase{"BlankRowAfterName", 1, false, 2, "Down", 4},
                                           MoveCase{"BlankRowBeforePrices", 1, false, 8, "Down", 10},
                                           MoveCase{"UpOverBlank", 1, false, 4, "Up", 2},
                                           MoveCase{"WrapUp", 1, false, 0, "Up", 15},
                                           MoveCase{"WrapDown", 1, false, 15, "Down", 0},
                                           MoveCase{"CountersSkipped", 2, false, 5, "Down", 0},
                                           MoveCase{"SealOpenHeaderElevenAndTwelve", 3, true, 11, "Down", 12},
                                           MoveCase{"SealOpenWrapToLineOne", 3, true, 13, "Down", 2},
                                           MoveCase{"SealOpenUpOverHeading", 3, true, 2, "Up", 13},
                                           MoveCase{"FooterWrap", 4, true, 9, "Down", 2}),
                         [](const auto& param) { return std::string(param.param.name); });

// Outside calibration mode at level 2 (the user lock opened), the header
// lines 1-10 may be edited and 11 and 12 are passed over.
class DetailsUserLevel : public DetailsRig {
protected:
    void PrepareRecords() override
    {
        // The entered key equals the set key in the default records, and that match is what raises
        // the level to 2.
        extra = {{QVRF_UserKey, kKey}};
        DetailsRig::PrepareRecords();
    }
};

TEST_F(DetailsUserLevel, HeaderLinesElevenAndTwelveArePassedOverWithTheSealClosed)
{
    BootReady();
    // The expected rows hold for level 2 only, so the case stops here if the key did not open the
    // lock.
    ASSERT_EQ(device->SystemSecurity, 2);
    Page& page = Open(3);
    page.LR.VerticalList.OnSetSelectedItem(10);
    Press("Down");
    EXPECT_EQ(Selected(page), 11) << "line 10";
    Press("Down");
    EXPECT_EQ(Selected(page), 2) << "lines 11 and 12, the blank rows and the heading passed over";
    Press("Up");
    EXPECT_EQ(Selected(page), 11);
}

// ---- Ok ----

TEST_F(DetailsRig, OkOnHeaderLineTwelveWritesItsIndexAndOpensTheLineEditor)
{
    // The seal has to be open, because at level 1 Ok on a header line opens nothing.
    BootSealOpen();
    Page& page = Open(3);
    page.LR.VerticalList.OnSetSelectedItem(13);
    Press("Ok");
    auto* editor = EwCastObject<Widgets::IndexFieldEditScreen>(Top());
    ASSERT_NE(editor, nullptr) << TopName();
    EXPECT_EQ(editor->FieldNum, QVRF_TicketHeader);
    EXPECT_EQ(editor->LineIndexNum, 11);
    EXPECT_EQ(Record(QVRF_HeaderIX), "11");
    global->CloseModalScreen(editor);
    harness->RunPasses(3);
    // Line 5: the rows give the register its selection back after each
    // line they read; Ok selects the line's own.
    page.LR.VerticalList.OnSetSelectedItem(6);
    Press("Ok");
    ASSERT_NE(EwCastObject<Widgets::IndexFieldEditScreen>(Top()), nullptr) << TopName();
    EXPECT_EQ(Record(QVRF_HeaderIX), "4");
    global->CloseModalScreen(Top());
    harness->RunPasses(3);
    // A footer line: index 302.
    global->CloseModalScreen(&page);
    Page& footer = Open(4);
    // Item 4 is the third footer line, index 2.
    footer.LR.VerticalList.OnSetSelectedItem(4);
    Press("Ok");
    auto* footerEditor = EwCastObject<Widgets::IndexFieldEditScreen>(Top());
    ASSERT_NE(footerEditor, nullptr) << TopName();
    EXPECT_EQ(footerEditor->FieldNum, QVRF_TicketFooter);
    EXPECT_EQ(footerEditor->LineIndexNum, 2);
    EXPECT_EQ(Record(QVRF_FooterIX), "2");
}

TEST_F(DetailsRig, OkOpensTheEditorOfAnEditableRowAndNothingOnOneTheLevelMayNotEdit)
{
    BootReady();
    Page& page = Open(1);
    page.LR.VerticalList.OnSetSelectedItem(15);
    Press("Ok");
    EXPECT_EQ(EditorField(), QVRF_NoFlowTimer);
    global->CloseModalScreen(Top());
    harness->RunPasses(3);
    global->CloseModalScreen(&page);
    Page& counters = Open(2);
    // Up and Down would never stop on a counter, so the selection is set directly to see what Ok
    // does there.
    for (int32_t item : {8, 14}) {
        counters.LR.VerticalList.OnSetSelectedItem(item);
        Press("Ok");
        EXPECT_EQ(Top(), &counters) << item << ": " << TopName();
    }
    Page& header = Open(3);
    header.LR.VerticalList.OnSetSelectedItem(5);
    Press("Ok");
    EXPECT_EQ(Top(), &header) << "a header line at level 1: " << TopName();
}

// ---- Soft keys ----

// Error help follows the engine's rule (its own cases); here its key shows
// with errors and End shift asks its question on every page.
TEST_F(DetailsRig, EndShiftAsksItsQuestionAndErrorHelpShowsWithErrors)
{
    BootReady();
    // A new page is opened each time round and closed at the end, so every page meets the same
    // ready screen below it.
    for (int n = 1; n <= 4; ++n) {
        Page& page = Open(n);
        device->OnSetNumActiveErrors(1);
        TellDeliveryStatusText();
        EXPECT_TRUE(page.LR.Buttons[1].OnGetVisible()) << n;
        Press("F4");
        EXPECT_EQ(TopScreen(), "ConfirmationScreen 2") << n;
        global->CloseModalScreen(Top());
        harness->RunPasses(2);
        // Closing the question must uncover the same page, not close it too.
        ASSERT_EQ(Top(), &page);
        global->CloseModalScreen(&page);
        harness->RunPasses(2);
    }
}

TEST_F(DetailsRig, CalibrationModeHidesHomeAndStartAndTheirKeysDoNothing)
{
    // With "1" no prompts are required, so a missing setup cannot be what keeps F5 from starting.
    // Only the calibration mode is left as the reason.
    extra = {{QVRF_PromptsRequired, "1"}};
    BootSealOpen();
    PumpAndPrint(true);
    Page& page = Open(1);
    EXPECT_FALSE(page.LR.Buttons[0].OnGetVisible());
    EXPECT_FALSE(page.LR.Buttons[4].OnGetVisible());
    EXPECT_FALSE(page.LR.Lines[4].OnGetVisible());
    EXPECT_FALSE(page.LR.KeyBackgrounds[4].OnGetVisible());
    Press("F1");
    Press("F5");
    EXPECT_EQ(Top(), &page) << TopName();
    // Clears the status while the page stays open, so the keys must come back through the page's
    // own observers.
    SetDeliveryStatus(0);
    EXPECT_TRUE(page.LR.Buttons[0].OnGetVisible()) << "shown again without reopening";
    EXPECT_TRUE(page.LR.Buttons[4].OnGetVisible());
    EXPECT_TRUE(page.LR.KeyBackgrounds[4].OnGetVisible());
}

// ---- Start ----

class DetailsStart : public DetailsRig {
protected:
    // Called from the test's body before BootReady, so that each case can choose its own field
    // values. The records are prepared again with them.
    void Prepare(std::vector<std::pair<uint16_t, std::string>> overrides)
    {
        extra = std::move(overrides);
        DetailsRig::PrepareRecords();
    }
};

TEST_F(DetailsStart, AGreyStartKeyStartsNothing)
{
    setupSlots = {"5"};
    // In this field "0" means that prompts are required. With one setup field and nothing entered,
    // the start key has to stay grey.
    Prepare({{QVRF_PromptsRequired, "0"}});
    BootReady();
    PumpAndPrint(true);
    Page& page = Open(1);
    Press("Right");
    // The turn closed page one, so the key is read from the page now on top and not through the
    // earlier reference.
    Page& second = TopPage();
    EXPECT_EQ(StartKey(second), kGrey) << "prompts required and none entered";
    Press("F5");
    EXPECT_EQ(Top(), &second) << TopName();
    (void)page;
}

TEST_F(DetailsStart, ALitStartKeyWithACustomerNumberOpensItsEditorOverTheReadyScreen)
{
    Prepare({{QVRF_PromptsRequired, "1"}, {QVRF_UseCustomerID, "1"}});
    BootReady();
    PumpAndPrint(true);
    Open(1);
    // Two turns lead to page 3, which shows that the start works from a page reached by paging.
    // The stack of two afterwards is the ready screen and the editor.
    Press("Right");
    Press("Right");
    ASSERT_EQ(StartKey(TopPage()), kLit);
    Press("F5");
    EXPECT_EQ(EditorField(), QVRF_CustomerID);
    EXPECT_EQ(Stack().size(), 2u) << "every page closed first: " << ::testing::PrintToString(Stack());
}

TEST_F(DetailsStart, TheStartKeyLightsWhenTheRequiredSetupIsEnteredAndGreysWithATicketOwed)
{
    setupSlots = {"5"};
    Prepare({{QVRF_PromptsRequired, "0"}, {QVRF_TicketRequired, "0"}});
    BootReady();
    PumpAndPrint(true);
    Page& page = Open(4);
    EXPECT_EQ(StartKey(page), kGrey);
    // Setting the flag tells no one. The call after it repeats the pump and print state, and the
    // page then reads the new flag.
    device->SetupPromptsEntered = true;
    PumpAndPrint(true);
    EXPECT_EQ(StartKey(page), kLit) << "told with the pump and print state";
    {
        // The printer flag is changed under the database lock. The inner block releases the lock
        // before the delivery status is set.
        std::lock_guard lock(DBmutex);
        PrinterConnected = true;
    }
    SetDeliveryStatus(0x4000);
    EXPECT_EQ(StartKey(page), kGrey) << "the last ticket owed to the connected printer";
    SetDeliveryStatus(0);
    EXPECT_EQ(StartKey(page), kLit);
}

// The page that took the key has closed before the register answers: a
// refusal still shows its error, once.
TEST_F(DetailsStart, ARefusedStartShowsItsErrorAfterThePageHasGone)
{
    Prepare({{QVRF_PromptsRequired, "1"}});
    BootReady();
    PumpAndPrint(true);
    Open(3);
    Press("F5");
    // Without a board the register refuses the request itself.
    ASSERT_EQ(Stack(), StackWith({"ErrorScreen"}));
    global->CloseModalScreen(Top());
    harness->RunPasses(3);
    // Frees the closed page before the second answer arrives, so a handler that lived in the page
    // would be lost and its error would never show.
    EwReclaimMemory();
    // Plays the register's later answer by hand, as the rig has no board to send one.
    device->OnSetBlackWhiteDelivStatus(71);
    harness->RunPasses(3);
    EXPECT_EQ(Stack(), StackWith({"ErrorScreen"})) << "the second stage's refusal";
    global->CloseModalScreen(Top());
    harness->RunPasses(2);
    // A further status change after the refusal has been shown must raise no second error.
    device->OnSetBlackWhiteDelivStatus(72);
    harness->RunPasses(3);
    EXPECT_EQ(Stack(), StackWith({})) << "one shot";
}

TEST_F(DetailsRig, ADeliveryOpeningClosesEveryPage)
{
    BootReady();
    Press("F3");
    Open(1);
    Press("Right");
    Open(3);
    // Ready screen, menu, page 2 and page 3. The turn replaced page 1 by page 2, while Open laid
    // page 3 over it.
    ASSERT_EQ(Stack().size(), 4u);
    SetDeliveryStatus(0x2);
    const std::vector<std::string> stack = Stack();
    EXPECT_EQ(stack.front(), "DetailedPumpAndPrint");
    for (const std::string& screen : stack) {
        EXPECT_EQ(screen.find("DeliverySetupScreen"), std::string::npos) << screen;
        EXPECT_NE(screen, "MenuScreen");
    }
}

// ---- The user-key prompt of page 1 ----

enum class Answer { Right, Cancel, OtherClose, None };

// One row of the prompt table: how the records and the flag stand, what the user does at the
// prompt, and which screens are left.
struct KeyCase {
    const char* name;
    // The value of QVRF_MenuAccessProtection. Only 1 makes page one ask; 0 and 2 open it directly.
    int protection;
    bool armed;
    // The set key in the records. An empty one is matched by an empty entry, so even Cancel keeps
    // the page.
    std::string key;
    Answer answer;
    // The stack after the answer, above the ready screen.
    std::vector<std::string> after;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class DetailsPrompt : public DetailsRig, public ::testing::WithParamInterface<KeyCase> {
protected:
    void PrepareRecords() override
    {
        const KeyCase& c = GetParam();
        // The case's key follows the default key in the list and replaces it.
        extra = {{QVRF_MenuAccessProtection, std::to_string(c.protection)}, {QVRF_UserSetKey, c.key}};
        DetailsRig::PrepareRecords();
    }
};

TEST_P(DetailsPrompt, PageOneAsksOnceWhenArmed)
{
    const KeyCase& c = GetParam();
    BootReady();
    // Set after the boot, because the ready screen arms the flag itself when it gets the focus.
    // Set earlier, the unarmed case would be armed again.
    device->PromptMenuPassword = c.armed;
    OpenScreen(Application::ScreenNo::DeliverySetupScreen0);
    harness->RunPasses(3);
    const bool asks = c.answer != Answer::None;
    ASSERT_EQ(TopScreen(), asks ? "FieldEditScreen 32769" : "DeliverySetupScreen0");
    if (asks) {
        auto* editor = EwCastObject<Widgets::FieldEditScreen>(Top());
        switch (c.answer) {
        case Answer::Right:
            if (editor)
                editor->FieldValue.Password = EwNewStringUtf8(c.key);
            Press("Ok");
            break;
        case Answer::Cancel: Press("F5"); break;
        // Closes the editor from outside, with neither Ok nor Cancel. This has to end in the
        // message about a wrong password, while Cancel ends without one.
        case Answer::OtherClose: global->CloseModalScreen(Top()); break;
        case Answer::None: break;
        }
        harness->RunPasses(4);
    }
    std::vector<std::string> expected{"DetailedPumpAndPrint"};
    expected.insert(expected.end(), c.after.begin(), c.after.end());
    // Closing the page and showing a message take some passes after the answer, so the stack is
    // awaited and not checked at once.
    ASSERT_TRUE(RunUntil([&] { return Stack() == expected; }, 20)) << ::testing::PrintToString(Stack());
    if (!c.after.empty() && c.after.back() == "ConfirmationScreen") {
        EXPECT_EQ(TopScreen(), "ConfirmationScreen 7");
    }
    // An answered prompt disarms itself (a closed page gives the focus back
    // to the ready screen, which arms it again).
    if (c.answer == Answer::Right) {
        EXPECT_FALSE(device->PromptMenuPassword);
    }
    // Holds for every case: the cancel mark must be used up, or it would still stand at the next
    // prompt.
    EXPECT_FALSE(device->PasswordCancelled);
    if (c.answer == Answer::Right) {
        // Covered and uncovered again: not asked twice.
        Refocus();
        EXPECT_EQ(TopScreen(), "DeliverySetupScreen0");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, DetailsPrompt,
    ::testing::Values(
        KeyCase{"RightKeyKeepsThePage", 1, true, kKey, Answer::Right, {"DeliverySetupScreen0"}},
        KeyCase{"CancelClosesSilently", 1, true, kKey, Answer::Cancel, {}},
        KeyCase{"AnyOtherCloseTellsThePasswordIsWrong", 1, true, kKey, Answer::OtherClose, {"ConfirmationScreen"}},
        KeyCase{"AnEmptyKeyAcceptsAnEmptyEntry", 1, true, "", Answer::Cancel, {"DeliverySetupScreen0"}},
        KeyCase{"NotArmedDoesNotAsk", 1, false, kKey, Answer::None, {"DeliverySetupScreen0"}},
        KeyCase{"SetupProtectionDoesNotAsk", 2, true, kKey, Answer::None, {"DeliverySetupScreen0"}},
        KeyCase{"NoProtectionDoesNotAsk", 0, true, kKey, Answer::None, {"DeliverySetupScreen0"}}),
    [](const auto& param) { return std::string(param.param.name); });

class DetailsFromMenu : public DetailsRig {
protected:
    void PrepareRecords() override
    {
        // The same protection under which page one asks when it is opened directly with the flag
        // armed.
        extra = {{QVRF_MenuAccessProtection, "1"}};
        DetailsRig::PrepareRecords();
    }
};

TEST_F(DetailsFromMenu, OpenedFromTheMainMenuPageOneDoesNotAskAgain)
{
    BootReady();
    Press("F3");
    ASSERT_EQ(TopScreen(), "FieldEditScreen 32769") << "the main menu asks";
    auto* editor = EwCastObject<Widgets::FieldEditScreen>(Top());
    ASSERT_NE(editor, nullptr);
    editor->FieldValue.Password = EwNewStringUtf8(kKey);
    Press("Ok");
    harness->RunPasses(3);
    ASSERT_EQ(TopName(), "MenuScreen");
    // The main menu arms nothing more; its Ok clears the flag whatever set it.
    device->PromptMenuPassword = true;
    auto* menu = EwCastObject<Menus::Menu>(Top());
    ASSERT_NE(menu, nullptr);
    Core::VerticalList& list = menu->NLR.VerticalList;
    // Looks for the row by its text, so the case does not depend on the item's place in the menu.
    // If no row matches, the selection stays where it was and the check on the top screen fails.
    for (int32_t item = 0; item < list.OnGetNoOfItems(); ++item)
        if (auto* row = EwCastObject<Widgets::MenuListItem>(list.GetViewForItem(item));
            row && Utf8(row->MenuString) == Text(QVRStringsDeliveryDetails))
            list.OnSetSelectedItem(item);
    Press("Ok");
    harness->RunPasses(3);
    ASSERT_EQ(TopName(), "DeliverySetupScreen0");
    EXPECT_FALSE(device->PromptMenuPassword);
    // The page must also have decided by itself not to ask, beyond the flag being cleared.
    EXPECT_FALSE(EwCastObject<Screens::DeliverySetupScreen0>(Top())->Prompt.PasswordPrompt);
}

}  // namespace
}  // namespace guitest
