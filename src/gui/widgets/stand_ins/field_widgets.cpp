// Stands in for the field widgets and editors (gui/widgets/field_widgets.h)
// until they are built. The text field shows the text it is given and does
// not follow its field; an editor shows a grey screen with its kind and
// field, takes no keys, and traces what it was opened on:
//   <editor kind> <field number> [<info text>]
#include "gui/widgets/field_widgets.h"

#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/widgets/stand_ins/stand_in_page.h"

#include <string>

namespace Widgets {

struct QVRTextField::Parts : XObject {
    Views::Text Text;
};

QVRTextField::QVRTextField()
    : parts_(std::make_unique<Parts>())
{
    parts_->Text.SetName("Text");
    Add(&parts_->Text);
}

QVRTextField::~QVRTextField() = default;

void QVRTextField::BoundsChanged(XRect old)
{
    Core::Group::BoundsChanged(old);
    const XRect b = OnGetBounds();
    parts_->Text.OnSetBounds({0, 0, b.W(), b.H()});
}

void QVRTextField::OnSetString(const XString& text) { parts_->Text.OnSetString(text); }
XString QVRTextField::OnGetString() const { return parts_->Text.OnGetString(); }
void QVRTextField::OnSetFont(Resources::Font* font) { parts_->Text.OnSetFont(font); }
void QVRTextField::OnSetColor(XColor color) { parts_->Text.OnSetColor(color); }
void QVRTextField::OnSetAlignment(int32_t alignment) { parts_->Text.OnSetAlignment(alignment); }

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

void RegisterScreens()
{
    using Application::ScreenTable::Register;
    (void)Register<CheckBox>(17);
    (void)Register<EditScreen>(24);
    (void)Register<FieldEditScreen>(Application::ScreenNo::FieldEditScreen);
    (void)Register<FieldListScreen>(Application::ScreenNo::FieldListScreen);
    (void)Register<FieldLongListScreen>(Application::ScreenNo::FieldLongListScreen);
    (void)Register<FieldMediumListScreen>(Application::ScreenNo::FieldMediumListScreen);
    (void)Register<IndexFieldEditScreen>(34);
}

}  // namespace Widgets
