// The large-digit delivery screen: the running delivery's quantity in the
// largest digits the display holds (or, with a split display configured, a
// second value above a smaller quantity), the product, the status line and
// icons, and the soft keys F1 Show details, F2 Preset, F3 Stop or Hose
// reset, F4 Resume and F5 End/Print. It lives only while a delivery is open:
// it closes itself when the delivery ends, and F1 uncovers the detailed
// delivery screen beneath it.
//
// The delivery commands, the key states and the smart-pump shutdown state
// are those of the detailed screen (active_delivery.h); this screen only
// changes the delivery through them, and follows the delivery's state
// through the device's DeliveryStatus.
//
// GUI thread only.
#pragma once

#include <cstdint>

#include "gui/kit/kit.h"
#include "gui/screens/delivery/active_delivery.h"
#include "gui/screens/delivery/status_line.h"
#include "gui/screens/frame/screen_frame.h"
#include "gui/widgets/field_widgets.h"

namespace Screens {
class FullDelivery;
}

namespace LRScreens {

// The legally relevant views: the quantity with its unit and the
// corrected-to text, and the split display's two values with their units.
// Keys pass through it untouched.
class LRFullDelivery : public Frame::Part {
public:
    LRFullDelivery();
    ~LRFullDelivery() override;

    Widgets::QVRTextField DeliveryTotal;
    Widgets::QVRTextField VolCorrectLabel;
    Widgets::QVRTextField UOMLabel;
    Views::Text LowerUOM;
    Widgets::QVRTextField LowerField;
    Widgets::QVRTextField UpperField;
    Views::Text UpperUOM;
};

}  // namespace LRScreens

namespace NLRScreens {

// The views that are not legally relevant (the fuelling background, the soft
// keys, the status line, the product, the icons) and the soft keys' logic.
class NLRFullDelivery : public Frame::Part {
public:
    explicit NLRFullDelivery(Screens::FullDelivery& screen);
    ~NLRFullDelivery() override;

    bool onKeyPress(int32_t code) override;
    bool onKeyRelease(int32_t code) override;
    // The key states and the status text of a paused and of a flowing
    // delivery.
    void DeliveryStopped();
    void DeliveryResumed();
    // The end of a blink cycle of the status line.
    void ErrorStatusUpdate(XObject* sender);
    // The caption of F1-F5; null for any other key.
    Widgets::QVRTextField* CaptionOf(int32_t code) { return keys_.CaptionOf(code); }

    Views::Rectangle Rectangle2;
    Views::Rectangle Rectangle5;
    Views::Rectangle StopButton;
    Views::Rectangle StartButton4;
    Widgets::QVRTextField Button1;
    Views::Rectangle StartButton3;
    Widgets::QVRTextField Button5;
    Views::Rectangle StartButton1;
    Views::Rectangle StartButton2;
    Views::Line Line2;
    Views::Line Line3;
    Widgets::QVRTextField Button3;
    Views::Line Line5;
    Widgets::QVRTextField Button4;
    Views::Rectangle StatusRect;
    Views::Line Line6;
    Widgets::QVRTextField StatusText;
    Views::Text ProductText;
    Widgets::QVRTextField Button2;
    Views::Line Line7;
    Views::Image Image;
    Effects::BoolEffect BoolEffect;
    Views::Image PrinterImage;
    Views::Image WifiImage;
    Views::Image EthernetImage;
    Views::Image BluetoothImage;
    Views::Image TankGaugeImage;
    Views::Image AirSensorImage;

    // The status line; it keeps the index of the active error shown next.
    Screens::StatusLine Status{StatusRect, StatusText, BoolEffect, Screens::StatusLine::Ground::Fuelling};

private:
    Screens::FullDelivery& screen_;
    Screens::ActiveDelivery::KeyRow keys_;
};

}  // namespace NLRScreens

namespace Screens {

class FullDelivery : public Frame::Screen {
public:
    FullDelivery();
    ~FullDelivery() override;
    // After a language change: the status line and the product line again
    // (the captions are text constants, the fields' texts follow their
    // fields).
    void ReapplyTexts() override;

    // The one-time set-up after construction: Resume grey, the product line,
    // the fuelling colours, the power-fail observer.
    void InitSlot(XObject* sender);
    // The single figure, or the split display when one is configured.
    void DrawFields();

    // The observers.
    void OnDeliveryUpdate(XObject* sender);
    void OnDeliveryStatusUpdate(XObject* sender);
    void OnPrinterStatusUpdate(XObject* sender);
    void OnCompensationUpdate(XObject* sender);
    void OnHoseReset(XObject* sender);
    void OnWirelessStatusUpdate(XObject* sender);
    void OnFeatureLevelUpdate(XObject* sender);
    void OnPumpAndPrintStatusUpdate(XObject* sender);
    void OnPowerFailDeliveryPaused(XObject* sender);
    // The delivery is over: the screen closes (once).
    void DeliveryEnded();

    // The key actions (the NLR part runs them on release of a usable key).
    void ShowDetailsKey();
    void PresetKey();
    void StopKey();
    void ResumeKey();
    void EndKey();

    NLRScreens::NLRFullDelivery NLR{*this};
    LRScreens::LRFullDelivery LR;

protected:
    void OnFocusGained() override;
    void OnFocusLost() override;

private:
    bool split_ = false;
    bool ended_ = false;
};

}  // namespace Screens
