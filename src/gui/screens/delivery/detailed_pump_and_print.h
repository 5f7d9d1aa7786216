// The ready (home) screen: the first modal screen on the GUI's root, never
// closed, from which deliveries start. It shows the last (or running)
// delivery's quantity in large digits, the product, the status line, the
// status icons, up to twelve home fields in two columns (or tank gauges in
// their place) and the soft keys F1 Setup Delivery, F2 Inventory (or error
// help, or line clear), F3 Main Menu, F4 Ticket and F5 Start. It also reacts
// to the register: it opens the main menu when calibration mode starts and
// the two delivery screens when a delivery opens, whoever opened it.
#pragma once

#include <array>
#include <cstdint>

#include "gui/bridge/screen_table.h"
#include "gui/kit/kit.h"
#include "gui/screens/delivery/home_field_layout.h"
#include "gui/screens/delivery/status_line.h"
#include "gui/screens/frame/screen_frame.h"
#include "gui/widgets/field_widgets.h"

namespace Screens {
class DetailedPumpAndPrint;
}

namespace LRScreens {

// The legally relevant views: the delivery quantity, its unit and the
// corrected-to line, the split display, the legally relevant home fields and
// the tank gauges. Keys pass through it untouched.
class LRDetailedPumpAndPrint : public Frame::Part {
public:
    LRDetailedPumpAndPrint();
    ~LRDetailedPumpAndPrint() override;

    Widgets::QVRTextField DeliveryTotal;
    Widgets::QVRTextField UOMLabel;
    Widgets::QVRTextField VolCorrectLabel;
    Widgets::QVRTextField UpperField;
    Views::Text UpperUOM;
    Widgets::QVRTextField LowerField;
    Views::Text LowerUOM;
    Widgets::QVRTextField LowerVolCorrectLabel;
    // Home slot i's label and value: Label1/Value1 ... Label12/Value12.
    std::array<Widgets::QVRTextField, 12> Label;
    std::array<Widgets::QVRTextField, 12> Value;
    Widgets::TankLevel FirstTankLevel;
    Widgets::TankLevel SecondTankLevel;
};

}  // namespace LRScreens

namespace NLRScreens {

// The views that are not legally relevant (backgrounds, the soft keys, the
// status line and icons, the product, the other home fields) and the keys.
class NLRDetailedPumpAndPrint : public Frame::Part {
public:
    explicit NLRDetailedPumpAndPrint(Screens::DetailedPumpAndPrint& screen);
    ~NLRDetailedPumpAndPrint() override;

    bool onKeyPress(int32_t code) override;
    bool onKeyRelease(int32_t code) override;
    // The end of a blink cycle of the status line.
    void ErrorStatusUpdate(XObject* sender);
    // The caption a key selects: F1-F5, F5 only while the start key is lit.
    Widgets::QVRTextField* CaptionOf(int32_t code);

    Views::Rectangle Rect1;
    Views::Rectangle Rect2;
    Views::Rectangle Rect3;
    Views::Rectangle Rectangle5;
    std::array<Views::Rectangle, 5> StartButton;
    Widgets::QVRTextField Button1;
    Widgets::QVRTextField Button2;
    Widgets::QVRTextField Button3;
    Widgets::QVRTextField ButtonPT4;
    Widgets::QVRTextField Button5;
    std::array<Views::Line, 5> Line;
    Views::Rectangle StatusRect;
    Views::Text StatusText;
    Effects::BoolEffect BoolEffect;
    Widgets::QVRTextField ProductText;
    Views::Image Image;
    Views::Image PrinterImage;
    Views::Image TankGaugeImage;
    Views::Image WifiImage;
    Views::Image EthernetImage;
    Views::Image BluetoothImage;
    std::array<Widgets::QVRTextField, 12> Label;
    std::array<Widgets::QVRTextField, 12> Value;

    Screens::StatusLine Status{StatusRect, StatusText, BoolEffect};

private:
    Screens::DetailedPumpAndPrint& screen_;
    Frame::SoftKeys keys_;
};

}  // namespace NLRScreens

namespace Screens {

class DetailedPumpAndPrint : public Frame::Screen, public Application::HomeScreen {
public:
    DetailedPumpAndPrint();
    ~DetailedPumpAndPrint() override;

    // Applies the day or night colours of the kit's current styles.
    void UpdateDayNightMode() override;
    // The one-shot observer of the device's start result.
    void OnStartDeliveryError(XObject* sender);
    XSlot StartDeliveryErrorSlot() override { return EwNewSlot(this, &DetailedPumpAndPrint::OnStartDeliveryError); }

    // Lays out the home fields and the main area (at every focus gain).
    void DrawFields();
    // Rebuilds the list of setup fields and sets F1's caption.
    void DetermineDeliverySetupState();
    // Re-applies the texts after a language change.
    void ReapplyTexts() override;

    // The observers.
    void OnCompensationUpdate(XObject* sender);
    void OnDeliveryStatusUpdate(XObject* sender);
    void OnPrinterStatusUpdate(XObject* sender);
    void OnDeliveryUpdate(XObject* sender);
    void OnPumpAndPrintStatusUpdate(XObject* sender);
    void OnProductUpdate(XObject* sender);
    void OnWirelessStatusUpdate(XObject* sender);
    void OnFeatureLevelUpdate(XObject* sender);
    void OnLineFlushUpdate(XObject* sender);

    // The key actions (the NLR part runs them on release).
    void SetupDeliveryKey();
    void InventoryKey();
    void MainMenuKey();
    void TicketKey();
    void StartKey();
    void DayNightKey();

    NLRScreens::NLRDetailedPumpAndPrint NLR{*this};
    LRScreens::LRDetailedPumpAndPrint LR;

    // The screens it opened since its last focus gain.
    XWeak<Core::Group> MenuScreen;
    XWeak<Core::Group> DeliveryScreen;
    XWeak<Core::Group> FullDeliveryScreen;
    bool firstColumnFilled = false;
    bool secondColumnFilled = false;

protected:
    void OnFocusGained() override;
    void OnFocusLost() override;

private:
    // The texts of the captions and the status line.
    void ApplyTexts();
    // The main area by the columns filled: status line, product, the
    // quantity or the split display (65535: none).
    void LayOutMainArea(int32_t split);
    void SetStartKeyColour(bool lit);
    bool StartKeyLit() const;
    HomeFields::Columns columns_ = HomeFields::Columns::None;
    bool split_ = false;
};

// Registers the delivery screens in the screen table; once at start-up.
void RegisterDeliveryScreens();

}  // namespace Screens
