// The printer driver's conversation with the printer: the setup and status
// commands of the eight printer types, the status query before every line and
// the parsing of the replies, the sending of one ticket line (with the
// Blaster's label overhead and the pause on a printer error), and the writing
// of bytes with flow control and transmission-time pacing.
//
// Only the printer thread writes and only the input thread reads. A query is
// a small state machine shared by the two through PrinterStatusState:
//   0 no query open: bytes from the printer are ignored (a Blaster's XON and
//     XOFF excepted);
//   1 the querying thread sent the command (set before it is sent);
//   2 the input thread took the first byte of the reply and collects it;
// the reply is posted in PRNevent (its error flags in the low byte, 0x100
// reply, 0x200 a Blaster "P", 0x400 busy) and the querying thread sets the
// state back to 0. A reply of several bytes (a Blaster's six characters, the
// QR size information) is posted when it is complete, so a querier never
// takes the first character of a fault for a ready printer.
#include "delivery/printing/printer_internal.h"

#include "delivery/field_devices/mass_meter.h"
#include "delivery/logs_exports/log_printouts.h"
#include "foundation/os/threads.h"
#include "foundation/system/start_shutdown_event.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

std::atomic<uint32_t> PRNBaud{115200};
bool StartOfTicket = true;
bool PassThroughPrinting = false;
std::atomic<bool> PrintingQRcode{false};
bool SendBlasterOverhead = true;
std::atomic<bool> BlasterPrinterInUse{false};
std::atomic<uint8_t> PrinterStatusState{0};
char BlasterStatus[7] = "";
std::atomic<bool> XOFF{false};
std::atomic<bool> PrinterInputStop{false};
std::atomic<uint8_t> RunningJob{0};
std::atomic<int32_t> PrinterReplyFloorMs{0};

namespace {

// ESC/POS set-ups: initialise, cancel user-defined characters, default line
// spacing, character set 0, unidirectional off, paper-sensor stop selection,
// upside-down off, print mode (0 font A, 1 font B).
constexpr uint8_t SetupEpsonPrinterA[] = {0x1B, 0x40, 0x1B, 0x25, 0x00, 0x1B, 0x32, 0x1B, 0x52, 0x00, 0x1B, 0x55,
                                          0x00, 0x1B, 0x63, 0x34, 0x36, 0x1B, 0x7B, 0x00, 0x1B, 0x21, 0x00};
constexpr uint8_t SetupEpsonPrinterB[] = {0x1B, 0x40, 0x1B, 0x25, 0x00, 0x1B, 0x32, 0x1B, 0x52, 0x00, 0x1B, 0x55,
                                          0x00, 0x1B, 0x63, 0x34, 0x36, 0x1B, 0x7B, 0x00, 0x1B, 0x21, 0x01};
// With a mass meter connected, whatever the printer type.
constexpr uint8_t SetupEpsonPrinterC[] = {0x1B, 0x21, 0x00, 0x1B, 0x25, 0x00, 0x1B, 0x32, 0x1B, 0x52, 0x00,
                                          0x1B, 0x63, 0x34, 0x30, 0x1B, 0x7B, 0x00, 0x1B, 0x21, 0x00};
constexpr uint8_t SetupHWHandshakePrinter[] = {0x18, 0x1B, 0x36, 0x0F, 0x1B, 0x39};
// The terminating zero byte is part of the command.
constexpr char SetupZebraPrinter[] = "! U1 PAGE-WIDTH 720\n! U1 SETLP 0 3 28\n! U1 SETBOLD 2\n";
static_assert(sizeof SetupEpsonPrinterA == 23 && sizeof SetupEpsonPrinterB == 23);
static_assert(sizeof SetupEpsonPrinterC == 21 && sizeof SetupZebraPrinter == 54);

constexpr uint8_t QueryEpsonStatusNew[] = {0x1D, 0x72, 0x01};
constexpr uint8_t QueryEpsonStatusOld[] = {0x1B, 0x76, 0x01};
constexpr uint8_t MassEpsonStatusOld[] = {0x1B, 0x76};
constexpr char QueryBlasterStatus[] = "!QS\n";
constexpr uint8_t QueryZebraStatus[] = {0x1B, 0x68};
constexpr uint8_t RequestEpsonQRDataStatus[] = {0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x52, 0x30};

constexpr char SetupBlasterPrinter[] = "! 0 100 12 1\nP 100\nN\n";
constexpr char BlasterEnd[] = "E\n";
constexpr unsigned BlasterMargin = 12;
constexpr unsigned kBlasterMarginStep = 9;
static_assert(sizeof SetupBlasterPrinter - 1 == 21);

struct Command {
    const void* bytes;
    uint32_t size;
};
// By printer type: the set-up sent at the start of a job and the status
// command sent before every line (a size of 0 sends nothing).
constexpr Command PrinterSetupCommand[kHighestPrinterType + 1] = {
    {SetupEpsonPrinterB, sizeof SetupEpsonPrinterB},
    {SetupEpsonPrinterA, sizeof SetupEpsonPrinterA},
    {SetupEpsonPrinterA, sizeof SetupEpsonPrinterA},
    {SetupEpsonPrinterB, sizeof SetupEpsonPrinterB},
    {SetupHWHandshakePrinter, sizeof SetupHWHandshakePrinter},
    {nullptr, 0},
    {SetupZebraPrinter, sizeof SetupZebraPrinter},
    {SetupEpsonPrinterA, sizeof SetupEpsonPrinterA},
};
constexpr Command PrinterStatusCommand[kHighestPrinterType + 1] = {
    {QueryEpsonStatusNew, sizeof QueryEpsonStatusNew},
    {QueryEpsonStatusNew, sizeof QueryEpsonStatusNew},
    {QueryEpsonStatusNew, sizeof QueryEpsonStatusNew},
    {QueryEpsonStatusNew, sizeof QueryEpsonStatusNew},
    {nullptr, 0},
    {QueryBlasterStatus, sizeof QueryBlasterStatus - 1},
    {QueryZebraStatus, sizeof QueryZebraStatus},
    {QueryEpsonStatusOld, sizeof QueryEpsonStatusOld},
};

constexpr int32_t kFirstLineTimeoutMs = 200;
constexpr int32_t kLineTimeoutMs = 2000;
constexpr int32_t kPausedQueryTimeoutMs = 200;
constexpr long kPausePollMs = 100;
constexpr long kBusyRetryMs = 50;
constexpr int kBusyRetries = 4;
constexpr long kXoffWaitMs = 50;
constexpr int kXoffWaits = 4;
constexpr uint8_t kXON = 0x11;
constexpr uint8_t kXOFF = 0x13;
constexpr uint8_t kPrinterFault = 0x50;
constexpr uint8_t kNotReady = 0x40;
constexpr std::size_t kBlasterReplyLength = 6;
constexpr std::size_t kQRReplyLimit = 18;

// The QR size information as it came (up to and including its zero byte).
uint8_t EpsonQRdataStatus[kQRReplyLimit];

// Waits ms milliseconds, or less when the driver is asked to stop.
void Pause(long ms) { (void)qv_event_timed_wait(&PRNevent, PRN_EV_STOP, QV_EVENT_WAIT_ANY, ms); }

uint32_t Baud()
{
    const uint32_t baud = PRNBaud.load();
    return baud != 0 ? baud : 115200;
}

// Milliseconds the line needs for n characters of 10 bits, rounded up.
long TransmissionMs(uint64_t characters) { return static_cast<long>((characters * 10000 + Baud() - 1) / Baud()); }

uint8_t CurrentType()
{
    const uint8_t type = PrinterType.load();
    return type <= kHighestPrinterType ? type : kFallbackPrinterType;
}

// The reply being collected by the input thread.
struct ReplyCollector {
    qv_flag_value_t event = PRN_EV_REPLY;
    qv_flag_value_t errors = 0;
    std::size_t blasterLength = 0;
    std::size_t qrLength = 0;
    bool qrDone = false;

    void start()
    {
        *this = {};
        BlasterStatus[0] = '\0';
        std::memset(EpsonQRdataStatus, 0, sizeof EpsonQRdataStatus);
    }

    // A Blaster reply: a letter and five digits; true when complete.
    bool blaster(uint8_t c)
    {
        if (blasterLength >= kBlasterReplyLength)
            return false;  // characters after the sixth are not part of it
        if (blasterLength > 0 && !std::isdigit(c))
            blasterLength = 0;  // a new reply may begin with this letter
        if (blasterLength == 0 && !std::isalpha(c))
            return false;
        BlasterStatus[blasterLength++] = static_cast<char>(c);
        BlasterStatus[blasterLength] = '\0';
        if (blasterLength < kBlasterReplyLength)
            return false;
        switch (BlasterStatus[0]) {
        case 'N': event = PRN_EV_BUSY; break;
        case 'P': event = PRN_EV_BLASTER_P; break;
        case 'R': break;
        case 'U': errors = kPrinterFault; break;
        default: errors = kNotReady; break;
        }
        return true;
    }

    // The QR size information: good when it begins 37h 36h and the byte
    // before its zero byte is "0"; true when complete.
    bool qrSize(uint8_t c)
    {
        if (qrDone)
            return false;  // bytes after the zero byte are not part of it
        EpsonQRdataStatus[qrLength++] = c;
        if (c != 0 && qrLength < kQRReplyLimit)
            return false;
        qrDone = true;
        const bool good = c == 0 && qrLength >= 4 && EpsonQRdataStatus[0] == 0x37 && EpsonQRdataStatus[1] == 0x36
            && EpsonQRdataStatus[qrLength - 2] == '0';
        errors = good ? 0 : kNotReady;
        return true;
    }

    // One status byte of the other types.
    void statusByte(uint8_t type, uint8_t c)
    {
        if (type == kZebra) {
            if (c & 0x06)
                errors |= kPrinterFault;
            if (c & 0x01)
                event = PRN_EV_BUSY;
        } else if (c & 0x03) {
            errors |= kPrinterFault;
        }
    }
};

void Post(const ReplyCollector& reply)
{
    (void)qv_event_maskbits(&PRNevent, ~qv_flag_value_t{PRN_EV_ERROR_FLAGS});
    (void)qv_event_setbits(&PRNevent, reply.event | reply.errors);
}

bool Stopping() { return PrinterInputStop.load() || (qv_event_peek(&PRNevent) & PRN_EV_STOP) != 0; }

}  // namespace

void StorePrinterErrors(uint8_t status)
{
    uint8_t current = PRNstatus.load();
    while (!PRNstatus.compare_exchange_weak(current,
                                            static_cast<uint8_t>((current & ~PRN_ERRORS) | (status & PRN_ERRORS))))
        ;
}

void SendPrinterSetup(uint8_t type, bool massMeter)
{
    if (massMeter) {
        SendBufferAndWait(SetupEpsonPrinterC, sizeof SetupEpsonPrinterC);
        return;
    }
    const Command& setup = PrinterSetupCommand[type <= kHighestPrinterType ? type : kFallbackPrinterType];
    SendBufferAndWait(setup.bytes, setup.size);
}

void SendBufferAndWait(const void* buffer, uint32_t size)
{
    if (buffer == nullptr || size == 0 || PRNport == nullptr)
        return;
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    if (CurrentType() == kBlaster) {
        // Only the Blaster speaks XON/XOFF: it is heeded before every byte,
        // for at most 200 ms, then the byte goes all the same.
        for (uint32_t i = 0; i < size; ++i) {
            for (int wait = 0; XOFF.load() && wait < kXoffWaits; ++wait)
                Pause(kXoffWaitMs);
            (void)serial_port_put_tx_buffer(PRNport, bytes + i, 1);
        }
    } else {
        (void)serial_port_put_tx_buffer(PRNport, bytes, size);
    }
    Pause(TransmissionMs(size) + 10);
}

uint8_t QueryPrinterStatus(int32_t timeoutMs, uint8_t status)
{
    const uint8_t type = CurrentType();
    // The Okidata never answers a query: its status is never asked and the
    // line goes out as it is.
    if (type == kOkidata)
        return static_cast<uint8_t>(status & ~PRN_ERRORS);
    Command command = PrinterStatusCommand[type];
    if (MassMeterConnected)
        command = {MassEpsonStatusOld, sizeof MassEpsonStatusOld};
    else if (type == kEpsonNewFontA && PrintingQRcode.load())
        command = {RequestEpsonQRDataStatus, sizeof RequestEpsonQRDataStatus};

    timeoutMs = std::max(timeoutMs, PrinterReplyFloorMs.load());
    int timeouts = 0;
    int busy = 0;
    for (;;) {
        status = static_cast<uint8_t>(status & ~PRN_ERRORS);
        PrinterStatusState = 1;
        (void)qv_event_maskbits(&PRNevent, ~qv_flag_value_t{PRN_EV_REPLY_BITS});
        SendBufferAndWait(command.bytes, command.size);
        const qv_flag_value_t flags =
            qv_event_timed_wait(&PRNevent, PRN_EV_REPLY_BITS | PRN_EV_STOP, QV_EVENT_WAIT_ANY, timeoutMs);
        if (flags & PRN_EV_STOP)
            break;
        if ((flags & PRN_EV_REPLY_BITS) == 0) {
            if (++timeouts == 1) {
                // A reply may still be on its way: 12 characters' time more.
                Pause(TransmissionMs(12) + 10);
                continue;
            }
            status |= PRN_NO_ANSWER;
            break;
        }
        if ((flags & (PRN_EV_REPLY | PRN_EV_BLASTER_P | PRN_EV_BUSY)) == 0) {
            status |= kNotReady;
            break;
        }
        if (flags & PRN_EV_BUSY) {
            if (busy++ < kBusyRetries) {
                Pause(kBusyRetryMs);
                continue;
            }
            status |= kNotReady;
            break;
        }
        status |= static_cast<uint8_t>(flags & PRN_EV_ERROR_FLAGS);
        break;
    }
    PrinterStatusState = 0;
    return status;
}

uint8_t SendBufferToPrinter(const char* buffer, uint32_t size, uint8_t status, bool pauseOnError)
{
    if (qv_event_peek(&KD7000StateEvent) & KD7000_SHUTDOWN_REQUESTED)
        return status | PRN_NOT_AVAILABLE;
    if (buffer == nullptr)
        return status;
    unsigned margin = BlasterMargin;
    if (SendBlasterOverhead) {
        while (size > 0 && *buffer == ' ') {
            ++buffer;
            --size;
            margin += kBlasterMarginStep;
        }
    }
    if (size == 0)
        return status;
    const int32_t timeout = StartOfTicket && !MassMeterConnected ? kFirstLineTimeoutMs : kLineTimeoutMs;
    StartOfTicket = false;

    // Lines of a user text and of a QR label go out on the status as it is;
    // so do an Okidata's, which never answers.
    const bool asked = !PassThroughPrinting && !PrintingQRcode.load() && CurrentType() != kOkidata;
    for (;;) {
        status = asked ? QueryPrinterStatus(timeout, status) : PRNstatus.load();
        if ((status & PRN_ERRORS) == 0)
            break;
        if (!pauseOnError)
            return status;
        // Paused: the status the screens show stays current until the
        // operator answers.
        StorePrinterErrors(status);
        qv_flag_value_t answer = 0;
        while (answer == 0) {
            answer = qv_event_timed_wait(&PRNevent, PRN_EV_CONTINUE | PRN_EV_CANCEL | PRN_EV_STOP, QV_EVENT_WAIT_ANY,
                                         kPausePollMs);
            if (answer == 0) {
                status = asked ? QueryPrinterStatus(kPausedQueryTimeoutMs, status) : PRNstatus.load();
                StorePrinterErrors(status);
            }
        }
        if (answer & (PRN_EV_CANCEL | PRN_EV_STOP)) {
            // Only a log printout's own pause gives up its text; a queued
            // printout stays for its job.
            if (RunningJob.load() == PRN_JOB_LOG_PRINTOUT)
                EndPrintLog();
            return status;
        }
        (void)qv_event_maskbits(&PRNevent, ~qv_flag_value_t{PRN_EV_CONTINUE | PRN_EV_CANCEL});
    }

    if (SendBlasterOverhead) {
        char marginText[24];
        const int n = std::snprintf(marginText, sizeof marginText, "S 9X12 %u 0 ", margin);
        SendBufferAndWait(SetupBlasterPrinter, sizeof SetupBlasterPrinter - 1);
        SendBufferAndWait(marginText, static_cast<uint32_t>(n));
    }
    SendBufferAndWait(buffer, size);
    if (SendBlasterOverhead)
        SendBufferAndWait(BlasterEnd, sizeof BlasterEnd - 1);
    return status;
}

void* PrinterInputThread(void*)
{
    ReplyCollector reply;
    for (;;) {
        unsigned char c = 0;
        if (serial_port_get_rx_buffer(PRNport, &c, 1, SERIAL_WAIT_FOREVER) == 0) {
            // An abort ends the thread; a line that hung up is opened again
            // by the next read, so the printer is heard once it is back.
            if (Stopping())
                break;
            continue;
        }
        const uint8_t type = CurrentType();
        if (type == kBlaster && (c == kXON || c == kXOFF)) {
            XOFF = c == kXOFF;
            continue;
        }
        const uint8_t state = PrinterStatusState.load();
        if (state == 0)
            continue;
        if (state == 1) {
            reply.start();
            PrinterStatusState = 2;
        }
        bool complete = true;
        if (type == kBlaster)
            complete = reply.blaster(c);
        else if (type == kEpsonNewFontA && PrintingQRcode.load())
            complete = reply.qrSize(c);
        else
            reply.statusByte(type, c);
        if (complete)
            Post(reply);
    }
    (void)qv_event_setbits(&PRNevent, PRN_EV_INPUT_ENDED);
    qv_thread_exit(qv_thread_self());
    return nullptr;
}
