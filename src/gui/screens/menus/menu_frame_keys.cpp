// The menus' keys. A press draws a usable soft key pressed, or moves the
// selection one row with wrap-around (a menu never skips a row); a release
// runs the key: Home, error help, the definition's F3-F5, and Ok on the
// selected row.
#include "gui/bridge/device_class.h"
#include "gui/dialogs/all_errors_screen.h"
#include "gui/global/lr_global.h"
#include "gui/screens/menus/menu_frame.h"

namespace NLRScreens {

using Frame::global;

bool NLRMenu::onKeyPress(int32_t code)
{
    if (Core::View* caption = Keys.CaptionOf(code); caption && Keys.Press(caption))
        return true;
    if (Frame::MoveSelection(VerticalList, code))
        VerticalList.EnsureVisible(VerticalList.OnGetSelectedItem());
    return true;
}

bool NLRMenu::onKeyRelease(int32_t code)
{
    Application::LRGlobal& g = global();
    const Menus::MenuDefinition& def = menu_.Def();
    if (Core::View* caption = Keys.CaptionOf(code)) {
        // A hidden key does nothing.
        if (!Keys.Release(caption))
            return true;
        switch (code) {
        case CoreKeyCodeF1:
            if (def.home == Menus::HomeKey::PopAll)
                (void)g.PopAllModalDialogs();
            else
                g.CloseModalScreen(&menu_);
            break;
        case CoreKeyCodeF2: (void)Menus::Open(EwNewObject<Application::AllErrorsScreen>()); break;
        default: {
            const Menus::MenuKey& key = code == CoreKeyCodeF3 ? def.f3 : code == CoreKeyCodeF4 ? def.f4 : def.f5;
            if (key.action)
                key.action(menu_);
            break;
        }
        }
        return true;
    }
    if (code != CoreKeyCodeOk)
        return true;
    // Coming back from a page to this menu asks for no key again.
    Application::DeviceClass& d = Frame::device();
    (def.prompt == Frame::PromptFlag::Menu ? d.PromptMenuPassword : d.PromptSetupPassword) = false;
    const int32_t entry = menu_.EntryOf(VerticalList.OnGetSelectedItem());
    if (entry < 0 || entry >= int32_t(def.entries.size()))
        return true;
    if (def.entries[size_t(entry)].open)
        def.entries[size_t(entry)].open(menu_);
    return true;
}

}  // namespace NLRScreens
