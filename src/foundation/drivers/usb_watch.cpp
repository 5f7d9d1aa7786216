// USB hot-plug watch over inotify on /dev/block.
//
// The thread alternates between one pass of os_watch_run and a 100 ms wait
// for the stop request. A pass waits for events at most 100 ms itself, so the
// thread notices a stop request promptly even when no drive is plugged; the
// status words are single machine words read without a lock by the drive
// operations on the GUI's job threads.
#include "foundation/drivers/usb_watch.h"

#include "foundation/drivers/board_nodes.h"
#include "foundation/log/message_log.h"
#include "foundation/os/event_flags.h"
#include "foundation/os/threads.h"
#include "foundation/os/watchdog_credit.h"
#include "platform/root_prefix.h"
#include "platform/unique_fd.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <poll.h>
#include <sys/inotify.h>

namespace {

constexpr const char* WatchedFolder = BoardNodes::kBlockDevices;
constexpr const char* ProbeSda1 = BoardNodes::kUsbPartitionA;
constexpr const char* ProbeSdb1 = BoardNodes::kUsbPartitionB;

constexpr size_t kEventBufferSize = 32768;
constexpr int kEventWaitMs = 100;
constexpr long kStopWaitMs = 100;
constexpr int kShutdownSteps = 10;
constexpr uint32_t kShutdownWatchdogMs = 5000;

// Bits of OSNotifyShutdownEvent.
constexpr qv_flag_value_t kStopRequest = 1;
constexpr qv_flag_value_t kThreadEnded = 2;

std::atomic<unsigned long> OSNotifyStatus{OS_NOTIFY_STOPPED};
std::atomic<long> USBDiskStatus{USB_DISK_NOT_PROBED};
bool OSNotifyStarted = false;
qv_thread_handle_t OSNotifyThreadTH{};
// Static storage: it stays valid even if a thread that missed its stop
// acknowledgement still looks at it.
qv_event_t OSNotifyShutdownEvent{};

UniqueFd inotify_fd;
int watch_descriptor = -1;
// Only the watch thread reads events; the buffer is aligned for the headers.
alignas(inotify_event) char event_buffer[kEventBufferSize];

bool opens_as_folder(const char* logical, int* error)
{
    DIR* dir = ::opendir(qv_path(logical).c_str());
    if (!dir) {
        *error = errno;
        return false;
    }
    ::closedir(dir);
    return true;
}

long probe_partition()
{
    int error = 0;
    if (opens_as_folder(ProbeSda1, &error))
        return USB_DISK_SDA1;
    if (opens_as_folder(ProbeSdb1, &error))
        return USB_DISK_SDB1;
    return error == ENOENT ? USB_DISK_NONE : USB_DISK_PROBE_FAILED;
}

void* OSNotifyThread(void*)
{
    do {
        (void)os_watch_run();
    } while (qv_event_timed_wait(&OSNotifyShutdownEvent, kStopRequest, QV_EVENT_WAIT_ALL, kStopWaitMs) == 0);
    qv_event_setbits(&OSNotifyShutdownEvent, kThreadEnded);
    return nullptr;
}

}  // namespace

unsigned char os_watch_init()
{
    inotify_fd.reset(::inotify_init1(IN_CLOEXEC));
    if (!inotify_fd)
        return 1;
    watch_descriptor = ::inotify_add_watch(inotify_fd.get(), qv_path(WatchedFolder).c_str(), IN_CREATE | IN_DELETE);
    return watch_descriptor < 0 ? 1 : 0;
}

unsigned char os_watch_run()
{
    if (!inotify_fd || watch_descriptor < 0)
        return 1;
    pollfd p{inotify_fd.get(), POLLIN, 0};
    const int ready = ::poll(&p, 1, kEventWaitMs);
    if (ready == 0)
        return 0;
    if (ready < 0)
        return errno == EINTR ? 0 : 1;
    const ssize_t n = ::read(inotify_fd.get(), event_buffer, sizeof event_buffer);
    if (n < 0)
        return 1;
    // The kernel hands over whole events only; each length is still checked
    // against what was read before the name is looked at.
    size_t pos = 0;
    while (pos + sizeof(inotify_event) <= static_cast<size_t>(n)) {
        const auto* event = reinterpret_cast<const inotify_event*>(event_buffer + pos);
        const size_t size = sizeof(inotify_event) + event->len;
        if (pos + size > static_cast<size_t>(n))
            break;
        pos += size;
        if (event->len == 0 || event->name[0] == '\0')
            continue;
        if ((event->mask & (IN_CREATE | IN_DELETE)) != 0 && (event->mask & IN_ISDIR) == 0)
            USBDiskStatus = probe_partition();
    }
    return 0;
}

unsigned char os_watch_shutdown()
{
    unsigned char rc = 0;
    if (inotify_fd && watch_descriptor >= 0 && ::inotify_rm_watch(inotify_fd.get(), watch_descriptor) != 0)
        rc = 1;
    watch_descriptor = -1;
    inotify_fd.reset();
    return rc;
}

void os_notifications_startup()
{
    if (OSNotifyStarted)
        return;
    if (os_watch_init() != 0)
        message_log_add_system_printf("%s(), Failed to initialize os watch.", __func__);
    qv_event_init(&OSNotifyShutdownEvent);
    if (qv_thread_create(&OSNotifyThreadTH, OSNotifyThread, "OSNotifyThread", 10, 32768, nullptr) != 0) {
        qv_event_setbits(&OSNotifyShutdownEvent, kStopRequest);
        OSNotifyStatus = OS_NOTIFY_STOPPED;
        OSNotifyStarted = false;
        return;
    }
    qv_thread_delay(50);
    OSNotifyStatus = OS_NOTIFY_RUNNING;
    OSNotifyStarted = true;
    message_log_add_system_printf("%s(), Finished starting OSNotify.", __func__);
}

void os_notifications_shutdown()
{
    if (OSNotifyStarted) {
        qv_event_setbits(&OSNotifyShutdownEvent, kStopRequest);
        bool ended = false;
        for (int step = 0; step < kShutdownSteps && !ended; ++step) {
            (void)WDTkick(kShutdownWatchdogMs);
            ended = qv_event_timed_wait(&OSNotifyShutdownEvent, kThreadEnded, QV_EVENT_WAIT_ALL, kStopWaitMs) != 0;
        }
        (void)WDTkick(kShutdownWatchdogMs);
        if (ended)
            qv_event_destroy(&OSNotifyShutdownEvent);
        OSNotifyStatus = OS_NOTIFY_STOPPED;
        OSNotifyStarted = false;
        message_log_add_system_printf("%s(), Finished shutting down OSNotify.", __func__);
        // The descriptor is only closed once the thread no longer reads it.
        if (!ended)
            return;
    }
    (void)os_watch_shutdown();
}

unsigned long GetOSNotifyStatus() { return OSNotifyStatus; }

unsigned char GetUSBDiskStatus(long* val)
{
    if (val)
        *val = USBDiskStatus;
    return 0;
}

void SetOSNotifyStatus(unsigned long val) { OSNotifyStatus = val; }

unsigned char SetUSBDiskStatus(long val)
{
    USBDiskStatus = val;
    return 0;
}
