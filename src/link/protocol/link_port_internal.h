// Shared state of the link layer's sources (link_port.cpp: ports, receive
// thread and master side; link_port_slave.cpp: the slave's threads). Not for
// use outside the link layer.
#pragma once

#include "foundation/drivers/serial_driver.h"
#include "foundation/os/event_flags.h"
#include "foundation/os/message_queue.h"
#include "foundation/os/recursive_mutex.h"
#include "foundation/os/threads.h"
#include "link/protocol/answer_ledger.h"
#include "link/protocol/frame.h"
#include "link/protocol/link_port.h"

#include <atomic>
#include <cstdint>

// A frame between threads: the header and either the data of a received
// frame or, as transmit buffer, a whole stuffed frame.
struct QVPMessage {
    uint8_t to;
    uint8_t from;
    uint8_t status;
    uint8_t len;
    uint8_t data[QVP_MAX_FRAME];
};

// An answer of the slave, kept per requester for resending.
struct QVPResponse {
    uint8_t from;    // the requester, who receives the answer
    uint8_t node;    // the address the answered frame was sent to: the answer's sender
    uint8_t status;  // with the sequence and resync bits of the frame it answers
    uint8_t len;
    uint8_t data[QVP_MAX_DATA];
};

// Event bits of a port.
enum : qv_flag_value_t {
    QVP_EV_STOP_RCV = 0x01,
    QVP_EV_STOP_REQ = 0x02,
    QVP_EV_STOP_RSP = 0x04,
    QVP_EV_STOP_BSY = 0x08,
    QVP_EV_STOP_ALL = 0x0F,
    QVP_EV_RCV_DOWN = 0x10,
    QVP_EV_REQ_DOWN = 0x20,
    QVP_EV_RSP_DOWN = 0x40,
    QVP_EV_BSY_DOWN = 0x80,
    QVP_EV_ALL_DOWN = 0xF0,
    QVP_EV_REQUEST = 0x100,   // a request waits in the request slot
    QVP_EV_ANSWER = 0x200,    // an answer waits in the response queue
    QVP_EV_SERVING = 0x1000,  // serving, no answer has gone out for it
    QVP_EV_SERVED = 0x2000,   // the request thread has finished serving
};
// Node event bit: the node's response has arrived.
constexpr qv_flag_value_t QVP_EV_NODE_RESPONSE = 0x800;

// No requester (a value no node address takes).
constexpr uint16_t QVP_NOBODY = 0x100;

// Per node address of a port.
struct NodeInformation {
    qv_mutex mutex;  // guards the two master buffers
    qv_event_t events;
    // Master: the frame being sent to this node and where its response is
    // copied. Allocated on the first request to the node and kept; `waiting`
    // says whether a request is waiting for a response now.
    QVPMessage* reqMsgToHost;
    QVPMessage* rspMsgFromSlave;
    bool waiting;
    uint8_t awaitedBits;   // sequence and resync bits of the transmission awaited
    uint16_t request;      // serial number of the request under way or last sent
    QVPAnswerLedger sent;  // the node's transmissions whose answers may still come
    // Slave: the last answer for this requester, and the node its last new
    // request was addressed to (the port's own or a pass-through node).
    QVPResponse* rspMsgToHost;
    uint8_t rxStatus;
    uint8_t rxTo;
    uint8_t state;
    // Master: sequence and resync bits for the next request to this node.
    uint8_t txStatus;
};

// Answers in flight at once: two more than the response queue holds, so a
// buffer is never rewritten while its pointer waits there or the response
// thread has just taken it out.
constexpr unsigned QVP_OUTGOING_SLOTS = QV_MESSAGE_QUEUE_DEPTH + 2;

struct QVPHandle {
    QVPHandle* next;
    qv_thread_handle_t bsyTH, rcvTH, reqTH, rspTH;
    qv_message_handle_t* rspMQ;
    std::atomic<LoggingFunction> LogQVPMessage;
    PassThroughQVPFunction PassThroughQVP;
    qv_mutex rxMutex;
    qv_mutex txMutex;
    qv_event_t events;
    QVPReqThread ReqMsgProcessor;
    NodeInformation NI[256];
    QVPMessage* rcvMsg;
    bool rcvMsgFull;
    uint8_t* PassThroughNode;
    serial_port_handle_struct* port;
    uint32_t portNumber;
    uint16_t ix;
    uint16_t timeout;
    uint8_t baudRateIX;
    uint8_t txEnable;
    uint8_t node;
    uint8_t numPassThroughNodes;
    uint8_t retries;
    // Slave side: the frame an interim answer "queued" answers: the request
    // being served, or a check of its requester that came in meanwhile. An
    // answer always carries the bits of the frame it answers, never those of
    // a later frame already received: otherwise a master would take the late
    // answer for the answer to its next request.
    uint8_t busyFrom;
    uint8_t busyTo;
    uint8_t busyStatus;
    // The requester whose request the request thread is serving, or
    // QVP_NOBODY: only a check of that requester waits for the serving's end.
    uint16_t servingFrom;
    QVPReceiver rx;
    // Copies of the answers handed to the response thread, used in turn: an
    // answer goes out as it was when it was handed on, even when the stored
    // answer it was copied from has been rewritten since (the next request of
    // the same requester answered before the response thread got to it).
    // They live as long as the handle, since the response thread may send one
    // after the other threads have gone.
    QVPResponse outgoing[QVP_OUTGOING_SLOTS];
    unsigned nextOutgoing;
    char bsyThreadName[16], rcvThreadName[16], reqThreadName[16], rspThreadName[16];
    // "/QVPRspMQ_11_255" takes 17 bytes with its terminator.
    char rspMQName[24];
};

namespace qvp_link_detail {

// Writes a frame to the port under txMutex and logs it (direction 1).
void send_frame(QVPHandle* h, const uint8_t* frame, uint16_t length);
// Slave side: a valid request frame from the receive thread.
void dispatch_request(QVPHandle* h);
// Starts the busy, response and request threads of a slave port.
uint8_t start_slave_threads(QVPHandle* h);

}  // namespace qvp_link_detail
