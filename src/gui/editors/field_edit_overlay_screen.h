// The wizard's text and number overlay: the start-of-delivery wizard lays
// it over the left part of its screen for a setup field that is not a list
// (text, integers, volumes, decimals, dates, times).
//
// Loading a field (OnSetQVRField) builds the heading (the setup heading, the
// edit label and a unit or format chosen per field), fills the keypad
// editor with the current value, sets the width the editor allows from the
// field's limits and writes the value description. The overlay hands the
// focus it gets on to the editor, which takes the characters, Backspace and
// Delete itself; the wizard hands every other key to KeyRelease. Ok, Next
// (F2) and F4 write the entry and return the write's result code, which
// keeps the wizard on a refused value while the error line says why.
//
// GUI thread only.
#pragma once

#include <cstdint>

#include "gui/editors/overlay_frame.h"
#include "gui/editors/text_editor.h"

namespace Widgets {

class FieldEditOverlayScreen : public OverlayFrame {
public:
    FieldEditOverlayScreen();
    ~FieldEditOverlayScreen() override;

    void OnSetQVRField(QVRFields::QVRField* field) override;
    // A released key: F3 opens or closes the information view; Ok, F2 and
    // F4 write the entry and return the result (0 = stored); Left and Right
    // move the caret; Delete and Backspace remove the character before it;
    // Up and Down do nothing here (they scroll on press); any other key
    // enters its character. 0 for every key that writes nothing.
    uint16_t KeyRelease(int32_t code, XChar charCode);
    // Focused, the overlay gives the focus to the editor.
    void UpdateViewState(int32_t state) override;

    TextEditor FieldValue;
    // The field whose option text is the edited field's unit; -1 none.
    int32_t UnitOfMeasureField = -1;

protected:
    void ReapplyFieldTexts(QVRFields::QVRField& field) override;

private:
    XString Heading(QVRFields::QVRField& field);
    XString FirstSuffix(QVRFields::QVRField& field);
    XString UnitText();
    // The editor's value (a linearisation column is read at its point).
    void LoadValue(QVRFields::QVRField& field);
    void DescribeValue(QVRFields::QVRField& field, const XString& min, const XString& max);
    uint16_t Store();
};

}  // namespace Widgets
