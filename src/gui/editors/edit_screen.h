// The edit screen base: the full-screen group of the screens that edit one
// text or number value (FieldEditScreen, IndexFieldEditScreen). It holds the
// keypad text editor, the symbol keyboard, the two descriptions with the
// scroll bar of the field description, the error line and the day-half
// arrow of 12-hour time entry. The subclasses add the heading, the soft keys
// and the key handling and decide what the texts say.
//
// The base fixes two behaviours: the switch between the editor and the
// symbol keyboard (ToggleVirtualKeyboard), and the scroll bar beside the
// field description (onUpdate). The editor and the keyboard find their edit
// screen as their owner and use only the public members below.
#pragma once

#include <cstdint>

#include "gui/editors/symbol_keyboard.h"
#include "gui/editors/text_editor.h"
#include "gui/kit/kit.h"
#include "gui/widgets/qvr_text_field.h"

namespace Widgets {

class EditScreen : public Core::Group {
public:
    EditScreen();
    ~EditScreen() override;

    // Shows the symbol keyboard and gives it the focus (hiding both
    // descriptions), or hides it and gives the focus back to the editor.
    // The descriptions stay hidden either way: the subclasses show them.
    void ToggleVirtualKeyboard();
    // The update slot of FieldDescription: places the scroll bar beside the
    // description, its length the visible part of the text. A hidden bar
    // stays hidden: the subclasses show it when they show the description.
    void onUpdate(XObject* sender);

    VirtualSymbolKeyboard VirtualKeyboard;
    Views::Image Arrow;
    TextEditor FieldValue;
    Views::AttributedText FieldValueDescription;
    Views::AttributedText FieldDescription;
    Views::Rectangle ScrollBar;
    XPtr<Views::AttrSet> AttrSet;
    QVRTextField ErrorMessage;
    XPoint ScrollOffset;

protected:
    // Adds a view of a subclass below every view of the base (backgrounds,
    // title bar, soft keys), above the subclass's views added so before.
    void AddBelowBase(Core::View& view);

private:
    static constexpr int32_t kBaseViews = 7;
};

}  // namespace Widgets
