// The keys of the pages. A press moves the selection one row and tells
// whether it landed on a row that may be edited; the screen offers the press
// again until it does, at most the page's number of offers, so that Up and
// Down pass over rows that cannot be edited. A release runs the soft keys,
// opens the selected field's editor on Ok and loads the neighbouring page on
// Left and Right.
#include "gui/bridge/device_class.h"
#include "gui/dialogs/all_errors_screen.h"
#include "gui/global/lr_global.h"
#include "gui/screens/frame/setup_page.h"
#include "gui/widgets/lr_list_item.h"

namespace LRScreens {

using Frame::global;

namespace {

constexpr int32_t kOk = CoreKeyCodeOk;
constexpr int32_t kLeft = CoreKeyCodeLeft;
constexpr int32_t kRight = CoreKeyCodeRight;
constexpr int32_t kF1 = CoreKeyCodeF1;
constexpr int32_t kF2 = CoreKeyCodeF2;
constexpr int32_t kF3 = CoreKeyCodeF3;
constexpr int32_t kF4 = CoreKeyCodeF4;

}  // namespace

void LRSetupPage::move(int32_t code)
{
    if (!Frame::MoveSelection(VerticalList, code))
        return;
    const int32_t to = VerticalList.OnGetSelectedItem();
    // A split row is entered on its left half.
    if (page_.Def().cursor == Frame::Pages::Cursor::Split)
        if (auto* row = EwCastObject<Widgets::LRListItem>(global().GetCurrentListViewItem(to, &VerticalList));
            row && row->IsSplitItem && !row->IsRightSplitItemSelected)
            row->OnSetIsLeftSplitItemSelected(true);
}

bool LRSetupPage::moveSplit(int32_t code)
{
    if (page_.Def().cursor != Frame::Pages::Cursor::Split)
        return false;
    auto* row = EwCastObject<Widgets::LRListItem>(
        global().GetCurrentListViewItem(VerticalList.OnGetSelectedItem(), &VerticalList));
    if (!row || !row->IsSplitItem)
        return false;
    if (code == kLeft)
        row->OnSetIsLeftSplitItemSelected(true);
    else
        row->OnSetIsRightSplitItemSelected(true);
    row->InvalidateViewState();
    return true;
}

bool LRSetupPage::onKeyPress(int32_t code)
{
    const Frame::Pages::Definition& def = page_.Def();
    if (def.onKey && def.onKey(page_, code, true))
        return true;
    if (Core::View* caption = Keys.CaptionOf(code); caption && Keys.Press(caption))
        return true;
    if (def.onMove && (code == CoreKeyCodeUp || code == CoreKeyCodeDown))
        return def.onMove(page_, code);
    move(code);
    const bool landed = global().IsListItemEditable(VerticalList.OnGetSelectedItem(), &VerticalList);
    if (landed && def.onLanded)
        def.onLanded(page_);
    return landed;
}

bool LRSetupPage::onKeyRelease(int32_t code)
{
    release(code);
    return true;
}

void LRSetupPage::release(int32_t code)
{
    Application::LRGlobal& g = global();
    const Frame::Pages::Definition& def = page_.Def();
    Core::View* caption = Keys.CaptionOf(code);
    // A hidden key does nothing.
    if (caption && !Keys.Release(caption))
        return;
    if (def.onKey && def.onKey(page_, code, false))
        return;
    if (caption) {
        if (def.beforeSoftKey)
            def.beforeSoftKey(page_, code);
        // A page closed by its key is freed at the end of the pass, so what
        // its leaving does may still use it.
        using Frame::Pages::Leave;
        if ((code == kF1 && def.f1.label) || (code == kF2 && def.f2.label)) {
            const Frame::Pages::SoftKey& key = code == kF1 ? def.f1 : def.f2;
            if (key.action)
                key.action(page_);
        } else if (code == kF1 && def.homeToKnownDelivery && Frame::device().KnownActiveDelivery) {
            Frame::device().OnSetKnownActiveDelivery(false);
            g.CloseModalScreen(&page_);
            if (def.onLeave)
                def.onLeave(page_, Leave::Close);
        } else if (code == kF1) {
            (void)g.PopAllModalDialogs();
            if (def.onLeave)
                def.onLeave(page_, Leave::Home);
        } else if (code == kF2) {
            XPtr<Application::AllErrorsScreen> errors = EwNewObject<Application::AllErrorsScreen>();
            (void)g.LoadNewScreen(g.GetRootScreen(), errors.get());
        } else if (code == kF3) {
            g.CloseModalScreen(&page_);
            if (def.onLeave)
                def.onLeave(page_, Leave::Close);
        } else {
            const Frame::Pages::SoftKey& key = code == kF4 ? def.f4 : def.f5;
            if (key.action)
                key.action(page_);
        }
        return;
    }
    const int32_t selected = VerticalList.OnGetSelectedItem();
    if (code == kOk) {
        if (def.onOk && def.onOk(page_, selected))
            return;
        auto* row = EwCastObject<Widgets::LRListItem>(g.GetCurrentListViewItem(selected, &VerticalList));
        if (row && row->FieldNum >= 0 && g.IsFieldEditable(row->FieldNum))
            (void)g.OpenEditDialog(g.GetRootScreen(), row->FieldNum, row->UnitOfMeasureField, XString());
        return;
    }
    if (code != kLeft && code != kRight)
        return;
    if (moveSplit(code))
        return;
    const Frame::Pages::Neighbour neighbour = code == kRight ? def.right : def.left;
    if (!neighbour)
        return;
    // The next page comes first, so that the screen below this one (the
    // set-up menu) stays where it is.
    XPtr<Core::Group> next = neighbour(page_);
    if (!next)
        return;
    (void)g.LoadNewScreen(g.GetRootScreen(), next.get());
    g.CloseModalScreen(&page_);
    if (def.onLeave)
        def.onLeave(page_, Frame::Pages::Leave::Paged);
}

}  // namespace LRScreens
