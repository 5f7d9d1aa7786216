// A command-line door to the ticket printer for the checks from outside: one
// start of the register's records in the sandbox root of QV_ROOT, against
// the MariaDB server whose socket lies in that root, with the printer driver
// on the port the records assign it (the printer simulator's line).
//
//   printer_tool SCENARIO...
//
// Each scenario line is a setting (tests/delivery/scenario_settings.h) or
// one of these steps, whose results go to stdout one a line:
//   include FILE           the lines of FILE (beside the scenario) here
//   clear                  Clear All, as a register reset does
//   start | stop           SetupPrinter | ShutdownPrinter, "setup rc N" ...;
//                          a start ends once the printer thread has the
//                          status it asks for as it starts (or its time-out),
//                          so that nothing a later step makes the printer
//                          say is taken for that status
//   startheld MS           SetupPrinter by a caller that holds the field
//                          mutex and keeps it MS ms more, so that the printer
//                          thread's first passes find it busy; it ends as a
//                          start does
//   ticket                 PrintDeliveryTicket, "rc N"
//   reprint                PrintLastDeliveryTicket, "rc N"
//   job ID FORMAT          a raw job on the job queue, "queued 0|1"
//   usertext TEXT          PrintUserText of TEXT ("\xNN" escapes), "rc N"
//   usertextlen N          PrintUserText of N letters, "rc N"
//   shift | calibration    PrintShiftTicket | PrintCalibrationTicket, "rc N"
//   status live|cached     ReadPrinterStatus, "status 0xNN"
//   printlog audit|trans FILE  the log view of FILE (beside the scenario)
//                          open as the screens would leave it, then
//                          PrintLogData, "rc N"
//   resume continue|cancel ResumePrintProcess
//   idle                   waits until no print is queued or printing
//                          (REG_PRINTING and PRNpending clear, no job
//                          running), "idle"
//   until MASK VALUE       waits until PRNstatus & MASK is VALUE
//   show FIELD             field FIELD's text, "field N TEXT"
//   state                  "state PRINTING PENDING PRNstatus PRNpending"
//   device PATH            waits until the logical PATH exists (a line
//                          that returns after a hang-up)
//   replywait [MS]         the least time the driver's status queries wait
//                          for a reply from here on: 0 leaves the register's
//                          own times, for a printer that is not there to
//                          answer late; without MS the run's kReplyFloorMs,
//                          which it starts with
//   reasked                waits until the printer simulator has been asked
//                          once more from here on (a paused line's re-ask)
//   sim COMMAND            a command to the printer simulator's control
//                          socket, its reply printed; after "send", "xon"
//                          and "xoff" it waits until the driver has read
//                          the bytes the printer sent unasked, so that they
//                          reach it before anything the next step does
// A refused setting ends the run with status 2, a wait that times out with 3.
// The image is saved at the end as an orderly shutdown does.
//
// The driver's status queries wait at least kReplyFloorMs for their reply.
// The register gives a ticket's first line and its idle polls 200 ms, a
// printer's own time; the simulator is a program, which a busy machine may
// schedule later than that. A reply that comes after its query gave up is a
// time-out, and then the answer to the next query, and every event after it
// would differ from the golden ones: the run gives the simulator the time it
// needs instead. Each query that is never answered costs the whole wait, so
// a scenario whose printer is silent or gone sets "replywait 0".
#include "tests/delivery/scenario_settings.h"

#include "delivery/field_devices/mass_meter.h"
#include "delivery/logs_exports/log_printouts.h"
#include "delivery/logs_exports/log_views.h"
#include "delivery/printing/printer_driver.h"
#include "delivery/printing/printer_internal.h"
#include "delivery/printing/printer_status.h"
#include "delivery/tickets/calibration_tickets.h"
#include "delivery/tickets/stored_tickets.h"
#include "fields/access/field_access.h"
#include "fields/access/record_reset.h"
#include "fields/access/upper_layer_calls.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "foundation/db/register_database.h"
#include "foundation/log/message_log.h"
#include "platform/root_prefix.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sched.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr uint8_t kFlash = 0;
constexpr uint8_t kRamDisk = 1;
constexpr auto kDeadline = std::chrono::seconds(60);
constexpr int32_t kReplyFloorMs = 10000;

template <typename Done>
bool WaitFor(Done done)
{
    const auto until = std::chrono::steady_clock::now() + kDeadline;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

uint32_t RegisterState()
{
    std::lock_guard lock(DBmutex);
    return IOBoardDataRW.registerState;
}

std::string Unescape(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
            out += static_cast<char>(std::strtoul(text.substr(i + 2, 2).c_str(), nullptr, 16));
            i += 3;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string SimCommand(const std::string& command)
{
    const std::string path = qv_path("/var/run/printer_sim.sock");
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (fd < 0 || path.size() >= sizeof addr.sun_path)
        return "error socket";
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    std::string reply;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        const std::string line = command + "\n";
        if (write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size())) {
            char c;
            while (read(fd, &c, 1) == 1 && c != '\n')
                reply += c;
        }
    }
    close(fd);
    return reply.empty() ? "error no reply" : reply;
}

// The status queries the simulator has been asked since its start or its
// last clear ("count" answers "ok BYTES QUERIES"); -1 when it does not say.
long SimQueries()
{
    std::istringstream reply(SimCommand("count"));
    std::string ok;
    long bytes = -1;
    long queries = -1;
    reply >> ok >> bytes >> queries;
    return ok == "ok" ? queries : -1;
}

// The bytes the driver's input thread ("PrinterInput") has read from the
// printer so far, as the kernel counts its reads; -1 while it does not run.
long long InputThreadBytesRead()
{
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        if (name != "PrinterInput")
            continue;
        std::ifstream io(task.path() / "io");
        std::string key;
        long long value = 0;
        while (io >> key >> value)
            if (key == "rchar:")
                return value;
    }
    return -1;
}

// The bytes a simulator command makes the printer send unasked.
std::size_t UnaskedBytes(const std::string& command)
{
    std::istringstream words(command);
    std::string verb;
    std::string hex;
    words >> verb >> hex;
    if (verb == "send")
        return hex.size() / 2;
    return verb == "xon" || verb == "xoff" ? 1 : 0;
}

// Once the driver is installed, waits until the printer thread has the
// status it asks for as it starts.
bool StartStatusIn()
{
    return !PRNInstalled || WaitFor([] { return (qv_event_peek(&PRNevent) & PRN_EV_STATUS_READY) != 0; });
}

// One step; the run's status (0 go on).
int Run(const std::string& path);

int Step(const std::string& line, const std::string& folder)
{
    std::istringstream words(line);
    std::string what;
    words >> what;
    const std::string rest = scenario::Rest(line, 1);
    if (what == "expect" || what == "simoption") {
        return 0;  // the checker's
    } else if (what == "include") {
        return Run(folder + rest);
    } else if (what == "clear") {
        ClearAll = 0;
        (void)EditQVRReset(false);
    } else if (what == "start" || what == "startheld") {
        {
            std::unique_lock lock(DBmutex, std::defer_lock);
            if (what == "startheld")
                lock.lock();
            const uint8_t rc = SetupPrinter();
            std::printf("setup rc %u installed %d\n", unsigned(rc), PRNInstalled ? 1 : 0);
            if (what == "startheld")
                std::this_thread::sleep_for(std::chrono::milliseconds(std::strtol(rest.c_str(), nullptr, 10)));
        }
        if (!StartStatusIn()) {
            std::printf("no status after the start\n");
            return 3;
        }
    } else if (what == "stop") {
        std::printf("shutdown rc %u\n", unsigned(ShutdownPrinter()));
    } else if (what == "ticket") {
        std::printf("rc %u\n", unsigned(PrintDeliveryTicket()));
    } else if (what == "reprint") {
        std::printf("rc %u\n", unsigned(PrintLastDeliveryTicket()));
    } else if (what == "job") {
        unsigned id = 0;
        unsigned format = 0;
        words >> id >> format;
        std::printf("queued %d\n", QueuePrinterJob(PrinterMessage{uint8_t(format), uint8_t(id), 0}) ? 1 : 0);
    } else if (what == "usertext" || what == "usertextlen") {
        std::string text = Unescape(rest);
        if (what == "usertextlen")
            text.assign(std::strtoul(rest.c_str(), nullptr, 10), 'T');
        std::printf("rc %u\n", unsigned(PrintUserText(text.data(), uint32_t(text.size()), false)));
    } else if (what == "shift") {
        std::printf("rc %u\n", unsigned(PrintShiftTicket()));
    } else if (what == "calibration") {
        std::printf("rc %u\n", unsigned(PrintCalibrationTicket()));
    } else if (what == "status") {
        std::printf("status 0x%02X\n", unsigned(ReadPrinterStatus(rest == "live", false)));
    } else if (what == "printlog") {
        std::string kind;
        std::string file;
        words >> kind >> file;
        static LogScreen screen;
        ScreenDef.logType = kind == "audit" ? LOG_VIEW_AUDIT : LOG_VIEW_TRANSACTION;
        FirstScreen = CurrentScreen = LastScreen = &screen;
        if (LogScreenFD[0] >= 0)
            close(LogScreenFD[0]);
        LogScreenFD[0] = open((folder + file).c_str(), O_RDONLY | O_CLOEXEC);
        std::printf("rc %u\n", unsigned(PrintLogData()));
    } else if (what == "resume") {
        ResumePrintProcess(rest == "continue");
    } else if (what == "idle") {
        // The printer thread ends a delivery ticket's job by clearing
        // REG_PRINTING, then its PRNstatus bit, then the running job: idle
        // is once all three are done.
        if (!WaitFor([] {
                return (RegisterState() & REG_PRINTING) == 0 && PRNpending.load() == 0 && RunningJob.load() == 0;
            })) {
            std::printf("still printing\n");
            return 3;
        }
        std::printf("idle\n");
    } else if (what == "until") {
        unsigned mask = 0;
        unsigned value = 0;
        words >> std::hex >> mask >> value;
        if (!WaitFor([&] { return (PRNstatus.load() & mask) == value; })) {
            std::printf("PRNstatus 0x%02X never matched\n", unsigned(PRNstatus.load()));
            return 3;
        }
    } else if (what == "show") {
        unsigned field = 0;
        words >> field;
        char text[80] = "";
        const uint8_t rc = GetFieldString(uint16_t(field), text, sizeof text);
        std::printf("field %u %s\n", field, rc == 0 ? text : "?");
    } else if (what == "state") {
        const uint32_t state = RegisterState();
        std::printf("state printing %d pending %d PRNstatus 0x%02X PRNpending 0x%02X\n", (state & REG_PRINTING) != 0,
                    (state & REG_TICKET_PENDING) != 0, unsigned(PRNstatus.load()), unsigned(PRNpending.load()));
    } else if (what == "device") {
        const std::string path = qv_path(rest.c_str());
        if (!WaitFor([&] { return access(path.c_str(), F_OK) == 0; })) {
            std::printf("no %s\n", rest.c_str());
            return 3;
        }
    } else if (what == "replywait") {
        PrinterReplyFloorMs =
            rest.empty() ? kReplyFloorMs : static_cast<int32_t>(std::strtol(rest.c_str(), nullptr, 10));
    } else if (what == "reasked") {
        const long asked = SimQueries();
        if (asked < 0 || !WaitFor([&] { return SimQueries() > asked; })) {
            std::printf("the printer was not asked again\n");
            return 3;
        }
    } else if (what == "sim") {
        const std::size_t unasked = UnaskedBytes(rest);
        const long long before = InputThreadBytesRead();
        std::printf("sim %s\n", SimCommand(rest).c_str());
        if (unasked != 0
            && (before < 0 || !WaitFor([&] { return InputThreadBytesRead() >= before + (long long)unasked; }))) {
            std::printf("the driver did not read the bytes sent unasked\n");
            return 3;
        }
    } else {
        std::fprintf(stderr, "unknown step: %s\n", line.c_str());
        return 2;
    }
    std::fflush(stdout);
    return 0;
}

int Run(const std::string& path)
{
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "no scenario %s\n", path.c_str());
        return 2;
    }
    const std::string folder = path.substr(0, path.rfind('/') + 1);
    for (std::string line; std::getline(in, line);) {
        switch (scenario::ApplyLine(line)) {
        case scenario::Setting::Applied: break;
        case scenario::Setting::Refused: return 2;
        case scenario::Setting::NotASetting:
            if (const int status = Step(line, folder))
                return status;
            break;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: printer_tool SCENARIO...\n");
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // The printer's queues have fixed names: an IPC namespace of the run's
    // own (queues of 16 messages, as on the register) keeps them from any
    // other program's, when the tool may make one.
    if (unshare(CLONE_NEWIPC) == 0)
        std::ofstream("/proc/sys/fs/mqueue/msg_max") << 16;
    PrinterReplyFloorMs = kReplyFloorMs;
    UpperLayerCalls calls{};
    calls.GetSecurityLevel = [] { return int8_t{4}; };
    calls.MassMeterConnected = &MassMeterConnected;
    SetUpperLayerCalls(calls);
    AccessDBInit();
    (void)ReadActiveDataStructures();
    message_log_startup();
    if (const uint8_t rc = StartDatabase(DBServer, DBDatabase, DBUser, DBPassword, DBTableCount, DBTable)) {
        std::fprintf(stderr, "StartDatabase rc = %u\n", unsigned(rc));
        return 1;
    }
    int status = 0;
    for (int i = 1; i < argc && status == 0; ++i)
        status = Run(argv[i]);
    (void)ShutdownPrinter();
    (void)StopDatabase();
    WriteCalibrationData(kRamDisk);
    WriteCalibrationData(kFlash);
    message_log_shutdown();
    return status;
}
