// Shared between the sources of the register network only: its settings in
// use, its event group, the calls handed down to it, and the steps of its
// thread that each role's source provides.
#pragma once

#include "foundation/os/event_flags.h"
#include "link/services/register_network.h"

#include <atomic>
#include <cstdint>

namespace kxnet_detail {

// KxNetRole and the Yes/No lists of the system record.
enum : uint8_t { kMaster = 0, kSlave = 1 };
enum : uint8_t { kYes = 0, kNo = 1 };

// The settings in use, copied from the system record at the set-up; after a
// shutdown Slave, No, No and node 1.
extern std::atomic<uint8_t> QVRKxNetRole;
extern std::atomic<uint8_t> QVRKxNetTicketPrinting;
extern std::atomic<uint8_t> QVRKxNetPassThroughQVP;
extern std::atomic<uint8_t> QVRKxSlaveNode;
// The slave's name towards its master, "QVRKxNet:%03u" with its own node.
extern char QVRKxSlaveName[16];
// The master's number of slaves; 0 while it does not run.
extern std::atomic<uint8_t> NumKxNetSlaves;

// QVRKxNetEvent: the stop request of QVRKxNetThread, the two threads'
// "not running" bits, and a slave's "the master asked something".
enum : qv_flag_value_t {
    kNetStop = 0x1,
    kNetThreadStopped = 0x2,
    kLinkThreadStopped = 0x4,
    kMasterAsked = 0x8,
};
extern qv_event QVRKxNetEvent;

// The network print word of a slave: per print kind k (0 delivery ticket,
// 1 its duplicate, 2 shift ticket, 3 calibration ticket, 4 user text, 5 log
// printout) a request bit 1 << k set by the slave, and a printed bit
// 0x100 << k and a failed bit 0x10000 << k set by the master; then the
// master's printer fault and the slave operator's answer to it.
enum PrintKind : uint8_t { kDeliveryTicket, kDuplicateTicket, kShiftTicket, kCalibrationTicket, kUserText, kLogPrint };
inline constexpr unsigned kPrintKinds = 6;
constexpr uint32_t requested(PrintKind k) { return 0x1u << k; }
constexpr uint32_t printed(PrintKind k) { return 0x100u << k; }
constexpr uint32_t failed(PrintKind k) { return 0x10000u << k; }
inline constexpr uint32_t kPausedOnFault = 0x20000000u;
inline constexpr uint32_t kGoOn = 0x40000000u;
inline constexpr uint32_t kGiveUp = 0x80000000u;
inline constexpr uint32_t kDecisionBits = kPausedOnFault | kGoOn | kGiveUp;

// The printer status byte passed with 0x70 and 0x71: its fault bits, the
// ticket being printed, and what a slave that is not being served is told.
inline constexpr uint8_t kPrinterBusy = 0x80;
inline constexpr uint8_t kPrinterFaults = 0x70;
inline constexpr uint8_t kPrinterFault = 0x40;
inline constexpr uint8_t kPrinterNotServing = 0x60;

// The calls handed down; members not handed down are null.
const QVRKxNetPrinterCalls& printer_calls();
// Sets one of the flags handed down, when it was.
void set_flag(bool* flag, bool value);
// The printer status through the handed-down call; 0x40 (not available)
// when it cannot be told.
uint8_t printer_status(bool live);
// The master's request-library handle of the network's line (65535 while
// closed), and the thread that alone uses it.
uint16_t QVP02KxHandle();
extern std::atomic<bool> QVP02KxShutdown;
void* QVP02KxThread(void*);

// A stop has been asked of QVRKxNetThread.
bool stop_requested();
// Waits up to ms for a stop request (which it leaves set): true when asked.
bool wait_for_stop(long ms);

// One cycle of the master (register_network_master.cpp): poll the slaves and
// print a waiting ticket.
void master_cycle();
// A slave that heard nothing of its master for the whole time-out
// (register_network_slave.cpp).
void master_fell_silent();

}  // namespace kxnet_detail
