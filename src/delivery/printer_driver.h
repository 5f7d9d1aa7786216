// The ticket printer driver: the printer on the port that carries the printer
// service, its job queue and threads.
#pragma once

#include "foundation/os/message_queue.h"

#include <cstdint>

// Set while a ticket printer is connected to this register.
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

// Installs the driver when a printer port is assigned; 0, or 50 when the
// I/O-board record is damaged.
uint8_t SetupPrinter();
// Stops the driver's threads and closes its port; returns as SetupPrinter.
uint8_t ShutdownPrinter();
