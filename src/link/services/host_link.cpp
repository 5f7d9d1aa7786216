// The host ports and the serving of a host's requests: a slave link on every
// port entry with the host service, the request processor the link layer
// calls, the relay to the register network, the frame log, and the host
// watchdog and switch position of the register-state pass.
//
// Host mode (QVPFlags bit 0x1):
//   off --a served request (field 351 not 1, not released)--> on
//   on  --request 0x29, a request while field 351 is 1, or a minute without
//         requests (CheckSlaveTimer, unless field 351 is 2)--> off
// A print that finds the printer busy:
//   none --print, printer busy--> pending (text kept, PendingUserText)
//   pending --host's check [0x7D]--> printed as a print request
//   pending --host's abort [0x7E]--> none (dropped)
#include "link/services/host_link.h"

#include "fields/access/field_access.h"
#include "fields/access/register_settings_accessors.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "foundation/log/log_record_texts.h"
#include "foundation/log/message_log.h"
#include "foundation/os/stopwatch.h"
#include "foundation/os/ticks.h"
#include "link/protocol/board_link_requests.h"
#include "link/protocol/frame.h"
#include "link/services/host_link_internal.h"
#include "link/services/port_services.h"
#include "link/services/register_network.h"
#include "link/services/upper_service_calls.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <mutex>
#include <new>

std::atomic<uint16_t> QVPFlags{0};
std::atomic<bool> PendingUserText[QVP_MAX_HANDLES] = {};

namespace host_link_detail {

char UserText[QVP_MAX_HANDLES][kUserTextSize] = {};
uint8_t UserTextSize[QVP_MAX_HANDLES] = {};
bool UserPrint = false;
bool ClearQVP02Slave = false;
uint16_t TicketIX = 0;
uint8_t TicketID = 5;
uint16_t MiscTicketIX = 0;
std::atomic<uint8_t> QVRAuxPrintMode{6};
std::atomic<uint8_t> SwitchPosition{1};

qv_mutex& host_mutex()
{
    // Initialised in place, once, by whichever thread comes first.
    static qv_mutex mutex;
    static const bool initialised = (qv_mutex_init(&mutex), true);
    (void)initialised;
    return mutex;
}

uint32_t field_or_default(uint16_t field)
{
    FieldStorage value{};
    if (GetFieldValue(field, &value, false) != kOk) {
        value = FieldStorage{};
        if (GetDefaultFieldValue(field, &value) != kOk)
            return 0;
    }
    uint8_t size = 0;
    if (GetFieldSize(field, &size) != kOk)
        size = 1;
    switch (size) {
    case 2: return value._uInteger;
    case 4: return value._uLong;
    default: return value._Byte;
    }
}

bool printer_present() { return upper_service::PrinterConnected() || upper_service::QVRKxNetPrinter(); }

}  // namespace host_link_detail

using namespace host_link_detail;

namespace {

constexpr uint8_t kHostService = 3;
constexpr uint8_t kProductID = 2;
// The transmitter control of every host port.
constexpr uint8_t QVPTxEnable = 1;
constexpr uint8_t kNotInstalled = 215;
constexpr uint8_t kRelayFailed = QVP_RC_NO_ANSWER;
constexpr uint8_t kYes = 0;
// Field 351: 1 lets the register pump and print on its own, 2 requires a
// host.
constexpr uint32_t kPumpAndPrintAllowed = 1;
constexpr uint32_t kHostRequired = 2;
// The host watchdog's limits in 10-ms ticks.
constexpr unsigned kHostSilentPause = 200;
constexpr unsigned kHostModeEnds = 5999;
constexpr uint8_t kPrintRequest = 0x22;
constexpr uint8_t kProductInformation = 0x00;
constexpr uint8_t kCheck = 0x7D;
constexpr uint8_t kAbort = 0x7E;
constexpr uint8_t kMessageTypeLink = 10;

// Per port entry: the link handle and 0 while a slave is installed there,
// 215 while not. Written by the main thread; a node change on a request
// thread reads them.
std::atomic<uint16_t> hQVPix[10];
std::atomic<uint8_t> QVPHostRC[10] = {kNotInstalled, kNotInstalled, kNotInstalled, kNotInstalled, kNotInstalled,
                                      kNotInstalled, kNotInstalled, kNotInstalled, kNotInstalled, kNotInstalled};

std::atomic<unsigned> QVP02SlaveTimer{0};
QVStopWatch stopWatch;

void link_error(unsigned line, const char* source, uint8_t rc)
{
    (void)message_log_add_error_printf(__FILE__, line, source, "%s error; rc = %u", source, unsigned(rc));
}

// What the host ports are installed with, read under the field mutex.
struct HostPorts {
    PortDefinitionStructure port[10];
    uint8_t node;
    bool passThrough;
    uint8_t numSlaves;
    uint8_t slaveNode[250];
};

bool read_host_ports(HostPorts* out)
{
    std::lock_guard lock(DBmutex);
    if (SystemDataRW.Header.crcError != 0)
        return false;
    std::memcpy(out->port, SystemDataRW.Port, sizeof out->port);
    FieldStorage node{};
    if (GetFieldValue(QVRF_QVPNodeAddress, &node, false) != kOk)
        (void)GetDefaultFieldValue(QVRF_QVPNodeAddress, &node);
    out->node = static_cast<uint8_t>(node._sInteger & 0xFF);
    out->passThrough = SystemDataRW.KxNetPassThroughQVP == kYes;
    out->numSlaves = std::min<uint8_t>(SystemDataRW.KxNetNumSlaves, sizeof out->slaveNode);
    std::memcpy(out->slaveNode, SystemDataRW.KxNetSlaveNode, sizeof out->slaveNode);
    return true;
}

void product_information(uint8_t* txMsgSize, uint8_t* txMsg)
{
    txMsg[0] = kOk;
    txMsg[1] = kProductID;
    std::memcpy(txMsg + 2, QVPHostProductName, sizeof QVPHostProductName);
    *txMsgSize = static_cast<uint8_t>(2 + sizeof QVPHostProductName);
}

}  // namespace

namespace host_link_detail {

void pre_check(uint16_t ix, uint8_t rxMsgSize, const uint8_t* rxMsg, uint8_t* txStatus)
{
    *txStatus = 0;
    if (rxMsgSize != 1 || ix >= QVP_MAX_HANDLES)
        return;
    if (rxMsg[0] == kCheck && !PendingUserText[ix])
        *txStatus = QVP_STATUS_CHECK;
    if (rxMsg[0] == kAbort) {
        *txStatus = QVP_STATUS_ABORT;
        PendingUserText[ix] = false;
    }
}

void host_mode_step()
{
    if (ClearQVP02Slave || field_or_default(QVRF_AffectOfQVRHost) == kPumpAndPrintAllowed) {
        QVPFlags &= static_cast<uint16_t>(~QVP_HOST_MODE);
    } else {
        QVPFlags |= QVP_HOST_MODE;
        QVP02SlaveTimer = qv_ticks_get_ticks();
    }
}

}  // namespace host_link_detail

void SetupQVPHost()
{
    ShutdownQVPHost();
    HostPorts ports{};
    if (!read_host_ports(&ports))
        return;
    for (unsigned i = 0; i < std::size(ports.port); ++i) {
        const PortDefinitionStructure& entry = ports.port[i];
        QVPHostRC[i] = kNotInstalled;
        if (entry.serviceIX != kHostService)
            continue;
        if (entry.number >= std::size(QVPPortNumberHost)) {
            link_error(__LINE__, "QVPInstall", QVP_RC_BAD_PORT);
            continue;
        }
        uint16_t ix = 0;
        // A port already in use (200) is someone else's: it is not taken for
        // a host port, whose uninstall would then close the other service.
        const uint8_t rc = QVPInstall(kProductID, QVPHostName, ports.node, QVPPortNumberHost[entry.number], entry.baud,
                                      QVPTxEnable, entry.timeout, entry.retries, ProcessQVPMessage, &ix);
        if (rc != QVP_OK) {
            link_error(__LINE__, "QVPInstall", rc);
            continue;
        }
        hQVPix[i] = ix;
        QVPHostRC[i] = QVP_OK;
        PendingUserText[ix] = false;
        (void)QVPSetLoggingCallback(ix, LogQVPMessage);
        if (ports.passThrough)
            (void)QVPSetPassThroughCallback(ix, ports.numSlaves, ports.numSlaves ? ports.slaveNode : nullptr,
                                            PassThroughQVP);
    }
}

void ShutdownQVPHost()
{
    for (unsigned i = 0; i < std::size(QVPHostRC); ++i) {
        if (QVPHostRC[i] == kNotInstalled)
            continue;
        QVPHostRC[i] = kNotInstalled;
        (void)QVPUninstall(hQVPix[i]);
    }
}

uint8_t ChangeHostNodeAddress(uint8_t node)
{
    uint8_t rc = QVP_OK;
    for (unsigned i = 0; i < std::size(QVPHostRC); ++i)
        if (QVPHostRC[i] == QVP_OK)
            rc = QVPChangeNodeAddress(hQVPix[i], node);
    return rc;
}

void ProcessQVPMessage(uint16_t hQVPix, uint8_t reqType, uint8_t, uint8_t, uint8_t rxStatus, uint8_t rxMsgSize,
                       const uint8_t* rxMsg, uint8_t* txStatus, uint8_t* txMsgSize, uint8_t* txMsg)
{
    if (!txStatus)
        return;
    *txStatus = rxStatus & (QVP_STATUS_SEQUENCE | QVP_STATUS_RESYNC);
    if (reqType == 2) {
        pre_check(hQVPix, rxMsgSize, rxMsg, txStatus);
        return;
    }
    if (reqType != 0 || !txMsgSize || !txMsg)
        return;

    std::lock_guard lock(host_mutex());
    if (!UserPrint)
        ClearQVP02Slave = false;
    txMsg[0] = kUnknownRequest;
    *txMsgSize = 1;
    if (rxMsgSize > 0) {
        stopWatch.reset();
        if (rxMsgSize == 1 && rxMsg[0] == kProductInformation)
            product_information(txMsgSize, txMsg);
        else
            *txStatus |= ProcessQVP02Request(hQVPix, rxMsgSize, rxMsg, txMsgSize, txMsg);
    }
    host_mode_step();
}

void PassThroughQVP(uint8_t rxFrom, uint8_t rxTo, uint8_t rxStatus, uint8_t rxMsgSize, const uint8_t* rxMsg,
                    uint8_t* txStatus, uint8_t* txMsgSize, uint8_t* txMsg)
{
    if (!txStatus)
        return;
    *txStatus = rxStatus & (QVP_STATUS_SEQUENCE | QVP_STATUS_RESYNC);
    if (!txMsgSize || !txMsg)
        return;
    EnsureQVRKxNetworkLinkOpened();
    const uint8_t portIX = QVRKxNetPortIX;
    if (portIX >= std::size(QVRKxNetRC) || QVRKxNetRC[portIX] == kNotInstalled) {
        txMsg[0] = kRelayFailed;
        *txMsgSize = 1;
        return;
    }
    std::lock_guard lock(host_mutex());
    if ((rxMsgSize > 0 && rxMsg[0] == kPrintRequest) || UserPrint) {
        // The text is printed on this register's printer, which the network
        // shares.
        UserPrint = true;
        ProcessQVPMessage(hQVPKxNetIX[portIX], 0, rxFrom, rxTo, rxStatus, rxMsgSize, rxMsg, txStatus, txMsgSize, txMsg);
        if (const uint8_t rc = QVRKxNetRC[portIX]; rc != QVP_OK) {
            txMsg[0] = rc;
            *txMsgSize = 1;
        }
        return;
    }
    const uint8_t rc = QVPIOSendRequest(QVP02Kxmh, rxTo, rxMsg, rxMsgSize, txMsg, txMsgSize);
    if (rc != QVP_OK) {
        txMsg[0] = rc;
        *txMsgSize = 1;
    }
}

void LogQVPMessage(uint32_t portNumber, uint8_t rXtX, const uint8_t* msg, uint16_t msgSize)
{
    if (!msg)
        return;
    // "4294967295:Rx:" and three characters a byte.
    const size_t size = 16 + 3 * size_t{msgSize} + 1;
    std::unique_ptr<char[]> text(new (std::nothrow) char[size]);
    if (!text)
        return;
    int n = std::snprintf(text.get(), size, "%u:%s:", unsigned(portNumber), rXtX ? "Tx" : "Rx");
    for (uint16_t i = 0; i < msgSize && n > 0 && size_t(n) + 3 < size; ++i)
        n += std::snprintf(text.get() + n, size - size_t(n), " %02X", msg[i]);
    message_log_add_qvp_printf("%s", text.get());
    (void)CreateMsgLogRecordText(kMessageTypeLink, "%s", text.get());
}

uint8_t CheckSlaveTimer()
{
    const uint32_t affect = field_or_default(QVRF_AffectOfQVRHost);
    const unsigned silent = qv_ticks_elapsed_ticks(QVP02SlaveTimer);
    if (affect == kHostRequired) {
        std::lock_guard lock(DBmutex);
        const uint32_t state = IOBoardDataRW.registerState;
        if ((state & (kRegCalibrationMode | kRegPaused | kRegDeliveryActive)) == kRegDeliveryActive
            && silent >= kHostSilentPause) {
            IOBoardDataRW.registerState |= kRegPauseRequest;
            IOBoardDataRW.featureState |= kFeatHostTimeout;
        }
    } else if ((QVPFlags & QVP_HOST_MODE) && silent > kHostModeEnds) {
        QVPFlags &= static_cast<uint16_t>(~QVP_HOST_MODE);
    }
    return static_cast<uint8_t>(affect);
}

void EmulateRedSwitch()
{
    uint32_t state = 0;
    bool command = false;
    {
        std::lock_guard lock(DBmutex);
        state = IOBoardDataRW.registerState;
        command = RegisterCommand;
    }
    if (state & kRegCalibrationMode) {
        SwitchPosition = 5;
        return;
    }
    const bool paused = (state & kRegPaused) != 0;
    if (!paused)
        SwitchPosition = 1;
    if (!command)
        return;
    if (paused) {
        SwitchPosition = 2;
    } else if (!(state & kRegDeliveryActive)) {
        const uint8_t printer = GetPrinterStatus(false);
        if (printer & 0x1)
            SwitchPosition = 3;
        else if (printer & 0x2)
            SwitchPosition = 4;
    }
}

double QVP02_MinSinceLastRequest() { return stopWatch.elapsedMinutes(); }
