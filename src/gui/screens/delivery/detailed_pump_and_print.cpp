// The ready screen: its views, its focus, the home-field layout and the
// observers. Its keys and the delivery start are in
// detailed_pump_and_print_keys.cpp.
#include "gui/screens/delivery/detailed_pump_and_print.h"

#include "fields/access/pseudo_port_service_accessors.h"
#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/delivery_natives.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"
#include "gui/parts/screen_parts.h"
#include "gui/screens/delivery/active_delivery.h"
#include "gui/screens/delivery/calibration_delivery.h"
#include "gui/screens/delivery/delivery_screen_support.h"
#include "gui/screens/delivery/detailed_pump_and_print_delivery.h"
#include "gui/screens/delivery/full_delivery.h"
#include "gui/screens/delivery/sale_number_select_qr.h"
#include "gui/screens/delivery/ticket_look_up.h"
#include "gui/screens/frame/status_observers.h"
#include "gui/texts/texts.h"

namespace LRScreens {

using namespace Screens::DeliveryScreens;
namespace Parts = Application::ScreenParts;

LRDetailedPumpAndPrint::LRDetailedPumpAndPrint()
{
    SetName("LR");
    // The views get empty bounds here. LayOutMainArea places them once DrawFields has read the
    // plan and knows the columns.
    auto value = [&](Widgets::QVRTextField& view, const char* name, Resources::Font& font, int32_t alignment) {
        Parts::SetUpLabel(view, name, {0, 0, 0, 0}, font, EwGetVariantOf(QVRResources::ColorMainText), alignment);
        AddToOutline(view);
    };
    value(DeliveryTotal, "DeliveryTotal", QVRResources::FontDelivDataL(), Parts::kCentred);
    DeliveryTotal.IsDeliveryVol = true;
    value(UOMLabel, "UOMLabel", QVRResources::FontM(), Parts::kCentred);
    UOMLabel.OnSetQVRField(QVRF_VolumeUOM);
    value(VolCorrectLabel, "VolCorrectLabel", QVRResources::FontS(), Parts::kCentred);
    value(UpperField, "UpperField", QVRResources::FontDelivDataM(), Parts::kCentred);
    UpperField.IsSplitScreenField = true;
    // The two split units are plain texts, filled by LayOutMainArea with strings, whereas UOMLabel
    // is bound to the volume unit field.
    Parts::SetUpText(UpperUOM, "UpperUOM", {0, 0, 0, 0}, QVRResources::FontM(),
                     EwGetVariantOf(QVRResources::ColorMainText), Parts::kCentred, false);
    AddToOutline(UpperUOM);
    value(LowerField, "LowerField", QVRResources::FontDelivDataM(), Parts::kCentred);
    LowerField.IsSplitScreenField = true;
    Parts::SetUpText(LowerUOM, "LowerUOM", {0, 0, 0, 0}, QVRResources::FontM(),
                     EwGetVariantOf(QVRResources::ColorMainText), Parts::kCentred, false);
    AddToOutline(LowerUOM);
    value(LowerVolCorrectLabel, "LowerVolCorrectLabel", QVRResources::FontS(), Parts::kCentred);
    AddSlotWidgets(*this, Label, Value);
    FirstTankLevel.SetName("FirstTankLevel");
    SecondTankLevel.SetName("SecondTankLevel");
    // Both gauges start hidden; DrawFields hides them again at each redraw and leaves it to
    // ShowGauges to bring back those in the plan.
    FirstTankLevel.OnSetVisible(false);
    SecondTankLevel.OnSetVisible(false);
    AddToOutline(FirstTankLevel);
    AddToOutline(SecondTankLevel);
}

LRDetailedPumpAndPrint::~LRDetailedPumpAndPrint() = default;

}  // namespace LRScreens

namespace NLRScreens {

using namespace Screens::DeliveryScreens;
namespace Parts = Application::ScreenParts;

// The reference to the owning screen is only stored here; nothing is called through it during
// construction.
NLRDetailedPumpAndPrint::NLRDetailedPumpAndPrint(Screens::DetailedPumpAndPrint& screen)
    : screen_(screen)
{
    SetName("NLR");
    auto rect = [&](Views::Rectangle& view, const char* name, XRect bounds, XColor colour) {
        Parts::Rect(view, name, bounds, colour);
        AddToOutline(view);
    };
    rect(Rect1, "Rect1", {0, 0, 800, 480}, EwGetVariantOf(QVRResources::ColorRect1Day));
    // Rect2 and Rect3 are the grounds of the two right-hand columns. Their visibility follows the
    // plan in DrawFields.
    rect(Rect2, "Rect2", {480, 0, 642, 440}, EwGetVariantOf(QVRResources::ColorRect2Day));
    rect(Rect3, "Rect3", {642, 0, 802, 440}, EwGetVariantOf(QVRResources::ColorRect3Day));
    // StatusRect and StatusText share their bounds here, and LayOutMainArea moves both to the same
    // area, so that the error colour stays behind the text.
    rect(StatusRect, "StatusRect", {121, 5, 686, 40}, EwGetVariantOf(QVRResources::ColorRect1Day));
    Parts::SetUpText(StatusText, "StatusText", {121, 5, 686, 40}, QVRResources::FontL(),
                     EwGetVariantOf(QVRResources::ColorMainText), Parts::kCentred, false);
    AddToOutline(StatusText);
    Parts::SetUpLabel(ProductText, "ProductText", {0, 40, 800, 80}, QVRResources::FontM(),
                      EwGetVariantOf(QVRResources::ColorMainText), Parts::kCentred);
    ProductText.OnSetQVRField(QVRF_ProductName);
    AddToOutline(ProductText);
    Parts::SetUpLogo(Image, "Image");
    AddToOutline(Image);
    Parts::Picture(PrinterImage, "PrinterImage", {40, 0, 89, 50}, QVRResources::PrinterOK());
    Parts::Picture(TankGaugeImage, "TankGaugeImage", {85, 1, 133, 49}, QVRResources::TankLevelSuccess());
    Parts::Picture(WifiImage, "WifiImage", {716, 0, 766, 50}, QVRResources::WiFiOn());
    Parts::Picture(EthernetImage, "EthernetImage", {753, 0, 803, 50}, QVRResources::EthernetOn());
    Parts::Picture(BluetoothImage, "BluetoothImage", {679, 0, 729, 50}, QVRResources::BluetoothOn());
    // The icons stay hidden until the printer, feature and wireless slots have a state to show.
    for (Views::Image* icon : {&PrinterImage, &TankGaugeImage, &WifiImage, &EthernetImage, &BluetoothImage}) {
        icon->OnSetVisible(false);
        AddToOutline(*icon);
    }
    AddSlotWidgets(*this, Label, Value);
    // The soft-key bar, the keys' backgrounds, captions and underlines.
    Parts::SetUpKeyBar(Rectangle5, "Rectangle5");
    AddToOutline(Rectangle5);
    static const char* const kBackgrounds[] = {"StartButton1", "StartButton2", "StartButton3", "StartButton4",
                                               "StartButton5"};
    static const char* const kLines[] = {"Line1", "Line2", "Line3", "Line4", "Line5"};
    // Index k ties a caption to its key, line and background; the fourth caption is ButtonPT4.
    Widgets::QVRTextField* captions[] = {&Button1, &Button2, &Button3, &ButtonPT4, &Button5};
    static const char* const kCaptions[] = {"Button1", "Button2", "Button3", "ButtonPT4", "Button5"};
    // The backgrounds have a loop of their own, so that all five enter the outline before the
    // first caption or line.
    for (int32_t k = 0; k < 5; ++k) {
        Parts::SetUpBarKeyBackground(StartButton[size_t(k)], kBackgrounds[k], Parts::Key(k));
        AddToOutline(StartButton[size_t(k)]);
    }
    for (int32_t k = 0; k < 5; ++k) {
        Parts::SetUpKey(*captions[k], kCaptions[k], Line[size_t(k)], kLines[k], Parts::Key(k));
        AddToOutline(*captions[k]);
        AddToOutline(Line[size_t(k)]);
        keys_.Set(k, *captions[k]);
    }
    // The Start key's colours follow the loop, so that SetUpKey cannot replace them.
    Button5.OnSetColor(EwGetVariantOf(QVRResources::ColorReverseButtonText));
    Line[4].OnSetColor(EwGetVariantOf(QVRResources::ColorReverseButtonText));
    Status.SetUp(EwNewSlot(this, &NLRDetailedPumpAndPrint::ErrorStatusUpdate));
}

NLRDetailedPumpAndPrint::~NLRDetailedPumpAndPrint() = default;

void NLRDetailedPumpAndPrint::ErrorStatusUpdate(XObject*) { Status.CycleEnded(); }

}  // namespace NLRScreens

namespace Screens {

using namespace DeliveryScreens;
using Application::DeviceClass;

DetailedPumpAndPrint::DetailedPumpAndPrint()
    : Frame::Screen(Frame::KeyRouting::LRThenNLR)
{
    Compose(NLR, LR);
    // What the screen observes while it is on top, in the order its slots
    // run at a focus gain.
    Observers.Watch(Frame::IsPumpAndPrintActiveRef(),
                    EwNewSlot(this, &DetailedPumpAndPrint::OnPumpAndPrintStatusUpdate), true);
    Observers.WatchField(QVRF_CompensationType, EwNewSlot(this, &DetailedPumpAndPrint::OnCompensationUpdate), true);
    Observers.Watch(Frame::DeliveryStatusTextRef(), EwNewSlot(this, &DetailedPumpAndPrint::OnDeliveryStatusUpdate),
                    true);
    Observers.Watch(Frame::PrinterStatusRef(), EwNewSlot(this, &DetailedPumpAndPrint::OnPrinterStatusUpdate), true);
    Observers.Watch(Application::ScreenParts::DeliveryStatusRef(),
                    EwNewSlot(this, &DetailedPumpAndPrint::OnDeliveryUpdate), true);
    Observers.WatchField(QVRF_ProductNumber, EwNewSlot(this, &DetailedPumpAndPrint::OnProductUpdate), false);
    Observers.Watch(Frame::WirelessStatusBitsRef(), EwNewSlot(this, &DetailedPumpAndPrint::OnWirelessStatusUpdate),
                    true);
    Observers.Watch(Frame::FeatureStatusBitsRef(), EwNewSlot(this, &DetailedPumpAndPrint::OnFeatureLevelUpdate), true);
    Observers.Watch(Frame::LineFlushStateRef(), EwNewSlot(this, &DetailedPumpAndPrint::OnLineFlushUpdate), true);
    // The texts come first because UpdateDayNightMode picks the status ground's colour from the
    // status text then showing.
    ApplyTexts();
    UpdateDayNightMode();
}

DetailedPumpAndPrint::~DetailedPumpAndPrint() = default;

void DetailedPumpAndPrint::ApplyTexts()
{
    // Error help in red is only the starting look of the second key. OnDeliveryStatusUpdate later
    // chooses its caption and colour, or hides it.
    NLR.Button1.OnSetConstant(QVRStringsSetupDeliveryButton);
    NLR.Button2.OnSetConstant(QVRStringsErrorHelp);
    NLR.Button2.OnSetColor(EwGetVariantOf(QVRResources::ColorRed));
    NLR.Button3.OnSetConstant(QVRStringsMainMenu);
    NLR.ButtonPT4.OnSetConstant(QVRStringsTicketButton);
    // The ticket key offers the view only once a ticket exists (the printer
    // observer lights it).
    NLR.ButtonPT4.OnSetColor(EwGetVariantOf(QVRResources::ColorButtonTextDisabled));
    NLR.Line[3].OnSetVisible(false);
    NLR.Button5.OnSetConstant(QVRStringsStartButton);
    NLR.StatusText.OnSetConstant(QVRStringsStatusIdle);
}

void DetailedPumpAndPrint::ReapplyTexts()
{
    ApplyTexts();
    // Labels computed from fields, and the observers' texts, come back with
    // the next activation.
    InvalidateViewState();
}

void DetailedPumpAndPrint::OnFocusGained()
{
    Application::LRGlobal& g = global();
    DeviceClass& d = device();
    // The old tank levels are cleared before DrawFields reads the plan and shows its gauges anew.
    g.ClearActiveTankLevels();
    DrawFields();
    ActivateOwnFields();
    d.QVRF_UIState_EW.OnSetIsActive(true);
    // The status text is put back to idle and marked as seen before the observers attach, so that
    // their slots start from idle and can put a current message over it.
    d.SetDeliveryStatusTextOf(QVRStringsStatusIdle);
    d.OnSetStatusTextSeen(true);
    Observers.Attach();
    // Both password prompts are armed again at each return to the ready screen.
    d.PromptMenuPassword = true;
    d.PromptSetupPassword = true;
    MenuScreen = XWeak<Core::Group>();
    DeliveryScreen = XWeak<Core::Group>();
    FullDeliveryScreen = XWeak<Core::Group>();
}

void DetailedPumpAndPrint::OnFocusLost()
{
    global().ClearActiveTankLevels();
    Observers.Detach();
}

// ---- The home fields and the main area ----

void DetailedPumpAndPrint::DrawFields()
{
    DeviceClass& d = device();
    // The plan is read once per redraw, so that the slots, gauges, column grounds and main area
    // all follow the same layout.
    const HomeFields::Plan plan = HomeFields::ReadPlan();
    // Hidden first, so that a gauge which has left the plan does not stay on the screen.
    LR.FirstTankLevel.OnSetVisible(false);
    LR.SecondTankLevel.OnSetVisible(false);
    HomeFields::BindSlots(plan, {LR.Label, LR.Value, NLR.Label, NLR.Value});
    ApplySlotColours(LR.Label, LR.Value);
    ApplySlotColours(NLR.Label, NLR.Value);
    HomeFields::ShowGauges(plan, LR.FirstTankLevel, LR.SecondTankLevel);
    firstColumnFilled = plan.firstColumnFilled;
    secondColumnFilled = plan.secondColumnFilled;
    NLR.Rect2.OnSetVisible(firstColumnFilled);
    // Rect3 shows when either column is filled, Rect2 only with the first. A filled first column
    // alone shows both grounds, a filled second column alone shows just Rect3.
    NLR.Rect3.OnSetVisible(firstColumnFilled || secondColumnFilled);
    // Must be set before LayOutMainArea, which takes its areas from columns_;
    // OnWirelessStatusUpdate uses it later for the icons.
    columns_ = HomeFields::ColumnsOf(plan);
    LayOutMainArea(ReadSplitField());
    DetermineDeliverySetupState();
    // The flag spares a finished setup for one redraw. When the wizard is stepped past its last
    // field it sets SetupPromptsEntered and clears this flag, so the next redraw keeps the result.
    // Line by line, the flag is then set again, and the redraw after that starts over: with three
    // active fields the result becomes false, with none it becomes true.
    if (d.InitializeSetupPromptsEntered)
        d.SetupPromptsEntered = d.NumActiveDelivSetupFields == 0;
    d.InitializeSetupPromptsEntered = true;
}

void DetailedPumpAndPrint::LayOutMainArea(int32_t split)
{
    const HomeFields::MainArea area = HomeFields::MainAreaOf(columns_);
    NLR.StatusRect.OnSetBounds(area.status);
    NLR.StatusText.OnSetBounds(area.status);
    NLR.ProductText.OnSetBounds(area.product);
    // Kept as a member because OnCompensationUpdate needs it to choose between the two correction
    // labels.
    split_ = split != kNoSplit;
    // The three quantity views get the same size flags whether or not they are showing, so that a
    // change of split needs no further set-up.
    for (Widgets::QVRTextField* w : {&LR.DeliveryTotal, &LR.UpperField, &LR.LowerField}) {
        w->IsFullVolume = area.fullVolume;
        w->IsMediumVolume = area.mediumVolume;
    }
    LR.DeliveryTotal.OnSetBounds(area.quantity);
    LR.UOMLabel.OnSetBounds(area.unit);
    LR.VolCorrectLabel.OnSetBounds(area.correctedTo);
    LR.UpperField.OnSetBounds(area.upperField);
    LR.UpperUOM.OnSetBounds(area.upperUnit);
    LR.LowerField.OnSetBounds(area.lowerField);
    LR.LowerUOM.OnSetBounds(area.lowerUnit);
    LR.LowerVolCorrectLabel.OnSetBounds(area.lowerCorrectedTo);
    // The single total and the split pair exclude each other. The correction label made visible
    // here is not final: at a focus gain OnCompensationUpdate runs after DrawFields and hides it
    // when the gross quantity is shown.
    LR.DeliveryTotal.OnSetVisible(!split_);
    LR.UOMLabel.OnSetVisible(!split_);
    LR.VolCorrectLabel.OnSetVisible(!split_);
    for (Core::View* v : std::initializer_list<Core::View*>{&LR.UpperField, &LR.UpperUOM, &LR.LowerField, &LR.LowerUOM,
                                                            &LR.LowerVolCorrectLabel})
        v->OnSetVisible(split_);
    if (!split_) {
        // Without a split the upper field is unbound. The lower one keeps the quantity that
        // OnCompensationUpdate gives it.
        LR.UpperField.OnSetQVRField(-1);
        LR.DeliveryTotal.onUpdateField(nullptr);
        return;
    }
    LR.UpperField.OnSetQVRField(split);
    // The fields are updated by hand, so that their values are shown for the new layout without
    // waiting for a change of the field.
    LR.UpperField.onUpdateField(nullptr);
    LR.LowerField.onUpdateField(nullptr);
    XString unit;
    // A unit text changes only when its helper returns true; otherwise the view keeps the text it
    // had.
    if (SplitUpperUnit(split, unit))
        LR.UpperUOM.OnSetString(unit);
    if (SplitLowerUnit(unit))
        LR.LowerUOM.OnSetString(unit);
}

void DetailedPumpAndPrint::OnCompensationUpdate(XObject*)
{
    const bool net = NetQuantityShown();
    if (net) {
        // The single total and the lower split field are both bound, whichever is visible, so that
        // LayOutMainArea can switch between them without binding them again.
        LR.DeliveryTotal.OnSetQVRField(QVRF_NetQty);
        LR.LowerField.OnSetQVRField(QVRF_NetQty);
        // Only the label of the layout in use may show: with a split that is LowerVolCorrectLabel,
        // without one VolCorrectLabel.
        Widgets::QVRTextField& shown = split_ ? LR.LowerVolCorrectLabel : LR.VolCorrectLabel;
        Widgets::QVRTextField& hidden = split_ ? LR.VolCorrectLabel : LR.LowerVolCorrectLabel;
        shown.OnSetQVRField(GUIF_TempCorrectedTo);
        shown.OnSetVisible(true);
        hidden.OnSetVisible(false);
        // The quantity, totalizer and preset are activated for the basis in use; the gross branch
        // does the same with its own three fields.
        ActivateFields({QVRF_NetQty, QVRF_NetTotalizer, QVRF_NetPreset, GUIF_TempCorrectedTo});
    } else {
        LR.DeliveryTotal.OnSetQVRField(QVRF_GrossQty);
        LR.LowerField.OnSetQVRField(QVRF_GrossQty);
        // A gross quantity has no correction to name, so both labels are unbound, emptied and
        // hidden, whatever the layout.
        for (Widgets::QVRTextField* w : {&LR.VolCorrectLabel, &LR.LowerVolCorrectLabel}) {
            w->OnSetQVRField(-1);
            w->OnSetString(XString());
            w->OnSetVisible(false);
        }
        ActivateFields({QVRF_GrossQty, QVRF_GrossTotalizer, QVRF_GrossPreset});
    }
    DetermineDeliverySetupState();
}

// ---- Colours ----

void DetailedPumpAndPrint::UpdateDayNightMode()
{
    NLR.Rect1.OnSetColor(EwGetVariantOf(QVRResources::ColorRect1Day));
    // The ground's colour is worked out again from the text showing, so that a change of mode does
    // not wipe the error colour from a standing error.
    NLR.StatusRect.OnSetColor(EwGetVariantOf(global().IsErrorStatus(NLR.StatusText.OnGetString())
                                                 ? QVRResources::ColorStatusError
                                                 : QVRResources::ColorRect1Day));
    NLR.Rect2.OnSetColor(EwGetVariantOf(QVRResources::ColorRect2Day));
    NLR.Rect3.OnSetColor(EwGetVariantOf(QVRResources::ColorRect3Day));
    const XColor main = EwGetVariantOf(QVRResources::ColorMainText);
    // The element type is spelled out because the list mixes pointers to Views::Text and to
    // QVRTextField, from which no common type would be deduced.
    for (Views::Text* t : std::initializer_list<Views::Text*>{
             &NLR.ProductText, &NLR.StatusText, &LR.DeliveryTotal, &LR.UOMLabel, &LR.VolCorrectLabel, &LR.UpperField,
             &LR.UpperUOM, &LR.LowerField, &LR.LowerUOM, &LR.LowerVolCorrectLabel})
        t->OnSetColor(main);
    ApplySlotColours(LR.Label, LR.Value);
    ApplySlotColours(NLR.Label, NLR.Value);
}

// ---- Observers ----

void DetailedPumpAndPrint::OnDeliveryStatusUpdate(XObject*)
{
    const DeviceClass& d = device();
    Widgets::QVRTextField& f2 = NLR.Button2;
    Views::Line& line = NLR.Line[1];
    // Caption and underline are always shown together and in one colour.
    auto show = [&](const XStringConstant& text, XColor colour) {
        f2.OnSetConstant(text);
        f2.OnSetColor(colour);
        line.OnSetColor(colour);
        f2.OnSetVisible(true);
        line.OnSetVisible(true);
    };
    const XColor red = EwGetVariantOf(QVRResources::ColorRed);
    const XColor normal = EwGetVariantOf(QVRResources::ColorButtonText);
    // The order sets the priority of the second key: active errors, a field error, tank inventory,
    // then line clear. With one active error and the inventory service on, the key offers error
    // help.
    if (d.NumActiveErrors >= 1) {
        show(QVRStringsErrorHelp, red);
    } else if (d.FieldErrorStatus) {
        show(QVRStringsErrorHelp, red);
    } else if (Frame::ServiceIsActivated(TankInventoryService)) {
        show(QVRStringsInventory, normal);
    } else {
        // Hidden by default; a flush state of 1 or 17 shows the key again just below, after the
        // state has been refreshed.
        f2.OnSetVisible(false);
        line.OnSetVisible(false);
        (void)global().RefreshCopy(QVRF_FlushingState);
        if (d.LineFlushState == 1 || d.LineFlushState == 17)
            show(QVRStringsLineClear, normal);
    }
    NLR.Status.Update();
}

void DetailedPumpAndPrint::OnPrinterStatusUpdate(XObject*)
{
    Application::LRGlobal& g = global();
    // A null bitmap means there is no printer icon to show.
    Resources::Bitmap* icon = g.ProcessPrinterStatus(g.GetRootScreen());
    NLR.PrinterImage.OnSetVisible(icon != nullptr);
    if (icon) {
        NLR.PrinterImage.OnSetBitmap(icon);
        // The gauge icon stands beside the printer icon, and takes its place at x 40 when there is
        // none.
        NLR.TankGaugeImage.OnSetBounds({85, 1, 133, 49});
    } else {
        NLR.TankGaugeImage.OnSetBounds({40, 0, 89, 50});
    }
    // This slot only lights the ticket key and never greys it; ApplyTexts puts the disabled look
    // back.
    if (EWDeliveryTicketAvailable()) {
        NLR.ButtonPT4.OnSetConstant(QVRStringsTicketButton);
        NLR.ButtonPT4.OnSetColor(EwGetVariantOf(QVRResources::ColorButtonText));
        NLR.Line[3].OnSetVisible(true);
    }
}

void DetailedPumpAndPrint::OnDeliveryUpdate(XObject*)
{
    // While another screen has the focus, nothing may be opened or reworded from here.
    if (!IsFocused())
        return;
    DeviceClass& d = device();
    // The word is copied once, so that all the tests below judge the same state.
    const uint32_t status = d.DeliveryStatus;
    // Calibration mode comes first and returns: even with the delivery bit set too, only the menu
    // is opened.
    if (status & REG_CALIBRATION_MODE) {
        if (!MenuScreen)
            MenuScreen = XWeak<Core::Group>(Open(Application::ScreenNo::MenuScreen).get());
        DetermineDeliverySetupState();
        return;
    }
    if (status & REG_DELIVERY_ACTIVE) {
        int32_t defaultScreen = 0;
        (void)global().RefreshCopy(QVRF_ActiveDeliveryAtStart);
        if (!ReadNumber(QVRF_ActiveDeliveryAtStart, defaultScreen))
            defaultScreen = 0;
        auto openDetailed = [&] {
            // The weak reference tells whether the screen is already open. The status can change
            // many times during a delivery, and without the check each change would open another
            // copy.
            if (!DeliveryScreen)
                DeliveryScreen = XWeak<Core::Group>(Open(Application::ScreenNo::DetailedPumpAndPrintDelivery).get());
        };
        auto openFull = [&] {
            if (!FullDeliveryScreen)
                FullDeliveryScreen = XWeak<Core::Group>(Open(Application::ScreenNo::FullDelivery).get());
        };
        // Both screens are opened either way, and the setting decides only the order: 0 opens the
        // detailed one first, any other value the full one.
        if (defaultScreen == 0) {
            openDetailed();
            openFull();
        } else {
            openFull();
            openDetailed();
        }
        const uint8_t pump = d.SmartPumpState;
        // Pump states 5, 6 and 7 word the status as a creep test; 4 or 8 gives the active text.
        SetStatusText(pump >= 5 && pump <= 7 ? QVRStringsCreepTestInProgress : QVRStringsActiveStatusText);
    }
    // The active, ending and preset tests do not exclude each other, and each may set the text
    // again. With the active and ending bits both set, the ending text is the later one.
    if (status & REG_DELIVERY_ENDING) {
        SetStatusText(QVRStringsStatusEndingDelivery);
    } else if (StatusTextIs(QVRStringsStatusEndingDelivery)) {
        // The idle or success text replaces the ending text only while that one still shows, so
        // that a message set elsewhere is not overwritten. Pump state 8 gives the success text.
        ReplaceStaleStatusText(d.SmartPumpState == 8 ? QVRStringsCreepTestSuccess : QVRStringsStatusIdle);
    }
    if (status & REG_PRESET_REACHED) {
        // The preset message is limited to flush states 0 and 1, so that it does not cover the
        // messages OnLineFlushUpdate sets in states 4, 10 and 11.
        if (d.LineFlushState == 0 || d.LineFlushState == 1)
            SetStatusText(QVRStringsStatusPresetReached);
    } else if (StatusTextIs(QVRStringsStatusPresetReached)) {
        ReplaceStaleStatusText(QVRStringsStatusIdle);
    }
    SetStartKeyColour(StartPossible());
    DetermineDeliverySetupState();
}

void DetailedPumpAndPrint::OnPumpAndPrintStatusUpdate(XObject*)
{
    SetStartKeyColour(StartPossible());
    DetermineDeliverySetupState();
}

void DetailedPumpAndPrint::OnProductUpdate(XObject*) { DetermineDeliverySetupState(); }

void DetailedPumpAndPrint::OnWirelessStatusUpdate(XObject*)
{
    // The column count is passed along because the icons' arrangement depends on the layout
    // DrawFields last chose.
    ActiveDelivery::ShowConnectivity(NLR.EthernetImage, NLR.WifiImage, NLR.BluetoothImage, columns_);
}

void DetailedPumpAndPrint::OnFeatureLevelUpdate(XObject*)
{
    Resources::Bitmap* icon = Frame::TankInventoryIcon();
    // No icon hides the gauge view; its last bitmap stays set but unseen.
    NLR.TankGaugeImage.OnSetVisible(icon != nullptr);
    if (icon)
        NLR.TankGaugeImage.OnSetBitmap(icon);
}

void DetailedPumpAndPrint::OnLineFlushUpdate(XObject*)
{
    if (!IsFocused())
        return;
    DeviceClass& d = device();
    // States without a case leave the text and the dialogs as they are.
    switch (d.LineFlushState) {
    case 1:
        d.OnSetStatusTextSeen(true);
        SetStatusText(QVRStringsStatusIdle);
        break;
    case 4: SetStatusText(QVRStringsStatusClearance); break;
    case 7: OpenConfirmation(62); break;
    case 9: OpenConfirmation(65); break;
    case 10: SetStatusText(QVRStringsStatusClearanceComplete); break;
    case 11: SetStatusText(QVRStringsStatusCharge); break;
    case 13: OpenConfirmation(63); break;
    case 15: OpenConfirmation(66); break;
    // Like state 1 this returns the text to idle, but it first writes kLineFlushReset to the
    // flushing state.
    case 17:
        (void)global().SetQVRFieldValue(QVRF_FlushingState, EwNewStringInt(kLineFlushReset));
        d.OnSetStatusTextSeen(true);
        SetStatusText(QVRStringsStatusIdle);
        // The second key depends on the flush state just written, so its slot is posted to run
        // after this one has returned.
        EwPostSignal(EwNewSlot(this, &DetailedPumpAndPrint::OnDeliveryStatusUpdate), this);
        break;
    default: break;
    }
}

void DetailedPumpAndPrint::OnStartDeliveryError(XObject*) { Frame::StartResultArrived(StartDeliveryErrorSlot()); }

// ---- Registration ----

void RegisterDeliveryScreens()
{
    namespace No = Application::ScreenNo;
    (void)Application::ScreenTable::Register<DetailedPumpAndPrint>(No::DetailedPumpAndPrint);
    (void)Application::ScreenTable::Register<DetailedPumpAndPrintDelivery>(No::DetailedPumpAndPrintDelivery);
    (void)Application::ScreenTable::Register<FullDelivery>(No::FullDelivery);
    (void)Application::ScreenTable::Register<CalibrationDelivery>(No::CalibrationDelivery);
    (void)Application::ScreenTable::Register<SaleNumberSelect>(No::SaleNumberSelect);
    (void)Application::ScreenTable::Register<SaleNumberSelectQR>(No::SaleNumberSelectQR);
    (void)Application::ScreenTable::Register<TicketLookUp>(No::TicketLookUp);
}

}  // namespace Screens
