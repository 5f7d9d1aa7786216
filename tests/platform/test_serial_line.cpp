// The serial modem lines in a sandbox root: RTS kept in the port's line-state
// file, CTS read through a loop-back cable's link (made here by hand), every
// broken link read as off, and the ioctl path for anything that is not an
// emulated pseudo-terminal.
#include "platform/serial_line.h"

#include "platform/root_prefix.h"
#include "tests/support/sandbox_root.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// A pseudo-terminal's slave side, as the serial driver holds an open port.
class Pty {
public:
    // The slave can be opened only after grantpt() and unlockpt(). When a step fails, slave_ stays
    // -1, which the fixture's SetUp() catches. O_NOCTTY keeps the terminal from becoming the test
    // process's controlling one.
    Pty()
    {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0)
            slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
    }
    ~Pty()
    {
        if (slave_ >= 0)
            close(slave_);
        if (master_ >= 0)
            close(master_);
    }
    // Each object owns its two descriptors; a copy would close them a second time.
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;
    int fd() const { return slave_; }

private:
    // Kept open for as long as the slave is in use, since closing the master hangs the slave up.
    int master_ = -1;
    int slave_ = -1;
};

class SerialLine : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_GE(port.fd(), 0); }
    std::string lineFile(const std::string& name) const { return root.at("/run/serial/" + name); }
    // Starts from true, so an "off" answer must have been written by the call. The result code
    // goes to last, for a test to check after the line state.
    bool cts(const char* node = "/dev/ttyUSB0")
    {
        bool on = true;
        last = serial_line_get_cts(port.fd(), node, &on);
        return on;
    }

    qvtest::SandboxRoot root;
    Pty port;
    // Starts as Failed, so a check for Done cannot pass before cts() has run.
    SerialLineResult last = SerialLineResult::Failed;
};

TEST_F(SerialLine, EachPortHasItsLineFileUnderRunSerial)
{
    EXPECT_EQ(serial_line_state_path("/dev/ttyUSB0"), root.at("/run/serial/ttyUSB0"));
    EXPECT_EQ(serial_line_state_path("/dev/ttymxc3"), root.at("/run/serial/ttymxc3"));
}

TEST_F(SerialLine, RtsIsKeptInTheLineFileMadeReadableByAll)
{
    // This mask would cut a file created with 0644 down to 0600, so the mode check below fails if
    // the mode is left to the umask. The mask is process-wide and is put back at once.
    const mode_t old = umask(077);
    EXPECT_EQ(serial_line_set_rts(port.fd(), "/dev/ttyUSB0", true), SerialLineResult::Done);
    umask(old);
    EXPECT_EQ(qvtest::read_file(lineFile("ttyUSB0")), "RTS=1\n");
    struct stat st { };
    ASSERT_EQ(stat(lineFile("ttyUSB0").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644U);

    EXPECT_EQ(serial_line_set_rts(port.fd(), "/dev/ttyUSB0", false), SerialLineResult::Done);
    EXPECT_EQ(qvtest::read_file(lineFile("ttyUSB0")), "RTS=0\n");
    // Opening raises RTS as the kernel does; closing drops it.
    serial_line_opened(port.fd(), "/dev/ttyUSB0");
    EXPECT_EQ(qvtest::read_file(lineFile("ttyUSB0")), "RTS=1\n");
    serial_line_closing(port.fd(), "/dev/ttyUSB0");
    EXPECT_EQ(qvtest::read_file(lineFile("ttyUSB0")), "RTS=0\n");
    // Exactly one name: a helper file left behind by an update would show here.
    EXPECT_EQ(qvtest::folder_names(root.at("/run/serial")), std::vector<std::string>{"ttyUSB0"});
}

TEST_F(SerialLine, AReaderNeverSeesTheLineFileTornOrEmpty)
{
    // Writes the file before the thread starts, so that the first read finds a complete state.
    ASSERT_EQ(serial_line_set_rts(port.fd(), "/dev/ttyUSB1", false), SerialLineResult::Done);
    std::atomic<bool> done{false};
    std::thread toggler([&] {
        // Even rounds write RTS=1 and odd ones RTS=0, so each call changes the state.
        for (int i = 0; i < 3000; ++i)
            (void)serial_line_set_rts(port.fd(), "/dev/ttyUSB1", i % 2 == 0);
        done = true;
    });
    // Bad reads are counted and one is kept as a sample. An ASSERT inside the loop could return
    // while the thread is still joinable, which would end the whole process.
    int reads = 0;
    int bad = 0;
    std::string seen;
    // Reads on until the writer has finished, and at least 100 times even if it finishes early.
    while (!done || reads < 100) {
        const std::string text = qvtest::read_file(lineFile("ttyUSB1"));
        ++reads;
        if (text != "RTS=0\n" && text != "RTS=1\n") {
            ++bad;
            seen = text;
        }
    }
    toggler.join();
    EXPECT_EQ(bad, 0) << "e.g. '" << seen << "' in " << reads << " reads";
}

TEST_F(SerialLine, CtsIsThePeersRtsThroughTheCableLink)
{
    // The target is relative, so it resolves in the link's own folder and names the peer's line
    // file. The link may come first: that file is made only when the peer sets RTS below.
    ASSERT_EQ(symlink("ttyUSB1", lineFile("ttyUSB0.cts").c_str()), 0);
    Pty peer;
    ASSERT_EQ(serial_line_set_rts(peer.fd(), "/dev/ttyUSB1", true), SerialLineResult::Done);
    EXPECT_TRUE(cts());
    EXPECT_EQ(last, SerialLineResult::Done);
    ASSERT_EQ(serial_line_set_rts(peer.fd(), "/dev/ttyUSB1", false), SerialLineResult::Done);
    EXPECT_FALSE(cts());
    serial_line_opened(peer.fd(), "/dev/ttyUSB1");
    EXPECT_TRUE(cts());
    serial_line_closing(peer.fd(), "/dev/ttyUSB1");
    EXPECT_FALSE(cts());
    // The link is one way: the peer has none, so its CTS stays off.
    bool peerCts = true;
    EXPECT_EQ(serial_line_get_cts(peer.fd(), "/dev/ttyUSB1", &peerCts), SerialLineResult::Done);
    EXPECT_FALSE(peerCts);
}

TEST_F(SerialLine, AMissingDanglingOrGarbledLinkIsOff)
{
    EXPECT_FALSE(cts()) << "no link";
    EXPECT_EQ(last, SerialLineResult::Done);
    ASSERT_EQ(symlink("ttyUSB1", lineFile("ttyUSB0.cts").c_str()), 0);
    // A dangling link is an ordinary "off", reported as Done; Failed is for a link or file that
    // cannot be read, as further down.
    EXPECT_FALSE(cts()) << "the peer never opened";
    EXPECT_EQ(last, SerialLineResult::Done);

    // Near misses: no value, another digit, lower case, a leading space, a bare digit. None of
    // them may count as on.
    for (const char* text : {"", "RTS=", "RTS=2\n", "rts=1\n", " RTS=1\n", "1"}) {
        qvtest::write_file(lineFile("ttyUSB1"), text);
        EXPECT_FALSE(cts()) << "'" << text << "'";
    }
    qvtest::write_file(lineFile("ttyUSB1"), "RTS=1");
    EXPECT_TRUE(cts()) << "the state without its line end";

    // A folder or a pipe where the peer's file belongs: off, and no wait.
    ASSERT_EQ(unlink(lineFile("ttyUSB1").c_str()), 0);
    ASSERT_EQ(mkdir(lineFile("ttyUSB1").c_str(), 0755), 0);
    EXPECT_FALSE(cts());
    EXPECT_EQ(last, SerialLineResult::Failed);
    ASSERT_EQ(rmdir(lineFile("ttyUSB1").c_str()), 0);
    ASSERT_EQ(mkfifo(lineFile("ttyUSB1").c_str(), 0644), 0);
    // The FIFO has no writer, so a plain blocking open for reading would hang the test here.
    EXPECT_FALSE(cts());
    // A link to itself cannot be followed.
    ASSERT_EQ(unlink(lineFile("ttyUSB0.cts").c_str()), 0);
    ASSERT_EQ(symlink("ttyUSB0.cts", lineFile("ttyUSB0.cts").c_str()), 0);
    EXPECT_FALSE(cts());
    EXPECT_EQ(last, SerialLineResult::Failed);
}

TEST_F(SerialLine, ARootWithoutTheLineFolderHasNoModemLines)
{
    // rmdir() succeeds only on an empty folder, so this also shows that nothing has written a line
    // file yet.
    ASSERT_EQ(rmdir(root.at("/run/serial").c_str()), 0);
    errno = 0;
    EXPECT_EQ(serial_line_set_rts(port.fd(), "/dev/ttyUSB0", true), SerialLineResult::Refused);
    // The cause must still be in errno when the call returns, since the result says only that it
    // was refused.
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(cts());
    EXPECT_EQ(last, SerialLineResult::Refused);
    serial_line_opened(port.fd(), "/dev/ttyUSB0");
    serial_line_closing(port.fd(), "/dev/ttyUSB0");
    // Neither opening nor closing a port may bring the folder back.
    EXPECT_NE(access(root.at("/run/serial").c_str(), F_OK), 0);
}

TEST_F(SerialLine, ADeviceThatIsNoPseudoTerminalGoesToTheIoctls)
{
    // /dev/null answers terminal ioctls with ENOTTY. The node name passed along is still a serial
    // port's, so the test shows that the descriptor, not the name, decides which way a call goes.
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    ASSERT_GE(null, 0);
    EXPECT_EQ(serial_line_set_rts(null, "/dev/ttyUSB0", true), SerialLineResult::Refused);
    EXPECT_EQ(errno, ENOTTY);
    bool on = true;
    EXPECT_EQ(serial_line_get_cts(null, "/dev/ttyUSB0", &on), SerialLineResult::Refused);
    // A refused read still writes "off" over the true that was there.
    EXPECT_FALSE(on);
    serial_line_opened(null, "/dev/ttyUSB0");
    close(null);
    EXPECT_TRUE(qvtest::folder_names(root.at("/run/serial")).empty());
}

TEST_F(SerialLine, WithoutASandboxRootAPseudoTerminalGoesToTheIoctls)
{
    // Takes the fixture's root out of force while its folder stays on disk, so that a line file
    // written there by mistake would be found at the end.
    unsetenv("QV_ROOT");
    qv_root_reload();
    // A pseudo-terminal has no modem-line ioctls: refused, and no file.
    const SerialLineResult set = serial_line_set_rts(port.fd(), "/dev/ttyUSB0", true);
    bool on = true;
    const SerialLineResult get = serial_line_get_cts(port.fd(), "/dev/ttyUSB0", &on);
    serial_line_opened(port.fd(), "/dev/ttyUSB0");
    // The results wait in locals until the root is back, so the checks and the teardown run with
    // the fixture's root in force.
    setenv("QV_ROOT", root.path().c_str(), 1);
    qv_root_reload();
    EXPECT_EQ(set, SerialLineResult::Refused);
    EXPECT_EQ(get, SerialLineResult::Refused);
    EXPECT_FALSE(on);
    EXPECT_TRUE(qvtest::folder_names(root.at("/run/serial")).empty());
}

}  // namespace
