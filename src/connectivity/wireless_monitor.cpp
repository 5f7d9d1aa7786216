// The wireless module: its start and stop, the threads "Wireless" and
// "WirelessMonitor", and the callers' side of a request.
//
// Module: stopped -> started (SetupWireless) -> stopped (ShutdownWireless).
// A start makes one session: the two queues and the two event groups the
// threads and the callers share. The session is held by the module and by
// each thread, and released by the last of them, so a thread that outlives a
// stop (its wait ran out) never touches a closed queue.
//
// Nimbrel: started when the monitor thread starts, and again after every
// reply it failed to give (it ended, or stayed silent for the reply time-out:
// it is then stopped first, SIGKILL a second after SIGTERM); stopped when the
// monitor ends. While it cannot be started, each request is dropped and
// causes a new attempt.
//
// Pending request (the callers' side): none -> pending (its wait ran out) ->
// none (answered, forgotten with ID 0, or the module not started). While one
// is pending, the same request only waits again, and any other returns 255
// at once. Each posting has a number; the monitor publishes the number it
// answered, so a late answer to a forgotten request is never taken for the
// answer to a later one.
#include "connectivity/wireless_monitor.h"

#include "connectivity/nimbrel_child.h"
#include "connectivity/nimbrel_commands.h"
#include "connectivity/nimbrel_replies.h"
#include "connectivity/wireless_families.h"
#include "delivery/printing/printer_driver.h"
#include "foundation/log/log_record_texts.h"
#include "foundation/log/message_log.h"
#include "foundation/os/event_flags.h"
#include "foundation/os/message_queue.h"
#include "foundation/os/threads.h"
#include "foundation/os/ticks.h"
#include "foundation/os/watchdog_credit.h"
#include "link/services/port_services.h"
#include "platform/root_prefix.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <memory>
#include <mutex>

namespace {

constexpr const char* kWirelessQueueName = "/WirelessMessage";
constexpr const char* kNimbrelQueueName = "/NimbrelMessage";
constexpr const char* kNimbrelPath = "/root/Nimbrel";

constexpr int kThreadPriority = 10;
constexpr size_t kThreadStack = 32 * 1024;
constexpr long kSettleMs = 50;
constexpr long kCallerWaitMs = 1000;
constexpr long kQueuePollMs = 1000;
constexpr long kStopStepMs = 100;
constexpr uint16_t kUnboundedSteps = 0xFFFF;
constexpr uint32_t kWaitingCreditMs = 5000;
constexpr unsigned kDefaultReplyTimeoutMs = 30000;
constexpr uint8_t kStopThread = 2;
constexpr uint8_t kSystemMessageRecord = 1;

// Shutdown event bits: each thread's end.
enum : qv_flag_value_t { kWirelessEnded = 1, kMonitorEnded = 2 };
// Monitor event bit: an answer.
enum : qv_flag_value_t { kAnswered = 1 };

constexpr const char* kQueueFailed = "Error: qv_message_open() failed and returned NULL";
constexpr const char* kNimbrelNotStarted = "Error: Nimbrel could not be started";
constexpr const char* kControlCharacter = "Error: the request holds a control character";
// The wireless status of a failed queue opening.
constexpr uint32_t kQueueFailedStatus = WIRELESS_ERROR_REPORT | 2;

struct Session {
    qv_message_handle_t* wirelessQueue = nullptr;
    qv_message_handle_t* nimbrelQueue = nullptr;
    qv_event_t shutdownEvent{};
    qv_event_t monitorEvent{};
    std::atomic<uint32_t> answered{0};
    // Set when the module stops: a wait for a reply ends early.
    std::atomic<bool> stop{false};

    Session()
    {
        (void)qv_event_init(&shutdownEvent);
        (void)qv_event_init(&monitorEvent);
    }
    ~Session()
    {
        if (nimbrelQueue)
            (void)qv_message_close(nimbrelQueue);
        if (wirelessQueue)
            (void)qv_message_close(wirelessQueue);
        (void)qv_event_destroy(&monitorEvent);
        (void)qv_event_destroy(&shutdownEvent);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
};
using SessionRef = std::shared_ptr<Session>;

std::atomic<unsigned> replyTimeoutMs{kDefaultReplyTimeoutMs};

// The module: its session while started. Set up and stopped by one thread at
// a time; the callers read it.
std::mutex moduleMutex;
SessionRef module;

SessionRef current_session()
{
    std::lock_guard lock(moduleMutex);
    return module;
}

// The callers' pending request.
struct Pending {
    uint8_t ID = 0;
    void* arg = nullptr;
    int32_t idx = 0;
    uint32_t seq = 0;
};
std::mutex callerMutex;
Pending pending;
unsigned pendingTimeouts = 0;
uint32_t lastSeq = 0;

// A thread's own reference to the session, handed over at its creation.
SessionRef take_session(void* data)
{
    std::unique_ptr<SessionRef> handed(static_cast<SessionRef*>(data));
    return *handed;
}

bool create_thread(ThreadFunction* function, const char* name, const SessionRef& session)
{
    qv_thread_handle_t th;
    auto* handed = new SessionRef(session);
    if (qv_thread_create(&th, function, name, kThreadPriority, kThreadStack, handed) == 0)
        return true;
    delete handed;
    return false;
}

void block_sigpipe()
{
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    (void)pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
}

void answer(Session& session, uint32_t seq)
{
    session.answered.store(seq);
    (void)qv_event_setbits(&session.monitorEvent, kAnswered);
}

bool start_nimbrel(NimbrelChild& child, const std::string& path)
{
    if (child.start(path))
        return true;
    wireless_family_set_error(WirelessFamily::Wireless, kWirelessUnusableReply, kNimbrelNotStarted);
    return false;
}

enum class Served { Answered, Unanswered, Stopped };

// One request to a running Nimbrel: the line out, the reply back and handled,
// the family report made. A request whose line would hold a control
// character is answered with the family's error report and never sent.
Served serve(Session& session, NimbrelChild& child, const NimbrelMessage& m)
{
    const NimbrelCommand command = nimbrel_command_line(m);
    const auto family = nimbrel_family(m.ID);
    if (!command.clean) {
        if (family)
            wireless_family_report(*family, kWirelessBadRequest, kControlCharacter);
        return Served::Answered;
    }
    if (m.ID == NIMBREL_BL_SCAN_ON)
        (void)BLZeroConnections(true);
    // A disconnect releases the Bluetooth printer's port while it goes; the
    // printer is started again whatever becomes of the request.
    const bool printerStopped = m.ID == NIMBREL_BL_DISCONNECT;
    if (printerStopped)
        (void)ShutdownPrinter();

    child.discard_unread();
    std::string reply;
    const auto read = child.send(command.line) ? child.read_reply(reply, replyTimeoutMs.load(), session.stop)
                                               : NimbrelChild::Reply::Ended;
    Served served = Served::Answered;
    switch (read) {
    case NimbrelChild::Reply::Line:
    case NimbrelChild::Reply::TooLong: {
        const NimbrelOutcome outcome = nimbrel_apply_reply(m, read == NimbrelChild::Reply::Line ? reply : "");
        if (family)
            wireless_family_report(*family, outcome.result, outcome.message.c_str());
        break;
    }
    case NimbrelChild::Reply::Ended:
        message_log_add_warning_printf(__FILE__, __LINE__, __func__, "Nimbrel ended before it answered \"%s\".",
                                       command.line.c_str());
        served = Served::Unanswered;
        break;
    case NimbrelChild::Reply::TimedOut:
        message_log_add_warning_printf(__FILE__, __LINE__, __func__, "Nimbrel did not answer \"%s\" in %u ms.",
                                       command.line.c_str(), replyTimeoutMs.load());
        served = Served::Unanswered;
        break;
    case NimbrelChild::Reply::Stopped: served = Served::Stopped; break;
    }
    if (printerStopped)
        (void)SetupPrinter();
    return served;
}

void* WirelessMonitorThread(void* data)
{
    const SessionRef session = take_session(data);
    block_sigpipe();
    const std::string path = qv_path(kNimbrelPath);
    NimbrelChild child;
    (void)start_nimbrel(child, path);

    for (;;) {
        NimbrelMessage m{};
        if (qv_message_timedreceive(session->nimbrelQueue, &m, sizeof m, kQueuePollMs) != sizeof m)
            continue;
        if (m.ID == NIMBREL_STOP)
            break;
        if (!child.running()) {
            (void)start_nimbrel(child, path);
            continue;
        }
        const Served served = serve(*session, child, m);
        if (served == Served::Answered) {
            answer(*session, m.seq);
        } else if (served == Served::Unanswered) {
            child.stop();
            (void)start_nimbrel(child, path);
        } else {
            break;
        }
    }
    child.stop();
    (void)qv_event_setbits(&session->shutdownEvent, kMonitorEnded);
    return nullptr;
}

void* WirelessThread(void* data)
{
    const SessionRef session = take_session(data);
    if (!create_thread(WirelessMonitorThread, "WirelessMonitor", session)) {
        (void)qv_event_setbits(&session->shutdownEvent, kMonitorEnded);
    } else {
        qv_thread_delay(kSettleMs);
        for (;;) {
            WirelessMessage w{};
            if (qv_message_timedreceive(session->wirelessQueue, &w, sizeof w, kQueuePollMs) == sizeof w
                && w.ID == kStopThread)
                break;
        }
        session->stop.store(true);
        NimbrelMessage stop{};
        stop.ID = NIMBREL_STOP;
        (void)qv_message_send(session->nimbrelQueue, &stop, sizeof stop);
    }
    (void)qv_event_setbits(&session->shutdownEvent, kWirelessEnded);
    return nullptr;
}

// A system line in the message log, and the same text as a message record.
void log_system(const char* text)
{
    message_log_add_system_printf("%s", text);
    (void)CreateMsgLogRecordText(kSystemMessageRecord, "%s", text);
}

void forget_pending()
{
    pending = Pending{};
    pendingTimeouts = 0;
}

bool answered(const Session& session, uint32_t seq) { return session.answered.load() - seq < 0x80000000u; }

// Waits up to waitMs for the answer to posting seq; without a limit when
// waitMs is negative, until the answer comes or the module stops.
bool wait_for_answer(Session& session, uint32_t seq, long waitMs)
{
    const unsigned start = qv_ticks_get_msec();
    for (;;) {
        if (answered(session, seq))
            return true;
        long left = kQueuePollMs;
        if (waitMs >= 0) {
            left = waitMs - static_cast<long>(qv_ticks_elapsed_msec(start));
            if (left <= 0)
                return false;
        }
        (void)qv_event_timed_wait(&session.monitorEvent, kAnswered, QV_EVENT_WAIT_ANY | QV_EVENT_CONSUME, left);
        if (waitMs < 0 && current_session().get() != &session)
            return answered(session, seq);
    }
}

bool post(Session& session, uint8_t ID, void* arg, int32_t idx, uint32_t seq)
{
    NimbrelMessage m{};
    m.ID = ID;
    m.idx = idx;
    m.arg = arg;
    m.seq = seq;
    (void)qv_event_maskbits(&session.monitorEvent, ~qv_flag_value_t{kAnswered});
    return qv_message_send(session.nimbrelQueue, &m, sizeof m);
}

bool bad_argument(uint8_t ID, const void* arg) { return nimbrel_entry_request(ID) && connection_index(arg) < 0; }

}  // namespace

void SetNimbrelReplyTimeout(unsigned ms) { replyTimeoutMs.store(ms); }

void SetupWireless()
{
    wireless_family_set_status(WirelessFamily::Wireless, 0);
    std::lock_guard lock(moduleMutex);
    if (module)
        return;
    auto session = std::make_shared<Session>();
    {
        std::lock_guard callers(callerMutex);
        session->answered.store(lastSeq);
    }
    session->wirelessQueue = qv_message_open(kWirelessQueueName, sizeof(WirelessMessage));
    if (session->wirelessQueue)
        session->nimbrelQueue = qv_message_open(kNimbrelQueueName, sizeof(NimbrelMessage));
    if (!session->nimbrelQueue) {
        wireless_family_set_status(WirelessFamily::Wireless, kQueueFailedStatus);
        wireless_family_set_error(WirelessFamily::Wireless, kWirelessBadRequest, kQueueFailed);
        return;
    }
    if (!create_thread(WirelessThread, "Wireless", session))
        return;
    qv_thread_delay(kSettleMs);
    module = session;
    char text[96];
    std::snprintf(text, sizeof text, "%s(), Successfully started wireless.", __func__);
    log_system(text);
}

void ShutdownWireless()
{
    std::lock_guard lock(moduleMutex);
    if (!module)
        return;
    WirelessMessage stop{};
    stop.ID = kStopThread;
    (void)qv_message_send(module->wirelessQueue, &stop, sizeof stop);
    const uint16_t steps = SerialPortShutdownDelay;
    for (unsigned step = 0; steps == kUnboundedSteps || step < steps; ++step) {
        if ((qv_event_peek(&module->shutdownEvent) & (kWirelessEnded | kMonitorEnded))
            == (kWirelessEnded | kMonitorEnded))
            break;
        (void)WDTkick(kWaitingCreditMs);
        (void)qv_event_timed_wait(&module->shutdownEvent, kWirelessEnded | kMonitorEnded, QV_EVENT_WAIT_ALL,
                                  kStopStepMs);
    }
    module.reset();
    wireless_family_set_status(WirelessFamily::Wireless, 0);
    char text[96];
    std::snprintf(text, sizeof text, "%s(), Finished shutting down Wireless.", __func__);
    log_system(text);
}

uint8_t SendNimbrelMessage(uint8_t ID, void* arg, int32_t idx)
{
    std::lock_guard lock(callerMutex);
    if (ID == NIMBREL_CLEAR && !arg && idx == 0) {
        forget_pending();
        return 0;
    }
    if (bad_argument(ID, arg))
        return 1;
    const bool pendingBefore = pendingTimeouts > 0;
    const bool same = pendingBefore && pending.ID == ID && pending.arg == arg && pending.idx == idx;
    if (pendingBefore && !same)
        return 255;
    const SessionRef session = current_session();
    if (!session) {
        forget_pending();
        return 1;
    }
    if (!same) {
        pending = Pending{ID, arg, idx, ++lastSeq};
        if (!post(*session, ID, arg, idx, pending.seq)) {
            forget_pending();
            return 1;
        }
    }
    if (!wait_for_answer(*session, pending.seq, kCallerWaitMs)) {
        (void)WDTkick(kWaitingCreditMs);
        ++pendingTimeouts;
        return 255;
    }
    forget_pending();
    return 0;
}

uint8_t SendNimbrelMessage_Blocking(uint8_t ID, void* arg, int32_t idx)
{
    if (bad_argument(ID, arg))
        return 1;
    const SessionRef session = current_session();
    if (!session)
        return 1;
    uint32_t seq = 0;
    {
        std::lock_guard lock(callerMutex);
        seq = ++lastSeq;
    }
    if (!post(*session, ID, arg, idx, seq))
        return 1;
    return wait_for_answer(*session, seq, -1) ? 0 : 1;
}
