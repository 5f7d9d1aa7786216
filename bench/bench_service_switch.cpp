// Switching a service off, beside the one field write it is made of many of.
//
// service_off_tank_inventory_vs_field_write: the tank-inventory service
// switched off with twelve configured tanks, each with its four inventory
// triggers set. The switch walks the port table and the analog ports, then
// every tank and trigger through their selections, writing each setting
// through the field layer (with its change-log line where the value changes)
// and committing the system record once per tank, once per trigger and once
// for the number of tanks: 61 commits of the largest record, and some 370
// field writes. Before each switch the tanks are configured again in memory,
// so that every write is a real change. The baseline is one write of a
// setting of the same record through the field layer, with its commit and its
// change-log line. The switch is a set-up action a technician waits for; it
// should cost about as much as the commits it makes, hence a goal near the
// commit count.
//
// The records live in a scratch root, rebuilt from their defaults once.
#include "bench/bench_ratio.h"
#include "bench/field_records_support.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "fields/access/field_access.h"
#include "fields/access/pseudo_port_service_accessors.h"
#include "fields/records/persistent_records.h"

namespace {

constexpr uint16_t DayBrightness = 32756;  // a byte of the system record, logged
constexpr uint16_t ServiceIXField = 32733;
constexpr uint16_t ServiceActivated = 32736;
constexpr uint8_t Off = 1;

bool Failed = false;

void Fail(benchmark::State& state, const std::string& what)
{
    std::fprintf(stderr, "bench_service_switch: %s\n", what.c_str());
    Failed = true;
    state.SkipWithError(what.c_str());
}

// Twelve tanks as a technician leaves them, in memory only: the switch
// commits them as it clears them.
void ConfigureTanks()
{
    std::lock_guard lock(DBmutex);
    SystemDataRW.numTanks = 12;
    SystemDataRW.inventoryDecimals = 2;
    for (TankDefinitionStructure& tank : SystemDataRW.Tank) {
        tank.fixedCapacity = tank.maxCapacity = 1000000;
        tank.dataPresentation = 1;
        tank.inputMethod = 1;
        tank.analogIX = 3;
        tank.lowLevelInventory = 100;
        tank.highLevelInventory = 900;
        for (TriggerDefinitionStructure& trigger : tank.Trigger) {
            trigger.activate = 1;
            trigger.threshold = 12.5;
            trigger.action = 2;
        }
    }
}

void BM_ServiceOff(benchmark::State& state)
{
    QvBench::StartClearedRecords();
    uint16_t service = TankInventoryService;
    if (SetFieldValue(ServiceIXField, &service, false, false) != fieldrc::Ok) {
        Fail(state, "the tank-inventory service cannot be selected");
        return;
    }
    ConfigureTanks();
    uint8_t off = Off;
    if (SetFieldValue(ServiceActivated, &off, true, false) != fieldrc::Ok || SystemDataRW.numTanks != 0) {
        Fail(state, "switching tank inventory off failed or left tanks configured");
        return;
    }
    uint8_t brightness = 0;
    QvBench::MeasureRatio(
        state, "service_off_tank_inventory_vs_field_write", "<=120",
        [&] {
            ConfigureTanks();
            benchmark::DoNotOptimize(SetFieldValue(ServiceActivated, &off, true, false));
        },
        [&] {
            brightness = brightness == 40 ? 60 : 40;
            benchmark::DoNotOptimize(SetFieldValue(DayBrightness, &brightness, true, false));
        });
}
BENCHMARK(BM_ServiceOff)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    const int rc = QvBench::RunAndReport(argc, argv);
    return Failed ? 1 : rc;
}
