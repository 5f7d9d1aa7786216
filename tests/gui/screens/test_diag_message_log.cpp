// The diagnostics message log page (62) on the rig over the real field
// layer: the rows by the log chosen (the message log's filter rows come and
// go with the log chosen in the editor); F5 opening the log viewer of the
// chosen log over the page; a parameter change the register logs into its
// Message_Log found by the viewer with the category and the range the page
// holds, and not with another category or a range before it; the range set
// anew by each page object (paging away and back) in the register's time
// format while the log and the category stay, and kept over the viewer and
// an editor; F4 opening the log setup page over the page.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "delivery/logs_exports/log_printouts.h"
#include "delivery/logs_exports/log_views.h"
#include "fields/field_numbers.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/screen_table.h"
#include "gui/dialogs/log_dialogs.h"
#include "gui/screens/diagnostics/message_log_page.h"
#include "gui/texts/texts.h"
#include "tests/gui/screens/page_rig.h"

namespace guitest {
namespace {

namespace No = Application::ScreenNo;
namespace Rows = Screens::MessageLogRows;

constexpr int kF4 = 3, kF5 = 4;
// The category of the parameter changes.
constexpr int kParamChanges = 3;
constexpr int kErrors = 4;

class MessageLogRig : public PageRig {
protected:
    void PrepareRecords() override
    {
        // The ready screen shows the date and the time, so that the poller
        // keeps their field objects current while it is on top.
        homeSlots = {{0, std::to_string(QVRF_Date)}, {1, std::to_string(QVRF_Time)}};
        ReadyRig::PrepareRecords();
        ASSERT_EQ(SetRecord(QVRF_TimeFormat, timeFormat), 0);
    }
    void SetUp() override
    {
        PageRig::SetUp();
        if (HasFatalFailure())
            return;
        // The log views bound to their buffers, as the register's start-up
        // does.
        RegLogInitHelpers();
        BootReadyOnTop();
        // The six fields live as long as the program: each case starts from
        // the message log with every category.
        Set(GUIF_LogType, "0");
        Set(GUIF_LogMsgType, "0");
    }

    void TearDown() override
    {
        PageRig::TearDown();
        (void)CloseLogScreen();
    }

    void Set(int32_t field, const std::string& text)
    {
        global->GetQVRField(field)->OnSetFieldValue(EwNewStringUtf8(text));
    }
    Screens::DiagScreen7& OpenLogPage() { return OpenPage<Screens::DiagScreen7>(No::DiagScreen7); }
    // The rows that show a label or a value, by item.
    std::vector<int32_t> FilledRows(Frame::Pages::Page& page)
    {
        std::vector<int32_t> filled;
        for (int32_t item = 0; item < 16; ++item)
            if (!Label(page, item).empty() || !Shown(page, item).empty())
                filled.push_back(item);
        return filled;
    }
    Application::LogScreen* Viewer() { return EwCastObject<Application::LogScreen>(Top()); }
    std::string ViewerText() { return Viewer() ? Utf8(Viewer()->InfoText.OnGetString()) : "(no viewer on top)"; }

    std::string timeFormat = "0";
};

// ---- The rows ----

TEST_F(MessageLogRig, TheMessageLogShowsItsFilterRowsAndAnotherLogOnlyItsOwnRow)
{
    Set(GUIF_LogMsgType, std::to_string(kParamChanges));
    Screens::DiagScreen7& page = OpenLogPage();
    EXPECT_EQ(FilledRows(page), (std::vector<int32_t>{0, 1, 3, 4, 6, 7}));
    const struct {
        int32_t item, field;
    } rows[] = {{Rows::kLogType, GUIF_LogType},     {Rows::kCategory, GUIF_LogMsgType},
                {Rows::kStartDate, GUIF_StartDate}, {Rows::kStartTime, GUIF_StartTime},
                {Rows::kEndDate, GUIF_EndDate},     {Rows::kEndTime, GUIF_EndTime}};
    for (const auto& r : rows) {
        EXPECT_EQ(Label(page, r.item), EditLabel(r.field) + ":") << r.item;
        EXPECT_EQ(RowView(page, r.item).FieldNum, r.field) << r.item;
    }
    EXPECT_EQ(Shown(page, Rows::kLogType), Text(QVRStringsMessages)) << "the option's text";
    EXPECT_EQ(Shown(page, Rows::kCategory), Text(QVRStringsParamChanges));
    EXPECT_EQ(Shown(page, Rows::kStartTime), "00:00:00");
    EXPECT_EQ(Heading(page), "Diagnostics 6/6");
    EXPECT_TRUE(KeyShown(page, kF4));
    EXPECT_EQ(Utf8(page.LR.Buttons[kF4].OnGetString()), Text(QVRStringsLoggingSetup));
    EXPECT_TRUE(KeyShown(page, kF5));
    EXPECT_EQ(Utf8(page.LR.Buttons[kF5].OnGetString()), Text(QVRStringsViewMsgLog));

    // The water detector log chosen in the editor: the page, on top again,
    // shows its own row only; the message log brings the filter back.
    ASSERT_EQ(OkOn(page, Rows::kLogType), GUIF_LogType);
    // The editor lists the four logs (in its own order).
    std::vector<std::string> offered = Options();
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(offered,
              (std::vector<std::string>{Text(QVRStringsMessages), Text(QVRStringsSmartPump),
                                        Text(QVRStringsWaterDetector), Text(QVRStringsdPGauge)}));
    Choose(Text(QVRStringsWaterDetector));
    ASSERT_EQ(&TopPage<Screens::DiagScreen7>(), &page);
    EXPECT_EQ(Shown(GUIF_LogType), "1");
    EXPECT_EQ(FilledRows(page), (std::vector<int32_t>{0}));
    EXPECT_EQ(Shown(page, Rows::kLogType), Text(QVRStringsWaterDetector));
    EXPECT_EQ(RowView(page, Rows::kStartDate).FieldNum, -1) << "a blank row is bound to no field";
    Press("Down");
    EXPECT_EQ(Selected(page), Rows::kLogType) << "no other row to go to";

    ASSERT_EQ(OkOn(page, Rows::kLogType), GUIF_LogType);
    Choose(Text(QVRStringsMessages));
    EXPECT_EQ(FilledRows(page), (std::vector<int32_t>{0, 1, 3, 4, 6, 7}));
    Press("Down");
    EXPECT_EQ(Selected(page), Rows::kCategory);
    Press("Down");
    EXPECT_EQ(Selected(page), Rows::kStartDate) << "the blank row passed over";

    // The log changed while the viewer covers the page: on top again, the
    // page loads its rows anew.
    Press("F5");
    ASSERT_NE(Viewer(), nullptr) << TopName();
    Set(GUIF_LogType, "2");
    Press("F3");
    ASSERT_EQ(Top(), &page);
    EXPECT_EQ(FilledRows(page), (std::vector<int32_t>{0}));
    EXPECT_EQ(Shown(page, Rows::kLogType), Text(QVRStringsSmartPump));
}

// ---- F5: the viewer ----

struct ViewerCase {
    const char* logType;
    bool typed;    // the viewer is given a log
    uint8_t type;  // the viewer's log
    const XStringConstant* title;
};

TEST_F(MessageLogRig, F5OpensTheViewerOfTheChosenLogOverThePage)
{
    const ViewerCase cases[] = {
        {"0", true, 0, &QVRStringsDataLog},
        {"1", true, 3, &QVRStringsWaterDetectorLog},
        {"2", true, 4, &QVRStringsSmartPumpLog},
        {"3", true, 5, &QVRStringsdPGaugeLog},
        // A value the list does not offer: a viewer without a log.
        {"7", false, 0, &QVRStringsDataLog},
    };
    Screens::DiagScreen7& page = OpenLogPage();
    for (const ViewerCase& c : cases) {
        SCOPED_TRACE(c.logType);
        Set(GUIF_LogType, c.logType);
        Press("F5");
        Application::LogScreen* viewer = Viewer();
        ASSERT_NE(viewer, nullptr) << TopName();
        EXPECT_EQ(viewer->LogScreenType, c.type);
        EXPECT_EQ(Utf8(viewer->Title.OnGetString()), Text(*c.title));
        // A log given loads its first page, or says there is none; without a
        // log nothing is loaded.
        EXPECT_EQ(ViewerText().empty(), !c.typed) << ViewerText();
        EXPECT_EQ(Stack(), StackWith({"DiagScreen7", "LogScreen"}));
        Press("F3");
        EXPECT_EQ(Top(), &page) << "the viewer closed back to this page";
    }
}

// The register logs a parameter change into its Message_Log; the viewer
// opened with the parameter changes and the range the page set (the day's
// start to the register's time read after the change) shows that line; the
// errors category, or a range that ends before the change, does not.
TEST_F(MessageLogRig, TheViewerFindsALoggedChangeInTheCategoryAndRange)
{
    const std::string log = records->at("/root/Message_Log/Message_Log.log");
    auto change_line = [&]() -> std::string {
        std::ifstream in(log);
        std::string found;
        for (std::string line; std::getline(in, line);)
            if (line.find("[PRMTR],") != std::string::npos && line.find("Unit 62") != std::string::npos)
                found = line;
        return found;
    };
    ASSERT_EQ(Write(QVRF_UnitID, "Unit 62"), 0);
    const std::string line = change_line();
    ASSERT_FALSE(line.empty()) << "the change is in the Message_Log";
    // "YYYY-MM-DD HH:MM:SS,mmm ...": the line's time and date as the
    // register's field texts give them (MM/DD/YY, 24 hours).
    const std::string lineTime = line.substr(11, 8);
    const std::string lineDate = line.substr(5, 2) + "/" + line.substr(8, 2) + "/" + line.substr(2, 2);
    // The poller reads the register's time again at or past the change.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (Shown(QVRF_Date) == lineDate && Shown(QVRF_Time) < lineTime && std::chrono::steady_clock::now() < deadline) {
        Poll();
        harness->RunPasses(1);
    }
    if (Shown(QVRF_Date) != lineDate)
        GTEST_SKIP() << "the day changed between the change and the page";
    ASSERT_GE(Shown(QVRF_Time), lineTime);

    Set(GUIF_LogMsgType, std::to_string(kParamChanges));
    Screens::DiagScreen7& page = OpenLogPage();
    EXPECT_EQ(Shown(GUIF_StartDate), lineDate);
    EXPECT_EQ(Shown(GUIF_EndTime), Shown(QVRF_Time));
    Press("F5");
    // The viewer shows the line without its category's tag.
    const std::string message = line.substr(line.find("[PRMTR],") + 9);
    EXPECT_NE(ViewerText().find(message), std::string::npos) << message << "\n" << ViewerText();
    Press("F3");

    Set(GUIF_LogMsgType, std::to_string(kErrors));
    Press("F5");
    EXPECT_EQ(ViewerText().find("Unit 62"), std::string::npos) << ViewerText();
    Press("F3");

    Set(GUIF_LogMsgType, std::to_string(kParamChanges));
    Set(GUIF_StartDate, "01/01/20");
    Set(GUIF_EndDate, "01/01/20");
    Press("F5");
    EXPECT_EQ(ViewerText().find("Unit 62"), std::string::npos) << "the range ends before the change";
    Press("F3");
    EXPECT_EQ(Top(), &page);
}

// ---- The range ----

class MessageLogRange : public MessageLogRig, public ::testing::WithParamInterface<const char*> {
protected:
    void PrepareRecords() override
    {
        timeFormat = GetParam();
        MessageLogRig::PrepareRecords();
    }
};

// Each page object sets the range anew: from the register's date at the
// day's start to its date and time now; paging away and back does so again
// while the log and the category stay as chosen.
TEST_P(MessageLogRange, PagingAwayAndBackSetsTheRangeAnewButKeepsTheLogAndCategory)
{
    const std::string midnight = std::string(GetParam()) == "0" ? "00:00:00" : "12:00 AM";
    Set(GUIF_LogMsgType, std::to_string(kParamChanges));
    Screens::DiagScreen7* page = &OpenLogPage();
    auto expect_fresh_range = [&](const std::string& date, const std::string& time) {
        EXPECT_EQ(Shown(GUIF_StartDate), date);
        EXPECT_EQ(Shown(GUIF_StartTime), midnight);
        EXPECT_EQ(Shown(GUIF_EndDate), date);
        EXPECT_EQ(Shown(GUIF_EndTime), time);
        EXPECT_EQ(Shown(*page, Rows::kStartTime), midnight);
        EXPECT_EQ(Shown(*page, Rows::kEndDate), date);
    };
    expect_fresh_range(Shown(QVRF_Date), Shown(QVRF_Time));
    ASSERT_FALSE(Shown(QVRF_Date).empty());

    // The range edited, and the device's date and time moved on.
    for (int32_t field : {GUIF_StartDate, GUIF_EndDate})
        Set(field, "01/02/24");
    Set(GUIF_StartTime, GetParam() == std::string("0") ? "08:30:00" : "08:30 AM");
    device->QVRF_Date_UL_EW.OnSetFieldValue(u"02/29/24");
    device->QVRF_Time_UL_EW.OnSetFieldValue(GetParam() == std::string("0") ? u"13:14:15" : u"01:14 PM");
    Press("Left");
    EXPECT_EQ(Application::ScreenTable::NumberOf(Top()), No::DiagScreen4);
    Press("Right");
    page = &TopPage<Screens::DiagScreen7>();
    expect_fresh_range("02/29/24", GetParam() == std::string("0") ? "13:14:15" : "01:14 PM");
    EXPECT_EQ(Shown(GUIF_LogMsgType), std::to_string(kParamChanges));
    EXPECT_EQ(Shown(*page, Rows::kCategory), Text(QVRStringsParamChanges));
    EXPECT_EQ(Shown(GUIF_LogType), "0");
}

INSTANTIATE_TEST_SUITE_P(TimeFormats, MessageLogRange, ::testing::Values("0", "1"),
                         [](const auto& param) { return std::string(param.param) == "0" ? "Hours24" : "AmPm"; });

// The viewer and an editor cover the same page object: the range as edited
// stays, and the rows show it again.
TEST_F(MessageLogRig, TheEditedRangeStaysOverTheViewerAndAnEditor)
{
    Screens::DiagScreen7& page = OpenLogPage();
    Set(GUIF_StartDate, "01/02/24");
    Set(GUIF_StartTime, "08:30:00");
    Set(GUIF_EndDate, "01/03/24");
    Set(GUIF_EndTime, "17:45:00");
    Press("F5");
    ASSERT_NE(Viewer(), nullptr) << TopName();
    Press("F3");
    ASSERT_EQ(Top(), &page);
    ASSERT_EQ(OkOn(page, Rows::kCategory), GUIF_LogMsgType);
    Choose(Option(GUIF_LogMsgType, kErrors));
    ASSERT_EQ(&TopPage<Screens::DiagScreen7>(), &page);
    EXPECT_EQ(Shown(GUIF_LogMsgType), std::to_string(kErrors));
    const std::vector<std::string> range{Shown(page, Rows::kStartDate), Shown(page, Rows::kStartTime),
                                         Shown(page, Rows::kEndDate), Shown(page, Rows::kEndTime)};
    EXPECT_EQ(range, (std::vector<std::string>{"01/02/24", "08:30:00", "01/03/24", "17:45:00"}));
    EXPECT_EQ(Shown(page, Rows::kCategory), Option(GUIF_LogMsgType, kErrors));
}

// ---- F4: the log setup ----

TEST_F(MessageLogRig, F4OpensTheLogSetupOverThePage)
{
    Screens::DiagScreen7& page = OpenLogPage();
    Press("F4");
    EXPECT_EQ(Application::ScreenTable::NumberOf(Top()), No::LogSetupScreen0);
    const std::vector<std::string> stack = Stack();
    ASSERT_GE(stack.size(), 2u);
    EXPECT_EQ(stack[stack.size() - 2], "DiagScreen7") << "the page stays below";
    Press("F3");
    EXPECT_EQ(Top(), &page);
}

}  // namespace
}  // namespace guitest
