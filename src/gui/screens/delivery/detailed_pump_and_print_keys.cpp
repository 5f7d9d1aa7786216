// The ready screen's keys: the soft keys' pressed look and actions, the
// day/night key, F1's caption from the delivery-setup fields, the start key's
// colour, the ticket view of F4, and the road of a delivery start from F5 up
// to the register's answer.
#include <cstring>
#include <vector>

#include "fields/access/field_access.h"
#include "fields/access/pseudo_port_service_accessors.h"
#include "fields/field_numbers.h"
#include "gui/bridge/delivery_natives.h"
#include "gui/bridge/field_text_natives.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/sale_number_natives.h"
#include "gui/dialogs/all_errors_screen.h"
#include "gui/global/qvr_resources.h"
#include "gui/screens/delivery/delivery_screen_support.h"
#include "gui/screens/delivery/detailed_pump_and_print.h"
#include "gui/screens/delivery/ticket_screens.h"
#include "gui/screens/frame/screen_frame.h"
#include "gui/screens/frame/status_observers.h"
#include "gui/texts/texts.h"

namespace NLRScreens {

namespace {

constexpr int32_t kF1 = 26;
constexpr int32_t kF2 = 27;
constexpr int32_t kF3 = 28;
constexpr int32_t kF4 = 29;
constexpr int32_t kF5 = 30;
// The kit's Backspace code: the day/night key of the ready screen.
constexpr int32_t kDayNight = 151;

}  // namespace

Widgets::QVRTextField* NLRDetailedPumpAndPrint::CaptionOf(int32_t code)
{
    switch (code) {
    case kF1: return &Button1;
    case kF2: return &Button2;
    case kF3: return &Button3;
    case kF4: return &ButtonPT4;
    // The start key's caption counts only while the key is lit.
    case kF5:
        return StartButton[4].OnGetColor() != EwGetVariantOf(QVRResources::ColorDefaultButton) ? &Button5 : nullptr;
    default: return nullptr;
    }
}

bool NLRDetailedPumpAndPrint::onKeyPress(int32_t code)
{
    (void)keys_.Press(CaptionOf(code));
    return true;
}

bool NLRDetailedPumpAndPrint::onKeyRelease(int32_t code)
{
    Widgets::QVRTextField* caption = CaptionOf(code);
    if (keys_.Release(caption)) {
        switch (code) {
        case kF1: screen_.SetupDeliveryKey(); break;
        case kF2: screen_.InventoryKey(); break;
        case kF3: screen_.MainMenuKey(); break;
        case kF4: screen_.TicketKey(); break;
        case kF5: screen_.StartKey(); break;
        default: break;
        }
    }
    if (code == kDayNight)
        screen_.DayNightKey();
    return true;
}

}  // namespace NLRScreens

namespace Screens {

using namespace DeliveryScreens;
using Application::DeviceClass;

namespace {

bool caption_reads(const Views::Text& caption, const XStringConstant& text)
{
    return EwCompString(caption.OnGetString(), EwGetVariantOfString(text)) == 0;
}

// The unit an editor of a setup field shows and converts with.
int32_t unit_field_of(int32_t field)
{
    switch (field) {
    case QVRF_GrossQty:
    case QVRF_NetQty:
    case QVRF_GrossPreset:
    case QVRF_NetPreset:
    case QVRF_GrossShift:
    case QVRF_NetShift:
    case QVRF_GrossTotalizer:
    case QVRF_NetTotalizer:
    case 44:
    case 45:
    case 92:
    case 93:
    case QVRF_PreviousGross:
    case QVRF_PreviousNet:
    case 262:
    case 263: return QVRF_VolumeUOM;
    case QVRF_Temperature:
    case QVRF_TemperatureOffset:
    case QVRF_BaseTemperature:
    case QVRF_AverageTemperature: return QVRF_TemperatureUOM;
    default: return -1;
    }
}

// A field the setup may offer: the register's fields and its own pseudo
// fields (not the GUI's).
bool setup_range(int32_t f)
{
    return (f >= 0 && f < QVRF_NumFields)
        || (f >= QVRF_BasePsuedoFields && f < QVRF_BasePsuedoFields + QVRF_NumPsuedoFields);
}

}  // namespace

// ---- F1's caption ----

void DetailedPumpAndPrint::DetermineDeliverySetupState()
{
    Application::LRGlobal& g = global();
    DeviceClass& d = device();
    g.PopulateActiveDelivSetupFieldArray();
    const int32_t count = std::min<int32_t>(d.NumActiveDelivSetupFields, int32_t(d.ActiveDelivSetupFieldArray.size()));
    bool editable = false;
    for (int32_t k = 0; k < count && !editable; ++k) {
        const int32_t f = d.ActiveDelivSetupFieldArray[size_t(k)];
        editable = setup_range(f) && (f != QVRF_ProductNumber || d.NumKFactorProducts > 1) && g.GetQVRField(f)
            && g.IsFieldEditable(f);
    }
    XString caption;
    if (editable && count >= 2) {
        caption = EwGetVariantOfString(QVRStringsSetupDeliveryButton);
    } else if (editable) {
        const QVRFields::QVRField* field = g.GetQVRField(d.ActiveDelivSetupFieldArray[0]);
        const XString& shortLabel = field->ShortFieldLabel;
        caption = !shortLabel.empty() && shortLabel != EwGetVariantOfString(QVRStringsLabelSeparator)
            ? shortLabel
            : field->FieldLabel;
    }
    NLR.Button1.OnSetString(caption);
    NLR.Line[0].OnSetVisible(editable);
}

// ---- The start key's colour ----

void DetailedPumpAndPrint::SetStartKeyColour(bool lit)
{
    NLR.StartButton[4].OnSetColor(
        EwGetVariantOf(lit ? QVRResources::ColorStartButton : QVRResources::ColorDefaultButton));
}

bool DetailedPumpAndPrint::StartKeyLit() const
{
    return NLR.StartButton[4].OnGetColor() == EwGetVariantOf(QVRResources::ColorStartButton);
}

// ---- The soft keys' actions ----

void DetailedPumpAndPrint::SetupDeliveryKey()
{
    Application::LRGlobal& g = global();
    DeviceClass& d = device();
    const XString caption = NLR.Button1.OnGetString();
    if (caption.empty())
        return;
    if (caption_reads(NLR.Button1, QVRStringsSetupDeliveryButton)) {
        // The wizard's product step starts at the current product: nothing is
        // written to the product number here (a product chosen for the
        // wizard would stay current even when the wizard is left).
        (void)Open(Application::ScreenNo::DeliverySetupScreen);
    } else {
        if (d.NumActiveDelivSetupFields < 1)
            return;
        d.SetupPromptsEntered = true;
        d.InitializeSetupPromptsEntered = false;
        const int32_t first = d.ActiveDelivSetupFieldArray[0];
        if (first == QVRF_ProductNumber)
            (void)g.OpenEditDialog(g.GetRootScreen(), GUIF_ProductNumType, -1, XString());
        else
            (void)g.OpenEditDialog(g.GetRootScreen(), first, unit_field_of(first), XString());
    }
    SetStatusText(QVRStringsStatusReady);
}

void DetailedPumpAndPrint::InventoryKey()
{
    Application::LRGlobal& g = global();
    if (caption_reads(NLR.Button2, QVRStringsInventory)) {
        (void)Open(Application::ScreenNo::TankLevelScreen);
        return;
    }
    if (device().NumActiveErrors > 0) {
        XPtr<Application::AllErrorsScreen> errors = EwNewObject<Application::AllErrorsScreen>();
        (void)g.LoadNewScreen(g.GetRootScreen(), errors.get());
        return;
    }
    if (!Frame::ServiceIsActivated(LineFlushingService))
        return;
    (void)g.SetQVRFieldValue(QVRF_FlushingState, EwNewStringInt(2));
    OpenConfirmation(61);
}

void DetailedPumpAndPrint::MainMenuKey()
{
    if (caption_reads(NLR.Button3, QVRStringsMainMenu))
        (void)Open(Application::ScreenNo::MenuScreen);
}

void DetailedPumpAndPrint::StartKey()
{
    Application::LRGlobal& g = global();
    DeviceClass& d = device();
    if (!StartKeyLit() || !caption_reads(NLR.Button5, QVRStringsStartButton))
        return;
    switch (d.LineFlushState) {
    case 4: (void)g.SetQVRFieldValue(QVRF_FlushingState, EwNewStringInt(5)); return;
    case 10:
        d.OnSetLineFlushState(11);
        (void)g.SetQVRFieldValue(QVRF_FlushingState, EwNewStringInt(11));
        EwNotifyRefObservers(Frame::LineFlushStateRef());
        return;
    case 0:
    case 1: break;
    default: return;
    }
    StartDelivery(StartDeliveryErrorSlot());
}

// ---- F4: the ticket view ----

void DetailedPumpAndPrint::TicketKey()
{
    if (!caption_reads(NLR.ButtonPT4, QVRStringsTicketButton))
        return;
    Tickets::OpenViewOnCurrentTicket(EwGetVariantOfString(QVRStringsNoTicketStored), true);
}

// ---- The day/night key ----

void DetailedPumpAndPrint::DayNightKey()
{
    Frame::SwitchDayNight();
    UpdateDayNightMode();
    InvalidateViewState();
}

}  // namespace Screens
