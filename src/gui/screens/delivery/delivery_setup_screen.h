// The start-of-delivery setup wizard: the delivery settings of the
// register's active setup fields, asked one after another before a start.
//
// The ready screen opens it when two or more setup fields are active. For
// each field that may be edited now, the wizard lays an overlay editor over
// the left part of the screen (the text and number overlay, the product
// list, or the short list of any other list field); a column on the right
// shows a window of five fields of the array with their values, the current
// one highlighted. The soft keys are Back, Next, Info, Advanced setup (the
// first delivery-details page over the wizard) and Start, which stores the
// current field and then runs the start road of the ready screen. Stepping
// past either end of the array closes the wizard after 250 ms, during which
// it takes no key.
//
// State (what decides the next step):
// - FieldArrayIndex: the current position in the device's active setup
//   fields, -1 before the first and NumActiveDelivSetupFields after the
//   last; keys are ignored at either end.
// - the current overlay (at most one of the three references set).
// - RotatingFieldArray: the array positions the five rows show.
// - CloseDialogTimer running: the wizard is closing and takes nothing.
// - BeginDeliveryOnClose: Start chose to begin once the wizard has closed.
// - Initialized: set at a focus gain, cleared at a focus loss, so that a
//   view-state refresh while focused does not activate the wizard again.
//
// GUI thread only.
#pragma once

#include <array>
#include <cstdint>

#include "gui/editors/drop_down.h"
#include "gui/editors/field_edit_overlay_screen.h"
#include "gui/editors/field_list_overlay_screens.h"
#include "gui/kit/kit.h"
#include "gui/parts/screen_parts.h"
#include "gui/screens/frame/screen_frame.h"
#include "gui/widgets/field_widgets.h"

namespace LRScreens {

// The legally relevant part: empty, since the fields are edited in the
// overlays. It handles no key.
class LRDeliverySetupScreen : public Frame::Part {
public:
    LRDeliverySetupScreen();
    ~LRDeliverySetupScreen() override;
};

}  // namespace LRScreens

namespace NLRScreens {

// The backgrounds, the soft keys, the Start key and the field window.
class NLRDeliverySetupScreen : public Frame::Part {
public:
    NLRDeliverySetupScreen();
    ~NLRDeliverySetupScreen() override;

    // The pressed look of Back, Next and Advanced setup while visible; true.
    bool onKeyPress(int32_t code) override;
    // The pressed look undone; F3 turns the Info caption between Info and
    // Close info. True.
    bool onKeyRelease(int32_t code) override;
    // The Info caption back to Info.
    void ResetInfoCaption();

    Views::Rectangle HeaderRectangle1;
    Views::Rectangle Rect3;
    Views::Rectangle HeaderRectangle;
    Views::Rectangle Rectangle5;
    // StartButton4, StartButton3, StartButton2, StartButton1: the cells of
    // F1-F4, left to right.
    std::array<Views::Rectangle, 4> KeyCells;
    Views::Rectangle StartButton;
    Widgets::QVRTextField Button1;
    Widgets::QVRTextField Button2;
    Widgets::QVRTextField Button3;
    Widgets::QVRTextField Button4;
    Widgets::QVRTextField Button5;
    // The marks under the five captions, F1 to F5.
    std::array<Views::Line, 5> Marks;
    // Rows 1-5 of the field window: Label1 ... Label5, Value1 ... Value5.
    std::array<Widgets::QVRTextField, 5> Label;
    std::array<Widgets::QVRTextField, 5> Value;

private:
    Widgets::QVRTextField* PressableCaption(int32_t code);
    Application::ScreenParts::PressedLook look_;
};

}  // namespace NLRScreens

namespace Screens {

class DeliverySetupScreen : public Frame::Screen, public Widgets::ListOverlayHost {
public:
    DeliverySetupScreen();
    ~DeliverySetupScreen() override;

    // The key handler's slots (they replace the frame's routing).
    void onKeyPress(XObject* sender);
    void onKeyRelease(XObject* sender);

    // Finds the next field that qualifies from FieldArrayIndex in the given
    // direction and shows its overlay: true when an overlay shows (or one
    // showed already), false when no field qualifies that way.
    bool LoadNewOverlay(bool forward);

    // Observers of the register state while focused.
    void OnSecurityLevelUpdate(XObject* sender);
    void OnDeliveryUpdate(XObject* sender);
    // The one-shot observer of the start's result.
    void OnStartDeliveryError(XObject* sender);
    // The delayed close (CloseDialogTimer).
    void CloseDialog(XObject* sender);

    // ListOverlayHost: the keys an open list passes back.
    void PassListKey(int32_t key) override;
    Core::KeyPressHandler& HostKeyHandler() override { return GSKeyHandler; }
    XSlot HostKeyPressSlot() override { return EwNewSlot(this, &DeliverySetupScreen::onKeyPress); }
    XSlot HostKeyReleaseSlot() override { return EwNewSlot(this, &DeliverySetupScreen::onKeyRelease); }
    XString InfoCaption() override { return NLR.Button3.OnGetString(); }

    // The overlay in use, null for none.
    Widgets::OverlayFrame* CurrentOverlay() const;
    // After a language change: the overlay in use words its texts anew.
    void ReapplyTexts() override;

    XPtr<Widgets::FieldEditOverlayScreen> EditOverlay;
    XPtr<Widgets::FieldMediumListOverlayScreen> LongListOverlay;
    XPtr<Widgets::FieldShortListOverlayScreen> ShortListOverlay;
    NLRScreens::NLRDeliverySetupScreen NLR;
    LRScreens::LRDeliverySetupScreen LR;
    Core::Timer CloseDialogTimer;
    std::array<int32_t, 5> RotatingFieldArray{-2, -2, -2, -2, -2};
    bool BeginDeliveryOnClose = false;
    bool Initialized = false;
    int8_t FieldArrayIndex = 0;

protected:
    void OnFocusGained() override;
    void OnFocusLost() override;

private:
    // The active setup fields, never more than the array holds.
    static int32_t FieldCount();
    static bool PromptsRequired();
    // Whether the field at a position of the array may be set up now.
    static bool Qualifies(int32_t position);
    // Brings a position into the field window and binds the rows anew when
    // the window moved.
    void BringIntoWindow(int32_t position, bool forward);
    void BindRows();
    void Highlight();
    void ShowOverlayOf(int32_t position);
    void DropOverlay();
    // A released key handed to the overlay in use; its write's result.
    uint16_t OverlayKeyRelease(int32_t code);
    void SetStartLit(bool lit);
    // Start (F5): the current field stored first; a refused store keeps the
    // wizard on the field and starts nothing. The store's result.
    uint16_t StartKey();
    void BeginClose();
    // The slot that hears the start's result: the ready screen's, which
    // outlives the wizard (the wizard is gone by the time the register
    // answers).
    XSlot StartResultSlot();
};

// Registers the wizard in the screen table; once at start-up.
void RegisterDeliverySetupScreen();

}  // namespace Screens
