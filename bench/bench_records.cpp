// The costs of the record layer beside the plain operation of the same size:
// a commit of the largest record (SystemDataRW, every tank, port, log and
// text setting) beside two memcpy of it, and one save of the image to the
// RAM disk and to flash beside a plain write (and fsync) of 144924 bytes.
//
// The RAM disk is a tmpfs folder (/dev/shm) as on the board; flash is a
// folder on the disk that holds /tmp.
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include <benchmark/benchmark.h>

#include "persistent_records.h"
#include "qv_path.h"

namespace {

// A root tree for the run, removed at exit.
class BenchRoot {
public:
    BenchRoot()
    {
        char rootTemplate[] = "/tmp/qvbench.XXXXXX";
        char ramTemplate[] = "/dev/shm/qvbench.XXXXXX";
        root_ = mkdtemp(rootTemplate);
        const char* ram = mkdtemp(ramTemplate);
        ram_ = ram ? ram : "";
        run("mkdir -p '" + root_ + "/mnt' '" + root_ + "/var/ramdisk-backup'");
        if (!ram_.empty())
            run("ln -s '" + ram_ + "' '" + root_ + "/mnt/ramdisk'");
        else
            run("mkdir -p '" + root_ + "/mnt/ramdisk'");
        setenv("QV_ROOT", root_.c_str(), 1);
        qv_root_reload();
        (void)ReadActiveDataStructures();
        ClearAll = 0;
        (void)EditQVRReset(false);
        WriteCalibrationData(0);
    }
    ~BenchRoot()
    {
        run("rm -rf '" + root_ + "'");
        if (!ram_.empty())
            run("rm -rf '" + ram_ + "'");
    }

private:
    static void run(const std::string& command) { (void)std::system(command.c_str()); }
    std::string root_, ram_;
};

BenchRoot& bench_root()
{
    static BenchRoot root;
    return root;
}

void BM_CommitSystemDataRW(benchmark::State& state)
{
    bench_root();
    int32_t n = 0;
    for (auto _ : state) {
        std::lock_guard lock(DBmutex);
        SystemDataRW.saleNumber = ++n;  // a real change: the CRC moves
        benchmark::DoNotOptimize(UpdateSystemDataRW());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(sizeof SystemDataRW));
}
BENCHMARK(BM_CommitSystemDataRW);

// The floor under a commit: the two copies it makes (shadow and persistent
// copy), without the CRC.
void BM_MemcpySystemDataRWTwice(benchmark::State& state)
{
    static SystemDataRWStructure shadow, copy;
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::memcpy(&shadow, &SystemDataRW, sizeof shadow));
        benchmark::DoNotOptimize(std::memcpy(&copy, &shadow, sizeof copy));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(sizeof SystemDataRW));
}
BENCHMARK(BM_MemcpySystemDataRWTwice);

void BM_SaveImageRamDisk(benchmark::State& state)
{
    bench_root();
    for (auto _ : state)
        WriteCalibrationData(1);
}
BENCHMARK(BM_SaveImageRamDisk)->Unit(benchmark::kMicrosecond);

void BM_SaveImageFlash(benchmark::State& state)
{
    bench_root();
    for (auto _ : state)
        WriteCalibrationData(0);  // the RAM disk first, then flash
}
BENCHMARK(BM_SaveImageFlash)->Unit(benchmark::kMillisecond);

// A plain write of the same size to one file, optionally synced.
void plain_write(benchmark::State& state, const char* logicalDir, bool sync)
{
    bench_root();
    const std::string path = qv_path(std::string(logicalDir) + "/plain.bin");
    std::vector<uint8_t> data(QVRKX_CAL_FILE_SIZE, 0x5A);
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        benchmark::DoNotOptimize(::write(fd, data.data(), data.size()));
        if (sync)
            (void)::fsync(fd);
        ::close(fd);
    }
}

void BM_PlainWriteRamDisk(benchmark::State& state) { plain_write(state, "/mnt/ramdisk", false); }
BENCHMARK(BM_PlainWriteRamDisk)->Unit(benchmark::kMicrosecond);

void BM_PlainWriteFsyncFlash(benchmark::State& state) { plain_write(state, "/var/ramdisk-backup", true); }
BENCHMARK(BM_PlainWriteFsyncFlash)->Unit(benchmark::kMillisecond);

} // namespace
