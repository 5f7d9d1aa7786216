// CPU time of the QVP link stack per request and answer, beside the time the
// same bytes take on the wire at 115200 bit/s (10 bits a byte).
//
// BM_FrameCodec: build a field-read request and its answer and receive both,
// byte by byte, as the receive threads do.
// BM_LinkRoundTrip: a real master port sends the request over a
// pseudo-terminal; a responder thread on the far end receives it with the
// frame receiver and answers at once. Process CPU time covers both sides.
#include "qv_path.h"
#include "qvp_frame.h"
#include "qvp_link.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr double kWireUsPerByte = 10.0 * 1e6 / 115200.0;
const uint8_t kRequest[] = {0x20, 60};
const uint8_t kAnswer[] = {0, 0, 'v', '1', '.', '1', '9', '.', '0', '0', 0};

void BM_FrameCodec(benchmark::State& state)
{
    uint8_t request[QVP_MAX_FRAME];
    uint8_t answer[QVP_MAX_FRAME];
    QVPReceiver slave{};
    QVPReceiver master{};
    QVPReceiverReset(&slave);
    QVPReceiverReset(&master);
    size_t bytes = 0;
    for (auto _ : state) {
        const uint16_t n = QVPBuildMessage(250, 251, 0x01, kRequest, sizeof kRequest, request);
        for (uint16_t i = 0; i < n; ++i)
            benchmark::DoNotOptimize(QVPReceiveByte(&slave, request[i], {250, 0, nullptr}));
        const uint16_t m = QVPBuildMessage(251, 250, 0x81, kAnswer, sizeof kAnswer, answer);
        for (uint16_t i = 0; i < m; ++i)
            benchmark::DoNotOptimize(QVPReceiveByte(&master, answer[i], {251, 0, nullptr}));
        bytes = n + m;
    }
    state.counters["wire_bytes"] = static_cast<double>(bytes);
    state.counters["wire_us_115200"] = static_cast<double>(bytes) * kWireUsPerByte;
}
BENCHMARK(BM_FrameCodec);

// The far end of the line: answers every request for node 250 at once.
void respond(int fd, std::atomic<bool>& stop)
{
    QVPReceiver rx{};
    QVPReceiverReset(&rx);
    uint8_t frame[QVP_MAX_FRAME];
    while (!stop) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0)
            continue;
        uint8_t buf[256];
        const ssize_t n = read(fd, buf, sizeof buf);
        for (ssize_t i = 0; i < n; ++i) {
            if (!QVPReceiveByte(&rx, buf[i], {250, 0, nullptr}))
                continue;
            const uint16_t m = QVPBuildMessage(rx.fromNode, 250, static_cast<uint8_t>((rx.status & 3) | 0x80),
                                               kAnswer, sizeof kAnswer, frame);
            (void)!write(fd, frame, m);
        }
    }
}

void BM_LinkRoundTrip(benchmark::State& state)
{
    char root[] = "/tmp/qvbench.XXXXXX";
    if (!mkdtemp(root)) {
        state.SkipWithError("no temporary root");
        return;
    }
    const std::string dev = std::string(root) + "/dev";
    mkdir(dev.c_str(), 0755);
    setenv("QV_ROOT", root, 1);
    qv_root_reload();
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    grantpt(master);
    unlockpt(master);
    const int hold = open(ptsname(master), O_RDWR | O_NOCTTY);
    termios tio{};
    tcgetattr(hold, &tio);
    cfmakeraw(&tio);
    tcsetattr(hold, TCSANOW, &tio);
    const std::string link = dev + "/ttyUSB0";
    (void)!symlink(ptsname(master), link.c_str());

    uint16_t ix = 0;
    const uint8_t rc = QVPInstall(0, "PW502v1.00", 251, 0, 0, 0, 500, 0, nullptr, &ix);
    if (rc != 0) {
        state.SkipWithError(("install failed: " + std::to_string(rc) + " at " + link).c_str());
        return;
    }
    std::atomic<bool> stop{false};
    std::thread responder(respond, master, std::ref(stop));
    uint8_t rx[255];
    uint8_t len = 0;
    for (auto _ : state) {
        if (QVPSendRequest(ix, 250, kRequest, sizeof kRequest, rx, &len) != 0) {
            state.SkipWithError("no answer");
            break;
        }
    }
    stop = true;
    responder.join();
    (void)QVPUninstall(ix);
    uint8_t frame[QVP_MAX_FRAME];
    const double bytes = QVPBuildMessage(250, 251, 1, kRequest, sizeof kRequest, frame)
        + QVPBuildMessage(251, 250, 0x81, kAnswer, sizeof kAnswer, frame);
    state.counters["wire_bytes"] = bytes;
    state.counters["wire_us_115200"] = bytes * kWireUsPerByte;
    unlink(link.c_str());
    close(hold);
    close(master);
    rmdir(dev.c_str());
    rmdir(root);
}
BENCHMARK(BM_LinkRoundTrip)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

} // namespace
