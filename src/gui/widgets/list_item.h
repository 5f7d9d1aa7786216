// The base of every row of a list: the item number the row shows and the
// flags that say what kind of row it is. The list's item loader sets them;
// the row's view-state update reads them.
#pragma once

#include <cstdint>

#include "gui/global/field_views.h"
#include "gui/kit/kit.h"

namespace Widgets {

class ListItem : public Core::Group, public Application::NumberedRow {
public:
    ListItem();
    ~ListItem() override;

    int32_t ItemNumber() const override { return itemNo; }

    // Store a different flag; nothing is redrawn (the next view-state
    // update uses it).
    void OnSetIsSplitItem(bool value);
    void OnSetIsMenuItem(bool value);
    void OnSetIsLabelItem(bool value);
    void OnSetIsCheckedItem(bool value);
    // At most one column of a split row has the selection: selecting one
    // side clears the other; clearing a side leaves the other as it is.
    void OnSetIsLeftSplitItemSelected(bool value);
    void OnSetIsRightSplitItemSelected(bool value);

    // The list item the row shows now.
    int32_t itemNo = 0;
    // A left and a right column.
    bool IsSplitItem = false;
    // A menu entry: always highlightable.
    bool IsMenuItem = false;
    // Only a label: never highlighted.
    bool IsLabelItem = false;
    // Check boxes instead of a value.
    bool IsCheckedItem = false;
    bool IsRightSplitItemSelected = false;
    bool IsLeftSplitItemSelected = false;
};

}  // namespace Widgets
