// Stands in for the text field bound to a field (gui/widgets/qvr_text_field.h)
// until it is built: it shows the text it is given and does not follow its
// field. The check box's place in the screen table is registered here too.
#include "gui/widgets/field_widgets.h"

#include "gui/bridge/screen_table.h"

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

void RegisterScreens() { (void)Application::ScreenTable::Register<CheckBox>(17); }

}  // namespace Widgets
