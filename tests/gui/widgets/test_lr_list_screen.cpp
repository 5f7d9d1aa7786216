// A legally relevant list screen of field rows (lr_test_screen.h) on the rig
// (gui_rig.h), driven by keys: which rows the operator may select and edit at
// each security level, as the register computes the level from the seal, the
// user lock and the factory key; how the rows are coloured and highlighted;
// and which fields the screen and its rows keep polled, with the values the
// board simulator gives.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "fields/access/register_product_accessors.h"
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/global/qvr_resources.h"
#include "tests/gui/global/gui_rig.h"
#include "tests/gui/widgets/lr_test_screen.h"

namespace guitest {
namespace {

using Widgets::LRListItem;

// Fields by the level they need (their class in the field catalogue).
// Low power mode may be edited at every level (a rule of its own).
constexpr int32_t kAnyLevel = QVRF_EnableLowPowerMode;
constexpr int32_t kLevel1 = QVRF_SecondaryUnitMultiplier;
constexpr int32_t kLevel1b = QVRF_ProductName;
constexpr int32_t kLevel2 = QVRF_PulseOutputEdge;
constexpr int32_t kLevel3 = QVRF_TemperatureUOM;
constexpr int32_t kLevel4 = QVRF_R128_6;
constexpr int32_t kNever = QVRF_SupplyVoltage;  // class 9, read from the board

std::string Hex(XColor c) { return Views::DescribeColor(c); }
const std::string kWhite = "#FFFFFFFF";

class LRListScreen : public GuiRig {
protected:
    void SetUp() override
    {
        GuiRig::SetUp();
        if (HasFatalFailure())
            return;
        Boot();
        if (HasFatalFailure())
            return;
        screen = EwNewObject<LRTestScreen>();
        ASSERT_EQ(global->GetQVRField(kLevel1)->FieldSecurity, 1) << "the catalogue's classes changed";
        ASSERT_EQ(global->GetQVRField(kLevel2)->FieldSecurity, 2);
        ASSERT_EQ(global->GetQVRField(kLevel3)->FieldSecurity, 3);
        ASSERT_EQ(global->GetQVRField(kLevel4)->FieldSecurity, 4);
        ASSERT_EQ(global->GetQVRField(kNever)->FieldSecurity, 9);
        ASSERT_EQ(global->GetQVRField(kAnyLevel)->FieldSecurity, 1);
    }

    void TearDown() override
    {
        screen = nullptr;
        GuiRig::TearDown();
    }

    // The screen with these items, loaded as the modal group (which
    // activates it).
    void Show(std::vector<LRItem> items)
    {
        screen->SetItems(std::move(items));
        ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), screen.get()));
        harness->RunPasses(2);
        ASSERT_EQ(screen->activations, 1);
    }

    // What the tree shows of an item's row: highlighted, the label's colour.
    struct Look {
        bool lit = false;
        std::string text;
        bool operator==(const Look& o) const { return lit == o.lit && text == o.text; }
        friend void PrintTo(const Look& l, std::ostream* os) { *os << (l.lit ? "lit, " : "unlit, ") << l.text; }
    };
    Look LookOf(int32_t item)
    {
        LRListItem* row = screen->Row(item);
        EXPECT_NE(row, nullptr) << "item " << item << " is not shown";
        if (!row)
            return {};
        return {GuiTest::InspectView(row->BlueRectangle).visible, Hex(GuiTest::InspectView(row->LabelText).color)};
    }
    static std::string Main() { return Hex(EwGetVariantOf(QVRResources::ColorMainText)); }
    static std::string Grey() { return Hex(EwGetVariantOf(QVRResources::ColorDataTextDisabled)); }
    static Look Selected() { return {true, kWhite}; }
    static Look Normal() { return {false, Main()}; }
    static Look Greyed() { return {false, Grey()}; }

    // The selection after each key of a script of single keys.
    std::vector<int32_t> Walk(const std::vector<std::string>& keys)
    {
        std::vector<int32_t> seen;
        for (const std::string& key : keys) {
            EXPECT_TRUE(harness->RunKeyScript(key + " pass:2"));
            seen.push_back(screen->Selected());
        }
        return seen;
    }

    XPtr<LRTestScreen> screen;
};

std::vector<std::string> Keys(const std::string& key, int n) { return std::vector<std::string>(size_t(n), key); }

// ---- Edit rights ----

// Rows of every class, walked with Down and back with Up at each level: the
// selection stops only on the rows the level may edit, which are lit when
// selected and in the main colour otherwise; the others are grey.
TEST_F(LRListScreen, KeysWalkTheEditableRowsOfEachLevel)
{
    Show({{-1, "Settings", LRItem::Label},
          {kAnyLevel, "Low power"},
          {kLevel1, "Aux multiplier"},
          {kLevel2, "Pulse edge"},
          {kLevel3, "Temperature scale"},
          {kLevel4, "R128.6"},
          {kNever, "Supply voltage"},
          {kLevel1b, "Descriptor"}});
    struct Case {
        int8_t level;
        std::vector<int32_t> down, up;  // the selection after each key
    };
    for (const Case& c : {Case{1, {2, 7, 7, 7}, {2, 1, 1, 1}}, Case{2, {2, 3, 7, 7}, {3, 2, 1, 1}},
                          Case{3, {2, 3, 4, 7}, {4, 3, 2, 1}}, Case{4, {2, 3, 4, 5}, {4, 3, 2, 1}}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        SecurityLevel(c.level, c.level >= 3, FieldChecks::Keep);
        if (HasFatalFailure())
            return;
        screen->List.OnSetSelectedItem(1);
        harness->RunPasses(2);
        EXPECT_EQ(Walk(Keys("Down", 4)), c.down);
        const int32_t last = screen->Selected();
        for (int32_t item = 1; item < 8; ++item) {
            SCOPED_TRACE("item " + std::to_string(item));
            const int32_t needed = global->GetQVRField(screen->Row(item)->FieldNum)->FieldSecurity;
            const bool editable = needed <= c.level;
            EXPECT_EQ(LookOf(item), item == last ? Selected() : editable ? Normal() : Greyed());
        }
        // The label row is never lit nor grey.
        EXPECT_EQ(LookOf(0), Normal());
        EXPECT_EQ(Walk(Keys("Up", 4)), c.up);
    }
}

// The rows observe the level: a change greys and lights them again in the
// next passes, without the screen doing anything; the screen's update then
// moves the selection off a row that may no longer be edited.
TEST_F(LRListScreen, ALevelChangeRegreysAtOnceAndTheUpdateMovesTheSelection)
{
    Show({{-1, "Settings", LRItem::Label},
          {kLevel3, "Temperature scale"},
          {kLevel1, "Aux multiplier"},
          {kLevel2, "Pulse edge"}});
    SecurityLevel(3, FieldChecks::Keep);
    ASSERT_TRUE(harness->RunKeyScript("Down pass:2"));
    ASSERT_EQ(screen->Selected(), 1);
    EXPECT_EQ(LookOf(1), Selected());
    EXPECT_EQ(LookOf(3), Normal());

    // The seal closed: level 1.
    SecurityLevel(1, FieldChecks::Keep);
    EXPECT_EQ(screen->Selected(), 1) << "the rows alone do not move the selection";
    EXPECT_EQ(LookOf(1), Greyed());
    EXPECT_EQ(LookOf(2), Normal());
    EXPECT_EQ(LookOf(3), Greyed());
    screen->UpdateList();
    harness->RunPasses(2);
    EXPECT_EQ(screen->Selected(), 2);
    EXPECT_EQ(LookOf(2), Selected());
    EXPECT_EQ(LookOf(1), Greyed());

    // Open again: the rows follow; the update leaves an editable selection.
    SecurityLevel(3, FieldChecks::Keep);
    EXPECT_EQ(LookOf(1), Normal());
    EXPECT_EQ(LookOf(3), Normal());
    screen->UpdateList();
    harness->RunPasses(2);
    EXPECT_EQ(screen->Selected(), 2);
}

// Header lines 11 and 12 are edited only in calibration mode, whatever the
// level allows of the other lines.
TEST_F(LRListScreen, HeaderLinesElevenAndTwelveOnlyInCalibrationMode)
{
    Show({{kAnyLevel, "Low power"},
          {QVRF_TicketHeader, "7:"},
          {QVRF_TicketHeader, "11:"},
          {QVRF_TicketHeader, "12:"},
          {kLevel1, "Aux multiplier"}});
    // The seal open: every line.
    SecurityLevel(3, FieldChecks::Keep);
    ASSERT_NE(device->DeliveryStatus & REG_CALIBRATION_MODE, 0u);
    screen->List.OnSetSelectedItem(0);
    EXPECT_EQ(Walk(Keys("Down", 4)), (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(LookOf(2), Normal());
    EXPECT_EQ(LookOf(3), Normal());
    // Sealed with the user lock open: line 7 still, 11 and 12 not.
    SecurityLevel(2, FieldChecks::Keep);
    ASSERT_EQ(device->DeliveryStatus & REG_CALIBRATION_MODE, 0u);
    screen->List.OnSetSelectedItem(0);
    EXPECT_EQ(Walk(Keys("Down", 3)), (std::vector<int32_t>{1, 4, 4}));
    EXPECT_EQ(LookOf(1), Normal());
    EXPECT_EQ(LookOf(2), Greyed());
    EXPECT_EQ(LookOf(3), Greyed());
}

// The analog inputs' rows are grey while their port has no service, but for
// the port names; with a service they follow the level.
TEST_F(LRListScreen, AnalogRowsAreGreyWhileTheirPortHasNoService)
{
    Show({{kAnyLevel, "Low power"},
          {QVRF_AnalogTriggerActivate, "Activate"},
          {QVRF_AnalogPortName, "Name"},
          {GUIF_PsuedoAnalogTrigger, "Trigger"},
          {QVRF_SDXAnalogTriggerActivate, "Sensor trigger"},
          {QVRF_SDXAnalogPortName, "Sensor name"}});
    // Calibration mode, where the trigger may be edited at all.
    SecurityLevel(3, FieldChecks::Keep);
    ASSERT_EQ(Shown(QVRF_AnalogPortService), "0");
    ASSERT_EQ(Shown(QVRF_SDXAnalogPortService), "0");
    screen->List.OnSetSelectedItem(0);
    EXPECT_EQ(Walk(Keys("Down", 3)), (std::vector<int32_t>{2, 5, 5}));
    EXPECT_EQ(LookOf(1), Greyed());
    EXPECT_EQ(LookOf(3), Greyed());
    EXPECT_EQ(LookOf(4), Greyed());
    EXPECT_EQ(LookOf(2), Normal());

    // A service on the I/O board's port: its rows may be edited, the sensor
    // board's still not.
    global->GetQVRField(QVRF_AnalogPortService)->OnSetFieldValue(u"8");
    (void)global->FindFirstEditableListItem(&screen->List);
    harness->RunPasses(2);
    screen->List.OnSetSelectedItem(0);
    EXPECT_EQ(Walk(Keys("Down", 5)), (std::vector<int32_t>{1, 2, 3, 5, 5}));
    EXPECT_EQ(LookOf(1), Normal());
    EXPECT_EQ(LookOf(4), Greyed());
}

// A split row lights the selected side only; moved off, both sides are
// plain.
TEST_F(LRListScreen, ASplitRowLightsOneSide)
{
    for (bool right : {false, true}) {
        SCOPED_TRACE(right ? "right" : "left");
        XPtr<LRTestScreen> fresh = EwNewObject<LRTestScreen>();
        screen = fresh;
        LRItem split{kLevel1, "Aux|Multiplier", LRItem::Split};
        split.right = right;
        Show({{kAnyLevel, "Low power"}, split, {kAnyLevel, "Low power"}});
        SecurityLevel(1, FieldChecks::Keep);
        screen->List.OnSetSelectedItem(0);
        ASSERT_TRUE(harness->RunKeyScript("Down pass:2"));
        ASSERT_EQ(screen->Selected(), 1);
        LRListItem* row = screen->Row(1);
        auto lit = [&](Core::View& v) { return GuiTest::InspectView(v).visible; };
        auto colour = [&](Core::View& v) { return Hex(GuiTest::InspectView(v).color); };
        EXPECT_EQ(lit(row->LeftBlueRectangle), !right);
        EXPECT_EQ(lit(row->RightBlueRectangle), right);
        EXPECT_FALSE(lit(row->BlueRectangle));
        EXPECT_FALSE(lit(row->ValueText));
        EXPECT_EQ(colour(row->LeftValueText), right ? Main() : kWhite);
        EXPECT_EQ(colour(row->LeftLabelText), right ? Main() : kWhite);
        EXPECT_EQ(colour(row->RightValueText), right ? kWhite : Main());
        EXPECT_EQ(colour(row->RightLabelText), right ? kWhite : Main());
        ASSERT_TRUE(harness->RunKeyScript("Down pass:2"));
        ASSERT_EQ(screen->Selected(), 2);
        EXPECT_FALSE(lit(row->LeftBlueRectangle));
        EXPECT_FALSE(lit(row->RightBlueRectangle));
        EXPECT_EQ(colour(row->LeftValueText), Main());
        EXPECT_EQ(colour(row->RightValueText), Main());
        global->CloseModalScreen(screen.get());
        harness->RunPasses(2);
    }
}

// A menu row is lit when selected whatever its field allows; a check-box
// row's boxes are enabled only while its field may be edited.
TEST_F(LRListScreen, MenuRowsAlwaysLightAndCheckBoxesFollowTheRights)
{
    Show({{kNever, "Menu", LRItem::Menu},
          {-1, "Menu without a field", LRItem::Menu},
          {kLevel3, "Boxes", LRItem::Check},
          {kLevel1, "Boxes", LRItem::Check}});
    for (int8_t level : {1, 3}) {
        SCOPED_TRACE("level " + std::to_string(level));
        SecurityLevel(level, FieldChecks::Keep);
        for (int32_t item : {0, 1}) {
            screen->List.OnSetSelectedItem(item);
            harness->RunPasses(2);
            EXPECT_EQ(LookOf(item), Selected()) << item;
        }
        screen->List.OnSetSelectedItem(3);
        harness->RunPasses(2);
        EXPECT_EQ(LookOf(0), Normal());
        EXPECT_EQ(LookOf(3), Selected());
        EXPECT_TRUE(GuiTest::InspectView(screen->Row(3)->LeftCheckBox).enabled);
        EXPECT_EQ(GuiTest::InspectView(screen->Row(2)->LeftCheckBox).enabled, level >= 3);
        EXPECT_EQ(GuiTest::InspectView(screen->Row(2)->RightCheckBox).enabled, level >= 3);
        EXPECT_EQ(LookOf(2), level >= 3 ? Normal() : Greyed());
    }
}

// With no row the level may edit, keys and the update leave the selection
// where it is.
TEST_F(LRListScreen, AListWithoutAnEditableRowKeepsItsSelection)
{
    Show({{-1, "Settings", LRItem::Label}, {kNever, "Supply voltage"}, {kLevel4, "R128.6"}, {kLevel3, "Scale"}});
    SecurityLevel(1, FieldChecks::Keep);
    screen->List.OnSetSelectedItem(2);
    harness->RunPasses(2);
    EXPECT_EQ(Walk({"Down", "Up", "Up", "Down"}), (std::vector<int32_t>{2, 2, 2, 2}));
    screen->UpdateList();
    harness->RunPasses(2);
    EXPECT_EQ(screen->Selected(), 2);
    EXPECT_EQ(LookOf(2), Greyed());
}

// ---- Polling ----

// Item 2 shows R100.0 and item 20, below the 16 items shown, R128.6; both
// are read from the board at each read.
class LRListPolling : public LRListScreen {
protected:
    // The seal open, as the cleared records leave it (the rig closes it):
    // the register at level 3, where R128.6 may not be edited.
    void PrepareRecords() override
    {
        LRListScreen::PrepareRecords();
        SetBoardWords([](IOBoardDataRWStructure& w) { w.registerState |= REG_CALIBRATION_MODE; });
    }
    void SetUp() override
    {
        LRListScreen::SetUp();
        if (HasFatalFailure())
            return;
        AttachBoard();
        if (HasFatalFailure())
            return;
        std::vector<LRItem> items(24, LRItem{-1, "Label", LRItem::Label});
        items[2] = {QVRF_R100_0, "R100.0"};
        items[20] = {kLevel4, "R128.6"};
        Show(items);
        ASSERT_EQ(screen->Row(20), nullptr);
        // The first poll with the board on line reads again every field that
        // held an error (the board was off line at the boot).
        Poll();
        harness->RunPasses(2);
        ASSERT_EQ(Shown(QVRF_R128_6).find("Error"), std::string::npos) << Shown(QVRF_R128_6);
    }

    // How often the register has asked the board for a field.
    size_t Asked(int32_t field) { return board->select("select(.field == " + std::to_string(field) + ")").size(); }
    std::string ValueShown(int32_t item)
    {
        LRListItem* row = screen->Row(item);
        return row ? GuiTest::InspectView(row->ValueText).text : std::string("(not shown)");
    }
    // New values on the board, and one poll.
    void BoardValues(const std::string& r100, const std::string& r128)
    {
        ASSERT_EQ(board->command("set 75 " + r100), "ok");
        ASSERT_EQ(board->command("set 76 " + r128), "ok");
        Poll();
        harness->RunPasses(2);
    }
    // Item 20 scrolled into view, item 2 out of it.
    void ScrollDown()
    {
        screen->List.EnsureVisible(20);
        harness->RunPasses(2);
        ASSERT_EQ(screen->Row(2), nullptr);
        ASSERT_NE(screen->Row(20), nullptr);
    }
};

// The screen's activation marks the fields of the rows shown, and the poll
// brings what the board has into them, also while a row is selected; a row
// not shown is not polled.
TEST_F(LRListPolling, ABoardValueReachesTheShownRowsOnly)
{
    const size_t r128 = Asked(QVRF_R128_6);
    BoardValues("113.5", "141.5");
    EXPECT_NE(ValueShown(2).find("113.5"), std::string::npos) << ValueShown(2);
    EXPECT_EQ(Asked(QVRF_R128_6), r128) << "a row never shown is polled";
    EXPECT_EQ(Shown(QVRF_R128_6).find("141.5"), std::string::npos);

    screen->List.OnSetSelectedItem(2);
    harness->RunPasses(2);
    BoardValues("112.5", "140.5");
    EXPECT_NE(ValueShown(2).find("112.5"), std::string::npos) << ValueShown(2);
    EXPECT_EQ(Asked(QVRF_R128_6), r128);
}

// A row scrolled out of view lets go of its field's polling.
TEST_F(LRListPolling, ARowScrolledOutIsNotPolled)
{
    ScrollDown();
    const size_t r100 = Asked(QVRF_R100_0);
    BoardValues("113.5", "141.5");
    EXPECT_EQ(Asked(QVRF_R100_0), r100) << "a row scrolled out is still polled";
}

// A row scrolled into view polls its field and is coloured for it (R128.6
// may not be edited below level 4).
TEST_F(LRListPolling, ARowScrolledInIsPolledAndColouredForItsField)
{
    ScrollDown();
    BoardValues("113.5", "142.5");
    EXPECT_NE(ValueShown(20).find("142.5"), std::string::npos) << ValueShown(20);
    ASSERT_EQ(device->SystemSecurity, 3);
    EXPECT_EQ(LookOf(20), Greyed());
}

// After the screen's deactivation no field is polled.
TEST_F(LRListPolling, AfterTheDeactivationNothingIsPolled)
{
    screen->Deactivate();
    const size_t r100 = Asked(QVRF_R100_0);
    BoardValues("113.5", "141.5");
    EXPECT_EQ(Asked(QVRF_R100_0), r100);
    EXPECT_EQ(ValueShown(2).find("113.5"), std::string::npos) << ValueShown(2);
}

// The analog inputs' fields are read through their index fields: the
// screen's activation leaves them unmarked (the rest of the list marked).
TEST_F(LRListScreen, ActivationLeavesTheAnalogInputsFieldsUnmarked)
{
    const std::vector<int32_t> indexed = {310, 311, 317, 325, 329, 334, 340, 348};
    std::vector<LRItem> items;
    for (int32_t n : indexed)
        items.push_back({n, "Analog"});
    items.push_back({kLevel1, "Aux multiplier"});
    items.push_back({QVRF_AnalogPortService, "Service"});
    Show(items);
    for (int32_t n : indexed)
        global->GetQVRField(n)->OnSetIsActive(false);
    global->GetQVRField(kLevel1)->OnSetIsActive(false);
    global->GetQVRField(QVRF_AnalogPortService)->OnSetIsActive(false);
    screen->Activate();
    for (int32_t n : indexed)
        EXPECT_FALSE(global->GetQVRField(n)->IsActive) << n;
    EXPECT_TRUE(global->GetQVRField(kLevel1)->IsActive);
    EXPECT_TRUE(global->GetQVRField(QVRF_AnalogPortService)->IsActive);
}

// A row switches the polling of its field with the focusable state; the
// sensor board's port name is switched off but never on.
TEST_F(LRListScreen, ARowOfTheSensorPortNameIsNeverMadeActive)
{
    Show({{QVRF_SDXAnalogPortName, "Sensor name"}, {kLevel1, "Aux multiplier"}});
    for (int32_t item : {0, 1}) {
        SCOPED_TRACE(item);
        LRListItem* row = screen->Row(item);
        QVRFields::QVRField* field = global->GetQVRField(row->FieldNum);
        field->OnSetIsActive(false);
        row->UpdateViewState(CoreViewStateFocusable | CoreViewStateEnabled);
        EXPECT_EQ(field->IsActive, item == 1);
        field->OnSetIsActive(true);
        row->UpdateViewState(CoreViewStateEnabled);
        EXPECT_FALSE(field->IsActive);
    }
}

}  // namespace
}  // namespace guitest
