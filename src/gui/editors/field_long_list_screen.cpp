// The list editors' frame and the long-list editor (field_long_list_screen.h).
#include "gui/editors/field_long_list_screen.h"

#include <algorithm>
#include <initializer_list>

#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/editors/edit_screen_frame.h"
#include "gui/global/global_support.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"
#include "gui/parts/screen_parts.h"
#include "gui/texts/texts.h"

namespace Widgets {

namespace {

namespace Parts = Application::ScreenParts;

// Views added together, in their order.
using ViewGroup = std::initializer_list<Core::View*>;

constexpr XColor kTransparent{0, 0, 0, 0};
constexpr XColor kScrollBarColor = XColor::Rgb(0x8E8E8E);
constexpr XColor kDescriptionText = XColor::Rgb(0x000000);
constexpr XColor kDescriptionLabel = XColor::Rgb(0x4682B4);
constexpr int32_t kTopCentred = ViewsTextAlignmentAlignHorzCenter | ViewsTextAlignmentAlignVertTop;
constexpr int32_t kScrollMs = 120;
constexpr int32_t kCloseDelayMs = 250;
// Option lists hold 300 texts; a value at or above has no option text.
constexpr int32_t kNoOption = QVRFields::OptionTexts::Capacity;

using Application::device;
using Application::global;

// Attach and detach in WatchWhileFocused both build their reference here, so the two name the same
// getter and setter of the device object and the observer that was attached is the one let go.
XRef SystemSecurityRef()
{
    return EwNewRef(&device(), &Application::DeviceClass::OnGetSystemSecurity,
                    &Application::DeviceClass::OnSetSystemSecurity);
}

// A value line: the value's option text, or the line without a value when
// the value has no option.
XString OptionValueLine(const XStringConstant& label, const QVRFields::QVRField& field, const XString& value)
{
    // A field value is the decimal text of an index into ListItems. The text "12" shows
    // ListItems[12]; "300" or a negative number gives the label without a value, since the last
    // valid index is 299.
    const int32_t v = global().StringToInt32(value);
    if (v < 0 || v >= kNoOption)
        return ValueLineWithoutValue(label);
    return ValueLine(label, field.ListItems[v]);
}

// Both descriptions are handed the same attribute set, so one set of fonts and colours serves the
// field's text and the value lines.
void SetUpDescription(Views::AttributedText& text, const char* name, XRect bounds, Views::AttrSet* attrs)
{
    text.SetName(name);
    text.OnSetBounds(bounds);
    text.OnSetAttrSet(attrs);
    text.OnSetAlignment(kTopCentred);
}

}  // namespace

// ---- The frame ----

ListEditorFrame::ListEditorFrame()
    : AttrSet(EwNewObject<Views::AttrSet>())
{
    OnSetBounds({0, 0, 800, 480});
    // The release slot is each editor's own; it binds it.
    KeyHandler.OnSetFilter(CoreKeyCodeAnyKey);
    KeyHandler.OnPress = EwNewSlot(this, &ListEditorFrame::onKeyPress);

    SetUpFill(Rectangle2, "Rectangle2", {0, 0, 800, 480}, EwGetVariantOf(QVRResources::ColorRect3Day));
    Parts::SetUpLightTitleBar(BlueRectangle, "BlueRectangle");
    SetUpDescription(FieldDescription, "FieldDescription", {10, 236, 780, 438}, AttrSet.get());
    FieldDescription.OnSetVisible(false);
    FieldDescription.OnUpdate = EwNewSlot(this, &ListEditorFrame::onUpdate);
    Parts::SetUpTitle(FieldLabel, "FieldLabel", {135, 5, 685, 44}, EwGetVariantOf(QVRResources::ColorMainText),
                      QVRResources::FontM());
    FieldLabel.OnSetLayout(CoreLayoutAlignToLeft | CoreLayoutAlignToTop);
    Parts::SetUpLogo(Image, "Image");
    Parts::SetUpKeyBar({Rectangle5, StartButton4, StartButton3, StartButton2, StartButton1, StartButton5}, "Rectangle5",
                       "StartButton5");
    Parts::SetUpKey(Button1, "Button1", Line4, "Line4", Parts::Key::F1);
    Parts::SetUpKey(Button5, "Button5", Line3, "Line3", Parts::Key::F5);
    Button1.OnSetConstant(QVRStringsInfoButton);
    Button5.OnSetConstant(QVRStringsCancelButton);
    // The arrow starts pointing down, which ArrowDown reads as "list open". The picture is part of
    // the editor's state, not only decoration.
    Parts::Picture(Arrow, "Arrow", {750, 120, 793, 160}, QVRResources::ArrowDownDay());
    Border.SetName("Border");
    Border.OnSetBounds({9, 121, 793, 160});
    Border.OnSetWidth(3);
    Border.OnSetColor(EwGetVariantOf(QVRResources::ColorDataTextDay));
    Parts::SetUpText(FieldLabel1, "FieldLabel1", {714, 84, 813, 114}, QVRResources::FontS(),
                     EwGetVariantOf(QVRResources::ColorDataTextDay), Parts::kCentred, false);
    FieldLabel1.OnSetConstant(QVRStringsToSelect);
    Parts::SetUpText(FieldLabel2, "FieldLabel2", {590, 85, 710, 115}, QVRResources::FontS(),
                     EwGetVariantOf(QVRResources::ColorDataTextDay), Parts::kCentred, false);
    FieldLabel2.OnSetConstant(QVRStringsUseArrows);
    Parts::Picture(Image1, "Image1", {699, 79, 729, 101}, QVRResources::ArrowUpDay());
    Parts::Picture(Image2, "Image2", {700, 99, 730, 123}, QVRResources::ArrowDownDay());
    // Entries 0 and 1 are the normal and bold font and the two text colours the descriptions can
    // use. An editor built on this frame may replace them in its own constructor, which runs after
    // this one.
    AttrSet->Fonts[0] = &QVRResources::FontS();
    AttrSet->Fonts[1] = &QVRResources::FontBoldS();
    AttrSet->Colors[0] = EwGetVariantOf(QVRResources::ColorMainText);
    AttrSet->Colors[1] = kTransparent;
    SetUpDescription(FieldValueDescription, "FieldValueDescription", {10, 176, 790, 236}, AttrSet.get());
    SetUpFill(ScrollBar, "ScrollBar", {784, 250, 799, 437}, kScrollBarColor);
    ScrollBar.OnSetVisible(false);
    ScrollEffect.OnSetTiming(Effects::Timing::EaseOut);
    ScrollEffect.OnSetNoOfCycles(1);
    ScrollEffect.OnSetCycleDuration(kScrollMs);
    // The effect writes each step straight into the scroll offset of FieldDescription through this
    // reference, so no slot has to copy the animated point.
    ScrollEffect.Outlet = EwNewRef(&FieldDescription, &Views::AttributedText::OnGetScrollOffset,
                                   &Views::AttributedText::OnSetScrollOffset);
    // The bar follows the text while it moves.
    ScrollEffect.OnAnimate = EwNewSlot(this, &ListEditorFrame::onUpdate);
    ScrollEffect.OnFinished = EwNewSlot(this, &ListEditorFrame::onFinishScrollEffect);
    SetUpPlainText(ErrorMessage, "ErrorMessage", {0, 48, 800, 120}, QVRResources::FontM(), Parts::kRed,
                   Parts::kCentred);
    ErrorMessage.OnSetWrapText(true);
    // The period only sets the delay. The timer runs once something enables it, and CloseDialog
    // turns it off again.
    CloseDialogTimer.OnSetPeriod(kCloseDelayMs);
    CloseDialogTimer.OnTrigger = EwNewSlot(this, &ListEditorFrame::CloseDialog);
}

// The observers go with the editor; a scroll still running must not leave
// the root dropping keys.
ListEditorFrame::~ListEditorFrame() { scroll_.Stop(ScrollEffect); }

void ListEditorFrame::OnSetInfoToShow(const XString&) { }
void ListEditorFrame::OnSetUnitOfMeasureField(int32_t) { }

void ListEditorFrame::BindTexts(const QVRFields::QVRField& field)
{
    FieldLabel.OnSetString(EwGetVariantOfString(QVRStringsSelect) + EwGetVariantOfString(EditSeparatorText)
                           + field.EditLabel + EwGetVariantOfString(EditClosingText));
    // Two lines in one text, the current value first and the default after it. Each is looked up
    // on its own, so one may lack its option text while the other shows it.
    FieldValueDescription.OnSetString(OptionValueLine(QVRStringsCurrentValue, field, field.FieldValue)
                                      + OptionValueLine(QVRStringsDefaultValue, field, field.DefaultValue));
    FieldDescription.OnSetString(field.FieldDescription);
    // The view may still be scrolled from the text bound before, so a newly bound description is
    // put back to its top.
    FieldDescription.OnSetScrollOffset({0, 0});
}

// Binds the same field a second time to fetch its texts anew. Without a bound field there is
// nothing to word again, and the error line is left alone too.
void ListEditorFrame::ReapplyTexts()
{
    QVRFields::QVRField* field = QVRField;
    if (!field)
        return;
    // OnSetQVRField returns at once for the field it already holds, so the pointer is cleared
    // first. Without this the texts would stay in the old language.
    QVRField = nullptr;
    OnSetQVRField(field);
    writeError_.Reapply();
}

void ListEditorFrame::ShowHints(bool visible)
{
    for (Core::View* hint : std::initializer_list<Core::View*>{&FieldLabel1, &FieldLabel2, &Image1, &Image2})
        hint->OnSetVisible(visible);
}

// Switches views, arrow and caption together, since other methods read them as state: ArrowDown
// tests the bitmap, and OtherKey and onKeyRelease test whether the descriptions are visible. It
// neither opens nor closes the list; the caller does that.
void ListEditorFrame::ShowInfoPage(bool show)
{
    FieldDescription.OnSetVisible(show);
    FieldValueDescription.OnSetVisible(show);
    ScrollBar.OnSetVisible(show);
    ShowHints(!show);
    Arrow.OnSetBitmap(show ? &QVRResources::ArrowUpDay() : &QVRResources::ArrowDownDay());
    Button1.OnSetConstant(show ? QVRStringsCloseInfoButton : QVRStringsInfoButton);
    // The bar was switched on above without regard to the text's height. This call places it and
    // settles whether it is needed, so it has to come after the visibility is set.
    if (show)
        onUpdate(this);
}

// Does less than ShowInfoPage(false): the hints and the arrow keep their state, and a caller that
// needs the arrow changed sets it afterwards, as OtherKey does.
void ListEditorFrame::ReopenList()
{
    Page().OnKeyRelease(true);
    FieldDescription.OnSetVisible(false);
    FieldValueDescription.OnSetVisible(false);
    ScrollBar.OnSetVisible(false);
    Button1.OnSetConstant(QVRStringsInfoButton);
}

void ListEditorFrame::ResetErrorLine() { ErrorMessage.OnSetConstant(EditSeparatorText); }

void ListEditorFrame::ShowWriteError(uint16_t rc) { writeError_.ShowCode(rc); }

// Compares the address of the bitmap, not its content, so the arrow must be given the bitmaps of
// QVRResources. Any other picture would read as "not down".
bool ListEditorFrame::ArrowDown() const { return Arrow.OnGetBitmap() == &QVRResources::ArrowDownDay(); }

void ListEditorFrame::OtherKey(int32_t code, bool upArrowBelowTwoRows)
{
    // Visible value lines mean the information page is up, where other keys must not bring the
    // list back. Ok, F1 and F5 have their own handling in the editor's key release.
    if (FieldValueDescription.OnGetVisible() || code == CoreKeyCodeOk || code == CoreKeyCodeF1 || code == CoreKeyCodeF5)
        return;
    ReopenList();
    // With two or more rows there is a real choice, so an old error is cleared and the arrow
    // points down. With one row or none the error stays, and the arrow changes only if the caller
    // asked for it.
    if (Page().NumItems >= 2) {
        ResetErrorLine();
        Arrow.OnSetBitmap(&QVRResources::ArrowDownDay());
    } else if (upArrowBelowTwoRows) {
        Arrow.OnSetBitmap(&QVRResources::ArrowUpDay());
    }
}

// Compares the level stored at construction with the present one. Built at 3, a change to 2 closes
// the editor and a change to 4 does not; built at 2, a change to 3 closes it and a change to 4
// does not.
bool ListEditorFrame::SecurityCloses() const
{
    const int8_t level = device().SystemSecurity;
    return (Security == 3 && level != 3 && level != 4) || (Security != 3 && level == 3);
}

void ListEditorFrame::OnSecurityLevelUpdate(XObject*)
{
    if (SecurityCloses())
        CloseWithList();
}

void ListEditorFrame::CloseWithList()
{
    Page().DropDownList.onActionDropDown(this);
    CloseDialogTimer.OnSetEnabled(true);
}

// The field number doubles as the observer id on the device object, so only the observers
// registered for this field are called.
void ListEditorFrame::NotifyField(int32_t fieldNum) { EwNotifyObjObservers(&device(), uint32_t(fieldNum)); }

// Turns the view state into single events. focused_ holds the last focus seen, so changes of other
// state bits return false and do nothing. A loss is handled here in full; on a gain the caller
// does its own work and then attaches the watches.
bool ListEditorFrame::FocusGained(int32_t state)
{
    const bool focused = (state & CoreViewStateFocused) != 0;
    if (focused == focused_)
        return false;
    focused_ = focused;
    if (!focused)
        WatchWhileFocused(false);
    return focused;
}

void ListEditorFrame::SetUpFill(Views::Rectangle& view, const char* name, XRect bounds, XColor colour)
{
    Parts::Rect(view, name, bounds, colour);
}

void ListEditorFrame::SetUpPlainText(QVRTextField& text, const char* name, XRect bounds, Resources::Font& font,
                                     XColor colour, int32_t alignment)
{
    Parts::SetUpLabel(text, name, bounds, font, colour, alignment);
}

XRef ListEditorFrame::DeliveryStatusRef() { return Parts::DeliveryStatusRef(); }

void ListEditorFrame::WatchWhileFocused(bool focused)
{
    const XSlot onDelivery = EwNewSlot(this, &ListEditorFrame::OnDeliveryUpdate);
    const XSlot onSecurity = EwNewSlot(this, &ListEditorFrame::OnSecurityLevelUpdate);
    // Detaching comes first in both cases, so a repeated call with true cannot leave an observer
    // attached twice.
    EwDetachRefObserver(onDelivery, DeliveryStatusRef());
    EwDetachRefObserver(onSecurity, SystemSecurityRef());
    if (!focused) {
        // A scroll still running would leave the root dropping keys.
        scroll_.Stop(ScrollEffect);
        return;
    }
    EwAttachRefObserver(onDelivery, DeliveryStatusRef());
    // Once now, in the signal phase: closing every modal screen from inside
    // the root's change of focus would change its modal stack under it.
    EwPostSignal(onDelivery, this);
    EwAttachRefObserver(onSecurity, SystemSecurityRef());
}

void ListEditorFrame::OnDeliveryUpdate(XObject*)
{
    // Both conditions are needed: once KnownActiveDelivery is set, a running delivery no longer
    // closes the screens, and the editor can be used during it.
    const Application::DeviceClass& d = device();
    if ((d.DeliveryStatus & REG_DELIVERY_ACTIVE) && !d.KnownActiveDelivery)
        (void)global().PopAllModalDialogs();
}

// The close timer would trigger again after each period, so it is turned off here. That happens
// after the screen is removed, so the editor object must still exist when CloseModalScreen
// returns.
void ListEditorFrame::CloseDialog(XObject*)
{
    global().CloseModalScreen(this);
    CloseDialogTimer.OnSetEnabled(false);
}

// ---- Keys and scrolling ----

void ListEditorFrame::onKeyPress(XObject*)
{
    const int32_t code = KeyHandler.Code;
    QVRTextField* caption = code == CoreKeyCodeF1 ? &Button1 : code == CoreKeyCodeF5 ? &Button5 : nullptr;
    if (caption) {
        // F1 and F5 end here even when their caption is hidden, so they never reach the scrolling.
        // A hidden caption gets no press feedback.
        if (caption->OnGetVisible())
            look_.Press(*caption);
        return;
    }
    scroll_.OnKey(code, ScrollBar, &ScrollOffset, FieldDescription, ScrollEffect, GetRoot());
}

void ListEditorFrame::ReleaseCaption() { (void)look_.Release(); }

void ListEditorFrame::onFinishScrollEffect(XObject*) { scroll_.Finished(); }

void ListEditorFrame::onUpdate(XObject*) { PlaceScrollBar(FieldDescription, ScrollBar); }

// ---- The long-list editor ----

FieldLongListScreen::FieldLongListScreen()
{
    KeyHandler.OnRelease = EwNewSlot(this, &FieldLongListScreen::onKeyRelease);
    DDTestPage.SetName("DDTestPage");
    DDTestPage.OnSetBounds({3, 41, 793, 441});
    // The drawing order, the lowest first: the page and its title bar, the
    // soft keys, the list's frame and hints, the texts, the list, the error.
    for (auto group : {ViewGroup{&Rectangle2, &BlueRectangle, &FieldDescription, &FieldLabel, &Image},
                       ViewGroup{&Rectangle5, &StartButton4, &StartButton3, &StartButton1, &Button1, &StartButton2},
                       ViewGroup{&Line4, &StartButton5, &Button5, &Line3},
                       ViewGroup{&Arrow, &Border, &FieldLabel1, &FieldLabel2, &Image1, &Image2},
                       ViewGroup{&FieldValueDescription, &ScrollBar, &DDTestPage, &ErrorMessage}})
        for (Core::View* view : group)
            Add(view);
    // InitSlot.
    Security = device().SystemSecurity;
    // Replaces the two colours the frame's constructor put into the shared set, for this editor
    // only.
    AttrSet->Colors[0] = kDescriptionText;
    AttrSet->Colors[1] = kDescriptionLabel;
}

FieldLongListScreen::~FieldLongListScreen() = default;

// Binds a field and preselects the row of its value. The texts come first, then the page's rows,
// and only then the selection, which is a position among those rows.
void FieldLongListScreen::OnSetQVRField(QVRFields::QVRField* field)
{
    // A null field or the one already bound changes nothing, so a caller that wants a fresh
    // binding must clear QVRField first, as ReapplyTexts does.
    if (!field || field == QVRField)
        return;
    QVRField = field;
    BindTexts(*field);
    const int32_t n = field->FieldNum;
    (void)DDTestPage.SetDataArray(n);
    Application::LRGlobal& g = global();
    int32_t selection = 0;
    if (n == GUIF_PsuedoAnalogServiceType || n == GUIF_PsuedoSDXAnalogServiceType) {
        // The port's stored service, when it names one of the services.
        const QVRFields::QVRField* service =
            g.GetQVRField(n == GUIF_PsuedoAnalogServiceType ? QVRF_AnalogPortService : QVRF_SDXAnalogPortService);
        const QVRFields::QVRField* names = g.GetQVRField(GUIF_PsuedoServices);
        // A missing service field counts as service 0. The number is used only if it lies within
        // the list of names: with 5 names, a stored "7" leaves the selection at row 0.
        const int32_t s = service ? g.StringToInt32(service->FieldValue) : 0;
        if (names && s >= 0 && s < names->ListSize)
            selection = g.TranslateToActiveIndex(n, EwNewStringInt(s));
    } else {
        // Turns the stored option index into a row position. ApplyPosition and RouteChoice go the
        // opposite way with TranslateToListIndex, so a row number must never be written as a value
        // directly.
        selection = g.TranslateToActiveIndex(n, field->FieldValue);
    }
    DDTestPage.OnSetSelectedItem(selection);
    // Read back from the page rather than taken from the local value, so that ApplyPosition later
    // compares against the position the page really holds.
    PrevSelectedItem = DDTestPage.SelectedItem;
}

// No key reported yet means the first focus, which opens the list. F1 toggles the information
// page. After other keys nothing is shown or opened here; the watches are attached in every case.
void FieldLongListScreen::UpdateViewState(int32_t state)
{
    if (!FocusGained(state))
        return;
    // The editor is focused when it is pushed and each time its list closes:
    // it acts on the last key the list reported.
    if (ListKeyPressed == CoreKeyCodeNoKey)
        OnSetListActive(true);
    else if (ListKeyPressed == CoreKeyCodeF1)
        ShowInfoPage(!FieldDescription.OnGetVisible());
    WatchWhileFocused(true);
}

void FieldLongListScreen::OnSetListActive(bool value)
{
    if (value == ListActive)
        return;
    ListActive = value;
    // The work is posted, not called, so the list is opened or the editor closed after the current
    // change of focus has finished. OnListActive reads ListActive when the signal arrives, not
    // when it was posted.
    EwPostSignal(EwNewSlot(this, &FieldLongListScreen::OnListActive), this);
}

void FieldLongListScreen::OnListActive(XObject*)
{
    // An empty list leaves nothing to choose: the editor closes.
    if (!ListActive || DDTestPage.NumItems <= 0) {
        global().CloseModalScreen(this);
        return;
    }
    ReopenList();
    if (DDTestPage.NumItems >= 2)
        ResetErrorLine();
}

// Returns 0 both for a successful write and for nothing to write; any other value is the error of
// a refused write. With row 2 preselected, a SelectedItem of 2 writes nothing, while 5 writes the
// option index that row 5 stands for.
uint16_t FieldLongListScreen::ApplyPosition()
{
    // A port's service is written to the port, and the picker takes it
    // afterwards (RouteChoice).
    if (IsPortServicePicker())
        return 0;
    // The position confirmed before this key: the preselected one, unless
    // the list was closed with F1-F4 since.
    const int32_t position = DDTestPage.SelectedItem;
    if (position == PrevSelectedItem)
        return 0;
    const int32_t index = global().TranslateToListIndex(QVRField->FieldNum, position);
    // A position that offers no option writes nothing.
    if (index < 0 || index >= kNoOption)
        return 0;
    // The field object keeps the new index only when the write succeeds.
    return global().SetQVRFieldValue(QVRField->FieldNum, EwNewStringInt(index));
}

bool FieldLongListScreen::IsPortServicePicker() const
{
    return QVRField
        && (QVRField->FieldNum == GUIF_PsuedoAnalogServiceType
            || QVRField->FieldNum == GUIF_PsuedoSDXAnalogServiceType);
}

// Unlike ApplyPosition, this does not compare with the preselected row, so confirming the same row
// writes it again. A row without a valid option index returns 0, which callers treat as success.
uint16_t FieldLongListScreen::RouteChoice(int32_t position)
{
    Application::LRGlobal& g = global();
    const int32_t n = QVRField->FieldNum;
    const int32_t index = g.TranslateToListIndex(n, position);
    if (index < 0 || index >= kNoOption)
        return 0;
    const XString text = EwNewStringInt(index);
    if (n == GUIF_PsuedoAnalogServiceType || n == GUIF_PsuedoSDXAnalogServiceType) {
        // This flag picks the writer and the field numbers together, so a name or service number
        // of one port is never passed to the writer of the other.
        const bool io = n == GUIF_PsuedoAnalogServiceType;
        auto write = [&](int32_t field, const XString& value) -> uint16_t {
            return io ? g.WriteAnalogPortParam(field, value) : g.WriteSXBAnalogPortParam(field, value);
        };
        // No service: the port's name goes with it, before the service.
        uint16_t rc = 0;
        if (index == 0)
            rc = write(io ? QVRF_AnalogPortName : QVRF_SDXAnalogPortName, XString());
        // The service is written even if clearing the name failed. The first error is the one
        // returned: a name error of 7 followed by a service result of 0 gives 7.
        const uint16_t service = write(io ? QVRF_AnalogPortService : QVRF_SDXAnalogPortService, text);
        if (rc == 0)
            rc = service;
        // The picker shows what the port took.
        if (rc == 0)
            QVRField->OnSetFieldValue(text);
        return rc;
    }
    return g.SetQVRFieldValue(n, text);
}

void FieldLongListScreen::DropDownListClose(XObject*)
{
    // Only a list closed with Ok writes its row. Closing it with another key leaves the field as
    // it was.
    if (ListKeyPressed != CoreKeyCodeOk || !QVRField)
        return;
    uint16_t rc = 0;
    {
        // Polling paused, so that the poller does not put the old value back
        // into the field object in between.
        Application::PausedPolling paused;
        // The inner block ends right after the write, so polling is paused for the write alone and
        // goes on before the observers are told.
        rc = RouteChoice(DDTestPage.SelectedItem);
    }
    // The observers are called after a refused write too, so their views match whatever the field
    // object now holds.
    NotifyField(QVRField->FieldNum);
    // onKeyRelease reads this flag once the list has closed, to decide whether the close timer may
    // start.
    routeFailed_ = rc != 0;
    if (rc != 0)
        ShowWriteError(rc);
}

// Handles the editor's soft keys and Ok. The pressed caption is released before anything else, so
// it moves back even when no field is bound or a write is refused.
void FieldLongListScreen::onKeyRelease(XObject*)
{
    ReleaseCaption();
    if (!QVRField)
        return;
    int32_t code = KeyHandler.Code;
    // On the information page Ok means "back to the list", so it is treated as F1 and cannot write
    // a value from there.
    if (code == CoreKeyCodeOk && FieldDescription.OnGetVisible())
        code = CoreKeyCodeF1;
    if (code == CoreKeyCodeF1) {
        // Taken before ShowInfoPage changes the visibility. The list is opened again only when the
        // page was showing and has just been hidden.
        const bool shown = FieldDescription.OnGetVisible();
        ShowInfoPage(!shown);
        if (shown)
            DDTestPage.OnKeyRelease(true);
    } else if (code == CoreKeyCodeOk) {
        uint16_t rc = 0;
        {
            Application::PausedPolling paused;
            rc = ApplyPosition();
        }
        NotifyField(QVRField->FieldNum);
        if (rc != 0) {
            // The hints and the error line overlap on the screen, between 79 and 120 pixels from
            // the top, so the hints give way. The early return leaves the list as it is and the
            // close timer off.
            ShowHints(false);
            ShowWriteError(rc);
            return;
        }
        // Cleared before the second stage, so that an earlier refusal does not keep the editor
        // open after a choice that succeeds.
        routeFailed_ = false;
        // The arrow alone is not enough: it still points down after F2 to F4 closed the list.
        // Asking the list itself keeps the drop-down action from being run on a closed list.
        if (ArrowDown() && DDTestPage.DropDownList.IsListOpen()) {
            DDTestPage.DropDownList.onActionDropDown(this);
        } else if (IsPortServicePicker()) {
            // The list was closed before (F2-F4): the port still takes the
            // confirmed service, through the writer a closing list uses.
            ListKeyPressed = CoreKeyCodeOk;
            DropDownListClose(this);
        }
        // A refused service keeps the editor open with its error.
        if (!routeFailed_)
            CloseDialogTimer.OnSetEnabled(true);
    } else if (code == CoreKeyCodeF5) {
        if (ArrowDown())
            DDTestPage.DropDownList.onActionDropDown(this);
        CloseDialogTimer.OnSetEnabled(true);
    }
    // Reached with any code, but it returns at once for Ok, F1 and F5, so in effect it serves the
    // other keys. Passing false leaves the arrow unchanged when the list has fewer than two rows.
    OtherKey(code, false);
}

}  // namespace Widgets
