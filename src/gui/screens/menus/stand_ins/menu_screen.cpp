// Stands in for the main menu (gui/screens/menus/menu_screen.h) until the
// menu screens are built: a plain screen titled "Menu", traced as
// "MenuScreen" when it is made.
#include "gui/screens/menus/menu_screen.h"

#include "gui/bridge/screen_table.h"
#include "gui/screens/menus/setup_screen.h"

#include "foundation/stand_ins/stand_in_support.h"
#include "platform/font_location.h"

namespace Screens {

namespace {

Resources::Font& titleFont()
{
    static auto* font = new Resources::Font("MenuTitle", font_path("DejaVuSans-Bold.ttf"), 36);
    return *font;
}

}  // namespace

struct MenuScreen::Parts {
    explicit Parts(MenuScreen& screen)
    {
        Background.OnSetBounds({0, 0, 800, 480});
        Background.OnSetColor(XColor::Rgb(0x202020));
        Title.OnSetBounds({0, 0, 800, 80});
        Title.OnSetFont(&titleFont());
        Title.OnSetColor(XColor::Rgb(0xFFFFFF));
        Title.OnSetString(u"Menu");
        screen.Add(&Background);
        screen.Add(&Title);
    }
    Views::Rectangle Background;
    Views::Text Title;
};

MenuScreen::MenuScreen()
    : parts_(std::make_unique<Parts>(*this))
{
    OnSetBounds({0, 0, 800, 480});
    stand_in_trace("MenuScreen");
}

MenuScreen::~MenuScreen() = default;

void RegisterMenuScreens()
{
    using Application::ScreenTable::Register;
    namespace No = Application::ScreenNo;
    (void)Register<MenuScreen>(No::MenuScreen);
    (void)Register<SetupScreen>(No::SetupScreen);
}

}  // namespace Screens
