// The board link thread, "QVP02IOThread": the only user of the board link's
// request-library handle. It takes the addresses of QVP02IOMessage records
// from its queue one at a time, in the order posted, serves each and signals
// its caller. It never takes the field mutex, so a caller may hold it while
// it waits; whatever the open and close need from the records, their
// wrappers here read on the caller's thread.
#include "link/services/board_link_thread.h"

#include "fields/access/field_access.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "foundation/log/message_log.h"
#include "foundation/os/threads.h"
#include "link/protocol/request_library.h"
#include "link/services/board_polling.h"
#include "link/services/firmware_transfer.h"

#include <cstring>
#include <mutex>

namespace {

constexpr uint8_t kOk = 0;
constexpr uint8_t kRefused = 87;
constexpr uint8_t kBadNode = 202;
constexpr uint8_t kOffline = 210;
constexpr uint8_t kPollNotRunning = 215;
constexpr uint16_t kNoHandle = 65535;
constexpr uint8_t kQueuedAnswer = 0x26;
constexpr uint8_t kCheckRequest = 0x7D;
// Mode 1 of the request library: a queued answer is followed by checks.
constexpr uint8_t kWaitForAnswer = 1;

enum : uint8_t { kLoadEnded = 2 };

constexpr int kThreadPriority = 10;
constexpr size_t kThreadStack = 32 * 1024;
constexpr long kSettleMs = 50;

qv_thread_handle_t QVP02IOth;
std::atomic<bool> QVP02IOShutdown{false};
uint16_t hQVP02IOix = kNoHandle;

// The sensor boards of the last open, whose status follows the link's.
uint8_t LinkSensorNode[QVP02IOMaxSensorNodes];
uint8_t LinkSensorNodes = 0;

bool board_node(uint8_t node) { return node >= 1 && node <= QVP02IOMaxNode; }

void set_sensor_status(uint8_t status)
{
    for (uint8_t i = 0; i < LinkSensorNodes; ++i)
        QVP02IOStatus[LinkSensorNode[i]] = status;
}

// The board's firmware version, field 60; true when it was read and differs
// from the register's, which also marks the node for an upgrade.
bool version_differs(uint8_t node)
{
    char version[QVP02_MAX_VALUE] = {};
    uint8_t devStatus = 0;
    if (QVP02MustGetField(hQVP02IOix, node, QVRF_KD7000Revision, version, &devStatus, nullptr, nullptr) != kOk)
        return false;
    version[sizeof version - 1] = '\0';
    if (std::strcmp(version, QVP02IOBoardVersion) == 0)
        return false;
    QVP02IOStatus[node] |= QVP02IO_NODE_UPGRADE;
    return true;
}

uint8_t serve_open(QVP02IOMessage& m)
{
    auto& o = m.Detail.Open;
    LinkSensorNodes = 0;
    for (uint8_t i = 0; i < o.numSensorNodes && i < QVP02IOMaxSensorNodes; ++i)
        if (board_node(o.sensorNode[i]))
            LinkSensorNode[LinkSensorNodes++] = o.sensorNode[i];
    const uint8_t rc = QVP02Open(m.device, o.portNumber, o.baudRateIX, o.txEnable, o.timeout, o.retries, o.baudSearch,
                                 o.ReqMsgProcessor, o.minDevice, o.maxDevice, &hQVP02IOix);
    const uint8_t status = rc == kOk ? QVP02IO_NODE_ONLINE : 0;
    QVP02IOStatus[o.minDevice] = status;
    set_sensor_status(status);
    o.versionDiffers = false;
    if (rc == kOk) {
        o.versionDiffers = version_differs(o.minDevice);
        for (uint8_t i = 0; i < LinkSensorNodes; ++i)
            o.versionDiffers = version_differs(LinkSensorNode[i]) || o.versionDiffers;
    }
    return rc;
}

uint8_t serve_close(QVP02IOMessage& m)
{
    const uint8_t rc = QVP02Close(hQVP02IOix);
    if (board_node(m.device))
        QVP02IOStatus[m.device] = 0;
    set_sensor_status(0);
    m.device = 0;
    return rc;
}

// The image built into the program goes with the message. A failed
// transfer is logged and kept as the load's outcome: the board polling will
// report the board done once it takes its parameters again, which says
// nothing of its image. The outcome is kept before the load state ends, so
// whoever sees the end sees the outcome.
uint8_t serve_image(QVP02IOMessage& m, bool kd7010)
{
    auto& image = kd7010 ? m.Detail.SendKD7010Image : m.Detail.SendKD7011Image;
    image.image = kd7010 ? KD7010_bin : KD7011_bin;
    image.imageSize = kd7010 ? KD7010_bin_len : KD7011_bin_len;
    const auto send = kd7010 ? QVP02SendKD7010Image : QVP02SendKD7011Image;
    const uint8_t rc = send(hQVP02IOix, m.device, image.imageID, image.image, image.imageSize, image.PercentFunction);
    const char* operation = kd7010 ? "QVP02SendKD7010Image" : "QVP02SendKD7011Image";
    if (rc == kOk)
        QVP02IOStatus[m.device] &= static_cast<uint8_t>(~QVP02IO_NODE_UPGRADE);
    else
        message_log_add_error_printf(__FILE__, __LINE__, operation, "%s error; rc = %u", operation, unsigned(rc));
    NoteTransferEnd(kd7010, rc);
    (kd7010 ? KD7010LoadState : KD7011LoadState) = kLoadEnded;
    return rc;
}

uint8_t serve(QVP02IOMessage& m)
{
    const uint8_t d = m.device;
    auto& x = m.Detail;
    switch (m.ID) {
    case QVP02IO_OPEN: return serve_open(m);
    case QVP02IO_CLOSE: return serve_close(m);
    case QVP02IO_GET_PRODUCT_INFORMATION: return QVP02IOServeProductInformation(hQVP02IOix, m);
    case QVP02IO_SEND_REQUEST: return QVP02IOServeRawRequest(hQVP02IOix, m);
    case QVP02IO_GET_FIELD: {
        uint8_t devStatus = 0;
        return QVP02MustGetField(hQVP02IOix, d, x.GetField.fieldNum, x.GetField.fieldData, &devStatus, nullptr,
                                 nullptr);
    }
    case QVP02IO_SET_FIELD: {
        uint8_t devStatus = 0;
        return QVP02MustSetField(hQVP02IOix, d, x.SetField.fieldNum, x.SetField.fieldData, &devStatus, nullptr,
                                 nullptr);
    }
    case QVP02IO_ISSUE_COMMAND: return QVP02IssueCommand(hQVP02IOix, d, x.IssueCommand.command, kWaitForAnswer);
    case QVP02IO_GET_DELIVERY_VALUES:
        return QVP02MustGetDeliveryValues(hQVP02IOix, d, x.DeliveryValues.registerState, x.DeliveryValues.DVptr,
                                          nullptr, nullptr);
    case QVP02IO_SET_DELIVERY_PARAMS:
        SkipPollUpdate = true;
        return QVP02MustSetDeliveryParams(hQVP02IOix, d, x.DeliveryParams.DPptr, nullptr, nullptr);
    case QVP02IO_GET_SONDRIX_VALUES:
        return QVP02MustGetSondrixValues(hQVP02IOix, d, x.SondrixValues.registerState, x.SondrixValues.SVptr, nullptr,
                                         nullptr);
    case QVP02IO_SET_SONDRIX_PARAMS:
        SkipPollUpdate = true;
        return QVP02MustSetSondrixParams(hQVP02IOix, d, x.SondrixParams.SPptr, nullptr, nullptr);
    case QVP02IO_SET_DIGITAL_OUTPUTS:
        return QVP02MustSetDigitalOutputs(hQVP02IOix, d, x.DigitalOutputs.dOutMask, x.DigitalOutputs.dOutSetting,
                                          nullptr, nullptr);
    case QVP02IO_SET_DOUT_OSCILLATE_TIME:
        return QVP02MustSetDOUTOscillateTime(hQVP02IOix, d, x.DOUTOscillateTime.dOut, x.DOUTOscillateTime.oTime,
                                             nullptr, nullptr);
    case QVP02IO_GET_CALIBRATION_PARAMS:
        return QVP02MustGetCalibrationParams(hQVP02IOix, d, x.CalibrationParams.CPptr, nullptr, nullptr);
    case QVP02IO_SET_CALIBRATION_PARAMS:
        SkipPollUpdate = true;
        return QVP02MustSetCalibrationParams(hQVP02IOix, d, x.CalibrationParams.CPptr, nullptr, nullptr);
    case QVP02IO_GET_DELIVERY_PRESETS:
        return QVP02MustGetDeliveryPresets(hQVP02IOix, d, x.DeliveryPresets.DPptr, nullptr, nullptr);
    case QVP02IO_SET_DEVICE_ADDR: return QVP02SetDeviceAddr(hQVP02IOix, d, x.SetDeviceAddr.newDevice, kWaitForAnswer);
    case QVP02IO_ACTIVATE_PUMP_AND_PRINT: return QVP02ActivatePumpAndPrint(hQVP02IOix, d, kWaitForAnswer);
    case QVP02IO_GET_VCF: return QVP02MustGetVCF(hQVP02IOix, d, &x.GetVCF.VCFParams, x.GetVCF.VCF, nullptr, nullptr);
    case QVP02IO_SEND_KD7010_IMAGE: return serve_image(m, true);
    case QVP02IO_SEND_KD7011_IMAGE: return serve_image(m, false);
    case QVP02IO_ERASE_SPI_FLASH:
        return QVP02EraseSPIFlash(hQVP02IOix, d, x.EraseSPIFlash.SPIdevice, x.EraseSPIFlash.SPIaddr);
    case QVP02IO_READ_SPI_FLASH:
        return QVP02ReadSPIFlash(hQVP02IOix, d, x.ReadSPIFlash.SPIdevice, x.ReadSPIFlash.SPIaddr,
                                 x.ReadSPIFlash.numBytes, x.ReadSPIFlash.SPIdata);
    case QVP02IO_WRITE_SPI_FLASH:
        return QVP02WriteSPIFlash(hQVP02IOix, d, x.WriteSPIFlash.SPIdevice, x.WriteSPIFlash.SPIaddr,
                                  x.WriteSPIFlash.numBytes, x.WriteSPIFlash.SPIdata);
    case QVP02IO_SET_VALVE_CTRL_PARAMS:
        return QVP02MustSetValveCtrlParams(hQVP02IOix, d, x.ValveControlParams.VPptr, nullptr, nullptr);
    default:
        // The register network's requests (20-24) and unknown IDs: this
        // thread does not serve them.
        return kRefused;
    }
}

bool link_request(uint8_t id) { return id == QVP02IO_OPEN || id == QVP02IO_CLOSE; }

// One message: the checks of the node and the link state, then the request.
void handle(QVP02IOMessage& m)
{
    if (QVP02IOShutdown) {
        m.rc = kRefused;
    } else if (!link_request(m.ID) && !board_node(m.device)) {
        m.rc = kBadNode;
    } else if (!link_request(m.ID) && m.ID != QVP02IO_GET_PRODUCT_INFORMATION && !QVP02IOOnline(m.device)) {
        m.rc = kOffline;
    } else {
        m.rc = serve(m);
        if (board_node(m.device)) {
            if (m.rc == kOffline)
                QVP02IOStatus[m.device] &= static_cast<uint8_t>(~QVP02IO_NODE_ONLINE);
            else if (m.rc == kOk)
                QVP02IOStatus[m.device] |= QVP02IO_NODE_ONLINE;
        }
    }
}

void* QVP02IOThread(void*)
{
    QVP02IOServeQueue(QVP02IOmh, handle);
    qv_thread_exit(qv_thread_self());
    return nullptr;
}

// The sensor boards of the records (nodes 1-250 of the first NumSDXBoards
// entries; none when the count cannot be read). Under the field mutex.
void read_sensor_nodes(QVP02IOMessageDetail& d)
{
    FieldStorage count{};
    d.Open.numSensorNodes = 0;
    if (GetFieldValue(QVRF_NumSDXBoards, &count, false) != 0)
        return;
    for (unsigned i = 0; i < count._Byte && i < QVP02IOMaxSensorNodes && i < std::size(SystemDataWM.sdxNode); ++i)
        if (board_node(SystemDataWM.sdxNode[i]))
            d.Open.sensorNode[d.Open.numSensorNodes++] = SystemDataWM.sdxNode[i];
}

bool transfer_under_way() { return KD7010LoadState != 0 || KD7011LoadState != 0; }

}  // namespace

uint8_t QVP02IOServeProductInformation(uint16_t hQVP02ix, QVP02IOMessage& m)
{
    uint16_t port = 0;
    const uint8_t rc = QVP02GetLinkPortHandle(hQVP02ix, &port);
    if (rc != kOk)
        return rc;
    return QVPGetProductInformation(port, m.device, m.Detail.GetProductInformation.PID,
                                    m.Detail.GetProductInformation.name);
}

uint8_t QVP02IOServeRawRequest(uint16_t hQVP02ix, QVP02IOMessage& m)
{
    auto& r = m.Detail.SendRequest;
    if (!r.rxData || !r.rxDataLen)
        return QVP_RC_NULL_POINTER;
    uint16_t port = 0;
    uint8_t rc = QVP02GetLinkPortHandle(hQVP02ix, &port);
    if (rc != kOk)
        return rc;
    rc = QVPSendRequest(port, m.device, r.txData, r.txDataLen, r.rxData, r.rxDataLen);
    while (rc == kOk && *r.rxDataLen == 1 && r.rxData[0] == kQueuedAnswer)
        rc = QVP02SendRequest(hQVP02ix, m.device, &kCheckRequest, 1, r.rxData, r.rxDataLen);
    return rc;
}

void QVP02IOServeQueue(qv_message_handle_t* mh, void (*handle)(QVP02IOMessage&))
{
    // Nobody waits for an image: its message outlives the wrapper.
    const auto served = [](QVP02IOMessage& m) {
        if (m.ID != QVP02IO_SEND_KD7010_IMAGE && m.ID != QVP02IO_SEND_KD7011_IMAGE)
            (void)qv_event_setbits(&m.events, QVP02IO_SERVED);
    };
    for (;;) {
        QVP02IOMessage* m = nullptr;
        if (qv_message_receive(mh, &m, sizeof m) != sizeof m || m == nullptr) {
            // A queue that keeps failing must not turn this thread into a
            // spin.
            qv_thread_delay(kSettleMs);
            continue;
        }
        if (m->ID == QVP02IO_SHUTDOWN) {
            // Whatever was posted before the shutdown is refused rather than
            // left waiting for a thread that is about to end.
            QVP02IOMessage* left = nullptr;
            while (qv_message_timedreceive(mh, &left, sizeof left, 0) == sizeof left && left != nullptr) {
                left->rc = kRefused;
                served(*left);
            }
            m->rc = kOk;
            (void)qv_event_setbits(&m->events, QVP02IO_SERVED);
            return;
        }
        handle(*m);
        served(*m);
    }
}

void SetupQVP02IO()
{
    QVP02IOShutdown = false;
    QVP02IOmh = qv_message_open(QVP02IOQueueName, sizeof(QVP02IOMessage*));
    if (QVP02IOmh == nullptr) {
        // Without a queue the wrappers refuse every request; no thread is
        // started to wait on nothing.
        message_log_add_error_printf(__FILE__, __LINE__, __func__, "The board link queue could not be opened.");
        return;
    }
    if (qv_thread_create(&QVP02IOth, QVP02IOThread, "QVP02IOThread", kThreadPriority, kThreadStack, nullptr) == 0) {
        qv_thread_delay(kSettleMs);
        return;
    }
    if (qv_message_close(QVP02IOmh))
        QVP02IOmh = nullptr;
}

bool ShutdownQVP02IOThread()
{
    const uint8_t rc = ShutdownPollIOBoardsThread();
    if (rc != kOk && rc != kPollNotRunning)
        message_log_add_error_printf(__FILE__, __LINE__, __func__, "QVP02Close error; rc = %u", unsigned(rc));
    QVP02IOShutdown = true;
    if (QVP02IOmh == nullptr)
        return true;
    QVP02IOMessage m{};
    m.ID = QVP02IO_SHUTDOWN;
    (void)QVP02IOPost(QVP02IOmh, m);
    const bool closed = qv_message_close(QVP02IOmh);
    if (closed)
        QVP02IOmh = nullptr;
    return closed;
}

uint8_t QVP02IOOpen(qv_message_handle_t* mh, uint8_t hostNode, uint32_t portNumber, uint8_t baudRateIX,
                    uint8_t txEnable, uint16_t timeout, uint8_t retries, bool baudSearch, QVPReqThread ReqMsgProcessor,
                    uint8_t minDevice, uint8_t maxDevice)
{
    if (mh == nullptr || transfer_under_way())
        return kOffline;
    QVP02IOMessage m{};
    m.ID = QVP02IO_OPEN;
    m.device = hostNode;
    auto& o = m.Detail.Open;
    o.ReqMsgProcessor = ReqMsgProcessor;
    o.portNumber = portNumber;
    o.timeout = timeout;
    o.baudRateIX = baudRateIX;
    o.maxDevice = maxDevice;
    o.minDevice = minDevice;
    o.retries = retries;
    o.txEnable = txEnable;
    o.baudSearch = baudSearch;
    // Another line than the boards' (the register network's) takes no
    // sensor boards along and checks no firmware version.
    if (mh != QVP02IOmh)
        return QVP02IOPost(mh, m);
    std::lock_guard lock(DBmutex);
    read_sensor_nodes(m.Detail);
    const uint8_t rc = QVP02IOPost(mh, m);
    FieldStorage uiState{};
    if (rc == kOk && GetFieldValue(QVRF_UIState, &uiState, false) == kOk) {
        uiState._uLong &= ~UI_BOARD_UPGRADE_NEEDED;
        if (o.versionDiffers)
            uiState._uLong |= UI_BOARD_UPGRADE_NEEDED;
        (void)SetFieldValue(QVRF_UIState, &uiState, true, false);
    }
    return rc;
}

uint8_t QVP02IOClose(qv_message_handle_t* mh)
{
    if (mh == nullptr || transfer_under_way())
        return kOffline;
    QVP02IOMessage m{};
    m.ID = QVP02IO_CLOSE;
    {
        std::lock_guard lock(DBmutex);
        m.device = SystemDataWM.ioNode;
    }
    return QVP02IOPost(mh, m);
}
