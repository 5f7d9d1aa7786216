// The calibration delivery screen's soft keys: their pressed look, their
// commands, and the key states and status texts of a paused and a flowing
// run.
#include "delivery/field_devices/tank_inventory.h"
#include "gui/bridge/delivery_natives.h"
#include "gui/bridge/device_class.h"
#include "gui/screens/delivery/active_delivery.h"
#include "gui/screens/delivery/calibration_delivery.h"
#include "gui/screens/delivery/delivery_screen_support.h"
#include "gui/screens/frame/status_observers.h"
#include "gui/texts/texts.h"

namespace NLRScreens {

using namespace Screens::DeliveryScreens;
namespace AD = Screens::ActiveDelivery;

bool NLRCalibrationDelivery::onKeyPress(int32_t code)
{
    // F1 and F2 have no caption: their keys do nothing.
    (void)keys_.Press(keys_.CaptionOf(code));
    return true;
}

bool NLRCalibrationDelivery::onKeyRelease(int32_t code)
{
    if (!keys_.Release(keys_.CaptionOf(code)))
        return true;
    switch (code) {
    case AD::kF3: screen_.StopKey(); break;
    case AD::kF4: screen_.ResumeKey(); break;
    case AD::kF5: screen_.EndKey(); break;
    default: break;
    }
    return true;
}

namespace {

// A tank calibration run keeps its own text, paused or flowing.
void show_status(const XStringConstant& text)
{
    SetStatusText(device().UpdateStrapTable ? QVRStringsCalibTankActiveStatus : text);
}

}  // namespace

void NLRCalibrationDelivery::DeliveryStopped()
{
    AD::SetKeyState(Button4, Line6, AD::KeyState::Available);
    AD::SetKeyState(Button3, Line5, AD::KeyState::Inactive);
    show_status(QVRStringsCalibDelivStoppedStatus);
}

void NLRCalibrationDelivery::DeliveryResumed()
{
    AD::SetKeyState(Button3, Line5, AD::KeyState::Available);
    AD::SetKeyState(Button4, Line6, AD::KeyState::Inactive);
    show_status(QVRStringsCalibDelivActiveStatus);
}

}  // namespace NLRScreens

namespace Screens {

using namespace DeliveryScreens;

// An accepted Stop or Resume shows its state at once, before the register's
// next state word confirms it; a refused one leaves the keys as they were.
void CalibrationDelivery::StopKey()
{
    const Application::DeviceClass& d = device();
    const uint8_t rc = EWSendCommand(d.CurrentMeter, d.CurrentCalibration, QVRC_PAUSE_DELIVERY);
    if (rc == 0)
        NLR.DeliveryStopped();
    else
        Frame::ShowCommandError(QVRStringsCalibDeliveryStopError, rc);
}

void CalibrationDelivery::ResumeKey()
{
    const Application::DeviceClass& d = device();
    const uint8_t rc = EWSendCommand(d.CurrentMeter, d.CurrentCalibration, QVRC_START_DELIVERY);
    if (rc == 0)
        NLR.DeliveryResumed();
    else
        Frame::ShowCommandError(QVRStringsCalibDeliveryResumeError, rc);
}

void CalibrationDelivery::EndKey()
{
    Application::DeviceClass& d = device();
    d.UpdateStrapTable = false;
    const uint8_t rc = EWSendCommand(d.CurrentMeter, d.CurrentCalibration, QVRC_END_DELIVERY);
    // The strapping-table learning stops with the end, whether or not the
    // register took the command.
    ::UpdateStrapTable = false;
    if (rc != 0)
        Frame::ShowCommandError(QVRStringsCalibDeliveryEndError, rc);
}

}  // namespace Screens
