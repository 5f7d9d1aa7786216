// The five register pages on the rig over the real field layer: each page's
// rows by the part of their field's class and by what they load, where Up
// and Down stop at levels 1, 2 and 3, the ring of pages, page 3's lower
// list, the preset-required lock and its release by an editor, the
// monetary decimals' confirmation, the split-screen field's list editor,
// the live rows, and page 5's prompt names and their editor.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/dialogs/dialogs.h"
#include "gui/editors/field_list_screen.h"
#include "gui/editors/index_field_edit_screen.h"
#include "gui/global/qvr_resources.h"
#include "gui/screens/menus/register_pages.h"
#include "gui/texts/texts.h"
#include "gui/widgets/lr_list_item.h"
#include "tests/gui/editors/drop_down_probe.h"
#include "tests/gui/screens/page_rig.h"

namespace guitest {
namespace {

using namespace Frame::Pages;

constexpr int16_t kFirst = 87;
// The split-screen choices: none, then these two fields.
constexpr int32_t kSplitScreenField = 97;

const char* const kStartNames[6] = {"Odometer", "Hours", "Order no", "Driver", "Trailer", "Site"};
const char* const kEndNames[4] = {"Seal no", "Meter out", "Signature", "Returned"};

class RegisterRig : public PageRig {
protected:
    void PrepareRecords() override
    {
        for (int k = 0; k < 6; ++k) {
            fields.emplace_back(QVRF_DeliveryPromptIX, std::to_string(k));
            fields.emplace_back(QVRF_DeliveryPromptName, kStartNames[k]);
        }
        for (int k = 0; k < 4; ++k) {
            fields.emplace_back(QVRF_DeliveryPromptIX, std::to_string(k));
            fields.emplace_back(QVRF_EndDeliveryPromptName, kEndNames[k]);
        }
        fields.emplace_back(QVRF_DeliveryPromptIX, "0");
        ReadyRig::PrepareRecords();
    }
    void TearDown() override
    {
        SetBoardWords([](auto& w) { w.registerState = 0; });
        ReadyRig::TearDown();
    }

    // The GUI started at a level, with the ready screen on top (the open
    // seal's main menu closed again): 1 as the rig starts, 2 with the user
    // key entered, 3 with the seal open. Fields set before it are read by
    // its first load.
    void Start(int level = 1)
    {
        ASSERT_EQ(SetRecord(QVRF_UserSecurity, level == 2 ? "1" : "0"), 0);
        if (level == 3)
            SetBoardWords([](auto& words) { words.registerState |= REG_CALIBRATION_MODE; });
        BootReadyOnTop();
        ASSERT_TRUE(RunUntil([&] { return device->SystemSecurity == level; })) << int(device->SystemSecurity);
    }
    // Page n (1-5) opened through the screen table over what is on top.
    Page& Open(int n) { return OpenPage(int16_t(kFirst + n - 1)); }
    // The page number (1-5) of the page on top, 0 for none.
    int TopPageNo()
    {
        auto* page = EwCastObject<Page>(Top());
        return page ? page->Def().number - kFirst + 1 : 0;
    }
    // A row that may not be edited is drawn grey.
    static bool LooksEditable(Page& page, int32_t item)
    {
        return RowView(page, item).LabelText.OnGetColor() != EwGetVariantOf(QVRResources::ColorDataTextDisabled);
    }
    // The rows Down stops on, then those Up stops on, from a row that is
    // never selectable (left out of both).
    std::vector<int32_t> Stops(Page& page, int32_t from, const char* key)
    {
        page.LR.VerticalList.OnSetSelectedItem(from);
        std::set<int32_t> seen;
        for (int k = 0; k < 17; ++k) {
            Press(key);
            seen.insert(Selected(page));
        }
        seen.erase(from);
        return {seen.begin(), seen.end()};
    }
    // The field of the list editor on top (its list open or not), -1 for
    // none.
    int32_t ListEditorField()
    {
        auto* editor = EwCastObject<Widgets::FieldListScreen>(TopScreenGroup());
        return editor && editor->QVRField ? editor->QVRField->FieldNum : -1;
    }
};

// ---- The screen table and the definitions ----

TEST_F(RegisterRig, TheFivePagesAreInTheScreenTableWithTheirDefinitionsRegistered)
{
    Boot();
    const char* classes[] = {"RegisterScreen0", "RegisterScreen1", "RegisterScreen2", "RegisterScreen3",
                             "RegisterScreen4"};
    const XStringConstant* headings[] = {&QVRStringsRegister1of5Heading, &QVRStringsRegister2of5Heading,
                                         &QVRStringsRegister3of5Heading, &QVRStringsRegister4of5Heading,
                                         &QVRStringsRegister5of5Heading};
    for (int n = 0; n < 5; ++n) {
        XPtr<Core::Group> page = Application::ScreenTable::New(int16_t(kFirst + n));
        ASSERT_NE(page, nullptr) << kFirst + n;
        EXPECT_EQ(ClassName(page.get()), classes[n]);
        EXPECT_EQ(Application::ScreenTable::NumberOf(page.get()), kFirst + n);
        const Definition* def = &Screens::RegisterPageDefinition(n);
        EXPECT_NE(std::find(Definitions().begin(), Definitions().end(), def), Definitions().end())
            << "the catalogue check walks page " << n + 1;
        EXPECT_EQ(def->rows.size(), 16u);
        EXPECT_EQ(def->heading, headings[n]);
        EXPECT_NE(Text(*headings[n]).find(std::to_string(n + 1) + " of 5"), std::string::npos) << Text(*headings[n]);
    }
}

// ---- Rows ----

enum class Loads { Option, Text, Blank };

struct RowCase {
    int32_t item;
    int32_t field;
    DrawnBy part;
    Loads loads;
};

struct PageRows {
    const char* name;
    int page;
    std::vector<RowCase> rows;
};

void PrintTo(const PageRows& c, std::ostream* os) { *os << c.name; }

class RegisterRows : public RegisterRig, public ::testing::WithParamInterface<PageRows> { };

// Each row shows its field's edit label with the suffix and loads the
// option text or the value text as its row says, in the part of its field's
// class; a blank row is empty and unbound.
TEST_P(RegisterRows, EachRowShowsItsFieldInThePartOfItsClass)
{
    const PageRows& c = GetParam();
    Start();
    Page& page = Open(c.page);
    ASSERT_EQ(page.LR.VerticalList.OnGetNoOfItems(), 16);
    std::vector<bool> covered(16, false);
    for (const RowCase& r : c.rows) {
        SCOPED_TRACE("row " + std::to_string(r.item));
        covered[size_t(r.item)] = true;
        Widgets::LRListItem& row = RowView(page, r.item);
        if (r.loads == Loads::Blank) {
            EXPECT_EQ(row.FieldNum, -1);
            EXPECT_EQ(Label(page, r.item), "");
            EXPECT_EQ(Utf8(row.Value), "");
            continue;
        }
        EXPECT_EQ(row.FieldNum, r.field);
        EXPECT_EQ(row.UnitOfMeasureField, -1) << "no row has a unit";
        EXPECT_EQ(Label(page, r.item), EditLabel(r.field) + ":");
        EXPECT_EQ(page.RowAt(r.item)->part, r.part);
        EXPECT_EQ(global->IsFieldLegallyRelevant(r.field), r.part == DrawnBy::LR) << "class of " << r.field;
        QVRFields::QVRField* field = global->GetQVRField(r.field);
        if (r.loads == Loads::Option)
            EXPECT_EQ(Utf8(row.Value), OptionNow(r.field));
        else if (r.field == QVRF_Date || r.field == QVRF_Time)
            // The clock's rows were loaded a moment ago; the field may have
            // moved on since (following the clock is a case of its own).
            EXPECT_FALSE(Utf8(row.Value).empty());
        else
            EXPECT_EQ(Utf8(row.Value), Utf8(field->FieldValue));
    }
    EXPECT_EQ(std::count(covered.begin(), covered.end(), true), 16) << "every row is in the table";
}

constexpr auto LR = DrawnBy::LR;
constexpr auto NLR = DrawnBy::NLR;
constexpr auto Opt = Loads::Option;
constexpr auto Txt = Loads::Text;

RowCase Blank(int32_t item) { return {item, -1, NLR, Loads::Blank}; }

INSTANTIATE_TEST_SUITE_P(Table, RegisterRows,
                         ::testing::Values(PageRows{"Page1",
                                                    1,
                                                    {{0, QVRF_UnitID, NLR, Txt},
                                                     Blank(1),
                                                     {2, QVRF_VolumeUOM, LR, Opt},
                                                     {3, QVRF_Residual, LR, Opt},
                                                     Blank(4),
                                                     {5, QVRF_FlowRateBase, LR, Opt},
                                                     Blank(6),
                                                     {7, QVRF_TemperatureUOM, LR, Opt},
                                                     Blank(8),
                                                     {9, QVRF_MonetaryUOM, LR, Txt},
                                                     {10, QVRF_MonetaryDecimals, LR, Txt},
                                                     Blank(11),
                                                     {12, QVRF_DateFormat, NLR, Opt},
                                                     {13, QVRF_Date, NLR, Txt},
                                                     {14, QVRF_TimeFormat, NLR, Opt},
                                                     {15, QVRF_Time, NLR, Txt}}},
                                           PageRows{"Page2",
                                                    2,
                                                    {{0, QVRF_SaleNumber, LR, Txt},
                                                     {1, QVRF_TicketNumber, LR, Txt},
                                                     Blank(2),
                                                     {3, QVRF_NoFlowTimer, NLR, Txt},
                                                     Blank(4),
                                                     {5, QVRF_GrossPresetsAllowed, NLR, Opt},
                                                     {6, QVRF_NetPresetsAllowed, NLR, Opt},
                                                     {7, QVRF_WeightPresetsAllowed, NLR, Opt},
                                                     {8, QVRF_PricePresetsAllowed, NLR, Opt},
                                                     {9, QVRF_PricePresetsTarget, LR, Opt},
                                                     {10, QVRF_PresetRequired, NLR, Opt},
                                                     {11, QVRF_PresetType, NLR, Opt},
                                                     Blank(12),
                                                     {13, QVRF_HoseResetOption, LR, Txt},
                                                     {14, QVRF_ActiveDeliveryAtStart, NLR, Opt},
                                                     {15, QVRF_SplitScreenDataDisplay, LR, Txt}}},
                                           PageRows{"Page3",
                                                    3,
                                                    {{0, QVRF_PrinterType, LR, Txt},
                                                     {1, QVRF_DeliveryTicket, LR, Txt},
                                                     {2, QVRF_TicketRequired, LR, Txt},
                                                     {3, QVRF_DisplayPrinterIcon, LR, Txt},
                                                     {4, QVRF_PrintGross, LR, Txt},
                                                     {5, QVRF_PrintParam, LR, Txt},
                                                     {6, QVRF_PrintVolCorrected, LR, Txt},
                                                     {7, QVRF_PrintMultipleDeliveries, LR, Txt},
                                                     {8, QVRF_PrintAvgFlowRate, LR, Txt},
                                                     {9, QVRF_PrintAvgTemperature, LR, Txt},
                                                     {10, QVRF_PrintAvgDensity, LR, Txt},
                                                     {11, QVRF_PrintWeight, LR, Txt},
                                                     {12, QVRF_PrintQRcode, LR, Txt},
                                                     Blank(13),
                                                     {14, QVRF_BlankLinesBeforeTicket, NLR, Txt},
                                                     {15, QVRF_BlankLinesAfterTicket, NLR, Txt}}},
                                           PageRows{"Page4",
                                                    4,
                                                    {Blank(0),
                                                     {1, QVRF_UseCustomerID, NLR, Opt},
                                                     Blank(2),
                                                     {3, QVRF_DeadmanTotalTimeout, LR, Txt},
                                                     {4, QVRF_DeadmanWarningTimeout, LR, Txt},
                                                     {5, QVRF_DeadmanToggleTime, LR, Txt},
                                                     Blank(6),
                                                     {7, QVRF_PromptsRequired, LR, Txt},
                                                     {8, QVRF_EnableLowPowerMode, NLR, Opt},
                                                     Blank(9),
                                                     Blank(10),
                                                     Blank(11),
                                                     Blank(12),
                                                     Blank(13),
                                                     Blank(14),
                                                     Blank(15)}}),
                         [](const auto& param) { return std::string(param.param.name); });

// A field whose class moves to the other side leaves its row undrawn: the
// part that owns the row may not draw it, and the other part has no code
// for it.
TEST_F(RegisterRig, ARowWhoseFieldChangesSidesIsLeftUndrawn)
{
    Start();
    QVRFields::QVRField* volume = global->GetQVRField(QVRF_VolumeUOM);
    QVRFields::QVRField* unit = global->GetQVRField(QVRF_UnitID);
    const int8_t volumeClass = volume->FieldSecurity;
    const int8_t unitClass = unit->FieldSecurity;
    volume->OnSetFieldSecurity(2);
    unit->OnSetFieldSecurity(3);
    Page& page = Open(1);
    EXPECT_EQ(RowView(page, 2).FieldNum, -1) << "the LR part leaves an ordinary field undrawn";
    EXPECT_EQ(RowView(page, 0).FieldNum, -1) << "the NLR part leaves a legally relevant field undrawn";
    EXPECT_EQ(RowView(page, 3).FieldNum, QVRF_Residual);
    volume->OnSetFieldSecurity(volumeClass);
    unit->OnSetFieldSecurity(unitClass);
}

TEST_F(RegisterRig, AnOptionValueOf300OrMoreLeavesTheRowsValue)
{
    Start();
    Page& page = Open(2);
    const std::string before = Utf8(RowView(page, 11).Value);
    ASSERT_FALSE(before.empty());
    QVRFields::QVRField* type = global->GetQVRField(QVRF_PresetType);
    const XString kept = type->FieldValue;
    EXPECT_EQ(RowValueWith(page, 11, *type, u"300"), before);
    EXPECT_EQ(RowValueWith(page, 11, *type, u"299"), Utf8(type->ListItems[299])) << "299 is still an option";
    type->OnSetFieldValue(kept);
}

TEST_F(RegisterRig, PageThreesListStandsTwoPixelsLowerThanTheOthers)
{
    Start();
    for (int n = 1; n <= 5; ++n) {
        Page& page = Open(n);
        const XRect expected = n == 3 ? XRect{10, 57, 790, 442} : XRect{10, 55, 790, 440};
        EXPECT_EQ(page.LR.VerticalList.OnGetBounds(), expected) << n;
        EXPECT_EQ(Heading(page), Text(*page.Def().heading)) << n;
        global->CloseModalScreen(&page);
        harness->RunPasses(2);
    }
}

// ---- The stops of Up and Down by level ----

struct StopCase {
    const char* name;
    int level;
    int page;
    // A row never selectable, where the walk starts.
    int32_t from;
    std::vector<int32_t> stops;
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class RegisterStops : public RegisterRig, public ::testing::WithParamInterface<StopCase> { };

// Up and Down stop only on rows the level may edit, never on a blank row,
// and Up finds the same rows as Down; with none, a press goes round the
// list and back to where it started.
TEST_P(RegisterStops, UpAndDownStopOnlyOnRowsTheLevelMayEdit)
{
    const StopCase& c = GetParam();
    Start(c.level);
    Page& page = Open(c.page);
    EXPECT_EQ(Stops(page, c.from, "Down"), c.stops);
    EXPECT_EQ(Stops(page, c.from, "Up"), c.stops);
    if (c.stops.empty()) {
        page.LR.VerticalList.OnSetSelectedItem(c.from);
        Press("Down");
        EXPECT_EQ(Selected(page), c.from) << "sixteen steps round the list";
    }
}

// Level 1: only class 1 and the low-power row (editable at every level);
// level 2 adds class 2; level 3 (the seal open) the legally relevant rows.
INSTANTIATE_TEST_SUITE_P(
    Table, RegisterStops,
    ::testing::Values(StopCase{"Page1Level1", 1, 1, 1, {}}, StopCase{"Page1Level2", 2, 1, 1, {0, 12, 13, 14, 15}},
                      StopCase{"Page1Level3", 3, 1, 1, {0, 2, 3, 5, 7, 9, 10, 12, 13, 14, 15}},
                      StopCase{"Page2Level1", 1, 2, 2, {3, 5, 6, 7, 8, 11}},
                      StopCase{"Page2Level2", 2, 2, 2, {3, 5, 6, 7, 8, 10, 11, 14}},
                      StopCase{"Page2Level3", 3, 2, 2, {0, 1, 3, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15}},
                      StopCase{"Page3Level1", 1, 3, 13, {}}, StopCase{"Page3Level2", 2, 3, 13, {14, 15}},
                      StopCase{"Page3Level3", 3, 3, 13, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15}},
                      StopCase{"Page4Level1", 1, 4, 0, {8}}, StopCase{"Page4Level2", 2, 4, 0, {1, 8}},
                      StopCase{"Page4Level3", 3, 4, 0, {1, 3, 4, 5, 7, 8}}, StopCase{"Page5Level1", 1, 5, 0, {}},
                      StopCase{"Page5Level2", 2, 5, 0, {2, 3, 4, 5, 6, 7, 11, 12, 13, 14}},
                      StopCase{"Page5Level3", 3, 5, 0, {2, 3, 4, 5, 6, 7, 11, 12, 13, 14}}),
    [](const auto& param) { return std::string(param.param.name); });

// ---- The ring ----

TEST_F(RegisterRig, PagesTurnInARingOfFiveAndF3ReturnsToTheSetupMenu)
{
    Start(3);
    XPtr<Core::Group> setup = Application::ScreenTable::New(Application::ScreenNo::SetupScreen);
    ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), setup.get()));
    harness->RunPasses(3);
    Open(1);
    const std::vector<std::string> below = Stack();
    ASSERT_EQ(below.back(), "RegisterScreen0");
    std::vector<int> seen;
    for (int k = 0; k < 5; ++k) {
        Press("Right");
        seen.push_back(TopPageNo());
        EXPECT_EQ(Stack().size(), below.size()) << "each turn closes the page it leaves";
    }
    EXPECT_EQ(seen, (std::vector<int>{2, 3, 4, 5, 1}));
    seen.clear();
    for (int k = 0; k < 5; ++k) {
        Press("Left");
        seen.push_back(TopPageNo());
        EXPECT_EQ(Stack().size(), below.size());
    }
    EXPECT_EQ(seen, (std::vector<int>{5, 4, 3, 2, 1}));
    Press("F3");
    EXPECT_EQ(TopName(), "SetupScreen");
    EXPECT_EQ(Stack().size(), below.size() - 1);
}

// ---- Editing ----

// With the four kinds of preset all No the preset-required row is passed
// over and drawn grey; one of them set Yes in its editor makes it
// selectable and drawn as editable as soon as the editor has closed.
TEST_F(RegisterRig, PresetRequiredIsLockedWhileNoPresetIsAllowed)
{
    for (uint16_t field :
         {QVRF_GrossPresetsAllowed, QVRF_NetPresetsAllowed, QVRF_WeightPresetsAllowed, QVRF_PricePresetsAllowed})
        ASSERT_EQ(SetRecord(field, "1"), 0) << field;
    Start(2);
    Page& page = Open(2);
    page.LR.VerticalList.OnSetSelectedItem(8);
    Press("Down");
    EXPECT_EQ(Selected(page), 11) << "row 10 passed over";
    EXPECT_FALSE(LooksEditable(page, 10));
    EXPECT_TRUE(LooksEditable(page, 11)) << "selected";
    page.LR.VerticalList.OnSetSelectedItem(10);
    Press("Ok");
    EXPECT_EQ(Top(), &page) << "Ok opens nothing: " << TopName();

    // Net presets allowed: Yes, in its editor.
    page.LR.VerticalList.OnSetSelectedItem(6);
    Press("Ok");
    ASSERT_EQ(ListEditorField(), QVRF_NetPresetsAllowed) << TopName();
    ListKeys("Up Ok wait:300 pass:3");
    ASSERT_EQ(Top(), &page) << TopName();
    ASSERT_EQ(Record(QVRF_NetPresetsAllowed), "0");
    EXPECT_TRUE(LooksEditable(page, 10)) << "drawn as editable at once";
    page.LR.VerticalList.OnSetSelectedItem(8);
    Press("Down");
    EXPECT_EQ(Selected(page), 10);
    Press("Ok");
    EXPECT_EQ(ListEditorField(), QVRF_PresetRequired) << TopName();
}

TEST_F(RegisterRig, MonetaryDecimalsAsksConfirmation51AndNoLeavesIt)
{
    Start(3);
    const std::string before = Record(QVRF_MonetaryDecimals);
    Page& page = Open(1);
    page.LR.VerticalList.OnSetSelectedItem(10);
    Press("Ok");
    ASSERT_EQ(TopScreen(), "ConfirmationScreen 51");
    Press("F1");
    EXPECT_EQ(Top(), &page) << TopName();
    EXPECT_EQ(Record(QVRF_MonetaryDecimals), before);
    // Yes opens the field's list.
    Press("Ok");
    ASSERT_EQ(TopScreen(), "ConfirmationScreen 51");
    Press("Ok");
    EXPECT_EQ(ListEditorField(), QVRF_MonetaryDecimals) << TopName();
}

// The split-screen field is a number, but chosen from the split-screen
// fields' list, and stored as the chosen field's number.
TEST_F(RegisterRig, TheSplitScreenRowOpensTheListEditorAndStoresTheChosenField)
{
    Start(3);
    Page& page = Open(2);
    page.LR.VerticalList.OnSetSelectedItem(15);
    Press("Ok");
    ASSERT_NE(EwCastObject<Widgets::FieldListScreen>(TopScreenGroup()), nullptr) << TopName();
    ASSERT_EQ(ListEditorField(), QVRF_SplitScreenDataDisplay);
    const std::vector<std::string> rows =
        PageTexts(EwCastObject<Widgets::FieldListScreen>(TopScreenGroup())->DDTestPage);
    ASSERT_EQ(rows.size(), 3u);
    ListKeys("Down Ok wait:300 pass:3");
    ASSERT_EQ(Top(), &page) << TopName();
    EXPECT_EQ(Record(QVRF_SplitScreenDataDisplay), std::to_string(kSplitScreenField));
}

TEST_F(RegisterRig, LowPowerModeIsEditableAtTheLowestLevel)
{
    Start();
    ASSERT_EQ(device->SystemSecurity, 1);
    Page& page = Open(4);
    EXPECT_EQ(Selected(page), 8) << "the only row the level may edit is selected";
    page.LR.VerticalList.OnSetSelectedItem(8);
    Press("Ok");
    EXPECT_EQ(ListEditorField(), QVRF_EnableLowPowerMode) << TopName();
}

// ---- Live rows ----

TEST_F(RegisterRig, SaleAndTicketNumbersFollowTheRegister)
{
    Start(3);
    Page& page = Open(2);
    ASSERT_EQ(SetRecord(QVRF_SaleNumber, "4711"), 0);
    ASSERT_EQ(SetRecord(QVRF_TicketNumber, "815"), 0);
    ASSERT_TRUE(RunUntil(
        [&] {
            Poll();
            return Shown(page, 0) == "4711" && Shown(page, 1) == "815";
        },
        40))
        << Shown(page, 0) << " " << Shown(page, 1);
}

TEST_F(RegisterRig, TheTimeRowFollowsTheClock)
{
    Start();
    Page& page = Open(1);
    const std::string first = Shown(page, 15);
    ASSERT_EQ(first.size(), 8u) << first;
    // The register's clock runs on: within a few seconds the row shows
    // another second.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (Shown(page, 15) == first && std::chrono::steady_clock::now() < deadline) {
        Poll();
        harness->RunPasses(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_NE(Shown(page, 15), first);
    EXPECT_EQ(Shown(page, 15), Record(QVRF_Time).substr(0, 8)) << "as the register reads it";
}

// ---- Page 2's rows renewed ----

// The price target's look follows each change of the delivery state, by a
// posted renewal of its row.
TEST_F(RegisterRig, ThePriceTargetsLookIsRenewedOnEachSecurityUpdate)
{
    Start();
    Page& page = Open(2);
    Widgets::LRListItem& row = RowView(page, 9);
    const XColor grey = EwGetVariantOf(QVRResources::ColorDataTextDisabled);
    ASSERT_EQ(row.LabelText.OnGetColor(), grey);
    row.LabelText.OnSetColor(XColor::Rgb(0x123456));
    SetDeliveryStatus(0x4000);
    EXPECT_EQ(row.LabelText.OnGetColor(), grey);
}

// ---- Page 5: the prompts ----

TEST_F(RegisterRig, PageFiveShowsTheSectionsAndEveryPromptsNameByItsNumber)
{
    Start();
    // The prompt selected before the page, 4, is selected after its rows.
    ASSERT_EQ(SetRecord(QVRF_DeliveryPromptIX, "4"), 0);
    Page& page = Open(5);
    for (int32_t item : {0, 9}) {
        Widgets::LRListItem& row = RowView(page, item);
        EXPECT_TRUE(row.IsLabelItem) << item;
        EXPECT_EQ(row.FieldNum, -1) << item;
        EXPECT_EQ(Label(page, item), "") << item;
        EXPECT_EQ(Utf8(row.Value), "") << item;
    }
    EXPECT_EQ(Utf8(RowView(page, 0).Header), Text(QVRStringsUserDefinedStartDelivPrompts));
    EXPECT_EQ(Utf8(RowView(page, 9).Header), Text(QVRStringsUserDefinedEndDelivPrompts));
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(RowView(page, 2 + k).FieldNum, QVRF_DeliveryPromptName) << k;
        EXPECT_EQ(Label(page, 2 + k), std::to_string(k + 1) + ":");
        EXPECT_EQ(Shown(page, 2 + k), kStartNames[k]);
    }
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(RowView(page, 11 + k).FieldNum, QVRF_EndDeliveryPromptName) << k;
        EXPECT_EQ(Label(page, 11 + k), std::to_string(k + 1) + ":");
        EXPECT_EQ(Shown(page, 11 + k), kEndNames[k]);
    }
    for (int32_t item : {1, 8, 10, 15}) {
        EXPECT_EQ(RowView(page, item).FieldNum, -1) << item;
        EXPECT_EQ(Label(page, item), "") << item;
    }
    // Loading the rows gives the register its selection back.
    EXPECT_EQ(Record(QVRF_DeliveryPromptIX), "4");
}

// A prompt row re-rendered reads its prompt by its label's digit: the name
// shown is its own however often the rows are drawn again.
TEST_F(RegisterRig, PromptRowsRenderedAgainKeepTheirOwnNames)
{
    Start();
    Page& page = Open(5);
    auto expectOwnNames = [&](const char* when) {
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(Shown(page, 2 + k), kStartNames[k]) << when << " " << k;
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(Shown(page, 11 + k), kEndNames[k]) << when << " " << k;
    };
    EwNotifyObjObservers(device, QVRF_DeliveryPromptName);
    EwNotifyObjObservers(device, QVRF_EndDeliveryPromptName);
    harness->RunPasses(3);
    expectOwnNames("notified");
    page.LR.VerticalList.InvalidateItems(0, 15);
    harness->RunPasses(3);
    expectOwnNames("loaded again");
}

TEST_F(RegisterRig, AnEmptyPromptShowsAnEmptyValue)
{
    ASSERT_EQ(SetRecord(QVRF_DeliveryPromptIX, "4"), 0);
    ASSERT_EQ(SetRecord(QVRF_DeliveryPromptName, ""), 0);
    Start();
    Page& page = Open(5);
    EXPECT_EQ(Shown(page, 6), "");
    EXPECT_EQ(RowView(page, 6).FieldNum, QVRF_DeliveryPromptName) << "not hidden";
    EXPECT_EQ(Label(page, 6), "5:");
}

struct PromptOkCase {
    int32_t row;
    int32_t field;
    int index;
};

TEST_F(RegisterRig, OkOnAPromptOpensItsEditorWithTheIndexWritten)
{
    Start(2);
    Page& page = Open(5);
    for (const PromptOkCase& c :
         {PromptOkCase{2, QVRF_DeliveryPromptName, 0}, PromptOkCase{7, QVRF_DeliveryPromptName, 5},
          PromptOkCase{11, QVRF_EndDeliveryPromptName, 0}, PromptOkCase{14, QVRF_EndDeliveryPromptName, 3}}) {
        SCOPED_TRACE("row " + std::to_string(c.row));
        // Another prompt selected, as other rows' reads leave the index.
        ASSERT_EQ(SetRecord(QVRF_DeliveryPromptIX, c.index == 1 ? "2" : "1"), 0);
        page.LR.VerticalList.OnSetSelectedItem(c.row);
        Press("Ok");
        auto* editor = EwCastObject<Widgets::IndexFieldEditScreen>(Top());
        ASSERT_NE(editor, nullptr) << TopName();
        EXPECT_EQ(editor->FieldNum, c.field);
        EXPECT_EQ(editor->LineIndexNum, c.index);
        EXPECT_EQ(Record(QVRF_DeliveryPromptIX), std::to_string(c.index));
        const char* name = c.field == QVRF_DeliveryPromptName ? kStartNames[c.index] : kEndNames[c.index];
        EXPECT_EQ(Utf8(editor->FieldValue.OnGetString()), name);
        EXPECT_EQ(Stack(), StackWith({"RegisterScreen4", "IndexFieldEditScreen"})) << "the page stays beneath";
        global->CloseModalScreen(editor);
        harness->RunPasses(3);
    }
    // A header or a blank row: nothing.
    for (int32_t item : {0, 1, 8, 9, 10, 15}) {
        page.LR.VerticalList.OnSetSelectedItem(item);
        Press("Ok");
        EXPECT_EQ(Top(), &page) << item << ": " << TopName();
    }
}

// Below the prompts' class nothing is editable: Ok opens nothing, and the
// names still show.
TEST_F(RegisterRig, AtLevelOneOkOpensNoPromptEditor)
{
    Start();
    Page& page = Open(5);
    for (int32_t item : {2, 14}) {
        page.LR.VerticalList.OnSetSelectedItem(item);
        Press("Ok");
        EXPECT_EQ(Top(), &page) << item << ": " << TopName();
        EXPECT_FALSE(Shown(page, item).empty()) << item;
    }
}

// A new start name re-renders the start rows, each from its own digit; the
// end rows are not drawn again.
TEST_F(RegisterRig, ANewStartNameRendersTheStartRowsOnly)
{
    Start(2);
    Page& page = Open(5);
    for (int32_t item : {2, 3, 4, 5, 6, 7, 11, 12, 13, 14})
        RowView(page, item).ValueText.OnSetString(u"(stale)");
    page.LR.VerticalList.OnSetSelectedItem(4);
    Press("Ok");
    auto* editor = EwCastObject<Widgets::IndexFieldEditScreen>(Top());
    ASSERT_NE(editor, nullptr) << TopName();
    editor->FieldValue.OnSetString(u"Tank dip");
    Press("Ok");
    ASSERT_EQ(Top(), &page) << TopName();
    ASSERT_EQ(SetRecord(QVRF_DeliveryPromptIX, "2"), 0);
    EXPECT_EQ(Record(QVRF_DeliveryPromptName), "Tank dip");
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(Shown(page, 2 + k), k == 2 ? "Tank dip" : kStartNames[k]) << k;
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(Shown(page, 11 + k), "(stale)") << k;
}

// A name the register refuses stays in the editor with its error; the
// prompt keeps its name.
struct Refusal {
    const char* name;
    std::string text;
    bool damaged;
};

TEST_F(RegisterRig, ARefusedNameIsShownByTheEditorAndChangesNothing)
{
    Start(2);
    Page& page = Open(5);
    for (const Refusal& r :
         {Refusal{"19 characters", "ABCDEFGHIJKLMNOPQRS", false}, Refusal{"a damaged record", "Short", true}}) {
        SCOPED_TRACE(r.name);
        page.LR.VerticalList.OnSetSelectedItem(12);
        Press("Ok");
        auto* editor = EwCastObject<Widgets::IndexFieldEditScreen>(Top());
        ASSERT_NE(editor, nullptr) << TopName();
        if (r.damaged)
            MarkDamaged(SystemDataRW.Header, true);
        editor->FieldValue.OnSetString(EwNewStringUtf8(r.text));
        Press("Ok");
        ASSERT_EQ(Top(), editor) << "the editor stays open";
        EXPECT_FALSE(Utf8(editor->ErrorMessage.OnGetString()).empty());
        EXPECT_EQ(Record(QVRF_DeliveryPromptIX), "1") << "the index stays at the prompt";
        if (r.damaged)
            MarkDamaged(SystemDataRW.Header, false);
        global->CloseModalScreen(editor);
        harness->RunPasses(3);
        ASSERT_EQ(SetRecord(QVRF_DeliveryPromptIX, "1"), 0);
        EXPECT_EQ(Record(QVRF_EndDeliveryPromptName), kEndNames[1]);
        EXPECT_EQ(Shown(page, 12), kEndNames[1]);
    }
}

TEST_F(RegisterRig, LeftToPageFourAndRightAgainReadsTheNamesAfresh)
{
    Start();
    Open(5);
    Press("Left");
    ASSERT_EQ(TopPageNo(), 4);
    ASSERT_EQ(SetRecord(QVRF_DeliveryPromptIX, "5"), 0);
    ASSERT_EQ(SetRecord(QVRF_DeliveryPromptName, "Renamed"), 0);
    Press("Right");
    ASSERT_EQ(TopPageNo(), 5);
    EXPECT_EQ(Shown(TopPage(), 7), "Renamed");
    EXPECT_EQ(Shown(TopPage(), 2), kStartNames[0]);
}

}  // namespace
}  // namespace guitest
