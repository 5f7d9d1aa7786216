// The rotating logs in a sandbox root: line layout, the per-type gate, the
// repeat suppression of error calls, the other logs' formats, and the
// detaching shutdown.
#include "foundation/log/message_log.h"
#include "foundation/log/rotating_log.h"
#include "tests/support/sandbox_root.h"

#include <gtest/gtest.h>

#include <ctime>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Drives the logging calls and then reads the log files back as text, so the checks cover what
// reached the disk. Calls go in through the public functions, lines_of() splits the resulting
// file, and messages_of() strips the stamp and logger name so that whole message lists can be
// compared. The gate tests also write the shared globals LogDef and LogsInitialized, which decide
// whether a call is written. Comparing complete lists catches extra, missing and reordered lines
// alike.
std::vector<std::string> lines_of(const std::string& path)
{
    std::vector<std::string> lines;
    std::istringstream in(qvtest::read_file(path));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The message part of a rotating-log line (after "Logger - ").
std::vector<std::string> messages_of(const std::string& path, const std::string& logger)
{
    std::vector<std::string> messages;
    for (const std::string& line : lines_of(path)) {
        // The first match is the logger column, even if the message repeats the logger name. The 4
        // added below covers the space before the name and the " - " after it: for "dP_Log" the
        // message starts 6 + 4 = 10 characters past the match. Lines of other loggers are left
        // out.
        const auto at = line.find(" " + logger + " - ");
        if (at != std::string::npos)
            messages.push_back(line.substr(at + logger.size() + 4));
    }
    return messages;
}

class MessageLog : public ::testing::Test {
protected:
    // Opening the log writes its "initialized" line, so the expected lists of this fixture begin
    // with that line.
    void SetUp() override { message_log_startup(); }
    std::vector<std::string> messages() const { return messages_of(path_, "Message_Log"); }

    // Must stay above path_, whose initialiser calls root_.at(): members are initialised in the
    // order of declaration.
    qvtest::SandboxRoot root_;
    std::string path_ = root_.at("/root/Message_Log/Message_Log.log");
};

TEST_F(MessageLog, LinesFollowTheRotatingLogPattern)
{
    message_log_add_error_printf("reg_state.cpp", 120, "CheckFlow", "flow %d", 7);
    const std::vector<std::string> lines = lines_of(path_);
    ASSERT_EQ(lines.size(), 2u);
    const std::regex stamp(R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2},\d{3} \[[^\]]+\] )");
    EXPECT_TRUE(std::regex_search(lines[0], stamp)) << lines[0];
    EXPECT_NE(lines[0].find("] INFO  Message_Log - Log Message_Log initialized"), std::string::npos) << lines[0];
    EXPECT_TRUE(std::regex_search(lines[1], stamp)) << lines[1];
    // The line is written at level DEBUG even for an error; the severity is carried by the tag in
    // the message.
    EXPECT_NE(lines[1].find("] DEBUG Message_Log - [ERROR],  reg_state.cpp:120, CheckFlow(), flow 7"),
              std::string::npos)
        << lines[1];
}

// Warning and debug calls put file, line and function after the tag, while the other calls here
// put the text there directly.
TEST_F(MessageLog, EachCallCarriesItsTag)
{
    char text[] = "text";
    message_log_add_warning_printf("f.cpp", 1, "fn", "w");
    message_log_add_debug_printf("f.cpp", 2, "fn", "d");
    message_log_add_system_printf("s");
    message_log_add_param_printf("p");
    message_log_add_operator_printf("o");
    message_log_add_qvp_printf("q");
    message_log_add_meter(text);
    message_log_add_shift(text);
    message_log_add_calibration(text);
    const std::vector<std::string> expected = {
        "Log Message_Log initialized",
        "[WRNNG],  f.cpp:1, fn(), w",
        "[SFTWR],  f.cpp:2, fn(), d",
        "[SYSTM],  s",
        "[PRMTR],  p",
        "[OPRTR],  o",
        "[QVPMG],  q",
        "[METER],  text",
        "[SHIFT],  text",
        "[CLBRT],  text",
    };
    EXPECT_EQ(messages(), expected);
}

TEST_F(MessageLog, CallerTextIsNeverAFormatAndLongTextsStayWhole)
{
    const std::string longText(5000, 'x');
    // The percent signs arrive as an argument and must come out unchanged. A second formatting
    // pass over the finished text would take %d, %s and %n as conversions with no arguments behind
    // them.
    message_log_add_system_printf("%s", "100%d %s %n");
    // File and function name hold conversions too, so they must also be treated as plain text. The
    // 5000 characters show that the message is not cut to a shorter buffer.
    message_log_add_error_printf("%s%n.cpp", 3, "%s", "%s", longText.c_str());
    const std::vector<std::string> got = messages();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[1], "[SYSTM],  100%d %s %n");
    EXPECT_EQ(got[2], "[ERROR],  %s%n.cpp:3, %s(), " + longText);
}

TEST_F(MessageLog, ErrorRepeatsFromOnePlaceAreSuppressed)
{
    // Static arrays give each place one fixed pointer as well as one fixed text, so repeated calls
    // pass exactly the same file argument.
    static const char fileA[] = "a.cpp";
    static const char fileB[] = "b.cpp";
    message_log_add_error_printf(fileA, 10, "f", "one");
    message_log_add_error_printf(fileA, 10, "f", "two");    // same place: dropped
    message_log_add_error_printf(fileB, 10, "f", "three");  // other place
    message_log_add_error_printf(fileA, 10, "f", "four");   // not an immediate repeat
    message_log_add_warning_printf(fileA, 10, "f", "w1");
    message_log_add_warning_printf(fileA, 10, "f", "w2");  // warnings are never suppressed
    const std::vector<std::string> got = messages();
    const std::vector<std::string> expected = {
        "Log Message_Log initialized",   "[ERROR],  a.cpp:10, f(), one", "[ERROR],  b.cpp:10, f(), three",
        "[ERROR],  a.cpp:10, f(), four", "[WRNNG],  a.cpp:10, f(), w1",  "[WRNNG],  a.cpp:10, f(), w2",
    };
    EXPECT_EQ(got, expected);
}

TEST_F(MessageLog, AnErrorDroppedByTheGateStillCountsAsThePreviousCall)
{
    static const char file[] = "gate.cpp";
    // A value of 1 turns the type off. LogsInitialized has to be true as well, because the gate
    // lets everything pass until then.
    LogDef[LOGIX_ERROR].checked = 1;
    LogsInitialized = true;
    message_log_add_error_printf(file, 5, "f", "while off");
    LogDef[LOGIX_ERROR].checked = 0;
    message_log_add_error_printf(file, 5, "f", "right after");
    message_log_add_error_printf(file, 6, "f", "elsewhere");
    const std::vector<std::string> expected = {"Log Message_Log initialized", "[ERROR],  gate.cpp:6, f(), elsewhere"};
    EXPECT_EQ(messages(), expected);
}

TEST(LogGate, FollowsTheSettings)
{
    const int32_t now = static_cast<int32_t>(time(nullptr));
    struct Case {
        const char* what;
        LogDefinitionStructure def;
        uint16_t logIX;
        bool on;
    };
    // The cases show the field order: end time first, start time second, and the off switch
    // fourth. A time of 0 means no limit, so {0, now - 100, 0, 0, 0} is on, while {now - 100, now
    // - 200, 0, 0, 0} has ended. The switch wins over the times. Type 15 is refused although its
    // definition would allow it.
    const Case cases[] = {
        {"checked 0, no times", {0, 0, 0, 0, 0}, 4, true},
        {"checked 1", {0, 0, 0, 1, 0}, 4, false},
        {"checked 1 within the times", {now + 100, now - 100, 0, 1, 0}, 4, false},
        {"start in the future", {0, now + 100, 0, 0, 0}, 4, false},
        {"end in the past", {now - 100, now - 200, 0, 0, 0}, 4, false},
        {"past start, no end", {0, now - 100, 0, 0, 0}, 4, true},
        {"within start and end", {now + 100, now - 100, 0, 0, 0}, 4, true},
        {"type above 14", {0, 0, 0, 0, 0}, 15, false},
    };
    for (const Case& c : cases) {
        // All entries get the same definition, so the result does not depend on which entry a type
        // number selects.
        for (LogDefinitionStructure& def : LogDef)
            def = c.def;
        LogsInitialized = true;
        EXPECT_EQ(CheckLogSettings(c.logIX), c.on) << c.what;
    }
    // Before the settings are loaded every type is on, even one that is off.
    LogsInitialized = false;
    EXPECT_TRUE(CheckLogSettings(4));
}

TEST_F(MessageLog, ATypeThatIsOffWritesNothing)
{
    // All zeros means on with no time limits, so the one entry switched off below is the only
    // reason for a missing line.
    for (LogDefinitionStructure& def : LogDef)
        def = {0, 0, 0, 0, 0};
    LogDef[LOGIX_SYSTEM].checked = 1;
    LogsInitialized = true;
    message_log_add_system_printf("hidden");
    message_log_add_param_printf("shown");
    const std::vector<std::string> expected = {"Log Message_Log initialized", "[PRMTR],  shown"};
    EXPECT_EQ(messages(), expected);
}

TEST_F(MessageLog, SecondStartupOpensOnceAndShutdownDetaches)
{
    // The log is already open from SetUp(), so this call must not add a second "initialized" line.
    // After the shutdown a message is lost rather than kept for later, and the next startup
    // appends to the same file with a new "initialized" line.
    message_log_startup();
    message_log_add_system_printf("before");
    message_log_shutdown();
    message_log_add_system_printf("while closed");
    message_log_startup();
    message_log_add_system_printf("after");
    const std::vector<std::string> expected = {"Log Message_Log initialized", "[SYSTM],  before",
                                               "Log Message_Log initialized", "[SYSTM],  after"};
    EXPECT_EQ(messages(), expected);
}

TEST(OtherLogs, WriteTheirFormats)
{
    qvtest::SandboxRoot root;
    // This test does not start the message log; the call only has to return, and its text is not
    // looked for below.
    message_log_add_system_printf("before the log is opened");
    smart_log_startup();
    water_log_startup();
    dp_log_startup();
    char rate[] = "12.5";
    char state[] = "Stage 2";
    char name[] = "Water";
    char uom[] = "ppm";
    smart_log_add(42, 3, rate, state);
    smart_log_add_printf("pump %d", 1);
    water_log_add(name, uom, 1.25, 3.5);
    water_log_add_printf("w %s", "x");
    // Each value is followed by its number of decimals. The integer is scaled by them: 12345 with
    // 2 gives 123.45, and -5 with 3 gives -0.005. The last argument selects "Live:" or "End :".
    dp_log_add(1.2345, 2, 0.5, 3, 12345, 2, true);
    dp_log_add(1.0, 1, 2.0, 0, -5, 3, false);
    dp_log_add_printf("dp");

    const std::vector<std::string> smart = {"Log Smart_Log initialized", "[WRNNG],  42, 3, 12.5, Stage 2", " pump 1"};
    EXPECT_EQ(messages_of(root.at("/root/Smart_Log/Smart_Log.log"), "Smart_Log"), smart);
    // 1.25 is exactly halfway in binary, and printf rounding to even makes it 1.2, not 1.3.
    const std::vector<std::string> water = {"Log Water_Log initialized", " Water: 1.2 ppm, 3.5 ppm", " w x"};
    EXPECT_EQ(messages_of(root.at("/root/Water_Log/Water_Log.log"), "Water_Log"), water);
    const std::vector<std::string> dp = {"Log dP_Log initialized", " Live: 1.23, 0.500, 123.45",
                                         " End : 1.0, 2, -0.005", " dp"};
    EXPECT_EQ(messages_of(root.at("/root/dP_Log/dP_Log.log"), "dP_Log"), dp);
}

}  // namespace
