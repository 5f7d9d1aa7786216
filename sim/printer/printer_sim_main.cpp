// printer_sim: a ticket printer on a pseudo-terminal, for the register's
// printer port.
//
//   printer_sim --device /dev/ttyUSB0 [--baud 9600] [--pace]
//               [--capture /var/log/printer_sim.bin] [--control /var/run/printer_sim.sock]
//   printer_sim decode TYPE FILE      the events of a capture (printer_wire.h)
//
// Paths are logical: they lie under $QV_ROOT like everything the register
// touches. The pseudo-terminal's slave side is linked at --device. Every byte
// received is appended to the capture file; the status queries of every
// printer type are answered (simulated_printer.h). --pace takes the bytes and
// sends the answers at the line's rate (--baud, 10 bits a byte), as a real
// line would.
//
// The control socket takes one command a line, answered "ok ..." or
// "error ...":
//   ping                   is the simulator up
//   silent on|off          answer no query
//   paper out|in           report paper out (a fault) or not
//   busy N                 the next N Zebra or Blaster queries answer busy
//   reply HEX [N]          the next N queries (default 1) are answered with
//                          these bytes instead (garbage, partial replies)
//   send HEX               bytes sent at once, unasked
//   xoff | xon             a Blaster's flow control byte, sent at once
//   qrsize good|bad        the size information of a stored QR symbol
//   pace on|off; baud RATE as the options
//   hangup MS              the line hangs up and returns MS ms later, at a
//                          new pseudo-terminal linked at the same path
//   clear                  empty the capture (and the query count)
//   count                  "ok BYTES QUERIES" received since the start or
//                          the last clear
#include "sim/printer/printer_wire.h"
#include "sim/printer/simulated_printer.h"

#include "sim/support/sim_line.h"

#include "platform/root_prefix.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

volatile sig_atomic_t stop = 0;
void on_signal(int) { stop = 1; }

struct Options {
    std::string device = "/dev/ttyUSB0";
    std::string capture = "/var/log/printer_sim.bin";
    std::string control = "/var/run/printer_sim.sock";
    unsigned baud = 9600;
    bool pace = false;
};

bool parse(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc)
                return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--device" && value(o.device)) {
        } else if (a == "--capture" && value(o.capture)) {
        } else if (a == "--control" && value(o.control)) {
        } else if (a == "--baud" && value(v)) {
            o.baud = static_cast<unsigned>(std::strtoul(v.c_str(), nullptr, 10));
        } else if (a == "--pace") {
            o.pace = true;
        } else {
            return false;
        }
    }
    return true;
}

// A pseudo-terminal linked at `link`: its master, and a slave descriptor the
// simulator keeps, so the line does not hang up while the register closes
// and reopens its port.
struct Line {
    int master = -1;
    int slave = -1;
};

Line open_line(const std::string& link)
{
    Line line;
    line.master = open_pty(link, line.slave);
    return line.master < 0 ? Line{} : line;
}

void close_line(Line& line, const std::string& link)
{
    (void)unlink(link.c_str());
    if (line.slave >= 0)
        close(line.slave);
    if (line.master >= 0)
        close(line.master);
    line = {};
}

int open_control(const std::string& path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (fd < 0 || path.size() >= sizeof addr.sun_path)
        return -1;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    make_parent(path);
    (void)unlink(path.c_str());
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 8) != 0)
        return -1;
    return fd;
}

int decode(const char* type, const char* path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "printer_sim: cannot read %s\n", path);
        return 1;
    }
    const printersim::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const std::string& event : printersim::Decode(bytes, std::atoi(type)))
        std::printf("%s\n", event.c_str());
    return 0;
}

struct Client {
    int fd;
    std::string pending;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "decode") == 0)
        return decode(argv[2], argv[3]);
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: printer_sim --device PATH [--baud RATE] [--pace] [--capture PATH] "
                     "[--control PATH]\n       printer_sim decode TYPE FILE\n");
        return 2;
    }
    std::signal(SIGTERM, on_signal);
    std::signal(SIGINT, on_signal);
    std::signal(SIGPIPE, SIG_IGN);

    const std::string device = qv_path(o.device);
    const std::string capturePath = qv_path(o.capture);
    make_parent(capturePath);
    FILE* capture = std::fopen(capturePath.c_str(), "w+b");
    Line line = open_line(device);
    const int listener = open_control(qv_path(o.control));
    if (!capture || line.master < 0 || listener < 0) {
        std::fprintf(stderr, "printer_sim: cannot set up %s, %s or %s\n", o.device.c_str(), o.capture.c_str(),
                     o.control.c_str());
        return 1;
    }
    printersim::SimulatedPrinter printer(capture, o.baud, o.pace);
    printer.setLine(line.master);
    std::vector<Client> clients;
    using Clock = std::chrono::steady_clock;
    Clock::time_point returnAt{};
    while (!stop) {
        std::vector<pollfd> fds{{line.master, POLLIN, 0}, {listener, POLLIN, 0}};
        for (const auto& c : clients)
            fds.push_back({c.fd, POLLIN, 0});
        int timeout = -1;
        if (line.master < 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(returnAt - Clock::now()).count();
            timeout = left > 0 ? static_cast<int>(left) : 0;
        }
        const int n = poll(fds.data(), fds.size(), timeout);
        if (n < 0 && errno != EINTR)
            break;
        if (line.master < 0 && Clock::now() >= returnAt) {
            line = open_line(device);
            printer.setLine(line.master);
        }
        if (n <= 0)
            continue;
        if (fds[0].fd >= 0 && (fds[0].revents & POLLIN)) {
            uint8_t buf[512];
            const ssize_t got = read(line.master, buf, sizeof buf);
            if (got > 0)
                printer.receive(buf, static_cast<std::size_t>(got));
        }
        if (fds[1].revents & POLLIN) {
            const int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0)
                clients.push_back({fd, {}});
        }
        for (std::size_t i = 2; i < fds.size(); ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP)))
                continue;
            Client& c = clients[i - 2];
            char buf[512];
            const ssize_t got = read(c.fd, buf, sizeof buf);
            if (got <= 0) {
                close(c.fd);
                c.fd = -1;
                continue;
            }
            c.pending.append(buf, static_cast<std::size_t>(got));
            std::size_t eol;
            while ((eol = c.pending.find('\n')) != std::string::npos) {
                const std::string reply = printer.control(c.pending.substr(0, eol)) + "\n";
                c.pending.erase(0, eol + 1);
                // A hang-up is done before its answer, so a test that has the
                // answer knows the line is down.
                if (const unsigned ms = printer.takeHangup(); ms != 0 && line.master >= 0) {
                    close_line(line, device);
                    printer.setLine(-1);
                    returnAt = Clock::now() + std::chrono::milliseconds(ms);
                }
                (void)!write(c.fd, reply.data(), reply.size());
            }
        }
        std::erase_if(clients, [](const Client& c) { return c.fd < 0; });
    }
    for (const auto& c : clients)
        close(c.fd);
    (void)unlink(qv_path(o.control).c_str());
    close_line(line, device);
    close(listener);
    std::fclose(capture);
    return 0;
}
