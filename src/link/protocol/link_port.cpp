// QVP link ports: install and uninstall, the receive thread, the master's
// request exchange and the port settings. The slave's threads are in
// link_port_slave.cpp.
//
// Master exchange, per request (SendRequest):
//   for each transmission (at most retries + 1):
//     choose the bits (sequence, resync), build the frame, note it in the
//     node's account of transmissions (QVPAnswerLedger) and send it;
//     wait up to `timeout` ms for the node's response bit; the receive thread
//     copies a response only while the node is waited for and only when the
//     account names it the answer of this request's transmission with these
//     bits;
//     afterwards the preferred bits are the sequence bit inverted, no resync.
//   No answer at all: the preferred bits are a resync.
//
// Why the account. A frame carries two bits to tell its answers apart, so any
// fixed pattern of bits comes round again after a few transmissions: with
// resyncs alternating their sequence bit, the third unanswered poll of a node
// carried the first one's bits, and an answer to the first that came that
// late (the node, or this port's receive thread, held up meanwhile) was taken
// for the third's, giving a request the data of another. Nothing in the
// frames can change that, so the master keeps apart what the bits cannot:
//   - A node answers the frames it takes in order, each at most once. So an
//     answer belongs to one of the transmissions with its bits that can still
//     be answered, and when it comes every older transmission is past
//     answering. The account takes the oldest such transmission as its owner
//     (the reading that keeps the most transmissions open) and drops it and
//     everything older.
//   - An answer is taken only when its owner is a transmission of the request
//     awaited now with the awaited bits. An answer that may be a late one to
//     an earlier request is never taken, even when it might have been the
//     node's answer to this request: the request then waits out its time-out
//     and its next transmission takes bits that no open transmission of
//     another request carries, which the dropped answer has made possible
//     (see below). A node that answers again after a silence may so cost one
//     time-out more, once; a node that stays silent costs what it always did.
//   - A transmission is taken to be past answering `kLateAnswerTimeouts`
//     time-outs of its port after it went out. A board answers within
//     milliseconds and this register's own slave says "queued" after 60 ms;
//     an answer comes late only when the node or this port's receive thread
//     is held up, and a port's time-out is set for how long its nodes may
//     take (the board link's 200 ms gives 800 ms, against the longest
//     hold-up seen on a busy two-core machine, about 430 ms). Some bound is
//     needed: every transmission that may still be answered takes its
//     pattern of bits out of use for other requests and makes an answer with
//     those bits doubtful; without a bound the transmissions of a silence
//     long past would do so until the node answered past them, and the
//     first answer after every pause could be refused.
//   - The bits of each transmission are chosen, among those the node cannot
//     take for a repeat (QVPAnswerLedger::repeat_safe), as the ones whose last
//     use by another request lies furthest back; the sequence rule's bits win
//     a tie, so an exchange without losses looks as it always did. A
//     retransmission keeps the sequence bit inverted and chooses only the
//     resync bit.
//   - The repeat rule. A node that gets a frame without the resync bit and
//     with the same sequence bit as the frame it answered last sends that
//     answer again. Inverting the sequence bit after a transmission that got
//     no answer is not enough for that: when the frame was lost on its way,
//     the node answered last the one before, whose bits are those of the
//     retransmission, and its answer, another request's, came back as this
//     one's. A frame without resync is therefore sent only when every frame
//     the node may have answered last (the last answered one and all sent
//     since) is a resync, has the other sequence bit or belongs to the same
//     request; otherwise the frame carries the resync bit, which the node
//     always serves afresh. Before the node has answered anything, every
//     frame is a resync.
// State per node (NodeInformation, under its mutex): `txStatus` (the preferred
// bits), `request` (the serial number of the request under way), `waiting`
// and `awaitedBits`, and the account `sent`. SendRequest moves them when it
// sends; the receive thread moves the account when an answer of the node
// comes in (dispatch_response), whether or not it is waited for.
#include "link/protocol/link_port_internal.h"

#include "foundation/log/message_log.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>

using namespace qvp_link_detail;

namespace {

constexpr const char kVersion[] = "v1.01";
constexpr size_t kThreadStack = 32 * 1024;
constexpr uint16_t kMinTimeout = 100;
constexpr uint8_t kMaxBaudIX = 6;
constexpr uint8_t kMaxTxEnable = 6;
constexpr uint32_t kMaxPort = 11;
constexpr uint32_t kEthernetPort = 10;
constexpr long kStopWaitMs = 1000;
// Threads that are still inside a request processor when the port goes may
// need longer than the normal second; the handle is never freed under them.
constexpr long kStopGraceMs = 10000;
// A valid frame seen by the receive thread is handed on within one read.
constexpr unsigned kReadChunk = 64;
// How long after it went out a transmission may still be answered, in
// time-outs of its port (see the top of this file).
constexpr unsigned kLateAnswerTimeouts = 4;

// The link's bit rates by baud index, and the serial driver's enumeration.
constexpr uint32_t BaudRateValue[] = {115200, 57600, 19200, 9600, 4800, 2400, 38400};
constexpr serial_baud_rate_enum Baud[] = {SERIAL_BAUD_115200, SERIAL_BAUD_57600, SERIAL_BAUD_19200, SERIAL_BAUD_9600,
                                          SERIAL_BAUD_4800,   SERIAL_BAUD_2400,  SERIAL_BAUD_38400};
static_assert(sizeof BaudRateValue / sizeof BaudRateValue[0] == kMaxBaudIX + 1);
// Transmit-enable value -> line mode: 0 RS-232, 1-6 two-wire RS-485.
constexpr serial_mode_enum HWHandShake[] = {
    SERIAL_MODE_RS232_NO_HANDSHAKE, SERIAL_MODE_RS485_2_WIRE, SERIAL_MODE_RS485_2_WIRE, SERIAL_MODE_RS485_2_WIRE,
    SERIAL_MODE_RS485_2_WIRE,       SERIAL_MODE_RS485_2_WIRE, SERIAL_MODE_RS485_2_WIRE};

QVPHandle* hQVPHead = nullptr;
bool LastEthernetCableAttached = true;

// The port locks and usable flags are indexed by handle index; the handle of
// an index is read only under its port lock, so a request never uses a handle
// that an uninstall is freeing.
//
// Installing and uninstalling take the lifecycle lock for their whole run, so
// they never overlap; the link lock is held only while the list changes.
// Stopping a port's threads happens under neither the link lock nor the port
// lock: a request thread may still be inside its processor and need them (a
// host that changes the register's node address) before it can stop.
struct PortTable {
    qv_mutex QVPHandleMutex[QVP_MAX_HANDLES];
    bool AccessQVPHandle[QVP_MAX_HANDLES];
    QVPHandle* handleOfIx[QVP_MAX_HANDLES];
    qv_mutex sdk;
    qv_mutex lifecycle;
};

PortTable& ports()
{
    static PortTable table = [] {
        PortTable t{};
        for (auto& m : t.QVPHandleMutex)
            qv_mutex_init(&m);
        qv_mutex_init(&t.sdk);
        qv_mutex_init(&t.lifecycle);
        return t;
    }();
    return table;
}

void AccessSDK() { qv_mutex_lock(&ports().sdk); }
void ReleaseSDK() { qv_mutex_unlock(&ports().sdk); }

class SdkLock {
public:
    SdkLock() { AccessSDK(); }
    ~SdkLock() { release(); }
    SdkLock(const SdkLock&) = delete;
    SdkLock& operator=(const SdkLock&) = delete;
    void release()
    {
        if (held_)
            ReleaseSDK();
        held_ = false;
    }

private:
    bool held_ = true;
};

std::chrono::milliseconds late_answer_window(const QVPHandle* h)
{
    return std::chrono::milliseconds(static_cast<long>(h->timeout) * kLateAnswerTimeouts);
}

QVPHandle* find_handle(uint16_t ix)
{
    for (QVPHandle* h = hQVPHead; h; h = h->next)
        if (h->ix == ix)
            return h;
    return nullptr;
}

// Runs fn(handle) under the port lock of ix when the handle exists and is
// usable; 215 otherwise.
template <typename Fn>
uint8_t with_port(uint16_t ix, Fn fn)
{
    {
        SdkLock sdk;
        if (!find_handle(ix))
            return QVP_RC_NO_HANDLE;
    }
    std::lock_guard<qv_mutex> lock(ports().QVPHandleMutex[ix]);
    if (!ports().AccessQVPHandle[ix] || !ports().handleOfIx[ix])
        return QVP_RC_NO_HANDLE;
    return fn(ports().handleOfIx[ix]);
}

serial_port_handle_struct* open_serial(const QVPHandle* h)
{
    return serial_port_startup(SERIAL_CONNECTION_TYPE_SERIAL_PORT, h->portNumber, Baud[h->baudRateIX],
                               SERIAL_DATA_BITS_8, SERIAL_PARITY_NONE, SERIAL_STOP_BITS_1, HWHandShake[h->txEnable]);
}

void log_frame(QVPHandle* h, uint8_t direction, const uint8_t* frame, uint16_t length)
{
    if (LoggingFunction log = h->LogQVPMessage.load())
        log(h->portNumber, direction, frame, length);
}

// A valid response: copied to the node's buffer when the node's account
// names it the answer of the transmission awaited now; otherwise dropped. The
// account learns from every answer, awaited or not.
void dispatch_response(QVPHandle* h)
{
    NodeInformation& ni = h->NI[h->rx.fromNode];
    std::lock_guard<qv_mutex> lock(ni.mutex);
    const bool awaiting = ni.waiting && ni.rspMsgFromSlave;
    const auto owner = ni.sent.answered(h->rx.status, QVPAnswerLedger::Clock::now(), late_answer_window(h), awaiting,
                                        ni.request, ni.awaitedBits);
    if (owner != QVPAnswerLedger::Owner::Awaited)
        return;
    QVPMessage* m = ni.rspMsgFromSlave;
    m->to = h->node;
    m->from = h->rx.fromNode;
    m->status = h->rx.status;
    m->len = h->rx.rxDataLen;
    std::memcpy(m->data, h->rx.rxData, h->rx.rxDataLen);
    qv_event_setbits(&ni.events, QVP_EV_NODE_RESPONSE);
}

void* receive_thread(void* arg)
{
    auto* h = static_cast<QVPHandle*>(arg);
    uint8_t buffer[kReadChunk];
    while (!(qv_event_peek(&h->events) & QVP_EV_STOP_RCV)) {
        const unsigned n = serial_port_get_rx_buffer(h->port, buffer, sizeof buffer, SERIAL_WAIT_FOREVER);
        if (qv_event_peek(&h->events) & QVP_EV_STOP_RCV)
            break;
        unsigned i = 0;
        while (i < n) {
            bool complete = false;
            {
                // The pass-through list may be replaced by another thread;
                // it is read only under rxMutex, and the lock is not held
                // while a frame is handed on.
                std::lock_guard<qv_mutex> lock(h->rxMutex);
                const QVPAddressFilter accept{h->node, h->numPassThroughNodes, h->PassThroughNode};
                while (i < n && !complete)
                    complete = QVPReceiveByte(&h->rx, buffer[i++], accept);
            }
            if (!complete)
                continue;
            if (h->rx.loggingQVPMessages && h->rx.rxLogData)
                log_frame(h, 0, h->rx.rxLogData, h->rx.rxLogDataIX);
            if (h->rx.status & QVP_STATUS_RESPONSE)
                dispatch_response(h);
            else if (h->ReqMsgProcessor)
                dispatch_request(h);
        }
    }
    qv_event_setbits(&h->events, QVP_EV_RCV_DOWN);
    return nullptr;
}

uint8_t start_receive_thread(QVPHandle* h, int priority)
{
    qv_event_clearbits(&h->events, QVP_EV_RCV_DOWN);
    if (qv_thread_create(&h->rcvTH, receive_thread, h->rcvThreadName, priority, kThreadStack, h) != 0) {
        qv_event_setbits(&h->events, QVP_EV_RCV_DOWN);
        return QVP_RC_NO_HANDLE;
    }
    return QVP_OK;
}

// Stops the threads and frees everything of a handle that is already out of
// the list and no longer usable. Called under the lifecycle lock only.
void destroy_handle(QVPHandle* h)
{
    qv_event_setbits(&h->events, QVP_EV_STOP_ALL);
    serial_port_abort(h->port);
    bool down = qv_event_timed_wait(&h->events, QVP_EV_ALL_DOWN, QV_EVENT_WAIT_ALL, kStopWaitMs) != 0;
    if (!down) {
        (void)message_log_add_error_printf(__FILE__, __LINE__, __func__,
                                           "QVP port %u threads did not stop within %ld ms.", h->portNumber,
                                           kStopWaitMs);
        serial_port_abort(h->port);
        down = qv_event_timed_wait(&h->events, QVP_EV_ALL_DOWN, QV_EVENT_WAIT_ALL, kStopGraceMs) != 0;
    }
    if (h->rspMQ)
        (void)qv_message_close(h->rspMQ);
    h->rspMQ = nullptr;
    (void)serial_port_shutdown(h->port);
    h->port = nullptr;
    if (!down) {
        // A thread still runs on this handle: leaking it is the only safe choice.
        (void)message_log_add_error_printf(__FILE__, __LINE__, __func__, "QVP port %u handle left to its threads.",
                                           h->portNumber);
        return;
    }
    delete[] h->PassThroughNode;
    delete[] h->rx.rxLogData;
    delete h->rcvMsg;
    for (auto& ni : h->NI) {
        delete ni.reqMsgToHost;
        delete ni.rspMsgFromSlave;
        delete ni.rspMsgToHost;
        qv_event_destroy(&ni.events);
        qv_mutex_destroy(&ni.mutex);
    }
    qv_event_destroy(&h->events);
    qv_mutex_destroy(&h->rxMutex);
    qv_mutex_destroy(&h->txMutex);
    delete h;
}

void unlink_handle(QVPHandle* h)
{
    QVPHandle** link = &hQVPHead;
    while (*link && *link != h)
        link = &(*link)->next;
    if (*link)
        *link = h->next;
}

// Takes a handle out of the list and makes its index unusable, under the link
// lock and then its port lock (a request under way on the port ends first).
void retire_handle(QVPHandle* h)
{
    SdkLock sdk;
    std::lock_guard<qv_mutex> portLock(ports().QVPHandleMutex[h->ix]);
    unlink_handle(h);
    ports().AccessQVPHandle[h->ix] = false;
    ports().handleOfIx[h->ix] = nullptr;
}

// The exchange of one request with one node; the port lock is held.
uint8_t SendRequest(QVPHandle* h, uint8_t requestStatus, uint8_t txTo, const uint8_t* txData, uint8_t txDataLen,
                    uint8_t* rxData, uint8_t* rxDataLen)
{
    constexpr uint8_t kBits = QVP_STATUS_SEQUENCE | QVP_STATUS_RESYNC;
    NodeInformation& ni = h->NI[txTo];
    {
        std::lock_guard<qv_mutex> lock(ni.mutex);
        if (!ni.reqMsgToHost)
            ni.reqMsgToHost = new (std::nothrow) QVPMessage;
        if (!ni.rspMsgFromSlave)
            ni.rspMsgFromSlave = new (std::nothrow) QVPMessage;
        if (!ni.reqMsgToHost || !ni.rspMsgFromSlave)
            return QVP_RC_NO_MEMORY;
        ++ni.request;
    }
    uint8_t rc = QVP_RC_NO_ANSWER;
    unsigned triesLeft = h->retries;
    bool retransmission = false;
    for (;;) {
        rc = QVP_RC_NO_ANSWER;
        uint16_t length = 0;
        uint8_t bits = 0;
        {
            std::lock_guard<qv_mutex> lock(ni.mutex);
            qv_event_clearbits(&ni.events, QVP_EV_NODE_RESPONSE);
            bits = txTo == 0 ? ni.txStatus & kBits : ni.sent.choose(ni.txStatus, retransmission, ni.request);
            ni.awaitedBits = bits;
            ni.waiting = txTo != 0;
            if (ni.waiting)
                ni.sent.sent(bits, ni.request, QVPAnswerLedger::Clock::now());
            length = QVPBuildMessage(txTo, h->node, static_cast<uint8_t>(requestStatus | bits), txData, txDataLen,
                                     ni.reqMsgToHost->data);
        }
        send_frame(h, ni.reqMsgToHost->data, length);
        if (txTo == 0)
            return QVP_OK;

        if (qv_event_timed_wait(&ni.events, QVP_EV_NODE_RESPONSE, QV_EVENT_WAIT_ANY, h->timeout) != 0) {
            std::lock_guard<qv_mutex> lock(ni.mutex);
            const uint8_t s = ni.rspMsgFromSlave->status;
            if (s & QVP_STATUS_DEVICE)
                rc = QVP_RC_DEVICE_STATUS;
            else if (s & QVP_STATUS_NOT_SERVED)
                rc = QVP_RC_NOT_SERVED;
            else if (s & QVP_STATUS_NOT_QUEUED)
                rc = QVP_RC_NOT_QUEUED;
            else if (s & QVP_STATUS_ABORT)
                rc = QVP_RC_ABORTED;
            else if (s & QVP_STATUS_CHECK)
                rc = QVP_RC_QUEUED;
            else {
                *rxDataLen = ni.rspMsgFromSlave->len;
                std::memcpy(rxData, ni.rspMsgFromSlave->data, ni.rspMsgFromSlave->len);
                rc = QVP_OK;
            }
        }
        {
            std::lock_guard<qv_mutex> lock(ni.mutex);
            ni.txStatus = static_cast<uint8_t>((bits ^ QVP_STATUS_SEQUENCE) & QVP_STATUS_SEQUENCE);
        }
        if (rc != QVP_RC_NO_ANSWER || triesLeft == 0)
            break;
        --triesLeft;
        retransmission = true;
    }
    std::lock_guard<qv_mutex> lock(ni.mutex);
    // No answer at all: the next request resynchronises (its sequence bit is
    // the account's choice).
    if (rc == QVP_RC_NO_ANSWER)
        ni.txStatus = QVP_STATUS_RESYNC;
    ni.waiting = false;
    return rc;
}

}  // namespace

namespace qvp_link_detail {

void send_frame(QVPHandle* h, const uint8_t* frame, uint16_t length)
{
    std::lock_guard<qv_mutex> lock(h->txMutex);
    (void)serial_port_put_tx_buffer(h->port, frame, length);
    if (h->rx.loggingQVPMessages)
        log_frame(h, 1, frame, length);
}

}  // namespace qvp_link_detail

uint8_t QVPInstall(uint8_t PID, const char* name, uint8_t nodeAddr, uint32_t portNumber, uint8_t baudRateIX,
                   uint8_t txEnable, uint16_t timeout, uint8_t retries, QVPReqThread ReqMsgProcessor, uint16_t* hQVPix)
{
    (void)PID;
    if (!name || !hQVPix)
        return QVP_RC_NULL_POINTER;
    if (strnlen(name, 16) > 15)
        return QVP_RC_NAME_TOO_LONG;
    if (nodeAddr == 0)
        return QVP_RC_BAD_NODE;
    if (portNumber > kMaxPort)
        return QVP_RC_BAD_PORT;
    if (baudRateIX > kMaxBaudIX)
        return QVP_RC_BAD_BAUD;
    if (txEnable > kMaxTxEnable)
        return QVP_RC_BAD_TX_ENABLE;
    if (timeout < kMinTimeout)
        return QVP_RC_BAD_TIMEOUT;

    std::lock_guard<qv_mutex> life(ports().lifecycle);
    uint16_t ix = 0;
    {
        SdkLock sdk;
        for (QVPHandle* h = hQVPHead; h; h = h->next) {
            if (h->portNumber == portNumber)
                return QVP_RC_PORT_IN_USE;
        }
        while (ix < QVP_MAX_HANDLES && find_handle(ix))
            ++ix;
    }
    if (ix >= QVP_MAX_HANDLES)
        return QVP_RC_NO_MEMORY;
    auto* h = new (std::nothrow) QVPHandle{};
    if (!h)
        return QVP_RC_NO_MEMORY;
    h->portNumber = portNumber;
    h->baudRateIX = baudRateIX;
    h->txEnable = txEnable;
    h->port = open_serial(h);
    if (!h->port) {
        delete h;
        return QVP_RC_BAD_PORT;
    }

    SdkLock sdk;
    // Insert in index order.
    QVPHandle** link = &hQVPHead;
    while (*link && (*link)->ix < ix)
        link = &(*link)->next;
    h->next = *link;
    *link = h;

    std::unique_lock<qv_mutex> portLock(ports().QVPHandleMutex[ix]);
    ports().AccessQVPHandle[ix] = true;
    ports().handleOfIx[ix] = h;
    qv_mutex_init(&h->rxMutex);
    qv_mutex_init(&h->txMutex);
    qv_event_init(&h->events);
    h->ix = ix;
    h->timeout = timeout;
    h->node = nodeAddr;
    h->retries = retries;
    QVPReceiverReset(&h->rx);
    for (auto& ni : h->NI) {
        qv_mutex_init(&ni.mutex);
        qv_event_init(&ni.events);
        ni.rxStatus = QVP_STATUS_RESYNC;
        ni.rxTo = 0;
        ni.txStatus = QVP_STATUS_RESYNC;
        ni.state = 0;
    }
    h->ReqMsgProcessor = ReqMsgProcessor;
    qv_event_setbits(&h->events, QVP_EV_ALL_DOWN);
    std::snprintf(h->bsyThreadName, sizeof h->bsyThreadName, "QVPBsy:%u:%03u", portNumber, nodeAddr);
    std::snprintf(h->rcvThreadName, sizeof h->rcvThreadName, "QVPRcv:%u:%03u", portNumber, nodeAddr);
    std::snprintf(h->reqThreadName, sizeof h->reqThreadName, "QVPReq:%u:%03u", portNumber, nodeAddr);
    std::snprintf(h->rspThreadName, sizeof h->rspThreadName, "QVPRsp:%u:%03u", portNumber, nodeAddr);
    std::snprintf(h->rspMQName, sizeof h->rspMQName, "/QVPRspMQ_%u_%03u", portNumber, nodeAddr);

    uint8_t rc = QVP_OK;
    if (ReqMsgProcessor)
        rc = start_slave_threads(h);
    if (rc == QVP_OK) {
        (void)serial_port_flush(h->port);
        rc = start_receive_thread(h, 13);
    }
    if (rc != QVP_OK) {
        unlink_handle(h);
        ports().AccessQVPHandle[ix] = false;
        ports().handleOfIx[ix] = nullptr;
        portLock.unlock();
        sdk.release();
        destroy_handle(h);
        return rc;
    }
    if (portNumber == kEthernetPort)
        LastEthernetCableAttached = true;
    *hQVPix = ix;
    return QVP_OK;
}

uint8_t QVPUninstall(uint16_t hQVPix)
{
    std::lock_guard<qv_mutex> life(ports().lifecycle);
    QVPHandle* h = nullptr;
    {
        SdkLock sdk;
        h = find_handle(hQVPix);
    }
    if (!h)
        return QVP_RC_NO_HANDLE;
    retire_handle(h);
    destroy_handle(h);
    return QVP_OK;
}

uint8_t QVPSendRequest(uint16_t hQVPix, uint8_t txTo, const uint8_t* txData, uint8_t txDataLen, uint8_t* rxData,
                       uint8_t* rxDataLen)
{
    {
        SdkLock sdk;
        if (!find_handle(hQVPix))
            return QVP_RC_NO_HANDLE;
    }
    if (!txData || !rxData || !rxDataLen)
        return QVP_RC_NULL_POINTER;
    return with_port(hQVPix,
                     [&](QVPHandle* h) { return SendRequest(h, 0, txTo, txData, txDataLen, rxData, rxDataLen); });
}

uint8_t QVPCheckRequest(uint16_t hQVPix, uint8_t txTo, uint8_t* rxData, uint8_t* rxDataLen)
{
    {
        SdkLock sdk;
        if (!find_handle(hQVPix))
            return QVP_RC_NO_HANDLE;
    }
    if (txTo == 0)
        return QVP_RC_BAD_NODE;
    if (!rxData || !rxDataLen)
        return QVP_RC_NULL_POINTER;
    return with_port(
        hQVPix, [&](QVPHandle* h) { return SendRequest(h, QVP_STATUS_CHECK, txTo, nullptr, 0, rxData, rxDataLen); });
}

uint8_t QVPGetProductInformation(uint16_t hQVPix, uint8_t txTo, uint8_t* PID, char* name)
{
    if (txTo == 0)
        return QVP_RC_BAD_NODE;
    if (!PID && !name)
        return QVP_RC_NULL_POINTER;
    const uint8_t request = 0x00;
    uint8_t answer[QVP_MAX_DATA];
    uint8_t length = 0;
    uint8_t rc = QVPSendRequest(hQVPix, txTo, &request, 1, answer, &length);
    while (rc == QVP_RC_QUEUED)
        rc = QVPCheckRequest(hQVPix, txTo, answer, &length);
    if (rc != QVP_OK)
        return rc;
    if (length < 3 || length > 18)
        return QVP_RC_BAD_PRODUCT_INFO;
    rc = answer[0];
    if (rc == 0) {
        if (PID)
            *PID = answer[1];
        if (name) {
            // The name buffer holds 16 bytes: a device that sends 16 name
            // characters without a terminator is cut to 15 and terminated.
            const size_t n = strnlen(reinterpret_cast<const char*>(answer + 2), std::min<size_t>(length - 2U, 15));
            std::memcpy(name, answer + 2, n);
            name[n] = '\0';
        }
    }
    return rc;
}

uint8_t QVPChangeNodeAddress(uint16_t hQVPix, uint8_t newNode)
{
    return with_port(hQVPix, [&](QVPHandle* h) {
        if (newNode == 0)
            return QVP_RC_BAD_NODE;
        h->node = newNode;
        return QVP_OK;
    });
}

uint8_t QVPSetParameter(uint8_t paramNum, void* paramValue)
{
    if (!paramValue)
        return QVP_RC_NULL_POINTER;
    if (paramNum != 0)
        return QVP_RC_NOT_SERVED;
    const bool attached = *static_cast<bool*>(paramValue);
    SdkLock sdk;
    if (attached == LastEthernetCableAttached)
        return QVP_OK;
    QVPHandle* h = hQVPHead;
    while (h && h->portNumber != kEthernetPort)
        h = h->next;
    if (!h)
        return QVP_OK;
    uint8_t rc = QVP_OK;
    {
        std::lock_guard<qv_mutex> portLock(ports().QVPHandleMutex[h->ix]);
        if (attached) {
            h->port = open_serial(h);
            if (!h->port) {
                rc = QVP_RC_BAD_PORT;
            } else {
                (void)serial_port_flush(h->port);
                QVPReceiverReset(&h->rx);
                rc = start_receive_thread(h, 10);
            }
        } else {
            qv_event_setbits(&h->events, QVP_EV_STOP_RCV);
            serial_port_abort(h->port);
            if (qv_event_timed_wait(&h->events, QVP_EV_RCV_DOWN, QV_EVENT_WAIT_ALL, kStopWaitMs) == 0) {
                rc = QVP_RC_PORT_IN_USE;
            } else {
                (void)serial_port_shutdown(h->port);
                h->port = nullptr;
            }
            qv_event_clearbits(&h->events, QVP_EV_STOP_RCV);
        }
    }
    if (rc != QVP_RC_BAD_PORT)
        LastEthernetCableAttached = attached;
    return rc;
}

uint8_t QVPSetLoggingCallback(uint16_t hQVPix, LoggingFunction LogQVPMessage)
{
    return with_port(hQVPix, [&](QVPHandle* h) {
        if (!LogQVPMessage) {
            h->rx.loggingQVPMessages = false;
            h->LogQVPMessage = nullptr;
            return QVP_OK;
        }
        if (!h->rx.rxLogData)
            h->rx.rxLogData = new (std::nothrow) uint8_t[QVP_LOG_RING_SIZE];
        if (!h->rx.rxLogData)
            return QVP_RC_NO_MEMORY;
        h->LogQVPMessage = LogQVPMessage;
        h->rx.rxLogDataIX = 0;
        h->rx.loggingQVPMessages = true;
        return QVP_OK;
    });
}

uint8_t QVPSetPassThroughCallback(uint16_t hQVPix, uint8_t numPassThroughNodes, const uint8_t* PassThroughNode,
                                  PassThroughQVPFunction PassThroughQVP)
{
    return with_port(hQVPix, [&](QVPHandle* h) {
        if ((numPassThroughNodes == 0) != (PassThroughNode == nullptr))
            return QVP_RC_BAD_NODE;
        if (numPassThroughNodes > 0 && !PassThroughQVP)
            return QVP_RC_NULL_POINTER;
        uint8_t* copy = nullptr;
        if (numPassThroughNodes > 0) {
            copy = new (std::nothrow) uint8_t[numPassThroughNodes];
            if (!copy)
                return QVP_RC_NO_MEMORY;
            std::memcpy(copy, PassThroughNode, numPassThroughNodes);
        }
        std::lock_guard<qv_mutex> lock(h->rxMutex);
        delete[] h->PassThroughNode;
        h->PassThroughNode = copy;
        h->PassThroughQVP = PassThroughQVP;
        h->numPassThroughNodes = numPassThroughNodes;
        return QVP_OK;
    });
}

void QVPGetVersion(char* str, size_t strSize)
{
    if (!str || strSize == 0)
        return;
    std::snprintf(str, strSize, "%s", kVersion);
}
