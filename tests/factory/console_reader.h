// The console reader: reads the text back from a frame of the text console
// (800 x 480 pixels of 0x00RRGGBB, as the frame-buffer file holds them), so
// that a test can wait on what the screen says and check its colours from
// outside the program.
//
// The console draws every character as an 8 x 14 cell, foreground and
// background pixels both, from its one font. The reader matches cells of the
// frame against that font's glyph table with code of its own: it uses the
// glyphs' bitmaps, never the console's drawing code, so a fault in the
// drawing (a shifted row, swapped colours, a glyph cut short) shows up as text
// that does not read back.
//
// Lines need not lie on a fixed grid: text written line by line from the top
// starts at y = 0, 14, 28 ..., text placed at a baseline lies 2 pixels lower,
// and a centred line may begin half a cell to the right. The reader finds
// each line's top row and its column phase from the glyphs that match there.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qvtest {

inline constexpr int kConsoleWidth = 800;
inline constexpr int kConsoleHeight = 480;
inline constexpr int kConsoleCellWidth = 8;
inline constexpr int kConsoleCellHeight = 14;
// The code point of a cell that is no glyph of the font and not blank.
inline constexpr char32_t kConsoleUnknown = 0xFFFD;

// The console's palette index of a pixel colour (0x00RRGGBB; the top byte is
// ignored): 0 black, 1 blue, 2 red, 3 magenta, 4 green, 5 cyan, 6 yellow,
// 7 white; -1 for any other colour.
int console_palette_index(uint32_t pixel);

struct ConsoleCell {
    char32_t code_point;  // ' ' for a blank cell, kConsoleUnknown for no glyph
    int foreground;       // palette index; -1 unknown (a blank cell with no glyph beside it)
    int background;       // palette index; -1 when not a palette colour
};

struct ConsoleLine {
    int top = 0;   // pixel row of the cells' top
    int left = 0;  // pixel column of the first cell (0 to 7)
    std::vector<ConsoleCell> cells;

    // The text in UTF-8.
    std::string text() const;
    // One character per cell: the palette index as a hex digit, '?' unknown.
    std::string foregrounds() const;
    std::string backgrounds() const;
    // The index of the first cell where the text (ASCII) stands, or -1.
    int find(std::string_view ascii) const;
};

// The text lines of a frame, top to bottom. A line holds at least one glyph;
// it runs from its first cell at the left edge to its last cell that is not
// blank black.
std::vector<ConsoleLine> read_console(const uint32_t* pixels);

// The same from a frame-buffer file; false when the file cannot be read or is
// shorter than one frame.
bool read_console_file(const std::string& path, std::vector<ConsoleLine>* lines);

}  // namespace qvtest
