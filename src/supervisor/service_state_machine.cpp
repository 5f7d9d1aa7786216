/*
 * Runs one step of the supervisor per call and picks the next state from the power-good input, the
 * watchdog credit and the stop request. The shared `state` selects the step in
 * service_state_machine(), and the steps write the state that follows; a step cut short by a stop
 * may leave it as it was. WatchdogError carries the reason for a shutdown from the running step to
 * the securing step. The application list has to be set before the startup step, which otherwise
 * finds nothing to start.
 */
#include "supervisor/service_state_machine.h"

#include "foundation/drivers/board_nodes.h"
#include "foundation/os/ticks.h"
#include "foundation/os/watchdog_credit.h"
#include "platform/sysfs_attribute.h"
#include "supervisor/power_good_input.h"
#include "supervisor/ram_disk.h"
#include "supervisor/stop_request.h"
#include "supervisor/supervisor_notify.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <sys/wait.h>

namespace {

enum_state state = STATE_APPLICATION_STOPPED_CHECK_POWER_GOOD_STATE;
bool WatchdogError = false;
ApplicationList g_applications;

constexpr const char* kBlank = BoardNodes::kFrameBufferBlank;
constexpr int kWindowMs = 5000;
constexpr uint32_t kCreditPerWindow = 5000;
constexpr uint32_t kStartCredit = 5000;
constexpr int kRunningGraceMs = 2000;
constexpr int kPollErrorPauseMs = 1000;

void report_read_error() { notifyf("STATUS=Error: read() returned an error.\nERRNO=%i", errno); }

// A failed read ends the process here, so callers need no error path. The exit status tells which
// step was reading: 8 the first check, 10 running, 12 waiting for power, 13 the start delay.
char read_input_or_exit(int status)
{
    char value = 0;
    if (!power_good_read(&value)) {
        report_read_error();
        std::exit(status);
    }
    return value;
}

// Waits for an edge for up to timeout_ms (-1: for ever). While systemd asks
// for keep-alives the wait wakes often enough to send them, and sends one on
// every wake, without shortening the time-out itself.
PowerGoodWake wait_for_edge(int timeout_ms)
{
    const unsigned start = qv_ticks_get_msec();
    for (;;) {
        int slice = -1;
        if (timeout_ms >= 0) {
            const unsigned elapsed = qv_ticks_elapsed_msec(start);
            if (elapsed >= static_cast<unsigned>(timeout_ms))
                return PowerGoodWake::Timeout;
            // elapsed is below timeout_ms here, so the slice is at least 1 and cannot become -1,
            // which would wait without end.
            slice = timeout_ms - static_cast<int>(elapsed);
        }
        const int keepaliveMs = keepalive_interval_ms();
        // With a window of 5000 ms and a keep-alive interval of 2000 ms the slices are 2000, 2000
        // and about 1000. The caller sees one Timeout, after the full 5000.
        if (keepaliveMs > 0 && (slice < 0 || slice > keepaliveMs))
            slice = keepaliveMs;
        const PowerGoodWake wake = power_good_wait(slice, stop_request_fd());
        keepalive();
        if (wake != PowerGoodWake::Timeout)
            return wake;
    }
}

// After a wake that was not a time-out: takes the edge's byte (which clears
// the notification), or reports a failed poll and pauses so that a poll()
// that keeps failing does not spin. False when a stop arrived in the pause.
bool take_edge(PowerGoodWake wake)
{
    if (wake == PowerGoodWake::Edge) {
        char value = 0;
        // A failed read is reported but still counts as an edge: both callers read the input again
        // through read_input_or_exit(), which ends the supervisor if the failure lasts.
        if (!power_good_read(&value))
            report_read_error();
        return true;
    }
    notifyf("STATUS=Error: poll() returned an error.\nERRNO=%i", errno);
    return sleep_unless_stopped(kPollErrorPauseMs);
}

void set_display_signals(bool on)
{
    // Switching on goes ahead without a display; switching off is worth a word.
    if (sysfs_write(kBlank, on ? "0" : "1") == SysfsResult::NotOpened && !on)
        notifyf("STATUS=Error: Could not open %s\nERRNO=%i", kBlank, errno);
}

// A missing credit file reads as 5000 and is left missing by the update, so
// it never leads to a time-out.
void lower_credit() { (void)WDTupdate(kCreditPerWindow); }

void run_reporting_failure(const std::string& command)
{
    const int status = std::system(command.c_str());
    if (status < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        notifyf("STATUS=Error: '%s' returned an error.\n", command.c_str());
}

void step_check_power_good()
{
    if (read_input_or_exit(8) == '0') {
        notify("STATUS=Power Good Signal is Inactive.\n");
        state = STATE_APPLICATION_STOPPED_SECURE_FILESYSTEM;
    } else {
        notify("STATUS=Power Good Signal is Active.\n");
        state = STATE_APPLICATION_STARTUP;
    }
}

void step_startup()
{
    notify("STATUS=Application Startup.\n");
    notify("STATUS=Turn on LCD Power and Data Signals.\n");
    set_display_signals(true);
    notify("STATUS=Turn on LCD backlight.\n");
    lcd_backlight_brightness(100);

    // The watchdog credit lives on the RAM disk, so it is set after the restore. Set earlier, it
    // would be hidden by the mount, and the copy from flash could bring back an old value.
    ramdisk_restore();
    (void)WDTrestart(kStartCredit);

    for (const auto& name : g_applications) {
        // A stop that is already pending starts nothing more; the shutdown
        // that follows still stops what runs and saves the RAM disk.
        if (stop_requested())
            break;
        if (application_instance_count(name) == 0) {
            const std::string command = application_start_command(name);
            notifyf("STATUS=# %s\n\n", command.c_str());
            (void)std::system(command.c_str());
        } else {
            notifyf("STATUS=The %s application is already running!\n", name.c_str());
        }
    }
    notify("STATUS=Application Startup Done.\n");
    state = STATE_APPLICATION_RUNNING_WAIT_FOR_POWER_GOOD_INACTIVE;
}

void step_running()
{
    notify("STATUS=Application Running, Wait for Power Good Signal Inactive.\n");
    // Edges during the grace time are not read, so they stay pending and end the first wait below
    // at once.
    if (!sleep_unless_stopped(kRunningGraceMs))
        return;
    notify("STATUS=Application startup delay ended\n");

    // Every wait is one watchdog window; an edge starts a new one.
    for (;;) {
        const PowerGoodWake wake = wait_for_edge(kWindowMs);
        if (wake == PowerGoodWake::Stop)
            return;
        if (wake == PowerGoodWake::Timeout) {
            // The credit is tested before it is lowered, so the window that uses up the last of it
            // still passes and the next one to time out finds 0. An edge ends its window with
            // neither test nor charge.
            if (WDTread() != 0) {
                lower_credit();
                continue;
            }
            notify("STATUS=\n\rWarning: Watchdog timeout.\n");
            WatchdogError = true;
            state = STATE_APPLICATION_SHUTDOWN;
            return;
        }
        if (!take_edge(wake))
            return;
        notify("STATUS=Power Good signal changed state.\n");
        // take_edge() dropped its byte, so the level is read afresh: a dip that is over by now
        // reads as active and the applications keep running.
        if (read_input_or_exit(10) == '0') {
            notify("STATUS=Power Good signal is Inactive.\n");
            state = STATE_APPLICATION_SHUTDOWN;
            return;
        }
        notify("STATUS=Power Good signal is Active.\n");
    }
}

void step_shutdown()
{
    notify("STATUS=Application Shutdown.\n");
    notify("STATUS=Turn off LCD backlight.\n");
    lcd_backlight_brightness(0);
    notify("STATUS=Turn off LCD Power and Data Signals.\n");
    set_display_signals(false);

    // An application that cannot be stopped has been reported; the RAM disk
    // is saved all the same, or its content is lost with the power.
    (void)shutdown_applications(g_applications);

    notify("STATUS=Sync and Unmount File System.\n");
    (void)ramdisk_save();
    notify("STATUS=Application Shutdown Done.\n");
    state = STATE_APPLICATION_STOPPED_SECURE_FILESYSTEM;
}

void step_secure_filesystem()
{
    notify("STATUS=Application Stopped, Secure File System.\n");
    for (int i = 0; i < 3; ++i)
        run_reporting_failure("sync");
    // drop_caches releases clean pages only, so the syncs have to come first to write the dirty
    // ones out.
    run_reporting_failure("echo 3 > " + shell_path("/proc/sys/vm/drop_caches"));
    notify("STATUS=Secure File System Done.\n");
    // After a watchdog time-out the power may have been good throughout, so waiting for an edge
    // could last for ever. The delay step reads the level itself and can start again without one.
    if (WatchdogError) {
        WatchdogError = false;
        state = STATE_APPLICATION_STOPPED_FILESYSTEM_SECURE_DELAY_BEFORE_APP_STARTUP;
    } else {
        state = STATE_APPLICATION_STOPPED_FILESYSTEM_SECURE_WAIT_FOR_POWER_GOOD_ACTIVE;
    }
}

void step_wait_for_power_good()
{
    notify("STATUS=Application Stopped, File System Secure, Wait for Power Good Active.\n");
    for (;;) {
        // An edge that came during the shutdown or the securing has not been read yet, so it ends
        // this wait at once and a return of power in that time is not missed.
        const PowerGoodWake wake = wait_for_edge(-1);
        if (wake == PowerGoodWake::Stop || !take_edge(wake))
            return;
        notify("STATUS=Power Good signal changed state.\n");
        if (read_input_or_exit(12) == '0') {
            notify("STATUS=Power Good signal is Inactive.\n");
            continue;
        }
        notify("STATUS=Power Good signal is Active.\n");
        state = STATE_APPLICATION_STOPPED_FILESYSTEM_SECURE_DELAY_BEFORE_APP_STARTUP;
        return;
    }
}

void step_delay_before_startup()
{
    notifyf("STATUS=Application Stopped, File System Secure, Delay %d Seconds before Application Startup.\n",
            application_startup_delay_seconds);
    char last = 0;
    for (int second = 0; second < application_startup_delay_seconds; ++second) {
        if (!sleep_unless_stopped(1000))
            return;
        last = read_input_or_exit(13);
        if (last == '0') {
            notify("STATUS=While in Delay, Power Good Signal is Inactive. Abort Application Startup.\n");
            break;
        }
    }
    // last holds the final reading: '1', '1', '1' leads to the startup, while '1', '0' breaks off
    // at the second check and goes back to waiting for an edge.
    state = last == '1' ? STATE_APPLICATION_STARTUP
                        : STATE_APPLICATION_STOPPED_FILESYSTEM_SECURE_WAIT_FOR_POWER_GOOD_ACTIVE;
}

}  // namespace

void service_set_applications(const ApplicationList& names) { g_applications = names; }

enum_state service_state() { return state; }

void service_state_machine()
{
    keepalive();
    switch (state) {
    case STATE_APPLICATION_STOPPED_CHECK_POWER_GOOD_STATE: step_check_power_good(); break;
    case STATE_APPLICATION_STARTUP: step_startup(); break;
    case STATE_APPLICATION_RUNNING_WAIT_FOR_POWER_GOOD_INACTIVE: step_running(); break;
    case STATE_APPLICATION_SHUTDOWN: step_shutdown(); break;
    case STATE_APPLICATION_STOPPED_SECURE_FILESYSTEM: step_secure_filesystem(); break;
    case STATE_APPLICATION_STOPPED_FILESYSTEM_SECURE_WAIT_FOR_POWER_GOOD_ACTIVE: step_wait_for_power_good(); break;
    case STATE_APPLICATION_STOPPED_FILESYSTEM_SECURE_DELAY_BEFORE_APP_STARTUP: step_delay_before_startup(); break;
    }
}

// `interrupted` is the state whose step has just run, not the one it chose. If the running step
// saw the power fail, `state` is already SHUTDOWN but that step has not run; passing it would skip
// the shutdown and leave the RAM disk unsaved. If the delay step chose STARTUP, nothing has been
// started yet and securing is enough.
void service_stop(enum_state interrupted)
{
    notify("STATUS=SIGTERM or SIGKILL Caught.  Starting Sentrel Shutdown.\n");
    if (interrupted == STATE_APPLICATION_STARTUP
        || interrupted == STATE_APPLICATION_RUNNING_WAIT_FOR_POWER_GOOD_INACTIVE) {
        state = STATE_APPLICATION_SHUTDOWN;
        service_state_machine();
    }
    state = STATE_APPLICATION_STOPPED_SECURE_FILESYSTEM;
    service_state_machine();
    power_good_close();
    notify("STOPPING=Sentrel has terminated.\n");
    std::exit(0);
}
