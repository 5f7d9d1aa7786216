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
//   return                 a line that hung up returns now (answered once
//                          it is back)
//   delay MS               every answer leaves MS ms after its query came
//                          (0 at the start): a printer that answers late
//   clear                  empty the capture (and the query count)
//   count                  "ok BYTES QUERIES" received since the start or
//                          the last clear
#include "sim/printer/printer_wire.h"
#include "sim/printer/simulated_printer.h"

#include "sim/support/sandbox_root.h"
#include "sim/support/sim_frame.h"
#include "sim/support/sim_line.h"

#include "platform/root_prefix.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Options {
    std::string device = "/dev/ttyUSB0";
    std::string capture = "/var/log/printer_sim.bin";
    std::string control = "/var/run/printer_sim.sock";
    unsigned baud = 9600;
    bool pace = false;
};

bool parse(int argc, char** argv, Options& o)
{
    return simframe::Arguments()
        .Text("--device", &o.device)
        .Text("--capture", &o.capture)
        .Text("--control", &o.control)
        .Value("--baud",
               [&o](const std::string& v) {
                   o.baud = static_cast<unsigned>(std::strtoul(v.c_str(), nullptr, 10));
                   return true;
               })
        .Flag("--pace", &o.pace)
        .Parse(argc, argv);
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

}  // namespace

int main(int argc, char** argv)
{
    const auto usage = [] {
        std::fprintf(stderr,
                     "usage: QV_ROOT=ROOT printer_sim [--device PATH] [--baud RATE] [--pace] [--capture PATH] "
                     "[--control PATH]\n       printer_sim decode TYPE FILE\n");
        return 2;
    };
    // Decoding a capture only reads the file it is given.
    if (argc == 4 && std::strcmp(argv[1], "decode") == 0)
        return decode(argv[2], argv[3]);
    if (simframe::SandboxRoot().empty()) {
        std::fprintf(stderr, "printer_sim: runs only in a sandbox root (QV_ROOT), where its paths lie\n");
        return usage();
    }
    Options o;
    if (!parse(argc, argv, o))
        return usage();
    simframe::InstallStopSignals();

    const std::string device = qv_path(o.device);
    const std::string capturePath = qv_path(o.capture);
    make_parent(capturePath);
    FILE* capture = std::fopen(capturePath.c_str(), "w+b");
    Line line = open_line(device);
    simframe::ControlSocket control;
    const bool listening = control.Listen(qv_path(o.control));
    if (!capture || line.master < 0 || !listening) {
        std::fprintf(stderr, "printer_sim: cannot set up %s, %s or %s\n", o.device.c_str(), o.capture.c_str(),
                     o.control.c_str());
        return 1;
    }
    printersim::SimulatedPrinter printer(capture, o.baud, o.pace);
    printer.setLine(line.master);
    using Clock = std::chrono::steady_clock;
    Clock::time_point returnAt{};
    const auto answer = [&](const std::string& command) {
        const std::string reply = printer.control(command);
        // A hang-up is done before its answer, so a test that has the answer
        // knows the line is down; so is a return, so it knows the line is
        // back.
        if (const unsigned ms = printer.takeHangup(); ms != 0 && line.master >= 0) {
            close_line(line, device);
            printer.setLine(-1);
            returnAt = Clock::now() + std::chrono::milliseconds(ms);
        }
        if (printer.takeReturn() && line.master < 0) {
            line = open_line(device);
            printer.setLine(line.master);
        }
        return reply;
    };
    while (!simframe::StopRequested()) {
        std::vector<pollfd> fds{{line.master, POLLIN, 0}};
        control.AddTo(fds);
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
        control.Serve(fds, 1, answer);
    }
    control.Close();
    close_line(line, device);
    std::fclose(capture);
    return 0;
}
