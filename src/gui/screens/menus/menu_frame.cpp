// The menus' frame (gui/screens/menus/menu_frame.h): the views, the rows,
// the focus and the status observers.
#include "gui/screens/menus/menu_frame.h"

#include "fields/records/delivery_state_words.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/screen_table.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"
#include "gui/screens/frame/status_observers.h"
#include "gui/texts/texts.h"
#include "gui/widgets/menu_list_item.h"

namespace NLRScreens {

namespace Parts = Application::ScreenParts;

// Builds the parts while the owning Menu is still being constructed, so it may read from the menu
// only what is declared ahead of its NLR member: the definition and the two row and caption
// states. The number of rows is not set here; the Menu constructor does that once this part
// exists, and the list then gets its rows filled through OnLoadItem.
NLRMenu::NLRMenu(Menus::Menu& menu)
    : menu_(menu)
{
    SetName("NLR");
    const Menus::MenuDefinition& def = menu.Def();
    Parts::Builder b(*this);
    b.Rect(Background, "Background", {0, 0, 800, 480}, EwGetVariantOf(QVRResources::ColorRect2Day));

    VerticalList.SetName("VerticalList");
    VerticalList.OnSetBounds({10, 60, 790, 430});
    VerticalList.OnSetPaddingTop(0);
    VerticalList.OnSetPaddingBottom(10);
    VerticalList.OnSetItemHeight(def.rowHeight);
    VerticalList.OnSetItemClass(EwClassOf<Widgets::MenuListItem>());
    VerticalList.OnSetOnLoadItem(EwNewSlot(this, &NLRMenu::OnLoadItem));
    b.Add(VerticalList);

    b.Title(Heading, "Heading", def.headingBox, EwGetVariantOf(QVRResources::ColorMainText));
    b.TitleRule(HeadingLine, "HeadingLine");

    Frame::AddSoftKeyBar(b, {KeyBar, KeyBackgrounds, Buttons, Lines}, Keys,
                         {&QVRStringsHomeButton, &QVRStringsErrorHelp, def.f3.label, def.f4.label, def.f5.label});
    b.Logo(QVImage, "QVImage");
    Frame::AddTitleBarIcons(b, Icons);
    ApplyTexts();
}

NLRMenu::~NLRMenu() = default;

void NLRMenu::ApplyTexts()
{
    const Menus::MenuDefinition& def = menu_.Def();
    if (def.heading)
        Heading.OnSetConstant(*def.heading);
    // Index k here is the key's index in Buttons, Home at 0 to F5 at 4, so the order must match
    // the array. A null label leaves its caption untouched.
    const XStringConstant* labels[] = {&QVRStringsHomeButton,
                                       menu_.FieldErrorShown() ? &QVRStringsFieldErrorButton : &QVRStringsErrorHelp,
                                       def.f3.label, def.f4.label, def.f5.label};
    for (size_t k = 0; k < Buttons.size(); ++k)
        if (labels[k])
            Buttons[k].OnSetConstant(*labels[k]);
}

// The list passes the row widget in View and its number in Item. The number shown stays the list
// row, while the text comes from the shifted entry: with the first entry hidden, row 0 has itemNo
// 0 but the text of entry 1.
void NLRMenu::OnLoadItem(XObject*)
{
    auto* row = EwCastObject<Widgets::MenuListItem>(VerticalList.View);
    if (!row)
        return;
    const int32_t item = VerticalList.Item;
    row->itemNo = item;
    const int32_t entry = menu_.EntryOf(item);
    const std::vector<Menus::Entry>& entries = menu_.Def().entries;
    if (entry >= 0 && entry < int32_t(entries.size()) && entries[size_t(entry)].text)
        row->OnSetMenuString(EwGetVariantOfString(*entries[size_t(entry)].text));
    if (menu_.Def().sizeRows)
        Frame::SizeRowToList(*row, VerticalList);
}

}  // namespace NLRScreens

namespace LRScreens {

LRMenu::LRMenu() { SetName("LR"); }

LRMenu::~LRMenu() = default;

}  // namespace LRScreens

namespace Menus {

using Frame::device;
using Frame::global;

namespace { }  // namespace

Menu::Menu(const MenuDefinition& def)
    : Frame::Screen(Frame::KeyRouting::LRThenNLR)
    , def_(def)
    , Prompt(*this, def.prompt, def.protection)
{
    Compose(NLR, LR);
    NLR.VerticalList.OnSetNoOfItems(RowCount());
    NLR.VerticalList.OnSetSelectedItem(0);
    // The lock observer first: on the main menu it runs at a focus gain by a
    // notification of DeliveryStatus rather than a posted call.
    const XRef status = Application::ScreenParts::DeliveryStatusRef();
    // The last argument is the inverse of notifyLock, because OnFocusGained notifies
    // DeliveryStatus itself when that flag is set.
    Observers.Watch(status, EwNewSlot(this, &Menu::OnSecurityLevelUpdate), !def.notifyLock);
    Observers.Watch(Frame::PrinterStatusRef(), EwNewSlot(this, &Menu::OnPrinterStatusUpdate), true);
    Observers.Watch(Frame::DeliveryStatusTextRef(), EwNewSlot(this, &Menu::OnDeliveryStatusUpdate), true);
    Observers.Watch(Frame::FeatureStatusBitsRef(), EwNewSlot(this, &Menu::OnFeatureLevelUpdate), true);
    // The setup menu does not run its delivery observer at a focus gain.
    Observers.Watch(status, EwNewSlot(this, &Menu::OnDeliveryUpdate), def.notifyLock);
    Observers.Watch(Frame::WirelessStatusBitsRef(), EwNewSlot(this, &Menu::OnWirelessStatusUpdate), true);
}

Menu::~Menu() = default;

void Menu::ShowEntriesFrom(int32_t first)
{
    // Set before RowCount, which subtracts it: six entries shown from 1 give five rows, and a
    // selection on row 5 moves to row 4. A selection still in range keeps its row number, not its
    // entry, so row 2 goes from entry 2 to entry 3. The value must leave at least one row.
    firstEntry_ = first;
    Core::VerticalList& list = NLR.VerticalList;
    const int32_t rows = RowCount();
    list.OnSetNoOfItems(rows);
    if (list.OnGetSelectedItem() >= rows)
        list.OnSetSelectedItem(rows - 1);
    // Needed even for rows whose number is unchanged, since each now stands for another entry.
    ReloadRows();
}

void Menu::ReloadRows()
{
    Core::VerticalList& list = NLR.VerticalList;
    list.InvalidateItems(0, list.OnGetNoOfItems() - 1);
}

void Menu::ReapplyTexts()
{
    NLR.ApplyTexts();
    ReloadRows();
}

void Menu::OnFocusGained()
{
    Prompt.OnFocusGained();
    BeforeObservers();
    Observers.Attach();
    // Must follow Attach, as the notification reaches only observers already attached.
    if (def_.notifyLock)
        EwNotifyRefObservers(Application::ScreenParts::DeliveryStatusRef());
}

void Menu::OnFocusLost()
{
    Prompt.OnFocusLost();
    Observers.Detach();
}

// Active errors take precedence: with two of them and a field error, the key shows but its caption
// is not switched. The switch comes at a later run that finds no active error and the field error
// still set.
void Menu::OnDeliveryStatusUpdate(XObject*)
{
    const Application::DeviceClass& d = device();
    Widgets::QVRTextField& caption = NLR.Buttons[1];
    Views::Line& marker = NLR.Lines[1];
    bool shown = d.NumActiveErrors > 0;
    if (!shown && d.FieldErrorStatus) {
        shown = true;
        // The main menu names a field error on the key, in red, for the rest
        // of its life.
        if (def_.fieldErrorCaption && !fieldErrorShown_) {
            // Set before ApplyTexts, which reads it to choose the caption; it also keeps later
            // runs from applying the texts again.
            fieldErrorShown_ = true;
            NLR.ApplyTexts();
        }
    }
    caption.OnSetVisible(shown);
    marker.OnSetVisible(shown);
}

void Menu::OnDeliveryUpdate(XObject*) { Frame::LeaveForDelivery(*this, true); }

void Menu::OnSecurityLevelUpdate(XObject*)
{
    Frame::ShowSecurityIcon(NLR.Icons);
    // In calibration mode the Home key is hidden, and so does nothing.
    const bool home = (uint32_t(device().DeliveryStatus) & REG_CALIBRATION_MODE) == 0;
    NLR.Buttons[0].OnSetVisible(home);
    NLR.Lines[0].OnSetVisible(home);
}

void Menu::OnFeatureLevelUpdate(XObject*) { Frame::ShowTankGaugeIcon(NLR.Icons); }

void Menu::OnPrinterStatusUpdate(XObject*) { Frame::ShowPrinterIcon(NLR.Icons); }

void Menu::OnWirelessStatusUpdate(XObject*) { Frame::ShowNetworkIcons(NLR.Icons); }

bool Open(int16_t screenNumber) { return Open(Application::ScreenTable::New(screenNumber)); }

bool Open(const XPtr<Core::Group>& screen)
{
    if (!screen)
        return false;
    Application::LRGlobal& g = global();
    (void)g.LoadNewScreen(g.GetRootScreen(), screen.get());
    // Tells that there was a screen to load, not how the load went; the main menu closes itself
    // after opening a wireless page only on true.
    return true;
}

}  // namespace Menus
