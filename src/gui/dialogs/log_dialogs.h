// The log screen and the transaction screen.
//
// - LogScreen shows one log (LogScreenType: 0 message log, 1 a transaction
//   file, 2 audit trail, 3 water detector, 4 smart pump, 5 dP gauge) a page
//   at a time, paged with Left and Right; F1 Home, F2 Error help, F3 or Ok
//   Close, F4 Print.
// - TransactionScreen lists the transaction files, newest first, eight rows
//   a page; Up and Down move the selection, Left and Right page, Ok opens
//   the selected file in a log screen; F1 Home, F2 Error help, F3 back to the
//   main menu.
//
// Each screen owns a native view while it is open (the log view, the
// transaction list; only one of each exists) and releases it whenever it is
// left: by its keys, by a delivery that pops every dialog, and at the latest
// when the screen goes. Both carry the same status icons in their title bar
// (StatusScreen), attached to the device's properties while they have the
// focus.
#pragma once

#include <cstdint>

#include "gui/kit/kit.h"
#include "gui/parts/screen_parts.h"
#include "gui/widgets/field_widgets.h"

namespace Application {

// The title bar's status icons and the soft-key labels they steer, shared by
// the screens that show them. The screen adds the icons among its views (the
// air eliminator only where it shows one) and points the key labels at its
// own views.
class StatusScreen : public Core::Group {
public:
    void UpdateViewState(int32_t state) override;

    // Observers of the device's properties.
    void OnSecurityLevelUpdate(XObject* sender);
    void OnPrinterStatusUpdate(XObject* sender);
    void OnDeliveryStatusUpdate(XObject* sender);
    void OnDeliveryUpdate(XObject* sender);
    void OnFeatureLevelUpdate(XObject* sender);
    void OnWirelessStatusUpdate(XObject* sender);

protected:
    // The Home key is hidden in calibration mode, the Error-help key while
    // there is no error.
    struct Keys {
        Widgets::QVRTextField* HomeLabel = nullptr;
        Views::Line* HomeLine = nullptr;
        Widgets::QVRTextField* ErrorLabel = nullptr;
        Views::Line* ErrorLine = nullptr;
    };
    // knownDeliveryStays: a delivery the GUI already knows does not pop the
    // dialogs.
    explicit StatusScreen(bool knownDeliveryStays);
    // The key labels to steer; before the screen is first shown.
    void SteerKeys(const Keys& keys) { keys_ = keys; }
    // Releases the screen's native view before a delivery pops every dialog.
    virtual void ReleaseNative() = 0;
    // A delivery the GUI knows of has become active and the screen stays.
    virtual void OnKnownDelivery() { }

    ScreenParts::StatusIcons Icons;

private:
    void follow(bool attach);
    Keys keys_;
    bool knownDeliveryStays_;
    bool focused_ = false;
};

class LogScreen : public StatusScreen {
public:
    LogScreen();
    ~LogScreen() override;
    void __ReInit() override;

    // Stores the type, sets the title and loads the first page; 0 when a
    // page is shown (an empty log shows none).
    uint8_t OnSetLogScreenType(uint8_t value);
    void OnSetTransFileIndex(uint8_t value) { TransFileIndex = value; }
    uint8_t LoadFirstPage();
    void LoadNextPage();
    void LoadPrevPage();
    void UpdateArrows();

    void onKeyPress(XObject* sender);
    void onKeyRelease(XObject* sender);

    Views::Rectangle Rectangle;
    Views::Image QVImage;
    Widgets::QVRTextField Title;
    Views::Text InfoText;
    Views::Rectangle Rectangle6;
    Views::Rectangle StartButton;
    Views::Rectangle StartButton4;
    Widgets::QVRTextField Button1;
    Views::Rectangle StartButton3;
    Views::Rectangle StartButton1;
    Views::Rectangle StartButton2;
    Views::Line Line6;
    Views::Line Line8;
    Widgets::QVRTextField Button3;
    Widgets::QVRTextField Button2;
    Views::Line Line2;
    Core::KeyPressHandler LogKeyHandler{this};
    Views::Image Image;
    Views::Image LeftArrow;
    Views::Image RightArrow;
    Widgets::QVRTextField Button4;
    Views::Line Line7;
    Views::Line Line;
    uint8_t TransFileIndex = 0;
    uint8_t LogScreenType = 0;

protected:
    void ReleaseNative() override;

private:
    // Shows the view's page; false, with nothing changed, when it is empty.
    bool showPage();
    void showNoLogs();
    bool showsNoLogs() const;
    // Releases the log view when this screen holds it.
    void closeView();
    ScreenParts::PressedLook look_;
};

class TransactionScreen : public StatusScreen {
public:
    TransactionScreen();
    ~TransactionScreen() override;
    void __ReInit() override;
    void UpdateViewState(int32_t state) override;

    void LoadFirstList();
    void LoadNextList();
    void LoadPrevList();
    void UpdateArrows();
    void OnLoadItem(XObject* sender);

    void onKeyPress(XObject* sender);
    void onKeyRelease(XObject* sender);
    void onFinishScrollEffect(XObject* sender);

    Views::Rectangle Rectangle;
    Views::Image QVImage;
    Widgets::QVRTextField Title;
    Views::Rectangle Rectangle6;
    Views::Rectangle StartButton;
    Views::Rectangle StartButton4;
    Widgets::QVRTextField Button1;
    Views::Rectangle StartButton3;
    Views::Rectangle StartButton1;
    Views::Rectangle StartButton2;
    Views::Line Line6;
    Views::Line Line8;
    Widgets::QVRTextField Button3;
    Widgets::QVRTextField Button2;
    Views::Line Line2;
    Core::KeyPressHandler TransKeyHandler{this};
    Views::Image Image;
    Core::VerticalList VerticalList;
    Views::Image RightArrow;
    Views::Image LeftArrow;
    Views::Text InfoText;
    Views::Rectangle HeaderRectangle;
    Widgets::QVRTextField Header;
    Widgets::QVRTextField Header1;
    Widgets::QVRTextField Header2;
    Views::Line Line;
    XString TransArray[8];
    // Moves the list to show the selected row (120 ms); keys wait for it.
    Effects::Int32Effect ScrollEffect;

protected:
    void ReleaseNative() override;

private:
    void readRows();
    void reloadItems();
    void showNoTrans();
    void scrollToSelection();
    void endScroll();
    // Releases the transaction list when this screen holds it.
    void closeList();
    ScreenParts::PressedLook look_;
    bool animating_ = false;
};

}  // namespace Application
