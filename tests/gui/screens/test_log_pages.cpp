// The log setup pages, the data logs (77) and the message log (78), on the
// rig over the real field layer: the rows as the register's log definitions
// stand (the default records), the boxes written at once by Ok and a ticked
// log led through its editors, the keys by the operator's level, the
// message log's master switch greying its categories, a write the register
// refuses, the pages over a delivery, and the drive footer with its bar and
// the figures the device's timer keeps current while a page is on top.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/screen_table.h"
#include "gui/dialogs/dialogs.h"
#include "gui/editors/field_edit_screen.h"
#include "gui/screens/logs_wireless/ftp_page.h"
#include "gui/screens/logs_wireless/log_folders.h"
#include "gui/screens/logs_wireless/log_pages.h"
#include "gui/texts/texts.h"
#include "gui/widgets/widget_texts.h"
#include "tests/gui/screens/page_rig.h"
#include "tests/support/sandbox_root.h"

namespace guitest {
namespace {

namespace No = Application::ScreenNo;
using Frame::Pages::Page;
using Screens::LogSetupPage;

constexpr int kF1 = 0, kF2 = 1, kF3 = 2, kF4 = 3, kF5 = 4;
// The refusal of a write into a damaged record.
constexpr uint16_t kDamagedRecord = 50;

constexpr uint32_t kGrey = 0xAEAEAE;
constexpr uint32_t kBlack = 0x000000;

uint32_t Rgb(XColor c) { return (uint32_t(c.Red) << 16) | (uint32_t(c.Green) << 8) | uint32_t(c.Blue); }

class LogSetupRig : public PageRig {
protected:
    // The level the register reports, and its seal.
    int8_t level = 3;
    bool sealOpen = true;

    void PrepareRecords() override
    {
        calibrationMode = sealOpen;
        ReadyRig::PrepareRecords();
        RigRecords::securityLevel = level;
    }
    void SetUp() override
    {
        PageRig::SetUp();
        if (HasFatalFailure())
            return;
        BootReadyOnTop();
        ASSERT_TRUE(RunUntil([&] {
            Poll();
            return device->SystemSecurity == level;
        })) << int(device->SystemSecurity);
        (void)global->PopAllModalDialogs();
        harness->RunPasses(3);
        // The register's text of an enabled log's state, as the transaction
        // log's (enabled in the default records) reads.
        ASSERT_EQ(SetRecord(QVRF_LogIX, "0"), 0);
        enabledText_ = Record(QVRF_LogCheckState);
        ASSERT_FALSE(enabledText_.empty());
    }
    void TearDown() override
    {
        MarkDamaged(SystemDataRW.Header, false);
        SetBoardWords([](auto& w) { w.registerState = 0; });
        PageRig::TearDown();
    }

    // The bytes of the plain files directly in a log folder (logical path),
    // as the footer's walk counts them.
    uint64_t FolderBytes(const std::string& logical)
    {
        uint64_t total = 0;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(records->at(logical), error))
            if (entry.is_regular_file())
                total += entry.file_size();
        return total;
    }

    // A page opened over what is on top now.
    LogSetupPage& Open(int16_t number)
    {
        below_ = Stack().size();
        return OpenPage<LogSetupPage>(number);
    }

    // A log row's box: the right one of the message categories.
    Widgets::CheckBox& Box(LogSetupPage& page, int32_t item)
    {
        Widgets::LRListItem& row = RowView(page, item);
        return page.LogRowAt(item)->rightBox ? row.RightCheckBox : row.LeftCheckBox;
    }
    std::string Caption(LogSetupPage& page, int32_t item) { return Utf8(Box(page, item).Caption); }
    bool Ticked(LogSetupPage& page, int32_t item) { return Box(page, item).Checked; }
    // A row's start, end, retain and size columns, "|" between them.
    std::string Columns(Page& page, int32_t item)
    {
        Widgets::LRListItem& row = RowView(page, item);
        std::string out;
        for (Widgets::QVRTextField* t :
             {&row.LeftValueText, &row.RightLabelText, &row.RightHeaderText, &row.RightValueText})
            out += (t == &row.LeftValueText ? "" : "|") + Utf8(t->OnGetString());
        return out;
    }
    // A setting of a log definition as the register keeps it.
    std::string Stored(int definition, uint16_t field)
    {
        EXPECT_EQ(SetRecord(QVRF_LogIX, std::to_string(definition)), 0);
        return Record(field);
    }
    bool Enabled(int definition) { return Stored(definition, QVRF_LogCheckState) == enabledText_; }
    void Select(Page& page, int32_t item)
    {
        page.LR.VerticalList.OnSetSelectedItem(item);
        harness->RunPasses(2);
    }
    void OkOnRow(Page& page, int32_t item)
    {
        Select(page, item);
        Press("Ok");
    }
    // The editor on top given a text and Ok.
    void EnterText(const std::string& text)
    {
        auto* editor = EwCastObject<Widgets::FieldEditScreen>(Top());
        ASSERT_NE(editor, nullptr) << TopName();
        editor->FieldValue.OnSetString(EwNewStringUtf8(text));
        Press("Ok");
        ASSERT_TRUE(harness->RunKeyScript("wait:300 pass:3"));
    }
    // The classes of the stack above what lay under the page opened last.
    std::vector<std::string> Above()
    {
        std::vector<std::string> s = Stack();
        s.erase(s.begin(), s.begin() + std::min(below_, s.size()));
        return s;
    }

private:
    std::string enabledText_;
    size_t below_ = 1;
};

class LogSetupAtLevelOne : public LogSetupRig {
protected:
    void PrepareRecords() override
    {
        level = 1;
        sealOpen = false;
        LogSetupRig::PrepareRecords();
    }
};

// ---- The pages ----

// Each log page and the FTP page is made by its number, with its heading.
TEST_F(LogSetupRig, EachPageByItsNumberWithItsHeading)
{
    struct Case {
        int16_t number;
        const char* heading;
    };
    const Case cases[] = {
        {No::LogSetupScreen0, "Logging setup 1/2"}, {No::LogSetupScreen1, "Logging setup 2/2"},
        {No::LogSetupScreen2, "Copy log files"},    {No::LogSetupScreen3, "Delete log files"},
        {No::LogSetupScreen4, "Copy to"},           {No::WirelessScreen3, "FTP setup"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        Frame::Pages::Page& page = OpenPage(c.number);
        EXPECT_EQ(page.Def().number, c.number);
        EXPECT_EQ(Heading(page), c.heading);
    }
}

// The default records: the transaction log ticked with 365 days, the water,
// smart-pump and dP logs unticked; no log has a time window (Continuous, no
// end); each shows its folder's size, bound to its field.
TEST_F(LogSetupRig, TheDataLogsShowTheirDefaults)
{
    LogSetupPage& page = Open(No::LogSetupScreen0);
    ASSERT_EQ(page.LR.VerticalList.OnGetNoOfItems(), 5);
    Widgets::LRListItem& header = RowView(page, 0);
    EXPECT_TRUE(header.IsLabelItem);
    EXPECT_FALSE(header.LeftCheckBox.OnGetVisible());
    EXPECT_EQ(Utf8(header.LeftLabelText.OnGetString()), "Name");
    EXPECT_EQ(Columns(page, 0), "Start time|End time|Retain|Bytes");

    struct Expected {
        const char* caption;
        bool ticked;
        const char* retain;
        int32_t sizeField;
    };
    const Expected rows[] = {
        {"dP Gauge", false, "50 days", GUIF_dPGaugeDirSize},
        {"Smart Pump", false, "45 days", GUIF_SmartPumpDirSize},
        {"Transaction", true, "365 days", GUIF_TransDirSize},
        {"Water Detector", false, "50 days", GUIF_WaterDirSize},
    };
    Poll();
    harness->RunPasses(2);
    for (int32_t item = 1; item <= 4; ++item) {
        SCOPED_TRACE(item);
        const Expected& e = rows[item - 1];
        Widgets::LRListItem& row = RowView(page, item);
        EXPECT_TRUE(row.LeftCheckBox.OnGetVisible());
        EXPECT_FALSE(row.RightCheckBox.OnGetVisible());
        EXPECT_EQ(Caption(page, item), e.caption);
        EXPECT_EQ(Ticked(page, item), e.ticked);
        EXPECT_EQ(row.RightValueText.QVRField, e.sizeField);
        EXPECT_EQ(Columns(page, item), std::string("Continuous||") + e.retain + "|" + Shown(e.sizeField));
    }
    EXPECT_EQ(Selected(page), 1);
    // The seal is open: no Home.
    EXPECT_FALSE(KeyShown(page, kF1));
    for (int k : {kF3, kF4, kF5})
        EXPECT_TRUE(KeyShown(page, k)) << k;
    EXPECT_EQ(Utf8(page.LR.Buttons[kF4].OnGetString()), "Delete files");
    EXPECT_EQ(Utf8(page.LR.Buttons[kF5].OnGetString()), "Copy files");
}

// The end column shows an end only once the log has a start: a log with an
// end but no start shows Continuous and no end; a log with a start but no
// end shows the start and Indefinite.
TEST_F(LogSetupRig, TheEndShowsOnlyBesideAStart)
{
    ASSERT_EQ(Write(QVRF_TimeFormat, "0"), 0);
    ASSERT_EQ(Write(QVRF_LogIX, "13"), 0);
    ASSERT_EQ(Write(QVRF_LogEndTime, "06/15/30 08:00:00"), 0);
    ASSERT_EQ(Write(QVRF_LogIX, "14"), 0);
    ASSERT_EQ(Write(QVRF_LogStartTime, "06/15/24 13:45:00"), 0);
    LogSetupPage& page = Open(No::LogSetupScreen0);
    Poll();
    harness->RunPasses(2);
    EXPECT_EQ(Columns(page, 2), "Continuous||45 days|" + Shown(GUIF_SmartPumpDirSize));
    EXPECT_EQ(Columns(page, 1), "06/15/24 13:45:00|Indefinite|50 days|" + Shown(GUIF_dPGaugeDirSize));
}

// The message log's row: its box on the left, 90 days, its folder's size
// and no times; the ten categories indented on the right box, ticked as
// the default records have them, with their time window and nothing else.
TEST_F(LogSetupRig, TheMessageLogShowsItsDefaults)
{
    LogSetupPage& page = Open(No::LogSetupScreen1);
    ASSERT_EQ(page.LR.VerticalList.OnGetNoOfItems(), 12);
    EXPECT_EQ(Columns(page, 0), "Start time|End time|Retain|Bytes");
    Poll();
    harness->RunPasses(2);
    Widgets::LRListItem& messages = RowView(page, 1);
    EXPECT_TRUE(messages.LeftCheckBox.OnGetVisible());
    EXPECT_FALSE(messages.RightCheckBox.OnGetVisible());
    EXPECT_EQ(Caption(page, 1), "Messages");
    EXPECT_TRUE(Ticked(page, 1));
    EXPECT_EQ(messages.RightValueText.QVRField, GUIF_MsgDirSize);
    EXPECT_EQ(Columns(page, 1), "||90 days|" + Shown(GUIF_MsgDirSize));
    EXPECT_TRUE(page.MessagesEnabled);

    struct Expected {
        const char* caption;
        bool ticked;
    };
    const Expected categories[] = {
        {"Errors", true},
        {"Warnings", true},
        {"Hardware Diagnostics", false},
        {"Software Diagnostics", false},
        {"Flow Start/End", true},
        {"Shift Start/End", true},
        {"Parameter Changes", true},
        {"Calibration", true},
        {"Operator Actions", false},
        {"QVP Protocol", false},
    };
    for (int32_t item = 2; item <= 11; ++item) {
        SCOPED_TRACE(item);
        const Expected& e = categories[item - 2];
        Widgets::LRListItem& row = RowView(page, item);
        EXPECT_TRUE(row.RightCheckBox.OnGetVisible());
        EXPECT_FALSE(row.LeftCheckBox.OnGetVisible());
        EXPECT_TRUE(row.RightCheckBox.OnGetEnabled());
        EXPECT_EQ(Caption(page, item), e.caption);
        EXPECT_EQ(Ticked(page, item), e.ticked);
        EXPECT_EQ(Columns(page, item), "Continuous|||");
    }
}

// Up and Down wrap over the log rows and never select the header.
TEST_F(LogSetupRig, UpAndDownWrapOverTheLogRows)
{
    struct Case {
        int16_t number;
        int32_t from;
        const char* key;
        int32_t to;
    };
    const Case cases[] = {
        {No::LogSetupScreen0, 1, "Up", 4},     {No::LogSetupScreen0, 4, "Down", 1},
        {No::LogSetupScreen0, 1, "Down", 2},   {No::LogSetupScreen0, 3, "Up", 2},
        {No::LogSetupScreen1, 1, "Up", 11},    {No::LogSetupScreen1, 11, "Down", 1},
        {No::LogSetupScreen1, 10, "Down", 11}, {No::LogSetupScreen1, 2, "Up", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.number) + " " + c.key + " from " + std::to_string(c.from));
        LogSetupPage& page = Open(c.number);
        Select(page, c.from);
        Press(c.key);
        EXPECT_EQ(Selected(page), c.to);
        (void)global->PopAllModalDialogs();
        harness->RunPasses(3);
    }
}

// Left and Right replace one page by the other, over what was below.
TEST_F(LogSetupRig, LeftAndRightPageBetweenTheTwo)
{
    Open(No::LogSetupScreen0);
    Press("Right");
    EXPECT_EQ(Above(), (std::vector<std::string>{"LogSetupScreen1"}));
    Press("Left");
    EXPECT_EQ(Above(), (std::vector<std::string>{"LogSetupScreen0"}));
    Press("Left");
    EXPECT_EQ(Above(), (std::vector<std::string>{"LogSetupScreen1"}));
    // F3 closes; F4 and F5 open the delete and copy selection pages over it.
    Press("F4");
    EXPECT_EQ(Above(), (std::vector<std::string>{"LogSetupScreen1", "LogSetupScreen3"}));
    Press("F3");
    Press("F5");
    EXPECT_EQ(Above(), (std::vector<std::string>{"LogSetupScreen1", "LogSetupScreen2"}));
    Press("F3");
    Press("F3");
    EXPECT_TRUE(Above().empty());
}

// At level 1 the page shows every value, but F4 and F5 are gone and Up,
// Down and Ok do nothing; Left and Right still page.
TEST_F(LogSetupAtLevelOne, OnlyLeftAndRightAct)
{
    for (int16_t number : {No::LogSetupScreen0, No::LogSetupScreen1}) {
        SCOPED_TRACE(number);
        LogSetupPage& page = Open(number);
        EXPECT_TRUE(KeyShown(page, kF1));
        EXPECT_FALSE(KeyShown(page, kF4));
        EXPECT_FALSE(KeyShown(page, kF5));
        EXPECT_FALSE(BarShown(page, kF4));
        EXPECT_FALSE(BarShown(page, kF5));
        const int32_t transaction = number == No::LogSetupScreen0 ? 3 : 1;
        EXPECT_EQ(Caption(page, transaction), number == No::LogSetupScreen0 ? "Transaction" : "Messages");
        EXPECT_TRUE(Ticked(page, transaction));
        EXPECT_NE(Columns(page, transaction), "|||");
        EXPECT_FALSE(Box(page, transaction).OnGetEnabled()) << "greyed at this level";
        for (const char* key : {"Down", "Up", "Ok", "F4", "F5"}) {
            Press(key);
            EXPECT_EQ(Selected(page), 1) << key;
            EXPECT_EQ(Top(), &page) << key << ": " << TopName();
        }
        OkOnRow(page, transaction);
        EXPECT_EQ(Top(), &page) << TopName();
        EXPECT_TRUE(Enabled(number == No::LogSetupScreen0 ? 0 : 1));
        (void)global->PopAllModalDialogs();
        harness->RunPasses(3);
    }
    Open(No::LogSetupScreen0);
    Press("Left");
    EXPECT_EQ(Above(), (std::vector<std::string>{"LogSetupScreen1"}));
    Press("Right");
    EXPECT_EQ(Above(), (std::vector<std::string>{"LogSetupScreen0"}));
}

// The keys follow the level while the page is open.
TEST_F(LogSetupRig, F4AndF5FollowTheLevel)
{
    LogSetupPage& page = Open(No::LogSetupScreen0);
    EXPECT_TRUE(KeyShown(page, kF4));
    SecurityLevel(1, FieldChecks::Keep);
    EXPECT_FALSE(KeyShown(page, kF4));
    EXPECT_FALSE(KeyShown(page, kF5));
    EXPECT_FALSE(Box(page, 3).OnGetEnabled());
    SecurityLevel(2, FieldChecks::Keep);
    EXPECT_TRUE(KeyShown(page, kF4));
    EXPECT_TRUE(KeyShown(page, kF5));
    EXPECT_TRUE(Box(page, 3).OnGetEnabled());
}

// ---- Ok ----

// Ticking the water log writes it enabled and leads through the start's
// date and time, the end's date and time and the retain days; the page then
// shows what the register keeps.
TEST_F(LogSetupRig, TickingTheWaterLogLeadsThroughItsWindowAndRetain)
{
    ASSERT_EQ(Write(QVRF_TimeFormat, "0"), 0);
    LogSetupPage& page = Open(No::LogSetupScreen0);
    ASSERT_FALSE(Enabled(12));
    OkOnRow(page, 4);
    EXPECT_TRUE(Enabled(12));
    EXPECT_EQ(device->CurrentLogIndex, 12);
    ASSERT_EQ(EditorOnTop(), GUIF_LogStartTimeType) << TopName();
    Choose("Specific");
    ASSERT_EQ(EditorOnTop(), GUIF_LoggingStartDate) << TopName();
    EnterText("06/15/24");
    ASSERT_EQ(EditorOnTop(), GUIF_LoggingStartTime) << TopName();
    EnterText("13:45:00");
    ASSERT_EQ(EditorOnTop(), GUIF_LogEndTimeType) << TopName();
    Choose("Specific");
    ASSERT_EQ(EditorOnTop(), GUIF_LoggingEndDate) << TopName();
    EnterText("06/15/30");
    ASSERT_EQ(EditorOnTop(), GUIF_LoggingEndTime) << TopName();
    EnterText("08:00:00");
    ASSERT_EQ(EditorOnTop(), int32_t(QVRF_LogRetain)) << TopName();
    EnterText("30");
    BackOn(page);
    EXPECT_EQ(Stored(12, QVRF_LogStartTime), "06/15/24 13:45:00");
    EXPECT_EQ(Stored(12, QVRF_LogEndTime), "06/15/30 08:00:00");
    EXPECT_EQ(Stored(12, QVRF_LogRetain), "30");
    EXPECT_TRUE(Ticked(page, 4));
    EXPECT_EQ(Columns(page, 4), "06/15/24 13:45:00|06/15/30 08:00:00|30 days|" + Shown(GUIF_WaterDirSize));
    // The other logs kept theirs.
    EXPECT_EQ(Columns(page, 1), "Continuous||50 days|" + Shown(GUIF_dPGaugeDirSize));
    EXPECT_FALSE(Enabled(14));
}

// Unticking the transaction log writes it disabled and opens nothing;
// ticking it again opens its start-time choice, and leaving that editor
// keeps the log enabled.
TEST_F(LogSetupRig, UntickingWritesAtOnceAndOpensNothing)
{
    LogSetupPage& page = Open(No::LogSetupScreen0);
    OkOnRow(page, 3);
    EXPECT_FALSE(Enabled(0));
    EXPECT_FALSE(Ticked(page, 3));
    EXPECT_EQ(Top(), &page) << TopName();
    OkOnRow(page, 3);
    EXPECT_TRUE(Enabled(0));
    ASSERT_EQ(EditorOnTop(), GUIF_LogStartTimeType) << TopName();
    global->CloseModalScreen(TopScreenGroup());
    BackOn(page);
    EXPECT_TRUE(Enabled(0));
    EXPECT_TRUE(Ticked(page, 3));
    EXPECT_EQ(Columns(page, 3), "Continuous||365 days|" + Shown(GUIF_TransDirSize));
}

// A write the register refuses (the configuration record damaged) shows
// the error screen with its code; the box shows the state the register
// keeps and no editor opens, whichever way the box was to go.
TEST_F(LogSetupRig, ARefusedWriteShowsItsCodeAndTheStoredState)
{
    struct Case {
        int16_t number;
        int32_t item;
        bool ticked;
    };
    const Case cases[] = {
        {No::LogSetupScreen0, 4, false},  // the water log, to be ticked
        {No::LogSetupScreen0, 3, true},   // the transaction log, to be unticked
        {No::LogSetupScreen1, 5, false},  // software diagnostics, to be ticked
        {No::LogSetupScreen1, 1, true},   // the message log itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.number) + " row " + std::to_string(c.item));
        LogSetupPage& page = Open(c.number);
        MarkDamaged(SystemDataRW.Header, true);
        OkOnRow(page, c.item);
        auto* error = EwCastObject<Application::ErrorScreen>(Top());
        ASSERT_NE(error, nullptr) << TopName();
        EXPECT_EQ(error->rc, kDamagedRecord);
        EXPECT_EQ(Above(), (std::vector<std::string>{ClassName(&page), "ErrorScreen"}));
        EXPECT_EQ(Ticked(page, c.item), c.ticked);
        EXPECT_TRUE(page.MessagesEnabled);
        if (c.number == No::LogSetupScreen1) {
            EXPECT_TRUE(RowView(page, 2).RightCheckBox.OnGetEnabled());
        }
        MarkDamaged(SystemDataRW.Header, false);
        Press("Ok");
        BackOn(page);
        EXPECT_EQ(Ticked(page, c.item), c.ticked);
        (void)global->PopAllModalDialogs();
        harness->RunPasses(3);
    }
}

// ---- The message log's master switch ----

// Unticking Messages greys the ten categories and keeps the selection on
// its row, but changes none of their own settings; ticking it again opens
// the message log's retain days and gives the categories back.
TEST_F(LogSetupRig, UntickingMessagesGreysTheCategoriesAndKeepsTheSelection)
{
    LogSetupPage& page = Open(No::LogSetupScreen1);
    OkOnRow(page, 1);
    EXPECT_FALSE(Enabled(1));
    EXPECT_EQ(Top(), &page) << TopName();
    EXPECT_FALSE(page.MessagesEnabled);
    harness->RunPasses(2);
    for (int32_t item = 2; item <= 11; ++item) {
        SCOPED_TRACE(item);
        Widgets::LRListItem& row = RowView(page, item);
        EXPECT_FALSE(row.RightCheckBox.OnGetEnabled());
        EXPECT_EQ(Rgb(row.LeftValueText.OnGetColor()), kGrey);
    }
    for (const char* key : {"Down", "Down", "Up", "Up", "Up"}) {
        Press(key);
        EXPECT_EQ(Selected(page), 1) << key;
    }
    EXPECT_EQ(Rgb(RowView(page, 2).LeftValueText.OnGetColor()), kGrey) << "still grey after the keys";
    for (int definition = 2; definition <= 11; ++definition)
        EXPECT_EQ(Enabled(definition), definition != 4 && definition != 5 && definition != 10 && definition != 11)
            << definition;
    // Made anew, the page reads the switch off again.
    Press("Left");
    Press("Right");
    LogSetupPage& again = TopPage<LogSetupPage>();
    EXPECT_FALSE(again.MessagesEnabled);
    EXPECT_FALSE(RowView(again, 7).RightCheckBox.OnGetEnabled());

    OkOnRow(again, 1);
    EXPECT_TRUE(Enabled(1));
    ASSERT_EQ(EditorOnTop(), int32_t(QVRF_LogRetain)) << TopName();
    EXPECT_EQ(device->CurrentLogIndex, 1);
    EnterText("120");
    BackOn(again);
    EXPECT_EQ(Stored(1, QVRF_LogRetain), "120");
    EXPECT_EQ(Columns(again, 1), "||120 days|" + Shown(GUIF_MsgDirSize));
    for (int32_t item = 2; item <= 11; ++item) {
        EXPECT_TRUE(RowView(again, item).RightCheckBox.OnGetEnabled()) << item;
        EXPECT_EQ(Rgb(RowView(again, item).LeftValueText.OnGetColor()), kBlack) << item;
    }
    Press("Down");
    Press("Down");
    EXPECT_EQ(Selected(again), 3);
}

// Ticking a category opens its start-time choice; Continuous ends the
// sequence there (a category keeps no retain days).
TEST_F(LogSetupRig, TickingACategoryOpensOnlyItsWindow)
{
    LogSetupPage& page = Open(No::LogSetupScreen1);
    Press("Down");
    Press("Down");
    Press("Down");
    ASSERT_EQ(Selected(page), 4);
    ASSERT_FALSE(Enabled(4));
    Press("Ok");
    EXPECT_TRUE(Enabled(4));
    ASSERT_EQ(EditorOnTop(), GUIF_LogStartTimeType) << TopName();
    EXPECT_EQ(device->CurrentLogIndex, 4);
    Choose("Continuous");
    BackOn(page);
    EXPECT_EQ(Stored(4, QVRF_LogStartTime), "0");
    EXPECT_EQ(Stored(4, QVRF_LogEndTime), "0");
    EXPECT_TRUE(Ticked(page, 4));
    // Unticking a category writes it and opens nothing.
    Press("Ok");
    EXPECT_FALSE(Enabled(4));
    EXPECT_FALSE(Ticked(page, 4));
    EXPECT_EQ(Top(), &page) << TopName();
}

// ---- Over a delivery ----

// Reached from the menus, a page goes home when a delivery starts. Reached
// from the diagnostics over the active delivery, it stays with its keys
// (F4 and F5 follow the level, which an open delivery leaves below 2), and
// its footer's figures stay as they were until the delivery is over.
TEST_F(LogSetupRig, OverTheDeliveryItWasReachedFromThePageStaysWithItsKeys)
{
    for (int16_t number : {No::LogSetupScreen0, No::LogSetupScreen1}) {
        SCOPED_TRACE(number);
        // A plain delivery: the seal closed, the user's key entered.
        SecurityLevel(2, FieldChecks::Keep);
        LogSetupPage& fromMenus = Open(number);
        const std::string name = ClassName(&fromMenus);
        // The footer's figures as a walk before the delivery found them.
        ASSERT_TRUE(PollUntil([&] {
            return Shown(GUIF_TransDirSize) == std::to_string(FolderBytes("/root/Trans_Log"));
        })) << Shown(GUIF_TransDirSize);
        SetDeliveryStatus(REG_DELIVERY_ACTIVE);
        const std::vector<std::string> home = Stack();
        EXPECT_EQ(std::find(home.begin(), home.end(), name), home.end());

        // Over the delivery it was reached from.
        device->OnSetKnownActiveDelivery(true);
        LogSetupPage& page = Open(number);
        Poll();
        harness->RunPasses(2);
        const std::string size = Shown(GUIF_TransDirSize);
        SetDeliveryStatus(REG_DELIVERY_ACTIVE | REG_LOW_FLOW);
        ASSERT_EQ(Top(), &page) << TopName();
        for (int k : {kF1, kF3})
            EXPECT_TRUE(KeyShown(page, k)) << k;
        EXPECT_LE(device->SystemSecurity, 1);
        EXPECT_FALSE(KeyShown(page, kF4));
        EXPECT_FALSE(KeyShown(page, kF5));
        qvtest::write_file(records->at("/root/Trans_Log/during" + std::to_string(number) + ".log"),
                           std::string(100, 'x'));
        Poll();
        harness->RunPasses(2);
        EXPECT_EQ(Shown(GUIF_TransDirSize), size) << "no refresh while the delivery runs";
        // Left and Right still page.
        Press("Left");
        LogSetupPage& other = TopPage<LogSetupPage>();
        EXPECT_NE(ClassName(&other), name);
        // The delivery over, the figures follow again.
        device->OnSetKnownActiveDelivery(false);
        SetDeliveryStatus(0);
        EXPECT_EQ(Top(), &other) << TopName();
        ASSERT_TRUE(PollUntil([&] { return Shown(GUIF_TransDirSize) == std::to_string(std::stoull(size) + 100); }))
            << Shown(GUIF_TransDirSize);
        (void)global->PopAllModalDialogs();
        harness->RunPasses(3);
    }
}

// ---- The drive footer ----

// The footer's values are the device's figures, and the bar's cover and the
// percentage text stand where the share puts them.
TEST_F(LogSetupRig, TheFooterShowsTheFiguresAndTheBarTheirShare)
{
    LogSetupPage& page = Open(No::LogSetupScreen0);
    ASSERT_TRUE(PollUntil([&] { return !Shown(GUIF_DriveSize).empty() && !Shown(GUIF_UsePercent).empty(); }));
    harness->RunPasses(3);
    Screens::Logs::DriveFooter& f = page.Footer;
    const std::string kib = Utf8(EwLoadString(Widgets::SuffixStorageSize));
    const std::string percent = Utf8(EwLoadString(Widgets::SuffixPercent));
    EXPECT_EQ(Utf8(f.Text.OnGetString()), "Drive size:");
    EXPECT_EQ(Utf8(f.Text1.OnGetString()), "Used:");
    EXPECT_EQ(Utf8(f.Text3.OnGetString()), "Available:");
    EXPECT_EQ(Utf8(f.Text4.OnGetString()), "Use:");
    EXPECT_NE(Shown(GUIF_DriveSize), "");
    EXPECT_EQ(Utf8(f.Text5.OnGetString()), Shown(GUIF_DriveSize) + kib);
    EXPECT_EQ(Utf8(f.Text6.OnGetString()), Shown(GUIF_MemoryUsed) + kib);
    EXPECT_EQ(Utf8(f.Text7.OnGetString()), Shown(GUIF_MemoryAvailable) + kib);
    EXPECT_EQ(Utf8(f.PercentText.OnGetString()), Shown(GUIF_UsePercent) + percent);

    struct Case {
        const char* percent;
        int32_t cover;
        int32_t text;
    };
    // The dark part from 657, 142 px wide: the cover starts at the share,
    // the text at it (or 30 px, at 100 % 40 px, before it).
    const Case cases[] = {
        {"0", 657, 657}, {"23", 689, 689}, {"50", 728, 728}, {"51", 729, 699}, {"99", 797, 767}, {"100", 799, 759},
    };
    // The figures held still: the device's timer refreshes them no more.
    global->GetQVRField(GUIF_DriveSize)->OnSetIsActive(false);
    QVRFields::QVRField& usePercent = *global->GetQVRField(GUIF_UsePercent);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        usePercent.OnSetFieldValue(EwNewStringUtf8(c.percent));
        EwNotifyObjObservers(device, uint32_t(GUIF_UsePercent));
        harness->RunPasses(3);
        EXPECT_EQ(Utf8(f.PercentText.OnGetString()), c.percent + percent);
        const XRect light = f.LightPercentRectangle.OnGetBounds();
        EXPECT_EQ(light.Point1.X, c.cover);
        EXPECT_EQ(light.W(), 142);
        const XRect text = f.PercentText.OnGetBounds();
        EXPECT_EQ(text.Point1.X, c.text);
        EXPECT_EQ(text.W(), 50);
    }
}

// While a page is on top the device's timer keeps the drive figures and
// the five folder sizes current: a file added shows once a drive walk that
// began after it has ended. Covered by an editor or another screen, the
// page lets them go: nothing a walk finds shows until it is on top again.
TEST_F(LogSetupRig, TheFiguresFollowOnlyWhileThePageIsOnTop)
{
    const int32_t followed[] = {GUIF_DriveSize,    GUIF_MemoryAvailable,  GUIF_MemoryUsed,
                                GUIF_UsePercent,   GUIF_TransDirSize,     GUIF_MsgDirSize,
                                GUIF_WaterDirSize, GUIF_SmartPumpDirSize, GUIF_dPGaugeDirSize};
    auto live = [&](bool on) {
        for (int32_t field : followed)
            EXPECT_EQ(global->GetQVRField(field)->IsActive, on) << field;
    };
    live(false);
    for (int16_t number : {No::LogSetupScreen0, No::LogSetupScreen1}) {
        SCOPED_TRACE(number);
        LogSetupPage& page = Open(number);
        live(true);
        const int32_t item = number == No::LogSetupScreen0 ? 4 : 1;
        const char* folder = number == No::LogSetupScreen0 ? "/root/Water_Log" : "/root/Message_Log";
        const int32_t field = number == No::LogSetupScreen0 ? GUIF_WaterDirSize : GUIF_MsgDirSize;
        const uint64_t before = FolderBytes(folder);
        ASSERT_TRUE(PollUntil([&] { return Shown(field) == std::to_string(before); })) << Shown(field);
        qvtest::write_file(records->at(std::string(folder) + "/added.log"), std::string(1000, 'x'));
        ASSERT_TRUE(PollUntil([&] { return Shown(field) == std::to_string(before + 1000); })) << Shown(field);
        EXPECT_EQ(Utf8(RowView(page, item).RightValueText.OnGetString()), std::to_string(before + 1000));
        // Covered, the page lets them go; on top again, it takes them back.
        XPtr<Core::Group> cover = PlainScreen(XColor::Rgb(0));
        ASSERT_TRUE(global->LoadNewScreen(global->GetRootScreen(), cover.get()));
        harness->RunPasses(3);
        live(false);
        qvtest::write_file(records->at(std::string(folder) + "/covered.log"), std::string(10, 'x'));
        Poll();
        EXPECT_EQ(Shown(field), std::to_string(before + 1000));
        global->CloseModalScreen(cover.get());
        harness->RunPasses(3);
        live(true);
        EXPECT_TRUE(PollUntil([&] {
            return Utf8(RowView(page, item).RightValueText.OnGetString()) == std::to_string(before + 1010);
        })) << Utf8(RowView(page, item).RightValueText.OnGetString());
        global->CloseModalScreen(&page);
        harness->RunPasses(3);
        live(false);
    }
}

}  // namespace
}  // namespace guitest
