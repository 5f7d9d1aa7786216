/*
 * Collects the datagrams sent to a unix socket on a background thread, so that tests can wait for
 * them, list them and compare their order. The constructor binds the socket and starts receive(),
 * which appends each datagram to received_ under lock_ and wakes await(). The list only grows, so
 * an index stays valid and can serve as the starting point of a later call. dump(), follows() and
 * in_order() work on a copy from received(), while await() searches the list itself under the
 * lock.
 */
#include "tests/supervisor/notify_socket.h"

#include <cstring>
#include <ctime>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace supervisor_test {
namespace {

std::chrono::nanoseconds since_epoch(const timespec& t)
{
    return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

// The steady clock minus the wall clock, read as two readings of the wall
// clock close around one of the steady clock (a pair far apart, the reader
// being preempted between them, is read again).
std::chrono::nanoseconds steady_minus_wall()
{
    std::chrono::nanoseconds best{};
    std::chrono::nanoseconds bestGap = std::chrono::nanoseconds::max();
    // The narrowest pair wins, so a busy machine still gets an answer after 20 tries; a gap under
    // 20 microseconds ends the search early.
    for (int attempt = 0; attempt < 20; ++attempt) {
        timespec before{}, after{};
        clock_gettime(CLOCK_REALTIME, &before);
        const auto now = Clock::now();
        clock_gettime(CLOCK_REALTIME, &after);
        const auto gap = since_epoch(after) - since_epoch(before);
        if (gap < bestGap) {
            bestGap = gap;
            // Takes the steady reading to lie midway between the two wall readings. With 1000 and
            // 1010 ns around a steady 400 ns, the wall time is 1005 and the result is -605 ns.
            best = now.time_since_epoch() - (since_epoch(before) + gap / 2);
        }
        if (gap < std::chrono::microseconds(20))
            break;
    }
    return best;
}

}  // namespace

std::string printable(std::string_view text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

NotifySocket::NotifySocket(std::string path)
    : path_(std::move(path))
{
    fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The >= leaves one byte of sun_path for the terminating zero, which path_.copy() does not
    // write: it comes from the zeroed address.
    if (fd_ < 0 || path_.size() >= sizeof address.sun_path)
        throw std::runtime_error("notify socket: cannot make " + path_);
    // The kernel stamps each datagram as it is sent to this socket, so that
    // its time does not depend on how soon the receiver gets to it.
    const int on = 1;
    if (::setsockopt(fd_, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on) != 0)
        throw std::runtime_error("notify socket: no time stamps on " + path_);
    path_.copy(address.sun_path, path_.size());
    ::unlink(path_.c_str());
    // bind() fails on a path that already exists, hence the unlink() before it.
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        throw std::runtime_error("notify socket: cannot bind " + path_);
    // Started last, when the socket and the members that the thread uses are ready.
    receiver_ = std::thread([this] { receive(); });
}

NotifySocket::~NotifySocket()
{
    {
        std::lock_guard guard(lock_);
        stop_ = true;
    }
    // Joined before the close, so the thread never polls a closed descriptor. It sees stop_ within
    // about one 50 ms poll.
    receiver_.join();
    ::close(fd_);
    ::unlink(path_.c_str());
}

void NotifySocket::receive()
{
    for (;;) {
        {
            std::lock_guard guard(lock_);
            if (stop_)
                return;
        }
        pollfd ready{fd_, POLLIN, 0};
        // Waits without the lock, so that callers can get at the list. The timeout brings the loop
        // back to stop_ when nothing arrives.
        if (::poll(&ready, 1, 50) <= 0)
            continue;
        // Taken and kept under the lock, so that settle() never sees a
        // datagram that is neither in the socket nor in the list.
        std::lock_guard guard(lock_);
        iovec data{buffer_.data(), buffer_.size()};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
        msghdr message{};
        message.msg_iov = &data;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        // Must not block, because the lock is held here.
        const ssize_t got = ::recvmsg(fd_, &message, MSG_DONTWAIT);
        if (got < 0)
            continue;
        timespec stamp{};
        bool stamped = false;
        for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
            if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS) {
                // Copied out bytewise, as CMSG_DATA() is not guaranteed to be aligned for a
                // timespec.
                std::memcpy(&stamp, CMSG_DATA(c), sizeof stamp);
                stamped = true;
            }
        }
        if (!stamped)
            throw std::runtime_error("notify socket: a datagram without its time stamp");
        const auto sent = since_epoch(stamp);
        const auto at = Clock::time_point(std::chrono::duration_cast<Clock::duration>(sent + steady_minus_wall()));
        received_.push_back({std::string(buffer_.data(), static_cast<size_t>(got)), at, sent});
        arrived_.notify_all();
    }
}

std::optional<size_t> NotifySocket::await(std::string_view text, Clock::duration timeout, size_t from) const
{
    std::unique_lock guard(lock_);
    // Fixed once, so that other datagrams arriving do not lengthen the wait.
    const auto deadline = Clock::now() + timeout;
    // Kept across waits, so each datagram is compared once.
    size_t next = from;
    for (;;) {
        for (; next < received_.size(); ++next) {
            if (received_[next].text == text)
                return next;
        }
        // A timeout gives up only when nothing is left to compare; a datagram that came in at the
        // last moment still gets its turn.
        if (arrived_.wait_until(guard, deadline) == std::cv_status::timeout && next >= received_.size())
            return std::nullopt;
    }
}

void NotifySocket::settle() const
{
    for (;;) {
        {
            std::lock_guard guard(lock_);
            pollfd pending{fd_, POLLIN, 0};
            // The receiver takes and stores under this same lock, so an empty socket here means
            // that the list is complete. The lock is dropped before the sleep to let the receiver
            // in.
            if (::poll(&pending, 1, 0) == 0)
                return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

std::vector<Datagram> NotifySocket::received() const
{
    std::lock_guard guard(lock_);
    return received_;
}

size_t NotifySocket::count() const
{
    std::lock_guard guard(lock_);
    return received_.size();
}

std::string NotifySocket::dump(size_t from) const
{
    std::string out;
    const auto all = received();
    for (size_t i = from; i < all.size(); ++i)
        out += "  [" + std::to_string(i) + "] " + printable(all[i].text) + "\n";
    return out;
}

testing::AssertionResult NotifySocket::follows(const std::vector<std::string>& expected, size_t from) const
{
    const auto all = received();
    for (size_t i = 0; i < expected.size(); ++i) {
        // With from 2 and three expected texts, indexes 2, 3 and 4 must match; a list that ends
        // too soon fails as well.
        if (from + i >= all.size() || all[from + i].text != expected[i]) {
            return testing::AssertionFailure()
                << "datagram " << from + i << " should be \"" << printable(expected[i]) << "\"; received:\n"
                << dump(from);
        }
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult NotifySocket::in_order(const std::vector<std::string>& expected, size_t from) const
{
    const auto all = received();
    size_t at = from;
    for (const auto& text : expected) {
        while (at < all.size() && all[at].text != text)
            ++at;
        if (at == all.size()) {
            return testing::AssertionFailure() << "\"" << printable(text) << "\" missing (in this order); received:\n"
                                               << dump(from);
        }
        // Steps past the match, so a text expected twice needs two datagrams: A, A is found in A,
        // B, A at 0 and 2.
        ++at;
    }
    return testing::AssertionSuccess();
}

}  // namespace supervisor_test
