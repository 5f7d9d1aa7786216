// The register network: several registers sharing one ticket printer over a
// serial QVP line. The master owns the printer: once a second it polls its
// slaves' network status words for tickets to print, fetches a waiting ticket
// line by line and prints it, and relays a host's requests to the slaves. A
// slave has no printer of its own: its ticket printing raises request bits in
// its status word, which it serves to the master through a slave link.
//
// Threads: the master runs "QVRKxNetThread" (polling and printing) and its
// own link thread "QVP02KxThread", which alone talks on the network's line;
// both the polling and the host link's relay post their requests on the link
// thread's queue. A slave runs "QVRKxNetThread" only to notice a master that
// fell silent; its requests are served on the slave link's request thread.
#pragma once

#include "foundation/os/recursive_mutex.h"
#include "link/protocol/board_link_requests.h"

#include <atomic>
#include <cstdint>

// The master's link thread queue, on which requests to the slaves are
// posted; null while the master is not running.
inline constexpr char QVP02KxQueueName[] = "/QVP02KxMessage";
extern std::atomic<qv_message_handle_t*> QVP02Kxmh;

// The port entry (0-9) that carries the network, 10 when none does.
extern std::atomic<uint8_t> QVRKxNetPortIX;
// Per port entry: 0 while the network's link is open there, 215 when not
// (a slave: the result of installing its link).
extern std::atomic<uint8_t> QVRKxNetRC[10];
// Per port entry: the link handle of the network's port.
extern std::atomic<uint16_t> hQVPKxNetIX[10];

// What the network needs of the ticket printing above it, handed down by the
// start-up with SetQVRKxNetPrinterCalls. What was not handed down is taken as
// a register without a printer would have it: no print word to serve, a
// printer nobody else holds, and prints that cannot be made (100).
struct QVRKxNetPrinterCalls {
    // This register's network print word, read and written under DBmutex.
    uint32_t* QVRKxNetStatus;
    // Set while this register prints on the network master's printer.
    bool* QVRKxNetPrinter;
    // A slave: the master has been heard from in the last ten seconds.
    bool* QVRKxNetMasterOnline;
    // The master: the printer is printing a slave's ticket.
    bool* QVRKxNetSlaveTicket;
    // The master printer's status as this register last heard it.
    std::atomic<uint8_t>* QVRKxNetPRNStatus;
    // The printer lock, the access bits it guards (0x01 the register's own
    // printing, 0x02 the network's) and the status mask the register's own
    // readers see while the network holds the printer.
    qv_mutex* PRNmutex;
    uint8_t* PRNaccess;
    uint8_t* PRNmasterStatusMask;
    // A running print pauses on a printer error.
    bool* PauseOnError;
    int (*ReadPrinterStatus)(bool liveStatus, bool slaveTicket);
    uint8_t (*PrintUserText)(const char* text, uint32_t textSize, bool printDuringDeliveryOK);
    uint8_t (*ClearShiftTotals)();
    // The duplicate banner of each delivery ticket format 0-12, "\r\n" ended.
    const char* const* DuplicateTicketText;
};
inline constexpr unsigned QVRKxNetTicketFormats = 13;

void SetQVRKxNetPrinterCalls(const QVRKxNetPrinterCalls& calls);

// Starts the network on the first port with its service, as the settings of
// the system record say; called by the port assignments, never with the
// field mutex held.
void SetupQVRKxNetwork();
// Stops it, waiting for its threads at most SerialPortShutdownDelay steps of
// 100 ms each; nothing when it does not run.
void ShutdownQVRKxNetwork();
// A master: opens the network's link to the first slave that answers, when
// it is not open yet.
void EnsureQVRKxNetworkLinkOpened();

// The request processor of a slave's link (the link layer's QVPReqThread):
// the network's own requests 0x00 and 0x70-0x74, and every other request as
// the host link serves it.
void ProcessQVRKxNetMessage(uint16_t hQVPix, uint8_t reqType, uint8_t rxFrom, uint8_t rxTo, uint8_t rxStatus,
                            uint8_t rxMsgSize, const uint8_t* rxMsg, uint8_t* txStatus, uint8_t* txMsgSize,
                            uint8_t* txMsg);
