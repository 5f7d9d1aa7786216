// The wide row of the wireless screens (gui/widgets/wide_list_item.h).
#include "gui/widgets/wide_list_item.h"

#include "gui/global/qvr_resources.h"

namespace Widgets {

namespace {

// Gives a rectangle the whole area of the row. As the three rectangles coincide, which one shows
// depends on their stacking order and visibility.
void placeRectangle(Views::Rectangle& rect, const char* name, XColor color, bool visible)
{
    rect.SetName(name);
    rect.OnSetBounds({0, 0, 790, 60});
    rect.OnSetColor(color);
    rect.OnSetColorBL(WideRowCornerColor);
    rect.OnSetColorBR(WideRowCornerColor);
    rect.OnSetVisible(visible);
}

// Lays out one text in the unselected colour; UpdateViewState sets the colour again with the
// selection.
void placeText(QVRTextField& text, const char* name, XRect bounds, int32_t alignment, Resources::Font& font)
{
    text.SetName(name);
    text.OnSetBounds(bounds);
    text.OnSetAlignment(alignment);
    text.OnSetColor(EwGetVariantOf(QVRResources::ColorMainText));
    text.OnSetFont(&font);
}

}  // namespace

LRWideListItem::LRWideListItem()
{
    OnSetBounds({0, 0, 790, 60});
    placeRectangle(DarkGreyRectangle, "DarkGreyRectangle", EwGetVariantOf(QVRResources::ColorDarkMenuRectDay), true);
    placeRectangle(LightGreyRectangle, "LightGreyRectangle", EwGetVariantOf(QVRResources::ColorLightMenuRectDay), true);
    placeRectangle(BlueRectangle, "BlueRectangle", EwGetVariantOf(QVRResources::ColorHighlightMenuRectDay), false);
    const int32_t leftMiddle = ViewsTextAlignmentAlignHorzLeft | ViewsTextAlignmentAlignVertCenter;
    placeText(NetworkNameText, "NetworkNameText", {6, 0, 535, 35}, leftMiddle, QVRResources::FontM());
    placeText(NetworkStatusText, "NetworkStatusText", {5, 30, 535, 60}, leftMiddle, QVRResources::FontXS());
    // This area crosses those of the name and the status and, from x = 732 to 760, that of the
    // image, so long texts in a row that fills several of them can overlap.
    placeText(InfoText, "InfoText", {30, 10, 760, 50},
              ViewsTextAlignmentAlignHorzCenter | ViewsTextAlignmentAlignVertCenter, QVRResources::FontXS());
    Image.SetName("Image");
    Image.OnSetBounds({732, 4, 782, 54});
    Image.OnSetColor(WideRowImageColor);
    Image.OnSetAlignment(ViewsTextAlignmentAlignHorzCenter | ViewsTextAlignmentAlignVertCenter);
    // Views added later lie above earlier ones: the light grey covers the dark, which comes into
    // view when LightGreyRectangle is hidden, and the highlight covers both while leaving the
    // texts and the image on top.
    Add(&DarkGreyRectangle);
    Add(&LightGreyRectangle);
    Add(&BlueRectangle);
    Add(&NetworkNameText);
    Add(&NetworkStatusText);
    Add(&InfoText);
    Add(&Image);
}

LRWideListItem::~LRWideListItem() = default;

void LRWideListItem::UpdateViewState(int32_t state)
{
    ListItem::UpdateViewState(state);
    const bool selected = (state & CoreViewStateSelected) != 0;
    // The main text colour is looked up at each update, not kept from the constructor. A colour
    // that a screen gives one of these three texts lasts only until the next update.
    const XColor text = selected ? WideRowSelectedTextColor : EwGetVariantOf(QVRResources::ColorMainText);
    BlueRectangle.OnSetVisible(selected);
    NetworkNameText.OnSetColor(text);
    NetworkStatusText.OnSetColor(text);
    InfoText.OnSetColor(text);
}

}  // namespace Widgets
