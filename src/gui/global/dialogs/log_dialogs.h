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
#include "gui/widgets/field_widgets.h"

namespace Application {

// The title bar's status icons and the soft-key labels they steer, shared by
// the screens that show them. A screen points the members at its own views;
// AirSensorImage may stay null.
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
    struct Header {
        Views::Image* PrinterImage = nullptr;
        Views::Image* SecurityImage = nullptr;
        Views::Image* TankGaugeImage = nullptr;
        Views::Image* AirSensorImage = nullptr;
        Views::Image* WifiImage = nullptr;
        Views::Image* EthernetImage = nullptr;
        Views::Image* BluetoothImage = nullptr;
        Widgets::QVRTextField* HomeLabel = nullptr;
        Views::Line* HomeLine = nullptr;
        Widgets::QVRTextField* ErrorLabel = nullptr;
        Views::Line* ErrorLine = nullptr;
    };
    // knownDeliveryStays: a delivery the GUI already knows does not pop the
    // dialogs.
    StatusScreen(const Header& header, bool knownDeliveryStays);
    // Releases the screen's native view before a delivery pops every dialog.
    virtual void ReleaseNative() = 0;
    // A delivery the GUI knows of has become active and the screen stays.
    virtual void OnKnownDelivery() { }

private:
    void follow(bool attach);
    Header header_;
    bool knownDeliveryStays_;
    bool focused_ = false;
};

// The set-up steps the screens share: name, bounds and look of one view.
namespace ScreenParts {
void Rect(Views::Rectangle& view, const char* name, XRect bounds, XColor color);
void Picture(Views::Image& view, const char* name, XRect bounds, Resources::Bitmap& bitmap);
void Underline(Views::Line& view, const char* name, XPoint from, XPoint to, int32_t width, XColor color);
// A text field bound to no field, not a label.
void Label(Widgets::QVRTextField& view, const char* name, XRect bounds, int32_t alignment, Resources::Font& font,
           XColor color);
// Moves a soft-key label by 5 px right and down (by > 0) or back.
void Shift(Widgets::QVRTextField& label, int32_t by);
}  // namespace ScreenParts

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
    Views::Image PrinterImage;
    Views::Image LeftArrow;
    Views::Image SecurityImage;
    Views::Image RightArrow;
    Widgets::QVRTextField Button4;
    Views::Line Line7;
    Views::Line Line;
    Views::Image WifiImage;
    Views::Image EthernetImage;
    Views::Image BluetoothImage;
    Views::Image TankGaugeImage;
    Views::Image AirSensorImage;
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
    Widgets::QVRTextField* shifted_ = nullptr;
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
    Views::Image PrinterImage;
    Views::Image SecurityImage;
    Core::VerticalList VerticalList;
    Views::Image RightArrow;
    Views::Image LeftArrow;
    Views::Text InfoText;
    Views::Rectangle HeaderRectangle;
    Widgets::QVRTextField Header;
    Widgets::QVRTextField Header1;
    Widgets::QVRTextField Header2;
    Views::Line Line;
    Views::Image WifiImage;
    Views::Image EthernetImage;
    Views::Image BluetoothImage;
    Views::Image TankGaugeImage;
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
    Widgets::QVRTextField* shifted_ = nullptr;
    bool animating_ = false;
};

}  // namespace Application
