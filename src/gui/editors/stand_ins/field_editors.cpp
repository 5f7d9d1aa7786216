// Stands in for the field editors (gui/editors/field_editors.h) until they
// are built: an editor shows a grey screen with its kind and field, takes no
// keys, and traces what it was opened on:
//   <editor kind> <field number> [<info text>]
#include "gui/editors/field_editors.h"

#include <string>

#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/widgets/stand_ins/stand_in_page.h"

namespace Widgets {

struct FieldEditor::Parts : StandIns::Page {
    using Page::Page;
};

FieldEditor::FieldEditor()
    : parts_(std::make_unique<Parts>(*this))
{ }

FieldEditor::~FieldEditor() = default;

void FieldEditor::OnSetInfoToShow(const XString& info) { InfoToShow = info; }

void FieldEditor::OnSetQVRField(QVRFields::QVRField* field)
{
    QVRField = field;
    std::string text = std::string(Kind()) + " " + std::to_string(field ? field->FieldNum : -1);
    if (!InfoToShow.empty())
        text += " " + EwStringToUtf8(InfoToShow);
    parts_->show(text);
}

void RegisterEditors()
{
    using Application::ScreenTable::Register;
    (void)Register<EditScreen>(24);
    (void)Register<FieldEditScreen>(Application::ScreenNo::FieldEditScreen);
    (void)Register<FieldListScreen>(Application::ScreenNo::FieldListScreen);
    (void)Register<FieldLongListScreen>(Application::ScreenNo::FieldLongListScreen);
    (void)Register<FieldMediumListScreen>(Application::ScreenNo::FieldMediumListScreen);
    (void)Register<IndexFieldEditScreen>(34);
}

}  // namespace Widgets
