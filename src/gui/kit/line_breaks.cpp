// Line breaks around Chinese and Japanese text: such text has no spaces, so a
// row may break between any two of its characters, save where punctuation
// must stay with its word: a closing mark never starts a row and an opening
// mark never ends one. Latin text breaks only where Views::Text already
// breaks it (spaces and marks). This runs once for every character of a
// wrapped text, so it is a handful of comparisons.
#include "gui/kit/line_breaks.h"

#include <string_view>

namespace Kit {

namespace {

// Characters written without spaces between them: the CJK ideographs, kana,
// the CJK symbols and punctuation (the ideographic space, 、。「」 ...) and
// the fullwidth and halfwidth forms (（），：Ａ ... and halfwidth kana).
bool isWide(XChar c)
{
    return (c >= 0x3000 && c <= 0x30FF)   // CJK symbols and punctuation, hiragana, katakana
        || (c >= 0x31F0 && c <= 0x31FF)   // katakana phonetic extensions
        || (c >= 0x3400 && c <= 0x4DBF)   // ideographs, extension A
        || (c >= 0x4E00 && c <= 0x9FFF)   // ideographs
        || (c >= 0xF900 && c <= 0xFAFF)   // compatibility ideographs
        || (c >= 0xFF01 && c <= 0xFFEF);  // halfwidth and fullwidth forms
}

// Marks that close what comes before them (never the first of a row), and
// marks that open what comes after them (never the last of a row).
constexpr std::u16string_view kClosing = u"、。，．：；！？）」』】》〉),.;:!?";
constexpr std::u16string_view kOpening = u"（「『【《〈(";

}  // namespace

bool MayBreakBetween(XChar before, XChar after)
{
    if (before < 0x3000 && after < 0x3000)
        return false;  // Latin, Greek, Cyrillic, Hebrew ...: breaks at spaces and marks only
    if (kOpening.find(before) != kOpening.npos || kClosing.find(after) != kClosing.npos)
        return false;
    return isWide(before) || isWide(after);
}

}  // namespace Kit
