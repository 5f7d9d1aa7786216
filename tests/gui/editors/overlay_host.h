// A bare screen that holds one overlay editor as the start-of-delivery
// wizard does: it makes the overlay, loads the field, adds it on top of its
// own views and focuses it; its key handler toggles the Info caption on F3
// before the overlay sees the key, hands presses to KeyPress and releases to
// KeyRelease (keeping each result), and hands the keys an open list passes
// back to the list overlay.
#pragma once

#include <cstdint>
#include <vector>

#include "gui/editors/drop_down.h"
#include "gui/editors/field_edit_overlay_screen.h"
#include "gui/editors/field_list_overlay_screens.h"
#include "gui/kit/kit.h"
#include "gui/texts/texts.h"

namespace guitest {

class OverlayHost : public Core::Group, public Widgets::ListOverlayHost {
public:
    OverlayHost()
    {
        OnSetBounds({0, 0, 800, 480});
        KeyHandler.OnSetFilter(CoreKeyCodeAnyKey);
        KeyHandler.OnPress = EwNewSlot(this, &OverlayHost::onKeyPress);
        KeyHandler.OnRelease = EwNewSlot(this, &OverlayHost::onKeyRelease);
        KeyHandler.OnSetEnabled(true);
        Caption = EwGetVariantOfString(QVRStringsInfoButton);
    }

    template <class Overlay>
    Overlay* Show(QVRFields::QVRField* field)
    {
        XPtr<Overlay> overlay = EwNewObject<Overlay>();
        overlay->OnSetQVRField(field);
        Add(overlay.get());
        OnSetFocus(overlay.get());
        current_ = overlay;
        return overlay.get();
    }
    Widgets::OverlayFrame* Current() { return current_.get(); }

    void PassListKey(int32_t key) override
    {
        if (auto* list = dynamic_cast<Widgets::ListOverlayScreen*>(current_.get()))
            list->OnSetListKeyPressed(key);
    }
    Core::KeyPressHandler& HostKeyHandler() override { return KeyHandler; }
    XSlot HostKeyPressSlot() override { return EwNewSlot(this, &OverlayHost::onKeyPress); }
    XSlot HostKeyReleaseSlot() override { return EwNewSlot(this, &OverlayHost::onKeyRelease); }
    XString InfoCaption() override { return Caption; }

    void onKeyPress(XObject*)
    {
        if (current_)
            current_->KeyPress(KeyHandler.Code);
    }
    void onKeyRelease(XObject*)
    {
        const int32_t code = KeyHandler.Code;
        if (code == CoreKeyCodeF3)
            Caption =
                EwGetVariantOfString(Caption == EwGetVariantOfString(QVRStringsInfoButton) ? QVRStringsCloseInfoButton
                                                                                           : QVRStringsInfoButton);
        if (auto* text = dynamic_cast<Widgets::FieldEditOverlayScreen*>(current_.get()))
            Results.push_back(text->KeyRelease(code, KeyHandler.CharCode));
        else if (auto* list = dynamic_cast<Widgets::ListOverlayScreen*>(current_.get()))
            Results.push_back(list->KeyRelease(code));
    }

    Core::KeyPressHandler KeyHandler{this};
    XString Caption;
    // The result of every release handed on, in order.
    std::vector<uint16_t> Results;

private:
    XPtr<Widgets::OverlayFrame> current_;
};

}  // namespace guitest
