// board_sim: the I/O board (node 250) and, when asked, the sensor board
// (node 249) answering the register's QVP02 requests on one pseudo-terminal,
// with a flow model behind their delivery requests (flow_model.h).
//
//   board_sim --device /dev/ttyUSB0 [--sensor] [--pace] [--valves] [--baud 115200]
//             [--log /var/log/board_sim.jsonl] [--log-max BYTES]
//             [--control /var/run/board_sim.sock]
//
// --pace hands the answers out at the line's byte rate (10 bits a byte: about
// 87 us at 115200 baud) and serves a request only once its bytes could have
// come in at that rate, so timings compare with the real wire. --valves fits
// the I/O board's flow valves (flow_model.h): the liquid then flows only
// while the register opens them.
//
// Paths are logical: they lie under $QV_ROOT like everything the register
// touches. The pseudo-terminal's slave side is linked at --device. Every
// request received is logged decoded, one JSON object a line, with its number
// "n" (a simulator started again on its log goes on from the last number
// logged) and its arrival "ms" on the simulator's monotonic clock. With --log-max
// the log is bounded: once it has reached BYTES it is renamed to LOG.1 (an
// older LOG.1 is dropped) and a new log is begun, so a simulator left running
// for days keeps at most about twice BYTES on disk. Tests steer the
// boards through the control socket, one command a line, answered "ok ..."
// or "error ...".
//
// Both boards number their fields alike (board_fields.h). Besides keeping
// values, a board measures its loop current when field 309 (the I/O board's
// port) or 332 (the sensor board's port selected by field 329, 0-5) is read,
// takes only 4 or 20 as a calibration point (fields 308 and 331, logged with
// the "port" calibrated), takes a reference resistance written to field 75
// or 76 as the first or second point of its calibration record (logged
// with the record, which 0x34 then answers) and, told a new node address
// (field 102, 1-250), answers at the old node and listens at the new one
// from then on.
//
// [node=N] picks the board (default the I/O board, 250):
//
//   ping                              is the simulator up
//   set FIELD VALUE [node=N]          give a field a value (field 60 is the
//                                     firmware version text, "v1.19.00")
//   get FIELD [node=N]                read a field's value (JSON)
//   fault KIND COUNT [ARG] [after=K] [code=C] [node=N]
//                                     the next COUNT requests (-1: until
//                                     cleared) are answered with the fault,
//                                     after K requests it would apply to
//                                     (default 0) have passed untouched;
//                                     with code=C (0x31) only requests of
//                                     that code count:
//       silent                        no answer
//       badcrc                        an answer with a corrupted CRC
//       wronglen [DELTA]              an answer DELTA bytes (default 1)
//                                     longer than due; shorter when negative
//       late [MS]                     the answer held back until the next
//                                     request comes in, then sent MS ms
//                                     (default 0) ahead of that request's
//                                     own answer
//       queued CHECKS                 "queued" first; the final answer after
//                                     CHECKS further checks
//       status BITS                   an empty answer with these status bits
//       result CODE                   the one-byte device result CODE
//       echo [N]                      an accepted image block's answer
//                                     echoes its number plus N (default 1)
//   clear [node=N]                    end every fault
//   baud RATE                         the line rate the boards listen at
//   sensor on|off                     whether node 249 answers
//   silent on|off                     the whole line answers nothing (every
//                                     request is still logged)
//   pace on|off                       as --pace
// The flow model of a board:
//   run | pause | end [node=N]        as command 0x24 with 0, 1, 2
//   flow PPS [node=N]                 meter pulses per second while running
//                                     (the high rate, with valves)
//   valves on|off [node=N]            flow valves fitted on the solenoid
//                                     outputs of the last record or not
//   lowflow PPS [node=N]              the rate through solenoid 2 alone (negative:
//                                     a quarter of the high rate, the default)
//   rundown MS [node=N]               how long the flow runs on after both
//                                     valves close (default 200)
//   pulses N [node=N]                 N pulses at once (counted while running)
//   vcf X [node=N]                    net = gross x X (default 1)
//   getvcf X|off [node=N]             the correction factor the answers to
//                                     0x3E carry (off: computed)
//   temp VALUE [UNIT] [node=N]        the temperature, in UNIT (0 Celsius,
//                                     1 Fahrenheit) or, without, in the unit
//                                     of the last parameter record
//   status BITS [node=N]              status bits besides the preset bits
//                                     (0x800 seal open, 0xF8 temperature errors)
//   inputs BITS [node=N]              the digital inputs
//   adc VALUE [INDEX] [node=N]        a 4-20 mA reading (index 0-5, default 0)
//   dvstatus 0|1 [node=N]             clear or set bit 0 of dvStatus (valid
//                                     parameters); a whole record sets it
//   values [node=N]                   the polled values now, as JSON
//   record params|valve|calibration|presets [node=N]
//                                     the board's copy of a record, as JSON
// The SPI flash and the firmware image (board_flash.h); a whole image sets
// fields 60 and 283 to the version it names:
//   flash erase [node=N]              erase the whole flash: the image
//                                     header reads 16 bytes of 0xFF
//   image [node=N]                    the image under way or the last one,
//                                     and the flash's header, as JSON
//   image expect SHA256|none [node=N] the end of an image whose SHA-256 is
//                                     another is refused
//   image codes 38|c3 node=249        the sensor board takes images by the
//                                     I/O board's codes 0x38-0x3A, 0xC3
//                                     being "not served", or by its own
//                                     0xC3-0xC5 (the default)
#include "sim/board/simulated_line.h"
#include "sim/board/wire_records.h"

#include "sim/support/sandbox_root.h"
#include "sim/support/sim_frame.h"
#include "sim/support/sim_line.h"

#include "platform/root_prefix.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <poll.h>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

struct Options {
    std::string device = "/dev/ttyUSB0";
    std::string log = "/var/log/board_sim.jsonl";
    std::string control = "/var/run/board_sim.sock";
    unsigned baud = 115200;
    long logMax = 0;  // 0: the log grows without bound
    bool sensor = false;
    bool pace = false;
    bool valves = false;
};

bool parse(int argc, char** argv, Options& o)
{
    return simframe::Arguments()
        .Text("--device", &o.device)
        .Text("--log", &o.log)
        .Value("--log-max", [&o](const std::string& v) { return simframe::ReadLogMax(v, &o.logMax); })
        .Text("--control", &o.control)
        .Value("--baud",
               [&o](const std::string& v) {
                   o.baud = static_cast<unsigned>(std::strtoul(v.c_str(), nullptr, 10));
                   return true;
               })
        .Flag("--sensor", &o.sensor)
        .Flag("--pace", &o.pace)
        .Flag("--valves", &o.valves)
        .Parse(argc, argv);
}

int usage()
{
    std::fprintf(stderr,
                 "usage: QV_ROOT=ROOT board_sim [--device PATH] [--sensor] [--pace] [--valves] [--baud RATE] "
                 "[--log PATH] [--log-max BYTES] [--control PATH]\n");
    return 2;
}

// The number the log's next request takes: one past the last request the log
// (or, just after a roll-over, its older part) holds, so that a simulator
// started again on its log goes on counting and "n" stays a mark a reader can
// take across a restart of the board.
unsigned next_request_number(const std::string& logPath)
{
    for (const std::string& path : {logPath, logPath + ".1"}) {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            continue;
        // A request's line is short: the last 64 KiB hold the last one.
        in.seekg(0, std::ios::end);
        const std::streamoff size = in.tellg();
        const std::streamoff from = size > 65536 ? size - 65536 : 0;
        in.seekg(from);
        std::string tail(static_cast<size_t>(size - from), '\0');
        in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
        const size_t at = tail.rfind("{\"n\":");
        if (at != std::string::npos)
            return static_cast<unsigned>(std::strtoul(tail.c_str() + at + 5, nullptr, 10)) + 1;
    }
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (simframe::SandboxRoot().empty()) {
        std::fprintf(stderr, "board_sim: runs only in a sandbox root (QV_ROOT), where its paths lie\n");
        return usage();
    }
    Options o;
    if (!parse(argc, argv, o))
        return usage();
    for (const sim::Layout* layout :
         {&sim::kDeliveryValues, &sim::kDeliveryParams, &sim::kCalibrationParams, &sim::kDeliveryPresets,
          &sim::kDigitalValveParams, &sim::kSondrixValues, &sim::kSondrixParams}) {
        if (!sim::layout_is_whole(*layout)) {
            std::fprintf(stderr, "board_sim: the members of %s do not fill it\n", layout->name);
            return 1;
        }
    }
    simframe::InstallStopSignals();

    simframe::JsonLog log;
    const bool logOpen = log.Open(qv_path(o.log), o.logMax);
    int slave = -1;
    const int master = open_pty(qv_path(o.device), slave, B115200);
    simframe::ControlSocket control;
    const bool listening = control.Listen(qv_path(o.control));
    if (!logOpen || master < 0 || !listening) {
        std::fprintf(stderr, "board_sim: cannot set up %s, %s or %s\n", o.device.c_str(), o.log.c_str(),
                     o.control.c_str());
        return 1;
    }

    sim::Line line(master, log.File(), o.baud, o.sensor, o.pace, next_request_number(qv_path(o.log)));
    if (o.valves)
        (void)line.control("valves on");
    bool logLost = false;
    while (!simframe::StopRequested()) {
        std::vector<pollfd> fds{{master, POLLIN, 0}};
        control.AddTo(fds);
        const int n = poll(fds.data(), fds.size(), -1);
        if (n < 0 && errno != EINTR)
            break;
        if (n <= 0)
            continue;
        if (fds[0].revents & POLLIN) {
            uint8_t buf[512];
            const ssize_t got = read(master, buf, sizeof buf);
            if (got > 0)
                line.receive(buf, static_cast<size_t>(got));
        }
        control.Serve(fds, 1, [&line](const std::string& command) { return line.control(command); });
        if (!log.Bound()) {
            std::fprintf(stderr, "board_sim: cannot begin a new log at %s\n", o.log.c_str());
            logLost = true;
            break;
        }
    }
    control.Close();
    (void)unlink(qv_path(o.device).c_str());
    close(slave);
    close(master);
    return logLost ? 1 : 0;
}
