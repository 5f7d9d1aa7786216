// Stands in for the menu row until the widgets are built: a highlight and
// one text across the row, in the main text colour or, selected, in white on
// the highlight.
#include "gui/widgets/menu_list_item.h"

#include "gui/global/qvr_resources.h"

namespace Widgets {

namespace {

constexpr XColor kSelectedText = XColor::Rgb(0xFFFFFF);
constexpr int32_t kTextIndent = 20;

}  // namespace

MenuListItem::MenuListItem()
{
    OnSetBounds({0, 0, 780, 45});
    Highlight.SetName("Highlight");
    Highlight.OnSetColor(EwGetVariantOf(QVRResources::ColorHighlightMenuRectDay));
    Highlight.OnSetVisible(false);
    Text.SetName("Text");
    Text.OnSetFont(&QVRResources::FontL());
    Text.OnSetColor(EwGetVariantOf(QVRResources::ColorMainText));
    Text.OnSetAlignment(ViewsTextAlignmentAlignHorzLeft | ViewsTextAlignmentAlignVertCenter);
    Add(&Highlight);
    Add(&Text);
    BoundsChanged({});
}

MenuListItem::~MenuListItem() = default;

void MenuListItem::OnSetMenuString(const XString& text)
{
    if (text == MenuString)
        return;
    MenuString = text;
    Text.OnSetString(text);
}

void MenuListItem::UpdateViewState(int32_t state)
{
    Core::Group::UpdateViewState(state);
    const bool selected = (state & CoreViewStateSelected) != 0;
    Highlight.OnSetVisible(selected);
    Text.OnSetColor(selected ? kSelectedText : EwGetVariantOf(QVRResources::ColorMainText));
}

void MenuListItem::BoundsChanged(XRect old)
{
    Core::Group::BoundsChanged(old);
    const XRect b = OnGetBounds();
    Highlight.OnSetBounds({0, 0, b.W(), b.H()});
    Text.OnSetBounds({kTextIndent, 0, b.W(), b.H()});
}

}  // namespace Widgets
