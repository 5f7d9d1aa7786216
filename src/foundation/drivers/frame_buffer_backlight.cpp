// Frame buffer and backlight.
//
// The frame buffer is opened and mapped once for the life of the process;
// later starts only reset the palettes, clear the memories and set the
// backlight again. A frame-buffer node that is a regular file (the stand-in
// on a PC) is mapped as 800 x 480 pixels of 32 bits without any ioctl.
//
// The backlight files are sysfs attributes: each write opens the file and
// rewrites it from offset 0, so a plain file standing in for the attribute
// holds exactly the last value written.
#include "foundation/drivers/frame_buffer_backlight.h"

#include "foundation/log/message_log.h"
#include "platform/root_prefix.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/fb.h>
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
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
constexpr unsigned kBitsPerPixel = 32;
constexpr size_t kFileBackedSize = size_t(kWidth) * kHeight * (kBitsPerPixel / 8);

constexpr const char* kFrameBufferDevice = "/dev/fb0";
constexpr const char* kConsoleDevice = "/dev/tty0";
constexpr const char* kMaxBrightnessFile = "/sys/class/backlight/backlight/max_brightness";
constexpr const char* kBrightnessFile = "/sys/class/backlight/backlight/brightness";

constexpr uint32_t kDefaultPalette[16] = {
    0x000000, 0x0000FF, 0xFF0000, 0xFF00FF, 0x00FF00, 0x00FFFF, 0xFFFF00, 0xFFFFFF,
    0x000000, 0x202020, 0x404040, 0x606060, 0x808080, 0xA0A0A0, 0x000000, 0xFFFFFF,
};

int frameBufferFd = -1;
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

// Maps the device, or a regular file standing in for it, once.
void prepare_frame_buffer()
{
    frameBufferFd = ::open(qv_path(kFrameBufferDevice).c_str(), O_RDWR | O_CLOEXEC);
    if (frameBufferFd < 0)
        panic("Panic: Could not open ", kFrameBufferDevice);

    size_t mapSize = kFileBackedSize;
    struct stat st{};
    if (::fstat(frameBufferFd, &st) == 0 && S_ISREG(st.st_mode)) {
        // A stand-in file too short for the screen would fault on the first
        // access beyond its end.
        if (static_cast<size_t>(st.st_size) < kFileBackedSize && ::ftruncate(frameBufferFd, kFileBackedSize) != 0)
            panic("Panic: Could not Map Frame Buffer Device to Memory.");
    } else {
        fb_fix_screeninfo fix{};
        fb_var_screeninfo var{};
        if (::ioctl(frameBufferFd, FBIOGET_FSCREENINFO, &fix) != 0)
            panic("Panic: Could not get Fixed Screen Information.");
        if (::ioctl(frameBufferFd, FBIOGET_VSCREENINFO, &var) != 0)
            panic("Panic: Could not get Variable Screen Information.");
        if (var.bits_per_pixel != kBitsPerPixel) {
            var.bits_per_pixel = kBitsPerPixel;
            if (::ioctl(frameBufferFd, FBIOPUT_VSCREENINFO, &var) != 0)
                panic("Panic: Could not set Variable Screen Information for 32 Bits per Pixel.");
            if (::ioctl(frameBufferFd, FBIOGET_VSCREENINFO, &var) != 0 || var.bits_per_pixel != kBitsPerPixel)
                panic("Panic: Frame Buffer change into 32 Bits Per Pixel mode did not set.");
            message_log_add_debug_printf(__FILE__, __LINE__, __func__,
                                         "Frame Buffer change into 32 Bits Per Pixel mode successful.");
        }
        mapSize = size_t(var.xres_virtual) * var.yres_virtual * var.bits_per_pixel / 8;
        // Every drawing routine addresses a whole 800 x 480 screen.
        if (mapSize < kFileBackedSize)
            panic("Panic: Could not Map Frame Buffer Device to Memory.");
    }
    void* mapped = ::mmap(nullptr, mapSize, PROT_READ | PROT_WRITE, MAP_SHARED, frameBufferFd, 0);
    if (mapped == MAP_FAILED)
        panic("Panic: Could not Map Frame Buffer Device to Memory.");
    frameBuffer = static_cast<uint32_t*>(mapped);

    // The kernel console must stop drawing over our pixels. A console that is
    // not a terminal (the stand-in on a PC) has no text mode to leave.
    const int tty = ::open(qv_path(kConsoleDevice).c_str(), O_RDWR | O_CLOEXEC);
    if (tty >= 0) {
        struct stat ttySt{};
        if (::fstat(tty, &ttySt) == 0 && S_ISCHR(ttySt.st_mode))
            (void)::ioctl(tty, KDSETMODE, KD_GRAPHICS);
        ::close(tty);
    }
}

unsigned clamp_x(unsigned x)
{
    return std::min(x, kWidth - 1);
}
unsigned clamp_y(unsigned y)
{
    return std::min(y, kHeight - 1);
}

uint32_t* row(display_memory_struct* memory, unsigned y)
{
    return memory->frame_buffer + size_t(y) * kWidth;
}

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

} // namespace

display_memory_struct* lcd_controller_start(unsigned /*restart*/)
{
    if (frameBufferFd < 0) {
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

void setup_default_frame_buffer(display_memory_struct* memory)
{
    lcd_fill_display(memory, 0);
}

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

void lcd_move_box_up(display_memory_struct* memory, unsigned start_x, unsigned start_y, unsigned end_x,
                     unsigned end_y, unsigned dest_y)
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

void lcd_backlight_brightness(unsigned brightness_pct)
{
    const int maxFd = ::open(qv_path(kMaxBrightnessFile).c_str(), O_RDONLY | O_CLOEXEC);
    if (maxFd < 0)
        panic("Panic: Could not open ", kMaxBrightnessFile);
    char text[5] = {};
    const ssize_t n = ::read(maxFd, text, 4);
    ::close(maxFd);
    const unsigned max = n > 0 ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) : 0;
    const unsigned value = (max * brightness_pct + 50) / 100;
    message_log_add_system_printf("%s(), Set LCD Brightness %u%% (%u/%u).", __func__, brightness_pct, value, max);

    const int fd = ::open(qv_path(kBrightnessFile).c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        panic("Panic: Could not open ", kBrightnessFile);
    char out[5];
    const int len = std::snprintf(out, sizeof out, "%02u", value);
    (void)!::write(fd, out, static_cast<size_t>(std::min(len, 4)));
    ::close(fd);
    last_backlight_brightness = brightness_pct;
}

unsigned lcd_get_backlight_brightness()
{
    return last_backlight_brightness;
}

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
