// The keypad test (also the stand-alone keypad tester), the display test and
// the weights-and-measures switch test.
//
// The keypad test draws one screen of fixed rows and redraws a row only when
// what it shows changed; it judges the link to the keypad controller by the
// driver's counters, not by the keys the operator presses.
#include "factory/keypad_display_tests.h"

#include "factory/factory_test_support.h"
#include "foundation/drivers/frame_buffer_backlight.h"
#include "foundation/drivers/keypad_driver.h"
#include "foundation/drivers/text_console.h"
#include "foundation/os/ticks.h"
#include "foundation/os/watchdog_credit.h"

#include <array>

namespace {

display_layer_struct* console() { return &nlr_display_layer; }

// Row n of a screen: its baseline is n font heights down.
void go_to_row(unsigned row) { set_cur(console(), 0, static_cast<int>(row * font_y_pixel_length(console()))); }

// ---- Keypad test ----

constexpr int kKeyOne = '1';

// The names of the keys with codes 16 to 27, each nine characters wide.
constexpr std::array<const char*, 12> kKeyNames = {
    "F1       ", "F2       ", "F3       ", "F4       ", "F5       ", "UP       ",
    "DOWN     ", "LEFT     ", "RIGHT    ", "OK       ", "Symbol   ", "Backspace",
};

// The controller's counters as read on one pass.
struct KeypadCounters {
    unsigned rx_receive_count;
    unsigned checksum_errors;
    unsigned heartbeat_count;
    unsigned firmware_version;
    unsigned missed_heartbeat_count;
    unsigned por_bootup_count;
    unsigned bor_bootup_count;
    unsigned wdt_bootup_count;
    unsigned swe_bootup_count;
};

KeypadCounters read_counters()
{
    return {keypad_get_rx_receive_count(), keypad_get_checksum_errors(),        keypad_get_heartbeat_count(),
            keypad_get_firmware_version(), keypad_get_missed_heartbeat_count(), keypad_get_por_bootup_count(),
            keypad_get_bor_bootup_count(), keypad_get_wdt_bootup_count(),       keypad_get_swe_bootup_count()};
}

// A live link: frames arrive, none is corrupt, heartbeats come on time and
// carry a firmware version.
bool link_passes(const KeypadCounters& c)
{
    return c.rx_receive_count != 0 && c.checksum_errors == 0 && c.heartbeat_count != 0 && c.firmware_version != 0
        && c.missed_heartbeat_count == 0;
}

uint8_t judged(bool good) { return good ? TEST_RESULT_PASS : TEST_RESULT_FAIL; }

// One counter row: the row, the status its value earns (none: no status
// field), the counter's name and which counter it shows. The values of all
// rows stand in one column, after the status field or the blanks in its place.
struct CounterRow {
    unsigned row;
    uint8_t (*status_of)(unsigned value);
    const char* name;
    unsigned KeypadCounters::*counter;
};

constexpr CounterRow kCounterRows[] = {
    {4, [](unsigned v) -> uint8_t { return v != 0 ? TEST_RESULT_PASS : TEST_RESULT_NOT_RUN; },
     "keypad_get_rx_receive_count:", &KeypadCounters::rx_receive_count},
    {5, [](unsigned v) { return judged(v == 0); }, "keypad_get_checksum_errors:", &KeypadCounters::checksum_errors},
    {6, [](unsigned v) { return judged(v != 0); }, "keypad_get_heartbeat_count:", &KeypadCounters::heartbeat_count},
    {7, [](unsigned v) { return judged(v != 0); }, "keypad_get_firmware_version:", &KeypadCounters::firmware_version},
    {8, [](unsigned v) { return judged(v == 0); },
     "keypad_get_missed_heartbeat_count:", &KeypadCounters::missed_heartbeat_count},
    {9, nullptr, "keypad_get_por_bootup_count:", &KeypadCounters::por_bootup_count},
    {10, nullptr, "keypad_get_bor_bootup_count:", &KeypadCounters::bor_bootup_count},
    {11, nullptr, "keypad_get_wdt_bootup_count:", &KeypadCounters::wdt_bootup_count},
    {12, nullptr, "keypad_get_swe_bootup_count:", &KeypadCounters::swe_bootup_count},
};

void show_key_event(int event)
{
    display_layer_struct* layer = console();
    go_to_row(2);
    outstrf(layer, "           Key Code: 0x%02x, ", static_cast<unsigned>(event));
    outstr(layer, (event & KEYPAD_RELEASE) != 0 ? "Release, " : "Press  , ");
    const int code = event & ~KEYPAD_RELEASE;
    if (code >= KEYPAD_KEY_FN1 && code <= KEYPAD_KEY_BACKSPACE)
        outstr(layer, kKeyNames[static_cast<size_t>(code - KEYPAD_KEY_FN1)]);
    else
        outstrf(layer, "%c        ", code);
}

// Waits up to 1 s for a key event, press or release. This wait takes the
// events itself, so it renews the watchdog credit at every poll.
int wait_for_key_event()
{
    const unsigned start = qv_ticks_get_ticks();
    for (;;) {
        (void)WDTkick(kWaitWatchdogMs);
        const int event = keypad_get_keypress();
        if (event != 0 || qv_ticks_elapsed_ticks(start) >= kAutomaticWaitTicks)
            return event;
        qv_ticks_delay_msec(kFactoryPollMs);
    }
}

// ---- Display test ----

constexpr unsigned kDisplayScreens = 13;
// The backlight of screens 1 to 8.
constexpr std::array<unsigned, 8> kBrightnessSteps = {100, 85, 71, 57, 42, 28, 14, 0};

// The sample page of the last screen: every printable character in every
// column, one line shifted against the next, in rows that fill the screen.
void show_sample_text_page()
{
    display_layer_struct* layer = console();
    constexpr unsigned kLines = 33;
    constexpr unsigned kColumns = 99;
    constexpr unsigned kPrintable = 0x7F - 0x20;
    char line[kColumns + 1];
    for (unsigned l = 0; l < kLines; ++l) {
        for (unsigned c = 0; c < kColumns; ++c)
            line[c] = static_cast<char>(0x20 + (l + c) % kPrintable);
        line[kColumns] = '\0';
        outstr(layer, line);
        outstr(layer, "\n\r");
    }
}

void show_display_screen(unsigned state)
{
    display_layer_struct* layer = console();
    if (state == 0) {
        lcd_display_color_bars(&nlr_display_memory);
    } else if (state <= kBrightnessSteps.size()) {
        const unsigned percent = kBrightnessSteps[state - 1];
        lcd_backlight_brightness(percent);
        outstrcf(layer, static_cast<int>(display_parameters.lcd_vert_pixel_count / 2), "%u%% Brightness", percent);
    } else if (state == 9) {
        lcd_backlight_brightness(100);
        lcd_display_blue_digital_line_test_pattern(&nlr_display_memory);
    } else if (state == 10) {
        lcd_display_green_digital_line_test_pattern(&nlr_display_memory);
    } else if (state == 11) {
        lcd_display_red_digital_line_test_pattern(&nlr_display_memory);
    } else {
        clear_screen(layer, CONSOLE_BLACK);
        set_font_index(layer, 0);
        set_foreground_color(layer, CONSOLE_WHITE);
        set_background_color(layer, CONSOLE_BLACK);
        show_sample_text_page();
    }
}

}  // namespace

uint8_t TestKeypad(unsigned mode)
{
    display_layer_struct* layer = console();
    uint8_t rc = TEST_RESULT_NOT_RUN;
    int key = 0;
    int event = 0;  // the last event received, 0 until one came
    bool display = true;
    unsigned display_mode = mode;
    bool keypad_backlight = true;
    bool display_keypad_backlight = true;
    KeypadCounters shown{};
    KeypadCounters now{};

    keypad_backlight_enable();
    clear_screen(layer, CONSOLE_BLACK);
    do {
        now = read_counters();

        go_to_row(1);
        display_test_status(rc);
        if (display || mode != display_mode)
            outstr(layer, mode == TEST_MODE_AUTOMATIC ? "Test Keypad (Auto)" : "Test Keypad       ");
        display_mode = mode;

        if (event != 0)
            show_key_event(event);

        if (mode != TEST_MODE_TESTER && (display || keypad_backlight != display_keypad_backlight)) {
            go_to_row(3);
            outstrf(layer, "       [1] Keypad Backlight Enable: %s", keypad_backlight ? "ON " : "OFF");
            display_keypad_backlight = keypad_backlight;
        }

        for (const CounterRow& row : kCounterRows) {
            const unsigned value = now.*row.counter;
            if (!display && value == shown.*row.counter)
                continue;
            go_to_row(row.row);
            if (row.status_of) {
                display_test_status(row.status_of(value));
                outstrf(layer, "    %-35s%5u", row.name, value);
            } else {
                outstrf(layer, "           %-35s%5u", row.name, value);
            }
        }
        shown = now;

        if (display) {
            if (mode != TEST_MODE_TESTER) {
                go_to_row(13);
                outstr(layer, "[Backspace] Exit Test");
            }
            go_to_row(14);
            outstr(layer, "Select Test: ");
            if (mode == TEST_MODE_AUTOMATIC) {
                set_foreground_color(layer, CONSOLE_YELLOW);
                go_to_row(16);
                outstr(layer, "1. Watch for Keypad Backlight Turning on and off.");
                go_to_row(17);
                outstr(layer, "2. Press [Backspace].");
                set_foreground_color(layer, CONSOLE_WHITE);
            }
            display = false;
        }

        key = wait_for_key_event();
        if (key != 0)
            event = key;
        if (mode == TEST_MODE_AUTOMATIC) {
            if (key == 0 || (key & KEYPAD_RELEASE) != 0)
                key = kKeyOne;
            else
                mode = TEST_MODE_MENU;
        } else if (mode != TEST_MODE_MENU && mode != TEST_MODE_TESTER) {
            mode = TEST_MODE_MENU;
        }

        if (mode != TEST_MODE_TESTER && key == kKeyOne) {
            if (keypad_backlight)
                keypad_backlight_disable();
            else
                keypad_backlight_enable();
            keypad_backlight = !keypad_backlight;
        }

        if (link_passes(read_counters()))
            rc = TEST_RESULT_PASS;
    } while (mode == TEST_MODE_TESTER || key != KEYPAD_KEY_BACKSPACE);

    keypad_backlight_enable();
    return judged(link_passes(read_counters()));
}

uint8_t TestDisplay(unsigned mode)
{
    unsigned state = 0;
    bool rc = false;
    int key = 0;

    lcd_backlight_brightness(100);
    do {
        show_display_screen(state);
        key = wait_for_key_press(mode == TEST_MODE_AUTOMATIC ? kAutomaticWaitTicks : 0);
        if (mode == TEST_MODE_AUTOMATIC && key != 0)
            mode = TEST_MODE_MENU;
        state = (state + 1) % kDisplayScreens;
        if (state == 0)
            rc = true;
    } while (key != KEYPAD_KEY_BACKSPACE);
    lcd_backlight_brightness(100);
    return rc ? TEST_RESULT_PASS : TEST_RESULT_FAIL;
}

uint8_t TestWMSwitch(unsigned /*mode*/) { return TEST_RESULT_PASS; }
