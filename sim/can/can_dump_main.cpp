// can-dump: shows the frames on a CAN interface of the sandbox, one line a
// frame in the format of candump -L, or with --plain in candump's default
// format.
//
//   can-dump [--root DIR] [-L | --plain] [-e] [-n COUNT] [-T MS] IFNAME
//
// Connects to the frame broker of IFNAME (DIR/run/can/IFNAME, DIR defaulting
// to $QV_ROOT) and prints "(<seconds>.<microseconds>) IFNAME <frame>" for
// every frame (see can_wire.h), or with --plain "  IFNAME  500   [8]  1E 10
// ...", flushed at once. Error frames are shown only with -e, as a CAN socket
// delivers them only to those that ask. Ends after COUNT frames, or when no
// frame came for MS milliseconds, or on SIGTERM or SIGINT, with exit status
// 0. Exit status 1 when no broker serves the interface, or when the broker
// goes away during the dump ("read: Network is down", as candump says when
// its interface goes down). -L is taken for candump's sake and is the
// default.
#include "sim/can/can_wire.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t g_stop = 0;
void on_signal(int) { g_stop = 1; }

}  // namespace

int main(int argc, char** argv)
{
    constexpr const char* kUsage = "usage: can-dump [--root DIR] [-L | --plain] [-e] [-n COUNT] [-T MS] IFNAME";
    std::string rootArg;
    std::string ifname;
    bool errors = false;
    bool plain = false;
    long count = 0;
    long timeoutMs = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--root" && i + 1 < argc)
            rootArg = argv[++i];
        else if (a == "-n" && i + 1 < argc)
            count = std::strtol(argv[++i], nullptr, 10);
        else if (a == "-T" && i + 1 < argc)
            timeoutMs = std::strtol(argv[++i], nullptr, 10);
        else if (a == "-e")
            errors = true;
        else if (a == "-L")
            plain = false;
        else if (a == "--plain")
            plain = true;
        else if (!a.empty() && a[0] != '-' && ifname.empty())
            ifname = a;
        else {
            std::fprintf(stderr, "%s\n", kUsage);
            return 1;
        }
    }
    if (ifname.empty()) {
        std::fprintf(stderr, "%s\n", kUsage);
        return 1;
    }
    const std::string root = cansim::sandbox_root(rootArg, "can-dump", kUsage);
    if (root.empty())
        return 1;
    const std::string path = cansim::frame_socket_path(root, ifname);
    const int fd = cansim::connect_unix(path, SOCK_SEQPACKET);
    if (fd < 0) {
        std::fprintf(stderr, "can-dump: no CAN broker for %s (%s): %s\n", ifname.c_str(), path.c_str(),
                     std::strerror(errno));
        return 1;
    }
    struct sigaction sa { };
    sa.sa_handler = on_signal;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);

    long shown = 0;
    bool brokerGone = false;
    auto last = std::chrono::steady_clock::now();
    while (!g_stop && (count <= 0 || shown < count)) {
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, 100);
        if (ready < 0 && errno != EINTR) {
            brokerGone = true;
            break;
        }
        if (ready <= 0) {
            if (timeoutMs > 0 && std::chrono::steady_clock::now() - last >= std::chrono::milliseconds(timeoutMs))
                break;
            continue;
        }
        can_frame frame{};
        const ssize_t n = ::recv(fd, &frame, sizeof frame, MSG_DONTWAIT | MSG_TRUNC);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n <= 0) {
            brokerGone = true;
            break;
        }
        if (n != static_cast<ssize_t>(sizeof frame))
            continue;
        last = std::chrono::steady_clock::now();
        if ((frame.can_id & CAN_ERR_FLAG) && !errors)
            continue;
        if (plain) {
            std::printf("%s\n", cansim::format_plain(frame, ifname).c_str());
        } else {
            timespec now{};
            clock_gettime(CLOCK_REALTIME, &now);
            std::printf("(%lld.%06ld) %s %s\n", static_cast<long long>(now.tv_sec), now.tv_nsec / 1000, ifname.c_str(),
                        cansim::format_frame(frame).c_str());
        }
        std::fflush(stdout);
        ++shown;
    }
    ::close(fd);
    if (brokerGone && !g_stop) {
        std::fprintf(stderr, "read: Network is down\n");
        return 1;
    }
    return 0;
}
