#include "gui/editors/symbol_keyboard.h"

#include <cstdlib>
#include <string>

#include "gui/editors/edit_screen.h"
#include "gui/global/qvr_resources.h"
#include "gui/texts/texts.h"

namespace Widgets {

namespace {

// The grid as designed, in a keyboard of 470 x 110 px: keys of 30 x 30 px
// on a 29 px pitch (neighbours share their border column).
constexpr int32_t kDesignWidth = 470;
constexpr int32_t kDesignHeight = 110;
constexpr int32_t kKeySize = 30;
constexpr int32_t kPitch = 29;
struct Row {
    int32_t top;
    int32_t firstLeft;
    int32_t keys;
};
constexpr Row kRows[] = {{11, 95, 10}, {41, 109, 9}, {71, 80, 11}};
constexpr XColor kLabelColor = XColor::Rgb(0xFFFFFF);
constexpr int32_t kPressMs = 150;

XRect DesignBounds(int32_t key)
{
    for (const Row& row : kRows) {
        if (key < row.keys) {
            const int32_t left = row.firstLeft + key * kPitch;
            return {left, row.top, left + kKeySize, row.top + kKeySize};
        }
        key -= row.keys;
    }
    return {};
}

XPoint Centre(const XRect& r) { return {(r.Point1.X + r.Point2.X) / 2, (r.Point1.Y + r.Point2.Y) / 2}; }

// Whether a character is one the text views treat specially, so that a
// label shows it only behind the escape prefix.
bool IsSpecial(XChar c)
{
    for (const XStringConstant* special :
         {&QVRStringsSymbolEscapePrefix, &QVRStringsSymbolSpecialCaret, &QVRStringsSymbolSpecialTilde}) {
        if (c == EwGetStringChar(EwLoadString(*special), 0))
            return true;
    }
    return false;
}

}  // namespace

VirtualSymbolKeyboard::VirtualSymbolKeyboard()
{
    OnSetBounds({0, 0, kDesignWidth, kDesignHeight});
    Resources::Bitmap& bitmap = QVRResources::FlatButtonFrame();
    Resources::Font& font = QVRResources::FontM();
    for (int32_t i = 0; i < kKeys; ++i) {
        const XRect bounds = DesignBounds(i);
        Views::Image& frame = KeyFrames[i];
        frame.SetName("KeyFrame" + std::to_string(i));
        frame.OnSetBounds(bounds);
        frame.OnSetBitmap(&bitmap);
        frame.OnSetFrameNumber(kFrameNormal);
        Views::Text& label = KeyTexts[i];
        label.SetName("KeyText" + std::to_string(i));
        label.OnSetBounds(bounds);
        label.OnSetFont(&font);
        label.OnSetColor(kLabelColor);
        Add(&frame);
        Add(&label);
    }
    KeyPressTimer.OnSetPeriod(kPressMs);
    KeyPressTimer.OnTrigger = EwNewSlot(this, &VirtualSymbolKeyboard::OnPressTimerDone);

    LayoutSymbol = EwGetVariantOfString(QVRStringsSymbolLayout);
    loadLayoutFromString(LayoutSymbol);
    select(0);
}

VirtualSymbolKeyboard::~VirtualSymbolKeyboard() = default;

void VirtualSymbolKeyboard::__ReInit()
{
    LayoutSymbol = EwGetVariantOfString(QVRStringsSymbolLayout);
    loadLayoutFromString(LayoutSymbol);
}

// The kit's layout flags stretch a child by the change of its group's size;
// the keys instead keep their share of the keyboard, so that the whole grid
// scales with it.
void VirtualSymbolKeyboard::UpdateLayout(XPoint size)
{
    for (int32_t i = 0; i < kKeys; ++i) {
        const XRect d = DesignBounds(i);
        const XRect scaled{d.Point1.X * size.X / kDesignWidth, d.Point1.Y * size.Y / kDesignHeight,
                           d.Point2.X * size.X / kDesignWidth, d.Point2.Y * size.Y / kDesignHeight};
        KeyFrames[i].OnSetBounds(scaled);
        KeyTexts[i].OnSetBounds(scaled);
    }
}

void VirtualSymbolKeyboard::loadLayoutFromString(const XString& layout)
{
    const XString prefix = EwLoadString(QVRStringsSymbolEscapePrefix);
    int32_t k = 0;
    for (int32_t i = 0; i < CountViews(); ++i) {
        auto* label = dynamic_cast<Views::Text*>(GetViewAtIndex(i));
        if (!label)
            continue;
        const XChar c = EwGetStringChar(layout, k++);
        if (c == 0)
            label->OnSetString(XString());
        else if (IsSpecial(c))
            label->OnSetString(prefix + XString(1, c));
        else
            label->OnSetString(XString(1, c));
    }
}

void VirtualSymbolKeyboard::select(int32_t key)
{
    currentKeyFrame = &KeyFrames[key];
    currentKeyText = &KeyTexts[key];
}

int32_t VirtualSymbolKeyboard::SelectedKey() const
{
    return currentKeyFrame ? int32_t(currentKeyFrame - KeyFrames) : -1;
}

bool VirtualSymbolKeyboard::moveFrame(int32_t direction)
{
    const bool sideways = direction == kLeft || direction == kRight;
    if (!currentKeyFrame)
        return sideways;
    // The nearest key in the direction: sideways only within the row, up and
    // down only into another row; straight ahead wins over nearer keys off
    // to the side, as the kit weighs it.
    const XRect from = currentKeyFrame->OnGetBounds();
    const XPoint c = Centre(from);
    const int32_t halfHeight = from.H() / 2;
    int32_t best = -1;
    int64_t bestDistance = INT64_MAX;
    for (int32_t i = 0; i < kKeys; ++i) {
        const XPoint d{Centre(KeyFrames[i].OnGetBounds()).X - c.X, Centre(KeyFrames[i].OnGetBounds()).Y - c.Y};
        int64_t along = 0, across = 0;
        switch (direction) {
        case kLeft:
        case kRight:
            if (std::abs(d.Y) >= halfHeight)
                continue;
            along = direction == kLeft ? -d.X : d.X;
            across = d.Y;
            break;
        case kTop:
        case kBottom:
            along = direction == kTop ? -d.Y : d.Y;
            if (along < halfHeight)
                continue;
            across = d.X;
            break;
        default: return false;
        }
        if (along <= 0)
            continue;
        const int64_t distance = along + 2 * std::llabs(across);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    if (best < 0)
        return sideways;
    currentKeyFrame->OnSetFrameNumber(kFrameNormal);
    select(best);
    currentKeyFrame->OnSetFrameNumber(kFrameSelected);
    return true;
}

void VirtualSymbolKeyboard::UpdateViewState(int32_t state)
{
    Group::UpdateViewState(state);
    focused_ = (state & CoreViewStateFocused) != 0;
    // The pressed look lasts its 150 ms, though the editor has the focus.
    if (currentKeyFrame && !KeyPressTimer.OnGetEnabled())
        currentKeyFrame->OnSetFrameNumber(focused_ ? kFrameSelected : kFrameNormal);
}

void VirtualSymbolKeyboard::onPress(XObject* sender)
{
    (void)sender;
    if (!currentKeyFrame)
        return;
    currentKeyFrame->OnSetFrameNumber(kFramePressed);
    KeyPressTimer.OnSetEnabled(false);
    KeyPressTimer.OnSetEnabled(true);
    onRelease(this);
}

void VirtualSymbolKeyboard::onRelease(XObject* sender)
{
    (void)sender;
    EditScreen* owner = OwnerEditScreen();
    if (!owner || !currentKeyText)
        return;
    owner->OnSetFocus(&owner->FieldValue);
    const XString& label = currentKeyText->OnGetString();
    XChar symbol = EwGetStringChar(label, 0);
    if (symbol == EwGetStringChar(EwLoadString(QVRStringsSymbolEscapePrefix), 0) && label.size() > 1)
        symbol = EwGetStringChar(label, 1);
    if (symbol != 0)
        owner->FieldValue.onCharacter(symbol);
}

void VirtualSymbolKeyboard::OnPressTimerDone(XObject* sender)
{
    (void)sender;
    KeyPressTimer.OnSetEnabled(false);
    // The keyboard may have been hidden meanwhile; a hidden keyboard never
    // takes the focus back from the editor.
    EditScreen* owner = OwnerEditScreen();
    if (owner && OnGetVisible())
        owner->OnSetFocus(this);
    if (currentKeyFrame)
        currentKeyFrame->OnSetFrameNumber(focused_ ? kFrameSelected : kFrameNormal);
}

EditScreen* VirtualSymbolKeyboard::OwnerEditScreen() const { return dynamic_cast<EditScreen*>(OnGetOwner()); }

}  // namespace Widgets
