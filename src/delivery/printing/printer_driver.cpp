// The printer driver's start and stop and its queue thread.
//
// States of the driver:
//   not installed: after start-up until the ports are assigned, after
//     ShutdownPrinter, and while no port carries the printer service;
//   installed: SetupPrinter found the printer port, opened it and started
//     the three threads ("Printer", which starts "PrinterInput", and
//     "PrinterQueue").
// PrinterConnected stays true while a port carries the printer service, even
// when the driver could not start on it.
//
// The printer's ownership: free, held by a local job (PRNaccess 0x01, from
// the queue thread's hand-over until the job's end) or held by the register
// network printing another register's ticket (0x02). A local job never starts
// while the network holds the printer, and the network takes it only while
// no local job holds it.
//
// The queues are reached only under HandleMutex and never with a blocking
// send: a sender must not hang on a driver that stops, nor a stop on a full
// queue. A thread closes its own queue when it ends.
#include "delivery/printing/printer_driver.h"

#include "delivery/logs_exports/log_printouts.h"
#include "delivery/printing/printer_internal.h"
#include "delivery/tickets/calibration_tickets.h"
#include "fields/access/pseudo_port_service_accessors.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "foundation/log/message_log.h"
#include "foundation/os/threads.h"
#include "foundation/os/ticks.h"
#include "foundation/os/watchdog_credit.h"
#include "link/services/port_services.h"

#include <mutex>

bool PrinterConnected = false;
std::atomic<bool> PRNInstalled{false};
std::atomic<uint8_t> PRNstatus{0};
std::atomic<uint8_t> PRNpending{0};
uint8_t PRNaccess = 0;
uint8_t PRNslaveStatusMask = 0;
uint8_t PRNmasterStatusMask = 0;
std::atomic<bool> PauseOnError{false};
std::atomic<bool> QueuedPauseOnError{false};
qv_message_handle_t* PrinterQueueMH = nullptr;

qv_mutex PRNmutex = [] {
    qv_mutex m{};
    qv_mutex_init(&m);
    return m;
}();
qv_event_t PRNevent = [] {
    qv_event_t e{};
    (void)qv_event_init(&e);
    return e;
}();
serial_port_handle_struct* PRNport = nullptr;
qv_message_handle_t* PrinterMH = nullptr;
std::atomic<uint8_t> PrinterType{kFallbackPrinterType};
std::atomic<uint32_t> UserTextRTSTimer{0};
std::atomic<bool> SlaveLinePending{false};
std::atomic<uint32_t> UserBlasterTimer{0};

namespace {

constexpr uint16_t kPrinterService = 2;
constexpr int kThreadPriority = 10;
constexpr std::size_t kThreadStack = 32 * 1024;
constexpr uint32_t kWatchdogCredit = 5000;
constexpr long kShutdownStepMs = 100;
constexpr uint16_t kNoBound = 0xFFFF;
constexpr long kHandOverRetryMs = 100;

std::mutex HandleMutex;

bool TrySend(qv_message_handle_t* const& handle, const PrinterMessage& message)
{
    std::lock_guard lock(HandleMutex);
    return handle != nullptr && qv_message_trysend(handle, &message, sizeof message);
}

void CloseQueue(qv_message_handle_t*& handle)
{
    std::lock_guard lock(HandleMutex);
    if (handle != nullptr)
        (void)qv_message_close(handle);
    handle = nullptr;
}

uint8_t PersistIOBoardRecord()
{
    std::lock_guard lock(DBmutex);
    return UpdateIOBoardDataRW();
}

void ClearRegisterStateBits(uint32_t bits)
{
    std::lock_guard lock(DBmutex);
    if (IOBoardDataRW.Header.crcError == 0)
        IOBoardDataRW.registerState &= ~bits;
}

// The serial driver's rate by bits per second.
serial_baud_rate_enum SerialRate(uint32_t baud)
{
    switch (baud) {
    case 2400: return SERIAL_BAUD_2400;
    case 4800: return SERIAL_BAUD_4800;
    case 9600: return SERIAL_BAUD_9600;
    case 19200: return SERIAL_BAUD_19200;
    case 38400: return SERIAL_BAUD_38400;
    case 57600: return SERIAL_BAUD_57600;
    default: return SERIAL_BAUD_115200;
    }
}

// The first port entry with the printer service; none when the system
// record is damaged.
bool FindPrinterPort(PortDefinitionStructure* found)
{
    std::lock_guard lock(DBmutex);
    if (SystemDataRW.Header.crcError != 0)
        return false;
    for (const PortDefinitionStructure& port : SystemDataRW.Port) {
        if (port.serviceIX == kPrinterService) {
            *found = port;
            return true;
        }
    }
    return false;
}

// Sends a thread its stop message and waits for its acknowledge bit, kicking
// the watchdog; false when it did not come within SerialPortShutdownDelay
// steps.
bool ShutdownPrinterThread(qv_message_handle_t* const& queue, qv_flag_value_t acknowledge)
{
    (void)TrySend(queue, PrinterMessage{0, PRN_JOB_STOP, 0});
    const uint16_t bound = SerialPortShutdownDelay;
    for (unsigned step = 0; bound == kNoBound || step < bound; ++step) {
        (void)WDTkick(kWatchdogCredit);
        if (qv_event_timed_wait(&PRNevent, acknowledge, QV_EVENT_WAIT_ANY, kShutdownStepMs) != 0)
            return true;
    }
    return (qv_event_peek(&PRNevent) & acknowledge) != 0;
}

// Hands a job to the printer thread and waits for its end; false when the
// driver stops meanwhile. A full printer queue (readers' status requests) is
// only waited out.
bool HandOver(const PrinterMessage& job)
{
    (void)qv_event_maskbits(&PRNevent, ~qv_flag_value_t{PRN_EV_JOB_DONE});
    while (!TrySend(PrinterMH, job)) {
        if (qv_event_timed_wait(&PRNevent, PRN_EV_STOP, QV_EVENT_WAIT_ANY, kHandOverRetryMs) != 0)
            return false;
    }
    const qv_flag_value_t flags = qv_event_wait(&PRNevent, PRN_EV_JOB_DONE | PRN_EV_STOP, QV_EVENT_WAIT_ANY);
    return (flags & PRN_EV_STOP) == 0;
}

bool PausesOnError(uint8_t job)
{
    return job == PRN_JOB_SHIFT_TICKET || job == PRN_JOB_SHIFT_TICKET_REQUIRED || job == PRN_JOB_CALIBRATION_TICKET
        || job == PRN_JOB_LOG_PRINTOUT;
}

enum class Turn { Printed, Passed, Stop };

// One job while the printer may be held by the register network: printed,
// passed over (dropped, or cancelled by the operator), or the driver stops.
Turn RunJob(const PrinterMessage& job)
{
    QueuedPauseOnError = PausesOnError(job.ID);
    for (;;) {
        bool taken = false;
        {
            std::lock_guard lock(PRNmutex);
            if ((PRNaccess & PRN_ACCESS_NETWORK) == 0) {
                PauseOnError = QueuedPauseOnError.load();
                QueuedPauseOnError = false;
                PRNaccess |= PRN_ACCESS_LOCAL;
                PRNslaveStatusMask = PRN_NO_ANSWER;
                taken = true;
            }
        }
        if (taken) {
            const bool ended = HandOver(job);
            std::lock_guard lock(PRNmutex);
            PRNslaveStatusMask = 0;
            PRNaccess &= ~PRN_ACCESS_LOCAL;
            return ended ? Turn::Printed : Turn::Stop;
        }
        // The network prints another register's ticket. A job that pauses
        // on errors waits for the operator; the others are dropped.
        if (!QueuedPauseOnError) {
            CleanUpUnprintedJob(job.ID);
            return Turn::Passed;
        }
        (void)qv_event_maskbits(&PRNevent, ~qv_flag_value_t{PRN_EV_CONTINUE | PRN_EV_CANCEL});
        const qv_flag_value_t answer =
            qv_event_wait(&PRNevent, PRN_EV_CONTINUE | PRN_EV_CANCEL | PRN_EV_STOP, QV_EVENT_WAIT_ANY);
        if (answer & PRN_EV_STOP)
            return Turn::Stop;
        if (answer & PRN_EV_CANCEL) {
            QueuedPauseOnError = false;
            CleanUpUnprintedJob(job.ID);
            return Turn::Passed;
        }
    }
}

void* PrinterQueueThread(void*)
{
    for (;;) {
        PrinterMessage job{};
        const std::size_t got = qv_message_timedreceive(PrinterQueueMH, &job, sizeof job, 1000);
        if (qv_event_peek(&PRNevent) & PRN_EV_STOP)
            break;
        if (got != sizeof job)
            continue;
        if (job.ID == PRN_JOB_STOP)
            break;
        // Only print jobs come this way; a status request goes straight to
        // the printer thread.
        if (job.ID < PRN_JOB_ORIGINAL_TICKET || job.ID > PRN_JOB_LOG_PRINTOUT)
            continue;
        if (RunJob(job) == Turn::Stop)
            break;
    }
    CloseQueue(PrinterQueueMH);
    (void)qv_event_setbits(&PRNevent, PRN_EV_QUEUE_ENDED);
    qv_thread_exit(qv_thread_self());
    return nullptr;
}

}  // namespace

bool SendToPrinterThread(const PrinterMessage& job) { return TrySend(PrinterMH, job); }

bool QueuePrinterJob(const PrinterMessage& job) { return TrySend(PrinterQueueMH, job); }

void ClosePrinterQueue() { CloseQueue(PrinterMH); }

void CleanUpUnprintedJob(uint8_t job)
{
    switch (job) {
    case PRN_JOB_ORIGINAL_TICKET:
    case PRN_JOB_DUPLICATE_TICKET:
        // Its sender set REG_PRINTING; left set it would keep the register
        // from leaving or entering calibration mode.
        PRNstatus &= static_cast<uint8_t>(~PRN_DELIVERY_TICKET);
        {
            std::lock_guard lock(DBmutex);
            if (IOBoardDataRW.Header.crcError == 0) {
                IOBoardDataRW.registerState &= ~REG_PRINTING;
                (void)UpdateIOBoardDataRW();
            }
        }
        break;
    case PRN_JOB_SHIFT_TICKET:
    case PRN_JOB_SHIFT_TICKET_REQUIRED:
        PRNstatus &= static_cast<uint8_t>(~PRN_SHIFT_TICKET);
        PRNpending &= static_cast<uint8_t>(~PRN_SHIFT_TICKET);
        break;
    case PRN_JOB_CALIBRATION_TICKET:
        PRNstatus &= static_cast<uint8_t>(~PRN_CALIBRATION_TICKET);
        PRNpending &= static_cast<uint8_t>(~PRN_CALIBRATION_TICKET);
        break;
    case PRN_JOB_LOG_PRINTOUT: EndPrintLog(); [[fallthrough]];
    case PRN_JOB_USER_TEXT:
        PRNstatus &= static_cast<uint8_t>(~PRN_USER_TEXT);
        PRNpending &= static_cast<uint8_t>(~PRN_USER_TEXT);
        break;
    default: break;
    }
    message_log_add_warning_printf(__FILE__, __LINE__, __func__,
                                   "Print job %u was not printed: the network printed another ticket.", unsigned(job));
}

uint8_t SetupPrinter()
{
    ClearRegisterStateBits(REG_PRINTING);
    if (PRNInstalled)
        return PersistIOBoardRecord();

    PortDefinitionStructure port{};
    PrinterConnected = FindPrinterPort(&port);
    if (!PrinterConnected || port.number >= std::size(QVPPortNumber) || port.baud >= std::size(QVPBaudRate))
        return PersistIOBoardRecord();
    const uint32_t baud = QVPBaudRate[port.baud];
    PRNport =
        serial_port_startup(SERIAL_CONNECTION_TYPE_SERIAL_PORT, QVPPortNumber[port.number], SerialRate(baud),
                            SERIAL_DATA_BITS_8, SERIAL_PARITY_NONE, SERIAL_STOP_BITS_1, SERIAL_MODE_RS232_NO_HANDSHAKE);
    if (PRNport == nullptr)
        return PersistIOBoardRecord();
    (void)serial_port_set_rts(PRNport, false);
    PRNBaud = baud;

    // A fresh start: no stop request, no reply, no answer, nothing pending
    // from a driver that ran before.
    (void)qv_event_maskbits(&PRNevent, 0);
    PRNstatus = 0;
    PRNpending = 0;
    PrinterInputStop = false;
    XOFF = false;
    UserTextRTSTimer = 0;
    UserBlasterTimer = 0;
    ReadPrinterThreadSettings();
    bool started = false;
    qv_thread_handle_t thread{};
    {
        std::lock_guard lock(HandleMutex);
        PrinterMH = qv_message_open("/PrinterMessage", sizeof(PrinterMessage));
    }
    if (PrinterMH != nullptr
        && qv_thread_create(&thread, PrinterThread, "Printer", kThreadPriority, kThreadStack, nullptr) == 0) {
        qv_ticks_delay_msec(100);
        {
            std::lock_guard lock(HandleMutex);
            PrinterQueueMH = qv_message_open("/PrinterQueueMessage", sizeof(PrinterMessage));
        }
        if (PrinterQueueMH != nullptr
            && qv_thread_create(&thread, PrinterQueueThread, "PrinterQueue", kThreadPriority, kThreadStack, nullptr)
                == 0) {
            qv_ticks_delay_msec(50);
            PRNInstalled = true;
            started = true;
            message_log_add_system_printf("%s(), Successfully installed printer driver.", __func__);
        } else {
            (void)qv_event_setbits(&PRNevent, PRN_EV_STOP);
            CloseQueue(PrinterQueueMH);
            (void)ShutdownPrinterThread(PrinterMH, PRN_EV_PRINTER_ENDED);
        }
    } else {
        CloseQueue(PrinterMH);
    }
    if (!started) {
        message_log_add_error_printf(__FILE__, __LINE__, __func__, "The printer driver could not start.");
        (void)serial_port_shutdown(PRNport);
        PRNport = nullptr;
    }
    return PersistIOBoardRecord();
}

uint8_t ShutdownPrinter()
{
    if (!PRNInstalled)
        return 0;
    (void)qv_event_setbits(&PRNevent, PRN_EV_STOP);
    const bool queueEnded = ShutdownPrinterThread(PrinterQueueMH, PRN_EV_QUEUE_ENDED);
    const bool printerEnded = ShutdownPrinterThread(PrinterMH, PRN_EV_PRINTER_ENDED);
    if (queueEnded && printerEnded) {
        (void)serial_port_shutdown(PRNport);
        PRNport = nullptr;
    } else {
        // A thread that did not end may still use the port: it is left open
        // rather than freed under it.
        message_log_add_error_printf(__FILE__, __LINE__, __func__,
                                     "A printer thread did not end; its port stays open.");
    }
    PRNInstalled = false;
    SlaveLinePending = false;
    ClearRegisterStateBits(REG_PRINTING);
    return PersistIOBoardRecord();
}
