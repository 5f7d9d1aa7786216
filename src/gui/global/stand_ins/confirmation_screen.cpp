// Stands in for the confirmation screen until it is built; traces
//   ConfirmationScreen <command>
#include "gui/global/dialogs.h"

#include "gui/global/stand_ins/dialog_stand_in.h"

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

}  // namespace Application
