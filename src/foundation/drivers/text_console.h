// The frame-buffer text console: text written straight into the display
// memory before the GUI takes over and during the factory test. A cursor in
// pixels (y is the text baseline), one built-in 8 x 14 font, colours from the
// 16-entry palette of the display memory, UTF-8 input, line feeds that scroll
// the screen, centred lines, formatted output and a line input from the keypad.
#pragma once

#include "foundation/drivers/frame_buffer_backlight.h"

#include <cstdint>

struct font_bitmap_table_record_struct {
    int dwidth_x_pixel;  // advance
    int dwidth_y_pixel;
    int bbx_x_pixel;  // glyph size
    int bbx_y_pixel;
    int bbx_x_pixel_offset;  // glyph offset from the cursor
    int bbx_y_pixel_offset;
    const uint32_t* bitmap_ptr;  // rows top to bottom, bit k = pixel k; null: nothing drawn
};

struct font_table_record_struct {
    char font_label[41];
    unsigned size;
    unsigned code_point_start;
    unsigned code_point_end;
    int font_bounding_box_x_pixel;
    int font_bounding_box_y_pixel;
    int font_bounding_box_x_pixel_offset;
    int font_bounding_box_y_pixel_offset;
    const font_bitmap_table_record_struct* font_bitmap_table_ptr;  // indexed by code point - start
};

extern const font_table_record_struct font_table[1];

struct display_layer_struct {
    display_memory_struct* display_memory_ptr;
    int cur_x_pixel;
    int cur_y_pixel;
    unsigned cur_foreground_palette_index;
    unsigned cur_background_palette_index;
    unsigned cur_font_index;
    unsigned cursor_flag;
};

// The one layer all console output goes to, bound to nlr_display_memory.
extern display_layer_struct nlr_display_layer;

// Starts the display controller and resets the layer: cursor 0,0, white on
// black, font 0.
void display_start();
void clear_screen(display_layer_struct* layer, unsigned background_palette_index);
// The cursor wraps around the screen: x modulo 800, y modulo 480.
void set_cur(display_layer_struct* layer, int x_pixel, int y_pixel);
void set_foreground_color(display_layer_struct* layer, unsigned palette_index);
void set_background_color(display_layer_struct* layer, unsigned palette_index);
void set_font_index(display_layer_struct* layer, unsigned font_index);
unsigned font_y_pixel_length(display_layer_struct* layer);

// Decodes one UTF-8 sequence into *code_point (0 for a bad sequence) and
// returns the number of bytes it took; never reads past a terminator.
unsigned utf_8_to_code_point(const unsigned char* text, unsigned* code_point);

void outch(display_layer_struct* layer, unsigned code_point);
void outstr(display_layer_struct* layer, const char* text);
void outstrf(display_layer_struct* layer, const char* format, ...) __attribute__((format(printf, 2, 3)));
void outstrp(display_layer_struct* layer, int x_pixel, int y_pixel, const char* text);
void outstrpf(display_layer_struct* layer, int x_pixel, int y_pixel, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// Writes the text centred on the line whose baseline is y, clearing that line first.
void outstrcf(display_layer_struct* layer, int y_pixel, const char* format, ...) __attribute__((format(printf, 3, 4)));
// Reads a line from the keypad with echo until Ok; returns the Ok key (25).
int instr(display_layer_struct* layer, unsigned char* buffer, unsigned buffer_size);
