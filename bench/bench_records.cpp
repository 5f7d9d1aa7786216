// The costs of the record layer, each beside the plain operation of the same
// size, timed in the same loop:
// - record_commit_vs_two_copies: a commit of the largest record
//   (SystemDataRW, every tank, port, log and text setting) beside the two
//   memcpy of it that a commit makes (shadow and persistent copy). The rest
//   of a commit is the record CRC over the record.
// - image_save_ramdisk_vs_plain_write: a save of the record image to the
//   RAM disk beside one plain write of 144924 bytes there.
// - image_save_flash_vs_plain_writes: a save to flash, which first saves to
//   the RAM disk, beside a plain write to the RAM disk and a plain write and
//   fsync to flash. The save also syncs the folder after each of its three
//   renames, so that a power loss never leaves it without a complete image;
//   that is most of the difference.
//
// The RAM disk is a tmpfs folder (/dev/shm) as on the board; flash is a
// folder on the disk that holds /tmp.
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/bench_ratio.h"

#include "fields/access/record_reset.h"
#include "fields/records/persistent_records.h"
#include "platform/root_prefix.h"

namespace {

// A root tree for the run, removed at exit.
class BenchRoot {
public:
    BenchRoot()
    {
        char rootTemplate[] = "/tmp/qvbench.XXXXXX";
        char ramTemplate[] = "/dev/shm/qvbench.XXXXXX";
        if (mkdtemp(rootTemplate) == nullptr)
            std::abort();
        root_ = rootTemplate;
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

// The two copies a commit makes, live record to shadow to persistent copy.
void CopyTwice(const SystemDataRWStructure& live)
{
    static SystemDataRWStructure shadow, copy;
    std::memcpy(&shadow, &live, sizeof shadow);
    std::memcpy(&copy, &shadow, sizeof copy);
    benchmark::DoNotOptimize(&copy);
    benchmark::ClobberMemory();
}

void BM_CommitSystemDataRW(benchmark::State& state)
{
    bench_root();
    int32_t n = 0;
    QvBench::MeasureRatio(
        state, "record_commit_vs_two_copies", "<=10",
        [&] {
            std::lock_guard lock(DBmutex);
            SystemDataRW.saleNumber = ++n;  // a real change: the CRC moves
            benchmark::DoNotOptimize(UpdateSystemDataRW());
        },
        [] { CopyTwice(SystemDataRW); });
}
BENCHMARK(BM_CommitSystemDataRW)->Unit(benchmark::kMicrosecond);

// A plain write of the image's size to one file, optionally synced.
void PlainWrite(const char* logicalDir, bool sync)
{
    static const std::vector<uint8_t> data(QVRKX_CAL_FILE_SIZE, 0x5A);
    const std::string path = qv_path(std::string(logicalDir) + "/plain.bin");
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    benchmark::DoNotOptimize(::write(fd, data.data(), data.size()));
    if (sync)
        (void)::fsync(fd);
    ::close(fd);
}

void BM_SaveImageRamDisk(benchmark::State& state)
{
    bench_root();
    QvBench::MeasureRatio(
        state, "image_save_ramdisk_vs_plain_write", "<=4", [] { WriteCalibrationData(1); },
        [] { PlainWrite("/mnt/ramdisk", false); });
}
BENCHMARK(BM_SaveImageRamDisk)->Unit(benchmark::kMicrosecond);

void BM_SaveImageFlash(benchmark::State& state)
{
    bench_root();
    QvBench::MeasureRatio(
        state, "image_save_flash_vs_plain_writes", "<=5", [] { WriteCalibrationData(0); },
        [] {
            PlainWrite("/mnt/ramdisk", false);
            PlainWrite("/var/ramdisk-backup", true);
        });
}
BENCHMARK(BM_SaveImageFlash)->Unit(benchmark::kMillisecond);

}  // namespace
