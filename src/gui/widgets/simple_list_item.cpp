// The two-column row of the ticket look-up list
// (gui/widgets/simple_list_item.h).
#include "gui/widgets/simple_list_item.h"

#include "gui/global/qvr_resources.h"

namespace Widgets {

// Also the value LeftLabel and RightLabel start from, so the stored labels agree with what the two
// views show on a new row.
const XStringConstant RowInitialText{{u"Text"}};

namespace {

// Both rectangles get the same bounds, the whole 790 by 30 row, so whichever lies on top hides the
// other.
void placeRectangle(Views::Rectangle& rect, const char* name, XColor color)
{
    rect.SetName(name);
    rect.OnSetBounds({0, 0, 790, 30});
    rect.OnSetColor(color);
    rect.OnSetColorBL(SimpleRowCornerColor);
    rect.OnSetColorBR(SimpleRowCornerColor);
}

void placeLabel(QVRTextField& text, const char* name, XRect bounds, int32_t alignment, const XString& initial)
{
    text.SetName(name);
    // Bounds and font go in before the text, because the field's OnSetString measures the text
    // with the current font against the current width when it decides whether to wrap.
    text.OnSetBounds(bounds);
    text.OnSetAlignment(alignment);
    text.OnSetColor(EwGetVariantOf(QVRResources::ColorMainText));
    text.OnSetFont(&QVRResources::FontM());
    text.IsLabel = true;
    text.OnSetString(initial);
}

// Shows a column's text in its view, as a label.
void showLabel(QVRTextField& text, const XString& value)
{
    text.OnSetString(value);
    text.IsLabel = true;
}

}  // namespace

SimpleListItem::SimpleListItem()
    : LeftLabel(EwLoadString(RowInitialText))
    , RightLabel(EwLoadString(RowInitialText))
{
    OnSetBounds({0, 0, 790, 30});
    placeRectangle(DarkGreyRectangle, "DarkGreyRectangle", EwGetVariantOf(QVRResources::ColorDarkMenuRectDay));
    placeRectangle(LightGreyRectangle, "LightGreyRectangle", EwGetVariantOf(QVRResources::ColorLightMenuRectDay));
    placeLabel(LeftLabelText, "LeftLabelText", {10, -8, 410, 31},
               ViewsTextAlignmentAlignHorzLeft | ViewsTextAlignmentAlignVertCenter, LeftLabel);
    placeLabel(RightLabelText, "RightLabelText", {408, -8, 773, 31},
               ViewsTextAlignmentAlignHorzCenter | ViewsTextAlignmentAlignVertCenter, RightLabel);
    // The dark rectangle goes in beneath the light one, so hiding the light one is enough to show
    // the selected look; the labels come last, above both.
    Add(&DarkGreyRectangle);
    Add(&LightGreyRectangle);
    Add(&LeftLabelText);
    Add(&RightLabelText);
}

SimpleListItem::~SimpleListItem() = default;

void SimpleListItem::OnSetLeftLabel(const XString& value)
{
    // A repeated text skips the view update; setting "Text" on a new row, for example, changes
    // nothing.
    if (value == LeftLabel)
        return;
    LeftLabel = value;
    showLabel(LeftLabelText, value);
}

void SimpleListItem::OnSetRightLabel(const XString& value)
{
    if (value == RightLabel)
        return;
    RightLabel = value;
    showLabel(RightLabelText, value);
}

void SimpleListItem::OnSetSelected(bool value)
{
    if (value == Selected)
        return;
    Selected = value;
    // The rectangles stay as they are here; the background changes when UpdateViewState runs.
    InvalidateViewState();
}

void SimpleListItem::UpdateViewState(int32_t state)
{
    ListItem::UpdateViewState(state);
    LightGreyRectangle.OnSetVisible(!Selected);
}

}  // namespace Widgets
