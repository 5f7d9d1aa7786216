// Stands in for the analog input setups (gui/screens/io_setup/analog_setups.h)
// until they are built: grey pages with their names that take no keys,
// traced as "AnalogInputSetup" and "SDXAnalogInputSetup" when they are made.
#include "gui/screens/io_setup/analog_setups.h"

#include "gui/bridge/screen_table.h"
#include "gui/screens/io_setup/io_screens.h"
#include "gui/widgets/stand_ins/stand_in_page.h"

namespace Screens {

QV_STAND_IN_PAGE(AnalogInputSetup)
QV_STAND_IN_PAGE(SDXAnalogInputSetup)

void RegisterAnalogSetups()
{
    using namespace Application;
    (void)ScreenTable::Register<AnalogInputSetup>(ScreenNo::AnalogInputSetup);
    (void)ScreenTable::Register<SDXAnalogInputSetup>(ScreenNo::SDXAnalogInputSetup);
}

}  // namespace Screens
