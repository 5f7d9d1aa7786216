// The on-screen symbol keyboard of the edit screens: a grid of 30 keys
// (rows of 10, 9 and 11) for the symbols the keypad cannot give. The
// operator walks it with the arrows and presses a key with Ok; the symbol
// goes into the edit screen's text editor as if it had been typed. It lives
// hidden inside an edit screen (EditScreen), which toggles it and moves the
// focus between it and its editor.
//
// A key is a frame (the flat button bitmap: frame 2 normal, 3 selected, 0
// pressed) under a label of the same bounds; the keys are added in reading
// order, each frame before its label. The grid is designed for a keyboard of
// 470 x 110 px and scales with the keyboard's bounds.
//
// Press feedback: Ok shows the selected key pressed, enters its symbol
// (the focus goes to the editor for that) and, 150 ms later, shows the key
// selected again and takes the focus back. An Ok within those 150 ms
// therefore reaches the edit screen as its own Ok.
#pragma once

#include <cstdint>

#include "gui/kit/kit.h"

namespace Widgets {

class EditScreen;

class VirtualSymbolKeyboard : public Core::Group {
public:
    static constexpr int32_t kKeys = 30;
    // The kit's direction codes moveFrame takes.
    static constexpr int32_t kLeft = 2;
    static constexpr int32_t kTop = 4;
    static constexpr int32_t kBottom = 5;
    static constexpr int32_t kRight = 7;
    // The frames of the key bitmap.
    static constexpr int32_t kFramePressed = 0;
    static constexpr int32_t kFrameNormal = 2;
    static constexpr int32_t kFrameSelected = 3;

    VirtualSymbolKeyboard();
    ~VirtualSymbolKeyboard() override;
    // After a language change the labels are made again from the layout.
    void __ReInit() override;

    // Labels the keys from a layout string, one character per key in
    // reading order; a character the text views treat specially gets the
    // escape prefix before it. Keys beyond the layout's end are blank.
    void loadLayoutFromString(const XString& layout);
    // Moves the selection (kLeft, kTop, kBottom, kRight); true while the
    // keyboard keeps the focus: a move up or down out of the grid gives it
    // back to the editor, a move left or right out of it keeps it.
    bool moveFrame(int32_t direction);
    // The selected key shows frame 3 while the keyboard is focused, else 2
    // (the pressed look stays while its timer runs).
    void UpdateViewState(int32_t state) override;

    // Slots: Ok on the keyboard (press feedback and entry), the entry of the
    // selected symbol, the end of the 150 ms press feedback.
    void onPress(XObject* sender);
    void onRelease(XObject* sender);
    void OnPressTimerDone(XObject* sender);

    // The edit screen the keyboard lies in, null outside one.
    EditScreen* OwnerEditScreen() const;
    // The index of the selected key (reading order), -1 without one.
    int32_t SelectedKey() const;

    Views::Image* currentKeyFrame = nullptr;
    Views::Text* currentKeyText = nullptr;
    Core::Timer KeyPressTimer;
    Views::Image KeyFrames[kKeys];
    Views::Text KeyTexts[kKeys];
    XString LayoutSymbol;

protected:
    // Places the keys in proportion to the keyboard's size.
    void UpdateLayout(XPoint size) override;

private:
    void select(int32_t key);
    bool focused_ = false;
};

}  // namespace Widgets
