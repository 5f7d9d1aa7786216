// A loop-back cable for tests: two pseudo-terminals linked at two port nodes
// of a sandbox root, and a thread that forwards the bytes between their
// master sides, so that whatever the serial driver sends on one port arrives
// at the other. The test can spoil the traffic on the way: invert one byte,
// lose some, slow the bytes down, cut the cable and join it again, and put
// bytes of its own on a line. Like a real cable, it holds nothing back: bytes
// a full line refuses are lost.
//
// crossed_lines() also crosses the modem lines the way the serial-line
// back-end reads them in a sandbox: each end's CTS is a link to the other
// end's RTS state file under /run/serial.
#pragma once

#include "tests/foundation/drivers/pty_peer.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <deque>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace qvtest {

class PtyCable {
public:
    // The two ways through the cable: from end A to end B, and back.
    enum Direction : unsigned { AtoB = 0, BtoA = 1 };

    // Links the ends at root + nodeA and root + nodeB ("/dev/ttyUSB0").
    PtyCable(const std::string& root, const std::string& nodeA, const std::string& nodeB)
        : root_(root)
        , nodes_{name_of(nodeA), name_of(nodeB)}
        , a_(root, nodeA)
        , b_(root, nodeB)
        , wake_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    {
        for (const PtyPeer* peer : {&a_, &b_})
            (void)fcntl(peer->master(), F_SETFL, fcntl(peer->master(), F_GETFL) | O_NONBLOCK);
        thread_ = std::thread([this] { run(); });
    }
    ~PtyCable()
    {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake();
        thread_.join();
        (void)close(wake_);
        remove_line_links();
    }
    PtyCable(const PtyCable&) = delete;
    PtyCable& operator=(const PtyCable&) = delete;

    // Inverts the nth byte (1: the next one) that enters the cable this way.
    void corrupt(Direction d, size_t n)
    {
        std::lock_guard lock(mutex_);
        ways_[d].corrupt_in = n;
    }
    // Loses n bytes that enter the cable this way, after `after` more have
    // gone through.
    void drop(Direction d, size_t n, size_t after = 0)
    {
        std::lock_guard lock(mutex_);
        ways_[d].drop_after = after;
        ways_[d].drop = n;
    }
    // After `after` more bytes, every byte waits ms milliseconds before it
    // goes on: less than the reader's 500 ms keeps a block coming, slowly.
    void slow(Direction d, size_t after, int ms)
    {
        std::lock_guard lock(mutex_);
        ways_[d].slow_after = after;
        ways_[d].slow_ms = ms;
        ways_[d].slowed = true;
    }
    // Back to full speed: the bytes held back go on at once.
    void full_speed(Direction d)
    {
        {
            std::lock_guard lock(mutex_);
            ways_[d].slowed = false;
        }
        wake();
    }
    // Cutting loses every byte both ways and the crossed modem lines; joining
    // brings them back. A cut may wait until `after` more bytes went from A
    // to B.
    void cut(size_t after = 0)
    {
        std::lock_guard lock(mutex_);
        if (after == 0)
            cut_now();
        else
            cut_after_ = after;
    }
    void join()
    {
        std::lock_guard lock(mutex_);
        cut_ = false;
        cut_after_ = 0;
        if (crossed_)
            make_line_links();
    }
    // Bytes that arrive at end B's port (towards B) or A's, as if the cable
    // carried them.
    void inject(Direction towards, const std::vector<unsigned char>& bytes)
    {
        std::lock_guard lock(mutex_);
        put(towards, bytes.data(), bytes.size());
    }
    // Bytes that went through this way so far.
    uint64_t count(Direction d)
    {
        std::lock_guard lock(mutex_);
        return ways_[d].passed;
    }
    // Crosses RTS and CTS: A's CTS reads B's RTS, and B's reads A's.
    void crossed_lines()
    {
        std::lock_guard lock(mutex_);
        crossed_ = true;
        if (!cut_)
            make_line_links();
    }
    // The machine path of an end's RTS state file.
    std::string line_state(Direction end) const { return root_ + "/run/serial/" + nodes_[end]; }

private:
    struct Way {
        size_t corrupt_in = 0;  // 0: none
        size_t drop = 0;
        size_t drop_after = 0;
        bool slowed = false;
        size_t slow_after = 0;
        int slow_ms = 0;
        std::deque<unsigned char> held;
        std::chrono::steady_clock::time_point next_release{};
        uint64_t passed = 0;
    };

    static std::string name_of(const std::string& node) { return node.substr(node.rfind('/') + 1); }
    int master_of(Direction towards) const { return towards == AtoB ? b_.master() : a_.master(); }

    void wake() const
    {
        const uint64_t one = 1;
        (void)!write(wake_, &one, sizeof one);
    }

    // Writes towards one end; what the line refuses is lost.
    void put(Direction towards, const unsigned char* bytes, size_t size)
    {
        size_t done = 0;
        while (done < size) {
            const ssize_t n = write(master_of(towards), bytes + done, size - done);
            if (n <= 0 && errno != EINTR)
                return;
            if (n > 0)
                done += static_cast<size_t>(n);
        }
    }

    // One byte that entered the cable going `d`.
    void carry(Direction d, unsigned char byte)
    {
        Way& way = ways_[d];
        if (d == AtoB && cut_after_ > 0 && --cut_after_ == 0)
            cut_now();
        if (cut_)
            return;
        if (way.drop > 0 && way.drop_after > 0) {
            --way.drop_after;
        } else if (way.drop > 0) {
            --way.drop;
            return;
        }
        if (way.corrupt_in > 0 && --way.corrupt_in == 0)
            byte = static_cast<unsigned char>(~byte);
        if ((way.slowed && way.slow_after == 0) || !way.held.empty()) {
            if (way.held.empty())
                way.next_release = std::chrono::steady_clock::now() + std::chrono::milliseconds(way.slow_ms);
            way.held.push_back(byte);
            return;
        }
        if (way.slowed)
            --way.slow_after;
        put(d, &byte, 1);
        ++way.passed;
    }

    // Lets held bytes go: all of them at full speed, else one when its time came.
    int release_held()
    {
        int wait_ms = -1;
        const auto now = std::chrono::steady_clock::now();
        for (unsigned d = 0; d < 2; ++d) {
            Way& way = ways_[d];
            while (!way.held.empty() && (!way.slowed || now >= way.next_release)) {
                const unsigned char byte = way.held.front();
                way.held.pop_front();
                put(Direction(d), &byte, 1);
                ++way.passed;
                way.next_release = now + std::chrono::milliseconds(way.slow_ms);
                if (way.slowed)
                    break;
            }
            if (!way.held.empty()) {
                const auto left =
                    std::chrono::duration_cast<std::chrono::milliseconds>(way.next_release - now).count() + 1;
                wait_ms = wait_ms < 0 ? int(left) : std::min(wait_ms, int(left));
            }
        }
        return wait_ms;
    }

    void run()
    {
        std::array<unsigned char, 4096> buffer;
        int wait_ms = -1;
        for (;;) {
            pollfd fds[3] = {{a_.master(), POLLIN, 0}, {b_.master(), POLLIN, 0}, {wake_, POLLIN, 0}};
            (void)poll(fds, 3, wait_ms);
            std::lock_guard lock(mutex_);
            if (stop_)
                return;
            if (fds[2].revents & POLLIN) {
                uint64_t drained = 0;
                (void)!read(wake_, &drained, sizeof drained);
            }
            for (unsigned d = 0; d < 2; ++d) {
                if (!(fds[d].revents & POLLIN))
                    continue;
                const ssize_t n = read(fds[d].fd, buffer.data(), buffer.size());
                for (ssize_t i = 0; i < n; ++i)
                    carry(Direction(d), buffer[size_t(i)]);
            }
            wait_ms = release_held();
        }
    }

    void cut_now()
    {
        cut_ = true;
        remove_line_links();
    }

    void make_line_links()
    {
        const std::string folder = root_ + "/run/serial/";
        std::filesystem::create_directories(folder);
        for (unsigned end = 0; end < 2; ++end) {
            const std::string link = folder + nodes_[end] + ".cts";
            (void)unlink(link.c_str());
            (void)!symlink(nodes_[1 - end].c_str(), link.c_str());
        }
    }
    void remove_line_links()
    {
        for (const std::string& node : nodes_)
            (void)unlink((root_ + "/run/serial/" + node + ".cts").c_str());
    }

    const std::string root_;
    const std::array<std::string, 2> nodes_;
    PtyPeer a_;
    PtyPeer b_;
    const int wake_;
    std::mutex mutex_;
    std::array<Way, 2> ways_;
    bool cut_ = false;
    size_t cut_after_ = 0;  // A-to-B bytes until a cut; 0: none
    bool crossed_ = false;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace qvtest
