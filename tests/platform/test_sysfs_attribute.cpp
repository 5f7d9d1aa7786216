// Sysfs attributes on the plain files that stand in for them: a write leaves
// exactly the value, a missing attribute is never created, a read is bounded
// and terminated, and a write that falls short is a failure, not a success.
// A watched value shows each change once, until it is read.
#include "platform/sysfs_attribute.h"
#include "tests/support/sandbox_root.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kLed = "/sys/class/leds/red/brightness";

TEST(SysfsAttribute, AWriteLeavesExactlyTheValue)
{
    qvtest::SandboxRoot root;
    qvtest::write_file(root.at(kLed), "1234");
    EXPECT_EQ(sysfs_write(kLed, "0"), SysfsResult::Done);
    EXPECT_EQ(qvtest::read_file(root.at(kLed)), "0");

    // Kept open, each rewrite starts again at offset 0.
    SysfsAttribute led(kLed);
    ASSERT_TRUE(led.is_open());
    for (const char* value : {"255", "55", "0", "205"}) {
        EXPECT_EQ(led.rewrite(value), SysfsResult::Done) << value;
        EXPECT_EQ(qvtest::read_file(root.at(kLed)), value);
    }
}

TEST(SysfsAttribute, AMissingAttributeIsReportedAndNeverCreated)
{
    qvtest::SandboxRoot root;
    const std::string missing = kLed;
    ASSERT_EQ(::unlink(root.at(missing).c_str()), 0);

    errno = 0;
    EXPECT_EQ(sysfs_write(missing, "1"), SysfsResult::NotOpened);
    EXPECT_EQ(errno, ENOENT);
    struct stat st { };
    EXPECT_NE(::stat(root.at(missing).c_str(), &st), 0) << "the write must not create the file";

    SysfsAttribute attribute(missing);
    EXPECT_FALSE(attribute.is_open());
    EXPECT_EQ(attribute.rewrite("1"), SysfsResult::NotOpened);

    char text[5] = {'#', '#', '#', '#', '#'};
    size_t got = 99;
    errno = 0;
    EXPECT_EQ(sysfs_read(missing, text, sizeof text, &got), SysfsResult::NotOpened);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(got, 0u);
    EXPECT_STREQ(text, "");
}

TEST(SysfsAttribute, AReadIsBoundedAndTerminated)
{
    qvtest::SandboxRoot root;
    const std::string path = "/sys/class/backlight/backlight/max_brightness";
    const struct {
        const char* content;
        const char* read;
    } cases[] = {{"255\n", "255\n"}, {"123456", "1234"}, {"7", "7"}, {"", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        qvtest::write_file(root.at(path), c.content);
        char text[5];
        std::memset(text, '#', sizeof text);
        size_t got = 99;
        EXPECT_EQ(sysfs_read(path, text, sizeof text, &got), SysfsResult::Done);
        EXPECT_STREQ(text, c.read);
        EXPECT_EQ(got, std::strlen(c.read));
    }

    // A folder opens for reading but cannot be read.
    char text[5];
    errno = 0;
    EXPECT_EQ(sysfs_read("/sys/class/backlight/backlight", text, sizeof text), SysfsResult::Failed);
    EXPECT_EQ(errno, EISDIR);
    EXPECT_EQ(sysfs_write("/sys/class/backlight/backlight", "1"), SysfsResult::NotOpened);
}

// In a child process: files may grow to two bytes only, so "255" gets its
// first two bytes through and its third refused. Ends with status 0 when
// the write is reported as failed for that reason.
[[noreturn]] void write_beyond_the_file_size_limit()
{
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{2, 2};
    (void)setrlimit(RLIMIT_FSIZE, &limit);
    const SysfsResult result = sysfs_write(kLed, "255");
    _exit(result == SysfsResult::Failed && errno == EFBIG ? 0 : 1);
}

TEST(SysfsAttributeDeathTest, AShortWriteIsAFailure)
{
    qvtest::SandboxRoot root;
    qvtest::write_file(root.at(kLed), "0");
    EXPECT_EXIT(write_beyond_the_file_size_limit(), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(qvtest::read_file(root.at(kLed)), "25");
}

constexpr const char* kGpioValue = "/sys/class/gpio/gpio146/value";

TEST(SysfsValueWatch, AChangeShowsOnceUntilTheValueIsRead)
{
    qvtest::SandboxRoot root;
    qvtest::write_file(root.at(kGpioValue), "1");
    SysfsValueWatch watch;
    ASSERT_EQ(watch.open(kGpioValue), SysfsResult::Done);
    char value = 0;
    ASSERT_TRUE(watch.read_first_byte(&value));
    EXPECT_EQ(value, '1');
    EXPECT_EQ(watch.wait(0, -1), SysfsWake::Timeout) << "nothing changed";

    // Every change since the last read is one wake; a read acknowledges all
    // of them, and each read starts again at the value's first byte.
    for (const char* next : {"0", "1", "0"}) {
        SCOPED_TRACE(next);
        qvtest::write_file(root.at(kGpioValue), next);
        EXPECT_EQ(watch.wait(10000, -1), SysfsWake::Change);
        EXPECT_EQ(watch.wait(0, -1), SysfsWake::Change) << "still unread";
        ASSERT_TRUE(watch.read_first_byte(&value));
        EXPECT_EQ(value, next[0]);
        EXPECT_EQ(watch.wait(0, -1), SysfsWake::Timeout) << "read, so seen";
    }

    int stop[2];
    ASSERT_EQ(::pipe2(stop, O_CLOEXEC), 0);
    EXPECT_EQ(watch.wait(0, stop[0]), SysfsWake::Timeout);
    ASSERT_EQ(::write(stop[1], "s", 1), 1);
    EXPECT_EQ(watch.wait(-1, stop[0]), SysfsWake::Stop);
    ::close(stop[0]);
    ::close(stop[1]);
}

TEST(SysfsValueWatch, FailuresAreReportedWithTheirCause)
{
    qvtest::SandboxRoot root;
    SysfsValueWatch watch;
    ASSERT_EQ(::unlink(root.at(kGpioValue).c_str()), 0);
    errno = 0;
    EXPECT_EQ(watch.open(kGpioValue), SysfsResult::NotOpened);
    EXPECT_EQ(errno, ENOENT);
    struct stat st { };
    EXPECT_NE(::stat(root.at(kGpioValue).c_str(), &st), 0) << "the open must not create the file";

    // A value that stays empty (its writer cut it and wrote nothing).
    qvtest::write_file(root.at(kGpioValue), "");
    ASSERT_EQ(watch.open(kGpioValue), SysfsResult::Done);
    char value = '#';
    errno = 0;
    EXPECT_FALSE(watch.read_first_byte(&value));
    EXPECT_EQ(errno, ENODATA);
    EXPECT_EQ(value, '#');

    // A stand-in whose read fails: an empty FIFO with its writer open.
    ASSERT_EQ(::unlink(root.at(kGpioValue).c_str()), 0);
    ASSERT_EQ(::mkfifo(root.at(kGpioValue).c_str(), 0644), 0);
    const int writer = ::open(root.at(kGpioValue).c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(watch.open(kGpioValue), SysfsResult::Done);
    ASSERT_EQ(::write(writer, "1", 1), 1);
    EXPECT_EQ(watch.wait(10000, -1), SysfsWake::Change);
    ASSERT_TRUE(watch.read_first_byte(&value));
    EXPECT_EQ(value, '1');
    errno = 0;
    EXPECT_FALSE(watch.read_first_byte(&value));
    EXPECT_EQ(errno, EAGAIN);
    ::close(writer);
}

}  // namespace
