// The page engine's definitions, the page's views, its focus handling and
// its six status observers.
#include "gui/screens/frame/setup_page.h"

#include <algorithm>
#include <string>
#include <utility>

#include "fields/records/delivery_state_words.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/screen_table.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"
#include "gui/screens/frame/status_observers.h"
#include "gui/texts/texts.h"
#include "gui/widgets/lr_list_item.h"

namespace Frame::Pages {

namespace {

namespace Parts = Application::ScreenParts;

// The F3 key's bit in a set of soft keys.
constexpr uint8_t kF3Bit = 1u << 2;

// The list is built on the first call, so definitions can be registered from other files' static
// initialisers whatever order those run in. It holds bare pointers: a definition must stay alive
// and at its address for as long as it is listed.
std::vector<const Definition*>& registry()
{
    static std::vector<const Definition*> all;
    return all;
}

// Sets only what the short forms vary. The kind stays Field and the label stays the field's edit
// label, both from Row's defaults, so a change of those defaults reaches every table built with
// these forms.
Row field_row(int32_t field, DrawnBy part, bool guiOwn, ValueFrom value, int32_t unitField)
{
    Row r;
    r.field = field;
    r.part = part;
    r.guiOwn = guiOwn;
    r.value = value;
    r.unitField = unitField;
    return r;
}

bool calibration_mode() { return (uint32_t(device().DeliveryStatus) & REG_CALIBRATION_MODE) != 0; }

}  // namespace

// The extern declaration in the header gives this const external linkage; without it the
// definition would be local to this file.
const XStringConstant LabelSuffix{{u":"}};

Row LRRow(int32_t field, ValueFrom value, int32_t unitField)
{
    return field_row(field, DrawnBy::LR, false, value, unitField);
}

Row BothRow(int32_t field, ValueFrom value, int32_t unitField)
{
    return field_row(field, DrawnBy::Both, false, value, unitField);
}

Row NLRRow(int32_t field, ValueFrom value, int32_t unitField)
{
    return field_row(field, DrawnBy::NLR, false, value, unitField);
}

Row GuiOwnRow(int32_t field, ValueFrom value, int32_t unitField)
{
    return field_row(field, DrawnBy::NLR, true, value, unitField);
}

// The part has to be set because Row's default is the LR part.
Row BlankRow()
{
    Row r;
    r.kind = RowKind::Blank;
    r.part = DrawnBy::NLR;
    r.value = ValueFrom::None;
    return r;
}

// The row keeps the address of the label, not a copy, so the constant must outlive every
// definition that holds the row. A temporary passed here would leave a dangling pointer.
Row HeaderRow(const XStringConstant& label)
{
    Row r;
    r.kind = RowKind::Header;
    r.part = DrawnBy::NLR;
    r.label = LabelFrom::Fixed;
    r.value = ValueFrom::None;
    r.text = &label;
    return r;
}

Row TitleRow(const XStringConstant& label)
{
    Row r = HeaderRow(label);
    r.title = true;
    return r;
}

Row FieldHeaderRow(int32_t field)
{
    Row r;
    r.kind = RowKind::Header;
    r.field = field;
    r.part = DrawnBy::NLR;
    r.guiOwn = true;
    r.label = LabelFrom::EditLabel;
    r.value = ValueFrom::None;
    return r;
}

// The field may be -1, for an action that belongs to no field. As with a header row, the label is
// kept by address.
Row ActionRow(const XStringConstant& label, int32_t field)
{
    Row r;
    r.kind = RowKind::Action;
    r.field = field;
    r.part = DrawnBy::NLR;
    r.guiOwn = true;
    r.label = LabelFrom::Fixed;
    r.value = ValueFrom::None;
    r.text = &label;
    return r;
}

Row OwnRow(int32_t field, int32_t index, void (*fill)(Page&, Widgets::LRListItem&, const Row&), DrawnBy part)
{
    Row r;
    r.kind = RowKind::Own;
    r.field = field;
    r.index = index;
    r.part = part;
    r.value = ValueFrom::None;
    r.fill = fill;
    return r;
}

// Duplicates are found by address, not by content: registering the same object twice lists it
// once, while two equal definitions are both listed. The order of registration is kept.
void RegisterDefinition(const Definition& def)
{
    std::vector<const Definition*>& all = registry();
    if (std::find(all.begin(), all.end(), &def) == all.end())
        all.push_back(&def);
}

// This is the live list, not a copy. Registering or clearing while a caller walks it can
// invalidate the caller's iterators.
const std::vector<const Definition*>& Definitions() { return registry(); }

void ClearDefinitions() { registry().clear(); }

}  // namespace Frame::Pages

// ---- The parts ----

namespace LRScreens {

using Frame::Pages::Page;
namespace Parts = Application::ScreenParts;

// Runs while the page itself is still being constructed. It may use Def() and RowCount() because
// the page's definition reference is declared before its parts; anything the page declares after
// them is not ready yet.
LRSetupPage::LRSetupPage(Page& page)
    : page_(page)
{
    SetName("LR");
    const Frame::Pages::Definition& def = page.Def();
    const XColor main = EwGetVariantOf(QVRResources::ColorMainText);
    Parts::Builder b(*this);
    b.Rect(Background, "Background", {0, 0, 800, 480}, EwGetVariantOf(QVRResources::ColorRect2Day));
    b.Logo(QVImage, "QVImage");
    Frame::AddTitleBarIcons(b, Icons);
    b.Title(Heading, "Heading", def.headingBox, main);
    // The page arrows stand beside the heading on paged screens, unless the
    // page places them.
    const XRect h = def.headingBox;
    // Returns a copy, so the temporary box given as the second argument need not outlive the call.
    const auto box = [](const XRect& own, const XRect& beside) { return own.IsEmpty() ? beside : own; };
    // With the default heading box, which spans 318 to 498 across, the left arrow takes 283 to 313
    // and the right arrow 503 to 533: 30 wide, with a gap of 5 to the heading.
    b.Picture(LeftArrow, "LeftArrow", box(def.leftArrowBox, {h.Point1.X - 35, 9, h.Point1.X - 5, 49}),
              QVRResources::ArrowLeftDay());
    b.Picture(RightArrow, "RightArrow", box(def.rightArrowBox, {h.Point2.X + 5, 9, h.Point2.X + 35, 49}),
              QVRResources::ArrowRightDay());
    LeftArrow.OnSetVisible(def.left != nullptr);
    RightArrow.OnSetVisible(def.right != nullptr);
    b.TitleRule(HeadingLine, "HeadingLine");

    VerticalList.SetName("VerticalList");
    VerticalList.OnSetBounds(def.listBounds);
    VerticalList.OnSetItemHeight(def.rowHeight);
    VerticalList.OnSetItemClass(EwClassOf<Widgets::LRListItem>());
    VerticalList.OnSetOnLoadItem(EwNewSlot(this, &LRSetupPage::OnLoadItem));
    b.Add(VerticalList);
    // A page of gauges without rows shows no list.
    VerticalList.OnSetVisible(!def.rows.empty() || def.gauges.empty());
    for (const XRect& slot : def.gauges) {
        // The name is formed before the gauge is stored, so the first is TankLevel1 and sits at
        // Gauges[0]. A page finds its gauges by that index, in the order of the definition's
        // boxes.
        XPtr<Widgets::TankLevel> gauge = EwNewObject<Widgets::TankLevel>();
        gauge->SetName("TankLevel" + std::to_string(Gauges.size() + 1));
        gauge->OnSetBounds(slot);
        gauge->OnSetVisible(false);
        b.Add(*gauge);
        Gauges.push_back(gauge);
    }

    // Only the keys the page uses carry a label and a bar.
    Frame::AddSoftKeyBar(b, {KeyBar, KeyBackgrounds, Buttons, Lines}, Keys, keyLabels());
    // Set after the bar has been built, so that the definition's box is the one that stays.
    KeyBar.OnSetBounds(def.keyBarBox);
    // A page's own F2 is no error help: the plain keys' colour.
    if (def.f2.label) {
        Buttons[1].OnSetColor(Application::ScreenParts::kKeyText);
        Lines[1].OnSetColor(Application::ScreenParts::kKeyText);
    }

    ApplyTexts();
    // The item count comes after the item class, the load slot and the row height, so the list is
    // fully set up before it has any rows to load.
    VerticalList.OnSetNoOfItems(page.RowCount());
    VerticalList.OnSetSelectedItem(0);
}

LRSetupPage::~LRSetupPage() = default;

// A page's own F1 or F2 label wins even where homeKey or errorKey is left true. The constructor
// and ApplyTexts both ask here, so the keys that are built and the keys that get a text are the
// same set.
std::array<const XStringConstant*, 5> LRSetupPage::keyLabels() const
{
    const Frame::Pages::Definition& def = page_.Def();
    return {def.f1.label      ? def.f1.label
                : def.homeKey ? &QVRStringsHomeButton
                              : nullptr,
            def.f2.label       ? def.f2.label
                : def.errorKey ? &QVRStringsErrorHelp
                               : nullptr,
            def.closeLabel, def.f4.label, def.f5.label};
}

// Puts back the definition's texts, overwriting a heading or key label the page has changed since.
// A null heading or label leaves that view's text alone.
void LRSetupPage::ApplyTexts()
{
    const Frame::Pages::Definition& def = page_.Def();
    if (def.heading)
        Heading.OnSetConstant(*def.heading);
    const std::array<const XStringConstant*, 5> labels = keyLabels();
    for (size_t k = 0; k < Buttons.size(); ++k)
        if (labels[k])
            Buttons[k].OnSetConstant(*labels[k]);
}

}  // namespace LRScreens

namespace NLRScreens {

NLRSetupPage::NLRSetupPage(Frame::Pages::Page& page)
    : page_(page)
{
    SetName("NLR");
}

NLRSetupPage::~NLRSetupPage() = default;

}  // namespace NLRScreens

// ---- The page ----

namespace Frame::Pages {

// The definition is kept by reference and must outlive the page. The observers are only listed
// here; they are attached at each focus gain and detached at each focus loss.
Page::Page(const Definition& def)
    : Frame::Screen(KeyRouting::LROnly)
    , def_(def)
{
    // A count of zero or less in the definition becomes 1, so a press is offered at least once.
    SetPressOffers(std::max(def.pressOffers, 1));
    Compose(NLR, LR);
    // The observers in the order their slots run at a focus gain.
    struct Entry {
        Observer bit;
        XRef source;
        XSlot slot;
    };
    // Two observers, the one for leaving and the one for the lock, watch this same source with
    // separate slots.
    const XRef status = Application::ScreenParts::DeliveryStatusRef();
    const Entry entries[] = {
        {kDeliveryText, DeliveryStatusTextRef(), EwNewSlot(this, &Page::OnDeliveryStatusUpdate)},
        {kDeliveryOpen, status, EwNewSlot(this, &Page::OnDeliveryUpdate)},
        {kSecurity, status, EwNewSlot(this, &Page::OnSecurityLevelUpdate)},
        {kFeature, FeatureStatusBitsRef(), EwNewSlot(this, &Page::OnFeatureLevelUpdate)},
        {kPrinter, PrinterStatusRef(), EwNewSlot(this, &Page::OnPrinterStatusUpdate)},
        {kWireless, WirelessStatusBitsRef(), EwNewSlot(this, &Page::OnWirelessStatusUpdate)},
    };
    for (const Entry& e : entries) {
        // This stands before the mask test below, so the watched fields are registered even on a
        // page that leaves out the wireless observer; that entry only marks their place in the
        // order.
        if (e.bit == kWireless && def.onWatchedField) {
            // The page's own fields, after the printer observer; their
            // slot runs once at a focus gain, not once a field.
            bool first = true;
            for (int32_t field : def.watchedFields) {
                Observers.WatchField(field, EwNewSlot(this, &Page::OnWatchedFieldUpdate), first);
                first = false;
            }
        }
        // An observer missing from the set is not registered at all, so its bit in runOnFocus then
        // has no effect.
        if (!(def.observers & e.bit))
            continue;
        Observers.Watch(e.source, e.slot, (def.runOnFocus & e.bit) != 0);
        // A page's own work at the delivery observer follows the pump and
        // print state too; it runs once at the focus with the observer.
        if (e.bit == kDeliveryOpen && def.onDeliveryUpdate)
            Observers.Watch(IsPumpAndPrintActiveRef(), e.slot, false);
    }
    ShowPageKeys();
}

// Gives the holds back directly: ReleaseReadOnly would erase from held_ while this loop walks it.
Page::~Page()
{
    for (int32_t field : held_)
        global().ReleaseReadOnly(field);
}

// The page takes at most one hold for a field. That lets every focus gain ask for the same fields
// again, while the destructor still gives each back exactly once.
void Page::HoldReadOnly(int32_t field)
{
    if (std::find(held_.begin(), held_.end(), field) != held_.end())
        return;
    global().HoldReadOnly(field);
    held_.push_back(field);
}

void Page::ReleaseReadOnly(int32_t field)
{
    auto it = std::find(held_.begin(), held_.end(), field);
    if (it == held_.end())
        return;
    held_.erase(it);
    global().ReleaseReadOnly(field);
}

// Zero is a real count and gives an empty list; only a negative value means all defined rows. With
// 12 rows defined, a rowCount of 5 gives 5 and -1 gives 12.
int32_t Page::RowCount() const { return def_.rowCount >= 0 ? def_.rowCount : int32_t(def_.rows.size()); }

// The limit is the number of rows defined, not RowCount(). A row beyond a smaller rowCount is
// still returned, and an item past the defined rows gives null, which callers must expect.
const Row* Page::RowAt(int32_t item) const
{
    if (item < 0 || item >= int32_t(def_.rows.size()))
        return nullptr;
    return &def_.rows[size_t(item)];
}

// The page's own texts must follow the definition's, which would otherwise overwrite them. The
// rows come last and are only invalidated, so the list loads them again.
void Page::ReapplyTexts()
{
    LR.ApplyTexts();
    ApplyOwnTexts();
    LR.VerticalList.InvalidateItems(0, LR.VerticalList.OnGetNoOfItems() - 1);
}

// The order matters: the fields are made live first, then the holds are taken and onActivated
// runs, then the observers are attached, and onFocus sees the finished state.
void Page::OnFocusGained()
{
    Application::LRGlobal& g = global();
    switch (def_.activation) {
    // The fields that were live before are let go first, then those of this list's rows are made
    // live.
    case Activation::List:
        (void)g.DeActivateScreen();
        (void)g.ActivateLRListScreen(&LR.VerticalList);
        break;
    case Activation::Component: ActivateOwnFields(); break;
    case Activation::None: break;
    }
    // The page's read-only holds, for as long as the page lives.
    for (int32_t field : def_.readOnlyWhileOpen)
        HoldReadOnly(field);
    if (def_.onActivated)
        def_.onActivated(*this);
    if (def_.activation != Activation::None && !def_.refreshAfterObservers)
        device().OnSetScreenUpdateNeeded(true);
    Observers.Attach();
    // Excludes the earlier request, so the re-read is asked at most once per focus gain, and not
    // at all with Activation::None.
    if (def_.activation != Activation::None && def_.refreshAfterObservers)
        device().OnSetScreenUpdateNeeded(true);
    if (def_.onFocus)
        def_.onFocus(*this);
}

// The read-only holds are not given back here, since they last until the page object ends. With
// Activation::None nothing was made live, so the live fields of the screen below are left alone.
void Page::OnFocusLost()
{
    if (def_.activation != Activation::None)
        (void)global().DeActivateScreen();
    Observers.Detach();
    if (def_.onFocusLost)
        def_.onFocusLost(*this);
}

void Page::OnDeliveryStatusUpdate(XObject*)
{
    // A page's own F2 is no error help.
    if (def_.f2.label)
        return;
    const Application::DeviceClass& d = device();
    // A page without the error key always gets false here, so F2 is hidden whatever the errors.
    const bool errors = def_.errorKey && (d.NumActiveErrors > 0 || d.FieldErrorStatus);
    LR.Buttons[1].OnSetVisible(errors);
    LR.Lines[1].OnSetVisible(errors);
}

// Worked out afresh from the device at each call, so the answer turns false as soon as the
// delivery-active bit clears, even while KnownActiveDelivery is still set.
bool Page::StaysOverDelivery() const
{
    const Application::DeviceClass& d = device();
    return def_.onDelivery == OnDeliveryOpen::StayOverKnownDelivery && d.KnownActiveDelivery
        && (uint32_t(d.DeliveryStatus) & REG_DELIVERY_ACTIVE) != 0;
}

// There are three outcomes: the page stays and hides keys, it calls LeaveForDelivery, or it does
// neither. The last covers Stay, and also a page over a known delivery whose active bit is clear.
// No test for an open delivery is made here before LeaveForDelivery is called.
void Page::OnDeliveryUpdate(XObject*)
{
    if (StaysOverDelivery()) {
        if (def_.hideErrorOverDelivery && device().NumActiveErrors <= 0) {
            LR.Buttons[1].OnSetVisible(false);
            LR.Lines[1].OnSetVisible(false);
        }
        // F3 has to be hidden here because ShowPageKeys does not touch it; F4 and F5 are left to
        // that call below.
        if (def_.hiddenOverDelivery & kF3Bit) {
            LR.Buttons[2].OnSetVisible(false);
            LR.Lines[2].OnSetVisible(false);
        }
        ShowPageKeys();
    } else if (def_.onDelivery != OnDeliveryOpen::Stay
               && (def_.onDelivery != OnDeliveryOpen::StayOverKnownDelivery || !device().KnownActiveDelivery)) {
        LeaveForDelivery(*this, def_.onDelivery == OnDeliveryOpen::CalibrationHandOver);
    }
    // Runs after each of the outcomes above, including right after LeaveForDelivery.
    if (def_.onDeliveryUpdate)
        def_.onDeliveryUpdate(*this);
}

void Page::OnWatchedFieldUpdate(XObject*)
{
    if (def_.onWatchedField)
        def_.onWatchedField(*this);
}

void Page::OnSecurityLevelUpdate(XObject*)
{
    // Only a page that made its list's rows live has a list screen to update.
    if (def_.activation == Activation::List)
        global().UpdateListScreen(&LR.VerticalList);
    ShowSecurityIcon(LR.Icons);
    const bool calibration = calibration_mode();
    // In calibration mode the Home key is hidden, and so does nothing (a
    // page's own F1 follows its own condition).
    if (!def_.f1.label) {
        const bool home = def_.homeKey && !calibration;
        LR.Buttons[0].OnSetVisible(home);
        LR.Lines[0].OnSetVisible(home);
    }
    // The keys' conditions may depend on the status that has just changed, so they are asked
    // again.
    ShowPageKeys();
    if (def_.onSecurity)
        def_.onSecurity(*this);
}

void Page::OnFeatureLevelUpdate(XObject*)
{
    // A page with the air icon sets both icons in one call, because the air icon's place depends
    // on whether the tank icon is shown.
    if (def_.airIcon)
        LR.Icons.ShowTankAndAir(TankInventoryIcon(), (device().FeatureStatusBits & FEAT_AIR_ELIMINATOR_ACTIVE) != 0);
    else
        ShowTankGaugeIcon(LR.Icons);
    if (def_.onFeature)
        def_.onFeature(*this);
}

void Page::OnPrinterStatusUpdate(XObject*)
{
    ShowPrinterIcon(LR.Icons);
    if (def_.onPrinter)
        def_.onPrinter(*this);
}

void Page::OnWirelessStatusUpdate(XObject*) { ShowNetworkIcons(LR.Icons); }

// F1 and F2 without an own label are skipped, since their visibility belongs to the lock and error
// observers. F4 and F5 without a label are not skipped and end up hidden.
void Page::ShowPageKeys()
{
    // F1 and F2 are the page's only where it gives them; F3 is never.
    const std::pair<size_t, const SoftKey*> keys[] = {{0, &def_.f1}, {1, &def_.f2}, {3, &def_.f4}, {4, &def_.f5}};
    const bool overDelivery = StaysOverDelivery();
    for (const auto& [k, key] : keys) {
        if (k < 2 && !key->label)
            continue;
        // The bit is the key's index, not its number: F4 is index 3 and bit 8, F5 is index 4 and
        // bit 16.
        const bool hidden = overDelivery && (def_.hiddenOverDelivery & (1u << k)) != 0;
        // The condition is not called for a key that is unlabelled or hidden over the delivery; a
        // labelled key without a condition is shown.
        const bool shown = !hidden && key->label && (!key->shownIf || key->shownIf(*this));
        LR.Buttons[k].OnSetVisible(shown);
        LR.Lines[k].OnSetVisible(shown);
    }
}

}  // namespace Frame::Pages
