// The staged shutdown. The thread waits for the start-up to complete (at
// most 4 s, so a signal that arrives during start-up is taken only then),
// then for SIGTERM or SIGINT, and stops the modules in order while the main
// loop reaches its safe point; the red LED shows how far it got. The process
// ends here with status 0.
#include "register/startup_handshake.h"
#include "register/startup_internal.h"

#include "connectivity/can_communication.h"
#include "connectivity/http_file_server.h"
#include "foundation/drivers/board_nodes.h"
#include "foundation/drivers/frame_buffer_backlight.h"
#include "foundation/drivers/keypad_driver.h"
#include "foundation/drivers/usb_watch.h"
#include "foundation/drivers/weights_measures_switch.h"
#include "foundation/log/audit_log.h"
#include "foundation/log/message_log.h"
#include "foundation/system/transfer_library.h"
#include "link/services/board_link_thread.h"
#include "link/services/port_services.h"
#include "platform/root_prefix.h"
#include "platform/sysfs_attribute.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <curl/curl.h>
#include <unistd.h>

namespace {

constexpr long kStartupWaitMs = 4000;
constexpr long kMainLoopSafeWaitMs = 3000;
constexpr long kDatabaseStopWaitMs = 2000;
constexpr uint16_t kShutdownPortDelay = 10;

constexpr const char* kRedLed = BoardNodes::kRedLed;
constexpr const char* kMaxBrightnessFile = BoardNodes::kBacklightMaxBrightness;
constexpr const char* kBrightnessFile = BoardNodes::kBacklightBrightness;

// The red LED's brightness attribute, open for the whole shutdown.
class RedLed {
public:
    RedLed()
        : attribute_(kRedLed)
    {
        if (!attribute_.is_open())
            std::printf("Error: Could not open %s\n\r", kRedLed);
    }

    void show(const char* value) { (void)attribute_.rewrite(value); }
    void close() { attribute_.close(); }

private:
    SysfsAttribute attribute_;
};

// The driver's backlight call ends the program when a backlight file is
// missing; in the middle of a shutdown that would cut the saving of the
// records short, so a missing file is reported and the step skipped.
void backlight_off()
{
    if (::access(qv_path(kMaxBrightnessFile).c_str(), R_OK) != 0) {
        std::printf("Could not open %s\n", kMaxBrightnessFile);
        return;
    }
    if (::access(qv_path(kBrightnessFile).c_str(), W_OK) != 0) {
        std::printf("Could not open %s\n", kBrightnessFile);
        return;
    }
    lcd_backlight_brightness(0);
}

int wait_for_shutdown_signal()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    for (;;) {
        siginfo_t info{};
        const int signal = sigwaitinfo(&set, &info);
        if (signal > 0)
            return signal;
        message_log_add_debug_printf(__FILE__, __LINE__, __func__, "sigwaitinfo() returned error %d", errno);
    }
}

}  // namespace

void* ShutdownThread(void*)
{
    if (qv_event_timed_wait(&KD7000StateEvent, KD7000_STARTUP_COMPLETE, QV_EVENT_WAIT_ANY, kStartupWaitMs) == 0)
        message_log_add_debug_printf(__FILE__, __LINE__, __func__, "Event KD7000StartupComplete timed out.");

    const int signal = wait_for_shutdown_signal();
    message_log_add_system_printf("SIGNAL %d", signal);
    qv_event_setbits(&KD7000StateEvent, KD7000_SHUTDOWN_REQUESTED);
    message_log_add_debug_printf(__FILE__, __LINE__, __func__, "Starting KD7000 Shutdown.");
    std::printf("\nStarting KD7000 Shutdown...\n");
    DisplayActiveThreads();

    RedLed led;
    led.show("255");
    backlight_off();

    (void)qv_event_timed_wait(&KD7000StateEvent, KD7000_MAIN_LOOP_SAFE, QV_EVENT_WAIT_ANY, kMainLoopSafeWaitMs);

    (void)http_shutdown();
    SerialPortShutdownDelay = kShutdownPortDelay;
    ShutdownCANCommunication();
    led.show("205");

    ShutdownServices();
    (void)wm_switch_shutdown();
    led.show("155");

    audit_log_shutdown();
    dp_log_shutdown();
    water_log_shutdown();
    smart_log_shutdown();
    led.show("105");

    keypad_shutdown();
    if (runSolo) {
        LCDBacklight(0);
        WriteFrameBufferBlank("1");
    }
    led.show("55");

    (void)ShutdownQVP02IOThread();
    message_log_add_debug_printf(__FILE__, __LINE__, __func__, "KD7000 Shutdown Complete.");
    message_log_shutdown();
    std::printf("KD7000 Shutdown Complete.\n");
    DisplayActiveThreads();

    if (curlRC == 0)
        curl_global_cleanup();
    led.show("0");
    led.close();

    os_notifications_shutdown();

    qv_event_setbits(&KD7000StateEvent, KD7000_SHUTDOWN_THREAD_DONE);
    (void)qv_event_timed_wait(&KD7000StateEvent, KD7000_DATABASE_STOPPED, QV_EVENT_WAIT_ANY, kDatabaseStopWaitMs);

    // The main loop and other threads are still alive: static destructors
    // must not run under them, so the process ends without them. The logs
    // write through at every line; only the console needs a flush.
    std::fflush(stdout);
    _exit(0);
}
