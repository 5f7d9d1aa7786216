// Fixtures of the link tests: a wire between two serial ports with a tap and
// faults, and the board simulator run as a process in the sandbox root.
#pragma once

#include "tests/foundation/drivers/pty_peer.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace qvtest {

using Bytes = std::vector<uint8_t>;

// A frame as the relay passed it on: towards side 'A' or side 'B'.
struct Passed {
    char to;
    Bytes frame;
};

// Two pseudo-terminals, at /dev/ttyUSB0 (side A) and /dev/ttyUSB1 or another
// device (side B),
// joined by a relay thread that forwards whole frames and records them. It
// can drop the next frames towards B, and hold back the next frame towards A
// until the next frame from A (or the one after a few more) has come in: the
// held frame is then passed on first, so it reaches A while A waits for the
// answer to that frame, and the frame from A follows leadMs later, so that A
// takes in the held frame on its own before the answer to that frame can come.
class Wire {
public:
    explicit Wire(const std::string& root, const std::string& deviceB = "/dev/ttyUSB1");
    ~Wire();
    void drop_to_b(int frames) { dropToB_ = frames; }
    // Holds the next frame towards A until `framesFromA` frames from A have
    // come in after it (those dropped on their way to B count).
    void hold_next_to_a(int leadMs, int framesFromA = 1)
    {
        leadMs_ = leadMs;
        releaseAfter_ = framesFromA;
        holdToA_ = true;
    }
    // Puts raw bytes on the line towards B, as if A had sent them (noise,
    // broken frames); the relay writes them between whole frames.
    void send_to_b(const Bytes& bytes);
    // The frames seen so far in one direction, raw.
    std::vector<Bytes> frames_to_b();
    std::vector<Bytes> frames_to_a();
    // Every frame passed on so far, in the order the relay wrote them.
    std::vector<Passed> passed();
    // How many frames towards A are held back now.
    size_t held_to_a();

private:
    void run();
    PtyPeer a_;
    PtyPeer b_;
    std::atomic<bool> stop_{false};
    std::atomic<int> dropToB_{0};
    std::atomic<bool> holdToA_{false};
    std::atomic<int> leadMs_{0};
    std::atomic<int> releaseAfter_{1};
    int releaseIn_ = 0;  // frames from A still to come before the held ones go
    std::mutex mutex_;
    std::vector<Bytes> toB_, toA_;
    std::vector<Passed> passed_;
    std::vector<Bytes> held_;
    std::vector<Bytes> injectToB_;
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

// Polls a condition until it holds or a generous deadline passes; returns
// whether it held.
template <typename Condition>
bool wait_until(Condition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Runs jq over one JSON line and returns its output without the newline.
std::string jq(const std::string& json, const std::string& filter);

// Takes an IPC namespace of its own with queues of 16 messages (the board
// link's queue has a fixed name); false when the process may not (not root).
bool own_ipc_namespace();

// A firmware transfer's progress as its callback saw it, from any thread.
void record_progress(uint8_t percent);
std::vector<unsigned> recorded_progress();
void clear_progress();

}  // namespace qvtest
