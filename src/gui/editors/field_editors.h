// The field editors the global object opens through the screen table: an
// editor is bound to a field object and edits it.
#pragma once

#include <cstdint>
#include <memory>

#include "gui/global/field_views.h"
#include "gui/kit/kit.h"

namespace QVRFields {
class QVRField;
}

namespace Widgets {

class FieldEditor : public Core::Group, public Application::FieldEditorView {
public:
    FieldEditor();
    ~FieldEditor() override;
    void OnSetQVRField(QVRFields::QVRField* field) override;
    void OnSetInfoToShow(const XString& info) override;
    void OnSetUnitOfMeasureField(int32_t fieldNum) override { UnitOfMeasureField = fieldNum; }
    QVRFields::QVRField* QVRField = nullptr;
    XString InfoToShow;
    int32_t UnitOfMeasureField = -1;

protected:
    virtual const char* Kind() const = 0;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

class EditScreen : public FieldEditor {
protected:
    const char* Kind() const override { return "EditScreen"; }
};
class FieldEditScreen : public EditScreen {
protected:
    const char* Kind() const override { return "FieldEditScreen"; }
};
class IndexFieldEditScreen : public EditScreen {
protected:
    const char* Kind() const override { return "IndexFieldEditScreen"; }
};
class FieldListScreen : public FieldEditor {
protected:
    const char* Kind() const override { return "FieldListScreen"; }
};
class FieldMediumListScreen : public FieldEditor {
protected:
    const char* Kind() const override { return "FieldMediumListScreen"; }
};
class FieldLongListScreen : public FieldEditor {
protected:
    const char* Kind() const override { return "FieldLongListScreen"; }
};

// Registers the editors in the screen table; once at start-up.
void RegisterEditors();

}  // namespace Widgets
