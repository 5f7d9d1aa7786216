// The vertical list of the legally relevant list screens
// (gui/widgets/lr_vertical_list.h).
#include "gui/widgets/lr_vertical_list.h"

#include "gui/global/field_views.h"
#include "gui/global/lr_global.h"

namespace Widgets {

LRVerticalList::LRVerticalList() { OnSetBounds({0, 0, 300, 200}); }

LRVerticalList::~LRVerticalList() = default;

void LRVerticalList::OnSetCurrentItem(int32_t value)
{
    if (value == CurrentItem)
        return;
    // Stored before the selection is passed on, so whatever reads CurrentItem while
    // OnSetSelectedItem runs finds the new item.
    CurrentItem = value;
    OnSetSelectedItem(value);
}

void LRVerticalList::Update()
{
    Application::LRGlobal& global = *EwGetAutoObject<Application::LRGlobal>();
    // The cast gives null for a row of another kind, so row must be tested before BoundField() is
    // called; a null row goes on to the search below.
    auto* row = EwCastObject<Application::LegallyRelevantRow>(global.GetCurrentListViewItem(CurrentItem, this));
    if (row && global.IsFieldEditable(row->BoundField()))
        return;
    (void)global.FindFirstEditableListItem(this);
}

}  // namespace Widgets
