// The setup menu (gui/screens/menus/setup_screen.h): its rows.
#include "gui/screens/menus/setup_screen.h"

#include "gui/bridge/screen_table.h"
#include "gui/global/lr_global.h"
#include "gui/texts/texts.h"

namespace Screens {

namespace {

namespace No = Application::ScreenNo;

// The screen number is a template argument, so each instantiation is a plain function without
// state that a row can name as its action; open<No::MeterScreen0>, for one, ignores the menu it is
// handed and passes that number to Menus::Open, whose result is dropped.
template <int16_t number>
void open(Menus::Menu&)
{
    (void)Menus::Open(number);
}

const Menus::MenuDefinition& Definition()
{
    // Built once, at the first call, and the same object is returned from then on. It holds the
    // headings and labels by address, so those constants must live as long as it does.
    static const Menus::MenuDefinition d = [] {
        Menus::MenuDefinition m;
        m.number = No::SetupScreen;
        m.heading = &QVRStringsSetupMenuHeading;
        m.headingBox = {198, 9, 600, 48};
        m.rowHeight = 45;
        m.sizeRows = true;
        m.entries = {
            {&QVRStringsRegister, open<No::RegisterScreen0>},
            {&QVRStringsMeter, open<No::MeterScreen0>},
            {&QVRStringsCalibration, open<No::CalibrationScreen0>},
            {&QVRStringsSecurity, open<No::SecurityScreen0>},
            {&QVRStringsConfigureIOSetup, open<No::IOScreen0>},
            {&QVRStringsSetupHomeScreen, open<No::CustomHomeScreen>},
        };
        m.home = Menus::HomeKey::PopAll;
        // F3 goes back to the main menu below.
        m.f3 = {&QVRStringsMainMenu, [](Menus::Menu& menu) { Frame::global().CloseModalScreen(&menu); }};
        m.prompt = Frame::PromptFlag::Setup;
        m.protection = 2;
        return m;
    }();
    return d;
}

}  // namespace

// The base is constructed from the shared definition; Definition() is a free function, so it needs
// nothing of the screen being built.
SetupScreen::SetupScreen()
    : Menus::Menu(Definition())
{ }

SetupScreen::~SetupScreen() = default;

}  // namespace Screens
