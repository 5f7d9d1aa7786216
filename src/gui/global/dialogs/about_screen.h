// The about screen: the installed software's versions and checksums (the
// register program, the operating system, the I/O board, the sensor boards
// while any is configured, the branding package and the database server)
// with the fixed notice lines. The software-update page and the first
// diagnostics page open it with F5. Every time it gains the focus it reads
// its rows afresh and asks the poller to keep the board versions current;
// F3 or Ok closes it, F1 returns home (or, opened from an active delivery's
// diagnostics, only closes it) and F2 opens the active-errors list.
//
// Its title bar carries the status icons of the log screens (StatusScreen);
// a delivery the GUI already knows of (the diagnostics pages were opened
// from it) only hides the errors key.
#pragma once

#include "gui/global/dialogs/log_dialogs.h"
#include "gui/kit/kit.h"
#include "gui/widgets/field_widgets.h"

namespace Application {

class AboutScreen : public StatusScreen {
public:
    AboutScreen();
    ~AboutScreen() override;
    void __ReInit() override;
    void UpdateViewState(int32_t state) override;

    // Shows the version after the version prefix when it differs.
    void OnSetSWVersion(const XString& value);

    void onKeyPress(XObject* sender);
    void onKeyRelease(XObject* sender);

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
    Core::KeyPressHandler AboutKeyHandler{this};
    Views::Image Image;
    Views::Image PrinterImage;
    Views::Image SecurityImage;
    Widgets::QVRTextField QVRKxTitle;
    Widgets::QVRTextField IOBoardTitle;
    Widgets::QVRTextField Title3;
    Widgets::QVRTextField Title4;
    Views::Text QVRKxVersion;
    Widgets::QVRTextField IOBoardVersion;
    Views::Line Line;
    Widgets::QVRTextField Title5;
    Views::Text LinuxTitle;
    Widgets::QVRTextField Title7;
    Widgets::QVRTextField SondrixTitle;
    Widgets::QVRTextField SondrixBoardVersion;
    Views::Text LinuxText;
    Widgets::QVRTextField LinuxCRCText;
    Views::Text QVRKxCRCText;
    Widgets::QVRTextField IOBoardCRCText;
    Widgets::QVRTextField SondrixBoardCRCText;
    Views::Image WifiImage;
    Views::Image EthernetImage;
    Views::Image BluetoothImage;
    Views::Image TankGaugeImage;
    Views::Image AirSensorImage;
    Widgets::QVRTextField KxBrandVersion;
    Widgets::QVRTextField KxBrandVersionTitle;
    Widgets::QVRTextField KxMariaDBVersionTitle;
    Widgets::QVRTextField KxMariaDBVersion;
    XString SWVersion;

protected:
    // The screen holds no native view.
    void ReleaseNative() override { }
    void OnKnownDelivery() override;

private:
    void FocusGained();
    void SetPolled(bool active);
    // The caption shown pressed until its key's release.
    Widgets::QVRTextField* pressed_ = nullptr;
    bool focused_ = false;
};

}  // namespace Application
