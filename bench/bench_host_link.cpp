// CPU time the register spends on one host request, beside the time that
// request and its answer take on the wire at 19200 baud (10 bits a byte).
//
// BM_HostRequest (host_request_cpu_vs_wire_19200): the host link serves COM1
// in the register's cleared records; a host on the far end of a
// pseudo-terminal sends a mix of requests (a volume field, a text field, the
// status, a block of the field tables, a ticket line) as raw frames and
// reads each answer frame. The register's CPU time is the process's, less
// what the host's own thread used; it covers the link's receive, request and
// response threads, the request processor and the frame log. The wire time is
// worked out from the frames' sizes: the pseudo-terminal does not pace the
// bytes, so what is measured is the work a request costs, to be held against
// the time the line needs for it anyway.
#include "fields/records/persistent_records.h"
#include "foundation/log/message_log.h"
#include "link/protocol/frame.h"
#include "link/services/host_link.h"
#include "platform/root_prefix.h"

#include "bench/bench_ratio.h"
#include "bench/board_bench_support.h"
#include "bench/field_records_support.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr double kWireSecondsPerByte = 10.0 / 19200.0;
constexpr uint8_t kRegister = 250;
constexpr uint8_t kHost = 251;

const std::vector<std::vector<uint8_t>> kRequests = {
    {0x40, 0x00, 17},    // gross totaliser, a volume
    {0x20, 11},          // product name, a text
    {0x23},              // status with the printer and both words
    {0x7A, 0x00, 0x00},  // the first block of field types, 255 bytes
    {0x2C},              // the first line of the last delivery ticket
};

double seconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The host's end of COM1: a pseudo-terminal whose other side is linked at
// /dev/ttyUSB1 of the root.
struct HostLine {
    int far = -1;
    bool open(const std::string& root)
    {
        far = posix_openpt(O_RDWR | O_NOCTTY);
        if (far < 0 || grantpt(far) != 0 || unlockpt(far) != 0)
            return false;
        const std::string near = ptsname(far);
        const int fd = ::open(near.c_str(), O_RDWR | O_NOCTTY);
        termios tio{};
        tcgetattr(fd, &tio);
        cfmakeraw(&tio);
        tcsetattr(fd, TCSANOW, &tio);
        close(fd);
        mkdir((root + "/dev").c_str(), 0755);
        const std::string link = root + "/dev/ttyUSB1";
        unlink(link.c_str());
        return symlink(near.c_str(), link.c_str()) == 0;
    }
    ~HostLine()
    {
        if (far >= 0)
            close(far);
    }

    // Sends a request and reads its answer frame; false on a time-out. The
    // wire bytes of both frames are added to *wireBytes.
    bool exchange(const std::vector<uint8_t>& request, uint8_t status, size_t* wireBytes)
    {
        uint8_t frame[QVP_MAX_FRAME];
        const uint16_t n =
            QVPBuildMessage(kRegister, kHost, status, request.data(), static_cast<uint8_t>(request.size()), frame);
        if (write(far, frame, n) != n)
            return false;
        *wireBytes += n;
        QVPReceiver rx{};
        QVPReceiverReset(&rx);
        const QVPAddressFilter host{kHost, 0, nullptr};
        uint8_t buffer[256];
        for (;;) {
            pollfd p{far, POLLIN, 0};
            if (poll(&p, 1, 5000) <= 0)
                return false;
            const ssize_t got = read(far, buffer, sizeof buffer);
            if (got <= 0)
                return false;
            for (ssize_t i = 0; i < got; ++i) {
                ++*wireBytes;
                if (QVPReceiveByte(&rx, buffer[i], host))
                    return true;
            }
        }
    }
};

void BM_HostRequest(benchmark::State& state)
{
    QvBench::StartClearedRecords();
    qv_root_reload();
    const std::string root = std::getenv("QV_ROOT");
    message_log_startup();
    {
        std::lock_guard lock(DBmutex);
        IOBoardDataRW.registerState = 0;
        NVSRAM.deliveryTicketStatus = 2;
        std::snprintf(NVSRAM.deliveryTicket[0], sizeof NVSRAM.deliveryTicket[0], "%s", "DELIVERY TICKET");
    }
    HostLine line;
    if (!line.open(root)) {
        state.SkipWithError("no pseudo-terminal for COM1");
        return;
    }
    SetupQVPHost();

    size_t wireBytes = 0;
    long requests = 0;
    uint8_t sequence = 0x02;  // the first request resynchronises
    double registerCpu = 0;
    double wireSeconds = 0;
    for (auto _ : state) {
        const double process0 = seconds(CLOCK_PROCESS_CPUTIME_ID);
        const double own0 = seconds(CLOCK_THREAD_CPUTIME_ID);
        size_t bytes = 0;
        for (const auto& request : kRequests) {
            if (!line.exchange(request, sequence, &bytes)) {
                state.SkipWithError("no answer from the host link");
                break;
            }
            sequence = static_cast<uint8_t>((sequence & QVP_STATUS_SEQUENCE) ^ QVP_STATUS_SEQUENCE);
            ++requests;
        }
        registerCpu += (seconds(CLOCK_PROCESS_CPUTIME_ID) - process0) - (seconds(CLOCK_THREAD_CPUTIME_ID) - own0);
        wireSeconds += double(bytes) * kWireSecondsPerByte;
        wireBytes += bytes;
    }
    ShutdownQVPHost();
    if (requests == 0 || state.error_occurred())
        return;
    const double cpuUs = registerCpu / double(requests) * 1e6;
    const double wireUs = wireSeconds / double(requests) * 1e6;
    state.counters["register_cpu_us"] = cpuUs;
    state.counters["wire_us_19200"] = wireUs;
    state.counters["wire_bytes"] = double(wireBytes) / double(requests);
    QvBench::RecordRatio("host_request_cpu_vs_wire_19200", cpuUs / wireUs, "<=0.1", state.iterations());
}
BENCHMARK(BM_HostRequest)->Iterations(QvBench::Iterations(200))->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!QvBench::OwnIpcNamespace(argv[0]))
        return 1;
    return QvBench::RunAndReport(argc, argv);
}
