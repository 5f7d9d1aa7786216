// The worker jobs on sandbox drives (the fakebin mount tools play the USB
// stick and the SD card as folders of the sandbox root) and the maintenance
// natives. Each job's result is taken from the GUI's mailbox as a GUI pass
// takes it.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "foundation/os/watchdog_credit.h"
#include "gui/bridge/file_natives.h"
#include "gui/bridge/worker_jobs.h"
#include "tests/gui/bridge/job_reports.h"
#include "tests/support/sandbox_root.h"

namespace {

namespace fs = std::filesystem;

class WorkerJobs : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string path = qvtest::source_dir() + "/sim/fakebin:" + std::getenv("PATH");
        setenv("PATH", path.c_str(), 1);
        for (const char* folder : {"Trans_Log", "Message_Log", "Audit_Log", "Water_Log"}) {
            fs::create_directories(root.at(std::string("/root/") + folder));
            qvtest::write_file(root.at(std::string("/root/") + folder + "/" + folder + ".log.1"),
                               std::string(folder) + " lines\n");
        }
        jobreports::Open();
    }
    std::vector<std::string> fakebin_calls(const std::string& tool)
    {
        std::vector<std::string> calls;
        std::ifstream log(root.at("/var/log/fakebin.log"));
        for (std::string line; std::getline(log, line);)
            if (line.rfind(tool + " ", 0) == 0)
                calls.push_back(line);
        return calls;
    }
    // A signed package of the package fuzzer's seed corpus (the key that
    // signed it is that corpus's keyring); the corpus keeps the fuzzer's
    // mode in each seed's first byte.
    static std::string seed(const std::string& name)
    {
        return qvtest::read_file(qvtest::source_dir() + "/tests/fuzz/package/corpus/" + name).substr(1);
    }
    void install_keyring()
    {
        fs::create_directories(root.at("/root/keys"));
        fs::copy_file(qvtest::source_dir() + "/tests/fuzz/package/keyring.pgp", root.at("/root/keys/software.pgp"),
                      fs::copy_options::overwrite_existing);
    }
    qvtest::SandboxRoot root;
};

}  // namespace

TEST_F(WorkerJobs, AnExportLeavesTheFoldersOnTheStick)
{
    fs::create_directories(root.at("/dev/sda1"));
    EWExportLogFiles(0, 0x01 | 0x04 | 0x0100);  // only the low byte counts
    EXPECT_EQ(jobreports::Next(), 0);
    EXPECT_EQ(qvtest::read_file(root.at("/dev/sda1/Export/Trans_Log/Trans_Log.log.1")), "Trans_Log lines\n");
    EXPECT_TRUE(fs::exists(root.at("/dev/sda1/Export/Audit_Log/Audit_Log.log.1")));
    EXPECT_FALSE(fs::exists(root.at("/dev/sda1/Export/Message_Log")));
}

TEST_F(WorkerJobs, JobsOnAMissingOrUnknownDriveReportTheirCode)
{
    EWMountDrive(2);
    EXPECT_EQ(jobreports::Next(), 212) << "no drive 2";
    EWExportLogFiles(0, 0x01);
    EXPECT_EQ(jobreports::Next(), 212) << "no stick plugged in";
    EXPECT_TRUE(fakebin_calls("cp").empty());
}

TEST_F(WorkerJobs, DeletingTheAuditLogAloneDeletesNothing)
{
    EWDeleteLogFiles(0x04);
    EXPECT_EQ(jobreports::Next(), 0);
    for (const std::string folder : {"Trans_Log", "Message_Log", "Audit_Log", "Water_Log"})
        EXPECT_TRUE(fs::exists(root.at("/root/" + folder + "/" + folder + ".log.1"))) << folder;
    EWDeleteLogFiles(0x01 | 0x08);
    EXPECT_EQ(jobreports::Next(), 0);
    // The loggers, started again, may make their folders anew: the files are
    // what went.
    EXPECT_FALSE(fs::exists(root.at("/root/Trans_Log/Trans_Log.log.1")));
    EXPECT_FALSE(fs::exists(root.at("/root/Water_Log/Water_Log.log.1")));
    EXPECT_TRUE(fs::exists(root.at("/root/Message_Log/Message_Log.log.1")));
    EXPECT_TRUE(fs::exists(root.at("/root/Audit_Log/Audit_Log.log.1")));
}

TEST_F(WorkerJobs, TwoExportsAtOnceRunOneAfterTheOtherAndBothReport)
{
    fs::create_directories(root.at("/dev/sda1"));
    // Slow mounts: two jobs at the same time would mount twice in a row.
    fs::create_directories(root.at("/var/lib/fakebin/slow"));
    qvtest::write_file(root.at("/var/lib/fakebin/slow/mount"), "0.3\n");
    EWExportLogFiles(0, 0x01);
    EWExportLogFiles(0, 0x02);
    EXPECT_EQ(jobreports::Collect(2), (std::vector<uint8_t>{0, 0}));
    std::vector<std::string> order;
    std::ifstream log(root.at("/var/log/fakebin.log"));
    for (std::string line; std::getline(log, line);)
        if (line.rfind("mount ", 0) == 0 || line.rfind("umount ", 0) == 0)
            order.push_back(line.substr(0, line.find(' ')));
    EXPECT_EQ(order, (std::vector<std::string>{"mount", "umount", "mount", "umount"}));
    EXPECT_TRUE(fs::exists(root.at("/dev/sda1/Export/Trans_Log")));
    EXPECT_TRUE(fs::exists(root.at("/dev/sda1/Export/Message_Log")));
}

// An upgrade of a number past the listing installs nothing and reports that
// nothing was listed there (113): never the success of an installation.
TEST_F(WorkerJobs, UpgradesAndChecksOutsideTheListingDoNothingAndSaySo)
{
    fs::create_directories(root.at("/home/user/Import"));
    qvtest::write_file(root.at("/home/user/Import/kd7000_1.20.deb"), "not a package");
    ASSERT_EQ(EWGetDirectoryContents("/home/user/Import", ".deb"), 1u);
    for (const uint32_t fileNum : {1u, 0xFFFFFFFFu}) {
        EWUpgradeKD7000(fileNum);
        EXPECT_EQ(jobreports::Next(), 113) << "nothing to install at " << fileNum;
    }
    EXPECT_EQ(EWVerifyKD7000(1), 113);
    EXPECT_EQ(EWVerifyKD7000(0xFFFFFFFF), 113);
    EXPECT_NE(EWVerifyKD7000(0), 0) << "a file that is no signed package";
    EXPECT_TRUE(fakebin_calls("dpkg").empty());
    EXPECT_TRUE(fakebin_calls("apt-get").empty());
}

// The operator's check passed, then the file was replaced by one signed with
// another key (an import, a swap while the dialogs asked): the installation
// checks again and refuses it. The file checked as good installs.
TEST_F(WorkerJobs, AnUpgradeIsCheckedAgainAndASwappedFileIsRefused)
{
    install_keyring();
    const struct {
        const char* file;
        const char* good;
        const char* foreign;
        uint8_t refusal;  // the check's code
    } cases[] = {
        {"kd7000_1.20.deb", "deb_signed", "deb_foreign_key", 1},
        {"kd7000_1.20.tar.gz", "archive_signed", "archive_foreign_key", 212},
    };
    const std::string import = root.at("/home/user/Import");
    const std::string installed = root.at("/home/user/Import/kx_update/payload.txt");
    for (const auto& c : cases) {
        fs::remove_all(import);
        fs::create_directories(import);
        qvtest::write_file(import + "/" + c.file, seed(c.good));
        ASSERT_EQ(EWGetDirectoryContents("/home/user/Import", ".deb"), 1u) << c.file;
        ASSERT_EQ(EWVerifyKD7000(0), 0) << c.file;
        qvtest::write_file(import + "/" + c.file, seed(c.foreign));
        EWUpgradeKD7000(0);
        EXPECT_EQ(jobreports::Next(), c.refusal) << c.file;
        EXPECT_TRUE(fakebin_calls("dpkg").empty()) << c.file;
        EXPECT_FALSE(fs::exists(installed)) << c.file;
        EXPECT_TRUE(fakebin_calls("apt-get").empty()) << c.file;

        // Without the restart's calls the installation ends with 215 after
        // the package manager: the package itself went in.
        qvtest::write_file(import + "/" + c.file, seed(c.good));
        EWUpgradeKD7000(0);
        EXPECT_EQ(jobreports::Next(), 215) << c.file;
        EXPECT_FALSE(fakebin_calls("apt-get").empty()) << c.file;
        if (std::string(c.file).ends_with(".deb"))
            EXPECT_EQ(fakebin_calls("dpkg").size(), 1u) << c.file;
        else
            EXPECT_TRUE(fs::exists(installed)) << c.file;
        fs::remove(root.at("/var/log/fakebin.log"));
    }
}

// The signature check on the GUI thread may outlast one watchdog credit: a
// gpg that answers only once the credit was seen renewed twice while it
// ran (the credit emptied after each look, as the supervisor's countdown
// would).
TEST_F(WorkerJobs, TheCreditIsRenewedWhileASignatureIsChecked)
{
    install_keyring();
    const std::string bin = root.at("/test-bin");
    fs::create_directories(bin);
    qvtest::write_file(bin + "/gpg",
                       "#!/bin/sh\n"
                       ": > \"$QV_ROOT/gpg-started\"\n"
                       "for i in $(seq 900); do [ -e \"$QV_ROOT/renewed\" ] && exit 2; sleep 0.1; done\n"
                       "exit 2\n");
    fs::permissions(bin + "/gpg", fs::perms::owner_all);
    setenv("PATH", (bin + ":" + std::getenv("PATH")).c_str(), 1);
    qvtest::write_file(root.at("/home/user/Import/kd7000_1.20.tar.gz"), seed("archive_signed"));
    ASSERT_EQ(EWGetDirectoryContents("/home/user/Import", ".deb"), 1u);

    int renewals = 0;
    std::thread watcher([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!fs::exists(root.at("/gpg-started")) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        while (renewals < 2 && std::chrono::steady_clock::now() < deadline) {
            (void)WDTrestart(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (WDTread() >= 5000)
                ++renewals;
        }
        qvtest::write_file(root.at("/renewed"), "");
    });
    EXPECT_EQ(EWVerifyKD7000(0), 212) << "gpg refused it";
    watcher.join();
    EXPECT_GE(renewals, 2);
}

TEST_F(WorkerJobs, AJobThatCannotStartReports216)
{
    // A child whose address space is full: the job's thread cannot be made.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rlimit limit{};
        getrlimit(RLIMIT_AS, &limit);
        std::ifstream status("/proc/self/status");
        long vmKb = 0;
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmSize:", 0) == 0)
                vmKb = std::atol(line.c_str() + 7);
        limit.rlim_cur = rlim_t(vmKb) * 1024 + 16 * 1024;
        setrlimit(RLIMIT_AS, &limit);
        EWDeleteLogFiles(0x04);
        const auto result = jobreports::Next(std::chrono::seconds(5));
        _exit(result && *result == 216 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(WorkerJobs, TheLaterFailedLineOfTheUpgradeScriptWins)
{
    char buffer[kUpgradeErrorSize];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_FALSE(EWUpgradeErrorMessage(buffer)) << "no script output";
    EXPECT_EQ(buffer[0], 'x') << "the buffer is left alone";
    fs::create_directories(root.at("/home/user/Import/kx_update"));
    qvtest::write_file(root.at("/home/user/Import/kx_update/custom_script.txt"),
                       "step 1 done\ncopy failed: disk full\nstep 3 done\nchecksum failed\n");
    EXPECT_TRUE(EWUpgradeErrorMessage(buffer));
    EXPECT_STREQ(buffer, "Error:checksum failed\n") << "one line end";
    // A script written with DOS line ends, or whose last line has none.
    for (const char* script : {"copy failed\r\n", "copy failed"}) {
        qvtest::write_file(root.at("/home/user/Import/kx_update/custom_script.txt"), script);
        EXPECT_TRUE(EWUpgradeErrorMessage(buffer));
        EXPECT_STREQ(buffer, "Error:copy failed\n") << script;
    }
    // A line longer than a line of the script is read in pieces, each within
    // the buffer.
    qvtest::write_file(root.at("/home/user/Import/kx_update/custom_script.txt"), std::string(400, 'f') + "failed\n");
    EXPECT_TRUE(EWUpgradeErrorMessage(buffer));
    EXPECT_LT(std::strlen(buffer), kUpgradeErrorSize);
}

TEST_F(WorkerJobs, WithoutADatabaseTheServersVersionIsNotInstalled)
{
    char version[kVersionTextSize];
    EXPECT_NE(GetMariaDBVersion(version, false), 0);
    EXPECT_STREQ(version, "Not Installed");
}

// The drive footer's walk: it takes its turn after the job before it (an
// export on a slow mount holds the turn here) without its start waiting for
// that job, one walk runs at a time, its figures are the natives' and are
// taken once, and it reports nothing to the mailbox, where a screen may be
// waiting for the export's result.
TEST_F(WorkerJobs, ADriveWalkTakesItsTurnBesideTheCallerAndLeavesItsFiguresOnce)
{
    fs::create_directories(root.at("/dev/sda1"));
    fs::create_directories(root.at("/var/lib/fakebin/slow"));
    qvtest::write_file(root.at("/var/lib/fakebin/slow/mount"), "2\n");
    EWExportLogFiles(0, 0x01);
    // The export holds the turn once it mounts.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (fakebin_calls("mount").empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_FALSE(fakebin_calls("mount").empty()) << "the export did not mount";

    const char* folders[] = {"/root/Trans_Log", "/root/Water_Log"};
    ASSERT_TRUE(EWStartDriveWalk(true, folders, 2));
    EXPECT_FALSE(EWStartDriveWalk(true, folders, 2)) << "a second walk while the first runs";
    DriveWalkFigures figures{};
    EXPECT_FALSE(EWTakeDriveWalk(&figures)) << "figures before the export has ended";

    EXPECT_EQ(jobreports::Next(), 0) << "the export's result";
    while (!EWTakeDriveWalk(&figures) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(figures.disk);
    ASSERT_EQ(figures.folders, 2u);
    char expected[kDirectorySizeText];
    EWGetDirectorySize("/root/Trans_Log", expected);
    EXPECT_STREQ(figures.sizes[0], expected);
    EWGetDirectorySize("/root/Water_Log", expected);
    EXPECT_STREQ(figures.sizes[1], expected);
    char driveSize[kFigureTextSize], available[kFigureTextSize], used[kFigureTextSize], percent[kFigureTextSize];
    EWGetDiskStatistics(driveSize, available, used, percent);
    EXPECT_STREQ(figures.drive[0], driveSize);
    EXPECT_FALSE(EWTakeDriveWalk(&figures)) << "the same figures twice";
    EXPECT_EQ(jobreports::Next(std::chrono::seconds(1)), std::nullopt) << "the walk reported to the mailbox";

    // Nothing asked for, or too many folders: no walk.
    EXPECT_FALSE(EWStartDriveWalk(false, folders, 0));
    const char* six[] = {"/a", "/b", "/c", "/d", "/e", "/f"};
    EXPECT_FALSE(EWStartDriveWalk(true, six, 6));
}
