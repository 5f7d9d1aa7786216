// The command runner through a real shell.
#include "foundation/system/shell_command.h"

#include "foundation/os/watchdog_credit.h"
#include "tests/support/sandbox_root.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

TEST(ExecSysCommand, JudgesByTheExpectedTextAndKeepsTheFirstLine)
{
    qvtest::SandboxRoot root;
    struct Case {
        const char* cmd;
        const char* suc;
        size_t rspSize;
        unsigned char rc;
        const char* rsp;
    };
    const Case cases[] = {
        {"printf 'one\\ntwo\\nDone\\n'", "Done", 64, 0, "one\n"},    // found in the third line
        {"printf 'one\\ntwo\\n'", "Done", 64, 212, "one\n"},         // never found
        {"false", nullptr, 64, 0, ""},                               // no expected text: it ran
        {"printf 'abcdefghij\\n'; echo Done", "Done", 4, 0, "abc"},  // cut to the buffer
        {"false && echo Done", "Done", 64, 212, ""},                 // a failed step is not done
        {"printf 'mount: /dev/sda1 mounted on /media/sda1.\\n'", "mount: /dev/sda1 mounted", 64, 0,
         "mount: /dev/sda1 mounted on /media/sda1.\n"},
        {"", "Done", 64, 212, ""},
    };
    for (const Case& c : cases) {
        char rsp[64] = "stale";
        EXPECT_EQ(ExecSysCommand(c.cmd, c.suc, rsp, c.rspSize), c.rc) << c.cmd;
        EXPECT_STREQ(rsp, c.rsp) << c.cmd;
    }
    EXPECT_EQ(ExecSysCommand(nullptr, nullptr, nullptr, 0), 212);
    EXPECT_EQ(ExecSysCommand("echo Done", "Done", nullptr, 0), 0);
}

// A signal arriving while the runner waits for the command's output (a
// timer of the process, a child ending) must not end the reading early: the
// line it judges by comes after the signal.
TEST(ExecSysCommand, SignalsDuringTheReadDoNotCutTheOutput)
{
    qvtest::SandboxRoot root;
    struct sigaction tick { };
    tick.sa_handler = [](int) {};
    sigemptyset(&tick.sa_mask);
    tick.sa_flags = 0;  // no SA_RESTART: the read sees EINTR
    struct sigaction before { };
    ASSERT_EQ(sigaction(SIGALRM, &tick, &before), 0);
    const itimerval every20ms{{0, 20000}, {0, 20000}};
    ASSERT_EQ(setitimer(ITIMER_REAL, &every20ms, nullptr), 0);
    char rsp[64] = "";
    const unsigned char rc = ExecSysCommand("echo first; sleep 0.3; echo Done", "Done", rsp, sizeof rsp);
    const itimerval off{};
    (void)setitimer(ITIMER_REAL, &off, nullptr);
    (void)sigaction(SIGALRM, &before, nullptr);
    EXPECT_EQ(rc, 0);
    EXPECT_STREQ(rsp, "first\n");
}

// The per-line variant hands every piece of output to its caller as it is
// read, while the command still runs: the command below waits for a file
// that the caller makes on seeing its first line. Long lines come in pieces.
TEST(ExecSysCommand, EachLineReachesTheCallerWhileTheCommandRuns)
{
    qvtest::SandboxRoot root;
    struct Seen {
        std::vector<std::string> lines;
        std::string marker;
    } seen{{}, root.at("/seen")};
    const auto onLine = [](const char* line, void* context) {
        auto* s = static_cast<Seen*>(context);
        s->lines.emplace_back(line);
        if (s->lines.size() == 1)
            qvtest::write_file(s->marker, "");
    };
    const std::string cmd = "echo first; for i in $(seq 3000); do [ -e /seen ] && break; sleep 0.01; done; "
                            "[ -e /seen ] && printf '%300s\\n' x && echo Done";
    char rsp[16];
    EXPECT_EQ(ExecSysCommandEachLine(cmd.c_str(), "Done", rsp, sizeof rsp, onLine, &seen), 0);
    EXPECT_STREQ(rsp, "first\n");
    ASSERT_EQ(seen.lines.size(), 4u);
    EXPECT_EQ(seen.lines[0], "first\n");
    EXPECT_EQ(seen.lines[1].size() + seen.lines[2].size(), 301u);
    EXPECT_EQ(seen.lines[3], "Done\n");
    // Without a callback it is ExecSysCommand.
    EXPECT_EQ(ExecSysCommandEachLine("echo Done", "Done", nullptr, 0, nullptr, nullptr), 0);
}

TEST(ExecSysCommand, OverlongCommandIsRefusedNotCut)
{
    qvtest::SandboxRoot root;
    const std::string cmd = "touch /marker # " + std::string(5000, 'x');
    EXPECT_EQ(ExecSysCommand(cmd.c_str(), nullptr, nullptr, 0), 212);
    EXPECT_FALSE(fs::exists(root.at("/marker")));
}

TEST(ExecSysCommand, PathsInTheCommandLandInTheRoot)
{
    qvtest::SandboxRoot root;
    EXPECT_EQ(ExecSysCommand("mkdir -p /home/user/Export/a && echo Done", "Done", nullptr, 0), 0);
    EXPECT_TRUE(fs::is_directory(root.at("/home/user/Export/a")));
}

// The command itself sees the raised credit in the watchdog file.
TEST(ExecSysCommand, RaisesTheWatchdogCreditAroundTheCommand)
{
    qvtest::SandboxRoot root;
    ASSERT_TRUE(WDTrestart(1000));
    char rsp[32];
    ASSERT_EQ(ExecSysCommand("od -An -tu4 /mnt/ramdisk/Watchdog", nullptr, rsp, sizeof rsp), 0);
    EXPECT_EQ(std::stoul(rsp), 10000u);
    EXPECT_EQ(WDTread(), 10000u);  // kicks only raise

    // Meanwhile the supervisor lowered it to 100 ms: afterwards the credit
    // is back at 5000 ms.
    ASSERT_EQ(ExecSysCommand("printf '\\144\\000\\000\\000' > /mnt/ramdisk/Watchdog", nullptr, nullptr, 0), 0);
    EXPECT_EQ(WDTread(), 5000u);
}

// A process that is not root runs its commands through sudo. A stand-in
// sudo on PATH shows the command line it was given.
TEST(ExecSysCommand, NonRootCommandsGoThroughSudo)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to take another user's id";
    qvtest::SandboxRoot root;
    const std::string bin = root.path() + "-bin";
    fs::create_directories(bin);
    qvtest::write_file(bin + "/sudo", "#!/bin/sh\necho \"sudo:$*\"\n");
    chmod(bin.c_str(), 0755);
    chmod((bin + "/sudo").c_str(), 0755);
    setenv("PATH", (bin + ":" + std::getenv("PATH")).c_str(), 1);
    EXPECT_EXIT(
        {
            if (seteuid(65534) != 0)
                std::_Exit(3);
            std::_Exit(ExecSysCommand("echo hi", "sudo:-s echo hi", nullptr, 0));
        },
        ::testing::ExitedWithCode(0), "");
    fs::remove_all(bin);
}

}  // namespace
