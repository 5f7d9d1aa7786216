// The menu row (gui/widgets/menu_list_item.h): its fixed layout at 790 x 50
// and its selection look.
#include "gui/widgets/menu_list_item.h"

#include "gui/global/qvr_resources.h"

namespace Widgets {

const XStringConstant MenuRowDefaultText{{u"Menu entry"}};

namespace {

constexpr XColor kSelectedText = XColor::Rgba(0xFFFFFFFF);

}  // namespace

MenuListItem::MenuListItem()
    : MenuString(EwLoadString(MenuRowDefaultText))
{
    OnSetBounds({0, 0, 790, 50});
    BlueRectangle.SetName("BlueRectangle");
    // 406 wide, centred on x = 387 like the 470 wide Header (152 to 622): move both together, or
    // the text sits off-centre in its marker.
    BlueRectangle.OnSetBounds({184, 8, 590, 42});
    // Read once, here: UpdateViewState changes only whether the rectangle shows, while it reads
    // the main text colour again for each unselected row.
    BlueRectangle.OnSetColor(EwGetVariantOf(QVRResources::ColorHighlightMenuRectDay));
    Header.SetName("Header");
    Header.OnSetBounds({152, -3, 622, 50});
    Header.OnSetAlignment(ViewsTextAlignmentAlignHorzCenter | ViewsTextAlignmentAlignVertCenter);
    Header.OnSetString(XString());
    Header.OnSetColor(EwGetVariantOf(QVRResources::ColorMainText));
    Header.OnSetFont(&QVRResources::FontL());
    Add(&BlueRectangle);
    Add(&Header);
}

MenuListItem::~MenuListItem() = default;

void MenuListItem::OnSetMenuString(const XString& value)
{
    if (value == MenuString)
        return;
    MenuString = value;
    Header.OnSetString(value);
}

void MenuListItem::UpdateViewState(int32_t state)
{
    // Runs first so that the visibility and colour set below are the last ones written.
    ListItem::UpdateViewState(state);
    const bool selected = (state & CoreViewStateSelected) != 0;
    BlueRectangle.OnSetVisible(selected);
    // Both cases set a colour, so a row that loses the selection does not stay white.
    Header.OnSetColor(selected ? kSelectedText : EwGetVariantOf(QVRResources::ColorMainText));
}

}  // namespace Widgets
