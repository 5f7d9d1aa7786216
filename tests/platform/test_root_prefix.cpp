/*
 * Checks what qv_path, qv_data_path and qv_listen_address answer with and without a sandbox root
 * in QV_ROOT. A test picks its root through use_root(), which changes the variable and then calls
 * qv_root_reload() so that the change takes effect. Most expectations compare strings alone; the
 * data-path test also makes a real file, because its answer depends on what the root holds.
 */
#include "platform/root_prefix.h"
#include "tests/support/sandbox_root.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <netinet/in.h>

namespace {

class RootPrefix : public ::testing::Test {
protected:
    // Null removes the variable and "" sets it to nothing: two different states, both expected to
    // behave as the board.
    void use_root(const char* root)
    {
        if (root)
            setenv("QV_ROOT", root, 1);
        else
            unsetenv("QV_ROOT");
        qv_root_reload();
    }
    // The environment belongs to the whole process, so a root left set would reach the next test.
    void TearDown() override { use_root(nullptr); }
};

TEST_F(RootPrefix, BoardPathsAreUnchangedWithoutARoot)
{
    use_root(nullptr);
    EXPECT_EQ(qv_path("/root/Config/FactoryConfig"), "/root/Config/FactoryConfig");
    // The trailing slash goes even when no root is put in front.
    EXPECT_EQ(qv_path("/mnt/ramdisk/"), "/mnt/ramdisk");
    use_root("");
    EXPECT_EQ(qv_path("/dev/fb0"), "/dev/fb0");
}

TEST_F(RootPrefix, AbsolutePathsGoUnderTheRoot)
{
    // The root's own trailing slash must not double: "/root/Config" still gives
    // "/tmp/sandbox/root/Config".
    use_root("/tmp/sandbox/");
    struct Case {
        const char* logical;
        const char* want;
    } cases[] = {
        {"/root/Config", "/tmp/sandbox/root/Config"},
        {"/mnt/ramdisk/Watchdog", "/tmp/sandbox/mnt/ramdisk/Watchdog"},
        {"//var///ramdisk-backup/./QVRKxCal.bin", "/tmp/sandbox/var/ramdisk-backup/QVRKxCal.bin"},
        {"/proc/sys/fs/mqueue/msg_max", "/tmp/sandbox/proc/sys/fs/mqueue/msg_max"},
        {"/", "/tmp/sandbox"},
        {"/procfs/x", "/tmp/sandbox/procfs/x"},
        // The process's own view is read as it is.
        {"/proc/self/status", "/proc/self/status"},
        {"/proc/123/comm", "/proc/123/comm"},
        {"/proc", "/proc"},
        // Relative paths are the caller's business.
        {"relative/file", "relative/file"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logical);
        EXPECT_EQ(qv_path(c.logical), c.want);
    }
}

TEST_F(RootPrefix, NothingClimbsOutOfTheRoot)
{
    use_root("/tmp/sandbox");
    // Surplus ".." steps stop at the root. "/proc/self/../../etc/hostname" starts like a path that
    // is left alone but resolves to /etc/hostname, so the dots must be resolved before the /proc
    // exception is decided.
    const char* escapes[] = {
        "/..",
        "/../etc/passwd",
        "/mnt/../../../etc/shadow",
        "/root/./../..//../sys/class/gpio/export",
        "/a/b/../../../../dev/sda",
        "/proc/../etc/hostname",
        "/proc/self/../../etc/hostname",
        "/proc/sys/../../../etc",
    };
    for (const char* p : escapes) {
        SCOPED_TRACE(p);
        const std::string mapped = qv_path(p);
        // The slash in the prefix keeps a sibling such as "/tmp/sandbox2" from passing.
        EXPECT_TRUE(mapped == "/tmp/sandbox" || mapped.rfind("/tmp/sandbox/", 0) == 0) << mapped;
        EXPECT_EQ(mapped.find(".."), std::string::npos) << mapped;
    }
}

// Installed read-only data comes from the root when the root holds it, else
// from the machine, whose data a PC shares with its sandboxes.
TEST_F(RootPrefix, DataComesFromTheRootWhenItHoldsItElseFromTheMachine)
{
    const char* font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    use_root(nullptr);
    EXPECT_EQ(qv_data_path(font), font);
    qvtest::SandboxRoot root;
    EXPECT_EQ(qv_data_path(font), font) << "the root has no fonts";
    ASSERT_EQ(qvtest::run_capture("mkdir -p '" + root.at("/usr/share/fonts/truetype/dejavu") + "' && echo ok"), "ok\n");
    qvtest::write_file(root.at(font), "a font");
    EXPECT_EQ(qv_data_path(font), root.at(font));
    EXPECT_EQ(qv_data_path("/usr/share/fonts/../fonts/truetype/dejavu/DejaVuSans.ttf"), root.at(font));
}

TEST_F(RootPrefix, ServicesListenOnLoopbackAloneInASandbox)
{
    use_root(nullptr);
    EXPECT_EQ(qv_listen_address(), uint32_t(INADDR_ANY)) << "the board";
    use_root("");
    EXPECT_EQ(qv_listen_address(), uint32_t(INADDR_ANY)) << "an empty QV_ROOT is the board";
    use_root("/tmp/sandbox");
    // Host byte order, 0x7F000001: a socket address needs htonl() on it.
    EXPECT_EQ(qv_listen_address(), uint32_t(INADDR_LOOPBACK));
}

}  // namespace
