/*
 * Wraps POSIX message queues behind a heap-allocated handle, which qv_message_open creates and
 * qv_message_close frees. Calls interrupted by a signal are retried; other failures come back as
 * false or 0. Closing leaves the queue's name in the system until the next open under that name
 * unlinks it.
 */
#include "foundation/os/message_queue.h"

#include "foundation/os/deadline.h"

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <poll.h>

namespace {

// A deadline already past: a receive with it never blocks.
const timespec kNoWait{0, 0};

}  // namespace

qv_message_handle_t* qv_message_open(const char* name, long msgSize)
{
    if (!name || msgSize <= 0)
        return nullptr;
    auto* cell = new (std::nothrow) qv_message_handle_t;
    if (!cell)
        return nullptr;
    (void)mq_unlink(name);
    mq_attr attr{};
    attr.mq_maxmsg = QV_MESSAGE_QUEUE_DEPTH;
    attr.mq_msgsize = msgSize;
    *cell = mq_open(name, O_RDWR | O_CREAT, 0600, &attr);
    if (*cell == static_cast<mqd_t>(-1)) {
        delete cell;
        return nullptr;
    }
    return cell;
}

bool qv_message_close(qv_message_handle_t* mh)
{
    if (!mh)
        return false;
    // The handle is freed only after a successful close; on failure it stays valid memory and
    // still belongs to the caller.
    if (mq_close(*mh) != 0)
        return false;
    delete mh;
    return true;
}

bool qv_message_send(qv_message_handle_t* mh, const void* msg, size_t msgSize)
{
    if (!mh || !msg || msgSize == 0)
        return false;
    int rc;
    do {
        rc = mq_send(*mh, static_cast<const char*>(msg), msgSize, QV_MESSAGE_PRIORITY);
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
}

bool qv_message_trysend(qv_message_handle_t* mh, const void* msg, size_t msgSize)
{
    if (!mh || !msg || msgSize == 0)
        return false;
    int rc;
    do {
        // The past deadline matters only when the queue is full: the call then fails with
        // ETIMEDOUT instead of blocking.
        rc = mq_timedsend(*mh, static_cast<const char*>(msg), msgSize, QV_MESSAGE_PRIORITY, &kNoWait);
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
}

size_t qv_message_receive(qv_message_handle_t* mh, void* msg, size_t msgLimit)
{
    if (!mh || !msg || msgLimit == 0)
        return 0;
    ssize_t n;
    do {
        n = mq_receive(*mh, static_cast<char*>(msg), msgLimit, nullptr);
    } while (n < 0 && errno == EINTR);
    return n < 0 ? 0 : static_cast<size_t>(n);
}

size_t qv_message_timedreceive(qv_message_handle_t* mh, void* msg, size_t msgLimit, long ms)
{
    if (!mh || !msg || msgLimit == 0)
        return 0;
    // mq_timedreceive measures its deadline on the realtime clock, so the waiting is left to poll,
    // against this monotonic deadline.
    const timespec deadline = qv_detail::deadline_after(CLOCK_MONOTONIC, ms);
    for (;;) {
        pollfd pfd{*mh, POLLIN, 0};
        // The time left is worked out anew on each pass, so interruptions and lost races do not
        // extend the total wait.
        int ready = poll(&pfd, 1, static_cast<int>(qv_detail::msec_until(deadline)));
        if (ready < 0 && errno != EINTR)
            return 0;
        if (ready > 0) {
            // Another reader may have taken the message between the poll and
            // the read; then the wait goes on until the deadline.
            ssize_t n = mq_timedreceive(*mh, static_cast<char*>(msg), msgLimit, nullptr, &kNoWait);
            if (n >= 0)
                return static_cast<size_t>(n);
            if (errno != ETIMEDOUT && errno != EAGAIN && errno != EINTR)
                return 0;
        }
        // Checked after the poll, so even with ms 0 a message already queued is received.
        if (qv_detail::msec_until(deadline) == 0)
            return 0;
    }
}
