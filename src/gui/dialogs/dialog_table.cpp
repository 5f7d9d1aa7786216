// The dialogs' places in the screen table, in the order of their chain: the
// first class that matches gives the number, so the order decides for a
// dialog that is a subclass of another.
#include "gui/bridge/screen_table.h"
#include "gui/dialogs/about_screen.h"
#include "gui/dialogs/all_errors_screen.h"
#include "gui/dialogs/boot_screens.h"
#include "gui/dialogs/brightness.h"
#include "gui/dialogs/dialogs.h"
#include "gui/dialogs/log_dialogs.h"
#include "gui/dialogs/scrolling_confirmation_screen.h"
#include "gui/dialogs/water_sensor_screen.h"

namespace Application {

void RegisterDialogs()
{
    using ScreenTable::Register;
    Register<AboutScreen>(0);
    Register<AllErrorsScreen>(1);
    Register<BlackScreen>(ScreenNo::BlackScreen);
    Register<BootInfo>(ScreenNo::BootInfo);
    Register<Brightness>(4);
    Register<ClearAllInfo>(ScreenNo::ClearAllInfo);
    Register<ConfirmationScreen>(ScreenNo::ConfirmationScreen);
    Register<ErrorScreen>(ScreenNo::ErrorScreen);
    // Tested in its place, but the configuration-load error list has no number.
    ScreenTable::RegisterUnnumbered<LoadConfigErrorsScreen>(ScreenNo::ErrorScreen);
    Register<LoadingScreen>(ScreenNo::LoadingScreen);
    Register<LogScreen>(9);
    Register<PrintInProgress>(ScreenNo::PrintInProgress);
    Register<ScrollingConfirmationScreen>(12);
    Register<TransactionScreen>(13);
    Register<WaterSensorShutDownScreen>(ScreenNo::WaterSensorShutDownScreen);
    Register<WhiteScreen>(ScreenNo::WhiteScreen);
    Register<dPShutDownScreen>(ScreenNo::dPShutDownScreen);
}

}  // namespace Application
