// The lowest display layer: the Linux frame buffer mapped as 800 x 480
// pixels of 32 bits, two display memories with a 16-colour palette each that
// share the mapped pixels, box fills and moves, the factory test patterns,
// and the backlight brightness through sysfs.
#pragma once

#include <cstdint>

struct display_parameters_type {
    uint32_t display_id;
    uint32_t lcd_left_margin_width;
    uint32_t lcd_right_margin_width;
    uint32_t lcd_horz_pulse_width;
    uint32_t lcd_horz_pixel_count;
    uint32_t lcd_top_margin_width;
    uint32_t lcd_bottom_margin_width;
    uint32_t lcd_vert_pulse_width;
    uint32_t lcd_vert_pixel_count;
    uint32_t lcd_pixel_clock_divisor;
    uint32_t lcd_data_inverted;
    uint32_t lcd_vert_clock_inverted;
    uint32_t lcd_horz_clock_inverted;
    uint32_t lcd_pixel_clock_inverted;
    uint32_t lcd_data_valid_inverted;
    uint32_t lcd_vert_horz_pulse_delay;
    uint32_t lcd_backlight_full_bright_pct;
    uint32_t lcd_backlight_full_dim_pct;
};

extern const display_parameters_type display_parameter_table[1];
extern display_parameters_type display_parameters;

// Pixels are 0x00RRGGBB, row after row; 16 palette entries are used.
struct display_memory_struct {
    uint32_t* frame_buffer;
    uint32_t* color_lookup_table;
};

extern display_memory_struct nlr_display_memory;
extern display_memory_struct lr_display_memory;
extern uint32_t nlr_color_lookup_table[256];
extern uint32_t lr_color_lookup_table[256];

// Prepares the frame buffer on the first call (a failure ends the process
// with status 1), then sets both palettes, clears both memories, sets the
// backlight to 100 % and returns the non-legally-relevant memory.
display_memory_struct* lcd_controller_start(unsigned restart);

void setup_default_palette_buffer(display_memory_struct* memory);
void setup_default_frame_buffer(display_memory_struct* memory);
void lcd_fill_display(display_memory_struct* memory, unsigned palette_index);
// Corners included; coordinates beyond the screen are clamped to it.
void lcd_fill_box(display_memory_struct* memory, unsigned start_x, unsigned start_y, unsigned end_x, unsigned end_y,
                  unsigned palette_index);
// Copies rows start_y..end_y of columns start_x..end_x up to begin at dest_y;
// nothing unless start_x < end_x, start_y < end_y and dest_y < start_y.
void lcd_move_box_up(display_memory_struct* memory, unsigned start_x, unsigned start_y, unsigned end_x, unsigned end_y,
                     unsigned dest_y);

// Sets the backlight to a percentage of its maximum; a backlight file that
// cannot be opened ends the process with status 1.
void lcd_backlight_brightness(unsigned brightness_pct);
unsigned lcd_get_backlight_brightness();
// The same setting for a caller that must go on without a backlight (the
// start and the end of a stand-alone run): a file that cannot be opened
// stops the step and its logical path is returned, null when the backlight
// was set. Nothing is logged and the level is not kept for
// lcd_get_backlight_brightness.
const char* lcd_backlight_write(unsigned brightness_pct);

void lcd_display_color_bars(display_memory_struct* memory);
void lcd_display_red_digital_line_test_pattern(display_memory_struct* memory);
void lcd_display_green_digital_line_test_pattern(display_memory_struct* memory);
void lcd_display_blue_digital_line_test_pattern(display_memory_struct* memory);
