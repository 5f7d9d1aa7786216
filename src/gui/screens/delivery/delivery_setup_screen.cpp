// The start-of-delivery setup wizard: its views, its focus, the fields that
// qualify, the field window and the overlays. Its keys, the start and the
// delayed close are in delivery_setup_screen_keys.cpp.
#include "gui/screens/delivery/delivery_setup_screen.h"

#include <algorithm>

#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/bridge/screen_table.h"
#include "gui/global/qvr_resources.h"
#include "gui/screens/delivery/delivery_screen_support.h"
#include "gui/screens/frame/status_observers.h"
#include "gui/texts/texts.h"

namespace LRScreens {

// No child view is added here. The outline still spans the 800 by 440 area above the soft-key bar,
// which starts at y 440.
LRDeliverySetupScreen::LRDeliverySetupScreen()
{
    SetName("LR");
    Outline.OnSetBounds({0, 0, 800, 440});
}

LRDeliverySetupScreen::~LRDeliverySetupScreen() = default;

}  // namespace LRScreens

namespace NLRScreens {

namespace Parts = Application::ScreenParts;

namespace {

constexpr int32_t kRightAligned = Parts::kRight;
constexpr XColor kStartMark = XColor::Rgb(0x424242);
constexpr XColor kBlack = XColor::Rgb(0x000000);

// The field window's rows: the label's and the value's top and bottom.
struct RowPlace {
    int32_t labelTop, labelBottom, valueTop, valueBottom;
};
// In each row the value's box begins before the label's box ends. Row 1 has its label at 68 to 104
// and its value at 94 to 131, an overlap of 10 pixels; row 4 overlaps by 6.
constexpr std::array<RowPlace, 5> kRows{
    {{68, 104, 94, 131}, {139, 175, 164, 200}, {216, 252, 241, 277}, {293, 325, 319, 351}, {360, 396, 385, 421}}};

}  // namespace

NLRDeliverySetupScreen::NLRDeliverySetupScreen()
{
    SetName("NLR");
    auto rect = [&](Views::Rectangle& view, const char* name, XRect bounds, XColor colour) {
        Parts::Rect(view, name, bounds, colour);
        AddToOutline(view);
    };
    rect(HeaderRectangle1, "HeaderRectangle1", {0, 0, 800, 440}, EwGetVariantOf(QVRResources::ColorRect1Day));
    rect(Rect3, "Rect3", {640, 0, 800, 440}, EwGetVariantOf(QVRResources::ColorRect3Day));
    rect(HeaderRectangle, "HeaderRectangle", {640, 0, 800, 48}, EwGetVariantOf(QVRResources::ColorRect1Day));
    Parts::SetUpKeyBar(Rectangle5, "Rectangle5", {0, 440, 640, 480});
    AddToOutline(Rectangle5);
    Parts::SetUpBarKeyBackgrounds(KeyCells[0], KeyCells[1], KeyCells[2], KeyCells[3]);
    AddToOutline(KeyCells[0], KeyCells[1], KeyCells[2], KeyCells[3]);
    rect(StartButton, "StartButton", {640, 438, 800, 480}, EwGetVariantOf(QVRResources::ColorDefaultButton));
    // The four arrays run in parallel: index k stands for the same key in each, and Parts::Key(k)
    // gives its place. The numbers in the kMarks names do not follow k, so a mark is found by its
    // index and not by its name.
    Widgets::QVRTextField* captions[] = {&Button1, &Button2, &Button3, &Button4, &Button5};
    static const char* const kCaptions[] = {"Button1", "Button2", "Button3", "Button4", "Button5"};
    static const char* const kMarks[] = {"Line2", "Line5", "Line6", "Line4", "Line3"};
    static const XStringConstant* const kTexts[] = {&QVRStringsBackButton, &QVRStringsNextButton, &QVRStringsInfoButton,
                                                    &QVRStringsAdvancedSetupButton, &QVRStringsStartButton};
    for (int32_t k = 0; k < 5; ++k) {
        Parts::SetUpKey(*captions[k], kCaptions[k], Marks[size_t(k)], kMarks[k], Parts::Key(k));
        captions[k]->OnSetConstant(*kTexts[k]);
        AddToOutline(*captions[k]);
        AddToOutline(Marks[size_t(k)]);
    }
    // Start's own colours are set after the loop, so that SetUpKey cannot replace them.
    Button5.OnSetColor(kBlack);
    Marks[4].OnSetColor(kStartMark);
    for (size_t r = 0; r < kRows.size(); ++r) {
        const std::string n = std::to_string(r + 1);
        Parts::SetUpLabel(Label[r], ("Label" + n).c_str(), {638, kRows[r].labelTop, 798, kRows[r].labelBottom},
                          QVRResources::FontS(), EwGetVariantOf(QVRResources::ColorMenuText), kRightAligned);
        Label[r].IsLabel = true;
        Label[r].IsScreenField = true;
        QVRResources::LetRegularTextStepDown(Label[r]);
        Parts::SetUpLabel(Value[r], ("Value" + n).c_str(), {638, kRows[r].valueTop, 798, kRows[r].valueBottom},
                          QVRResources::FontS(), EwGetVariantOf(QVRResources::ColorDataTextDay), kRightAligned);
        Value[r].IsLabel = false;
        Value[r].IsDeliverySetupValue = true;
        // Rows start with field number -2 until BindRows gives them a field. With three active
        // fields, rows 4 and 5 are never bound and keep the -2.
        Label[r].OnSetQVRField(-2);
        Value[r].OnSetQVRField(-2);
        AddToOutline(Label[r]);
        AddToOutline(Value[r]);
    }
}

NLRDeliverySetupScreen::~NLRDeliverySetupScreen() = default;

// The caption doubles as the open or closed state: onKeyRelease compares its text to decide which
// way Info turns. LoadNewOverlay therefore resets it before it shows another field's overlay.
void NLRDeliverySetupScreen::ResetInfoCaption() { Button3.OnSetConstant(QVRStringsInfoButton); }

}  // namespace NLRScreens

namespace Screens {

using namespace DeliveryScreens;

namespace {

constexpr int32_t kCloseDelay = 250;
constexpr XColor kDimmedValue = XColor::Rgb(0x616161);
// List fields have types 50-79.
constexpr uint8_t kFirstListType = 50;
// Both ends are inclusive: type 79 still gets a list overlay, type 80 the edit overlay.
constexpr uint8_t kLastListType = 79;

}  // namespace

DeliverySetupScreen::DeliverySetupScreen()
    : Frame::Screen(Frame::KeyRouting::LRThenNLR)
{
    Compose(NLR, LR);
    // The wizard routes its keys itself (the overlay in use takes most).
    GSKeyHandler.OnPress = EwNewSlot(this, &DeliverySetupScreen::onKeyPress);
    GSKeyHandler.OnRelease = EwNewSlot(this, &DeliverySetupScreen::onKeyRelease);
    // CloseDialog disables the timer at its first trigger, which makes the period a single delay.
    CloseDialogTimer.OnSetPeriod(kCloseDelay);
    CloseDialogTimer.OnTrigger = EwNewSlot(this, &DeliverySetupScreen::CloseDialog);
    // One reference feeds two slots. OnDeliveryUpdate passes the wizard to LeaveForDelivery, while
    // OnSecurityLevelUpdate acts on the calibration bit of the delivery status.
    const XRef status = Application::ScreenParts::DeliveryStatusRef();
    Observers.Watch(status, EwNewSlot(this, &DeliverySetupScreen::OnDeliveryUpdate), false);
    Observers.Watch(status, EwNewSlot(this, &DeliverySetupScreen::OnSecurityLevelUpdate), true);
}

DeliverySetupScreen::~DeliverySetupScreen() = default;

// ---- Focus ----

void DeliverySetupScreen::OnFocusGained()
{
    // During the closing delay FieldArrayIndex may stand at either end. Without the timer check,
    // -1 would step forward to 0 and reopen a field, and an index equal to the count would open
    // the error dialog.
    if (Initialized || CloseDialogTimer.OnGetEnabled())
        return;
    ActivateOwnFields();
    // Set before LoadNewOverlay, which moves the focus to the overlay: a nested call of this
    // method then returns at the check above.
    Initialized = true;
    // A first opening searches from position 0. On a return from Advanced setup the overlay is
    // still in place, so the call returns true at once and the field is kept.
    if (!LoadNewOverlay(true)) {
        // Nothing may be set up now (every field read-only at this level,
        // say): the wizard gives way to a dialog that says so.
        DropOverlay();
        // The wizard is closed first, and the dialog is then loaded over the root screen rather
        // than over the wizard.
        Application::LRGlobal& g = global();
        g.CloseModalScreen(this);
        XPtr<Core::Group> error = Application::ScreenTable::New(Application::ScreenNo::ErrorScreen);
        if (auto* titled = EwCastObject<Application::ResultCodeScreen>(error))
            titled->OnSetTitle(QVRStringsNoFieldsToSetup);
        (void)g.LoadNewScreen(g.GetRootScreen(), error.get());
        // Leaves before Observers.Attach, so the closed wizard starts no observation.
        return;
    }
    // With prompts required, a return to the wizard greys Start again until
    // the operator steps past the last field.
    if (PromptsRequired()) {
        // Cleared again at each such focus gain; onKeyRelease sets it once the operator has
        // stepped past the last field.
        device().SetupPromptsEntered = false;
        SetStartLit(false);
    } else {
        SetStartLit(true);
    }
    // Attached last, so that a slot called from here on finds the overlay and the Start colour
    // settled.
    Observers.Attach();
}

void DeliverySetupScreen::OnFocusLost()
{
    // The overlay, FieldArrayIndex and the field window are left alone, so that a return resumes
    // at the same field.
    Initialized = false;
    (void)global().DeActivateScreen();
    Observers.Detach();
}

void DeliverySetupScreen::OnSecurityLevelUpdate(XObject*)
{
    if ((device().DeliveryStatus & REG_CALIBRATION_MODE) == 0)
        return;
    // The overlay goes first, while the wizard is still open, and then the modal dialogs are
    // popped.
    DropOverlay();
    (void)global().PopAllModalDialogs();
}

void DeliverySetupScreen::OnDeliveryUpdate(XObject*) { Frame::LeaveForDelivery(*this, false); }

// ---- The fields that qualify ----

int32_t DeliverySetupScreen::FieldCount()
{
    const Application::DeviceClass& d = device();
    // The clamp keeps every position below the count inside the array: a negative number gives 0,
    // and one above the array's size gives that size.
    return std::clamp(d.NumActiveDelivSetupFields, 0, int32_t(d.ActiveDelivSetupFieldArray.size()));
}

bool DeliverySetupScreen::PromptsRequired()
{
    // A setting that cannot be read counts as required: Start then waits for
    // the operator to step through every field.
    int32_t value = 0;
    // The setting counts inversely: a value read as 0 means prompts are required, and a nonzero
    // value lifts the requirement.
    return !(ReadNumber(QVRF_PromptsRequired, value) && value != 0);
}

bool DeliverySetupScreen::Qualifies(int32_t position)
{
    // LoadNewOverlay may ask with -1 or with a position equal to the count, so the range is
    // checked before the array is indexed.
    if (position < 0 || position >= FieldCount())
        return false;
    Application::DeviceClass& d = device();
    Application::LRGlobal& g = global();
    const int32_t n = d.ActiveDelivSetupFieldArray[size_t(position)];
    const QVRFields::QVRField* field = g.GetQVRField(n);
    if (!field || !g.IsFieldEditable(n))
        return false;
    // With one calibrated product there is nothing to choose.
    return field->FieldNum != QVRF_ProductNumber || d.NumKFactorProducts != 1;
}

Widgets::OverlayFrame* DeliverySetupScreen::CurrentOverlay() const
{
    if (EditOverlay)
        return EditOverlay.get();
    if (LongListOverlay)
        return LongListOverlay.get();
    return ShortListOverlay.get();
}

void DeliverySetupScreen::ReapplyTexts()
{
    if (Widgets::OverlayFrame* overlay = CurrentOverlay())
        overlay->ReapplyTexts();
}

bool DeliverySetupScreen::LoadNewOverlay(bool forward)
{
    device().OnSetScreenUpdateNeeded(true);
    // An overlay already showing is kept whatever the direction. To step to another field the
    // caller must drop the old overlay first, as onKeyRelease does.
    if (CurrentOverlay())
        return true;
    NLR.ResetInfoCaption();
    const int32_t count = FieldCount();
    // Walks over fields that do not qualify. If positions 1 and 2 are read-only, Next from 0
    // arrives with index 1 and ends at 3.
    while (!Qualifies(FieldArrayIndex)) {
        if (forward) {
            // A failed forward search leaves the index at count - 1 and a failed backward search
            // leaves it at -1. onKeyRelease tests for these two values to begin the close, so they
            // must stay in step.
            if (FieldArrayIndex >= count - 1)
                return false;
            ++FieldArrayIndex;
        } else {
            if (FieldArrayIndex < 1) {
                FieldArrayIndex = -1;
                return false;
            }
            --FieldArrayIndex;
        }
    }
    // The window moves before Highlight, which compares the rows' positions with FieldArrayIndex.
    BringIntoWindow(FieldArrayIndex, forward);
    ShowOverlayOf(FieldArrayIndex);
    Highlight();
    return true;
}

// ---- The field window ----

void DeliverySetupScreen::BringIntoWindow(int32_t position, bool forward)
{
    auto& w = RotatingFieldArray;
    if (std::find(w.begin(), w.end(), position) != w.end())
        return;
    // A first entry of -2 means the window was never filled; it is read here before the branches
    // below overwrite it. A first field at position 6 then gives the window 2, 3, 4, 5, 6.
    const bool first = w[0] == -2;
    // Positions 0 to 4 bring the window back to 0 to 4, in either direction.
    if (position < int32_t(w.size())) {
        for (size_t k = 0; k < w.size(); ++k)
            w[k] = int32_t(k);
    } else if (first) {
        // The first field lies beyond the first five: the window ends on it,
        // so that it holds only positions of the array.
        for (size_t k = 0; k < w.size(); ++k)
            w[k] = position - int32_t(w.size() - 1 - k);
    } else {
        // One row per step, even when the step skipped fields.
        for (int32_t& p : w)
            p += forward ? 1 : -1;
    }
    // Reached only when the window changed, since a position already inside it returns above.
    BindRows();
}

void DeliverySetupScreen::BindRows()
{
    const Application::DeviceClass& d = device();
    const int32_t count = FieldCount();
    for (Widgets::QVRTextField& v : NLR.Value)
        v.OnSetUnitOfMeasureField(-1);
    // Rows beyond the array keep what they showed.
    for (size_t r = 0; r < RotatingFieldArray.size(); ++r) {
        // Positions outside the array are skipped. With three fields and the window 0 to 4, the
        // entries 3 and 4 bind nothing.
        const int32_t p = RotatingFieldArray[r];
        if (p >= 0 && p < count)
            NLR.Label[r].OnSetQVRField(d.ActiveDelivSetupFieldArray[size_t(p)]);
    }
    for (size_t r = 0; r < RotatingFieldArray.size(); ++r) {
        const int32_t p = RotatingFieldArray[r];
        if (p >= 0 && p < count)
            NLR.Value[r].OnSetQVRField(d.ActiveDelivSetupFieldArray[size_t(p)]);
    }
}

void DeliverySetupScreen::Highlight()
{
    // A current field outside the window (after a skip) highlights no row:
    // a row left lit would mark a field that is not being set up.
    const XColor lit = EwGetVariantOf(QVRResources::ColorDataTextDay);
    // With the window 2 to 6 and FieldArrayIndex 4, the third row is lit and the other four are
    // dimmed.
    for (size_t r = 0; r < RotatingFieldArray.size(); ++r)
        NLR.Value[r].OnSetColor(RotatingFieldArray[r] == FieldArrayIndex ? lit : kDimmedValue);
}

// ---- The overlays ----

void DeliverySetupScreen::ShowOverlayOf(int32_t position)
{
    Application::LRGlobal& g = global();
    const int32_t n = device().ActiveDelivSetupFieldArray[size_t(position)];
    // The pointer is used without a null check because LoadNewOverlay calls this only for a
    // position that passed Qualifies. A new caller must check the same first.
    QVRFields::QVRField* field = g.GetQVRField(n);
    Widgets::OverlayFrame* overlay = nullptr;
    const bool list = field->FieldType >= kFirstListType && field->FieldType <= kLastListType;
    if (list && n == QVRF_ProductNumber) {
        LongListOverlay = EwNewObject<Widgets::FieldMediumListOverlayScreen>();
        // The product list is bound to the GUI field GUIF_PsuedoProdNum, not to the product number
        // field that stands in the array.
        LongListOverlay->OnSetQVRField(g.GetQVRField(GUIF_PsuedoProdNum));
        overlay = LongListOverlay.get();
    } else if (list) {
        ShortListOverlay = EwNewObject<Widgets::FieldShortListOverlayScreen>();
        ShortListOverlay->OnSetQVRField(field);
        overlay = ShortListOverlay.get();
    } else {
        EditOverlay = EwNewObject<Widgets::FieldEditOverlayScreen>();
        EditOverlay->OnSetQVRField(field);
        overlay = EditOverlay.get();
    }
    Add(overlay);
    OnSetFocus(overlay);
}

void DeliverySetupScreen::DropOverlay()
{
    // The view is removed while its reference is still set, since CurrentOverlay finds it through
    // the three references. With no overlay the call changes nothing, so BeginClose and
    // CloseDialog may both make it.
    if (Widgets::OverlayFrame* overlay = CurrentOverlay())
        Remove(overlay);
    EditOverlay = nullptr;
    LongListOverlay = nullptr;
    ShortListOverlay = nullptr;
}

void DeliverySetupScreen::SetStartLit(bool lit)
{
    // This changes the colour alone. Whether Start acts is decided in StartKey from the prompts
    // setting and FieldArrayIndex.
    NLR.StartButton.OnSetColor(EwGetVariantOf(lit ? QVRResources::ColorStartButton : QVRResources::ColorDefaultButton));
}

void RegisterDeliverySetupScreen()
{
    (void)Application::ScreenTable::Register<DeliverySetupScreen>(Application::ScreenNo::DeliverySetupScreen);
}

}  // namespace Screens
