// Keypad controller driver: a reader thread that checks the controller's
// two-byte frames and a lock-free ring of key events between that thread and
// the one consumer (the main thread's key input, or the factory tests).
//
// Reader thread states:
//   closed    -> open /dev/ttymxc2 and configure it; on failure log, wait
//                10 s (or the stop request) and try again
//   reading   -> poll with a 500 ms time-out; a time-out drops half a frame;
//                a poll or read failure, or a hang-up, closes the port and
//                goes back to closed after 10 s
//   any state -> the stop request closes the port, sets the ended bit and
//                ends the thread
//
// Ring: the reader writes at keyboard_add_idx, the consumer reads at
// keyboard_remove_idx; each index is written by one side only, so no lock is
// needed. One slot stays free: equal indices always mean empty.
//
// The ring holds whole key strokes. The screens act on a key's release, and
// the GUI keeps a key whose release never came as held (it repeats, and a
// later press of it counts as a repeat), so a release must never be lost once
// its press is queued. The reader therefore keeps a slot for the release of
// every press it queued, and when the ring is too full for a press and its
// release, it drops the press and, when it comes, the release with it: a
// burst faster than the GUI takes keys loses whole strokes, the newest first,
// and never leaves half of one behind.
#include "foundation/drivers/keypad_driver.h"

#include "foundation/drivers/board_nodes.h"
#include "foundation/drivers/sysfs_file.h"
#include "foundation/log/message_log.h"
#include "foundation/os/event_flags.h"
#include "foundation/os/stopwatch.h"
#include "foundation/os/threads.h"
#include "foundation/os/ticks.h"
#include "foundation/os/watchdog_credit.h"
#include "platform/root_prefix.h"
#include "platform/unique_fd.h"

#include <array>
#include <atomic>
#include <bitset>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr const char* KeypadDevice = BoardNodes::kKeypadSerial;
constexpr const char* KeypadBacklightFile = BoardNodes::kKeypadLed;

constexpr unsigned kRingSize = 64;
constexpr unsigned kReadChunk = 32;
constexpr int kSilenceMs = 500;
constexpr long kReconnectDelayMs = 10000;
constexpr unsigned kHeartbeatTimeoutMs = 1500;
constexpr long kShutdownWaitMs = 1000;
constexpr uint32_t kKeypressWatchdogMs = 5000;

// Bits of KeypadStateEvent.
constexpr qv_flag_value_t kStopRequest = 1;
constexpr qv_flag_value_t kThreadEnded = 2;

// Frame values (see the table in keypad_driver.h).
constexpr uint8_t kLastHeartbeat = 11;
constexpr uint8_t kBootPOR = 12;
constexpr uint8_t kBootBOR = 13;
constexpr uint8_t kBootWDT = 14;
constexpr uint8_t kBootSWE = 15;
constexpr uint8_t kFirstPress = 16;
constexpr uint8_t kLastPress = 127;
constexpr uint8_t kFirstRelease = 143;

// The ring. Events are written before the add index is published (release)
// and read after it is seen (acquire).
std::array<uint8_t, kRingSize> keyboard_buffer{};
std::atomic<unsigned> keyboard_add_idx{0};
std::atomic<unsigned> keyboard_remove_idx{0};

// Reader-side counters: written by the reader thread only.
std::atomic<uint32_t> isr_rx_receive_count{0};
std::atomic<uint32_t> isr_keypad_checksum_errors{0};
std::atomic<uint32_t> isr_keypad_heartbeat_count{0};
std::atomic<uint32_t> isr_keypad_firmware_version{0};
std::atomic<uint32_t> isr_keypad_por_bootup_count{0};
std::atomic<uint32_t> isr_keypad_bor_bootup_count{0};
std::atomic<uint32_t> isr_keypad_wdt_bootup_count{0};
std::atomic<uint32_t> isr_keypad_swe_bootup_count{0};

// Consumer-side copies: touched by the consuming thread only.
unsigned keypad_rx_receive_count = 0;
unsigned keypad_checksum_errors = 0;
unsigned keypad_heartbeat_count = 0;
unsigned keypad_heartbeat_msec = 0;
unsigned keypad_firmware_version = 0;
unsigned keypad_missed_heartbeat_count = 0;
unsigned keypad_por_bootup_count = 0;
unsigned keypad_bor_bootup_count = 0;
unsigned keypad_wdt_bootup_count = 0;
unsigned keypad_swe_bootup_count = 0;

std::atomic<bool> keypad_started{false};
qv_thread_handle_t keypad_thread{};
// Static storage: it stays valid even if a stopped thread still looks at it.
qv_event_t KeypadStateEvent{};

// Restarted by the reader at each press, read by the consumer; a lock keeps
// the two from tearing the time point (presses are rare, bytes are not).
std::mutex keypress_watch_lock;
QVStopWatch keypress_watch;

// The reader's account of the strokes in the ring (reader thread only):
// the keys whose press is queued and whose release is still owed a slot,
// and the keys whose press was dropped, so that their release goes too.
std::bitset<128> release_owed;
std::bitset<128> press_dropped;
unsigned releases_owed = 0;

unsigned ring_free()
{
    const unsigned add = keyboard_add_idx.load(std::memory_order_relaxed);
    const unsigned remove = keyboard_remove_idx.load(std::memory_order_acquire);
    return kRingSize - 1 - (add + kRingSize - remove) % kRingSize;
}

void ring_store(uint8_t event)
{
    const unsigned add = keyboard_add_idx.load(std::memory_order_relaxed);
    keyboard_buffer[add] = event;
    keyboard_add_idx.store((add + 1) % kRingSize, std::memory_order_release);
}

void ring_put_press(uint8_t code)
{
    if (release_owed[code]) {
        // Pressed again before its release came (a release lost on the
        // line): its one release already has its slot.
        if (ring_free() > releases_owed)
            ring_store(code);
        return;
    }
    if (ring_free() < releases_owed + 2) {
        press_dropped.set(code);
        return;
    }
    ring_store(code);
    release_owed.set(code);
    ++releases_owed;
}

void ring_put_release(uint8_t event)
{
    const uint8_t code = event & ~KEYPAD_RELEASE;
    if (press_dropped[code]) {
        press_dropped.reset(code);
        return;
    }
    if (release_owed[code]) {
        release_owed.reset(code);
        --releases_owed;
        ring_store(event);  // its slot was kept
        return;
    }
    // A release whose press came before the driver started: it may take a
    // free slot, but none kept for another release.
    if (ring_free() > releases_owed)
        ring_store(event);
}

int ring_take()
{
    const unsigned remove = keyboard_remove_idx.load(std::memory_order_relaxed);
    if (remove == keyboard_add_idx.load(std::memory_order_acquire))
        return 0;
    const int event = keyboard_buffer[remove];
    keyboard_remove_idx.store((remove + 1) % kRingSize, std::memory_order_release);
    return event;
}

void count(std::atomic<uint32_t>& counter)
{
    counter.store(counter.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

// One complete frame of value v.
void dispatch_frame(uint8_t v)
{
    if (v == 0)
        return;
    if (v <= kLastHeartbeat) {
        isr_keypad_firmware_version.store(v, std::memory_order_relaxed);
        count(isr_keypad_heartbeat_count);
    } else if (v == kBootPOR) {
        count(isr_keypad_por_bootup_count);
    } else if (v == kBootBOR) {
        count(isr_keypad_bor_bootup_count);
    } else if (v == kBootWDT) {
        count(isr_keypad_wdt_bootup_count);
    } else if (v == kBootSWE) {
        count(isr_keypad_swe_bootup_count);
    } else if (v >= kFirstPress && v <= kLastPress) {
        ring_put_press(v);
        std::lock_guard lock(keypress_watch_lock);
        keypress_watch.reset();
    } else if (v >= kFirstRelease) {
        ring_put_release(v);
    }
}

// The frame decoder. A byte that is not the complement of the value before
// it is taken as the value of a new frame, so one bad byte costs one frame.
class FrameDecoder {
public:
    void reset() { expectComplement_ = false; }
    void feed(uint8_t byte)
    {
        if (!expectComplement_) {
            value_ = byte;
            expectComplement_ = true;
        } else if (byte == (value_ ^ 0xFF)) {
            dispatch_frame(value_);
            expectComplement_ = false;
        } else {
            count(isr_keypad_checksum_errors);
            value_ = byte;
        }
    }

private:
    bool expectComplement_ = false;
    uint8_t value_ = 0;
};

bool stop_requested(long waitMs)
{
    if (waitMs <= 0)
        return (qv_event_peek(&KeypadStateEvent) & kStopRequest) != 0;
    return qv_event_timed_wait(&KeypadStateEvent, kStopRequest, QV_EVENT_WAIT_ALL, waitMs) != 0;
}

// 9600 8N1 raw, no flow control. A line that refuses a setting (a
// pseudo-terminal standing in for the port) is traced and used as it is.
void configure_line(int fd)
{
    termios tio{};
    if (tcgetattr(fd, &tio) != 0) {
        (void)message_log_add_debug_printf(__FILE__, __LINE__, __func__, "tcgetattr failed on '%s'. %s", KeypadDevice,
                                           std::strerror(errno));
        return;
    }
    cfmakeraw(&tio);
    tio.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | IXON | IXANY | IXOFF);
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8 | CREAD | CLOCAL;
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    cfsetispeed(&tio, B9600);
    cfsetospeed(&tio, B9600);
    if (tcsetattr(fd, TCSANOW, &tio) != 0)
        (void)message_log_add_debug_printf(__FILE__, __LINE__, __func__, "tcsetattr failed on '%s'. %s", KeypadDevice,
                                           std::strerror(errno));
}

// Opens the port without waiting for a carrier, then makes reads blocking.
UniqueFd open_port()
{
    UniqueFd fd(::open(qv_path(KeypadDevice).c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!fd) {
        (void)message_log_add_error_printf(__FILE__, __LINE__, __func__, "Can't open keypad serial port '%s'. %s",
                                           KeypadDevice, std::strerror(errno));
        return fd;
    }
    configure_line(fd.get());
    const int flags = fcntl(fd.get(), F_GETFL);
    if (flags >= 0)
        (void)fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

// Reads frames until the stop request (true) or until the port fails and
// must be reopened (false). poll stands in for select: it has no limit on
// the descriptor number.
bool read_port(int fd)
{
    FrameDecoder decoder;
    for (;;) {
        if (stop_requested(0))
            return true;
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, kSilenceMs);
        if (ready == 0) {
            decoder.reset();  // a half frame never spans a silence
            continue;
        }
        if (ready < 0) {
            if (errno == EINTR) {
                (void)message_log_add_error_printf(__FILE__, __LINE__, __func__, "Ignoring Interrupted System Call.");
                continue;
            }
            (void)message_log_add_error_printf(__FILE__, __LINE__, __func__,
                                               "Keypad serial port select error. %d %u %s Attempting reconnect.", ready,
                                               static_cast<unsigned>(errno), std::strerror(errno));
            return false;
        }
        uint8_t bytes[kReadChunk];
        const ssize_t n = ::read(fd, bytes, sizeof bytes);
        if (n == 0) {
            (void)message_log_add_error_printf(__FILE__, __LINE__, __func__,
                                               "Keypad serial port returned no data.  Attempting reconnect.");
            return false;
        }
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            // A hung-up line keeps reporting itself readable; reading it
            // again would spin, so it is reopened like a silent one.
            (void)message_log_add_error_printf(__FILE__, __LINE__, __func__,
                                               "Keypad serial port read error. %u %s Attempting reconnect.",
                                               static_cast<unsigned>(errno), std::strerror(errno));
            return false;
        }
        count(isr_rx_receive_count);
        for (ssize_t i = 0; i < n; ++i)
            decoder.feed(bytes[i]);
    }
}

void* keypad_reader(void*)
{
    while (!stop_requested(0)) {
        UniqueFd fd = open_port();
        if (fd && read_port(fd.get()))
            break;
        fd.reset();
        if (stop_requested(kReconnectDelayMs))
            break;
    }
    qv_event_setbits(&KeypadStateEvent, kThreadEnded);
    return nullptr;
}

const char* key_name(int code, char (&single)[2])
{
    static constexpr const char* names[] = {"FN 1", "FN 2", "FN 3",  "FN 4", "FN 5",   "Up",
                                            "Down", "Left", "Right", "Ok",   "Symbol", "Backspace"};
    if (code >= KEYPAD_KEY_FN1 && code <= KEYPAD_KEY_BACKSPACE)
        return names[code - KEYPAD_KEY_FN1];
    single[0] = static_cast<char>(code);
    single[1] = '\0';
    return single;
}

// Copies a boot counter; true when it moved since the last copy.
bool boot_counter_moved(const std::atomic<uint32_t>& isr, unsigned& copy)
{
    const unsigned now = isr.load(std::memory_order_relaxed);
    if (now == copy)
        return false;
    copy = now;
    return true;
}

void reset_state()
{
    keyboard_add_idx = 0;
    keyboard_remove_idx = 0;
    release_owed.reset();
    press_dropped.reset();
    releases_owed = 0;
    for (auto* counter : {&isr_rx_receive_count, &isr_keypad_checksum_errors, &isr_keypad_heartbeat_count,
                          &isr_keypad_firmware_version, &isr_keypad_por_bootup_count, &isr_keypad_bor_bootup_count,
                          &isr_keypad_wdt_bootup_count, &isr_keypad_swe_bootup_count})
        counter->store(0);
    keypad_rx_receive_count = keypad_checksum_errors = keypad_heartbeat_count = 0;
    keypad_firmware_version = keypad_missed_heartbeat_count = 0;
    keypad_por_bootup_count = keypad_bor_bootup_count = keypad_wdt_bootup_count = keypad_swe_bootup_count = 0;
    keypad_heartbeat_msec = qv_ticks_get_msec();
}

}  // namespace

unsigned keypad_start()
{
    if (keypad_started) {
        (void)message_log_add_error_printf(__FILE__, __LINE__, __func__, "keypad driver already started.");
        return 1;
    }
    qv_event_init(&KeypadStateEvent);
    reset_state();
    const int rc = qv_thread_create(&keypad_thread, keypad_reader, "Keypad", 10, 32768, nullptr);
    if (rc != 0) {
        (void)message_log_add_error_printf(__FILE__, __LINE__, __func__, "Can't create the keypad thread. %d", rc);
        qv_event_destroy(&KeypadStateEvent);
        return 1;
    }
    keypad_started = true;
    keypad_backlight_enable();
    message_log_add_system_printf("%s(), Successful.", __func__);
    return 0;
}

void keypad_shutdown()
{
    if (!keypad_started)
        return;
    qv_event_setbits(&KeypadStateEvent, kStopRequest);
    const bool ended = qv_event_timed_wait(&KeypadStateEvent, kThreadEnded, QV_EVENT_WAIT_ALL, kShutdownWaitMs) != 0;
    // A thread that did not acknowledge may still use the event: leave it.
    if (ended)
        qv_event_destroy(&KeypadStateEvent);
    keypad_started = false;
    message_log_add_system_printf("%s(), Successful.", __func__);
}

int keypad_get_keypress()
{
    keypad_rx_receive_count = isr_rx_receive_count.load(std::memory_order_relaxed);

    const unsigned errors = isr_keypad_checksum_errors.load(std::memory_order_relaxed);
    if (errors != keypad_checksum_errors) {
        (void)message_log_add_debug_printf(__FILE__, __LINE__, __func__,
                                           "%d Keypad Communication Checksum Error Detected.",
                                           static_cast<int>(errors - keypad_checksum_errors));
        keypad_checksum_errors = errors;
    }

    const unsigned heartbeats = isr_keypad_heartbeat_count.load(std::memory_order_relaxed);
    if (heartbeats == keypad_heartbeat_count) {
        const unsigned silent = qv_ticks_elapsed_msec(keypad_heartbeat_msec);
        if (keypad_started && silent > kHeartbeatTimeoutMs) {
            (void)message_log_add_error_printf(__FILE__, __LINE__, __func__,
                                               "Error: Missed Keypad Heartbeat (msec: %u).", silent);
            keypad_heartbeat_msec = qv_ticks_get_msec();
            ++keypad_missed_heartbeat_count;
        }
    } else {
        keypad_heartbeat_msec = qv_ticks_get_msec();
        keypad_firmware_version = isr_keypad_firmware_version.load(std::memory_order_relaxed);
        keypad_heartbeat_count = heartbeats;
    }

    if (boot_counter_moved(isr_keypad_por_bootup_count, keypad_por_bootup_count))
        (void)message_log_add_debug_printf(__FILE__, __LINE__, __func__, "Keypad POR Bootup Detected (%u).",
                                           keypad_por_bootup_count);
    if (boot_counter_moved(isr_keypad_bor_bootup_count, keypad_bor_bootup_count))
        (void)message_log_add_debug_printf(__FILE__, __LINE__, __func__, "Keypad BOR Bootup Detected (%u).",
                                           keypad_bor_bootup_count);
    if (boot_counter_moved(isr_keypad_wdt_bootup_count, keypad_wdt_bootup_count))
        (void)message_log_add_debug_printf(__FILE__, __LINE__, __func__, "Keypad WDT Bootup Detected (%u).",
                                           keypad_wdt_bootup_count);
    if (boot_counter_moved(isr_keypad_swe_bootup_count, keypad_swe_bootup_count))
        (void)message_log_add_debug_printf(__FILE__, __LINE__, __func__, "Keypad SWE Bootup Detected (%u).",
                                           keypad_swe_bootup_count);

    const int event = ring_take();
    if (event != 0 && (event & KEYPAD_RELEASE) == 0) {
        char single[2];
        message_log_add_operator_printf("%s(), Key Press %s.", __func__, key_name(event, single));
    }
    return event;
}

int keypad_get_keypress_only()
{
    (void)WDTkick(kKeypressWatchdogMs);
    for (;;) {
        const int event = ring_take();
        if (event == 0 || (event & KEYPAD_RELEASE) == 0)
            return event;
    }
}

bool keypad_kbhit()
{
    return keyboard_remove_idx.load(std::memory_order_relaxed) != keyboard_add_idx.load(std::memory_order_acquire);
}

void keypad_flush_keypresses() { }

double keypad_min_since_press()
{
    std::lock_guard lock(keypress_watch_lock);
    return keypress_watch.elapsedMinutes();
}

void keypad_backlight_enable()
{
    SYSFS_WRITE_OR_PANIC(KeypadBacklightFile, "255");
    message_log_add_system_printf("%s(), Successful.", __func__);
}

void keypad_backlight_disable()
{
    SYSFS_WRITE_OR_PANIC(KeypadBacklightFile, "0");
    message_log_add_system_printf("%s(), Successful.", __func__);
}

unsigned keypad_get_rx_receive_count() { return keypad_rx_receive_count; }
unsigned keypad_get_checksum_errors() { return keypad_checksum_errors; }
unsigned keypad_get_heartbeat_count() { return keypad_heartbeat_count; }
unsigned keypad_get_firmware_version() { return keypad_firmware_version; }
unsigned keypad_get_missed_heartbeat_count() { return keypad_missed_heartbeat_count; }
unsigned keypad_get_por_bootup_count() { return keypad_por_bootup_count; }
unsigned keypad_get_bor_bootup_count() { return keypad_bor_bootup_count; }
unsigned keypad_get_wdt_bootup_count() { return keypad_wdt_bootup_count; }
unsigned keypad_get_swe_bootup_count() { return keypad_swe_bootup_count; }
