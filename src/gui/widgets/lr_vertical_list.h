// The vertical list of the legally relevant list screens: the kit's list
// with the item the screen regards as current, and the step that keeps the
// selection on a row the operator may edit.
#pragma once

#include <cstdint>

#include "gui/kit/kit.h"

namespace Widgets {

class LRVerticalList : public Core::VerticalList {
public:
    LRVerticalList();
    ~LRVerticalList() override;

    // Stores a different item and makes it the list's selected item; the
    // same item again leaves the list's selection alone.
    void OnSetCurrentItem(int32_t value);
    // Stays when the row showing CurrentItem is a field row whose field may
    // be edited; otherwise selects the first row whose field may be edited
    // (no such row: the selection stays where it is).
    void Update();

    // The item the screen regards as current; -1 for none.
    int32_t CurrentItem = -1;
};

}  // namespace Widgets
