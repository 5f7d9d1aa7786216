// Right-to-left text: the order in which a row's characters are drawn, by the
// Unicode bidirectional algorithm (fribidi), and the alignment mirrored for a
// right-to-left language. Only the kit calls it; texts stay in logical order.
#pragma once

#include <cstdint>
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
// texts such as the ticket).
enum class Base { FirstStrong, LeftToRight };

// The embedding level of every character of a paragraph; false when it has
// nothing to reorder (all levels 0), which is the usual case.
bool Resolve(std::u16string_view text, Base base, std::vector<uint8_t>& levels);
// The visual order of the characters from..to-1 of a resolved paragraph:
// visual[i] is the index of the character drawn i-th.
void ReorderRow(const std::vector<uint8_t>& levels, int32_t from, int32_t to, std::vector<int32_t>& visual);
// The mirrored form of a bracket drawn at an odd level.
char16_t Mirror(char16_t c);

}  // namespace Bidi
