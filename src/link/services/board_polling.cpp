// The board polling thread, "PollIOBoards". Each pass asks the I/O board and
// then the active sensor board for their delivery values through the board
// link and copies them into the records and the live values. A board owes
// its start-up exchange (product information, then its parameter block) when
// the link opens, after a firmware image, and after it stopped answering.
// A sensor board that drives a large display is sent, each pass, the value
// the display shows.
//
// The thread polls as fast as the boards answer. A pass that makes no
// request at all (the boards off line, or a firmware transfer under way)
// sleeps a little instead of spinning; an off-line I/O board is asked for its
// product information about once a second until it answers.
#include "link/services/board_polling.h"

#include "fields/access/delivery_parameter_download.h"
#include "fields/access/field_access.h"
#include "fields/access/field_utilities.h"
#include "fields/access/pseudo_fields.h"
#include "fields/access/record_reset.h"
#include "fields/access/register_settings_accessors.h"
#include "fields/field_numbers.h"
#include "fields/records/persistent_records.h"
#include "foundation/log/log_record_texts.h"
#include "foundation/log/message_log.h"
#include "foundation/os/threads.h"
#include "foundation/os/ticks.h"
#include "link/services/board_link_thread.h"
#include "link/services/upper_service_calls.h"

#include <cstring>
#include <iterator>
#include <mutex>

std::atomic<bool> QVP02IOInstalled{false};

namespace {

constexpr uint8_t kOk = 0;
constexpr uint8_t kDamagedRecord = 50;
constexpr uint8_t kCloseFailed = 200;
constexpr uint8_t kNoPort = 203;
constexpr uint8_t kNoPriceRoom = 113;
constexpr uint8_t kOffline = 210;
constexpr uint8_t kNoHandle = 215;

constexpr uint16_t kIOBoardService = 1;
// The port entry of the default system record that carries the I/O boards.
constexpr unsigned kDefaultIOBoardPort = 4;
// The serial port number of each port entry's number: COM0-COM4, BT0, WF0,
// WF1, ETH0, ETH1.
constexpr uint8_t QVPPortNumber[10] = {0, 1, 2, 3, 4, 6, 8, 9, 10, 11};

constexpr uint32_t kStatusSealOpen = 0x00000800u;  // IOB_WM_SEAL_OPEN
constexpr uint32_t kStatusReversal = 0x00000002u;
constexpr uint32_t kRegDeliveryOpen = 0x00000002u;
constexpr uint8_t kValidParameters = 0x01;  // dvStatus
constexpr uint8_t kFahrenheit = 1;

enum : uint8_t { kLoadIdle = 0, kLoadRunning = 1, kLoadEnded = 2 };
enum : uint8_t { kPercentFailed = 101, kPercentDone = 102 };

constexpr qv_flag_value_t kStopRequested = 0x01;
constexpr qv_flag_value_t kStopped = 0x02;

constexpr int kThreadPriority = 10;
constexpr size_t kThreadStack = 32 * 1024;
// A pass without a request waits this long before the next.
constexpr unsigned kIdlePassMs = 75;
// An off-line I/O board is asked again after this long.
constexpr unsigned kOfflineRetryMs = 1000;

constexpr char kUninitialisedText[] =
    "The ST part reports uninitialized data; the parameter block is being resent from the SOM.";

std::atomic<bool> PollIOBoardsThreadRunning{false};
qv_thread_handle_t PollIOBoardsTH;
qv_event PollIOBoardsEvent;
std::atomic<bool> PollIOBoardsStartup{false};
std::atomic<bool> PollSondrixStartup{false};

// State of the polling thread only.
uint8_t LastNodeReadRc = kOk;
bool ProductInformationAsked = false;
unsigned LastProductInformationMs = 0;
int32_t SavedGrossTotal = 0;
int32_t SavedFlushTotal = 0;

void link_error(const char* operation, uint8_t rc)
{
    message_log_add_error_printf(__FILE__, __LINE__, operation, "%s error; rc = %u", operation, unsigned(rc));
}

void mark_seal_open()
{
    std::lock_guard lock(DBmutex);
    IOBoardDataRW.status |= kStatusSealOpen;
    (void)UpdateIOBoardDataRW();
}

uint32_t register_state()
{
    std::lock_guard lock(DBmutex);
    return IOBoardDataRW.registerState;
}

// A firmware transfer's end: the board has its parameters again. The load is
// over before it is reported done: a caller told so may start the next load
// at once, which a load state still at 2 would refuse.
void transfer_done(std::atomic<uint8_t>& loadState, std::atomic<QVP02PercentFunction>& percent)
{
    if (loadState != kLoadEnded)
        return;
    const QVP02PercentFunction f = percent.exchange(nullptr);
    loadState = kLoadIdle;
    if (f)
        f(kPercentDone);
}

void transfer_failed(const std::atomic<QVP02PercentFunction>& percent)
{
    if (QVP02PercentFunction f = percent)
        f(kPercentFailed);
}

void uninitialised_parameters(uint8_t ioNode)
{
    message_log_add_meter(kUninitialisedText);
    (void)CreateMsgLogRecordText(9, "%s", kUninitialisedText);
    (void)SetDeliveryParameters(ioNode);
}

QVRvolume rescaled(const QVRDeliveryValues& dv, QVRvolume volume)
{
    return QVP02VolumeToVolume(dv.decimals, volume, IOBoardDataWM.decimals, SystemDataWM.residual);
}

// The gross quantity: the mass meter's while it is present, else the
// board's.
QVRvolume gross_quantity(const QVRDeliveryValues& dv)
{
    int32_t mass = 0;
    uint8_t decimals = 0;
    if (upper_service::MassMeterReading(&mass, &decimals))
        return QVP02VolumeToVolume(decimals, mass, IOBoardDataWM.decimals, SystemDataWM.residual);
    return rescaled(dv, dv.grossQty);
}

// Line flushing between deliveries: the board's totalizer counts the flush,
// which is booked to the flush total and then taken back off the board.
void flush_line(const QVRDeliveryValues& dv, uint8_t node)
{
    switch (LineFlushingState) {
    case 3:
        SavedGrossTotal = CalibrationDataRO.grossTotal;
        SavedFlushTotal = SystemDataRW.flushTotal;
        (void)GetDateTime(CalibrationDataRO.deliveryStart);
        break;
    case 6:
    case 8:
    case 12:
    case 14:
        SystemDataRW.flushTotal = rescaled(dv, dv.grossTotal) + SavedFlushTotal - SavedGrossTotal;
        (void)UpdateSystemDataRW();
        break;
    case 9:
    case 13:
    case 15:
    case 18: {
        int32_t total = SavedGrossTotal;
        (void)QVP02IOMustSetField(QVP02IOmh, node, QVRF_GrossTotalizer, &total);
        SavedFlushTotal = SystemDataRW.flushTotal;
        if (LineFlushingState == 18)
            LineFlushingState = 1;
        break;
    }
    default: break;
    }
}

// The copy of the I/O board's values; under DBmutex.
void copy_io_values(const QVRDeliveryValues& dv, uint8_t node)
{
    if (CalibrationDataRO.calibration == IOBoardCalibration) {
        const bool deliveryOpen = (IOBoardDataRW.registerState & kRegDeliveryOpen) != 0;
        if (!deliveryOpen && LineFlushingState >= 3) {
            flush_line(dv, node);
        } else {
            if (deliveryOpen)
                CalibrationDataRO.meterQty = dv.meterQty;
            CalibrationDataRO.grossQty = gross_quantity(dv);
            CalibrationDataRO.netQty = rescaled(dv, dv.netQty);
            CalibrationDataRO.grossTotal = rescaled(dv, dv.grossTotal);
            CalibrationDataRO.netTotal = rescaled(dv, dv.netTotal);
        }
        (void)UpdateCalibrationDataRO();
    }
    IOBoardDataRW.status = dv.status;
    IOBoardDataRW.pulserReversals = dv.reversalCount;
    // A mass meter measures the delivery: the pulser's reversals say nothing.
    if (upper_service::MassMeterConnected()) {
        IOBoardDataRW.status &= ~kStatusReversal;
        IOBoardDataRW.pulserReversals = 0;
    }
    FlowRate = rescaled(dv, dv.flowRate);
    IOBoardDataRW.linearError = dv.linearError;
    IOBoardDataRW.VCF = dv.VCF;
    IOBoardDataRW.digitalIn = dv.digitalIn;
    IOBoardDataRW.digitalOut = dv.digitalOut;
    (void)UpdateIOBoardDataRW();
    double t = dv.temp;
    if (dv.tempUOM != SystemDataWM.tempUOM)
        t = SystemDataWM.tempUOM == kFahrenheit ? t * 1.8 + 32 : (t - 32) / 1.8;
    Temperature = t;
}

// The start-up exchange of the I/O board; true when it made a request.
bool io_startup(uint8_t node)
{
    // A board that stopped answering is asked about once a second: each
    // attempt waits out the port's time-out, which would otherwise hold
    // every other user of the link.
    if (!QVP02IOOnline(node) && ProductInformationAsked
        && qv_ticks_elapsed_msec(LastProductInformationMs) < kOfflineRetryMs)
        return false;
    ProductInformationAsked = true;
    LastProductInformationMs = qv_ticks_get_msec();
    uint8_t pid = 0;
    char name[16] = {};
    uint8_t rc = QVPIOGetProductInformation(QVP02IOmh, node, &pid, name);
    if (rc == kOk) {
        rc = SetIODeliveryParameters(node);
        // 113 says only that the price leaves no room for a price preset:
        // both blocks were accepted, so the board holds its parameters and
        // is polled like any other.
        if (rc == kNoPriceRoom)
            rc = kOk;
        if (rc == kOk) {
            transfer_done(KD7010LoadState, KD7010PercentFunction);
            PollIOBoardsStartup = false;
            ProductInformationAsked = false;
        } else {
            mark_seal_open();
        }
    }
    if (rc != kOk)
        transfer_failed(KD7010PercentFunction);
    return true;
}

// The I/O board's part of a pass; true when it made a request.
bool poll_io_board()
{
    FieldStorage nodeValue{};
    // A damaged record answers its default node, as the link's open takes it.
    const uint8_t nodeRc = GetFieldValue(QVRF_IOBoardNode, &nodeValue, false);
    if (nodeRc != kOk && nodeRc != kDamagedRecord) {
        if (nodeRc != LastNodeReadRc)
            link_error("GetIOBoardNode", nodeRc);
        LastNodeReadRc = nodeRc;
        return false;
    }
    LastNodeReadRc = nodeRc;
    const uint8_t node = nodeValue._Byte;
    bool traffic = false;
    if (PollIOBoardsStartup || KD7010LoadState == kLoadEnded)
        traffic = io_startup(node);
    if (PollIOBoardsStartup || KD7010LoadState != kLoadIdle || KD7011LoadState == kLoadRunning)
        return traffic;

    QVRDeliveryValues dv{};
    const uint8_t rc = QVP02IOMustGetDeliveryValues(QVP02IOmh, node, register_state(), &dv);
    if (rc != kOk) {
        mark_seal_open();
        if (rc != kNoHandle && rc != kOffline)
            link_error("QVP02MustGetDeliveryValues", rc);
        if (!QVP02IOOnline(node)) {
            // Both boards are set up again once the line answers.
            PollIOBoardsStartup = true;
            PollSondrixStartup = true;
        }
        return true;
    }
    if ((dv.dvStatus & kValidParameters) == 0) {
        uninitialised_parameters(node);
        return true;
    }
    std::lock_guard lock(DBmutex);
    if (!SkipPollUpdate && !ClearAllInProgress)
        copy_io_values(dv, node);
    IOadc420mAValue = dv.adc420mA;
    if (IOBoardDataWM.smartPumpInput != 0)
        AvgAirSample = dv.avgAirSample;
    SkipPollUpdate = false;
    return true;
}

// The sensor board's start-up exchange.
void sensor_startup(uint8_t node)
{
    uint8_t pid = 0;
    char name[16] = {};
    uint8_t rc = QVPIOGetProductInformation(QVP02IOmh, node, &pid, name);
    if (rc == kOk) {
        rc = SetSDXDeliveryParameters();
        if (rc == kOk) {
            transfer_done(KD7011LoadState, KD7011PercentFunction);
            PollSondrixStartup = false;
        }
    } else if (rc == kOffline && PollSondrixStartup) {
        // Given up until the link is opened again.
        QVP02IOStatus[node] &= static_cast<uint8_t>(~QVP02IO_NODE_ONLINE);
        PollSondrixStartup = false;
    }
    if (rc != kOk)
        transfer_failed(KD7011PercentFunction);
}

// Whether the active sensor board drives a large display on both its
// outputs, which then shows the register's quantity or flow rate.
bool drives_remote_display()
{
    std::lock_guard lock(DBmutex);
    return SDXDataWM.Header.crcError == 0 && SDXDataWM.xlDisplayA != 0 && SDXDataWM.xlDisplayB != 0;
}

// The active sensor board's part of a pass; true when it made a request.
bool poll_sensor_board()
{
    FieldStorage count{}, nodeValue{};
    if (GetFieldValue(QVRF_NumSDXBoards, &count, false) != kOk || count._Byte == 0)
        return false;
    const uint8_t nodeRc = GetFieldValue(QVRF_SDXBoardNode, &nodeValue, false);
    if (nodeRc != kOk && nodeRc != kDamagedRecord)
        return false;
    const uint8_t node = nodeValue._Byte;
    bool traffic = false;
    if (PollSondrixStartup || KD7011LoadState == kLoadEnded) {
        // An I/O board that is off line takes the line with it: the sensor
        // board waits for the I/O board's own exchange.
        if (PollIOBoardsStartup)
            return false;
        sensor_startup(node);
        traffic = true;
    }
    // The board link refuses the sensor board's requests while either image
    // is under way, without a request on the line: such a pass is idle.
    if (!QVP02IOOnline(node) || PollSondrixStartup || KD7010LoadState != kLoadIdle || KD7011LoadState != kLoadIdle)
        return traffic;
    if (drives_remote_display()) {
        // A field sent to a board makes the next poll of the I/O board's
        // values count for nothing; the display's value changes none of
        // them, so that poll is taken as it would have been.
        const bool skipping = SkipPollUpdate;
        (void)UpdateRemoteDisplayImage(node);
        SkipPollUpdate = skipping;
    }

    QVRSondrixValues sv{};
    const uint8_t rc = QVP02IOMustGetSondrixValues(QVP02IOmh, node, register_state(), &sv);
    if (rc != kOk) {
        if (rc != kNoHandle && rc != kOffline)
            link_error("QVP02MustGetDeliveryValues", rc);
        return true;
    }
    if ((sv.dvStatus & kValidParameters) == 0) {
        FieldStorage ioNode{};
        uninitialised_parameters(GetFieldValue(QVRF_IOBoardNode, &ioNode, false) == kOk ? ioNode._Byte : 0);
        return true;
    }
    std::lock_guard lock(DBmutex);
    SDXDataRW.status = sv.status;
    SDXDataRW.digitalIn = sv.digitalIn;
    SDXDataRW.digitalOut = sv.digitalOut;
    (void)UpdateSDXDataRW();
    std::copy(std::begin(sv.adc420mA), std::end(sv.adc420mA), std::begin(SDXadc420mAValue));
    if (IOBoardDataWM.smartPumpInput == 0 && SDXDataWM.smartPumpInput != 0)
        AvgAirSample = sv.avgAirSample;
    return true;
}

void* PollIOBoardsThread(void*)
{
    while ((qv_event_peek(&PollIOBoardsEvent) & kStopRequested) == 0) {
        bool traffic = poll_io_board();
        traffic = poll_sensor_board() || traffic;
        if (!traffic)
            qv_ticks_delay_msec(kIdlePassMs);
    }
    (void)qv_event_setbits(&PollIOBoardsEvent, kStopped);
    qv_thread_exit(qv_thread_self());
    return nullptr;
}

bool start_thread()
{
    return qv_thread_create(&PollIOBoardsTH, PollIOBoardsThread, "PollIOBoards", kThreadPriority, kThreadStack, nullptr)
        == 0;
}

// The port entry of the I/O boards, or null when there is none.
const PortDefinitionStructure* io_board_port()
{
    if (SystemDataRW.Header.crcError != 0)
        return &DefaultSystemDataRW.Port[kDefaultIOBoardPort];
    for (const auto& port : SystemDataRW.Port)
        if (port.serviceIX == kIOBoardService)
            return &port;
    return nullptr;
}

}  // namespace

uint8_t StartPollIOBoardsThread()
{
    if (QVP02IOInstalled)
        return kOk;
    FieldStorage nodeValue{};
    const uint8_t nodeRc = GetFieldValue(QVRF_IOBoardNode, &nodeValue, false);
    if (nodeRc != kOk && nodeRc != kDamagedRecord)
        return nodeRc;
    const uint8_t node = nodeValue._Byte;
    PortDefinitionStructure port{};
    {
        std::lock_guard lock(DBmutex);
        const PortDefinitionStructure* entry = io_board_port();
        if (entry == nullptr || entry->number >= std::size(QVPPortNumber) || entry->baud >= std::size(QVP02BaudRateIX))
            return kNoPort;
        port = *entry;
    }
    const uint8_t rc = QVP02IOOpen(QVP02IOmh, QVP02HostNode, QVPPortNumber[port.number], QVP02BaudRateIX[port.baud],
                                   QVP02TxEnable, port.timeout, port.retries, QVP02BaudSearch, nullptr, node, node);
    if (rc != kOk)
        return rc;
    QVP02IOInstalled = true;
    if (PollIOBoardsThreadRunning)
        return kOk;
    PollIOBoardsStartup = !ResetPorts;
    PollSondrixStartup = !ResetPorts;
    ProductInformationAsked = false;
    (void)qv_event_init(&PollIOBoardsEvent);
    if (!start_thread()) {
        PollIOBoardsStartup = false;
        PollSondrixStartup = false;
        (void)qv_event_destroy(&PollIOBoardsEvent);
        (void)QVP02IOClose(QVP02IOmh);
        QVP02IOInstalled = false;
        return kNoHandle;
    }
    PollIOBoardsThreadRunning = true;
    return kOk;
}

uint8_t ShutdownPollIOBoardsThread()
{
    // Delivery control, which would pause a delivery here, sits above this
    // layer; it pauses its own delivery before it stops the ports.
    const bool wasRunning = PollIOBoardsThreadRunning;
    if (wasRunning) {
        (void)qv_event_setbits(&PollIOBoardsEvent, kStopRequested);
        (void)qv_event_wait(&PollIOBoardsEvent, kStopped, QV_EVENT_WAIT_ANY | QV_EVENT_CONSUME);
        PollIOBoardsThreadRunning = false;
    }
    PollIOBoardsStartup = false;
    PollSondrixStartup = false;
    if (!QVP02IOInstalled)
        return kOk;
    if (QVP02IOClose(QVP02IOmh) == kOk) {
        QVP02IOInstalled = false;
        (void)qv_event_destroy(&PollIOBoardsEvent);
        return kOk;
    }
    // The link stays open, and the polling it had goes on. A link that had
    // none gets none: a thread started here would outlive its caller's
    // teardown (the board link thread ends next at the register's shutdown)
    // and wait for ever for an answer nobody serves.
    (void)qv_event_clearbits(&PollIOBoardsEvent, kStopRequested);
    if (wasRunning && start_thread())
        PollIOBoardsThreadRunning = true;
    return kCloseFailed;
}
