// The ticket printer driver and its job queue: started on the port with the
// printer service by the port assignments, stopped with them.
//
// Every print of the register is a job (PrinterMessage) on the job queue
// "/PrinterQueueMessage". The queue thread hands the jobs one at a time to
// the printer thread (through "/PrinterMessage"), which sends the job's text
// line by line in the printer's command language, asking the printer for its
// status before each line; the input thread reads the printer's replies.
//
// The printer status byte PRNstatus is what every reader sees (through
// ReadPrinterStatus, delivery/printing/printer_status.h):
//   0x01 a delivery ticket prints, 0x02 a shift ticket, 0x04 a calibration
//   ticket, 0x08 a user text or a log printout;
//   0x70 the error field: 0x40 not ready or fault, 0x50 a fault the printer
//   reported, 0x60 no answer, 0x20 alone not available (shutting down);
//   0x80 busy: a job of this register is printing.
// PRNpending holds the kinds a sender has queued and that have not ended yet
// (0x02 shift ticket, 0x04 calibration ticket, 0x08 user text or log
// printout); a second job of a kind is refused while its bit is set.
#pragma once

#include "foundation/os/message_queue.h"
#include "foundation/os/recursive_mutex.h"

#include <atomic>
#include <cstdint>

// Set while a port entry carries the printer service (even when the driver
// could not start on it).
extern bool PrinterConnected;
// Set while the driver's threads run.
extern std::atomic<bool> PRNInstalled;

// A print job, the item of the job queues (3 bytes): the delivery-ticket
// format whose duplicate banner a duplicate ends with, the job, and a status
// byte that is not used (0).
struct PrinterMessage {
    uint8_t deliveryTicket;
    uint8_t ID;
    uint8_t status;
};
static_assert(sizeof(PrinterMessage) == 3);

// Jobs of PrinterMessage.ID.
inline constexpr uint8_t PRN_JOB_STOP = 0;
inline constexpr uint8_t PRN_JOB_STATUS = 1;
inline constexpr uint8_t PRN_JOB_ORIGINAL_TICKET = 2;
inline constexpr uint8_t PRN_JOB_DUPLICATE_TICKET = 3;
// A shift ticket whose totals are cleared after the attempt, and one whose
// totals are cleared only when every line went out.
inline constexpr uint8_t PRN_JOB_SHIFT_TICKET = 4;
inline constexpr uint8_t PRN_JOB_SHIFT_TICKET_REQUIRED = 5;
inline constexpr uint8_t PRN_JOB_CALIBRATION_TICKET = 6;
inline constexpr uint8_t PRN_JOB_USER_TEXT = 7;
inline constexpr uint8_t PRN_JOB_LOG_PRINTOUT = 8;

// Bits of PRNstatus and PRNpending.
inline constexpr uint8_t PRN_DELIVERY_TICKET = 0x01;
inline constexpr uint8_t PRN_SHIFT_TICKET = 0x02;
inline constexpr uint8_t PRN_CALIBRATION_TICKET = 0x04;
inline constexpr uint8_t PRN_USER_TEXT = 0x08;
inline constexpr uint8_t PRN_JOB_BITS = 0x0F;
inline constexpr uint8_t PRN_ERRORS = 0x70;
inline constexpr uint8_t PRN_NOT_AVAILABLE = 0x20;
inline constexpr uint8_t PRN_NOT_READY = 0x40;
inline constexpr uint8_t PRN_FAULT = 0x50;
inline constexpr uint8_t PRN_NO_ANSWER = 0x60;
inline constexpr uint8_t PRN_BUSY = 0x80;

extern std::atomic<uint8_t> PRNstatus;
extern std::atomic<uint8_t> PRNpending;

// Who holds the printer, under PRNmutex: 0x01 a local job, 0x02 the register
// network printing another register's ticket. The status masks are 0x60
// while a local job (slave mask) or a network job (master mask) holds it;
// ReadPrinterStatus shows the other side the printer as not available then.
inline constexpr uint8_t PRN_ACCESS_LOCAL = 0x01;
inline constexpr uint8_t PRN_ACCESS_NETWORK = 0x02;
extern uint8_t PRNaccess;
extern uint8_t PRNslaveStatusMask;
extern uint8_t PRNmasterStatusMask;
// Recursive, and valid for the life of the program: the register network
// takes it whether or not the driver runs.
extern qv_mutex PRNmutex;

// The running job pauses on a printer error (shift, calibration and log
// printouts) and waits for the operator's answer (ResumePrintProcess), or the
// job waiting for the printer will: the screens offer continue and cancel
// while either is set.
extern std::atomic<bool> PauseOnError;
extern std::atomic<bool> QueuedPauseOnError;

// The job queue "/PrinterQueueMessage"; null while the driver is not
// installed. Senders use QueuePrinterJob.
extern qv_message_handle_t* PrinterQueueMH;

// Puts a job on the job queue without waiting: false when the driver is not
// installed or the queue is full (the sender then sets no pending bit).
bool QueuePrinterJob(const PrinterMessage& job);

// Starts the driver on the printer port when it is not running; the result of
// persisting the I/O-board record (0, or 50 when it is damaged).
uint8_t SetupPrinter();
// Stops the driver's threads and closes its port, waiting for each thread at
// most SerialPortShutdownDelay steps of 100 ms; as SetupPrinter.
uint8_t ShutdownPrinter();
