/*
 * Builds the shared body of an editing screen: one 800 by 480 group whose constructor configures
 * the child views and then stacks them. Both descriptions, the symbol keyboard, the arrow and the
 * scroll bar start hidden, so a subclass has to show what its field needs. After construction,
 * control enters through the keyboard toggle, the update slot of the field description, and the
 * insertion of subclass views beneath the stack.
 */
#include "gui/editors/edit_screen.h"

#include <algorithm>

#include "gui/editors/description_scroll.h"
#include "gui/global/qvr_resources.h"

namespace Widgets {

namespace {

constexpr XColor kScrollBarColor = XColor::Rgb(0x8E8E8E);
constexpr XColor kErrorColor = XColor::Rgb(0xFF0000);
constexpr XColor kTransparent{0, 0, 0, 0};
// The bar stands this far right of the description, this wide.

void SetUpDescription(Views::AttributedText& text, const char* name, XRect bounds, Views::AttrSet* attrs)
{
    text.SetName(name);
    text.OnSetBounds(bounds);
    text.OnSetAttrSet(attrs);
    text.OnSetVisible(false);
}

}  // namespace

EditScreen::EditScreen()
    : AttrSet(EwNewObject<Views::AttrSet>())
{
    OnSetBounds({0, 0, 800, 480});

    // Attributed text picks fonts, colours and bitmaps by their index in this set, so moving an
    // entry changes how existing texts are drawn.
    AttrSet->Fonts[0] = &QVRResources::FontS();
    AttrSet->Fonts[1] = &QVRResources::FontBoldS();
    AttrSet->Colors[0] = EwGetVariantOf(QVRResources::ColorMainText);
    AttrSet->Colors[1] = kTransparent;
    AttrSet->Bitmaps[1] = &QVRResources::KFactorTable();
    AttrSet->Bitmaps[2] = &QVRResources::CompensationTable();
    AttrSet->Bitmaps[3] = &QVRResources::TimeoutBaud();

    VirtualKeyboard.SetName("VirtualKeyboard");
    VirtualKeyboard.OnSetBounds({0, 190, 800, 440});
    VirtualKeyboard.OnSetVisible(false);

    Arrow.SetName("Arrow");
    Arrow.OnSetBounds({560, 123, 590, 163});
    Arrow.OnSetBitmap(&QVRResources::ArrowDownDay());
    Arrow.OnSetVisible(false);

    FieldValue.SetName("FieldValue");
    FieldValue.OnSetBounds({224, 124, 604, 173});
    FieldValue.OnSetLayout(CoreLayoutAlignToLeft | CoreLayoutAlignToBottom);
    FieldValue.OnSetAlignment(ViewsTextAlignmentAlignHorzCenter | ViewsTextAlignmentAlignVertTop
                              | ViewsTextAlignmentAlignVertCenter);
    FieldValue.OnSetColor(XColor::Rgb(0x000000));
    FieldValue.IsLabel = false;
    FieldValue.OnSetFont(&QVRResources::FontM());
    FieldValue.OnSetString(XString());

    SetUpDescription(FieldValueDescription, "FieldValueDescription", {10, 119, 780, 244}, AttrSet.get());
    SetUpDescription(FieldDescription, "FieldDescription", {10, 250, 780, 440}, AttrSet.get());
    FieldDescription.OnUpdate = EwNewSlot(this, &EditScreen::onUpdate);

    ScrollBar.SetName("ScrollBar");
    // The bar starts 4 pixels right of the description's right edge (780 to 784) and shares its
    // top at 250.
    ScrollBar.OnSetBounds({784, 250, 799, 437});
    ScrollBar.OnSetColor(kScrollBarColor);
    ScrollBar.OnSetVisible(false);

    // A plain text line: bound to no field.
    ErrorMessage.SetName("ErrorMessage");
    ErrorMessage.OnSetBounds({91, 48, 690, 118});
    ErrorMessage.OnSetQVRField(-1);
    ErrorMessage.IsLabel = false;
    ErrorMessage.OnSetFont(&QVRResources::FontM());
    ErrorMessage.OnSetColor(kErrorColor);
    ErrorMessage.OnSetAlignment(ViewsTextAlignmentAlignHorzCenter | ViewsTextAlignmentAlignVertCenter);
    ErrorMessage.OnSetWrapText(true);

    // The order of these calls is the stacking order, later views on top. Their number must equal
    // kBaseViews, or AddBelowBase inserts at the wrong depth.
    Add(&VirtualKeyboard);
    Add(&Arrow);
    Add(&FieldValue);
    Add(&FieldValueDescription);
    Add(&FieldDescription);
    Add(&ScrollBar);
    Add(&ErrorMessage);
}

EditScreen::~EditScreen() = default;

// The negative order steps back past the seven base views: adding A, then B gives A, B, base
// views. A view put on top with a plain Add beforehand would shift this place up by one.
void EditScreen::AddBelowBase(Core::View& view) { Add(&view, -kBaseViews); }

void EditScreen::ToggleVirtualKeyboard()
{
    if (VirtualKeyboard.OnGetVisible()) {
        VirtualKeyboard.OnSetVisible(false);
        OnSetFocus(&FieldValue);
        return;
    }
    // The keyboard's area, 190 to 440, overlaps both descriptions, so they give way first.
    FieldDescription.OnSetVisible(false);
    FieldValueDescription.OnSetVisible(false);
    VirtualKeyboard.OnSetVisible(true);
    OnSetFocus(&VirtualKeyboard);
}

void EditScreen::onUpdate(XObject*) { PlaceScrollBar(FieldDescription, ScrollBar); }

}  // namespace Widgets
