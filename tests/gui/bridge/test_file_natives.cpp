// The directory listing, the disk and directory figures and the log and
// transaction-list natives, in a sandbox root whose drives are played by the
// fakebin mount tools.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "delivery/logs_exports/log_views.h"
#include "fields/config/configuration_file.h"
#include "foundation/drivers/usb_watch.h"
#include "gui/bridge/file_natives.h"
#include "tests/support/sandbox_root.h"

namespace {

namespace fs = std::filesystem;

class FileNatives : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string path = qvtest::source_dir() + "/sim/fakebin:" + std::getenv("PATH");
        setenv("PATH", path.c_str(), 1);
    }
    void file(const std::string& logical, size_t size = 1)
    {
        fs::create_directories(fs::path(root.at(logical)).parent_path());
        qvtest::write_file(root.at(logical), std::string(size, 'x'));
    }
    std::vector<std::string> listed(uint32_t count)
    {
        std::vector<std::string> names;
        for (uint32_t i = 0; i < count; ++i)
            names.push_back(EWGetFileName(i));
        return names;
    }
    std::vector<std::string> mounts()
    {
        std::vector<std::string> calls;
        std::ifstream log(root.at("/var/log/fakebin.log"));
        for (std::string line; std::getline(log, line);)
            if (line.rfind("mount -v", 0) == 0 || line.rfind("umount", 0) == 0)
                calls.push_back(line.substr(0, line.find(' ')));
        return calls;
    }
    void boot_from_sd() { qvtest::write_file(root.at("/var/lib/fakebin/root-device"), "/dev/mmcblk1p2\n"); }
    qvtest::SandboxRoot root;
};

}  // namespace

TEST_F(FileNatives, AListingKeepsRegularFilesOfItsExtensionAndArchives)
{
    for (const char* name : {"d.txt", "c.tar", "b.gz", "a.cfg", ".cfg", "noext", "x.cfg.bak"})
        file(std::string("/home/user/Config/") + name);
    fs::create_directories(root.at("/home/user/Config/e.cfg"));
    const uint32_t count = EWGetDirectoryContents("/home/user/Config", ".cfg");
    EXPECT_EQ(listed(count), (std::vector<std::string>{"a.cfg", "b.gz", "c.tar"}));
    EXPECT_STREQ(EWGetFileName(count), "");
    EXPECT_STREQ(EWGetFileName(0xFFFFFFFF), "");
    // With no extension only the archives; a missing folder lists nothing.
    EXPECT_EQ(listed(EWGetDirectoryContents("/home/user/Config", "")), (std::vector<std::string>{"b.gz", "c.tar"}));
    EXPECT_EQ(EWGetDirectoryContents("/home/user/None", ".cfg"), 0u);
    EXPECT_TRUE(mounts().empty()) << "no drive for a folder of the register";
}

TEST_F(FileNatives, TheSDCardIsMountedForItsListingUnlessTheRegisterBootedFromIt)
{
    EXPECT_EQ(CheckSDCardBoot(), 0);
    file("/dev/mmcblk1p1/Import/kd7000.tar.gz");
    file("/dev/sda1/Import/kd7000.tar");
    EXPECT_EQ(listed(EWGetDirectoryContents("/dev/mmcblk1p1/Import", ".deb")),
              std::vector<std::string>{"kd7000.tar.gz"});
    EXPECT_EQ(mounts(), (std::vector<std::string>{"mount", "umount"}));
    EXPECT_FALSE(fs::exists(root.at("/media/mmcblk1p1"))) << "unmounted after the listing";
    EXPECT_EQ(listed(EWGetDirectoryContents("/dev/sda1/Import", ".deb")), std::vector<std::string>{"kd7000.tar"});
    EXPECT_EQ(mounts().size(), 4u) << "the stick is always mounted";

    boot_from_sd();
    EXPECT_EQ(CheckSDCardBoot(), 1);
    file("/media/mmcblk1p1/Import/kd7000.tar.gz");
    EXPECT_EQ(listed(EWGetDirectoryContents("/dev/mmcblk1p1/Import", ".deb")),
              std::vector<std::string>{"kd7000.tar.gz"});
    EXPECT_EQ(mounts().size(), 4u) << "the SD card the register runs from is not mounted again";
}

// A stick the hot-plug watch found at sdb1 is mounted on /media/sdb1: the
// listing of its folder, by whichever name the screens give it, is of that
// folder, not of the empty /media/sda1. With the watch stopped the stick
// is sda1 again.
TEST_F(FileNatives, TheStickIsListedOnTheFolderItWasMountedOn)
{
    file("/dev/sdb1/QVRKxConfig/truck7.json");
    SetOSNotifyStatus(OS_NOTIFY_RUNNING);
    SetUSBDiskStatus(USB_DISK_SDB1);
    for (const char* folder : {"/media/sda1/QVRKxConfig", "/dev/sda1/QVRKxConfig", "/media/sdb1/QVRKxConfig"}) {
        SCOPED_TRACE(folder);
        EXPECT_EQ(listed(EWGetDirectoryContents(folder, ".json")), std::vector<std::string>{"truck7.json"});
        EXPECT_FALSE(fs::exists(root.at("/media/sdb1"))) << "unmounted after the listing";
    }
    EXPECT_EQ(mounts().size(), 6u);
    EXPECT_FALSE(fs::exists(root.at("/media/sda1"))) << "nothing of the stick on sda1";

    SetOSNotifyStatus(OS_NOTIFY_STOPPED);
    file("/dev/sda1/QVRKxConfig/van2.json");
    EXPECT_EQ(listed(EWGetDirectoryContents("/media/sda1/QVRKxConfig", ".json")),
              std::vector<std::string>{"van2.json"});
}

TEST_F(FileNatives, ADirectorySizeCountsTheFilesDirectlyInside)
{
    file("/root/Trans_Log/a.log", 10);
    file("/root/Trans_Log/b.log", 20);
    file("/root/Trans_Log/c.log", 30);
    file("/root/Trans_Log/old/d.log", 1000);
    char size[kDirectorySizeText];
    EWGetDirectorySize("/root/Trans_Log", size);
    EXPECT_STREQ(size, "60");
    EWGetDirectorySize("/root/Nothing", size);
    EXPECT_STREQ(size, "0");
}

// A folder past 4 GiB (sparse files) has its whole size in the text, not a
// size cut to 32 bits.
TEST_F(FileNatives, ADirectorySizeTextHoldsSizesPastFourGiB)
{
    file("/root/Message_Log/a.log", 0);
    fs::resize_file(root.at("/root/Message_Log/a.log"), 5ull << 30);
    file("/root/Message_Log/b.log", 12);
    char size[kDirectorySizeText];
    EWGetDirectorySize("/root/Message_Log", size);
    EXPECT_STREQ(size, "5368709132");
}

TEST_F(FileNatives, DiskFiguresOfAFileSystemTwoThirdsFull)
{
    // The register's root file system, played by a file system of three
    // pages, two of them used, mounted over the sandbox root in a mount
    // namespace of this test's own.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        GTEST_SKIP() << "no mount namespace of its own: " << std::strerror(errno);
    const long page = sysconf(_SC_PAGESIZE);
    ASSERT_EQ(mount("tmpfs", root.path().c_str(), "tmpfs", 0, ("size=" + std::to_string(3 * page)).c_str()), 0);
    qvtest::write_file(root.at("/two-pages"), std::string(size_t(2 * page), 'x'));
    char driveSize[kFigureTextSize], available[kFigureTextSize], used[kFigureTextSize], percent[kFigureTextSize];
    EWGetDiskStatistics(driveSize, available, used, percent);
    (void)umount(root.path().c_str());
    EXPECT_EQ(std::string(driveSize), std::to_string(3 * page / 1024));
    EXPECT_EQ(std::string(available), std::to_string(page / 1024));
    EXPECT_EQ(std::string(used), std::to_string(2 * page / 1024));
    EXPECT_STREQ(percent, "67") << "used x 100 plus half the usable space, over the usable space";
}

TEST_F(FileNatives, TextsOfTheLogViewAndTheListAreCopiedWithinTheirBuffers)
{
    std::memset(DisplayLogDataBuffer, 'p', sizeof DisplayLogDataBuffer);  // no terminator at all
    std::vector<char> page(kDisplayBufferSize + 8, 'z');
    EWGetDisplayBuffer(page.data());
    EXPECT_EQ(std::strlen(page.data()), kDisplayBufferSize - 1);
    EXPECT_EQ(page[kDisplayBufferSize], 'z') << "nothing past the buffer";
    std::strcpy(DisplayLogDataBuffer, "line 1\nline 2\n");
    EWGetDisplayBuffer(page.data());
    EXPECT_STREQ(page.data(), "line 1\nline 2\n");
    EXPECT_EQ(page[kDisplayBufferSize - 1], '\0') << "zero-filled to the end";

    std::strcpy(TransactionList[3].displayTransID, "06/15/24 10:00:00 000101");
    std::memset(TransactionList[4].displayTransID, 'q', sizeof TransactionList[4].displayTransID);
    char row[kTransTextSize + 4];
    std::memset(row, 'z', sizeof row);
    EWGetTransFileBuffer(3, row);
    EXPECT_STREQ(row, "06/15/24 10:00:00 000101");
    EWGetTransFileBuffer(4, row);
    EXPECT_EQ(std::strlen(row), kTransTextSize - 1);
    EXPECT_EQ(row[kTransTextSize], 'z');
    for (const uint8_t index : {8, 9, 255}) {
        row[0] = 'x';
        EWGetTransFileBuffer(index, row);
        EXPECT_STREQ(row, "") << "row " << int(index);
    }
    EXPECT_EQ(EWTransactionLogGetFirstScreen(8, 1095, 15), 1) << "only the rows of the list name a file";
    EXPECT_TRUE(EWIsFirstLogScreen() && EWIsLastLogScreen()) << "no view open";
}

// The configuration natives hand the screens' arguments to the
// configuration file: without the card in its slot nothing is read or
// written, and that is not reported as done.
TEST_F(FileNatives, TheConfigurationFileWithoutItsDriveIsNeitherReadNorWritten)
{
    char* errors = reinterpret_cast<char*>(1);
    EXPECT_NE(EWLoadJSONConfiguration("truck7", 1, true, &errors), 0);
    std::free(errors == reinterpret_cast<char*>(1) ? nullptr : errors);
    EXPECT_NE(EWSaveJSONConfiguration("truck7", 1, 0), 0) << "nothing saved is reported as saved";
    EXPECT_FALSE(fs::exists(root.at("/media/mmcblk1p1/QVRKxConfig/truck7.json")));
    EXPECT_FALSE(fs::exists(root.at("/dev/mmcblk1p1")));
}
