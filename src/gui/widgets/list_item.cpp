// The base row of the lists (gui/widgets/list_item.h).
#include "gui/widgets/list_item.h"

namespace Widgets {

// Holds a list row's flags: four are stored as given, while the two split-selection setters call
// each other to keep the sides exclusive.
ListItem::ListItem() { OnSetBounds({0, 0, 300, 200}); }

ListItem::~ListItem() = default;

void ListItem::OnSetIsSplitItem(bool value) { IsSplitItem = value; }

void ListItem::OnSetIsMenuItem(bool value) { IsMenuItem = value; }

void ListItem::OnSetIsLabelItem(bool value) { IsLabelItem = value; }

void ListItem::OnSetIsCheckedItem(bool value) { IsCheckedItem = value; }

void ListItem::OnSetIsLeftSplitItemSelected(bool value)
{
    if (value == IsLeftSplitItemSelected)
        return;
    IsLeftSplitItemSelected = value;
    // The nested call passes false, so it never calls back: with right selected, selecting left
    // stores left true, then right false.
    if (value)
        OnSetIsRightSplitItemSelected(false);
}

void ListItem::OnSetIsRightSplitItemSelected(bool value)
{
    if (value == IsRightSplitItemSelected)
        return;
    IsRightSplitItemSelected = value;
    if (value)
        OnSetIsLeftSplitItemSelected(false);
}

}  // namespace Widgets
