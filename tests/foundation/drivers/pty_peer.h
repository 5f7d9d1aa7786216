// The far end of a serial line for tests: a pseudo-terminal whose slave side
// is linked at a device path inside the sandbox root, so that the serial
// driver opens it by port number as it would open a real port. The test holds
// the master side and sees every byte the driver sends.
#pragma once

#include <string>
#include <termios.h>
#include <vector>

namespace qvtest {

class PtyPeer {
public:
    // Links a new pseudo-terminal at root + logicalDevice ("/dev/ttyUSB0").
    // With holdSlave the peer keeps a slave descriptor of its own, so the
    // line never hangs up while the driver closes and reopens it.
    PtyPeer(const std::string& root, const std::string& logicalDevice, bool holdSlave = true);
    ~PtyPeer();
    PtyPeer(const PtyPeer&) = delete;
    PtyPeer& operator=(const PtyPeer&) = delete;

    void send(const std::vector<unsigned char>& bytes) const;
    // Collects what arrives until `count` bytes are there or `ms` pass.
    std::vector<unsigned char> receive(size_t count, int ms) const;
    // The line settings the driver applied on its side.
    termios settings() const;
    // Closes the master side: the driver's line hangs up.
    void hang_up();
    int master() const { return master_; }

private:
    int master_ = -1;
    int slave_ = -1;
    std::string link_;
};

}  // namespace qvtest
