// The keypad text editor: construction, the text model (loading and reading
// back a value, binding the field), the caret (placement, scrolling, the
// arrow keys) and the editing keys (Backspace, Delete) with the commit of a
// pending character. What one entered character does is in
// text_editor_entry.cpp.
//
// Character units. The shown text holds escape pairs ('%' and the character
// it escapes) and the pair no-break space + '^' that stands for one space.
// The caret keys, Backspace and Delete treat such a pair as one character:
// the caret never stands between the two halves, because a character typed
// there would take the escape for itself and the value written back would
// lose or gain a '%'.
#include "gui/editors/text_editor.h"

#include <algorithm>

#include "fields/field_numbers.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/editors/edit_screen.h"
#include "gui/global/qvr_resources.h"
#include "gui/texts/texts.h"

namespace Widgets {

namespace {

constexpr XChar kEscape = u'%';
constexpr XChar kSoftHyphen = 0x00AD;
constexpr XChar kNoBreakSpace = 0x00A0;

// The longest shown text (end marker included) that still takes a
// character, for the entry modes that have their own limit.
constexpr int32_t kMACLength = 17;
constexpr int32_t kIPLength = 15;
constexpr int32_t kDateTimeLength = 8;

}  // namespace

// The editor's texts are one-language constants; read in place, they cost
// no allocation on a key press.
std::u16string_view TextEditor::textOf(const XStringConstant& c) { return c.Texts[0] ? c.Texts[0] : u""; }
std::u16string_view TextEditor::endMarker() { return textOf(QVRStringsEditorEndMarker); }
std::u16string_view TextEditor::passwordMask() { return textOf(QVRStringsEditorPasswordMask); }
std::u16string_view TextEditor::amMark() { return textOf(QVRStringsEditorAMMark); }
std::u16string_view TextEditor::pmMark() { return textOf(QVRStringsEditorPMMark); }

TextEditor::TextEditor()
{
    OnSetBounds({0, 0, 380, 50});

    Font = &QVRResources::FontM();
    Alignment = ViewsTextAlignmentAlignHorzRight | ViewsTextAlignmentAlignVertTop;

    CaretRect.SetName("CaretRect");
    CaretRect.OnSetBounds({0, 0, 13, 37});
    CaretRect.OnSetColor(EwGetVariantOf(QVRResources::ColorCaret));
    CaretRect.OnSetVisible(false);

    Text.SetName("Text");
    Text.OnSetBounds({0, 2, 370, 42});
    Text.OnSetLayout(CoreLayoutAlignToLeft | CoreLayoutAlignToTop | CoreLayoutAlignToRight | CoreLayoutAlignToBottom);
    Text.OnSetAlignment(ViewsTextAlignmentAlignHorzLeft | ViewsTextAlignmentAlignVertTop
                        | ViewsTextAlignmentAlignVertCenter);
    Text.OnSetColor(EwGetVariantOf(QVRResources::ColorMainText));
    Text.OnSetFont(Font.get());
    Text.OnUpdate = EwNewSlot(this, &TextEditor::updateText);

    Caret.SetName("Caret");
    Caret.OnSetWidth(2);
    Caret.OnSetColor(Color);
    Caret.OnSetVisible(false);

    Border.SetName("Border");
    Border.OnSetBounds({0, 0, 370, 40});
    Border.OnSetWidth(3);
    Border.OnSetColor(EwGetVariantOf(QVRResources::ColorDataTextDay));

    Add(&CaretRect);
    Add(&Text);
    Add(&Caret);
    Add(&Border);

    ClearKeyHandler.OnSetFilter(CoreKeyCodeBackspace);
    ClearKeyHandler.OnPress = EwNewSlot(this, &TextEditor::onClearKey);
    DeleteKeyHandler.OnSetFilter(CoreKeyCodeDelete);
    DeleteKeyHandler.OnPress = EwNewSlot(this, &TextEditor::onDeleteKey);
    CharacterKeyHandler.OnSetFilter(CoreKeyCodeCharacterKeys);
    CharacterKeyHandler.OnPress = EwNewSlot(this, &TextEditor::onCharacterKey);
    CursorKeyHandler.OnSetFilter(CoreKeyCodeCursorKeys);
    CursorKeyHandler.OnPress = EwNewSlot(this, &TextEditor::onCursorKey);
    CursorKeyHandler.OnSetEnabled(false);

    CaretTimer.OnSetPeriod(1000);
    CaretTimer.OnTrigger = EwNewSlot(this, &TextEditor::UpdateCaret);

    // The caret line: shown 500 ms, hidden 500 ms, for as long as the blink
    // runs.
    blinkEffect.Value1 = true;
    blinkEffect.Value2 = false;
    blinkEffect.OnSetCycleDuration(500);
    blinkEffect.OnSetInterCycleDelay(500);
    blinkEffect.OnSetNoOfCycles(0);
    blinkEffect.Outlet =
        EwNewRef(static_cast<Core::View*>(&Caret), &Core::View::OnGetVisible, &Core::View::OnSetVisible);
}

TextEditor::~TextEditor() = default;

EditScreen* TextEditor::OwnerEditScreen() const { return EwCastObject<EditScreen>(OnGetOwner()); }

// ---- Text model ----

void TextEditor::OnSetString(const XString& value)
{
    String = value;
    // A character still pending belongs to the text being replaced: left
    // pending, its commit or the next press of its key would act on the new
    // text at the old index (and could overwrite the end marker).
    if (isPending()) {
        TransientChar = 0;
        stopPendingDisplay();
    }
    // A soft hyphen that is not escaped yet gets its escape prefix. One that
    // already has it (the field layer hands its texts over escaped) is left
    // alone: escaping it twice would add a '%' to the value written back.
    scratch_ = value;
    for (size_t i = 0; i < scratch_.size(); ++i) {
        if (scratch_[i] == kEscape) {
            ++i;
        } else if (scratch_[i] == kSoftHyphen) {
            scratch_.insert(i, 1, kEscape);
            ++i;
        }
    }
    const int32_t valueLength = int32_t(scratch_.size());
    scratch_ += endMarker();
    // A 12-hour time opens with the caret behind its minutes.
    caretIndex = hasDayHalfMark(scratch_) ? 5 : valueLength;
    Text.OnSetString(scratch_);
    autoScroll = true;
    Text.OnSetScrollOffset({0, 0});
    // The text view reports a changed text itself; an unchanged one still
    // needs the caret placed for the new index and scroll offset.
    EwPostSignal(EwNewSlot(this, &TextEditor::updateText), this);
}

XString TextEditor::OnGetString() const
{
    const XString& shown = Text.OnGetString();
    size_t end = shown.size();
    // Only the end marker is dropped: a text set on the text view without
    // one loses nothing.
    if (end > 0 && shown.compare(end - 1, 1, endMarker()) == 0)
        --end;
    XString value;
    value.reserve(end);
    for (size_t i = 0; i < end; ++i) {
        const XChar c = shown[i];
        if (c == kNoBreakSpace && i + 1 < end && shown[i + 1] == u'^') {
            value += u' ';
            ++i;
        } else if (c == kEscape && i + 1 < end) {
            value += shown[++i];
        } else if (c != kEscape) {
            value += c;
        }
    }
    return value;
}

void TextEditor::OnSetQVRField(QVRFields::QVRField* field)
{
    if (field == QVRField)
        return;
    QVRField = field;
    if (!field)
        return;
    switch (field->FieldNum) {
    case GUIF_WirelessDevMAC:
        IsMACAddress = true;
        DelimiterStringLen = kMACLength;
        break;
    case QVRF_NetworkIPAddress:
    case QVRF_EthernetIPAddress:
        IsIPAddress = true;
        DelimiterStringLen = kIPLength;
        break;
    case QVRF_Date:
    case GUIF_StartDate:
    case GUIF_EndDate:
    case GUIF_LoggingStartDate:
    case GUIF_LoggingEndDate:
    case QVRF_Time:
    case GUIF_StartTime:
    case GUIF_EndTime:
    case GUIF_LoggingStartTime:
    case GUIF_LoggingEndTime: DelimiterStringLen = kDateTimeLength; break;
    default: break;
    }
}

// ---- Look ----

void TextEditor::OnSetAlignment(int32_t alignment)
{
    if (alignment & ViewsTextAlignmentAlignHorzJustified)
        alignment = (alignment & ~ViewsTextAlignmentAlignHorzJustified) | ViewsTextAlignmentAlignHorzLeft;
    Alignment = alignment;
    Text.OnSetAlignment(alignment);
    autoScroll = true;
    Text.OnSetScrollOffset({0, 0});
    EwPostSignal(EwNewSlot(this, &TextEditor::updateText), this);
}

void TextEditor::OnSetColor(XColor color)
{
    Color = color;
    Text.OnSetColor(color);
    Caret.OnSetColor(color);
}

void TextEditor::OnSetFont(Resources::Font* font)
{
    Font = font;
    Text.OnSetFont(font);
    autoScroll = true;
    Text.OnSetScrollOffset({0, 0});
    EwPostSignal(EwNewSlot(this, &TextEditor::updateText), this);
}

void TextEditor::UpdateViewState(int32_t state)
{
    Group::UpdateViewState(state);
    if (!(state & CoreViewStateFocused)) {
        blinkEffect.OnSetEnabled(false);
        Caret.OnSetVisible(false);
    } else if (!isPending()) {
        blinkEffect.OnSetEnabled(true);
    }
}

// ---- Shown text ----

XChar TextEditor::shownAt(int32_t index) const
{
    const XString& shown = Text.OnGetString();
    return index >= 0 && size_t(index) < shown.size() ? shown[size_t(index)] : XChar(0);
}

bool TextEditor::markAt(int32_t index, std::u16string_view mark) const
{
    const XString& shown = Text.OnGetString();
    return index >= 0 && size_t(index) + mark.size() <= shown.size()
        && std::u16string_view(shown).substr(size_t(index), mark.size()) == mark;
}

bool TextEditor::hasDayHalfMark(const XString& text)
{
    return text.find(amMark(), 6) != XString::npos || text.find(pmMark(), 6) != XString::npos;
}

int32_t TextEditor::countOf(XChar ch) const
{
    const XString& shown = Text.OnGetString();
    return int32_t(std::count(shown.begin(), shown.end(), ch));
}

void TextEditor::insertAt(int32_t index, std::u16string_view part)
{
    scratch_ = Text.OnGetString();
    scratch_.insert(size_t(std::clamp(index, 0, int32_t(scratch_.size()))), part);
    Text.OnSetString(scratch_);
    if (IsPassword)
        Password.insert(size_t(std::clamp(index, 0, int32_t(Password.size()))), part);
}

void TextEditor::removeAt(int32_t index, int32_t count)
{
    if (count <= 0)
        return;
    scratch_ = Text.OnGetString();
    if (index >= 0 && size_t(index) < scratch_.size()) {
        scratch_.erase(size_t(index), size_t(count));
        Text.OnSetString(scratch_);
    }
    if (IsPassword && index >= 0 && size_t(index) < Password.size())
        Password.erase(size_t(index), size_t(count));
}

void TextEditor::replaceAt(int32_t index, std::u16string_view part, bool inPassword)
{
    scratch_ = Text.OnGetString();
    if (index < 0 || size_t(index) + part.size() > scratch_.size())
        return;
    scratch_.replace(size_t(index), part.size(), part);
    Text.OnSetString(scratch_);
    if (inPassword && IsPassword && size_t(index) + part.size() <= Password.size())
        Password.replace(size_t(index), part.size(), part);
}

void TextEditor::insertUnit(std::u16string_view s)
{
    insertAt(caretIndex, s);
    caretIndex += int32_t(s.size()) - 1;
}

int32_t TextEditor::unitLength(int32_t index) const
{
    const XChar c = shownAt(index);
    if (c == kEscape && index + 1 < shownLength())
        return 2;
    if (c == kNoBreakSpace && shownAt(index + 1) == u'^')
        return 2;
    return 1;
}

int32_t TextEditor::unitStart(int32_t index) const
{
    // Escapes are read from the start: in "%%%^" the pairs are 0-1 and 2-3.
    int32_t i = 0;
    while (i < shownLength()) {
        const int32_t n = unitLength(i);
        if (index < i + n)
            return i;
        i += n;
    }
    return index;
}

// ---- Caret ----

XPoint TextEditor::caretPosition() { return Text.GetPositionOfRowCol(Text.StringIndexToRowCol(caretIndex)); }

void TextEditor::placeCaretRect()
{
    if (!Font)
        return;
    const XPoint p = caretPosition();
    const XRect r = CaretRect.OnGetBounds();
    const int32_t top = p.Y - Font->Ascent();
    CaretRect.OnSetBounds({p.X, top, p.X + Font->Advance(TransientChar), std::max(r.Point2.Y, top)});
}

void TextEditor::startPending()
{
    CaretTimer.OnSetEnabled(false);
    CaretTimer.OnSetEnabled(true);
    CaretRect.OnSetVisible(true);
    Caret.OnSetVisible(false);
    blinkEffect.OnSetEnabled(false);
    placeCaretRect();
}

void TextEditor::stopPendingDisplay()
{
    CaretTimer.OnSetEnabled(false);
    CaretRect.OnSetVisible(false);
    // The caret blinks only in a focused editor.
    if (isFocused()) {
        Caret.OnSetVisible(true);
        blinkEffect.OnSetEnabled(true);
    }
}

void TextEditor::discardPending()
{
    // An escaped character goes with its escape prefix.
    const int32_t start = unitStart(caretIndex);
    removeAt(start, caretIndex - start + 1);
    caretIndex = start;
    TransientChar = 0;
    stopPendingDisplay();
}

void TextEditor::UpdateCaret(XObject*)
{
    const int32_t last = std::max(shownLength() - 1, 0);
    if (IsPassword) {
        if (caretIndex < last)
            replaceAt(caretIndex, passwordMask(), false);
    } else if (IsMACAddress) {
        if (PreInsertDelimiter()) {
            insertAt(caretIndex, u":");
            ++caretIndex;
        } else if (InsertDelimiter()) {
            ++caretIndex;
            insertAt(caretIndex, u":");
        }
    }
    // Never past the end marker, even when the text was emptied while a
    // character was pending.
    caretIndex = std::min(caretIndex + 1, std::max(shownLength() - 1, 0));
    TransientChar = 0;
    stopPendingDisplay();
    updateText(nullptr);
}

void TextEditor::onCursor(int32_t code)
{
    IsFirstChar = false;
    if (isPending()) {
        // The character stays uncommitted at the caret; an escaped one with
        // its prefix, and in password entry it is masked now that it is no
        // longer being cycled.
        if (IsPassword)
            replaceAt(caretIndex, passwordMask(), false);
        caretIndex = unitStart(caretIndex);
    }
    stopPendingDisplay();
    if (!Font)
        return;

    EditScreen* screen = OwnerEditScreen();
    const bool arrow = screen && screen->Arrow.OnGetVisible();
    const int32_t last = std::max(shownLength() - 1, 0);
    int32_t index = caretIndex;
    if (code == CoreKeyCodeLeft && caretIndex > 0) {
        index = unitStart(caretIndex - 1);
    } else if (code == CoreKeyCodeRight && !(arrow && caretIndex > 4)) {
        // Right stops before the end marker: a character typed behind it
        // would not be part of the value.
        index = std::min(caretIndex + unitLength(caretIndex), last);
    }
    if (index != caretIndex) {
        caretIndex = index;
        EwPostSignal(EwNewSlot(this, &TextEditor::updateText), this);
        autoScroll = true;
    }

    if (!screen || (code != CoreKeyCodeUp && code != CoreKeyCodeDown))
        return;
    if (screen->VirtualKeyboard.OnGetVisible()) {
        screen->OnSetFocus(&screen->VirtualKeyboard);
    } else if (arrow) {
        const std::u16string_view am = amMark(), pm = pmMark();
        const bool isAM = markAt(6, am);
        if (isAM || markAt(6, pm)) {
            replaceAt(6, isAM ? pm : am, false);
            caretIndex = 5;
            EwPostSignal(EwNewSlot(this, &TextEditor::updateText), this);
        }
    }
}

void TextEditor::onCursorKey(XObject*)
{
    // Outside an edit screen every arrow key steps right.
    onCursor(OwnerEditScreen() ? CursorKeyHandler.Code : int32_t(CoreKeyCodeRight));
}

// ---- Editing keys ----

void TextEditor::onClearKey(XObject*)
{
    if (isPending()) {
        discardPending();
    } else {
        IsFirstChar = false;
        if (caretIndex <= 0)
            return;
        const int32_t start = unitStart(caretIndex - 1);
        removeAt(start, caretIndex - start);
        caretIndex = start;
    }
    autoScroll = true;
    EwIdleSignal(OnChange, this);
}

void TextEditor::onDeleteKey(XObject*)
{
    if (isPending()) {
        discardPending();
    } else {
        if (caretIndex >= shownLength() - 1)
            return;
        removeAt(caretIndex, unitLength(caretIndex));
    }
    autoScroll = true;
    EwIdleSignal(OnChange, this);
}

// ---- Caret placement and scrolling ----

void TextEditor::updateText(XObject*)
{
    if (!Font)
        return;
    const XPoint p = caretPosition();
    Caret.OnSetPoint1({p.X, p.Y - Font->Ascent()});
    Caret.OnSetPoint2({p.X, p.Y + Font->Descent()});
    // The highlight follows its character when the text scrolls.
    if (isPending())
        placeCaretRect();
    if (blinkEffect.OnGetEnabled()) {
        blinkEffect.OnSetEnabled(false);
        blinkEffect.OnSetEnabled(true);
    }
    if (autoScroll) {
        EwPostSignal(EwNewSlot(this, &TextEditor::updateScrollOffset), this);
        autoScroll = false;
    }
}

void TextEditor::updateScrollOffset(XObject*)
{
    const XRect area = Text.OnGetBounds();
    const int32_t x = Caret.OnGetPoint1().X;
    const int32_t top = Caret.OnGetPoint1().Y;
    const int32_t bottom = Caret.OnGetPoint2().Y;
    // A pending character must be seen whole: on the right its highlight's
    // edge counts, not the caret's.
    const int32_t right = isPending() ? std::max(x, CaretRect.OnGetBounds().Point2.X) : x;
    int32_t dx = 0, dy = 0;
    if (x < area.Point1.X)
        dx = area.Point1.X - x;
    if (right > area.Point2.X)
        dx = area.Point2.X - right;
    if (top < area.Point1.Y)
        dy = area.Point1.Y - top;
    if (bottom > area.Point2.Y)
        dy = area.Point2.Y - bottom;
    XPoint offset = Text.OnGetScrollOffset();
    if (dx != 0 || dy != 0)
        offset = offset + XPoint{dx, dy};
    const XRect content = Text.GetContentArea();
    if (area.W() >= content.W())
        offset.X = 0;
    if (area.H() >= content.H())
        offset.Y = 0;
    if (offset == Text.OnGetScrollOffset())
        return;
    Text.OnSetScrollOffset(offset);
    // The caret line moves with the text.
    EwPostSignal(EwNewSlot(this, &TextEditor::updateText), this);
}

}  // namespace Widgets
