// The watchdog thread of the boot-time installation: while the main thread
// installs, this thread keeps the watchdog credit up, keeps the I/O-board
// link active and adds a progress dot to the boot text every second.
#include "register/startup_handshake.h"

#include "fields/access/field_access.h"
#include "fields/field_numbers.h"
#include "foundation/os/threads.h"
#include "foundation/os/ticks.h"
#include "foundation/os/watchdog_credit.h"
#include "gui/bridge/gui_main_loop.h"
#include "link/protocol/board_link_requests.h"
#include "link/services/board_polling.h"

#include <atomic>

std::atomic<bool> DisplayProgress{false};

namespace {

constexpr qv_flag_value_t kStopRequest = 0x80000000;
constexpr qv_flag_value_t kStopAcknowledge = 0x40000000;
constexpr uint32_t kCreditMs = 5000;
constexpr uint8_t kDamagedRecord = 50;
constexpr uint8_t kPollThreadRunning = 200;

qv_event_t WDTevent;
qv_thread_handle_t WDTThreadTH;

void* WDTThread(void*)
{
    FieldStorage value{};
    uint8_t rc = GetFieldValue(QVRF_IOBoardNode, &value, false);
    const uint8_t node = value._Byte;
    const bool nodeGood = rc == 0 || rc == kDamagedRecord;
    bool pollGood = false;
    if (nodeGood) {
        rc = StartPollIOBoardsThread();
        pollGood = rc == 0 || rc == kPollThreadRunning;
    }
    while (qv_event_timed_wait(&WDTevent, kStopRequest, QV_EVENT_WAIT_ANY, 1000) == 0) {
        (void)WDTkick(kCreditMs);
        if (nodeGood && pollGood) {
            uint8_t pid = 0;
            char name[33] = {};
            (void)QVPIOGetProductInformation(QVP02IOmh, node, &pid, name);
        }
        if (DisplayProgress.load()) {
            (void)ew_show(".");
            for (int i = 0; i < 3; ++i)
                (void)EwProcessWithoutKeys();
        }
    }
    (void)WDTkick(kCreditMs);
    qv_event_setbits(&WDTevent, kStopAcknowledge);
    return nullptr;
}

}  // namespace

int StartWDTThread()
{
    qv_event_init(&WDTevent);
    const int rc = qv_thread_create(&WDTThreadTH, WDTThread, "WDTThread", 10, 32768, nullptr);
    if (rc != 0) {
        qv_event_destroy(&WDTevent);
        return rc;
    }
    qv_ticks_delay_msec(100);
    return 0;
}

int StopWDTThread()
{
    qv_event_setbits(&WDTevent, kStopRequest);
    bool acknowledged = false;
    for (int i = 0; i < 10 && !acknowledged; ++i) {
        (void)WDTkick(kCreditMs);
        acknowledged = qv_event_timed_wait(&WDTevent, kStopAcknowledge, QV_EVENT_WAIT_ANY, 100) != 0;
    }
    if (!acknowledged)
        (void)WDTkick(kCreditMs);
    // The event is not destroyed: the thread may still be inside its last
    // qv_event_setbits, or may not have answered at all, and must not find it
    // freed under it. The installation runs at most once per process.
    return acknowledged ? 0 : 1;
}
