// The software-update page (100) and the upgrade file browser (65).
//
// The software-update page is a page of the set-up page engine, reached by
// F4 of the security page with the seal open, and put on the screen stack by
// the device itself after a software upgrade restarted the register. Its
// rows act only in calibration mode (the seal open): copy the upgrade files
// of the USB stick or the SD card into the import folder (under the loading
// screen, whose job reports 9 or 11), open the file browser, open the
// configuration save and load pages. F5 opens the about screen; Left and
// Right do nothing.
//
// The file browser lists the software packages of the import folder once,
// while it is made, and never again while it is open. Up and Down move
// through the files, wrapping at both ends. Ok closes it, checks the chosen
// file's signature and shows the result: 53 (not valid, nothing more) or 52,
// whose Ok asks 46 before the installation starts. It closes itself when the
// seal closes (the page below stays) and, like every screen, when a delivery
// opens.
//
// - The page (update_page.cpp): its rows as data, its Ok, F5, registration.
// - The browser (file_browser.cpp): its layout, listing, keys and choice.
//
// GUI thread only.
#pragma once

#include <array>
#include <cstdint>

#include "gui/bridge/qvr_field.h"
#include "gui/kit/kit.h"
#include "gui/parts/screen_parts.h"
#include "gui/screens/frame/screen_frame.h"
#include "gui/screens/frame/setup_page.h"
#include "gui/widgets/field_widgets.h"
#include "gui/widgets/lr_vertical_list.h"

namespace Screens {

const Frame::Pages::Definition& SoftwareUpdateDefinition();

class SecurityScreen4 : public Frame::Pages::Page {
public:
    SecurityScreen4();
    ~SecurityScreen4() override;
};

class FileBrowserDialog;

}  // namespace Screens

namespace LRScreens {

// The browser's visible part: its own layout of the title bar, the heading,
// a list of 50 rows of 30 px (or the no-files text in its place) and a key
// bar whose only key is F3, Close.
class LRFileBrowserDialog : public Frame::Part {
public:
    explicit LRFileBrowserDialog(Screens::FileBrowserDialog& owner);
    ~LRFileBrowserDialog() override;

    // Fills the row of a listed file with its name.
    void OnLoadItem(XObject* sender);
    // Up and Down move through the files; F3 is drawn pressed. Every key is
    // taken.
    bool onKeyPress(int32_t code) override;
    // F3 closes the browser; Ok chooses the selected file.
    bool onKeyRelease(int32_t code) override;
    // The heading's and F3's texts in the current language.
    void ApplyTexts();

    Views::Rectangle LeftWhite;
    Views::Rectangle White;
    Views::Rectangle Background;
    Views::Image QVImage;
    Application::ScreenParts::StatusIcons Icons;
    Views::Line HeadingLine;
    Widgets::QVRTextField Heading;
    Widgets::LRVerticalList VerticalList;
    Views::Text InfoText;
    Views::Rectangle KeyBar;
    std::array<Views::Rectangle, 5> KeyBackgrounds;
    std::array<Widgets::QVRTextField, 5> Buttons;
    std::array<Views::Line, 5> Lines;

    Frame::SoftKeys Keys;

private:
    // The browser closes, then the chosen file's signature is checked and
    // its result shown.
    void choose();

    Screens::FileBrowserDialog& owner_;
};

}  // namespace LRScreens

namespace NLRScreens {

// The browser's other part: an empty group.
class NLRFileBrowserDialog : public Frame::Part {
public:
    NLRFileBrowserDialog();
    ~NLRFileBrowserDialog() override;
};

}  // namespace NLRScreens

namespace Screens {

class FileBrowserDialog : public Frame::Screen {
public:
    FileBrowserDialog();
    ~FileBrowserDialog() override;

    // Lists the upgrade files at once (InitSlot); the end of the making.
    void Init();
    void InitSlot(XObject* sender);

    // The status observers: the lock (or the browser's end when the seal
    // closed), a delivery opening, and the icons.
    void OnSecurityLevelUpdate(XObject* sender);
    void OnDeliveryUpdate(XObject* sender);
    void OnFeatureLevelUpdate(XObject* sender);
    void OnPrinterStatusUpdate(XObject* sender);
    void OnWirelessStatusUpdate(XObject* sender);

    // After a language change: the heading and the keys again.
    void __ReInit() override;

    // The names of the listed files, in listing order. First: the list
    // loads its rows from it as soon as it is made.
    XPtr<QVRFields::FileRecordsList> FileNamesList = EwNewObject<QVRFields::FileRecordsList>();
    NLRScreens::NLRFileBrowserDialog NLR;
    LRScreens::LRFileBrowserDialog LR{*this};

protected:
    // The browser's fields are not made live: only its observers are
    // attached.
    void OnFocusGained() override;
};

}  // namespace Screens
