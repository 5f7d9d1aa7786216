// The keys of the customisation pages (gui/screens/menus/custom_pages.h):
// the logical selection's steps for Up and Down, Ok on the profile and on a
// slot, the lock observer's addition and the neighbours.
#include "fields/field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/global/lr_global.h"
#include "gui/screens/menus/custom_pages.h"
#include "gui/widgets/lr_list_item.h"

namespace Screens {

void CustomPage::OnSetListItem(int32_t value)
{
    if (value == ListItem)
        return;
    ListItem = value;
    Application::LRGlobal& g = Frame::global();
    Core::VerticalList& list = LR.VerticalList;
    const int32_t slot = sizes_.slotOf(value);
    if (slot < 0) {
        list.OnSetSelectedItem(value);
        if (Core::View* row = g.GetCurrentListViewItem(value, &list))
            row->InvalidateViewState();
        return;
    }
    // A half of a line: the row marks it, which clears the other half's
    // mark; the caller selects the row.
    if (auto* row = EwCastObject<Widgets::LRListItem>(g.GetCurrentListViewItem(sizes_.rowOf(value), &list))) {
        if (slot < sizes_.lines)
            row->OnSetIsLeftSplitItemSelected(true);
        else
            row->OnSetIsRightSplitItemSelected(true);
        row->InvalidateViewState();
    }
}

}  // namespace Screens

namespace Screens::Custom {

using Frame::Pages::Page;

bool Move(Page& page, int32_t code)
{
    auto* custom = EwCastObject<CustomPage>(&page);
    if (!custom)
        return true;
    const Sizes& s = custom->Sizes();
    int32_t to = custom->ListItem + (code == CoreKeyCodeUp ? -1 : 1);
    if (to < 0)
        to = s.positions() - 1;
    else if (to >= s.positions())
        to = 0;
    custom->OnSetListItem(to);
    Core::VerticalList& list = page.LR.VerticalList;
    const int32_t row = s.rowOf(to);
    list.OnSetSelectedItem(row);
    return Frame::global().IsListItemEditable(row, &list);
}

bool Ok(Page& page, int32_t)
{
    auto* custom = EwCastObject<CustomPage>(&page);
    if (!custom || custom->ListItem == kProfileRow)
        return false;
    const Sizes& s = custom->Sizes();
    const int32_t slot = s.slotOf(custom->ListItem);
    if (slot < 0)
        return true;
    // The slot is selected whether or not it may be changed; its editor
    // then lists the fields a slot may hold and writes the choice.
    Application::LRGlobal& g = Frame::global();
    const XString text = EwNewStringInt(slot);
    if (QVRFields::QVRField* index = g.GetQVRField(s.slotIndexField))
        index->OnSetFieldValue(text);
    // An editor over a selection the register refused would change another
    // slot.
    if (g.SetQVRFieldValue(s.slotIndexField, text) != 0)
        return true;
    if (g.IsFieldEditable(s.slotField))
        (void)g.OpenEditDialog(g.GetRootScreen(), s.slotIndexField, -1, XString());
    return true;
}

void OnSecurity(Page& page)
{
    auto* custom = EwCastObject<CustomPage>(&page);
    if (!custom)
        return;
    Core::VerticalList& list = page.LR.VerticalList;
    // A selected row that may no longer be edited gives way to the first
    // one that may; the logical selection follows it to the profile row.
    Frame::global().UpdateListScreen(&list);
    const int32_t selected = list.OnGetSelectedItem();
    if (selected <= kProfileRow && selected != custom->ListItem)
        custom->OnSetListItem(selected);
    // The halves and the greying at the new level.
    for (int32_t i = 0; i < list.CountViews(); ++i)
        list.GetViewAtIndex(i)->InvalidateViewState();
}

XPtr<Core::Group> NewHomePage(Page&) { return EwNewObject<CustomHomeScreen>(); }

XPtr<Core::Group> NewDeliveryPage(Page&) { return EwNewObject<CustomDeliveryScreen>(); }

}  // namespace Screens::Custom
