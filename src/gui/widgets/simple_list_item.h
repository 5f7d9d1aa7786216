// The two-column row of the ticket look-up list: a label on the left and
// one centred in the right column, on a light background, or on a dark one
// while the screen marks the row Selected.
#pragma once

#include "gui/kit/kit.h"
#include "gui/widgets/list_item.h"
#include "gui/widgets/qvr_text_field.h"

namespace Widgets {

// The text both columns start with.
extern const XStringConstant RowInitialText;
// The bottom corners of the row's rectangles.
inline constexpr XColor SimpleRowCornerColor = XColor::Rgb(0x43A8FF);

class SimpleListItem : public ListItem {
public:
    SimpleListItem();
    ~SimpleListItem() override;

    // Store a different text and show it in its column, as a label.
    void OnSetLeftLabel(const XString& value);
    void OnSetRightLabel(const XString& value);
    // Stores a different value and asks for a view-state update.
    void OnSetSelected(bool value);
    // The light background exactly while the row is not Selected.
    void UpdateViewState(int32_t state) override;

    XString LeftLabel;
    XString RightLabel;
    bool Selected = false;
    Views::Rectangle DarkGreyRectangle;
    Views::Rectangle LightGreyRectangle;
    QVRTextField LeftLabelText;
    QVRTextField RightLabelText;
};

}  // namespace Widgets
