// The GUI logic tests' rig (tests/gui/global/gui_rig.h), per case, beside
// reading the record image once:
//
// BM_RigCase (gui_rig_case_vs_image_read): one case's set-up and tear-down
// with nothing in between: a fresh root copied from the process's cleared
// records, the image read there, the message log opened, the headless
// harness with the real root, the device and global objects made and one
// pass run; then all of it dropped and the root removed. Beside it, the
// start-up load of the same image (ReadActiveDataStructures) from the
// process's root. About 70 screens' tests run on the rig, many cases each;
// the goal keeps a case's own cost a small multiple of the load every
// register start makes.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/bench_ratio.h"
#include "fields/records/persistent_records.h"
#include "platform/root_prefix.h"
#include "tests/gui/global/gui_rig_records.h"

namespace {

void BM_RigCase(benchmark::State& state)
{
    const std::string& root = guitest::TemplateRoot();
    int32_t views = 0;
    QvBench::MeasureRatio(
        state, "gui_rig_case_vs_image_read", "<=20",
        [&] {
            guitest::RigRecords records;
            std::unique_ptr<GuiTest::Harness> harness = guitest::StartRigGui();
            views = harness->Root().CountViews();
        },
        [&] {
            setenv("QV_ROOT", root.c_str(), 1);
            qv_root_reload();
            benchmark::DoNotOptimize(ReadActiveDataStructures());
            unsetenv("QV_ROOT");
            qv_root_reload();
        });
    if (views < 1)
        state.SkipWithError("the rig's GUI had no ready screen");
}
BENCHMARK(BM_RigCase)->Unit(benchmark::kMillisecond)->Iterations(QvBench::Iterations(40));

}  // namespace

int main(int argc, char** argv)
{
    setenv("QV_SOURCE_DIR", QV_SOURCE_DIR_PATH, 0);
    setenv("QV_BINARY_DIR", QV_BINARY_DIR_PATH, 0);
    return QvBench::RunAndReport(argc, argv);
}
