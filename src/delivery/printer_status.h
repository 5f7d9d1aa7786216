// The printer status and the print requests, among them those a register
// network slave hands to its master.
#pragma once

#include <atomic>
#include <cstdint>

// The network print word the master reads from this register (request,
// printed and failed bits per print kind, the pause and the operator's
// answer). Read and written under DBmutex.
extern uint32_t QVRKxNetStatus;
// Set while this register prints on the register network master's printer.
extern bool QVRKxNetPrinter;
// Set while the network master answers.
extern bool QVRKxNetMasterOnline;
// Set while this register, as the network master, prints another register's
// ticket.
extern bool QVRKxNetSlaveTicket;
// The network master's printer status as this register last heard it (the
// bits of the printer status byte); 0x60 while no master serves it.
extern std::atomic<uint8_t> QVRKxNetPRNStatus;

// The status byte of the printer this register uses (bit 0x80 busy, 0x70
// faults); with liveStatus the printer is asked first. Negative when it
// cannot be told.
int ReadPrinterStatus(bool liveStatus, bool slaveTicket);
// Queues one line of text: 0 queued (also when there is no printer at all),
// 96 printer busy, 97 text longer than 37, 100 no printer driver, 120 a
// delivery is open and printDuringDeliveryOK is false.
uint8_t PrintUserText(const char* text, uint32_t textSize, bool printDuringDeliveryOK);
// A printer is available and the last delivery ticket is complete in the
// print buffer.
bool DeliveryTicketAvailable();
// The operator's answer to a print paused on a printer error: continue
// (true) or cancel.
void ResumePrintProcess(bool continuePrint);
// Prepares the open log view's printout and queues it: 0 queued (also when
// there is no printer at all), 1 refused or failed.
uint8_t PrintLogData();
