// The row of the legally relevant lists (gui/widgets/lr_list_item.h): its
// views and layout, its properties, and its binding to the device object.
#include "gui/widgets/lr_list_item.h"

#include "fields/field_numbers.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/gui_field_numbers.h"
#include "gui/bridge/qvr_field.h"
#include "gui/global/field_table.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"
#include "gui/widgets/simple_list_item.h"

namespace Widgets {

const XStringConstant NoUnitMarkerText{{u"N/A"}};
const XStringConstant CANMessageGoodText{{u"OK"}};

namespace {

using Application::device;

XRef security_ref()
{
    Application::DeviceClass* d = &device();
    return EwNewRef(d, &Application::DeviceClass::OnGetSystemSecurity, &Application::DeviceClass::OnSetSystemSecurity);
}

void place_rectangle(Views::Rectangle& rect, const char* name, XRect bounds, XColor color, bool corners, bool visible)
{
    rect.SetName(name);
    rect.OnSetBounds(bounds);
    rect.OnSetColor(color);
    if (corners) {
        rect.OnSetColorBL(SimpleRowCornerColor);
        rect.OnSetColorBR(SimpleRowCornerColor);
    }
    rect.OnSetVisible(visible);
}

void place_border(Views::Border& border, const char* name, XRect bounds)
{
    border.SetName(name);
    border.OnSetBounds(bounds);
    border.OnSetWidth(2);
    border.OnSetColor(XColor::Rgb(0x000000));
    border.OnSetVisible(false);
}

// The row's columns keep their places and alignments in every language: a
// label mirrored to the right in Hebrew would run into its value's column.
void place_text(QVRTextField& text, const char* name, XRect bounds, int32_t horizontal, Resources::Font& font)
{
    text.SetName(name);
    text.OnSetBounds(bounds);
    text.OnSetAlignment(horizontal | ViewsTextAlignmentAlignVertCenter);
    text.OnSetMirrorAlignment(false);
    text.OnSetColor(EwGetVariantOf(QVRResources::ColorMainText));
    text.OnSetFont(&font);
}

// A value column: auto-sized, kept at its place when the row is resized.
void place_value(QVRTextField& text, const char* name, XRect bounds, int32_t horizontal)
{
    place_text(text, name, bounds, horizontal, QVRResources::FontListData());
    text.OnSetAutoSize(true);
    text.OnSetLayout(CoreLayoutAlignToLeft | CoreLayoutAlignToRight | CoreLayoutAlignToTop);
    text.IsLabel = false;
}

void place_check_box(CheckBox& box, const char* name, XRect bounds)
{
    box.SetName(name);
    box.OnSetBounds(bounds);
    box.OnSetVisible(false);
    box.OnSetCaption(XString());
    box.OnSetChecked(true);
    box.OnSetTextColor(FlatColorOfBackground);
    box.OnSetItemColorActive(FlatColorOfBackground);
}

// A text property that differs is stored and shown in its view, as a label
// or as a value; true when it differed.
bool store(XString& property, QVRTextField& view, const XString& value, bool label)
{
    if (value == property)
        return false;
    property = value;
    view.OnSetString(value);
    view.IsLabel = label;
    return true;
}

}  // namespace

LRListItem::LRListItem()
    : LeftLabel(EwLoadString(RowInitialText))
    , LeftHeader(EwLoadString(RowInitialText))
    , LeftValue(EwLoadString(RowInitialText))
    , RightLabel(EwLoadString(RowInitialText))
    , RightHeader(EwLoadString(RowInitialText))
    , RightValue(EwLoadString(RowInitialText))
{
    constexpr int32_t left = ViewsTextAlignmentAlignHorzLeft;
    constexpr int32_t centre = ViewsTextAlignmentAlignHorzCenter;
    constexpr int32_t right = ViewsTextAlignmentAlignHorzRight;
    const XColor highlight = EwGetVariantOf(QVRResources::ColorHighlightMenuRectDay);
    OnSetBounds({0, 0, 790, 30});
    // A row can take the focus; its view state says so, and a row that can
    // keeps its field polled.
    OnSetFocusable(true);

    place_rectangle(ColorRect, "ColorRect", {631, 0, 791, 30}, XColor::Rgb(0x000000), false, false);
    place_border(ColorBorder, "ColorBorder", {630, 0, 780, 24});
    place_rectangle(SmallColorRect, "SmallColorRect", {750, 0, 780, 24}, XColor::Rgb(0x000000), false, false);
    place_rectangle(DarkGreyRectangle, "DarkGreyRectangle", {0, 0, 790, 30},
                    EwGetVariantOf(QVRResources::ColorDarkMenuRectDay), true, true);
    place_rectangle(LightGreyRectangle, "LightGreyRectangle", {0, 0, 790, 30},
                    EwGetVariantOf(QVRResources::ColorLightMenuRectDay), true, true);
    place_rectangle(BlueRectangle, "BlueRectangle", {0, 0, 790, 29}, highlight, true, false);
    place_text(LabelText, "LabelText", {0, -7, 530, 28}, left, QVRResources::FontM());
    place_value(ValueText, "ValueText", {326, -4, 778, 26}, right | centre);
    place_text(HeaderText, "HeaderText", {191, -8, 591, 29}, centre, QVRResources::FontSemiBoldM());
    place_border(SmallColorBorder, "SmallColorBorder", {750, 0, 780, 24});
    SmallText.SetName("SmallText");
    SmallText.OnSetBounds({610, 0, 750, 20});
    SmallText.OnSetColor(XColor::Rgb(0x616161));
    SmallText.OnSetFont(&QVRResources::FontListData());
    SmallText.OnSetVisible(false);
    place_rectangle(LeftBlueRectangle, "LeftBlueRectangle", {0, 0, 395, 30}, highlight, true, false);
    place_text(LeftLabelText, "LeftLabelText", {0, -9, 130, 30}, centre, QVRResources::FontM());
    place_text(LeftHeaderText, "LeftHeaderText", {131, -10, 262, 30}, right, QVRResources::FontM());
    place_value(LeftValueText, "LeftValueText", {262, -10, 393, 30}, right);
    place_rectangle(RightBlueRectangle, "RightBlueRectangle", {395, 0, 790, 30}, highlight, true, false);
    place_text(RightLabelText, "RightLabelText", {395, -9, 550, 30}, centre, QVRResources::FontM());
    place_text(RightHeaderText, "RightHeaderText", {526, -10, 651, 30}, right, QVRResources::FontM());
    place_value(RightValueText, "RightValueText", {640, -10, 780, 30}, right);
    // A label too wide for its column is set smaller rather than cut.
    for (Views::Text* label : {&LabelText, &LeftLabelText, &RightLabelText})
        QVRResources::LetRegularTextStepDown(*label);
    place_check_box(LeftCheckBox, "LeftCheckBox", {-4, -4, 166, 26});
    LeftCheckBox.OnSetItemColor(FlatColorOfTouch);
    place_check_box(RightCheckBox, "RightCheckBox", {9, -4, 219, 26});
    place_text(LeftFieldName, "LeftFieldName", {90, -10, 393, 30}, right, QVRResources::FontM());
    place_text(RightFieldName, "RightFieldName", {487, -10, 795, 30}, right, QVRResources::FontM());
    QVRTextField* columns[] = {&Column1, &Column2, &Column3, &Column4, &Column5, &Column6, &Column7};
    static constexpr const char* kColumnNames[] = {"Column1", "Column2", "Column3", "Column4",
                                                   "Column5", "Column6", "Column7"};
    static constexpr int32_t kColumnEdges[] = {0, 40, 120, 330, 400, 480, 520, 780};
    for (int i = 0; i < 7; ++i)
        place_text(*columns[i], kColumnNames[i], {kColumnEdges[i], i == 0 ? -9 : -10, kColumnEdges[i + 1], 30},
                   i == 0 ? centre : right, QVRResources::FontM());

    // The split columns start with the row's initial text.
    LeftLabelText.OnSetString(LeftLabel);
    LeftHeaderText.OnSetString(LeftHeader);
    LeftValueText.OnSetString(LeftValue);
    RightLabelText.OnSetString(RightLabel);
    RightHeaderText.OnSetString(RightHeader);
    RightValueText.OnSetString(RightValue);

    Core::View* views[] = {&ColorRect,
                           &ColorBorder,
                           &SmallColorRect,
                           &DarkGreyRectangle,
                           &LightGreyRectangle,
                           &BlueRectangle,
                           &LabelText,
                           &ValueText,
                           &HeaderText,
                           &SmallColorBorder,
                           &SmallText,
                           &LeftBlueRectangle,
                           &LeftLabelText,
                           &LeftHeaderText,
                           &LeftValueText,
                           &RightBlueRectangle,
                           &RightLabelText,
                           &RightHeaderText,
                           &RightValueText,
                           &LeftCheckBox,
                           &RightCheckBox,
                           &LeftFieldName,
                           &RightFieldName,
                           &Column1,
                           &Column2,
                           &Column3,
                           &Column4,
                           &Column5,
                           &Column6,
                           &Column7};
    for (Core::View* view : views)
        Add(view);
}

// A row that goes away leaves no slot of its own on the device object.
LRListItem::~LRListItem()
{
    detachBound();
    detachUnit();
    EwDetachRefObserver(EwNewSlot(this, &LRListItem::OnSecurityLevelUpdate), security_ref());
}

// ---- The texts ----

void LRListItem::OnSetLabel(const XString& value) { (void)store(Label, LabelText, value, true); }

void LRListItem::OnSetHeader(const XString& value) { (void)store(Header, HeaderText, value, true); }

void LRListItem::OnSetLeftLabel(const XString& value) { (void)store(LeftLabel, LeftLabelText, value, true); }

void LRListItem::OnSetLeftHeader(const XString& value) { (void)store(LeftHeader, LeftHeaderText, value, true); }

void LRListItem::OnSetRightLabel(const XString& value) { (void)store(RightLabel, RightLabelText, value, true); }

void LRListItem::OnSetRightHeader(const XString& value) { (void)store(RightHeader, RightHeaderText, value, true); }

void LRListItem::OnSetValue(const XString& value)
{
    if (store(Value, ValueText, value, false))
        onUpdateField(nullptr);
}

void LRListItem::OnSetLeftValue(const XString& value) { (void)store(LeftValue, LeftValueText, value, false); }

void LRListItem::OnSetRightValue(const XString& value) { (void)store(RightValue, RightValueText, value, false); }

// ---- The binding ----

bool LRListItem::observesBound(int32_t fieldNum) const
{
    for (int i = 0; i < boundCount_; ++i)
        if (bound_[size_t(i)] == fieldNum)
            return true;
    return false;
}

void LRListItem::observe(int32_t fieldNum)
{
    if (observesBound(fieldNum) || boundCount_ == kMaxBound)
        return;
    Application::DeviceClass& d = device();
    // Attaching a slot that is attached already adds nothing, so the row is
    // attached once under each number.
    EwAttachObjObserver(EwNewSlot(this, &LRListItem::onUpdateField), &d, uint32_t(fieldNum));
    bound_[size_t(boundCount_++)] = fieldNum;
    observedDevice_ = XWeak<XObject>(&d);
}

void LRListItem::detachBound()
{
    if (XObject* observed = observedDevice_.get()) {
        const XSlot slot = EwNewSlot(this, &LRListItem::onUpdateField);
        for (int i = 0; i < boundCount_; ++i)
            if (bound_[size_t(i)] != observedUnit_)
                EwDetachObjObserver(slot, observed, uint32_t(bound_[size_t(i)]));
    }
    boundCount_ = 0;
}

void LRListItem::detachUnit()
{
    XObject* observed = observedDevice_.get();
    if (observed && observedUnit_ >= 0 && !observesBound(observedUnit_))
        EwDetachObjObserver(EwNewSlot(this, &LRListItem::onUpdateField), observed, uint32_t(observedUnit_));
    observedUnit_ = -1;
}

// A list reuses its row objects as it scrolls, so one row is bound many
// times: what it observed for the item it showed before is let go, or a
// scrolled list would gather registrations without limit and every stale
// notification would render the row again (composite rows re-select ports
// and triggers as they render).
void LRListItem::OnSetFieldNum(int32_t value)
{
    FieldNum = value;
    detachBound();
    if (!IsCheckedItem && Application::InFieldRanges(value)) {
        observe(value);
        // The numbers the row is built from besides its own.
        for (int32_t companion : Application::RowCompanions(value))
            observe(companion);
        onUpdateField(nullptr);
    }
    const XRef security = security_ref();
    const XSlot slot = EwNewSlot(this, &LRListItem::OnSecurityLevelUpdate);
    EwDetachRefObserver(slot, security);
    EwAttachRefObserver(slot, security);
    // A reused row is not polled, greyed or lit for the item it showed
    // before: the kit recomputes its view state only when the state changes.
    if (polledField_ >= 0 && polledField_ != value) {
        Application::LRGlobal& g = *EwGetAutoObject<Application::LRGlobal>();
        if (QVRFields::QVRField* field = g.GetQVRField(polledField_))
            field->OnSetIsActive(false);
        polledField_ = -1;
    }
    InvalidateViewState();
}

void LRListItem::OnSetUnitOfMeasureField(int32_t value)
{
    if (value == UnitOfMeasureField)
        return;
    UnitOfMeasureField = value;
    detachUnit();
    // On the rows of indexed lines the unit field is the index field that
    // selects the line, not a unit.
    if (Application::TraitsOf(FieldNum).Has(Application::FieldFlag::IndexedLine))
        return;
    // No field has a negative number: nothing to observe for "no unit".
    if (value >= 0) {
        Application::DeviceClass& d = device();
        EwAttachObjObserver(EwNewSlot(this, &LRListItem::onUpdateField), &d, uint32_t(value));
        observedUnit_ = value;
        observedDevice_ = XWeak<XObject>(&d);
    }
    // A row not bound yet has no value to put the unit after; rendering it
    // would only empty the label its loader has just set.
    if (FieldNum >= 0)
        onUpdateField(nullptr);
}

void LRListItem::OnSetValueColor(XColor value)
{
    ValueColor = value;
    XColor shown = value;
    if (FieldNum >= 0) {
        Application::LRGlobal& g = *EwGetAutoObject<Application::LRGlobal>();
        const QVRFields::QVRField* field = g.GetQVRField(FieldNum);
        if (field && g.IsErrorOnField(field->FieldValue)
            && !Application::TraitsOf(FieldNum).Has(Application::FieldFlag::KeepsErrorText))
            shown = EwGetVariantOf(QVRResources::ColorStatusError);
    }
    ValueText.OnSetColor(shown);
}

void LRListItem::OnSecurityLevelUpdate(XObject*) { InvalidateViewState(); }

// ---- As a composer builds the row ----

QVRTextField& LRListItem::View(Part part)
{
    switch (part) {
    case Part::Label: return LabelText;
    case Part::Value: return ValueText;
    case Part::Header: return HeaderText;
    case Part::LeftLabel: return LeftLabelText;
    case Part::LeftHeader: return LeftHeaderText;
    case Part::LeftValue: return LeftValueText;
    case Part::RightLabel: return RightLabelText;
    case Part::RightHeader: return RightHeaderText;
    case Part::RightValue: return RightValueText;
    case Part::LeftFieldName: return LeftFieldName;
    case Part::RightFieldName: return RightFieldName;
    }
    return ValueText;
}

const QVRTextField& LRListItem::View(Part part) const { return const_cast<LRListItem*>(this)->View(part); }

XString LRListItem::Shown(Part part) const { return View(part).OnGetString(); }

void LRListItem::Show(Part part, const XString& text) { View(part).OnSetString(text); }

// The split columns' properties; the main texts have none of their own here.
void LRListItem::Store(Part part, const XString& text)
{
    switch (part) {
    case Part::LeftHeader: OnSetLeftHeader(text); break;
    case Part::LeftValue: OnSetLeftValue(text); break;
    case Part::RightHeader: OnSetRightHeader(text); break;
    case Part::RightValue: OnSetRightValue(text); break;
    default: Show(part, text); break;
    }
}

void LRListItem::OnSetServiceNumber(int32_t value)
{
    if (value == ServiceNumber)
        return;
    ServiceNumber = value;
    if (Application::TraitsOf(FieldNum).Has(Application::FieldFlag::ByService))
        onUpdateField(nullptr);
}

}  // namespace Widgets
