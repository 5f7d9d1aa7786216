// The printer status and the print requests, among them those a register
// network slave hands to its master.
//
// A request either becomes a job on the driver's job queue or, when this
// register prints through the register network master's printer, a request
// bit in the network print word QVRKxNetStatus, which the master polls.
#pragma once

#include <atomic>
#include <cstdint>

// The network print word the master reads from this register: for print
// kind k (0 original ticket, 1 duplicate, 2 shift ticket, 3 calibration
// ticket, 4 user text, 5 log printout) bit 1 << k requests it, 0x100 << k
// reports it printed and 0x10000 << k failed; 0x20000000 paused on a printer
// error, 0x40000000 the operator answered continue, 0x80000000 cancel. Read
// and written under DBmutex.
extern uint32_t QVRKxNetStatus;
// Set while this register prints on the register network master's printer.
extern bool QVRKxNetPrinter;
// Set while the network master answers.
extern bool QVRKxNetMasterOnline;
// Set while this register, as the network master, prints another register's
// ticket.
extern bool QVRKxNetSlaveTicket;
// The master printer's status as last reported (bits of PRNstatus); 0x60
// until the master has answered.
extern std::atomic<uint8_t> QVRKxNetPRNStatus;

// The status byte of the printer this register uses (bit 0x80 busy, 0x70
// faults); with liveStatus the printer is asked first. slaveTicket: the
// register network asks for the ticket of another register it prints.
int ReadPrinterStatus(bool liveStatus, bool slaveTicket);
// A printer is there (local or on the network) and the print buffer holds a
// complete delivery ticket.
bool DeliveryTicketAvailable();
// The operator's answer to a print paused on a printer error.
void ResumePrintProcess(bool continuePrint);
// Queues one line of text: 0 queued (also when there is no printer at all),
// 96 printer busy, 97 text longer than 37, 100 no printer driver, 120 a
// delivery is open and printDuringDeliveryOK is false.
uint8_t PrintUserText(const char* text, uint32_t textSize, bool printDuringDeliveryOK);
// Prepares the open log view's printout and queues it: 0 queued (also when
// there is no printer at all), 1 refused or failed.
uint8_t PrintLogData();
