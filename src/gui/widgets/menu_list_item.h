// A row of a menu list: one text. The selected row shows a highlight under
// white text, the others the main text colour; a screen may recolour the
// text of a row itself while it moves the selection.
#pragma once

#include <cstdint>

#include "gui/kit/kit.h"
#include "gui/widgets/list_item.h"

namespace Widgets {

class MenuListItem : public ListItem {
public:
    MenuListItem();
    ~MenuListItem() override;
    // Stores and shows the text; the same text again changes nothing.
    void OnSetMenuString(const XString& text);
    void UpdateViewState(int32_t state) override;

    XString MenuString;
    Views::Rectangle Highlight;
    Views::Text Text;

protected:
    void BoundsChanged(XRect old) override;
};

}  // namespace Widgets
