/*
 * Runs the five registrations of the I/O setup pages one after another.
 */
#include "gui/screens/io_setup/io_screens.h"

namespace Screens {

void RegisterIOSetupScreens()
{
    RegisterPortPages();
    RegisterInputPages();
    RegisterOutputPages();
    RegisterAnalogSetups();
    RegisterTriggerSetups();
}

}  // namespace Screens
