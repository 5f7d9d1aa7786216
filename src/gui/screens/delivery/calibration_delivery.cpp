// The calibration delivery screen: its views, its observers and its end.
// Its soft keys and the key states of a paused and a flowing run are in
// calibration_delivery_keys.cpp.
#include "gui/screens/delivery/calibration_delivery.h"

#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "foundation/log/message_log.h"
#include "gui/bridge/device_class.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"
#include "gui/parts/screen_parts.h"
#include "gui/screens/delivery/active_delivery.h"
#include "gui/screens/delivery/delivery_screen_support.h"
#include "gui/screens/frame/status_observers.h"
#include "gui/texts/texts.h"

namespace {

// Every text on the yellow ground is black, by day and by night.
constexpr XColor kBlack = XColor::Rgb(0x000000);
constexpr XColor kWhite = XColor::Rgb(0xFFFFFF);
constexpr XColor kWhiteGround = XColor::Rgb(0xFFFFFF);

}  // namespace

namespace LRScreens {

namespace Parts = Application::ScreenParts;

LRCalibrationDelivery::LRCalibrationDelivery()
{
    SetName("LR");
    auto text = [&](Widgets::QVRTextField& view, const char* name, XRect bounds, Resources::Font& font) {
        Parts::SetUpLabel(view, name, bounds, font, kBlack, Parts::kCentred);
        AddToOutline(view);
    };
    text(CalibDeliveryTotal, "CalibDeliveryTotal", {1, 49, 798, 369}, QVRResources::FontDelivDataXXL());
    // The widget sizes the digits by the figure's length, as for a
    // full-screen quantity.
    CalibDeliveryTotal.IsDeliveryVol = true;
    CalibDeliveryTotal.IsFullVolume = false;
    CalibDeliveryTotal.OnSetQVRField(QVRF_GrossCalibQty);
    text(Text7, "Text7", {14, 365, 270, 405}, QVRResources::FontM());
    Text7.IsLabel = true;
    Text7.OnSetQVRField(QVRF_FlowRate);
    text(Text8, "Text8", {14, 397, 270, 440}, QVRResources::FontM());
    Text8.OnSetQVRField(QVRF_FlowRate);
    text(Text9, "Text9", {321, 342, 481, 382}, QVRResources::FontM());
    Text9.OnSetQVRField(QVRF_VolumeUOM);
}

LRCalibrationDelivery::~LRCalibrationDelivery() = default;

}  // namespace LRScreens

namespace NLRScreens {

using namespace Screens::DeliveryScreens;
namespace Parts = Application::ScreenParts;

NLRCalibrationDelivery::NLRCalibrationDelivery(Screens::CalibrationDelivery& screen)
    : screen_(screen)
{
    SetName("NLR");
    const XColor fuelling = EwGetVariantOf(QVRResources::ColorRect1Fueling);
    auto rect = [&](Views::Rectangle& view, const char* name, XRect bounds, XColor colour) {
        Parts::Rect(view, name, bounds, colour);
        AddToOutline(view);
    };
    auto text = [&](Widgets::QVRTextField& view, const char* name, XRect bounds, Resources::Font& font) {
        Parts::SetUpLabel(view, name, bounds, font, kBlack, Parts::kCentred);
        AddToOutline(view);
    };
    auto picture = [&](Views::Image& view, const char* name, XRect bounds, Resources::Bitmap& bitmap) {
        Parts::Picture(view, name, bounds, bitmap);
        AddToOutline(view);
    };
    // The captions and underlines are set up first and added in the order
    // they are drawn among the keys' backgrounds.
    Parts::SetUpKey(Button3, "Button3", Line5, "Line5", Parts::Key::F3);
    Parts::SetUpKey(Button4, "Button4", Line6, "Line6", Parts::Key::F4);
    Parts::SetUpKey(Button5, "Button5", Line3, "Line3", Parts::Key::F5);
    keys_.Set(2, Button3);
    keys_.Set(3, Button4);
    keys_.Set(4, Button5);

    rect(Rectangle, "Rectangle", {0, 0, 640, 480}, kWhiteGround);
    rect(Rectangle1, "Rectangle1", {0, 0, 800, 480}, kWhiteGround);
    rect(Rectangle2, "Rectangle2", {0, 0, 800, 480}, fuelling);
    rect(StatusRect, "StatusRect", {121, 5, 686, 40}, fuelling);
    text(StatusText, "StatusText", {114, 5, 679, 40}, QVRResources::FontL());
    StatusText.OnSetConstant(QVRStringsCalibDelivHeading);
    text(Text9, "Text9", {568, 365, 798, 405}, QVRResources::FontM());
    Text9.IsLabel = true;
    Text9.OnSetQVRField(QVRF_Temperature);
    text(Text10, "Text10", {568, 397, 798, 440}, QVRResources::FontM());
    Text10.OnSetUnitOfMeasureField(QVRF_TemperatureUOM);
    Text10.OnSetQVRField(QVRF_Temperature);
    Parts::SetUpKeyBar({Rectangle5, StartButton4, StartButton3, StartButton2, StartButton1, StopButton}, "Rectangle5",
                       "StopButton", Parts::kKeyBarBounds, EwGetVariantOf(QVRResources::ColorStopButton));
    AddToOutline(Rectangle5, StopButton, StartButton4, StartButton3, Button5, StartButton1, StartButton2, Line3);
    text(ProductText, "ProductText", {0, 40, 800, 80}, QVRResources::FontM());
    ProductText.OnSetQVRField(QVRF_ProductName);
    Parts::SetUpLogo(Image, "Image");
    AddToOutline(Image);
    picture(SecurityImage, "SecurityImage", {33, 0, 81, 50}, QVRResources::LockActive());
    AddToOutline(Button3);
    AddToOutline(Line5);
    AddToOutline(Button4);
    AddToOutline(Line6);
    picture(WifiImage, "WifiImage", {716, 0, 766, 50}, QVRResources::WiFiOn());
    picture(EthernetImage, "EthernetImage", {753, 0, 803, 50}, QVRResources::EthernetOn());
    picture(BluetoothImage, "BluetoothImage", {679, 0, 729, 50}, QVRResources::BluetoothOn());
    picture(TankGaugeImage, "TankGaugeImage", {68, 0, 116, 48}, QVRResources::TankLevelSuccess());
    picture(AirSensorImage, "AirSensorImage", {107, 0, 155, 48}, QVRResources::AirDay());

    Button3.OnSetConstant(QVRStringsStopButton);
    Button4.OnSetConstant(QVRStringsResumeButton);
    Button5.OnSetConstant(QVRStringsEndButton);
    Button5.OnSetColor(kWhite);
    Line3.OnSetColor(kWhite);
    Status.SetUp(EwNewSlot(this, &NLRCalibrationDelivery::ErrorStatusUpdate));
}

NLRCalibrationDelivery::~NLRCalibrationDelivery() = default;

void NLRCalibrationDelivery::ErrorStatusUpdate(XObject*) { Status.CycleEnded(); }

}  // namespace NLRScreens

namespace Screens {

using namespace DeliveryScreens;
using Application::DeviceClass;
namespace AD = ActiveDelivery;

namespace {

// The debug line of the run's end, written where the end is seen and where
// the screen closes.
constexpr const char* kLogUnit = "Screens/CalibrationDelivery";
constexpr const char* kEndDetected = "End of Delivery detected from status in EW!";

}  // namespace

CalibrationDelivery::CalibrationDelivery()
    : Frame::Screen(Frame::KeyRouting::LRThenNLR)
{
    Compose(NLR, LR);
    // What the screen observes while it is on top, in the order its slots
    // run at a focus gain. Nothing else is set up: the slots fill the
    // screen in at its first focus.
    Observers.Watch(Application::ScreenParts::DeliveryStatusRef(),
                    EwNewSlot(this, &CalibrationDelivery::OnDeliveryUpdate), true);
    Observers.Watch(Frame::DeliveryStatusTextRef(), EwNewSlot(this, &CalibrationDelivery::OnDeliveryStatusUpdate),
                    true);
    Observers.Watch(Frame::FeatureStatusBitsRef(), EwNewSlot(this, &CalibrationDelivery::OnFeatureLevelUpdate), true);
    Observers.Watch(Frame::WirelessStatusBitsRef(), EwNewSlot(this, &CalibrationDelivery::OnWirelessStatusUpdate),
                    true);
}

CalibrationDelivery::~CalibrationDelivery() = default;

void CalibrationDelivery::ReapplyTexts() { NLR.Status.ReapplyText(); }

void CalibrationDelivery::OnFocusLost()
{
    device().OnSetStatusTextSeen(true);
    Observers.Detach();
}

void CalibrationDelivery::OnDeliveryUpdate(XObject*)
{
    // A slot posted before the end still runs once the screen has closed:
    // the end is seen, logged and flagged once.
    if (ended_)
        return;
    DeviceClass& d = device();
    const uint32_t status = d.DeliveryStatus;
    if (status & REG_PAUSED) {
        NLR.DeliveryStopped();
    } else if (status & REG_DELIVERY_ACTIVE) {
        SetStatusText(d.UpdateStrapTable ? QVRStringsCalibTankActiveStatus : QVRStringsCalibDelivActiveStatus);
        NLR.DeliveryResumed();
    } else {
        (void)message_log_add_debug_printf(kLogUnit, __LINE__, "OnDeliveryUpdate", "%s", kEndDetected);
        // A plain store: the calibration pages read the flag after the run,
        // nothing observes its change.
        d.CalibDelivJustEnded = true;
        DeliveryEnded();
    }
    NLR.SecurityImage.OnSetBitmap((status & REG_CALIBRATION_MODE) != 0 ? &QVRResources::UnLockActive()
                                                                       : &QVRResources::LockActive());
}

void CalibrationDelivery::OnDeliveryStatusUpdate(XObject*)
{
    // The active errors only blink here: no end prompts follow from them.
    NLR.Status.Update();
}

void CalibrationDelivery::OnWirelessStatusUpdate(XObject*)
{
    AD::ShowConnectivity(NLR.EthernetImage, NLR.WifiImage, NLR.BluetoothImage, HomeFields::Columns::None);
}

void CalibrationDelivery::OnFeatureLevelUpdate(XObject*) { AD::ShowTankAndAir(NLR.TankGaugeImage, NLR.AirSensorImage); }

void CalibrationDelivery::DeliveryEnded()
{
    if (ended_)
        return;
    ended_ = true;
    // The water-sensor and smart-pump states belong to ordinary deliveries:
    // a calibration run leaves them as they are.
    global().CloseModalScreen(this);
    (void)message_log_add_debug_printf(kLogUnit, __LINE__, "DeliveryEnded", "%s", kEndDetected);
}

}  // namespace Screens
