/*
 * Builds the line's text in Show from the stored code or text pointer; the string last set is
 * kept, so Reapply recognises its own error by comparison.
 */
#include "gui/editors/write_error_line.h"

#include "gui/global/lr_global.h"
#include "gui/texts/texts.h"

namespace Widgets {

void WriteErrorLine::ShowCode(uint16_t rc)
{
    rc_ = rc;
    text_ = nullptr;
    Show();
}

void WriteErrorLine::ShowText(const XStringConstant& text)
{
    // Only the address is kept, so the constant must outlive any later Reapply.
    text_ = &text;
    Show();
}

void WriteErrorLine::Reapply()
{
    if (!shown_.empty() && line_.OnGetString() == shown_)
        Show();
}

void WriteErrorLine::Show()
{
    const XString why = text_ ? EwGetVariantOfString(*text_)
                              : Application::global().GetErrorStr(rc_) + EwGetVariantOfString(QVRStringsPressInfo);
    shown_ = EwGetVariantOfString(QVRStringsErrorSetting) + why;
    line_.OnSetString(shown_);
}

}  // namespace Widgets
