// What the global object needs of the widgets and editors above it: the
// field a text widget shows, the item number of a list row, the field and
// label of a row of a legally relevant list, and what an editor it opens
// through the screen table is bound to. The widget and editor classes
// implement these. Also the calibration step that the list editor and the
// message box open through the screen table, and the screens' texts after a
// change of language.
#pragma once

#include <cstdint>

#include "gui/kit/kit.h"

namespace QVRFields {
class QVRField;
}

namespace Widgets {
class QVRTextField;
}

namespace Application {

// A screen with texts that are not plain text constants: texts put together
// from several constants, from a result code, from fields or from the
// device's status. After a change of language the global object calls it
// once on every screen of the stack, covered ones too, bottom first, when
// the text tables, the field objects' labels and option lists and the
// device's status text hold the new language. (A text view set from a
// constant follows by itself, Views::Text.)
class LanguageTexts {
public:
    virtual void ReapplyTexts() = 0;

protected:
    ~LanguageTexts() = default;
};

// A text widget bound to a field: the field it shows (-1 for none) and the
// field whose unit it shows beside it (-1 for none).
class FieldTextView {
public:
    virtual int32_t BoundField() const = 0;
    virtual int32_t BoundUnitField() const = 0;

protected:
    ~FieldTextView() = default;
};

// A row of a list: its item number in the list.
class NumberedRow {
public:
    virtual int32_t ItemNumber() const = 0;

protected:
    ~NumberedRow() = default;
};

// A row of a legally relevant list screen, as the screens' edit rights and
// polling see it: its item number (the one of NumberedRow: a row implements
// both, and one ItemNumber serves them), the field it is bound to (-1 for a
// row without a field), the text of its label, and the recomputation of its
// look for a view state (the kit's UpdateViewState: a row view's override
// serves both).
class LegallyRelevantRow {
public:
    virtual int32_t ItemNumber() const = 0;
    virtual int32_t BoundField() const = 0;
    virtual XString LabelString() const = 0;
    virtual void UpdateViewState(int32_t state) = 0;

protected:
    ~LegallyRelevantRow() = default;
};

// A row of a legally relevant list as the composers of the field table
// (field_table.h) build it: the row stands for more than its field's value
// (a port, a trigger, two table slots, an indexed line ...), and its
// composer reads its labels and writes its texts through this.
class CompositeRow {
public:
    // The row's texts: the main ones, the split columns, the slot names.
    enum class Part : uint8_t {
        Label,
        Value,
        Header,
        LeftLabel,
        LeftHeader,
        LeftValue,
        RightLabel,
        RightHeader,
        RightValue,
        LeftFieldName,
        RightFieldName,
    };
    // The row's item number in its list, and the service a services row
    // stands for (-1: none).
    virtual int32_t ItemNumber() const = 0;
    virtual int32_t RowService() const = 0;
    // The text a part's view shows now.
    virtual XString Shown(Part part) const = 0;
    // Shows a text in a part's view.
    virtual void Show(Part part, const XString& text) = 0;
    // Stores a split column's text as the row's property (and shows it).
    virtual void Store(Part part, const XString& text) = 0;
    // The value shown was written now: the unit field's unit follows it.
    virtual void MarkValueWritten() = 0;

protected:
    ~CompositeRow() = default;
};

// A field editor: the field object it edits, the text shown with it and the
// field whose unit it shows.
class FieldEditorView {
public:
    virtual void OnSetQVRField(QVRFields::QVRField* field) = 0;
    virtual void OnSetInfoToShow(const XString& info) = 0;
    virtual void OnSetUnitOfMeasureField(int32_t fieldNum) = 0;

protected:
    ~FieldEditorView() = default;
};

// A step of the analog calibration (the 4 mA step the list editor opens,
// the 20 mA steps the message box opens): its instruction, the loop current
// bound to the raw value of the input and, on the sensor board's step, the
// label of the input's loop current (null on the I/O board's step).
class AnalogStepScreen {
public:
    virtual Widgets::QVRTextField& Instruction() = 0;
    virtual Widgets::QVRTextField& LoopCurrentValue() = 0;
    virtual Widgets::QVRTextField* InputLoopCurrentLabel() = 0;
    // Makes the page the 20 mA step (it is made as the 4 mA step).
    virtual void OnSetTwentyMilliAmpStep() = 0;

protected:
    ~AnalogStepScreen() = default;
};

}  // namespace Application
