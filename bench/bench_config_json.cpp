// The JSON save and load of the configuration as the save and load pages run
// them on the GUI thread, for a register with twelve tanks, each with its
// strapping table of 161 points, against the board simulator pacing its
// bytes at 115200 baud. Each is measured as a share of the watchdog credit
// that one step of them may take (5000 ms): the GUI thread, which renews the
// credit otherwise, waits for the whole job.
//
// BM_Save (config_save_of_credit): the full export to the USB stick (a
// folder of the sandbox root that fakebin mount binds at /media/sda1): the
// stick mounted, every setting read, each of the sixteen products selected
// in turn (each selection told to the I/O board), the twelve tanks and their
// tables, the document printed, written and the stick unmounted.
// BM_Load (config_load_of_credit): that file read back without Clear All:
// parsed, every setting written through its setter (the products and the
// tanks selected in turn), the twelve tables stored.
// Counters give the file's size and the milliseconds of one run.
//
// The program takes an IPC namespace of its own, as the board link's queue
// has a fixed name, and a sandbox root; it starts the simulator on the board
// link's port (/dev/ttymxc3) and the register's board link and polling in
// process, at the technician's level (the seal open). A simulator that does
// not come up, or a save or load that fails or leaves out a tank, ends the
// benchmark with an error, and the program then exits with status 1: no
// figure comes from a failed run.
#include "fields/access/field_access.h"
#include "fields/access/record_reset.h"
#include "fields/access/upper_layer_calls.h"
#include "fields/config/configuration_file.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "link/protocol/board_link_requests.h"
#include "link/services/board_link_thread.h"
#include "link/services/board_polling.h"

#include "bench/bench_ratio.h"
#include "bench/board_bench_support.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr uint8_t kIONode = 250;
constexpr uint8_t kStick = 0;
constexpr auto kStateDeadline = 30s;
// The technician's level: the seal open.
constexpr int8_t kCalibrationLevel = 3;
constexpr unsigned kTanks = 12;
constexpr unsigned kStrapPoints = 161;
constexpr uint16_t kTankInventory = 11;
// The watchdog credit one step of the save or load may take.
constexpr double kCreditMs = 5000;
// The share of the credit a whole save or load may take: the GUI shows
// nothing while it runs. A save reads the register and writes a file; a load
// also waits for the board at each product and for the polling stopped and
// started again, and may take up to one step's credit.
constexpr const char* kSaveGoal = "<=0.25";
constexpr const char* kLoadGoal = "<=1";

bool Failed = false;

void Fail(benchmark::State& state, const std::string& what)
{
    std::fprintf(stderr, "bench_config_json: %s\n", what.c_str());
    Failed = true;
    state.SkipWithError(what.c_str());
}

std::string FilePath() { return QvBench::SandboxRoot() + "/dev/sda1/QVRKxConfig/bench.json"; }

// Times one operation per iteration; its mean as a share of the credit.
template <class Operation>
void MeasureShare(benchmark::State& state, const char* ratio, const char* goal, const char* what, Operation&& operation)
{
    double totalMs = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const uint8_t rc = operation();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (rc != 0) {
            Fail(state, std::string("the ") + what + " failed, rc = " + std::to_string(rc));
            return;
        }
        state.SetIterationTime(ms / 1000);
        totalMs += ms;
    }
    const double meanMs = totalMs / double(state.iterations());
    state.counters["ms"] = meanMs;
    state.counters["file_kib"] = double(std::filesystem::file_size(FilePath())) / 1024;
    QvBench::RecordRatio(ratio, meanMs / kCreditMs, goal, state.iterations());
}

void BM_Save(benchmark::State& state)
{
    MeasureShare(state, "config_save_of_credit", kSaveGoal, "save",
                 [] { return SaveJSONConfiguration("bench", 0, kStick); });
    if (state.error_occurred())
        return;
    // Every tank and its table went into the file.
    std::ifstream in(FilePath());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    char last[16];
    std::snprintf(last, sizeof last, "\"Tank%02u\"", kTanks);
    if (text.find(last) == std::string::npos || text.find("\"mA160\"") == std::string::npos)
        Fail(state, "the file holds not every tank with its table");
}
BENCHMARK(BM_Save)->Iterations(QvBench::Iterations(5))->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Load(benchmark::State& state)
{
    if (!std::filesystem::exists(FilePath()) && SaveJSONConfiguration("bench", 0, kStick) != 0) {
        Fail(state, "no file to load");
        return;
    }
    MeasureShare(state, "config_load_of_credit", kLoadGoal, "load", [] {
        char* errors = nullptr;
        const uint8_t rc = LoadJSONConfiguration("bench", kStick, false, &errors);
        if (errors != nullptr)
            std::fprintf(stderr, "bench_config_json: %s\n", errors);
        std::free(errors);
        return rc;
    });
}
BENCHMARK(BM_Load)->Iterations(QvBench::Iterations(5))->UseManualTime()->Unit(benchmark::kMillisecond);

uint8_t Write8(uint16_t field, uint8_t value)
{
    FieldStorage v{};
    v._Byte = value;
    return SetFieldValue(field, &v, true, false);
}

uint8_t Write16(uint16_t field, uint16_t value)
{
    FieldStorage v{};
    v._uInteger = value;
    return SetFieldValue(field, &v, true, false);
}

// The records as a fresh register has them, with the tank inventory on and
// twelve tanks whose tables are filled, the stick plugged in, then the board
// link thread and the polling, as the register runs them.
bool StartRegister()
{
    UpperLayerCalls calls{};
    calls.GetSecurityLevel = [] { return kCalibrationLevel; };
    calls.ShutdownPollIOBoardsThread = ShutdownPollIOBoardsThread;
    calls.StartPollIOBoardsThread = StartPollIOBoardsThread;
    calls.QVP02IOInstalled = &QVP02IOInstalled;
    SetUpperLayerCalls(calls);
    AccessDBInit();
    (void)ReadActiveDataStructures();
    ClearAll = 0;
    (void)EditQVRReset(false);
    uint8_t rc = Write16(QVRF_ServiceIX, kTankInventory);
    if (rc == 0)
        rc = Write8(QVRF_ServiceActivated, 0);
    if (rc == 0)
        rc = Write16(QVRF_ServiceIX, 0);
    FieldStorage tanks{};
    if (rc == 0)
        rc = ValidateFieldString(QVRF_NumberOfTanks, std::to_string(kTanks).c_str(), &tanks);
    if (rc == 0)
        rc = SetFieldValue(QVRF_NumberOfTanks, &tanks, true, false);
    if (rc != 0) {
        std::fprintf(stderr, "bench_config_json: the tanks could not be set up, rc = %u\n", unsigned(rc));
        return false;
    }
    {
        std::lock_guard lock(DBmutex);
        for (unsigned t = 0; t < kTanks; ++t)
            for (unsigned i = 0; i < kStrapPoints; ++i) {
                SystemDataRW.Tank[t].StrapTable[i].qty = 10.5 * i + t;
                SystemDataRW.Tank[t].StrapTable[i].avgCount = 4.0 + 0.1 * i;
            }
        if (UpdateSystemDataRW() != 0) {
            std::fprintf(stderr, "bench_config_json: the strapping tables could not be stored\n");
            return false;
        }
    }
    std::filesystem::create_directories(QvBench::SandboxRoot() + "/dev/sda1");
    SetupQVP02IO();
    if (QVP02IOmh == nullptr) {
        std::fprintf(stderr, "bench_config_json: the board link queue did not open\n");
        return false;
    }
    if (const uint8_t started = StartPollIOBoardsThread()) {
        std::fprintf(stderr, "bench_config_json: the polling did not start, rc = %u\n", unsigned(started));
        return false;
    }
    const auto deadline = Clock::now() + kStateDeadline;
    while (!QVP02IOOnline(kIONode)) {
        if (Clock::now() >= deadline) {
            std::fprintf(stderr, "bench_config_json: the board is not polled\n");
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

void StopRegister()
{
    (void)ShutdownPollIOBoardsThread();
    (void)ShutdownQVP02IOThread();
}

}  // namespace

int main(int argc, char** argv)
{
    return QvBench::RunWithBoardSim(argc, argv, "bench_config_json", StartRegister, StopRegister, Failed,
                                    "the save or the load failed (see above)");
}
