// The port and service accessors of the GUI's global object on the GUI logic
// tests' rig (tests/gui/global/gui_rig_records.h: cleared records in a root
// of the process's own, the device and global objects over the register's
// field layer), each beside the plain native field reads that make up its
// work:
//
// BM_ReadPortParams (read_port_params_vs_native_reads): one port read into
// the field objects (the port's selection, its service read and selected,
// seven fields read) beside ten reads of a plain field through the native
// reader. The port pages read a port whenever a row is chosen.
//
// BM_ActiveServices (active_services_vs_native_reads): one service picker's
// list over the 16 services (2-16 examined, each selected and its activation
// and type read; every one activated and offered) beside 45 native reads.
// The pickers' drop-down pages build it each time they open.
//
// The selections are writes through the GUI (checked, converted, their
// observers told), the reads make and escape texts and result objects: in the
// Debug build a port read measured 25 to 46 times its ten native reads and a
// picker's list 3 to 14 times its 45. The goals leave room for a busy
// machine and catch a regression of the order of a second pass over the
// services or a refresh that notifies every widget.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

#include "bench/bench_ratio.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/field_text_natives.h"
#include "gui/global/lr_global.h"
#include "tests/gui/global/gui_rig_records.h"

namespace {

constexpr uint16_t kPlainField = 32756;  // the day brightness: a stored byte
constexpr int32_t kSerialServices = 32774;

// The rig's records and GUI, booted so that reads reach the natives; every
// service 2-16 activated and of every kind.
struct Rig {
    Rig()
    {
        for (int s = 2; s <= 16; ++s) {
            if (EWSetQVRFieldValue(QVRF_ServiceIX, std::to_string(s).c_str()) != 0)
                ok = false;
            std::lock_guard lock(DBmutex);
            Service.type = 0x1F;
            Service.activated = 0;
            if (UpdateService() != 0)
                ok = false;
        }
        guitest::RigRecords::ResetSelections();
        harness = guitest::StartRigGui();
        device = EwGetAutoObject<Application::DeviceClass>();
        global = EwGetAutoObject<Application::LRGlobal>();
        ok = guitest::LoadRigFields(*harness) && ok;
    }
    void NativeReads(int n)
    {
        char text[65];
        for (int i = 0; i < n; ++i)
            benchmark::DoNotOptimize(EWGetQVRFieldValue(kPlainField, text, 64));
    }

    // Declared first, so that it goes after the GUI.
    guitest::RigRecords records;
    bool ok = true;
    std::unique_ptr<GuiTest::Harness> harness;
    Application::DeviceClass* device = nullptr;
    Application::LRGlobal* global = nullptr;
};

void BM_ReadPortParams(benchmark::State& state)
{
    Rig rig;
    if (!rig.ok) {
        state.SkipWithError("the rig did not come up");
        return;
    }
    QvBench::MeasureRatio(
        state, "read_port_params_vs_native_reads", "<=80", [&] { rig.global->ReadPortParams(u"1"); },
        [&] { rig.NativeReads(10); }, 20);
    if (rig.global->GetQVRField(QVRF_ServiceName)->FieldValue != u"QVP")
        state.SkipWithError("port 1's service was not read");
}
BENCHMARK(BM_ReadPortParams)->Unit(benchmark::kMicrosecond)->Iterations(QvBench::Iterations(500));

void BM_ActiveServices(benchmark::State& state)
{
    Rig rig;
    if (!rig.ok) {
        state.SkipWithError("the rig did not come up");
        return;
    }
    int32_t count = 0;
    QvBench::MeasureRatio(
        state, "active_services_vs_native_reads", "<=35",
        [&] { count = rig.global->GetActiveServicesArray(kSerialServices); }, [&] { rig.NativeReads(45); }, 5);
    if (count != 16)
        state.SkipWithError("not every service was offered");
}
BENCHMARK(BM_ActiveServices)->Unit(benchmark::kMicrosecond)->Iterations(QvBench::Iterations(500));

}  // namespace

int main(int argc, char** argv)
{
    setenv("QV_SOURCE_DIR", QV_SOURCE_DIR_PATH, 0);
    setenv("QV_BINARY_DIR", QV_BINARY_DIR_PATH, 0);
    return QvBench::RunAndReport(argc, argv);
}
