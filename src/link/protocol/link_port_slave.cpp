// The slave side of a QVP port: the receive thread's hand-over of requests,
// and the request, busy and response threads.
//
// Per requester (its `state` bits below):
//   idle --request--> serving (kPending, port bit 0x1000)
//   serving --answer within 60 ms--> idle (answer sent)
//   serving --60 ms pass--> queued (interim answer [0x26] sent, 0x1000
//     cleared, kToldQueued)
//   queued --answer ready--> stored (kStored) --check--> idle (stored answer sent)
//   any --abort--> idle (status 0x08); a check or abort with nothing pending
//   is answered at once with status 0x10.
// A check of a requester whose request is pending but neither served now nor
// stored (the processor itself said "queued") is answered "queued" at once.
// The stored answer and its flag belong to the requester, not to the port:
// another requester's check must never fetch it, nor take its own empty or
// older stored answer for a final one because someone else's is ready.
// A requester told "queued" keeps kToldQueued until the check fetches the
// final answer, an abort withdraws the request or it sends a new one. A
// requester that did not get the "queued" answer repeats its request (same
// bits); while the bit is set the repeat is answered "queued" again, and the
// request stays pending: the stored answer is the final one, kept for the
// check, or (when the processor itself said "queued") an older request's.
// The receive thread moves requests into the one request slot and answers
// checks and aborts; the request thread serves; the busy thread sends the
// interim answer; the response thread puts every queued answer on the line.
//
// Every answer carries the sequence and resync bits of the frame it answers,
// and is sent from the node that frame was addressed to. A slave that was
// held up finds several frames waiting; the answer to an earlier one goes out
// after a later one came in, and must not look like the answer to the later
// one, which its master now waits for.
#include "link/protocol/link_port_internal.h"

#include "foundation/os/ticks.h"

#include <cstring>
#include <mqueue.h>
#include <mutex>
#include <new>

namespace {

constexpr size_t kThreadStack = 32 * 1024;
constexpr long kBusyAfterMs = 60;
constexpr unsigned kPreCheckDelayMs = 10;
constexpr uint8_t kLowBits = QVP_STATUS_SEQUENCE | QVP_STATUS_RESYNC;
// A requester's `state` bits.
constexpr uint8_t kPending = 0x01;     // a request is being served or its answer waits for a check
constexpr uint8_t kToldQueued = 0x02;  // the pending request was answered "queued"
constexpr uint8_t kStored = 0x04;      // the final answer of the queued request waits for a check

uint8_t low_bits(uint8_t status) { return status & kLowBits; }

// The interim answer "queued" to `from`, sent from `node`.
QVPResponse queued_answer(uint8_t from, uint8_t node, uint8_t status)
{
    QVPResponse interim{};
    interim.from = from;
    interim.node = node;
    interim.status = low_bits(status);
    interim.len = 1;
    interim.data[0] = QVP_QUEUED_ANSWER;
    return interim;
}

// Hands a copy of an answer to the response thread. Called under rxMutex.
// A queue that is full (a master flooding the port with checks) drops the
// answer rather than block the receive thread under rxMutex; the requester
// asks again.
void queue_answer(QVPHandle* h, const QVPResponse& answer)
{
    mq_attr attr{};
    if (mq_getattr(*h->rspMQ, &attr) == 0 && attr.mq_curmsgs >= attr.mq_maxmsg)
        return;
    QVPResponse* copy = &h->outgoing[h->nextOutgoing++ % QVP_OUTGOING_SLOTS];
    *copy = answer;
    (void)qv_message_send(h->rspMQ, &copy, sizeof copy);
    qv_event_setbits(&h->events, QVP_EV_ANSWER);
}

// An immediate answer to a check or an abort, sent from the node it was
// addressed to. The requester's last status follows it, as it does for every
// other answer: otherwise the master's next request, whose sequence bit has
// moved on past this check, would match an older one and be taken for a
// repeat.
void status_answer(QVPHandle* h, NodeInformation& requester, uint8_t from, uint8_t node, uint8_t status)
{
    requester.rxStatus = status;
    QVPResponse* answer = requester.rspMsgToHost;
    answer->from = from;
    answer->node = node;
    answer->status = status;
    answer->len = 0;
    queue_answer(h, *answer);
}

void* request_thread(void* arg)
{
    auto* h = static_cast<QVPHandle*>(arg);
    QVPMessage request{};
    uint8_t txStatus = 0;
    uint8_t txMsgSize = 0;
    uint8_t txMsg[QVP_MAX_DATA];
    for (;;) {
        const auto bits =
            qv_event_wait(&h->events, QVP_EV_REQUEST | QVP_EV_STOP_REQ, QV_EVENT_WAIT_ANY | QV_EVENT_CONSUME);
        if (bits & QVP_EV_STOP_REQ)
            break;
        {
            std::lock_guard<qv_mutex> lock(h->rxMutex);
            if (!h->rcvMsgFull)
                continue;
            request.to = h->rcvMsg->to;
            request.from = h->rcvMsg->from;
            request.status = h->rcvMsg->status;
            request.len = h->rcvMsg->len;
            std::memcpy(request.data, h->rcvMsg->data, request.len);
            h->rcvMsgFull = false;

            // A requester keeps one sequence bit per node it asks, and one
            // requester may ask this port's node and its pass-through nodes
            // in turn: a request to another node than the last one is never
            // a repeat of it, whatever its sequence bit.
            NodeInformation& requester = h->NI[request.from];
            const bool isNew = low_bits(request.status ^ requester.rxStatus) & QVP_STATUS_SEQUENCE
                || (request.status & QVP_STATUS_RESYNC) || (requester.rxStatus & QVP_STATUS_RESYNC)
                || request.to != requester.rxTo;
            if (!isNew && (requester.state & kToldQueued)) {
                // The repeat of a request answered "queued": it still is.
                queue_answer(h, queued_answer(request.from, request.to, request.status));
                continue;
            }
            if (!isNew) {
                if (QVPResponse* stored = requester.rspMsgToHost) {
                    stored->node = request.to;
                    stored->status = static_cast<uint8_t>((stored->status & ~kLowBits) | low_bits(request.status));
                    queue_answer(h, *stored);
                }
                requester.state &= ~kPending;
                continue;
            }
            requester.state &= ~(kToldQueued | kStored);
            requester.rxTo = request.to;
            h->servingFrom = request.from;
            h->busyFrom = request.from;
            h->busyTo = request.to;
            h->busyStatus = request.status;
            qv_event_clearbits(&h->events, QVP_EV_SERVED);
            qv_event_setbits(&h->events, QVP_EV_SERVING);
        }

        txStatus = 0;
        txMsgSize = 0;
        bool answer = true;
        if (request.to == h->node) {
            h->ReqMsgProcessor(h->ix, 0, request.from, request.to, request.status, request.len, request.data, &txStatus,
                               &txMsgSize, txMsg);
        } else if (h->PassThroughQVP) {
            h->PassThroughQVP(request.from, request.to, request.status, request.len, request.data, &txStatus,
                              &txMsgSize, txMsg);
            answer = !(txMsgSize == 1 && txMsg[0] == QVP_RC_NO_ANSWER);
        } else {
            answer = false;
        }

        std::lock_guard<qv_mutex> lock(h->rxMutex);
        qv_event_setbits(&h->events, QVP_EV_SERVED);
        h->servingFrom = QVP_NOBODY;
        NodeInformation& requester = h->NI[request.from];
        if (!answer) {
            qv_event_clearbits(&h->events, QVP_EV_SERVING);
            requester.state &= ~kPending;
            continue;
        }
        if (txMsgSize == 1 && txMsg[0] == QVP_QUEUED_ANSWER)
            continue;  // the busy thread tells the requester "queued"
        QVPResponse* stored = requester.rspMsgToHost;
        stored->from = request.from;
        stored->node = request.to;
        stored->status = txStatus;
        stored->len = txMsgSize;
        std::memcpy(stored->data, txMsg, txMsgSize);
        if (!(qv_event_peek(&h->events) & QVP_EV_SERVING)) {
            requester.state |= kStored;
        } else {
            // It answers the frame still waiting for one: the request, or a
            // check of its requester that came in while it was served.
            qv_event_clearbits(&h->events, QVP_EV_SERVING);
            stored->node = h->busyTo;
            stored->status = static_cast<uint8_t>((stored->status & ~kLowBits) | low_bits(h->busyStatus));
            requester.rxStatus = static_cast<uint8_t>((request.status & ~kLowBits) | low_bits(h->busyStatus));
            queue_answer(h, *stored);
            requester.state &= ~kPending;
        }
    }
    qv_event_setbits(&h->events, QVP_EV_REQ_DOWN);
    return nullptr;
}

void* busy_thread(void* arg)
{
    auto* h = static_cast<QVPHandle*>(arg);
    for (;;) {
        const auto bits = qv_event_wait(&h->events, QVP_EV_SERVING | QVP_EV_STOP_BSY, QV_EVENT_WAIT_ANY);
        if (bits & QVP_EV_STOP_BSY)
            break;
        // The wait consumes what it saw: a stop request that came during it
        // is known only from what it returns.
        const auto seen = qv_event_timed_wait(&h->events, QVP_EV_SERVED | QVP_EV_STOP_BSY,
                                              QV_EVENT_WAIT_ANY | QV_EVENT_CONSUME, kBusyAfterMs);
        if ((seen | qv_event_peek(&h->events)) & QVP_EV_STOP_BSY)
            break;
        const bool served = seen != 0;
        std::lock_guard<qv_mutex> lock(h->rxMutex);
        if (served || !(qv_event_peek(&h->events) & QVP_EV_SERVING))
            continue;
        const QVPResponse interim = queued_answer(h->busyFrom, h->busyTo, h->busyStatus);
        NodeInformation& requester = h->NI[h->busyFrom];
        requester.rxStatus = interim.status;
        requester.state |= kToldQueued;
        queue_answer(h, interim);
        qv_event_clearbits(&h->events, QVP_EV_SERVING);
    }
    qv_event_setbits(&h->events, QVP_EV_BSY_DOWN);
    return nullptr;
}

void* response_thread(void* arg)
{
    auto* h = static_cast<QVPHandle*>(arg);
    uint8_t frame[QVP_MAX_FRAME];
    for (;;) {
        const auto bits =
            qv_event_wait(&h->events, QVP_EV_ANSWER | QVP_EV_STOP_RSP, QV_EVENT_WAIT_ANY | QV_EVENT_CONSUME);
        if (bits & QVP_EV_STOP_RSP)
            break;
        // Every answer waiting in the queue goes out, not only one per wake:
        // two answers queued in quick succession raise the bit only once.
        QVPResponse* answer = nullptr;
        while (qv_message_timedreceive(h->rspMQ, &answer, sizeof answer, 0) == sizeof answer) {
            uint16_t length = 0;
            {
                std::lock_guard<qv_mutex> lock(h->rxMutex);
                length = QVPBuildMessage(answer->from, answer->node, answer->status | QVP_STATUS_RESPONSE, answer->data,
                                         answer->len, frame);
            }
            qvp_link_detail::send_frame(h, frame, length);
        }
    }
    qv_event_setbits(&h->events, QVP_EV_RSP_DOWN);
    return nullptr;
}

}  // namespace

namespace qvp_link_detail {

void dispatch_request(QVPHandle* h)
{
    const QVPReceiver& rx = h->rx;
    uint8_t status = rx.status;
    {
        // Give a half-duplex master time to turn its line around, then let
        // the processor turn one-byte check and abort requests into bits.
        qv_ticks_delay_msec(kPreCheckDelayMs);
        uint8_t extra = 0;
        h->ReqMsgProcessor(h->ix, 2, rx.fromNode, rx.toNode, status, rx.rxDataLen, rx.rxData, &extra, nullptr, nullptr);
        status |= extra & (QVP_STATUS_CHECK | QVP_STATUS_ABORT);
    }

    std::lock_guard<qv_mutex> lock(h->rxMutex);
    NodeInformation& requester = h->NI[rx.fromNode];
    if (!requester.rspMsgToHost)
        requester.rspMsgToHost = new (std::nothrow) QVPResponse{};
    if (!requester.rspMsgToHost)
        return;

    if (status & (QVP_STATUS_CHECK | QVP_STATUS_ABORT)) {
        // Checks and aborts are answered here and never enter the request
        // slot, where they could overwrite a request not yet taken.
        const uint8_t low = low_bits(status);
        if (!(requester.state & kPending)) {
            status_answer(h, requester, rx.fromNode, rx.toNode, low | QVP_STATUS_NOT_QUEUED);
        } else if (status & QVP_STATUS_ABORT) {
            requester.state &= ~(kPending | kToldQueued | kStored);
            status_answer(h, requester, rx.fromNode, rx.toNode, low | QVP_STATUS_ABORT);
        } else if (requester.state & kStored) {
            QVPResponse* stored = requester.rspMsgToHost;
            stored->node = rx.toNode;
            stored->status = static_cast<uint8_t>((stored->status & ~kLowBits) | low);
            requester.rxStatus = stored->status;
            queue_answer(h, *stored);
            requester.state &= ~(kPending | kToldQueued | kStored);
        } else if (h->servingFrom == rx.fromNode) {
            // Still serving: the interim answer "queued" now answers this check.
            h->busyFrom = rx.fromNode;
            h->busyTo = rx.toNode;
            h->busyStatus = status;
            qv_event_setbits(&h->events, QVP_EV_SERVING);
        } else {
            // Pending, but nothing is served for it now: still queued.
            requester.rxStatus = low;
            requester.state |= kToldQueued;
            queue_answer(h, queued_answer(rx.fromNode, rx.toNode, low));
        }
        return;
    }

    if (!h->rcvMsg)
        h->rcvMsg = new (std::nothrow) QVPMessage{};
    if (!h->rcvMsg)
        return;
    h->rcvMsg->to = rx.toNode;
    h->rcvMsg->from = rx.fromNode;
    h->rcvMsg->status = status;
    h->rcvMsg->len = rx.rxDataLen;
    std::memcpy(h->rcvMsg->data, rx.rxData, rx.rxDataLen);
    h->rcvMsgFull = true;
    requester.state |= kPending;
    qv_event_setbits(&h->events, QVP_EV_REQUEST);
}

uint8_t start_slave_threads(QVPHandle* h)
{
    h->servingFrom = QVP_NOBODY;
    qv_event_clearbits(&h->events, QVP_EV_BSY_DOWN);
    if (qv_thread_create(&h->bsyTH, busy_thread, h->bsyThreadName, 15, kThreadStack, h) != 0) {
        qv_event_setbits(&h->events, QVP_EV_BSY_DOWN);
        return QVP_RC_NO_HANDLE;
    }
    h->rspMQ = qv_message_open(h->rspMQName, sizeof(QVPResponse*));
    if (!h->rspMQ)
        return QVP_RC_NO_HANDLE;
    qv_event_clearbits(&h->events, QVP_EV_RSP_DOWN);
    if (qv_thread_create(&h->rspTH, response_thread, h->rspThreadName, 12, kThreadStack, h) != 0) {
        qv_event_setbits(&h->events, QVP_EV_RSP_DOWN);
        return QVP_RC_NO_HANDLE;
    }
    qv_event_clearbits(&h->events, QVP_EV_REQ_DOWN);
    if (qv_thread_create(&h->reqTH, request_thread, h->reqThreadName, 12, kThreadStack, h) != 0) {
        qv_event_setbits(&h->events, QVP_EV_REQ_DOWN);
        return QVP_RC_NO_HANDLE;
    }
    return QVP_OK;
}

}  // namespace qvp_link_detail
