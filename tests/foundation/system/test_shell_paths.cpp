// Absolute paths in command texts, mapped into the sandbox root.
#include "foundation/system/shell_paths.h"

#include "foundation/system/shell_command.h"
#include "platform/root_prefix.h"
#include "tests/support/sandbox_root.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Checks that absolute paths in a command text are moved below the folder named by QV_ROOT, first
// by comparing the mapped text and at the end by running a command in a real shell. The root is
// state of the whole process: a test sets the variable and then reloads it before mapping, and the
// fixture's teardown clears it the same way for the next test.
class ShellPaths : public ::testing::Test {
protected:
    void use_root(const char* root)
    {
        setenv("QV_ROOT", root, 1);
        qv_root_reload();
    }
    void TearDown() override
    {
        unsetenv("QV_ROOT");
        qv_root_reload();
    }
};

TEST_F(ShellPaths, WordsStartingWithASlashGetTheRoot)
{
    use_root("/tmp/r");
    struct Case {
        const char* command;
        const char* mapped;
    };
    // A slash counts only where a word or a redirection target starts, or after the = of an
    // assignment: ''/x stays, since the empty quotes already began the word. Dots are resolved
    // before the root goes in front, so /media/../../etc becomes /etc below the root and cannot
    // climb out.
    const Case cases[] = {
        {"mkdir -p /media/sda1 && echo Done", "mkdir -p '/tmp/r'/media/sda1 && echo Done"},
        {"umount -v /dev/sda1 2>&1", "umount -v '/tmp/r'/dev/sda1 2>&1"},
        {"ls /x 2>/dev/null >/var/log/out", "ls '/tmp/r'/x 2>/dev/null >'/tmp/r'/var/log/out"},
        {"rm /home/user/Import/*", "rm '/tmp/r'/home/user/Import/*"},
        {"rm -f -v -r /root/dP_Log/; echo Done", "rm -f -v -r '/tmp/r'/root/dP_Log/; echo Done"},
        {"cp \"/media/sda1/my file\" /home/user", "cp \"/tmp/r/media/sda1/my file\" '/tmp/r'/home/user"},
        {"cat '/etc/hostname'", "cat '/tmp/r/etc/hostname'"},
        {"cat /proc/self/status /proc/sys/fs/mqueue/msg_max",
         "cat /proc/self/status '/tmp/r'/proc/sys/fs/mqueue/msg_max"},
        {"ls /media/../../etc", "ls '/tmp/r'/etc"},
        {"PATH=/usr/bin:/bin x", "PATH='/tmp/r'/usr/bin:/bin x"},
        {"curl sftp://host/upload a/b", "curl sftp://host/upload a/b"},
        {"echo ''/x \"\"/y", "echo ''/x \"\"/y"},
        {"grep \"\" /sys/class/net/eth0/carrier 2>&1", "grep \"\" '/tmp/r'/sys/class/net/eth0/carrier 2>&1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qv_shell_paths(c.command), c.mapped) << c.command;
}

TEST_F(ShellPaths, RootWithShellCharactersIsQuotedForEachKindOfQuote)
{
    use_root("/tmp/a'b c$x");
    // Outside quotes the root gets its own single quotes, and its ' is written as '\''.
    EXPECT_EQ(qv_shell_paths("ls /m"), "ls '/tmp/a'\\''b c$x'/m");
    // Between double quotes the ' can stay, but $ needs a backslash or the shell would expand it.
    EXPECT_EQ(qv_shell_paths("ls \"/m n\""), "ls \"/tmp/a'b c\\$x/m n\"");
    EXPECT_EQ(qv_shell_paths("ls '/m'"), "ls '/tmp/a'\\''b c$x/m'");
}

TEST_F(ShellPaths, NoRootLeavesTheCommandAsItIs)
{
    EXPECT_EQ(qv_shell_paths("mount -v /dev/sda1 /media/sda1; echo Done"), "mount -v /dev/sda1 /media/sda1; echo Done");
}

// From outside: a root full of shell characters is used as a folder name and
// never run as a command.
TEST(ShellPathsOutside, OddRootIsNeverExecuted)
{
    qvtest::SandboxRoot base;
    const std::string odd = base.path() + "/odd root; touch pwned1 $(touch pwned2) `touch pwned3` 'q\"";
    fs::create_directories(odd);
    setenv("QV_ROOT", odd.c_str(), 1);
    qv_root_reload();
    const fs::path cwd = fs::current_path();
    // The touch commands in the name use relative paths, so if one ran, its marker would land
    // here.
    fs::current_path(base.path());

    EXPECT_EQ(ExecSysCommand("mkdir -p /media/sda1 && echo Done", "Done", nullptr, 0), 0);
    EXPECT_TRUE(fs::is_directory(odd + "/media/sda1"));
    for (const char* marker : {"pwned1", "pwned2", "pwned3"}) {
        EXPECT_FALSE(fs::exists(base.path() + "/" + marker)) << marker;
        EXPECT_FALSE(fs::exists(odd + "/" + marker)) << marker;
    }
    fs::current_path(cwd);
}

}  // namespace
