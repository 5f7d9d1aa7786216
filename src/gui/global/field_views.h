// What the global object needs of the widgets and editors above it: the
// field a text widget shows, the item number of a list row, the field and
// label of a row of a legally relevant list, and what an editor it opens
// through the screen table is bound to. The widget and editor classes
// implement these.
#pragma once

#include <cstdint>

#include "gui/kit/kit.h"

namespace QVRFields {
class QVRField;
}

namespace Application {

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

}  // namespace Application
