// Retrying wrappers: a request sent once more after a first time-out, a
// queued answer waited for with checks, an earlier pending request waited
// out first. The port lock is held across all of it, so other threads'
// requests on the same handle wait for the whole wrapper.
#include "link/protocol/request_internal.h"

#include <functional>

using namespace qvp02;

namespace {

uint8_t must(uint16_t ix, uint8_t device, const std::function<uint8_t()>& builder, DelayFunction EntryDelay,
             DelayFunction ExitDelay)
{
    if (!handle_exists(ix))
        return QVP_RC_NO_HANDLE;
    PortGuard port(ix);
    if (!port.handle())
        return QVP_RC_NO_HANDLE;
    bool entryCalled = false;
    uint8_t rc = QVP_OK;
    bool restart = true;
    while (restart) {
        restart = false;
        bool timedOut = false;
        for (;;) {
            rc = builder();
            if (rc == QVP02_RC_PENDING)
                rc = QVP02_RC_QUEUED;
            if (rc == QVP_RC_NO_ANSWER) {
                if (timedOut)
                    break;
                timedOut = true;
                continue;
            }
            break;
        }
        if (rc == QVP02_RC_QUEUED) {
            if (EntryDelay && !entryCalled) {
                EntryDelay();
                entryCalled = true;
            }
            rc = QVPWaitForQueuedRequest(ix, device);
        }
        restart = rc == QVP02_RC_NOTHING_PENDING;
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
        hQVP02ix, device, [&] { return QVP02GetField(hQVP02ix, device, fieldNum, fieldData, devStatus, 0); },
        EntryDelay, ExitDelay);
}

uint8_t QVP02MustSetField(uint16_t hQVP02ix, uint8_t device, uint16_t fieldNum, const void* fieldData,
                          uint8_t* devStatus, DelayFunction EntryDelay, DelayFunction ExitDelay)
{
    return must(
        hQVP02ix, device, [&] { return QVP02SetField(hQVP02ix, device, fieldNum, fieldData, devStatus, 0); },
        EntryDelay, ExitDelay);
}
