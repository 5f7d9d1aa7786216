// The field devices' services against their simulator (sim/fielddev), and the
// analog rules of the register-state pass:
//
// BM_Densitometer (densitometer_cpu_per_poll_vs_period), BM_DigitalDp
// (dp_cpu_per_poll_vs_period), BM_AsciiMassMeter
// (ascii_mass_meter_cpu_per_request_vs_period), BM_ModbusMassMeter
// (modbus_mass_meter_cpu_per_cycle_vs_cycle) and BM_TankGauge
// (tank_gauge_cpu_per_report_vs_period): the CPU time the service's own
// threads (poller and byte reader) spend on one poll, read from their thread
// clocks over some twenty polls counted in the simulator's request log, set
// beside the period they poll at: 500 ms for the densitometer and the dP
// transducer, 250 ms for an ASCII mass-meter request, the wall time of a
// Modbus cycle as it ran, and one gauge report every 100 ms. Each service
// runs alone, on a port of its own, with its simulator; the rest of the
// register is idle, so the share is the service's load on the board's CPU.
//
// BM_AnalogRules (analog_rules_vs_pass_period): the analog rules as the
// register-state pass runs them, for the I/O board's port and the six
// sensor-board ports as water sensors with four armed triggers each (one
// sensor-board port a pass, as the pass takes them in turn), and twelve
// level-sensor tanks with four inventory triggers each: the inventories from
// their currents and the triggers walked, during a delivery that no trigger
// stops. Beside the main loop's 50 ms delay that follows the pass.
//
// The program takes an IPC namespace of its own (the services' queues have
// fixed names) and a sandbox root; the board simulator answers the board
// link (the densitometer's correction factor). A service that does not poll
// ends the program with status 1: no figure comes from a failed run.
#include "delivery/field_devices/analog_inputs.h"
#include "delivery/field_devices/densitometer.h"
#include "delivery/field_devices/differential_pressure.h"
#include "delivery/field_devices/mass_meter.h"
#include "delivery/field_devices/tank_gauge.h"
#include "delivery/field_devices/tank_inventory.h"
#include "fields/access/field_access.h"
#include "fields/access/pseudo_fields.h"
#include "fields/access/record_reset.h"
#include "fields/access/upper_layer_calls.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "foundation/log/message_log.h"
#include "foundation/os/ticks.h"
#include "link/services/board_link_thread.h"
#include "link/services/board_polling.h"
#include "link/services/port_services.h"
#include "platform/root_prefix.h"
#include "tests/delivery/field_devices/fielddev_process.h"

#include "bench/bench_ratio.h"
#include "bench/board_bench_support.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <time.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned kPolls = 20;
constexpr unsigned kPassPeriodMs = 50;
constexpr uint16_t kWaterService = 8;
constexpr uint8_t kLevelSensor = 2;
constexpr uint8_t kTanks = 12;
constexpr unsigned kSensorPorts = 6;

bool Failed = false;

void Fail(benchmark::State& state, const std::string& what)
{
    std::fprintf(stderr, "bench_field_devices: %s\n", what.c_str());
    Failed = true;
    state.SkipWithError(what.c_str());
}

// The CPU time so far of this process's threads with one of these names
// (their thread clocks, read through the kernel's clock id of a thread).
long long ThreadsCpuNs(const std::vector<std::string>& names)
{
    long long total = 0;
    DIR* dir = opendir("/proc/self/task");
    if (dir == nullptr)
        return 0;
    while (const dirent* entry = readdir(dir)) {
        const long tid = std::strtol(entry->d_name, nullptr, 10);
        if (tid <= 0)
            continue;
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string name;
        if (!std::getline(comm, name))
            continue;
        bool wanted = false;
        for (const std::string& n : names)
            wanted = wanted || n == name;
        if (!wanted)
            continue;
        const auto clock = static_cast<clockid_t>((~static_cast<unsigned>(tid) << 3) | 6);
        timespec t{};
        if (clock_gettime(clock, &t) == 0)
            total += static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec;
    }
    closedir(dir);
    return total;
}

// The lines of the simulator's request log that hold `text`.
size_t LogCount(const std::string& name, const std::string& text)
{
    std::ifstream in(qv_path("/var/log/" + name + ".jsonl"));
    size_t n = 0;
    for (std::string line; std::getline(in, line);)
        n += line.find(text) != std::string::npos;
    return n;
}

bool Await(const std::function<bool()>& condition)
{
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (!condition()) {
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The one port entry with `service`, on serial port `port` (type 0) or as a
// USB adapter entry (type 1).
void Assign(unsigned entry, uint16_t service, uint8_t port, uint8_t type)
{
    std::lock_guard lock(DBmutex);
    for (auto& p : SystemDataRW.Port)
        p.serviceIX = 0;
    SystemDataRW.Port[entry] = {service, 0, 250, 0, port, 0, type, 1, {}};
    (void)UpdateSystemDataRW();
    SerialPortShutdownDelay = 65535;
}

struct Service {
    const char* ratio;
    const char* mode;
    const char* device;
    const char* ids;
    unsigned entry;
    uint16_t service;
    uint8_t port;
    uint8_t type;
    std::vector<std::string> threads;
    const char* pollText;  // what each poll's log line holds
    double periodMs;       // 0: the measured wall time of a poll
    void (*setup)();
    void (*shutdown)();
};

// CPU per poll of the service's threads, over kPolls polls after two to warm
// up, beside its period.
void MeasurePolls(benchmark::State& state, const Service& s)
{
    Assign(s.entry, s.service, s.port, s.type);
    auto sim = std::make_unique<devtest::FieldDev>(QvBench::SandboxRoot(), s.mode, s.device, s.mode, s.ids);
    s.setup();
    const auto polls = [&] { return LogCount(s.mode, s.pollText); };
    if (!Await([&] { return polls() >= 2; })) {
        s.shutdown();
        return Fail(state, std::string(s.mode) + ": the service does not poll");
    }
    double cpuNs = 0, wallMs = 0;
    size_t counted = 0;
    for (auto _ : state) {
        const size_t first = polls();
        const long long cpu0 = ThreadsCpuNs(s.threads);
        const auto wall0 = Clock::now();
        if (!Await([&] { return polls() >= first + kPolls; }))
            break;
        counted = polls() - first;
        cpuNs = static_cast<double>(ThreadsCpuNs(s.threads) - cpu0);
        wallMs = std::chrono::duration<double, std::milli>(Clock::now() - wall0).count();
    }
    s.shutdown();
    if (counted == 0)
        return Fail(state, std::string(s.mode) + ": the polls stopped");
    const double perPollNs = cpuNs / static_cast<double>(counted);
    const double periodNs = (s.periodMs > 0 ? s.periodMs : wallMs / static_cast<double>(counted)) * 1e6;
    state.counters["cpu_us_per_poll"] = perPollNs / 1e3;
    state.counters["period_ms"] = periodNs / 1e6;
    QvBench::RecordRatio(s.ratio, perPollNs / periodNs, "<=0.01", static_cast<int64_t>(counted));
}

void BM_Densitometer(benchmark::State& state)
{
    MeasurePolls(state,
                 {"densitometer_cpu_per_poll_vs_period",
                  "densitometer",
                  "/dev/ttyUSB1",
                  "",
                  2,
                  5,
                  1,
                  0,
                  {"Density", "DensityInput"},
                  "\"request\"",
                  500,
                  SetupDensity,
                  ShutdownDensity});
}
BENCHMARK(BM_Densitometer)->Iterations(QvBench::Iterations(1))->Unit(benchmark::kMillisecond);

void BM_DigitalDp(benchmark::State& state)
{
    MeasurePolls(state,
                 {"dp_cpu_per_poll_vs_period",
                  "dp",
                  "/dev/ttyUSB2",
                  "",
                  3,
                  4,
                  2,
                  0,
                  {"dP", "dPInput"},
                  "\"request\"",
                  500,
                  SetupdP,
                  ShutdowndP});
}
BENCHMARK(BM_DigitalDp)->Iterations(QvBench::Iterations(1))->Unit(benchmark::kMillisecond);

void BM_AsciiMassMeter(benchmark::State& state)
{
    MeasurePolls(state,
                 {"ascii_mass_meter_cpu_per_request_vs_period",
                  "ascii",
                  "/dev/ttyUSB3",
                  "1",
                  4,
                  10,
                  3,
                  0,
                  {"MassMeter", "MassMeterInput"},
                  "\"request\"",
                  250,
                  SetupMassMeter,
                  ShutdownMassMeter});
}
BENCHMARK(BM_AsciiMassMeter)->Iterations(QvBench::Iterations(1))->Unit(benchmark::kMillisecond);

void BM_ModbusMassMeter(benchmark::State& state)
{
    // A cycle begins with the read of the status group (0x5000).
    MeasurePolls(state,
                 {"modbus_mass_meter_cpu_per_cycle_vs_cycle",
                  "modbus",
                  "/dev/ttyUSB5",
                  "1",
                  5,
                  10,
                  0,
                  1,
                  {"MassMeter"},
                  "\"address\":20480",
                  0,
                  SetupMassMeter,
                  ShutdownMassMeter});
}
BENCHMARK(BM_ModbusMassMeter)->Iterations(QvBench::Iterations(1))->Unit(benchmark::kMillisecond);

int32_t TankInventory(uint8_t tank)
{
    std::lock_guard lock(DBmutex);
    return SystemDataRW.Tank[tank].inventory;
}

// One report every 100 ms, each with a volume of its own; CPU per report of
// the gauge's reader (and of its reporting-on thread, which has ended).
void BM_TankGauge(benchmark::State& state)
{
    Assign(6, 11, 3, 0);
    {
        std::lock_guard lock(DBmutex);
        SystemDataRW.numTanks = kTanks;
        (void)UpdateSystemDataRW();
    }
    devtest::FieldDev sim(QvBench::SandboxRoot(), "gauge", "/dev/ttyUSB3", "gauge");
    SetupTLF2();
    const std::vector<std::string> threads{"TLF2", "TLF2Input"};
    int volume = 1;
    const auto report = [&] { return sim.command("report T_1 " + std::to_string(volume)).rfind("ok", 0) == 0; };
    if (!report() || !Await([&] { return TankInventory(0) == volume * 1000; })) {
        ShutdownTLF2();
        return Fail(state, "gauge: a report was not taken");
    }
    double cpuNs = 0;
    for (auto _ : state) {
        const long long cpu0 = ThreadsCpuNs(threads);
        auto next = Clock::now();
        for (unsigned i = 0; i < kPolls; ++i) {
            next += std::chrono::milliseconds(100);
            std::this_thread::sleep_until(next);
            ++volume;
            if (!report())
                break;
        }
        if (!Await([&] { return TankInventory(0) == volume * 1000; })) {
            ShutdownTLF2();
            return Fail(state, "gauge: the reports were not taken");
        }
        cpuNs = static_cast<double>(ThreadsCpuNs(threads) - cpu0);
    }
    ShutdownTLF2();
    const double perReportNs = cpuNs / kPolls;
    state.counters["cpu_us_per_report"] = perReportNs / 1e3;
    QvBench::RecordRatio("tank_gauge_cpu_per_report_vs_period", perReportNs / 100e6, "<=0.01", kPolls);
}
BENCHMARK(BM_TankGauge)->Iterations(QvBench::Iterations(1))->Unit(benchmark::kMillisecond);

// Seven water-sensor ports and twelve level-sensor tanks, with their
// triggers armed but out of reach, during a delivery.
void ConfigureAnalogRules()
{
    std::lock_guard lock(DBmutex);
    const auto water = [](AnalogPortDefinitionStructure& port) {
        port.serviceIX = kWaterService;
        port.valueAt4mA = 0;
        port.valueAt20mA = 100;
        port.errorThreshold = 2;
        port.triggerDelay = 1;
        port.actionBelow4mA = 1;
        port.actionAbove20mA = 1;
        std::snprintf(port.name, sizeof port.name, "Water");
        for (TriggerDefinitionStructure& t : port.Trigger)
            t = {90, 2, 2, 1, 0, 0, {}};  // above 90 ppm: end
    };
    water(IOBoardDataWM.AnalogPort);
    for (AnalogPortDefinitionStructure& port : SDXDataWM.AnalogPort)
        water(port);
    IOadc420mAValue = 8.0;
    for (double& mA : SDXadc420mAValue)
        mA = 8.0;
    SystemDataWM.numSDXBoards = 1;
    SystemDataWM.sdxNode[0] = 249;
    SystemDataRW.numTanks = kTanks;
    for (TankDefinitionStructure& tank : SystemDataRW.Tank)
        tank.inputMethod = kLevelSensor;
    IOBoardDataRW.registerState = REG_DELIVERY_ACTIVE;
}

bool BoardLinkOpen = false;

void CloseBoardLink()
{
    if (!BoardLinkOpen)
        return;
    (void)QVP02IOClose(QVP02IOmh);
    (void)ShutdownQVP02IOThread();
    BoardLinkOpen = false;
}

void BM_AnalogRules(benchmark::State& state)
{
    // The currents are the bench's: the board polling would write the
    // simulator's over them.
    CloseBoardLink();
    for (uint8_t tank = 0; tank < kTanks; ++tank)
        if (InitializeGaulixStrapTable(tank, 4.0, 20.0, 0, 1600) != 0)
            return Fail(state, "a strapping table was refused");
    ConfigureAnalogRules();
    {
        std::lock_guard lock(DBmutex);
        for (TankDefinitionStructure& tank : SystemDataRW.Tank)
            for (TriggerDefinitionStructure& t : tank.Trigger)
                t = {10, 1, 1, 1, 0, 0, {}};  // below 10: pause
    }
    double mA = 12.0;
    QvBench::MeasureRatio(
        state, "analog_rules_vs_pass_period", "<=0.01",
        [&] {
            uint32_t io = 0, sdx = 0;
            mA = mA > 12.5 ? 12.0 : mA + 0.01;  // a level that moves
            {
                std::lock_guard lock(DBmutex);
                ProcessAnalogInputs(250, 249, static_cast<uint8_t>(kSensorPorts), &io, &sdx);
                for (uint8_t tank = 0; tank < kTanks; ++tank)
                    UpdateGaulixInventory(tank, mA);
            }
            ProcessInventoryTriggers(&io, &sdx);
        },
        [] { qv_ticks_delay_msec(kPassPeriodMs); });
    std::lock_guard lock(DBmutex);
    if ((IOBoardDataRW.registerState & (REG_END_REQUEST | REG_PAUSE_REQUEST)) != 0)
        Fail(state, "a trigger fired (register state " + std::to_string(IOBoardDataRW.registerState) + ")");
}
BENCHMARK(BM_AnalogRules)->Iterations(QvBench::Iterations(100))->Unit(benchmark::kMillisecond);

// The records as a fresh register has them, the logs open, the board link
// on the simulator.
bool StartRegister()
{
    UpperLayerCalls calls{};
    calls.GetSecurityLevel = [] { return int8_t{1}; };
    calls.MassMeterConnected = &MassMeterConnected;
    calls.NewMassMeterProduct = &NewMassMeterProduct;
    SetUpperLayerCalls(calls);
    message_log_startup();
    water_log_startup();
    dp_log_startup();
    AccessDBInit();
    (void)ReadActiveDataStructures();
    ClearAll = 0;
    (void)EditQVRReset(false);
    {
        std::lock_guard lock(DBmutex);
        SystemDataWM.numSDXBoards = 0;
        IOBoardDataRW.registerState = 0;
        IOBoardDataRW.featureState = 0;
        if (UpdateSystemDataWM() != 0 || UpdateIOBoardDataRW() != 0) {
            std::fprintf(stderr, "bench_field_devices: the records were not committed\n");
            return false;
        }
    }
    SetupQVP02IO();
    if (QVP02IOmh == nullptr || StartPollIOBoardsThread() != 0) {
        std::fprintf(stderr, "bench_field_devices: the board link did not start\n");
        return false;
    }
    BoardLinkOpen = true;
    return true;
}

void StopRegister()
{
    CloseBoardLink();
    dp_log_shutdown();
    water_log_shutdown();
    message_log_shutdown();
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("QV_BINARY_DIR", QV_BINARY_DIR_PATH, 0);
    return QvBench::RunWithBoardSim(argc, argv, "bench_field_devices", StartRegister, StopRegister, Failed,
                                    "a service did not run as measured");
}
