// CPU time of the QVP link stack per request and answer, and the time of a
// whole exchange beside the same bytes moved without the stack.
//
// BM_FrameCodec: build a field-read request and its answer and receive both,
// byte by byte, as the receive threads do; the counters give the time the
// same bytes take on the wire at 115200 bit/s (10 bits a byte), which is
// arithmetic, not a measurement, and so is no ratio.
// BM_LinkRoundTrip (link_round_trip_vs_plain_exchange): a real master port
// sends the request over a pseudo-terminal; a responder thread on the far end
// receives it with the frame receiver and answers at once. Beside it, in the
// same loop, the same request bytes go over a second pseudo-terminal to a
// thread that reads them and writes the answer bytes back, with no link
// stack on either side. Both cross the same kernel path and the same two
// thread wake-ups; the link adds its receive thread's hand-over to the
// caller, the framing and the checks.
#include "link/protocol/frame.h"
#include "link/protocol/link_port.h"
#include "platform/root_prefix.h"

#include "bench/bench_ratio.h"
#include <atomic>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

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

// Serves the far end of a line until stopped, handing every chunk read to
// `take`.
template <class Take>
void serve(int fd, std::atomic<bool>& stop, Take take)
{
    while (!stop) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0)
            continue;
        uint8_t buf[256];
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n > 0)
            take(buf, size_t(n));
    }
}

// The far end of the link: answers every request for node 250 at once.
void respond(int fd, std::atomic<bool>& stop)
{
    QVPReceiver rx{};
    QVPReceiverReset(&rx);
    uint8_t frame[QVP_MAX_FRAME];
    serve(fd, stop, [&](const uint8_t* buf, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            if (!QVPReceiveByte(&rx, buf[i], {250, 0, nullptr}))
                continue;
            const uint16_t m = QVPBuildMessage(rx.fromNode, 250, static_cast<uint8_t>((rx.status & 3) | 0x80), kAnswer,
                                               sizeof kAnswer, frame);
            (void)!write(fd, frame, m);
        }
    });
}

// A pseudo-terminal in raw mode: the far (master) end for a responder
// thread, the near (slave) end for the caller.
struct RawPty {
    int far = -1;
    int near = -1;
    std::string nearPath;

    RawPty()
    {
        far = posix_openpt(O_RDWR | O_NOCTTY);
        if (far < 0 || grantpt(far) != 0 || unlockpt(far) != 0)
            return;
        nearPath = ptsname(far);
        near = open(nearPath.c_str(), O_RDWR | O_NOCTTY);
        termios tio{};
        tcgetattr(near, &tio);
        cfmakeraw(&tio);
        tcsetattr(near, TCSANOW, &tio);
    }
    ~RawPty()
    {
        close(near);
        close(far);
    }
    bool ok() const { return far >= 0 && near >= 0; }
};

// The far end of the plain exchange: reads a request of `requestBytes` and
// answers with `answer`, without looking at either.
void echo(int fd, std::atomic<bool>& stop, size_t requestBytes, const std::vector<uint8_t>& answer)
{
    size_t got = 0;
    serve(fd, stop, [&](const uint8_t*, size_t n) {
        got += n;
        if (got >= requestBytes) {
            got -= requestBytes;
            (void)!write(fd, answer.data(), answer.size());
        }
    });
}

bool read_exactly(int fd, uint8_t* data, size_t size)
{
    for (size_t done = 0; done < size;) {
        const ssize_t n = read(fd, data + done, size - done);
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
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
    RawPty linkPty, plainPty;
    if (!linkPty.ok() || !plainPty.ok()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    const std::string link = dev + "/ttyUSB0";
    (void)!symlink(linkPty.nearPath.c_str(), link.c_str());

    uint16_t ix = 0;
    const uint8_t rc = QVPInstall(0, "PW502v1.00", 251, 0, 0, 0, 500, 0, nullptr, &ix);
    if (rc != 0) {
        state.SkipWithError(("install failed: " + std::to_string(rc) + " at " + link).c_str());
        return;
    }
    uint8_t frame[QVP_MAX_FRAME];
    const std::vector<uint8_t> request(frame, frame + QVPBuildMessage(250, 251, 1, kRequest, sizeof kRequest, frame));
    const std::vector<uint8_t> answer(frame, frame + QVPBuildMessage(251, 250, 0x81, kAnswer, sizeof kAnswer, frame));

    std::atomic<bool> stop{false};
    std::thread responder(respond, linkPty.far, std::ref(stop));
    std::thread plainResponder(echo, plainPty.far, std::ref(stop), request.size(), std::cref(answer));
    bool failed = false;
    uint8_t rx[255];
    uint8_t len = 0;
    std::vector<uint8_t> plainAnswer(answer.size());
    QvBench::MeasureRatio(
        state, "link_round_trip_vs_plain_exchange", "<=2",
        [&] {
            if (!failed && QVPSendRequest(ix, 250, kRequest, sizeof kRequest, rx, &len) != 0) {
                failed = true;
                state.SkipWithError("no answer");
            }
        },
        [&] {
            if (!failed
                && (write(plainPty.near, request.data(), request.size()) != ssize_t(request.size())
                    || !read_exactly(plainPty.near, plainAnswer.data(), plainAnswer.size()))) {
                failed = true;
                state.SkipWithError("no plain answer");
            }
        });
    stop = true;
    responder.join();
    plainResponder.join();
    (void)QVPUninstall(ix);
    const double bytes = double(request.size() + answer.size());
    state.counters["wire_bytes"] = bytes;
    state.counters["wire_us_115200"] = bytes * kWireUsPerByte;
    unlink(link.c_str());
    rmdir(dev.c_str());
    rmdir(root);
}
BENCHMARK(BM_LinkRoundTrip)->Unit(benchmark::kMicrosecond);

}  // namespace
