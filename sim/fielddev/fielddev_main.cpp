// fielddev: one serial field device on a pseudo-terminal, for the register's
// field-device services, or the 900 MHz radio module of the factory test.
//
//   fielddev --mode densitometer|dp|ascii|modbus|gauge|radio --device /dev/ttyUSB1
//            [--ids 1,4] [--log /var/log/fielddev.jsonl] [--log-max BYTES]
//            [--control /var/run/fielddev.sock]
//
// The pseudo-terminal's slave side is linked at --device (a logical path
// under $QV_ROOT, as everything the register touches). In Modbus mode the
// device is a libmodbus RTU slave on a second pseudo-terminal of its own; the
// simulator relays each whole request to it and its answer back, which is
// where the faults are made and the requests decoded. --ids names the slave
// addresses that answer (default 1); the ASCII mass meter answers the
// addresses 'A' + id - 1.
//
// Every request received is logged, one JSON object a line: its number "n",
// its arrival "ms" on the simulator's monotonic clock, the "mode", the bytes
// ("bytes"), what the device made of it, and the answer sent ("answer", hex)
// or the fault that took its place ("fault"). With --log-max the log is
// bounded as board_sim's is: at BYTES it is renamed to LOG.1 and begun anew.
//
// Tests steer the device through the control socket, one command a line,
// answered "ok ..." or "error ...":
//
//   ping                         is the simulator up
//   fault KIND [ARG] [count=N] [after=K]
//                                the next N answers (default 1; -1 until
//                                cleared) come with the fault, once K
//                                answers (default 0) have passed untouched:
//       silent                   no answer
//       garbage                  bytes of 0xE5 in the answer's place
//       short                    the answer without its last byte
//       long                     the answer with one byte more
//       badcrc                   the answer's last byte inverted
//       late MS                  the answer held back MS ms
//       slow MS                  the answer sent a byte every MS ms
//       exception CODE           (dp, modbus) an exception answer
//       status BYTE              (dp) a read answered with this status
//   clear                        no fault
//   silent on|off                answer nothing at all (still logged)
//   send HEX                     send raw bytes to the register now
// and the commands of the device's mode (see its file).
#include "sim/fielddev/device.h"

#include "sim/support/sandbox_root.h"
#include "sim/support/sim_frame.h"
#include "sim/support/sim_line.h"

#include "platform/root_prefix.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <memory>
#include <poll.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Arguments {
    fielddev::Options device;
    std::string log = "/var/log/fielddev.jsonl";
    std::string control = "/var/run/fielddev.sock";
    long logMax = 0;  // 0: the log grows without bound
};

bool parse(int argc, char** argv, Arguments& a)
{
    const bool parsed =
        simframe::Arguments()
            .Text("--mode", &a.device.mode)
            .Text("--device", &a.device.device)
            .Text("--log", &a.log)
            .Value("--log-max", [&a](const std::string& v) { return simframe::ReadLogMax(v, &a.logMax); })
            .Text("--control", &a.control)
            .Value("--ids",
                   [&a](const std::string& value) {
                       std::stringstream list(value);
                       for (std::string id; std::getline(list, id, ',');)
                           a.device.ids.push_back(static_cast<unsigned>(std::strtoul(id.c_str(), nullptr, 10)));
                       return true;
                   })
            .Parse(argc, argv);
    if (a.device.ids.empty())
        a.device.ids.push_back(1);
    return parsed && !a.device.mode.empty() && !a.device.device.empty();
}

unsigned long monotonic_ms()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<unsigned long>(ts.tv_sec) * 1000ul + static_cast<unsigned long>(ts.tv_nsec / 1000000);
}

std::vector<std::string> words_of(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// The line, the faults and the log around one device.
class Simulator final : public fielddev::Host {
public:
    Simulator(int master, FILE* log, std::string mode)
        : master_(master)
        , log_(log)
        , mode_(std::move(mode))
    { }

    void send(const fielddev::Bytes& bytes) override
    {
        if (!bytes.empty())
            (void)!write(master_, bytes.data(), bytes.size());
    }

    void answer(const fielddev::Bytes& bytes, std::string& json) override
    {
        if (silent_) {
            json += ",\"fault\":\"silent line\"";
            return;
        }
        fielddev::Bytes out = bytes;
        if (fault_.after > 0) {
            --fault_.after;
        } else if (fault_.count != 0 && fault_.kind != "exception" && fault_.kind != "status") {
            const std::string kind = fault_.kind;
            const long arg = fault_.arg;
            consume();
            json += ",\"fault\":" + fielddev::json_text(kind);
            if (kind == "silent")
                return;
            if (kind == "garbage")
                out.assign(out.size(), 0xE5);
            else if (kind == "short" && !out.empty())
                out.pop_back();
            else if (kind == "long")
                out.push_back(0x00);
            else if (kind == "badcrc" && !out.empty())
                out.back() ^= 0xFF;
            if (kind == "late") {
                late_.push_back({now_ms() + static_cast<unsigned long>(arg), out});
                return;
            }
            if (kind == "slow") {
                for (size_t i = 0; i < out.size(); ++i)
                    late_.push_back({now_ms() + static_cast<unsigned long>(arg) * i, fielddev::Bytes{out[i]}});
                json += ",\"answer\":\"" + fielddev::hex(out) + "\"";
                return;
            }
        }
        json += ",\"answer\":\"" + fielddev::hex(out) + "\"";
        send(out);
    }

    long take_fault(const std::string& kind) override
    {
        if (fault_.count == 0 || fault_.kind != kind || fault_.after > 0)
            return -1;
        const long arg = fault_.arg;
        consume();
        return arg;
    }

    void log(const std::string& json) override
    {
        std::fprintf(log_, "{\"n\":%lu,\"ms\":%lu,\"mode\":%s%s}\n", ++count_, now_ms(),
                     fielddev::json_text(mode_).c_str(), json.c_str());
    }

    unsigned long now_ms() const override { return monotonic_ms() - start_; }

    std::string control(const std::string& line, fielddev::Device& device)
    {
        const std::vector<std::string> w = words_of(line);
        if (w.empty())
            return "error empty";
        if (w[0] == "ping")
            return "ok";
        if (w[0] == "clear") {
            fault_ = {};
            return "ok";
        }
        if (w[0] == "silent" && w.size() == 2) {
            silent_ = w[1] == "on";
            return "ok";
        }
        if (w[0] == "send" && w.size() == 2) {
            send(fielddev::from_hex(w[1]));
            return "ok";
        }
        if (w[0] == "fault" && w.size() >= 2) {
            Fault f{w[1], 0, 1, 0};
            for (size_t i = 2; i < w.size(); ++i) {
                if (w[i].rfind("count=", 0) == 0)
                    f.count = std::atoi(w[i].c_str() + 6);
                else if (w[i].rfind("after=", 0) == 0)
                    f.after = std::atoi(w[i].c_str() + 6);
                else
                    f.arg = std::strtol(w[i].c_str(), nullptr, 0);
            }
            static const char* const kinds[] = {"silent", "garbage", "short",     "long",  "badcrc",
                                                "late",   "slow",    "exception", "status"};
            for (const char* k : kinds)
                if (f.kind == k) {
                    fault_ = f;
                    return "ok";
                }
            return "error unknown fault";
        }
        const std::string reply = device.control(w, *this);
        return reply.empty() ? "error unknown command" : reply;
    }

    // Sends the held-back answers that are due; the milliseconds until the
    // next one (-1: none held).
    int send_due()
    {
        const unsigned long now = now_ms();
        while (!late_.empty() && late_.front().due <= now) {
            send(late_.front().bytes);
            late_.pop_front();
        }
        return late_.empty() ? -1 : static_cast<int>(late_.front().due - now);
    }

private:
    struct Fault {
        std::string kind;
        long arg = 0;
        int count = 0;
        int after = 0;  // answers still to pass untouched
    };
    struct Late {
        unsigned long due;
        fielddev::Bytes bytes;
    };
    void consume()
    {
        if (fault_.count > 0)
            --fault_.count;
    }

    int master_;
    FILE* log_;
    std::string mode_;
    unsigned long start_ = monotonic_ms();
    unsigned long count_ = 0;
    bool silent_ = false;
    Fault fault_;
    std::deque<Late> late_;
};

fielddev::Device* make_device(const fielddev::Options& o)
{
    if (o.mode == "densitometer")
        return fielddev::make_densitometer();
    if (o.mode == "dp")
        return fielddev::make_dp_transducer();
    if (o.mode == "ascii")
        return fielddev::make_ascii_mass_meter(o);
    if (o.mode == "modbus")
        return fielddev::make_modbus_mass_meter(o);
    if (o.mode == "gauge")
        return fielddev::make_gauge();
    if (o.mode == "radio")
        return fielddev::make_radio();
    return nullptr;
}

constexpr int kTickMs = 10;

}  // namespace

int main(int argc, char** argv)
{
    const auto usage = [] {
        std::fprintf(stderr,
                     "usage: QV_ROOT=ROOT fielddev --mode densitometer|dp|ascii|modbus|gauge|radio --device PATH "
                     "[--ids 1,4] [--log PATH] [--log-max BYTES] [--control PATH]\n");
        return 2;
    };
    if (simframe::SandboxRoot().empty()) {
        std::fprintf(stderr, "fielddev: runs only in a sandbox root (QV_ROOT), where its paths lie\n");
        return usage();
    }
    Arguments a;
    if (!parse(argc, argv, a))
        return usage();
    simframe::InstallStopSignals();

    simframe::JsonLog log;
    const bool logOpen = log.Open(qv_path(a.log), a.logMax);
    int slave = -1;
    const int master = open_pty(qv_path(a.device.device), slave);
    simframe::ControlSocket control;
    const bool listening = control.Listen(qv_path(a.control));
    const std::unique_ptr<fielddev::Device> device(make_device(a.device));
    if (!logOpen || master < 0 || !listening || !device) {
        std::fprintf(stderr, "fielddev: cannot set up %s (%s), %s or %s\n", a.device.device.c_str(),
                     a.device.mode.c_str(), a.log.c_str(), a.control.c_str());
        return 1;
    }

    Simulator sim(master, log.File(), a.device.mode);
    bool logLost = false;
    while (!simframe::StopRequested()) {
        std::vector<pollfd> fds{{master, POLLIN, 0}};
        control.AddTo(fds);
        const int due = sim.send_due();
        const int n = poll(fds.data(), fds.size(), due < 0 ? kTickMs : std::min(due, kTickMs));
        if (n < 0 && errno != EINTR)
            break;
        device->tick(sim);
        if (n <= 0)
            continue;
        if (fds[0].revents & POLLIN) {
            uint8_t buf[512];
            const ssize_t got = read(master, buf, sizeof buf);
            if (got > 0)
                device->receive(buf, static_cast<size_t>(got), sim);
        }
        control.Serve(fds, 1, [&](const std::string& command) { return sim.control(command, *device); });
        if (!log.Bound()) {
            std::fprintf(stderr, "fielddev: cannot begin a new log at %s\n", a.log.c_str());
            logLost = true;
            break;
        }
    }
    control.Close();
    (void)unlink(qv_path(a.device.device).c_str());
    close(slave);
    close(master);
    return logLost ? 1 : 0;
}
