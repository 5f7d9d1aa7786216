// Stands in for the setup menu (gui/screens/menus/setup_screen.h) until it is
// built: a grey page with its name that takes no keys, traced as
// "SetupScreen" when it is made.
#include "gui/screens/menus/setup_screen.h"

#include "gui/widgets/stand_ins/stand_in_page.h"

namespace Screens {

struct SetupScreen::Parts : StandIns::Page {
    using Page::Page;
};

SetupScreen::SetupScreen()
    : parts_(std::make_unique<Parts>(*this))
{
    parts_->show("SetupScreen");
}

SetupScreen::~SetupScreen() = default;

}  // namespace Screens
