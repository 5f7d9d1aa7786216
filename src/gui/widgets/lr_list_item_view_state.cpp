// The look of a row of the legally relevant lists for its view state
// (gui/widgets/lr_list_item.h): whether its field is polled, whether it may
// be edited, and its colours. Nothing is kept: each update recomputes all of
// it from the state and the field objects, so a change of the security
// level (which invalidates the view state) regreys the row at once.
#include <initializer_list>

#include "fields/field_numbers.h"
#include "fields/records/delivery_state_words.h"
#include "gui/bridge/device_class.h"
#include "gui/bridge/qvr_field.h"
#include "gui/global/field_table.h"
#include "gui/global/lr_global.h"
#include "gui/global/qvr_resources.h"
#include "gui/texts/texts.h"
#include "gui/widgets/lr_list_item.h"

namespace Widgets {

namespace {

using Application::LRGlobal;
namespace Flag = Application::FieldFlag;

constexpr XColor kHighlightedText = XColor::Rgb(0xFFFFFF);

int32_t option_index(LRGlobal& g, int32_t n)
{
    const QVRFields::QVRField* field = g.GetQVRField(n);
    return field ? g.StringToInt32(field->FieldValue) : 0;
}

// The line number a header row's label starts with: "7:" is line 7, "12:"
// line 12; any other label is line 0.
int32_t header_line(LRGlobal& g, const XString& label)
{
    if (label.size() == 2)
        return g.StringToInt32(label.substr(0, 1));
    if (label.size() == 3)
        return g.StringToInt32(label.substr(0, 2));
    return 0;
}

void paint(std::initializer_list<QVRTextField*> texts, XColor color)
{
    for (QVRTextField* text : texts)
        text->OnSetColor(color);
}

}  // namespace

void LRListItem::UpdateViewState(int32_t state)
{
    LRGlobal& g = *EwGetAutoObject<LRGlobal>();
    const int32_t n = FieldNum;

    // 1. Polling: a row that can take the focus keeps its field polled. The
    // linearization rows read through their point, and the sensor board's
    // port name through the port index, so those are never polled here.
    const Application::FieldTraits& traits = Application::TraitsOf(n);
    const bool focusable = (state & CoreViewStateFocusable) != 0;
    if (n >= 0 && !traits.Has(Flag::NotPolled)) {
        if (QVRFields::QVRField* field = g.GetQVRField(n)) {
            if (focusable && !traits.Has(Flag::NeverPolled)) {
                field->OnSetIsActive(true);
                polledField_ = n;
            } else if (!focusable) {
                field->OnSetIsActive(false);
                if (polledField_ == n)
                    polledField_ = -1;
            }
        }
    }

    // 2. Edit rights.
    bool editable = false;
    const int32_t line = traits.Has(Flag::HeaderLines) ? header_line(g, LabelText.OnGetString()) : 0;
    // Header lines 11 and 12 are edited only while the register is unlocked
    // for calibration.
    if (line == 11 || line == 12)
        editable = (EwGetAutoObject<Application::DeviceClass>()->DeliveryStatus & REG_CALIBRATION_MODE) != 0;
    // The rows of an analog input without a service may not be edited, but
    // for its port name, which always may.
    else if (traits.Has(Flag::IOAnalogRow) && !traits.Has(Flag::PortName)
             && option_index(g, QVRF_AnalogPortService) == 0)
        editable = false;
    else if (traits.Has(Flag::SensorAnalogRow) && !traits.Has(Flag::PortName)
             && option_index(g, QVRF_SDXAnalogPortService) == 0)
        editable = false;
    else
        editable = g.IsFieldEditable(n);

    // 3. The group's own update.
    ListItem::UpdateViewState(state);

    // 4. Colours.
    const bool selected = (state & CoreViewStateSelected) != 0;
    const XColor main = EwGetVariantOf(QVRResources::ColorMainText);
    const XColor grey = EwGetVariantOf(QVRResources::ColorDataTextDisabled);
    auto leftTrio = [&](XColor c) { paint({&LeftHeaderText, &LeftLabelText, &LeftValueText}, c); };
    auto rightTrio = [&](XColor c) { paint({&RightHeaderText, &RightLabelText, &RightValueText}, c); };
    auto captions = [&](XColor c) {
        for (CheckBox* box : {&LeftCheckBox, &RightCheckBox}) {
            box->OnSetTextColor(c);
            box->CaptionText.OnSetColor(c);
        }
    };
    // The main texts, then the selected side's trio (both when no side is
    // selected), then the captions.
    auto splitRule = [&](XColor c) {
        paint({&HeaderText, &ValueText, &LabelText}, c);
        if (IsLeftSplitItemSelected) {
            leftTrio(c);
        } else if (IsRightSplitItemSelected) {
            rightTrio(c);
        } else {
            leftTrio(c);
            rightTrio(c);
        }
        captions(c);
    };
    auto everything = [&](XColor c) {
        paint({&HeaderText, &ValueText, &LabelText}, c);
        leftTrio(c);
        rightTrio(c);
        captions(c);
    };
    auto enableBoxes = [&](bool enabled) {
        LeftCheckBox.OnSetEnabled(enabled);
        RightCheckBox.OnSetEnabled(enabled);
    };

    if (IsMenuItem) {
        BlueRectangle.OnSetVisible(selected);
        splitRule(selected ? kHighlightedText : main);
    } else if (IsLabelItem) {
        BlueRectangle.OnSetVisible(false);
        everything(main);
    } else if (IsCheckedItem) {
        const bool usable = n >= 0 && editable;
        BlueRectangle.OnSetVisible(usable && selected);
        if (usable)
            splitRule(selected ? kHighlightedText : main);
        else
            everything(grey);
        enableBoxes(usable);
    } else if (IsSplitItem) {
        ValueText.OnSetVisible(false);
        if (editable && selected) {
            // Only the selected side is lit; the other side shows as not
            // selected, so a selection moved across the row leaves one side
            // highlighted.
            const bool left = IsLeftSplitItemSelected;
            (left ? LeftBlueRectangle : RightBlueRectangle).OnSetVisible(true);
            (left ? RightBlueRectangle : LeftBlueRectangle).OnSetVisible(false);
            leftTrio(left ? kHighlightedText : main);
            rightTrio(left ? main : kHighlightedText);
            LeftFieldName.OnSetColor(left ? kHighlightedText : main);
            RightFieldName.OnSetColor(left ? main : kHighlightedText);
        } else {
            const XColor c = editable ? main : grey;
            LeftBlueRectangle.OnSetVisible(false);
            RightBlueRectangle.OnSetVisible(false);
            leftTrio(c);
            rightTrio(c);
            paint({&LeftFieldName, &RightFieldName}, c);
        }
    } else if (editable) {
        BlueRectangle.OnSetVisible(selected);
        splitRule(selected ? kHighlightedText : main);
    } else {
        BlueRectangle.OnSetVisible(false);
        everything(grey);
        enableBoxes(false);
    }

    // 5. The error words the rendering marked stay red, whatever the colours
    // above (but an analog action's option that reads as one), and so does
    // a CAN message row whose status is not good.
    const XColor red = EwGetVariantOf(QVRResources::ColorStatusError);
    const XString errorWord = EwGetVariantOfString(QVRStringsError);
    if (ValueText.OnGetString() == errorWord && !traits.Has(Flag::KeepsErrorText))
        ValueText.OnSetColor(red);
    for (QVRTextField* text : {&HeaderText, &LeftHeaderText, &LeftLabelText, &LeftValueText, &RightHeaderText,
                               &RightLabelText, &RightValueText})
        if (text->OnGetString() == errorWord)
            text->OnSetColor(red);
    if (traits.Has(Flag::CanStatus) && !EwStringContains(LeftValueText.OnGetString(), EwLoadString(CANMessageGoodText)))
        LeftValueText.OnSetColor(red);
}

}  // namespace Widgets
