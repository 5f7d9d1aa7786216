// Shared between the files of the printer driver only: its event group, its
// port and queues, the line protocol's state and operations, and the job
// hand-over between the threads.
//
// Threads: "PrinterQueue" takes the jobs off the job queue and hands them to
// "Printer" one at a time; "Printer" alone writes to the printer; and
// "PrinterInput" alone reads from it, posting each status reply in PRNevent.
// Every wait of the three threads also ends on the stop bit.
#pragma once

#include "delivery/printing/printer_driver.h"
#include "foundation/drivers/serial_driver.h"
#include "foundation/os/event_flags.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

// PRNevent bits.
enum : qv_flag_value_t {
    PRN_EV_ERROR_FLAGS = 0x000000FF,  // error flags of the last reply (0x40 or 0x50)
    PRN_EV_REPLY = 0x00000100,        // a status reply came
    PRN_EV_BLASTER_P = 0x00000200,    // a Blaster reply beginning with "P"
    PRN_EV_BUSY = 0x00000400,         // a busy reply: ask again
    PRN_EV_REPLY_BITS = 0x000007FF,
    PRN_EV_STATUS_READY = 0x00000800,  // job 1's status is in PRNstatus
    PRN_EV_JOB_DONE = 0x00001000,      // the job handed over has ended
    PRN_EV_CONTINUE = 0x00002000,      // the operator answered continue
    PRN_EV_CANCEL = 0x00004000,        // ... cancel
    PRN_EV_PRINTER_ENDED = 0x10000000,
    PRN_EV_QUEUE_ENDED = 0x20000000,
    PRN_EV_INPUT_ENDED = 0x40000000,
    PRN_EV_STOP = 0x80000000,
};

// Initialised once for the life of the program (readers on other threads may
// wait on it while the driver stops); SetupPrinter clears its bits.
extern qv_event_t PRNevent;
extern serial_port_handle_struct* PRNport;
// The printer queue "/PrinterMessage" the printer thread reads.
extern qv_message_handle_t* PrinterMH;
// Field 56, read afresh on every pass of the printer thread.
extern std::atomic<uint8_t> PrinterType;
// A line of another register's ticket has been handed to the printer thread
// and not printed yet: its text is in the user-text print area, which the
// next line must not overwrite before then.
extern std::atomic<bool> SlaveLinePending;
// Millisecond stamps (0 = not running): RTS is kept on after a user text; a
// Blaster is not asked for its status right after a user text.
extern std::atomic<uint32_t> UserTextRTSTimer;
extern std::atomic<uint32_t> UserBlasterTimer;

// Printer types of field 56.
inline constexpr uint8_t kEpsonNewFontB = 0;
inline constexpr uint8_t kEpsonNewFontA = 1;
inline constexpr uint8_t kOkidata = 4;
inline constexpr uint8_t kBlaster = 5;
inline constexpr uint8_t kZebra = 6;
inline constexpr uint8_t kDataMax = 7;
inline constexpr uint8_t kHighestPrinterType = 7;
inline constexpr uint8_t kFallbackPrinterType = 2;

// The line protocol's state (printer_line_protocol.cpp).
extern std::atomic<uint32_t> PRNBaud;
extern bool StartOfTicket;
extern bool PassThroughPrinting;
extern std::atomic<bool> PrintingQRcode;
extern bool SendBlasterOverhead;
extern std::atomic<bool> BlasterPrinterInUse;
// 0 no query open, 1 query sent, 2 reply being collected.
extern std::atomic<uint8_t> PrinterStatusState;
// The six characters of the last Blaster reply.
extern char BlasterStatus[7];
extern std::atomic<bool> XOFF;
// Set by the printer thread before it aborts the input thread's read.
extern std::atomic<bool> PrinterInputStop;
// The job the printer thread runs (0 none).
extern std::atomic<uint8_t> RunningJob;

// The least time a status query waits for its reply, whatever the occasion
// asks (0, the register's: a ticket's first line and the idle poll allow a
// printer 200 ms). A printer answers within a few milliseconds; the checks
// from outside play it with a program that a busy machine may schedule
// hundreds of milliseconds late, and raise this so that its reply still
// counts as the reply to the query that asked for it.
extern std::atomic<int32_t> PrinterReplyFloorMs;

// Sends one line after a status check, pausing on an error when asked;
// returns the new status byte.
uint8_t SendBufferToPrinter(const char* buffer, uint32_t size, uint8_t status, bool pauseOnError);
// Sends the status command and waits for the reply; the status with its error
// field replaced.
uint8_t QueryPrinterStatus(int32_t timeoutMs, uint8_t status);
// Sends the type's set-up command, or the one for a mass meter.
void SendPrinterSetup(uint8_t type, bool massMeter);
// Writes the bytes and waits for them to be on their way.
void SendBufferAndWait(const void* buffer, uint32_t size);
// The error field of status written into PRNstatus, the other bits as they
// are (one atomic update).
void StorePrinterErrors(uint8_t status);
void* PrinterInputThread(void*);

// Puts a message on the printer queue without waiting (a status request, or
// a line of another register's ticket while the network holds the printer).
bool SendToPrinterThread(const PrinterMessage& job);
// Closes the printer queue; the printer thread's last step.
void ClosePrinterQueue();

// The printer thread (printer_thread.cpp) and the QR label it ends delivery
// tickets with (printer_qr_label.cpp). The label takes the ticket's lines as
// the job printed them.
void* PrinterThread(void*);
// Reads the printer type and the printer icon's setting for the printer
// thread's passes, waiting for the field mutex; the start calls it before the
// thread runs.
void ReadPrinterThreadSettings();
void PrintQRcodeLabel(uint8_t job, uint32_t ticketSize, const char (*lines)[38], std::size_t lineCount);

// This register prints through the network master's printer (the master
// answers, or there is no local driver).
bool PrintingThroughNetwork();
// A request of print kind 2, 3 or 5 (shift, calibration ticket, log
// printout) to the network master: pausing on errors, paused at once while
// the master's printer is not ready, and REG_PRINTING set.
void RequestPausingNetworkPrint(unsigned kind);

// The bookkeeping of a job that is cancelled or dropped before it printed:
// its sender's bits cleared, so that nothing waits for it.
void CleanUpUnprintedJob(uint8_t job);
// The shift totals cleared after a shift ticket, once no delivery is open; a
// clear that falls due during a delivery runs after its bookkeeping.
void ClearShiftTotalsAfterTicket();
void RunDueShiftTotalsClear();
