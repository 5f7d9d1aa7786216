// Outline and vertical list.
#include "gui/kit/core_list.h"

#include <algorithm>

namespace Core {

// ---- Outline ----

Outline::Outline() { kind_ = Kind::Outline; }

void Outline::OnSetScrollOffset(XPoint offset) { (void)SetAndInvalidate(scrollOffset_, offset); }

// Walks the owner's views upwards from the one after `view`, or from the one after the outline
// itself when `view` is null. The outline has no child list of its own: its views are the embedded
// ones that follow it among its siblings, up to the next outline.
View* Outline::FindNextView(View* view, int32_t filter) const
{
    Group* owner = OnGetOwner();
    if (!owner)
        return nullptr;
    int32_t i = owner->GetIndexOfView(view ? view : this) + 1;
    // An index of -1 for a view the owner does not hold becomes 0 here, which would otherwise
    // start the walk at the owner's first view.
    if (i == 0)
        return nullptr;
    for (; i < owner->CountViews(); ++i) {
        View* v = owner->GetViewAtIndex(i);
        if (v->kind_ == Kind::Outline)
            return nullptr;  // the next outline's views
        // Every bit of `filter` must be set in the view's state; a filter of 0 accepts any
        // embedded view.
        if (v->OnGetEmbedded() && (v->GetViewState() & filter) == filter)
            return v;
    }
    return nullptr;
}

// ---- Vertical list ----

VerticalList::VerticalList() = default;

VerticalList::~VerticalList() = default;

void VerticalList::OnSetNoOfItems(int32_t count)
{
    count = std::max(count, 0);
    if (count == noOfItems_)
        return;
    noOfItems_ = count;
    updateItems();
}

void VerticalList::OnSetItemHeight(int32_t height)
{
    // updateItems divides by the height, so it never drops below 1.
    height = std::max(height, 1);
    if (height == itemHeight_)
        return;
    itemHeight_ = height;
    updateItems();
}

void VerticalList::OnSetItemClass(XClass cls)
{
    if (cls == itemClass_)
        return;
    itemClass_ = cls;
    // Rows of the old class go; the visible items get rows of the new one.
    for (Row& r : rows_)
        Remove(r.view.get());
    // The spare views are of the old class too, and updateItems would hand them out again if they
    // stayed.
    rows_.clear();
    spare_.clear();
    updateItems();
}

void VerticalList::OnSetSelectedItem(int32_t item)
{
    // -1 means no selection, and is the only value left when the list is empty.
    item = std::clamp(item, -1, noOfItems_ - 1);
    if (item == selectedItem_)
        return;
    Core::View* before = GetViewForItem(selectedItem_);
    // IsChildSelected answers from this field, so it changes before either row refreshes its
    // state.
    selectedItem_ = item;
    Core::View* after = GetViewForItem(selectedItem_);
    if (before) {
        before->Invalidate();
        RefreshStates(before);
    }
    if (after) {
        after->Invalidate();
        RefreshStates(after);
    }
}

void VerticalList::OnSetPaddingTop(int32_t padding)
{
    if (padding == paddingTop_)
        return;
    paddingTop_ = padding;
    updateItems();
}

void VerticalList::OnSetPaddingBottom(int32_t padding)
{
    if (padding == paddingBottom_)
        return;
    paddingBottom_ = padding;
    updateItems();
}

void VerticalList::OnSetScrollOffset(int32_t offset)
{
    if (offset == scrollOffset_)
        return;
    scrollOffset_ = offset;
    InvalidateLocal({0, 0, OnGetBounds().W(), OnGetBounds().H()});
    updateItems();
}

void VerticalList::OnSetOnLoadItem(const XSlot& slot)
{
    onLoadItem_ = slot;
    for (Row& r : rows_)
        r.loaded = false;
    loadRows();
}

void VerticalList::InvalidateItems(int32_t first, int32_t last)
{
    first = std::max(first, 0);
    last = std::min(last, noOfItems_ - 1);
    if (first > last)
        return;
    for (Row& r : rows_)
        if (r.item >= first && r.item <= last)
            r.loaded = false;
    loadRows();
}

// Scrolls by the least amount that shows the whole item. With `fully` a partly hidden item is
// enough to scroll; without it only an item wholly out of view is. For items 40 high, a view of
// 100 and offset 0, item 3 spans 120 to 160, so the offset becomes 100 - 160 = -60 and the item
// ends at the lower edge.
void VerticalList::EnsureVisible(int32_t item, bool fully)
{
    if (item < 0 || item >= noOfItems_)
        return;
    const int32_t view = OnGetBounds().H() - paddingTop_ - paddingBottom_;
    const int32_t top = item * itemHeight_ + scrollOffset_;
    const int32_t bottom = top + itemHeight_;
    int32_t offset = scrollOffset_;
    if (fully ? top < 0 : bottom <= 0)
        offset -= top;
    else if (fully ? bottom > view : top >= view)
        offset += view - bottom;
    OnSetScrollOffset(offset);
}

Core::View* VerticalList::GetViewForItem(int32_t item) const
{
    for (const Row& r : rows_)
        if (r.item == item)
            return r.view.get();
    return nullptr;
}

int32_t VerticalList::GetItemOfView(const Core::View* row) const
{
    for (const Row& r : rows_)
        if (r.view.get() == row)
            return r.item;
    return -1;
}

XRect VerticalList::GetItemsArea(int32_t first, int32_t last) const
{
    if (noOfItems_ == 0 || first > last)
        return {};
    const int32_t top = paddingTop_ + scrollOffset_;
    return {0, top + first * itemHeight_, OnGetBounds().W(), top + (last + 1) * itemHeight_};
}

bool VerticalList::IsChildSelected(const Core::View* child) const
{
    // GetItemOfView gives -1 for a view that is no row, which would match a selection of -1
    // without the first test.
    return selectedItem_ >= 0 && GetItemOfView(child) == selectedItem_;
}

void VerticalList::UpdateLayout(XPoint) { updateItems(); }

void VerticalList::updateItems()
{
    const int32_t height = OnGetBounds().H() - paddingTop_ - paddingBottom_;
    int32_t first = 0, last = -1;
    if (noOfItems_ > 0 && height > 0) {
        // The offset turns negative as the list scrolls down. With height 100, items 40 high and
        // offset -60, first is 60 / 40 = 1 and last is 159 / 40 = 3.
        first = std::clamp(-scrollOffset_ / itemHeight_, 0, noOfItems_);
        last = std::min(noOfItems_ - 1, (height - 1 - scrollOffset_) / itemHeight_);
        // Division rounds towards zero, so a small negative value would give item 0 although it
        // lies below the view.
        if (height - 1 - scrollOffset_ < 0)
            last = -1;
    }
    // Rows whose item has left the visible range are set aside.
    std::vector<Row> kept;
    for (Row& r : rows_) {
        if (r.item >= first && r.item <= last) {
            kept.push_back(std::move(r));
        } else {
            Remove(r.view.get());
            spare_.push_back(std::move(r.view));
        }
    }
    rows_.clear();
    // One row per visible item, in item order, reusing rows where possible.
    size_t k = 0;
    // Both `kept` and this loop run in ascending item order, so one index into `kept` is enough to
    // match them.
    for (int32_t item = first; item <= last && itemClass_; ++item) {
        if (k < kept.size() && kept[k].item == item) {
            rows_.push_back(std::move(kept[k++]));
            continue;
        }
        Row r;
        if (!spare_.empty()) {
            r.view = std::move(spare_.back());
            spare_.pop_back();
        } else {
            r.view = EwCastObject<Core::View>(EwNewObjectIndirect(itemClass_));
            if (!r.view)
                break;
        }
        r.item = item;
        rows_.push_back(std::move(r));
    }
    const int32_t width = OnGetBounds().W();
    for (Row& r : rows_) {
        const int32_t y = paddingTop_ + scrollOffset_ + r.item * itemHeight_;
        // A view without an owner is new or comes from the spares, so it gets full bounds and
        // joins the list.
        if (!r.view->OnGetOwner()) {
            r.view->OnSetBounds({0, y, width, y + itemHeight_});
            Add(r.view.get(), 0);
        } else {
            // A row keeps the size its loader gave it; only its place moves.
            const XRect b = r.view->OnGetBounds();
            r.view->OnSetBounds(b.Move({0 - b.Point1.X, y - b.Point1.Y}));
        }
    }
    // Children follow item order, so walks over the children meet the rows
    // top to bottom.
    for (Row& r : rows_)
        RestackTop(r.view.get());
    loadRows();
}

void VerticalList::loadRows()
{
    if (onLoadItem_.IsNull() || loading_)
        return;
    // A loader that changes the list reloads it again afterwards; guard
    // against it running inside itself.
    loading_ = true;
    // Indexed, with the size read on each pass, because a loader that changes the list can rebuild
    // `rows_` during the signal.
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].loaded)
            continue;
        // Set before the signal, so that a loader invalidating its own item is not overruled
        // afterwards.
        rows_[i].loaded = true;
        // Holds the view for the refresh below, even if the loader makes the list drop the row.
        XPtr<Core::View> row = rows_[i].view;
        // Item and View tell the loader which row to fill; they are valid only during the signal.
        Item = rows_[i].item;
        View = row.get();
        EwSignal(onLoadItem_, this);
        Item = -1;
        View = nullptr;
        RefreshStates(row.get());
    }
    loading_ = false;
}

}  // namespace Core
