// The large-digit delivery screen: its views, its set-up, its focus, the
// single or split layout and the observers. Its soft keys and the key
// states of a paused and a flowing delivery are in full_delivery_keys.cpp.
#include "gui/screens/delivery/full_delivery.h"

#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"
#include "gui/parts/screen_parts.h"
#include "gui/screens/delivery/active_delivery.h"
#include "gui/screens/delivery/delivery_screen_support.h"
#include "gui/screens/delivery/home_field_layout.h"
#include "gui/screens/frame/status_observers.h"
#include "gui/texts/texts.h"

namespace LRScreens {

using namespace Screens::DeliveryScreens;
namespace Parts = Application::ScreenParts;

// Shows one running delivery as a single large quantity, or as two stacked fields when a split
// field is set up, with the status, icons and soft keys around it. One part holds the quantity
// views, the other holds the rest, and the screen joins them and registers its observers. Gaining
// focus lays out the fields and attaches the observers, whose slots bring the views up to date;
// losing focus detaches them. The delivery status word then steers the keys: paused, flowing or
// over, and the last closes the screen once.
LRFullDelivery::LRFullDelivery()
{
    SetName("LR");
    const XColor black = EwGetVariantOf(QVRResources::ColorMainText);
    auto value = [&](Widgets::QVRTextField& view, const char* name, XRect bounds, Resources::Font& font) {
        Parts::SetUpLabel(view, name, bounds, font, black, Parts::kCentred);
        AddToOutline(view);
    };
    // Units start hidden because they belong to the split display; DrawFields shows them together
    // with the two split fields.
    auto unit = [&](Views::Text& view, const char* name, XRect bounds) {
        Parts::SetUpText(view, name, bounds, QVRResources::FontM(), black, Parts::kCentred, false);
        view.OnSetVisible(false);
        AddToOutline(view);
    };
    value(DeliveryTotal, "DeliveryTotal", {3, 49, 797, 369}, QVRResources::FontDelivDataXXL());
    DeliveryTotal.IsDeliveryVol = true;
    DeliveryTotal.IsFullVolume = true;
    // Net is only the starting choice. OnCompensationUpdate puts this view and LowerField on the
    // net or the gross quantity.
    DeliveryTotal.OnSetQVRField(QVRF_NetQty);
    value(VolCorrectLabel, "VolCorrectLabel", {210, 400, 606, 439}, QVRResources::FontM());
    value(UOMLabel, "UOMLabel", {210, 364, 606, 403}, QVRResources::FontM());
    UOMLabel.IsScreenField = true;
    UOMLabel.OnSetQVRField(QVRF_VolumeUOM);
    unit(LowerUOM, "LowerUOM", {210, 370, 606, 412});
    value(LowerField, "LowerField", {1, 240, 798, 380}, QVRResources::FontDelivDataXXL());
    LowerField.IsSplitScreenField = true;
    LowerField.OnSetQVRField(QVRF_NetQty);
    LowerField.OnSetVisible(false);
    value(UpperField, "UpperField", {1, 87, 798, 220}, QVRResources::FontDelivDataM());
    UpperField.IsSplitScreenField = true;
    // A placeholder as well: DrawFields replaces it with the split field before the view is first
    // shown.
    UpperField.OnSetQVRField(QVRF_NetQty);
    UpperField.OnSetVisible(false);
    unit(UpperUOM, "UpperUOM", {210, 210, 606, 252});
}

LRFullDelivery::~LRFullDelivery() = default;

}  // namespace LRScreens

namespace NLRScreens {

using namespace Screens::DeliveryScreens;
namespace Parts = Application::ScreenParts;

NLRFullDelivery::NLRFullDelivery(Screens::FullDelivery& screen)
    : screen_(screen)
{
    SetName("NLR");
    const XColor fuelling = global().GetFuelingScreenColor();
    const XColor black = EwGetVariantOf(QVRResources::ColorMainText);
    auto rect = [&](Views::Rectangle& view, const char* name, XRect bounds, XColor colour) {
        Parts::Rect(view, name, bounds, colour);
        AddToOutline(view);
    };
    auto key = [&](Widgets::QVRTextField& caption, const char* name, Views::Line& line, const char* lineName,
                   int32_t index) {
        Parts::SetUpKey(caption, name, line, lineName, Parts::Key(index));
        keys_.Set(index, caption);
    };
    // The captions and underlines are set up first and added in the order
    // they are drawn among the keys' backgrounds.
    key(Button1, "Button1", Line2, "Line2", 0);
    key(Button2, "Button2", Line7, "Line7", 1);
    key(Button3, "Button3", Line5, "Line5", 2);
    key(Button4, "Button4", Line6, "Line6", 3);
    key(Button5, "Button5", Line3, "Line3", 4);

    // The background covers the whole 800 by 480 screen and has to be added first, since views
    // added later are drawn over it.
    rect(Rectangle2, "Rectangle2", {0, 0, 800, 480}, fuelling);
    Parts::SetUpKeyBar({Rectangle5, StartButton4, StartButton3, StartButton2, StartButton1, StopButton}, "Rectangle5",
                       "StopButton", Parts::kKeyBarBounds, EwGetVariantOf(QVRResources::ColorStopButton));
    AddToOutline(Rectangle5, StopButton, StartButton4, Button1, StartButton3, Button5, StartButton1, StartButton2);
    AddToOutline(Line2);
    AddToOutline(Line3);
    AddToOutline(Button3);
    AddToOutline(Line5);
    AddToOutline(Button4);
    // There are no home fields here, so the status and product lines take the bounds of the layout
    // without columns.
    const Screens::HomeFields::MainArea area = Screens::HomeFields::MainAreaOf(Screens::HomeFields::Columns::None);
    rect(StatusRect, "StatusRect", area.status, fuelling);
    AddToOutline(Line6);
    Parts::SetUpLabel(StatusText, "StatusText", area.status, QVRResources::FontL(), black, Parts::kCentred);
    StatusText.OnSetConstant(QVRStringsActiveStatusText);
    AddToOutline(StatusText);
    Parts::SetUpText(ProductText, "ProductText", area.product, QVRResources::FontM(), black, Parts::kCentred, false);
    AddToOutline(ProductText);
    AddToOutline(Button2);
    AddToOutline(Line7);
    Parts::SetUpLogo(Image, "Image");
    AddToOutline(Image);
    Parts::Picture(PrinterImage, "PrinterImage", {40, 0, 89, 50}, QVRResources::PrinterOK());
    Parts::Picture(WifiImage, "WifiImage", {716, 0, 766, 50}, QVRResources::WiFiOn());
    Parts::Picture(EthernetImage, "EthernetImage", {753, 0, 803, 50}, QVRResources::EthernetOn());
    Parts::Picture(BluetoothImage, "BluetoothImage", {679, 0, 729, 50}, QVRResources::BluetoothOn());
    Parts::Picture(TankGaugeImage, "TankGaugeImage", {81, 0, 129, 48}, QVRResources::TankLevelSuccess());
    Parts::Picture(AirSensorImage, "AirSensorImage", {119, 0, 167, 48}, QVRResources::AirDay());
    // The icons show once their observers have looked at the device.
    for (Views::Image* icon :
         {&PrinterImage, &WifiImage, &EthernetImage, &BluetoothImage, &TankGaugeImage, &AirSensorImage}) {
        icon->OnSetVisible(false);
        AddToOutline(*icon);
    }

    // These are starting captions. OnHoseReset changes F3's between Stop and the hose reset, and
    // OnPrinterStatusUpdate turns F5's into End when no print is offered.
    Button1.OnSetConstant(QVRStringsShowDetailsButton);
    Button2.OnSetConstant(QVRStringsPresetValueButton);
    Button3.OnSetConstant(QVRStringsStopButton);
    Button4.OnSetConstant(QVRStringsResumeButton);
    Button5.OnSetConstant(QVRStringsEndPrintButton);
    Button5.OnSetColor(EwGetVariantOf(QVRResources::ColorMainMenuText));
    Line3.OnSetColor(EwGetVariantOf(QVRResources::ColorMainMenuText));
    Status.SetUp(EwNewSlot(this, &NLRFullDelivery::ErrorStatusUpdate));
}

NLRFullDelivery::~NLRFullDelivery() = default;

// The status line is given this slot in SetUp and gets each end of a blink cycle handed straight
// back.
void NLRFullDelivery::ErrorStatusUpdate(XObject*) { Status.CycleEnded(); }

}  // namespace NLRScreens

namespace Screens {

using namespace DeliveryScreens;
using Application::DeviceClass;
using Application::LRGlobal;
namespace AD = ActiveDelivery;

namespace {

// Yes of a Yes/No field.
constexpr int32_t kYes = 0;

QVRFields::QVRField* field_object(int32_t fieldNum) { return global().GetQVRField(fieldNum); }

// The active flag sits on the shared field object, not on a view, so a change here reaches beyond
// this screen. A field number without an object is passed over.
void set_active(int32_t fieldNum, bool active)
{
    if (QVRFields::QVRField* field = field_object(fieldNum))
        field->OnSetIsActive(active);
}

}  // namespace

FullDelivery::FullDelivery()
    : Frame::Screen(Frame::KeyRouting::LRThenNLR)
{
    // The parts are joined before anything else because InitSlot, run at the end of this
    // constructor, already writes to their views. The observers are only registered here;
    // OnFocusGained attaches them.
    Compose(NLR, LR);
    // What the screen observes while it is on top, in the order its slots
    // run at a focus gain.
    Observers.Watch(Application::ScreenParts::DeliveryStatusRef(), EwNewSlot(this, &FullDelivery::OnDeliveryUpdate),
                    true);
    Observers.Watch(Frame::DeliveryStatusTextRef(), EwNewSlot(this, &FullDelivery::OnDeliveryStatusUpdate), true);
    Observers.Watch(Frame::PrinterStatusRef(), EwNewSlot(this, &FullDelivery::OnPrinterStatusUpdate), true);
    Observers.WatchField(QVRF_CompensationType, EwNewSlot(this, &FullDelivery::OnCompensationUpdate), true);
    // OnDeliveryUpdate writes the flag behind this reference, so OnHoseReset has two triggers: a
    // change of the flag and the signal posted there. It must therefore stand being run twice for
    // one update.
    Observers.Watch(AD::HoseResetEnabledRef(), EwNewSlot(this, &FullDelivery::OnHoseReset), true);
    Observers.Watch(Frame::WirelessStatusBitsRef(), EwNewSlot(this, &FullDelivery::OnWirelessStatusUpdate), true);
    Observers.Watch(Frame::FeatureStatusBitsRef(), EwNewSlot(this, &FullDelivery::OnFeatureLevelUpdate), true);
    Observers.WatchField(QVRF_AffectOfQVRHost, EwNewSlot(this, &FullDelivery::OnPumpAndPrintStatusUpdate), true);
    // Signalled at once, not posted: the screen is complete when it is
    // pushed.
    InitSlot(this);
}

FullDelivery::~FullDelivery() = default;

// The product line is a composed string, not a text constant, so it does not follow a language
// change until it is built again.
void FullDelivery::ReapplyTexts()
{
    NLR.Status.ReapplyText();
    NLR.ProductText.OnSetString(AD::ProductLine());
}

void FullDelivery::InitSlot(XObject*)
{
    set_active(QVRF_AffectOfQVRHost, true);
    // Resume stays dark until a status update has told whether the delivery is paused.
    AD::SetKeyState(NLR.Button4, NLR.Line6, AD::KeyState::Inactive);
    NLR.ProductText.OnSetString(AD::ProductLine());
    const XColor fuelling = global().GetFuelingScreenColor();
    NLR.Rectangle2.OnSetColor(fuelling);
    NLR.StatusRect.OnSetColor(fuelling);
    if (AD::WhiteTexts()) {
        const XColor white = EwGetVariantOf(QVRResources::ColorMainMenuText);
        for (Views::Text* t : std::initializer_list<Views::Text*>{&LR.DeliveryTotal, &LR.UOMLabel, &LR.VolCorrectLabel,
                                                                  &NLR.StatusText, &NLR.ProductText})
            t->OnSetColor(white);
    }
    // Kept for the screen's whole life: a power failure that pauses the
    // delivery is shown even while the screen is covered.
    const XSlot powerFail = EwNewSlot(this, &FullDelivery::OnPowerFailDeliveryPaused);
    // Detaching first keeps the slot attached once even if this set-up runs again. It is kept out
    // of Observers on purpose, as OnFocusLost detaches everything in there.
    EwDetachRefObserver(powerFail, AD::PowerFailDeliveryPausedRef());
    EwAttachRefObserver(powerFail, AD::PowerFailDeliveryPausedRef());
}

void FullDelivery::OnFocusGained()
{
    // The layout goes first, so that UpperField already carries its split field when the own
    // fields are activated and the observers attached.
    DrawFields();
    ActivateOwnFields();
    AD::WatchHostRequirement();
    Observers.Attach();
    int32_t gross = -1;
    int32_t net = -1;
    int32_t mass = -1;
    // The preset key is hidden only when all three settings were read and none is Yes. With 1, 1
    // and 1 it disappears; with mass 1 and net 0 the chain stops at net and it stays. A failed
    // read also ends the chain, so the key stays visible when a setting is unknown.
    const bool noPreset = ReadNumber(QVRF_WeightPresetsAllowed, mass) && mass != kYes
        && ReadNumber(QVRF_NetPresetsAllowed, net) && net != kYes && ReadNumber(QVRF_GrossPresetsAllowed, gross)
        && gross != kYes;
    NLR.Button2.OnSetVisible(!noPreset);
    NLR.Line7.OnSetVisible(!noPreset);
    // The maintenance key was accepted after a smart-pump shutdown: the
    // resume it allows is carried out now, as if Resume were pressed.
    if (AD::ResumeAuthorised()) {
        AD::MarkResumedAfterShutdown();
        (void)NLR.onKeyPress(AD::kF4);
        (void)NLR.onKeyRelease(AD::kF4);
    }
}

void FullDelivery::OnFocusLost()
{
    // The flag is kept on the device, so it outlives this screen.
    device().OnSetStatusTextSeen(true);
    Observers.Detach();
}

// ---- The layout ----

void FullDelivery::DrawFields()
{
    const int32_t split = ReadSplitField();
    // Without a split field, the single display set up by the constructor stands as it is.
    if (split == kNoSplit)
        return;
    // The change is one way: no path here shows DeliveryTotal again, so a split screen stays
    // split.
    split_ = true;
    // The single views must go because they share space with the split ones: DeliveryTotal spans
    // 49 to 369 and LowerField 240 to 380, UOMLabel 364 to 403 and LowerUOM 370 to 412.
    LR.DeliveryTotal.OnSetVisible(false);
    LR.UOMLabel.OnSetVisible(false);
    for (Core::View* v : std::initializer_list<Core::View*>{&LR.LowerField, &LR.UpperField, &LR.LowerUOM, &LR.UpperUOM})
        v->OnSetVisible(true);
    for (Widgets::QVRTextField* w : {&LR.UpperField, &LR.LowerField}) {
        w->IsFullVolume = true;
        w->IsMediumVolume = false;
    }
    LR.UpperField.OnSetQVRField(split);
    // Both fields are refreshed by hand so that they show a value at once instead of waiting for
    // the next change. LowerField needs it too, although its field number is not touched here.
    LR.UpperField.onUpdateField(nullptr);
    LR.LowerField.onUpdateField(nullptr);
    XString unit;
    // A unit is written only when the lookup succeeds; otherwise the label keeps the text it had.
    if (SplitUpperUnit(split, unit))
        LR.UpperUOM.OnSetString(unit);
    if (SplitLowerUnit(unit))
        LR.LowerUOM.OnSetString(unit);
}

// ---- Observers ----

void FullDelivery::OnDeliveryUpdate(XObject*)
{
    // An update can still arrive after the screen was covered or the delivery ended; acting on it
    // would change keys or close the screen again.
    if (!IsFocused() || ended_)
        return;
    DeviceClass& d = device();
    const uint32_t status = d.DeliveryStatus;
    // The pause bit is tested first, so a word with both the paused and the active bit set counts
    // as paused. Only when neither is set is the delivery over.
    if (status & REG_PAUSED) {
        NLR.DeliveryStopped();
        // Presets can be reached only while the delivery is paused; the flowing branch takes the
        // key away again.
        AD::SetKeyState(NLR.Button2, NLR.Line7, AD::KeyState::Available);
    } else if (status & REG_DELIVERY_ACTIVE) {
        AD::ShowFlowingStatus();
        NLR.DeliveryResumed();
        AD::SetKeyState(NLR.Button2, NLR.Line7, AD::KeyState::Inactive);
    } else {
        DeliveryEnded();
        return;
    }
    d.OnSetHoseResetEnabled((status & REG_HOSE_STUFFING) != 0);
    // Posted rather than called, so it runs after this update and has the last word on F3, which
    // DeliveryStopped may just have set.
    EwPostSignal(EwNewSlot(this, &FullDelivery::OnHoseReset), this);
}

void FullDelivery::OnHoseReset(XObject*)
{
    const DeviceClass& d = device();
    // While product flows F3 belongs to DeliveryResumed, so it is left alone.
    if ((d.DeliveryStatus & REG_PAUSED) == 0)
        return;
    int32_t option = -1;
    // All three must hold: the flag is set, the option was read, and it is Yes. With the flag set
    // and option 0 F3 offers the reset; with option 1, or a failed read, it shows Stop but
    // inactive.
    const bool offered = d.HoseResetEnabled && ReadNumber(QVRF_HoseResetOption, option) && option == kYes;
    NLR.Button3.OnSetConstant(offered ? QVRStringsHoseResetButton : QVRStringsStopButton);
    AD::SetKeyState(NLR.Button3, NLR.Line5, offered ? AD::KeyState::Available : AD::KeyState::Inactive);
}

void FullDelivery::OnPumpAndPrintStatusUpdate(XObject*)
{
    // Resume follows the pause bit here too: posted after the delivery's
    // own update at every focus gain, this slot must not light Resume while
    // the delivery flows.
    AD::SetKeyState(NLR.Button4, NLR.Line6, AD::ResumeState(device().DeliveryStatus));
}

void FullDelivery::OnDeliveryStatusUpdate(XObject*) { AD::ShowDeliveryStatus(NLR.Status); }

// Since its observer stays attached while the screen is covered, this can run without focus.
void FullDelivery::OnPowerFailDeliveryPaused(XObject*) { AD::ShowPowerFailStatus(); }

void FullDelivery::OnCompensationUpdate(XObject*)
{
    // One of the two quantities is shown and active at a time. For net, both views take the net
    // field, the corrected-to line appears, and gross is made inactive; for gross it is the
    // reverse.
    const bool net = NetQuantityShown();
    const int32_t shown = net ? QVRF_NetQty : QVRF_GrossQty;
    const int32_t other = net ? QVRF_GrossQty : QVRF_NetQty;
    LR.DeliveryTotal.OnSetQVRField(shown);
    LR.LowerField.OnSetQVRField(shown);
    if (net) {
        LR.VolCorrectLabel.OnSetQVRField(GUIF_TempCorrectedTo);
    } else {
        // A gross quantity has no corrected-to line, so the label is taken off its field and its
        // text is cleared explicitly.
        LR.VolCorrectLabel.OnSetQVRField(-1);
        LR.VolCorrectLabel.OnSetString(XString());
    }
    set_active(shown, true);
    set_active(other, false);
}

void FullDelivery::OnPrinterStatusUpdate(XObject*)
{
    AD::ShowPrinterIcon(NLR.PrinterImage, NLR.TankGaugeImage, NLR.AirSensorImage);
    // Once End is shown it stays for the screen's life.
    if (!AD::EndPrintOffered())
        NLR.Button5.OnSetConstant(QVRStringsEndButton);
}

void FullDelivery::OnWirelessStatusUpdate(XObject*)
{
    AD::ShowConnectivity(NLR.EthernetImage, NLR.WifiImage, NLR.BluetoothImage, HomeFields::Columns::None);
}

void FullDelivery::OnFeatureLevelUpdate(XObject*) { AD::ShowTankAndAir(NLR.TankGaugeImage, NLR.AirSensorImage); }

void FullDelivery::DeliveryEnded()
{
    if (ended_)
        return;
    // Set before closing starts, so a status update that arrives meanwhile is dropped and
    // AD::Ended runs once.
    ended_ = true;
    AD::Ended(*this);
}

}  // namespace Screens
