// The scrolling message box: a full-screen message whose text may be longer
// than the box, scrolled by lines and pages with the soft keys.
//
// F1 pages up, F2 goes a line up, Ok or F3 closes the box, F4 goes a line
// down and F5 pages down; a page is 11 rows. The scroll keys show only while
// the text does not fit its view, and only those that can move it. While it
// is the top screen the box follows the delivery state (an open delivery
// closes every dialog, unless the command belongs to the delivery: 37 or 56)
// and a board load (which closes the board-update message, 55). Its opener
// finds it as screen 12 and gives it its command through CommandScreen.
#pragma once

#include <cstdint>

#include "gui/bridge/screen_table.h"
#include "gui/global/field_views.h"
#include "gui/kit/kit.h"
#include "gui/parts/screen_parts.h"
#include "gui/widgets/field_widgets.h"

namespace Application {

class ScrollingConfirmationScreen : public Core::Group, public CommandScreen, public LanguageTexts {
public:
    ScrollingConfirmationScreen();
    ~ScrollingConfirmationScreen() override;
    // After a language change: the title in capitals again.
    void ReapplyTexts() override;
    // Follows the delivery state and a board load while it has the focus.
    void UpdateViewState(int32_t state) override;

    // Selects the message: 58 the price-preset warning, any other number the
    // default text, without a title. The same number again changes nothing.
    void OnSetCommand(uint8_t command) override;
    // Moves the text to `lines` rows from the top (no range check: scroll
    // keeps it within 0-allowedLinesToScroll).
    void OnSetScrolledLines(int32_t lines);
    // Whether the text, as laid out at its scroll offset, reaches outside
    // its view.
    bool isScrollingAllowed();

    void onKeyPress(XObject* sender);
    void onKeyRelease(XObject* sender);
    // Moves the text for a released scroll key (one of the four captions).
    void scroll(Core::View& pressedButton);
    // Shows the scroll keys that can move the text now.
    void updateButtons(XObject* sender = nullptr);
    void updateUpButtons(bool visible);
    void updateDownButtons(bool visible);
    // Observers of the device's DeliveryStatus and LoadInProgress.
    void OnDeliveryUpdate(XObject* sender);
    void OnFlashUpdate(XObject* sender);
    // The text view's layout changed (a new text): measured again from the
    // top.
    void onTextUpdate(XObject* sender);

    Views::Rectangle Rectangle;
    Views::Rectangle TitleRect;
    Views::Image QVImage;
    Widgets::QVRTextField Title;
    Views::Text InfoText;
    Views::Rectangle PUButton;
    Widgets::QVRTextField PageUpButton;
    Views::Rectangle LUButton;
    Widgets::QVRTextField LineUpButton;
    Views::Rectangle OButton;
    Widgets::QVRTextField OkButton;
    Views::Line Line6;
    Views::Rectangle LDButton;
    Widgets::QVRTextField LineDownButton;
    Views::Rectangle PDButton;
    Widgets::QVRTextField PageDownButton;
    Core::KeyPressHandler KeyHandler{this};

    uint8_t Command = 0;
    // Rows scrolled from the top, 0 to allowedLinesToScroll.
    int32_t ScrolledLines = 0;
    int32_t allowedRowsNoPerPage = 11;
    int32_t allowedLinesToScroll = 0;
    bool scrollingAllowed = false;

private:
    void ShowTitle();
    bool focused_ = false;
    ScreenParts::PressedLook look_;
};

}  // namespace Application
