/*
 * Defines the globals and hooks that the CAN stack otherwise gets from its manager, and keeps what
 * the hooks are handed. can_stack_start opens the port and installs the two callbacks; received
 * buffers then pass through receive_callback to the manager's dispatcher, while CosMgrProcessRxMsg
 * decodes and stores frames. The getters return copies taken under the same mutex, so a test may
 * read while frames arrive. Neither start nor stop clears the records or the identifier check's
 * answer: they carry over to the next start in the process.
 */
#include "tests/connectivity/can/can_stack_harness.h"

#include "connectivity/can/can_manager.h"
#include "connectivity/can/canopen_slave.h"
#include "connectivity/can/sdo_server.h"
#include "connectivity/can/vehicle_messages.h"

#include <atomic>
#include <deque>
#include <mutex>

// The manager's data, owned here in the manager's place.
CpPort_ts tsCanPortG = {-1, 0, 0};
uint8_t ubCosMgrStatusG = eCOS_MGR_INIT;
uint8_t ubCosMgrNodeAddressG = 0;
uint8_t ubCosMgrBitRateG = 0;
uint16_t uwCosMgrConfigG = 0;

namespace {

constexpr size_t kKeptFrames = 1024;

std::mutex lock;
std::deque<CpCanMsg_ts> hookFrames;
// Not capped like the list: after 3000 frames it reads 3000 while hookFrames holds the last 1024.
std::atomic<unsigned long> hookCount{0};
std::deque<uint8_t> dispatched;
std::deque<uint8_t> transmitted;
std::atomic<bool> idCheckAllows{true};
std::vector<uint32_t> idChecks;

// Keeps the latest kKeptFrames entries: a benchmark sends millions.
template <typename T>
void keep(std::deque<T>& list, const T& entry)
{
    if (list.size() == kKeptFrames)
        list.pop_front();
    list.push_back(entry);
}

// Records the buffer, then dispatches as the manager does.
uint8_t receive_callback(CpCanMsg_ts* ptsCanMsgV, uint8_t ubBufferIdxV)
{
    {
        // The guard ends before the dispatch: the mutex is not recursive, so a hook here that
        // records during the dispatch would deadlock on it.
        const std::lock_guard guard(lock);
        keep(dispatched, ubBufferIdxV);
    }
    return CosMgrCanRcvHandler(ptsCanMsgV, ubBufferIdxV);
}

uint8_t transmit_callback(CpCanMsg_ts* ptsCanMsgV, uint8_t ubBufferIdxV)
{
    (void)ptsCanMsgV;
    const std::lock_guard guard(lock);
    keep(transmitted, ubBufferIdxV);
    return 0;
}

}  // namespace

void CosMgrProcessRxMsg(const CpCanMsg_ts* ptsCanMsgV)
{
    // As the manager's hook begins: the frame through the message codec.
    (void)CAN_Tessan_Kolvex_Receive(&CAN_Tessan_Kolvex_rx, ptsCanMsgV->tuMsgData.aubByte, ptsCanMsgV->ulIdentifier,
                                    ptsCanMsgV->ubMsgDLC);
    hookCount.fetch_add(1);
    const std::lock_guard guard(lock);
    keep(hookFrames, *ptsCanMsgV);
}

uint8_t CosMgrIdCheck(uint32_t ulIdentifierV)
{
    const std::lock_guard guard(lock);
    idChecks.push_back(ulIdentifierV);
    return idCheckAllows.load() ? 1 : 0;
}

uint8_t CosMgrCanErrHandler(CpState_ts* ptsErrV)
{
    (void)ptsErrV;
    return 0;
}

namespace qvtest {

uint8_t can_stack_start(uint8_t nodeId, bool receiveThread)
{
    ubCosMgrNodeAddressG = nodeId;
    ubCosMgrBitRateG = eCP_BITRATE_500K;
    ubCosMgrStatusG = eCOS_MGR_INIT;
    CosLedInit();
    // On failure only the settings and the LED have been set up; no service or callback is in
    // place.
    const uint8_t rc = CpCoreDriverInit(1, &tsCanPortG, 0);
    if (rc != eCP_ERR_NONE)
        return rc;
    (void)CosSyncInit();
    CosEmcyInit();
    (void)CosSdoInit(nodeId);
    (void)CosPdoInit();
    (void)CpCoreIntFunctions(&tsCanPortG, receive_callback, transmit_callback, nullptr);
    // The callbacks are in place before the thread starts, so its first frame is recorded too.
    if (receiveThread)
        (void)CpCoreCanMode(&tsCanPortG, eCP_MODE_START);
    (void)CosNmtInit();
    return eCP_ERR_NONE;
}

// Undoes the start backwards: reception ends before the callbacks go, and the port is released
// last.
void can_stack_stop()
{
    (void)CpCoreCanMode(&tsCanPortG, eCP_MODE_STOP);
    (void)CpCoreIntFunctions(&tsCanPortG, nullptr, nullptr, nullptr);
    (void)CpCoreDriverRelease(&tsCanPortG);
    ubCosMgrStatusG = eCOS_MGR_STOP;
}

std::vector<CpCanMsg_ts> hook_frames()
{
    const std::lock_guard guard(lock);
    return {hookFrames.begin(), hookFrames.end()};
}

unsigned long hook_count() { return hookCount.load(); }

std::vector<uint8_t> dispatched_buffers()
{
    const std::lock_guard guard(lock);
    return {dispatched.begin(), dispatched.end()};
}

std::vector<uint8_t> transmitted_buffers()
{
    const std::lock_guard guard(lock);
    return {transmitted.begin(), transmitted.end()};
}

void set_id_check(bool allow) { idCheckAllows = allow; }

std::vector<uint32_t> id_checks()
{
    const std::lock_guard guard(lock);
    return idChecks;
}

}  // namespace qvtest
