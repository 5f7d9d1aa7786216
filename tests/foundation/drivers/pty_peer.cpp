/*
 * Creates a pseudo-terminal, links its slave side at a device path and exchanges raw bytes through
 * the master side. The constructor sets the line raw before the link appears, so whoever opens the
 * path finds it ready. Sending and receiving both use the master descriptor, and hanging up closes
 * both descriptors and marks them -1, after which no more traffic is possible.
 */
#include "tests/foundation/drivers/pty_peer.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <unistd.h>

namespace qvtest {

PtyPeer::PtyPeer(const std::string& root, const std::string& logicalDevice, bool holdSlave)
{
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
        throw std::runtime_error("no pseudo-terminal");
    const char* slaveName = ptsname(master_);
    if (!slaveName)
        throw std::runtime_error("ptsname failed");
    // The slave is opened even when it will not be held, because the raw settings are applied
    // through it.
    const int slave = open(slaveName, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0)
        throw std::runtime_error("cannot open the slave side");
    // Raw until the driver applies its own settings, so nothing is echoed.
    termios tio{};
    tcgetattr(slave, &tio);
    cfmakeraw(&tio);
    tcsetattr(slave, TCSANOW, &tio);
    if (holdSlave)
        slave_ = slave;
    else
        close(slave);
    link_ = root + logicalDevice;
    // symlink fails if the name already exists, so a leftover entry is removed first.
    unlink(link_.c_str());
    if (symlink(slaveName, link_.c_str()) != 0)
        throw std::runtime_error("cannot link " + link_);
}

PtyPeer::~PtyPeer()
{
    unlink(link_.c_str());
    if (slave_ >= 0)
        close(slave_);
    if (master_ >= 0)
        close(master_);
}

void PtyPeer::send(const std::vector<unsigned char>& bytes) const
{
    size_t done = 0;
    while (done < bytes.size()) {
        // write may accept only part of the data, so the loop continues from the first unsent
        // byte.
        const ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            throw std::runtime_error("write to the pseudo-terminal failed");
        done += static_cast<size_t>(n);
    }
}

std::vector<unsigned char> PtyPeer::receive(size_t count, int ms) const
{
    std::vector<unsigned char> out;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (out.size() < count) {
        // The remaining time is worked out anew on each pass, so ms limits the whole call and not
        // each wait. Less than a millisecond left rounds down to 0 and ends it.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd p{master_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0 || !(p.revents & POLLIN))
            continue;
        unsigned char buf[1024];
        // One read takes up to 1024 bytes whatever count is, so the result can be longer than
        // asked for; on a time-out it is shorter.
        const ssize_t n = read(master_, buf, sizeof buf);
        if (n > 0)
            out.insert(out.end(), buf, buf + n);
    }
    return out;
}

termios PtyPeer::settings() const
{
    termios tio{};
    // On Linux, asking the master returns the settings of the slave side.
    tcgetattr(master_, &tio);
    return tio;
}

void PtyPeer::hang_up()
{
    // The device goes away with its link: the freed pseudo-terminal number may
    // soon belong to another test running beside this one.
    unlink(link_.c_str());
    if (slave_ >= 0)
        close(slave_);
    // The -1 keeps the destructor from closing a descriptor number that may have been reused
    // since.
    slave_ = -1;
    if (master_ >= 0)
        close(master_);
    master_ = -1;
}

}  // namespace qvtest
