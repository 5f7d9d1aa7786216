// The home-screen (46) and delivery-setup (43) customisation pages on the
// rig over the real field layer: their rows and layout, the logical
// selection's walk through the halves and its skips, Ok on the profile and
// on a slot (the slot's number written, its editor and what the choice
// leaves in the profile), profiles that may not be changed, the home
// fields' check at opening, the neighbours, the focus and the lock
// observer's additions.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/editors/field_list_screen.h"
#include "gui/editors/field_long_list_screen.h"
#include "gui/global/qvr_resources.h"
#include "gui/screens/menus/custom_pages.h"
#include "gui/texts/texts.h"
#include "gui/widgets/lr_list_item.h"
#include "tests/gui/editors/drop_down_probe.h"
#include "tests/gui/screens/page_rig.h"

namespace guitest {
namespace {

using Frame::Pages::Page;
using Screens::CustomPage;

constexpr int16_t kHome = Application::ScreenNo::CustomHomeScreen;
constexpr int16_t kDelivery = Application::ScreenNo::CustomDeliveryScreen;
// Profile 0 may not be changed; profile 15 (Custom, the rig's) may.
constexpr int kFixedProfile = 0;
constexpr int kCustomProfile = 15;
// Profile 0's right display column, lines 1-6 (home slots 6-11).
const std::vector<int32_t> kFixedRightColumn = {20, 21, 5, 92, 4, 17};
// A number of the GUI's range that names no field.
constexpr int32_t kNoSuchField = 32767 + 90;

class CustomRig : public PageRig {
protected:
    void PrepareRecords() override
    {
        // Home slots: left lines 1 and 6, right lines 1 and 6, and one slot
        // (left line 3) holding a number that names no field.
        homeSlots = {{0, "20"}, {5, "21"}, {6, "5"}, {11, "92"}, {2, std::to_string(kNoSuchField)}};
        // Delivery-setup slots 0-11 and 12-23: the left column's line 1,
        // then the right column's line 1 and line 12.
        setupSlots.assign(24, "65535");
        setupSlots[0] = "5";
        setupSlots[12] = "6";
        setupSlots[23] = "261";
        ReadyRig::PrepareRecords();
    }
    void TearDown() override
    {
        SetBoardWords([](auto& w) { w.registerState = 0; });
        ReadyRig::TearDown();
    }

    // The GUI started with the seal open (level 3) and the ready screen on
    // top (the open seal brings the main menu over it).
    void BootSealOpen()
    {
        SetBoardWords([](auto& w) { w.registerState |= REG_CALIBRATION_MODE; });
        BootReadyOnTop();
        ASSERT_EQ(device->SystemSecurity, 3);
    }
    // A page opened through the screen table over what is on top.
    CustomPage& Open(int16_t number) { return OpenPage<CustomPage>(number); }
    static std::string LeftName(Page& page, int32_t item)
    {
        return Utf8(RowView(page, item).LeftFieldName.OnGetString());
    }
    static std::string RightName(Page& page, int32_t item)
    {
        return Utf8(RowView(page, item).RightFieldName.OnGetString());
    }
    // The page's logical selection set as a step would leave it.
    static void Select(CustomPage& page, int32_t position)
    {
        page.OnSetListItem(position);
        page.LR.VerticalList.OnSetSelectedItem(page.Sizes().rowOf(position));
    }
    // A slot of the current profile as the register holds it.
    static std::string Slot(uint16_t indexField, int slot, uint16_t slotField)
    {
        EXPECT_EQ(SetRecord(indexField, std::to_string(slot)), 0);
        return Record(slotField);
    }
    // The current profile made fixed (or editable again) in the register.
    static void ProfileFixed(bool fixed)
    {
        std::lock_guard lock(DBmutex);
        Profile.editable = fixed ? 1 : 0;
    }

    // The field of the list editor on top (an open list counts as its
    // editor), -1 for none.
    int32_t ListEditorField()
    {
        auto* editor = EwCastObject<Widgets::ListEditorFrame>(TopScreenGroup());
        return editor && editor->QVRField ? editor->QVRField->FieldNum : -1;
    }
    // The list editor on the stack.
    Widgets::FieldListScreen* ListEditor()
    {
        Core::Root& root = harness->Root();
        for (int32_t i = root.CountViews() - 1; i >= 0; --i)
            if (auto* editor = EwCastObject<Widgets::FieldListScreen>(root.GetViewAtIndex(i)))
                if (root.IsOnModalStack(editor))
                    return editor;
        return nullptr;
    }
};

// ---- The screen table and the definitions ----

TEST_F(CustomRig, BothPagesAreInTheScreenTableWithTheirDefinitionsRegistered)
{
    Boot();
    struct Case {
        int16_t number;
        const char* cls;
        const Frame::Pages::Definition* def;
        size_t rows;
        int32_t offers;
    };
    for (const Case& c : {Case{kHome, "CustomHomeScreen", &Screens::CustomHomeDefinition(), 10, 16},
                          Case{kDelivery, "CustomDeliveryScreen", &Screens::CustomDeliveryDefinition(), 16, 28}}) {
        XPtr<Core::Group> page = Application::ScreenTable::New(c.number);
        ASSERT_NE(page, nullptr) << c.number;
        EXPECT_EQ(ClassName(page.get()), c.cls);
        EXPECT_EQ(Application::ScreenTable::NumberOf(page.get()), c.number);
        const auto& all = Frame::Pages::Definitions();
        EXPECT_NE(std::find(all.begin(), all.end(), c.def), all.end()) << c.cls;
        EXPECT_EQ(c.def->rows.size(), c.rows) << c.cls;
        EXPECT_EQ(c.def->pressOffers, c.offers) << "one press may pass every position of " << c.cls;
    }
}

// ---- Rows and layout ----

TEST_F(CustomRig, TheHomePageShowsTheProfileTheColumnHeadAndBothSlotsOfEachLine)
{
    BootReady();
    CustomPage& page = Open(kHome);
    ASSERT_EQ(page.LR.VerticalList.OnGetNoOfItems(), 10);
    Widgets::LRListItem& profile = RowView(page, 0);
    EXPECT_EQ(profile.FieldNum, QVRF_Profile);
    EXPECT_EQ(Utf8(profile.Label), Utf8(global->GetQVRField(QVRF_Profile)->EditLabel) + ":");
    EXPECT_EQ(Utf8(profile.ValueText.OnGetString()),
              Utf8(global->GetQVRField(QVRF_Profile)->ListItems[kCustomProfile]));
    for (int32_t item : {1, 2}) {
        EXPECT_TRUE(RowView(page, item).IsSplitItem) << item;
        EXPECT_EQ(RowView(page, item).FieldNum, -1) << item;
        EXPECT_EQ(LeftName(page, item), "") << item;
    }
    Widgets::LRListItem& head = RowView(page, 3);
    EXPECT_TRUE(head.IsSplitItem);
    EXPECT_TRUE(head.IsLabelItem);
    EXPECT_EQ(head.FieldNum, -1);
    EXPECT_EQ(Utf8(head.LeftLabel), Text(QVRStringsLine));
    EXPECT_EQ(Utf8(head.RightLabel), Text(QVRStringsLine));
    EXPECT_EQ(LeftName(page, 3), Text(QVRStringsField));
    EXPECT_EQ(RightName(page, 3), Text(QVRStringsField));
    EXPECT_EQ(head.LeftLabelText.OnGetFont(), &QVRResources::FontM());
    // Line n: slot n-1 on the left, n+5 on the right; an empty slot and a
    // slot holding no known field show no name.
    const std::vector<std::pair<std::string, std::string>> names = {
        {FieldLabel(20), FieldLabel(5)}, {"", ""}, {"", ""}, {"", ""}, {"", ""}, {FieldLabel(21), FieldLabel(92)}};
    for (int32_t n = 1; n <= 6; ++n) {
        Widgets::LRListItem& line = RowView(page, n + 3);
        EXPECT_EQ(line.FieldNum, QVRF_ProfileHomeField) << n;
        EXPECT_TRUE(line.IsSplitItem) << n;
        EXPECT_EQ(Utf8(line.LeftLabel), std::to_string(n) + ".");
        EXPECT_EQ(Utf8(line.RightLabel), std::to_string(n) + ".");
        EXPECT_EQ(LeftName(page, n + 3), names[size_t(n - 1)].first) << n;
        EXPECT_EQ(RightName(page, n + 3), names[size_t(n - 1)].second) << n;
        EXPECT_EQ(line.LeftFieldName.OnGetFont(), &QVRResources::FontListData()) << n;
        EXPECT_EQ(line.LeftLabelText.OnGetAlignment(),
                  ViewsTextAlignmentAlignHorzLeft | ViewsTextAlignmentAlignVertCenter);
        EXPECT_FALSE(line.LeftValueText.OnGetVisible()) << n;
        EXPECT_FALSE(line.RightHeaderText.OnGetVisible()) << n;
        EXPECT_EQ(Utf8(line.Label), "") << "a split row has no label of its own, nor a suffix";
    }
    EXPECT_EQ(Slot(QVRF_ProfileHomeFieldIX, 2, QVRF_ProfileHomeField), std::to_string(kNoSuchField));
    // Every row on the light background.
    for (int32_t item = 0; item < 10; ++item) {
        EXPECT_TRUE(RowView(page, item).LightGreyRectangle.OnGetVisible()) << item;
        EXPECT_FALSE(RowView(page, item).DarkGreyRectangle.OnGetVisible()) << item;
    }
}

TEST_F(CustomRig, TheDeliverySetupPageShowsTwelveLinesOfTwoSlots)
{
    BootReady();
    CustomPage& page = Open(kDelivery);
    ASSERT_EQ(page.LR.VerticalList.OnGetNoOfItems(), 16);
    EXPECT_EQ(Utf8(RowView(page, 3).LeftLabel), Text(QVRStringsPrompt));
    for (int32_t n = 1; n <= 12; ++n) {
        Widgets::LRListItem& line = RowView(page, n + 3);
        EXPECT_EQ(line.FieldNum, QVRF_ProfileSetupField) << n;
        EXPECT_EQ(Utf8(line.LeftLabel), std::to_string(n) + ".");
        EXPECT_EQ(Utf8(line.RightLabel), std::to_string(n + 12) + ".");
    }
    EXPECT_EQ(LeftName(page, 4), FieldLabel(5));
    EXPECT_EQ(RightName(page, 4), FieldLabel(6));
    EXPECT_EQ(RightName(page, 15), FieldLabel(261));
    EXPECT_EQ(LeftName(page, 15), "") << "no field (65535)";
}

TEST_F(CustomRig, BothPagesLieOutTheirHeadingTitlesAndUnderlines)
{
    BootReady();
    struct Case {
        int16_t number;
        const XStringConstant* heading;
        const XStringConstant* left;
        const XStringConstant* right;
        int32_t listBottom, leftEnd, rightEnd;
    };
    for (const Case& c :
         {Case{kHome, &QVRStringsCustomizeHomeScreen, &QVRStringsLeftDisplayColumn, &QVRStringsRightDisplayColumn, 300,
               56, 451},
          Case{kDelivery, &QVRStringsConfigDelivSetup, &QVRStringsEditFields, &QVRStringsEditFields, 440, 90, 485}}) {
        CustomPage& page = Open(c.number);
        SCOPED_TRACE(c.number);
        EXPECT_EQ(Heading(page), Text(*c.heading));
        EXPECT_EQ(page.LR.Heading.OnGetBounds(), (XRect{220, 7, 580, 47}));
        EXPECT_EQ(page.LR.LeftArrow.OnGetBounds(), (XRect{205, 7, 235, 47}));
        EXPECT_EQ(page.LR.RightArrow.OnGetBounds(), (XRect{565, 6, 595, 46}));
        EXPECT_TRUE(page.LR.LeftArrow.OnGetVisible());
        EXPECT_EQ(page.LR.VerticalList.OnGetBounds(), (XRect{10, 55, 790, c.listBottom}));
        EXPECT_EQ(page.LR.KeyBar.OnGetBounds(), (XRect{0, 441, 800, 481}));
        EXPECT_EQ(Utf8(page.LeftColumnTitle.OnGetString()), Text(*c.left));
        EXPECT_EQ(Utf8(page.RightColumnTitle.OnGetString()), Text(*c.right));
        EXPECT_EQ(page.LeftColumnTitle.OnGetBounds(), (XRect{9, 90, 399, 120}));
        EXPECT_EQ(page.RightColumnTitle.OnGetBounds(), (XRect{404, 90, 764, 120}));
        EXPECT_EQ(page.HeadUnderlines[0].OnGetPoint2(), (XPoint{c.leftEnd, 148}));
        EXPECT_EQ(page.HeadUnderlines[2].OnGetPoint2(), (XPoint{c.rightEnd, 148}));
        // The page's colour over the engine's background, under the list;
        // the titles over the list.
        const int32_t background = page.LR.GetIndexOfView(&page.LR.Background);
        EXPECT_EQ(page.LR.GetIndexOfView(&page.PageColorRect), background + 3);
        EXPECT_LT(page.LR.GetIndexOfView(&page.PageColorRect), page.LR.GetIndexOfView(&page.LR.Heading));
        EXPECT_GT(page.LR.GetIndexOfView(&page.LeftColumnTitle), page.LR.GetIndexOfView(&page.LR.VerticalList));
        // F1-F3 carry their labels; F3 is the set-up menu's.
        EXPECT_EQ(Utf8(page.LR.Buttons[2].OnGetString()), Text(QVRStringsSetupMenu));
        EXPECT_FALSE(page.LR.Buttons[3].OnGetVisible());
        global->CloseModalScreen(&page);
        harness->RunPasses(2);
    }
}

// Drawn by the NLR part (its field made ordinary) the profile row carries
// the field's own label; lines whose field is not legally relevant are
// blank.
TEST_F(CustomRig, RowsOfFieldsThatAreNotLegallyRelevantAreTheNLRPartsOrBlank)
{
    BootReady();
    QVRFields::QVRField* profile = global->GetQVRField(QVRF_Profile);
    QVRFields::QVRField* slot = global->GetQVRField(QVRF_ProfileHomeField);
    const int8_t profileClass = profile->FieldSecurity;
    const int8_t slotClass = slot->FieldSecurity;
    profile->OnSetFieldSecurity(1);
    slot->OnSetFieldSecurity(1);
    CustomPage& page = Open(kHome);
    const std::string label = Utf8(RowView(page, 0).Label);
    const int32_t lineField = RowView(page, 4).FieldNum;
    const bool lineSplit = RowView(page, 4).IsSplitItem;
    const std::string lineLabel = Utf8(RowView(page, 4).LeftLabel);
    profile->OnSetFieldSecurity(profileClass);
    slot->OnSetFieldSecurity(slotClass);
    EXPECT_EQ(label, Utf8(profile->FieldLabel) + ":");
    EXPECT_EQ(lineField, -1);
    EXPECT_FALSE(lineSplit);
    EXPECT_EQ(lineLabel, "");
}

// ---- Opening ----

TEST_F(CustomRig, TheHomePageShowsTheRegistersProfileWhateverTheFieldObjectHeld)
{
    BootReady();
    QVRFields::QVRField* profile = global->GetQVRField(QVRF_Profile);
    profile->OnSetFieldValue(u"3");
    CustomPage& page = Open(kHome);
    EXPECT_EQ(Utf8(profile->FieldValue), std::to_string(kCustomProfile));
    EXPECT_EQ(Utf8(RowView(page, 0).ValueText.OnGetString()), Utf8(profile->ListItems[kCustomProfile]));
    // The delivery-setup page shows what the field object holds.
    profile->OnSetFieldValue(u"3");
    CustomPage& delivery = Open(kDelivery);
    EXPECT_EQ(Utf8(RowView(delivery, 0).ValueText.OnGetString()), Utf8(profile->ListItems[3]));
}

// A read of the profile that fails leaves what the field object held, as
// every failed read does, rather than a profile made of the empty text.
TEST_F(CustomRig, AProfileThatCannotBeReadLeavesTheFieldObjectsValue)
{
    BootReady();
    QVRFields::QVRField* profile = global->GetQVRField(QVRF_Profile);
    profile->OnSetFieldValue(u"3");
    MarkDamaged(SystemDataWM.Header, true);
    uint16_t rc = 0;
    (void)Read(QVRF_Profile, &rc);
    CustomPage& page = Open(kHome);
    const std::string held = Utf8(profile->FieldValue);
    const std::string shown = Utf8(RowView(page, 0).ValueText.OnGetString());
    MarkDamaged(SystemDataWM.Header, false);
    ASSERT_NE(rc, 0) << "the read fails";
    EXPECT_EQ(held, "3");
    EXPECT_EQ(shown, Utf8(profile->ListItems[3]));
}

// The home fields' check at opening: a slot holding the analog port's value
// that the register no longer offers is emptied (a board older than
// revision J has no analog port); in a fixed profile the slot keeps it;
// other slots are untouched.
struct CheckCase {
    const char* name;
    bool revisionJ;
    bool fixed;
    bool kept;
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class HomeFieldsCheck : public CustomRig, public ::testing::WithParamInterface<CheckCase> {
protected:
    void PrepareRecords() override
    {
        CustomRig::PrepareRecords();
        homeSlots.clear();
        ASSERT_EQ(SetRecord(QVRF_AnalogPortService, "11"), 0) << "a level sensor on the analog port";
        ASSERT_EQ(SetRecord(QVRF_ProfileHomeFieldIX, "7"), 0);
        ASSERT_EQ(SetRecord(QVRF_ProfileHomeField, std::to_string(QVRF_AnalogPortValueLive)), 0);
    }
};

TEST_P(HomeFieldsCheck, ASlotHoldingTheAnalogPortsValueIsEmptiedWhenNoLongerOffered)
{
    const CheckCase& c = GetParam();
    BootReady();
    device->IsBoardRevJOrHigher = c.revisionJ;
    ProfileFixed(c.fixed);
    CustomPage& page = Open(kHome);
    const std::string held = Slot(QVRF_ProfileHomeFieldIX, 7, QVRF_ProfileHomeField);
    const std::string other = Slot(QVRF_ProfileHomeFieldIX, 0, QVRF_ProfileHomeField);
    const std::string empty = Slot(QVRF_ProfileHomeFieldIX, 1, QVRF_ProfileHomeField);
    ProfileFixed(false);
    EXPECT_EQ(held, c.kept ? std::to_string(QVRF_AnalogPortValueLive) : empty);
    EXPECT_EQ(other, "20");
    harness->RunPasses(3);
    EXPECT_EQ(RightName(page, 5), c.kept ? FieldLabel(QVRF_AnalogPortValueLive) : "");
}

INSTANTIATE_TEST_SUITE_P(Table, HomeFieldsCheck,
                         ::testing::Values(CheckCase{"RevisionJKeepsIt", true, false, true},
                                           CheckCase{"RevisionHEmptiesIt", false, false, false},
                                           CheckCase{"AFixedProfileKeepsIt", false, true, true}),
                         [](const auto& param) { return std::string(param.param.name); });

// ---- The selection ----

// Down runs the profile row, the left lines, the right lines and back to
// the profile row; Up the other way; the title rows are passed over.
TEST_F(CustomRig, UpAndDownWalkTheProfileTheLeftHalvesAndTheRightHalves)
{
    BootSealOpen();
    for (int16_t number : {kHome, kDelivery}) {
        CustomPage& page = Open(number);
        SCOPED_TRACE(number);
        const int32_t lines = page.Sizes().lines;
        std::vector<int32_t> expected;
        for (int32_t p = 4; p < 4 + 2 * lines; ++p)
            expected.push_back(p);
        expected.push_back(0);
        std::vector<int32_t> walked;
        for (size_t k = 0; k < expected.size(); ++k) {
            Press("Down");
            walked.push_back(page.ListItem);
            const int32_t row = Selected(page);
            EXPECT_EQ(row, page.Sizes().rowOf(page.ListItem));
            if (page.ListItem >= 4) {
                const bool left = page.ListItem < 4 + lines;
                Widgets::LRListItem& line = RowView(page, row);
                EXPECT_EQ(line.IsLeftSplitItemSelected, left) << page.ListItem;
                EXPECT_EQ(line.IsRightSplitItemSelected, !left) << page.ListItem;
                EXPECT_EQ(line.LeftBlueRectangle.OnGetVisible(), left) << page.ListItem;
                EXPECT_EQ(line.RightBlueRectangle.OnGetVisible(), !left) << page.ListItem;
            }
        }
        EXPECT_EQ(walked, expected);
        std::vector<int32_t> back;
        for (size_t k = 0; k < expected.size(); ++k) {
            Press("Up");
            back.push_back(page.ListItem);
        }
        std::vector<int32_t> reversed(expected.rbegin() + 1, expected.rend());
        reversed.push_back(0);
        EXPECT_EQ(back, reversed);
        global->CloseModalScreen(&page);
        harness->RunPasses(2);
    }
}

// With no line that may be edited one Down passes every position: on the
// profile row again when it may be edited (level 3, a fixed profile), and
// also when it may not (level 1), on both pages (the delivery-setup page's
// 28 positions included).
struct StayCase {
    const char* name;
    int16_t number;
    bool sealOpen;
    bool fixed;
    const char* key;
};

void PrintTo(const StayCase& c, std::ostream* os) { *os << c.name; }

class NothingToEdit : public CustomRig, public ::testing::WithParamInterface<StayCase> { };

TEST_P(NothingToEdit, OnePressComesBackToTheProfileRow)
{
    const StayCase& c = GetParam();
    if (c.sealOpen) {
        BootSealOpen();
    } else {
        BootReady();
    }
    ASSERT_FALSE(HasFatalFailure());
    if (c.fixed) {
        ASSERT_EQ(Write(QVRF_Profile, std::to_string(kFixedProfile)), 0);
    }
    CustomPage& page = Open(c.number);
    Press(c.key);
    EXPECT_EQ(page.ListItem, 0);
    EXPECT_EQ(Selected(page), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, NothingToEdit,
                         ::testing::Values(StayCase{"HomeSealClosedDown", kHome, false, false, "Down"},
                                           StayCase{"HomeSealClosedUp", kHome, false, false, "Up"},
                                           StayCase{"HomeFixedProfileDown", kHome, true, true, "Down"},
                                           StayCase{"DeliverySealClosedDown", kDelivery, false, false, "Down"},
                                           StayCase{"DeliverySealClosedUp", kDelivery, false, false, "Up"},
                                           StayCase{"DeliveryFixedProfileDown", kDelivery, true, true, "Down"}),
                         [](const auto& param) { return std::string(param.param.name); });

// ---- Ok ----

struct OkCase {
    const char* name;
    int16_t number;
    int32_t position;
    int slot;
};

void PrintTo(const OkCase& c, std::ostream* os) { *os << c.name; }

class OkOnASlot : public CustomRig, public ::testing::WithParamInterface<OkCase> { };

TEST_P(OkOnASlot, WritesTheSlotsNumberAndOpensItsEditor)
{
    const OkCase& c = GetParam();
    BootSealOpen();
    CustomPage& page = Open(c.number);
    const int32_t indexField = page.Sizes().slotIndexField;
    Select(page, c.position);
    Press("Ok");
    EXPECT_EQ(Record(uint16_t(indexField)), std::to_string(c.slot));
    EXPECT_EQ(Shown(indexField), std::to_string(c.slot));
    EXPECT_EQ(ListEditorField(), indexField) << TopName();
    EXPECT_NE(ListEditor(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Table, OkOnASlot,
                         ::testing::Values(OkCase{"HomeRightLineOne", kHome, 10, 6},
                                           OkCase{"HomeLeftLineSix", kHome, 9, 5},
                                           OkCase{"HomeLeftLineOne", kHome, 4, 0},
                                           OkCase{"HomeRightLineSix", kHome, 15, 11},
                                           OkCase{"DeliveryRightLineOne", kDelivery, 16, 12},
                                           OkCase{"DeliveryRightLineTwelve", kDelivery, 27, 23},
                                           OkCase{"DeliveryLeftLineTwelve", kDelivery, 15, 11}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(CustomRig, TheEditorsChoiceLandsInTheSlotAndOnTheReadyScreensHomeArea)
{
    BootSealOpen();
    CustomPage& page = Open(kHome);
    Select(page, 10);
    Press("Ok");
    ASSERT_NE(ListEditor(), nullptr) << TopName();
    Choose(FieldLabel(QVRF_GrossQty));
    ASSERT_EQ(Top(), &page) << TopName();
    EXPECT_EQ(Slot(QVRF_ProfileHomeFieldIX, 6, QVRF_ProfileHomeField), std::to_string(QVRF_GrossQty));
    EXPECT_EQ(Slot(QVRF_ProfileHomeFieldIX, 0, QVRF_ProfileHomeField), "20") << "the other half of line 1";
    ASSERT_TRUE(RunUntil([&] { return RightName(page, 4) == FieldLabel(QVRF_GrossQty); }, 20)) << RightName(page, 4);
    EXPECT_EQ(LeftName(page, 4), FieldLabel(20));
    // Home (the seal closed): the ready screen's slot 6 shows it.
    SetDeliveryStatus(0);
    Press("F1");
    ASSERT_EQ(Stack(), StackWith({}));
    Screens::DetailedPumpAndPrint& ready = Ready();
    const Widgets::QVRTextField& lr = ready.LR.Label[6];
    const Widgets::QVRTextField& nlr = ready.NLR.Label[6];
    const Widgets::QVRTextField& shown = lr.QVRField == QVRF_GrossQty ? lr : nlr;
    EXPECT_EQ(shown.QVRField, QVRF_GrossQty);
    EXPECT_TRUE(shown.OnGetVisible());
    // The home area writes its labels in capitals.
    EXPECT_EQ(Utf8(EwStringToUpper(shown.OnGetString())),
              Utf8(EwStringToUpper(EwNewStringUtf8(FieldLabel(QVRF_GrossQty)))));
}

TEST_F(CustomRig, TheDeliverySetupEditorsChoiceLandsInTheSlot)
{
    BootSealOpen();
    CustomPage& page = Open(kDelivery);
    Select(page, 27);
    Press("Ok");
    ASSERT_NE(ListEditor(), nullptr) << TopName();
    Choose(FieldLabel(QVRF_ProductNumber));
    ASSERT_EQ(Top(), &page) << TopName();
    EXPECT_EQ(Slot(QVRF_ProfileSetupFieldIX, 23, QVRF_ProfileSetupField), std::to_string(QVRF_ProductNumber));
    ASSERT_TRUE(RunUntil([&] { return RightName(page, 15) == FieldLabel(QVRF_ProductNumber); }, 20));
}

// A write the register refuses (the profile's record found damaged) is the
// editor's to show; the slot keeps its field.
TEST_F(CustomRig, ARefusedChoiceIsShownByTheEditorAndChangesNothing)
{
    BootSealOpen();
    CustomPage& page = Open(kHome);
    Select(page, 10);
    Press("Ok");
    ASSERT_NE(ListEditor(), nullptr) << TopName();
    MarkDamaged(Profile.Header, true);
    Choose(FieldLabel(QVRF_GrossQty));
    const std::string top = TopName();
    Widgets::FieldListScreen* editor = ListEditor();
    const std::string error = editor ? Utf8(editor->ErrorMessage.OnGetString()) : "";
    MarkDamaged(Profile.Header, false);
    EXPECT_EQ(top, "FieldListScreen") << "the editor stays with its error";
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Slot(QVRF_ProfileHomeFieldIX, 6, QVRF_ProfileHomeField), "5");
    EXPECT_EQ(RightName(page, 4), FieldLabel(5));
}

// In a fixed profile, or below level 3, Ok on a line only selects the slot;
// the lines are grey.
struct NoEditCase {
    const char* name;
    bool sealOpen;
    bool fixed;
};

void PrintTo(const NoEditCase& c, std::ostream* os) { *os << c.name; }

class SlotsLocked : public CustomRig, public ::testing::WithParamInterface<NoEditCase> { };

TEST_P(SlotsLocked, OkOnALineOnlyWritesTheSlotsNumber)
{
    const NoEditCase& c = GetParam();
    if (c.sealOpen) {
        BootSealOpen();
    } else {
        BootReady();
    }
    ASSERT_FALSE(HasFatalFailure());
    if (c.fixed) {
        ASSERT_EQ(Write(QVRF_Profile, std::to_string(kFixedProfile)), 0);
    }
    for (int16_t number : {kHome, kDelivery}) {
        CustomPage& page = Open(number);
        SCOPED_TRACE(number);
        const int32_t position = number == kHome ? 11 : 20;
        Select(page, position);
        harness->RunPasses(2);
        Press("Ok");
        EXPECT_EQ(Top(), &page) << TopName();
        EXPECT_EQ(Record(uint16_t(page.Sizes().slotIndexField)), std::to_string(position - 4));
        const XColor grey = EwGetVariantOf(QVRResources::ColorDataTextDisabled);
        Widgets::LRListItem& line = RowView(page, page.Sizes().rowOf(position));
        EXPECT_EQ(line.LeftFieldName.OnGetColor(), grey);
        EXPECT_EQ(line.RightFieldName.OnGetColor(), grey);
        EXPECT_FALSE(line.RightBlueRectangle.OnGetVisible());
        global->CloseModalScreen(&page);
        harness->RunPasses(2);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SlotsLocked,
                         ::testing::Values(NoEditCase{"FixedProfile", true, true},
                                           NoEditCase{"SealClosed", false, false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(CustomRig, OkOnTheProfileRowEditsTheProfileAndOnTheTitleRowsDoesNothing)
{
    BootSealOpen();
    CustomPage& page = Open(kHome);
    Select(page, 2);
    Press("Ok");
    EXPECT_EQ(Top(), &page) << TopName();
    Select(page, 0);
    Press("Ok");
    EXPECT_EQ(ListEditorField(), QVRF_Profile) << TopName();
}

// Another profile: every line shows that profile's slots, without
// reopening the page.
TEST_F(CustomRig, AnotherProfileRedrawsEveryLine)
{
    BootSealOpen();
    CustomPage& page = Open(kHome);
    ASSERT_EQ(RightName(page, 4), FieldLabel(5));
    ASSERT_EQ(Write(QVRF_Profile, std::to_string(kFixedProfile)), 0);
    harness->RunPasses(3);
    for (int32_t n = 1; n <= 6; ++n) {
        EXPECT_EQ(LeftName(page, n + 3), "") << n;
        EXPECT_EQ(RightName(page, n + 3), FieldLabel(kFixedRightColumn[size_t(n - 1)])) << n;
    }
    EXPECT_EQ(Utf8(RowView(page, 0).ValueText.OnGetString()),
              Utf8(global->GetQVRField(QVRF_Profile)->ListItems[kFixedProfile]));
}

// ---- Neighbours ----

TEST_F(CustomRig, LeftAndRightSwapTheTwoPagesAndF3ReturnsBelow)
{
    BootReady();
    Open(kHome);
    const std::vector<std::string> below = StackWith({});
    for (const char* key : {"Right", "Right", "Left", "Left"}) {
        const std::string before = TopName();
        Press(key);
        EXPECT_NE(TopName(), before) << key;
        EXPECT_EQ(Stack().size(), below.size() + 1) << "each swap closes the page it leaves";
    }
    EXPECT_EQ(TopName(), "CustomHomeScreen");
    Press("Left");
    ASSERT_EQ(TopName(), "CustomDeliveryScreen");
    // The home page made again reads the register's profile afresh.
    global->GetQVRField(QVRF_Profile)->OnSetFieldValue(u"4");
    Press("Right");
    ASSERT_EQ(TopName(), "CustomHomeScreen");
    EXPECT_EQ(Shown(QVRF_Profile), std::to_string(kCustomProfile));
    EXPECT_EQ(Application::ScreenTable::NumberOf(Top()), kHome);
    Press("F3");
    EXPECT_EQ(Stack(), below);
}

// ---- Focus and the lock observer ----

// No field is made live and no full read asked; a delivery open at the
// focus does not close the page, its next change does.
TEST_F(CustomRig, TheFocusLeavesTheFieldsAsTheyAreAndWaitsForTheNextDeliveryChange)
{
    BootReady();
    SetDeliveryStatus(0x2);
    ASSERT_EQ(Stack().front(), "DetailedPumpAndPrint");
    const size_t depth = Stack().size();
    QVRFields::QVRField* sale = global->GetQVRField(QVRF_SaleNumber);
    sale->OnSetIsActive(true);
    device->OnSetScreenUpdateNeeded(false);
    CustomPage& page = Open(kDelivery);
    EXPECT_EQ(page.Observers.Count(), 6);
    EXPECT_TRUE(sale->IsActive) << "a field the screen below made live stays so";
    EXPECT_FALSE(device->ScreenUpdateNeeded);
    EXPECT_EQ(Top(), &page) << "a delivery open at the focus leaves the page";
    SetDeliveryStatus(0x2 | 0x4000);
    EXPECT_EQ(Stack().size(), depth) << ::testing::PrintToString(Stack());
    EXPECT_EQ(Stack().back().find("Custom"), std::string::npos);
}

// The seal closing greys the lines at once; a profile that became fixed
// while a line was selected moves the selection to the profile row at the
// next lock update.
TEST_F(CustomRig, TheLockObserverRegreysTheLinesAndKeepsTheSelectionEditable)
{
    BootSealOpen();
    CustomPage& page = Open(kHome);
    Press("Up");
    ASSERT_EQ(page.ListItem, 15);
    Widgets::LRListItem& line = RowView(page, 9);
    ASSERT_TRUE(line.RightBlueRectangle.OnGetVisible());
    ASSERT_EQ(Write(QVRF_Profile, std::to_string(kFixedProfile)), 0);
    SetDeliveryStatus(REG_CALIBRATION_MODE | 0x4000);
    EXPECT_EQ(Selected(page), 0);
    EXPECT_EQ(page.ListItem, 0) << "the logical selection follows the list to the profile row";
    EXPECT_FALSE(line.RightBlueRectangle.OnGetVisible());
    ASSERT_EQ(Write(QVRF_Profile, std::to_string(kCustomProfile)), 0);
    Press("Up");
    ASSERT_EQ(page.ListItem, 15);
    ASSERT_TRUE(line.RightBlueRectangle.OnGetVisible());
    SetDeliveryStatus(0);
    ASSERT_LT(device->SystemSecurity, 3);
    EXPECT_FALSE(line.RightBlueRectangle.OnGetVisible());
    EXPECT_EQ(line.RightFieldName.OnGetColor(), EwGetVariantOf(QVRResources::ColorDataTextDisabled));
}

}  // namespace
}  // namespace guitest
