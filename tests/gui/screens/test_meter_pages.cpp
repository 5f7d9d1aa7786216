// The four meter pages on the rig over the real field layer: the rows of
// each page with their labels and units, the ring and the headings by the
// valve logic type (read from the register where the pages decide on it,
// kept when the read fails), page 3's start and delivery rows, the rows
// loaded again at a focus gain, the legal-relevance rules of the parts, the
// decimals' confirmation, option values past the lists, the layout and the
// headings across a change of language.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/dialogs/dialogs.h"
#include "gui/screens/menus/meter_pages.h"
#include "gui/texts/texts.h"
#include "gui/widgets/lr_list_item.h"
#include "tests/gui/screens/page_rig.h"

namespace guitest {
namespace {

using namespace Frame::Pages;

constexpr int32_t kNone = -1;

class MeterRig : public PageRig {
protected:
    void PrepareRecords() override
    {
        fields.emplace_back(uint16_t(QVRF_ValveLogicType), valveLogic);
        ReadyRig::PrepareRecords();
    }

    void TearDown() override
    {
        SetBoardWords([](auto& w) { w.registerState = 0; });
        ReadyRig::TearDown();
    }

    // The valve logic type the records start with.
    std::string valveLogic = "2";

    // The records again with the seal open (the class-3 rows may be
    // edited), and the GUI started with the ready screen on top (the open
    // seal brings the main menu over it).
    void BootSealOpen()
    {
        calibrationMode = true;
        MeterRig::PrepareRecords();
        BootReadyOnTop();
    }

    // Page n (1-3) opened through the screen table over what is on top.
    Page& Open(int n) { return OpenPage(int16_t(Application::ScreenNo::MeterScreen0 + n - 1)); }
    // The meter page (1-4) on top, 0 for none.
    int TopPageNo()
    {
        Core::Group* top = Top();
        if (EwCastObject<Screens::MeterScreen0>(top))
            return 1;
        if (EwCastObject<Screens::MeterScreen1>(top))
            return 2;
        if (EwCastObject<Screens::MeterScreen2>(top))
            return 3;
        if (EwCastObject<Screens::MeterScreen3>(top))
            return 4;
        return 0;
    }
    // One meter page on the stack, on top: paging closes the page it
    // leaves.
    bool OnePageAlone()
    {
        const std::vector<std::string> stack = Stack();
        const auto pages = std::count_if(stack.begin(), stack.end(),
                                         [](const std::string& name) { return name.starts_with("MeterScreen"); });
        return pages == 1 && TopPageNo() != 0;
    }
    static bool Blank(Page& page, int32_t item)
    {
        return RowView(page, item).FieldNum == kNone && Label(page, item).empty();
    }
    // The valve logic type changed in the register behind the GUI's back
    // (the field object keeps its text until somebody reads the register).
    void TypeInRegister(const std::string& type) { ASSERT_EQ(SetRecord(uint16_t(QVRF_ValveLogicType), type), 0); }
    std::string TypeHeld() { return Utf8(device->QVRF_ValveLogicType_EW.FieldValue); }
    // Right or Left n times; the page numbers seen, and whether each turn
    // left the page it came from.
    std::vector<int> Turn(const std::string& key, int n)
    {
        std::vector<int> seen;
        for (int i = 0; i < n; ++i) {
            Press(key);
            EXPECT_TRUE(OnePageAlone()) << key << " " << i;
            seen.push_back(TopPageNo());
        }
        return seen;
    }
};

// ---- The screen table and the definitions ----

TEST_F(MeterRig, PagesOneToThreeHaveTheirNumbersAndPageFourNone)
{
    BootReady();
    const char* classes[] = {"MeterScreen0", "MeterScreen1", "MeterScreen2"};
    for (int n = 0; n < 3; ++n) {
        XPtr<Core::Group> page = Application::ScreenTable::New(int16_t(83 + n));
        ASSERT_NE(page, nullptr) << 83 + n;
        EXPECT_EQ(ClassName(page.get()), classes[n]);
        EXPECT_EQ(Application::ScreenTable::NumberOf(page.get()), 83 + n);
    }
    Open(3);
    Press("Right");
    ASSERT_EQ(TopPageNo(), 4);
    EXPECT_EQ(Application::ScreenTable::NumberOf(Top()), -1) << "page 4 is loaded without a number";
    for (int n = 0; n < Screens::Meter::kPages; ++n) {
        const Definition* def = &Screens::MeterDefinition(n);
        EXPECT_NE(std::find(Definitions().begin(), Definitions().end(), def), Definitions().end())
            << "the catalogue check walks page " << n + 1;
        EXPECT_EQ(def->rows.size(), 16u) << n + 1;
    }
}

// ---- Rows ----

struct RowCase {
    int32_t item, field;
    int32_t unit = kNone;
    bool fieldLabel = false;
};

// Every row of a page with a two-stage valve: its field (kNone: blank), its
// label and its unit companion; an option row shows its option's text.
struct PageRows {
    int page;
    std::vector<RowCase> rows;
    std::vector<int32_t> optionRows;
};

const PageRows kPageRows[] = {
    {1,
     {{0, QVRF_BoardName},
      {1, QVRF_IOBoardUID},
      {2, kNone},
      {3, QVRF_MeterID},
      {4, kNone},
      {5, QVRF_PulserType},
      {6, QVRF_FlowDirection},
      {7, QVRF_PulserBetweenDeliveries},
      {8, QVRF_HEPCVInUse},
      {9, kNone},
      {10, QVRF_DecimalDigits},
      {11, kNone},
      {12, QVRF_Temperature_WM, QVRF_TemperatureUOM},
      {13, QVRF_TemperatureOffset, QVRF_TemperatureUOM},
      {14, kNone},
      {15, kNone}},
     {5, 6, 7, 8, 10}},
    {2,
     {{0, QVRF_BoardName},
      {1, kNone},
      {2, QVRF_MaximumFilterFlowRate},
      {3, QVRF_dPShutdownValue},
      {4, QVRF_FeatureLoggingFrequency, kNone, true},
      {5, kNone},
      {6, QVRF_Mass},
      {7, QVRF_WeightUOM},
      {8, kNone},
      {9, QVRF_Density},
      {10, QVRF_DensityOffset},
      {11, QVRF_DensityUOM},
      {12, kNone},
      {13, QVRF_DensityMinFlowRate},
      {14, kNone},
      {15, QVRF_RemoteDisplayValue}},
     {15}},
    {3,
     {{0, QVRF_BoardName},
      {1, kNone},
      {2, QVRF_ValveLogicType},
      {3, kNone},
      {4, QVRF_MinimumMeterFlowRate},
      {5, QVRF_MaximumMeterFlowRate},
      {6, kNone},
      {7, QVRF_MinimumMeterFlowRateTimeout},
      {8, QVRF_MaximumMeterFlowRateTimeout},
      {9, kNone},
      {10, QVRF_StartFlowRate},
      {11, QVRF_StartFlowVolume, QVRF_VolumeUOM},
      {12, QVRF_StartFlowRateDeadBand, QVRF_VolumeUOM},
      {13, kNone},
      {14, QVRF_DeliveryFlowRate},
      {15, QVRF_DeliveryFlowRateDeadBand, QVRF_VolumeUOM}},
     {}},
    {4,
     {{0, QVRF_BoardName},
      {1, kNone},
      {2, QVRF_StageOneFlowRate},
      {3, QVRF_StageOneFlowVolume, QVRF_VolumeUOM},
      {4, QVRF_StageOneFlowRateDeadBand, QVRF_VolumeUOM},
      {5, kNone},
      {6, QVRF_StageTwoFlowRate},
      {7, QVRF_StageTwoFlowVolume, QVRF_VolumeUOM},
      {8, QVRF_StageTwoFlowRateDeadBand, QVRF_VolumeUOM},
      {9, kNone},
      {10, QVRF_FlowScanTime},
      {11, QVRF_ValveDwellTime},
      {12, kNone},
      {13, QVRF_AdaptiveValveControl},
      {14, kNone},
      {15, kNone}},
     {}},
};

TEST_F(MeterRig, EachPageShowsItsRowsWithTheirLabelsAndUnits)
{
    ASSERT_EQ(SetRecord(QVRF_BoardName, "IOB-7"), 0);
    BootReady();
    for (const PageRows& p : kPageRows) {
        SCOPED_TRACE("page " + std::to_string(p.page));
        if (p.page < 4) {
            (void)global->PopAllModalDialogs();
            Open(p.page);
        } else {
            Press("Right");
        }
        ASSERT_EQ(TopPageNo(), p.page);
        Page& page = TopPage();
        ASSERT_EQ(page.LR.VerticalList.OnGetNoOfItems(), 16);
        for (const RowCase& c : p.rows) {
            Widgets::LRListItem& row = RowView(page, c.item);
            EXPECT_EQ(row.FieldNum, c.field) << c.item;
            const std::string label =
                c.field == kNone ? "" : (c.fieldLabel ? FieldLabel(c.field) : EditLabel(c.field)) + ":";
            EXPECT_EQ(Label(page, c.item), label) << c.item;
            EXPECT_EQ(row.UnitOfMeasureField, c.unit) << c.item;
        }
        for (int32_t item : p.optionRows)
            EXPECT_EQ(Utf8(RowView(page, item).Value), OptionNow(RowView(page, item).FieldNum)) << item;
        EXPECT_EQ(Shown(page, 0), "IOB-7") << "the board's name on every page";
    }
}

// The row of the logging frequency takes the field object's label, not its
// edit label: the two differ once one of them is changed.
TEST_F(MeterRig, TheLoggingFrequencyRowTakesItsFieldsLabel)
{
    BootReady();
    device->QVRF_FeatureLoggingFrequency_EW.OnSetFieldLabel(u"Log every");
    Page& page = Open(2);
    EXPECT_EQ(Label(page, 4), "Log every:");
}

// ---- The ring and the headings ----

TEST_F(MeterRig, ATwoStageValveTurnsFourPagesWithFourPageHeadingsAndPageThreesValveRows)
{
    BootReady();
    Page& first = Open(1);
    EXPECT_EQ(Heading(first), Text(QVRStringsMeter1of4Heading));
    EXPECT_EQ(Turn("Right", 4), (std::vector<int>{2, 3, 4, 1}));
    EXPECT_EQ(Turn("Left", 4), (std::vector<int>{4, 3, 2, 1}));
    const XStringConstant* headings[] = {&QVRStringsMeter1of4Heading, &QVRStringsMeter2of4Heading,
                                         &QVRStringsMeter3of4Heading, &QVRStringsMeter4of4Heading};
    for (int n = 1; n <= 4; ++n) {
        Press("Right");
        const int shown = TopPageNo();
        EXPECT_EQ(Heading(TopPage()), Text(*headings[shown - 1])) << shown;
        if (shown != 3)
            continue;
        for (int32_t item : {10, 11, 12, 14, 15})
            EXPECT_NE(RowView(TopPage(), item).FieldNum, kNone) << item;
    }
}

class MeterOtherValves : public MeterRig, public ::testing::WithParamInterface<const char*> {
protected:
    void PrepareRecords() override
    {
        valveLogic = GetParam();
        MeterRig::PrepareRecords();
    }
};

TEST_P(MeterOtherValves, TurnThreePagesWithThreePageHeadingsAndPageThreesValveRowsBlank)
{
    BootSealOpen();
    Page& first = Open(1);
    EXPECT_EQ(Heading(first), Text(QVRStringsMeter1of3Heading));
    EXPECT_EQ(Turn("Right", 3), (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(Turn("Left", 1), (std::vector<int>{3}));
    Page& third = TopPage();
    EXPECT_EQ(Heading(third), Text(QVRStringsMeter3of3Heading));
    for (int32_t item = 10; item <= 15; ++item)
        EXPECT_TRUE(Blank(third, item)) << item;
    // Up and Down stop only at the rows that may be edited.
    third.LR.VerticalList.OnSetSelectedItem(0);
    std::vector<int32_t> stops;
    for (int i = 0; i < 6; ++i) {
        Press("Down");
        stops.push_back(Selected(third));
    }
    EXPECT_EQ(stops, (std::vector<int32_t>{2, 4, 5, 7, 8, 0}));
    Press("Left");
    EXPECT_EQ(Heading(TopPage()), Text(QVRStringsMeter2of3Heading));
}

INSTANTIATE_TEST_SUITE_P(Types, MeterOtherValves, ::testing::Values("0", "1"),
                         [](const auto& param) { return std::string("Type") + param.param; });

TEST_F(MeterRig, EditingTheTypeOnPageThreeTurnsItsRowsHeadingAndRightAtOnce)
{
    BootReady();
    Page& third = Open(3);
    ASSERT_EQ(Heading(third), Text(QVRStringsMeter3of4Heading));
    WhileCovered([&] { ASSERT_EQ(Write(QVRF_ValveLogicType, "0"), 0); });
    EXPECT_EQ(Heading(third), Text(QVRStringsMeter3of3Heading));
    for (int32_t item = 10; item <= 15; ++item)
        EXPECT_TRUE(Blank(third, item)) << item;
    WhileCovered([&] { ASSERT_EQ(Write(QVRF_ValveLogicType, "2"), 0); });
    EXPECT_EQ(Heading(third), Text(QVRStringsMeter3of4Heading));
    for (int32_t item : {10, 11, 12, 14, 15})
        EXPECT_NE(RowView(third, item).FieldNum, kNone) << item;
    WhileCovered([&] { ASSERT_EQ(Write(QVRF_ValveLogicType, "0"), 0); });
    Press("Right");
    EXPECT_EQ(TopPageNo(), 1);
    EXPECT_EQ(Heading(TopPage()), Text(QVRStringsMeter1of3Heading));
}

// The pages read the type from the register where they decide on it: a
// change the field object has not heard of yet counts at once.
TEST_F(MeterRig, ThePagesReadTheTypeAtTheirFocusAtPageOnesLeftAndPageThreesRight)
{
    BootReady();
    Watch({QVRF_ValveLogicType});
    TypeInRegister("0");
    Page& first = Open(1);
    EXPECT_EQ(Heading(first), Text(QVRStringsMeter1of3Heading)) << "page 1's focus";
    EXPECT_EQ(TypeHeld(), "0");
    TypeInRegister("2");
    Press("Left");
    EXPECT_EQ(TopPageNo(), 4) << "page 1's Left";

    (void)global->PopAllModalDialogs();
    TypeInRegister("0");
    Page& second = Open(2);
    EXPECT_EQ(Heading(second), Text(QVRStringsMeter2of3Heading)) << "page 2's focus";

    (void)global->PopAllModalDialogs();
    TypeInRegister("2");
    Page& third = Open(3);
    EXPECT_EQ(Heading(third), Text(QVRStringsMeter3of4Heading)) << "page 3's focus";
    TypeInRegister("0");
    WhileCovered([] {});
    EXPECT_TRUE(Blank(third, 11)) << "page 3's focus loads its valve rows again, each asking the register";
    TypeInRegister("2");
    Press("Right");
    EXPECT_EQ(TopPageNo(), 4) << "page 3's Right";
    EXPECT_TRUE(notified.empty()) << "the type is stored without telling anybody";
}

TEST_F(MeterRig, PagesOneAndTwoKeepTheThreePageHeadingUntilOpenedAgain)
{
    BootReady();
    TypeInRegister("0");
    for (int n : {1, 2}) {
        (void)global->PopAllModalDialogs();
        Page& page = Open(n);
        const std::string threePages = Heading(page);
        ASSERT_EQ(threePages, Text(n == 1 ? QVRStringsMeter1of3Heading : QVRStringsMeter2of3Heading));
        WhileCovered([&] { ASSERT_EQ(Write(QVRF_ValveLogicType, "2"), 0); });
        EXPECT_EQ(Heading(page), threePages) << n;
        // The ring follows the type all the same: page 1's Left, page 3's
        // Right.
        Press(n == 1 ? "Left" : "Right");
        if (n == 2) {
            EXPECT_EQ(Heading(TopPage()), Text(QVRStringsMeter3of4Heading)) << "page 3 sets its heading each time";
            Press("Right");
        }
        EXPECT_EQ(TopPageNo(), 4) << n;
        ASSERT_EQ(Write(QVRF_ValveLogicType, "0"), 0);
    }
}

// A failed read of the type leaves the field object's text, and the pages
// decide on that: "2" is two-stage, any other text (one without leading
// digits counts as 0) is not.
struct HeldCase {
    const char* name;
    const char* held;
    int leftOfPage1;
    const XStringConstant* heading;
};

void PrintTo(const HeldCase& c, std::ostream* os) { *os << "held \"" << c.held << "\""; }

class MeterFailedRead : public MeterRig, public ::testing::WithParamInterface<HeldCase> {
protected:
    void TearDown() override
    {
        MarkDamaged(IOBoardDataWM.Header, false);
        MeterRig::TearDown();
    }
};

TEST_P(MeterFailedRead, KeepsTheTypeHeld)
{
    const HeldCase& c = GetParam();
    BootReady();
    // What the register would say, were it asked successfully.
    TypeInRegister(std::string(c.held) == "2" ? "0" : "2");
    device->QVRF_ValveLogicType_EW.OnSetFieldValue(EwNewStringUtf8(c.held));
    uint16_t rc = 0;
    MarkDamaged(IOBoardDataWM.Header, true);
    (void)Read(QVRF_ValveLogicType, &rc);
    ASSERT_NE(rc, 0) << "the read of the type fails";
    Page& first = Open(1);
    EXPECT_EQ(Heading(first), Text(*c.heading));
    EXPECT_EQ(TypeHeld(), c.held);
    Press("Left");
    EXPECT_EQ(TopPageNo(), c.leftOfPage1);
}

INSTANTIATE_TEST_SUITE_P(Held, MeterFailedRead,
                         ::testing::Values(HeldCase{"TwoStage", "2", 4, &QVRStringsMeter1of4Heading},
                                           HeldCase{"OtherType", "1", 3, &QVRStringsMeter1of3Heading},
                                           HeldCase{"NoDigits", "", 3, &QVRStringsMeter1of3Heading}),
                         [](const auto& param) { return std::string(param.param.name); });

// ---- Rows loaded again at a focus gain ----

// The rows a page loads again when it is back in front, told by a label
// changed while it was covered: only those rows show it.
struct ReloadCase {
    int page;
    int32_t inside, outside;
};

void PrintTo(const ReloadCase& c, std::ostream* os)
{
    *os << "page " << c.page << ", rows " << c.inside << " and " << c.outside;
}

class MeterReload : public MeterRig, public ::testing::WithParamInterface<ReloadCase> { };

TEST_P(MeterReload, OnlyItsRowsTakeALabelChangedWhileCovered)
{
    const ReloadCase& c = GetParam();
    BootReady();
    if (c.page == 4) {
        Open(3);
        Press("Right");
    } else {
        Open(c.page);
    }
    Page& page = TopPage();
    const int32_t inside = RowView(page, c.inside).FieldNum;
    const int32_t outside = RowView(page, c.outside).FieldNum;
    ASSERT_NE(inside, kNone);
    ASSERT_NE(outside, kNone);
    const std::string before = Label(page, c.outside);
    WhileCovered([&] {
        global->GetQVRField(inside)->OnSetEditLabel(u"Renamed");
        global->GetQVRField(outside)->OnSetEditLabel(u"Renamed too");
    });
    EXPECT_EQ(Label(page, c.inside), "Renamed:");
    EXPECT_EQ(Label(page, c.outside), before);
}

INSTANTIATE_TEST_SUITE_P(Pages, MeterReload,
                         ::testing::Values(ReloadCase{2, 10, 2}, ReloadCase{2, 6, 13}, ReloadCase{3, 15, 8},
                                           ReloadCase{4, 7, 13}),
                         [](const auto& param) {
                             return "Page" + std::to_string(param.param.page) + "Row"
                                 + std::to_string(param.param.inside);
                         });

TEST_F(MeterRig, AWeightUnitChangedInItsEditorShowsOnTheMassRow)
{
    BootReady();
    Page& page = Open(2);
    QVRFields::QVRField* unit = global->GetQVRField(QVRF_WeightUOM);
    const int32_t now = global->StringToInt32(unit->FieldValue);
    const std::string other = Utf8(unit->ListItems[1 - now]);
    ASSERT_FALSE(other.empty());
    WhileCovered([&] { ASSERT_EQ(Write(QVRF_WeightUOM, std::to_string(1 - now)), 0); });
    EXPECT_NE(Shown(page, 6).find(other), std::string::npos) << Shown(page, 6);
    EXPECT_EQ(Shown(page, 7), other);
}

// ---- The parts and the classes ----

// A bound row whose field is not of its part's class: on page 1 the LR part
// leaves it as it was; on pages 2-4 it goes to the NLR part, which blanks it
// unless it has code for the row. A row of both parts is drawn either way.
TEST_F(MeterRig, ARowFailingItsPartsClassStaysOnPageOneAndIsBlankOnTheOthers)
{
    BootReady();
    Page& first = Open(1);
    Page& second = Open(2);
    auto reload = [&](Page& page, int32_t item) {
        page.LR.VerticalList.InvalidateItems(item, item);
        harness->RunPasses(2);
    };
    ASSERT_EQ(RowView(first, 3).FieldNum, QVRF_MeterID);
    ASSERT_EQ(RowView(second, 2).FieldNum, QVRF_MaximumFilterFlowRate);
    global->GetQVRField(QVRF_MeterID)->OnSetFieldSecurity(2);
    global->GetQVRField(QVRF_MaximumFilterFlowRate)->OnSetFieldSecurity(2);
    global->GetQVRField(QVRF_WeightUOM)->OnSetFieldSecurity(3);
    global->GetQVRField(QVRF_Mass)->OnSetFieldSecurity(1);
    for (int32_t item : {2, 6, 7})
        reload(second, item);
    reload(first, 3);
    EXPECT_EQ(RowView(first, 3).FieldNum, QVRF_MeterID) << "page 1 leaves it";
    EXPECT_TRUE(Blank(second, 2)) << "page 2's NLR part has no code for it";
    EXPECT_EQ(RowView(second, 6).FieldNum, QVRF_Mass) << "drawn by the NLR part now";
    EXPECT_EQ(RowView(second, 7).FieldNum, QVRF_WeightUOM) << "drawn by the LR part now";
    EXPECT_EQ(Label(second, 7), EditLabel(QVRF_WeightUOM) + ":");
}

TEST_F(MeterRig, ALegallyRelevantBoardNameLeavesRowZeroEmptyOnEveryPage)
{
    BootReady();
    global->GetQVRField(QVRF_BoardName)->OnSetFieldSecurity(9);
    for (int n = 1; n <= 4; ++n) {
        if (n < 4) {
            (void)global->PopAllModalDialogs();
            Open(n);
        } else {
            Press("Right");
        }
        ASSERT_EQ(TopPageNo(), n);
        EXPECT_TRUE(Blank(TopPage(), 0)) << n;
    }
}

// ---- Ok and values ----

TEST_F(MeterRig, OkOnTheDecimalsAsksConfirmationFiftyAndNoLeavesThem)
{
    BootSealOpen();
    Page& page = Open(1);
    const std::string before = Record(QVRF_DecimalDigits);
    page.LR.VerticalList.OnSetSelectedItem(10);
    Press("Ok");
    EXPECT_EQ(TopScreen(), "ConfirmationScreen 50");
    Press("F1");
    EXPECT_EQ(TopPageNo(), 1) << TopScreen();
    EXPECT_EQ(Record(QVRF_DecimalDigits), before);
}

// An option value of 300 or more names no option: the page does not set the
// row's value, and the row's own rendering stands.
TEST_F(MeterRig, AnOptionValueOf300OrMoreLeavesTheRowsValue)
{
    BootReady();
    Page& page = Open(1);
    const std::string option = Utf8(RowView(page, 5).Value);
    ASSERT_FALSE(option.empty());
    for (const char* value : {"300", "299999"}) {
        device->QVRF_PulserType_EW.OnSetFieldValue(EwNewStringUtf8(value));
        page.LR.VerticalList.InvalidateItems(5, 5);
        harness->RunPasses(2);
        EXPECT_EQ(Utf8(RowView(page, 5).Value), option) << value;
        EXPECT_EQ(RowView(page, 5).FieldNum, QVRF_PulserType) << value;
    }
}

// ---- Look ----

TEST_F(MeterRig, ThePagesShareTheirHeadingArrowsAndKeyBarBoxes)
{
    BootReady();
    for (int n = 1; n <= 3; ++n) {
        (void)global->PopAllModalDialogs();
        Page& page = Open(n);
        EXPECT_EQ(page.LR.Heading.OnGetBounds(), (XRect{216, 4, 576, 49})) << n;
        EXPECT_EQ(page.LR.LeftArrow.OnGetBounds(), (XRect{288, 8, 318, 48})) << n;
        EXPECT_EQ(page.LR.RightArrow.OnGetBounds(), (XRect{473, 8, 503, 48})) << n;
        EXPECT_EQ(page.LR.KeyBar.OnGetBounds(), (XRect{0, 441, 800, 481})) << n;
        EXPECT_EQ(Utf8(page.LR.Buttons[2].OnGetString()), Text(QVRStringsSetupMenu)) << n;
        EXPECT_FALSE(page.LR.Buttons[3].OnGetVisible()) << n;
        EXPECT_FALSE(page.LR.Buttons[4].OnGetVisible()) << n;
    }
    Press("F3");
    EXPECT_EQ(Stack(), StackWith({})) << "F3 closes the page";
}

// A change of language words the page anew; it keeps the heading it showed
// (three pages), not the definition's (four).
TEST_F(MeterRig, ALanguageChangeKeepsTheThreePageHeading)
{
    BootReady();
    TypeInRegister("0");
    Page& page = Open(1);
    const std::string english = Heading(page);
    ASSERT_EQ(english, Text(QVRStringsMeter1of3Heading));
    const std::string f3 = Utf8(page.LR.Buttons[2].OnGetString());
    auto worded = [&] { return Utf8(page.LR.Buttons[2].OnGetString()) != f3; };
    // The register's language field: 3 French (its own word for F3), 0
    // English.
    ASSERT_EQ(global->SetQVRFieldValue(QVRF_Language, u"3"), 0);
    ASSERT_TRUE(RunUntil(worded, 20)) << "the page is worded anew";
    harness->RunPasses(2);
    EXPECT_EQ(Heading(page), Text(QVRStringsMeter1of3Heading));
    ASSERT_EQ(global->SetQVRFieldValue(QVRF_Language, u"0"), 0);
    ASSERT_TRUE(RunUntil([&] { return !worded(); }, 20));
    harness->RunPasses(2);
    EXPECT_EQ(Heading(page), english);
}

}  // namespace
}  // namespace guitest
