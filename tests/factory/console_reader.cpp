// The console reader. How a frame is read:
//
// 1. Every 8 x 14 block of the frame, at every pixel position, is a
//    candidate cell. A block that holds no more than two colours, one of
//    which draws a glyph of the font exactly (the other filling the rest), is
//    a match. Blocks whose rows are all of one colour each cannot draw a
//    glyph (no glyph of the font has a full row) and are skipped at once,
//    which leaves little more than the blocks around text to look at.
// 2. A line's top is a pixel row where many blocks match, at one column
//    phase (0 to 7). Tops are taken by their number of matches; a top whose
//    rows overlap a line already taken is no line. Between tops with the same
//    number, the one on the row grid (top modulo 14) that most other matches
//    share wins: a line of dashes matches as well as underscores 5 rows up,
//    and only its neighbours tell which it is.
// 3. Each line's cells are read at its phase: a match, a blank cell of one
//    colour, or a cell that is neither (unknown). A blank cell takes the
//    foreground of the nearest glyph beside it on the same background.
#include "tests/factory/console_reader.h"

#include "foundation/drivers/text_console.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <unordered_map>

namespace qvtest {

namespace {

constexpr int W = kConsoleWidth;
constexpr int H = kConsoleHeight;
constexpr int CW = kConsoleCellWidth;
constexpr int CH = kConsoleCellHeight;
constexpr int kTops = H - CH + 1;
constexpr int kLefts = W - CW + 1;
constexpr uint32_t kRgbMask = 0x00FFFFFF;
constexpr uint32_t kBlack = 0x000000;

// The console's first eight palette entries; other colours are not text.
constexpr std::array<uint32_t, 8> kPalette = {0x000000, 0x0000FF, 0xFF0000, 0xFF00FF,
                                              0x00FF00, 0x00FFFF, 0xFFFF00, 0xFFFFFF};

// A glyph's rows as a key: rows 0-7 in lo, rows 8-13 in hi, one byte each.
struct GlyphKey {
    uint64_t lo = 0;
    uint64_t hi = 0;
    bool operator==(const GlyphKey&) const = default;
};
struct GlyphKeyHash {
    size_t operator()(const GlyphKey& k) const { return std::hash<uint64_t>()(k.lo * 0x9E3779B97F4A7C15ull ^ k.hi); }
};

GlyphKey key_of(const std::array<uint8_t, CH>& rows)
{
    GlyphKey key;
    for (int r = 0; r < CH; ++r) {
        if (r < 8)
            key.lo |= uint64_t(rows[r]) << (8 * r);
        else
            key.hi |= uint64_t(rows[r]) << (8 * (r - 8));
    }
    return key;
}

// The font's glyphs by their bitmaps. Glyphs that look alike (the blank ones,
// a hyphen and a soft hyphen) read as the lowest code point; blank glyphs are
// not matched at all (a blank cell is told by its single colour).
class GlyphIndex {
public:
    GlyphIndex()
    {
        const font_table_record_struct& font = font_table[0];
        for (unsigned c = font.code_point_start; c <= font.code_point_end; ++c) {
            const font_bitmap_table_record_struct& glyph = font.font_bitmap_table_ptr[c - font.code_point_start];
            if (!glyph.bitmap_ptr || glyph.bbx_x_pixel != CW || glyph.bbx_y_pixel != CH)
                continue;
            std::array<uint8_t, CH> rows{};
            bool blank = true;
            for (int r = 0; r < CH; ++r) {
                rows[r] = static_cast<uint8_t>(glyph.bitmap_ptr[r] & 0xFF);
                blank = blank && rows[r] == 0;
            }
            if (!blank)
                (void)codes_.emplace(key_of(rows), static_cast<char32_t>(c));
        }
    }
    char32_t find(const std::array<uint8_t, CH>& rows) const
    {
        const auto it = codes_.find(key_of(rows));
        return it == codes_.end() ? 0 : it->second;
    }

private:
    std::unordered_map<GlyphKey, char32_t, GlyphKeyHash> codes_;
};

const GlyphIndex& glyphs()
{
    static const GlyphIndex index;
    return index;
}

uint32_t rgb(const uint32_t* pixels, int x, int y) { return pixels[y * W + x] & kRgbMask; }

struct Match {
    char32_t code = 0;
    uint32_t foreground = 0;
    uint32_t background = 0;
};

// The glyph the block with its top left corner at x, y draws, if any.
bool match_block(const uint32_t* pixels, int x, int y, Match* match)
{
    const uint32_t a = rgb(pixels, x, y);
    uint32_t b = a;
    bool two = false;
    std::array<uint8_t, CH> rowsOfB{};
    for (int r = 0; r < CH; ++r) {
        const uint32_t* row = pixels + (y + r) * W + x;
        unsigned bits = 0;
        for (int k = 0; k < CW; ++k) {
            const uint32_t p = row[k] & kRgbMask;
            if (p == a)
                continue;
            if (!two) {
                b = p;
                two = true;
            } else if (p != b) {
                return false;
            }
            bits |= 1u << k;
        }
        rowsOfB[r] = static_cast<uint8_t>(bits);
    }
    if (!two)
        return false;
    if (const char32_t c = glyphs().find(rowsOfB)) {
        *match = {c, b, a};
        return true;
    }
    std::array<uint8_t, CH> rowsOfA{};
    for (int r = 0; r < CH; ++r)
        rowsOfA[r] = static_cast<uint8_t>(~rowsOfB[r]);
    if (const char32_t c = glyphs().find(rowsOfA)) {
        *match = {c, a, b};
        return true;
    }
    return false;
}

// True when every pixel of the block is `colour`.
bool block_is(const uint32_t* pixels, int x, int y, uint32_t colour)
{
    for (int r = 0; r < CH; ++r)
        for (int k = 0; k < CW; ++k)
            if (rgb(pixels, x + k, y + r) != colour)
                return false;
    return true;
}

// For every top: the column phase where most blocks match, and their number.
struct Matches {
    std::array<int, kTops> count{};
    std::array<int, kTops> phase{};
};

void find_matches(const uint32_t* pixels, Matches* m)
{
    // varied[y * kLefts + x]: row y is not one colour over x..x+7.
    std::vector<uint8_t> varied(size_t(H) * kLefts);
    for (int y = 0; y < H; ++y) {
        const uint32_t* row = pixels + y * W;
        int lastChange = -1;  // the last x where pixel x differs from pixel x + 1, at most x + 6
        for (int x = W - 2; x >= 0; --x) {
            if ((row[x] & kRgbMask) != (row[x + 1] & kRgbMask))
                lastChange = x;
            if (x < kLefts)
                varied[size_t(y) * kLefts + x] = lastChange >= 0 && lastChange <= x + CW - 2;
        }
    }
    // Sliding over the rows: how many of the block's rows vary, per left.
    std::vector<int> variedRows(kLefts);
    for (int y = 0; y < CH - 1; ++y)
        for (int x = 0; x < kLefts; ++x)
            variedRows[x] += varied[size_t(y) * kLefts + x];
    for (int top = 0; top < kTops; ++top) {
        for (int x = 0; x < kLefts; ++x)
            variedRows[x] += varied[size_t(top + CH - 1) * kLefts + x];
        std::array<int, CW> perPhase{};
        for (int x = 0; x < kLefts; ++x) {
            Match match;
            if (variedRows[x] > 0 && match_block(pixels, x, top, &match))
                ++perPhase[x % CW];
        }
        const auto best = std::max_element(perPhase.begin(), perPhase.end());
        m->count[top] = *best;
        m->phase[top] = static_cast<int>(best - perPhase.begin());
        for (int x = 0; x < kLefts; ++x)
            variedRows[x] -= varied[size_t(top) * kLefts + x];
    }
}

// The tops of the lines, top to bottom (step 2 above).
std::vector<int> choose_tops(const Matches& m)
{
    std::array<long, CH> grid{};
    std::vector<int> candidates;
    for (int top = 0; top < kTops; ++top) {
        grid[top % CH] += m.count[top];
        if (m.count[top] > 0)
            candidates.push_back(top);
    }
    std::stable_sort(candidates.begin(), candidates.end(), [&](int a, int b) {
        if (m.count[a] != m.count[b])
            return m.count[a] > m.count[b];
        return grid[a % CH] > grid[b % CH];
    });
    std::vector<bool> taken(H);
    std::vector<int> tops;
    for (const int top : candidates) {
        if (std::any_of(taken.begin() + top, taken.begin() + top + CH, [](bool t) { return t; }))
            continue;
        std::fill(taken.begin() + top, taken.begin() + top + CH, true);
        tops.push_back(top);
    }
    std::sort(tops.begin(), tops.end());
    return tops;
}

ConsoleLine read_line(const uint32_t* pixels, int top, int left)
{
    ConsoleLine line;
    line.top = top;
    line.left = left;
    std::vector<bool> glyph;
    std::vector<uint32_t> background;
    for (int x = left; x + CW <= W; x += CW) {
        Match match;
        const uint32_t corner = rgb(pixels, x, top);
        if (match_block(pixels, x, top, &match)) {
            line.cells.push_back(
                {match.code, console_palette_index(match.foreground), console_palette_index(match.background)});
            glyph.push_back(true);
            background.push_back(match.background);
        } else if (block_is(pixels, x, top, corner)) {
            line.cells.push_back({U' ', -1, console_palette_index(corner)});
            glyph.push_back(false);
            background.push_back(corner);
        } else {
            line.cells.push_back({kConsoleUnknown, -1, -1});
            glyph.push_back(false);
            background.push_back(~0u);
        }
    }
    // Trailing blank black cells are no part of the text.
    while (!line.cells.empty() && line.cells.back().code_point == U' ' && background.back() == kBlack) {
        line.cells.pop_back();
        glyph.pop_back();
        background.pop_back();
    }
    // A blank cell's foreground: the nearest glyph's on the same background,
    // to the left first.
    const int n = static_cast<int>(line.cells.size());
    for (int i = 0; i < n; ++i) {
        if (line.cells[i].code_point != U' ')
            continue;
        for (int step : {-1, 1}) {
            int j = i + step;
            while (j >= 0 && j < n && !glyph[j])
                j += step;
            if (j >= 0 && j < n && background[j] == background[i]) {
                line.cells[i].foreground = line.cells[j].foreground;
                break;
            }
        }
    }
    return line;
}

void append_utf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

char colour_digit(int index) { return index < 0 ? '?' : "0123456789abcdef"[index & 15]; }

}  // namespace

int console_palette_index(uint32_t pixel)
{
    const auto it = std::find(kPalette.begin(), kPalette.end(), pixel & kRgbMask);
    return it == kPalette.end() ? -1 : static_cast<int>(it - kPalette.begin());
}

std::string ConsoleLine::text() const
{
    std::string out;
    for (const ConsoleCell& cell : cells)
        append_utf8(out, cell.code_point);
    return out;
}

std::string ConsoleLine::foregrounds() const
{
    std::string out;
    for (const ConsoleCell& cell : cells)
        out += colour_digit(cell.foreground);
    return out;
}

std::string ConsoleLine::backgrounds() const
{
    std::string out;
    for (const ConsoleCell& cell : cells)
        out += colour_digit(cell.background);
    return out;
}

int ConsoleLine::find(std::string_view ascii) const
{
    const int n = static_cast<int>(cells.size());
    const int k = static_cast<int>(ascii.size());
    for (int i = 0; i + k <= n; ++i) {
        int j = 0;
        while (j < k && cells[i + j].code_point == static_cast<unsigned char>(ascii[j]))
            ++j;
        if (j == k)
            return i;
    }
    return -1;
}

std::vector<ConsoleLine> read_console(const uint32_t* pixels)
{
    Matches matches;
    find_matches(pixels, &matches);
    std::vector<ConsoleLine> lines;
    for (const int top : choose_tops(matches))
        lines.push_back(read_line(pixels, top, matches.phase[top]));
    return lines;
}

bool read_console_file(const std::string& path, std::vector<ConsoleLine>* lines)
{
    std::vector<uint32_t> frame(size_t(W) * H);
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    const size_t got = std::fread(frame.data(), sizeof(uint32_t), frame.size(), file);
    std::fclose(file);
    if (got != frame.size())
        return false;
    *lines = read_console(frame.data());
    return true;
}

}  // namespace qvtest
