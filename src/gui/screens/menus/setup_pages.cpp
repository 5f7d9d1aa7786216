// The setup menu's pages of this folder, registered at start-up.
#include "gui/screens/menus/setup_pages.h"

namespace Screens {

void RegisterSetupPages()
{
    RegisterRegisterPages();
    RegisterMeterPages();
    RegisterCustomPages();
}

}  // namespace Screens
