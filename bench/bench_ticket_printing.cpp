// A long delivery ticket printed by the printer driver against the printer
// simulator pacing its line at wire speed, at 9600, 19200, 57600 and 115200
// baud:
//
// BM_LongTicket/BAUD (long_ticket_vs_wire_BAUD): the time from queueing an
// original of 82 full lines to the end of its job, beside the time its bytes
// take on the wire (bytes x 10 / baud, every byte the simulator received,
// the status queries included). The driver asks for the printer's status
// before every line and waits after every write for the bytes to leave plus
// 10 ms, so each line costs two such margins on top of its wire time: the
// first ratio shows what that costs at each rate, the second
// (long_ticket_vs_wire_and_margins_BAUD) sets the time beside the wire time
// with those margins added, what the line and the driver's pacing allow.
//
// The program takes an IPC namespace of its own (the driver's queues have
// fixed names) and a sandbox root; the register's records are cleared in it
// and the ticket is placed in the delivery-ticket print buffer directly. A
// job that does not end, or that ends with a printer error, ends the program
// with status 1: no figure comes from a failed run.
#include "delivery/printing/printer_driver.h"
#include "fields/access/field_access.h"
#include "fields/access/pseudo_port_service_accessors.h"
#include "fields/access/record_reset.h"
#include "fields/access/upper_layer_calls.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"

#include "bench/bench_ratio.h"
#include "bench/board_bench_support.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kDeadline = std::chrono::seconds(120);
constexpr uint8_t kEpsonOldFontA = 2;
constexpr uint8_t kNo = 1;
constexpr uint16_t kPrinterType = 56;
constexpr uint16_t kDisplayPrinterIcon = 391;
constexpr std::size_t kLines = 82;

pid_t SimPid = -1;
bool Failed = false;
std::string Failure;

void Fail(const std::string& why)
{
    Failed = true;
    Failure = why;
}

std::string SimCommand(const std::string& line) { return QvBench::SimulatorCommand("/var/run/printer_sim.sock", line); }

bool StartPrinterSim(unsigned baud)
{
    SimPid = QvBench::StartSimulator("sim/printer/printer_sim",
                                     {"--device", "/dev/ttyUSB0", "--pace", "--baud", std::to_string(baud)},
                                     [] { return SimCommand("ping") == "ok"; });
    return SimPid > 0;
}

void StopPrinterSim() { QvBench::StopSimulator(SimPid); }

// The baud option of a rate (the port table's code).
int BaudOption(unsigned baud)
{
    for (int i = 0; i < 7; ++i)
        if (QVPBaudRate[i] == baud)
            return i;
    return -1;
}

bool SetUpRecords()
{
    UpperLayerCalls calls{};
    calls.GetSecurityLevel = [] { return int8_t{4}; };
    SetUpperLayerCalls(calls);
    AccessDBInit();
    (void)ReadActiveDataStructures();
    ClearAll = 0;
    (void)EditQVRReset(false);
    FieldStorage value{};
    value._List = kEpsonOldFontA;
    if (SetFieldValue(kPrinterType, &value, true, false) != 0)
        return false;
    value._List = kNo;
    if (SetFieldValue(kDisplayPrinterIcon, &value, true, false) != 0)
        return false;
    std::lock_guard lock(DBmutex);
    NVSRAM.deliveryTicketStatus = 2;
    NVSRAM.deliveryTicketLine[0] = '\0';
    for (std::size_t i = 0; i < kLines; ++i)
        (void)std::snprintf(NVSRAM.deliveryTicket[i], sizeof NVSRAM.deliveryTicket[i], "LINE %02zu %.26s\r\n", i,
                            "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    return true;
}

bool StartDriver(unsigned baud)
{
    {
        std::lock_guard lock(DBmutex);
        SystemDataRW.Port[0].baud = static_cast<uint8_t>(BaudOption(baud));
        (void)UpdateSystemDataRW();
    }
    return StartPrinterSim(baud) && SetupPrinter() == 0 && PRNInstalled;
}

bool Printing()
{
    std::lock_guard lock(DBmutex);
    return (IOBoardDataRW.registerState & REG_PRINTING) != 0;
}

// One original, queued as delivery control would; its time in seconds, or a
// negative number when it did not end without an error.
double PrintOnce()
{
    {
        std::lock_guard lock(DBmutex);
        IOBoardDataRW.registerState |= REG_PRINTING;
    }
    const auto start = Clock::now();
    if (!QueuePrinterJob(PrinterMessage{1, PRN_JOB_ORIGINAL_TICKET, 0}))
        return -1;
    while (Printing()) {
        if (Clock::now() - start > kDeadline)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return (PRNstatus.load() & PRN_ERRORS) == 0 ? seconds : -1;
}

void BM_LongTicket(benchmark::State& state)
{
    const auto baud = static_cast<unsigned>(state.range(0));
    if (Failed || !StartDriver(baud)) {
        Fail("the driver did not start at " + std::to_string(baud));
        state.SkipWithError("no driver");
        StopPrinterSim();
        return;
    }
    // The job-1 status query at the driver's start is not part of a ticket.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    double printed = 0;
    double wire = 0;
    for (auto _ : state) {
        state.PauseTiming();
        (void)SimCommand("clear");
        state.ResumeTiming();
        const double seconds = PrintOnce();
        state.PauseTiming();
        unsigned long bytes = 0;
        unsigned queries = 0;
        if (seconds < 0 || std::sscanf(SimCommand("count").c_str(), "ok %lu %u", &bytes, &queries) != 2) {
            Fail("the ticket did not print at " + std::to_string(baud));
            state.SkipWithError("not printed");
            break;
        }
        printed += seconds;
        wire += static_cast<double>(bytes) * 10.0 / baud;
        state.counters["bytes"] = static_cast<double>(bytes);
        state.counters["queries"] = queries;
        state.ResumeTiming();
    }
    (void)ShutdownPrinter();
    StopPrinterSim();
    if (Failed || wire <= 0)
        return;
    state.counters["ticket_s"] = printed / state.iterations();
    state.counters["wire_s"] = wire / state.iterations();
    // The driver's own margins (10 ms after the query and 10 ms after the
    // line, for each of the 82 lines) dominate at the high rates; the second
    // ratio sets the time beside the wire time plus those margins.
    const double margins = 2 * 0.010 * kLines * state.iterations();
    QvBench::RecordRatio("long_ticket_vs_wire_" + std::to_string(baud), printed / wire, "<=9", state.iterations());
    QvBench::RecordRatio("long_ticket_vs_wire_and_margins_" + std::to_string(baud), printed / (wire + margins),
                         "<=1.25", state.iterations());
}
BENCHMARK(BM_LongTicket)
    ->Arg(9600)
    ->Arg(19200)
    ->Arg(57600)
    ->Arg(115200)
    ->Iterations(QvBench::Iterations(3))
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    const char* program = "bench_ticket_printing";
    if (!QvBench::OwnIpcNamespace(program) || !QvBench::MakeSandboxRoot(program))
        return 1;
    int rc = 1;
    if (SetUpRecords()) {
        rc = QvBench::RunAndReport(argc, argv);
        if (Failed) {
            std::fprintf(stderr, "%s: %s\n", program, Failure.c_str());
            rc = 1;
        }
    } else {
        std::fprintf(stderr, "%s: the records were not set up\n", program);
    }
    QvBench::RemoveSandboxRoot();
    return rc;
}
