/*
 * Runs a list from a table in memory. SetItems stores the table and invalidates the list's rows,
 * and onLoadItem then fills one row at a time from the entry that List.Item names. Key presses
 * reach onKey through keys_, which asks the shared LRGlobal object whether a row may be edited
 * before selecting it. Focus changes arrive in UpdateViewState, which calls Activate.
 */
#include "tests/gui/widgets/lr_test_screen.h"

#include <utility>

#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"

namespace guitest {

namespace {

Application::LRGlobal& global() { return *EwGetAutoObject<Application::LRGlobal>(); }

}  // namespace

LRTestScreen::LRTestScreen()
    : keys_(this)
{
    OnSetBounds({0, 0, 800, 480});
    Background.SetName("Background");
    Background.OnSetBounds({0, 0, 800, 480});
    Background.OnSetColor(EwGetVariantOf(QVRResources::ColorRect2Day));
    Add(&Background);
    List.SetName("List");
    // The bottom edge is 55 + 16 * 24 = 439, so whole rows fill the list exactly.
    List.OnSetBounds({10, 55, 790, 55 + kShownItems * kItemHeight});
    List.OnSetItemHeight(kItemHeight);
    List.OnSetItemClass(EwClassOf<Widgets::LRListItem>());
    List.OnSetOnLoadItem(EwNewSlot(this, &LRTestScreen::onLoadItem));
    Add(&List);
    keys_.OnPress = EwNewSlot(this, &LRTestScreen::onKey);
}

LRTestScreen::~LRTestScreen() = default;

void LRTestScreen::SetItems(std::vector<LRItem> items)
{
    // The table is replaced before the count changes, so a row loaded from here on reads the new
    // entries.
    items_ = std::move(items);
    List.OnSetNoOfItems(int32_t(items_.size()));
    List.InvalidateItems(0, int32_t(items_.size()) - 1);
}

Widgets::LRListItem* LRTestScreen::Row(int32_t item) const
{
    return EwCastObject<Widgets::LRListItem>(List.GetViewForItem(item));
}

void LRTestScreen::Activate()
{
    ++activations;
    (void)global().ActivateLRListScreen(&List);
}

void LRTestScreen::Deactivate() { (void)global().DeActivateScreen(); }

void LRTestScreen::UpdateList() { global().UpdateListScreen(&List); }

void LRTestScreen::UpdateViewState(int32_t state)
{
    Core::Group::UpdateViewState(state);
    const bool focused = (state & CoreViewStateFocused) != 0;
    // Only the change from unfocused to focused activates; other view state updates while the
    // focus stays must not count again in activations.
    if (focused && !focused_)
        Activate();
    focused_ = focused;
}

void LRTestScreen::onLoadItem(XObject*)
{
    auto* row = EwCastObject<Widgets::LRListItem>(List.View);
    const int32_t item = List.Item;
    if (!row || item < 0 || item >= int32_t(items_.size()))
        return;
    const LRItem& it = items_[size_t(item)];
    row->itemNo = item;
    // A reused row has the flags of the item it showed before.
    row->OnSetIsSplitItem(it.kind == LRItem::Split);
    row->OnSetIsMenuItem(it.kind == LRItem::Menu);
    row->OnSetIsLabelItem(it.kind == LRItem::Label);
    row->OnSetIsCheckedItem(it.kind == LRItem::Check);
    row->OnSetIsLeftSplitItemSelected(it.kind == LRItem::Split && !it.right);
    row->OnSetIsRightSplitItemSelected(it.kind == LRItem::Split && it.right);
    row->LeftCheckBox.OnSetVisible(it.kind == LRItem::Check);
    row->RightCheckBox.OnSetVisible(it.kind == LRItem::Check);
    // A split row's label is its two column labels, "left|right"; the other
    // rows show no column texts.
    const size_t bar = it.kind == LRItem::Split ? it.label.find('|') : std::string::npos;
    // "Gross|Net" has its bar at 5 and gives "Gross" and "Net"; a split item without a bar keeps
    // its whole text in the ordinary label.
    const bool split = bar != std::string::npos;
    row->OnSetLabel(split ? XString() : EwNewStringUtf8(it.label));
    row->OnSetLeftLabel(split ? EwNewStringUtf8(it.label.substr(0, bar)) : XString());
    row->OnSetRightLabel(split ? EwNewStringUtf8(it.label.substr(bar + 1)) : XString());
    row->OnSetLeftHeader(XString());
    row->OnSetRightHeader(XString());
    row->OnSetLeftValue(XString());
    row->OnSetRightValue(XString());
    row->OnSetFieldNum(it.field);
    row->OnSetUnitOfMeasureField(it.unit);
    // Shading follows the item number, not the place on screen, so a row keeps its shade while
    // scrolling.
    const bool odd = (item % 2) != 0;
    row->DarkGreyRectangle.OnSetVisible(odd);
    row->LightGreyRectangle.OnSetVisible(!odd);
}

void LRTestScreen::onKey(XObject*)
{
    const int32_t step = keys_.Code == CoreKeyCodeDown ? 1 : keys_.Code == CoreKeyCodeUp ? -1 : 0;
    if (step == 0)
        return;
    // Probing below scrolls the list, so the starting offset is kept for a search that finds
    // nothing.
    const int32_t scroll = List.OnGetScrollOffset();
    // With item 3 selected, Down tries 4, then 5, and stops at the first editable one; there is no
    // wrap at either end.
    for (int32_t item = List.OnGetSelectedItem() + step; item >= 0 && item < int32_t(items_.size()); item += step) {
        // Only a row that is shown can be asked.
        List.EnsureVisible(item);
        if (global().IsListItemEditable(item, &List)) {
            List.OnSetSelectedItem(item);
            return;
        }
    }
    List.OnSetScrollOffset(scroll);
}

}  // namespace guitest
