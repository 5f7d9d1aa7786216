// The audit log in a sandbox root: line layout, the MD5 sidecar after every
// append (checked with md5sum -c), the trim to 1000 lines with its backup,
// lines written while the service is stopped, and writers on two threads.
#include "foundation/log/audit_log.h"
#include "tests/support/sandbox_root.h"
#include "tests/support/thread_state.h"

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

class AuditLog : public ::testing::Test {
protected:
    void TearDown() override { audit_log_shutdown(); }

    std::string dir() const { return root_.at("/root/Audit_Log"); }
    std::string log() const { return qvtest::read_file(dir() + "/Audit_Log.log"); }
    std::vector<std::string> lines() const
    {
        std::vector<std::string> out;
        std::istringstream in(log());
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    }
    bool sidecar_matches() const
    {
        int status = -1;
        qvtest::run_capture("md5sum -c --status '" + dir() + "/Audit_Log.md5'", &status);
        return status == 0;
    }
    // The service appends on its own thread and runs md5sum after each piece
    // it writes, which on a busy machine takes a while: wait (up to two
    // minutes) until the log holds n whole lines and the sidecar matches it.
    // A piece may end inside a line; the sidecar then matches a log whose
    // last line is not whole yet.
    bool wait_lines(size_t n) const
    {
        for (int i = 0; i < 12000; ++i) {
            const std::string text = log();
            if (lines().size() >= n && !text.empty() && text.back() == '\n' && sidecar_matches())
                return lines().size() == n;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }
    void write_lines(int count) const
    {
        std::string text;
        for (int i = 1; i <= count; ++i)
            text += "25/01/01 10:00:00 line " + std::to_string(i) + "\n";
        qvtest::write_file(dir() + "/Audit_Log.log", text);
    }

    qvtest::SandboxRoot root_;
};

TEST_F(AuditLog, EachLineIsStampedAndLeavesAMatchingSidecar)
{
    audit_log_startup();
    EXPECT_EQ(audit_log_add_string("Meter Factor", "1.0000", "1.0020"), 0u);
    ASSERT_TRUE(wait_lines(1));
    audit_log_add_printf("Clear All %d%%", 100);
    ASSERT_TRUE(wait_lines(2));
    const std::vector<std::string> got = lines();
    const std::regex stamp(R"(^\d{2}/\d{2}/\d{2} \d{2}:\d{2}:\d{2} )");
    EXPECT_TRUE(std::regex_search(got[0], stamp)) << got[0];
    EXPECT_EQ(got[0].substr(18), "Meter Factor, 1.0000, 1.0020");
    EXPECT_EQ(got[1].substr(18), "Clear All 100%");
    const std::string sidecar = qvtest::read_file(dir() + "/Audit_Log.md5");
    EXPECT_NE(sidecar.find("  " + dir() + "/Audit_Log.log\n"), std::string::npos) << sidecar;
}

TEST_F(AuditLog, MissingFolderAndSidecarAreMadeWhenTheServiceStarts)
{
    qvtest::run_capture("rm -rf '" + dir() + "'");
    audit_log_startup();
    for (int i = 0; i < 3000 && !sidecar_matches(); ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(sidecar_matches());
    struct stat st { };
    ASSERT_EQ(stat(dir().c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}

TEST_F(AuditLog, TrimKeepsTheLast1000LinesAndBacksUpTheWhole)
{
    struct Case {
        int lines;
        bool trimmed;
    };
    for (const Case c : {Case{1000, false}, Case{1001, true}, Case{2500, true}}) {
        qvtest::run_capture("rm -f '" + dir() + "'/*");
        write_lines(c.lines);
        EXPECT_EQ(audit_log_purge(), 0u) << c.lines;
        const std::vector<std::string> kept = lines();
        ASSERT_EQ(kept.size(), 1000u) << c.lines;
        EXPECT_EQ(kept.front(), "25/01/01 10:00:00 line " + std::to_string(c.lines - 999));
        EXPECT_EQ(kept.back(), "25/01/01 10:00:00 line " + std::to_string(c.lines));
        const std::string backup = qvtest::read_file(dir() + "/Audit_Log.bak");
        if (c.trimmed) {
            EXPECT_EQ(std::count(backup.begin(), backup.end(), '\n'), c.lines);
            EXPECT_TRUE(sidecar_matches()) << c.lines;
        } else {
            EXPECT_TRUE(backup.empty()) << c.lines;
        }
        audit_log_shutdown();
    }
}

TEST_F(AuditLog, TrimKeepsALastLineWithoutLineEnd)
{
    write_lines(1001);
    qvtest::run_capture("printf 'partial' >> '" + dir() + "/Audit_Log.log'");
    EXPECT_EQ(audit_log_purge(), 0u);
    const std::vector<std::string> kept = lines();
    ASSERT_EQ(kept.size(), 1001u);
    EXPECT_EQ(kept.front(), "25/01/01 10:00:00 line 2");
    EXPECT_EQ(kept.back(), "partial");
}

TEST_F(AuditLog, TrimWithoutALogReturns1AndTheServiceMakesAnEmptyOne)
{
    EXPECT_EQ(audit_log_purge(), 1u);
    for (int i = 0; i < 3000 && !sidecar_matches(); ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(sidecar_matches());
    EXPECT_EQ(log(), "");
}

TEST_F(AuditLog, LinesWrittenWhileStoppedAreKeptInOrder)
{
    audit_log_startup();
    audit_log_add_printf("first");
    audit_log_shutdown();
    EXPECT_EQ(audit_log_add_string("while", "stopped", "1"), 0u);
    audit_log_add_printf("while stopped 2");
    audit_log_startup();
    audit_log_add_printf("after");
    ASSERT_TRUE(wait_lines(4));
    const std::vector<std::string> got = lines();
    EXPECT_EQ(got[0].substr(18), "first");
    EXPECT_EQ(got[1].substr(18), "while, stopped, 1");
    EXPECT_EQ(got[2].substr(18), "while stopped 2");
    EXPECT_EQ(got[3].substr(18), "after");
}

// A service that could not open its log has ended; the lines written to it
// wait in its pipe and must survive the stop, to be written by the next
// start that can open the log.
TEST_F(AuditLog, LinesLeftInThePipeOfAFailedServiceSurviveItsStop)
{
    qvtest::run_capture("rm -rf '" + dir() + "'");
    qvtest::write_file(dir(), "not a folder");
    audit_log_startup();
    EXPECT_EQ(audit_log_add_string("Meter Factor", "1.0000", "1.0020"), 0u);
    audit_log_add_printf("second");
    // The service cannot open its log and ends; the stop comes after that.
    for (int i = 0; i < 3000 && qvtest::find_thread("Audit_Log") != 0; ++i)
        std::this_thread::sleep_for(10ms);
    ASSERT_EQ(qvtest::find_thread("Audit_Log"), 0) << "the service still runs without its log";
    audit_log_shutdown();
    qvtest::run_capture("rm -f '" + dir() + "'");
    audit_log_startup();
    audit_log_add_printf("after");
    ASSERT_TRUE(wait_lines(3)) << log();
    const std::vector<std::string> got = lines();
    EXPECT_EQ(got[0].substr(18), "Meter Factor, 1.0000, 1.0020");
    EXPECT_EQ(got[1].substr(18), "second");
    EXPECT_EQ(got[2].substr(18), "after");
}

TEST_F(AuditLog, LinesOfTwoThreadsStayWhole)
{
    audit_log_startup();
    constexpr int kPerThread = 200;
    const std::string a(300, 'a');
    const std::string b(300, 'b');
    std::thread ta([&] {
        for (int i = 0; i < kPerThread; ++i)
            audit_log_add_printf("%s", a.c_str());
    });
    std::thread tb([&] {
        for (int i = 0; i < kPerThread; ++i)
            audit_log_add_printf("%s", b.c_str());
    });
    ta.join();
    tb.join();
    ASSERT_TRUE(wait_lines(2 * kPerThread));
    for (const std::string& line : lines()) {
        const std::string text = line.substr(18);
        EXPECT_TRUE(text == a || text == b) << line.substr(0, 40);
    }
}

}  // namespace
