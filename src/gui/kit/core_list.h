// The outline and the vertical list.
//
// Outline: the views that follow an outline in its group and have the
// Embedded flag (up to the next outline) belong to it: they are drawn moved
// by its ScrollOffset and clipped to its bounds. FindNextView walks them.
//
// Vertical list: NoOfItems items of ItemHeight pixels, shown by row views of
// ItemClass. Only the rows of visible items exist as children, in item order;
// a row whose item scrolls out is kept aside and reused for the next item
// that scrolls in. A row is (re)loaded by signalling OnLoadItem with the
// item number in Item and the row in View, synchronously, whenever it takes
// a new item, when InvalidateItems covers it, and when OnLoadItem is set.
// The row showing SelectedItem (-1: none) is the selected child, so it gets
// the Selected state (and Focused while the list is focused).
#pragma once

#include <vector>

#include "gui/kit/core_view.h"

namespace Core {

class Outline : public View {
public:
    Outline();

    void OnSetScrollOffset(XPoint offset);
    XPoint OnGetScrollOffset() const { return scrollOffset_; }
    // The next embedded view of this outline after `view` (the first when
    // null) whose state has every bit of `filter`.
    View* FindNextView(View* view, int32_t filter) const;

private:
    XPoint scrollOffset_;
};

class VerticalList : public Group {
public:
    VerticalList();
    ~VerticalList() override;

    void OnSetNoOfItems(int32_t count);
    int32_t OnGetNoOfItems() const { return noOfItems_; }
    void OnSetItemHeight(int32_t height);
    int32_t OnGetItemHeight() const { return itemHeight_; }
    void OnSetItemClass(XClass cls);
    void OnSetSelectedItem(int32_t item);
    int32_t OnGetSelectedItem() const { return selectedItem_; }
    void OnSetPaddingTop(int32_t padding);
    void OnSetPaddingBottom(int32_t padding);
    void OnSetScrollOffset(int32_t offset);
    int32_t OnGetScrollOffset() const { return scrollOffset_; }
    void OnSetOnLoadItem(const XSlot& slot);

    // Valid while OnLoadItem runs.
    int32_t Item = -1;
    Core::View* View = nullptr;

    // Reloads the rows of the items first..last (clamped to the list).
    void InvalidateItems(int32_t first, int32_t last);
    // Scrolls so that the item is visible (entirely when `fully`).
    void EnsureVisible(int32_t item, bool fully = true);
    // The row that shows an item, or null when it is not visible.
    Core::View* GetViewForItem(int32_t item) const;
    // The item a row shows, or -1.
    int32_t GetItemOfView(const Core::View* row) const;
    // The area of the items first..last in the list's coordinates (moved by
    // the scroll offset).
    XRect GetItemsArea(int32_t first, int32_t last) const;

    bool IsChildSelected(const Core::View* child) const override;

protected:
    void UpdateLayout(XPoint size) override;

private:
    struct Row {
        XPtr<Core::View> view;
        int32_t item = -1;
        bool loaded = false;
    };
    void updateItems();
    void loadRows();
    std::vector<Row> rows_;  // children, in item order
    std::vector<XPtr<Core::View>> spare_;
    XClass itemClass_ = nullptr;
    XSlot onLoadItem_;
    int32_t noOfItems_ = 0;
    int32_t itemHeight_ = 20;
    int32_t selectedItem_ = -1;
    int32_t paddingTop_ = 0;
    int32_t paddingBottom_ = 0;
    int32_t scrollOffset_ = 0;
    bool loading_ = false;
};

}  // namespace Core
