// Stand-in for the drivers. The keypad answers the Ok key (25) at once, so a
// prompt for Ok does not hold the start-up.
#include "drivers_stub.h"

#include "qv_wdt.h"
#include "stub_trace.h"

struct display_layer_struct {
    unsigned cursor_x;
    unsigned cursor_y;
};
display_layer_struct nlr_display_layer;

void os_notifications_startup()
{
    stub_trace("os_notifications_startup");
}

void os_notifications_shutdown()
{
    stub_trace("os_notifications_shutdown");
}

void sm_process() {}

void display_start()
{
    stub_trace("display_start");
}

void clear_screen(display_layer_struct*, unsigned background_palette_index)
{
    stub_trace("clear_screen %u", background_palette_index);
}

unsigned keypad_start()
{
    stub_trace("keypad_start");
    return 0;
}

void keypad_shutdown()
{
    stub_trace("keypad_shutdown");
}

int keypad_get_keypress_only()
{
    (void)WDTkick(5000);
    stub_trace("keypad_get_keypress_only");
    return 25;
}

unsigned wm_switch_start()
{
    stub_trace("wm_switch_start");
    return 0;
}

unsigned wm_switch_shutdown()
{
    stub_trace("wm_switch_shutdown");
    return 0;
}

unsigned power_good_input_start()
{
    stub_trace("power_good_input_start");
    return 0;
}
