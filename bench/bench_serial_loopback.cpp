// One pass of the factory loop-back test (a 512-byte block from COM0 to COM2
// and one back, each after a drain of the receiving port) over serial-loop's
// cable between two pseudo-terminals in a sandbox root, beside the wire time
// of its 1024 bytes at 115200 baud: 10 bits a byte, 89 ms. A pseudo-terminal
// has no wire, so the pass's own time is what the driver, the drain and the
// compare cost; on the board it comes on top of the wire time, and the
// ratio says how much the test itself slows a pass down.
#include "bench/bench_ratio.h"
#include "factory/serial_port_tests.h"
#include "platform/root_prefix.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr double kWireMs = 1024.0 * 10 / 115200 * 1000;

// The cable as a child process: its standard input stays open while it
// runs; closing it ends the cable, which removes its links.
class SerialLoop {
public:
    explicit SerialLoop(const std::string& root)
    {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            close(in[1]);
            close(out[0]);
            execl(SERIAL_LOOP_PROGRAM, "serial-loop", "--root", root.c_str(), "/dev/ttyUSB0:/dev/ttyUSB2",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        in_ = in[1];
        out_ = out[0];
        // "ready" once both nodes are linked.
        std::string line;
        char c = 0;
        pollfd p{out_, POLLIN, 0};
        while (line.find('\n') == std::string::npos && poll(&p, 1, 5000) > 0 && read(out_, &c, 1) == 1)
            line += c;
        ready_ = line.rfind("ready", 0) == 0;
    }
    ~SerialLoop()
    {
        if (in_ >= 0)
            close(in_);
        if (pid_ > 0)
            (void)waitpid(pid_, nullptr, 0);
        if (out_ >= 0)
            close(out_);
    }
    bool ready() const { return ready_; }

private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    bool ready_ = false;
};

serial_port_handle_struct* open_port(unsigned port)
{
    return serial_port_startup(SERIAL_CONNECTION_TYPE_SERIAL_PORT, port, SERIAL_BAUD_115200, SERIAL_DATA_BITS_8,
                               SERIAL_PARITY_NONE, SERIAL_STOP_BITS_1, SERIAL_MODE_RS485_2_WIRE);
}

void BM_LoopbackPass(benchmark::State& state)
{
    char tmpl[] = "/tmp/qvroot.XXXXXX";
    if (!mkdtemp(tmpl)) {
        state.SkipWithError("cannot make a sandbox root");
        return;
    }
    const std::string root = tmpl;
    (void)mkdir((root + "/dev").c_str(), 0755);
    setenv("QV_ROOT", root.c_str(), 1);
    qv_root_reload();
    {
        SerialLoop cable(root);
        serial_port_handle_struct* p1 = cable.ready() ? open_port(0) : nullptr;
        serial_port_handle_struct* p2 = cable.ready() ? open_port(2) : nullptr;
        if (!p1 || !p2) {
            state.SkipWithError("the cable or its ports did not come up");
        } else {
            factory::LoopbackCounts counts{};
            double totalMs = 0;
            for (auto _ : state) {
                const auto start = std::chrono::steady_clock::now();
                factory::loopback_pass(p1, p2, false, &counts);
                const double ms =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
                state.SetIterationTime(ms / 1000);
                totalMs += ms;
            }
            if (counts.errors1 != 0 || counts.errors2 != 0)
                state.SkipWithError("the cable lost or changed a block");
            const double passMs = totalMs / double(state.iterations());
            state.counters["pass_ms"] = passMs;
            state.counters["wire_ms"] = kWireMs;
            QvBench::RecordRatio("serial_loopback_pass_vs_wire", passMs / kWireMs, "<=0.05", state.iterations());
        }
        (void)serial_port_shutdown(p1);
        (void)serial_port_shutdown(p2);
    }
    unsetenv("QV_ROOT");
    qv_root_reload();
    (void)std::system(("rm -rf '" + root + "'").c_str());
}
BENCHMARK(BM_LoopbackPass)->Iterations(QvBench::Iterations(200))->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
