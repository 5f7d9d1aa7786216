// The register's fields as the GUI and the setup screens use them, each
// figure beside the plain operation or the wire time it stands next to:
//
// BM_ComputedRead (field_read_flow_rate_vs_plain,
// field_read_total_price_vs_plain, field_read_mass_vs_plain,
// field_read_analog_live_vs_plain): the GUI re-reads every field it shows
// every 10-30 ms, and the delivery screen shows values the field layer
// computes on each read: the flow rate corrected by the linearisation (4),
// the total price from the quantity, the price and both taxes in fixed-point
// arithmetic (97), the delivered mass through the density and the mass unit
// (287), and the engineering value of a sensor-board 4-20 mA input on its
// port's scaling (344). Each read goes through GetFieldValue,
// timed in the same loop as a read of a stored field (22, the sale number)
// through GetFieldValue too, so the ratio is what the computation adds to the
// catalogue look-up, the lock and the copy that every read pays. A read must
// stay of that order, a ratio of a few: the total price works out the
// delivery's totals twice (once for the subtotal, once for the taxes), hence
// its wider goal. A counter gives the computed read's share of the GUI's
// shortest period.
// BM_DecimalChange (field_decimal_change_vs_wire,
// field_decimal_change_vs_port_hold): the decimal digits (39) changed from 2
// to 3 and back, with sixteen products whose totals the change rescales,
// against the board simulator pacing its bytes at 115200 baud. The change
// sends the board the new decimals, makes every product active in turn (the
// board is told of each), and sends what the totals and the I/O board's
// volumes become, one exchange each; its time is set beside the wire time of
// those exchanges, each request and answer framed as the simulator logged
// them. A poll the polling slips in is counted, but its wire time is not part
// of the change's. The port keeps its transmitter on after each request for
// its bytes / 12 + 4 ms, longer than a short exchange takes at 115200 baud,
// so the second ratio sets the change beside that floor: what the field
// layer and the link add to what the port itself must take.
//
// The program takes an IPC namespace of its own, as the board link's queue
// has a fixed name, and a sandbox root; it starts the simulator on the board
// link's port (/dev/ttymxc3), and the register's board link and polling in
// process; the security level handed down lets the change select every
// product, as a technician's would.
// A simulator that does not come up, a change the board did not take in full
// or a total that did not come back ends the benchmark with an error, and the
// program then exits with status 1: no figure comes from a failed run.
#include "fields/access/field_access.h"
#include "fields/access/pseudo_fields.h"
#include "fields/access/record_reset.h"
#include "fields/access/upper_layer_calls.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "link/protocol/board_link_requests.h"
#include "link/services/board_link_thread.h"
#include "link/services/board_polling.h"
#include "platform/root_prefix.h"

#include "bench/bench_ratio.h"
#include "bench/board_bench_support.h"
#include "bench/board_request_log.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sched.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr uint8_t kIONode = 250;
// The total price of the delivery, with its taxes (no named number yet).
constexpr uint16_t kTotalPrice = 97;
constexpr auto kStateDeadline = 30s;
// The security level of a technician in calibration mode, who may change
// the decimals and select every product.
constexpr int8_t kCalibrationLevel = 3;
// The GUI's shortest re-read period.
constexpr double kGuiPeriodNs = 10e6;
// Nanosecond-sized calls are timed 64 at a time, out of the clock's reach.
constexpr int kBatch = 64;

bool Failed = false;

void Fail(benchmark::State& state, const std::string& what)
{
    std::fprintf(stderr, "bench_field_reads: %s\n", what.c_str());
    Failed = true;
    state.SkipWithError(what.c_str());
}

// ---- Computed reads ------------------------------------------------------

// The quantity the register holds from the board's last poll.
int32_t DeliveredGross()
{
    std::lock_guard lock(DBmutex);
    return CalibrationDataRO.grossQty;
}

// A stored field, read as the GUI reads any field, beside each computed one.
uint8_t PlainRead()
{
    uint8_t value[72];
    const uint8_t rc = GetFieldValue(QVRF_SaleNumber, value, false);
    benchmark::DoNotOptimize(value);
    return rc;
}

void BM_ComputedRead(benchmark::State& state, uint16_t field, const char* ratio, const char* goal)
{
    uint8_t value[72];
    if (GetFieldValue(field, value, false) != fieldrc::Ok || PlainRead() != fieldrc::Ok) {
        Fail(state, "field " + std::to_string(field) + " or the sale number cannot be read");
        return;
    }
    const QvBench::RatioTimes times = QvBench::MeasureRatio(
        state, ratio, goal,
        [&] {
            benchmark::DoNotOptimize(GetFieldValue(field, value, false));
            benchmark::DoNotOptimize(value);
        },
        [] { benchmark::DoNotOptimize(PlainRead()); }, kBatch);
    state.counters["percent_of_10ms"] = 100 * times.subjectNs / kGuiPeriodNs;
}
BENCHMARK_CAPTURE(BM_ComputedRead, FlowRate, QVRF_FlowRate, "field_read_flow_rate_vs_plain", "<=2");
BENCHMARK_CAPTURE(BM_ComputedRead, TotalPrice, kTotalPrice, "field_read_total_price_vs_plain", "<=10");
BENCHMARK_CAPTURE(BM_ComputedRead, Mass, QVRF_Mass, "field_read_mass_vs_plain", "<=4");
BENCHMARK_CAPTURE(BM_ComputedRead, AnalogLive, QVRF_SDXAnalogPortValueLive, "field_read_analog_live_vs_plain", "<=2");

// ---- The simulator -------------------------------------------------------

// The decimal sets among the field sets the simulator logged.
QvBench::RequestLog Log(kIONode, QVRF_DecimalDigits);

// ---- The decimal change --------------------------------------------------

// Each product's gross total, distinct, at two decimals.
int32_t SeedTotal(uint8_t product) { return 1000 + 10 * product; }

// Gives every product but the active one a total the change must rescale, as
// a product's stored records hold it. The active product's totals are the
// board's, polled.
void SeedProducts()
{
    std::lock_guard lock(DBmutex);
    for (uint8_t p = 0; p < NUM_PRODUCTS; ++p) {
        if (p == IOBoardDataRW.activeCalibration)
            continue;
        auto& ro = NVSRAM.CalibrationDataRO[p].record;
        ro.grossTotal = SeedTotal(p);
        ro.Header.crc = CalculateStructCRC(&ro, sizeof ro);
    }
    ReadNVRAMStructures();
}

// Every product but the active one holds its total at these decimals.
bool ProductsAt(uint8_t decimals)
{
    const int32_t scale = decimals == 3 ? 10 : 1;
    std::lock_guard lock(DBmutex);
    for (uint8_t p = 0; p < NUM_PRODUCTS; ++p)
        if (p != IOBoardDataRW.activeCalibration
            && NVSRAM.CalibrationDataRO[p].record.grossTotal != SeedTotal(p) * scale)
            return false;
    return IOBoardDataWM.decimals == decimals;
}

void BM_DecimalChange(benchmark::State& state)
{
    if (!ProductsAt(2)) {
        Fail(state, "the products do not start at two decimals");
        return;
    }
    double totalUs = 0;
    uint8_t decimals = 2;
    QvBench::Exchanges e;
    for (auto _ : state) {
        decimals = decimals == 2 ? 3 : 2;
        // Only what the line carried during the change counts.
        (void)Log.next();
        const auto start = Clock::now();
        const uint8_t rc = SetFieldValue(QVRF_DecimalDigits, &decimals, true, false);
        const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        if (rc != fieldrc::Ok) {
            Fail(state, "the decimal change was refused, rc = " + std::to_string(rc));
            break;
        }
        state.SetIterationTime(us * 1e-6);
        totalUs += us;
        e += Log.next();
        if (!ProductsAt(decimals)) {
            Fail(state, "a product's total was not rescaled to " + std::to_string(decimals) + " decimals");
            break;
        }
    }
    if (state.error_occurred())
        return;
    const double changes = double(state.iterations());
    // Each change sent the decimals once, and every exchange went cleanly.
    if (e.countedSets != state.iterations() || e.faulty != 0) {
        Fail(state,
             "the changes did not reach the board cleanly: " + std::to_string(e.countedSets) + " of "
                 + std::to_string(state.iterations()) + " decimal sets, " + std::to_string(e.faulty)
                 + " faulty requests");
        return;
    }
    const double meanUs = totalUs / changes;
    const double wireUs = e.wireUs / changes;
    state.counters["change_ms"] = meanUs / 1000;
    state.counters["exchanges"] = double(e.count) / changes;
    state.counters["field_sets"] = double(e.fieldSets) / changes;
    state.counters["polls"] = double(e.polls) / changes;
    state.counters["wire_ms"] = wireUs / 1000;
    state.counters["floor_ms"] = e.floorUs / changes / 1000;
    QvBench::RecordRatio("field_decimal_change_vs_wire", meanUs / wireUs, "<=3", state.iterations());
    QvBench::RecordRatio("field_decimal_change_vs_port_hold", meanUs * changes / e.floorUs, "<=1.2",
                         state.iterations());
}
BENCHMARK(BM_DecimalChange)->Iterations(QvBench::Iterations(6))->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- The register's side -------------------------------------------------

// The records as a fresh register has them, with a price with both taxes, a
// density and a linearisation error for the computed fields to work with;
// then the board link thread and the polling, as the register runs them, with
// the board metering a flow so that the delivered quantity is not 0.
bool StartRegister()
{
    // Products are made active, one after the other, at a level that may
    // select them; the rest of the layers above stay as they are.
    UpperLayerCalls calls{};
    calls.GetSecurityLevel = [] { return kCalibrationLevel; };
    SetUpperLayerCalls(calls);
    AccessDBInit();
    (void)ReadActiveDataStructures();
    ClearAll = 0;
    (void)EditQVRReset(false);
    {
        std::lock_guard lock(DBmutex);
        SystemDataWM.numSDXBoards = 0;
        IOBoardDataWM.decimals = 2;
        CalibrationDataWM.kFactor = 100;
        IOBoardDataRW.avgDensity = 0.84;
        IOBoardDataRW.linearError = 0.0125;
        if (UpdateSystemDataWM() || UpdateIOBoardDataWM() || UpdateCalibrationDataWM() || UpdateIOBoardDataRW()) {
            std::fprintf(stderr, "bench_field_reads: the records did not take the settings\n");
            return false;
        }
    }
    double price = 3.459, taxPerUnit = 0.1, percentTax = 7.5;
    if (SetFieldValue(QVRF_PricePerUnit, &price, true, false)
        || SetFieldValue(QVRF_TaxPerUnit, &taxPerUnit, true, false)
        || SetFieldValue(QVRF_PercentTax, &percentTax, true, false)) {
        std::fprintf(stderr, "bench_field_reads: the prices were refused\n");
        return false;
    }
    SetupQVP02IO();
    if (QVP02IOmh == nullptr) {
        std::fprintf(stderr, "bench_field_reads: the board link queue did not open\n");
        return false;
    }
    if (QvBench::BoardSimCommand("flow 1000") != "ok" || QvBench::BoardSimCommand("run") != "ok") {
        std::fprintf(stderr, "bench_field_reads: the simulator does not take its flow\n");
        return false;
    }
    if (const uint8_t rc = StartPollIOBoardsThread()) {
        std::fprintf(stderr, "bench_field_reads: the polling did not start, rc = %u\n", unsigned(rc));
        return false;
    }
    const auto deadline = Clock::now() + kStateDeadline;
    while (!(QVP02IOOnline(kIONode) && DeliveredGross() > 0 && FlowRate != 0)) {
        if (Clock::now() >= deadline) {
            std::fprintf(stderr, "bench_field_reads: the board is not polled\n");
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
    SeedProducts();
    return true;
}

void StopRegister() { (void)ShutdownQVP02IOThread(); }

}  // namespace

int main(int argc, char** argv)
{
    return QvBench::RunWithBoardSim(argc, argv, "bench_field_reads", StartRegister, StopRegister, Failed,
                                    "a read or the decimal change failed");
}
