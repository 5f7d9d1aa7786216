// The calibration delivery screen: shown while a delivery runs with the
// seal open (calibration mode), or while a tank calibration run learns a
// tank's strapping table. It shows the calibration quantity in large digits
// with its unit, the flow rate, the temperature, the product, the status
// line, the seal's lock state and the status icons, and offers F3 Stop, F4
// Resume and F5 End.
//
// It is not opened by the start itself: the screen on top when a
// calibration run starts pushes it (screen 37). It closes itself when the
// register reports the run over; no key leaves it otherwise.
//
// GUI thread only.
#pragma once

#include <cstdint>

#include "gui/kit/kit.h"
#include "gui/screens/delivery/status_line.h"
#include "gui/screens/frame/screen_frame.h"
#include "gui/widgets/field_widgets.h"

namespace Screens {
class CalibrationDelivery;
}

namespace LRScreens {

// The legally relevant views: the calibration quantity, its unit and the
// flow rate. Keys pass through it untouched.
class LRCalibrationDelivery : public Frame::Part {
public:
    LRCalibrationDelivery();
    ~LRCalibrationDelivery() override;

    Widgets::QVRTextField CalibDeliveryTotal;
    Widgets::QVRTextField Text7;
    Widgets::QVRTextField Text8;
    Widgets::QVRTextField Text9;
};

}  // namespace LRScreens

namespace NLRScreens {

// The views that are not legally relevant (the fuelling background, the
// status line, the temperature, the product, the icons, the soft keys) and
// the soft keys' logic.
class NLRCalibrationDelivery : public Frame::Part {
public:
    explicit NLRCalibrationDelivery(Screens::CalibrationDelivery& screen);
    ~NLRCalibrationDelivery() override;

    bool onKeyPress(int32_t code) override;
    bool onKeyRelease(int32_t code) override;
    // The key states and the status text of a paused and of a flowing run.
    void DeliveryStopped();
    void DeliveryResumed();
    // The end of a blink cycle of the status line.
    void ErrorStatusUpdate(XObject* sender);

    Views::Rectangle Rectangle;
    Views::Rectangle Rectangle1;
    Views::Rectangle Rectangle2;
    Views::Rectangle StatusRect;
    Widgets::QVRTextField StatusText;
    Widgets::QVRTextField Text9;
    Widgets::QVRTextField Text10;
    Views::Rectangle Rectangle5;
    Views::Rectangle StopButton;
    Views::Rectangle StartButton4;
    Views::Rectangle StartButton3;
    Widgets::QVRTextField Button5;
    Views::Rectangle StartButton1;
    Views::Rectangle StartButton2;
    Views::Line Line3;
    Widgets::QVRTextField ProductText;
    Views::Image Image;
    Effects::BoolEffect BoolEffect;
    Views::Image SecurityImage;
    Widgets::QVRTextField Button3;
    Views::Line Line5;
    Widgets::QVRTextField Button4;
    Views::Line Line6;
    Views::Image WifiImage;
    Views::Image EthernetImage;
    Views::Image BluetoothImage;
    Views::Image TankGaugeImage;
    Views::Image AirSensorImage;

    // The status line; it keeps the index of the active error shown next.
    Screens::StatusLine Status{StatusRect, StatusText, BoolEffect, Screens::StatusLine::Ground::Fuelling};

private:
    Screens::CalibrationDelivery& screen_;
    Frame::SoftKeys keys_;
};

}  // namespace NLRScreens

namespace Screens {

class CalibrationDelivery : public Frame::Screen {
public:
    CalibrationDelivery();
    ~CalibrationDelivery() override;
    // After a language change: the status line again (the captions are
    // text constants, the fields' texts follow their fields).
    void ReapplyTexts() override;

    // The observers.
    void OnDeliveryUpdate(XObject* sender);
    void OnDeliveryStatusUpdate(XObject* sender);
    void OnWirelessStatusUpdate(XObject* sender);
    void OnFeatureLevelUpdate(XObject* sender);
    // The run is over: the screen closes (once).
    void DeliveryEnded();

    // The key actions (the NLR part runs them on release of a usable key).
    void StopKey();
    void ResumeKey();
    void EndKey();

    NLRScreens::NLRCalibrationDelivery NLR{*this};
    LRScreens::LRCalibrationDelivery LR;

protected:
    void OnFocusLost() override;

private:
    bool ended_ = false;
};

}  // namespace Screens
