// Right-to-left text: the order in which a row's characters are drawn, by the
// Unicode bidirectional algorithm (fribidi), and the alignment mirrored for a
// right-to-left language. Only the kit calls it; texts stay in logical order.
//
// This is the only place that calls fribidi. A text with no right-to-left
// character (a Hebrew or Arabic letter, or a right-to-left control) never
// reaches it: its paragraphs are left to right with all levels 0, which is the
// usual case and costs one look at each character.
//
// The views resolve the levels when a text changes and keep the drawing
// order with their layout, so drawing asks nothing of this module.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace Bidi {

// Whether the kit's current language is written right to left (Hebrew).
bool LanguageIsRightToLeft();
// The alignment with its left and right bits swapped while the language is
// written right to left.
int32_t MirrorAlignment(int32_t alignment);

// How a paragraph's direction is chosen: by its first strong character
// (left to right when it has none), or always left to right (fixed-column
// texts such as the ticket). RightToLeft is for a view that found the
// direction itself (DirectionOf).
enum class Base { FirstStrong, LeftToRight, RightToLeft };

// Whether the text holds a right-to-left character: a letter of class R or
// AL, or a right-to-left mark, embedding, override or isolate.
bool HasRightToLeft(std::u16string_view text);
// The direction of the text's first strong character, counting characters
// inside isolates too; LeftToRight when it has none.
Base DirectionOf(std::u16string_view text);

// The embedding level of every character of a paragraph (levels has the
// text's size); false when it has nothing to reorder (all levels 0), which is
// the usual case. The paragraph's own level (1 right to left, else 0) goes to
// paragraphLevel when given. A paragraph holds no paragraph separator; marks
// the view does not draw are best passed as U+200B (boundary neutral).
bool Resolve(std::u16string_view text, Base base, std::span<uint8_t> levels, uint8_t* paragraphLevel = nullptr);

// The characters to draw for a resolved paragraph (glyphs has the text's
// size): brackets mirrored at odd levels, Arabic letters in their joined
// presentation forms. A lam-alef ligature takes the place of its two letters
// and leaves kNoGlyph in one of them.
constexpr char16_t kNoGlyph = 0xFEFF;
void Shape(std::u16string_view text, std::span<const uint8_t> levels, std::span<char16_t> glyphs);

// The visual order of one row (rule L2): appends to `visual` the indexes
// first .. first + levels.size() - 1 in the order they are drawn, left to
// right. The levels are the row's own, with rule L1 already applied (trailing
// white space at the paragraph's level); paragraphLevel is the paragraph's.
void ReorderRow(std::span<const uint8_t> levels, int32_t first, uint8_t paragraphLevel, std::vector<int32_t>& visual);

// The mirrored form of a bracket drawn at an odd level; other characters as
// they are.
char16_t Mirror(char16_t c);

// How many times fribidi has been called (tests: texts that need no
// reordering never call it, drawing never does).
uint64_t FribidiCalls();

}  // namespace Bidi
