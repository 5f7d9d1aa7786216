// The cost of taking the head off the host transaction file, beside the plain
// operation that a record's append is, timed in the same loop:
// - transaction_delete_vs_fsynced_append: the delete of the oldest record of
//   a full queue (200 records) as the host link makes it (open, delete,
//   close: the whole file read, the rest written to a copy that is fsynced
//   and renamed over the file, then the folder fsynced) beside a plain
//   80-byte append with an fsync. The two alternate on the one file, so it
//   stays full; the rename and the folder's fsync make most of the
//   difference, and they are what keeps the queue whole through a power
//   loss.
//
// The file lives in a folder on the disk that holds /tmp, as the export
// folder lives on flash.
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "bench/bench_ratio.h"

#include "link/services/host_transaction_file.h"
#include "platform/root_prefix.h"

namespace {

// A root tree with a full queue, removed at exit.
class BenchRoot {
public:
    BenchRoot()
    {
        char rootTemplate[] = "/tmp/qvbench.XXXXXX";
        if (mkdtemp(rootTemplate) == nullptr)
            std::abort();
        root_ = rootTemplate;
        run("mkdir -p '" + root_ + "/home/user/Export'");
        setenv("QV_ROOT", root_.c_str(), 1);
        qv_root_reload();
        path_ = qv_path(QVRKxTrnFile);
        QVRExTransaction t{};
        for (int32_t n = 1; n <= int32_t(QVRKxTrnMaxRecords); ++n) {
            t.saleNumber = n;
            WriteTransactionRecord(&t);
        }
    }
    ~BenchRoot() { run("rm -rf '" + root_ + "'"); }
    const std::string& path() const { return path_; }

private:
    static void run(const std::string& command) { (void)std::system(command.c_str()); }
    std::string root_, path_;
};

BenchRoot& bench_root()
{
    static BenchRoot root;
    return root;
}

void BM_TransactionDelete(benchmark::State& state)
{
    const std::string& path = bench_root().path();
    QVRExTransaction record{};
    QvBench::MeasureRatio(
        state, "transaction_delete_vs_fsynced_append", "<=5",
        [&] {
            const int fd = ::open(path.c_str(), O_RDWR);
            if (DeleteTransactionRecord(fd) != 0)
                state.SkipWithError("the delete failed");
            ::close(fd);
        },
        [&] {
            const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
            if (::write(fd, &record, sizeof record) != ssize_t(sizeof record) || ::fsync(fd) != 0)
                state.SkipWithError("the append failed");
            ::close(fd);
        });
}
BENCHMARK(BM_TransactionDelete)->Unit(benchmark::kMicrosecond);

}  // namespace
