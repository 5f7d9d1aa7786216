// Frame buffer and backlight in a sandbox root: the frame-buffer file is
// mapped and drawn into, the backlight value is written from max_brightness,
// and a missing backlight file ends the process with status 1.
#include "foundation/drivers/frame_buffer_backlight.h"
#include "tests/support/sandbox_root.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr unsigned W = 800;
constexpr unsigned H = 480;

// The pixel at x, y as the frame-buffer file holds it.
uint32_t file_pixel(const qvtest::SandboxRoot& root, unsigned x, unsigned y)
{
    const std::string pixels = qvtest::read_file(root.at("/dev/fb0"));
    uint32_t value = 0;
    std::memcpy(&value, pixels.data() + (size_t(y) * W + x) * 4, 4);
    return value;
}

TEST(LcdBacklight, ValueIsAShareOfTheMaximum)
{
    qvtest::SandboxRoot root;
    struct Case {
        const char* max;
        unsigned pct;
        const char* written;
    };
    const Case cases[] = {{"7", 100, "07"}, {"7", 0, "00"}, {"7", 50, "04"}, {"255\n", 100, "255"}, {"100", 33, "33"}};
    for (const Case& c : cases) {
        qvtest::write_file(root.at("/sys/class/backlight/backlight/max_brightness"), c.max);
        qvtest::write_file(root.at("/sys/class/backlight/backlight/brightness"), "1234");
        lcd_backlight_brightness(c.pct);
        EXPECT_EQ(qvtest::read_file(root.at("/sys/class/backlight/backlight/brightness")), c.written)
            << c.max << " " << c.pct;
        EXPECT_EQ(lcd_get_backlight_brightness(), c.pct);
    }
}

TEST(LcdBacklightDeathTest, AMissingFileEndsTheProcess)
{
    qvtest::SandboxRoot root;
    std::remove(root.at("/sys/class/backlight/backlight/brightness").c_str());
    EXPECT_EXIT(lcd_backlight_brightness(100), ::testing::ExitedWithCode(1), "");
    std::remove(root.at("/sys/class/backlight/backlight/max_brightness").c_str());
    EXPECT_EXIT(lcd_backlight_brightness(100), ::testing::ExitedWithCode(1), "");
}

TEST(LcdControllerDeathTest, AMissingFrameBufferEndsTheProcess)
{
    qvtest::SandboxRoot root;
    std::remove(root.at("/dev/fb0").c_str());
    EXPECT_EXIT(lcd_controller_start(0), ::testing::ExitedWithCode(1), "");
}

TEST(LcdController, MapsTheFrameBufferFileAndDrawsIntoIt)
{
    qvtest::SandboxRoot root;
    display_memory_struct* memory = lcd_controller_start(0);
    ASSERT_EQ(memory, &nlr_display_memory);
    EXPECT_EQ(lr_display_memory.frame_buffer, nlr_display_memory.frame_buffer);
    EXPECT_EQ(qvtest::read_file(root.at("/sys/class/backlight/backlight/brightness")), "07");
    EXPECT_EQ(nlr_color_lookup_table[9], 0x202020u);

    lcd_fill_display(memory, 18);  // 18 & 15 = 2, red
    EXPECT_EQ(file_pixel(root, 0, 0), 0xFF0000u);
    EXPECT_EQ(file_pixel(root, W - 1, H - 1), 0xFF0000u);

    // The bottom 14 rows, column 799 included; coordinates beyond the
    // screen are clamped.
    lcd_fill_box(memory, 0, 466, 799, 479, 0);
    EXPECT_EQ(file_pixel(root, 799, 466), 0u);
    EXPECT_EQ(file_pixel(root, 0, 479), 0u);
    EXPECT_EQ(file_pixel(root, 799, 465), 0xFF0000u);
    lcd_fill_box(memory, 790, 470, 5000, 5000, 7);
    EXPECT_EQ(file_pixel(root, 799, 479), 0xFFFFFFu);

    // A second start keeps the mapping but resets the palettes and clears.
    nlr_color_lookup_table[0] = 0x123456;
    uint32_t* mapped = memory->frame_buffer;
    lcd_controller_start(1);
    EXPECT_EQ(nlr_display_memory.frame_buffer, mapped);
    EXPECT_EQ(nlr_color_lookup_table[0], 0u);
    EXPECT_EQ(file_pixel(root, 799, 479), 0u);
}

TEST(LcdController, MoveBoxUpCopiesRowsFromTheTop)
{
    qvtest::SandboxRoot root;
    display_memory_struct* memory = lcd_controller_start(0);
    auto px = [&](unsigned x, unsigned y) { return memory->frame_buffer[size_t(y) * W + x]; };
    for (unsigned y = 10; y < 20; ++y)
        lcd_fill_box(memory, 0, y, W - 1, y, y % 8);
    lcd_move_box_up(memory, 0, 12, 99, 19, 10);  // overlapping: rows 12..19 to 10..17
    for (unsigned y = 10; y <= 17; ++y)
        EXPECT_EQ(px(50, y), nlr_color_lookup_table[(y + 2) % 8]) << y;
    EXPECT_EQ(px(100, 10), nlr_color_lookup_table[10 % 8]);  // column 100 untouched

    lcd_fill_display(memory, 0);
    lcd_fill_box(memory, 0, 30, W - 1, 30, 4);
    lcd_move_box_up(memory, 0, 30, 99, 31, 30);  // dest_y equal to start_y: nothing
    lcd_move_box_up(memory, 0, 30, 0, 31, 10);   // start_x not below end_x: nothing
    EXPECT_EQ(px(50, 10), 0u);
}

TEST(LcdController, TestPatternsEndWithTheDottedBorder)
{
    qvtest::SandboxRoot root;
    display_memory_struct* memory = lcd_controller_start(0);
    auto px = [&](unsigned x, unsigned y) { return memory->frame_buffer[size_t(y) * W + x]; };

    lcd_display_color_bars(memory);
    EXPECT_EQ(px(150, 100), 0x0000FFu);        // bar 1, upper part
    EXPECT_EQ(px(150, 3 * H / 4), 0x202020u);  // bar 1 of the lower part: entry 9
    EXPECT_EQ(px(0, 0), 0xFFFFFFu);
    EXPECT_EQ(px(1, 0), 0u);
    EXPECT_EQ(px(W - 1, 2), 0xFFFFFFu);

    lcd_display_green_digital_line_test_pattern(memory);
    EXPECT_EQ(px(400, 10), 0x00FF00u);
    EXPECT_EQ(px(100, H / 3 + 5), 0x008000u);  // second stripe: entry 8
    EXPECT_EQ(px(400, H - 10), 0u);
    lcd_display_blue_digital_line_test_pattern(memory);
    EXPECT_EQ(px(100, H / 3 + 5), 0x000080u);
    lcd_display_red_digital_line_test_pattern(memory);
    EXPECT_EQ(px(750, H / 3 + 5), 0u);         // last stripe: entry 0
    EXPECT_EQ(px(700, H / 3 + 5), 0x010000u);  // ninth stripe: entry 15
}

}  // namespace
