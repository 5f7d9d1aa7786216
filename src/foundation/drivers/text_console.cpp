// Frame-buffer text console. Used by one thread at a time (the start-up, then
// the factory test on the main thread), so it takes no lock.
#include "foundation/drivers/text_console.h"

#include "foundation/drivers/keypad_driver.h"
#include "foundation/os/ticks.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>

// Zero-filled until display_start() binds the display memory; until then usable() rejects the
// layer and text output is dropped.
display_layer_struct nlr_display_layer{};

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 480;
constexpr unsigned kPaletteMask = 15;
constexpr unsigned kCursorOn = 19;
constexpr unsigned kCursorOff = 20;
constexpr unsigned kCarriageReturn = 13;
constexpr unsigned kLineFeed = 10;
constexpr unsigned kPlaceholder = '.';
// Formatted texts: at most 254 characters, positioned ones 255.
constexpr size_t kFormatBuffer = 255;
constexpr size_t kPositionedFormatBuffer = 256;
// Pause between empty polls of the keypad while a line is typed.
constexpr unsigned kKeyPollMs = 10;

const font_table_record_struct& font_of(const display_layer_struct* layer)
{
    // An index outside the table falls back to font 0, so set_font_index() can store a value
    // unchecked.
    return font_table[layer->cur_font_index < std::size(font_table) ? layer->cur_font_index : 0];
}

// The glyph record of a code point of the font, or null outside its range.
const font_bitmap_table_record_struct* glyph_of(const font_table_record_struct& font, unsigned c)
{
    if (c < font.code_point_start || c > font.code_point_end)
        return nullptr;
    return &font.font_bitmap_table_ptr[c - font.code_point_start];
}

uint32_t palette_colour(const display_layer_struct* layer, unsigned index)
{
    // The mask keeps the index inside the 16 entries: 23 reads entry 7.
    return layer->display_memory_ptr->color_lookup_table[index & kPaletteMask];
}

// Moves rows start_y..end_y of the full width up to begin at new_start_y and
// fills the rows freed at the bottom with the background colour.
void scroll(display_layer_struct* layer, int start_y, int end_y, int new_start_y)
{
    // Needs start_y greater than new_start_y. Moving rows 14..479 to 0 leaves freed = 479 - 14 + 1
    // = 466, so rows 466..479, the last 14, are filled.
    display_memory_struct* memory = layer->display_memory_ptr;
    lcd_move_box_up(memory, 0, static_cast<unsigned>(start_y), kWidth - 1, static_cast<unsigned>(end_y),
                    static_cast<unsigned>(new_start_y));
    const int freed = end_y - (start_y - new_start_y) + 1;
    lcd_fill_box(memory, 0, static_cast<unsigned>(freed), kWidth - 1, static_cast<unsigned>(end_y),
                 layer->cur_background_palette_index);
}

// Scrolls when the baseline has gone below the last line.
void scroll_if_past_bottom(display_layer_struct* layer)
{
    const font_table_record_struct& font = font_of(layer);
    const int bottom = layer->cur_y_pixel + font.font_bounding_box_y_pixel_offset;
    if (bottom <= kHeight - 1)
        return;
    const int lastBaseline = kHeight + font.font_bounding_box_y_pixel_offset;
    // The cap keeps the first moved row on the screen however far below it the cursor was.
    const int overflow = std::min(layer->cur_y_pixel - lastBaseline, kHeight - 1);
    if (overflow > 0)
        scroll(layer, overflow, kHeight - 1, 0);
    layer->cur_y_pixel = lastBaseline;
}

void line_feed(display_layer_struct* layer)
{
    // Only y changes; the column stays, so a new line at the left edge needs a carriage return as
    // well.
    layer->cur_y_pixel += font_of(layer).font_bounding_box_y_pixel;
    scroll_if_past_bottom(layer);
}

void draw_glyph(display_layer_struct* layer, const font_bitmap_table_record_struct& glyph)
{
    if (!glyph.bitmap_ptr)
        return;
    const uint32_t fg = palette_colour(layer, layer->cur_foreground_palette_index);
    const uint32_t bg = palette_colour(layer, layer->cur_background_palette_index);
    // The cursor y is the baseline: at 100, a glyph 10 rows high with offset 0 covers rows 90..99,
    // and with offset -3 rows 93..102.
    const int top = layer->cur_y_pixel - glyph.bbx_y_pixel - glyph.bbx_y_pixel_offset;
    const int left = layer->cur_x_pixel + glyph.bbx_x_pixel_offset;
    uint32_t* pixels = layer->display_memory_ptr->frame_buffer;
    for (int row = 0; row < glyph.bbx_y_pixel; ++row) {
        const int y = top + row;
        // Clipping row by row and pixel by pixel keeps a glyph that is partly off the screen from
        // writing outside the frame buffer.
        if (y < 0 || y >= kHeight)
            continue;
        // Each row is a single 32-bit word, so a glyph can be at most 32 pixels wide.
        const uint32_t bits = glyph.bitmap_ptr[row];
        for (int k = 0; k < glyph.bbx_x_pixel; ++k) {
            const int x = left + k;
            // Clear bits are painted in the background colour, so a glyph replaces what was under
            // its box instead of mixing with it.
            if (x >= 0 && x < kWidth)
                pixels[y * kWidth + x] = ((bits >> k) & 1) ? fg : bg;
        }
    }
}

// Callers check usable() first; nothing below tests the layer or its memory again.
void outcodepoint(display_layer_struct* layer, unsigned c)
{
    const font_table_record_struct& font = font_of(layer);
    switch (c) {
    case kCursorOn: layer->cursor_flag = 1; return;
    case kCursorOff: layer->cursor_flag = 0; return;
    case 0: return;
    case kCarriageReturn: layer->cur_x_pixel = 0; return;
    case kLineFeed: line_feed(layer); return;
    default: break;
    }
    // Code points from 256 up are dropped without moving the cursor, whatever the font's range.
    if (c >= 256)
        return;
    // Control codes not handled above show as a dot.
    if (c < 32)
        c = kPlaceholder;
    const font_bitmap_table_record_struct* glyph = glyph_of(font, c);
    if (!glyph)
        return;
    // Pulls the cursor in so that the glyph starts on the screen. After clear_screen() y is 0;
    // with a font height of 14 and an offset of -3 the baseline moves to 11, which puts the top of
    // the character cell at row 0.
    layer->cur_x_pixel = std::max(layer->cur_x_pixel, -glyph->bbx_x_pixel_offset);
    layer->cur_y_pixel =
        std::max(layer->cur_y_pixel, font.font_bounding_box_y_pixel + font.font_bounding_box_y_pixel_offset);
    // Wraps before drawing, so a glyph is not split across two lines; the line feed may scroll the
    // screen.
    if (layer->cur_x_pixel + glyph->bbx_x_pixel + glyph->bbx_x_pixel_offset > kWidth - 1) {
        layer->cur_x_pixel = 0;
        line_feed(layer);
    }
    draw_glyph(layer, *glyph);
    layer->cur_x_pixel += glyph->dwidth_x_pixel;
    // The advance can pass the edge even when the glyph itself fitted. This wrap does not scroll;
    // it holds the baseline at row 479 at the lowest.
    if (layer->cur_x_pixel > kWidth - 1) {
        layer->cur_x_pixel = 0;
        layer->cur_y_pixel = std::min(layer->cur_y_pixel + font.font_bounding_box_y_pixel, kHeight - 1);
    }
}

bool is_thai(unsigned c) { return c >= 0x0E00 && c <= 0x0E7F; }

// Vowel signs and tone marks written above or below a base character. Vowels with a place of their
// own in the line, such as 0E30, are not included.
bool is_thai_mark(unsigned c) { return c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E3A) || (c >= 0x0E47 && c <= 0x0E4E); }

// Pixel width of a text in the layer's font: the sum of the advances.
int text_width(const display_layer_struct* layer, const char* text)
{
    const font_table_record_struct& font = font_of(layer);
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    int width = 0;
    for (;;) {
        unsigned c = 0;
        p += utf_8_to_code_point(p, &c);
        // A malformed sequence also decodes to 0, so measuring stops at the same place as
        // outstr().
        if (c == 0)
            return width;
        const font_bitmap_table_record_struct* glyph = glyph_of(font, c < 32 ? kPlaceholder : c);
        if (glyph)
            width += glyph->dwidth_x_pixel;
    }
}

bool usable(const display_layer_struct* layer)
{
    // The drawing helpers follow these pointers unchecked, so each public call that draws has to
    // pass this test first.
    return layer && layer->display_memory_ptr && layer->display_memory_ptr->frame_buffer
        && layer->display_memory_ptr->color_lookup_table;
}

}  // namespace

unsigned utf_8_to_code_point(const unsigned char* text, unsigned* code_point)
{
    const unsigned char lead = text[0];
    unsigned length = 1;
    unsigned value = 0;
    if (lead < 0x80) {
        *code_point = lead;
        return 1;
    }
    // The lead byte gives the length and the top bits; each following byte adds six more. C3 A9
    // starts with 3 and becomes 3 * 64 + 41 = 233. A stray continuation byte, FE or FF matches no
    // range and takes one byte with value 0.
    if (lead >= 0xC0 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF7) {
        length = 4;
        value = lead & 0x07;
    } else if (lead >= 0xF8 && lead <= 0xFB) {
        length = 5;
        value = lead & 0x03;
    } else if (lead >= 0xFC && lead <= 0xFD) {
        length = 6;
        value = lead & 0x01;
    } else {
        *code_point = 0;
        return 1;
    }
    bool bad = false;
    for (unsigned i = 1; i < length; ++i) {
        const unsigned char next = text[i];
        if (next == 0) {  // a cut sequence: stop at the terminator
            *code_point = 0;
            // Returns only the bytes before the terminator, so a caller that advances by the
            // result lands on it and not beyond.
            return i;
        }
        // A wrong continuation byte spoils the value, but the full length of the sequence is still
        // consumed.
        if (next < 0x80 || next > 0xBF)
            bad = true;
        value = (value << 6) | (next & 0x3F);
    }
    *code_point = bad ? 0 : value;
    return length;
}

void display_start()
{
    (void)lcd_controller_start(0);
    nlr_display_layer = {&nlr_display_memory, 0, 0, 7, 0, 0, 0};
}

void clear_screen(display_layer_struct* layer, unsigned background_palette_index)
{
    if (!usable(layer))
        return;
    // Fills with the given colour only; the layer's own background colour for later text is
    // unchanged.
    lcd_fill_display(layer->display_memory_ptr, background_palette_index);
    layer->cur_x_pixel = 0;
    layer->cur_y_pixel = 0;
}

void set_cur(display_layer_struct* layer, int x_pixel, int y_pixel)
{
    if (!layer)
        return;
    // The remainder of a negative number is negative in C++, hence the added width: -10 becomes
    // 790, and 805 becomes 5.
    layer->cur_x_pixel = (x_pixel % kWidth + kWidth) % kWidth;
    layer->cur_y_pixel = (y_pixel % kHeight + kHeight) % kHeight;
}

void set_foreground_color(display_layer_struct* layer, unsigned palette_index)
{
    if (layer)
        layer->cur_foreground_palette_index = palette_index;
}

void set_background_color(display_layer_struct* layer, unsigned palette_index)
{
    if (layer)
        layer->cur_background_palette_index = palette_index;
}

void set_font_index(display_layer_struct* layer, unsigned font_index)
{
    if (layer)
        layer->cur_font_index = font_index;
}

unsigned font_y_pixel_length(display_layer_struct* layer)
{
    return layer ? static_cast<unsigned>(font_of(layer).font_bounding_box_y_pixel) : 0;
}

void outch(display_layer_struct* layer, unsigned code_point)
{
    if (usable(layer))
        outcodepoint(layer, code_point);
}

void outstr(display_layer_struct* layer, const char* text)
{
    if (!usable(layer) || !text)
        return;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    for (;;) {
        unsigned c = 0;
        p += utf_8_to_code_point(p, &c);
        // Ends at the terminator and also at the first malformed sequence; the text after it is
        // not shown.
        if (c == 0)
            return;
        if (is_thai(c)) {
            // Combining marks ride on their base character and are not drawn.
            for (int marks = 0; marks < 3; ++marks) {
                unsigned mark = 0;
                const unsigned length = utf_8_to_code_point(p, &mark);
                // The pointer moves only past a mark, so any other character, or the terminator,
                // is decoded again by the outer loop.
                if (!is_thai_mark(mark))
                    break;
                p += length;
            }
        }
        outcodepoint(layer, c);
    }
}

void outstrf(display_layer_struct* layer, const char* format, ...)
{
    char text[kFormatBuffer];
    va_list args;
    va_start(args, format);
    (void)std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // If the size limit cuts a multi-byte character in two, the decoder returns 0 for the rest and
    // output ends before it.
    outstr(layer, text);
}

void outstrp(display_layer_struct* layer, int x_pixel, int y_pixel, const char* text)
{
    // Positions wrap here, so y = 480 becomes 0, and the first glyph then moves the baseline down
    // into view.
    set_cur(layer, x_pixel, y_pixel);
    outstr(layer, text);
}

void outstrpf(display_layer_struct* layer, int x_pixel, int y_pixel, const char* format, ...)
{
    char text[kPositionedFormatBuffer];
    va_list args;
    va_start(args, format);
    (void)std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    outstrp(layer, x_pixel, y_pixel, text);
}

void outstrcf(display_layer_struct* layer, int y_pixel, const char* format, ...)
{
    if (!usable(layer))
        return;
    char text[kFormatBuffer];
    va_list args;
    va_start(args, format);
    (void)std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // Trailing spaces would count in the width and push the visible text left of the centre.
    for (size_t n = std::strlen(text); n > 0 && text[n - 1] == ' '; --n)
        text[n - 1] = '\0';

    const int width = text_width(layer, text);
    const int height = font_of(layer).font_bounding_box_y_pixel;
    // Both edges are clamped before the casts to unsigned, as a y smaller than the font height
    // would give a negative top.
    const int top = std::clamp(y_pixel - height, 0, kHeight - 1);
    const int bottom = std::clamp(y_pixel, 0, kHeight - 1);
    lcd_fill_box(layer->display_memory_ptr, 0, static_cast<unsigned>(top), kWidth - 1, static_cast<unsigned>(bottom),
                 layer->cur_background_palette_index);
    // A text 80 pixels wide starts at (800 - 80) / 2 = 360. One as wide as the screen or wider
    // starts at 0 and wraps.
    layer->cur_x_pixel = width < kWidth ? (kWidth - width) / 2 : 0;
    layer->cur_y_pixel = y_pixel;
    outstr(layer, text);
}

// Blocks the calling thread until Ok is pressed; there is no time-out.
int instr(display_layer_struct* layer, unsigned char* buffer, unsigned buffer_size)
{
    unsigned held = 0;
    for (;;) {
        const int key = keypad_get_keypress_only();
        // 0 means no key is waiting; the pause keeps the loop from using the processor without a
        // break.
        if (key == 0) {
            qv_ticks_delay_msec(kKeyPollMs);
            continue;
        }
        if (key == KEYPAD_KEY_OK)
            break;
        if (key == KEYPAD_KEY_BACKSPACE) {
            if (held > 0 && layer) {
                // Steps back by the advance of the last stored character, prints a space there and
                // steps back again, because printing the space moved the cursor on.
                const font_bitmap_table_record_struct* glyph = glyph_of(font_of(layer), buffer[held - 1]);
                const font_bitmap_table_record_struct* blank = glyph_of(font_of(layer), ' ');
                layer->cur_x_pixel -= glyph ? glyph->dwidth_x_pixel : 0;
                outch(layer, ' ');
                layer->cur_x_pixel -= blank ? blank->dwidth_x_pixel : 0;
                --held;
            }
            continue;
        }
        // One byte stays reserved for the terminator: a buffer of 8 takes 7 characters, and
        // further keys are neither stored nor echoed. With no buffer, only Ok has an effect.
        if (buffer && buffer_size > 0 && held < buffer_size - 1) {
            buffer[held++] = static_cast<unsigned char>(key);
            outstrf(layer, "%c", key);
        }
    }
    if (buffer && buffer_size > 0)
        buffer[held] = '\0';
    // The line feed moves down, scrolling if needed, and the carriage return goes back to column
    // 0.
    outstr(layer, "\n\r");
    return KEYPAD_KEY_OK;
}
