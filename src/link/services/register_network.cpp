// The register network's set-up and shutdown, the opening of the master's
// link, and the network thread "QVRKxNetThread".
//
// Life of the network (per port reset):
//   not configured (no port entry with service 7, neither ticket printing
//   nor pass-through on a master, or a master without slaves)
//   --SetupQVRKxNetwork--> running: a master's link thread and queue, a
//   slave's link; with ticket printing also QVRKxNetThread (QVRKxNetInstalled)
//   --ShutdownQVRKxNetwork (every port reset, program shutdown)--> stopped
// The master's link: closed --EnsureQVRKxNetworkLinkOpened, each cycle and
// each relayed host request, to the first slave that answers--> open
// --shutdown--> closed.
// A slave: master online <-> offline after ten seconds without a request
// (QVRKxNetThread, master_fell_silent).
//
// The thread waits for a stop request or a slave's "the master asked" for at
// most QVRKxNetTimeout: a master runs one polling cycle per wake-up (once a
// second), a slave acts only when the whole time-out passed in silence.
#include "link/services/register_network.h"

#include "fields/access/field_access.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "foundation/log/message_log.h"
#include "foundation/os/threads.h"
#include "foundation/os/watchdog_credit.h"
#include "link/services/board_link_thread.h"
#include "link/services/host_link.h"
#include "link/services/port_services.h"
#include "link/services/register_network_internal.h"

#include <cstdio>
#include <iterator>
#include <mutex>

std::atomic<qv_message_handle_t*> QVP02Kxmh{nullptr};
std::atomic<uint8_t> QVRKxNetPortIX{10};
std::atomic<uint8_t> QVRKxNetRC[10] = {215, 215, 215, 215, 215, 215, 215, 215, 215, 215};
std::atomic<uint16_t> hQVPKxNetIX[10] = {};

namespace kxnet_detail {

std::atomic<uint8_t> QVRKxNetRole{kSlave};
std::atomic<uint8_t> QVRKxNetTicketPrinting{kNo};
std::atomic<uint8_t> QVRKxNetPassThroughQVP{kNo};
std::atomic<uint8_t> QVRKxSlaveNode{1};
std::atomic<uint8_t> NumKxNetSlaves{0};
char QVRKxSlaveName[16] = "QVRKxNet:001";
qv_event QVRKxNetEvent;

}  // namespace kxnet_detail

using namespace kxnet_detail;

namespace {

constexpr uint8_t kOk = 0;
constexpr uint8_t kNotOpen = 215;
constexpr uint8_t kNoPort = 10;
constexpr uint16_t kNetworkService = 7;
constexpr uint8_t kProductID = 2;
// The transmitter control of a slave's link, as of every host port.
constexpr uint8_t QVPTxEnable = 1;
constexpr uint8_t kMaxNode = 250;
constexpr unsigned kMasterTimeoutMs = 1000;
constexpr unsigned kSlaveTimeoutMs = 10000;
constexpr int kThreadPriority = 10;
constexpr size_t kThreadStack = 32 * 1024;
constexpr long kSettleMs = 50;
constexpr long kShutdownStepMs = 100;
constexpr uint32_t kShutdownCreditMs = 5000;
constexpr uint16_t kNoBound = 65535;

QVRKxNetPrinterCalls calls{};
qv_thread_handle_t QVRKxNetTH;
qv_thread_handle_t QVP02Kxth;
std::atomic<unsigned> QVRKxNetTimeout{0};
std::atomic<bool> QVRKxNetInstalled{false};
// One open of the master's link at a time: the thread's cycle and a host's
// relayed request may both find it closed.
std::mutex ensureMutex;

void link_error(unsigned line, const char* source, uint8_t rc)
{
    (void)message_log_add_error_printf(__FILE__, line, source, "%s error; rc = %u", source, unsigned(rc));
}

// What the set-up reads of the system record, under the field mutex.
struct Settings {
    uint8_t role, ticketPrinting, passThrough, numSlaves, node;
    int portIX;
    PortDefinitionStructure port;
};

bool read_settings(Settings* s)
{
    std::lock_guard lock(DBmutex);
    if (SystemDataRW.Header.crcError != 0)
        return false;
    FieldStorage node{};
    if (GetFieldValue(QVRF_QVPNodeAddress, &node, false) != kOk)
        (void)GetDefaultFieldValue(QVRF_QVPNodeAddress, &node);
    s->node = static_cast<uint8_t>(node._sInteger & 0xFF);
    s->role = SystemDataRW.KxNetRole;
    s->ticketPrinting = SystemDataRW.KxNetTicketPrinting;
    s->passThrough = SystemDataRW.KxNetPassThroughQVP;
    s->numSlaves = SystemDataRW.KxNetNumSlaves;
    s->portIX = -1;
    for (int i = 0; i < int(std::size(SystemDataRW.Port)) && s->portIX < 0; ++i)
        if (SystemDataRW.Port[i].serviceIX == kNetworkService) {
            s->portIX = i;
            s->port = SystemDataRW.Port[i];
        }
    return true;
}

// Waits in steps of 100 ms, renewing the watchdog credit before each, for a
// thread's "not running" bit: at most SerialPortShutdownDelay steps.
bool wait_until_stopped(qv_flag_value_t stopped)
{
    const uint16_t bound = SerialPortShutdownDelay;
    for (unsigned step = 0; bound == kNoBound || step < bound; ++step) {
        if (qv_event_peek(&QVRKxNetEvent) & stopped)
            return true;
        (void)WDTkick(kShutdownCreditMs);
        (void)qv_event_timed_wait(&QVRKxNetEvent, stopped, QV_EVENT_WAIT_ANY, kShutdownStepMs);
    }
    return (qv_event_peek(&QVRKxNetEvent) & stopped) != 0;
}

void* QVRKxNetThread(void*)
{
    for (;;) {
        const qv_flag_value_t woke = qv_event_timed_wait(&QVRKxNetEvent, kNetStop | kMasterAsked,
                                                         QV_EVENT_WAIT_ANY | QV_EVENT_CONSUME, QVRKxNetTimeout);
        if (woke & kNetStop)
            break;
        if (QVRKxNetRole == kMaster)
            master_cycle();
        else if (woke == 0)
            master_fell_silent();
    }
    (void)qv_event_setbits(&QVRKxNetEvent, kNetThreadStopped);
    qv_thread_exit(qv_thread_self());
    return nullptr;
}

// The event group lives for the whole program: a late thread or request
// processor never finds it destroyed. Each set-up starts it afresh.
void reset_event()
{
    static const bool initialised = qv_event_init(&QVRKxNetEvent);
    (void)initialised;
    (void)qv_event_maskbits(&QVRKxNetEvent, 0);
    (void)qv_event_setbits(&QVRKxNetEvent, kNetThreadStopped | kLinkThreadStopped);
}

bool start_link_thread()
{
    qv_message_handle_t* mh = qv_message_open(QVP02KxQueueName, sizeof(QVP02IOMessage*));
    if (mh == nullptr)
        return false;
    QVP02Kxmh = mh;
    QVP02KxShutdown = false;
    if (qv_thread_create(&QVP02Kxth, QVP02KxThread, "QVP02KxThread", kThreadPriority, kThreadStack, nullptr) != 0)
        return false;
    (void)qv_event_clearbits(&QVRKxNetEvent, kLinkThreadStopped);
    qv_thread_delay(kSettleMs);
    return true;
}

void install_slave_link(const Settings& s)
{
    const uint8_t portIX = static_cast<uint8_t>(s.portIX);
    if (QVRKxNetRC[portIX] == kOk)
        return;
    if (s.port.number >= std::size(QVPPortNumber)) {
        QVRKxNetRC[portIX] = QVP_RC_BAD_PORT;
        link_error(__LINE__, "QVPInstall", QVP_RC_BAD_PORT);
        return;
    }
    uint16_t ix = 0;
    const uint8_t rc = QVPInstall(kProductID, QVRKxSlaveName, s.node, QVPPortNumber[s.port.number], s.port.baud,
                                  QVPTxEnable, s.port.timeout, s.port.retries, ProcessQVRKxNetMessage, &ix);
    QVRKxNetRC[portIX] = rc;
    if (rc != kOk) {
        link_error(__LINE__, "QVPInstall", rc);
        return;
    }
    hQVPKxNetIX[portIX] = ix;
    PendingUserText[ix] = false;
}

}  // namespace

namespace kxnet_detail {

const QVRKxNetPrinterCalls& printer_calls() { return calls; }

uint8_t printer_status(bool live)
{
    if (!calls.ReadPrinterStatus)
        return kPrinterFault;
    const int status = calls.ReadPrinterStatus(live, true);
    return status < 0 ? kPrinterFault : static_cast<uint8_t>(status);
}

void set_flag(bool* flag, bool value)
{
    if (flag)
        *flag = value;
}

bool stop_requested() { return (qv_event_peek(&QVRKxNetEvent) & kNetStop) != 0; }

bool wait_for_stop(long ms)
{
    return (qv_event_timed_wait(&QVRKxNetEvent, kNetStop, QV_EVENT_WAIT_ANY, ms) & kNetStop) != 0;
}

}  // namespace kxnet_detail

void SetQVRKxNetPrinterCalls(const QVRKxNetPrinterCalls& handedDown) { calls = handedDown; }

void SetupQVRKxNetwork()
{
    ShutdownQVRKxNetwork();
    Settings s{};
    if (!read_settings(&s))
        return;
    QVRKxNetRole = s.role;
    QVRKxSlaveNode = s.node;
    QVRKxNetTicketPrinting = s.ticketPrinting;
    QVRKxNetPassThroughQVP = s.passThrough;
    if ((s.ticketPrinting != kYes && s.passThrough != kYes && s.role != kSlave) || s.portIX < 0)
        return;
    QVRKxNetPortIX = static_cast<uint8_t>(s.portIX);
    std::snprintf(QVRKxSlaveName, sizeof QVRKxSlaveName, "QVRKxNet:%03u", unsigned(s.node));
    reset_event();

    const bool master = s.role == kMaster;
    bool ok = !master || start_link_thread();
    QVRKxNetTimeout = 0;
    if (!master) {
        set_flag(calls.QVRKxNetMasterOnline, true);
        QVRKxNetTimeout = kSlaveTimeoutMs;
        install_slave_link(s);
    } else if (s.numSlaves > 0) {
        NumKxNetSlaves = s.numSlaves;
        QVRKxNetTimeout = kMasterTimeoutMs;
    }
    // A master without slaves has nobody to poll or relay to.
    ok = ok && QVRKxNetTimeout != 0;
    if (ok && s.ticketPrinting == kYes) {
        ok = qv_thread_create(&QVRKxNetTH, QVRKxNetThread, "QVRKxNetThread", kThreadPriority, kThreadStack, nullptr)
            == 0;
        if (ok) {
            (void)qv_event_clearbits(&QVRKxNetEvent, kNetThreadStopped);
            qv_thread_delay(kSettleMs);
            QVRKxNetInstalled = true;
            if (!master)
                set_flag(calls.QVRKxNetPrinter, true);
        }
    }
    if (!ok)
        ShutdownQVRKxNetwork();
}

void ShutdownQVRKxNetwork()
{
    const uint8_t portIX = QVRKxNetPortIX;
    if (portIX >= std::size(QVRKxNetRC))
        return;
    // A thread that does not acknowledge its stop within the bound (a power
    // failure gives a second) keeps its queue: it may still post on it.
    bool threadsGone = true;
    if (!(qv_event_peek(&QVRKxNetEvent) & kNetThreadStopped)) {
        (void)qv_event_setbits(&QVRKxNetEvent, kNetStop);
        threadsGone = wait_until_stopped(kNetThreadStopped);
    }
    if (QVRKxNetRole == kSlave) {
        if (QVRKxNetRC[portIX] == kOk)
            (void)QVPUninstall(hQVPKxNetIX[portIX]);
        if (QVRKxNetTicketPrinting == kYes)
            set_flag(calls.QVRKxNetPrinter, false);
    }
    qv_message_handle_t* mh = QVP02Kxmh;
    if (!(qv_event_peek(&QVRKxNetEvent) & kLinkThreadStopped)) {
        if (QVRKxNetRole == kMaster) {
            if (QVRKxNetRC[portIX] == kOk)
                (void)QVP02IOClose(mh);
            NumKxNetSlaves = 0;
        }
        QVP02IOMessage m{};
        m.ID = QVP02IO_SHUTDOWN;
        (void)QVP02IOPost(mh, m);
        QVP02KxShutdown = true;
        threadsGone = wait_until_stopped(kLinkThreadStopped) && threadsGone;
    }
    QVRKxNetInstalled = false;
    QVRKxNetRC[portIX] = kNotOpen;
    QVRKxNetRole = kSlave;
    QVRKxNetTicketPrinting = kNo;
    QVRKxNetPassThroughQVP = kNo;
    QVRKxSlaveNode = 1;
    QVRKxNetTimeout = 0;
    if (mh != nullptr && threadsGone) {
        QVP02Kxmh = nullptr;
        if (!qv_message_close(mh))
            QVP02Kxmh = mh;
    }
    QVRKxNetPortIX = kNoPort;
}

void EnsureQVRKxNetworkLinkOpened()
{
    std::lock_guard ensure(ensureMutex);
    const uint8_t portIX = QVRKxNetPortIX;
    qv_message_handle_t* mh = QVP02Kxmh;
    if (portIX >= std::size(QVRKxNetRC) || mh == nullptr || QVRKxNetRole != kMaster || QVRKxNetRC[portIX] == kOk)
        return;
    FieldStorage own{}, slaves{}, selected{};
    PortDefinitionStructure port{};
    {
        std::lock_guard lock(DBmutex);
        if (GetFieldValue(QVRF_QVPNodeAddress, &own, false) != kOk
            || GetFieldValue(QVRF_QVRKxNetNumSlaves, &slaves, false) != kOk
            || GetFieldValue(QVRF_QVRKxNetSlaveDeviceIX, &selected, false) != kOk)
            return;
        port = SystemDataRW.Port[portIX];
    }
    const int node = own._sInteger;
    if (node < 1 || node > kMaxNode || slaves._Byte == 0 || port.number >= std::size(QVPPortNumber)
        || port.baud >= std::size(QVP02BaudRateIX))
        return;
    for (unsigned slave = 1; slave <= slaves._Byte; ++slave) {
        // The selection is everybody's: it is moved and put back under the
        // field mutex, and not held while the slave is tried.
        FieldStorage index{}, slaveNode{};
        index._Byte = static_cast<uint8_t>(slave);
        uint8_t rc = kOk;
        {
            std::lock_guard lock(DBmutex);
            rc = SetFieldValue(QVRF_QVRKxNetSlaveDeviceIX, &index, false, false);
            if (rc == kOk)
                rc = GetFieldValue(QVRF_QVRKxNetSlaveNode, &slaveNode, false);
            (void)SetFieldValue(QVRF_QVRKxNetSlaveDeviceIX, &selected, false, false);
        }
        if (rc != kOk)
            return;
        const uint8_t target = slaveNode._Byte;
        if (target < 1 || target > kMaxNode)
            continue;
        if (QVP02IOOpen(mh, static_cast<uint8_t>(node), QVPPortNumber[port.number], QVP02BaudRateIX[port.baud],
                        QVP02TxEnable, port.timeout, port.retries, QVP02BaudSearch, nullptr, target, target)
            != kOk)
            continue;
        QVRKxNetRC[portIX] = kOk;
        uint16_t link = 0;
        if (QVP02GetLinkPortHandle(QVP02KxHandle(), &link) == kOk)
            hQVPKxNetIX[portIX] = link;
        (void)QVP02IOActivatePumpAndPrint(mh, target);
        return;
    }
}
