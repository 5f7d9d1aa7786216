// A poll pass of a log setup page with its drive footer, beside the file
// system work it cannot avoid:
//
// BM_LogFooterPoll (log_footer_poll_vs_readdir_stat): the rig's GUI (the
// device and global objects over the real field layer, gui_rig_records.h)
// with the seal closed and the data-log setup page (77) open, its footer
// and the five log folders' sizes followed. The five log folders of the
// rig's root (a temporary folder of its own) hold 10000 files each. Each
// iteration of the subject is one pass of the device's field timer (the
// drive figures from statvfs, the five folder sizes, the status words) and
// the GUI passes until one draws nothing more. Beside it, the same five
// folders read with readdir and every entry's size taken with stat, as a
// plain walk would.
//
// log_footer_poll_vs_30ms_period: the same pass as a share of the timer's
// 30 ms period.
//
// Ratios reported (Debug build, this machine under a load of 1 to 9, eight
// runs):
// - log_footer_poll_vs_readdir_stat: measured 0.74 to 0.83 (a pass some 127
//   to 203 ms beside a walk of some 162 to 275 ms). The pass is cheaper than
//   the plain walk: it stats each entry relative to the open folder and
//   passes over sub-folders without a stat. The goal (<= 1.5) leaves the
//   GUI's own work (texts, comparisons, the status words) a small part of
//   the walk.
// - log_footer_poll_vs_30ms_period: measured 4.2 to 6.8. The walk of 50000
//   files alone takes several periods here (more on the board): while a
//   page with the footer is on top, every pass of the timer is that long.
//   The goal (<= 12) is about twice the worst seen.
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/bench_ratio.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/global/lr_global.h"
#include "gui/screens/logs_wireless/log_pages.h"
#include "tests/gui/global/gui_rig_records.h"

namespace {

namespace No = Application::ScreenNo;

constexpr int kFilesPerFolder = 10000;
constexpr const char* kFolders[] = {"/root/Message_Log", "/root/Trans_Log", "/root/Water_Log", "/root/Smart_Log",
                                    "/root/dP_Log"};
constexpr int32_t kTransDirSize = 32785;
constexpr double kPollPeriodNs = 30e6;
// A pass that finds more to draw after this many is a fault of the page.
constexpr int kMostPasses = 5;

// kFilesPerFolder files of 1 to 64 bytes in each log folder.
bool prepare_folders(const guitest::RigRecords& records)
{
    for (const char* logical : kFolders) {
        const std::string folder = records.at(logical);
        std::filesystem::create_directories(folder);
        for (int i = 0; i < kFilesPerFolder; ++i) {
            const std::string name = folder + "/bench_" + std::to_string(i) + ".log";
            const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0)
                return false;
            const bool sized = ftruncate(fd, off_t(1 + i % 64)) == 0;
            close(fd);
            if (!sized)
                return false;
        }
    }
    return true;
}

// The plain walk: every entry's size by stat on its path, folders left out.
int64_t readdir_and_stat(const guitest::RigRecords& records, const char* logical)
{
    int64_t total = 0;
    const std::string folder = records.at(logical);
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return 0;
    while (const dirent* entry = readdir(dir)) {
        struct stat info { };
        if (stat((folder + "/" + entry->d_name).c_str(), &info) == 0 && !S_ISDIR(info.st_mode))
            total += info.st_size;
    }
    closedir(dir);
    return total;
}

void BM_LogFooterPoll(benchmark::State& state)
{
    guitest::BootedRigGui rig;
    if (!prepare_folders(rig.records)) {
        state.SkipWithError("the log folders could not be filled");
        return;
    }
    rig.CloseSeal();
    if (!rig.Start()) {
        state.SkipWithError("the rig's GUI did not load its fields");
        return;
    }
    Application::LRGlobal* global = rig.global;
    XPtr<Core::Group> screen = Application::ScreenTable::New(No::LogSetupScreen0);
    if (!screen || !global->LoadNewScreen(global->GetRootScreen(), screen.get())) {
        state.SkipWithError("the page could not be opened");
        return;
    }
    rig.harness->RunPasses(6);
    if (rig.harness->Root().GetModalGroup() != screen.get()) {
        state.SkipWithError("the page is not on top");
        return;
    }
    const std::string transactions = std::to_string(readdir_and_stat(rig.records, "/root/Trans_Log"));
    int64_t walked = 0;
    const QvBench::RatioTimes times = QvBench::MeasureRatio(
        state, "log_footer_poll_vs_readdir_stat", "<=1.5",
        [&] {
            rig.device->onFieldUpdateTimer(nullptr);
            (void)rig.DrawUntilStill(kMostPasses);
        },
        [&] {
            for (const char* folder : kFolders)
                walked += readdir_and_stat(rig.records, folder);
            benchmark::DoNotOptimize(walked);
        });
    if (times.subjectNs > 0) {
        state.counters["share_of_30ms"] = times.subjectNs / kPollPeriodNs;
        QvBench::RecordRatio("log_footer_poll_vs_30ms_period", times.subjectNs / kPollPeriodNs, "<=12",
                             state.iterations());
    }
    if (EwStringToUtf8(global->GetQVRField(kTransDirSize)->FieldValue) != transactions)
        state.SkipWithError("the poll did not show the transaction folder's size");
}
BENCHMARK(BM_LogFooterPoll)->Unit(benchmark::kMillisecond)->Iterations(QvBench::Iterations(30));

}  // namespace

int main(int argc, char** argv)
{
    setenv("QV_SOURCE_DIR", QV_SOURCE_DIR_PATH, 0);
    setenv("QV_BINARY_DIR", QV_BINARY_DIR_PATH, 0);
    return QvBench::RunAndReport(argc, argv);
}
