// The frame of the two menus, the main menu and the setup menu: the screen
// frame with the whole visible screen in its NLR part (title bar with the
// status icons, heading, a list of menu rows, the soft-key bar) and an empty
// LR part that takes no key. A menu is a definition: its number, heading,
// rows (each a text and what Ok on it opens), the keys F3-F5 beyond Home and
// error help, and the user-key prompt's flag and protection value.
//
// Keys: Up and Down move the selection with wrap-around and never skip a
// row; Ok opens the selected row's target; F1 closes every screen above the
// ready screen (the setup menu) or the menu itself (the main menu); F2 opens
// the error list; F3-F5 run the definition's actions. A hidden key does
// nothing. At a focus gain the prompt runs first, then the menu's own
// work, then the six status observers are attached and run; all are
// detached at a focus loss.
//
// GUI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "gui/kit/kit.h"
#include "gui/parts/screen_parts.h"
#include "gui/screens/frame/screen_frame.h"
#include "gui/screens/frame/user_key_prompt.h"
#include "gui/widgets/field_widgets.h"

namespace Menus {

class Menu;

// A row: its text and what Ok on it does (the menu stays below what it
// opens unless the action closes it).
struct Entry {
    const XStringConstant* text = nullptr;
    void (*open)(Menu& menu) = nullptr;
};

// A soft key beyond F1 and F2: its label (null: no label, and the key does
// nothing) and its action.
struct MenuKey {
    const XStringConstant* label = nullptr;
    void (*action)(Menu& menu) = nullptr;
};

// What F1 does.
enum class HomeKey : uint8_t {
    CloseMenu,  // the menu closes (the ready screen lies below it)
    PopAll,     // every screen above the ready screen closes
};

struct MenuDefinition {
    int16_t number = -1;
    const XStringConstant* heading = nullptr;
    XRect headingBox{218, 6, 578, 46};
    int32_t rowHeight = 50;
    // Each loaded row sized to the list's width by the row height.
    bool sizeRows = false;
    std::vector<Entry> entries;
    HomeKey home = HomeKey::CloseMenu;
    MenuKey f3;
    MenuKey f4;
    MenuKey f5;
    Frame::PromptFlag prompt = Frame::PromptFlag::Menu;
    int32_t protection = 1;
    // The error-help key takes the field-error caption while a field is in
    // error and no error is active, and keeps it (the main menu).
    bool fieldErrorCaption = false;
    // The lock observer runs at a focus gain by a notification of every
    // observer of DeliveryStatus instead of a posted call (the main menu).
    bool notifyLock = false;
};

}  // namespace Menus

namespace NLRScreens {

// The visible menu.
class NLRMenu : public Frame::Part {
public:
    explicit NLRMenu(Menus::Menu& menu);
    ~NLRMenu() override;

    void OnLoadItem(XObject* sender);
    bool onKeyPress(int32_t code) override;
    bool onKeyRelease(int32_t code) override;
    // The heading's and the keys' texts in the current language.
    void ApplyTexts();

    Views::Rectangle Background;
    Core::VerticalList VerticalList;
    Widgets::QVRTextField Heading;
    Views::Line HeadingLine;
    Views::Rectangle KeyBar;
    std::array<Views::Rectangle, 5> KeyBackgrounds;
    std::array<Widgets::QVRTextField, 5> Buttons;
    std::array<Views::Line, 5> Lines;
    Views::Image QVImage;
    Application::ScreenParts::StatusIcons Icons;

    Frame::SoftKeys Keys;

private:
    Menus::Menu& menu_;
};

}  // namespace NLRScreens

namespace LRScreens {

// Empty: the menus hold nothing legally relevant.
class LRMenu : public Frame::Part {
public:
    LRMenu();
    ~LRMenu() override;
};

}  // namespace LRScreens

namespace Menus {

class Menu : public Frame::Screen {
    // First: the parts read them as they are made.
    const MenuDefinition& def_;
    int32_t firstEntry_ = 0;
    bool fieldErrorShown_ = false;

public:
    explicit Menu(const MenuDefinition& def);
    ~Menu() override;

    const MenuDefinition& Def() const { return def_; }
    // The rows shown: the definition's entries from the first shown one.
    int32_t RowCount() const { return int32_t(def_.entries.size()) - firstEntry_; }
    // The entry a row shows.
    int32_t EntryOf(int32_t row) const { return row + firstEntry_; }
    // Shows the entries from `first` on; a selection past the new end moves
    // to the last row. Every row is loaded again.
    void ShowEntriesFrom(int32_t first);
    // Loads every row again.
    void ReloadRows();
    // After a language change: the texts and the rows again.
    void ReapplyTexts() override;
    // The error-help key names a field error (for the rest of the menu's
    // life).
    bool FieldErrorShown() const { return fieldErrorShown_; }

    // The status observers.
    void OnDeliveryStatusUpdate(XObject* sender);
    void OnDeliveryUpdate(XObject* sender);
    void OnSecurityLevelUpdate(XObject* sender);
    void OnFeatureLevelUpdate(XObject* sender);
    void OnPrinterStatusUpdate(XObject* sender);
    void OnWirelessStatusUpdate(XObject* sender);

    NLRScreens::NLRMenu NLR{*this};
    LRScreens::LRMenu LR;
    Frame::UserKeyPrompt Prompt;

protected:
    void OnFocusGained() override;
    void OnFocusLost() override;
    // The menu's own work at a focus gain, after the prompt and before the
    // observers.
    virtual void BeforeObservers() { }
};

// Opens a screen over the menu: one of the screen table by its number, or
// one made already; true when there was one to open.
bool Open(int16_t screenNumber);
bool Open(const XPtr<Core::Group>& screen);

}  // namespace Menus
