// The diagnostics ring as a function of its three conditions (sensor boards,
// digital valve, CAN service): for each of the eight combinations the page
// count, each page's number and heading, and the walks with Right and Left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/screens/diagnostics/diag_ring.h"
#include "gui/texts/texts.h"
#include "tests/gui/screens/page_rig.h"

namespace guitest {
namespace {

using namespace Screens::Diagnostics;

std::string HeadingText(const XStringConstant* text) { return text ? Text(*text) : std::string("(none)"); }

// The screen numbers met walking from the first page until it comes back.
std::vector<int> Walk(Conditions c, bool right)
{
    std::vector<int> seen{ScreenOf(kBoardInformation)};
    int32_t place = kBoardInformation;
    for (int i = 0; i < 12; ++i) {
        place = right ? RightOf(place, c) : LeftOf(place, c);
        seen.push_back(ScreenOf(place));
        if (place == kBoardInformation)
            break;
    }
    return seen;
}

TEST(DiagnosticsRing, PagesHeadingsAndWalksForEveryCondition)
{
    struct Case {
        Conditions c;
        int count;
        std::vector<int> right;
        std::string last;  // the heading of the last page
    };
    const Case cases[] = {
        {{false, false, false}, 6, {55, 56, 57, 58, 59, 62, 55}, "Diagnostics 6/6"},
        {{true, false, false}, 7, {55, 56, 57, 58, 59, 60, 62, 55}, "Diagnostics 7/7"},
        {{false, true, false}, 7, {55, 56, 57, 58, 59, 61, 62, 55}, "Diagnostics 7/7"},
        {{false, false, true}, 8, {55, 56, 57, 58, 59, 62, 63, 64, 55}, "Diagnostics 8/8"},
        {{true, true, false}, 8, {55, 56, 57, 58, 59, 60, 61, 62, 55}, "Diagnostics 8/8"},
        {{true, false, true}, 9, {55, 56, 57, 58, 59, 60, 62, 63, 64, 55}, "Diagnostics 9/9"},
        {{false, true, true}, 9, {55, 56, 57, 58, 59, 61, 62, 63, 64, 55}, "Diagnostics 9/9"},
        {{true, true, true}, 10, {55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 55}, "Diagnostics 10/10"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.c.sensorBoards) + std::to_string(k.c.valve) + std::to_string(k.c.can));
        EXPECT_EQ(PageCount(k.c), k.count);
        EXPECT_EQ(Walk(k.c, true), k.right);
        std::vector<int> left(k.right.rbegin(), k.right.rend());
        EXPECT_EQ(Walk(k.c, false), left);
        // Each page met is numbered in the order of the walk, and headed so.
        for (size_t n = 1; n + 1 < k.right.size(); ++n) {
            const int32_t place = k.right[n] - 55;
            EXPECT_EQ(PageNumber(place, k.c), int32_t(n) + 1) << place;
            EXPECT_EQ(HeadingText(Heading(place, k.c)),
                      "Diagnostics " + std::to_string(n + 1) + "/" + std::to_string(k.count));
        }
        EXPECT_EQ(HeadingText(Heading(k.right[k.right.size() - 2] - 55, k.c)), k.last);
        EXPECT_EQ(HeadingText(Heading(kBoardInformation, k.c)), "Diagnostics 1/" + std::to_string(k.count));
        // A page the conditions leave out has no number and no heading.
        for (int32_t place = 0; place < kPlaces; ++place)
            if (!Exists(place, k.c)) {
                EXPECT_EQ(PageNumber(place, k.c), 0);
                EXPECT_EQ(Heading(place, k.c), nullptr);
            }
    }
}

}  // namespace
}  // namespace guitest
