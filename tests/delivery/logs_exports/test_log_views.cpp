// The log views over log files the test writes into the sandbox root, judged
// by the screens' texts (golden texts written from the rules: the audit log
// newest first, a transaction file in its own order, the rotated logs by
// time, type and file) and by the message log's lines: the screen limits, the
// pieces of a line longer than a screen, a last line without newline, the
// end of each view, a screen over two rotated files shown again, the
// transaction list's pages and the tools' rules.
#include "delivery/logs_exports/log_file_tools.h"
#include "delivery/logs_exports/log_views.h"

#include "fields/field_numbers.h"
#include "tests/delivery/logs_exports/register_files_fixture.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kBuffer = 1095;  // what the log screen passes
constexpr uint32_t kLines = 15;
const char* const kAudit = "/root/Audit_Log/Audit_Log.log";

// A line of exactly `length` characters, its newline included.
std::string Line(const std::string& head, std::size_t length, char fill = '.')
{
    std::string line = head;
    line.resize(length - 1, fill);
    return line + "\n";
}

std::string Screen() { return DisplayLogDataBuffer; }

// A rotated-log line as the register writes it.
std::string LogLine(const std::string& stamp, const std::string& logger, const std::string& message)
{
    return stamp + ",000 [0x76f1b460] DEBUG " + logger + " - " + message + "\n";
}

class LogViews : public qvtest::RegisterFilesTest {
protected:
    void SetUp() override
    {
        RegisterFilesTest::SetUp();
        ASSERT_TRUE(LogScreenModelInit(&ScreenDef, &FirstScreen, &CurrentScreen, &LastScreen, DisplayLogDataBuffer,
                                       sizeof DisplayLogDataBuffer, &NumLogScreens));
    }
    void TearDown() override
    {
        (void)CloseLogScreen();
        (void)CloseTransList();
        RegisterFilesTest::TearDown();
    }

    // Pages forwards until Next stops moving; the screens' texts in order.
    std::vector<std::string> PageAll(int logType, int most = 50)
    {
        std::vector<std::string> screens{Screen()};
        for (int i = 0; i < most && CurrentScreen != LastScreen; ++i) {
            const LogScreen* before = CurrentScreen;
            if (GetNextLogScreen(logType) != 0 || CurrentScreen == before)
                break;
            screens.push_back(Screen());
        }
        return screens;
    }
    // Every screen shown again, backwards then forwards, must be what it was.
    void ExpectRebuiltSame(int logType, const std::vector<std::string>& screens)
    {
        for (std::size_t i = screens.size() - 1; i-- > 0;) {
            ASSERT_EQ(GetPreviousLogScreen(), 0);
            EXPECT_EQ(Screen(), screens[i]) << "back to screen " << i;
        }
        for (std::size_t i = 1; i < screens.size(); ++i) {
            ASSERT_EQ(GetNextLogScreen(logType), 0);
            EXPECT_EQ(Screen(), screens[i]) << "forward to screen " << i;
        }
    }
};

TEST_F(LogViews, AuditViewShowsNewestFirstAndPagesToItsStart)
{
    write(kAudit, "L1\nL2\nL3\nL4\nL5\nL6\nL7\n");
    ASSERT_EQ(AuditLogGetFirstScreen(kBuffer, 4), 0);  // at most 3 display lines
    EXPECT_EQ(Screen(), "L7\nL6\nL5\n");
    EXPECT_NE(CurrentScreen, LastScreen);
    const std::vector<std::string> screens = PageAll(LOG_VIEW_AUDIT);
    EXPECT_EQ(screens, (std::vector<std::string>{"L7\nL6\nL5\n", "L4\nL3\nL2\n", "L1\n"}));
    EXPECT_EQ(CurrentScreen, LastScreen);
    EXPECT_EQ(NumLogScreens, 3);
    EXPECT_EQ(GetNextLogScreen(LOG_VIEW_AUDIT), 0);  // the end: nothing built
    EXPECT_EQ(NumLogScreens, 3);
    ExpectRebuiltSame(LOG_VIEW_AUDIT, screens);
}

TEST_F(LogViews, AuditLogOnOneScreenIsFirstAndLast)
{
    for (const std::string& content : {std::string("only line\n"), std::string()}) {
        write(kAudit, content);
        ASSERT_EQ(AuditLogGetFirstScreen(kBuffer, kLines), 0);
        EXPECT_EQ(Screen(), content);
        EXPECT_EQ(FirstScreen, LastScreen);
        EXPECT_EQ(GetPreviousLogScreen(), 0);
        EXPECT_EQ(GetNextLogScreen(LOG_VIEW_AUDIT), 0);
        EXPECT_EQ(NumLogScreens, 1);
        EXPECT_EQ(CloseLogScreen(), 0);
        EXPECT_EQ(FirstScreen, nullptr);
        EXPECT_EQ(ScreenDef.logType, LOG_VIEW_NONE);
    }
}

// With the log screen's limits (15 lines, 1095 characters): 60-character
// lines fill 14 display lines, 87-character ones meet the character limit
// at 12, and a line of 88 characters counts 2 display lines.
TEST_F(LogViews, ScreenLimitsCountCharactersAndDisplayLines)
{
    struct Case {
        std::size_t width;
        std::size_t perScreen;
    };
    for (const Case c : {Case{60, 14}, Case{87, 12}, Case{88, 7}}) {
        std::string log;
        for (int i = 0; i < 40; ++i)
            log += Line("line " + std::to_string(i) + " ", c.width);
        write(kAudit, log);
        ASSERT_EQ(AuditLogGetFirstScreen(1500, 40), 0);  // cut to 1095 and 15
        EXPECT_EQ(ScreenDef.maxBuffer, 1095U);
        EXPECT_EQ(ScreenDef.maxLines, 15U);
        EXPECT_EQ(Screen().size(), c.width * c.perScreen) << "width " << c.width;
        EXPECT_EQ(Screen().substr(0, 8), "line 39 ");
        write("/root/Trans_Log/20240131_140509_001234_Trans_Log.log", log);
        ASSERT_EQ(TransactionLogGetFirstScreen("20240131_140509_001234_Trans_Log.log", kBuffer, kLines), 0);
        ASSERT_EQ(GetNextLogScreen(LOG_VIEW_TRANSACTION), 0);  // past the first screen's own chunk rule
        EXPECT_EQ(Screen().size(), c.width * c.perScreen) << "width " << c.width;
    }
}

// A line longer than a chunk: its tail, then the rest, each on a screen of
// its own, and the lines around it whole; every screen comes back the same.
TEST_F(LogViews, AuditLineLongerThanAChunkShowsInPieces)
{
    const std::string x(3000, 'X');
    write(kAudit, "before\n" + x + "\nafter\n");
    ASSERT_EQ(AuditLogGetFirstScreen(kBuffer, kLines), 0);
    const std::vector<std::string> screens = PageAll(LOG_VIEW_AUDIT);
    EXPECT_EQ(screens,
              (std::vector<std::string>{"after\n", std::string(1093, 'X') + "\n", std::string(1093, 'X') + "\n",
                                        std::string(814, 'X') + "\nbefore\n"}));
    EXPECT_EQ(CurrentScreen, LastScreen);
    ExpectRebuiltSame(LOG_VIEW_AUDIT, screens);
}

TEST_F(LogViews, AuditLastLineWithoutNewlineIsShown)
{
    write(kAudit, "first\nno end");
    ASSERT_EQ(AuditLogGetFirstScreen(kBuffer, kLines), 0);
    EXPECT_EQ(Screen(), "no end\nfirst\n");
    EXPECT_EQ(FirstScreen, LastScreen);
}

class TransactionView : public LogViews {
protected:
    const std::string name = "20240131_140509_001234_Trans_Log.log";
    void Put(const std::string& content) const { write("/root/Trans_Log/" + name, content); }
};

TEST_F(TransactionView, ShowsTheFileInItsOrderAndStopsAtItsEnd)
{
    std::string file;
    for (int i = 1; i <= 7; ++i)
        file += Line("T" + std::to_string(i) + " ", 20);
    Put(file);
    ASSERT_EQ(TransactionLogGetFirstScreen(name.c_str(), kBuffer, 4), 0);
    const std::vector<std::string> screens = PageAll(LOG_VIEW_TRANSACTION);
    ASSERT_EQ(screens.size(), 3U);
    EXPECT_EQ(screens[0], Line("T1 ", 20) + Line("T2 ", 20) + Line("T3 ", 20));
    EXPECT_EQ(screens[1], Line("T4 ", 20) + Line("T5 ", 20) + Line("T6 ", 20));
    EXPECT_EQ(screens[2], Line("T7 ", 20));
    EXPECT_EQ(CurrentScreen, LastScreen);
    EXPECT_EQ(GetNextLogScreen(LOG_VIEW_TRANSACTION), 0);
    ExpectRebuiltSame(LOG_VIEW_TRANSACTION, screens);
}

TEST_F(TransactionView, FewerThanFourBytesLeftMakeTheCurrentScreenTheLast)
{
    Put(Line("T1 ", 20) + Line("T2 ", 20) + Line("T3 ", 20) + "ab\n");
    ASSERT_EQ(TransactionLogGetFirstScreen(name.c_str(), kBuffer, 4), 0);
    EXPECT_EQ(Screen(), Line("T1 ", 20) + Line("T2 ", 20) + Line("T3 ", 20));
    EXPECT_NE(CurrentScreen, LastScreen);
    EXPECT_EQ(GetNextLogScreen(LOG_VIEW_TRANSACTION), 1);
    EXPECT_EQ(CurrentScreen, LastScreen);
    EXPECT_EQ(NumLogScreens, 1);
    EXPECT_EQ(GetNextLogScreen(LOG_VIEW_TRANSACTION), 0);
}

TEST_F(TransactionView, LastLineWithoutNewlineAndLinesLongerThanAChunk)
{
    Put(Line("T1 ", 20) + "T2 end");
    ASSERT_EQ(TransactionLogGetFirstScreen(name.c_str(), kBuffer, kLines), 0);
    std::vector<std::string> screens = PageAll(LOG_VIEW_TRANSACTION);
    EXPECT_EQ(screens, (std::vector<std::string>{Line("T1 ", 20), "T2 end\n"}));

    Put("head\n" + std::string(3000, 'Y') + "\ntail\n");
    ASSERT_EQ(TransactionLogGetFirstScreen(name.c_str(), kBuffer, kLines), 0);
    screens = PageAll(LOG_VIEW_TRANSACTION);
    EXPECT_EQ(screens,
              (std::vector<std::string>{"head\n", std::string(1093, 'Y') + "\n", std::string(1093, 'Y') + "\n",
                                        std::string(814, 'Y') + "\ntail\n"}));
    EXPECT_EQ(CurrentScreen, LastScreen);
    ExpectRebuiltSame(LOG_VIEW_TRANSACTION, screens);
}

TEST_F(TransactionView, MissingOrEmptyNameFails)
{
    EXPECT_EQ(TransactionLogGetFirstScreen("", kBuffer, kLines), 1);
    EXPECT_EQ(TransactionLogGetFirstScreen("20990101_000000_000001_Trans_Log.log", kBuffer, kLines), 1);
    EXPECT_EQ(TransactionLogGetFirstScreen("../Audit_Log/Audit_Log.log", kBuffer, kLines), 1);
    EXPECT_EQ(FirstScreen, nullptr);
    EXPECT_EQ(GetNextLogScreen(LOG_VIEW_TRANSACTION), 1);
    EXPECT_EQ(GetPreviousLogScreen(), 1);
}

// The water log over its last two files: each screen holds three lines, the
// second one spans both files and comes back the same when paged back to;
// Next past the end fails and leaves the last screen current.
TEST_F(LogViews, RotatedViewPagesAcrossFilesAndRebuildsTheSame)
{
    auto water = [](int n) {
        return LogLine("2024-02-01 08:00:0" + std::to_string(n), "Water_Log", " TANK: " + std::to_string(n) + ".0 ppm");
    };
    auto shown = [](int n) {
        return "2024-02-01 08:00:0" + std::to_string(n) + " DEBUG  TANK: " + std::to_string(n) + ".0 ppm\n";
    };
    write("/root/Water_Log/Water_Log.log.1", water(1) + water(2) + water(3) + water(4) + water(5));
    write("/root/Water_Log/Water_Log.log", water(6) + water(7) + water(8) + water(9));
    ASSERT_EQ(WaterLogGetFirstScreen(kBuffer, 4), 0);
    const std::vector<std::string> screens = PageAll(LOG_VIEW_WATER);
    EXPECT_EQ(screens,
              (std::vector<std::string>{shown(1) + shown(2) + shown(3), shown(4) + shown(5) + shown(6),
                                        shown(7) + shown(8) + shown(9)}));
    const LogScreen* last = CurrentScreen;
    EXPECT_EQ(GetNextLogScreen(LOG_VIEW_WATER), 1);
    EXPECT_EQ(CurrentScreen, last);
    EXPECT_EQ(NumLogScreens, 3);
    ExpectRebuiltSame(LOG_VIEW_WATER, screens);
}

TEST_F(LogViews, SmartPumpViewCarriesItsHeaderWithoutTheLevel)
{
    const std::string header = "Date & Time                   Sale Product Flow Status\n";
    ASSERT_EQ(SmartLogGetFirstScreen(kBuffer, kLines), 0);
    EXPECT_EQ(Screen(), header);
    EXPECT_EQ(GetNextLogScreen(LOG_VIEW_SMART), 1);
    write("/root/Smart_Log/Smart_Log.log",
          LogLine("2024-03-01 09:00:00", "Smart_Log", "[WRNNG],  42, 1, 12.5, DONE")
              + LogLine("2024-03-01 09:10:00", "Smart_Log", "[WRNNG],  43, 2, 7.0, CREEP"));
    ASSERT_EQ(SmartLogGetFirstScreen(kBuffer, kLines), 0);
    EXPECT_EQ(Screen(),
              header + "2024-03-01 09:00:00   42, 1, 12.5, DONE\n" + "2024-03-01 09:10:00   43, 2, 7.0, CREEP\n");
}

class MessageView : public LogViews {
protected:
    void SetUp() override
    {
        LogViews::SetUp();
        // The view reads the files as they are; the register's own message
        // log goes on writing to the newest one.
        write("/root/Message_Log/Message_Log.log.1",
              LogLine("2024-01-31 10:00:00", "Message_Log", "[SYSTM],  started")
                  + LogLine("2024-01-31 10:00:05", "Message_Log", "[ERROR],  a.cpp:10, f(), disk full")
                  + "garbage line without a time\n");
        write("/root/Message_Log/Message_Log.log.2",
              LogLine("2023-12-01 00:00:00", "Message_Log", "[ERROR],  old.cpp:1, g(), long ago")
                  + LogLine("2023-12-01 00:00:09", "Message_Log", "[ERROR],  old.cpp:2, g(), long ago"));
        std::string newest = read("/root/Message_Log/Message_Log.log");
        write("/root/Message_Log/Message_Log.log",
              LogLine("2024-01-31 10:00:10", "Message_Log", "[ERROR],  b.cpp:20, h(), no paper")
                  + LogLine("2024-01-31 10:00:15", "Message_Log", "[WRNNG],  c.cpp:30, k(), low flow")
                  + "another line without a time\n" + newest);
    }
};

TEST_F(MessageView, FiltersByTimeAndTypeAndShowsLinesWithoutTheirTag)
{
    ASSERT_EQ(MessageLogGetFirstScreen("01/31/24", "10:00:00", "01/31/24", "10:00:12", 4, kBuffer, kLines), 0);
    EXPECT_EQ(Screen(),
              "2024-01-31 10:00:05 DEBUG  a.cpp:10, f(), disk full\n"
              "2024-01-31 10:00:10 DEBUG  b.cpp:20, h(), no paper\n");
    // Two lines without a time on the way, one report for the screen.
    EXPECT_EQ(log_lines("Failed to parse the timestamp.").size(), 1U);
    ASSERT_EQ(MessageLogGetFirstScreen("01/31/24", "10:00:00", "01/31/24", "10:00:12", 1, kBuffer, kLines), 0);
    EXPECT_EQ(Screen(), "2024-01-31 10:00:00 DEBUG  started\n");
}

TEST_F(MessageView, RangeBoundsAreInclusiveAndFilesOutsideAreSkipped)
{
    // The oldest file overlaps the range by its last second only.
    ASSERT_EQ(MessageLogGetFirstScreen("12/01/23", "00:00:09", "01/31/24", "10:00:05", 4, kBuffer, kLines), 0);
    EXPECT_EQ(Screen(),
              "2023-12-01 00:00:09 DEBUG  old.cpp:2, g(), long ago\n"
              "2024-01-31 10:00:05 DEBUG  a.cpp:10, f(), disk full\n");
    // An end before the start: no file skipped, no line accepted.
    ASSERT_EQ(MessageLogGetFirstScreen("01/31/24", "10:00:12", "01/31/24", "10:00:00", 0, kBuffer, kLines), 0);
    EXPECT_EQ(Screen(), "");
    EXPECT_EQ(GetNextLogScreen(LOG_VIEW_MESSAGE), 1);
}

TEST_F(MessageView, DateOrTimeOfTheWrongFormFails)
{
    struct Case {
        const char* date;
        const char* time;
        const char* error;
    };
    // Alternating, since the message log drops an immediate repeat of an
    // error from the same place.
    for (const Case c : {Case{"1/31/24", "10:00:00", "Date format is invalid. Expected MM/DD/YY."},
                         Case{"01/31/24", "10:00", "Time format is invalid. Expected HH:MM:SS."},
                         Case{"01/31/2024", "10:00:00", "Date format is invalid. Expected MM/DD/YY."},
                         Case{"01/31/24", "1a:00:00", "Time format is invalid. Expected HH:MM:SS."},
                         Case{"01-31-24", "10:00:00", "Date format is invalid. Expected MM/DD/YY."}}) {
        const std::size_t before = log_lines(c.error).size();
        EXPECT_EQ(MessageLogGetFirstScreen(c.date, c.time, "01/31/24", "11:00:00", 0, kBuffer, kLines), 1)
            << c.date << " " << c.time;
        EXPECT_EQ(log_lines(c.error).size(), before + 1) << c.error;
        EXPECT_EQ(FirstScreen, nullptr);
    }
}

// A formatted line of 100 characters on a ticket 35 wide: 34 and 34
// characters, then the rest padded to 36, each followed by CR LF.
TEST_F(MessageView, PrintoutCutsLinesForTheTicket)
{
    const std::string tail(73, 'a');
    write("/root/Message_Log/Message_Log.log.1", LogLine("2024-01-31 09:00:00", "Message_Log", "[SYSTM], " + tail));
    ASSERT_EQ(MessageLogGetFirstScreen("01/31/24", "09:00:00", "01/31/24", "09:00:00", 0, kBuffer, kLines), 0);
    char* text = nullptr;
    uint16_t count = 0;
    PrintBufferData data{&text, 0, &count};
    ASSERT_EQ(fetchMessagePrintFileLines(35, &data), 0);
    const std::string expected =
        "2024-01-31 09:00:00 DEBUG aaaaaaaa\r\n" + std::string(34, 'a') + "\r\n" + std::string(31, 'a') + "\n    \r\n";
    EXPECT_EQ(std::string(text), expected);
    EXPECT_EQ(data.size, expected.size() + 1);
    EXPECT_EQ(count, 3);
    std::free(text);
    EXPECT_EQ(fetchMessagePrintFileLines(35, nullptr), 1);
}

// A printout starts where the view's first screen starts, also when that
// screen's lines come from two files.
TEST_F(LogViews, PrintoutOfAViewStartsAtItsFirstLine)
{
    write("/root/dP_Log/dP_Log.log.2", LogLine("2024-04-01 07:00:00", "dP_Log", " Live: 1.0, 1.0, 10.0"));
    write("/root/dP_Log/dP_Log.log.1", LogLine("2024-04-01 07:00:01", "dP_Log", " End : 2.0, 2.0, 0.0"));
    ASSERT_EQ(dPLogGetFirstScreen(kBuffer, kLines), 0);
    EXPECT_EQ(Screen(),
              "2024-04-01 07:00:00 DEBUG  Live: 1.0, 1.0, 10.0\n"
              "2024-04-01 07:00:01 DEBUG  End : 2.0, 2.0, 0.0\n");
    char* text = nullptr;
    PrintBufferData data{&text, 0, nullptr};
    ASSERT_EQ(fetchDpLogPrintFileLines(60, &data), 0);
    EXPECT_EQ(std::string(text),
              "2024-04-01 07:00:00 DEBUG  Live: 1.0, 1.0, 10.0\n             \r\n"
              "2024-04-01 07:00:01 DEBUG  End : 2.0, 2.0, 0.0\n              \r\n");
    std::free(text);
}

TEST(LogFileTools, SkipOnlyFilesWhoseRangeMissesTheRequest)
{
    struct Case {
        uint64_t fileStart, fileEnd, reqStart, reqEnd;
        bool skip;
    };
    for (const Case c : {
             Case{100, 200, 150, 300, false},  // the request starts inside
             Case{100, 200, 0, 150, false},    // it ends inside
             Case{100, 200, 50, 250, false},   // the file lies inside
             Case{100, 200, 200, 300, false},  // overlap of one second
             Case{100, 200, 201, 300, true},   // wholly before the request
             Case{100, 200, 0, 99, true},      // wholly after it
             Case{100, 200, 300, 250, false},  // a request ending before its start
             Case{200, 100, 300, 400, false},  // a file ending before its start
         }) {
        EXPECT_EQ(checkForSkip(c.fileStart, c.fileEnd, c.reqStart, c.reqEnd), c.skip)
            << c.fileStart << "-" << c.fileEnd << " against " << c.reqStart << "-" << c.reqEnd;
    }
}

TEST(LogFileTools, TimesOfLinesAndOfTheOperatorsEntriesAgree)
{
    setenv("TZ", "UTC", 1);
    tzset();
    uint64_t seconds = 0;
    ASSERT_TRUE(convertToUTC("01/31/24", "14:05:09", &seconds));
    EXPECT_EQ(seconds, 1706709909U);
    EXPECT_EQ(extractTimestampToUTC("2024-01-31 14:05:09,123 [x] DEBUG Message_Log - text"), 1706709909U);
    // The 29th of February of 2023 passes the form checks and is carried
    // into March by the conversion.
    ASSERT_TRUE(convertToUTC("02/29/23", "00:00:00", &seconds));
    EXPECT_EQ(seconds, 1677628800U);
    EXPECT_FALSE(filterOutLine("x [ERROR], y", "[ERROR], "));
    EXPECT_TRUE(filterOutLine("x [WRNNG], y", "[ERROR], "));
    EXPECT_FALSE(filterOutLine("x", nullptr));
}

TEST(LogFileTools, LineFormat)
{
    char out[kLogDisplayBufferSize];
    processLogLine("short line\n", out, sizeof out, " Message_Log - ");
    EXPECT_STREQ(out, "short line\n");
    processLogLine("2024-01-31 14:05:09,123 no tag in this line\n", out, sizeof out, " Message_Log - ");
    EXPECT_STREQ(out, "2024-01-31 14:05:09,123 no tag in this line\n");
    processLogLine("2024-01-31 14:05:09,123 [0x76f1b460] DEBUG Message_Log - [OPRTR], [SHIFT], two tags\n", out,
                   sizeof out, " Message_Log - ");
    EXPECT_STREQ(out, "2024-01-31 14:05:09 DEBUG two tags\n");
    // The thread column is as wide as the thread's identity prints: none of
    // it shows before the level, whatever its width.
    for (const char* thread : {"[0x76f1b460]", "[0x7fcb1349e300]", "[7]", "[0x00007fcb1349e300]"}) {
        const std::string line =
            std::string("2024-01-31 14:05:09,123 ") + thread + " DEBUG Water_Log - TANK 1: 2.0 %\n";
        processLogLine(line.c_str(), out, sizeof out, " Water_Log - ");
        EXPECT_STREQ(out, "2024-01-31 14:05:09 DEBUG TANK 1: 2.0 %\n") << thread;
    }
}

class TransListPages : public LogViews {
protected:
    void Files(int count)
    {
        for (int day = 1; day <= count; ++day) {
            char name[96];
            std::snprintf(name, sizeof name, "/root/Trans_Log/202401%02d_140509_%06d_Trans_Log.log", day, day);
            write(name, " SALE NUMBER " + std::to_string(day) + "\n");
        }
    }
    static std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        for (const DisplayTransList& row : TransactionList)
            if (row.transactionID[0] != '\0')
                rows.push_back(std::string(row.displayTransID));
        return rows;
    }
    // The row of the file of the given day, in date format 0.
    static std::string Row(int day)
    {
        char row[64];
        std::snprintf(row, sizeof row, "01/%02d/24     14:05:09     %06d", day, day);
        return row;
    }
};

TEST_F(TransListPages, TwelveFilesPageAsEightAndFour)
{
    set(QVRF_DateFormat, uint8_t{0});
    Files(12);
    ASSERT_EQ(GetFirstListTrans(32, 8), 0);
    const std::vector<std::string> first = Rows();
    EXPECT_EQ(first, (std::vector<std::string>{Row(12), Row(11), Row(10), Row(9), Row(8), Row(7), Row(6), Row(5)}));
    EXPECT_STREQ(TransactionList[0].transactionID, "20240112_140509_000012_Trans_Log.log");
    EXPECT_NE(CurrentTransList, LastTransList);
    ASSERT_EQ(GetNextListTrans(), 0);
    EXPECT_EQ(Rows(), (std::vector<std::string>{Row(4), Row(3), Row(2), Row(1)}));
    EXPECT_EQ(CurrentTransList, LastTransList);
    ASSERT_EQ(GetPreviousListTrans(), 0);
    EXPECT_EQ(Rows(), first);
    EXPECT_EQ(GetPreviousListTrans(), 0);
    EXPECT_EQ(CloseTransList(), 0);
    EXPECT_EQ(FirstTransList, nullptr);
}

TEST_F(TransListPages, ExactlyEightFilesThenAnEmptyLastPage)
{
    set(QVRF_DateFormat, uint8_t{0});
    Files(8);
    ASSERT_EQ(GetFirstListTrans(32, 8), 0);
    EXPECT_EQ(Rows().size(), 8U);
    EXPECT_NE(CurrentTransList, LastTransList);
    ASSERT_EQ(GetNextListTrans(), 0);
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(CurrentTransList, LastTransList);
    ASSERT_EQ(GetPreviousListTrans(), 0);
    EXPECT_EQ(Rows().size(), 8U);
}

TEST_F(TransListPages, EmptyFolderIsOneLastPage)
{
    ASSERT_EQ(GetFirstListTrans(32, 8), 0);
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(CurrentTransList, LastTransList);
    EXPECT_EQ(GetNextListTrans(), 0);
    EXPECT_EQ(GetPreviousListTrans(), 0);
}

TEST_F(TransListPages, RowsFollowTheDateFormat)
{
    write("/root/Trans_Log/20240131_140509_001234_Trans_Log.log", "x\n");
    struct Case {
        uint8_t format;
        std::size_t width;
        const char* row;
    };
    for (const Case c :
         {Case{0, 32, "01/31/24     14:05:09     001234"}, Case{1, 32, "31/01/24     14:05:09     001234"},
          Case{2, 32, "24/01/31     14:05:09     001234"}, Case{0, 20, "01/31/24     14:05:0"}}) {
        set(QVRF_DateFormat, c.format);
        ASSERT_EQ(GetFirstListTrans(c.width, 8), 0);
        EXPECT_STREQ(TransactionList[0].displayTransID, c.row) << "format " << int(c.format);
    }
}

}  // namespace
