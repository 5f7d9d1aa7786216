// The printer driver's entry points for the rest of the register: the status
// byte as every reader sees it, the operator's answer to a paused print,
// whether a delivery ticket can be reprinted, and the queuing of a user text
// and of a log printout, locally or as a request to the network master.
#include "delivery/printing/printer_status.h"

#include "delivery/logs_exports/log_printouts.h"
#include "delivery/printing/printer_internal.h"
#include "delivery/tickets/ticket_field_reads.h"
#include "fields/records/delivery_state_words.h"
#include "fields/records/persistent_records.h"
#include "foundation/os/ticks.h"
#include "foundation/os/watchdog_credit.h"

#include <algorithm>
#include <cstring>
#include <mutex>

using namespace fieldread;

uint32_t QVRKxNetStatus = 0;
bool QVRKxNetPrinter = false;
bool QVRKxNetMasterOnline = false;
bool QVRKxNetSlaveTicket = false;
std::atomic<uint8_t> QVRKxNetPRNStatus{0x60};

namespace {

constexpr uint32_t kWatchdogCredit = 5000;
constexpr long kLiveStatusWaitMs = 5000;
constexpr uint32_t kLongestUserText = 37;
constexpr uint8_t kBusy = 96;
constexpr uint8_t kTooLong = 97;
constexpr uint8_t kNoPrinterDriver = 100;
constexpr uint8_t kDeliveryActive = 120;
constexpr uint8_t kRefused = 1;
constexpr unsigned kUserTextKind = 4;
constexpr unsigned kLogPrintoutKind = 5;

constexpr uint32_t NetRequest(unsigned kind) { return 1u << kind; }
constexpr uint32_t NetPrinted(unsigned kind) { return 0x100u << kind; }
constexpr uint32_t NetFailed(unsigned kind) { return 0x10000u << kind; }
constexpr uint32_t kNetPaused = 0x20000000;
constexpr uint32_t kNetContinue = 0x40000000;
constexpr uint32_t kNetCancel = 0x80000000;

bool DeliveryActive()
{
    std::lock_guard lock(DBmutex);
    return (IOBoardDataRW.registerState & REG_DELIVERY_ACTIVE) != 0;
}

// A live status from the printer thread (job 1 sent past the queue thread);
// false when the driver stopped meanwhile.
bool AskPrinter()
{
    // "Not ready" stands until the thread has answered; a DataMax is never
    // asked, so on it the mark would outlive the answer.
    if (PrinterType.load() != kDataMax)
        PRNstatus |= PRN_NOT_READY;
    (void)qv_event_maskbits(&PRNevent, ~qv_flag_value_t{PRN_EV_STATUS_READY});
    if (!SendToPrinterThread(PrinterMessage{0, PRN_JOB_STATUS, 0}))
        return true;
    (void)WDTkick(kWatchdogCredit);
    // The answer comes within the query's time-out and its retry; a printer
    // thread held up by a job that waits for the field mutex the caller may
    // hold must not hang the caller, so the wait is bounded and "not ready"
    // then stands.
    const qv_flag_value_t flags =
        qv_event_timed_wait(&PRNevent, PRN_EV_STATUS_READY | PRN_EV_STOP, QV_EVENT_WAIT_ANY, kLiveStatusWaitMs);
    return (flags & PRN_EV_STOP) == 0;
}

// The local printer's status; false when a live read found the driver
// stopping.
bool LocalStatus(bool liveStatus, bool slaveTicket, uint8_t* status)
{
    if (!PRNInstalled) {
        *status = PRN_NOT_READY;
        return true;
    }
    const bool busy = ((PRNstatus.load() | PRNpending.load()) & PRN_JOB_BITS) != 0;
    uint8_t result = PRNstatus.load();
    if (liveStatus && ((!busy && !QVRKxNetSlaveTicket && !slaveTicket) || (QVRKxNetSlaveTicket && slaveTicket))) {
        if (!AskPrinter())
            return false;
        result = PRNstatus.load();
        if (result == 0 && (PRNpending.load() & 0x0E) != 0)
            result = PRNpending.load() | PRN_BUSY;
    }
    if ((PRNpending.load() & PRN_JOB_BITS) != 0 && !slaveTicket)
        result |= PRNpending.load() | PRN_BUSY;
    std::lock_guard lock(PRNmutex);
    result |= slaveTicket ? PRNslaveStatusMask : PRNmasterStatusMask;
    *status = result;
    return true;
}

}  // namespace

bool PrintingThroughNetwork() { return QVRKxNetPrinter && (QVRKxNetMasterOnline || !PRNInstalled); }

void RequestPausingNetworkPrint(unsigned kind)
{
    PauseOnError = true;
    (void)qv_event_maskbits(&PRNevent, ~qv_flag_value_t{PRN_EV_CONTINUE | PRN_EV_CANCEL});
    std::lock_guard lock(DBmutex);
    QVRKxNetStatus &= ~(NetPrinted(kind) | NetFailed(kind));
    if (QVRKxNetPRNStatus.load() & PRN_NOT_READY)
        QVRKxNetStatus = (QVRKxNetStatus & ~(kNetContinue | kNetCancel)) | kNetPaused;
    QVRKxNetStatus |= NetRequest(kind);
    IOBoardDataRW.registerState |= REG_PRINTING;
}

int ReadPrinterStatus(bool liveStatus, bool slaveTicket)
{
    uint8_t status = 0;
    const bool network = PrintingThroughNetwork();
    if (network) {
        status = QVRKxNetPRNStatus.load();
    } else if (PrinterConnected) {
        if (!LocalStatus(liveStatus, slaveTicket, &status))
            return 0;
    } else {
        status = YesNo(QVRF_TicketRequired, kYes) == kYes ? PRN_NOT_AVAILABLE : 0;
    }
    if (network && (status & PRN_NOT_READY) && PauseOnError) {
        // The master waits for this register's operator once.
        std::lock_guard lock(DBmutex);
        if ((IOBoardDataRW.registerState & REG_PRINTING) && (QVRKxNetStatus & kNetPaused) == 0) {
            (void)qv_event_maskbits(&PRNevent, ~qv_flag_value_t{PRN_EV_CONTINUE | PRN_EV_CANCEL});
            QVRKxNetStatus = (QVRKxNetStatus & ~(kNetContinue | kNetCancel)) | kNetPaused;
        }
    }
    return status;
}

bool DeliveryTicketAvailable()
{
    if (!PrinterConnected && !QVRKxNetPrinter)
        return false;
    std::lock_guard lock(DBmutex);
    return NVSRAM.deliveryTicketStatus == 2;
}

void ResumePrintProcess(bool continuePrint)
{
    if (QVRKxNetPrinter && QVRKxNetMasterOnline) {
        std::lock_guard lock(DBmutex);
        QVRKxNetStatus |= continuePrint ? kNetContinue : kNetCancel;
        if (!continuePrint)
            PauseOnError = false;
    } else if (PRNInstalled) {
        (void)qv_event_setbits(&PRNevent, continuePrint ? PRN_EV_CONTINUE : PRN_EV_CANCEL);
    }
}

uint8_t PrintUserText(const char* text, uint32_t textSize, bool printDuringDeliveryOK)
{
    if (!PrinterConnected && !QVRKxNetPrinter)
        return 0;
    if (!QVRKxNetPrinter && !PRNInstalled)
        return kNoPrinterDriver;
    const bool network = PrintingThroughNetwork();
    const uint8_t status = network ? QVRKxNetPRNStatus.load() : PRNstatus.load();
    if (!printDuringDeliveryOK && DeliveryActive())
        return kDeliveryActive;
    if (textSize > kLongestUserText || (text == nullptr && textSize != 0))
        return kTooLong;
    // A line of another register's ticket waits for the line before it to be
    // printed, whose text is still in the print area.
    if (((PRNpending.load() & PRN_USER_TEXT) && !QVRKxNetSlaveTicket) || (status & (PRN_NOT_READY | PRN_BUSY))
        || (QVRKxNetSlaveTicket && (!printDuringDeliveryOK || SlaveLinePending.load())))
        return kBusy;
    {
        std::lock_guard lock(DBmutex);
        NVSRAM.userTextStatus = 1;
        std::memset(NVSRAM.userText, 0, kLongestUserText + 1);
        if (textSize != 0)
            std::memcpy(NVSRAM.userText, text, textSize);
        NVSRAM.userTextLength = textSize;
        NVSRAM.userTextStatus = 2;
    }
    if (!network) {
        // While the network holds the printer for another register's ticket
        // its lines go straight to the printer thread.
        // The pending bit is set before the send: a line in pass-through may
        // be printed, and its bit cleared, before the send returns.
        const PrinterMessage job{0, PRN_JOB_USER_TEXT, 0};
        const bool slaveLine = QVRKxNetSlaveTicket;
        PRNpending |= PRN_USER_TEXT;
        if (slaveLine)
            SlaveLinePending = true;
        const bool sent = slaveLine ? SendToPrinterThread(job) : QueuePrinterJob(job);
        if (!sent) {
            PRNpending &= static_cast<uint8_t>(~PRN_USER_TEXT);
            SlaveLinePending = false;
            return kBusy;  // the queue is full: the caller keeps its text
        }
        if (PrinterType.load() == kBlaster) {
            const uint32_t now = qv_ticks_get_msec();
            UserBlasterTimer = now != 0 ? now : 1;
        }
        return 0;
    }
    std::lock_guard lock(DBmutex);
    QVRKxNetStatus &= ~(NetPrinted(kUserTextKind) | NetFailed(kUserTextKind));
    QVRKxNetStatus |= NetRequest(kUserTextKind);
    IOBoardDataRW.registerState |= REG_PRINTING;
    QVRKxNetPRNStatus |= PRN_BUSY;
    return 0;
}

uint8_t PrintLogData()
{
    if (!PrinterConnected && !QVRKxNetPrinter)
        return 0;
    // A printout already pending keeps its text: the refusal leaves it be.
    if (PRNpending.load() & PRN_USER_TEXT)
        return kRefused;
    if ((!QVRKxNetPrinter && !PRNInstalled) || !PrintCurrentLog()) {
        EndPrintLog();
        return kRefused;
    }
    if (!PrintingThroughNetwork()) {
        PRNpending |= PRN_USER_TEXT;
        if (!QueuePrinterJob(PrinterMessage{0, PRN_JOB_LOG_PRINTOUT, 0})) {
            PRNpending &= static_cast<uint8_t>(~PRN_USER_TEXT);
            EndPrintLog();
            return kRefused;
        }
        return 0;
    }
    RequestPausingNetworkPrint(kLogPrintoutKind);
    return 0;
}
