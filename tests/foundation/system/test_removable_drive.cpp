// Removable drives through the fakebin mount tools: the USB stick is played
// by the folder /dev/sda1 (or /dev/sdb1) of the sandbox root, which fakebin
// mount binds onto /media/sda1; what the register copies stays on it.
#include "foundation/system/removable_drive.h"

#include "foundation/drivers/usb_watch.h"
#include "platform/root_prefix.h"
#include "tests/support/sandbox_root.h"

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

class RemovableDrive : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string path = qvtest::source_dir() + "/sim/fakebin:" + std::getenv("PATH");
        setenv("PATH", path.c_str(), 1);
        make_log("Trans_Log", "20260105.log");
        make_log("Message_Log", "Message_Log.log.1");
        make_log("Audit_Log", "Audit_Log.log");
    }
    void make_log(const std::string& folder, const std::string& file)
    {
        fs::create_directories(root.at("/root/" + folder));
        qvtest::write_file(root.at("/root/" + folder + "/" + file), folder + " lines\n");
    }
    void make_stick(const std::string& node = "sda1") { fs::create_directories(root.at("/dev/" + node)); }
    std::string fakebin_log() const { return qvtest::read_file(root.at("/var/log/fakebin.log")); }
    std::string mounts() const { return qvtest::read_file(root.at("/var/lib/fakebin/mtab")); }
    // Every file and folder below a folder (files with their content), by
    // path; empty when there is no such folder.
    std::map<std::string, std::string> tree(const std::string& logical) const
    {
        std::map<std::string, std::string> entries;
        const fs::path top = root.at(logical);
        if (!fs::is_directory(top))
            return entries;
        for (const auto& entry : fs::recursive_directory_iterator(top)) {
            const std::string path = fs::relative(entry.path(), top).string();
            entries[path] = entry.is_directory() ? "<folder>" : qvtest::read_file(entry.path().string());
        }
        return entries;
    }
    // The import as a process that may not read a file its mode forbids
    // (the test runs as root, who may read anything): the commands it runs
    // lose the rights to pass over file modes. Its result code.
    int import_without_override()
    {
        const pid_t child = fork();
        if (child == 0) {
            (void)prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
            (void)prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
            _exit(ImportKD7000UpgradeFiles(REMOVABLE_DRIVE_USB));
        }
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
            return -1;
        return WEXITSTATUS(status);
    }

    qvtest::SandboxRoot root;
};

TEST_F(RemovableDrive, ExportLeavesTheLogFoldersOnTheStick)
{
    make_stick();
    ASSERT_EQ(ExportLogFiles(REMOVABLE_DRIVE_USB, LOG_SELECT_TRANS | LOG_SELECT_MESSAGE | LOG_SELECT_AUDIT), 0);
    EXPECT_EQ(qvtest::read_file(root.at("/dev/sda1/Export/Trans_Log/20260105.log")), "Trans_Log lines\n");
    EXPECT_TRUE(fs::exists(root.at("/dev/sda1/Export/Message_Log/Message_Log.log.1")));
    EXPECT_TRUE(fs::exists(root.at("/dev/sda1/Export/Audit_Log/Audit_Log.log")));
    // Unmounted and its folder removed afterwards.
    EXPECT_EQ(mounts(), "");
    EXPECT_FALSE(fs::exists(root.at("/media/sda1")));
    const std::string log = fakebin_log();
    EXPECT_NE(log.find("mount -v -o shortname=winnt " + root.path() + "/dev/sda1 " + root.path() + "/media/sda1"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("umount -v " + root.path() + "/dev/sda1"), std::string::npos) << log;
}

TEST_F(RemovableDrive, FailedCopyIsReportedAndTheStickStillUnmounted)
{
    make_stick();
    make_log("Water_Log", "Water_Log.log");
    make_log("Smart_Log", "Smart_Log.log");
    // A file on the stick stands where the water log's folder must go: that
    // copy fails, and the smart-pump copy after it is not tried.
    fs::create_directories(root.at("/dev/sda1/Export"));
    qvtest::write_file(root.at("/dev/sda1/Export/Water_Log"), "in the way");
    EXPECT_EQ(ExportLogFiles(REMOVABLE_DRIVE_USB, LOG_SELECT_TRANS | LOG_SELECT_WATER | LOG_SELECT_SMART), 212);
    EXPECT_TRUE(fs::exists(root.at("/dev/sda1/Export/Trans_Log/20260105.log")));
    EXPECT_FALSE(fs::exists(root.at("/dev/sda1/Export/Smart_Log")));
    EXPECT_EQ(mounts(), "");
}

TEST_F(RemovableDrive, MissingOrMountedStickFailsTheMount)
{
    EXPECT_EQ(MountRemovableDrive(REMOVABLE_DRIVE_USB), 212);  // nothing plugged
    EXPECT_EQ(ExportLogFiles(REMOVABLE_DRIVE_USB, LOG_SELECT_TRANS), 212);

    make_stick();
    EXPECT_EQ(MountRemovableDrive(REMOVABLE_DRIVE_USB), 0);
    EXPECT_EQ(MountRemovableDrive(REMOVABLE_DRIVE_USB), 212);  // already mounted
    EXPECT_EQ(UnmountRemovableDrive(REMOVABLE_DRIVE_USB), 0);
    EXPECT_EQ(mounts(), "");
    EXPECT_EQ(UnmountRemovableDrive(REMOVABLE_DRIVE_USB), 0);  // not mounted: nothing to do
}

TEST_F(RemovableDrive, SdCardUsesItsOwnDevice)
{
    make_stick("mmcblk1p1");
    ASSERT_EQ(ExportLogFiles(REMOVABLE_DRIVE_SD, LOG_SELECT_MESSAGE), 0);
    EXPECT_TRUE(fs::exists(root.at("/dev/mmcblk1p1/Export/Message_Log/Message_Log.log.1")));
}

// With the watch running and reporting sdb1, the stick is mounted on
// /media/sdb1 and the export writes there too.
TEST_F(RemovableDrive, StickOnSdb1IsWrittenThroughItsOwnMountFolder)
{
    make_stick("sdb1");
    SetOSNotifyStatus(OS_NOTIFY_RUNNING);
    SetUSBDiskStatus(USB_DISK_SDB1);
    ASSERT_EQ(ExportLogFiles(REMOVABLE_DRIVE_USB, LOG_SELECT_TRANS), 0);
    EXPECT_TRUE(fs::exists(root.at("/dev/sdb1/Export/Trans_Log/20260105.log")));
    EXPECT_FALSE(fs::exists(root.at("/media/sda1")));

    // The same status with the watch stopped falls back to sda1.
    SetOSNotifyStatus(OS_NOTIFY_STOPPED);
    EXPECT_EQ(MountRemovableDrive(REMOVABLE_DRIVE_USB), 212);
}

// The import folder is replaced by a whole copy of the stick's Import folder
// (what was in it goes, folders too), or stays as it was: a failed mount,
// a missing or unreadable source, or a copy that fails half way never leave
// it emptied or half filled, nor a staging folder behind.
TEST_F(RemovableDrive, ImportReplacesTheImportFolderOnlyByAWholeCopy)
{
    make_stick();
    qvtest::write_file(root.at("/home/user/Import/old.deb"), "old");
    fs::create_directories(root.at("/home/user/Import/kx_update"));
    qvtest::write_file(root.at("/home/user/Import/kx_update/custom_script.txt"), "copy failed\n");
    fs::create_directories(root.at("/dev/sda1/Import/docs"));
    qvtest::write_file(root.at("/dev/sda1/Import/KD7000-1.19.deb"), "new");
    qvtest::write_file(root.at("/dev/sda1/Import/docs/readme.txt"), "read me");
    ASSERT_EQ(ImportKD7000UpgradeFiles(REMOVABLE_DRIVE_USB), 0);
    const auto imported = tree("/home/user/Import");
    EXPECT_EQ(imported, tree("/dev/sda1/Import"));
    EXPECT_EQ(imported.size(), 3u);
    EXPECT_EQ(mounts(), "");
    const auto leftovers = [&] {
        return fs::exists(root.at("/home/user/Import.new")) || fs::exists(root.at("/home/user/Import.old"));
    };
    EXPECT_FALSE(leftovers());

    // The copy fails half way: one file cannot be read. A file named after
    // the word that reports a step done does not make it look done.
    qvtest::write_file(root.at("/dev/sda1/Import/Done"), "a name");
    qvtest::write_file(root.at("/dev/sda1/Import/unreadable.deb"), "secret");
    ASSERT_EQ(chmod(root.at("/dev/sda1/Import/unreadable.deb").c_str(), 0), 0);
    EXPECT_EQ(import_without_override(), 212);
    EXPECT_EQ(tree("/home/user/Import"), imported) << "the old import folder is kept";
    EXPECT_FALSE(leftovers());
    EXPECT_EQ(mounts(), "");
    fs::remove(root.at("/dev/sda1/Import/unreadable.deb"));
    fs::remove(root.at("/dev/sda1/Import/Done"));

    // No Import folder on the stick, a file in its place, no stick at all.
    fs::remove_all(root.at("/dev/sda1/Import"));
    EXPECT_EQ(ImportKD7000UpgradeFiles(REMOVABLE_DRIVE_USB), 212);
    EXPECT_EQ(tree("/home/user/Import"), imported);
    qvtest::write_file(root.at("/dev/sda1/Import"), "not a folder");
    EXPECT_EQ(ImportKD7000UpgradeFiles(REMOVABLE_DRIVE_USB), 212);
    EXPECT_EQ(tree("/home/user/Import"), imported);
    fs::remove_all(root.at("/dev/sda1"));
    EXPECT_EQ(ImportKD7000UpgradeFiles(REMOVABLE_DRIVE_USB), 212);
    EXPECT_EQ(tree("/home/user/Import"), imported);
    EXPECT_FALSE(leftovers());

    // A register without an import folder yet gets one.
    make_stick();
    fs::create_directories(root.at("/dev/sda1/Import"));
    qvtest::write_file(root.at("/dev/sda1/Import/KD7000-1.20.deb"), "newer");
    fs::remove_all(root.at("/home/user/Import"));
    ASSERT_EQ(ImportKD7000UpgradeFiles(REMOVABLE_DRIVE_USB), 0);
    EXPECT_EQ(tree("/home/user/Import"), (std::map<std::string, std::string>{{"KD7000-1.20.deb", "newer"}}));
}

// The logs restarted after a delete may make fresh, empty folders; the
// files that were there must be gone.
TEST_F(RemovableDrive, DeleteNeverTouchesTheAuditLog)
{
    make_log("Water_Log", "w.log");
    EXPECT_EQ(DeleteLogFiles(LOG_SELECT_AUDIT), 0);
    EXPECT_TRUE(fs::exists(root.at("/root/Audit_Log/Audit_Log.log")));
    EXPECT_EQ(DeleteLogFiles(LOG_SELECT_TRANS | LOG_SELECT_AUDIT), 0);
    EXPECT_FALSE(fs::exists(root.at("/root/Trans_Log/20260105.log")));
    EXPECT_TRUE(fs::exists(root.at("/root/Message_Log/Message_Log.log.1")));
    EXPECT_EQ(DeleteLogFiles(0x3F), 0);
    EXPECT_FALSE(fs::exists(root.at("/root/Message_Log/Message_Log.log.1")));
    EXPECT_FALSE(fs::exists(root.at("/root/Water_Log/w.log")));
    EXPECT_TRUE(fs::exists(root.at("/root/Audit_Log/Audit_Log.log")));
}

// Each log's delete empties its own folder and no other: every folder holds
// a marker file, one log is deleted at a time, and exactly its marker goes
// (the audit trail's never; nor anything beside the logs).
TEST_F(RemovableDrive, EachLogsDeleteEmptiesItsOwnFolderAlone)
{
    struct Log {
        unsigned char bit;
        const char* folder;
    };
    const Log logs[] = {{LOG_SELECT_TRANS, "Trans_Log"}, {LOG_SELECT_MESSAGE, "Message_Log"},
                        {LOG_SELECT_AUDIT, "Audit_Log"}, {LOG_SELECT_WATER, "Water_Log"},
                        {LOG_SELECT_SMART, "Smart_Log"}, {LOG_SELECT_DP, "dP_Log"}};
    const auto marked = [&](const std::string& folder) { return fs::exists(root.at("/root/" + folder + "/marker")); };
    for (const Log& deleted : logs) {
        SCOPED_TRACE(deleted.folder);
        for (const Log& log : logs)
            make_log(log.folder, "marker");
        make_log("Config", "marker");
        EXPECT_EQ(DeleteLogFiles(deleted.bit), 0);
        for (const Log& log : logs) {
            const bool gone = &log == &deleted && log.bit != LOG_SELECT_AUDIT;
            EXPECT_EQ(marked(log.folder), !gone) << log.folder;
        }
        EXPECT_TRUE(marked("Config"));
    }
}

TEST_F(RemovableDrive, BadDriveNumbersAndEmptySelections)
{
    EXPECT_EQ(MountRemovableDrive(2), 254);
    EXPECT_EQ(UnmountRemovableDrive(2), 212);
    EXPECT_EQ(ImportKD7000UpgradeFiles(2), 212);
    EXPECT_EQ(ExportLogFiles(2, LOG_SELECT_TRANS), 212);
    EXPECT_EQ(ExportLogFiles(REMOVABLE_DRIVE_USB, 0), 0);
    EXPECT_EQ(ExportLogFiles(REMOVABLE_DRIVE_USB, 0xC0), 0);
    EXPECT_FALSE(fs::exists(root.at("/var/log/fakebin.log")));  // nothing was run
}

// The whole export under a root whose name holds blanks and shell
// characters: every path is quoted, nothing in the name runs.
TEST(RemovableDriveOddRoot, ExportWorksUnderAnOddRoot)
{
    qvtest::SandboxRoot base;
    const std::string odd = base.path() + "/my root; touch pwned $(touch pwned2)";
    fs::create_directories(odd);
    ASSERT_EQ(std::system(("'" + qvtest::source_dir() + "/sim/sandbox' '" + odd + "' >/dev/null").c_str()), 0);
    setenv("QV_ROOT", odd.c_str(), 1);
    qv_root_reload();
    setenv("PATH", (qvtest::source_dir() + "/sim/fakebin:" + std::getenv("PATH")).c_str(), 1);
    fs::create_directories(odd + "/dev/sda1");
    fs::create_directories(odd + "/root/Trans_Log");
    qvtest::write_file(odd + "/root/Trans_Log/a.log", "x");
    const fs::path cwd = fs::current_path();
    fs::current_path(base.path());

    EXPECT_EQ(ExportLogFiles(REMOVABLE_DRIVE_USB, LOG_SELECT_TRANS), 0);
    EXPECT_TRUE(fs::exists(odd + "/dev/sda1/Export/Trans_Log/a.log"));
    EXPECT_FALSE(fs::exists(base.path() + "/pwned"));
    EXPECT_FALSE(fs::exists(base.path() + "/pwned2"));
    fs::current_path(cwd);
}

}  // namespace
