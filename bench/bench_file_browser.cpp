// The upgrade file browser's listing, beside reading the same folder:
//
// BM_FileBrowserListing (file_browser_listing_vs_readdir): the rig's GUI
// (gui_rig_records.h) and an import folder of 300 packages. Each iteration
// of the subject lists the folder as the browser does while it is made
// (Screens::FileBrowserDialog::InitSlot): the native listing (the check of
// the boot device, one shell step; the scan with its filter, which kicks
// the watchdog at every entry; the names sorted), the 300 names into the
// browser's list of file records and the list's rows told. The baseline
// reads the same folder with opendir and readdir, every name taken as a
// string. The listing runs on the GUI thread while the browser is made, so
// the ratio says what the screen pays beyond the directory read it cannot
// avoid; the shell step of the boot device's check and the watchdog kicks
// are most of it.
#include <benchmark/benchmark.h>

#include <dirent.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "gui/bridge/qvr_field.h"
#include "gui/screens/calibration/update_pages.h"
#include "tests/gui/global/gui_rig_records.h"

namespace {

constexpr int kFiles = 300;

bool prepare_folder(const guitest::RigRecords& records)
{
    const std::string folder = records.at("/home/user/Import");
    std::filesystem::create_directories(folder);
    for (int i = 0; i < kFiles; ++i) {
        std::ofstream file(folder + "/kd7000_1." + std::to_string(1000 + i) + (i % 3 == 0 ? ".tar.gz" : ".deb"));
        file << "package";
        if (!file)
            return false;
    }
    return true;
}

size_t read_folder(const std::string& folder, std::vector<std::string>& names)
{
    names.clear();
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return 0;
    while (const dirent* entry = readdir(dir))
        names.emplace_back(entry->d_name);
    closedir(dir);
    return names.size();
}

void BM_FileBrowserListing(benchmark::State& state)
{
    guitest::RigRecords records;
    if (!prepare_folder(records)) {
        state.SkipWithError("the import folder could not be filled");
        return;
    }
    std::unique_ptr<GuiTest::Harness> harness = guitest::StartRigGui();
    XPtr<Screens::FileBrowserDialog> browser = EwNewObject<Screens::FileBrowserDialog>();
    const std::string folder = records.at("/home/user/Import");
    std::vector<std::string> names;
    names.reserve(kFiles + 2);
    QvBench::MeasureRatio(
        state, "file_browser_listing_vs_readdir", "<=8", [&] { browser->InitSlot(nullptr); },
        [&] { (void)read_folder(folder, names); });
    if (browser->FileNamesList->NoOfItems != kFiles || browser->LR.VerticalList.OnGetNoOfItems() != kFiles)
        state.SkipWithError("the browser did not list every package");
}
BENCHMARK(BM_FileBrowserListing)->Unit(benchmark::kMillisecond)->Iterations(QvBench::Iterations(100));

}  // namespace

int main(int argc, char** argv)
{
    setenv("QV_SOURCE_DIR", QV_SOURCE_DIR_PATH, 0);
    setenv("QV_BINARY_DIR", QV_BINARY_DIR_PATH, 0);
    return QvBench::RunAndReport(argc, argv);
}
