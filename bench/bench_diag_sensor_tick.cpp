// The sensor values page's tick (diagnostics page 60) with a sensor board
// that does not answer, beside one request to that board timing out:
//
// BM_SilentSensorTick (diag_sensor_tick_silent_vs_one_timeout): the rig's GUI
// (the device and global objects over the real field layer,
// gui_rig_records.h) with one sensor board in the records, the board link in
// process on the board simulator (I/O board and sensor board, the link's
// time-out and retries those the records give the I/O boards' port: 200 ms,
// one retry), and the sensor values page open. The sensor board is then
// silenced. Each iteration of the subject is one tick of the page's timer:
// the kit clock a second on and one GUI pass. The baseline is one request
// for the port's loop current straight to the silent board through the link.
// Before each side the link counts the sensor board on line again (as a new
// start-up exchange with it would leave it), so that each side meets a board
// it still asks.
//
// A tick stops at its first failed read, so it costs one time-out: the
// ratio stays near 1, and the run fails when a tick does not move on by one
// port. A tick that went on to the other ports would ask each of them too
// (here the link takes the board off line after its first time-out, which
// spares the line the rest, but not a board that answers with an error).
//
// Ratio reported (Debug build, this machine under a load of 5 to 9, four
// runs):
// - diag_sensor_tick_silent_vs_one_timeout: measured 1.00 each time (a tick
//   some 803 ms beside a time-out of some 803 ms). The goal (<= 1.5) leaves
//   room for the selection and the pass, not for a second time-out.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "bench/bench_ratio.h"
#include "bench/board_bench_support.h"
#include "fields/field_numbers.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/field_text_natives.h"
#include "gui/bridge/screen_table.h"
#include "gui/global/lr_global.h"
#include "gui/screens/diagnostics/sensor_values.h"
#include "link/protocol/board_link_requests.h"
#include "link/services/board_link_thread.h"
#include "tests/gui/global/gui_rig_records.h"

namespace {

namespace No = Application::ScreenNo;

constexpr uint8_t kSensorNode = 249;
constexpr uint8_t kIONode = 250;
// The I/O boards' port as the records give it: 200 ms, one retry.
constexpr uint16_t kTimeoutMs = 200;
constexpr uint8_t kRetries = 1;
// The link's port 0 is /dev/ttyUSB0; baud option 5, 115200.
constexpr uint32_t kPort = 0;
constexpr uint8_t kBaud = 5;

bool Failed = false;

// ---- The board simulator in the rig's root ----

std::string Root() { return std::getenv("QV_ROOT") ? std::getenv("QV_ROOT") : ""; }

std::string SimCommand(const std::string& line)
{
    return QvBench::SocketCommand(Root() + "/var/run/board_sim.sock", line);
}

// Whether board_sim answers on the rig's root.
bool SimReady() { return access((Root() + "/dev/ttyUSB0").c_str(), F_OK) == 0 && SimCommand("ping") == "ok"; }

// The link counts the sensor board on line again.
void SensorOnLine() { QVP02IOStatus[kSensorNode] |= QVP02IO_NODE_ONLINE; }

void BM_SilentSensorTick(benchmark::State& state)
{
    guitest::BootedRigGui rig;
    rig.CloseSeal();
    if (EWSetQVRFieldValue(QVRF_NumSDXBoards, "1") != 0) {
        state.SkipWithError("the records took no sensor board");
        Failed = true;
        return;
    }
    // board_sim with its sensor board on /dev/ttyUSB0 of the rig's root.
    pid_t sim = QvBench::StartSimulator("sim/board/board_sim", {"--device", "/dev/ttyUSB0", "--sensor"}, SimReady);
    if (sim < 0) {
        state.SkipWithError("the board simulator did not come up");
        Failed = true;
        return;
    }
    SetupQVP02IO();
    bool ok = QVP02IOmh != nullptr
        && QVP02IOOpen(QVP02IOmh, QVP02HostNode, kPort, kBaud, QVP02TxEnable, kTimeoutMs, kRetries, false, nullptr,
                       kIONode, kIONode)
            == 0
        && QVP02IOOnline(kSensorNode) && rig.Start();
    Screens::DiagScreen5* page = nullptr;
    if (ok) {
        rig.device->OnSetSondrixBoardsPresent(true);
        Application::LRGlobal* global = rig.global;
        XPtr<Core::Group> screen = Application::ScreenTable::New(No::DiagScreen5);
        ok = screen && global->LoadNewScreen(global->GetRootScreen(), screen.get());
        rig.harness->RunPasses(6);
        page = EwCastObject<Screens::DiagScreen5>(rig.harness->Root().GetModalGroup());
    }
    // A tick with the board answering: every square yellow.
    for (int p = 0; ok && page && p < Screens::DiagScreen5::kPorts; ++p)
        ok = SimCommand("adc 5 " + std::to_string(p) + " node=249") == "ok";
    if (ok && page) {
        rig.harness->Step(1000);
        (void)rig.harness->Pass();
        ok = page->Ports[5].square.OnGetColor().Blue == 0 && page->NextPort() == 0;
    }
    if (!ok || !page || SimCommand("fault silent -1 node=249") != "ok") {
        state.SkipWithError("the page did not read the sensor board");
        Failed = true;
    } else {
        bool oneAtATime = true;
        int32_t expected = 0;
        QvBench::MeasureRatio(
            state, "diag_sensor_tick_silent_vs_one_timeout", "<=1.5",
            [&] {
                SensorOnLine();
                rig.harness->Step(1000);
                (void)rig.harness->Pass();
                // One failed read, and the next tick begins after it.
                expected = (expected + 1) % Screens::DiagScreen5::kPorts;
                if (page->NextPort() != expected)
                    oneAtATime = false;
            },
            [&] {
                SensorOnLine();
                unsigned char answer[QVP02_MAX_VALUE] = {};
                if (QVP02IOMustGetField(QVP02IOmh, kSensorNode, QVRF_SDXRawAnalogPortValue, answer) == 0)
                    oneAtATime = false;
            });
        if (!oneAtATime) {
            state.SkipWithError("a tick did not stop at its failed read, or the silent board answered");
            Failed = true;
        }
    }
    (void)QVP02IOClose(QVP02IOmh);
    (void)ShutdownQVP02IOThread();
    QvBench::StopSimulator(sim);
}
BENCHMARK(BM_SilentSensorTick)->Unit(benchmark::kMillisecond)->Iterations(QvBench::Iterations(12));

}  // namespace

int main(int argc, char** argv)
{
    setenv("QV_SOURCE_DIR", QV_SOURCE_DIR_PATH, 0);
    setenv("QV_BINARY_DIR", QV_BINARY_DIR_PATH, 0);
    // The board link's queue has a fixed name: an IPC namespace of its own.
    if (!QvBench::OwnIpcNamespace("bench_diag_sensor_tick"))
        return 1;
    const int rc = QvBench::RunAndReport(argc, argv);
    if (rc == 0 && Failed) {
        std::fprintf(stderr, "bench_diag_sensor_tick: the measurement failed (see above)\n");
        return 1;
    }
    return rc;
}
