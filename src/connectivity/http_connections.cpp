// The connections of the HTTP file server: how many it holds, and how long a
// request may take to arrive.
//
// Design notes.
//
// The register has a few clients: a laptop or the back office. A browser
// opens at most six connections to one server, so eight a client leave it
// room (the library keeps that limit, closing a client's ninth at once), and
// 32 in all serve four such clients together. A connection over the 32 is
// not simply refused: while some of the held ones are idle, the one idle
// longest is closed to make room, so that what a few clients leave open can
// never keep another one out. Only when all 32 carry a request is the
// newcomer closed, as soon as it is taken from the listening socket, rather
// than left in the system's queue ahead of later clients.
//
// Each connection the library holds has a record here, in one of three
// phases:
//
//   Waiting    for a request: the first one of a new connection, or the
//              next one of a kept connection. Idle: it may be closed to
//              make room for a newcomer (admit_connection).
//   Reading    the request: its header has arrived and the handler has been
//              called, the body (if any) is still coming (request_progress).
//   Answering  the answer is queued; the library sends it (request_progress).
//              The completion callback puts the connection back to Waiting
//              (request_ended).
//
// Every request must arrive whole by a deadline, however slowly it trickles
// in; the library's own time-out counts only silence, so a client sending a
// byte now and then would keep its place for ever:
//   - a new connection's first request header within 10 s of its opening;
//   - a kept connection's next request header within 120 s of the last
//     answer (as long as the library lets such a connection be silent);
//   - the body within 120 s of the header, and one second more for each KiB
//     received, so that a large upload at a modest rate is never cut, while
//     a client that sends a byte now and then is let go.
// Sending the answer is left to the library's time-out.
//
// A small watchdog thread looks at the deadlines once a second while any
// connection is held, and sleeps while none is. A connection is closed by
// shutting its socket down: the library sees the end in its own thread and
// lets the connection go as one the client ended, its request (an upload
// half-way) ended as cut off. The records, and so the sockets, are released
// only under the table's lock in the library's close notification, before the
// library closes the socket, so the watchdog never shuts down a descriptor
// that has been reused.
#include "connectivity/http_internal.h"

#include "connectivity/http_file_server.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <mutex>
#include <pthread.h>
#include <sys/socket.h>
#include <thread>

namespace {

constexpr size_t kConnectionsInAll = 32;
// Room beside the 32 for connections being closed and not yet let go by the
// library; a newcomer beyond that is refused.
constexpr size_t kMostConnections = 2 * kConnectionsInAll;
constexpr int64_t kFirstHeaderMs = 10'000;
constexpr int64_t kNextHeaderMs = 120'000;
constexpr int64_t kBodyMs = 120'000;
constexpr uint64_t kBodyBytesPerSecond = 1024;
constexpr auto kWatchPeriod = std::chrono::seconds(1);
constexpr int64_t kNoDeadline = std::numeric_limits<int64_t>::max();

enum class Phase : uint8_t { Waiting, Reading, Answering };

struct HeldConnection {
    bool used = false;
    bool closing = false;  // shut down here, not yet let go by the library
    Phase phase = Phase::Waiting;
    int fd = -1;
    uint64_t idleOrder = 0;  // when it began to wait, as a count: lower waited longer
    int64_t headerAt = 0;    // when the request's header arrived
    uint64_t received = 0;   // bytes of the request's body so far
    int64_t deadline = kNoDeadline;
};

std::mutex tableMutex;
std::condition_variable tableChanged;
std::array<HeldConnection, kMostConnections> table;
size_t held = 0;
uint64_t idleCount = 0;
bool stopping = false;
std::thread watchdog;
std::atomic<http_clock_fn> clockFn{nullptr};

int64_t now_ms()
{
    if (const http_clock_fn clock = clockFn.load())
        return clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// With the table's lock held.
void close_held(HeldConnection& h)
{
    h.closing = true;
    (void)::shutdown(h.fd, SHUT_RDWR);
}

void start_waiting(HeldConnection& h, int64_t allowance)
{
    h.phase = Phase::Waiting;
    h.idleOrder = ++idleCount;
    h.received = 0;
    h.deadline = now_ms() + allowance;
}

HeldConnection* held_of(MHD_Connection* connection)
{
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    return info != nullptr ? static_cast<HeldConnection*>(info->socket_context) : nullptr;
}

void watch()
{
    std::unique_lock lock(tableMutex);
    while (!stopping) {
        if (held == 0) {
            tableChanged.wait(lock);
            continue;
        }
        const int64_t now = now_ms();
        for (HeldConnection& h : table)
            if (h.used && !h.closing && now >= h.deadline)
                close_held(h);
        (void)tableChanged.wait_for(lock, kWatchPeriod);
    }
}

}  // namespace

void http_set_clock(http_clock_fn clock) { clockFn = clock; }

void connections_start()
{
    std::lock_guard lock(tableMutex);
    table = {};
    held = 0;
    stopping = false;
    watchdog = std::thread(watch);
    (void)pthread_setname_np(watchdog.native_handle(), "HTTPDeadlines");
}

void connections_stop()
{
    {
        std::lock_guard lock(tableMutex);
        stopping = true;
    }
    tableChanged.notify_all();
    if (watchdog.joinable())
        watchdog.join();
}

MHD_Result admit_connection(void*, const sockaddr*, socklen_t)
{
    std::lock_guard lock(tableMutex);
    size_t live = 0;
    HeldConnection* idlest = nullptr;
    for (HeldConnection& h : table) {
        if (!h.used || h.closing)
            continue;
        ++live;
        if (h.phase == Phase::Waiting && (idlest == nullptr || h.idleOrder < idlest->idleOrder))
            idlest = &h;
    }
    if (live < kConnectionsInAll)
        return MHD_YES;
    if (idlest == nullptr || held >= kMostConnections)
        return MHD_NO;
    close_held(*idlest);
    return MHD_YES;
}

void track_connection(void*, MHD_Connection* connection, void** socket_context, MHD_ConnectionNotificationCode code)
{
    std::unique_lock lock(tableMutex);
    if (code == MHD_CONNECTION_NOTIFY_CLOSED) {
        if (auto* h = static_cast<HeldConnection*>(*socket_context)) {
            *h = HeldConnection{};
            --held;
        }
        *socket_context = nullptr;
        return;
    }
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
    HeldConnection* slot = nullptr;
    for (HeldConnection& h : table)
        if (!h.used) {
            slot = &h;
            break;
        }
    // admit_connection keeps a place for every connection it lets in.
    if (info == nullptr || slot == nullptr) {
        *socket_context = nullptr;
        return;
    }
    slot->used = true;
    slot->fd = info->connect_fd;
    start_waiting(*slot, kFirstHeaderMs);
    *socket_context = slot;
    if (held++ == 0) {
        lock.unlock();
        tableChanged.notify_all();
    }
}

void request_progress(MHD_Connection* connection, size_t received)
{
    HeldConnection* h = held_of(connection);
    if (h == nullptr)
        return;
    const bool answered = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_HTTP_STATUS) != nullptr;
    std::lock_guard lock(tableMutex);
    if (h->phase == Phase::Waiting) {
        h->phase = Phase::Reading;
        h->headerAt = now_ms();
    }
    if (answered) {
        h->phase = Phase::Answering;
        h->deadline = kNoDeadline;
        return;
    }
    if (h->phase != Phase::Reading)
        return;
    h->received += received;
    h->deadline = h->headerAt + kBodyMs + static_cast<int64_t>(h->received * 1000 / kBodyBytesPerSecond);
}

void request_ended(MHD_Connection* connection)
{
    HeldConnection* h = held_of(connection);
    if (h == nullptr)
        return;
    std::lock_guard lock(tableMutex);
    start_waiting(*h, kNextHeaderMs);
}
