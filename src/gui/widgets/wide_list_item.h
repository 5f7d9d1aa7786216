// The wide row of the wireless screens' lists: a network's name and status,
// an information text across the row and an image at its right end, on a
// grey background; the selected row is highlighted with white texts. The
// screens write the texts and the image themselves.
#pragma once

#include "gui/kit/kit.h"
#include "gui/widgets/list_item.h"
#include "gui/widgets/qvr_text_field.h"

namespace Widgets {

// The bottom corners of the row's rectangles and the tint of its image.
inline constexpr XColor WideRowCornerColor = XColor::Rgb(0x43A8FF);
inline constexpr XColor WideRowImageColor = XColor::Rgb(0x3B50FF);
// The texts of a selected row.
inline constexpr XColor WideRowSelectedTextColor = XColor::Rgb(0xFFFFFF);

class LRWideListItem : public ListItem {
public:
    LRWideListItem();
    ~LRWideListItem() override;

    // Selected: the highlight under white texts; otherwise no highlight and
    // the texts in the main text colour.
    void UpdateViewState(int32_t state) override;

    Views::Rectangle DarkGreyRectangle;
    Views::Rectangle LightGreyRectangle;
    Views::Rectangle BlueRectangle;
    QVRTextField NetworkNameText;
    QVRTextField NetworkStatusText;
    QVRTextField InfoText;
    Views::Image Image;
};

}  // namespace Widgets
