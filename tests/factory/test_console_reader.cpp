// The console reader against frames drawn here, glyph by glyph from the
// font's bitmaps, and against the console's own drawing: lines at any top and
// column phase, their colours (inverse text too), blank and unknown cells.
#include "tests/factory/console_reader.h"

#include "foundation/drivers/frame_buffer_backlight.h"
#include "foundation/drivers/text_console.h"
#include "tests/support/sandbox_root.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using qvtest::ConsoleLine;
constexpr int W = qvtest::kConsoleWidth;
constexpr int H = qvtest::kConsoleHeight;
constexpr uint32_t Black = 0x000000, Red = 0xFF0000, Green = 0x00FF00, Yellow = 0xFFFF00, White = 0xFFFFFF;

// A frame drawn by the test: cells blitted from the font table's bitmaps
// (bit k of row r is pixel k of the cell's row r), foreground and background.
class Frame {
public:
    explicit Frame(uint32_t background = Black)
        : pixels_(size_t(W) * H, background)
    { }
    // Draws Latin-1 text from x, top onwards; returns the x after it.
    int text(int x, int top, const std::string& latin1, uint32_t fg, uint32_t bg = Black)
    {
        for (const unsigned char c : latin1) {
            const uint32_t* rows = font_table[0].font_bitmap_table_ptr[c].bitmap_ptr;
            for (int r = 0; r < 14; ++r)
                for (int k = 0; k < 8; ++k)
                    pixel(x + k, top + r) = ((rows[r] >> k) & 1) ? fg : bg;
            x += 8;
        }
        return x;
    }
    void fill(int x0, int y0, int x1, int y1, uint32_t colour)
    {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                pixel(x, y) = colour;
    }
    uint32_t& pixel(int x, int y) { return pixels_[size_t(y) * W + x]; }
    std::vector<ConsoleLine> read() const { return qvtest::read_console(pixels_.data()); }
    const std::vector<uint32_t>& pixels() const { return pixels_; }

private:
    std::vector<uint32_t> pixels_;
};

struct Expected {
    int top;
    int left;
    std::string text;  // UTF-8
    std::string foregrounds;
    std::string backgrounds;
};

void expect_lines(const std::vector<ConsoleLine>& got, const std::vector<Expected>& wanted)
{
    ASSERT_EQ(got.size(), wanted.size());
    for (size_t i = 0; i < wanted.size(); ++i) {
        SCOPED_TRACE("line " + std::to_string(i) + ": " + wanted[i].text);
        EXPECT_EQ(got[i].top, wanted[i].top);
        EXPECT_EQ(got[i].left, wanted[i].left);
        EXPECT_EQ(got[i].text(), wanted[i].text);
        if (!wanted[i].foregrounds.empty()) {
            EXPECT_EQ(got[i].foregrounds(), wanted[i].foregrounds);
        }
        if (!wanted[i].backgrounds.empty()) {
            EXPECT_EQ(got[i].backgrounds(), wanted[i].backgrounds);
        }
    }
}

std::string n(size_t count, char c) { return std::string(count, c); }

TEST(ConsoleReader, ReadsLinesAtAnyTopAndPhaseWithTheirColours)
{
    Frame f;
    f.text(0, 0, "Test Main Menu", White);
    // A menu row: the status field, then the highlighted item in inverse.
    int x = f.text(0, 14, "[", White);
    x = f.text(x, 14, "PASS", Green);
    x = f.text(x, 14, "] ", White);
    f.text(x, 14, "Run Automatic Tests.", Black, White);
    x = f.text(0, 28, "[", White);
    x = f.text(x, 28, "FAIL", Red);
    f.text(x, 28, "] Test Keypad.", White);
    // A row placed at a baseline lies 2 pixels off the grid above; its
    // leading blanks stay.
    f.text(0, 44, "           Key Code: 0x95, Release, UP       ", White);
    f.text(0, 72, "1. Watch for Keypad Backlight Turning on and off.", Yellow);
    // Latin-1; the top left pixel of "\xBE" is its foreground.
    f.text(0, 86, "Gr\xFC\xDF\x65 \xE9t\xE9 \xBE", White);
    // A centred line half a cell to the right, over a cleared band of a
    // coloured screen.
    f.fill(0, 150, W - 1, 300, Red);
    f.fill(0, 228, W - 1, 241, Black);
    f.text(340, 228, "100% Brightness", White);
    // The last row of the screen; its trailing blank is dropped.
    f.text(0, H - 14, "Select Test: ", White);

    expect_lines(f.read(),
                 {
                     {0, 0, "Test Main Menu", n(14, '7'), n(14, '0')},
                     {14, 0, "[PASS] Run Automatic Tests.", "7444477" + n(20, '0'), n(7, '0') + n(20, '7')},
                     {28, 0, "[FAIL] Test Keypad.", "7222277777777777777", n(19, '0')},
                     {44, 0, "           Key Code: 0x95, Release, UP", "", n(38, '0')},
                     {72, 0, "1. Watch for Keypad Backlight Turning on and off.", n(49, '6'), ""},
                     {86, 0, "Grüße été ¾", n(11, '7'), ""},
                     {228, 4, n(42, ' ') + "100% Brightness", "", n(57, '0')},
                     {H - 14, 0, "Select Test:", "", ""},
                 });
}

TEST(ConsoleReader, BlankCellsTakeTheForegroundBesideThem)
{
    Frame f;
    int x = f.text(0, 0, "  ", White);
    x = f.text(x, 0, "Enable Application", Black, White);
    f.text(x, 0, " ", Black, White);
    const auto lines = f.read();
    ASSERT_EQ(lines.size(), 1u);
    // The leading blanks on black have no glyph on their background: unknown.
    EXPECT_EQ(lines[0].text(), "  Enable Application ");
    EXPECT_EQ(lines[0].foregrounds(), "??" + n(19, '0'));
    EXPECT_EQ(lines[0].backgrounds(), "00" + n(19, '7'));
    EXPECT_EQ(lines[0].find("Application"), 9);
    EXPECT_EQ(lines[0].find("Reboot."), -1);
}

TEST(ConsoleReader, ALineOfDashesKeepsTheRowGridOfTheOthers)
{
    // Dashes match as well as underscores five rows higher; the lines around
    // them tell which they are.
    Frame f;
    f.text(0, 0, "Setup System for Test", White);
    f.text(0, 14, "# /sbin/ip route del", White);
    f.text(0, 56, "--------", White);
    f.text(0, 112, "________", White);
    const auto lines = f.read();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2].top, 56);
    EXPECT_EQ(lines[2].text(), "--------");
    EXPECT_EQ(lines[3].top, 112);
    EXPECT_EQ(lines[3].text(), "________");
}

TEST(ConsoleReader, DamagedGlyphsAndPatternsAreNoText)
{
    Frame f;
    // Stripes of colour (a test pattern) hold no text.
    for (int x = 0; x < W; ++x)
        f.fill(x, 300, x, H - 1, (x / 13) % 2 ? Green : Yellow);
    f.text(0, 0, "Test Display.", White);
    // One pixel of a glyph drawn wrong, and a cell of three colours.
    f.text(0, 14, "Reboot.", White);
    f.pixel(8 + 3, 14 + 6) ^= White;
    f.text(0, 28, "CAN", White);
    f.pixel(16 + 1, 28 + 1) = Red;
    expect_lines(f.read(),
                 {
                     {0, 0, "Test Display.", "", ""},
                     {14, 0, "R\uFFFDboot.", "7?77777", "0?00000"},
                     {28, 0, "CA\uFFFD", "", ""},
                 });
}

TEST(ConsoleReader, ReadsWhatTheConsoleDraws)
{
    // The console's own drawing into a frame of the test's: what it writes
    // line by line, at a baseline and centred reads back as written.
    std::vector<uint32_t> pixels(size_t(W) * H);
    uint32_t palette[256] = {};
    display_memory_struct memory{pixels.data(), palette};
    setup_default_palette_buffer(&memory);
    display_layer_struct layer{&memory, 0, 0, 7, 0, 0, 0};
    clear_screen(&layer, 0);
    outstr(&layer, "Test Main Menu\n\r");
    outstr(&layer, "[");
    set_foreground_color(&layer, 4);
    outstr(&layer, "PASS");
    set_foreground_color(&layer, 7);
    outstr(&layer, "] ");
    set_foreground_color(&layer, 0);
    set_background_color(&layer, 7);
    outstr(&layer, "Test W&M Switch.\n\r");
    set_foreground_color(&layer, 7);
    set_background_color(&layer, 0);
    outstrpf(&layer, 0, 4 * 14, "    keypad_get_heartbeat_count:        %5u", 12u);
    outstrcf(&layer, 240, "%u%% Brightness", 57u);

    expect_lines(qvtest::read_console(pixels.data()),
                 {
                     {0, 0, "Test Main Menu", n(14, '7'), n(14, '0')},
                     {14, 0, "[PASS] Test W&M Switch.", "7444477" + n(16, '0'), n(7, '0') + n(16, '7')},
                     {44, 0, "    keypad_get_heartbeat_count:        " + n(3, ' ') + "12", "", ""},
                     {228, 0, n(43, ' ') + "57% Brightness", "", ""},
                 });
}

TEST(ConsoleReader, ConsoleTextPrintsAFrameFile)
{
    qvtest::SandboxRoot root;
    Frame f;
    f.text(0, 0, "Test Main Menu", White);
    int x = f.text(0, 14, "[    ] ", White);
    f.text(x, 14, "Reboot.", Black, White);
    const std::string file = root.at("/frame");
    qvtest::write_file(file, std::string(reinterpret_cast<const char*>(f.pixels().data()), f.pixels().size() * 4));
    const std::string tool = qvtest::binary_dir() + "/tests/factory/console_text";

    int status = -1;
    EXPECT_EQ(qvtest::run_capture(tool + " " + file, &status), "Test Main Menu\n[    ] Reboot.\n");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(qvtest::run_capture(tool + " --colours " + file, &status),
              "0\t0\tTest Main Menu\t77777777777777\t00000000000000\n"
              "14\t0\t[    ] Reboot.\t77777770000000\t00000007777777\n");
    EXPECT_EQ(status, 0);

    // A file shorter than a frame, or none, is no frame.
    std::vector<ConsoleLine> lines;
    qvtest::write_file(file, std::string(W * H * 4 - 1, '\0'));
    EXPECT_FALSE(qvtest::read_console_file(file, &lines));
    EXPECT_FALSE(qvtest::read_console_file(root.at("/missing"), &lines));
    (void)qvtest::run_capture(tool + " " + file + " 2>/dev/null", &status);
    EXPECT_EQ(status, 1);
    (void)qvtest::run_capture(tool + " 2>/dev/null", &status);
    EXPECT_EQ(status, 2);
}

}  // namespace
