// The detailed active-delivery screen's keys and its reaction to the
// delivery's state: the soft keys' pressed look and actions (Full Screen,
// Diagnostics, Stop or Select Tank, Resume, End), the keys' states while the
// delivery flows, stops and ends, and the end of the screen.
#include "fields/access/pseudo_port_service_accessors.h"
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/screen_table.h"
#include "gui/global/lr_global.h"
#include "gui/screens/delivery/active_delivery.h"
#include "gui/screens/delivery/delivery_screen_support.h"
#include "gui/screens/delivery/detailed_pump_and_print_delivery.h"
#include "gui/screens/frame/status_observers.h"
#include "gui/texts/texts.h"

namespace NLRScreens {

namespace AD = Screens::ActiveDelivery;

bool NLRDetailedPumpAndPrintDelivery::onKeyPress(int32_t code)
{
    keys_.Press(code);
    return true;
}

bool NLRDetailedPumpAndPrintDelivery::onKeyRelease(int32_t code)
{
    if (!keys_.Release(code))
        return true;
    switch (code) {
    case AD::kF1: screen_.FullScreenKey(); break;
    case AD::kF2: screen_.DiagnosticsKey(); break;
    case AD::kF3: screen_.StopOrSelectTankKey(); break;
    case AD::kF4: screen_.ResumeKey(); break;
    case AD::kF5: screen_.EndKey(); break;
    default: break;
    }
    return true;
}

void NLRDetailedPumpAndPrintDelivery::DeliveryStopped()
{
    if (!AD::HostRequired())
        AD::SetKeyState(Button4, Line6, AD::KeyState::Available);
    // Stopped, the delivery may be moved to another tank that holds the
    // product, when there is one to choose.
    if (Frame::ServiceIsActivated(TankInventoryService)
        && Screens::DeliveryScreens::global().UpdateDeliveryTanks() >= 2) {
        Button3.OnSetConstant(QVRStringsSelectTank);
        AD::SetKeyState(Button3, Line5, AD::KeyState::Available);
    } else {
        AD::SetKeyState(Button3, Line5, AD::KeyState::Inactive);
    }
    AD::ShowStoppedStatus();
}

void NLRDetailedPumpAndPrintDelivery::DeliveryResumed()
{
    AD::SetKeyState(Button3, Line5, AD::KeyState::Available);
    Button3.OnSetConstant(QVRStringsStopButton);
    if (!AD::HostRequired())
        AD::SetKeyState(Button4, Line6, AD::KeyState::Inactive);
    AD::ShowFlowingStatus();
}

}  // namespace NLRScreens

namespace Screens {

using namespace DeliveryScreens;
using Application::DeviceClass;
namespace AD = ActiveDelivery;

namespace { }  // namespace

// ---- The keys' actions ----

void DetailedPumpAndPrintDelivery::FullScreenKey() { (void)Open(Application::ScreenNo::FullDelivery); }

void DetailedPumpAndPrintDelivery::DiagnosticsKey()
{
    Application::LRGlobal& g = global();
    DeviceClass& d = device();
    XPtr<QVRFields::QVRReturnInfo> key = g.GetQVRFieldValue(QVRF_MaintenanceKey);
    if (key->ReturnCode == 0)
        d.QVRF_MaintenanceKey_EW.OnSetFieldValue(key->FieldValue);
    if (d.QVRF_MaintenanceKey_EW.FieldValue.empty()) {
        d.OnSetKnownActiveDelivery(true);
        (void)Open(Application::ScreenNo::DiagScreen0);
        return;
    }
    // With a maintenance key set, its editor opens the diagnostics itself
    // once the right key is entered.
    d.OnSetDiagFromActiveDelivery(true);
    d.EWF_MaintenanceKeyPassword.OnSetFieldValue(XString());
    (void)g.OpenEditDialog(g.GetRootScreen(), GUIF_MaintenanceKeyPassword, -1, XString());
}

void DetailedPumpAndPrintDelivery::StopOrSelectTankKey()
{
    Application::LRGlobal& g = global();
    if (AD::CaptionReads(NLR.Button3, QVRStringsStopButton)) {
        if (AD::Stop() == 0)
            NLR.DeliveryStopped();
    } else if (AD::CaptionReads(NLR.Button3, QVRStringsSelectTank)) {
        (void)g.OpenEditDialog(g.GetRootScreen(), QVRF_DeliveryTank, -1, XString());
    }
    AD::RestCaptionAt(NLR.Button3, AD::kStopCaptionAfter);
}

void DetailedPumpAndPrintDelivery::ResumeKey()
{
    const AD::ResumeOutcome outcome = AD::Resume();
    if (outcome.keyAsked)
        return;
    if (outcome.rc == 0)
        NLR.DeliveryResumed();
    AD::RestCaptionAt(NLR.Button4, AD::kResumeCaptionAfter);
}

void DetailedPumpAndPrintDelivery::EndKey() { (void)AD::End(); }

// ---- The delivery's state ----

void DetailedPumpAndPrintDelivery::OnDeliveryUpdate(XObject*)
{
    DeviceClass& d = device();
    const uint32_t status = d.DeliveryStatus;
    d.OnSetHoseResetEnabled((status & REG_HOSE_STUFFING) != 0);
    if (status & REG_PAUSED) {
        NLR.DeliveryStopped();
    } else if (status & REG_DELIVERY_ACTIVE) {
        AD::ShowFlowingStatus();
        NLR.DeliveryResumed();
    } else {
        DeliveryEnded();
    }
}

void DetailedPumpAndPrintDelivery::OnPumpAndPrintStatusUpdate(XObject*)
{
    // Resume follows the pause bit as well as the host's say: a flowing
    // delivery is not offered a resume after the screen came back on top.
    AD::SetKeyState(NLR.Button4, NLR.Line6, AD::ResumeState(device().DeliveryStatus));
}

void DetailedPumpAndPrintDelivery::DeliveryEnded() { AD::Ended(*this); }

}  // namespace Screens
