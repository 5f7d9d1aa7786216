// The storage page's folder sizes (Application::LRGlobal::UpdateDirectorySizes),
// beside the file system work underneath them:
//
// BM_DirectorySizes (directory_sizes_vs_readdir_stat): the five log folders'
// sizes shown on the rig's GUI (gui_rig_records.h), 10,000 files spread over
// the five folders of the sandbox root. Beside it, the same folders read
// with readdir and every entry's size taken with stat. The poller refreshes
// the sizes on every pass while the storage page is shown, so the GUI's own
// work (paths, texts, comparing and telling the fields) must stay a small
// part of the directory walk it cannot avoid.
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/bench_ratio.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/qvr_field.h"
#include "gui/global/lr_global.h"
#include "tests/gui/global/gui_rig_records.h"

namespace {

constexpr int kFiles = 10000;
constexpr const char* kFolders[] = {"/root/Message_Log", "/root/Trans_Log", "/root/Water_Log", "/root/Smart_Log",
                                    "/root/dP_Log"};

// kFiles files of 1 to 64 bytes, spread evenly over the five log folders.
bool prepare_folders(const guitest::RigRecords& records)
{
    for (int i = 0; i < kFiles; ++i) {
        const std::string folder = records.at(kFolders[i % 5]);
        if (i < 5)
            std::filesystem::create_directories(folder);
        std::ofstream file(folder + "/bench_" + std::to_string(i) + ".log");
        file << std::string(size_t(1 + i % 64), 'x');
        if (!file)
            return false;
    }
    return true;
}

// What the folders hold: every entry's size by stat, directories left out.
int64_t readdir_and_stat(const guitest::RigRecords& records)
{
    int64_t total = 0;
    for (const char* logical : kFolders) {
        const std::string folder = records.at(logical);
        DIR* dir = opendir(folder.c_str());
        if (!dir)
            continue;
        while (const dirent* entry = readdir(dir)) {
            struct stat info { };
            if (stat((folder + "/" + entry->d_name).c_str(), &info) == 0 && !S_ISDIR(info.st_mode))
                total += info.st_size;
        }
        closedir(dir);
    }
    return total;
}

void BM_DirectorySizes(benchmark::State& state)
{
    guitest::RigRecords records;
    if (!prepare_folders(records)) {
        state.SkipWithError("the log folders could not be filled");
        return;
    }
    std::unique_ptr<GuiTest::Harness> harness = guitest::StartRigGui();
    Application::LRGlobal* global = EwGetAutoObject<Application::LRGlobal>();
    Application::DeviceClass* device = EwGetAutoObject<Application::DeviceClass>();
    int64_t walked = 0;
    QvBench::MeasureRatio(
        state, "directory_sizes_vs_readdir_stat", "<=1.5",
        [&] {
            // A changed text every time, so that the fields are told as on
            // a page whose folders grow.
            device->EWF_TransDirSize.OnSetFieldValue(XString());
            global->UpdateDirectorySizes();
        },
        [&] { walked = readdir_and_stat(records); });
    int64_t shown = 0;
    for (QVRFields::QVRField* field : {&device->EWF_TransDirSize, &device->EWF_MsgDirSize, &device->EWF_WaterDirSize,
                                       &device->EWF_SmartPumpDirSize, &device->EWF_dPGaugeDirSize})
        shown += std::strtoll(EwStringToUtf8(field->FieldValue).c_str(), nullptr, 10);
    if (shown != walked || walked == 0)
        state.SkipWithError("the sizes shown are not the bytes of the folders");
}
BENCHMARK(BM_DirectorySizes)->Unit(benchmark::kMillisecond)->Iterations(QvBench::Iterations(40));

}  // namespace

int main(int argc, char** argv)
{
    setenv("QV_SOURCE_DIR", QV_SOURCE_DIR_PATH, 0);
    setenv("QV_BINARY_DIR", QV_BINARY_DIR_PATH, 0);
    return QvBench::RunAndReport(argc, argv);
}
