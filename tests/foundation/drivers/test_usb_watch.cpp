// The USB watch noticing block-device entries made under the sandbox root.
#include "foundation/drivers/usb_watch.h"

#include "tests/support/sandbox_root.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

long disk_status()
{
    long status = -1;
    EXPECT_EQ(GetUSBDiskStatus(&status), 0);
    return status;
}

// Waits up to 30 s for the disk status to become `wanted`.
bool wait_for_status(long wanted)
{
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (disk_status() != wanted && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    return disk_status() == wanted;
}

class UsbWatch : public ::testing::Test {
protected:
    void TearDown() override { os_notifications_shutdown(); }
    // A partition as the kernel shows it: its sysfs folder, then its node.
    void plug(const std::string& partition, const std::string& node)
    {
        fs::create_directories(root.at("/sys/class/block/" + partition));
        fs::create_symlink("../" + partition, root.at("/dev/block/" + node));
    }
    void unplug(const std::string& partition, const std::string& node)
    {
        fs::remove_all(root.at("/sys/class/block/" + partition));
        fs::remove(root.at("/dev/block/" + node));
    }
    qvtest::SandboxRoot root;
};

TEST_F(UsbWatch, PlugAndUnplugAreProbed)
{
    EXPECT_EQ(GetOSNotifyStatus(), static_cast<unsigned long>(OS_NOTIFY_STOPPED));
    os_notifications_startup();
    EXPECT_EQ(GetOSNotifyStatus(), static_cast<unsigned long>(OS_NOTIFY_RUNNING));
    EXPECT_EQ(disk_status(), USB_DISK_NOT_PROBED);

    plug("sda1", "8:1");
    EXPECT_TRUE(wait_for_status(USB_DISK_SDA1));
    unplug("sda1", "8:1");
    EXPECT_TRUE(wait_for_status(USB_DISK_NONE));

    // A stick whose partition the kernel named sdb1.
    plug("sdb1", "8:17");
    EXPECT_TRUE(wait_for_status(USB_DISK_SDB1));
    unplug("sdb1", "8:17");
    EXPECT_TRUE(wait_for_status(USB_DISK_NONE));

    // A probe folder that is not a folder is a failed probe.
    qvtest::write_file(root.at("/sys/class/block/sdb1"), "");
    fs::create_symlink("../sdb1", root.at("/dev/block/8:18"));
    EXPECT_TRUE(wait_for_status(USB_DISK_PROBE_FAILED));
}

TEST_F(UsbWatch, NewFolderUnderDevBlockIsNotAPlug)
{
    os_notifications_startup();
    plug("sda1", "8:1");
    ASSERT_TRUE(wait_for_status(USB_DISK_SDA1));
    fs::remove_all(root.at("/sys/class/block/sda1"));
    fs::create_directory(root.at("/dev/block/by-id"));
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(disk_status(), USB_DISK_SDA1);
}

// Nothing happens under /dev/block here: a shutdown that waited for an event
// would never return.
TEST_F(UsbWatch, ShutdownIsPromptWithoutEvents)
{
    os_notifications_startup();
    os_notifications_shutdown();
    EXPECT_EQ(GetOSNotifyStatus(), static_cast<unsigned long>(OS_NOTIFY_STOPPED));
}

TEST_F(UsbWatch, WatchThatCannotBeMadeStillRunsAndStops)
{
    fs::remove_all(root.at("/dev/block"));
    os_notifications_startup();
    EXPECT_EQ(GetOSNotifyStatus(), static_cast<unsigned long>(OS_NOTIFY_RUNNING));
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(disk_status(), USB_DISK_NOT_PROBED);
    os_notifications_shutdown();
    EXPECT_EQ(GetOSNotifyStatus(), static_cast<unsigned long>(OS_NOTIFY_STOPPED));
}

}  // namespace
