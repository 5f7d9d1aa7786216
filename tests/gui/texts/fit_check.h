// Whether the texts of a screen fit their views in every language: the screen
// as it stands is measured in English, then in each other kit language (the
// kit switches the language and every screen sets its texts again), and a
// text view that is cut in a language where it is not in English is a
// failure. Cut means: the rows reach outside the area the view and its groups
// show (too wide, or more rows than its height holds), or a word broken
// inside because it did not fit a wrapped row. Two texts drawn over each
// other where the English ones are not fail too (a mirrored label reaching
// into its value, for one).
//
// The reference-image program runs it at each of its screens when
// QV_FIT_LANGUAGES names the kit languages to check ("1,2,3,4,5,6"); the
// program then compares no images. At its end it writes which multilingual
// constants it saw on a screen to QV_FIT_COVERAGE (a file), when set.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Core {
class Group;
}
namespace GuiTest {
class Harness;
}

namespace fitcheck {

struct Measured {
    std::string path;                        // child indexes from the root: "0/3/1"
    std::string text;                        // the view's string, UTF-8
    int32_t overflowX = 0;                   // px of rows outside the shown area, left and right
    int32_t overflowY = 0;                   // px of rows outside it, above and below
    int32_t broken = 0;                      // words broken inside because they did not fit
    std::string where;                       // the view's type, its bounds and the area shown of it, for the message
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // the rows as far as they are shown, in root coordinates
};

// Every visible text and attributed-text view below the root.
std::vector<Measured> Measure(Core::Group& root);

// The views cut in `other` that are not cut, or less, in `english` (paired by
// path), and the pairs of views whose shown rows overlap in `other` but not in
// `english`, one line each.
std::vector<std::string> Compare(const std::vector<Measured>& english, const std::vector<Measured>& other);

// The kit languages of QV_FIT_LANGUAGES; empty when it is not set.
const std::vector<int32_t>& Languages();

// Measures the screen in English and in every language of Languages(), adds
// a test failure for every cut, and leaves the kit in English again.
void CheckScreen(GuiTest::Harness& harness, const std::string& caseName);

}  // namespace fitcheck
