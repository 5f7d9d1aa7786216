// The detailed active-delivery screen: its views, its focus, the home-field
// layout, the delivery quantity and the observers of the status line and the
// icons. Its keys and the reaction to the delivery's state are in
// detailed_pump_and_print_delivery_keys.cpp.
#include "gui/screens/delivery/detailed_pump_and_print_delivery.h"

#include "fields/field_numbers.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"
#include "gui/parts/screen_parts.h"
#include "gui/screens/delivery/active_delivery.h"
#include "gui/screens/delivery/delivery_screen_support.h"
#include "gui/screens/frame/status_observers.h"
#include "gui/texts/texts.h"

namespace LRScreens {

using namespace Screens::DeliveryScreens;
namespace Parts = Application::ScreenParts;

// Builds both quantity layouts at once: the single total with its unit and corrected-to line, and
// the split pair with its own labels. The single layout starts visible and the split one hidden.
// LayOutMainArea later places the views and changes over to the split set, so no view is created
// or added after construction.
LRDetailedPumpAndPrintDelivery::LRDetailedPumpAndPrintDelivery()
{
    SetName("LR");
    const XColor black = EwGetVariantOf(QVRResources::ColorBlack);
    auto field = [&](Widgets::QVRTextField& view, const char* name, XRect bounds, Resources::Font& font) {
        Parts::SetUpLabel(view, name, bounds, font, black, Parts::kCentred);
        AddToOutline(view);
    };
    // Both texts made with this helper, UpperUOM and LowerUOM, belong to the split display, so it
    // hides them at once. Views made with the field helper stay visible unless they are hidden by
    // name below.
    auto text = [&](Views::Text& view, const char* name, XRect bounds) {
        Parts::SetUpText(view, name, bounds, QVRResources::FontM(), black, Parts::kCentred, false);
        view.OnSetVisible(false);
        AddToOutline(view);
    };
    field(DeliveryTotal, "DeliveryTotal", {0, 100, 480, 340}, QVRResources::FontDelivDataXXL());
    DeliveryTotal.IsDeliveryVol = true;
    // Net is only the starting value. OnCompensationUpdate binds the total to the net or the gross
    // quantity when the observers are attached.
    DeliveryTotal.OnSetQVRField(QVRF_NetQty);
    field(UOMLabel, "UOMLabel", {40, 333, 436, 375}, QVRResources::FontM());
    UOMLabel.IsScreenField = true;
    UOMLabel.OnSetQVRField(QVRF_VolumeUOM);
    field(VolCorrectLabel, "VolCorrectLabel", {40, 366, 436, 405}, QVRResources::FontM());
    VolCorrectLabel.OnSetQVRField(GUIF_TempCorrectedTo);
    AddSlotWidgets(*this, Label, Value);
    // The legally relevant values in the plain medium face.
    for (Widgets::QVRTextField& value : Value)
        value.OnSetFont(&QVRResources::FontM());
    for (Widgets::TankLevel* gauge : {&FirstTankLevel, &SecondTankLevel}) {
        gauge->OnSetVisible(false);
        AddToOutline(*gauge);
    }
    FirstTankLevel.SetName("FirstTankLevel");
    FirstTankLevel.OnSetBounds({459, 20, 669, 420});
    SecondTankLevel.SetName("SecondTankLevel");
    SecondTankLevel.OnSetBounds({616, 20, 826, 420});
    field(UpperField, "UpperField", {0, 87, 480, 227}, QVRResources::FontDelivDataM());
    UpperField.IsSplitScreenField = true;
    // A starting value as well: LayOutMainArea binds the upper field to the split field number it
    // is given, while LowerField follows the net or gross choice in OnCompensationUpdate.
    UpperField.OnSetQVRField(QVRF_NetQty);
    UpperField.OnSetVisible(false);
    text(UpperUOM, "UpperUOM", {50, 215, 446, 257});
    field(LowerField, "LowerField", {0, 240, 480, 380}, QVRResources::FontDelivDataM());
    LowerField.IsSplitScreenField = true;
    LowerField.OnSetQVRField(QVRF_NetQty);
    LowerField.OnSetVisible(false);
    text(LowerUOM, "LowerUOM", {40, 373, 436, 415});
    field(LowerVolCorrectLabel, "LowerVolCorrectLabel", {40, 400, 436, 439}, QVRResources::FontM());
    LowerVolCorrectLabel.OnSetQVRField(GUIF_TempCorrectedTo);
    LowerVolCorrectLabel.OnSetVisible(false);
}

LRDetailedPumpAndPrintDelivery::~LRDetailedPumpAndPrintDelivery() = default;

}  // namespace LRScreens

namespace NLRScreens {

using namespace Screens::DeliveryScreens;
namespace Parts = Application::ScreenParts;

// Builds the backgrounds first, then the status line, product, icons, slot widgets and soft keys.
// The constructor only stores the screen reference and calls nothing on it. What is shown at run
// time is decided later by the screen's DrawFields and its observers.
NLRDetailedPumpAndPrintDelivery::NLRDetailedPumpAndPrintDelivery(Screens::DetailedPumpAndPrintDelivery& screen)
    : screen_(screen)
{
    SetName("NLR");
    // Read once here and used for both the full background and the status band, so the band starts
    // in the same colour as what lies around it.
    const XColor fueling = global().GetFuelingScreenColor();
    auto rect = [&](Views::Rectangle& view, const char* name, XRect bounds, XColor colour) {
        Parts::Rect(view, name, bounds, colour);
        AddToOutline(view);
    };
    auto picture = [&](Views::Image& view, const char* name, XRect bounds, Resources::Bitmap& bitmap) {
        Parts::Picture(view, name, bounds, bitmap);
        AddToOutline(view);
    };
    rect(Rect1, "Rect1", {0, 0, 800, 480}, fueling);
    // Rect4 spans both side columns, 480 to 800. Rect2 ends at 640 and Rect3 starts at 642, so the
    // two-pixel gap between them has Rect4 behind it, in the same colour as Rect2.
    rect(Rect4, "Rect4", {480, 0, 800, 480}, EwGetVariantOf(QVRResources::ColorRect2Day));
    rect(Rect2, "Rect2", {480, 0, 640, 440}, EwGetVariantOf(QVRResources::ColorRect2Day));
    rect(Rect3, "Rect3", {642, 0, 802, 440}, EwGetVariantOf(QVRResources::ColorRect3Day));
    // Hidden until DrawFields knows which columns are filled.
    for (Views::Rectangle* column : {&Rect4, &Rect2, &Rect3})
        column->OnSetVisible(false);
    rect(StatusRect, "StatusRect", {0, 44, 478, 76}, fueling);
    Parts::SetUpText(StatusText, "StatusText", {0, 44, 478, 76}, QVRResources::FontL(),
                     EwGetVariantOf(QVRResources::ColorBlack), Parts::kCentred, false);
    StatusText.OnSetConstant(QVRStringsActiveStatusText);
    AddToOutline(StatusText);
    Parts::SetUpText(ProductText, "ProductText", {0, 79, 480, 108}, QVRResources::FontM(),
                     EwGetVariantOf(QVRResources::ColorBlack), Parts::kCentred, false);
    AddToOutline(ProductText);
    Parts::SetUpLogo(Image, "Image");
    AddToOutline(Image);
    picture(PrinterImage, "PrinterImage", {40, 0, 89, 50}, QVRResources::PrinterOK());
    picture(TankGaugeImage, "TankGaugeImage", {80, 0, 128, 48}, QVRResources::TankLevelSuccess());
    picture(AirSensorImage, "AirSensorImage", {119, 0, 167, 48}, QVRResources::AirDay());
    picture(BluetoothImage, "BluetoothImage", {679, 0, 729, 50}, QVRResources::BluetoothOn());
    picture(WifiImage, "WifiImage", {716, 0, 766, 50}, QVRResources::WiFiOn());
    picture(EthernetImage, "EthernetImage", {753, 0, 803, 50}, QVRResources::EthernetOn());
    // The observers show what applies once the screen has the focus.
    for (Views::Image* icon :
         {&PrinterImage, &TankGaugeImage, &AirSensorImage, &BluetoothImage, &WifiImage, &EthernetImage})
        icon->OnSetVisible(false);
    AddSlotWidgets(*this, Label, Value);
    // The soft-key bar, the keys' backgrounds, captions and underlines.
    Parts::SetUpKeyBar({Rectangle5, StartButton4, StartButton3, StartButton2, StartButton1, StopButton}, "Rectangle5",
                       "StopButton", Parts::kKeyBarBounds, EwGetVariantOf(QVRResources::ColorStopButton));
    AddToOutline(Rectangle5, StartButton4, StartButton3, StartButton2, StartButton1, StopButton);
    // These arrays run in parallel: index k ties a caption to its name, underline, text, key
    // position and slot in keys_. For k = 2 that is Button3, Line5 and the stop text; for k = 3 it
    // is Button4, Line6 and the resume text. The line numbers follow no order, so an entry moved
    // in one array must be moved in all of them.
    Widgets::QVRTextField* captions[] = {&Button1, &Button2, &Button3, &Button4, &Button5};
    static const char* const kCaptions[] = {"Button1", "Button2", "Button3", "Button4", "Button5"};
    Views::Line* lines[] = {&Line2, &Line7, &Line5, &Line6, &Line3};
    static const char* const kLines[] = {"Line2", "Line7", "Line5", "Line6", "Line3"};
    static const XStringConstant* const kTexts[] = {&QVRStringsFullScreenButton, &QVRStringsDiagnostics,
                                                    &QVRStringsStopButton, &QVRStringsResumeButton,
                                                    &QVRStringsEndPrintButton};
    for (int32_t k = 0; k < 5; ++k) {
        Parts::SetUpKey(*captions[k], kCaptions[k], *lines[k], kLines[k], Parts::Key(k));
        captions[k]->OnSetConstant(*kTexts[k]);
        AddToOutline(*captions[k]);
        AddToOutline(*lines[k]);
        keys_.Set(k, *captions[k]);
    }
    // Set after the loop, so that the set-up shared by all five keys cannot overwrite the white of
    // the last key.
    Button5.OnSetColor(EwGetVariantOf(QVRResources::ColorWhite));
    Line3.OnSetColor(EwGetVariantOf(QVRResources::ColorWhite));
    // Hands the status line the slot to call at the end of a cycle; ErrorStatusUpdate passes that
    // call straight back to it.
    Status.SetUp(EwNewSlot(this, &NLRDetailedPumpAndPrintDelivery::ErrorStatusUpdate));
}

NLRDetailedPumpAndPrintDelivery::~NLRDetailedPumpAndPrintDelivery() = default;

void NLRDetailedPumpAndPrintDelivery::ErrorStatusUpdate(XObject*) { Status.CycleEnded(); }

}  // namespace NLRScreens

namespace Screens {

using namespace DeliveryScreens;
using Application::DeviceClass;

namespace {

// Where the three views of the single layout go. The values in single_bounds are positional, so
// the order of these members must match them.
struct SingleBounds {
    XRect total;
    XRect unit;
    XRect correctedTo;
};
// Where the five views of the split layout go. Each unit comes before its field here, although it
// stands below it on the screen: with no columns filled the upper unit is {210, 210, 606, 252} and
// the upper field {0, 87, 800, 220}. Swapping members would silently swap the rectangles.
struct SplitBounds {
    XRect upperUnit;
    XRect upperField;
    XRect lowerUnit;
    XRect lowerField;
    XRect lowerCorrectedTo;
};

// By the columns filled: none (full width), column 2 only (medium), column 1
// (narrow). The quantity stands higher and larger than on the ready screen.
SingleBounds single_bounds(HomeFields::Columns columns)
{
    // First leaves the switch and takes the return below, which also ends the function for every
    // path. The total is centred in the width left to it: 3 to 797 has its middle at 400 of 800, 0
    // to 640 at 320 of 640, and -15 to 497 at 241, close to the middle of the 480 left beside two
    // columns. The negative left edge is what gives the narrow case its extra room.
    switch (columns) {
    case HomeFields::Columns::None: return {{3, 49, 797, 369}, {210, 364, 606, 403}, {210, 400, 606, 439}};
    case HomeFields::Columns::SecondOnly: return {{0, 49, 640, 369}, {40, 333, 610, 372}, {40, 366, 610, 405}};
    case HomeFields::Columns::First: break;
    }
    return {{-15, 100, 497, 340}, {40, 333, 436, 372}, {40, 366, 436, 405}};
}

SplitBounds split_bounds(HomeFields::Columns columns)
{
    // Built like single_bounds, with First served by the final return. Both number fields take the
    // whole width left free: 800, 640 or 480.
    switch (columns) {
    case HomeFields::Columns::None:
        return {
            {210, 210, 606, 252}, {0, 87, 800, 220}, {210, 370, 606, 412}, {0, 240, 800, 380}, {210, 400, 606, 439}};
    case HomeFields::Columns::SecondOnly:
        return {
            {120, 220, 516, 272}, {0, 110, 640, 233}, {120, 375, 516, 402}, {0, 250, 640, 380}, {103, 400, 529, 439}};
    case HomeFields::Columns::First: break;
    }
    return {{14, 220, 460, 272}, {0, 110, 480, 235}, {40, 375, 436, 407}, {0, 250, 480, 380}, {40, 400, 436, 439}};
}

}  // namespace

// Registers the observers without attaching them; OnFocusGained does that once the layout is
// known. The power-failure observer is not in this list, because the list is detached on focus
// loss; InitSlot attaches it separately.
DetailedPumpAndPrintDelivery::DetailedPumpAndPrintDelivery()
    : Frame::Screen(Frame::KeyRouting::LRThenNLR)
{
    Compose(NLR, LR);
    // What the screen observes while it is on top, in the order its slots
    // run at a focus gain.
    Observers.WatchField(QVRF_CompensationType, EwNewSlot(this, &DetailedPumpAndPrintDelivery::OnCompensationUpdate),
                         true);
    Observers.Watch(Frame::DeliveryStatusTextRef(),
                    EwNewSlot(this, &DetailedPumpAndPrintDelivery::OnDeliveryStatusUpdate), true);
    Observers.Watch(Application::ScreenParts::DeliveryStatusRef(),
                    EwNewSlot(this, &DetailedPumpAndPrintDelivery::OnDeliveryUpdate), true);
    Observers.Watch(Frame::PrinterStatusRef(), EwNewSlot(this, &DetailedPumpAndPrintDelivery::OnPrinterStatusUpdate),
                    true);
    Observers.Watch(Frame::WirelessStatusBitsRef(),
                    EwNewSlot(this, &DetailedPumpAndPrintDelivery::OnWirelessStatusUpdate), true);
    Observers.Watch(Frame::FeatureStatusBitsRef(), EwNewSlot(this, &DetailedPumpAndPrintDelivery::OnFeatureLevelUpdate),
                    true);
    Observers.WatchField(QVRF_AffectOfQVRHost,
                         EwNewSlot(this, &DetailedPumpAndPrintDelivery::OnPumpAndPrintStatusUpdate), true);
    InitSlot();
}

// Detaches the list in case the screen is destroyed while it still has the focus. The
// power-failure observer was attached outside the list, so it must be removed by hand, or the
// reference would keep a slot into a destroyed object. A newly made slot serves for this, as it
// names the same object and method.
DetailedPumpAndPrintDelivery::~DetailedPumpAndPrintDelivery()
{
    Observers.Detach();
    EwDetachRefObserver(EwNewSlot(this, &DetailedPumpAndPrintDelivery::OnPowerFailDeliveryPaused),
                        ActiveDelivery::PowerFailDeliveryPausedRef());
}

// The product line is set as a finished string, so it has to be fetched again in the new language;
// the status line puts back its own text.
void DetailedPumpAndPrintDelivery::ReapplyTexts()
{
    NLR.Status.ReapplyText();
    NLR.ProductText.OnSetString(ActiveDelivery::ProductLine());
}

// Runs once, as the last step of the constructor, when the views exist and can take texts and
// colours.
void DetailedPumpAndPrintDelivery::InitSlot()
{
    Application::LRGlobal& g = global();
    // The presets stay live and the host's say is watched until the first
    // activation, which clears both.
    for (int32_t preset : {QVRF_GrossPreset, QVRF_NetPreset})
        if (QVRFields::QVRField* field = g.GetQVRField(preset))
            field->OnSetIsLive(true);
    if (QVRFields::QVRField* host = g.GetQVRField(QVRF_AffectOfQVRHost))
        host->OnSetIsActive(true);
    NLR.ProductText.OnSetString(ActiveDelivery::ProductLine());
    if (ActiveDelivery::WhiteTexts()) {
        const XColor white = EwGetVariantOf(QVRResources::ColorWhite);
        // The list type is spelled out because the elements are pointers to different classes,
        // from which a plain braced list could not deduce a common type.
        for (Views::Text* text :
             std::initializer_list<Views::Text*>{&LR.DeliveryTotal, &LR.UOMLabel, &LR.VolCorrectLabel, &NLR.StatusText})
            text->OnSetColor(white);
    }
    // A power failure's stop is shown whenever it is reported, on top or not.
    const XSlot powerFail = EwNewSlot(this, &DetailedPumpAndPrintDelivery::OnPowerFailDeliveryPaused);
    // Detaching first keeps a single registration even if this method were run again; on the first
    // run there is nothing to remove.
    EwDetachRefObserver(powerFail, ActiveDelivery::PowerFailDeliveryPausedRef());
    EwAttachRefObserver(powerFail, ActiveDelivery::PowerFailDeliveryPausedRef());
}

// The order matters. DrawFields sets columns_ and split_, which the slots started by
// Observers.Attach read: OnCompensationUpdate picks its label by split_, and
// OnWirelessStatusUpdate passes columns_ on. Attaching first would run them on the layout of the
// previous focus, or on the initial values.
void DetailedPumpAndPrintDelivery::OnFocusGained()
{
    // Cleared before DrawFields shows the gauges, and again on focus loss, so that active tank
    // levels do not carry over between screens.
    global().ClearActiveTankLevels();
    DrawFields();
    ActivateOwnFields();
    ActiveDelivery::WatchHostRequirement();
    Observers.Attach();
    // The maintenance key was accepted after a smart-pump shutdown while
    // this screen was covered: the delivery resumes once, as if Resume had
    // been pressed, and the shutdown counts as resumed.
    if (ActiveDelivery::ResumeAuthorised()) {
        (void)NLR.onKeyPress(ActiveDelivery::kF4);
        (void)NLR.onKeyRelease(ActiveDelivery::kF4);
        ActiveDelivery::MarkResumedAfterShutdown();
    }
}

void DetailedPumpAndPrintDelivery::OnFocusLost()
{
    global().ClearActiveTankLevels();
    device().OnSetStatusTextSeen(true);
    // Stops the listed observers only. The power-failure observer stays attached while the screen
    // is covered.
    Observers.Detach();
}

// ---- The home fields and the main area ----

void DetailedPumpAndPrintDelivery::DrawFields()
{
    // The plan is read once, and slots, gauges, backgrounds and main area all follow from it, so
    // they cannot disagree. As this runs at each focus gain, settings changed while the screen was
    // covered take effect on return.
    const HomeFields::Plan plan = HomeFields::ReadPlan();
    // A gauge once shown stays shown for the life of the screen.
    HomeFields::BindSlots(plan, {LR.Label, LR.Value, NLR.Label, NLR.Value});
    ApplySlotColours(LR.Label, LR.Value);
    ApplySlotColours(NLR.Label, NLR.Value);
    HomeFields::ShowGauges(plan, LR.FirstTankLevel, LR.SecondTankLevel);
    firstColumnFilled = plan.firstColumnFilled;
    secondColumnFilled = plan.secondColumnFilled;
    // With column 1 filled all three backgrounds show. With only column 2 filled just Rect3 shows,
    // from 642 on, and the quantity widens to 640. With neither filled the main area has the full
    // width.
    NLR.Rect4.OnSetVisible(firstColumnFilled);
    NLR.Rect2.OnSetVisible(firstColumnFilled);
    NLR.Rect3.OnSetVisible(firstColumnFilled || secondColumnFilled);
    // Must be set before LayOutMainArea, which chooses its rectangles by it.
    columns_ = HomeFields::ColumnsOf(plan);
    LayOutMainArea(ReadSplitField());
}

// The argument is the number of the field for the upper half of the split display, or kNoSplit for
// the single quantity. Both branches take their widths from columns_, and the status line and
// product are placed the same way in either case.
void DetailedPumpAndPrintDelivery::LayOutMainArea(int32_t split)
{
    const HomeFields::MainArea area = HomeFields::MainAreaOf(columns_);
    NLR.StatusRect.OnSetBounds(area.status);
    NLR.StatusText.OnSetBounds(area.status);
    NLR.ProductText.OnSetBounds(area.product);
    // Remembered for OnCompensationUpdate, which runs later and has to know which corrected-to
    // label is in use.
    split_ = split != kNoSplit;
    if (!split_) {
        const SingleBounds b = single_bounds(columns_);
        // The size flags are set before the direct call of onUpdateField below, which is what puts
        // them into effect without waiting for the field to change.
        LR.DeliveryTotal.IsFullVolume = area.fullVolume;
        LR.DeliveryTotal.IsMediumVolume = area.mediumVolume;
        LR.DeliveryTotal.OnSetBounds(b.total);
        LR.UOMLabel.OnSetBounds(b.unit);
        LR.VolCorrectLabel.OnSetBounds(b.correctedTo);
        // The digits' size follows the width at once.
        LR.DeliveryTotal.onUpdateField(nullptr);
        return;
    }
    for (Core::View* v : std::initializer_list<Core::View*>{&LR.DeliveryTotal, &LR.UOMLabel, &LR.VolCorrectLabel})
        v->OnSetVisible(false);
    // This also shows the lower corrected-to label whatever the compensation. On a focus gain the
    // observers are attached afterwards, and OnCompensationUpdate hides the label again if the
    // gross quantity applies.
    for (Core::View* v : std::initializer_list<Core::View*>{&LR.LowerField, &LR.UpperField, &LR.LowerUOM, &LR.UpperUOM,
                                                            &LR.LowerVolCorrectLabel})
        v->OnSetVisible(true);
    const SplitBounds b = split_bounds(columns_);
    for (Widgets::QVRTextField* w : {&LR.UpperField, &LR.LowerField}) {
        w->IsFullVolume = area.fullVolume;
        w->IsMediumVolume = area.mediumVolume;
    }
    LR.UpperUOM.OnSetBounds(b.upperUnit);
    LR.UpperField.OnSetBounds(b.upperField);
    LR.LowerUOM.OnSetBounds(b.lowerUnit);
    LR.LowerField.OnSetBounds(b.lowerField);
    LR.LowerVolCorrectLabel.OnSetBounds(b.lowerCorrectedTo);
    LR.UpperField.OnSetQVRField(split);
    LR.UpperField.onUpdateField(nullptr);
    LR.LowerField.onUpdateField(nullptr);
    XString unit;
    // Each helper reports whether it filled in a unit; if not, the text keeps what it had. The
    // string is shared, so it may only be used after a call that returned true.
    if (SplitUpperUnit(split, unit))
        LR.UpperUOM.OnSetString(unit);
    if (SplitLowerUnit(unit))
        LR.LowerUOM.OnSetString(unit);
}

void DetailedPumpAndPrintDelivery::OnCompensationUpdate(XObject*)
{
    // Chooses net or gross for the quantity, the corrected-to label and the activated fields
    // together. In a split display showing net, LowerVolCorrectLabel is bound and shown,
    // VolCorrectLabel is hidden, and the net quantity, totalizer and preset are activated.
    const bool net = NetQuantityShown();
    Widgets::QVRTextField& current = split_ ? LR.LowerVolCorrectLabel : LR.VolCorrectLabel;
    Widgets::QVRTextField& other = split_ ? LR.VolCorrectLabel : LR.LowerVolCorrectLabel;
    const int32_t quantity = net ? QVRF_NetQty : QVRF_GrossQty;
    // Both quantity views are bound whichever layout is in use, so the hidden one never holds the
    // other kind of quantity.
    LR.DeliveryTotal.OnSetQVRField(quantity);
    LR.LowerField.OnSetQVRField(quantity);
    other.OnSetVisible(false);
    if (net) {
        current.OnSetQVRField(GUIF_TempCorrectedTo);
        current.OnSetVisible(true);
        ActivateFields({QVRF_NetQty, QVRF_NetTotalizer, QVRF_NetPreset});
    } else {
        // A gross quantity is not corrected to a temperature, so the label loses its field and is
        // hidden.
        current.OnSetQVRField(-1);
        current.OnSetVisible(false);
        ActivateFields({QVRF_GrossTotalizer, QVRF_GrossPreset, QVRF_GrossQty});
    }
}

// ---- The status line and the icons ----

void DetailedPumpAndPrintDelivery::OnDeliveryStatusUpdate(XObject*) { ActiveDelivery::ShowDeliveryStatus(NLR.Status); }

// Passes none of the screen's views, unlike the other status slots, since it may run while another
// screen is on top.
void DetailedPumpAndPrintDelivery::OnPowerFailDeliveryPaused(XObject*) { ActiveDelivery::ShowPowerFailStatus(); }

void DetailedPumpAndPrintDelivery::OnPrinterStatusUpdate(XObject*)
{
    // The tank-gauge and air-sensor icons are handed over too, and OnFeatureLevelUpdate works on
    // the same two, so a change to either helper has to be checked against the other.
    ActiveDelivery::ShowPrinterIcon(NLR.PrinterImage, NLR.TankGaugeImage, NLR.AirSensorImage);
    // Once End, it stays End while the screen exists.
    if (!ActiveDelivery::EndPrintOffered())
        NLR.Button5.OnSetConstant(QVRStringsEndButton);
}

void DetailedPumpAndPrintDelivery::OnWirelessStatusUpdate(XObject*)
{
    // These icons stand from 679 on, within the strip that Rect3 covers from 642, so the helper is
    // told which columns are filled.
    ActiveDelivery::ShowConnectivity(NLR.EthernetImage, NLR.WifiImage, NLR.BluetoothImage, columns_);
}

void DetailedPumpAndPrintDelivery::OnFeatureLevelUpdate(XObject*)
{
    ActiveDelivery::ShowTankAndAir(NLR.TankGaugeImage, NLR.AirSensorImage);
}

}  // namespace Screens
