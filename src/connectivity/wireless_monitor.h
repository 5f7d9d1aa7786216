// The wireless monitor link: the register's side of Nimbrel, the helper
// program (/root/Nimbrel) that drives the WiFi and Bluetooth radios.
//
// Nimbrel runs as a child process with pipes on its standard input and
// output; it takes one text command per line and answers each with one JSON
// line. Two threads carry the link: "Wireless" lives as long as the module is
// started, "WirelessMonitor" owns the child and its pipes and serves one
// request at a time from the queue "/NimbrelMessage". Callers post a request
// and wait at most 1000 ms; an unanswered request returns 255 and the caller
// asks again with the same arguments, which neither resends nor queues it,
// until the answer has come (0). The outcome is read from the family words
// (connectivity/wireless_families.h); the replies also fill the connection
// table (connectivity/connection_table.h).
#pragma once

#include <cstdint>

// A request to the monitor thread, on "/NimbrelMessage". Passed within the
// process only: `arg` is compared for identity, and `seq` tells the answer of
// this posting from a late answer to an earlier one.
struct NimbrelMessage {
    uint8_t ID;      // NimbrelRequest
    uint8_t status;  // always 0
    int32_t idx;     // connection-table index, or a number (the log level)
    void* arg;       // a connection-table entry, a caller's variable, or none
    uint32_t seq;    // the posting's number
};

// The message of the "Wireless" thread, on "/WirelessMessage".
struct WirelessMessage {
    uint8_t ID;  // 2 = stop
    uint8_t status;
};

// Request numbers and the command lines they send.
enum NimbrelRequest : uint8_t {
    NIMBREL_CLEAR = 0,                // nothing is sent: clears the pending request
    NIMBREL_WL_START = 1,             // "wl start all"
    NIMBREL_WL_SHUTDOWN = 2,          // "wl shutdown all"
    NIMBREL_WL_CONFIGURE = 3,         // "wl configure all"
    NIMBREL_WL_STATE = 5,             // "wl status all"
    NIMBREL_WL_DIAGNOSTIC = 6,        // "wl diag all"
    NIMBREL_WL_LOG = 7,               // "wl log <level>"
    NIMBREL_WIFI_START = 101,         // "wifi start 0"
    NIMBREL_WIFI_SHUTDOWN = 102,      // "wifi shutdown 0"
    NIMBREL_WIFI_CONFIGURE = 103,     // "wifi configure [AP|ST|P2P ]0"
    NIMBREL_WIFI_STATUS = 104,        // "wifi status 0"
    NIMBREL_WIFI_DIAGNOSTIC = 106,    // "wifi diag 0"
    NIMBREL_WIFI_SCAN_ON = 107,       // "wifi scan_on 0"
    NIMBREL_WIFI_SCAN_OFF = 108,      // "wifi scan_off 0"
    NIMBREL_WIFI_SCAN_RESULTS = 109,  // "wifi scan_results 0"
    NIMBREL_WIFI_CONNECT = 110,       // "wifi connect <connect object>"
    NIMBREL_WIFI_DISCONNECT = 111,    // "wifi disconnect 0"
    NIMBREL_BL_START = 201,           // "bl start 0"
    NIMBREL_BL_SHUTDOWN = 202,        // "bl shutdown 0"
    NIMBREL_BL_CONFIGURE = 203,       // "bl configure 0"
    NIMBREL_BL_STATUS = 204,          // "bl status 0"
    NIMBREL_BL_STATE = 205,           // "wl status all"
    NIMBREL_BL_DIAGNOSTIC = 206,      // "bl diag 0"
    NIMBREL_BL_SCAN_ON = 207,         // "bl scan_on 0"
    NIMBREL_BL_SCAN_OFF = 208,        // "bl scan_off 0"
    NIMBREL_BL_SCAN_RESULTS = 209,    // "bl scan_results 0"
    NIMBREL_BL_CONNECT = 210,         // "bl connect <device address>"
    NIMBREL_BL_DISCONNECT = 211,      // "bl disconnect  <device address>"
    NIMBREL_BL_PAIR = 212,            // "bl pair <device address>"
    NIMBREL_BL_UNPAIR = 213,          // "bl unpair <device address>"
    NIMBREL_STOP = 255,               // nothing is sent: Nimbrel is stopped, the monitor ends
};

// Starts the module: the queues, the two threads and Nimbrel. Failures show
// in the wireless family words. A second call while started only resets the
// wireless status.
void SetupWireless();
// Stops the module: Nimbrel is stopped and both threads end. Waits for them
// in steps of 100 ms, at most SerialPortShutdownDelay steps (65535: no bound).
void ShutdownWireless();

// Posts a request and waits at most 1000 ms for its answer: 0 answered, 1
// module not started or a bad argument (an entry request whose arg is not a
// connection-table entry), 255 not answered yet or another request pending.
// ID 0 with no arg and idx 0 forgets the pending request and returns 0.
uint8_t SendNimbrelMessage(uint8_t ID, void* arg, int32_t idx);
// Posts a request and waits for its answer without a time limit: 0, or 1 when
// the module is not started, an argument is bad or the module stops first.
uint8_t SendNimbrelMessage_Blocking(uint8_t ID, void* arg, int32_t idx);

// Seam for tests: the time Nimbrel has to answer a command before it is
// stopped and started again (30000 ms unless set).
void SetNimbrelReplyTimeout(unsigned ms);
