#include "platform/can_socket.h"

#include "platform/root_prefix.h"

#include <cerrno>
#include <cstring>
#include <linux/can/raw.h>
#include <net/if.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

namespace {

// Where the broker listens for the interface ifname, when it runs.
std::string broker_socket_path(const char* ifname) { return qv_path(std::string("/run/can/") + ifname); }

bool broker_runs(const std::string& path)
{
    struct stat st { };
    return ::stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

bool valid_ifname(const char* ifname)
{
    return ifname != nullptr && ifname[0] != '\0' && std::strlen(ifname) < IFNAMSIZ;
}

}  // namespace

bool CanSocket::create(const char* ifname)
{
    close();
    if (!valid_ifname(ifname)) {
        errno = EINVAL;
        return false;
    }
    const std::string path = broker_socket_path(ifname);
    broker_ = broker_runs(path);
    if (broker_) {
        brokerPath_ = path;
        fd_.reset(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
    } else {
        fd_.reset(::socket(PF_CAN, SOCK_RAW | SOCK_CLOEXEC, CAN_RAW));
    }
    return static_cast<bool>(fd_);
}

int CanSocket::lookup(const char* ifname)
{
    if (!fd_ || !valid_ifname(ifname)) {
        errno = fd_ ? EINVAL : EBADF;
        return -1;
    }
    if (broker_) {
        // The broker serves one interface per socket; its index only has to
        // be a valid one for bind().
        if (!broker_runs(brokerPath_)) {
            errno = ENODEV;
            return -1;
        }
        return 1;
    }
    const unsigned index = ::if_nametoindex(ifname);
    return index == 0 ? -1 : static_cast<int>(index);
}

bool CanSocket::set_error_filter(can_err_mask_t mask)
{
    if (!fd_) {
        errno = EBADF;
        return false;
    }
    if (broker_) {
        errorMask_ = mask;
        return true;
    }
    return ::setsockopt(fd_.get(), SOL_CAN_RAW, CAN_RAW_ERR_FILTER, &mask, sizeof mask) == 0;
}

bool CanSocket::bind(int ifindex)
{
    if (!fd_ || ifindex <= 0) {
        errno = fd_ ? ENODEV : EBADF;
        return false;
    }
    if (broker_) {
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        if (brokerPath_.size() >= sizeof addr.sun_path) {
            errno = ENAMETOOLONG;
            return false;
        }
        std::memcpy(addr.sun_path, brokerPath_.c_str(), brokerPath_.size() + 1);
        int rc;
        do
            rc = ::connect(fd_.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
        while (rc != 0 && errno == EINTR);
        return rc == 0;
    }
    sockaddr_can addr{};
    addr.can_family = AF_CAN;
    addr.can_ifindex = ifindex;
    return ::bind(fd_.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
}

ssize_t CanSocket::read(can_frame& frame)
{
    if (!fd_) {
        errno = EBADF;
        return -1;
    }
    for (;;) {
        // MSG_TRUNC: a message longer than a frame reports its real length,
        // so the caller sees that it was no frame.
        const ssize_t n = ::recv(fd_.get(), &frame, sizeof frame, MSG_DONTWAIT | (broker_ ? MSG_TRUNC : 0));
        if (n < 0 && errno == EINTR)
            continue;
        // The kernel filters error frames by the error mask itself; the broker
        // hands every frame on, so its connection filters them here.
        if (broker_ && n == static_cast<ssize_t>(sizeof frame) && (frame.can_id & CAN_ERR_FLAG) != 0
            && (frame.can_id & CAN_ERR_MASK & errorMask_) == 0)
            continue;
        return n;
    }
}

ssize_t CanSocket::write(const can_frame& frame)
{
    if (!fd_) {
        errno = EBADF;
        return -1;
    }
    ssize_t n;
    do
        n = ::send(fd_.get(), &frame, sizeof frame, MSG_DONTWAIT | MSG_NOSIGNAL);
    while (n < 0 && errno == EINTR);
    return n;
}

void CanSocket::close()
{
    fd_.reset();
    broker_ = false;
    brokerPath_.clear();
    errorMask_ = 0;
}
