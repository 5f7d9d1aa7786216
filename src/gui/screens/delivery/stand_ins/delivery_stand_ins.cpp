/*
 * Enters the two setup pages in the screen table under their screen numbers, from which
 * ScreenTable::New makes screens.
 */
#include "gui/screens/delivery/stand_ins/delivery_stand_ins.h"

#include "gui/bridge/screen_table.h"
#include "gui/screens/delivery/delivery_setup_pages.h"
#include "gui/screens/delivery/delivery_setup_screen.h"

namespace Screens {

// Register's results are dropped, so the caller learns nothing of the outcome.
void RegisterDeliveryStandIns()
{
    using Application::ScreenTable::Register;
    namespace No = Application::ScreenNo;
    (void)Register<DeliverySetupScreen>(No::DeliverySetupScreen);
    (void)Register<DeliverySetupScreen0>(No::DeliverySetupScreen0);
}

}  // namespace Screens
