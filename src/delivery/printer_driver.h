// The ticket printer driver and its job queue: started on the port with the
// printer service by the port assignments, stopped with them.
#pragma once

#include "foundation/os/message_queue.h"
#include "foundation/os/recursive_mutex.h"

#include <cstdint>

// Set while a port entry carries the printer service.
extern bool PrinterConnected;
// Set while the driver's threads run.
extern bool PRNInstalled;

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
inline constexpr uint8_t PRN_JOB_ORIGINAL_TICKET = 2;
inline constexpr uint8_t PRN_JOB_DUPLICATE_TICKET = 3;

// The job queue "/PrinterQueueMessage" the driver takes its jobs from; null
// while the driver is not installed.
extern qv_message_handle_t* PrinterQueueMH;
// Who holds the printer, under PRNmutex: PRNaccess 0x01 a job of this
// register, 0x02 the register network printing another register's ticket;
// PRNmasterStatusMask 0x60 while the network holds it, so that this
// register's own readers see the printer as not available.
extern qv_mutex PRNmutex;
extern uint8_t PRNaccess;
extern uint8_t PRNmasterStatusMask;
// The running print job pauses on a printer error, and waits for the
// operator's answer (ResumePrintProcess); the job waiting in the queue will.
extern bool PauseOnError;
extern bool QueuedPauseOnError;

// Starts the driver on the printer port when it is not running; the result of
// persisting the I/O-board record.
uint8_t SetupPrinter();
// Stops the driver's threads and closes its port, waiting for each thread at
// most SerialPortShutdownDelay steps of 100 ms.
uint8_t ShutdownPrinter();
