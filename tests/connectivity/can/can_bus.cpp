/*
 * Lets tests run a real can-broker process and exchange frames with it over Unix sockets.
 * CanBroker starts the program, waits until both of its sockets work and then asks it for counts
 * over the control socket; BusNode joins the bus through the frame socket. A broker has to be up
 * before a node is made, since the node connects once in its constructor. Waits for the broker's
 * state poll through eventually() instead of relying on fixed sleeps.
 */
#include "tests/connectivity/can/can_bus.h"

#include "sim/can/can_wire.h"
#include "tests/support/sandbox_root.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace qvtest {

namespace {

constexpr auto kDeadline = std::chrono::seconds(60);

}  // namespace

// The condition is tried at least once, and the deadline is looked at between tries, so a
// condition that blocks can overrun it.
bool eventually(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + kDeadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

CanBroker::CanBroker(const std::string& root, const std::string& ifname)
    : root_(root)
    , ifname_(ifname)
    , frameSocket_(cansim::frame_socket_path(root, ifname))
{
    const std::string program = binary_dir() + "/sim/can/can-broker";
    pid_ = fork();
    if (pid_ == 0) {
        // Its "ready" line is not needed: the sockets tell.
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0)
            dup2(null, STDOUT_FILENO);
        execl(program.c_str(), program.c_str(), "--root", root.c_str(), ifname.c_str(), nullptr);
        // Reached only when execl() fails. _exit() keeps the child from running the exit handlers
        // and flushing the stdio buffers copied from the test process.
        _exit(127);
    }
    const bool up = eventually([&] {
        struct stat st { };
        // A socket file alone does not prove that anyone is listening, so the broker must also
        // answer a ping.
        return ::stat(frameSocket_.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && command("ping") == "ok";
    });
    if (!up)
        throw std::runtime_error("can-broker did not come up");
}

CanBroker::~CanBroker()
{
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        // Waiting here reaps the child and makes sure that the broker is gone before the test goes
        // on.
        waitpid(pid_, &status, 0);
    }
}

// Opens a new connection for the one command and reads its reply up to the newline. Without a
// connection the reply is empty, which the polling callers take as "not yet".
std::string CanBroker::command(const std::string& line)
{
    const int fd = cansim::connect_unix(cansim::control_socket_path(root_, ifname_), SOCK_STREAM);
    if (fd < 0)
        return "";
    const std::string out = line + "\n";
    (void)!::write(fd, out.data(), out.size());
    std::string reply;
    char c;
    while (::read(fd, &c, 1) == 1 && c != '\n')
        reply += c;
    ::close(fd);
    return reply;
}

bool CanBroker::await_clients(unsigned n)
{
    return eventually([&] { return command("clients") == std::to_string(n); });
}

unsigned long CanBroker::frames_passed()
{
    const std::string stats = command("stats");
    unsigned long frames = 0;
    // "frames 12" gives 12; a reply of another form leaves 0.
    std::sscanf(stats.c_str(), "frames %lu", &frames);
    return frames;
}

// n is compared with the broker's own count, not with a count begun at this call.
bool CanBroker::await_frames_passed(unsigned long n)
{
    return eventually([&] { return frames_passed() >= n; });
}

BusNode::BusNode(const CanBroker& broker)
    : fd_(cansim::connect_unix(broker.frame_socket(), SOCK_SEQPACKET))
{
    if (fd_ < 0)
        throw std::runtime_error("cannot connect to the CAN broker: " + std::string(std::strerror(errno)));
}

BusNode::~BusNode()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void BusNode::send(const can_frame& frame)
{
    // MSG_NOSIGNAL turns a broker that has gone away into an exception; a SIGPIPE would end the
    // whole test program.
    if (::send(fd_, &frame, sizeof frame, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof frame))
        throw std::runtime_error("cannot send to the CAN broker: " + std::string(std::strerror(errno)));
}

void BusNode::send(const std::string& text) { send(frame_of(text)); }

std::optional<can_frame> BusNode::receive(std::chrono::milliseconds deadline)
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        // The time left is worked out anew on each round, so interrupted polls and dropped
        // messages do not extend the deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd p{fd_, POLLIN, 0};
        const int ready = ::poll(&p, 1, left.count() > 0 ? static_cast<int>(left.count()) : 0);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return std::nullopt;
        can_frame frame{};
        // SOCK_SEQPACKET keeps message boundaries, so one recv() yields a whole frame or something
        // to drop; 0 means that the broker closed the connection.
        const ssize_t n = ::recv(fd_, &frame, sizeof frame, MSG_DONTWAIT);
        if (n == static_cast<ssize_t>(sizeof frame))
            return frame;
        if (n == 0)
            return std::nullopt;
    }
}

std::string BusNode::receive_text(std::chrono::milliseconds deadline)
{
    const auto frame = receive(deadline);
    return frame ? text_of(*frame) : std::string();
}

can_frame frame_of(const std::string& text)
{
    const auto frame = cansim::parse_frame(text);
    if (!frame)
        throw std::invalid_argument("not a frame: " + text);
    return *frame;
}

std::string text_of(const can_frame& frame) { return cansim::format_frame(frame); }

}  // namespace qvtest
