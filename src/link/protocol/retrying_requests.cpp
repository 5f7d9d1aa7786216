// Retrying wrappers: a request sent once more after a first time-out, a
// queued answer waited for with checks, an earlier pending request waited
// out first. The port lock is held across all of it, so other threads'
// requests on the same handle wait for the whole wrapper.
//
// A device still busy with an earlier request (92) has not taken this one:
// the wrapper waits for the earlier answer, which belongs to the earlier
// caller, and then sends its own request. Returning the earlier request's
// result would report a request that never went out as done.
//
// A parameter record that gets no answer for one of its blocks is sent again
// whole, from block 0: the board completes a record only from a run of its
// blocks in order, so a resent tail alone would not make it whole.
#include "link/protocol/delivery_requests.h"
#include "link/protocol/network_requests.h"
#include "link/protocol/request_internal.h"

#include <functional>

using namespace qvp02;

namespace {

// The builder is handed the entry step, for a request that awaits a queued
// part of itself (a block of a record) before it returns.
uint8_t must(uint16_t ix, uint8_t device, const std::function<uint8_t(const QueuedHook&)>& builder,
             DelayFunction EntryDelay, DelayFunction ExitDelay)
{
    if (!handle_exists(ix))
        return QVP_RC_NO_HANDLE;
    PortGuard port(ix);
    if (!port.handle())
        return QVP_RC_NO_HANDLE;
    bool entryCalled = false;
    const QueuedHook enter = [&] {
        if (EntryDelay && !entryCalled) {
            EntryDelay();
            entryCalled = true;
        }
    };
    // A device that reports an earlier request pending again and again is
    // given up on with 92 rather than waited for without end.
    constexpr unsigned kMaxEarlierWaits = 3;
    unsigned earlierWaits = 0;
    uint8_t rc = QVP_OK;
    bool restart = true;
    while (restart) {
        restart = false;
        bool timedOut = false;
        for (;;) {
            rc = builder(enter);
            if (rc == QVP_RC_NO_ANSWER) {
                if (timedOut)
                    break;
                timedOut = true;
                continue;
            }
            break;
        }
        const bool earlier = rc == QVP02_RC_PENDING;
        if (earlier && ++earlierWaits > kMaxEarlierWaits)
            break;
        if (rc == QVP02_RC_QUEUED || earlier) {
            enter();
            rc = QVPWaitForQueuedRequest(ix, device);
        }
        // After an earlier request's answer (whatever it was) this one is
        // still to be sent; a device that stopped answering is not asked
        // again.
        restart = rc == QVP02_RC_NOTHING_PENDING || (earlier && rc != QVP_RC_NO_ANSWER);
    }
    if (entryCalled && ExitDelay)
        ExitDelay();
    return rc;
}

}  // namespace

uint8_t QVP02MustGetField(uint16_t hQVP02ix, uint8_t device, uint16_t fieldNum, void* fieldData, uint8_t* devStatus,
                          DelayFunction EntryDelay, DelayFunction ExitDelay)
{
    return must(
        hQVP02ix, device,
        [&](const QueuedHook&) { return QVP02GetField(hQVP02ix, device, fieldNum, fieldData, devStatus, 0); },
        EntryDelay, ExitDelay);
}

uint8_t QVP02MustSetField(uint16_t hQVP02ix, uint8_t device, uint16_t fieldNum, const void* fieldData,
                          uint8_t* devStatus, DelayFunction EntryDelay, DelayFunction ExitDelay)
{
    return must(
        hQVP02ix, device,
        [&](const QueuedHook&) { return QVP02SetField(hQVP02ix, device, fieldNum, fieldData, devStatus, 0); },
        EntryDelay, ExitDelay);
}

uint8_t QVP02MustGetDeliveryValues(uint16_t hQVP02ix, uint8_t device, uint32_t registerState, QVRDeliveryValues* DVptr,
                                   DelayFunction EntryDelay, DelayFunction ExitDelay)
{
    return must(
        hQVP02ix, device,
        [&](const QueuedHook&) { return QVP02GetDeliveryValues(hQVP02ix, device, registerState, DVptr, 0); },
        EntryDelay, ExitDelay);
}

uint8_t QVP02MustSetDeliveryParams(uint16_t hQVP02ix, uint8_t device, const QVRDeliveryParams* DPptr,
                                   DelayFunction EntryDelay, DelayFunction ExitDelay)
{
    return must(
        hQVP02ix, device,
        [&](const QueuedHook& queued) {
            return block_transfer(hQVP02ix, device, kSetDeliveryParams, DPptr, sizeof *DPptr, 0, queued);
        },
        EntryDelay, ExitDelay);
}

uint8_t QVP02MustSetDigitalOutputs(uint16_t hQVP02ix, uint8_t device, uint32_t dOutMask, uint32_t dOutSetting,
                                   DelayFunction EntryDelay, DelayFunction ExitDelay)
{
    return must(
        hQVP02ix, device,
        [&](const QueuedHook&) { return QVP02SetDigitalOutputs(hQVP02ix, device, dOutMask, dOutSetting, 0); },
        EntryDelay, ExitDelay);
}

uint8_t QVP02MustGetCalibrationParams(uint16_t hQVP02ix, uint8_t device, QVRCalibrationParams* CPptr,
                                      DelayFunction EntryDelay, DelayFunction ExitDelay)
{
    return must(
        hQVP02ix, device, [&](const QueuedHook&) { return QVP02GetCalibrationParams(hQVP02ix, device, CPptr, 0); },
        EntryDelay, ExitDelay);
}

uint8_t QVP02MustSetCalibrationParams(uint16_t hQVP02ix, uint8_t device, const QVRCalibrationParams* CPptr,
                                      DelayFunction EntryDelay, DelayFunction ExitDelay)
{
    return must(
        hQVP02ix, device, [&](const QueuedHook&) { return QVP02SetCalibrationParams(hQVP02ix, device, CPptr, 0); },
        EntryDelay, ExitDelay);
}

uint8_t QVP02MustGetDeliveryPresets(uint16_t hQVP02ix, uint8_t device, QVRDeliveryPresets* DPptr,
                                    DelayFunction EntryDelay, DelayFunction ExitDelay)
{
    return must(
        hQVP02ix, device, [&](const QueuedHook&) { return QVP02GetDeliveryPresets(hQVP02ix, device, DPptr, 0); },
        EntryDelay, ExitDelay);
}

uint8_t QVP02MustGetVCF(uint16_t hQVP02ix, uint8_t device, const QVRVCFParams* VCFPptr, double* VCF,
                        DelayFunction EntryDelay, DelayFunction ExitDelay)
{
    return must(
        hQVP02ix, device, [&](const QueuedHook&) { return QVP02GetVCF(hQVP02ix, device, VCFPptr, VCF, 0); }, EntryDelay,
        ExitDelay);
}

uint8_t QVP02MustSetValveCtrlParams(uint16_t hQVP02ix, uint8_t device, const QVRDigitalValveParams* VPptr,
                                    DelayFunction EntryDelay, DelayFunction ExitDelay)
{
    return must(
        hQVP02ix, device,
        [&](const QueuedHook& queued) {
            return block_transfer(hQVP02ix, device, kSetValveCtrlParams, VPptr, sizeof *VPptr, 0, queued);
        },
        EntryDelay, ExitDelay);
}

uint8_t QVP02MustGetSondrixValues(uint16_t hQVP02ix, uint8_t device, uint32_t registerState, QVRSondrixValues* SVptr,
                                  DelayFunction EntryDelay, DelayFunction ExitDelay)
{
    return must(
        hQVP02ix, device,
        [&](const QueuedHook&) { return QVP02GetSondrixValues(hQVP02ix, device, registerState, SVptr, 0); }, EntryDelay,
        ExitDelay);
}

uint8_t QVP02MustSetSondrixParams(uint16_t hQVP02ix, uint8_t device, const QVRSondrixParams* SPptr,
                                  DelayFunction EntryDelay, DelayFunction ExitDelay)
{
    return must(
        hQVP02ix, device,
        [&](const QueuedHook& queued) {
            return block_transfer(hQVP02ix, device, kSetSondrixParams, SPptr, sizeof *SPptr, 0, queued);
        },
        EntryDelay, ExitDelay);
}

uint8_t QVP02MustSetDOUTOscillateTime(uint16_t hQVP02ix, uint8_t device, QVRlist dOut, int16_t oTime,
                                      DelayFunction EntryDelay, DelayFunction ExitDelay)
{
    return must(
        hQVP02ix, device,
        [&](const QueuedHook&) { return QVP02SetDOUTOscillateTime(hQVP02ix, device, dOut, oTime, 0); }, EntryDelay,
        ExitDelay);
}

uint8_t QVP02KxMustGetSlaveStatus(uint16_t hQVP02ix, uint8_t device, uint8_t prnStatus, uint32_t* status,
                                  DelayFunction EntryDelay, DelayFunction ExitDelay)
{
    return must(
        hQVP02ix, device,
        [&](const QueuedHook&) { return QVP02KxGetSlaveStatus(hQVP02ix, device, prnStatus, status, 0); }, EntryDelay,
        ExitDelay);
}

uint8_t QVP02KxMustSetSlaveStatus(uint16_t hQVP02ix, uint8_t device, uint8_t prnStatus, uint32_t status,
                                  DelayFunction EntryDelay, DelayFunction ExitDelay)
{
    return must(
        hQVP02ix, device,
        [&](const QueuedHook&) { return QVP02KxSetSlaveStatus(hQVP02ix, device, prnStatus, status, 0); }, EntryDelay,
        ExitDelay);
}

uint8_t QVP02KxMustGetTicketDetails(uint16_t hQVP02ix, uint8_t device, QVRKxTicketDetails* TicketDetail,
                                    DelayFunction EntryDelay, DelayFunction ExitDelay)
{
    return must(
        hQVP02ix, device, [&](const QueuedHook&) { return QVP02KxGetTicketDetails(hQVP02ix, device, TicketDetail, 0); },
        EntryDelay, ExitDelay);
}
