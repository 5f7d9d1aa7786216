// QVP02 request library core: handles, open with the device scan and the
// bit-rate search, close, presence, check, abort, the wait for a queued
// request, the low-level error answers and the raw request.
//
// Pending slot of a device (requestCode):
//   255 empty --a request was answered--> code recorded
//   code recorded --parsed (success, error, wrong length)--> 255
//   code recorded --answer 38 (queued)--> code kept until a check brings the
//   final answer (parsed, 255) or an abort withdraws it (255).
#include "link/protocol/request_internal.h"

#include <cstring>
#include <mutex>
#include <new>

using namespace qvp02;

namespace {

constexpr char kHostName[] = "PW502v1.00";
constexpr uint8_t kCodeProductInfo = 0x00;
constexpr uint8_t kCodeChangeBaudRate = 0x7C;
constexpr uint8_t kCodeCheck = 0x7D;
constexpr uint8_t kCodeAbort = 0x7E;
constexpr uint8_t kProtocolProductId = 2;
constexpr uint8_t kAbortEnded1 = 39;
constexpr uint8_t kAbortEnded2 = 40;

// Library baud index -> link baud index.
constexpr uint8_t QVPBaudRateIX[] = {1, 2, 3, 4, 5, 0, 0};

QVP02Handle* hQVP02Head = nullptr;

// How often this thread holds each port lock. A thread inside an exchange
// (a wrapper's retries, the checks of a queued answer, the scan of an open)
// calls the library again and must not take the library lock then: a close
// holds the library lock while it waits for the port lock.
thread_local unsigned portLocksHeld[QVP02_MAX_HANDLES];

struct LibraryState {
    qv_mutex QVP02HandleMutex[QVP02_MAX_HANDLES];
    bool AccessQVP02Handle[QVP02_MAX_HANDLES];
    QVP02Handle* handleOfIx[QVP02_MAX_HANDLES];
    qv_mutex sdk;
};

LibraryState& library()
{
    static LibraryState state = [] {
        LibraryState s{};
        for (auto& m : s.QVP02HandleMutex)
            qv_mutex_init(&m);
        qv_mutex_init(&s.sdk);
        return s;
    }();
    return state;
}

void hold_port(uint16_t ix)
{
    qv_mutex_lock(&library().QVP02HandleMutex[ix]);
    ++portLocksHeld[ix];
}

void release_port(uint16_t ix)
{
    --portLocksHeld[ix];
    qv_mutex_unlock(&library().QVP02HandleMutex[ix]);
}

struct SdkLock {
    SdkLock() { AccessQVP02SDK(); }
    ~SdkLock() { ReleaseQVP02SDK(); }
    SdkLock(const SdkLock&) = delete;
    SdkLock& operator=(const SdkLock&) = delete;
};

void unlink_handle(QVP02Handle* h)
{
    QVP02Handle* prev = nullptr;
    if (FindQVP02Handle(h->ix, &prev) != h)
        return;
    (prev ? prev->next : hQVP02Head) = h->next;
}

uint8_t install_link(QVP02Handle* h, uint8_t libraryBaudIX)
{
    return QVPInstall(0, h->hostName, h->hostNode, h->portNumber, QVPBaudRateIX[libraryBaudIX], h->txEnable, h->timeout,
                      h->retries, h->ReqMsgProcessor, &h->hQVPix);
}

// Reinstalls the link port at another bit rate.
uint8_t ResetBaudRate(QVP02Handle* h, uint8_t libraryBaudIX)
{
    (void)QVPUninstall(h->hQVPix);
    return install_link(h, libraryBaudIX);
}

uint8_t QVP02ProcChangeBaudRate(QVP02Handle* h, uint8_t device, const uint8_t* rx, uint8_t len)
{
    free_slot(h, device);
    return len != 2 ? static_cast<uint8_t>(QVP02_RC_BAD_ANSWER) : rx[0];
}

// Tells a device found at another rate to switch to the configured one.
uint8_t ChangeBaudRate(QVP02Handle* h, uint8_t device)
{
    if (!valid_node(device))
        return QVP02_RC_BAD_DEVICE;
    if (h->NI[device].requestCode != kNoRequest)
        return QVP02_RC_PENDING;
    const uint8_t tx[2] = {kCodeChangeBaudRate, h->baudRateIX};
    return exchange(h, device, tx, sizeof tx, kCodeChangeBaudRate, nullptr, nullptr, 0, 1);
}

uint8_t QVP02ProcAreYouThere(QVP02Handle* h, uint8_t device, const uint8_t* rx, uint8_t len)
{
    free_slot(h, device);
    if (len < 3)
        return QVP02_RC_BAD_ANSWER;
    const size_t text = strnlen(reinterpret_cast<const char*>(rx + 2), len - 2U);
    if (len != text + 3)
        return QVP02_RC_BAD_ANSWER;
    if (rx[0] == 0 && rx[1] != kProtocolProductId)
        return QVP_RC_NO_ANSWER;
    return rx[0];
}

// The device scan of QVP02Open; the port lock is held.
uint8_t scan(QVP02Handle* h, uint8_t minDevice, uint8_t maxDevice, uint8_t* found)
{
    uint8_t rc = QVP_OK;
    for (unsigned device = minDevice; device <= maxDevice && rc == QVP_OK; ++device) {
        rc = QVP02AreYouThere(h->ix, static_cast<uint8_t>(device));
        if (rc == QVP_OK) {
            *found = static_cast<uint8_t>(device);
            continue;
        }
        if (rc != QVP_RC_NO_ANSWER)
            break;
        rc = QVP_OK;
        if (!h->baudSearch)
            continue;
        for (uint8_t b = 0; b <= 6 && rc == QVP_OK; ++b) {
            if (b == h->baudRateIX)
                continue;
            rc = ResetBaudRate(h, b);
            if (rc != QVP_OK)
                break;
            rc = QVP02AreYouThere(h->ix, static_cast<uint8_t>(device));
            if (rc == QVP_RC_NO_ANSWER) {
                rc = QVP_OK;
                continue;
            }
            if (rc == QVP_OK) {
                *found = static_cast<uint8_t>(device);
                rc = ChangeBaudRate(h, static_cast<uint8_t>(device));
                break;
            }
        }
        if (rc == QVP_OK)
            rc = ResetBaudRate(h, h->baudRateIX);
    }
    return rc;
}

}  // namespace

void AccessQVP02SDK() { qv_mutex_lock(&library().sdk); }
void ReleaseQVP02SDK() { qv_mutex_unlock(&library().sdk); }

QVP02Handle* FindQVP02Handle(uint16_t ix, QVP02Handle** hQVP02PrevPtr)
{
    QVP02Handle* prev = nullptr;
    for (QVP02Handle* h = hQVP02Head; h; prev = h, h = h->next) {
        if (h->ix == ix) {
            if (hQVP02PrevPtr)
                *hQVP02PrevPtr = prev;
            return h;
        }
        if (h->ix > ix)
            break;
    }
    return nullptr;
}

namespace qvp02 {

bool valid_node(uint8_t device) { return device >= kMinNode && device <= kMaxNode; }
qv_mutex& port_lock(uint16_t ix) { return library().QVP02HandleMutex[ix]; }
bool usable(uint16_t ix) { return ix < QVP02_MAX_HANDLES && library().AccessQVP02Handle[ix]; }

bool handle_exists(uint16_t ix)
{
    // The handle of an index changes only under its port lock, so a thread
    // that holds it reads the handle directly.
    if (ix < QVP02_MAX_HANDLES && portLocksHeld[ix] > 0)
        return library().handleOfIx[ix] != nullptr;
    SdkLock sdk;
    return FindQVP02Handle(ix, nullptr) != nullptr;
}

PortGuard::PortGuard(uint16_t ix)
    : ix_(ix)
{
    if (ix >= QVP02_MAX_HANDLES || !handle_exists(ix))
        return;
    hold_port(ix);
    locked_ = true;
    // The handle of an index changes only under its port lock.
    if (library().AccessQVP02Handle[ix])
        handle_ = library().handleOfIx[ix];
}

PortGuard::~PortGuard()
{
    if (locked_)
        release_port(ix_);
}

uint8_t exchange(QVP02Handle* h, uint8_t device, const uint8_t* tx, uint8_t txLen, uint8_t code, void* dataBuffer,
                 uint8_t* devStatus, uint16_t fieldNum, uint8_t mode)
{
    uint8_t rx[QVP_MAX_DATA];
    uint8_t rxLen = 0;
    const uint8_t rc = QVPSendRequest(h->hQVPix, device, tx, txLen, rx, &rxLen);
    if (rc != QVP_OK)
        return rc;
    NodeInformation& slot = h->NI[device];
    slot.dataBuffer = dataBuffer;
    slot.devStatus = devStatus;
    slot.fieldNum = fieldNum;
    slot.device = device;
    slot.requestCode = code;
    if (rxLen == 1 && rx[0] != 0)
        return QVP02ProcLowLevelError(h, device, mode, rx[0]);
    Parser parser = parser_for(code);
    if (!parser)
        return QVP02_RC_NO_PARSER;
    return parser(h, device, rx, rxLen);
}

Parser parser_for(uint8_t code)
{
    switch (code) {
    case kCodeProductInfo: return QVP02ProcAreYouThere;
    case kCodeChangeBaudRate: return QVP02ProcChangeBaudRate;
    case 0x7A:
    case 0x7B:
    case 0x7F: return QVP02ProcGetFieldParameter;
    default: break;
    }
    if (Parser p = request_parser(code))
        return p;
    if (Parser p = delivery_parser(code))
        return p;
    if (Parser p = transaction_parser(code))
        return p;
    if (Parser p = network_parser(code))
        return p;
    if (Parser p = sensor_board_parser(code))
        return p;
    return firmware_parser(code);
}

}  // namespace qvp02

uint8_t QVP02Open(uint8_t hostNode, uint32_t portNumber, uint8_t baudRateIX, uint8_t txEnable, uint16_t timeout,
                  uint8_t retries, bool baudSearch, QVPReqThread ReqMsgProcessor, uint8_t minDevice, uint8_t maxDevice,
                  uint16_t* hQVP02ix)
{
    if (!hQVP02ix)
        return QVP_RC_NULL_POINTER;
    if (hostNode == 0)
        return QVP_RC_BAD_NODE;
    if (portNumber >= QVP02_MAX_HANDLES)
        return QVP_RC_BAD_PORT;
    if (baudRateIX > 6)
        return QVP_RC_BAD_BAUD;
    if (txEnable > 6)
        return QVP_RC_BAD_TX_ENABLE;
    if (timeout < 100)
        return QVP_RC_BAD_TIMEOUT;
    if (!valid_node(minDevice) || maxDevice < minDevice || maxDevice > kMaxNode)
        return QVP02_RC_BAD_DEVICE;

    AccessQVP02SDK();
    for (QVP02Handle* h = hQVP02Head; h; h = h->next) {
        if (h->portNumber == portNumber) {
            ReleaseQVP02SDK();
            return QVP_RC_PORT_IN_USE;
        }
    }
    uint16_t ix = 0;
    while (ix < QVP02_MAX_HANDLES && FindQVP02Handle(ix, nullptr))
        ++ix;
    auto* h = ix < QVP02_MAX_HANDLES ? new (std::nothrow) QVP02Handle{} : nullptr;
    if (!h) {
        ReleaseQVP02SDK();
        return QVP_RC_NO_MEMORY;
    }
    std::memcpy(h->hostName, kHostName, sizeof kHostName);
    h->ix = ix;
    h->portNumber = portNumber;
    h->baudRateIX = baudRateIX;
    h->txEnable = txEnable;
    h->timeout = timeout;
    h->retries = retries;
    h->hostNode = hostNode;
    h->baudSearch = baudSearch;
    h->ReqMsgProcessor = ReqMsgProcessor;
    for (auto& slot : h->NI)
        slot.requestCode = kNoRequest;
    QVP02Handle* prev = nullptr;
    for (QVP02Handle* p = hQVP02Head; p && p->ix < ix; p = p->next)
        prev = p;
    h->next = prev ? prev->next : hQVP02Head;
    (prev ? prev->next : hQVP02Head) = h;

    uint8_t rc = install_link(h, baudRateIX);
    if (rc != QVP_OK) {
        unlink_handle(h);
        delete h;
        ReleaseQVP02SDK();
        return rc;
    }
    hold_port(ix);
    library().AccessQVP02Handle[ix] = true;
    library().handleOfIx[ix] = h;
    ReleaseQVP02SDK();

    uint8_t found = 0;
    rc = scan(h, minDevice, maxDevice, &found);
    if (rc == QVP_OK && found == 0)
        rc = QVP02_RC_NO_DEVICE;
    for (uint8_t table = 0; table < 3 && rc == QVP_OK; ++table) {
        void* buffer = table == 0 ? static_cast<void*>(h->fieldType)
            : table == 1          ? static_cast<void*>(h->fieldWidth)
                                  : static_cast<void*>(h->fieldSecurity);
        rc = GetFieldParameter(h, found, table, buffer);
    }

    if (rc != QVP_OK) {
        library().AccessQVP02Handle[ix] = false;
        library().handleOfIx[ix] = nullptr;
        (void)QVPUninstall(h->hQVPix);
        AccessQVP02SDK();
        release_port(ix);
        unlink_handle(h);
        delete h;
        ReleaseQVP02SDK();
        return rc;
    }
    // Released without the library lock: a close of this index may hold it
    // while it waits for the port lock.
    release_port(ix);
    *hQVP02ix = ix;
    return QVP_OK;
}

uint8_t QVP02Close(uint16_t hQVP02ix)
{
    SdkLock sdk;
    QVP02Handle* h = FindQVP02Handle(hQVP02ix, nullptr);
    if (!h)
        return QVP_RC_NO_HANDLE;
    const uint16_t ix = h->ix;
    std::lock_guard<qv_mutex> lock(port_lock(ix));
    const uint8_t rc = QVPUninstall(h->hQVPix);
    unlink_handle(h);
    library().AccessQVP02Handle[ix] = false;
    library().handleOfIx[ix] = nullptr;
    delete h;
    return rc;
}

uint8_t QVP02AreYouThere(uint16_t hQVP02ix, uint8_t device)
{
    return on_device(hQVP02ix, device, false, [&](QVP02Handle* h) -> uint8_t {
        if (h->NI[device].requestCode != kNoRequest)
            return QVP02_RC_PENDING;
        const uint8_t tx = kCodeProductInfo;
        return exchange(h, device, &tx, 1, kCodeProductInfo, nullptr, nullptr, 0, 1);
    });
}

uint8_t QVP02ProcLowLevelError(QVP02Handle* hQVP02, uint8_t device, uint8_t mode, uint8_t rc)
{
    if (rc == QVP02_RC_QUEUED && mode == 2)
        rc = QVP02AbortRequest(hQVP02->ix, device);
    if (mode == 1) {
        while (rc == QVP02_RC_QUEUED)
            rc = QVP02CheckRequest(hQVP02->ix, device);
    }
    if (rc != QVP02_RC_QUEUED)
        free_slot(hQVP02, device);
    return rc;
}

namespace {

// Sends a one-byte check or abort for the device's pending request. A link
// failure frees the slot, so the caller can start over, unless the caller
// keeps the request pending through a check without answer to ask again.
uint8_t send_follow_up(QVP02Handle* h, uint8_t device, uint8_t code, uint8_t* rx, uint8_t* rxLen,
                       bool keepOnNoAnswer = false)
{
    const uint8_t rc = QVPSendRequest(h->hQVPix, device, &code, 1, rx, rxLen);
    if (rc != QVP_OK && !(rc == QVP_RC_NO_ANSWER && keepOnNoAnswer))
        free_slot(h, device);
    return rc;
}

// Asks the device for the answer of its pending request and parses it into
// the buffers recorded in the slot.
uint8_t check_pending(uint16_t hQVP02ix, uint8_t device, bool keepOnNoAnswer)
{
    return on_device(hQVP02ix, device, false, [&](QVP02Handle* h) -> uint8_t {
        const uint8_t code = h->NI[device].requestCode;
        if (code == kNoRequest)
            return QVP02_RC_NOTHING_PENDING;
        uint8_t rx[QVP_MAX_DATA];
        uint8_t rxLen = 0;
        const uint8_t rc = send_follow_up(h, device, kCodeCheck, rx, &rxLen, keepOnNoAnswer);
        if (rc != QVP_OK)
            return rc;
        if (rxLen == 1 && rx[0] != 0) {
            if (rx[0] != QVP02_RC_QUEUED)
                free_slot(h, device);
            return rx[0];
        }
        Parser parser = parser_for(code);
        return parser ? parser(h, device, rx, rxLen) : static_cast<uint8_t>(QVP02_RC_NO_PARSER);
    });
}

}  // namespace

uint8_t QVP02CheckRequest(uint16_t hQVP02ix, uint8_t device) { return check_pending(hQVP02ix, device, false); }

uint8_t QVP02AbortRequest(uint16_t hQVP02ix, uint8_t device)
{
    return on_device(hQVP02ix, device, false, [&](QVP02Handle* h) -> uint8_t {
        if (h->NI[device].requestCode == kNoRequest)
            return QVP02_RC_NOTHING_PENDING;
        uint8_t rx[QVP_MAX_DATA];
        uint8_t rxLen = 0;
        const uint8_t rc = send_follow_up(h, device, kCodeAbort, rx, &rxLen);
        if (rc != QVP_OK)
            return rc;
        if (rxLen != 1)
            return QVP02_RC_BAD_ANSWER;
        if (rx[0] == kAbortEnded1 || rx[0] == kAbortEnded2)
            free_slot(h, device);
        return rx[0];
    });
}

uint8_t QVPWaitForQueuedRequest(uint16_t hQVP02ix, uint8_t device)
{
    bool lastWasTimeout = false;
    for (;;) {
        // A check without answer that another check follows keeps the request
        // pending: the second check asks for the same answer (and no other
        // request to the device can start in between). A second one in a row
        // frees the slot and gives up with 210.
        const uint8_t rc = check_pending(hQVP02ix, device, !lastWasTimeout);
        if (rc == QVP02_RC_QUEUED) {
            lastWasTimeout = false;
            continue;
        }
        if (rc == QVP_RC_NO_ANSWER && !lastWasTimeout) {
            lastWasTimeout = true;
            continue;
        }
        return rc;
    }
}

uint8_t QVP02SendRequest(uint16_t hQVP02ix, uint8_t txTo, const uint8_t* txData, uint8_t txDataLen, uint8_t* rxData,
                         uint8_t* rxDataLen)
{
    if (!handle_exists(hQVP02ix))
        return QVP_RC_NO_HANDLE;
    if (!txData || !rxData || !rxDataLen)
        return QVP_RC_NULL_POINTER;
    PortGuard port(hQVP02ix);
    QVP02Handle* h = port.handle();
    if (!h)
        return QVP_RC_NO_HANDLE;
    if (h->NI[txTo].requestCode != kNoRequest)
        return QVP02_RC_PENDING;
    return QVPSendRequest(h->hQVPix, txTo, txData, txDataLen, rxData, rxDataLen);
}

uint8_t QVP02GetLibraryRevision(uint16_t hQVP02ix, char* revision)
{
    if (!handle_exists(hQVP02ix))
        return QVP_RC_NO_HANDLE;
    if (!revision)
        return QVP_RC_NULL_POINTER;
    PortGuard port(hQVP02ix);
    if (!port.handle())
        return QVP_RC_NO_HANDLE;
    std::memcpy(revision, port.handle()->hostName, sizeof port.handle()->hostName);
    return QVP_OK;
}

uint8_t QVP02GetLinkPortHandle(uint16_t hQVP02ix, uint16_t* hQVPix)
{
    if (!handle_exists(hQVP02ix))
        return QVP_RC_NO_HANDLE;
    if (!hQVPix)
        return QVP_RC_NULL_POINTER;
    PortGuard port(hQVP02ix);
    const QVP02Handle* h = port.handle();
    if (!h)
        return QVP_RC_NO_HANDLE;
    *hQVPix = h->hQVPix;
    return QVP_OK;
}

uint8_t QVP02GetPortSettings(uint16_t hQVP02ix, uint32_t* portNumber, uint8_t* baudRateIX, uint8_t* txEnable,
                             uint8_t* retries, uint16_t* timeout, int* baudSearch)
{
    if (!handle_exists(hQVP02ix))
        return QVP_RC_NO_HANDLE;
    if (!portNumber || !baudRateIX || !txEnable || !retries || !timeout || !baudSearch)
        return QVP_RC_NULL_POINTER;
    PortGuard port(hQVP02ix);
    const QVP02Handle* h = port.handle();
    if (!h)
        return QVP_RC_NO_HANDLE;
    *portNumber = h->portNumber;
    *baudRateIX = h->baudRateIX;
    *txEnable = h->txEnable;
    *retries = h->retries;
    *timeout = h->timeout;
    *baudSearch = h->baudSearch ? 1 : 0;
    return QVP_OK;
}
