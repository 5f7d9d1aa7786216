// can-send: puts frames on a CAN interface of the sandbox, as cansend does on
// a real one.
//
//   can-send [--root DIR] IFNAME FRAME...
//   can-send [--root DIR] IFNAME < LINES
//
// Each FRAME in the text of cansend ("1B0#A14C09000A000000", "123#R",
// "12345678#11.22", "500#1E.10.20"). Without FRAME arguments the frames come
// on standard input, one a line, either so or as candump -L writes them
// ("(1.000000) can0 1B0#A14C09000A000000": the last word is the frame, the
// time stamp and interface are not looked at), so a dump can be played
// again. They go to the frame broker of IFNAME (DIR/run/can/IFNAME, DIR
// defaulting to $QV_ROOT) in their order. Exit status 0 when every frame was
// taken; 1 (with a message) for a frame that is not one, before anything is
// sent, or when no broker serves the interface.
#include "sim/can/can_wire.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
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
    constexpr const char* kUsage = "usage: can-send [--root DIR] IFNAME [FRAME...]";
    const std::string root = cansim::sandbox_root(rootArg, "can-send", kUsage);
    if (root.empty())
        return 1;
    if (args.empty()) {
        std::fprintf(stderr, "%s\n", kUsage);
        return 1;
    }
    std::vector<std::string> texts(args.begin() + 1, args.end());
    if (texts.empty()) {
        for (std::string line; std::getline(std::cin, line);) {
            const auto end = line.find_last_not_of(" \t\r");
            if (end == std::string::npos)
                continue;
            const auto start = line.find_last_of(" \t", end);
            texts.push_back(line.substr(start == std::string::npos ? 0 : start + 1,
                                        end - (start == std::string::npos ? 0 : start + 1) + 1));
        }
    }
    std::vector<can_frame> frames;
    for (const auto& text : texts) {
        const auto frame = cansim::parse_frame(text);
        if (!frame) {
            std::fprintf(stderr, "can-send: not a frame: %s\n", text.c_str());
            return 1;
        }
        frames.push_back(*frame);
    }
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
