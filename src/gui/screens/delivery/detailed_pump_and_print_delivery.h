// The detailed active-delivery screen (screen 54): what the driver watches
// while product flows. The delivered quantity in large digits (or the split
// display with a second field above it), the status line that shows the
// delivery's state or cycles through the active errors, the product, up to
// twelve home fields in two columns (or tank gauges in their place), the
// status icons and the soft keys F1 Full Screen, F2 Diagnostics, F3 Stop (or
// Select Tank while stopped), F4 Resume and F5 End/Print (or End).
//
// The ready screen opens it when a delivery opens; it closes itself once the
// delivery is over. It exists for one delivery.
#pragma once

#include <array>
#include <cstdint>

#include "gui/kit/kit.h"
#include "gui/screens/delivery/active_delivery.h"
#include "gui/screens/delivery/home_field_layout.h"
#include "gui/screens/delivery/status_line.h"
#include "gui/screens/frame/screen_frame.h"
#include "gui/widgets/field_widgets.h"

namespace Screens {
class DetailedPumpAndPrintDelivery;
}

namespace LRScreens {

// The legally relevant views: the delivery quantity with its unit and the
// corrected-to line, the split display, the legally relevant home fields and
// the tank gauges. Keys pass through it untouched.
class LRDetailedPumpAndPrintDelivery : public Frame::Part {
public:
    LRDetailedPumpAndPrintDelivery();
    ~LRDetailedPumpAndPrintDelivery() override;

    Widgets::QVRTextField DeliveryTotal;
    Widgets::QVRTextField UOMLabel;
    Widgets::QVRTextField VolCorrectLabel;
    // Home slot i's label and value: Label1/Value1 ... Label12/Value12.
    std::array<Widgets::QVRTextField, 12> Label;
    std::array<Widgets::QVRTextField, 12> Value;
    Widgets::TankLevel FirstTankLevel;
    Widgets::TankLevel SecondTankLevel;
    Widgets::QVRTextField UpperField;
    Views::Text UpperUOM;
    Widgets::QVRTextField LowerField;
    Views::Text LowerUOM;
    Widgets::QVRTextField LowerVolCorrectLabel;
};

}  // namespace LRScreens

namespace NLRScreens {

// The views that are not legally relevant (backgrounds, the status line, the
// product, the icons, the other home fields, the soft keys) and the keys.
class NLRDetailedPumpAndPrintDelivery : public Frame::Part {
public:
    explicit NLRDetailedPumpAndPrintDelivery(Screens::DetailedPumpAndPrintDelivery& screen);
    ~NLRDetailedPumpAndPrintDelivery() override;

    // Both always count the key as handled.
    bool onKeyPress(int32_t code) override;
    bool onKeyRelease(int32_t code) override;
    // The keys and the status text of a stopped and of a flowing delivery.
    void DeliveryStopped();
    void DeliveryResumed();
    // The end of a blink cycle of the status line.
    void ErrorStatusUpdate(XObject* sender);
    // The caption a key selects; Resume not while it is reserved to the host.
    Widgets::QVRTextField* CaptionOf(int32_t code) { return keys_.CaptionOf(code); }

    Views::Rectangle Rect1;
    Views::Rectangle Rect4;
    Views::Rectangle Rect2;
    Views::Rectangle Rect3;
    Views::Rectangle StatusRect;
    Views::Text StatusText;
    Views::Text ProductText;
    Views::Image Image;
    Views::Image PrinterImage;
    Views::Image TankGaugeImage;
    Views::Image AirSensorImage;
    Views::Image BluetoothImage;
    Views::Image WifiImage;
    Views::Image EthernetImage;
    std::array<Widgets::QVRTextField, 12> Label;
    std::array<Widgets::QVRTextField, 12> Value;
    Views::Rectangle Rectangle5;
    // The keys' backgrounds, F1 to F4, and F5's.
    Views::Rectangle StartButton4;
    Views::Rectangle StartButton3;
    Views::Rectangle StartButton2;
    Views::Rectangle StartButton1;
    Views::Rectangle StopButton;
    Widgets::QVRTextField Button1;
    Widgets::QVRTextField Button2;
    Widgets::QVRTextField Button3;
    Widgets::QVRTextField Button4;
    Widgets::QVRTextField Button5;
    // The underlines of F1 to F5.
    Views::Line Line2;
    Views::Line Line7;
    Views::Line Line5;
    Views::Line Line6;
    Views::Line Line3;
    Effects::BoolEffect BoolEffect;

    Screens::StatusLine Status{StatusRect, StatusText, BoolEffect, Screens::StatusLine::Ground::Fuelling};

private:
    Screens::DetailedPumpAndPrintDelivery& screen_;
    Screens::ActiveDelivery::KeyRow keys_;
};

}  // namespace NLRScreens

namespace Screens {

class DetailedPumpAndPrintDelivery : public Frame::Screen {
public:
    DetailedPumpAndPrintDelivery();
    ~DetailedPumpAndPrintDelivery() override;
    // After a language change: the status line and the product line again
    // (the captions are text constants, the fields' texts follow their
    // fields).
    void ReapplyTexts() override;

    // Lays out the home fields and the main area (at every focus gain).
    void DrawFields();

    // The observers.
    void OnCompensationUpdate(XObject* sender);
    void OnDeliveryStatusUpdate(XObject* sender);
    void OnDeliveryUpdate(XObject* sender);
    void OnPrinterStatusUpdate(XObject* sender);
    void OnWirelessStatusUpdate(XObject* sender);
    void OnFeatureLevelUpdate(XObject* sender);
    void OnPumpAndPrintStatusUpdate(XObject* sender);
    void OnPowerFailDeliveryPaused(XObject* sender);
    // The delivery is over: the screen closes.
    void DeliveryEnded();

    // The key actions (the NLR part runs them on release).
    void FullScreenKey();
    void DiagnosticsKey();
    void StopOrSelectTankKey();
    void ResumeKey();
    void EndKey();

    NLRScreens::NLRDetailedPumpAndPrintDelivery NLR{*this};
    LRScreens::LRDetailedPumpAndPrintDelivery LR;

    bool firstColumnFilled = false;
    bool secondColumnFilled = false;

protected:
    void OnFocusGained() override;
    void OnFocusLost() override;

private:
    void InitSlot();
    // The quantity, its unit and correction labels, or the split display,
    // by the columns filled (s: the split display's field, 65535 none).
    void LayOutMainArea(int32_t split);
    HomeFields::Columns columns_ = HomeFields::Columns::None;
    bool split_ = false;
};

}  // namespace Screens
