// QVP link layer: turns a serial port into a QVP node.
//
// A port is installed with its own node address and serial settings and gets
// a receive thread. As master it sends a request to a node and waits for the
// response, with a per-try time-out, retransmissions and an alternating
// sequence bit; an answer whose sequence and resync bits differ from those of
// the transmission being waited for (a late answer to an earlier try) is
// dropped. As slave (a request processor given at install) it serves requests
// addressed to its node or to a node on its pass-through list: a request
// thread runs the processor, a busy thread sends the interim answer "queued"
// (data 0x26) when serving takes longer than 60 ms, and a response thread
// sends the answers; the final answer of a queued request is fetched later by
// the requester with a check. One port can be master and slave at once.
//
// Lock order: lifecycle lock (install, uninstall) -> link lock -> port lock
// (held for a whole exchange) -> node mutex. An uninstall waits for the port's
// threads holding only the lifecycle lock, so a request processor may use the
// link's calls until its thread stops.
#pragma once

#include <cstddef>
#include <cstdint>

// Link results (one byte; 0 success).
enum : uint8_t {
    QVP_OK = 0,
    QVP_RC_PORT_IN_USE = 200,  // port already installed; receive thread did not stop
    QVP_RC_NAME_TOO_LONG = 201,
    QVP_RC_BAD_NODE = 202,  // node 0; inconsistent pass-through count and list
    QVP_RC_BAD_PORT = 203,  // port above 11 or cannot be opened
    QVP_RC_BAD_BAUD = 205,
    QVP_RC_BAD_TIMEOUT = 206,
    QVP_RC_BAD_TX_ENABLE = 207,
    QVP_RC_NULL_POINTER = 208,
    QVP_RC_NOT_QUEUED = 209,  // answer status 0x10
    QVP_RC_NO_ANSWER = 210,
    QVP_RC_ABORTED = 211,        // answer status 0x08
    QVP_RC_NOT_SERVED = 212,     // answer status 0x40; unknown parameter number
    QVP_RC_DEVICE_STATUS = 213,  // answer status 0x20
    QVP_RC_QUEUED = 214,         // answer status 0x04
    QVP_RC_NO_HANDLE = 215,      // no such handle, not usable, thread start failed
    QVP_RC_NO_MEMORY = 216,      // out of memory or 12 handles in use
    QVP_RC_BAD_PRODUCT_INFO = 218,
};

constexpr unsigned QVP_MAX_HANDLES = 12;
// The interim answer of a request that takes longer than 60 ms.
constexpr uint8_t QVP_QUEUED_ANSWER = 0x26;

// Request processor of a slave port. reqType 2: pre-check on reception (only
// *txStatus is given; the processor may return the extra bits 0x04 or 0x08);
// reqType 0: serve the request and fill the answer.
using QVPReqThread = void (*)(uint16_t hQVPix, uint8_t reqType, uint8_t rxFrom, uint8_t rxTo, uint8_t rxStatus,
                              uint8_t rxMsgSize, const uint8_t* rxMsg, uint8_t* txStatus, uint8_t* txMsgSize,
                              uint8_t* txMsg);
// Forwarder of requests to pass-through nodes; the one-byte answer 210 means
// the target did not answer, and then no answer is sent at all.
using PassThroughQVPFunction = void (*)(uint8_t rxFrom, uint8_t rxTo, uint8_t rxStatus, uint8_t rxMsgSize,
                                        const uint8_t* rxMsg, uint8_t* txStatus, uint8_t* txMsgSize, uint8_t* txMsg);
// Frame logging: direction 0 received, 1 sent; the raw stuffed frame.
using LoggingFunction = void (*)(uint32_t portNumber, uint8_t direction, const uint8_t* frame, uint16_t length);

uint8_t QVPInstall(uint8_t PID, const char* name, uint8_t nodeAddr, uint32_t portNumber, uint8_t baudRateIX,
                   uint8_t txEnable, uint16_t timeout, uint8_t retries, QVPReqThread ReqMsgProcessor, uint16_t* hQVPix);
uint8_t QVPUninstall(uint16_t hQVPix);

// Sends a request of txDataLen bytes to txTo and returns the answer's data
// (room for 255 bytes) and length. txTo 0 is a broadcast: nothing is awaited.
uint8_t QVPSendRequest(uint16_t hQVPix, uint8_t txTo, const uint8_t* txData, uint8_t txDataLen, uint8_t* rxData,
                       uint8_t* rxDataLen);
// Sends an empty request with the check bit and returns the answer likewise.
uint8_t QVPCheckRequest(uint16_t hQVPix, uint8_t txTo, uint8_t* rxData, uint8_t* rxDataLen);
// Request 0x00; name needs room for 16 bytes.
uint8_t QVPGetProductInformation(uint16_t hQVPix, uint8_t txTo, uint8_t* PID, char* name);

uint8_t QVPChangeNodeAddress(uint16_t hQVPix, uint8_t newNode);
// Parameter 0: *(bool*)paramValue is true when the Ethernet cable is attached.
uint8_t QVPSetParameter(uint8_t paramNum, void* paramValue);
uint8_t QVPSetLoggingCallback(uint16_t hQVPix, LoggingFunction LogQVPMessage);
uint8_t QVPSetPassThroughCallback(uint16_t hQVPix, uint8_t numPassThroughNodes, const uint8_t* PassThroughNode,
                                  PassThroughQVPFunction PassThroughQVP);
void QVPGetVersion(char* str, size_t strSize);
