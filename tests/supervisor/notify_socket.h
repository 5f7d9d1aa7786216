// The notify socket that systemd would hold for the supervisor: a unix
// datagram socket bound by the test, whose path goes to the supervisor in
// NOTIFY_SOCKET. Every datagram is kept, in order, with the time the kernel
// stamped on it when the supervisor sent it.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace supervisor_test {

using Clock = std::chrono::steady_clock;

struct Datagram {
    std::string text;
    // When it was sent, on the steady clock (the stand-ins' clock too).
    Clock::time_point at;
    // When it was sent, on the kernel's wall clock: the span between two
    // datagrams is exact here, free of the conversion to the steady clock.
    std::chrono::nanoseconds sent{};
};

// The span between two datagrams' sendings.
inline std::chrono::nanoseconds sent_between(const Datagram& first, const Datagram& second)
{
    return second.sent - first.sent;
}

class NotifySocket {
public:
    explicit NotifySocket(std::string path);
    ~NotifySocket();
    NotifySocket(const NotifySocket&) = delete;
    NotifySocket& operator=(const NotifySocket&) = delete;

    const std::string& path() const { return path_; }

    // The index of the first datagram equal to text at or after index from,
    // waiting up to timeout for it; nullopt when it did not come.
    std::optional<size_t> await(std::string_view text, Clock::duration timeout, size_t from = 0) const;

    // Returns once every datagram sent so far is in the list (the sender has
    // ended, say, and the test wants all it said).
    void settle() const;

    std::vector<Datagram> received() const;
    size_t count() const;

    // The datagrams from index from on, one per line, for failure messages.
    std::string dump(size_t from = 0) const;

    // The datagrams from index from on are exactly expected (and maybe more).
    testing::AssertionResult follows(const std::vector<std::string>& expected, size_t from) const;

    // expected appear in this order from index from on, others between them.
    testing::AssertionResult in_order(const std::vector<std::string>& expected, size_t from = 0) const;

private:
    void receive();

    std::string path_;
    int fd_ = -1;
    bool stop_ = false;
    mutable std::mutex lock_;
    mutable std::condition_variable arrived_;
    std::vector<Datagram> received_;
    // A member, not the receiver's own: a death test's child (a fork without
    // the receiver thread) still reaches it.
    std::vector<char> buffer_ = std::vector<char>(65536);
    std::thread receiver_;
};

// A datagram as a readable line: line feeds and carriage returns escaped.
std::string printable(std::string_view text);

}  // namespace supervisor_test
