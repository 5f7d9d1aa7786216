// can-send: puts frames on a CAN interface of the sandbox, as cansend does on
// a real one.
//
//   can-send [--root DIR] IFNAME FRAME...
//
// Each FRAME in the text of cansend ("1B0#A14C09000A000000", "123#R",
// "12345678#11.22", "500#1E.10.20"); they go to the frame broker of IFNAME
// (DIR/run/can/IFNAME, DIR defaulting to $QV_ROOT) in the given order. Exit
// status 0 when every frame was taken; 1 (with a message) for a frame that is
// not one, or when no broker serves the interface.
#include "sim/can/can_wire.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv)
{
    std::string rootArg;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--root" && i + 1 < argc)
            rootArg = argv[++i];
        else
            args.push_back(a);
    }
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: can-send [--root DIR] IFNAME FRAME...\n");
        return 1;
    }
    std::vector<can_frame> frames;
    for (size_t i = 1; i < args.size(); ++i) {
        const auto frame = cansim::parse_frame(args[i]);
        if (!frame) {
            std::fprintf(stderr, "can-send: not a frame: %s\n", args[i].c_str());
            return 1;
        }
        frames.push_back(*frame);
    }
    const std::string root = cansim::sandbox_root(rootArg, "can-send");
    if (root.empty())
        return 1;
    const std::string path = cansim::frame_socket_path(root, args[0]);
    const int fd = cansim::connect_unix(path, SOCK_SEQPACKET);
    if (fd < 0) {
        std::fprintf(stderr, "can-send: no CAN broker for %s (%s): %s\n", args[0].c_str(), path.c_str(),
                     std::strerror(errno));
        return 1;
    }
    for (const auto& frame : frames) {
        ssize_t n;
        do
            n = ::send(fd, &frame, sizeof frame, MSG_NOSIGNAL);
        while (n < 0 && errno == EINTR);
        if (n != static_cast<ssize_t>(sizeof frame)) {
            std::fprintf(stderr, "can-send: write: %s\n", std::strerror(errno));
            ::close(fd);
            return 1;
        }
    }
    ::close(fd);
    return 0;
}
