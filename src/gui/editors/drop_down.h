// The drop-down list: the widget through which every list editor lets the
// operator pick one entry of a list.
//
// The drop-down (DropDown) is a head, a one-line box showing the chosen
// entry, and a list (DDItemList) that slides open from the head's lower edge
// (or upper edge) as a modal layer over the whole screen (EventCatcher).
// Its rows come from an item source (DDData); the list pages of dd_pages.h
// hand it one made for the field they show (dd_data.h).
//
// While it is open the list is the editor's key receiver: Up and Down move
// the selection (wrapping at both ends), Ok and the soft keys go to the
// screen beneath it, and the editor that embeds the page hears of every
// close (DropDownListClose) the moment the close starts. The list takes no
// key in its first 250 ms, so that the key that opened it is not taken for a
// choice; it slides open and shut in 250 ms and exists until it has slid
// shut.
//
// GUI thread only.
#pragma once

#include <cstdint>

#include "gui/kit/kit.h"

namespace Widgets {

class DDItemList;
class EventCatcher;

// The character that joins the three columns of a wide row (number, name,
// type of a product).
inline constexpr char16_t ColumnSeparator = u'\x1F';

// A colour written 0xAARRGGBB.
constexpr XColor ArgbColor(uint32_t argb)
{
    return {uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb), uint8_t(argb >> 24)};
}

// The three columns of a wide entry: before the first separator, between the
// first and the second, and the rest.
struct Columns {
    XString First;
    XString Second;
    XString Third;
};
Columns SplitColumns(const XString& entry);

// What the drop-down needs of the editor whose page it belongs to: the list
// editors and the wizard's list overlays implement it.
class ListEditorOwner {
public:
    // The last key the open list passed on (0 none yet, Ok 1, F1 26, F5 30).
    int32_t ListKeyPressed = 0;

    // The editor's key handler: the list puts a passed key in its Code
    // before it runs the editor's release slot.
    virtual Core::KeyPressHandler& ListKeyHandler() = 0;
    // The editor's release slot, run for Ok and F5 in the open list.
    virtual void onKeyRelease(XObject* sender) = 0;
    // Run when the list starts to close, after the chosen row (if any) went
    // into the page's SelectedItem.
    virtual void DropDownListClose(XObject* sender) = 0;

protected:
    ~ListEditorOwner() = default;
};

// A screen that holds list overlays of its own (the start-of-delivery
// wizard): the open list passes it Ok, F5 and F1-F4, which it hands to the
// overlay in use (its OnSetListKeyPressed). The overlay then runs the key
// through the host's key handler, as if it had been pressed on the host, and
// reads the host's Info caption to know whether the information view is
// wanted.
class ListOverlayHost {
public:
    virtual void PassListKey(int32_t key) = 0;
    // The host's key handler and its press and release slots.
    virtual Core::KeyPressHandler& HostKeyHandler() = 0;
    virtual XSlot HostKeyPressSlot() = 0;
    virtual XSlot HostKeyReleaseSlot() = 0;
    // The caption of the host's Info key (QVRStringsInfoButton while the
    // information view is not wanted).
    virtual XString InfoCaption() = 0;

protected:
    ~ListOverlayHost() = default;
};

// The item source: the entries of the list and their number. The base has
// none.
class DDData : public XObject {
public:
    virtual XString GetStrDataByIndex(int32_t aIndex);
    virtual int32_t GetNoOfItems();
};

// One row of the open list.
class DDItem : public Core::Group {
public:
    DDItem();
    ~DDItem() override;

    void OnSetCaptionText(const XString& text);
    void OnSetCaptionText1(const XString& text);
    void OnSetCaptionText2(const XString& text);
    void OnSetCaptionText3(const XString& text);
    void OnSetBackgroundColor(XColor colour);
    void OnSetFont(Resources::Font* font);
    void OnSetAlignment(int32_t alignment);
    void OnSetPadding(XRect padding);

    Resources::Font* Font = nullptr;
    Views::Rectangle Background;
    Views::Text Text;
    Views::Rectangle Seperator;
    Views::Border Border;
    Views::Text Text1;
    Views::Text Text2;
    Views::Text Text3;
    XString CaptionText;
    XString CaptionText1;
    XString CaptionText2;
    XString CaptionText3;
    XColor BackgroundColor = ArgbColor(0xFF000000);
    XColor BackgroundSelectedColor = ArgbColor(0xFF454545);
    XColor TextSelectedColor;
    XColor TextColor;
    int32_t Alignment = ViewsTextAlignmentAlignHorzCenter | ViewsTextAlignmentAlignVertCenter;
    // Insets: left, top, right and bottom in the corners' places.
    XRect Padding;

    // The kit's selected state colours the row.
    void UpdateViewState(int32_t state) override;

protected:
    void UpdateLayout(XPoint size) override;

private:
    void paint(bool selected);
};

// The open list.
class DDItemList : public Core::Group {
public:
    // The list is laid out for this many visible rows.
    static constexpr int32_t kVisibleRows = 4;

    DDItemList();
    ~DDItemList() override;

    void OnSetOnAction(const XSlot& slot);
    void OnSetOnLoadItemSlot(const XSlot& slot);
    // Selects a row and applies the scroll rule: a row beyond the first four
    // comes to the top, or the last four rows show.
    void OnSetSelectedItem(int32_t index);
    int32_t OnGetSelectedItem() const { return VerticalList.OnGetSelectedItem(); }
    void OnSetNoOfItems(int32_t n) { VerticalList.OnSetNoOfItems(n); }
    int32_t OnGetNoOfItems() const { return VerticalList.OnGetNoOfItems(); }
    void OnSetItemHeight(int32_t h) { VerticalList.OnSetItemHeight(h); }
    int32_t OnGetItemHeight() const { return VerticalList.OnGetItemHeight(); }
    void OnSetListHeight(int32_t h) { ListHeight = h; }

    // Places the scroll thumb and track.
    void onUpdate(XObject* sender);
    // Up and Down move the selection (wrapping); repeats too.
    void onKeyPress(XObject* sender);
    // Ok and the soft keys go to the screen beneath.
    void onKeyRelease(XObject* sender);
    // The key handler is enabled once this fires, 250 ms after creation.
    void onOpenListTimer(XObject* sender);

    XSlot OnAction;
    XSlot OnLoadItemSlot;
    Core::VerticalList VerticalList;
    Core::SlideTouchHandler SlideTouchHandler;
    Core::SimpleTouchHandler SimpleTouchHandler;
    Core::KeyPressHandler KeyHandler{this};
    Views::Rectangle Scrollbar;
    Views::Border ScrollBorder;
    Core::Timer OpenListTimer;
    int32_t ListHeight = 0;

protected:
    void UpdateLayout(XPoint size) override;

private:
    void applyScrollRule(int32_t selected);
};

// The full-screen layer that holds the open list: a touch on it closes the
// list.
class EventCatcher : public Core::Group {
public:
    EventCatcher();
    ~EventCatcher() override;

    XSlot onEvent;
    Core::SimpleTouchHandler SimpleTouchHandler;

    void onTouch(XObject* sender);

protected:
    void UpdateLayout(XPoint size) override;
};

class DropDown : public Core::Group {
public:
    DropDown();
    ~DropDown() override;

    // ---- properties ----
    void OnSetData(DDData* value);
    void OnSetOutlet(const XRef& ref);
    void OnSetListHeight(int32_t value);
    // The height of the open list's view (read while the list exists); the
    // full height when there is none.
    int32_t OnGetListHeight() const;
    void OnSetFontHead(Resources::Font* font);
    void OnSetFontList(Resources::Font* font);
    void OnSetColorBGHead(XColor c);
    void OnSetColorTextHead(XColor c);
    void OnSetColorBGList(XColor c);
    void OnSetColorSeparator(XColor c);
    void OnSetColorBGSelected(XColor c);
    void OnSetColorTextSelected(XColor c);

    // ---- operations ----
    // Opens the list when it is closed, closes it when it is open, without
    // telling the screen.
    void ShowList();
    // The same, telling the editor of a close.
    void showHideList(XObject* sender);
    // The list's action: the selected row goes through the Outlet, then the
    // list closes (showHideList).
    void onActionDropDown(XObject* sender);
    // True while the list is opening or open (not while it slides shut).
    bool IsListOpen() const;

    // ---- slots ----
    void outletSlot(XObject* sender);
    void setTitleFromData(XObject* sender);
    // The rows of an open list again, from the source now set.
    void reloadOpenList(XObject* sender);
    void onAnimate(XObject* sender);
    void onFinished(XObject* sender);
    void OnLoadItemDropDown(XObject* sender);
    void adjustListOnBounds(XObject* sender);

    XPtr<DDData> Data;
    XPtr<DDItemList> List;
    Resources::Font* FontHead = nullptr;
    Resources::Font* FontList = nullptr;
    XPtr<EventCatcher> ListContainer;
    XRef Outlet;
    Views::Rectangle BackgroundHead;
    Views::Text ListText;
    Core::SimpleTouchHandler SimpleTouchHandler;
    Effects::Int32Effect ListEffect;
    Views::Text ListText1;
    Views::Text ListText2;
    Views::Text ListText3;
    int32_t ListHeight = 80;
    int32_t ItemHeight = 20;
    XRect absBounds;
    int32_t Alignment = ViewsTextAlignmentAlignHorzCenter | ViewsTextAlignmentAlignVertCenter;
    XColor ColorBGHead = ArgbColor(0xFF282525);
    XColor ColorBGList = ArgbColor(0xFF282525);
    XColor ColorSeparator = ArgbColor(0xFFEAEEF1);
    XColor ColorTextHead = ArgbColor(0xFFFFFFFF);
    XColor ColorTextList;
    XColor ColorBGSelected = ArgbColor(0xFFC10800);
    int32_t currentSelected = 0;
    XRect Padding;
    XColor ColorTextSelected = ArgbColor(0xFFFFFE7E);
    bool isWideArray = false;
    bool TopDown = true;

    void Draw(Graphics::Canvas& canvas, XRect clip, XPoint offset, int32_t opacity) override;

protected:
    void UpdateLayout(XPoint size) override;

private:
    bool initList();
    void open();
    void close(bool tellEditor);
    XRect listArea(int32_t height);
    void headColumns(const XString& entry);
};

}  // namespace Widgets
