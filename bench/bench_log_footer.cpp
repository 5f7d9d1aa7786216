// A poll pass of a log setup page with its drive footer, and the drive walk
// behind it, beside the file system work the walk cannot avoid:
//
// BM_LogFooterPoll (log_footer_poll_vs_30ms_period): the rig's GUI (the
// device and global objects over the real field layer, gui_rig_records.h)
// with the seal closed and the data-log setup page (77) open, its footer
// and the five log folders' sizes followed. The five log folders of the
// rig's root (a temporary folder of its own) hold 10000 files each. Each
// iteration is one pass of the device's field timer (it shows the figures
// of the last drive walk that ended and starts the next one as a worker
// job, then the status words) and the GUI passes until one draws nothing
// more, set beside the timer's 30 ms period; the passes come at the
// timer's pace, so the walks end between them and the passes that show
// their figures are among those timed.
//
// BM_LogFooterWalk (log_footer_walk_vs_readdir_stat): one drive walk as the
// poll starts it (the drive figures from statvfs and the five folder sizes,
// on the worker's thread), from its start until its figures can be taken,
// beside the same five folders read with readdir and every entry's size
// taken with stat, as a plain walk would.
//
// Ratios reported:
// - log_footer_poll_vs_30ms_period: the pass ran the walk itself once, and
//   took 4.2 to 6.8 periods here in the Debug build (the walk of 50000 files
//   alone takes several periods, more on the board) while a page with the
//   footer was on top. With the walk a worker job the pass is some 0.2 ms
//   here in the Release build (0.007 of the period). The goal (<= 1): the
//   pass fits its period.
// - log_footer_walk_vs_readdir_stat: measured near 0.8 here (the walk stats
//   each entry relative to the open folder and passes over sub-folders
//   without a stat). The goal (<= 1.5) leaves the job's own work (its
//   thread, the texts) a small part of the walk.
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "bench/bench_ratio.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/bridge/worker_jobs.h"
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

// The rig with the five folders filled, booted with the data-log setup page
// on top; false (the benchmark ended with an error) when it could not be.
bool OpenPage(guitest::BootedRigGui& rig, benchmark::State& state)
{
    if (!prepare_folders(rig.records)) {
        state.SkipWithError("the log folders could not be filled");
        return false;
    }
    rig.CloseSeal();
    if (!rig.Start()) {
        state.SkipWithError("the rig's GUI did not load its fields");
        return false;
    }
    Application::LRGlobal* global = rig.global;
    XPtr<Core::Group> screen = Application::ScreenTable::New(No::LogSetupScreen0);
    if (!screen || !global->LoadNewScreen(global->GetRootScreen(), screen.get())) {
        state.SkipWithError("the page could not be opened");
        return false;
    }
    rig.harness->RunPasses(6);
    if (rig.harness->Root().GetModalGroup() != screen.get()) {
        state.SkipWithError("the page is not on top");
        return false;
    }
    return true;
}

// Polls, as the device's timer would, until the figures shown are the
// walk's; false after a generous deadline.
bool PollUntilShown(guitest::BootedRigGui& rig, const std::string& transactions)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        rig.device->onFieldUpdateTimer(nullptr);
        (void)rig.DrawUntilStill(kMostPasses);
        if (EwStringToUtf8(rig.global->GetQVRField(kTransDirSize)->FieldValue) == transactions)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

void BM_LogFooterPoll(benchmark::State& state)
{
    guitest::BootedRigGui rig;
    if (!OpenPage(rig, state))
        return;
    const std::string transactions = std::to_string(readdir_and_stat(rig.records, "/root/Trans_Log"));
    // The passes come at the timer's pace, so that the walks they start end
    // between them and the passes that show their figures are timed too.
    double passNs = 0;
    auto next = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::this_thread::sleep_until(next);
        const auto start = std::chrono::steady_clock::now();
        next = start + std::chrono::nanoseconds(int64_t(kPollPeriodNs));
        rig.device->onFieldUpdateTimer(nullptr);
        (void)rig.DrawUntilStill(kMostPasses);
        passNs += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    }
    const double share = passNs / double(state.iterations()) / kPollPeriodNs;
    state.counters["share_of_30ms"] = share;
    QvBench::RecordRatio("log_footer_poll_vs_30ms_period", share, "<=1", state.iterations());
    if (!PollUntilShown(rig, transactions))
        state.SkipWithError("the polls did not show the transaction folder's size");
}
BENCHMARK(BM_LogFooterPoll)->Unit(benchmark::kMillisecond)->Iterations(QvBench::Iterations(60));

void BM_LogFooterWalk(benchmark::State& state)
{
    guitest::BootedRigGui rig;
    if (!OpenPage(rig, state))
        return;
    const std::string transactions = std::to_string(readdir_and_stat(rig.records, "/root/Trans_Log"));
    // The page's own walks end first: from here on only the timed ones run.
    if (!PollUntilShown(rig, transactions)) {
        state.SkipWithError("the polls did not show the transaction folder's size");
        return;
    }
    DriveWalkFigures figures{};
    const char* folders[std::size(kFolders)];
    for (size_t i = 0; i < std::size(kFolders); ++i)
        folders[i] = kFolders[i];
    bool walked = true;
    int64_t plain = 0;
    QvBench::MeasureRatio(
        state, "log_footer_walk_vs_readdir_stat", "<=1.5",
        [&] {
            // A walk of the page's may still be running: it ends first.
            while (!EWStartDriveWalk(true, folders, uint32_t(std::size(kFolders))))
                std::this_thread::yield();
            while (!EWTakeDriveWalk(&figures))
                std::this_thread::yield();
            walked = walked && figures.disk && figures.folders == std::size(kFolders);
        },
        [&] {
            for (const char* folder : kFolders)
                plain += readdir_and_stat(rig.records, folder);
            benchmark::DoNotOptimize(plain);
        });
    if (!walked || std::string(figures.sizes[1]) != transactions)
        state.SkipWithError("a walk did not give the folders' sizes");
}
BENCHMARK(BM_LogFooterWalk)->Unit(benchmark::kMillisecond)->Iterations(QvBench::Iterations(30));

}  // namespace

int main(int argc, char** argv)
{
    setenv("QV_SOURCE_DIR", QV_SOURCE_DIR_PATH, 0);
    setenv("QV_BINARY_DIR", QV_BINARY_DIR_PATH, 0);
    return QvBench::RunAndReport(argc, argv);
}
