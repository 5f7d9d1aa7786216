// Stands in for the setup menu and the security pages
// (gui/screens/menus/setup_screens.h) until they are built: each shows a
// grey page with its name, takes no keys, and traces its making:
//   SetupScreen | SecurityScreen0 | SecurityScreen4
#include "gui/screens/menus/setup_screens.h"

#include "gui/widgets/stand_ins/stand_in_page.h"

namespace Screens {

#define QV_STAND_IN_PAGE(Class)                  \
    struct Class::Parts : StandIns::Page {       \
        using Page::Page;                        \
    };                                           \
    Class::Class()                               \
        : parts_(std::make_unique<Parts>(*this)) \
    {                                            \
        parts_->show(#Class);                    \
    }                                            \
    Class::~Class() = default;

QV_STAND_IN_PAGE(SetupScreen)
QV_STAND_IN_PAGE(SecurityScreen0)
QV_STAND_IN_PAGE(SecurityScreen4)

}  // namespace Screens
