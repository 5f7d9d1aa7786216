// A 10 MB download from the register's HTTP file server, beside the same
// file from Python's http.server (http_download_vs_python_http_server).
//
// Both are fetched by curl over loopback in the same loop, one after the
// other, five downloads per curl so that its process start weighs little; the
// copy through the loopback weighs alike on both sides. The register's server streams the file from its
// descriptor; Python's reads and writes it in chunks, a plain and common
// baseline for serving a file. A board fetching exports and logs must not be
// slower than that.
//
// Where the time goes (Release, a loaded machine, each side's downloads
// timed by curl and each server's CPU time read from /proc around them): the
// register's server spends 4 to 6 ms of CPU on a 10 MB download where Python
// spends 7 to 10 ms, and answers sooner (5 ms to the first byte against 7 to
// 12 ms: Python starts a thread and a connection for each request, the
// register keeps curl's connection); a profile of the whole loop gives the
// server's thread 6 % of the samples and Python 11 %, curl, its shell and
// awk 80 %. The body goes at the pace the client takes it: the library's
// one polling thread, which the server is built on, sends a file from its
// descriptor with sendfile in 128 KiB pieces, one poll between them, and
// waits on the client's side of the loopback as Python's blocking writes
// do. Neither server is the bottleneck, so the two sides measure alike and
// the ratio measured 0.90 to 1.06 over runs (0.97 to 1.03 in five runs at
// nice -20): at parity a goal of 1 fails every other run, so the goal of at
// most 1.1 asks for parity within that spread.
//
// The program runs in a network namespace of its own (nothing is reachable
// from outside it), with the records of a freshly cleared register in a
// scratch root: the port table's network file service listens on 8080,
// Python on 8081.
#include "bench/bench_ratio.h"
#include "bench/field_records_support.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sched.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "connectivity/http_file_server.h"

namespace {

constexpr const char* kFileName = "bench.bin";
constexpr long kFileBytes = 10 * 1000 * 1000;
const std::string kRegisterUrl = "http://127.0.0.1:8080/Export/bench.bin";
const std::string kPythonUrl = "http://127.0.0.1:8081/bench.bin";

pid_t python = -1;

bool run(const std::string& command)
{
    if (std::system(command.c_str()) == 0)
        return true;
    std::fprintf(stderr, "bench_http_download: failed: %s\n", command.c_str());
    return false;
}

// Downloads per curl: enough that curl's own start weighs little beside the
// transfers.
constexpr int kDownloadsPerCall = 5;

// The downloaded sizes, checked, so a failed transfer never passes for a fast
// one.
bool download(const std::string& url)
{
    std::string command = "curl -s -w '%{size_download}\\n'";
    for (int i = 0; i < kDownloadsPerCall; ++i)
        command += " -o /dev/null " + url;
    command += " | awk '{ sum += $1 } END { exit sum != " + std::to_string(kDownloadsPerCall * kFileBytes) + " }'";
    return std::system(command.c_str()) == 0;
}

bool StartPython(const std::string& folder)
{
    python = fork();
    if (python == 0) {
        // Its request log would run through the benchmark's output.
        (void)!freopen("/dev/null", "w", stderr);
        execlp("python3", "python3", "-m", "http.server", "8081", "--bind", "127.0.0.1", "--directory", folder.c_str(),
               static_cast<char*>(nullptr));
        _exit(127);
    }
    for (int i = 0; i < 600; ++i) {
        if (std::system("curl -s -o /dev/null http://127.0.0.1:8081/") == 0)
            return true;
        usleep(50 * 1000);
    }
    std::fprintf(stderr, "bench_http_download: python3 -m http.server did not answer\n");
    return false;
}

void StopPython()
{
    if (python <= 0)
        return;
    (void)kill(python, SIGTERM);
    while (waitpid(python, nullptr, 0) < 0 && errno == EINTR) { }
    python = -1;
}

void BM_DownloadBesidePythonServer(benchmark::State& state)
{
    QvBench::MeasureRatio(
        state, "http_download_vs_python_http_server", "<=1.1",
        [&] {
            if (!download(kRegisterUrl))
                state.SkipWithError("the register's server did not serve the whole file");
        },
        [&] {
            if (!download(kPythonUrl))
                state.SkipWithError("python's server did not serve the whole file");
        });
}
BENCHMARK(BM_DownloadBesidePythonServer)->Unit(benchmark::kMillisecond)->MinTime(QvBench::MinTime(2.0));

}  // namespace

int main(int argc, char** argv)
{
    if (unshare(CLONE_NEWNET) != 0 || !run("ip link set lo up")) {
        std::fprintf(stderr, "bench_http_download: needs a network namespace of its own (run as root)\n");
        return 1;
    }
    QvBench::StartClearedRecords();
    const std::string folder = std::string(std::getenv("QV_ROOT")) + "/home/user/Export";
    int rc = 1;
    if (run("mkdir -p " + folder)
        && run("head -c " + std::to_string(kFileBytes) + " /dev/urandom > " + folder + "/" + kFileName)
        && http_start() == 0 && StartPython(folder))
        rc = QvBench::RunAndReport(argc, argv);
    StopPython();
    (void)http_shutdown();
    return rc;
}
