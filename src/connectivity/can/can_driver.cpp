// The CAN driver over the raw CAN socket of each channel.
//
// Design notes.
//
// A channel is closed, open (CpCoreDriverInit: socket set up), or receiving
// (CpCoreCanMode start: the receive thread runs). CpCoreCanMode stop joins the
// thread and leaves the channel open; CpCoreDriverRelease stops it, closes the
// socket and sets the caller's descriptor to -1. A port record is valid while
// its descriptor is the open socket of its channel, so a copy of a record
// kept past a release, or past a new open, is refused (40) and never writes
// to a descriptor that may have been reused.
//
// The receive path only copies, checks and hands over: one read pass takes
// at most CP_RCV_RECORDS frames into the thread's own array, and for each
// calls the application's hook, copies it into the accepting buffer and calls
// the receive callback. Everything is in fixed arrays; nothing is allocated.
//
// Locks: bufferLock guards a channel's message buffers, masks, FIFO pointers
// and callbacks, and is never held while a callback or the hook runs.
// sendLock makes each write, its count and its transmit-side acceptance one
// step, so that concurrent senders neither lose counts nor interleave their
// callbacks; it is recursive because a transmit callback may send. Closing a
// channel takes it too, so no write meets a socket being closed. The
// counts are atomic: statistics are read from any thread.
#include "connectivity/can/can_driver.h"

#include "connectivity/can/can_manager.h"
#include "platform/can_socket.h"
#include "platform/root_prefix.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace {

struct Channel {
    explicit Channel(uint8_t level)
        : debugLevel(level)
    { }

    std::mutex bufferLock;
    std::array<CpCanMsg_ts, CP_BUFFER_MAX> atsCanMsgS{};
    std::array<uint32_t, CP_BUFFER_MAX> atsAccMaskS{};
    std::array<CpFifo_ts*, CP_BUFFER_MAX> aptsCanFifoS{};
    CpRcvHandler_Fn pfnRcvIntHandler = nullptr;
    CpTrmHandler_Fn pfnTrmIntHandler = nullptr;
    CpErrHandler_Fn pfnErrIntHandler = nullptr;

    std::atomic<uint32_t> aulCanRcvCountS{0};
    std::atomic<uint32_t> aulCanTrmCountS{0};
    std::atomic<uint32_t> aulCanErrCountS{0};
    CpState_ts atsCanStateS{};

    std::recursive_mutex sendLock;
    CanSocket socket;
    // The open socket's descriptor, for the port check on every call.
    std::atomic<int> openFd{-1};

    std::thread thread;
    std::atomic<uint8_t> runFlag{0};
    std::array<CpCanMsg_ts, CP_RCV_RECORDS> threadMsgs{};

    std::atomic<uint8_t> debugLevel;
    std::mutex debugLock;
    std::atomic<int> debugFd{-1};
};

// The first channel starts at the highest debug level, with no file open, so
// that a debug file opened later shows everything.
std::array<Channel, CP_CHANNEL_MAX> channels{Channel(eCP_DEBUG_CALLS), Channel(eCP_DEBUG_OFF)};

std::atomic<const char*> canStatus{""};

void set_status(const char* text) { canStatus.store(text, std::memory_order_relaxed); }

bool CpSocketIsPortValid(const CpPort_ts* port)
{
    return port != nullptr && port->slPhyIf >= 0 && port->slPhyIf < CP_CHANNEL_MAX && port->slLogIf >= 0
        && channels[port->slPhyIf].openFd.load() == port->slLogIf;
}

Channel& channel_of(const CpPort_ts* port) { return channels[port->slPhyIf]; }

// The check every operation on a port begins with: 0, or 40 with the status
// text "ERR_CHANNEL".
CpStatus_tv check_port(const CpPort_ts* port)
{
    if (CpSocketIsPortValid(port))
        return eCP_ERR_NONE;
    set_status("ERR_CHANNEL");
    return eCP_ERR_CHANNEL;
}

// The port check, then the buffer index: 43 above 31, with the status text
// the operation gives for it (none when null).
CpStatus_tv check_buffer(const CpPort_ts* port, uint8_t index, const char* text)
{
    if (const CpStatus_tv rc = check_port(port))
        return rc;
    if (index < CP_BUFFER_MAX)
        return eCP_ERR_NONE;
    if (text != nullptr)
        set_status(text);
    return eCP_ERR_BUFFER;
}

// Writes one text line into the channel's debug file, when one is open.
void debug_vline(Channel& ch, const char* format, va_list args)
{
    if (ch.debugFd.load(std::memory_order_relaxed) < 0)
        return;
    char line[128];
    const int n = std::vsnprintf(line, sizeof line, format, args);
    if (n <= 0)
        return;
    const std::lock_guard lock(ch.debugLock);
    const int fd = ch.debugFd.load();
    if (fd >= 0)
        (void)!::write(fd, line, static_cast<size_t>(n) < sizeof line ? static_cast<size_t>(n) : sizeof line - 1);
}

void debug_line(Channel& ch, const char* format, ...) __attribute__((format(printf, 2, 3)));
void debug_line(Channel& ch, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    debug_vline(ch, format, args);
    va_end(args);
}

// A line of the function-call level, the one above "show errors".
void debug_call(Channel& ch, const char* format, ...) __attribute__((format(printf, 2, 3)));
void debug_call(Channel& ch, const char* format, ...)
{
    if (ch.debugLevel.load(std::memory_order_relaxed) <= eCP_DEBUG_ERRORS)
        return;
    va_list args;
    va_start(args, format);
    debug_vline(ch, format, args);
    va_end(args);
}

// One message as the debug file shows it.
void CpPrintMessage(Channel& ch, int index, const CpCanMsg_ts& msg)
{
    if (ch.debugLevel.load(std::memory_order_relaxed) == eCP_DEBUG_OFF
        || ch.debugFd.load(std::memory_order_relaxed) < 0)
        return;
    char line[128];
    int n;
    if (msg.ubMsgCtrl & CP_MSG_CTRL_EXT_BIT)
        n = std::snprintf(line, sizeof line, "can%d: EXT %08Xh DLC=%d ", index, msg.ulIdentifier, msg.ubMsgDLC);
    else
        n = std::snprintf(line, sizeof line, "can%d: STD      %03Xh DLC=%d ", index, msg.ulIdentifier, msg.ubMsgDLC);
    if (msg.ubMsgCtrl & CP_MSG_CTRL_RTR_BIT) {
        n += std::snprintf(line + n, sizeof line - static_cast<size_t>(n), "RTR \n");
    } else {
        n += std::snprintf(line + n, sizeof line - static_cast<size_t>(n), "Data ");
        const int dlc = msg.ubMsgDLC > 8 ? 8 : msg.ubMsgDLC;
        for (int i = 0; i < dlc; ++i)
            n += std::snprintf(line + n, sizeof line - static_cast<size_t>(n), "%02X ", msg.tuMsgData.aubByte[i]);
        n += std::snprintf(line + n, sizeof line - static_cast<size_t>(n), "\n");
    }
    debug_line(ch, "%s", line);
}

// Offers a received or sent frame to the buffers of its direction; the
// lowest-numbered buffer whose identifier matches under its mask, and whose
// identifier format is the frame's, takes a copy, and the callback of that
// direction runs for it.
void CpSocketCheckBuffer(Channel& ch, const CpCanMsg_ts& msg, uint8_t direction)
{
    const uint32_t flag = direction == eCP_BUFFER_DIR_RCV ? CP_BUFFER_RECEIVE : CP_BUFFER_TRANSMIT;
    const bool extended = (msg.ubMsgCtrl & CP_MSG_CTRL_EXT_BIT) != 0;
    const uint32_t width = extended ? CP_MASK_EXT_FRAME : CP_MASK_STD_FRAME;
    int matched = -1;
    CpRcvHandler_Fn handler = nullptr;
    {
        const std::lock_guard lock(ch.bufferLock);
        for (int i = 0; i < CP_BUFFER_MAX; ++i) {
            CpCanMsg_ts& buffer = ch.atsCanMsgS[i];
            if ((buffer.ulMsgUser & flag) == 0)
                continue;
            // An 11-bit and a 29-bit identifier are different identifiers on
            // the bus, even where their low bits agree.
            if (((buffer.ubMsgCtrl & CP_MSG_CTRL_EXT_BIT) != 0) != extended)
                continue;
            if ((ch.atsAccMaskS[i] & ((msg.ulIdentifier ^ buffer.ulIdentifier) & width)) != 0)
                continue;
            buffer.ulIdentifier = msg.ulIdentifier;
            buffer.ubMsgDLC = msg.ubMsgDLC;
            buffer.tuMsgData = msg.tuMsgData;
            if (!extended)
                buffer.ubMsgCtrl = msg.ubMsgCtrl;
            matched = i;
            break;
        }
        handler = direction == eCP_BUFFER_DIR_RCV ? ch.pfnRcvIntHandler : ch.pfnTrmIntHandler;
    }
    if (matched >= 0 && handler != nullptr)
        (void)handler(&ch.atsCanMsgS[static_cast<size_t>(matched)], static_cast<uint8_t>(matched));
}

// Pause after a read pass: the more frames came, the sooner the next pass.
useconds_t pause_after(uint32_t frames)
{
    if (frames >= 20)
        return 1000;
    if (frames >= 16)
        return 1500;
    if (frames >= 12)
        return 2000;
    if (frames >= 8)
        return 2500;
    if (frames >= 4)
        return 5000;
    return 10000;
}

void receive_thread(CpPort_ts port)
{
    Channel& ch = channels[static_cast<size_t>(port.slPhyIf)];
    while (ch.runFlag.load()) {
        uint32_t count = CP_RCV_RECORDS;
        (void)CpMsgRead(&port, ch.threadMsgs.data(), &count);
        ::usleep(pause_after(count));
    }
}

// Ends the channel's receive thread, if one runs.
void stop_thread(Channel& ch)
{
    ch.runFlag = 0;
    if (!ch.thread.joinable())
        return;
    // A callback on the receive thread itself cannot wait for its own end.
    if (ch.thread.get_id() == std::this_thread::get_id())
        ch.thread.detach();
    else
        ch.thread.join();
}

void close_channel(Channel& ch)
{
    stop_thread(ch);
    // A sender holds sendLock from its port check to the end of its write,
    // so the socket is never closed, or its descriptor reused, under a write.
    const std::lock_guard lock(ch.sendLock);
    ch.openFd = -1;
    ch.socket.close();
}

can_frame to_socket_frame(const CpCanMsg_ts& msg)
{
    can_frame frame{};
    if (msg.ubMsgCtrl & CP_MSG_CTRL_EXT_BIT)
        frame.can_id = (msg.ulIdentifier & CAN_EFF_MASK) | CAN_EFF_FLAG;
    else
        frame.can_id = msg.ulIdentifier & CAN_SFF_MASK;
    if (msg.ubMsgCtrl & CP_MSG_CTRL_RTR_BIT)
        frame.can_id |= CAN_RTR_FLAG;
    // A classic frame carries at most 8 bytes, whatever the record says.
    frame.len = msg.ubMsgDLC > CAN_MAX_DLEN ? CAN_MAX_DLEN : msg.ubMsgDLC;
    std::memcpy(frame.data, msg.tuMsgData.aubByte, sizeof frame.data);
    return frame;
}

}  // namespace

const char* GetCANStatus() { return canStatus.load(std::memory_order_relaxed); }

void SetCANStatus(const char* text) { set_status(text != nullptr ? text : ""); }

CpStatus_tv CpCoreDriverInit(uint8_t ubPhyIfV, CpPort_ts* ptsPortV, uint8_t ubConfigV)
{
    (void)ubConfigV;
    if (ptsPortV == nullptr)
        return eCP_ERR_PARAM;
    if (ubPhyIfV < 1 || ubPhyIfV > CP_CHANNEL_MAX) {
        set_status("ERR_CHANNEL");
        return eCP_ERR_CHANNEL;
    }
    ptsPortV->slPhyIf = ubPhyIfV - 1;
    ptsPortV->slLogIf = -1;
    Channel& ch = channels[static_cast<size_t>(ptsPortV->slPhyIf)];
    // One socket and one receive thread per channel: a second open replaces
    // the first rather than leaving it behind.
    close_channel(ch);

    char ifname[8];
    std::snprintf(ifname, sizeof ifname, "can%d", static_cast<int>(ptsPortV->slPhyIf));
    bool ok = ch.socket.create(ifname);
    if (ok) {
        const int ifindex = ch.socket.lookup(ifname);
        ok = ifindex > 0 && ch.socket.set_error_filter(CP_ERR_MASK) && ch.socket.bind(ifindex);
        if (!ok)
            ch.socket.close();
    }
    if (!ok) {
        set_status("INIT_FAIL");
        return eCP_ERR_INIT_FAIL;
    }
    ptsPortV->slLogIf = ch.socket.fd();
    ch.aulCanRcvCountS = 0;
    ch.aulCanTrmCountS = 0;
    ch.aulCanErrCountS = 0;
    ch.atsCanStateS = CpState_ts{};
    ch.openFd = ptsPortV->slLogIf;
    set_status("ERR_NONE");
    return eCP_ERR_NONE;
}

CpStatus_tv CpCoreDriverRelease(CpPort_ts* ptsPortV)
{
    if (const CpStatus_tv rc = check_port(ptsPortV))
        return rc;
    (void)CpCoreCanMode(ptsPortV, eCP_MODE_STOP);
    close_channel(channel_of(ptsPortV));
    ptsPortV->slLogIf = -1;
    return eCP_ERR_NONE;
}

CpStatus_tv CpCoreBitrate(CpPort_ts* ptsPortV, int32_t slNomBitRateV, int32_t slDatBitRateV)
{
    (void)slDatBitRateV;
    if (const CpStatus_tv rc = check_port(ptsPortV))
        return rc;
    // The interface was brought up at its bit rate before the driver opened it.
    if (slNomBitRateV > eCP_BITRATE_800K) {
        set_status("ERR_BITRATE");
        return eCP_ERR_BITRATE;
    }
    return eCP_ERR_NONE;
}

CpStatus_tv CpCoreCanMode(CpPort_ts* ptsPortV, uint8_t ubModeV)
{
    if (const CpStatus_tv rc = check_port(ptsPortV))
        return rc;
    Channel& ch = channel_of(ptsPortV);
    debug_call(ch, "CpCoreCanMode()         : mode=%d\n", ubModeV);
    switch (ubModeV) {
    case eCP_MODE_START:
        if (ch.thread.joinable() && ch.runFlag.load())
            return eCP_ERR_NONE;
        if (ch.thread.joinable())
            stop_thread(ch);
        ch.runFlag = 1;
        ch.thread = std::thread(receive_thread, *ptsPortV);
        (void)pthread_setname_np(ch.thread.native_handle(), ptsPortV->slPhyIf == 0 ? "CpThread_CAN0" : "CpThread_CAN1");
        return eCP_ERR_NONE;
    case eCP_MODE_STOP:
        set_status("ERR_PASSIVE");
        stop_thread(ch);
        return eCP_ERR_NONE;
    default: return eCP_ERR_NOT_SUPPORTED;
    }
}

CpStatus_tv CpCoreCanState(CpPort_ts* ptsPortV, CpState_ts* ptsStateV)
{
    if (const CpStatus_tv rc = check_port(ptsPortV))
        return rc;
    if (ptsStateV == nullptr)
        return eCP_ERR_PARAM;
    ptsStateV->ubCanErrState = eCP_STATE_BUS_ACTIVE;
    set_status("ERR_NONE");
    return eCP_ERR_NONE;
}

CpStatus_tv CpCoreIntFunctions(CpPort_ts* ptsPortV, CpRcvHandler_Fn pfnRcvHandlerV, CpTrmHandler_Fn pfnTrmHandlerV,
                               CpErrHandler_Fn pfnErrHandlerV)
{
    if (!CpSocketIsPortValid(ptsPortV))
        return eCP_ERR_CHANNEL;
    Channel& ch = channel_of(ptsPortV);
    {
        const std::lock_guard lock(ch.bufferLock);
        ch.pfnRcvIntHandler = pfnRcvHandlerV;
        ch.pfnTrmIntHandler = pfnTrmHandlerV;
        ch.pfnErrIntHandler = pfnErrHandlerV;
    }
    debug_call(ch, "CpCoreIntFunctions()    : %p %p %p\n", reinterpret_cast<void*>(pfnRcvHandlerV),
               reinterpret_cast<void*>(pfnTrmHandlerV), reinterpret_cast<void*>(pfnErrHandlerV));
    return eCP_ERR_NONE;
}

CpStatus_tv CpCoreStatistic(CpPort_ts* ptsPortV, CpStatistic_ts* ptsStatsV)
{
    if (const CpStatus_tv rc = check_port(ptsPortV))
        return rc;
    if (ptsStatsV == nullptr)
        return eCP_ERR_PARAM;
    const Channel& ch = channel_of(ptsPortV);
    ptsStatsV->ulRcvMsgCount = ch.aulCanRcvCountS.load();
    ptsStatsV->ulTrmMsgCount = ch.aulCanTrmCountS.load();
    ptsStatsV->ulErrMsgCount = ch.aulCanErrCountS.load();
    return eCP_ERR_NONE;
}

CpStatus_tv CpCoreBufferConfig(CpPort_ts* ptsPortV, uint8_t ubBufferIdxV, uint32_t ulIdentifierV,
                               uint32_t ulAcceptMaskV, uint8_t ubFormatV, uint8_t ubDirectionV)
{
    if (const CpStatus_tv rc = check_buffer(ptsPortV, ubBufferIdxV, nullptr))
        return rc;
    if (ubDirectionV != eCP_BUFFER_DIR_RCV && ubDirectionV != eCP_BUFFER_DIR_TRM)
        return eCP_ERR_PARAM;
    Channel& ch = channel_of(ptsPortV);
    {
        const std::lock_guard lock(ch.bufferLock);
        CpCanMsg_ts& buffer = ch.atsCanMsgS[ubBufferIdxV];
        buffer.ulIdentifier = ulIdentifierV;
        buffer.ubMsgCtrl = ubFormatV;
        buffer.ubMsgDLC = 0;
        buffer.ulMsgUser =
            CP_BUFFER_CONFIGURED | (ubDirectionV == eCP_BUFFER_DIR_TRM ? CP_BUFFER_TRANSMIT : CP_BUFFER_RECEIVE);
        ch.atsAccMaskS[ubBufferIdxV] = ulAcceptMaskV;
    }
    set_status("ERR_NONE");
    debug_call(ch, "CpCoreBufferInit()      : bufr=%02d dir=%d id=%08X\n", ubBufferIdxV, ubDirectionV, ulIdentifierV);
    return eCP_ERR_NONE;
}

CpStatus_tv CpCoreBufferRelease(CpPort_ts* ptsPortV, uint8_t ubBufferIdxV)
{
    if (const CpStatus_tv rc = check_buffer(ptsPortV, ubBufferIdxV, "ERR_CHANNEL"))
        return rc;
    Channel& ch = channel_of(ptsPortV);
    {
        const std::lock_guard lock(ch.bufferLock);
        CpCanMsg_ts& buffer = ch.atsCanMsgS[ubBufferIdxV];
        buffer.ulIdentifier = 0;
        buffer.ubMsgDLC = 0;
        buffer.ubMsgCtrl = 0;
        buffer.ulMsgUser = 0;
    }
    set_status("ERR_NONE");
    return eCP_ERR_NONE;
}

CpStatus_tv CpCoreBufferSetData(CpPort_ts* ptsPortV, uint8_t ubBufferIdxV, const uint8_t* pubSrcDataV,
                                uint8_t ubStartPosV, uint8_t ubSizeV)
{
    if (const CpStatus_tv rc = check_buffer(ptsPortV, ubBufferIdxV, nullptr))
        return rc;
    if (pubSrcDataV == nullptr || ubStartPosV + ubSizeV > 8)
        return eCP_ERR_PARAM;
    Channel& ch = channel_of(ptsPortV);
    {
        const std::lock_guard lock(ch.bufferLock);
        uint8_t* data = ch.atsCanMsgS[ubBufferIdxV].tuMsgData.aubByte;
        for (unsigned pos = ubStartPosV; pos < ubSizeV; ++pos)
            data[pos] = pubSrcDataV[pos];
    }
    set_status("ERR_NONE");
    return eCP_ERR_NONE;
}

CpStatus_tv CpCoreBufferGetData(CpPort_ts* ptsPortV, uint8_t ubBufferIdxV, uint8_t* pubDestDataV, uint8_t ubStartPosV,
                                uint8_t ubSizeV)
{
    if (const CpStatus_tv rc = check_buffer(ptsPortV, ubBufferIdxV, "ERR_BUFFER"))
        return rc;
    if (pubDestDataV == nullptr || ubStartPosV + ubSizeV > 8) {
        set_status("ERR_PARAM");
        return eCP_ERR_PARAM;
    }
    Channel& ch = channel_of(ptsPortV);
    {
        const std::lock_guard lock(ch.bufferLock);
        const uint8_t* data = ch.atsCanMsgS[ubBufferIdxV].tuMsgData.aubByte;
        for (unsigned pos = ubStartPosV; pos < ubSizeV; ++pos)
            pubDestDataV[pos] = data[pos];
    }
    set_status("ERR_NONE");
    return eCP_ERR_NONE;
}

CpStatus_tv CpCoreBufferSetDlc(CpPort_ts* ptsPortV, uint8_t ubBufferIdxV, uint8_t ubDlcV)
{
    if (const CpStatus_tv rc = check_buffer(ptsPortV, ubBufferIdxV, nullptr))
        return rc;
    if (ubDlcV > 8)
        return eCP_ERR_PARAM;
    Channel& ch = channel_of(ptsPortV);
    {
        const std::lock_guard lock(ch.bufferLock);
        ch.atsCanMsgS[ubBufferIdxV].ubMsgDLC = ubDlcV;
    }
    set_status("ERR_NONE");
    return eCP_ERR_NONE;
}

CpStatus_tv CpCoreBufferGetDlc(CpPort_ts* ptsPortV, uint8_t ubBufferIdxV, uint8_t* pubDlcV)
{
    if (const CpStatus_tv rc = check_buffer(ptsPortV, ubBufferIdxV, nullptr))
        return rc;
    if (pubDlcV == nullptr)
        return eCP_ERR_PARAM;
    Channel& ch = channel_of(ptsPortV);
    {
        const std::lock_guard lock(ch.bufferLock);
        *pubDlcV = ch.atsCanMsgS[ubBufferIdxV].ubMsgDLC;
    }
    set_status("ERR_NONE");
    return eCP_ERR_NONE;
}

CpStatus_tv CpCoreBufferSend(CpPort_ts* ptsPortV, uint8_t ubBufferIdxV)
{
    if (const CpStatus_tv rc = check_buffer(ptsPortV, ubBufferIdxV, nullptr))
        return rc;
    Channel& ch = channel_of(ptsPortV);
    CpCanMsg_ts copy;
    {
        const std::lock_guard lock(ch.bufferLock);
        copy = ch.atsCanMsgS[ubBufferIdxV];
    }
    uint32_t count = 1;
    return CpMsgWrite(ptsPortV, &copy, &count);
}

CpStatus_tv CpCoreTxCANMessage(CpPort_ts* ptsPortV, CpCanMsg_ts tsCanMsgV, uint8_t ubBufferIdxV, uint32_t ulFrameIdV)
{
    (void)ulFrameIdV;
    if (const CpStatus_tv rc = check_port(ptsPortV))
        return rc;
    if (ubBufferIdxV > CP_BUFFER_MAX)
        return eCP_ERR_BUFFER;
    tsCanMsgV.ubMsgCtrl = 0;
    uint32_t count = 1;
    return CpMsgWriteExtra(ptsPortV, &tsCanMsgV, &count);
}

CpStatus_tv CpMsgRead(CpPort_ts* ptsPortV, CpCanMsg_ts* ptsBufferV, uint32_t* pulBufferSizeV)
{
    if (const CpStatus_tv rc = check_port(ptsPortV))
        return rc;
    if (ptsBufferV == nullptr || pulBufferSizeV == nullptr)
        return eCP_ERR_PARAM;
    Channel& ch = channel_of(ptsPortV);
    const uint32_t capacity = *pulBufferSizeV;
    uint32_t stored = 0;
    CpStatus_tv status = eCP_ERR_NONE;
    for (uint32_t pass = 0; pass < capacity; ++pass) {
        can_frame frame;
        const ssize_t n = ch.socket.read(frame);
        if (n == 0)
            break;
        // With no frame left the non-blocking read fails: the usual way out.
        if (n != static_cast<ssize_t>(sizeof frame)) {
            status = eCP_ERR_GENERIC;
            break;
        }
        if (frame.can_id & CAN_ERR_FLAG) {
            ch.aulCanErrCountS.fetch_add(1, std::memory_order_relaxed);
            continue;
        }
        CpCanMsg_ts& msg = ptsBufferV[stored];
        CpMsgClear(&msg);
        if (frame.can_id & CAN_EFF_FLAG)
            CpMsgSetExtId(&msg, frame.can_id & CAN_EFF_MASK);
        else
            CpMsgSetStdId(&msg, static_cast<uint16_t>(frame.can_id & CAN_SFF_MASK));
        if (frame.can_id & CAN_RTR_FLAG)
            CpMsgSetRemote(&msg);
        else
            std::memcpy(msg.tuMsgData.aubByte, frame.data, sizeof msg.tuMsgData.aubByte);
        // A classic frame has at most 8 data bytes; a larger length code
        // still means 8.
        msg.ubMsgDLC = frame.len > CAN_MAX_DLEN ? CAN_MAX_DLEN : frame.len;
        if (!(frame.can_id & CAN_RTR_FLAG))
            CosMgrProcessRxMsg(&msg);
        CpSocketCheckBuffer(ch, msg, eCP_BUFFER_DIR_RCV);
        ch.aulCanRcvCountS.fetch_add(1, std::memory_order_relaxed);
        CpPrintMessage(ch, ptsPortV->slPhyIf, msg);
        ++stored;
    }
    *pulBufferSizeV = stored;
    return stored == 0 ? static_cast<CpStatus_tv>(eCP_ERR_RCV_EMPTY) : status;
}

CpStatus_tv CpMsgWriteExtra(CpPort_ts* ptsPortV, const CpCanMsg_ts* ptsBufferV, uint32_t* pulBufferSizeV)
{
    if (const CpStatus_tv rc = check_port(ptsPortV))
        return rc;
    if (ptsBufferV == nullptr || pulBufferSizeV == nullptr)
        return eCP_ERR_PARAM;
    Channel& ch = channel_of(ptsPortV);
    const std::lock_guard lock(ch.sendLock);
    // The channel may have been closed while this sender waited.
    if (const CpStatus_tv rc = check_port(ptsPortV)) {
        *pulBufferSizeV = 0;
        return rc;
    }
    const uint32_t count = *pulBufferSizeV;
    uint32_t written = 0;
    CpStatus_tv status = eCP_ERR_NONE;
    for (; written < count; ++written) {
        const CpCanMsg_ts& msg = ptsBufferV[written];
        const can_frame frame = to_socket_frame(msg);
        if (ch.socket.write(frame) != static_cast<ssize_t>(sizeof frame)) {
            status = eCP_ERR_TRM_FULL;
            break;
        }
        ch.aulCanTrmCountS.fetch_add(1, std::memory_order_relaxed);
        CpPrintMessage(ch, ptsPortV->slPhyIf, msg);
        CpSocketCheckBuffer(ch, msg, eCP_BUFFER_DIR_TRM);
    }
    *pulBufferSizeV = written;
    return status;
}

CpStatus_tv CpMsgWrite(CpPort_ts* ptsPortV, const CpCanMsg_ts* ptsBufferV, uint32_t* pulBufferSizeV)
{
    if (ptsPortV == nullptr || ptsBufferV == nullptr || pulBufferSizeV == nullptr)
        return eCP_ERR_PARAM;
    return eCP_ERR_NONE;
}

CpStatus_tv CpCoreFifoConfig(CpPort_ts* ptsPortV, uint8_t ubBufferIdxV, CpFifo_ts* ptsFifoV)
{
    if (const CpStatus_tv rc = check_buffer(ptsPortV, ubBufferIdxV, nullptr))
        return rc;
    if (ptsFifoV == nullptr)
        return eCP_ERR_PARAM;
    Channel& ch = channel_of(ptsPortV);
    const std::lock_guard lock(ch.bufferLock);
    ch.aptsCanFifoS[ubBufferIdxV] = ptsFifoV;
    return eCP_ERR_NONE;
}

CpStatus_tv CpCoreFifoRelease(CpPort_ts* ptsPortV, uint8_t ubBufferIdxV)
{
    if (const CpStatus_tv rc = check_buffer(ptsPortV, ubBufferIdxV, nullptr))
        return rc;
    Channel& ch = channel_of(ptsPortV);
    const std::lock_guard lock(ch.bufferLock);
    ch.aptsCanFifoS[ubBufferIdxV] = nullptr;
    return eCP_ERR_NONE;
}

CpStatus_tv CpCoreFifoWrite(CpPort_ts* ptsPortV, uint8_t ubBufferIdxV, const CpCanMsg_ts* ptsBufferV,
                            uint32_t* pulBufferSizeV)
{
    if (const CpStatus_tv rc = check_buffer(ptsPortV, ubBufferIdxV, nullptr))
        return rc;
    return CpMsgWrite(ptsPortV, ptsBufferV, pulBufferSizeV);
}

CpStatus_tv CpSetDebugLevel(uint8_t ubChannelV, uint8_t ubLevelV)
{
    if (ubChannelV >= CP_CHANNEL_MAX)
        return eCP_ERR_PARAM;
    Channel& ch = channels[ubChannelV];
    if (ubLevelV > eCP_DEBUG_CALLS)
        ubLevelV = eCP_DEBUG_CALLS;
    const std::lock_guard lock(ch.debugLock);
    ch.debugLevel = ubLevelV;
    if (ubLevelV == eCP_DEBUG_OFF) {
        const int fd = ch.debugFd.exchange(-1);
        if (fd >= 0)
            ::close(fd);
        return eCP_ERR_NONE;
    }
    if (ch.debugFd.load() < 0) {
        char logical[32];
        std::snprintf(logical, sizeof logical, "/tmp/canpie_%d.log", ubChannelV);
        const int fd = ::open(qv_path(logical).c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        std::printf("Open log file %s: fd = %d\n", logical, fd);
        ch.debugFd = fd;
    }
    const int fd = ch.debugFd.load();
    if (fd >= 0) {
        char line[128];
        const int n = std::snprintf(line, sizeof line, "Set debug level to %d\n", ubLevelV);
        (void)!::write(fd, line, static_cast<size_t>(n));
    }
    return eCP_ERR_NONE;
}
