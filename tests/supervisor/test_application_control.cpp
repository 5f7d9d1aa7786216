// The command runner, the command texts built from application names and the
// backlight, run in-process against a sandbox root and a notify socket.
#include "supervisor/application_control.h"
#include "tests/supervisor/notify_socket.h"
#include "tests/support/sandbox_root.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using supervisor_test::NotifySocket;

// Gives each test a sandbox root and a bound notify socket. The code under test runs in this
// process and finds the socket through NOTIFY_SOCKET, so the variable must be set before a test
// body sends anything.
class ApplicationControl : public ::testing::Test {
protected:
    ApplicationControl()
    {
        (void)qvtest::run_capture("mkdir -p " + root.at("/run"));
        // The directory has to exist before the socket can be bound in it, which is why notify is
        // an optional filled in here.
        notify.emplace(root.at("/run/notify"));
        setenv("NOTIFY_SOCKET", notify->path().c_str(), 1);
    }
    // Tests without this fixture run in the same process and must not inherit the path of a socket
    // that is gone.
    ~ApplicationControl() override { unsetenv("NOTIFY_SOCKET"); }

    // Waits for the runner's closing "STATUS=\n" and checks everything sent.
    testing::AssertionResult sent(const std::vector<std::string>& expected)
    {
        // The search starts at the last expected index, because an equal text may come earlier.
        // With four texts expected it waits for index 3 or later; expected must not be empty.
        if (!notify->await(expected.back(), 5s, expected.size() - 1))
            return testing::AssertionFailure() << "incomplete:\n" << notify->dump();
        // Checked before the contents, so that a surplus message fails the test even when the
        // expected ones are right.
        if (notify->count() != expected.size())
            return testing::AssertionFailure() << "more than expected:\n" << notify->dump();
        return notify->follows(expected, 0);
    }

    void put(const std::string& logical, const std::string& content)
    {
        (void)qvtest::run_capture("mkdir -p $(dirname " + root.at(logical) + ")");
        qvtest::write_file(root.at(logical), content);
    }

    // Declared before notify and so destroyed after it: the root outlives the socket bound inside
    // it.
    qvtest::SandboxRoot root;
    std::optional<NotifySocket> notify;
};

TEST_F(ApplicationControl, RunnerReportsTheLineEachOutputPieceAndAnEmptyStatus)
{
    EXPECT_EQ(send_command("echo one; echo Done", "Done"), 1);
    EXPECT_TRUE(sent({"STATUS=# echo one; echo Done\n", "STATUS=one\n", "STATUS=Done\n", "STATUS=\n"}));
}

TEST_F(ApplicationControl, ExpectedTextCountsAnywhereInAnyLine)
{
    // The result tells whether the text was seen in the output. "false" prints nothing and gives
    // 0, and so does a null text, although "Done" is printed there.
    struct Case {
        const char* command;
        const char* good;
        int result;
    } cases[] = {
        {"echo xxDonexx", "Done", 1}, {"echo Done; echo after", "Done", 1},
        {"echo nope", "Done", 0},     {"false", "Done", 0},
        {"echo Done", nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(send_command(c.command, c.good), c.result);
    }
}

TEST_F(ApplicationControl, LongOutputLineArrivesInPiecesOf254Characters)
{
    // The command prints 600 zeros and a newline, which arrive as 254 + 254 + 92; only the last
    // piece carries the newline. first receives the first piece alone, not the joined line.
    std::string first;
    EXPECT_EQ(send_command("printf '%0600d\\n' 0", "0", &first), 1);
    EXPECT_EQ(first, std::string(254, '0'));
    EXPECT_TRUE(sent({"STATUS=# printf '%0600d\\n' 0\n", "STATUS=" + std::string(254, '0'),
                      "STATUS=" + std::string(254, '0'), "STATUS=" + std::string(92, '0') + "\n", "STATUS=\n"}));
}

TEST_F(ApplicationControl, CommandThatCannotStartReportsPopenAndGivesZero)
{
    // Leave exactly one free descriptor: enough for a notify message, one
    // short of the pipe that popen() needs.
    rlimit limit{64, 64};
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
    std::vector<int> held;
    // Opens until the limit refuses, so the test does not depend on how many descriptors were in
    // use before.
    for (int fd; (fd = ::open("/dev/null", O_RDONLY)) >= 0;)
        held.push_back(fd);
    ::close(held.back());
    held.pop_back();

    EXPECT_EQ(send_command("echo Done", "Done"), 0);
    for (int fd : held)
        ::close(fd);
    // ERRNO=24 is EMFILE, too many open files. The text is compared byte for byte, spelling
    // included.
    EXPECT_TRUE(sent({"STATUS=# echo Done\n", "STATUS=Error: popoen() failed.\nERRNO=24", "STATUS=\n"}));
}

TEST(CommandLine, SudoPrefixOnlyWhenNotRoot)
{
    EXPECT_EQ(command_line_for("sync 2>&1; echo Done", true), "sync 2>&1; echo Done");
    EXPECT_EQ(command_line_for("sync 2>&1; echo Done", false), "sudo -s sync 2>&1; echo Done");

    // Too long a command is cut, not refused. As root 4095 characters remain; otherwise 4085
    // follow the eight of "sudo -s ", 4093 together.
    const std::string longest(5000, 'x');
    EXPECT_EQ(command_line_for(longest, true), std::string(4095, 'x'));
    EXPECT_EQ(command_line_for(longest, false), "sudo -s " + std::string(4085, 'x'));
}

TEST(CommandLine, ProcessCountIsReadAsAWholeNumber)
{
    // -1 stands for "not a count" and must stay distinct from 0, which says that no process is
    // left. Space around the number is accepted, but other text is not, even when it starts with a
    // digit or contains one like the shell's error line.
    struct Case {
        const char* output;
        int count;
    } cases[] = {
        {"0\n", 0},
        {"10\n", 10},
        {"1\n", 1},
        {" 3 \n", 3},
        {"", -1},
        {"\n", -1},
        {"0 processes\n", -1},
        {"sh: 1: pgrep: not found\n", -1},
        {"-1\n", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        EXPECT_EQ(parse_process_count(c.output), c.count);
    }
}

TEST_F(ApplicationControl, ProcessToolsAreMappedIntoTheRoot)
{
    const std::string& r = root.path();
    EXPECT_EQ(process_count_command("kd7000"), r + "/usr/bin/pgrep -f -x kd7000 | wc -l 2>&1");
    EXPECT_EQ(process_kill_command(SIGTERM, "kd7000"), r + "/usr/bin/pkill -f -x -15 kd7000");
    EXPECT_EQ(process_kill_command(SIGKILL, "kd7000"), r + "/usr/bin/pkill -f -x -9 kd7000");
    // The start command gets no root prefix, unlike pgrep and pkill: the application is looked up
    // by its bare name.
    EXPECT_EQ(application_start_command("kd7000"), "kd7000&");
    // A command line with arguments stays one pattern for pgrep and pkill.
    EXPECT_EQ(process_kill_command(SIGTERM, "kd7000 -c"), r + "/usr/bin/pkill -f -x -15 'kd7000 -c'");
    // A quote cannot stand inside single quotes, so the word is closed, an escaped quote added and
    // the word opened again.
    EXPECT_EQ(shell_word("it's"), "'it'\\''s'");
}

TEST_F(ApplicationControl, NameMustFitEveryCommandBufferWhole)
{
    // The longest command is the count: root + "/usr/bin/pgrep -f -x " + name + " | wc -l 2>&1".
    const size_t longest = 99 - root.path().size() - std::string("/usr/bin/pgrep -f -x  | wc -l 2>&1").size();
    // The fixed part takes 34 characters, so a root path of 20 leaves 99 - 20 - 34 = 45 for the
    // name; 46 must fail. The limit thus shifts with the length of the sandbox path.
    EXPECT_TRUE(application_name_fits(std::string(longest, 'k')));
    EXPECT_FALSE(application_name_fits(std::string(longest + 1, 'k')));
    EXPECT_FALSE(application_name_fits(""));
}

TEST_F(ApplicationControl, BacklightIsTheRoundedShareOfTheMaximum)
{
    // Half of 7 is 3.5 and becomes 4, half of 255 is 127.5 and becomes 128. The value has at least
    // two digits and no newline. "10000" is read as 1000, so full brightness writes "1000".
    struct Case {
        const char* maximum;
        unsigned pct;
        const char* written;
    } cases[] = {
        {"7\n", 100, "07"},   {"7\n", 0, "00"},        {"7\n", 50, "04"},        {"255\n", 100, "255"},
        {"255\n", 50, "128"}, {"1000\n", 100, "1000"}, {"10000\n", 100, "1000"},  // only four characters are read
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.maximum) + " " + std::to_string(c.pct));
        put("/sys/class/backlight/backlight/max_brightness", c.maximum);
        // Reset for each case, so that a value left by the one before cannot pass for a new write.
        put("/sys/class/backlight/backlight/brightness", "0\n");
        lcd_backlight_brightness(c.pct);
        EXPECT_EQ(qvtest::read_file(root.at("/sys/class/backlight/backlight/brightness")), c.written);
    }
    // A successful change sends no status at all.
    EXPECT_EQ(notify->count(), 0u) << notify->dump();
}

TEST_F(ApplicationControl, UnreadableMaximumLeavesTheBacklightUnlessItIsSwitchedOff)
{
    const std::string maximum = root.at("/sys/class/backlight/backlight/max_brightness");
    (void)::unlink(maximum.c_str());
    // A directory in place of the file can be opened but not read: the read fails with EISDIR,
    // which is 21. That separates this case from a missing file, which ends the program.
    ASSERT_EQ(::mkdir(maximum.c_str(), 0755), 0);
    put("/sys/class/backlight/backlight/brightness", "5\n");
    lcd_backlight_brightness(100);
    EXPECT_EQ(qvtest::read_file(root.at("/sys/class/backlight/backlight/brightness")), "5\n");
    // Zero percent is 0 whatever the maximum is, so switching off works without it. The error is
    // still reported, hence two equal messages, the second awaited from index 1.
    lcd_backlight_brightness(0);
    EXPECT_EQ(qvtest::read_file(root.at("/sys/class/backlight/backlight/brightness")), "00");
    const std::string error = "STATUS=Error: Could not read /sys/class/backlight/backlight/max_brightness\nERRNO=21";
    ASSERT_TRUE(notify->await(error, 5s, 1)) << notify->dump();
    EXPECT_TRUE(notify->follows({error, error}, 0));
}

TEST_F(ApplicationControl, MissingBacklightFilesEndTheSupervisor)
{
    // The fast (fork) style: the child's messages must reach this fixture's
    // socket, and the child only opens a file, sends and exits.
    GTEST_FLAG_SET(death_test_style, "fast");
    put("/sys/class/backlight/backlight/max_brightness", "7\n");
    (void)::unlink(root.at("/sys/class/backlight/backlight/brightness").c_str());
    // EXPECT_EXIT runs the call in a child, so the exit ends only that child. The codes tell the
    // files apart: 7 for brightness, 6 for the maximum.
    EXPECT_EXIT(lcd_backlight_brightness(100), testing::ExitedWithCode(7), "");
    ASSERT_TRUE(notify->await("STATUS=Panic: Could not open /sys/class/backlight/backlight/brightness\nERRNO=2", 5s));

    (void)::unlink(root.at("/sys/class/backlight/backlight/max_brightness").c_str());
    // Both files are missing now, and code 6 shows that the maximum is reported first. Even zero
    // percent does not get past a missing file, unlike an unreadable one.
    EXPECT_EXIT(lcd_backlight_brightness(0), testing::ExitedWithCode(6), "");
    ASSERT_TRUE(
        notify->await("STATUS=Panic: Could not open /sys/class/backlight/backlight/max_brightness\nERRNO=2", 5s));
}

}  // namespace
