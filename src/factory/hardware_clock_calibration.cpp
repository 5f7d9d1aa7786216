// The hardware clock calibration and the real-time-clock screen.
//
// The drift is measured as the change of the time server's offset between
// two readings: Start sets the hardware clock from the server (NTP stopped,
// so nothing corrects the system clock in between) and notes the offset the
// server still sees; Final, more than 300 s later, sets the system clock from
// the hardware clock again and notes the new offset. The difference per day
// goes into /etc/adjtime, written to a temporary name and renamed, so the
// file is either the old one or whole.
//
// Times are 32-bit seconds since 1970, as the calibration state has always
// kept them; a time the clock cannot give in that range counts as a time that
// cannot be read.
#include "factory/hardware_clock_calibration.h"

#include "foundation/drivers/keypad_driver.h"
#include "foundation/drivers/text_console.h"
#include "foundation/os/ticks.h"
#include "platform/root_prefix.h"
#include "platform/unique_fd.h"
#include "platform/wall_clock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <string>

double CalHardwareClockStartOffset = 0.0;
double CalHardwareClockFinalOffset = 0.0;
int32_t CalHardwareClockStartTime = 0;
int32_t CalHardwareClockFinalTime = 0;

namespace factory {

// Each command is judged by its exit status as well as by its text ("a &&
// echo Done"); the time server's answer is judged by its offset.
const std::array<ShellStep, 8> kClockSteps = {{
    {"disable_ntp_service", "Disable NTP Service.\n\r", {{{"systemctl disable ntp 2>&1 && echo Done", "Done"}}}},
    {"stop_ntp_service", "Stop NTP Service.\n\r", {{{"service ntp stop 2>&1 && echo Done", "Done"}}}},
    {"start_ntp_service", "Start NTP Service.\n\r", {{{"service ntp start 2>&1 && echo Done", "Done"}}}},
    {"enable_ntp_service", "Enable NTP Service.\n\r", {{{"systemctl enable ntp 2>&1 && echo Done", "Done"}}}},
    {"update_system_clock_from_npt",
     "Update System Clock from NTP Server.\n\r",
     {{{"ntpdate -b 192.168.1.20 2>&1 && echo Done", "offset"}}}},
    {"update_system_clock_from_hardware_clock_with_no_drift_adjustment",
     "Set System Clock from Hardware Clock (No Drift Adjustment).\n\r",
     {{{"hwclock --noadjfile --utc --hctosys 2>&1 && echo Done", "Done"}}}},
    {"update_system_clock_from_hardware_clock_with_drift_adjustment",
     "Set System Clock from Hardware Clock (With Drift Adjustment).\n\r",
     {{{"hwclock --hctosys 2>&1 && echo Done", "Done"}}}},
    {"update_hardware_clock_from_system_clock",
     "Set Hardware Clock from System Clock.\n\r",
     {{{"hwclock --systohc 2>&1 && echo Done", "Done"}}}},
}};

}  // namespace factory

namespace {

using factory::ClockStep;

constexpr size_t kResponseSize = 256;
constexpr const char* kOffsetWord = "offset";
constexpr const char* kAdjtimeTemporary = "/etc/adjtime.new";
constexpr unsigned kWaitMinutes = factory::kCalibrationWaitSeconds / 60;
constexpr double kSecondsPerDay = 86400.0;

// The real-time-clock screen: the keys of its two entries, its text width,
// its passes of 10 ticks, and how long a refusal stays on screen before
// the screen is drawn again (a key ends it early).
constexpr int kKeyDate = '1';
constexpr int kKeyTime = '2';
constexpr size_t kRtcTextSize = 30;
constexpr int kRtcFieldWidth = static_cast<int>(kRtcTextSize) - 1;
constexpr unsigned kRtcPassTicks = 10;
constexpr unsigned kRefusalShownTicks = 200;

display_layer_struct* console() { return &nlr_display_layer; }

// Row n of the screen: n font heights down.
void go_to_row(unsigned row) { set_cur(console(), 0, static_cast<int>(row * font_y_pixel_length(console()))); }

bool run_step(ClockStep step) { return run_shell_step(factory::kClockSteps[static_cast<size_t>(step)]); }

// The current time as the calibration keeps it; false when the clock gives
// none, or one outside 1970-2038.
bool read_time(int32_t* now)
{
    const time_t t = wall_clock_now();
    if (t <= 0 || t > std::numeric_limits<int32_t>::max())
        return false;
    *now = static_cast<int32_t>(t);
    return true;
}

// Writes /etc/adjtime whole for the drift factor: to a temporary name,
// flushed, then renamed over the old file.
bool write_adjtime(double drift)
{
    char text[512];
    const int length = std::snprintf(text, sizeof text, "%.6lf 0 0.000000\n0\nUTC\n", drift);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof text)
        return false;
    const std::string temporary = qv_path(kAdjtimeTemporary);
    UniqueFd fd(::open(temporary.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!fd)
        return false;
    const bool written = write_all(fd.get(), text, static_cast<size_t>(length)) && ::fsync(fd.get()) == 0;
    if (!fd.close() || !written || ::rename(temporary.c_str(), qv_path(factory::kAdjtimePath).c_str()) != 0) {
        (void)::unlink(temporary.c_str());
        return false;
    }
    return true;
}

// Step 4 of Final: while no more than 300 s have passed since the start,
// shows the remaining time (drawn again only when its text changes) and
// polls every 50 ms for a key, which stops the wait. True when the time
// came; *now is then the time read when the wait ended.
bool wait_for_calibration_time(int32_t* now)
{
    display_layer_struct* layer = console();
    char shown[160] = "";
    for (;;) {
        const long long elapsed = static_cast<long long>(*now) - CalHardwareClockStartTime;
        if (elapsed > factory::kCalibrationWaitSeconds)
            break;
        // A clock moved back makes the remaining time longer than the wait.
        const long long remaining = factory::kCalibrationWaitSeconds - elapsed;
        char text[sizeof shown];
        (void)std::snprintf(text, sizeof text,
                            "\rError: Must wait %u minutes after performing Cal Hardware Clock Start. "
                            "(%02lld:%02lld remaining)",
                            kWaitMinutes, remaining / 60, remaining % 60);
        if (std::strcmp(text, shown) != 0) {
            outstr(layer, text);
            std::memcpy(shown, text, sizeof shown);
        }
        if (keypad_get_keypress_only() != 0) {
            outstr(layer, "\r\n");
            return false;
        }
        qv_ticks_delay_msec(kFactoryPollMs);
        if (!read_time(now)) {
            outstr(layer, "\r\nError: Could not get current time.\n\r");
            return false;
        }
    }
    if (shown[0] != '\0')
        outstr(layer, "\r\n\r\n");
    return true;
}

// Step 5 of Final, after the wait: the final reading, the drift, the new
// adjtime file and NTP started again. `now` is the time the wait ended.
bool take_final_reading(int32_t now)
{
    display_layer_struct* layer = console();
    if (!update_system_clock_from_hardware_clock_with_no_drift_adjustment()
        || !update_system_clock_from_npt(&CalHardwareClockFinalOffset))
        return false;
    CalHardwareClockFinalTime = now;
    const double offsetDifference = CalHardwareClockFinalOffset - CalHardwareClockStartOffset;
    const long epochDifference = static_cast<long>(CalHardwareClockFinalTime) - CalHardwareClockStartTime;
    const double new_hardware_clock_daily_drift_adjustment =
        offsetDifference * kSecondsPerDay / static_cast<double>(epochDifference);
    outstrf(layer, "Hardware Clock Start Offset:      %11.6lf Seconds\n\r", CalHardwareClockStartOffset);
    outstrf(layer, "Hardware Clock Final Offset:      %11.6lf Seconds\n\r", CalHardwareClockFinalOffset);
    outstrf(layer, "Hardware Clock Offset Difference: %11.6lf Seconds\n\r", offsetDifference);
    outstrf(layer, "Hardware Clock Start Epoch:      %ld\n\r", static_cast<long>(CalHardwareClockStartTime));
    outstrf(layer, "Hardware Clock Final Epoch:      %ld\n\r", static_cast<long>(CalHardwareClockFinalTime));
    outstrf(layer, "Hardware Clock Epoch Difference: %ld\n\r", epochDifference);
    outstrf(layer, "\n\rNew Hardware Clock Drift Adjustment Value: %lf.\n\r\n\r",
            new_hardware_clock_daily_drift_adjustment);
    // Offsets far out of range could still make an infinite factor, which
    // no adjtime file may hold.
    if (!std::isfinite(new_hardware_clock_daily_drift_adjustment))
        return false;
    outstr(layer, "Creating a new adjtime file.\n\r\n\r");
    if (!write_adjtime(new_hardware_clock_daily_drift_adjustment)) {
        outstr(layer, "Error: Could not create /etc/adjtime.\n\r");
        return false;
    }
    return update_hardware_clock_from_system_clock() && start_ntp_service() && enable_ntp_service();
}

// Shows a reading's closing line and makes the result pause; a failure
// stays on screen until Backspace. A good Start names the wait.
void close_reading(bool passed, bool start, unsigned* mode)
{
    display_layer_struct* layer = console();
    if (passed && start) {
        outstrf(layer, "\n\rSuccess.  Perform Cal Hardware Clock Final after %u minutes.\n\r", kWaitMinutes);
    } else if (passed) {
        outstr(layer, "\n\rSuccess.\n\r");
    } else {
        outstr(layer, "\n\rFailure.\n\r");
        *mode = TEST_MODE_MENU;
    }
    result_pause(mode);
}

// ---- Real-time-clock screen ----

// Shows an entry's prompt at its row and reads it with the keypad line
// editor; false when the entry holds no number (an empty entry abandons the
// input).
bool read_entry(unsigned row, const char* prompt, unsigned* value)
{
    go_to_row(row);
    outstr(console(), prompt);
    unsigned char entry[kRtcTextSize] = {};
    (void)instr(console(), entry, sizeof entry);
    return std::sscanf(reinterpret_cast<const char*>(entry), "%u", value) == 1;
}

// Shows why an entry was not taken, for a while, under the prompts.
void show_refusal(const char* text)
{
    go_to_row(9);
    outstr(console(), text);
    (void)wait_for_key_press(kRefusalShownTicks);
}

// The entered fields put into the current local time. The daylight-saving
// flag is left to mktime, since the entered time says nothing about it.
struct Entered {
    bool date;  // day, month and year; else hour, minute and second
    unsigned a, b, c;
};

bool fields_in_range(const Entered& e)
{
    if (e.date)  // month, day, year
        return e.a >= 1 && e.a <= 12 && e.b >= 1 && e.b <= 31 && e.c >= 1970 && e.c <= 2037;
    return e.a <= 23 && e.b <= 59 && e.c <= 59;  // hour, minute, second
}

// Converts the entry to a calendar time and sets the clock with it. mktime
// would carry a day 0, a 31st of a short month or an hour that a change to
// summer time skips into other fields: such an entry is refused like any
// other that mktime cannot convert.
void set_clock_from(const Entered& e)
{
    const time_t now = wall_clock_now();
    struct tm local { };
    if (now == static_cast<time_t>(-1) || localtime_r(&now, &local) == nullptr) {
        show_refusal("    Get current_time() failed.\n\r");
        return;
    }
    struct tm wanted = local;
    if (e.date) {
        wanted.tm_mon = static_cast<int>(e.a) - 1;
        wanted.tm_mday = static_cast<int>(e.b);
        wanted.tm_year = static_cast<int>(e.c) - 1900;
    } else {
        wanted.tm_hour = static_cast<int>(e.a);
        wanted.tm_min = static_cast<int>(e.b);
        wanted.tm_sec = static_cast<int>(e.c);
    }
    wanted.tm_isdst = -1;
    struct tm converted = wanted;
    const time_t when = fields_in_range(e) ? mktime(&converted) : static_cast<time_t>(-1);
    const bool kept = converted.tm_year == wanted.tm_year && converted.tm_mon == wanted.tm_mon
        && converted.tm_mday == wanted.tm_mday && converted.tm_hour == wanted.tm_hour
        && converted.tm_min == wanted.tm_min && converted.tm_sec == wanted.tm_sec;
    if (when < 0 || when > std::numeric_limits<int32_t>::max() || !kept) {
        show_refusal("    mktime() failed.\n\r");
        return;
    }
    switch (wall_clock_set(when)) {
    case WallClockResult::Done: break;
    case WallClockResult::ClockNotSet: show_refusal("    Setting the clock failed.\n\r"); break;
    case WallClockResult::RtcNotSet: show_refusal("    Setting the hardware clock failed.\n\r"); break;
    }
}

// The three entries of a date ("1") or a time ("2"), from row 6 on.
void enter_date_or_time(bool date)
{
    static constexpr const char* kDatePrompts[] = {"Enter Month (mm): ", "Enter Day (dd): ", "Enter Year (yyyy): "};
    static constexpr const char* kTimePrompts[] = {"Enter Hour (hh): ", "Enter Min (mm): ", "Enter Sec (ss): "};
    const char* const* prompts = date ? kDatePrompts : kTimePrompts;
    Entered e{date, 0, 0, 0};
    if (read_entry(6, prompts[0], &e.a) && read_entry(7, prompts[1], &e.b) && read_entry(8, prompts[2], &e.c))
        set_clock_from(e);
}

void draw_rtc_frame()
{
    display_layer_struct* layer = console();
    clear_screen(layer, CONSOLE_BLACK);
    outstr(layer, "Test Real Time Clock.");
    go_to_row(4);
    outstr(layer, "[backspace] Exit Test\n\r");
    go_to_row(5);
    outstr(layer, "Select Test: ");
}

}  // namespace

bool disable_ntp_service() { return run_step(ClockStep::DisableNtp); }
bool stop_ntp_service() { return run_step(ClockStep::StopNtp); }
bool start_ntp_service() { return run_step(ClockStep::StartNtp); }
bool enable_ntp_service() { return run_step(ClockStep::EnableNtp); }

bool update_system_clock_from_npt(double* poffset)
{
    char first_line[kResponseSize];
    if (!run_shell_step(factory::kClockSteps[static_cast<size_t>(ClockStep::SystemClockFromNtp)], first_line,
                        sizeof first_line))
        return false;
    const char* offset = std::strstr(first_line, kOffsetWord);
    if (!offset)
        return false;
    if (!poffset)
        return true;
    // "%lf" also reads "nan" and "inf", which no drift may be made of.
    double value = 0.0;
    if (std::sscanf(offset + std::strlen(kOffsetWord), "%lf", &value) != 1 || !std::isfinite(value))
        return false;
    *poffset = value;
    return true;
}

bool update_system_clock_from_hardware_clock_with_no_drift_adjustment()
{
    return run_step(ClockStep::SystemClockFromHardwareClockNoDrift);
}

bool update_system_clock_from_hardware_clock_with_drift_adjustment()
{
    return run_step(ClockStep::SystemClockFromHardwareClockWithDrift);
}

bool update_hardware_clock_from_system_clock() { return run_step(ClockStep::HardwareClockFromSystemClock); }

void CalHardwareClockLoadState() { }

void CalHardwareClockSaveState() { }

uint8_t CalHardwareClockStart(unsigned mode)
{
    display_layer_struct* layer = console();
    clear_screen(layer, CONSOLE_BLACK);
    outstr(layer, "Cal Hardware Clock Start\n\r\n\r");
    CalHardwareClockStartOffset = 0.0;
    CalHardwareClockFinalOffset = 0.0;
    CalHardwareClockStartTime = 0;
    CalHardwareClockFinalTime = 0;

    bool passed = disable_ntp_service() && stop_ntp_service() && update_system_clock_from_npt(nullptr)
        && update_hardware_clock_from_system_clock()
        && update_system_clock_from_hardware_clock_with_no_drift_adjustment()
        && update_system_clock_from_npt(&CalHardwareClockStartOffset);
    if (passed) {
        int32_t now = 0;
        passed = read_time(&now);
        if (passed) {
            CalHardwareClockStartTime = now;
            outstrf(layer, "Hardware Clock Start Offset:      %11.6lf Seconds\n\r", CalHardwareClockStartOffset);
            outstrf(layer, "Hardware Clock Start Epoch:      %ld\n\r", static_cast<long>(CalHardwareClockStartTime));
        } else {
            outstr(layer, "Error: Could not get current time.\n\r");
        }
    }
    CalHardwareClockSaveState();
    close_reading(passed, true, &mode);
    return passed ? TEST_RESULT_PASS : TEST_RESULT_FAIL;
}

uint8_t CalHardwareClockFinal(unsigned mode)
{
    display_layer_struct* layer = console();
    clear_screen(layer, CONSOLE_BLACK);
    outstr(layer, "Cal Hardware Clock Final\n\r\n\r");

    bool passed = false;
    int32_t now = 0;
    if (CalHardwareClockStartTime == 0) {
        outstr(layer, "Error: Must perform Cal Hardware Clock Start first.\n\r");
    } else if (!read_time(&now)) {
        outstr(layer, "Error: Could not get current time.\n\r");
    } else if (wait_for_calibration_time(&now)) {
        // Whatever the final reading brings, the next Final needs a new Start.
        passed = take_final_reading(now);
        CalHardwareClockStartTime = 0;
    }
    CalHardwareClockSaveState();
    close_reading(passed, false, &mode);
    return passed ? TEST_RESULT_PASS : TEST_RESULT_FAIL;
}

int TestRealTimeClock()
{
    display_layer_struct* layer = console();
    bool frame = true;
    char shownDate[kRtcTextSize] = "";
    char shownTime[kRtcTextSize] = "";
    bool failureShown = false;
    for (;;) {
        if (frame) {
            draw_rtc_frame();
            shownDate[0] = shownTime[0] = '\0';
            failureShown = false;
        }
        const time_t now = wall_clock_now();
        struct tm local { };
        if (now == static_cast<time_t>(-1) || localtime_r(&now, &local) == nullptr) {
            if (!failureShown) {
                go_to_row(2);
                outstr(layer, "    Get current_time() failed.\n\r");
                failureShown = true;
                shownDate[0] = shownTime[0] = '\0';
            }
        } else {
            char date[kRtcTextSize] = "";
            char clock[kRtcTextSize] = "";
            (void)std::strftime(date, sizeof date, "%m/%d/%Y %A", &local);
            (void)std::strftime(clock, sizeof clock, "%H:%M:%S", &local);
            if (std::strcmp(date, shownDate) != 0 || std::strcmp(clock, shownTime) != 0) {
                // Padded to the text's full width, so a shorter day name (or
                // the line of a failure before) leaves nothing behind.
                go_to_row(2);
                outstrf(layer, "[1] Current Date: %-*s\n\r", kRtcFieldWidth, date);
                go_to_row(3);
                outstrf(layer, "[2] Current Time: %-*s\n\r", kRtcFieldWidth, clock);
                std::memcpy(shownDate, date, sizeof date);
                std::memcpy(shownTime, clock, sizeof clock);
                failureShown = false;
            }
        }
        frame = false;
        const int key = wait_for_key_press(kRtcPassTicks);
        if (key == KEYPAD_KEY_BACKSPACE)
            return 0;
        if (key == kKeyDate || key == kKeyTime) {
            enter_date_or_time(key == kKeyDate);
            frame = true;
        }
    }
}
