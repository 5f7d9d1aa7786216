// Stands in for the system dialogs (gui/global/dialogs.h) until they are
// built: each shows a grey screen with its name and what it was opened for,
// takes no keys, and traces what it was asked to show:
//   ConfirmationScreen <command>
//   ErrorScreen <rc> [<title>]
//   LoadingScreen <wait text>
//   PrintInProgress | dPShutDownScreen | WaterSensorShutDownScreen | LoadConfigErrorsScreen
#include "gui/global/dialogs.h"

#include "gui/widgets/stand_ins/stand_in_page.h"

#include <string>

namespace Application {

using Face = StandIns::Page;

struct ConfirmationScreen::Parts : Face {
    using Face::Face;
};
ConfirmationScreen::ConfirmationScreen()
    : parts_(std::make_unique<Parts>(*this))
{ }
ConfirmationScreen::~ConfirmationScreen() = default;
void ConfirmationScreen::OnSetCommand(uint8_t command)
{
    if (command == Command)
        return;
    Command = command;
    parts_->show("ConfirmationScreen " + std::to_string(command));
}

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

struct LoadingScreen::Parts : Face {
    using Face::Face;
};
LoadingScreen::LoadingScreen()
    : parts_(std::make_unique<Parts>(*this))
{ }
LoadingScreen::~LoadingScreen() = default;
void LoadingScreen::OnSetMessageInfo(const XString& text)
{
    MessageInfo = text;
    parts_->show("LoadingScreen " + EwStringToUtf8(text));
}

#define QV_PLAIN_STAND_IN_DIALOG(Class)          \
    struct Class::Parts : Face {                 \
        using Face::Face;                        \
    };                                           \
    Class::Class()                               \
        : parts_(std::make_unique<Parts>(*this)) \
    {                                            \
        parts_->show(#Class);                    \
    }                                            \
    Class::~Class() = default;

QV_PLAIN_STAND_IN_DIALOG(PrintInProgress)
QV_PLAIN_STAND_IN_DIALOG(dPShutDownScreen)
QV_PLAIN_STAND_IN_DIALOG(WaterSensorShutDownScreen)
QV_PLAIN_STAND_IN_DIALOG(LoadConfigErrorsScreen)

}  // namespace Application
