// can-broker: plays one CAN interface of the sandbox, for the register and
// the tools, on a PC whose kernel has no CAN.
//
//   can-broker [--root DIR] [IFNAME]          IFNAME defaults to can0
//
// Listens on DIR/run/can/IFNAME (DIR defaults to $QV_ROOT), an AF_UNIX
// SOCK_SEQPACKET socket. Each message a connection sends must be one
// struct can_frame (16 bytes); the broker hands it, unchanged, to every other
// connection and never back to its sender, as a bus does. A message of any
// other size is refused (counted, not passed on). A connection whose queue is
// full loses the frame (counted), as a controller whose receive queue
// overflows does; the broker never waits for a slow reader.
//
// Control commands come on DIR/run/can/IFNAME.ctl (a stream socket), one a
// line, each answered with one line:
//
//   ping                  ok
//   clients               the number of frame connections
//   stats                 "frames F dropped D refused R": frames passed on,
//                         copies lost to full queues, messages refused
//   error busoff          an error frame to every connection (bus off,
//   error ctrl [HEX]      controller problem with data byte 1 = HEX (default
//   error HEX             04, receive error passive), or the error classes
//                         HEX); answered "ok N", N the connections reached
//   quit                  ok, then the broker ends
//
// Printed at start: "ready <frame socket path>". SIGTERM and SIGINT end it;
// it removes its two sockets.
#include "sim/can/can_wire.h"

#include "sim/support/sim_frame.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <linux/can/error.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t kMaxConnections = 64;

int listen_unix(const std::string& path, int type)
{
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path) {
        std::fprintf(stderr, "can-broker: socket path too long: %s\n", path.c_str());
        return -1;
    }
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    ::unlink(path.c_str());
    const int fd = ::socket(AF_UNIX, type | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0) {
        std::fprintf(stderr, "can-broker: cannot listen on %s: %s\n", path.c_str(), std::strerror(errno));
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    return fd;
}

class Broker {
public:
    explicit Broker(int frameListener)
        : frameListener_(frameListener)
    { }

    void run(simframe::ControlSocket& control)
    {
        while (!simframe::StopRequested() && !quit_) {
            std::vector<pollfd> fds;
            fds.push_back({frameListener_, POLLIN, 0});
            for (const int c : clients_)
                fds.push_back({c, POLLIN, 0});
            const size_t firstControl = fds.size();
            control.AddTo(fds);
            if (::poll(fds.data(), fds.size(), 200) <= 0)
                continue;
            // Note the connections polled in this round by descriptor before
            // anything changes the list: accepting adds to it, and a
            // connection found gone while frames are passed on leaves it.
            std::vector<int> readable;
            for (size_t i = 1; i < firstControl; ++i)
                if (fds[i].revents)
                    readable.push_back(fds[i].fd);
            if (fds[0].revents & POLLIN)
                accept_frame_connection();
            for (const int fd : readable)
                if (std::find(clients_.begin(), clients_.end(), fd) != clients_.end())
                    serve_frames(fd);
            control.Serve(fds, firstControl, [this](const std::string& line) { return command(line); });
        }
        for (const int c : clients_)
            ::close(c);
    }

private:
    void accept_frame_connection()
    {
        const int fd = ::accept4(frameListener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            return;
        if (clients_.size() >= kMaxConnections) {
            ::close(fd);
            return;
        }
        clients_.push_back(fd);
    }

    void drop_client(int fd)
    {
        ::close(fd);
        std::erase(clients_, fd);
    }

    // Every frame waiting on the connection, each passed on to the others.
    void serve_frames(int fd)
    {
        for (;;) {
            can_frame frame{};
            const ssize_t n = ::recv(fd, &frame, sizeof frame, MSG_DONTWAIT | MSG_TRUNC);
            if (n < 0 && errno == EINTR)
                continue;
            // A tool that sent its frames and closed without reading what the
            // bus passed to it resets the connection: the reset is reported
            // once, before the frames it sent, which are still to be read.
            if (n < 0 && errno == ECONNRESET)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return;
            if (n <= 0) {
                drop_client(fd);
                return;
            }
            if (n != static_cast<ssize_t>(sizeof frame)) {
                ++refused_;
                continue;
            }
            ++frames_;
            (void)deliver(frame, fd);
        }
    }

    // Hands the frame to every connection but the sender; the number reached.
    // A connection whose other end has closed is not dropped here: a tool
    // that sent its frames and left may still have them waiting, and the
    // next poll reads them before it finds the connection's end.
    size_t deliver(const can_frame& frame, int sender)
    {
        size_t reached = 0;
        for (const int c : clients_) {
            if (c == sender)
                continue;
            const ssize_t n = ::send(c, &frame, sizeof frame, MSG_DONTWAIT | MSG_NOSIGNAL);
            if (n == static_cast<ssize_t>(sizeof frame))
                ++reached;
            else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == ENOBUFS))
                ++dropped_;
        }
        return reached;
    }

    std::string command(const std::string& line)
    {
        std::vector<std::string> words;
        size_t pos = 0;
        while (pos < line.size()) {
            const size_t start = line.find_first_not_of(" \t\r", pos);
            if (start == std::string::npos)
                break;
            const size_t stop = line.find_first_of(" \t\r", start);
            words.push_back(line.substr(start, stop - start));
            pos = stop == std::string::npos ? line.size() : stop;
        }
        if (words.empty())
            return "error: empty command";
        if (words[0] == "ping")
            return "ok";
        if (words[0] == "clients")
            return std::to_string(clients_.size());
        if (words[0] == "stats")
            return "frames " + std::to_string(frames_) + " dropped " + std::to_string(dropped_) + " refused "
                + std::to_string(refused_);
        if (words[0] == "quit") {
            quit_ = true;
            return "ok";
        }
        if (words[0] == "error" && words.size() >= 2)
            return inject_error(words);
        return "error: unknown command: " + line;
    }

    std::string inject_error(const std::vector<std::string>& words)
    {
        can_frame frame{};
        frame.len = CAN_ERR_DLC;
        if (words[1] == "busoff") {
            frame.can_id = CAN_ERR_FLAG | CAN_ERR_BUSOFF;
        } else if (words[1] == "ctrl") {
            frame.can_id = CAN_ERR_FLAG | CAN_ERR_CRTL;
            frame.data[1] = words.size() > 2 ? static_cast<__u8>(std::strtoul(words[2].c_str(), nullptr, 16))
                                             : CAN_ERR_CRTL_RX_PASSIVE;
        } else {
            char* end = nullptr;
            const unsigned long classes = std::strtoul(words[1].c_str(), &end, 16);
            if (end == words[1].c_str() || *end != '\0' || classes == 0 || classes > CAN_ERR_MASK)
                return "error: unknown error class: " + words[1];
            frame.can_id = CAN_ERR_FLAG | static_cast<canid_t>(classes);
        }
        return "ok " + std::to_string(deliver(frame, -1));
    }

    int frameListener_;
    std::vector<int> clients_;
    unsigned long frames_ = 0;
    unsigned long dropped_ = 0;
    unsigned long refused_ = 0;
    bool quit_ = false;
};

}  // namespace

int main(int argc, char** argv)
{
    constexpr const char* kUsage = "usage: can-broker [--root DIR] [IFNAME]";
    std::string rootArg;
    std::string ifname = "can0";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--root" && i + 1 < argc) {
            rootArg = argv[++i];
        } else if (!a.empty() && a[0] != '-') {
            ifname = a;
        } else {
            std::fprintf(stderr, "%s\n", kUsage);
            return 2;
        }
    }
    const std::string root = cansim::sandbox_root(rootArg, "can-broker", kUsage);
    if (root.empty())
        return 2;
    if (ifname.empty() || ifname.size() > 15 || ifname.find('/') != std::string::npos) {
        std::fprintf(stderr, "can-broker: bad interface name: %s\n", ifname.c_str());
        return 2;
    }

    const std::string folder = root + "/run/can";
    (void)::mkdir((root + "/run").c_str(), 0755);
    (void)::mkdir(folder.c_str(), 0755);
    const std::string framePath = cansim::frame_socket_path(root, ifname);
    const std::string controlPath = cansim::control_socket_path(root, ifname);

    simframe::InstallStopSignals();

    // The control socket first: once the frame socket exists, the register
    // takes the interface for present, and a test may steer it at once.
    simframe::ControlSocket control;
    if (!control.Listen(controlPath)) {
        std::fprintf(stderr, "can-broker: cannot listen on %s: %s\n", controlPath.c_str(), std::strerror(errno));
        return 1;
    }
    const int frameListener = listen_unix(framePath, SOCK_SEQPACKET);
    if (frameListener < 0)
        return 1;
    std::printf("ready %s\n", framePath.c_str());
    std::fflush(stdout);

    Broker broker(frameListener);
    broker.run(control);

    ::unlink(framePath.c_str());
    ::close(frameListener);
    return 0;
}
