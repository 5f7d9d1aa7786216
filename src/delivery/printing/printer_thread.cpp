// The printer thread: one pass a second (or at once for a message), a status
// poll when the printer icon is shown or a reader asked, and the jobs the
// queue thread hands over, each run from its set-up to its bookkeeping.
//
// A job's text is taken from its print area when the job starts, under the
// field mutex, so a print area written meanwhile (the next delivery's ticket
// loaded into the print buffer) never mixes into the ticket being printed.
// The log printout is read a slot at a time through its own lock.
#include "delivery/printing/printer_internal.h"

#include "delivery/field_devices/mass_meter.h"
#include "delivery/logs_exports/log_printouts.h"
#include "delivery/printing/printer_status.h"
#include "delivery/tickets/calibration_tickets.h"
#include "delivery/tickets/ticket_field_reads.h"
#include "delivery/tickets/ticket_line_blocks.h"
#include "delivery/tickets/ticket_texts.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "foundation/log/message_log.h"
#include "foundation/os/threads.h"
#include "foundation/os/ticks.h"
#include "foundation/os/watchdog_credit.h"
#include "foundation/util/string_helpers.h"
#include "link/services/port_services.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

using namespace fieldread;

namespace {

constexpr int kInputPriority = 11;
constexpr std::size_t kThreadStack = 32 * 1024;
constexpr long kMessageWaitMs = 1000;
constexpr int32_t kJobStatusTimeoutMs = 2000;
constexpr int32_t kIdleStatusTimeoutMs = 200;
constexpr int32_t kSetupStatusTimeoutMs = 200;
constexpr int32_t kBlasterDoneTimeoutMs = 2000;
constexpr long kBlasterAskAgainMs = 2000;
constexpr uint32_t kUserTextRTSMs = 2000;
constexpr uint32_t kNetworkUserTextRTSMs = 4000;
constexpr uint32_t kBlasterUserTimerMs = 249;
constexpr uint8_t kMostBlankLines = 20;
constexpr int32_t kHighestTicketNumber = 999999;
constexpr uint32_t kWatchdogCredit = 5000;
constexpr uint16_t kNoBound = 0xFFFF;
constexpr std::size_t kSlot = 38;
constexpr std::size_t kLongestLine = 37;
constexpr std::size_t kMostLines = 270;

// The text of the running job (the largest print area), its ticket-number
// format and the stored length of a user text.
char JobLines[kMostLines][kSlot];
char NumberFormat[kSlot];
uint32_t RTSTimerLength = kUserTextRTSMs;

// What a job prints, as its start decides.
struct Job {
    uint8_t id = 0;
    uint8_t format = 1;  // the ticket format whose banner a duplicate ends with
    std::size_t maxLines = 0;
    uint32_t fixedLength = 0;  // 0: each line's own length
    bool fromLogPrintout = false;
    bool blankLines = true;
    bool ticketNumber = false;
    bool banner = false;
    bool bufferComplete = false;
    // The line walk reached the text's empty terminating slot.
    bool reachedEnd = false;
    uint32_t ticketSize = 0;
};

uint32_t Stamp()
{
    const uint32_t now = qv_ticks_get_msec();
    return now != 0 ? now : 1;
}

bool Errors(uint8_t status) { return (status & PRN_ERRORS) != 0; }

// Sends one line and keeps the result in PRNstatus; false on an error.
bool SendLine(const char* line, uint32_t size)
{
    const uint8_t status = SendBufferToPrinter(line, size, PRNstatus.load(), PauseOnError.load());
    StorePrinterErrors(status);
    return !Errors(status);
}

// The pass's settings are read only when the field mutex is free at once: a
// reader waiting for this thread's status answer may hold it (delivery
// control asks for a live status at a start under it), and the values of
// the last pass serve until the next one. The start reads them first
// (ReadPrinterThreadSettings), so a first pass that finds the mutex held
// never goes on a printer type or an icon setting nobody read.
uint8_t PrinterIconShown = kYes;

// Under DBmutex.
void ReadSettings(bool icon)
{
    PrinterType = Setting(QVRF_PrinterType, kHighestPrinterType, kFallbackPrinterType);
    if (icon)
        PrinterIconShown = YesNo(QVRF_DisplayPrinterIcon, kYes);
}

void ReadPassSettings(bool idle)
{
    if (!DBmutex.try_lock())
        return;
    ReadSettings(idle);
    DBmutex.unlock();
}

// The number line from the print buffer's format text. The text is the
// register's own, but it lives in the saved image: it is used only when it
// holds exactly one "%10ld" (any other percent sign written "%%"), and then
// filled in here rather than handed to printf.
bool FormatTicketNumber(const char* format, long number, char (&out)[kSlot])
{
    std::string text;
    bool numbered = false;
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%') {
            text += *p;
        } else if (p[1] == '%') {
            text += '%';
            ++p;
        } else if (!numbered && std::strncmp(p, "%10ld", 5) == 0) {
            char digits[24];
            (void)std::snprintf(digits, sizeof digits, "%10ld", number);
            text += digits;
            numbered = true;
            p += 4;
        } else {
            return false;
        }
    }
    if (!numbered)
        return false;
    (void)strncpy0(out, text.c_str(), sizeof out);
    return true;
}

// Step e: the ticket number, advanced only when its line went out.
bool PrintTicketNumber()
{
    FieldStorage number{};
    if (!ReadOrDefault(QVRF_TicketNumber, &number))
        number._sLong = 0;
    if (number._sLong <= 0)
        return true;
    char line[kSlot];
    if (!FormatTicketNumber(NumberFormat, number._sLong, line)) {
        message_log_add_warning_printf(__FILE__, __LINE__, __func__,
                                       "The ticket number format is not usable; no ticket number was printed.");
        return true;
    }
    if (!SendLine(line, static_cast<uint32_t>(std::strlen(line))))
        return false;
    FieldStorage next{};
    next._sLong = number._sLong >= kHighestTicketNumber ? 1 : number._sLong + 1;
    (void)SetFieldValue(QVRF_TicketNumber, &next, true, false);
    return true;
}

bool SendBlankLines(uint16_t field)
{
    const uint8_t count = Setting(field, kMostBlankLines, 0);
    for (uint8_t i = 0; i < count; ++i)
        if (!SendLine(BlankLine, sizeof BlankLine - 1))
            return false;
    return true;
}

// Step b: what the job prints, its text copied from its print area.
Job StartJob(const PrinterMessage& message)
{
    Job job;
    job.id = message.ID;
    job.format = message.deliveryTicket;
    StartOfTicket = true;
    PassThroughPrinting = false;
    PauseOnError = false;
    UserTextRTSTimer = 0;
    std::memset(JobLines, 0, sizeof JobLines);
    NumberFormat[0] = '\0';
    auto pausing = [](uint8_t bits) {
        PauseOnError = true;
        (void)qv_event_maskbits(&PRNevent, ~qv_flag_value_t{PRN_EV_CONTINUE | PRN_EV_CANCEL});
        PRNstatus |= static_cast<uint8_t>(PRN_BUSY | bits);
    };
    std::lock_guard lock(DBmutex);
    switch (message.ID) {
    case PRN_JOB_ORIGINAL_TICKET:
    case PRN_JOB_DUPLICATE_TICKET:
        job.bufferComplete = NVSRAM.deliveryTicketStatus == 2;
        if (!job.bufferComplete)
            break;
        PRNstatus |= static_cast<uint8_t>(PRN_BUSY | PRN_DELIVERY_TICKET);
        std::memcpy(JobLines, NVSRAM.deliveryTicket, sizeof NVSRAM.deliveryTicket);
        (void)strncpy0(NumberFormat, NVSRAM.deliveryTicketLine, sizeof NumberFormat);
        job.maxLines = DELIVERY_TICKET_LINES;
        job.ticketNumber = NumberFormat[0] != '\0';
        job.banner = message.ID == PRN_JOB_DUPLICATE_TICKET;
        break;
    case PRN_JOB_SHIFT_TICKET:
    case PRN_JOB_SHIFT_TICKET_REQUIRED:
        pausing(PRN_SHIFT_TICKET);
        std::memcpy(JobLines, NVSRAM.shiftTicket, sizeof NVSRAM.shiftTicket);
        job.maxLines = SHIFT_TICKET_LINES;
        break;
    case PRN_JOB_CALIBRATION_TICKET:
        pausing(PRN_CALIBRATION_TICKET);
        std::memcpy(JobLines, NVSRAM.calibrationTicket, sizeof NVSRAM.calibrationTicket);
        job.maxLines = CALIBRATION_TICKET_LINES;
        break;
    case PRN_JOB_USER_TEXT:
        StartOfTicket = false;
        if (!QVRKxNetSlaveTicket)
            SendBlasterOverhead = false;
        PassThroughPrinting = true;
        job.blankLines = false;
        PRNstatus |= PRN_USER_TEXT;
        // A copy: the record is packed, and std::min takes references.
        job.fixedLength = std::min<uint32_t>(uint32_t{NVSRAM.userTextLength}, kLongestLine);
        std::memcpy(JobLines[0], NVSRAM.userText, job.fixedLength);
        job.maxLines = 1;
        break;
    case PRN_JOB_LOG_PRINTOUT:
        pausing(PRN_USER_TEXT);
        job.fixedLength = kSlot;
        job.fromLogPrintout = true;
        job.maxLines = NumLogTicketLines;
        break;
    default: break;
    }
    return job;
}

// Step f: the lines, up to the empty terminating slot (not for a user text)
// or the area's end.
bool SendLines(Job& job)
{
    char logLine[kSlot];
    for (std::size_t i = 0; i < job.maxLines; ++i) {
        const char* line = JobLines[i];
        if (job.fromLogPrintout) {
            if (!GetLogTicketLine(static_cast<uint16_t>(i), logLine))
                break;
            line = logLine;
        }
        if (!PassThroughPrinting && line[0] == '\0') {
            job.reachedEnd = true;
            return true;
        }
        const uint32_t size = job.fixedLength != 0 ? job.fixedLength : static_cast<uint32_t>(strnlen(line, kSlot));
        if (!SendLine(line, size)) {
            message_log_add_warning_printf(__FILE__, __LINE__, __func__, "Printer problem occurred. PRNstatus = %X",
                                           unsigned(PRNstatus.load()));
            return false;
        }
        job.ticketSize += size;
    }
    return true;
}

// A Blaster that finished an original ticket is asked every 2 s until it
// reports "R00000" or a fault.
void WaitForBlaster()
{
    for (;;) {
        const bool printing =
            BlasterStatus[0] == 'P' || (BlasterStatus[0] == 'R' && std::strcmp(BlasterStatus, "R00000") != 0);
        if (!printing || Errors(PRNstatus.load()))
            return;
        if (qv_event_timed_wait(&PRNevent, PRN_EV_STOP, QV_EVENT_WAIT_ANY, kBlasterAskAgainMs) != 0)
            return;
        StorePrinterErrors(QueryPrinterStatus(kBlasterDoneTimeoutMs, PRNstatus.load()));
    }
}

// Steps c to j.
void PrintJob(Job& job)
{
    const uint8_t type = PrinterType.load();
    const bool hasLines = job.maxLines > 0 && (PassThroughPrinting || job.fromLogPrintout || JobLines[0][0] != '\0');
    if (hasLines) {
        (void)serial_port_set_rts(PRNport, true);
        BlasterPrinterInUse = type == kBlaster;
        if (type != kBlaster)
            SendBlasterOverhead = false;
        if (!PassThroughPrinting) {
            if (MassMeterConnected)
                StorePrinterErrors(QueryPrinterStatus(kSetupStatusTimeoutMs, PRNstatus.load()));
            SendPrinterSetup(type, MassMeterConnected);
        }
        bool ok = !job.blankLines || SendBlankLines(QVRF_BlankLinesBeforeTicket);
        if (ok && job.ticketNumber)
            ok = PrintTicketNumber();
        if (ok)
            ok = SendLines(job);
        if (ok && job.banner)
            ok = SendLine(TicketText(DuplicateTicketText, job.format), DuplicateTicketTextLen);
        if (ok) {
            if (YesNo(QVRF_PrintQRcode, kNo) == kYes)
                PrintQRcodeLabel(job.id, job.ticketSize, JobLines, job.maxLines);
            if (job.blankLines)
                (void)SendBlankLines(QVRF_BlankLinesAfterTicket);
            if (job.id == PRN_JOB_ORIGINAL_TICKET && type == kBlaster)
                WaitForBlaster();
        }
    }
    BlasterPrinterInUse = false;
    SendBlasterOverhead = true;
}

void ClearRegisterStateBits(uint32_t bits)
{
    std::lock_guard lock(DBmutex);
    if (IOBoardDataRW.Header.crcError != 0)
        return;
    IOBoardDataRW.registerState &= ~bits;
    (void)UpdateIOBoardDataRW();
}

// Step 6: the job's bookkeeping, whether it printed or not.
void EndJob(const Job& job)
{
    switch (job.id) {
    case PRN_JOB_ORIGINAL_TICKET:
        if (!Errors(PRNstatus.load())) {
            // Left set, the ticket owed would refuse every later start.
            if (!job.bufferComplete)
                message_log_add_warning_printf(__FILE__, __LINE__, __func__,
                                               "The delivery ticket was not complete; nothing was printed.");
            ClearRegisterStateBits(REG_TICKET_PENDING);
        }
        [[fallthrough]];
    case PRN_JOB_DUPLICATE_TICKET:
        ClearRegisterStateBits(REG_PRINTING);
        PRNstatus &= 0x7E;
        break;
    case PRN_JOB_SHIFT_TICKET:
    case PRN_JOB_SHIFT_TICKET_REQUIRED:
        if (job.id == PRN_JOB_SHIFT_TICKET || job.reachedEnd)
            ClearShiftTotalsAfterTicket();
        PRNstatus &= 0x7D;
        PRNpending &= static_cast<uint8_t>(~PRN_SHIFT_TICKET);
        break;
    case PRN_JOB_CALIBRATION_TICKET:
        PRNstatus &= 0x7B;
        PRNpending &= static_cast<uint8_t>(~PRN_CALIBRATION_TICKET);
        break;
    case PRN_JOB_USER_TEXT:
        PRNstatus &= static_cast<uint8_t>(~PRN_USER_TEXT);
        PRNpending &= static_cast<uint8_t>(~PRN_USER_TEXT);
        SlaveLinePending = false;
        RTSTimerLength = QVRKxNetSlaveTicket ? kNetworkUserTextRTSMs : kUserTextRTSMs;
        UserTextRTSTimer = Stamp();
        break;
    case PRN_JOB_LOG_PRINTOUT:
        PRNstatus &= 0x77;
        PRNpending &= static_cast<uint8_t>(~PRN_USER_TEXT);
        EndPrintLog();
        break;
    default: break;
    }
    PauseOnError = false;
    RunningJob = 0;
    (void)qv_event_setbits(&PRNevent, PRN_EV_JOB_DONE);
    message_log_add_system_printf("%s(), Finished printing ticket.", "PrinterThread");
}

// Step 4: the status poll, idle or asked for by job 1.
void PollStatus(bool message)
{
    const uint32_t rtsTimer = UserTextRTSTimer.load();
    if (PrinterType.load() == kDataMax || (rtsTimer != 0 && !message))
        return;
    (void)serial_port_set_rts(PRNport, true);
    if (UserBlasterTimer.load() == 0)
        StorePrinterErrors(QueryPrinterStatus(message ? kJobStatusTimeoutMs : kIdleStatusTimeoutMs, PRNstatus.load()));
}

// Step 7: RTS stays on for a while after a user text.
void AfterPass()
{
    const uint32_t rtsTimer = UserTextRTSTimer.load();
    if (rtsTimer != 0) {
        (void)serial_port_set_rts(PRNport, true);
        if (qv_ticks_elapsed_msec(rtsTimer) >= RTSTimerLength)
            UserTextRTSTimer = 0;
    } else {
        (void)serial_port_set_rts(PRNport, false);
    }
    const uint32_t blasterTimer = UserBlasterTimer.load();
    if (blasterTimer != 0 && qv_ticks_elapsed_msec(blasterTimer) > kBlasterUserTimerMs)
        UserBlasterTimer = 0;
}

}  // namespace

void ReadPrinterThreadSettings()
{
    std::lock_guard lock(DBmutex);
    ReadSettings(true);
}

void* PrinterThread(void*)
{
    qv_thread_handle_t input{};
    const bool inputStarted =
        qv_thread_create(&input, PrinterInputThread, "PrinterInput", kInputPriority, kThreadStack, nullptr) == 0;
    if (inputStarted) {
        qv_ticks_delay_msec(50);
        (void)SendToPrinterThread(PrinterMessage{0, PRN_JOB_STATUS, 0});
        for (;;) {
            PrinterMessage message{};
            const bool got =
                qv_message_timedreceive(PrinterMH, &message, sizeof message, kMessageWaitMs) == sizeof message;
            if (qv_event_peek(&PRNevent) & PRN_EV_STOP)
                break;
            ReadPassSettings(!got);
            if (got ? message.ID == PRN_JOB_STATUS : PrinterIconShown == kYes) {
                PollStatus(got);
                if (got)
                    (void)qv_event_setbits(&PRNevent, PRN_EV_REPLY | PRN_EV_STATUS_READY);
            }
            if (got && message.ID == PRN_JOB_STOP)
                break;
            if (got && message.ID != PRN_JOB_STATUS) {
                RunningJob = message.ID;
                Job job = StartJob(message);
                PrintJob(job);
                EndJob(job);
            }
            RunDueShiftTotalsClear();
            AfterPass();
        }
    }
    // The input thread's read is aborted until the thread reports its end.
    PrinterInputStop = true;
    const uint16_t bound = SerialPortShutdownDelay;
    for (unsigned step = 0; inputStarted && (bound == kNoBound || step < bound); ++step) {
        serial_port_abort(PRNport);
        (void)WDTkick(kWatchdogCredit);
        if (qv_event_timed_wait(&PRNevent, PRN_EV_INPUT_ENDED, QV_EVENT_WAIT_ANY, 100) != 0)
            break;
    }
    ClosePrinterQueue();
    (void)qv_event_setbits(&PRNevent, PRN_EV_PRINTER_ENDED);
    qv_thread_exit(qv_thread_self());
    return nullptr;
}
