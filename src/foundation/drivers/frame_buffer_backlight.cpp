// Frame buffer and backlight.
//
// The frame buffer is opened and mapped once for the life of the process
// (platform/frame_buffer_mapping.h); later starts only reset the palettes,
// clear the memories and set the backlight again. The backlight files are
// sysfs attributes (platform/sysfs_attribute.h).
#include "foundation/drivers/frame_buffer_backlight.h"

#include "foundation/drivers/board_nodes.h"
#include "foundation/log/message_log.h"
#include "platform/frame_buffer_mapping.h"
#include "platform/sysfs_attribute.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

const display_parameters_type display_parameter_table[1] = {
    {0, 16, 144, 96, 800, 20, 20, 3, 480, 4, 0, 1, 1, 0, 0, 2, 10000, 5000},
};
display_parameters_type display_parameters;

display_memory_struct nlr_display_memory;
display_memory_struct lr_display_memory;
uint32_t nlr_color_lookup_table[256];
uint32_t lr_color_lookup_table[256];

namespace {

constexpr unsigned kWidth = 800;
constexpr unsigned kHeight = 480;
constexpr size_t kScreenBytes = size_t(kWidth) * kHeight * sizeof(uint32_t);

using BoardNodes::kBacklightBrightness;
using BoardNodes::kBacklightMaxBrightness;

constexpr uint32_t kDefaultPalette[16] = {
    0x000000, 0x0000FF, 0xFF0000, 0xFF00FF, 0x00FF00, 0x00FFFF, 0xFFFF00, 0xFFFFFF,
    0x000000, 0x202020, 0x404040, 0x606060, 0x808080, 0xA0A0A0, 0x000000, 0xFFFFFF,
};

uint32_t* frameBuffer = nullptr;
unsigned last_backlight_brightness = 0;

// The display or backlight cannot be driven: the program ends so that the
// supervisor's watchdog starts it again.
[[noreturn]] void panic(const char* text, const char* path = nullptr)
{
    if (path)
        message_log_add_error_printf(__FILE__, __LINE__, "panic", "%s%s", text, path);
    else
        message_log_add_error_printf(__FILE__, __LINE__, "panic", "%s", text);
    std::printf("%s%s\n", text, path ? path : "");
    std::fflush(stdout);
    _exit(1);
}

const char* failure_text(FrameBufferMapping::Failure failure)
{
    switch (failure) {
    case FrameBufferMapping::Failure::FixedInfo: return "Panic: Could not get Fixed Screen Information.";
    case FrameBufferMapping::Failure::VariableInfo: return "Panic: Could not get Variable Screen Information.";
    case FrameBufferMapping::Failure::SetDepth:
        return "Panic: Could not set Variable Screen Information for 32 Bits per Pixel.";
    case FrameBufferMapping::Failure::DepthNotSet:
        return "Panic: Frame Buffer change into 32 Bits Per Pixel mode did not set.";
    default: return "Panic: Could not Map Frame Buffer Device to Memory.";
    }
}

// Maps the device, or a regular file standing in for it, once. The mapping
// is never given up, not even by the static destructors at exit: a thread
// may draw into it until the process is gone.
void prepare_frame_buffer()
{
    static FrameBufferMapping& mapping = *new FrameBufferMapping;
    const FrameBufferMapping::Failure failure = mapping.map(BoardNodes::kFrameBuffer, {.setDepth = true});
    if (failure == FrameBufferMapping::Failure::Open)
        panic("Panic: Could not open ", BoardNodes::kFrameBuffer);
    if (failure != FrameBufferMapping::Failure::None)
        panic(failure_text(failure));
    if (mapping.depth_changed())
        message_log_add_debug_printf(__FILE__, __LINE__, __func__,
                                     "Frame Buffer change into 32 Bits Per Pixel mode successful.");
    // Every drawing routine addresses a whole 800 x 480 screen.
    if (mapping.bytes() < kScreenBytes)
        panic("Panic: Could not Map Frame Buffer Device to Memory.");
    frameBuffer = mapping.pixels();

    text_console_to_graphics_mode(BoardNodes::kConsole);
}

unsigned clamp_x(unsigned x) { return std::min(x, kWidth - 1); }
unsigned clamp_y(unsigned y) { return std::min(y, kHeight - 1); }

uint32_t* row(display_memory_struct* memory, unsigned y) { return memory->frame_buffer + size_t(y) * kWidth; }

void fill_rows(display_memory_struct* memory, unsigned first, unsigned last, unsigned palette_index)
{
    lcd_fill_box(memory, 0, first, kWidth - 1, last, palette_index);
}

// Pairs of a white and a black pixel along the outer rows and columns.
void draw_dotted_border(display_memory_struct* memory)
{
    const uint32_t white = memory->color_lookup_table[7];
    const uint32_t black = memory->color_lookup_table[0];
    for (unsigned x = 0; x < kWidth; ++x) {
        const uint32_t colour = x % 2 == 0 ? white : black;
        row(memory, 0)[x] = colour;
        row(memory, kHeight - 1)[x] = colour;
    }
    for (unsigned y = 0; y < kHeight; ++y) {
        const uint32_t colour = y % 2 == 0 ? white : black;
        row(memory, y)[0] = colour;
        row(memory, y)[kWidth - 1] = colour;
    }
}

// The three data-line patterns differ only in their colour channel.
void data_line_pattern(display_memory_struct* memory, unsigned fullEntry, unsigned shift)
{
    for (unsigned i = 0; i < 8; ++i)
        memory->color_lookup_table[8 + i] = uint32_t(0x80u >> i) << shift;
    fill_rows(memory, 0, kHeight / 3 - 1, fullEntry);
    constexpr unsigned kStripes = 10;
    const unsigned stripeEntries[kStripes] = {fullEntry, 8, 9, 10, 11, 12, 13, 14, 15, 0};
    for (unsigned s = 0; s < kStripes; ++s)
        lcd_fill_box(memory, s * (kWidth / kStripes), kHeight / 3, (s + 1) * (kWidth / kStripes) - 1,
                     2 * kHeight / 3 - 1, stripeEntries[s]);
    fill_rows(memory, 2 * kHeight / 3, kHeight - 1, 0);
    draw_dotted_border(memory);
}

}  // namespace

display_memory_struct* lcd_controller_start(unsigned /*restart*/)
{
    if (frameBuffer == nullptr) {
        display_parameters = display_parameter_table[0];
        prepare_frame_buffer();
    }
    nlr_display_memory = {frameBuffer, nlr_color_lookup_table};
    lr_display_memory = {frameBuffer, lr_color_lookup_table};
    setup_default_palette_buffer(&nlr_display_memory);
    setup_default_palette_buffer(&lr_display_memory);
    setup_default_frame_buffer(&nlr_display_memory);
    setup_default_frame_buffer(&lr_display_memory);
    lcd_backlight_brightness(100);
    setup_default_palette_buffer(&nlr_display_memory);
    return &nlr_display_memory;
}

void setup_default_palette_buffer(display_memory_struct* memory)
{
    if (memory && memory->color_lookup_table)
        std::copy(std::begin(kDefaultPalette), std::end(kDefaultPalette), memory->color_lookup_table);
}

void setup_default_frame_buffer(display_memory_struct* memory) { lcd_fill_display(memory, 0); }

void lcd_fill_display(display_memory_struct* memory, unsigned palette_index)
{
    if (!memory || !memory->frame_buffer)
        return;
    std::fill_n(memory->frame_buffer, size_t(kWidth) * kHeight, memory->color_lookup_table[palette_index & 15]);
}

void lcd_fill_box(display_memory_struct* memory, unsigned start_x, unsigned start_y, unsigned end_x, unsigned end_y,
                  unsigned palette_index)
{
    if (!memory || !memory->frame_buffer)
        return;
    start_x = clamp_x(start_x);
    end_x = clamp_x(end_x);
    start_y = clamp_y(start_y);
    end_y = clamp_y(end_y);
    if (start_x > end_x || start_y > end_y)
        return;
    const uint32_t colour = memory->color_lookup_table[palette_index & 15];
    for (unsigned y = start_y; y <= end_y; ++y)
        std::fill(row(memory, y) + start_x, row(memory, y) + end_x + 1, colour);
}

void lcd_move_box_up(display_memory_struct* memory, unsigned start_x, unsigned start_y, unsigned end_x, unsigned end_y,
                     unsigned dest_y)
{
    if (!memory || !memory->frame_buffer)
        return;
    start_x = clamp_x(start_x);
    end_x = clamp_x(end_x);
    start_y = clamp_y(start_y);
    end_y = clamp_y(end_y);
    dest_y = clamp_y(dest_y);
    if (!(start_x < end_x && start_y < end_y && dest_y < start_y))
        return;
    // Row by row from the top: every source row lies below its destination,
    // so no row is overwritten before it has been copied.
    for (unsigned y = start_y; y <= end_y; ++y)
        std::copy(row(memory, y) + start_x, row(memory, y) + end_x + 1, row(memory, dest_y + (y - start_y)) + start_x);
}

namespace {

// Reads the maximum, writes the percentage of it (at most four characters)
// and returns null, or the logical path of the first backlight file that
// cannot be opened, where the step stops. `report` logs the level before it
// is written.
const char* write_backlight(unsigned brightness_pct, bool report)
{
    char text[5];
    size_t got = 0;
    if (sysfs_read(kBacklightMaxBrightness, text, sizeof text, &got) == SysfsResult::NotOpened)
        return kBacklightMaxBrightness;
    const unsigned max = got > 0 ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) : 0;
    const unsigned value = (max * brightness_pct + 50) / 100;
    if (report)
        message_log_add_system_printf("lcd_backlight_brightness(), Set LCD Brightness %u%% (%u/%u).", brightness_pct,
                                      value, max);

    char out[5];
    const int len = std::snprintf(out, sizeof out, "%02u", value);
    if (sysfs_write(kBacklightBrightness, {out, static_cast<size_t>(std::min(len, 4))}) == SysfsResult::NotOpened)
        return kBacklightBrightness;
    return nullptr;
}

}  // namespace

void lcd_backlight_brightness(unsigned brightness_pct)
{
    if (const char* missing = write_backlight(brightness_pct, true))
        panic("Panic: Could not open ", missing);
    last_backlight_brightness = brightness_pct;
}

const char* lcd_backlight_write(unsigned brightness_pct) { return write_backlight(brightness_pct, false); }

unsigned lcd_get_backlight_brightness() { return last_backlight_brightness; }

void lcd_display_color_bars(display_memory_struct* memory)
{
    if (!memory || !memory->frame_buffer)
        return;
    setup_default_palette_buffer(memory);
    constexpr unsigned kBars = 8;
    const unsigned split = 3 * kHeight / 4;
    for (unsigned b = 0; b < kBars; ++b) {
        const unsigned x0 = b * (kWidth / kBars);
        const unsigned x1 = (b + 1) * (kWidth / kBars) - 1;
        lcd_fill_box(memory, x0, 0, x1, split - 1, b);
        lcd_fill_box(memory, x0, split, x1, kHeight - 1, 8 + b);
    }
    draw_dotted_border(memory);
}

void lcd_display_red_digital_line_test_pattern(display_memory_struct* memory)
{
    if (memory && memory->frame_buffer)
        data_line_pattern(memory, 2, 16);
}

void lcd_display_green_digital_line_test_pattern(display_memory_struct* memory)
{
    if (memory && memory->frame_buffer)
        data_line_pattern(memory, 4, 8);
}

void lcd_display_blue_digital_line_test_pattern(display_memory_struct* memory)
{
    if (memory && memory->frame_buffer)
        data_line_pattern(memory, 1, 0);
}
