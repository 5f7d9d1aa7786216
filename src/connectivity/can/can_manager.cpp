// The register's CAN manager: the slave's start and release on the driver,
// the dispatch of the driver's callbacks, the bus-state handler, the six
// cyclic frames, the test frame, and the receive hook that takes the test
// frame's keys and flags, detects a peer and echoes frames until one is heard.
//
// Design notes.
//
// Manager state (ubCosMgrStatusG):
//
//   released --CosMgrInit--> initialised --transmit callback, buffer 4-->
//   running; any --bus off, or a bus state outside 2-5--> bus off;
//   bus off --the slave's bus-off wait--> released; any --CosMgrRelease-->
//   released.
//
// Buffer 4 carries the slave's boot-up and heartbeat messages, which the
// driver keeps off the bus, so "running" is not reached in the register and a
// reset asked for by NMT stays stored. An echo of a frame 0x701 goes out as
// 0x702, the identifier of that buffer: it is no boot-up, and the transmit
// callback does not count it.
//
// Peer detection: CANdetected goes true with the first frame of 0x1B0-0x1B4,
// 0x134 or 0x135 and stays true for the life of the process. Until then every
// other standard frame below 0x7FF is echoed with its identifier + 1; from
// then on the cyclic frames go out on every pass.
//
// Locks: portLock guards tsCanPortG while init and release change it; the
// CAN thread and the GUI thread send from a copy taken under it. The receive
// thread reads the record as it is: it runs only between a start and a
// release, while nothing changes the record. stagingLock guards the message
// record CAN_Tessan_Kolvex_rx for each decoding and each staging and packing
// of one of the register's messages. Neither lock is held while another lock
// is taken, except the driver's own.
#include "connectivity/can/can_manager.h"

#include "connectivity/can/can_diagnostic_tables.h"
#include "connectivity/can/canopen_slave.h"
#include "connectivity/can/object_dictionary.h"
#include "connectivity/can/sdo_server.h"
#include "connectivity/can/vehicle_messages.h"
#include "fields/access/field_access.h"
#include "fields/field_numbers.h"
#include "link/services/host_link.h"

#include <atomic>
#include <mutex>

CpPort_ts tsCanPortG = {-1, 0, 0};
uint8_t ubCosMgrStatusG = eCOS_MGR_STOP;
uint8_t ubCosMgrNodeAddressG = 0;
uint8_t ubCosMgrBitRateG = 0;
uint16_t uwCosMgrConfigG = 0;

namespace {

// The register's frames and the peers' identifiers.
enum : uint16_t {
    kSysSta1 = 0x1B0,
    kDelCtl1 = 0x1B1,
    kDelCtl2 = 0x1B2,
    kGuiCli1 = 0x1B3,
    kStatusBytes = 0x1B4,
    kStatusWords = 0x1B5,
    kGuiMgr1 = 0x134,
    kQvrCmd1 = 0x135,
    kTestFrame = 0x735,
};

// Results of the pass.
constexpr uint8_t kRunning = 0;
constexpr uint8_t kNotRunning = 16;
constexpr uint8_t kReleased = 17;
constexpr uint8_t kBadNodeId = 48;
constexpr uint8_t kProductUnknown = 31;
constexpr uint8_t kLastProduct = 15;
constexpr uint8_t kFirstCyclicCase = 1;
constexpr uint8_t kLastCyclicCase = 6;
constexpr uint8_t kTestRow = 1;
constexpr uint8_t kEchoCase = 3;
constexpr uint8_t kBufferOfCase = 9;

// Test frame byte 2: what its other bytes carry.
constexpr uint8_t kTestSwitches = 0;
constexpr uint8_t kTestKey = 3;

std::mutex portLock;
std::mutex stagingLock;

std::atomic<bool> CANdetected{false};
CAN_Tessan_Kolvex_rx_t* myDataptr = nullptr;
// The receive thread's scratch frame: a test frame's data, then the echo.
CpCanMsg_ts CANmsg{};
uint8_t ubLastErrorT = eCP_STATE_BUS_ACTIVE;
// Set on the receive thread while it sends an echo, for its transmit callback.
thread_local bool sendingEcho = false;

std::atomic_ref<uint8_t> state() { return std::atomic_ref<uint8_t>(ubCosMgrStatusG); }

CpPort_ts port_copy()
{
    const std::lock_guard lock(portLock);
    return tsCanPortG;
}

// A frame from the CAN thread or the GUI thread. The result is not looked at:
// a refused frame is still recorded by the caller.
void send_from_copy(const CpCanMsg_ts& frame, uint8_t buffer)
{
    CpPort_ts port = port_copy();
    (void)CpCoreTxCANMessage(&port, frame, buffer, frame.ulIdentifier);
}

CpCanMsg_ts standard_frame(uint16_t identifier)
{
    CpCanMsg_ts frame;
    CpMsgClear(&frame);
    CpMsgSetStdId(&frame, identifier);
    CpMsgSetDlc(&frame, 8);
    return frame;
}

struct StatusWords {
    uint16_t deliveryStatus;
    uint16_t deliveryCode;
    uint8_t machineStatus;
    uint8_t printerStatus;
};

// The four status words, fetched in this order.
StatusWords status_words()
{
    StatusWords words{};
    words.deliveryStatus = GetDeliveryStatus(true);
    words.deliveryCode = GetDeliveryCode(true);
    words.machineStatus = GetMachineStatus(true);
    words.printerStatus = GetPrinterStatus(false);
    return words;
}

uint8_t flag(uint32_t word, uint32_t bit) { return (word & bit) != 0 ? 1 : 0; }

// A field's raw value; a damaged record gives the field's default, which the
// read writes.
int32_t field_value(uint16_t field)
{
    FieldStorage value{};
    (void)GetFieldValue(field, &value, false);
    return value._sLong;
}

uint8_t product_number()
{
    FieldStorage value{};
    if (GetFieldValue(QVRF_ProductNumber, &value, false) != fieldrc::Ok || value._Byte > kLastProduct)
        return kProductUnknown;
    return value._Byte;
}

void pack_sys_sta1(CpCanMsg_ts& frame)
{
    const std::lock_guard lock(stagingLock);
    QVR1_SysSta1_t& m = CAN_Tessan_Kolvex_rx.QVR1_SysSta1;
    m.QVR1_GuiCli_TskDat_WrkSta = 1;
    m.QVR1_CanMgr_TskDat_WrkSta = 2;
    m.QVR1_EcuMgr_EepRea_EmbWdb = 3;
    m.QVR1_EcuMgr_TskDat_WrkSta = 4;
    m.QVR1_EcuMgr_WrkCmd_CanMgr = 5;
    m.QVR1_EcuMgr_EepRea_ErrMem = 6;
    m.QVR1_CanMgr_CanTessan_RcvOff = 7;
    m.EPC1_EcuMgr_System_EcuCom = 8;
    m.QVR1_EcuMgr_EmStop_DTCode = 9;
    m.QVR1_EcuMgr_EcuDat_SysLoa = 10;
    (void)Pack_QVR1_SysSta1_CAN_Tessan_Kolvex(&m, frame.tuMsgData.aubByte, &frame.ubMsgDLC, nullptr);
}

void pack_del_ctl1(CpCanMsg_ts& frame)
{
    const StatusWords words = status_words();
    const uint8_t product = product_number();
    const std::lock_guard lock(stagingLock);
    QVR1_DelCtl1_t& m = CAN_Tessan_Kolvex_rx.QVR1_DelCtl1;
    m.QVR1_QvrSta_Delvry_DoStrt = flag(words.deliveryCode, 0x0001);
    m.QVR1_QvrSta_Delvry_HasFlw = flag(words.deliveryCode, 0x0004);
    m.QVR1_QvrSta_Delvry_IsActv = flag(words.deliveryCode, 0x0008);
    m.QVR1_QvrSta_Ticket_Pendin = flag(words.deliveryCode, 0x0002);
    m.QVR1_QvrSta_Delvry_Queued = 0;
    m.QVR1_QvrSta_Delvry_ReqEnd = 0;
    m.QVR1_QvrSta_Delvry_ReqOff = 0;
    m.QVR1_QvrSta_Delvry_ProTyp = product;
    // The flow signal is the machine status's delivery state (0x60), the
    // working state its error bit (0x80).
    m.QVR1_QvrSta_SigSta_FueFlw = static_cast<uint8_t>((words.machineStatus & 0x60) >> 5);
    m.QVR1_QvrSta_TskDat_WrkSta = static_cast<uint8_t>((words.machineStatus & 0x80) >> 7);
    (void)Pack_QVR1_DelCtl1_CAN_Tessan_Kolvex(&m, frame.tuMsgData.aubByte, &frame.ubMsgDLC, nullptr);
}

void pack_del_ctl2(CpCanMsg_ts& frame)
{
    const int32_t flowRate = field_value(QVRF_FlowRate);
    const int32_t grossQty = field_value(QVRF_GrossQty);
    const int32_t grossPreset = field_value(QVRF_GrossPreset);
    const std::lock_guard lock(stagingLock);
    QVR1_DelCtl2_t& m = CAN_Tessan_Kolvex_rx.QVR1_DelCtl2;
    m.QVR1_QvrDat_Delvry_FueFlw = flowRate;
    m.QVR1_QvrDat_Delvry_FueSum = grossQty;
    m.QVR1_QvrDat_PreSet_FueSum = static_cast<uint32_t>(grossPreset);
    (void)Pack_QVR1_DelCtl2_CAN_Tessan_Kolvex(&m, frame.tuMsgData.aubByte, &frame.ubMsgDLC, nullptr);
}

void pack_gui_cli1(CpCanMsg_ts& frame)
{
    const std::lock_guard lock(stagingLock);
    QVR1_GuiCli1_t& m = CAN_Tessan_Kolvex_rx.QVR1_GuiCli1;
    m.QVR1_GuiCli_CliSnd_CmdVal = 1;
    m.QVR1_GuiCli_CliSnd_MsgTyp = 2;
    m.QVR1_GuiCli_CliSnd_Para01 = 1;
    m.QVR1_GuiCli_CliSnd_Para02 = 2;
    m.QVR1_GuiCli_CliSnd_Para03 = 3;
    m.QVR1_GuiCli_CliSnd_Para04 = 5;
    m.QVR1_GuiCli_CliSnd_RawVal = 1;
    m.QVR1_GuiCli_CliSnd_Para05 = 5;
    m.QVR1_GuiCli_CliSnd_Para06 = 6;
    m.QVR1_GuiCli_CliSnd_Para07 = 7;
    (void)Pack_QVR1_GuiCli1_CAN_Tessan_Kolvex(&m, frame.tuMsgData.aubByte, &frame.ubMsgDLC, nullptr);
}

// 0x1B4: the statuses as bytes, in the order they are fetched.
void put_status_bytes(CpCanMsg_ts& frame)
{
    uint8_t* data = frame.tuMsgData.aubByte;
    data[0] = GetMachineStatus(true);
    data[1] = GetPrinterStatus(false);
    data[2] = static_cast<uint8_t>(GetDeliveryStatus(true));
    data[3] = static_cast<uint8_t>(GetDeliveryCode(true));
    data[4] = static_cast<uint8_t>(GetSecurityLevel());
    data[5] = 6;
    data[6] = 7;
    data[7] = 8;
}

// 0x1B5: the four statuses as 16-bit words, low byte first.
void put_status_words(CpCanMsg_ts& frame)
{
    const StatusWords words = status_words();
    const uint16_t values[4] = {words.deliveryStatus, words.deliveryCode, words.machineStatus, words.printerStatus};
    for (int i = 0; i < 4; ++i) {
        frame.tuMsgData.aubByte[2 * i] = static_cast<uint8_t>(values[i]);
        frame.tuMsgData.aubByte[2 * i + 1] = static_cast<uint8_t>(values[i] >> 8);
    }
}

// The receive row of a peer's frame, by the codec's identifier; 0 for none.
int32_t peer_row(uint32_t identifier)
{
    switch (identifier) {
    case kSysSta1: return 1;
    case kDelCtl1: return 2;
    case kDelCtl2: return 3;
    case kGuiCli1: return 4;
    case kStatusBytes: return 5;
    case kGuiMgr1: return 6;
    case kQvrCmd1: return 7;
    default: return 0;
    }
}

// The test frame's switches or key, stored for the GUI and read over SDO.
void take_test_frame(const CpCanMsg_ts& frame)
{
    CANmsg.tuMsgData = frame.tuMsgData;
    const uint8_t* data = CANmsg.tuMsgData.aubByte;
    switch (data[2]) {
    case kTestSwitches:
        CO_OD_RAM.weightsAndMeasures = flag(data[0], 0x01);
        CO_OD_RAM.DIN_03 = flag(data[0], 0x02);
        CO_OD_RAM.DIN_04 = flag(data[0], 0x04);
        break;
    case kTestKey:
        // The GUI's key reader takes it from its own thread.
        std::atomic_ref<int16_t>(CO_OD_RAM.QVR_Simulated_KeyPress).store(data[3]);
        break;
    default: break;
    }
}

void send_emergency(uint16_t code, const CpState_ts& bus)
{
    const uint8_t additional[5] = {bus.ubCanErrState, bus.ubCanErrType, bus.ubCanRcvErrCnt, bus.ubCanTrmErrCnt, 0};
    CosEmcySend(code, additional);
}

}  // namespace

uint8_t CosMgrInit(uint8_t ubChannelV, uint16_t uwConfigV)
{
    CpStatus_tv rc;
    {
        const std::lock_guard lock(portLock);
        rc = CpCoreDriverInit(ubChannelV, &tsCanPortG, 0);
    }
    state().store(eCOS_MGR_INIT);
    uwCosMgrConfigG = uwConfigV;
    CosLedInit();
    return rc == eCP_ERR_NONE ? 0 : 1;
}

uint8_t CosMgrStart(uint8_t ubBitRateV, uint8_t ubNodeIdV)
{
    uint8_t driver = CpCoreBitrate(&tsCanPortG, ubBitRateV, eCP_BITRATE_NONE);
    ubCosMgrNodeAddressG = ubNodeIdV;
    ubCosMgrBitRateG = ubBitRateV;
    CosMgrParmInit();

    uint8_t result = 0;
    const bool nodeIdValid = ubNodeIdV >= 1 && ubNodeIdV <= 127;
    if (nodeIdValid) {
        if (CosSyncInit() == 2)
            result = 1;
        CosEmcyInit();
        (void)CosSdoInit(ubNodeIdV);
        if (CosPdoInit() == 2)
            result = 1;
    }
    driver = static_cast<uint8_t>(
        driver + CpCoreIntFunctions(&tsCanPortG, CosMgrCanRcvHandler, CosMgrCanTrmHandler, CosMgrCanErrHandler));
    driver = static_cast<uint8_t>(driver + CpCoreCanMode(&tsCanPortG, eCP_MODE_START));
    if (!nodeIdValid)
        result = kBadNodeId;
    else if (CosNmtInit() == 2)
        result = 1;
    return driver != 0 ? 1 : result;
}

uint8_t CosMgrRelease()
{
    if (state().load() == eCOS_MGR_STOP)
        return 0;
    uint8_t sum = CpCoreCanMode(&tsCanPortG, eCP_MODE_STOP);
    sum = static_cast<uint8_t>(sum + CpCoreIntFunctions(&tsCanPortG, nullptr, nullptr, nullptr));
    {
        const std::lock_guard lock(portLock);
        sum = static_cast<uint8_t>(sum + CpCoreDriverRelease(&tsCanPortG));
    }
    CosLedNetworkError(eCOS_LED_ERR_BUS_OFF);
    state().store(eCOS_MGR_STOP);
    return sum != 0 ? 2 : 0;
}

uint8_t CosMgrProcess()
{
    if (CANdetected.load())
        for (uint8_t c = kFirstCyclicCase; c <= kLastCyclicCase; ++c)
            CosPdoSend_CANM(c);
    switch (state().load()) {
    case eCOS_MGR_RUN:
        if (CosNmtCheckNodeReset() != 0)
            return kReleased;
        CosMgrNvmOperation();
        return kRunning;
    case eCOS_MGR_STOP: return kReleased;
    default: return kNotRunning;
    }
}

const char* CosMgrGetStatus() { return GetCANStatus(); }

void CosPdoSend_CANM(uint8_t ubCaseV)
{
    static constexpr uint16_t identifiers[] = {0, kSysSta1, kDelCtl1, kDelCtl2, kGuiCli1, kStatusBytes, kStatusWords};
    if (ubCaseV < kFirstCyclicCase || ubCaseV > kLastCyclicCase)
        return;
    CpCanMsg_ts frame = standard_frame(identifiers[ubCaseV]);
    switch (ubCaseV) {
    case 1: pack_sys_sta1(frame); break;
    case 2: pack_del_ctl1(frame); break;
    case 3: pack_del_ctl2(frame); break;
    case 4: pack_gui_cli1(frame); break;
    case 5: put_status_bytes(frame); break;
    default: put_status_words(frame); break;
    }
    send_from_copy(frame, static_cast<uint8_t>(ubCaseV + kBufferOfCase));
    (void)SetTxData(ubCaseV, frame);
}

void CosPdoSend_CANMDebug(uint8_t ubCaseV, int32_t slIdentifierV)
{
    // An identifier past 0x7FF would go out cut to 11 bits: 0x7FF + 1 as the
    // NMT identifier 0.
    if (slIdentifierV < 0 || slIdentifierV >= static_cast<int32_t>(CP_MASK_STD_FRAME))
        return;
    CpMsgSetStdId(&CANmsg, static_cast<uint16_t>(slIdentifierV + 1));
    CANmsg.ubMsgDLC = 8;
    sendingEcho = true;
    (void)CpCoreTxCANMessage(&tsCanPortG, CANmsg, static_cast<uint8_t>(ubCaseV + kBufferOfCase), CANmsg.ulIdentifier);
    sendingEcho = false;
}

void TestSignal(uint8_t ubCaseV, uint8_t ubKeyCodeV)
{
    const uint8_t data[8] = {ubKeyCodeV, 0, 0, 0, 0, 0, 0, 0};
    TestSignalBytes(ubCaseV, data);
}

void TestSignalBytes(uint8_t ubCaseV, const uint8_t* pubDataV)
{
    if (pubDataV == nullptr)
        return;
    CpCanMsg_ts frame = standard_frame(kTestFrame);
    for (uint8_t i = 0; i < 8; ++i)
        frame.tuMsgData.aubByte[i] = pubDataV[i];
    send_from_copy(frame, static_cast<uint8_t>(ubCaseV + kBufferOfCase));
    (void)SetTxData(kTestRow, frame);
}

void CosMgrProcessRxMsg(const CpCanMsg_ts* ptsCanMsgV)
{
    if (ptsCanMsgV == nullptr)
        return;
    const CpCanMsg_ts& frame = *ptsCanMsgV;
    uint32_t known;
    {
        const std::lock_guard lock(stagingLock);
        myDataptr = &CAN_Tessan_Kolvex_rx;
        known = CAN_Tessan_Kolvex_Receive(myDataptr, frame.tuMsgData.aubByte, frame.ulIdentifier, frame.ubMsgDLC);
    }
    if (frame.ulIdentifier == kTestFrame)
        take_test_frame(frame);

    if (const int32_t row = peer_row(known); row != 0) {
        CANdetected.store(true);
        (void)SetRxData(row, frame);
        return;
    }
    // An extended frame has no 11-bit identifier to answer with.
    if (CANdetected.load() || CpMsgIsExtended(&frame))
        return;
    CANmsg.tuMsgData = frame.tuMsgData;
    CosPdoSend_CANMDebug(kEchoCase, static_cast<int32_t>(frame.ulIdentifier));
}

uint8_t CosMgrCanTrmHandler(CpCanMsg_ts* ptsCanMsgV, uint8_t ubBufferIdxV)
{
    (void)ptsCanMsgV;
    if (ubBufferIdxV != COS_BUF_NMT_ERR || sendingEcho)
        return 0;
    const bool noHeartbeat = uwCosNmtHeartTimeG == 0;
    if (state().load() == eCOS_MGR_INIT) {
        state().store(eCOS_MGR_RUN);
        if (noHeartbeat)
            CosNmtErrorSetup(true);
        CosNmtSetHeartbeatProd(uwCosNmtHeartTimeG);
        CosLedNetworkStatus(CosNmtGetNodeState() == eCOS_NMT_STATE_OPERATIONAL ? eCOS_LED_NET_OPERATIONAL
                                                                               : eCOS_LED_NET_PREOPERATIONAL);
    } else if (noHeartbeat) {
        CosNmtErrorSetup(true);
    }
    return 0;
}

uint8_t CosMgrCanErrHandler(CpState_ts* ptsErrV)
{
    if (ptsErrV == nullptr)
        return 0;
    // The emergency message goes through the driver's buffers, whose calls
    // write their own outcome into the status text: the text is set after it,
    // so that it shows the bus state.
    const uint8_t busState = ptsErrV->ubCanErrState;
    const bool changed = busState != ubLastErrorT;
    const char* status = "noError";
    switch (busState) {
    case eCP_STATE_BUS_ACTIVE: status = "BUS_ACTIVE"; break;
    case eCP_STATE_BUS_WARN:
        CosLedNetworkError(eCOS_LED_ERR_BUS_WARN);
        if (changed)
            send_emergency(COS_EMCY_BUS_WARN, *ptsErrV);
        status = "BUS_WARN";
        break;
    case eCP_STATE_BUS_PASSIVE:
        CosLedNetworkError(eCOS_LED_ERR_BUS_PASSIVE);
        if (changed)
            send_emergency(COS_EMCY_BUS_PASSIVE, *ptsErrV);
        status = "BUS_PASSIVE";
        break;
    case eCP_STATE_BUS_OFF:
        CosLedNetworkError(eCOS_LED_ERR_BUS_OFF);
        if (changed) {
            CosMgrOnBusOff();
            state().store(eCOS_MGR_BUS_OFF);
        }
        status = "BUS_OFF";
        break;
    default:
        // Any other state is taken for a bus off, on every call.
        CosLedNetworkError(eCOS_LED_ERR_BUS_OFF);
        CosMgrOnBusOff();
        state().store(eCOS_MGR_BUS_OFF);
        break;
    }
    SetCANStatus(status);
    ubLastErrorT =
        busState >= eCP_STATE_BUS_ACTIVE && busState <= eCP_STATE_BUS_OFF ? busState : uint8_t{eCP_STATE_BUS_OFF};
    return 0;
}

uint8_t CosMgrIdCheck(uint32_t ulIdentifierV)
{
    // Identifier 0 and the ranges CiA 301 keeps for NMT, SYNC, EMCY, TIME,
    // SDO, LSS and error control are never given to an object by a master.
    // The value is a COB-ID: it is checked as the identifier its buffer will
    // take, 29 bits when bit 29 asks for an extended frame, else the 11 bits
    // of a standard frame. Bits above those are cut off by the buffer, so
    // 0x00820602 would put a buffer on 0x602, the node's own SDO requests.
    struct Range {
        uint32_t first, last;
    };
    static constexpr Range restricted[] = {{0x000, 0x07F}, {0x101, 0x180}, {0x581, 0x5FF}, {0x601, 0x67F},
                                           {0x6E0, 0x6FF}, {0x701, 0x77F}, {0x780, 0x7FF}};
    if (ulIdentifierV == 0)
        return 0;
    const bool extended = (ulIdentifierV & COS_COBID_EXTENDED) != 0;
    const uint32_t identifier = ulIdentifierV & (extended ? CP_MASK_EXT_FRAME : CP_MASK_STD_FRAME);
    for (const Range& range : restricted)
        if (identifier >= range.first && identifier <= range.last)
            return 0;
    return 1;
}

void CosMgrNvmOperation() { }
void CosMgrParmInit() { }
