// The drop-down list (drop_down.h): its item source base, rows, open list,
// modal layer and the drop-down itself.
#include "gui/editors/drop_down.h"

#include <algorithm>
#include <utility>

#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"

namespace Widgets {

namespace {

constexpr int32_t kStretch = CoreLayoutAlignToLeft | CoreLayoutAlignToTop | CoreLayoutAlignToRight
    | CoreLayoutAlignToBottom | CoreLayoutResizeHorz | CoreLayoutResizeVert;
constexpr int32_t kTopLine =
    CoreLayoutAlignToLeft | CoreLayoutAlignToRight | CoreLayoutAlignToTop | CoreLayoutResizeHorz;
// Centred both ways; the columns after the first (the kit lets the centre
// flag win over the left flag).
constexpr int32_t kCentred = ViewsTextAlignmentAlignHorzCenter | ViewsTextAlignmentAlignVertCenter;
constexpr int32_t kColumn = ViewsTextAlignmentAlignHorzLeft | kCentred;
// The open list slides in this long, and takes no key for as long after it
// was built.
constexpr int32_t kSlideMs = 250;
constexpr int32_t kKeyDelayMs = 250;
// Width of the scroll bar column at the right of the open list.
constexpr int32_t kScrollBarWidth = 10;
// Where the columns of a wide row and of a wide head sit, from the padded
// extent.
constexpr int32_t kRowColumnShift[3] = {-245, -55, 205};
constexpr int32_t kHeadColumnShift[3] = {-250, -60, 200};

using Application::global;

XColor mainText() { return EwGetVariantOf(QVRResources::ColorMainText); }

void setUp(Core::View& view, const char* name, XRect bounds, int32_t layout)
{
    view.SetName(name);
    view.OnSetBounds(bounds);
    view.OnSetLayout(layout);
}

void setUpText(Views::Text& text, const char* name, XRect bounds, int32_t alignment, Resources::Font* font,
               XColor colour)
{
    setUp(text, name, bounds, kStretch);
    text.OnSetAlignment(alignment);
    text.OnSetFont(font);
    text.OnSetColor(colour);
}

// The extent of a view of `size` less its insets (left, top, right, bottom).
XRect padded(XPoint size, XRect insets)
{
    return {insets.Point1.X, insets.Point1.Y, size.X - insets.Point2.X, size.Y - insets.Point2.Y};
}

}  // namespace

// Cuts at the first two separators. An entry without one goes whole into First, an entry with one
// leaves Third empty, and further separators stay as text in Third.
Columns SplitColumns(const XString& entry)
{
    Columns c;
    const size_t first = entry.find(ColumnSeparator);
    if (first == XString::npos) {
        c.First = entry;
        return c;
    }
    c.First = entry.substr(0, first);
    const size_t second = entry.find(ColumnSeparator, first + 1);
    if (second == XString::npos) {
        c.Second = entry.substr(first + 1);
        return c;
    }
    c.Second = entry.substr(first + 1, second - first - 1);
    c.Third = entry.substr(second + 1);
    return c;
}

// ---- DDData ----

XString DDData::GetStrDataByIndex(int32_t) { return {}; }

// A source that overrides neither method makes an empty list: initList counts no rows, and
// OnLoadItemDropDown blanks a row it is asked to load.
int32_t DDData::GetNoOfItems() { return 0; }

// ---- DDItem ----

DDItem::DDItem()
{
    // Starting values: OnLoadItemDropDown gives a row its real colours when it is loaded. The
    // three column texts keep the font set here, as OnSetFont hands a new one to Text alone.
    Font = &QVRResources::FontM();
    TextSelectedColor = mainText();
    TextColor = mainText();
    OnSetBounds({0, 0, 100, 20});
    setUp(Background, "Background", {0, 0, 100, 24}, kStretch);
    setUpText(Text, "Text", {0, 0, 100, 24}, kCentred, Font, TextColor);
    setUp(Seperator, "Seperator", {0, 0, 100, 1}, kTopLine);
    Seperator.OnSetColor(ArgbColor(0x9EFFFFFF));
    Seperator.OnSetVisible(false);
    setUp(Border, "Border", {0, 0, 101, 24}, 0);
    Border.OnSetColor(EwGetVariantOf(QVRResources::ColorDataTextDay));
    setUpText(Text1, "Text1", {0, 0, 100, 24}, kCentred, Font, TextColor);
    setUpText(Text2, "Text2", {30, 0, 130, 24}, kColumn, Font, TextColor);
    setUpText(Text3, "Text3", {70, 0, 170, 24}, kColumn, Font, TextColor);
    Background.OnSetColor(BackgroundColor);
    // The order of adding is the order of drawing, so Background has to come first or it would
    // cover the texts.
    for (Core::View* v :
         std::initializer_list<Core::View*>{&Background, &Text, &Seperator, &Border, &Text1, &Text2, &Text3})
        Add(v);
}

DDItem::~DDItem() = default;

// Text lies over the same row as the three column texts. A plain row fills this caption, a wide
// row empties it and fills the other three.
void DDItem::OnSetCaptionText(const XString& text)
{
    CaptionText = text;
    Text.OnSetString(text);
}

void DDItem::OnSetCaptionText1(const XString& text)
{
    CaptionText1 = text;
    Text1.OnSetString(text);
}

void DDItem::OnSetCaptionText2(const XString& text)
{
    CaptionText2 = text;
    Text2.OnSetString(text);
}

void DDItem::OnSetCaptionText3(const XString& text)
{
    CaptionText3 = text;
    Text3.OnSetString(text);
}

// Stores the colour of the unselected state and shows it at once, even on a selected row; the next
// paint puts the right one back.
void DDItem::OnSetBackgroundColor(XColor colour)
{
    BackgroundColor = colour;
    Background.OnSetColor(colour);
}

void DDItem::OnSetFont(Resources::Font* font)
{
    Font = font;
    Text.OnSetFont(font);
}

void DDItem::OnSetAlignment(int32_t alignment)
{
    Alignment = alignment;
    Text.OnSetAlignment(alignment);
}

void DDItem::OnSetPadding(XRect padding)
{
    // The loader sets the padding at each row load, so an unchanged one skips the new layout.
    if (padding == Padding)
        return;
    Padding = padding;
    // The row's size has not changed, so the layout is run here by hand with the present one.
    UpdateLayout(OnGetBounds().Size());
}

void DDItem::UpdateLayout(XPoint size)
{
    const XRect inner = padded(size, Padding);
    Background.OnSetBounds({0, 0, size.X, size.Y});
    Seperator.OnSetBounds({0, 0, size.X, 1});
    Text.OnSetBounds(inner);
    Border.OnSetBounds(inner);
    // The whole padded extent is shifted, and its text is centred in it. In a row 640 px wide
    // without padding the centre is 320, so the columns are centred at 75, 265 and 525.
    Text1.OnSetBounds(inner.Move({kRowColumnShift[0], 0}));
    Text2.OnSetBounds(inner.Move({kRowColumnShift[1], 0}));
    Text3.OnSetBounds(inner.Move({kRowColumnShift[2], 0}));
}

void DDItem::UpdateViewState(int32_t state) { paint(state & CoreViewStateSelected); }

// Reads the colour fields afresh at each call. That lets the loader assign TextColor or
// BackgroundSelectedColor directly and make them show through InvalidateViewState.
void DDItem::paint(bool selected)
{
    Background.OnSetColor(selected ? BackgroundSelectedColor : BackgroundColor);
    const XColor text = selected ? TextSelectedColor : TextColor;
    for (Views::Text* t : {&Text, &Text1, &Text2, &Text3})
        t->OnSetColor(text);
}

// ---- DDItemList ----

DDItemList::DDItemList()
{
    OnSetBounds({0, 0, 110, 120});
    setUp(VerticalList, "VerticalList", {0, 0, 100, 120}, kStretch);
    VerticalList.OnSetItemClass(EwClassOf<DDItem>());
    VerticalList.OnSetNoOfItems(5);
    VerticalList.OnSetSelectedItem(0);
    setUp(SlideTouchHandler, "SlideTouchHandler", {0, 0, 100, 120}, kStretch);
    SlideTouchHandler.SlideHorz = false;
    SlideTouchHandler.SlideVert = true;
    setUp(SimpleTouchHandler, "SimpleTouchHandler", {0, 0, 100, 120}, kStretch);
    KeyHandler.OnSetFilter(CoreKeyCodeAnyKey);
    // Keys stay off until onOpenListTimer runs. The delay counts from the building of the list, so
    // a list that is turned round while sliding shut, being the same object, does not wait again.
    KeyHandler.OnSetEnabled(false);
    KeyHandler.OnPress = EwNewSlot(this, &DDItemList::onKeyPress);
    KeyHandler.OnRelease = EwNewSlot(this, &DDItemList::onKeyRelease);
    setUp(Scrollbar, "Scrollbar", {100, 0, 110, 120}, 0);
    Scrollbar.OnSetColor(ArgbColor(0xFF555555));
    Scrollbar.OnSetVisible(false);
    setUp(ScrollBorder, "ScrollBorder", {100, 0, 110, 120}, 0);
    ScrollBorder.OnSetColor(ArgbColor(0xFF000000));
    ScrollBorder.OnSetVisible(false);
    Add(&VerticalList);
    Add(&SlideTouchHandler);
    Add(&SimpleTouchHandler);
    Add(&Scrollbar);
    Add(&ScrollBorder);
    OpenListTimer.OnSetPeriod(kKeyDelayMs);
    OpenListTimer.OnTrigger = EwNewSlot(this, &DDItemList::onOpenListTimer);
    OpenListTimer.OnSetEnabled(true);
}

DDItemList::~DDItemList() = default;

void DDItemList::UpdateLayout(XPoint size)
{
    // The rows take the width less the scroll bar's column, whatever height
    // the slide has reached.
    const XRect rows{0, 0, std::max(0, size.X - kScrollBarWidth), std::max(0, size.Y)};
    VerticalList.OnSetBounds(rows);
    SlideTouchHandler.OnSetBounds(rows);
    SimpleTouchHandler.OnSetBounds(rows);
    // The bar's place is derived from the bounds just set, so it must be worked out after them.
    onUpdate(this);
}

void DDItemList::OnSetOnAction(const XSlot& slot)
{
    if (!(slot == OnAction))
        OnAction = slot;
}

void DDItemList::OnSetOnLoadItemSlot(const XSlot& slot)
{
    OnLoadItemSlot = slot;
    // The slot goes straight to the inner list, so the sender it receives is VerticalList and not
    // this group; OnLoadItemDropDown casts accordingly.
    VerticalList.OnSetOnLoadItem(slot);
}

void DDItemList::OnSetSelectedItem(int32_t index)
{
    VerticalList.OnSetSelectedItem(index);
    // The row is read back from the list instead of using index, so the scroll rule works on the
    // row the list really holds.
    applyScrollRule(VerticalList.OnGetSelectedItem());
}

// Brings the selected row into view by setting the scroll offset directly, without animation.
// Taking four visible rows, ten rows of 50 px: row 5 gives -250 and stands at the top; row 7 has
// only three rows from itself to the end, so the offset is -300 and rows 6 to 9 show. A row below
// kVisibleRows leaves the offset as it is.
void DDItemList::applyScrollRule(int32_t selected)
{
    const int32_t n = VerticalList.OnGetNoOfItems();
    const int32_t h = VerticalList.OnGetItemHeight();
    if (n <= kVisibleRows || selected < kVisibleRows)
        return;
    VerticalList.OnSetScrollOffset(n - selected <= kVisibleRows ? -(n - kVisibleRows) * h : -selected * h);
}

// Places the scroll bar from the list's present offset. The thumb is one row high whatever the
// number of rows, and moves by the share of the rows hidden above the view.
void DDItemList::onUpdate(XObject*)
{
    const int32_t n = VerticalList.OnGetNoOfItems();
    const int32_t h = VerticalList.OnGetItemHeight();
    const XRect l = VerticalList.OnGetBounds();
    const XRect r = VerticalList.GetItemsArea(0, n - 1).Move(l.Point1);
    int32_t thumb = 0;
    // Taking ten rows of 50 px in a view of 200 px, scrolled by 300: 300 * 200 / 500 = 120.
    // Without rows the height may be zero, and the division is left out.
    if (r.H() > 0)
        thumb = int32_t(int64_t(l.Point1.Y - r.Point1.Y) * l.H() / r.H());
    thumb = std::clamp(thumb, 0, (kVisibleRows - 1) * h);
    const int32_t x1 = l.Point2.X, x2 = l.Point2.X + kScrollBarWidth;
    // The share alone would leave the thumb short of the end: in the example above it stops at
    // 120, while the last of four places begins at 150. With the last row selected it is therefore
    // set to the bottom place.
    if (n > 0 && VerticalList.OnGetSelectedItem() == n - 1)
        Scrollbar.OnSetBounds({x1, (kVisibleRows - 1) * h - 1, x2, kVisibleRows * h + 1});
    else
        Scrollbar.OnSetBounds({x1, l.Point1.Y + thumb, x2, l.Point1.Y + thumb + h + 1});
    ScrollBorder.OnSetBounds({x1, l.Point1.Y, x2, kVisibleRows * h});
    Scrollbar.OnSetVisible(n > kVisibleRows);
    ScrollBorder.OnSetVisible(n > kVisibleRows);
}

void DDItemList::onOpenListTimer(XObject*)
{
    // The timer would fire again after each period; switching it off makes it run once.
    OpenListTimer.OnSetEnabled(false);
    KeyHandler.OnSetEnabled(true);
}

// Moves the selection, wrapping at both ends: of five rows, Up on row 0 goes to row 4 and Down on
// row 4 to row 0. The handler's filter lets any key in, and one that is neither Up nor Down keeps
// the row.
void DDItemList::onKeyPress(XObject*)
{
    const int32_t n = VerticalList.OnGetNoOfItems();
    if (n <= 0)
        return;
    int32_t row = VerticalList.OnGetSelectedItem();
    if (KeyHandler.Code == CoreKeyCodeUp)
        row = row <= 0 ? n - 1 : row - 1;
    else if (KeyHandler.Code == CoreKeyCodeDown)
        row = row >= n - 1 ? 0 : row + 1;
    VerticalList.OnSetSelectedItem(row);
    VerticalList.EnsureVisible(VerticalList.OnGetSelectedItem(), true);
    onUpdate(this);
}

// Sorts the released key into two groups. Ok and F5 are passed to the screen beneath, which
// decides what happens to the list, and do not signal OnAction from here. F1 to F4 choose the
// selected row through OnAction. The screen beneath may be a list editor, an overlay host or
// neither; without either, Ok and F5 do nothing.
void DDItemList::onKeyRelease(XObject*)
{
    const int32_t code = KeyHandler.Code;
    const bool passed = code == CoreKeyCodeOk || code == CoreKeyCodeF5;
    const bool chooses = code >= CoreKeyCodeF1 && code <= CoreKeyCodeF4;
    if (!passed && !chooses)
        return;
    // The screen beneath: the one directly below the list's layer, which was
    // on top when the list opened.
    Core::Group* beneath = nullptr;
    if (Core::Group* layer = OnGetOwner())
        if (Core::Group* root = layer->OnGetOwner()) {
            // The owner of this list is the layer, and the layer's owner the root. Index 0 means
            // that no view lies below, and beneath stays null, which makes both casts below fail.
            const int32_t at = root->GetIndexOfView(layer);
            if (at > 0)
                beneath = dynamic_cast<Core::Group*>(root->GetViewAtIndex(at - 1));
        }
    if (auto* editor = dynamic_cast<ListEditorOwner*>(beneath)) {
        if (passed) {
            // The editor handles the key as its own; the list stays open
            // until the editor acts.
            editor->ListKeyPressed = code;
            // The editor's handler is handed over as the sender, so it must carry this key's code
            // before the call.
            editor->ListKeyHandler().Code = code;
            editor->onKeyRelease(&editor->ListKeyHandler());
            return;
        }
        // Stored before OnAction is signalled, since that signal leads to the editor's
        // DropDownListClose, which then finds the key already noted.
        if (code == CoreKeyCodeF1)
            editor->ListKeyPressed = code;
    } else if (auto* host = dynamic_cast<ListOverlayHost*>(beneath)) {
        host->PassListKey(code);
        if (passed)
            return;
    } else if (passed) {
        return;
    }
    EwSignal(OnAction, this);
}

// ---- EventCatcher ----

EventCatcher::EventCatcher()
{
    OnSetBounds({0, 0, 240, 50});
    setUp(SimpleTouchHandler, "SimpleTouchHandler", {0, 0, 240, 50}, kStretch);
    // A press on the layer and a finger moving onto it are both reported, so a touch beside the
    // list counts either way.
    SimpleTouchHandler.OnPress = EwNewSlot(this, &EventCatcher::onTouch);
    SimpleTouchHandler.OnEnter = EwNewSlot(this, &EventCatcher::onTouch);
    Add(&SimpleTouchHandler);
}

EventCatcher::~EventCatcher() = default;

void EventCatcher::UpdateLayout(XPoint size) { SimpleTouchHandler.OnSetBounds({0, 0, size.X, size.Y}); }

// initList connects onEvent to showHideList: a touch outside an open list closes it, and one
// during the closing slide turns it round.
void EventCatcher::onTouch(XObject*) { EwSignal(onEvent, this); }

// ---- DropDown ----

DropDown::DropDown()
{
    FontHead = &QVRResources::FontM();
    FontList = &QVRResources::FontM();
    ColorTextList = mainText();
    OnSetBounds({0, 0, 240, 40});
    setUp(BackgroundHead, "BackgroundHead", {0, 0, 240, 40}, kStretch);
    setUpText(ListText, "ListText", {0, 0, 240, 40}, kCentred, &QVRResources::FontListData(), ColorTextHead);
    setUp(SimpleTouchHandler, "SimpleTouchHandler", {0, 0, 240, 40}, kStretch);
    SimpleTouchHandler.OnRelease = EwNewSlot(this, &DropDown::showHideList);
    ListEffect.OnSetCycleDuration(kSlideMs);
    ListEffect.OnSetNoOfCycles(1);
    ListEffect.OnAnimate = EwNewSlot(this, &DropDown::onAnimate);
    ListEffect.OnFinished = EwNewSlot(this, &DropDown::onFinished);
    setUpText(ListText1, "ListText1", {0, 0, 240, 40}, kCentred, &QVRResources::FontListData(), ColorTextHead);
    setUpText(ListText2, "ListText2", {0, 0, 240, 40}, kCentred, &QVRResources::FontListData(), ColorTextHead);
    setUpText(ListText3, "ListText3", {0, 0, 240, 40}, kCentred, &QVRResources::FontListData(), ColorTextHead);
    Add(&BackgroundHead);
    Add(&ListText);
    Add(&SimpleTouchHandler);
    Add(&ListText1);
    Add(&ListText2);
    Add(&ListText3);
    BackgroundHead.OnSetColor(ColorBGHead);
    ListText.OnSetFont(FontHead);
    ListText.OnSetColor(ColorTextHead);
}

DropDown::~DropDown()
{
    // A drop-down that goes while its list is shown takes the list's layer
    // with it: a layer nobody answers for would hold the keys for ever.
    if (ListContainer && ListContainer->OnGetOwner())
        global().CloseModalScreen(ListContainer.get());
}

void DropDown::UpdateLayout(XPoint size)
{
    const XRect inner = padded(size, Padding);
    BackgroundHead.OnSetBounds({0, 0, size.X, size.Y});
    SimpleTouchHandler.OnSetBounds({0, 0, size.X, size.Y});
    ListText.OnSetBounds(inner);
    // The column texts lie over ListText. headColumns empties ListText for a wide entry, and a
    // plain drop-down leaves the columns without text.
    ListText1.OnSetBounds(inner.Move({kHeadColumnShift[0], 0}));
    ListText2.OnSetBounds(inner.Move({kHeadColumnShift[1], 0}));
    ListText3.OnSetBounds(inner.Move({kHeadColumnShift[2], 0}));
}

void DropDown::OnSetData(DDData* value)
{
    // The same source object is ignored even if its rows have changed, so a page that has new rows
    // hands over a new source, as ListPage's SetDataArray methods do.
    if (value == Data.get())
        return;
    Data = XPtr<DDData>(value);
    // Posted, not called: a page sets its row after its data, and the title should be read with
    // that new row.
    EwPostSignal(EwNewSlot(this, &DropDown::setTitleFromData), this);
    // An open list shows the new rows, once the page has chosen its row.
    if (List)
        EwPostSignal(EwNewSlot(this, &DropDown::reloadOpenList), this);
}

// Runs later than the call that posted it, so the list may have closed in between and is tested
// again.
void DropDown::reloadOpenList(XObject*)
{
    if (!List || !Data)
        return;
    // The count goes first, so that the row selected next is judged against the new rows and not
    // the old ones. The invalidation at the end has the rows loaded again with the new texts.
    List->OnSetNoOfItems(Data->GetNoOfItems());
    if (!Outlet.IsNull())
        currentSelected = EwOnGet<int32_t>(Outlet);
    List->OnSetSelectedItem(currentSelected);
    List->VerticalList.InvalidateItems(0, List->OnGetNoOfItems() - 1);
}

void DropDown::OnSetOutlet(const XRef& ref)
{
    if (ref == Outlet)
        return;
    const XSlot slot = EwNewSlot(this, &DropDown::outletSlot);
    // Taken off before Outlet is overwritten; otherwise the old reference would go on calling
    // outletSlot, and nothing here would still know it.
    if (!Outlet.IsNull())
        EwDetachRefObserver(slot, Outlet);
    Outlet = ref;
    if (!Outlet.IsNull())
        EwAttachRefObserver(slot, Outlet);
    // Attaching an observer reports later changes; this one post fetches the value the new
    // reference holds already.
    EwPostSignal(slot, this);
}

void DropDown::OnSetListHeight(int32_t value) { ListHeight = value; }

// While a list exists this is its present height, so during a slide it lies between 0 and the full
// height.
int32_t DropDown::OnGetListHeight() const { return List ? List->OnGetBounds().H() : ListHeight; }

void DropDown::OnSetFontHead(Resources::Font* font)
{
    FontHead = font;
    ListText.OnSetFont(font);
}

void DropDown::OnSetFontList(Resources::Font* font) { FontList = font; }

void DropDown::OnSetColorBGHead(XColor c)
{
    ColorBGHead = c;
    BackgroundHead.OnSetColor(c);
}

void DropDown::OnSetColorTextHead(XColor c)
{
    ColorTextHead = c;
    ListText.OnSetColor(c);
    if (isWideArray)
        for (Views::Text* t : {&ListText1, &ListText2, &ListText3})
            t->OnSetColor(c);
}

// Stored and not painted: OnLoadItemDropDown copies the list's colours into a row as it loads, so
// a change shows with the next load. The same goes for the list font, the separator and the
// selection colours.
void DropDown::OnSetColorBGList(XColor c) { ColorBGList = c; }

void DropDown::OnSetColorSeparator(XColor c) { ColorSeparator = c; }

void DropDown::OnSetColorBGSelected(XColor c) { ColorBGSelected = c; }

void DropDown::OnSetColorTextSelected(XColor c) { ColorTextSelected = c; }

// A list has three states: List null is closed, List enabled is open or sliding open, and List
// disabled is sliding shut. The methods that open, close, choose and tear down rest on this.
bool DropDown::IsListOpen() const { return List && List->OnGetEnabled(); }

// Toggles the list for the page itself, so the close does not call the editor back. showHideList,
// which serves touches and choices, does.
void DropDown::ShowList()
{
    if (IsListOpen())
        close(false);
    else
        open();
}

void DropDown::showHideList(XObject*)
{
    if (IsListOpen())
        close(true);
    else
        open();
}

void DropDown::onActionDropDown(XObject*)
{
    // Only a list that is open chooses: one sliding shut has been answered.
    if (!IsListOpen())
        return;
    if (!Outlet.IsNull()) {
        // The chosen row is written before the list closes, because the close calls the editor's
        // DropDownListClose, and the editor reads the row there.
        EwOnSet<int32_t>(Outlet, List->OnGetSelectedItem());
        EwNotifyRefObservers(Outlet);
    }
    showHideList(this);
}

// Builds the list and its layer, closed and with no height, and puts them on the root; open then
// starts the slide. Without a source or a root it returns false before anything is created.
bool DropDown::initList()
{
    Core::Root* root = global().GetRootScreen();
    if (!Data || !root)
        return false;
    ListContainer = EwNewObject<EventCatcher>();
    ListContainer->SetName("ListContainer");
    List = EwNewObject<DDItemList>();
    List->SetName("List");
    List->OnSetOnLoadItemSlot(EwNewSlot(this, &DropDown::OnLoadItemDropDown));
    List->OnSetOnAction(EwNewSlot(this, &DropDown::onActionDropDown));
    List->OnSetItemHeight(ItemHeight);
    List->OnSetNoOfItems(Data->GetNoOfItems());
    const int32_t full = List->OnGetNoOfItems() * ItemHeight;
    if (ListHeight > full)
        ListHeight = full;
    List->OnSetListHeight(ListHeight);
    List->SlideTouchHandler.SlideRange = {0, 0, 0, ListHeight};
    List->OnSetBounds(listArea(0));
    // Disabled counts as not open, so the list cannot choose a row until open enables it.
    List->OnSetEnabled(false);
    // The row the page holds now: a page sets its row without telling the
    // Outlet's observers, and the list must not open on an older one (Ok
    // would write it).
    if (!Outlet.IsNull())
        currentSelected = EwOnGet<int32_t>(Outlet);
    List->OnSetSelectedItem(currentSelected);

    // The layer covers the whole root, so that touches beside the list reach it and not the screen
    // beneath.
    ListContainer->OnSetBounds({0, 0, root->OnGetBounds().W(), root->OnGetBounds().H()});
    ListContainer->onEvent = EwNewSlot(this, &DropDown::showHideList);
    ListContainer->Add(List.get());
    // The list needs the layer's focus for its key handler to receive keys.
    ListContainer->OnSetFocus(List.get());
    root->Add(ListContainer.get());
    // On top, with the former top screen directly below: DDItemList::onKeyRelease finds the editor
    // by that position.
    root->RestackTop(ListContainer.get());
    root->BeginModal(ListContainer.get());

    List->OnSetSelectedItem(List->OnGetSelectedItem());
    List->onUpdate(this);
    return true;
}

void DropDown::open()
{
    int32_t from = 0;
    if (List) {
        // Sliding shut: it turns round and opens again from where it is.
        from = List->OnGetBounds().H();
    } else if (!initList()) {
        return;
    }
    // Switched off before the new values go in, so that enabling it below starts a fresh cycle. A
    // list caught at 80 px while closing to 0 then runs from 80 to its full height.
    ListEffect.OnSetEnabled(false);
    ListEffect.Value1 = from;
    ListEffect.Value2 = List->ListHeight;
    // Enabled before the slide starts, since onFinished takes a disabled list for a closed one and
    // removes it.
    List->OnSetEnabled(true);
    ListEffect.OnSetEnabled(true);
}

// Needs an existing list, which both callers make sure of through IsListOpen. The list is disabled
// before the editor is told, so the editor finds it closed and may open it again from inside the
// call.
void DropDown::close(bool tellEditor)
{
    ListEffect.OnSetEnabled(false);
    ListEffect.Value1 = List->ListHeight;
    ListEffect.Value2 = 0;
    List->OnSetEnabled(false);
    if (tellEditor) {
        // The editor that embeds the page hears of the close at once, before
        // the list has slid shut.
        Core::Group* page = OnGetOwner();
        // The drop-down sits in a page and the page in the editor, hence two owners up. A page
        // without such an editor closes its list silently.
        if (auto* editor = dynamic_cast<ListEditorOwner*>(page ? page->OnGetOwner() : nullptr))
            editor->DropDownListClose(this);
    }
    // The editor may have opened the list again (it then runs that slide).
    if (List && !List->OnGetEnabled()) {
        // Off and on again, so that the closing slide runs from its start even if the effect was
        // still enabled.
        ListEffect.OnSetEnabled(false);
        ListEffect.OnSetEnabled(true);
    }
}

// The list's area at a given height, lying against the lower edge of the head, or the upper one
// when TopDown is false, and cut to the root. A head ending at 400 in a root 480 px high leaves 80
// px of a 200 px list; upwards from a head at 100, the same list is cut to 0..100.
XRect DropDown::listArea(int32_t height)
{
    const XRect head = GetAbsoluteBounds();
    XRect area = TopDown ? XRect{head.Point1.X, head.Point2.Y, head.Point2.X, head.Point2.Y + height}
                         : XRect{head.Point1.X, head.Point1.Y - height, head.Point2.X, head.Point1.Y};
    if (Core::Root* root = global().GetRootScreen()) {
        area.Point2.Y = std::min(area.Point2.Y, root->OnGetBounds().H());
        area.Point1.Y = std::max(area.Point1.Y, 0);
    }
    return area;
}

void DropDown::onAnimate(XObject*)
{
    if (!List || !global().GetRootScreen())
        return;
    // The effect's value is the height alone. The rest of the area is taken from the head anew at
    // each step, so the slide stays with a head that moves meanwhile.
    List->OnSetBounds(listArea(ListEffect.Value));
    List->onUpdate(this);
}

void DropDown::onFinished(XObject*)
{
    // The effect also finishes after opening; an enabled list stays, and only one that has slid
    // shut is taken down.
    if (!List || List->OnGetEnabled())
        return;
    // The editor regains the focus inside the close of the layer and may
    // open a list at once: that one is a new list, kept.
    XPtr<EventCatcher> layer = std::exchange(ListContainer, nullptr);
    // Cleared before the layer closes: with List still set, an open from inside CloseModalScreen
    // would take it for a list sliding shut and not build a new one.
    List = nullptr;
    if (layer)
        global().CloseModalScreen(layer.get());
}

// Fills one row view for the inner list, which names it in View and its row number in Item. Views
// are reused for other rows as the list scrolls, so text, colours, font and padding are all set at
// each load.
void DropDown::OnLoadItemDropDown(XObject* sender)
{
    auto* rows = EwCastObject<Core::VerticalList>(sender);
    auto* row = rows ? EwCastObject<DDItem>(rows->View) : nullptr;
    if (!row)
        return;
    const int32_t index = rows->Item;
    // The count is asked for again at each load, as the source may offer fewer rows than when the
    // list was opened.
    if (Data && index >= 0 && index < Data->GetNoOfItems()) {
        const XString entry = Data->GetStrDataByIndex(index);
        if (isWideArray) {
            const Columns c = SplitColumns(entry);
            row->OnSetCaptionText(XString());
            row->OnSetCaptionText1(c.First);
            row->OnSetCaptionText2(c.Second);
            row->OnSetCaptionText3(c.Third);
        } else {
            row->OnSetCaptionText(entry);
        }
        row->OnSetBackgroundColor(ColorBGList);
        row->BackgroundSelectedColor = ColorBGSelected;
        row->TextSelectedColor = ColorTextSelected;
        row->OnSetFont(FontList);
        row->TextColor = ColorTextList;
        row->OnSetAlignment(Alignment);
        row->Seperator.OnSetColor(ColorSeparator);
        row->OnSetPadding(Padding);
        // Some colours above were assigned as plain fields; this has the row painted again with
        // them, in its selected or unselected state.
        row->InvalidateViewState();
    } else {
        // A row the source no longer counts shows nothing rather than the
        // entry it showed before it was reused.
        for (auto setter : {&DDItem::OnSetCaptionText, &DDItem::OnSetCaptionText1, &DDItem::OnSetCaptionText2,
                            &DDItem::OnSetCaptionText3})
            (row->*setter)(XString());
    }
    const XRect b = row->OnGetBounds();
    // The position belongs to the list and is kept; the width follows the list's and the height
    // its item height.
    row->OnSetBounds(
        {b.Point1.X, b.Point1.Y, b.Point1.X + rows->OnGetBounds().W(), b.Point1.Y + rows->OnGetItemHeight()});
}

// Runs when the Outlet reports a change, and once after a new Outlet is set. It brings the stored
// row, a list that exists and the head into line with the reference.
void DropDown::outletSlot(XObject*)
{
    if (!Outlet.IsNull())
        currentSelected = EwOnGet<int32_t>(Outlet);
    if (List)
        List->OnSetSelectedItem(currentSelected);
    setTitleFromData(this);
}

void DropDown::headColumns(const XString& entry)
{
    const Columns c = SplitColumns(entry);
    // A page may have put its bare row number here, which would show through the columns.
    ListText.OnSetString(XString());
    ListText1.OnSetString(c.First);
    ListText2.OnSetString(c.Second);
    ListText3.OnSetString(c.Third);
}

void DropDown::setTitleFromData(XObject*)
{
    // The head shows the row the page holds now (see initList).
    if (!Outlet.IsNull())
        currentSelected = EwOnGet<int32_t>(Outlet);
    // With a negative row or no source the head keeps the text it has. A row past the source's
    // count is still asked for, and DDPageData answers it with an empty text.
    if (currentSelected >= 0 && Data) {
        const XString entry = Data->GetStrDataByIndex(currentSelected);
        if (isWideArray)
            headColumns(entry);
        else
            ListText.OnSetString(entry);
    }
    const XColor colour = EwGetVariantOf(QVRResources::ColorDataTextDay);
    for (Views::Text* t : {&ListText, &ListText1, &ListText2, &ListText3}) {
        t->OnSetColor(colour);
        t->OnSetFont(&QVRResources::FontM());
    }
}

void DropDown::Draw(Graphics::Canvas& canvas, XRect clip, XPoint offset, int32_t opacity)
{
    Core::Group::Draw(canvas, clip, offset, opacity);
    // The open list follows the head when the head moves.
    const XRect now = GetAbsoluteBounds();
    // The head can move because a view around it moved, which changes none of its own bounds;
    // comparing absolute bounds at each drawing notices that too.
    if (now != absBounds) {
        absBounds = now;
        // Posted, so that the list's bounds do not change while the views are being drawn.
        EwPostSignal(EwNewSlot(this, &DropDown::adjustListOnBounds), this);
    }
}

// Moves the list to the head's new place and width and keeps its present height, so a slide under
// way is not upset. When the head's lower edge goes from 139 to 99, a list of 200 px moves from
// 139..339 to 99..299.
void DropDown::adjustListOnBounds(XObject*)
{
    if (!List)
        return;
    const XRect head = GetAbsoluteBounds();
    const XRect list = List->OnGetBounds();
    const int32_t h = list.H();
    const bool against = list.Point1.X == head.Point1.X && list.Point2.X == head.Point2.X
        && (TopDown ? list.Point1.Y == head.Point2.Y : list.Point2.Y == head.Point1.Y);
    if (against)
        return;
    List->OnSetBounds(TopDown ? XRect{head.Point1.X, head.Point2.Y, head.Point2.X, head.Point2.Y + h}
                              : XRect{head.Point1.X, head.Point1.Y - h, head.Point2.X, head.Point1.Y});
}

}  // namespace Widgets
