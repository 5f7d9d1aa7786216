// libFuzzer target: the printers' status replies, as the printer driver
// reads them.
//
// The driver's input thread (PrinterInputThread) reads the printer's line,
// a pseudo-terminal in a temporary root opened as the printer port; the
// target asks for the status as the printer thread does (QueryPrinterStatus)
// while a printer stand-in on the other side of the line answers every
// status command it receives with the input's next answer, and stays silent
// once they are used up. An input is
//
//   type and mode byte: printer type (low 3 bits), mass meter connected
//                       (0x08), QR label being printed (0x10)
//   status byte:        the status the query starts from
//   answers:            up to 6, each a length byte (at most 24) and bytes
//
// The printer's reply rules, read apart from the driver, give the status the
// query must return and the commands it must send: one byte for the Epson,
// DataMax and Zebra types (its bits 0 and 1, for the Zebra 1 and 2, are a
// fault, 0x50; a Zebra's bit 0 asks again), six characters for a Blaster (a
// letter and five digits; N asks again, P and R are ready, U is a fault
// 0x50, any other letter 0x40; XON and XOFF are flow control), the QR size
// reply while a label is printed on type 1 (up to 18 bytes to a zero byte,
// good when it begins 37h 36h and ends "0", else 0x40). An answer that is not
// a whole reply is no answer: the query asks once more, then gives 0x60; a
// busy printer is asked four more times, then gives 0x40. An Okidata is
// never asked. Properties:
//   - the status returned has exactly the error field those rules give, and
//     the other bits as they were;
//   - every command sent is the type's status command (1B 76 with a mass
//     meter, the QR size request for a label), once per try;
//   - the Blaster's last reply is kept as its six characters; nothing is
//     read beyond a reply (the address sanitizer watches the reply buffers);
//   - the query leaves no query open, and XOFF as the last flow-control byte
//     set it.
#include "delivery/field_devices/mass_meter.h"
#include "delivery/logs_exports/log_printouts.h"
#include "delivery/printing/printer_driver.h"
#include "delivery/printing/printer_internal.h"
#include "foundation/os/threads.h"
#include "tests/foundation/drivers/pty_peer.h"
#include "tests/fuzz/common/fuzz_support.h"

#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>

// What the driver's start and the delivery code hold for the line protocol
// in the register: the status byte, the event group, the port, the type, the
// mass meter's presence and the log printout a cancelled pause releases.
std::atomic<uint8_t> PRNstatus{0};
qv_event_t PRNevent = [] {
    qv_event_t e{};
    (void)qv_event_init(&e);
    return e;
}();
serial_port_handle_struct* PRNport = nullptr;
std::atomic<uint8_t> PrinterType{kFallbackPrinterType};
bool MassMeterConnected = false;
void EndPrintLog() { }

namespace {

using namespace qvfuzz;

constexpr size_t kMaxAnswers = 6;
constexpr size_t kMaxAnswer = 24;
constexpr int kBusyRetries = 4;
constexpr uint8_t kErrorField = 0x70;
constexpr uint8_t kFault = 0x50;
constexpr uint8_t kNotReady = 0x40;
constexpr uint8_t kNoAnswer = 0x60;
constexpr uint8_t kXON = 0x11;
constexpr uint8_t kXOFF = 0x13;
// A query that gets its answers waits long for them, so a busy machine is
// never taken for a silent printer; one that must time out waits less.
constexpr int32_t kPatientMs = 3000;
constexpr int32_t kTimeoutMs = 100;

// The status commands, as the printers' command sets give them.
const Bytes kEpsonNew{0x1D, 0x72, 0x01};
const Bytes kEpsonOld{0x1B, 0x76, 0x01};
const Bytes kMassMeter{0x1B, 0x76};
const Bytes kQRSize{0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x52, 0x30};
const Bytes kBlasterQuery{'!', 'Q', 'S', '\n'};
const Bytes kZebraQuery{0x1B, 0x68};

constexpr uint8_t kOkidata = 4, kBlaster = 5, kZebra = 6, kEpsonFontA = 1;

// The printer on the other side of the line.
struct Printer {
    std::mutex mutex;
    std::condition_variable changed;
    Bytes command;
    std::deque<Bytes> answers;
    size_t commands = 0;
    size_t strayBytes = 0;
    Bytes pending;
    std::atomic<bool> stop{false};
};

qvtest::PtyPeer* line = nullptr;
Printer* printer = nullptr;
std::thread* printerThread = nullptr;

void serve_printer()
{
    uint8_t buffer[256];
    while (!printer->stop.load()) {
        pollfd p{line->master(), POLLIN, 0};
        if (::poll(&p, 1, 50) != 1 || !(p.revents & POLLIN))
            continue;
        const ssize_t n = ::read(line->master(), buffer, sizeof buffer);
        if (n <= 0)
            continue;
        std::lock_guard lock(printer->mutex);
        printer->pending.insert(printer->pending.end(), buffer, buffer + n);
        const Bytes& command = printer->command;
        while (!printer->pending.empty()) {
            if (command.empty()
                || !std::equal(printer->pending.begin(),
                               printer->pending.begin() + std::min(printer->pending.size(), command.size()),
                               command.begin())) {
                printer->strayBytes += printer->pending.size();
                printer->pending.clear();
                break;
            }
            if (printer->pending.size() < command.size())
                break;
            printer->pending.erase(printer->pending.begin(), printer->pending.begin() + command.size());
            ++printer->commands;
            if (!printer->answers.empty()) {
                write_all(line->master(), printer->answers.front());
                printer->answers.pop_front();
            }
        }
        printer->changed.notify_all();
    }
}

// ---- The reply rules ----

struct Reply {
    bool complete = false;
    bool busy = false;
    uint8_t errors = 0;
    std::string blaster;  // a Blaster's six characters
    Bytes sent;           // what of the answer goes on the line
    std::optional<bool> xoff;
};

Reply read_reply(uint8_t type, bool qr, const Bytes& answer)
{
    Reply r;
    if (type == kBlaster) {
        std::string collected;
        for (const uint8_t c : answer) {
            r.sent.push_back(c);
            if (c == kXON || c == kXOFF) {
                r.xoff = c == kXOFF;
                continue;
            }
            if (!collected.empty() && !std::isdigit(c))
                collected.clear();
            if (collected.empty() && !std::isalpha(c))
                continue;
            collected += static_cast<char>(c);
            if (collected.size() == 6) {
                r.complete = true;
                r.blaster = collected;
                switch (collected[0]) {
                case 'N': r.busy = true; break;
                case 'P':
                case 'R': break;
                case 'U': r.errors = kFault; break;
                default: r.errors = kNotReady; break;
                }
                break;  // the rest of the answer is not part of the reply
            }
        }
        return r;
    }
    if (type == kEpsonFontA && qr) {
        for (const uint8_t c : answer) {
            r.sent.push_back(c);
            if (c == 0 || r.sent.size() == 18) {
                r.complete = true;
                const size_t n = r.sent.size();
                const bool good = c == 0 && n >= 4 && r.sent[0] == 0x37 && r.sent[1] == 0x36 && r.sent[n - 2] == '0';
                r.errors = good ? 0 : kNotReady;
                break;
            }
        }
        return r;
    }
    // One status byte; what follows it is not sent, so that no byte of one
    // answer can reach the next query.
    if (answer.empty())
        return r;
    const uint8_t b = answer[0];
    r.sent = {b};
    r.complete = true;
    if (type == kZebra) {
        r.errors = (b & 0x06) ? kFault : 0;
        r.busy = b & 0x01;
    } else {
        r.errors = (b & 0x03) ? kFault : 0;
    }
    return r;
}

struct Outcome {
    uint8_t status = 0;
    size_t commands = 0;
    bool timesOut = false;
    std::deque<Bytes> sent;  // the answers as they go on the line
    std::optional<std::string> lastBlaster;
    std::optional<bool> xoff;
};

Outcome query(uint8_t type, bool qr, uint8_t status, const std::vector<Bytes>& answers)
{
    Outcome o;
    o.status = status & ~kErrorField;
    if (type == kOkidata)
        return o;  // never asked: it does not answer
    int timeouts = 0, busy = 0;
    size_t next = 0;
    for (;;) {
        o.status &= ~kErrorField;
        ++o.commands;
        std::optional<Reply> r;
        if (next < answers.size())
            r = read_reply(type, qr, answers[next++]);
        if (r) {
            o.sent.push_back(r->sent);
            if (r->xoff)
                o.xoff = r->xoff;
        }
        o.lastBlaster.reset();
        if (!r || !r->complete) {
            o.timesOut = true;
            if (++timeouts == 1)
                continue;
            o.status |= kNoAnswer;
            return o;
        }
        if (type == kBlaster)
            o.lastBlaster = r->blaster;
        if (r->busy) {
            if (busy++ < kBusyRetries)
                continue;
            o.status |= kNotReady;
            return o;
        }
        o.status |= r->errors;
        return o;
    }
}

const Bytes& status_command(uint8_t type, bool massMeter, bool qr)
{
    if (massMeter)
        return kMassMeter;
    if (type == kEpsonFontA && qr)
        return kQRSize;
    switch (type) {
    case kBlaster: return kBlasterQuery;
    case kZebra: return kZebraQuery;
    case 7: return kEpsonOld;
    default: return kEpsonNew;
    }
}

template <typename... Args>
std::string text(const char* format, Args... args)
{
    char out[256];
    std::snprintf(out, sizeof out, format, args...);
    return out;
}

// Asks for the status once with the answers the rules sent; what differs
// from the rules' outcome, or nothing.
std::string run_query(uint8_t type, bool massMeter, bool qr, uint8_t startStatus, const Outcome& want)
{
    PrinterType = type;
    MassMeterConnected = massMeter;
    PrintingQRcode = qr;
    XOFF = false;
    {
        std::lock_guard lock(printer->mutex);
        printer->command = status_command(type, massMeter, qr);
        printer->answers = want.sent;
        printer->commands = 0;
        printer->strayBytes = 0;
        printer->pending.clear();
    }
    const uint8_t status = QueryPrinterStatus(want.timesOut ? kTimeoutMs : kPatientMs, startStatus);
    if (status != want.status)
        return text("type %u%s%s: status %#x, the replies give %#x", type, massMeter ? " (mass meter)" : "",
                    qr ? " (QR label)" : "", status, want.status);
    if (PrinterStatusState.load() != 0)
        return text("the query left state %u", PrinterStatusState.load());
    {
        std::unique_lock lock(printer->mutex);
        printer->changed.wait_for(lock, std::chrono::seconds(5),
                                  [&] { return printer->commands >= want.commands || printer->strayBytes > 0; });
        if (printer->commands != want.commands || printer->strayBytes != 0 || !printer->pending.empty())
            return text("type %u: %zu status commands and %zu stray bytes sent, the replies ask for %zu commands", type,
                        printer->commands, printer->strayBytes, want.commands);
    }
    if (want.lastBlaster && BlasterStatus != *want.lastBlaster)
        return text("the Blaster's reply kept as \"%.7s\", it was \"%s\"", BlasterStatus, want.lastBlaster->c_str());
    if (XOFF.load() != want.xoff.value_or(false))
        return text("XOFF is %d after the replies", XOFF.load());
    return {};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::string root = make_root();
    line = new qvtest::PtyPeer(root, "/dev/ttyUSB0");
    PRNport = serial_port_startup(SERIAL_CONNECTION_TYPE_SERIAL_PORT, 0, SERIAL_BAUD_115200, SERIAL_DATA_BITS_8,
                                  SERIAL_PARITY_NONE, SERIAL_STOP_BITS_1, SERIAL_MODE_RS232_NO_HANDSHAKE);
    if (!PRNport)
        fail("the printer port did not open");
    // The pacing after each command is the line's time for its bytes and
    // 10 ms; a fast line keeps it at the 10 ms.
    PRNBaud = 4000000000u;
    printer = new Printer;
    printerThread = new std::thread(serve_printer);
    qv_thread_handle_t input;
    if (qv_thread_create(&input, PrinterInputThread, "PrinterInput", 11, 32 * 1024, nullptr) != 0)
        fail("the input thread did not start");
    // The threads end before the process takes down what they use.
    std::atexit([] {
        PrinterInputStop = true;
        serial_port_abort(PRNport);
        (void)qv_event_timed_wait(&PRNevent, PRN_EV_INPUT_ENDED, QV_EVENT_WAIT_ANY, 5000);
        printer->stop = true;
        printerThread->join();
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const uint8_t type = data[0] & 0x07;
    const bool massMeter = data[0] & 0x08;
    const bool qr = data[0] & 0x10;
    const uint8_t startStatus = data[1];
    std::vector<Bytes> answers;
    for (size_t at = 2; at < size && answers.size() < kMaxAnswers;) {
        const size_t n = std::min<size_t>(data[at] % (kMaxAnswer + 1), size - at - 1);
        answers.emplace_back(data + at + 1, data + at + 1 + n);
        at += 1 + n;
    }
    const Outcome want = query(type, qr, startStatus, answers);
    // A query whose answers are used up waits only a short time for each;
    // on a busy machine an answer may come later than that once in a while,
    // and the query rightly takes it for none. A fault of the driver shows
    // in every try; a late answer does not come three times.
    std::string broken;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (attempt > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        broken = run_query(type, massMeter, qr, startStatus, want);
        if (broken.empty())
            return 0;
    }
    fail("%s", broken.c_str());
}
