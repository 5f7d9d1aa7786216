// The two customisation pages of the current profile, pages of the set-up
// page engine made by one definition maker from their sizes:
// - the home-screen customisation (46): the profile, then the twelve home
//   slots as two display columns of six lines (left lines 1-6 are slots
//   0-5, right lines 1-6 slots 6-11);
// - the delivery-setup customisation (43): the profile, then the 24
//   delivery-setup slots as two columns of twelve lines (left slots 0-11,
//   right slots 12-23).
// Left and Right replace either page by the other one; F3 returns to the
// set-up menu below.
//
// A line row shows two slots, one in each half; the row widget reads the
// slots of both halves itself from the line number its left label starts
// with. The page keeps a logical selection, `ListItem`, that names a row
// and, on a line row, a half:
//
//   ListItem                 list row          half    slot
//   0                        0 (profile)       whole   -
//   1-3                      1-3 (titles)      whole   -
//   4 .. lines+3             ListItem          left    ListItem - 4
//   lines+4 .. 2*lines+3     ListItem - lines  right   ListItem - 4
//
// Up and Down step through the positions in that order, wrapping at both
// ends, and the engine offers a press again while it lands where Ok may not
// edit, as often as the page has positions: one press never rests on a half
// that cannot be edited, and with no editable line one Down from the
// profile row comes back to it.
//
// - Definitions, pages and registration (custom_pages.cpp).
// - Selection, Ok and the neighbours (custom_pages_keys.cpp).
//
// GUI thread only.
#pragma once

#include <array>
#include <cstdint>

#include "gui/screens/frame/setup_page.h"

namespace Screens::Custom {

// The rows of the pages: the profile, two blank rows under the column
// titles, the column head, then the lines.
inline constexpr int32_t kProfileRow = 0;
inline constexpr int32_t kColumnHeadRow = 3;
inline constexpr int32_t kFirstLineRow = 4;

// What the two pages differ in.
struct Sizes {
    int16_t number;
    // Lines per column; each line shows two slots.
    int32_t lines;
    // The bottom of the list.
    int32_t listBottom;
    // The field of the selected slot and the field that selects the slot.
    int32_t slotField;
    int32_t slotIndexField;
    const XStringConstant* heading;
    // The column titles over rows 1 and 2, and the label of both halves of
    // the column head (row 3).
    const XStringConstant* leftTitle;
    const XStringConstant* rightTitle;
    const XStringConstant* columnHead;
    // The right column's first label among the line labels: the left
    // column's line numbers again, or numbered on from them.
    int32_t rightLabelFrom;
    // Where the underline of the column head's label ends, in the left and
    // the right column.
    int32_t leftHeadEnd;
    int32_t rightHeadEnd;

    // The positions of the logical selection: one a row above the lines,
    // two a line.
    int32_t positions() const { return kFirstLineRow + 2 * lines; }
    // The list row and the slot (-1: none) of a position.
    int32_t rowOf(int32_t position) const { return position >= kFirstLineRow + lines ? position - lines : position; }
    int32_t slotOf(int32_t position) const
    {
        return position >= kFirstLineRow && position < positions() ? position - kFirstLineRow : -1;
    }
};

const Sizes& HomeSizes();
const Sizes& DeliverySizes();
// The sizes of a page by its number (the home page's for any other).
const Sizes& SizesOf(const Frame::Pages::Page& page);

}  // namespace Screens::Custom

namespace Screens {

// A customisation page: the engine's page with the page's own colour, the
// column titles and the column head's underlines, and the logical
// selection.
class CustomPage : public Frame::Pages::Page {
public:
    ~CustomPage() override;

    const Custom::Sizes& Sizes() const { return sizes_; }

    // The logical selection (0 at creation).
    int32_t ListItem = 0;
    // Sets the logical selection: nothing when unchanged. A position on a
    // line marks its half on the line's row (the other half's mark goes) and
    // has the row redrawn, leaving the list's selected row to the caller;
    // any other value selects that list row itself.
    void OnSetListItem(int32_t value);

    // The column titles in the new language, after the engine's texts.
    void ApplyOwnTexts() override;

    // The page's own views in the LR part: over the engine's background the
    // two white rectangles and the page colour, and over the list the
    // column titles and the underlines of the column head.
    Views::Rectangle WhiteRectangle1;
    Views::Rectangle WhiteRectangle2;
    Views::Rectangle PageColorRect;
    Widgets::QVRTextField LeftColumnTitle;
    Widgets::QVRTextField RightColumnTitle;
    std::array<Views::Line, 4> HeadUnderlines;

protected:
    CustomPage(const Frame::Pages::Definition& def, const Custom::Sizes& sizes);

private:
    void applyTitles();

    const Custom::Sizes& sizes_;
};

// The home-screen customisation (46). Made, it shows the register's current
// profile and empties the home slots whose field the register no longer
// offers.
class CustomHomeScreen : public CustomPage {
public:
    CustomHomeScreen();
    ~CustomHomeScreen() override;

private:
    void Init();
};

// The delivery-setup customisation (43); it shows the profile the profile's
// field object holds (the home page has read it).
class CustomDeliveryScreen : public CustomPage {
public:
    CustomDeliveryScreen();
    ~CustomDeliveryScreen() override;
};

// The definitions of the two pages.
const Frame::Pages::Definition& CustomHomeDefinition();
const Frame::Pages::Definition& CustomDeliveryDefinition();

}  // namespace Screens

namespace Screens::Custom {

// What the definitions call (custom_pages_keys.cpp).
// Up and Down: one step of the logical selection; true when it landed on a
// row that may be edited.
bool Move(Frame::Pages::Page& page, int32_t code);
// Ok: the profile row is the engine's (false); a line half writes its slot
// number and opens the slot's editor when the slot may be changed; the
// title rows do nothing.
bool Ok(Frame::Pages::Page& page, int32_t row);
// The lock observer's addition: the selection kept on an editable row and
// every row redrawn at the new level.
void OnSecurity(Frame::Pages::Page& page);
// The neighbours: the other customisation page.
XPtr<Core::Group> NewHomePage(Frame::Pages::Page& page);
XPtr<Core::Group> NewDeliveryPage(Frame::Pages::Page& page);

}  // namespace Screens::Custom
