// Stands in for the error screen, the print-progress dialog, the
// differential-pressure overlay and the configuration-load error list until
// they are built; traces
//   ErrorScreen <rc> [<title>]
//   PrintInProgress | dPShutDownScreen | LoadConfigErrorsScreen
#include "gui/global/dialogs.h"

#include "gui/global/stand_ins/dialog_stand_in.h"

#include <string>

namespace Application {

using Face = StandIns::Page;

struct ErrorScreen::Parts : Face {
    using Face::Face;
};
ErrorScreen::ErrorScreen()
    : parts_(std::make_unique<Parts>(*this))
{ }
ErrorScreen::~ErrorScreen() = default;
void ErrorScreen::OnSetTitle(const XString& title) { Title = title; }
void ErrorScreen::OnSetrc(uint16_t code)
{
    rc = code;
    std::string text = "ErrorScreen " + std::to_string(code);
    if (!Title.empty())
        text += " " + EwStringToUtf8(Title);
    parts_->show(text);
}

QV_PLAIN_STAND_IN_DIALOG(PrintInProgress)
QV_PLAIN_STAND_IN_DIALOG(dPShutDownScreen)
QV_PLAIN_STAND_IN_DIALOG(LoadConfigErrorsScreen)

}  // namespace Application
