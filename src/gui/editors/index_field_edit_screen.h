// The indexed line editor (screen 34): edits one line of an indexed text
// field, a ticket header line (text field 30, index field 29), a ticket
// footer line (303, 302), or the name of a start or end prompt (419 or 421,
// index field 418). The register keeps such a field as a list of lines; the
// index field selects the line a read or write of the text field reaches.
//
// The opening page makes the screen, sets FieldNum, selects the line with
// OnSetLineIndexNum, writes the index field and shows the screen. Lines on
// other screens are read through the same index field while the editor is
// open, so Ok selects the line again before it writes it, polling paused.
#pragma once

#include <cstdint>

#include "gui/editors/edit_screen_frame.h"

namespace QVRFields {
class QVRField;
}

namespace Widgets {

class IndexFieldEditScreen : public EditScreenFrame {
public:
    IndexFieldEditScreen();
    ~IndexFieldEditScreen() override;

    // Selects line `index` (from 0) and fills the title (the line counted
    // from 1), the editor, the value description (limits of the line's
    // length) and the field description. A FieldNum other than the four
    // text fields leaves them as they are.
    void OnSetLineIndexNum(uint8_t index);
    // The end of construction: the frame's common part.
    void InitSlot(XObject* sender);
    // After a language change: the title, the value description and the
    // field description of the line worded anew, and a refused write's error
    // line; the entry stays as it is.
    void ReapplyTexts() override;

    // The key handler's release slot; the press is the frame's.
    void onKeyRelease(XObject* sender);

    // The text field edited: 30, 303, 419 or 421; set by the creator.
    uint16_t FieldNum = 0;
    // The line edited, from 0.
    uint8_t LineIndexNum = 0;

private:
    // The line's texts in the current language: its title and descriptions.
    void ShowLineTexts(const QVRFields::QVRField& field);
    // The line as read and its length limits, kept for a change of language.
    XString line_;
    XString min_;
    XString max_;

    // Ok: the line written (its index selected again first); the screen
    // closes on success and shows the error line otherwise.
    void OkKey();
};

// The index field that selects the lines of an indexed text field; -1 for a
// field without one.
int32_t IndexFieldOf(int32_t textField);

}  // namespace Widgets
