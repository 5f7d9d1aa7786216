// A list screen of the legally relevant kind for the tests of its field rows:
// an 800 x 480 group with a vertical list of 24 px field rows
// (Widgets::LRListItem) at the list screens' place, loaded from a table the
// test gives, with the keys and the activation a list screen has:
// - the item loader gives each row its item number, label, kind flags, unit
//   field and field number, and shows the dark grey background on odd items
//   and the light one on even items;
// - Up and Down move the selection to the previous or next item the global
//   object lets the operator edit (IsListItemEditable), skipping the others
//   and scrolling the list to it; with none that way the selection stays;
// - gaining the focus (the screen loaded as the modal group, or a dialog
//   above it closed) marks the rows' fields for polling
//   (ActivateLRListScreen).
// The reference images use it too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gui/kit/kit.h"
#include "gui/widgets/lr_list_item.h"
#include "gui/widgets/lr_vertical_list.h"

namespace guitest {

// One item of the list.
struct LRItem {
    enum Kind { Plain, Split, Menu, Label, Check };
    int32_t field = -1;
    // A split row's two labels: "left|right".
    std::string label;
    Kind kind = Plain;
    int32_t unit = -1;
    // A split row: the right column has the selection (else the left).
    bool right = false;
};

class LRTestScreen : public Core::Group {
public:
    LRTestScreen();
    ~LRTestScreen() override;

    // The list's items; the rows shown are loaded again.
    void SetItems(std::vector<LRItem> items);
    // The row that shows an item; null when it is scrolled out of view.
    Widgets::LRListItem* Row(int32_t item) const;
    int32_t Selected() const { return List.OnGetSelectedItem(); }

    // What the list screens call: the rows' fields marked for polling, every
    // mark cleared, the selection moved to an editable row when its row may
    // not be edited.
    void Activate();
    void Deactivate();
    void UpdateList();

    void UpdateViewState(int32_t state) override;

    // The list shows 16 items of 24 px.
    static constexpr int32_t kItemHeight = 24;
    static constexpr int32_t kShownItems = 16;

    Views::Rectangle Background;
    Widgets::LRVerticalList List;
    // How often the screen's activation ran.
    int32_t activations = 0;

private:
    void onLoadItem(XObject* sender);
    void onKey(XObject* sender);
    std::vector<LRItem> items_;
    Core::KeyPressHandler keys_;
    bool focused_ = false;
};

}  // namespace guitest
