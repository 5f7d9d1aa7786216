/*
 * Relays serial traffic between two pseudo-terminals, runs the board simulator as a child process,
 * and offers small helpers for jq and progress records. A relay thread reads both ports: the bytes
 * go through one Framer per direction, and finished frames are recorded, then forwarded, dropped
 * or held back. Test threads steer it through atomics and through lists guarded by one mutex. The
 * simulator is started with fork and exec, given commands over a Unix socket and read back through
 * its JSON log.
 */
#include "tests/link/protocol/link_test_support.h"

#include "link/protocol/frame.h"
#include "tests/support/sandbox_root.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <poll.h>
#include <sched.h>
#include <sstream>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qvtest {

namespace {

// Splits a direction's byte stream into whole frames for any node.
class Framer {
public:
    Framer()
    {
        QVPReceiverReset(&rx_);
        // Logging must be on: feed() copies each finished frame out of ring_, where the receiver
        // logs the bytes, and takes rxLogDataIX as their number.
        rx_.rxLogData = ring_;
        rx_.loggingQVPMessages = true;
        for (unsigned i = 0; i < 256; ++i)
            all_[i] = static_cast<uint8_t>(i);
    }
    // Feeds bytes; returns the frames they completed.
    std::vector<Bytes> feed(const uint8_t* p, size_t n)
    {
        std::vector<Bytes> out;
        // Node 255 and the list 0-254 together take every address.
        const QVPAddressFilter any{255, 255, all_};
        for (size_t i = 0; i < n; ++i) {
            if (QVPReceiveByte(&rx_, p[i], any))
                out.emplace_back(ring_, ring_ + rx_.rxLogDataIX);
        }
        return out;
    }

private:
    QVPReceiver rx_{};
    uint8_t ring_[QVP_LOG_RING_SIZE];
    uint8_t all_[256];
};

}  // namespace

Wire::Wire(const std::string& root, const std::string& deviceB)
    : a_(root, "/dev/ttyUSB0")
    , b_(root, deviceB)
{
    thread_ = std::thread([this] { run(); });
}

Wire::~Wire()
{
    // run() looks at the flag once a round, so the join may wait for a poll and for a leadMs_
    // sleep.
    stop_ = true;
    thread_.join();
}

void Wire::send_to_b(const Bytes& bytes)
{
    std::lock_guard<std::mutex> lock(mutex_);
    injectToB_.push_back(bytes);
}

std::vector<Bytes> Wire::frames_to_b()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return toB_;
}

std::vector<Bytes> Wire::frames_to_a()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return toA_;
}

std::vector<Passed> Wire::passed()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return passed_;
}

size_t Wire::held_to_a()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return held_.size();
}

void Wire::run()
{
    Framer fromA, fromB;
    // Takes mutex_ itself, so it must be called with the lock released: std::mutex is not
    // recursive. A frame enters passed_ after its send.
    auto pass = [this](PtyPeer& peer, char to, const Bytes& frame) {
        peer.send(frame);
        std::lock_guard<std::mutex> lock(mutex_);
        passed_.push_back({to, frame});
    };
    while (!stop_) {
        std::vector<Bytes> inject;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Swapped out under the lock and written after it, so the port does not keep a test
            // thread waiting. These bytes appear in neither toB_ nor passed_.
            inject.swap(injectToB_);
        }
        for (const auto& bytes : inject)
            b_.send(bytes);
        pollfd fds[2] = {{a_.master(), POLLIN, 0}, {b_.master(), POLLIN, 0}};
        (void)poll(fds, 2, 5);
        uint8_t buf[1024];
        if (fds[0].revents & POLLIN) {
            const ssize_t n = read(a_.master(), buf, sizeof buf);
            for (auto& f : fromA.feed(buf, n > 0 ? static_cast<size_t>(n) : 0)) {
                std::vector<Bytes> held;
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    toB_.push_back(f);
                    // Counted before the drop test below, so dropped frames count too. With
                    // releaseAfter_ at 2, the first frame from A takes releaseIn_ to 1 and the
                    // second to 0, which empties held_; with nothing held the counter stays as it
                    // is.
                    if (!held_.empty() && --releaseIn_ <= 0)
                        held.swap(held_);
                }
                // A's next frame is on the wire: the held frame goes to A
                // before anything can answer this one.
                for (const auto& h : held)
                    pass(a_, 'A', h);
                if (!held.empty())
                    std::this_thread::sleep_for(std::chrono::milliseconds(leadMs_.load()));
                // A dropped frame is already in toB_ but does not get into passed_.
                if (dropToB_ > 0) {
                    --dropToB_;
                    continue;
                }
                pass(b_, 'B', f);
            }
        }
        if (fds[1].revents & POLLIN) {
            const ssize_t n = read(b_.master(), buf, sizeof buf);
            for (auto& f : fromB.feed(buf, n > 0 ? static_cast<size_t>(n) : 0)) {
                bool hold = false;
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    toA_.push_back(f);
                    // The exchange clears the request as it reads it, so one call holds one frame.
                    // If another frame is still held, the countdown starts afresh and both go
                    // together.
                    if (holdToA_.exchange(false)) {
                        held_.push_back(f);
                        releaseIn_ = releaseAfter_;
                        hold = true;
                    }
                }
                if (!hold)
                    pass(a_, 'A', f);
            }
        }
    }
}

BoardSim::BoardSim(const std::string& root, const std::string& device, const std::vector<std::string>& extra)
    : root_(root)
{
    const std::string program = qvtest::binary_dir() + "/sim/board/board_sim";
    std::vector<std::string> args{program, "--device", device};
    args.insert(args.end(), extra.begin(), extra.end());
    pid_ = fork();
    if (pid_ == 0) {
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        // Reached only when execv fails; _exit skips the exit handlers and stdio buffers copied
        // from the parent.
        _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        // The socket file can exist before anything listens on it, so a ping must be answered as
        // well. Until then command() returns an empty string and the loop tries again.
        if (access((root_ + "/var/run/board_sim.sock").c_str(), F_OK) == 0
            && access((root_ + device).c_str(), F_OK) == 0 && command("ping") == "ok")
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    throw std::runtime_error("board_sim did not come up");
}

BoardSim::~BoardSim()
{
    // After a failed fork pid_ is -1, and kill with -1 would signal every process it may reach.
    // waitpid reaps the child, so it has ended when the destructor returns.
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
}

std::string BoardSim::command(const std::string& line)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string path = root_ + "/var/run/board_sim.sock";
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    std::string reply;
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        const std::string out = line + "\n";
        (void)!write(fd, out.data(), out.size());
        char c;
        // Ends at the newline or when the peer closes. An empty reply can also mean that the
        // connection failed.
        while (read(fd, &c, 1) == 1 && c != '\n')
            reply += c;
    }
    if (fd >= 0)
        close(fd);
    return reply;
}

std::vector<std::string> BoardSim::log()
{
    std::ifstream in(root_ + "/var/log/board_sim.jsonl");
    std::vector<std::string> lines;
    // A line without its end is still being written: it is read next time.
    for (std::string l; std::getline(in, l) && !in.eof();)
        lines.push_back(l);
    return lines;
}

std::vector<std::string> BoardSim::select(const std::string& filter)
{
    // The filter stands between single quotes and so must not contain one. With -c each result
    // takes one line, which the split below relies on.
    std::istringstream out(run_capture("jq -c '" + filter + "' " + root_ + "/var/log/board_sim.jsonl"));
    std::vector<std::string> lines;
    for (std::string l; std::getline(out, l);)
        lines.push_back(l);
    return lines;
}

bool own_ipc_namespace()
{
    if (unshare(CLONE_NEWIPC) != 0)
        return false;
    // Set after unshare, since the limit belongs to the IPC namespace: the new one gets it, not
    // the one left behind.
    std::ofstream("/proc/sys/fs/mqueue/msg_max") << 16;
    return true;
}

namespace {
std::mutex ProgressMutex;
std::vector<unsigned> Progress;
}  // namespace

void record_progress(uint8_t percent)
{
    std::lock_guard<std::mutex> lock(ProgressMutex);
    Progress.push_back(percent);
}

std::vector<unsigned> recorded_progress()
{
    std::lock_guard<std::mutex> lock(ProgressMutex);
    return Progress;
}

void clear_progress()
{
    std::lock_guard<std::mutex> lock(ProgressMutex);
    Progress.clear();
}

std::string jq(const std::string& json, const std::string& filter)
{
    // A name of its own: cases run side by side, and threads of one case
    // may read at once.
    char name[] = "/tmp/qvjq.XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0)
        return {};
    close(fd);
    const std::string file = name;
    write_file(file, json);
    std::string out = run_capture("jq -c '" + filter + "' " + file);
    unlink(file.c_str());
    // Several results keep the newlines between them; just those at the end go.
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

}  // namespace qvtest
