// Right-to-left text through fribidi: the quick test for right-to-left
// characters that keeps ordinary texts away from fribidi, the paragraph
// levels, mirroring and Arabic joining, and the reordering of one row.
#include "gui/kit/bidi_text.h"

#include <algorithm>

#include <fribidi.h>

#include "gui/kit/kit_types.h"
#include "gui/kit/object_runtime.h"

namespace Bidi {

namespace {

// The kit language written right to left.
constexpr int32_t kHebrew = 6;

uint64_t g_calls = 0;

// Buffers fribidi works in, kept between calls so that a layout after the
// first allocates nothing here. The kit runs on one thread; each thread that
// lays out text would get its own.
struct Scratch {
    std::vector<FriBidiChar> chars;
    std::vector<FriBidiCharType> types;
    std::vector<FriBidiBracketType> brackets;
    std::vector<FriBidiLevel> levels;
    std::vector<FriBidiArabicProp> joining;
    std::vector<uint8_t> rowLevels;

    void load(std::u16string_view text)
    {
        chars.assign(text.begin(), text.end());
        types.resize(text.size());
        ++g_calls;
        fribidi_get_bidi_types(chars.data(), FriBidiStrIndex(text.size()), types.data());
    }
};

Scratch& scratch()
{
    thread_local Scratch s;
    return s;
}

// Code units that may belong to a right-to-left character: the Hebrew to
// Arabic Extended blocks, the right-to-left controls, the Hebrew and Arabic
// presentation forms, and the high surrogates of the right-to-left planes'
// blocks. Everything else (Latin, Greek, Cyrillic, Chinese) is left to
// right or neutral without asking fribidi.
bool mayBeRightToLeft(char16_t c)
{
    return (c >= 0x0590 && c <= 0x08FF) || c == 0x200F || c == 0x202B || c == 0x202E || c == 0x2067
        || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFE) || (c >= 0xD802 && c <= 0xD803)
        || (c >= 0xD83A && c <= 0xD83B);
}

bool isRightToLeftType(FriBidiCharType t)
{
    return t == FRIBIDI_TYPE_RTL || t == FRIBIDI_TYPE_AL || t == FRIBIDI_TYPE_RLE || t == FRIBIDI_TYPE_RLO
        || t == FRIBIDI_TYPE_RLI;
}

// Letters of the scripts that join (Arabic, Syriac, N'Ko and their
// supplements).
bool mayJoin(char16_t c) { return c >= 0x0600 && c <= 0x08FF; }

}  // namespace

bool LanguageIsRightToLeft() { return EwGetLanguage() == kHebrew; }

int32_t MirrorAlignment(int32_t alignment)
{
    if (!LanguageIsRightToLeft() || (alignment & ViewsTextAlignmentAlignHorzCenter))
        return alignment;
    // Right wins over left, and no horizontal bit means left: the side the
    // text is shown on swaps.
    const int32_t horizontal = ViewsTextAlignmentAlignHorzLeft | ViewsTextAlignmentAlignHorzRight;
    const bool right = (alignment & ViewsTextAlignmentAlignHorzRight) != 0;
    return (alignment & ~horizontal) | (right ? ViewsTextAlignmentAlignHorzLeft : ViewsTextAlignmentAlignHorzRight);
}

bool HasRightToLeft(std::u16string_view text)
{
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        const char16_t c = text[i];
        if (c < 0x0590 || !mayBeRightToLeft(c))
            continue;
        FriBidiChar code = c;
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= n || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)
                continue;  // an unpaired surrogate is no character
            code = 0x10000 + ((FriBidiChar(c) - 0xD800) << 10) + (FriBidiChar(text[i + 1]) - 0xDC00);
            ++i;
        }
        ++g_calls;
        if (isRightToLeftType(fribidi_get_bidi_type(code)))
            return true;
    }
    return false;
}

Base DirectionOf(std::u16string_view text)
{
    if (!HasRightToLeft(text))
        return Base::LeftToRight;
    Scratch& s = scratch();
    s.load(text);
    for (FriBidiCharType t : s.types) {
        if (t == FRIBIDI_TYPE_LTR)
            return Base::LeftToRight;
        if (t == FRIBIDI_TYPE_RTL || t == FRIBIDI_TYPE_AL)
            return Base::RightToLeft;
    }
    return Base::LeftToRight;
}

bool Resolve(std::u16string_view text, Base base, std::span<uint8_t> levels, uint8_t* paragraphLevel)
{
    std::fill(levels.begin(), levels.end(), uint8_t(0));
    if (paragraphLevel)
        *paragraphLevel = 0;
    if (text.empty() || levels.size() != text.size())
        return false;
    if (base != Base::RightToLeft && !HasRightToLeft(text))
        return false;
    Scratch& s = scratch();
    s.load(text);
    const auto n = FriBidiStrIndex(text.size());
    s.brackets.resize(text.size());
    s.levels.resize(text.size());
    ++g_calls;
    fribidi_get_bracket_types(s.chars.data(), n, s.types.data(), s.brackets.data());
    FriBidiParType direction = base == Base::LeftToRight ? FRIBIDI_PAR_LTR
        : base == Base::RightToLeft                      ? FRIBIDI_PAR_RTL
                                                         : FRIBIDI_PAR_ON;
    ++g_calls;
    // The highest level plus one; 0 when fribidi ran out of memory, and the
    // text is then drawn as it is stored rather than not at all.
    const FriBidiLevel top =
        fribidi_get_par_embedding_levels_ex(s.types.data(), s.brackets.data(), n, &direction, s.levels.data());
    if (top <= 1)
        return false;
    if (paragraphLevel)
        *paragraphLevel = FRIBIDI_IS_RTL(direction) ? 1 : 0;
    for (size_t i = 0; i < text.size(); ++i)
        levels[i] = uint8_t(s.levels[i]);
    return true;
}

void Shape(std::u16string_view text, std::span<const uint8_t> levels, std::span<char16_t> glyphs)
{
    const size_t n = std::min({text.size(), levels.size(), glyphs.size()});
    bool joins = false;
    for (size_t i = 0; i < n; ++i) {
        glyphs[i] = (levels[i] & 1) ? Mirror(text[i]) : text[i];
        joins = joins || mayJoin(text[i]);
    }
    if (!joins)
        return;
    Scratch& s = scratch();
    s.load(text.substr(0, n));
    const auto len = FriBidiStrIndex(n);
    s.levels.assign(levels.begin(), levels.begin() + std::ptrdiff_t(n));
    s.joining.resize(n);
    ++g_calls;
    fribidi_get_joining_types(s.chars.data(), len, s.joining.data());
    ++g_calls;
    fribidi_join_arabic(s.types.data(), len, s.levels.data(), s.joining.data());
    ++g_calls;
    fribidi_shape(FRIBIDI_FLAGS_ARABIC, s.levels.data(), len, s.joining.data(), s.chars.data());
    for (size_t i = 0; i < n; ++i)
        if (s.chars[i] != text[i] && s.chars[i] <= 0xFFFF)
            glyphs[i] = char16_t(s.chars[i]);
}

void ReorderRow(std::span<const uint8_t> levels, int32_t first, uint8_t paragraphLevel, std::vector<int32_t>& visual)
{
    const size_t base = visual.size();
    const size_t n = levels.size();
    for (size_t k = 0; k < n; ++k)
        visual.push_back(first + int32_t(k));
    if (n == 0)
        return;
    std::vector<uint8_t>& lv = scratch().rowLevels;
    lv.assign(levels.begin(), levels.end());
    const uint8_t highest = *std::max_element(lv.begin(), lv.end());
    const uint8_t lowestOdd = uint8_t(std::min(*std::min_element(lv.begin(), lv.end()), paragraphLevel) | 1);
    // From the highest level down to the lowest odd one (the row's, or the
    // paragraph's when it is lower), every run at that level or higher is
    // reversed; the levels travel with their characters.
    for (int32_t level = highest; level >= lowestOdd; --level) {
        size_t k = 0;
        while (k < n) {
            if (lv[k] < level) {
                ++k;
                continue;
            }
            size_t end = k;
            while (end < n && lv[end] >= level)
                ++end;
            std::reverse(visual.begin() + std::ptrdiff_t(base + k), visual.begin() + std::ptrdiff_t(base + end));
            std::reverse(lv.begin() + std::ptrdiff_t(k), lv.begin() + std::ptrdiff_t(end));
            k = end;
        }
    }
}

char16_t Mirror(char16_t c)
{
    FriBidiChar mirrored = c;
    ++g_calls;
    if (fribidi_get_mirror_char(c, &mirrored) && mirrored <= 0xFFFF)
        return char16_t(mirrored);
    return c;
}

uint64_t FribidiCalls() { return g_calls; }

}  // namespace Bidi
