// The text console seen from outside: the frame-buffer file of the sandbox
// root is turned into a PNG with ImageMagick, and the PNG's pixels are
// compared with the glyphs and palette colours that should be on screen.
#include "foundation/drivers/text_console.h"

#include "foundation/drivers/keypad_driver.h"
#include "tests/foundation/drivers/sim_process.h"
#include "tests/support/sandbox_root.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr int W = 800;
constexpr int H = 480;
constexpr uint32_t Black = 0x000000, Blue = 0x0000FF, Red = 0xFF0000, Yellow = 0xFFFF00, White = 0xFFFFFF;

// The screen as a PNG made from the frame-buffer file (pixels 0x00RRGGBB,
// little-endian, so the bytes are blue, green, red, unused).
class Screenshot {
public:
    explicit Screenshot(const qvtest::SandboxRoot& root)
    {
        const std::string png = root.at("/screen.png");
        const std::string raw = root.at("/screen.rgb");
        int status = 0;
        qvtest::run_capture("convert -size 800x480 -depth 8 bgra:" + root.at("/dev/fb0") + " -alpha off " + png,
                            &status);
        EXPECT_EQ(status, 0);
        qvtest::run_capture("convert " + png + " -depth 8 rgb:" + raw, &status);
        EXPECT_EQ(status, 0);
        rgb_ = qvtest::read_file(raw);
        EXPECT_EQ(rgb_.size(), size_t(W * H * 3));
    }
    uint32_t pixel(int x, int y) const
    {
        const size_t at = (size_t(y) * W + x) * 3;
        if (at + 2 >= rgb_.size())
            return 0xDEAD;
        return uint32_t(uint8_t(rgb_[at])) << 16 | uint32_t(uint8_t(rgb_[at + 1])) << 8 | uint8_t(rgb_[at + 2]);
    }
    // True when the 8 x 14 cell with its top left corner at x, y shows glyph c.
    bool shows(int x, int top, unsigned char c, uint32_t fg, uint32_t bg) const
    {
        const uint32_t* rows = font_table[0].font_bitmap_table_ptr[c].bitmap_ptr;
        for (int r = 0; r < 14; ++r)
            for (int k = 0; k < 8; ++k)
                if (pixel(x + k, top + r) != (((rows[r] >> k) & 1) ? fg : bg))
                    return false;
        return true;
    }
    // True when every pixel of the rows top..bottom is `colour`.
    bool rows_are(int top, int bottom, uint32_t colour) const
    {
        for (int y = top; y <= bottom; ++y)
            for (int x = 0; x < W; ++x)
                if (pixel(x, y) != colour)
                    return false;
        return true;
    }

private:
    std::string rgb_;
};

class Console : public ::testing::Test {
protected:
    void SetUp() override
    {
        display_start();
        clear_screen(&L, 1);
    }
    qvtest::SandboxRoot root;
    display_layer_struct& L = nlr_display_layer;
};

TEST_F(Console, TextColoursAndCentredLinesShowInThePicture)
{
    EXPECT_EQ(L.cur_foreground_palette_index, 7u);
    EXPECT_EQ(font_y_pixel_length(&L), 14u);
    set_foreground_color(&L, 6);
    set_background_color(&L, 1);
    outstr(&L, "A\nB");
    // A line feed keeps x: "B" follows on the next line.
    EXPECT_EQ(L.cur_x_pixel, 16);
    EXPECT_EQ(L.cur_y_pixel, 26);
    outstr(&L, "\n\r\x07");

    set_foreground_color(&L, 7);
    set_background_color(&L, 2);
    outstrcf(&L, 100, "OK  ");

    const Screenshot screen(root);
    EXPECT_TRUE(screen.shows(0, 0, 'A', Yellow, Blue));
    EXPECT_TRUE(screen.shows(8, 14, 'B', Yellow, Blue));
    EXPECT_TRUE(screen.shows(0, 28, '.', Yellow, Blue));  // a control code
    // The centred line: cleared in red across the screen, "OK" from x 392.
    EXPECT_TRUE(screen.shows(392, 88, 'O', White, Red));
    EXPECT_TRUE(screen.shows(400, 88, 'K', White, Red));
    EXPECT_EQ(screen.pixel(0, 86), Red);
    EXPECT_EQ(screen.pixel(799, 100), Red);
    EXPECT_EQ(screen.pixel(799, 101), Blue);
    EXPECT_EQ(screen.pixel(799, 479), Blue);
}

TEST_F(Console, LineFeedOnTheLastLineScrollsOneLine)
{
    set_background_color(&L, 0);
    outstrp(&L, 0, 478, "X");
    outstr(&L, "\n");
    EXPECT_EQ(L.cur_y_pixel, 478);
    const Screenshot screen(root);
    EXPECT_TRUE(screen.shows(0, 452, 'X', White, Black));
    EXPECT_TRUE(screen.rows_are(466, 479, Black));
    EXPECT_EQ(screen.pixel(100, 0), Blue);  // the rest moved up by 14 rows
}

TEST_F(Console, CursorMovesAsTheTextSays)
{
    struct Case {
        const char* text;
        int x, y;  // the cursor afterwards, starting from 0,0
    };
    const std::string line99(99, 'W');
    const std::string line100(100, 'W');
    const Case cases[] = {
        {line99.c_str(), 792, 12},             // 99 glyphs fit on a line
        {line100.c_str(), 8, 26},              // the 100th starts the next one
        {"\xE2\x82\xAC", 0, 0},                // U+20AC is outside the font
        {"\xC2\x80", 8, 12},                   // 0x80 has no bitmap but advances
        {"a\xC3(b", 8, 12},                    // a bad sequence ends the text
        {"\xE0\xB8\x81\xE0\xB8\xB4z", 8, 12},  // a Thai letter and its mark: nothing drawn
        {"ab\x13", 16, 12},                    // 19 only sets the cursor flag
    };
    for (const Case& c : cases) {
        set_cur(&L, 0, 0);
        outstr(&L, c.text);
        EXPECT_EQ(L.cur_x_pixel, c.x) << c.text;
        EXPECT_EQ(L.cur_y_pixel, c.y) << c.text;
    }
    set_cur(&L, 805, 481);
    EXPECT_EQ(L.cur_x_pixel, 5);
    EXPECT_EQ(L.cur_y_pixel, 1);
    set_cur(&L, -1, -1);
    EXPECT_EQ(L.cur_x_pixel, 799);
    EXPECT_EQ(L.cur_y_pixel, 479);
    outstrpf(&L, 10, 40, "%d", 42);
    EXPECT_EQ(L.cur_x_pixel, 26);
}

TEST_F(Console, LineInputFromTheKeypad)
{
    qvtest::SimProcess sim({KEYPAD_SIM_PROGRAM, "--root", root.path(), "--heartbeat", "0", "--boot", "none"}, "ready ");
    ASSERT_EQ(keypad_start(), 0u);
    // Typed "12", Backspace, "345" into room for three characters, then Ok.
    ASSERT_EQ(sim.command("text 12"), "ok");
    ASSERT_EQ(sim.command("key backspace"), "ok");
    ASSERT_EQ(sim.command("text 345"), "ok");
    ASSERT_EQ(sim.command("key ok"), "ok");
    unsigned char buffer[3] = {0xFF, 0xFF, 0xFF};
    set_background_color(&L, 0);
    set_cur(&L, 0, 12);
    EXPECT_EQ(instr(&L, buffer, sizeof buffer), 25);
    EXPECT_STREQ(reinterpret_cast<char*>(buffer), "13");
    EXPECT_EQ(L.cur_x_pixel, 0);
    EXPECT_EQ(L.cur_y_pixel, 26);
    const Screenshot screen(root);
    EXPECT_TRUE(screen.shows(0, 0, '1', White, Black));
    EXPECT_TRUE(screen.shows(8, 0, '3', White, Black));
    keypad_shutdown();
}

}  // namespace
