// Fixtures of the link tests: a wire between two serial ports with a tap and
// faults, and the board simulator run as a process in the sandbox root.
#pragma once

#include "pty_peer.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace qvtest {

using Bytes = std::vector<uint8_t>;

// Two pseudo-terminals, at /dev/ttyUSB0 (side A) and /dev/ttyUSB1 (side B),
// joined by a relay thread that forwards whole frames and records them. It
// can drop the next frames towards B and hold back the next frames towards A.
class Wire {
public:
    explicit Wire(const std::string& root);
    ~Wire();
    void drop_to_b(int frames) { dropToB_ = frames; }
    void delay_to_a(int frames, int ms)
    {
        delayMs_ = ms;
        delayToA_ = frames;
    }
    // The frames seen so far in one direction, raw.
    std::vector<Bytes> frames_to_b();
    std::vector<Bytes> frames_to_a();

private:
    void run();
    PtyPeer a_;
    PtyPeer b_;
    std::atomic<bool> stop_{false};
    std::atomic<int> dropToB_{0};
    std::atomic<int> delayToA_{0};
    std::atomic<int> delayMs_{0};
    std::mutex mutex_;
    std::vector<Bytes> toB_, toA_;
    std::thread thread_;
};

// board_sim in the sandbox root; stopped when the object goes.
class BoardSim {
public:
    BoardSim(const std::string& root, const std::string& device, const std::vector<std::string>& extra = {});
    ~BoardSim();
    // Sends one control command and returns the reply line.
    std::string command(const std::string& line);
    // The request log so far, one JSON object a line.
    std::vector<std::string> log();
    // The log lines that a jq filter keeps (one jq run over the whole log).
    std::vector<std::string> select(const std::string& filter);

private:
    std::string root_;
    pid_t pid_ = -1;
};

// Runs jq over one JSON line and returns its output without the newline.
std::string jq(const std::string& json, const std::string& filter);

} // namespace qvtest
