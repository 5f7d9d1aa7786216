// A row of the menu lists (the main and setup menus, the transaction list):
// one text centred in the row. The selected row shows a filled rectangle
// behind the text and the text in white; the other rows hide the rectangle
// and show the text in the main text colour of the style in force when
// their view state is updated.
#pragma once

#include <cstdint>

#include "gui/kit/kit.h"
#include "gui/widgets/list_item.h"
#include "gui/widgets/qvr_text_field.h"

namespace Widgets {

// What MenuString holds before a screen sets a text; it is never shown.
extern const XStringConstant MenuRowDefaultText;

class MenuListItem : public ListItem {
public:
    MenuListItem();
    ~MenuListItem() override;
    // Stores a text that differs from MenuString and shows it in Header,
    // through the text's own setter (a text too wide for the row that holds
    // the wrap mark is wrapped in the extra-small font). The text MenuString
    // holds already, the default included, changes nothing.
    void OnSetMenuString(const XString& value);
    // The base row's update first; then the selection marker and the text
    // colour follow the selected state.
    void UpdateViewState(int32_t state) override;

    // Added first, so that it lies behind the text.
    Views::Rectangle BlueRectangle;
    // Plain text, never bound to a field.
    QVRTextField Header;
    XString MenuString;
};

}  // namespace Widgets
