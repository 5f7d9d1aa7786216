// Check boxes: a square box, a check mark shown while the box is checked,
// and a caption to its right.
//
// FlatCheckBox is the touch check box: a press and release inside the box
// toggles it, writes the new state to its outlet (when it has one) and
// signals OnChange after the event. Setting Checked from code does neither.
// CheckBox is the variant of the list rows and the wireless pages: black
// caption in the small font, a thin black frame around the box.
//
// The register's display has no touch source (gui/kit/core_touch.h), so the
// touch handler never fires on the device; the handler keeps the finger's
// state (down, inside) that its events would have set, and its slots run
// the box's press-release step from that state.
#pragma once

#include "gui/kit/kit.h"

namespace Widgets {

// The fixed texts and colours of the check box.
extern const XStringConstant CheckBoxDefaultCaption;
inline constexpr XColor FlatColorOfBackground = XColor::Rgba(0x000000FF);
inline constexpr XColor FlatColorOfTouch = XColor::Rgba(0xFFFFFFFF);
inline constexpr XColor FlatColorOfTheme = XColor::Rgba(0x7FBF00FF);
inline constexpr XColor FlatColorOfDisabled = XColor::Rgba(0x6B6F80FF);

// The kit's touch handler with the state a finger leaves in it: Down while
// the finger touches the screen, Inside while it is over the handler.
class CheckBoxTouchHandler : public Core::SimpleTouchHandler {
public:
    bool Down = false;
    bool Inside = false;
};

class FlatCheckBox : public Core::Group {
public:
    FlatCheckBox();
    ~FlatCheckBox() override;

    // Stores a different state and asks for a view-state update (the mark
    // follows there). Signals nothing.
    void OnSetChecked(bool value);
    void OnSetCaption(const XString& value);
    // The mark takes the colour at once.
    void OnSetIconColor(XColor value);
    // The colours of the box and caption take effect at the next view-state
    // update.
    void OnSetItemColor(XColor value);
    void OnSetTextColor(XColor value);
    void OnSetItemColorActive(XColor value);

    // The box and the mark are squares of the box's height, the caption
    // fills the rest of its width.
    void UpdateLayout(XPoint size) override;
    // The mark while Checked; the box in ItemColorActive while pressed with
    // the finger inside, else ItemColor; the caption in TextColor; box and
    // caption grey while disabled.
    void UpdateViewState(int32_t state) override;

    // The touch handler's enter and leave: the box colour follows the finger.
    void onEnterLeave(XObject* sender);
    // The touch handler's press and release: a release inside toggles.
    void onPressRelease(XObject* sender);

    XSlot OnChange;
    XRef Outlet;
    CheckBoxTouchHandler TouchHandler;
    Views::Image BoxImage;
    Views::Image CheckImage;
    Views::Text CaptionText;
    XString Caption;
    XColor IconColor = FlatColorOfBackground;
    XColor ItemColor = FlatColorOfTouch;
    XColor TextColor = FlatColorOfTouch;
    XColor ItemColorActive = FlatColorOfTheme;
    bool Checked = false;
};

class CheckBox : public FlatCheckBox {
public:
    CheckBox();
    ~CheckBox() override;

    Views::Border Border;
};

}  // namespace Widgets
